// The second service's reward button: tappable exactly when "rewardedVideo" is ready, a tap shows it,
// and the three results of a show.
#include "game/ads/RewardedAdsButton.h"

#include "engine/ads/VideoAdsService.h"
#include "tests/game/ads/AdsTestScene.h"

namespace {

using engine::ShowResult;
using game::RewardedAdsButton;

// Puts a button and the reward component on one object and drives them from two ends: through the
// video service, which reports readiness and results itself, and by direct calls to the
// component's callbacks. Outcomes are read from the button's interactable flag, the two panels and
// the log. The last test uses the plain runtime fixture, because it needs an object that has no
// button.
class RewardedAdsButtonTest : public ads_test::AdsScreenTest {
protected:
    void Build(engine::Scene& scene) override {
        engine::GameObject& o = scene.CreateObject("VideoButton");
        // The component takes its button from its own object at start, so both must sit on the
        // same one.
        button = &o.AddComponent<engine::Button>();
        button->rect = {100, 100, 400, 120};
        ads = &o.AddComponent<RewardedAdsButton>();
    }
    engine::VideoAdsService& service() { return runtime().Service<engine::VideoAdsService>(); }
    engine::Button* button = nullptr;
    RewardedAdsButton* ads = nullptr;
};

TEST_F(RewardedAdsButtonTest, StartsUntappableAndOnlyTheOwnPlacementMakesItTappable) {
    EXPECT_EQ(&ads->myButton.Value().Get(), button);
    EXPECT_EQ(ads->myPlacementId, "rewardedVideo");
    EXPECT_TRUE(service().IsInitialized());
    EXPECT_FALSE(service().TestMode());
    EXPECT_FALSE(button->interactable);
    ads->OnVideoAdsReady("video");
    EXPECT_FALSE(button->interactable);
    Frames(60); // the service reports its placements ready
    EXPECT_TRUE(button->interactable);
}

TEST_F(RewardedAdsButtonTest, ATapShowsTheVideoAndAFinishedShowGrantsTheReward) {
    Frames(60);
    button->Click();
    EXPECT_TRUE(service().IsShowing());
    Frames(1);
    service().FinishVideoNow();
    // An assertion, because the reward checks below mean nothing unless the show really ended.
    ASSERT_TRUE(service().CloseVideo());
    Frames(1);
    EXPECT_TRUE(RewardGranted());
    EXPECT_TRUE(button->interactable); // stays tappable after a show
}

TEST_F(RewardedAdsButtonTest, TheResultsOfAShow) {
    struct Case {
        ShowResult result;
        const char* placement;
        bool granted;
        bool warned;
    };
    // The order matters, since the screen and the log are not reset between cases. Finished comes
    // last because its reward panel stays up, and Skipped comes before Failed because the warning
    // stays in the log.
    const Case cases[] = {
        {ShowResult::Skipped, "rewardedVideo", false, false},
        {ShowResult::Failed, "rewardedVideo", false, true},
        {ShowResult::Finished, "another", true, false}, // the placement is not compared
    };
    for (const Case& c : cases) {
        ads->OnVideoAdsFinish(c.placement, c.result);
        EXPECT_EQ(RewardGranted(), c.granted);
        EXPECT_EQ(Untouched(), !c.granted);
        if (c.warned) {
            EXPECT_TRUE(log.Contains(RewardedAdsButton::FailedWarning));
        } else if (!c.granted) {
            EXPECT_FALSE(log.Contains(RewardedAdsButton::FailedWarning));
        }
    }
}

TEST_F(RewardedAdsButtonTest, ErrorsAndStartsChangeNothing) {
    ads->OnVideoAdsError("boom");
    ads->OnVideoAdsStart("rewardedVideo");
    EXPECT_TRUE(Untouched());
    EXPECT_FALSE(button->interactable);
}

using BareButtonTest = testing_support::RuntimeTest;

TEST_F(BareButtonTest, WithoutAButtonOnItsObjectTheStartFailsInTheLog) {
    LoadScene("Bare",
              [](engine::Scene& scene) { scene.CreateObject("NoButton").AddComponent<RewardedAdsButton>(); });
    // The failed start does not escape from the frame; it ends up in the log under the component's
    // name.
    Frames(1);
    EXPECT_TRUE(log.Contains("RewardedAdsButton"));
}

} // namespace
