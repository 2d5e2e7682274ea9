// The advertising road on the real scenes: a loss, the loss panel's video, the reward and the level
// going on; and the banner on the menu after the game screen, gone when the player goes to play.
#include "engine/ads/AdsClient.h"
#include "game/ads/ADManager.h"
#include "game/play/GameManager.h"
#include "tests/scenes/ScreensDriver.h"

namespace {

using screens_test::ScreensTest;

class AdsRoadTest : public ScreensTest {
protected:
    engine::AdsClient& client() { return runtime().Service<engine::AdsClient>(); }
    bool BannerOnScreen() { return Shown(std::string(engine::AdOverlay::BannerName)); }
    // Level 1 played until the loss panel is up, the steering let go.
    void LoseLevelOne() {
        StartLevel(1);
        ASSERT_TRUE(LoseTheLevel(60 * 120));
        StopSteering();
        Frames(1);
    }
};

TEST_F(AdsRoadTest, TheLossPanelsVideoEarnsTwoLivesAndTheLevelGoesOn) {
    WriteLevel(1, OneLifeLevel(1));
    ASSERT_NO_FATAL_FAILURE(LoseLevelOne());
    ASSERT_TRUE(log.Contains(game::ADManager::LoadedLine));

    Tap("GuiLose/ButtonVideo");
    ASSERT_TRUE(Shown("AdVideo"));
    // The video covers the screen: the loss panel's controls are out of reach while it plays.
    EXPECT_TRUE(Shown("GuiLose"));
    EXPECT_FALSE(Shown("AdVideo/AdClose"));
    const int frames = runner.Until([&] { return Shown("AdVideo/AdClose"); }, 60 * 10);
    ASSERT_GE(frames, 0);
    EXPECT_GE(frames, 60 * 4); // a few seconds of game time, not at once
    Frames(1);
    EXPECT_TRUE(log.Contains("You have been Rewarded with 10 coins"));
    EXPECT_TRUE(Shown("RewardPanel"));
    EXPECT_FALSE(Shown("GuiLose"));

    Tap("AdVideo/AdClose");
    Frames(1);
    EXPECT_FALSE(Shown("AdVideo"));
    EXPECT_TRUE(log.Contains(game::ADManager::ClosedLine));

    Tap("RewardPanel/ButtonReward");
    EXPECT_FALSE(Shown("RewardPanel"));
    EXPECT_EQ(game::GameManager::gamemanager->Lives(), 2);
    EXPECT_EQ(TextAt("HUD/TextLife"), "2");
    EXPECT_TRUE(Shown("GAME"));
    // The board is as it was: the level goes on.
    Frames(30);
    EXPECT_FALSE(Shown("GuiLose"));
    EXPECT_FALSE(Shown("GuiWin"));
}

// With no video loaded the control says so and is not live (it used to look live and do nothing).
TEST_F(AdsRoadTest, TheVideoControlWithNoVideoLoadedSaysSo) {
    WriteLevel(1, OneLifeLevel(1));
    client().FailLoadsWith("No fill");
    ASSERT_NO_FATAL_FAILURE(LoseLevelOne());
    EXPECT_TRUE(log.Contains("Failed to load rewareded Ad: No fill"));
    const engine::Button& control =
        ui_test::FindPath("GuiLose/ButtonVideo")->RequireComponent<engine::Button>();
    EXPECT_FALSE(control.interactable);
    EXPECT_EQ(control.label, "No video available");
    Tap("GuiLose/ButtonVideo");
    Frames(5);
    EXPECT_FALSE(Shown("AdVideo"));
    EXPECT_TRUE(Shown("GuiLose"));
}

TEST_F(AdsRoadTest, AfterOneRewardTheNextLossOffersNoVideo) {
    WriteLevel(1, OneLifeLevel(1));
    ASSERT_NO_FATAL_FAILURE(LoseLevelOne());
    const engine::Button& control =
        ui_test::FindPath("GuiLose/ButtonVideo")->RequireComponent<engine::Button>();
    EXPECT_TRUE(control.interactable);
    EXPECT_EQ(control.label, "Watch video: +2 lives");
    Tap("GuiLose/ButtonVideo");
    ASSERT_GE(runner.Until([&] { return Shown("AdVideo/AdClose"); }, 60 * 10), 0);
    Frames(1);
    Tap("AdVideo/AdClose");
    Frames(1);
    ASSERT_TRUE(Shown("RewardPanel"));
    Tap("RewardPanel/ButtonReward");
    ASSERT_TRUE(LoseTheLevel(60 * 240));
    StopSteering();
    Frames(1);
    EXPECT_FALSE(control.interactable) << "no second video is loaded in a play";
    EXPECT_EQ(control.label, "No video available");
}

TEST_F(AdsRoadTest, TheBannerShowsOnTheMenuAfterTheGameAndGoesWhenThePlayerGoesToPlay) {
    runtime().LoadSceneNow("Main");
    Frames(1);
    EXPECT_FALSE(BannerOnScreen()); // no banner at start
    Tap("GUI/ButtonPlay");
    Frames(2);
    Tap("HomeButton");
    ASSERT_GE(runner.Until([&] { return BannerOnScreen(); }, 60 * 2), 0);
    EXPECT_EQ(runtime().CurrentScene().Name(), "Main");
    // Drawn above the menu: the last root, at the bottom of the canvas.
    EXPECT_EQ(runtime().CurrentScene().Roots().back()->Name(), engine::AdOverlay::BannerName);
    const engine::UiRect strip = engine::CanvasRect(*runtime().CurrentScene().Roots().back());
    EXPECT_FLOAT_EQ(strip.y + strip.h, engine::CanvasHeight);

    Tap("GUI/ButtonPlay");
    Frames(2);
    EXPECT_EQ(runtime().CurrentScene().Name(), "Game");
    EXPECT_FALSE(BannerOnScreen());
    EXPECT_TRUE(client().Banners().empty());
}

// The banner rides from the menu through the editor onto the map: there it must not cover the
// Items button, and it comes back on the menu.
TEST_F(AdsRoadTest, TheBannerNeverCoversAControl) {
    runtime().LoadSceneNow("Main");
    Frames(1);
    Tap("GUI/ButtonPlay");
    Frames(2);
    Tap("HomeButton");
    ASSERT_GE(runner.Until([&] { return BannerOnScreen(); }, 60 * 2), 0);
    runtime().LoadSceneNow("LevelCreator");
    Frames(2);
    runtime().LoadSceneNow("Game");
    Frames(2);
    EXPECT_TRUE(client().Overlay().BannerVisible()) << "still asked for";
    EXPECT_FALSE(BannerOnScreen()) << "but off the map, which has controls under its strip";
    Tap("InfoButton"); // lands on the Items button, not on the banner
    EXPECT_TRUE(Shown("InfoGui"));
    runtime().LoadSceneNow("Main");
    Frames(2);
    EXPECT_TRUE(BannerOnScreen()) << "the menu has room for it";
}

} // namespace
