// The second video service: game id check, placements ready after start-up, shows with skip and
// finish, failed shows, and reports only on frames to live listeners.
#include "engine/ads/VideoAdsService.h"

#include "engine/ads/AdsClient.h"
#include "engine/core/Scene.h"
#include "tests/common/TestRuntime.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using engine::ShowResult;
using engine::VideoAdsService;

// Runs VideoAdsService through start-up, shows, skips and failures, with this component writing
// each report as a string into the fixture's list. The service is initialised, its placements
// become ready after a short delay, and a show then ends with one finish report whose number tells
// how it ended. Reports come on frames, so the tests run at least one after an action before
// reading the list.
class Recorder : public engine::ComponentT<Recorder>, public engine::VideoAdsListener {
public:
    static constexpr std::string_view ClassName = "Recorder";
    // Each callback writes through this pointer without a check, so it must be set before the
    // recorder is added as a listener.
    std::vector<std::string>* events = nullptr;
    void OnVideoAdsReady(const std::string& id) override { events->push_back("ready:" + id); }
    void OnVideoAdsError(const std::string&) override { events->push_back("error"); }
    void OnVideoAdsStart(const std::string& id) override { events->push_back("start:" + id); }
    // The result is written as its number, and in the tests below 0 is a failed show, 1 a skipped
    // one and 2 one watched to the end.
    void OnVideoAdsFinish(const std::string& id, ShowResult r) override {
        events->push_back("finish:" + id + ":" + std::to_string(static_cast<int>(r)));
    }
};

class VideoAdsServiceTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        LoadScene("Ads", [](engine::Scene&) {});
        recorder = &runtime().CurrentScene().CreateObject("Recorder").AddComponent<Recorder>();
        recorder->events = &events;
        // The recorder is passed twice, as the component whose life limits the subscription and as
        // the listener that gets the reports.
        service().AddListener(*recorder, *recorder);
    }
    VideoAdsService& service() { return runtime().Service<VideoAdsService>(); }
    // Sixty frames are enough for the placements to become ready. Clearing the list then removes
    // the ready reports, so a test sees only what its own shows cause.
    void StartReady() {
        service().Initialize("1234567", false);
        Frames(60);
        events.clear();
    }
    Recorder* recorder = nullptr;
    std::vector<std::string> events;
};

TEST_F(VideoAdsServiceTest, PlacementsBecomeReadyShortlyAfterStartUp) {
    service().Initialize("1234567", false);
    EXPECT_FALSE(service().IsReady("rewardedVideo"));
    // A loop idling on events wakes for the readiness (and its events), then for nothing.
    ASSERT_TRUE(runtime().SecondsToNextDue());
    EXPECT_NEAR(*runtime().SecondsToNextDue(), engine::VideoAdsService::ReadySeconds, 1e-6);
    Frames(60);
    EXPECT_TRUE(service().IsReady("rewardedVideo"));
    EXPECT_FALSE(service().IsReady("other"));
    // Start-up makes two placements ready and reports them in this order. A name outside them,
    // such as "other", never becomes ready here.
    EXPECT_EQ(events, (std::vector<std::string>{"ready:rewardedVideo", "ready:video"}));
    EXPECT_EQ(runtime().SecondsToNextDue(), std::nullopt);
}

TEST_F(VideoAdsServiceTest, AGameIdThatIsNotDigitsServesNothing) {
    service().Initialize("12ab", false);
    Frames(60);
    EXPECT_FALSE(service().IsReady("rewardedVideo"));
    EXPECT_TRUE(log.Contains(VideoAdsService::BadGameIdLine));
    EXPECT_EQ(events, std::vector<std::string>{"error"});
}

TEST_F(VideoAdsServiceTest, AShowEndsFinishedSkippedOrFailed) {
    StartReady();
    // Watched to the end and closed.
    service().Show("rewardedVideo");
    Frames(1);
    EXPECT_FALSE(service().SkipVideo()); // no skip in the first seconds
    EXPECT_FALSE(service().CloseVideo());
    // Together with the frame above this is 303 frames, just past five seconds, when closing is
    // allowed and the result counts as finished.
    Frames(60 * 5 + 2);
    EXPECT_TRUE(service().CloseVideo());
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"start:rewardedVideo", "finish:rewardedVideo:2"}));

    // Skipped after a few seconds.
    events.clear();
    service().Show("rewardedVideo");
    // These 182 frames are just over three seconds: long enough for the skip to be accepted, too
    // short for the video to finish. The result is therefore 1 and not 2.
    Frames(60 * 3 + 2);
    ASSERT_TRUE(service().SkipVideo());
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"start:rewardedVideo", "finish:rewardedVideo:1"}));

    // Not ready, or failing to start.
    events.clear();
    // A show that cannot start gives no start report. It still sends an error and then a finish
    // with 0, so a caller waiting for the finish is not left hanging.
    service().Show("other");
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"error", "finish:other:0"}));
    events.clear();
    // The placement is ready, as the two earlier shows proved, so this call alone makes the next
    // show fail.
    service().ForceNextShowFailure();
    service().Show("rewardedVideo");
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"error", "finish:rewardedVideo:0"}));
    EXPECT_FALSE(service().IsShowing());
}

TEST_F(VideoAdsServiceTest, TheSkipControlAppearsOnTheOverlay) {
    StartReady();
    service().Show("rewardedVideo");
    Frames(1);
    engine::GameObject* video = runtime().CurrentScene().Find(engine::AdOverlay::VideoName);
    ASSERT_TRUE(video);
    engine::GameObject* skip = video->FindChild(engine::AdOverlay::SkipName);
    ASSERT_TRUE(skip);
    // The control exists from the start of the video and is only switched on later, so the pointer
    // found here stays good for the check after the wait.
    EXPECT_FALSE(skip->ActiveSelf());
    Frames(60 * 3 + 2);
    EXPECT_TRUE(skip->ActiveSelf());
    // Clicking the control ends the show with the same result as SkipVideo.
    skip->GetComponent<engine::Button>()->Click();
    Frames(1);
    EXPECT_EQ(events.back(), "finish:rewardedVideo:1");
}

TEST_F(VideoAdsServiceTest, AListenerWhoseObjectIsGoneHearsNothing) {
    StartReady();
    // The recorder pointer must not be used after this. The frame that follows lets the removal
    // take effect before the show.
    runtime().Destroy(recorder->gameObject());
    Frames(1);
    // This show would report an error and a finish to a live listener, so an empty list proves
    // that the recorder was left out.
    service().Show("other");
    Frames(1); // must not reach the removed listener
    EXPECT_TRUE(events.empty());
}

} // namespace
