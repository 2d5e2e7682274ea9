// The ad manager: its start steps, the rewarded video's four handlers and their log lines, the
// reward hand-off to the game screen, and the banner calls.
#include "game/ads/ADManager.h"

#include "engine/ads/AdsClient.h"
#include "tests/game/ads/AdsTestScene.h"

#include <vector>

namespace {

using game::ADManager;

// Drives the ad manager through the runtime's ads client and reads the outcome from three places:
// the client's state, the log lines and which of the two panels is active. Build puts the manager
// into the screen scene before the fixture's first frame, so a test begins with the start steps
// done and one video request still pending. Tests let 60 frames pass for that load to end, or skip
// them to catch the state before it. Playback is not waited for: finishing and closing a video are
// calls on the client.
class ADManagerTest : public ads_test::AdsScreenTest {
protected:
    void Build(engine::Scene& scene) override {
        manager = &scene.CreateObject("ADManager").AddComponent<ADManager>();
    }
    engine::AdsClient& client() { return runtime().Service<engine::AdsClient>(); }
    ADManager* manager = nullptr;
};

TEST_F(ADManagerTest, StartRegistersInitialisesAndLoadsOneVideo) {
    EXPECT_EQ(ADManager::instance.TryGet(), manager);
    EXPECT_TRUE(client().IsInitialized());
    EXPECT_EQ(manager->rewardedAd.Value(), &client().Rewarded());
    EXPECT_TRUE(client().Rewarded().IsLoading());
    EXPECT_FALSE(manager->bannerView.Value().IsSet()); // no banner at start
    Frames(60);
    EXPECT_TRUE(log.Contains(ADManager::LoadedLine));
    // Exactly one request: after a show and a close nothing loads again.
    manager->ShowRewardedAd();
    // The one loaded video is used up here by hand. If closing it asked for another, the 60 frames
    // that follow would leave one loading or loaded.
    client().FinishVideoNow();
    client().CloseVideo();
    Frames(60);
    EXPECT_FALSE(client().Rewarded().IsLoading());
    EXPECT_FALSE(client().Rewarded().IsLoaded());
    EXPECT_TRUE(log.Contains(ADManager::ClosedLine));
}

TEST_F(ADManagerTest, ShowBeforeTheVideoHasLoadedLogsAndShowsNothing) {
    // Only the fixture's single frame has run, so the request made at start is still pending.
    manager->ShowRewardedAd();
    Frames(1);
    EXPECT_TRUE(log.Contains(ADManager::NotLoadedLine));
    EXPECT_FALSE(client().Rewarded().IsShowing());
    EXPECT_TRUE(Untouched());
}

TEST_F(ADManagerTest, RewardLineWritesTheAmountInTheGeneralFormat) {
    struct Case {
        double amount;
        const char* type;
        const char* line;
    };
    // The amounts pin the number format: 5.0 loses its fraction, 0.1 stays short, and 1e20 turns
    // to an exponent with a capital E and a plus sign.
    const Case cases[] = {
        {5.0, "coins", "You have been Rewarded with 5 coins"},
        {2.5, "lives", "You have been Rewarded with 2.5 lives"},
        {0.1, "gems", "You have been Rewarded with 0.1 gems"},
        {-3, "x", "You have been Rewarded with -3 x"},
        {1e20, "x", "You have been Rewarded with 1E+20 x"},
    };
    for (const Case& c : cases) {
        manager->HandleRewardBasedVideoRewarded(client().Rewarded(), {c.type, c.amount});
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
        EXPECT_TRUE(RewardGranted());
    }
}

TEST_F(ADManagerTest, AWatchedVideoShowsTheRewardPanelAndHidesTheLossPanel) {
    client().SetReward({"coins", 5});
    Frames(60);
    manager->ShowRewardedAd();
    Frames(1);
    // Showing the video grants nothing yet; the panels switch only after it has been finished.
    EXPECT_TRUE(Untouched());
    client().FinishVideoNow();
    Frames(1);
    EXPECT_TRUE(log.Contains("You have been Rewarded with 5 coins"));
    EXPECT_TRUE(RewardGranted());
}

TEST_F(ADManagerTest, ALoadFailureIsLoggedWithTheClientsMessageAndNotRetried) {
    // A second manager after the failure set-up: its start makes the one load, which fails.
    client().FailLoadsWith("No fill");
    auto& second = runtime().CurrentScene().CreateObject("Second").AddComponent<ADManager>();
    Frames(60);
    // With failures switched off, a retry during the next 120 frames would show up as a loading or
    // loaded video.
    client().StopFailingLoads();
    EXPECT_TRUE(log.Contains("Failed to load rewareded Ad: No fill"));
    EXPECT_EQ(ADManager::instance.TryGet(), &second);
    Frames(120);
    EXPECT_FALSE(client().Rewarded().IsLoading());
    EXPECT_FALSE(client().Rewarded().IsLoaded());
}

TEST_F(ADManagerTest, TheRewardNeedsTheGameScreen) {
    runtime().Destroy(*runtime().CurrentScene().FindAny("GuiGlobal"));
    // The frame completes the destruction, so the handler finds no game screen. It writes the
    // reward line first and throws afterwards.
    Frames(1);
    EXPECT_ANY_THROW(manager->HandleRewardBasedVideoRewarded(client().Rewarded(), {"coins", 5}));
    EXPECT_TRUE(log.Contains("You have been Rewarded with 5 coins")); // the step before stands
}

TEST_F(ADManagerTest, RequestBannerCreatesAShownBottomBannerAndHideBannerHidesIt) {
    manager->RequestBanner();
    engine::BannerView& banner = manager->bannerView.Value().Get();
    EXPECT_EQ(banner.Size(), (engine::AdSize{320, 50}));
    EXPECT_EQ(banner.Position(), engine::AdPosition::Bottom);
    EXPECT_EQ(banner.AdUnitId(), manager->bannerID);
    EXPECT_TRUE(banner.IsShown());
    Frames(60);
    EXPECT_TRUE(banner.IsVisible());
    manager->HideBanner();
    EXPECT_FALSE(banner.IsShown());
}

TEST_F(ADManagerTest, ANewBannerReplacesTheOldOneOnScreen) {
    manager->RequestBanner();
    // Held as a Ref, so that the test can ask whether the first banner is gone without touching a
    // destroyed object.
    engine::Ref<engine::BannerView> first = manager->bannerView.Value();
    manager->RequestBanner();
    EXPECT_EQ(first.TryGet(), nullptr);
    EXPECT_EQ(client().Banners().size(), 1u);
    // Hidden before the frames run, so no banner object may appear in the scene.
    manager->HideBanner();
    Frames(60);
    EXPECT_EQ(runtime().CurrentScene().Find(engine::AdOverlay::BannerName), nullptr);
}

TEST_F(ADManagerTest, HideBannerOfAManagerWithoutOneTakesDownAnEarlierManagersBanner) {
    manager->RequestBanner();
    Frames(60);
    auto& later = runtime().CurrentScene().CreateObject("Later").AddComponent<ADManager>();
    // This frame lets the later manager start. It requests no banner itself, yet its HideBanner
    // empties the client's list.
    Frames(1);
    later.HideBanner();
    Frames(1);
    EXPECT_TRUE(client().Banners().empty());
    EXPECT_EQ(runtime().CurrentScene().Find(engine::AdOverlay::BannerName), nullptr);
}

TEST_F(ADManagerTest, TheDefaultIdsAreInTheNetworksTestForm) {
    EXPECT_TRUE(engine::AdsClient::IsAppId(manager->appID));
    EXPECT_TRUE(engine::AdsClient::IsAdUnitId(manager->bannerID));
    EXPECT_TRUE(engine::AdsClient::IsAdUnitId(manager->rewardedAdID));
}

} // namespace
