// Where the player goes from the end of a level and what their keys do there: a press meant for the
// ball as the loss panel appears presses nothing (a later, deliberate one does), Retry and Next lead to
// an intro panel on a fresh play tree, and the map's focus comes back on the level just played or
// just opened.
#include "engine/ads/AdsClient.h"
#include "engine/automation/SceneDump.h"
#include "engine/ui/Focus.h"
#include "engine/window/DeviceInput.h"
#include "game/play/GameManager.h"
#include "scenes/GameScene.h"
#include "tests/common/CaseName.h"
#include "tests/scenes/ScreensDriver.h"

#include <SDL.h>

namespace {

using screens_test::ScreensTest;

// One wire block: the first hit wins the level.
std::string OneBlockLevel(int level) {
    std::string text = "Level " + std::to_string(level) + "\r\nLife 3\r\n";
    for (int row = 1; row <= 7; ++row)
        for (char column = 'A'; column <= 'H'; ++column)
            text += std::string(1, column) + "_" + std::to_string(row) + " " +
                    (row == 4 && column == 'D' ? "1" : "0") + "\r\n";
    return text;
}

class PanelFlowTest : public ScreensTest {
protected:
    engine::DeviceInput devices;

    void Key(SDL_Keycode sym, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        devices.Handle(e);
    }
    void TapKey(SDL_Keycode sym) {
        Key(sym, true);
        Key(sym, false);
        Frames(1);
    }
    void Pad(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = button;
        devices.Handle(e);
    }
    std::string Focused() {
        engine::GameObject* o = runtime().Service<engine::FocusNavigator>().Focused();
        return o ? engine::FullObjectPath(*o) : "<none>";
    }
    bool VideoPlaying() {
        engine::AdsClient* ads = runtime().FindService<engine::AdsClient>();
        return ads && ads->Overlay().VideoShowing();
    }
    // Level 1 played until the loss panel is up: the frame it appears in has run, nothing after it.
    void PlayUntilLost(const std::function<void()>& inPlay = {}) {
        WriteLevel(1, OneLifeLevel(1));
        StartLevel(1);
        if (inPlay) inPlay();
        ASSERT_TRUE(LoseTheLevel(60 * 120));
        StopSteering();
    }
    void PlayUntilWon(int level) {
        ASSERT_TRUE(Shown("GAME"));
        ASSERT_TRUE(PlayUntil([&] { return Shown("GuiWin"); }, 60 * 300)) << "level " << level;
        StopSteering();
    }
};

// What a press key does on the loss panel, whose focused control is "Watch video".
struct PressCase {
    const char* name;
    int waitFrames;  // frames between the panel appearing and the key going down
    bool held;       // the key was already down in play, and stays down (with its repeats)
    bool controller; // the south button rather than Space
    bool pressesVideo;
};

void PrintTo(const PressCase& c, std::ostream* out) {
    *out << c.name;
}

class PressAsThePanelAppears : public PanelFlowTest, public testing::WithParamInterface<PressCase> {};

TEST_P(PressAsThePanelAppears, OnlyADeliberatePressPlaysTheVideo) {
    const PressCase& c = GetParam();
    // Held: down while the ball is in play (a launch), and still down as the level is lost.
    ASSERT_NO_FATAL_FAILURE(PlayUntilLost([&] {
        if (!c.held) return;
        if (c.controller)
            Pad(SDL_CONTROLLER_BUTTON_A, true);
        else
            Key(SDLK_SPACE, true);
        Frames(1);
    }));
    ASSERT_EQ(Focused(), "GuiLose/ButtonVideo");
    if (c.held) {
        for (int i = 0; i < 60; ++i) { // a second of the key's own repeats
            if (!c.controller) Key(SDLK_SPACE, true, true);
            Frames(1);
        }
    } else {
        Frames(c.waitFrames);
        if (c.controller) {
            Pad(SDL_CONTROLLER_BUTTON_A, true);
            Pad(SDL_CONTROLLER_BUTTON_A, false);
        } else {
            Key(SDLK_SPACE, true);
            Key(SDLK_SPACE, false);
        }
    }
    Frames(2);
    EXPECT_EQ(VideoPlaying(), c.pressesVideo);
    EXPECT_EQ(Shown("GuiLose"), true);
    if (c.pressesVideo) return;
    // Let go, wait, press again: that one is the player's choice.
    if (c.held) {
        if (c.controller)
            Pad(SDL_CONTROLLER_BUTTON_A, false);
        else
            Key(SDLK_SPACE, false);
    }
    Frames(40);
    EXPECT_FALSE(VideoPlaying()) << "letting go presses nothing either";
    TapKey(SDLK_RETURN);
    Frames(1);
    EXPECT_TRUE(VideoPlaying()) << "a deliberate press after the pause works";
}

INSTANTIATE_TEST_SUITE_P(SpaceAndSouthButton, PressAsThePanelAppears,
                         testing::Values(PressCase{"SpaceAsItAppears", 0, false, false, false},
                                         PressCase{"SpaceAQuarterSecondLater", 15, false, false, false},
                                         PressCase{"SouthButtonAsItAppears", 1, false, true, false},
                                         PressCase{"SpaceHeldFromPlay", 0, true, false, false},
                                         PressCase{"SouthButtonHeldFromPlay", 0, true, true, false},
                                         PressCase{"SpaceAfterASecond", 60, false, false, true},
                                         PressCase{"SouthButtonAfterASecond", 60, false, true, true}),
                         testing_support::CaseName());

TEST_F(PanelFlowTest, APanelThePlayerOpensTakesAPressAtOnce) {
    StartLevel(1);
    Frames(30);
    TapKey(SDLK_p);
    ASSERT_TRUE(Shown("GuiPause"));
    TapKey(SDLK_RETURN);
    EXPECT_FALSE(Shown("GuiPause")) << "the pause the player asked for answers at once";
}

TEST_F(PanelFlowTest, RetryLeadsToTheSameLevelsIntroAndTheMapKeepsItsFocus) {
    ASSERT_NO_FATAL_FAILURE(PlayUntilLost());
    Frames(40);
    Tap("GuiLose/ButtonRetry");
    Frames(1);
    ASSERT_TRUE(Shown("GuiPlay")) << "Retry opens the level's intro";
    EXPECT_EQ(TextAt("GuiPlay/Level"), "1");
    EXPECT_FALSE(Shown("GAME"));
    EXPECT_FALSE(Shown("GuiLose"));
    Tap("GuiPlay/ButtonPlay");
    ASSERT_TRUE(Shown("GAME"));
    EXPECT_EQ(game::GameManager::gamemanager->Lives(), 1) << "a fresh play of the level";
    EXPECT_EQ(runtime().Prefs().GetInt("LevelWin"), 1) << "stored progress unchanged";
}

TEST_F(PanelFlowTest, NextLeadsOnAndIsHiddenAfterTheLastLevel) {
    const int last = scenes::CountPackagedLevels();
    ASSERT_GE(last, 2);
    WriteLevel(1, OneBlockLevel(1));
    StartLevel(1);
    ASSERT_NO_FATAL_FAILURE(PlayUntilWon(1));
    Frames(40);
    ASSERT_TRUE(Shown("GuiWin/ButtonNext"));
    EXPECT_TRUE(Shown("GuiWin/ButtonMap")) << "the way to the map stays";
    Tap("GuiWin/ButtonNext");
    Frames(1);
    ASSERT_TRUE(Shown("GuiPlay"));
    EXPECT_EQ(TextAt("GuiPlay/Level"), "2");
    EXPECT_EQ(runtime().Prefs().GetInt("LevelWin"), 2);

    // The last level won: no level after it to go on to.
    runtime().Prefs().SetInt("LevelWin", last);
    WriteLevel(last, OneBlockLevel(last));
    runtime().LoadSceneNow("Game");
    Frames(2);
    engine::GameObject* button = ui_test::FindPath("Level" + std::to_string(last) + "/ButtonPlay");
    ASSERT_TRUE(button);
    engine::PointerClick(*button);
    Frames(1);
    Tap("GuiPlay/ButtonPlay");
    ASSERT_NO_FATAL_FAILURE(PlayUntilWon(last));
    Frames(2);
    EXPECT_FALSE(Shown("GuiWin/ButtonNext"));
    EXPECT_EQ(Focused(), "GuiWin/ButtonMap");
}

TEST_F(PanelFlowTest, TheMapsFocusIsOnTheLevelJustOpenedOrJustPlayed) {
    WriteLevel(1, OneBlockLevel(1));
    StartLevel(1);
    ASSERT_NO_FATAL_FAILURE(PlayUntilWon(1));
    Frames(40);
    Tap("GuiWin/ButtonMap");
    Frames(2);
    EXPECT_EQ(Focused(), "MAPA/Levels/Page1/Level2/ButtonPlay") << "after a win: the level it opened";
    // The dump marks it, and nothing else.
    const std::string dump = engine::DumpSceneJson(scene(), 0);
    const size_t mark = dump.find("\"focused\": true");
    ASSERT_NE(mark, std::string::npos);
    EXPECT_EQ(dump.find("\"focused\": true", mark + 1), std::string::npos);
    EXPECT_LT(dump.rfind("\"name\": \"ButtonPlay\"", mark), mark);
    EXPECT_GT(dump.rfind("\"name\": \"ButtonPlay\"", mark), dump.rfind("\"name\": \"Level2\"", mark));

    // Level 1 again, won: nothing new opened, the focus is on the level played.
    Tap("Level1/ButtonPlay");
    Tap("GuiPlay/ButtonPlay");
    ASSERT_NO_FATAL_FAILURE(PlayUntilWon(1));
    Frames(40);
    Tap("GuiWin/ButtonMap");
    Frames(2);
    EXPECT_EQ(Focused(), "MAPA/Levels/Page1/Level1/ButtonPlay");

    // Level 2 left from the pause panel; then the menu and back: still the level last played.
    Tap("Level2/ButtonPlay");
    Tap("GuiPlay/ButtonPlay");
    Frames(10);
    TapKey(SDLK_p);
    Tap("GuiPause/ButtonMap");
    Frames(2);
    EXPECT_EQ(Focused(), "MAPA/Levels/Page1/Level2/ButtonPlay");
    Tap("HomeButton");
    Frames(1);
    Tap("GUI/ButtonPlay");
    Frames(2);
    EXPECT_EQ(Focused(), "MAPA/Levels/Page1/Level2/ButtonPlay");
}

} // namespace
