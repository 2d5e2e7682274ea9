// The road of one level on the real scenes, driven like a player: menu, map, intro, play, the end
// panels, and back to a map that shows the progress.
#include "engine/store/Preferences.h"
#include "game/play/GameManager.h"
#include "game/ui/GuiGlobal.h"
#include "tests/scenes/ScreensDriver.h"

#include <filesystem>

namespace {

using screens_test::ScreensTest;

// Plays levels through the real scenes and checks the panels and the map against the preferences
// store. Where a test needs its own board or progress, it writes the level file or seeds the store
// before the scenes load, because the screens pick those up on the way in. StartLevel then taps
// through to play, and PlayUntil or LoseTheLevel runs frames until an end panel shows. Panel texts
// are read a frame later, once the panel has filled itself.
class RoadTest : public ScreensTest {
protected:
    engine::Preferences& store() { return runtime().Prefs(); }
    // A level the steering wins quickly: three wire blocks low on the board, three lives.
    static std::string ShortLevel(int number, int lives, int code = 1) {
        std::string text = "Level " + std::to_string(number) + "\r\nLife " + std::to_string(lives) + "\r\n";
        for (int row = 1; row <= 7; ++row)
            for (char column = 'A'; column <= 'H'; ++column) {
                // Only D_7, E_7 and F_7 get the code; the other 53 of the 56 cells are written as
                // 0. With code 4 the text holds "D_7 4" but "C_7 0".
                const bool block = row == 7 && column >= 'D' && column <= 'F';
                text += std::string(1, column) + "_" + std::to_string(row) + " " +
                        (block ? std::to_string(code) : "0") + "\r\n";
            }
        return text;
    }
};

TEST_F(RoadTest, FirstRunOpensLevelOneAndLocksTheRest) {
    runtime().LoadSceneNow("Main");
    Frames(1);
    Tap("GUI/ButtonPlay");
    Frames(1);
    // The test sets neither key, so both values must come from the scenes' own first-run setup.
    EXPECT_EQ(store().GetInt("Launched"), 1);
    EXPECT_EQ(store().GetInt("LevelWin"), 1);
    EXPECT_TRUE(Shown("Level1/ButtonPlay"));
    EXPECT_FALSE(Shown("Level1/ButtonLock"));
    EXPECT_EQ(TextAt("Level1/ButtonPlay/TextLevel"), "1");
    EXPECT_FALSE(Shown("Level2/ButtonPlay"));
    EXPECT_TRUE(Shown("Level2/ButtonLock"));
}

TEST_F(RoadTest, PackagedLevelOneWonWithSteeringOpensLevelTwo) {
    StartLevel(1);
    // Either panel ends the wait, so a lost play stops at once and fails below with its own
    // message instead of using up all 36000 frames.
    ASSERT_TRUE(PlayUntil([&] { return Shown("GuiWin") || Shown("GuiLose"); }, 60 * 600));
    StopSteering();
    Frames(1); // the panel starts (and fills itself) in the frame after it is shown
    ASSERT_TRUE(Shown("GuiWin")) << "level 1 lost";
    const int score = game::GameManager::gamemanager->Scores;
    EXPECT_GT(score, 0);
    EXPECT_EQ(TextAt("GuiWin/Score"), std::to_string(score));
    // The first win is the best so far: the panel, filled after the play stored it, shows it as such.
    EXPECT_EQ(store().GetInt("Score_Level_1"), score);
    EXPECT_EQ(TextAt("GuiWin/HigScore"), std::to_string(score));
    EXPECT_EQ(TextAt("GuiWin/Level"), "1");
    EXPECT_TRUE(Shown("GAME")) << "the win panel shows above the play field";

    Tap("GuiWin/ButtonMap");
    Frames(1);
    ASSERT_TRUE(Shown("MAPA"));
    EXPECT_FALSE(Shown("GAME"));
    // LevelWin counts the open levels, not the won ones: 1 on a first run, 2 after winning level
    // 1. Level 2 therefore opens and level 3 stays locked.
    EXPECT_EQ(store().GetInt("LevelWin"), 2);
    EXPECT_TRUE(Shown("Level2/ButtonPlay"));
    EXPECT_FALSE(Shown("Level3/ButtonPlay"));
    const char* earned[] = {"StarEarned1", "StarEarned2", "StarEarned3"};
    for (int star = 1; star <= 3; ++star) {
        // How many stars the win earns depends on the play, so the expected sprite follows the
        // store: Star2_Level_1 at 1 wants StarEarned2 on Level1/Star2, anything else wants
        // StarEmpty.
        const bool taken = store().GetInt("Star" + std::to_string(star) + "_Level_1") == 1;
        EXPECT_EQ(SpriteAt("Level1/Star" + std::to_string(star)), taken ? earned[star - 1] : "StarEmpty")
            << star;
    }
}

TEST_F(RoadTest, AWinShowsThisPlayAndTheBestScore) {
    WriteLevel(1, ShortLevel(1, 3));
    store().SetInt("Launched", 1);
    store().SetInt("LevelWin", 1);
    store().SetInt("Score_Level_1", 5000); // a best this play cannot beat
    StartLevel(1);
    ASSERT_TRUE(PlayUntil([&] { return Shown("GuiWin") || Shown("GuiLose"); }, 60 * 300));
    StopSteering();
    Frames(1);
    ASSERT_TRUE(Shown("GuiWin"));
    // Here the two figures differ, unlike after a first win, so a panel that mixed up this play's
    // score with the best would fail.
    EXPECT_EQ(TextAt("GuiWin/Score"), std::to_string(game::GameManager::gamemanager->Scores));
    EXPECT_EQ(TextAt("GuiWin/HigScore"), "5000");
}

TEST_F(RoadTest, ALossShowsTheLossPanelAndChangesNoProgress) {
    WriteLevel(1, ShortLevel(1, 1, 4)); // one life, unbreakable-looking blocks
    StartLevel(1);
    // Taken after StartLevel, because the first run itself writes Launched and LevelWin on the way
    // to the map. From here on the whole store must stay equal, which covers scores, stars and
    // open levels at once.
    const auto before = store().All();
    ASSERT_TRUE(LoseTheLevel(60 * 120));
    StopSteering();
    Frames(1);
    EXPECT_FALSE(Shown("GuiWin"));
    EXPECT_EQ(TextAt("GuiLose/Level"), "1");
    EXPECT_EQ(store().All(), before);
    Tap("GuiLose/ButtonMap");
    Frames(1);
    EXPECT_TRUE(Shown("MAPA"));
    EXPECT_FALSE(Shown("Level2/ButtonPlay"));
}

// The reward road after a loss, with the ad manager's part (reward panel shown, loss panel hidden)
// done by hand, so that the game's side stands alone; the whole road with the video is an ads scenario.
TEST_F(RoadTest, ARewardAfterALossRestoresTwoLivesAndALaterLossShowsThePanelAgain) {
    WriteLevel(1, ShortLevel(1, 1, 4));
    StartLevel(1);
    ASSERT_TRUE(LoseTheLevel(60 * 120));
    // LoseTheLevel clears only the steering axis and leaves the launch button held; this releases
    // it before play is restored.
    StopSteering();
    game::GuiGlobal& screen = game::GuiGlobal::GameState.Get();
    screen.RewardPanel->SetActive(true);
    screen.GuiLose->SetActive(false);
    Frames(1);
    Tap("RewardPanel/ButtonReward");
    EXPECT_FALSE(Shown("RewardPanel"));
    EXPECT_TRUE(Shown("GAME"));
    // The level file gives a single life, so the 2 can come only from the reward, and the HUD must
    // agree with the manager.
    EXPECT_EQ(game::GameManager::gamemanager->Lives(), 2);
    EXPECT_EQ(TextAt("HUD/TextLife"), "2");
    // LoseTheLevel waits for GuiLose, which was hidden by hand above, so only a second loss can
    // end the wait. Were it still shown, the call would return true without any play. There are
    // two lives to lose, hence twice the frames of the first loss.
    ASSERT_TRUE(LoseTheLevel(60 * 240));
    EXPECT_LE(game::GameManager::gamemanager->Lives(), 0);
}

TEST_F(RoadTest, PauseAndContinue) {
    StartLevel(1);
    Frames(30);
    Tap("HUD/ButtonPause");
    EXPECT_TRUE(Shown("GuiPause"));
    Tap("GuiPause/ButtonContinue");
    EXPECT_FALSE(Shown("GuiPause"));
    EXPECT_TRUE(Shown("GAME"));
    // Pausing has to work again after a continue, and leaving by the map must close the pause
    // panel as well.
    Tap("HUD/ButtonPause");
    Tap("GuiPause/ButtonMap");
    Frames(1);
    EXPECT_TRUE(Shown("MAPA"));
    EXPECT_FALSE(Shown("GuiPause"));
}

TEST_F(RoadTest, TheIntroShowsTheStoredBestAndStars) {
    store().SetInt("Launched", 1);
    store().SetInt("LevelWin", 3);
    store().SetInt("Score_Level_2", 420);
    // Stars 1 and 3 without 2: a screen that only counted stars and filled them from the left
    // would show the wrong sprites.
    store().SetInt("Star1_Level_2", 1);
    store().SetInt("Star2_Level_2", 0);
    store().SetInt("Star3_Level_2", 1);
    runtime().LoadSceneNow("Game");
    Frames(1);
    EXPECT_EQ(SpriteAt("Level2/Star1"), "StarEarned1");
    EXPECT_EQ(SpriteAt("Level2/Star2"), "StarEmpty");
    EXPECT_EQ(SpriteAt("Level2/Star3"), "StarEarned3");
    Tap("Level2/ButtonPlay");
    ASSERT_TRUE(Shown("GuiPlay"));
    EXPECT_EQ(TextAt("GuiPlay/Level"), "2");
    EXPECT_EQ(TextAt("GuiPlay/Score"), "420");
    EXPECT_EQ(SpriteAt("GuiPlay/Star1"), "StarEarned1");
    EXPECT_EQ(SpriteAt("GuiPlay/Star2"), "StarEmpty");
    EXPECT_EQ(SpriteAt("GuiPlay/Star3"), "StarEarned3");
    Tap("GuiPlay/ButtonClose");
    EXPECT_FALSE(Shown("GuiPlay"));
    EXPECT_TRUE(Shown("MAPA"));
}

TEST_F(RoadTest, LosingFocusDuringPlayPausesAndFlushes) {
    StartLevel(1);
    Frames(30);
    // Leaves an unsaved change behind, so a store that is no longer dirty after the pause shows
    // that the pause flushed it.
    store().SetInt("Unflushed", 1);
    runtime().BroadcastApplicationPause(true);
    EXPECT_TRUE(Shown("GuiPause"));
    EXPECT_FALSE(store().Dirty());
    runtime().BroadcastApplicationPause(false);
    Frames(30);
    EXPECT_TRUE(Shown("GuiPause")) << "nothing resumes by itself";
    runtime().BroadcastApplicationPause(true); // already paused: no second pause
    EXPECT_TRUE(Shown("GuiPause"));
    Tap("GuiPause/ButtonContinue");
    EXPECT_FALSE(Shown("GuiPause"));
}

TEST_F(RoadTest, LosingFocusOnTheMapOnlyFlushes) {
    runtime().LoadSceneNow("Game");
    Frames(1);
    store().SetInt("Unflushed", 1);
    runtime().BroadcastApplicationPause(true);
    EXPECT_FALSE(Shown("GuiPause"));
    EXPECT_FALSE(Shown("GAME"));
    EXPECT_FALSE(store().Dirty());
}

TEST_F(RoadTest, LosingFocusOnTheWinPanelDoesNotPause) {
    WriteLevel(1, ShortLevel(1, 3));
    StartLevel(1);
    ASSERT_TRUE(PlayUntil([&] { return Shown("GuiWin") || Shown("GuiLose"); }, 60 * 300));
    StopSteering();
    ASSERT_TRUE(Shown("GuiWin"));
    // The play field stays shown behind the win panel, so an active GAME alone must not be enough
    // to bring up the pause panel.
    runtime().BroadcastApplicationPause(true);
    EXPECT_FALSE(Shown("GuiPause"));
}

} // namespace
