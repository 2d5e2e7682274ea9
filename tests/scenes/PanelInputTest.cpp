// Panels take the input: while a panel of the game screen or an ad video shows, keys and a controller
// (fed as the devices deliver them) reach neither the paddle nor the ball; a level that has ended
// takes no play input; and a quick tap on the launch control launches.
#include "engine/ads/AdsClient.h"
#include "engine/window/DeviceInput.h"
#include "game/actors/TouchController.h"
#include "game/play/GameManager.h"
#include "game/ui/GuiGlobal.h"
#include "tests/common/CaseName.h"
#include "tests/scenes/ScreensDriver.h"

#include <SDL.h>

namespace {

using screens_test::ScreensTest;

class PanelInputTest : public ScreensTest {
protected:
    engine::DeviceInput devices;

    void Key(SDL_Keycode sym, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        devices.Handle(e);
    }
    void Pad(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = button;
        devices.Handle(e);
    }
    void Stick(Sint16 x) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
        e.caxis.value = x;
        devices.Handle(e);
    }

    struct Snapshot {
        int32_t score = 0;
        int32_t lives = 0;
        engine::Vec3 ball;
        engine::Vec3 paddle;
        bool resting = false;
    };
    Snapshot Take() {
        Snapshot s;
        const game::GameManager& play = game::GameManager::gamemanager.Get();
        s.score = play.Scores;
        s.lives = play.Lives();
        engine::GameObject* paddle = ui_test::FindPath("GAME/Paddle");
        engine::GameObject* ball = ui_test::FindPath("Ball");
        if (paddle) s.paddle = paddle->Position();
        if (ball) {
            s.ball = ball->Position();
            s.resting = ball->Parent() == paddle;
        }
        return s;
    }
    static void ExpectSame(const Snapshot& before, const Snapshot& after, const std::string& what) {
        EXPECT_EQ(after.score, before.score) << what;
        EXPECT_EQ(after.lives, before.lives) << what;
        EXPECT_EQ(after.resting, before.resting) << what;
        EXPECT_NEAR(after.ball.x, before.ball.x, 1e-4) << what;
        EXPECT_NEAR(after.ball.y, before.ball.y, 1e-4) << what;
        EXPECT_NEAR(after.paddle.x, before.paddle.x, 1e-4) << what;
    }

    // Every steering input a keyboard and a controller have, each held for a while. (Space and the
    // south button press the panel's focused control instead: the focus scenarios cover them.)
    void PressEverythingFor(int frames) {
        Key(SDLK_RIGHT, true);
        Key(SDLK_d, true);
        Frames(frames);
        Key(SDLK_RIGHT, false);
        Key(SDLK_d, false);
        Key(SDLK_LEFT, true);
        Key(SDLK_a, true);
        Frames(frames);
        Key(SDLK_LEFT, false);
        Key(SDLK_a, false);
        Stick(32000);
        Frames(frames);
        Stick(-32000);
        Frames(frames);
        Stick(0);
        Pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
        Frames(frames);
        Pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
        Pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
        Frames(frames);
        Pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    }
    // The on-screen launch control held down as the panel comes up (a finger still on it).
    void HoldLaunch(bool down) {
        engine::GameObject* launch = ui_test::FindPath("Controls/PressStart");
        ASSERT_TRUE(launch);
        if (down)
            engine::PointerPress(*launch);
        else
            engine::PointerRelease(std::nullopt);
    }
};

struct CoverCase {
    const char* name;
    const char* panel; // a panel object to show, or null for the ad video
};

void PrintTo(const CoverCase& c, std::ostream* out) {
    *out << c.name;
}

class PanelCovers : public PanelInputTest, public testing::WithParamInterface<CoverCase> {};

TEST_P(PanelCovers, KeysAndControllerReachNeitherPaddleNorBall) {
    StartLevel(1);
    Frames(40); // the rewarded video loads meanwhile
    if (GetParam().panel) {
        engine::GameObject* panel = ui_test::FindPath(GetParam().panel);
        ASSERT_TRUE(panel);
        panel->SetActive(true);
    } else {
        engine::AdsClient& ads = runtime().Service<engine::AdsClient>();
        ASSERT_TRUE(ads.Rewarded().IsLoaded());
        ads.Rewarded().Show();
        Frames(1);
        ASSERT_TRUE(ads.Overlay().VideoShowing());
    }
    HoldLaunch(true); // held as the panel comes up
    Frames(1);
    const Snapshot before = Take();
    ASSERT_TRUE(before.resting);
    PressEverythingFor(20);
    ExpectSame(before, Take(), GetParam().name);
    HoldLaunch(false);
}

INSTANTIATE_TEST_SUITE_P(EveryCover, PanelCovers,
                         testing::Values(CoverCase{"intro", "GuiPlay"}, CoverCase{"pause", "GuiPause"},
                                         CoverCase{"tutorial", "Tutorial"},
                                         CoverCase{"reward", "RewardPanel"}, CoverCase{"items", "InfoGui"},
                                         CoverCase{"win", "GuiWin"}, CoverCase{"loss", "GuiLose"},
                                         CoverCase{"options", "Options"}, CoverCase{"controls", "Bindings"},
                                         CoverCase{"video", nullptr}),
                         testing_support::CaseName());

TEST_F(PanelInputTest, TheOpenLevelStillTakesKeysAndController) {
    StartLevel(1);
    Frames(1);
    const Snapshot before = Take();
    Key(SDLK_RIGHT, true);
    Frames(10);
    Key(SDLK_RIGHT, false);
    EXPECT_GT(Take().paddle.x, before.paddle.x + 0.5f);
    Pad(SDL_CONTROLLER_BUTTON_A, true);
    Frames(2);
    Pad(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_FALSE(Take().resting) << "the controller's south button launches";
}

TEST_F(PanelInputTest, AWonLevelTakesNoLaunchAndIsNeverLost) {
    WriteLevel(1, [] {
        std::string text = "Level 1\r\nLife 1\r\n";
        for (int row = 1; row <= 7; ++row)
            for (char column = 'A'; column <= 'H'; ++column)
                text += std::string(1, column) + "_" + std::to_string(row) + " " +
                        (row == 7 && column == 'E' ? "1" : "0") + "\r\n";
        return text;
    }());
    StartLevel(1);
    ASSERT_TRUE(PlayUntil([&] { return Shown("GuiWin") || Shown("GuiLose"); }, 60 * 300));
    ASSERT_TRUE(Shown("GuiWin"));
    Frames(1);
    const Snapshot before = Take();
    HoldLaunch(true);
    PressEverythingFor(30);
    HoldLaunch(false);
    ExpectSame(before, Take(), "after the win");
    // A life lost after the win (an item still falling) changes nothing and shows no loss.
    game::GameManager::gamemanager->ResLife();
    Frames(1);
    EXPECT_EQ(Take().lives, before.lives);
    EXPECT_FALSE(Shown("GuiLose"));
}

TEST_F(PanelInputTest, ALostLevelTakesNoPlayInput) {
    WriteLevel(1, OneLifeLevel(1));
    StartLevel(1);
    ASSERT_TRUE(LoseTheLevel(60 * 120));
    HoldLaunch(true);
    Frames(1);
    const Snapshot before = Take();
    EXPECT_EQ(before.lives, 0);
    PressEverythingFor(30);
    HoldLaunch(false);
    ExpectSame(before, Take(), "behind the loss panel");
    StopSteering();
}

TEST_F(PanelInputTest, AQuickTapOnTheLaunchControlLaunches) {
    StartLevel(1);
    Frames(1);
    engine::GameObject* launch = ui_test::FindPath("Controls/PressStart", engine::PathSearch::ActiveOnly);
    ASSERT_TRUE(launch);
    ASSERT_TRUE(engine::PointerClick(*launch)); // press and release before the frame
    Frames(1);
    EXPECT_FALSE(Take().resting) << "a press and release within one frame counts as held for it";
    Frames(1);
    EXPECT_FALSE(launch->RequireComponent<game::TouchController>().Press) << "and only for that frame";
}

} // namespace
