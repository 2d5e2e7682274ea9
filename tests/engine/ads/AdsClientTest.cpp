// The stand-in advertising client: id checks, asynchronous loads, the video's countdown and close,
// the banner strip on top of the scene, and events only on frames.
#include "engine/ads/AdsClient.h"

#include "engine/ads/VideoAdsService.h"
#include "engine/core/Scene.h"
#include "engine/ui/Pointer.h"
#include "tests/common/TestRuntime.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using engine::AdsClient;

// Drives AdsClient through simulated frames and checks what its rewarded video and banners do and
// report. The fixture loads a scene, subscribes a component to four video events and turns each
// event into a short string in one list, which the tests compare. A video goes through load, show,
// countdown and close, and its events reach the list only while frames run, so checks on the list
// come after a Frames call. Banners are checked through the scene's roots instead, where the
// overlay has to stay last.
constexpr const char* AppId = "ca-app-pub-3940256099942544~3347511713";
// A unit id has a slash before its last number where the application id above has a tilde. The
// tests rely on this difference to pass one where the other is expected.
constexpr const char* RewardedId = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* BannerId = "ca-app-pub-3940256099942544/6300978111";

// It has no behaviour of its own. Subscribe takes a component along with the handler, and the
// handler is dropped once that component is gone.
class Listener : public engine::ComponentT<Listener> {
public:
    static constexpr std::string_view ClassName = "Listener";
};

class AdsClientTest : public testing_support::RuntimeTest {
protected:
    // The base set-up and the scene come first because the owner is created in the current scene.
    // The menu's button covers the whole 720 by 1280 area, so a tap that got past a video would
    // land on it.
    void SetUp() override {
        RuntimeTest::SetUp();
        LoadScene("Ads", [](engine::Scene& scene) {
            engine::GameObject& menu = scene.CreateObject("Menu");
            auto& button = menu.AddComponent<engine::Button>();
            button.rect = {0, 0, 720, 1280};
        });
        // The scene owns this component, so the pointer dangles after another scene replaces this
        // one. Tests that change the scene must not use it afterwards.
        owner = &runtime().CurrentScene().CreateObject("Owner").AddComponent<Listener>();
        client().Initialize(AppId);
        auto& video = client().Rewarded();
        video.OnAdLoaded.Subscribe(*owner,
                                   [this](const engine::AdEventArgs&) { events.push_back("loaded"); });
        video.OnAdFailedToLoad.Subscribe(*owner, [this](const engine::AdFailedToLoadEventArgs& a) {
            events.push_back("failed:" + a.Message);
        });
        // The cast to int gives the amount as plain digits, so a reward of 5 coins is recorded as
        // "rewarded:coins:5".
        video.OnAdRewarded.Subscribe(*owner, [this](const engine::Reward& r) {
            events.push_back("rewarded:" + r.Type + ":" + std::to_string(static_cast<int>(r.Amount)));
        });
        video.OnAdClosed.Subscribe(*owner,
                                   [this](const engine::AdEventArgs&) { events.push_back("closed"); });
    }
    AdsClient& client() { return runtime().Service<AdsClient>(); }
    // The last root is the one drawn on top, which is where an overlay is expected. The scene must
    // have at least one root, since back() on an empty list is undefined.
    engine::GameObject* Top() { return runtime().CurrentScene().Roots().back().get(); }
    Listener* owner = nullptr;
    std::vector<std::string> events;
};

TEST_F(AdsClientTest, IdsMustBeInTheNetworksForm) {
    struct Case {
        const char* id;
        bool unit;
        bool app;
    };
    // Each id goes through both checks, so an id accepted by the wrong one fails as well. The
    // malformed ones break one rule each: a digit too few, a letter among the digits, a hyphen as
    // separator.
    const Case cases[] = {
        {RewardedId, true, false},
        {AppId, false, true},
        {"ca-app-pub-394025609994254/5224354917", false, false}, // 15 digits
        {"ca-app-pub-3940256099942544/522435491x", false, false},
        {"ca-app-pub-3940256099942544-5224354917", false, false},
        {"", false, false},
        {"../../etc/passwd", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AdsClient::IsAdUnitId(c.id), c.unit) << c.id;
        EXPECT_EQ(AdsClient::IsAppId(c.id), c.app) << c.id;
    }
}

TEST_F(AdsClientTest, ALoadCompletesAfterAShortGameTimeDelayOnAFrame) {
    client().Rewarded().LoadAd(RewardedId, {});
    EXPECT_FALSE(client().Rewarded().IsLoaded());
    // Frames are a sixtieth of a second, so 20 of them must be too short for the load and 40 must
    // cover both its end and the event. LoadSeconds therefore has to stay between about 0.33 and
    // 0.67.
    Frames(20); // a third of a second
    EXPECT_TRUE(events.empty());
    Frames(20);
    EXPECT_TRUE(client().Rewarded().IsLoaded());
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});
}

// A loop that waits on events when nothing on screen moves must still wake for a load's end, for the
// event raised on the frame after, and for a video's countdown.
TEST_F(AdsClientTest, AnIdleLoopIsToldWhenALoadEndsAndWhileAVideoRuns) {
    // No value means nothing is due and the loop may sleep until an event comes, while 0.0 asks
    // for the very next frame.
    EXPECT_EQ(runtime().SecondsToNextDue(), std::nullopt);
    client().Rewarded().LoadAd(RewardedId, {});
    ASSERT_TRUE(runtime().SecondsToNextDue());
    EXPECT_NEAR(*runtime().SecondsToNextDue(), AdsClient::LoadSeconds, 1e-6);
    Frames(12); // a fifth of a second
    ASSERT_TRUE(runtime().SecondsToNextDue());
    // The tolerance is wider than above because twelve frame steps have been added up by now.
    EXPECT_NEAR(*runtime().SecondsToNextDue(), AdsClient::LoadSeconds - 0.2, 1e-3);
    // Stepping one frame at a time stops on the very frame that ends the load, while its event is
    // still waiting. A fixed larger count would run past that state.
    while (!client().Rewarded().IsLoaded())
        Frames(1);
    EXPECT_EQ(runtime().SecondsToNextDue(), 0.0) << "the loaded event waits for the next frame";
    Frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});
    EXPECT_EQ(runtime().SecondsToNextDue(), std::nullopt);
    client().Rewarded().Show();
    Frames(1);
    EXPECT_EQ(runtime().SecondsToNextDue(), 0.0) << "the countdown runs";
    client().FinishVideoNow();
}

TEST_F(AdsClientTest, FailedLoadsCarryAMessage) {
    struct Case {
        const char* unit;
        bool forced;
        std::string message;
    };
    const Case cases[] = {
        {"not-an-id", false, std::string(AdsClient::BadUnitIdMessage) + "not-an-id"},
        {RewardedId, true, "No fill"},
    };
    for (const Case& c : cases) {
        // Both cases share the fixture's list, so the first case's failure would otherwise show up
        // in the second.
        events.clear();
        if (c.forced) client().FailLoadsWith("No fill");
        client().Rewarded().LoadAd(c.unit, {});
        Frames(60);
        // Forced failure lasts until it is switched off, so it is ended here and does not reach a
        // later load.
        client().StopFailingLoads();
        EXPECT_FALSE(client().Rewarded().IsLoaded());
        EXPECT_EQ(events, std::vector<std::string>{"failed:" + c.message});
    }
}

using BareClientTest = testing_support::RuntimeTest;

// This fixture skips AdsClientTest's set-up, so no valid application id has been given before the
// test's own Initialize call.
TEST_F(BareClientTest, LoadsBeforeAValidApplicationIdFail) {
    LoadScene("Bare", [](engine::Scene&) {});
    Listener& listener = runtime().CurrentScene().CreateObject("Owner").AddComponent<Listener>();
    AdsClient& client = runtime().Service<AdsClient>();
    std::string message;
    client.Rewarded().OnAdFailedToLoad.Subscribe(
        listener, [&](const engine::AdFailedToLoadEventArgs& a) { message = a.Message; });
    client.Initialize("ca-app-pub-3940256099942544/3347511713"); // a unit id, not an app id
    EXPECT_TRUE(log.Contains(AdsClient::BadAppIdLine));
    // The unit id is valid here, so the failure can only come from the refused application id.
    client.Rewarded().LoadAd(RewardedId, {});
    Frames(60);
    EXPECT_EQ(message, AdsClient::NotInitialisedMessage);
}

TEST_F(AdsClientTest, AWatchedVideoRewardsThenClosesAndCannotBeClosedEarly) {
    client().SetReward({"coins", 5});
    client().Rewarded().LoadAd(RewardedId, {});
    Frames(60);
    client().Rewarded().Show();
    EXPECT_FALSE(client().Rewarded().IsLoaded()); // used up
    Frames(1);
    ASSERT_EQ(Top()->Name(), engine::AdOverlay::VideoName);
    engine::GameObject* close = Top()->FindChild(engine::AdOverlay::CloseName);
    ASSERT_TRUE(close);
    EXPECT_FALSE(close->ActiveInHierarchy());
    EXPECT_FALSE(client().CloseVideo());
    // A tap anywhere lands on the video, not on the menu underneath.
    EXPECT_EQ(engine::WidgetAt(runtime().CurrentScene(), {360, 640}), Top());

    // With the frame above this makes 241 frames since the show, just over four seconds, and no
    // reward yet. The next 62 bring it to 303, just past five seconds, by which time the reward
    // must have arrived.
    Frames(60 * 4);
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});
    Frames(60 + 2);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "rewarded:coins:5"}));
    // The close control is the same object that was found inactive earlier. The end of the
    // countdown activates it.
    ASSERT_TRUE(close->ActiveInHierarchy());
    ASSERT_TRUE(engine::PointerClick(*close));
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "rewarded:coins:5", "closed"}));
    EXPECT_EQ(runtime().CurrentScene().Find(engine::AdOverlay::VideoName), nullptr);
    // Another show needs another load.
    client().Rewarded().Show();
    EXPECT_TRUE(log.Contains(AdsClient::NotLoadedLine));
}

// FinishVideoNow brings the reward forward but leaves the video open, so CloseVideo is still
// needed for the closed event. Without SetReward the reward is 10 coins.
TEST_F(AdsClientTest, FinishNowEndsTheCountdownForTests) {
    client().Rewarded().LoadAd(RewardedId, {});
    Frames(60);
    client().Rewarded().Show();
    Frames(1);
    client().FinishVideoNow();
    Frames(1);
    EXPECT_EQ(events.back(), "rewarded:coins:10");
    EXPECT_TRUE(client().CloseVideo());
    Frames(1);
    EXPECT_EQ(events.back(), "closed");
}

// Both services compete for one place on screen. A show refused because the other video is running
// does not use up the loaded ad, so the same ad can be shown later without a new load.
TEST_F(AdsClientTest, OneVideoOnScreenAtATime) {
    engine::VideoAdsService& other = runtime().Service<engine::VideoAdsService>();
    other.Initialize("1234567", false);
    client().Rewarded().LoadAd(RewardedId, {});
    Frames(60);
    other.Show("rewardedVideo");
    client().Rewarded().Show(); // waits: still loaded, nothing raised
    EXPECT_TRUE(log.Contains(AdsClient::BusyLine));
    EXPECT_TRUE(client().Rewarded().IsLoaded());
    other.FinishVideoNow();
    ASSERT_TRUE(other.CloseVideo());
    client().Rewarded().Show();
    EXPECT_TRUE(client().Rewarded().IsShowing());
    // Closing is accepted straight after the finish, with no frame between. The reward and the
    // close are then both reported on the next frame, the close last.
    client().FinishVideoNow();
    EXPECT_TRUE(client().CloseVideo());
    Frames(1);
    EXPECT_EQ(events.back(), "closed");
}

// The overlay moves to the top of the new scene and the video can still be finished and closed.
// Its reward and close go unrecorded because the subscribed owner went with the old scene, so the
// list stays at "loaded".
TEST_F(AdsClientTest, AVideoSurvivesASceneLoadAndHandlersOfGoneComponentsAreDropped) {
    runtime().RegisterScene("Other", [](engine::Scene& scene) { scene.CreateObject("Thing"); });
    client().Rewarded().LoadAd(RewardedId, {});
    Frames(60);
    client().Rewarded().Show();
    runtime().LoadScene("Other"); // the owner goes with the scene
    Frames(2);
    EXPECT_EQ(Top()->Name(), engine::AdOverlay::VideoName);
    client().FinishVideoNow();
    EXPECT_TRUE(client().CloseVideo());
    Frames(2);
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});
}

TEST_F(AdsClientTest, HandlersOfGoneComponentsDoNotPileUpOnAnEventThatIsNeverRaised) {
    // A menu visited again and again: each visit's manager subscribes, and no video is ever watched.
    auto& rewarded = client().Rewarded().OnAdRewarded;
    // A weak pointer watches the component without keeping it alive, so it can show whether
    // something else still holds it.
    std::weak_ptr<engine::Component> firstGone;
    for (int visit = 0; visit < 50; ++visit) {
        engine::GameObject& manager = runtime().CurrentScene().CreateObject("ADManager");
        auto& listener = manager.AddComponent<Listener>();
        // Visits count from 0, so this is the second one. Many later visits follow it, which
        // leaves ample chance for its entry to be cleared.
        if (visit == 1) firstGone = listener.weak_from_this();
        rewarded.Subscribe(listener, [](const engine::Reward&) {});
        runtime().Destroy(manager);
        Frames(1);
    }
    // Without clearing, the list would hold 51 entries by now: the owner's and one for each of the
    // 50 visits.
    EXPECT_LE(rewarded.Entries(), 2u); // the fixture's owner and the last visit's
    EXPECT_EQ(firstGone.use_count(), 0);
    EXPECT_TRUE(firstGone.expired());
}

// Show comes before the load has ended and is remembered, so the banner appears later without a
// second call.
TEST_F(AdsClientTest, ABannerShowsOnceLoadedAboveEverythingAndHides) {
    engine::Ref<engine::BannerView> banner =
        client().CreateBanner(BannerId, engine::AdSize::Banner(), engine::AdPosition::Bottom);
    EXPECT_EQ(banner->Size(), (engine::AdSize{320, 50}));
    banner->LoadAd({});
    banner->Show();
    Frames(1);
    EXPECT_EQ(runtime().CurrentScene().Find(engine::AdOverlay::BannerName), nullptr); // no ad yet
    Frames(60);
    ASSERT_EQ(Top()->Name(), engine::AdOverlay::BannerName);
    const engine::UiRect r = engine::CanvasRect(*Top());
    // The banner is stretched to the canvas width and keeps its 320 by 50 shape. On a canvas 720
    // wide that gives a height of 720 * 50 / 320 = 112.5.
    EXPECT_FLOAT_EQ(r.w, engine::CanvasWidth);
    EXPECT_FLOAT_EQ(r.y + r.h, engine::CanvasHeight);
    EXPECT_FLOAT_EQ(r.h / r.w, 50.0f / 320.0f);
    // A root added later still draws beneath it.
    runtime().CurrentScene().CreateObject("Late").AddComponent<engine::Image>().rect = {0, 0, 720, 1280};
    Frames(1);
    EXPECT_EQ(Top()->Name(), engine::AdOverlay::BannerName);

    banner->Hide();
    Frames(1);
    EXPECT_EQ(runtime().CurrentScene().Find(engine::AdOverlay::BannerName), nullptr);
    // Destroy ends the banner itself, not just its display: the reference turns empty and the
    // client drops it from its list. The banner must not be used through the reference after this.
    banner->Destroy();
    EXPECT_EQ(banner.TryGet(), nullptr);
    EXPECT_TRUE(client().Banners().empty());
}

TEST_F(AdsClientTest, ABannerWithABadUnitIdNeverShows) {
    engine::Ref<engine::BannerView> banner =
        client().CreateBanner("banner", engine::AdSize::Banner(), engine::AdPosition::Bottom);
    banner->LoadAd({});
    banner->Show();
    // The frames cover a normal load time, so a banner that was merely late would have appeared by
    // now.
    Frames(60);
    EXPECT_FALSE(banner->IsVisible());
    EXPECT_EQ(runtime().CurrentScene().Find(engine::AdOverlay::BannerName), nullptr);
    EXPECT_TRUE(log.Contains("banner failed to load"));
}

} // namespace
