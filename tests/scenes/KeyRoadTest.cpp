// The road of a level with no pointer at all: menu -> map -> level 1 -> pause -> continue -> win ->
// map, once with the keyboard (key events as SDL delivers them) and once with a game controller driven
// through SDL's virtual joystick. The autoplay only steers the paddle and holds the launch while the
// level runs.
#include "engine/store/Settings.h"
#include "engine/ui/Focus.h"
#include "engine/window/DeviceInput.h"
#include "game/play/GameManager.h"
#include "scenes/Registry.h"
#include "tests/scenes/ScreensDriver.h"

#include <SDL.h>

namespace {

using screens_test::ScreensTest;

enum class Action { Press, Pause, Back, Down, Right, Up, Left };

// One way of playing: a keyboard, or a controller.
class Device {
public:
    virtual ~Device() = default;
    // Delivers the press and the release without running a frame between them; Do runs the frame
    // afterwards.
    virtual void Tap(Action action) = 0;
};

class Keyboard : public Device {
public:
    explicit Keyboard(engine::DeviceInput& devices) : devices_(devices) {}
    void Tap(Action action) override {
        const SDL_Keycode key = action == Action::Press   ? SDLK_RETURN
                                : action == Action::Pause ? SDLK_p
                                : action == Action::Back  ? SDLK_ESCAPE
                                : action == Action::Down  ? SDLK_DOWN
                                : action == Action::Up    ? SDLK_UP
                                : action == Action::Left  ? SDLK_LEFT
                                                          : SDLK_RIGHT;
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.sym = key;
            devices_.Handle(e);
        }
    }

private:
    // Borrowed: the device layer must outlive the keyboard. The fixture owns it and the tests keep
    // the keyboard as a local, so it does.
    engine::DeviceInput& devices_;
};

// A virtual game controller: SDL reports it like a plugged-in pad, and its button changes arrive as
// controller events that the test hands to the device layer, as the window does.
class VirtualPad : public Device {
public:
    explicit VirtualPad(engine::DeviceInput& devices) : devices_(devices) {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ok_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!ok_) return;
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Tavrune test pad";
        device_ = SDL_JoystickAttachVirtualEx(&desc);
        ok_ = device_ >= 0;
        if (!ok_) return;
        joystick_ = SDL_JoystickOpen(device_);
        ok_ = joystick_ != nullptr && SDL_IsGameController(device_);
        Pump();
    }
    ~VirtualPad() override {
        if (joystick_) SDL_JoystickClose(joystick_);
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
        Pump();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    bool Ok() const { return ok_; }
    void TapButton(SDL_GameControllerButton button) {
        for (Uint8 state : {Uint8{1}, Uint8{0}}) {
            SDL_JoystickSetVirtualButton(joystick_, button, state);
            Pump();
        }
    }
    void Tap(Action action) override {
        const SDL_GameControllerButton button = action == Action::Press   ? SDL_CONTROLLER_BUTTON_A
                                                : action == Action::Pause ? SDL_CONTROLLER_BUTTON_START
                                                : action == Action::Back  ? SDL_CONTROLLER_BUTTON_B
                                                : action == Action::Down  ? SDL_CONTROLLER_BUTTON_DPAD_DOWN
                                                : action == Action::Up    ? SDL_CONTROLLER_BUTTON_DPAD_UP
                                                : action == Action::Left  ? SDL_CONTROLLER_BUTTON_DPAD_LEFT
                                                                          : SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
        for (Uint8 state : {Uint8{1}, Uint8{0}}) {
            SDL_JoystickSetVirtualButton(joystick_, button, state);
            Pump();
        }
    }
    int Seen() const { return seen_; }

private:
    // Updates the joystick state first, which queues the events, then empties the queue.
    // Everything in it goes to the device layer, not just controller events.
    void Pump() {
        SDL_JoystickUpdate();
        SDL_GameControllerUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_CONTROLLERBUTTONDOWN) ++seen_;
            devices_.Handle(e);
        }
    }
    engine::DeviceInput& devices_;
    bool ok_ = false;
    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
    int seen_ = 0;
};

class KeyRoadTest : public ScreensTest, public testing::WithParamInterface<const char*> {
protected:
    engine::DeviceInput devices;

    std::string Focused() {
        engine::GameObject* o = runtime().Service<engine::FocusNavigator>().Focused();
        return o ? engine::FullObjectPath(*o) : "<none>";
    }
    // A tap, then the frame that acts on it.
    void Do(Device& device, Action action) {
        device.Tap(action);
        Frames(1);
    }

    void DriveTheRoad(Device& device) {
        runtime().LoadSceneNow("Main");
        Frames(2);
        EXPECT_EQ(Focused(), "GUI/ButtonPlay");
        Do(device, Action::Press);
        Frames(1);
        ASSERT_TRUE(Shown("MAPA")) << "Play took the menu to the map";
        EXPECT_EQ(Focused(), "MAPA/Levels/Page1/Level1/ButtonPlay");
        Do(device, Action::Press);
        ASSERT_TRUE(Shown("GuiPlay"));
        EXPECT_EQ(Focused(), "GuiPlay/ButtonPlay");
        Do(device, Action::Press);
        ASSERT_TRUE(Shown("GAME"));
        EXPECT_FALSE(Shown("GuiPlay"));
        EXPECT_EQ(Focused(), "<none>") << "nothing holds the focus while the level runs";
        engine::GameObject* ball = ui_test::FindPath("Ball");
        ASSERT_TRUE(ball);
        EXPECT_EQ(ball->Parent()->Name(), "Paddle") << "the key that pressed Play launched nothing";

        Frames(30);
        Do(device, Action::Pause);
        ASSERT_TRUE(Shown("GuiPause"));
        EXPECT_EQ(Focused(), "GuiPause/ButtonContinue") << "the pause panel takes the focus";
        Do(device, Action::Press);
        EXPECT_FALSE(Shown("GuiPause"));

        ASSERT_TRUE(PlayUntil([&] { return Shown("GuiWin") || Shown("GuiLose"); }, 60 * 600));
        StopSteering();
        ASSERT_TRUE(Shown("GuiWin"));
        Frames(1);
        EXPECT_EQ(Focused(), "GuiWin/ButtonNext") << "after a win the focus is on the way on";
        // The panel opened by itself: a press at once is taken for one meant for the ball.
        Do(device, Action::Press);
        EXPECT_TRUE(Shown("GuiWin")) << "a press as the panel appears presses nothing";
        Frames(30);
        Do(device, Action::Press);
        Frames(1);
        ASSERT_TRUE(Shown("GuiPlay")) << "Next leads to the next level's intro";
        EXPECT_EQ(TextAt("GuiPlay/Level"), "2");
        EXPECT_FALSE(Shown("GAME"));
        EXPECT_EQ(Focused(), "GuiPlay/ButtonPlay");
        Do(device, Action::Back);
        ASSERT_TRUE(Shown("MAPA"));
        EXPECT_TRUE(Shown("Level2/ButtonPlay")) << "the win opened level 2";
        EXPECT_EQ(Focused(), "MAPA/Levels/Page1/Level2/ButtonPlay")
            << "the map's focus is on the level just opened";
        // The map's grid moves in two dimensions; back leaves the map for the menu.
        Do(device, Action::Left);
        EXPECT_EQ(Focused(), "MAPA/Levels/Page1/Level1/ButtonPlay");
        Do(device, Action::Back);
        Frames(1);
        EXPECT_TRUE(Shown("GUI/ButtonPlay")) << "back from the map is the menu";
        EXPECT_FALSE(runtime().QuitRequested());
    }
};

TEST_F(KeyRoadTest, TheKeyboardPlaysTheWholeRoad) {
    Keyboard keyboard(devices);
    DriveTheRoad(keyboard);
}

TEST_F(KeyRoadTest, AControllerPlaysTheWholeRoad) {
    VirtualPad pad(devices);
    // Not every SDL build or platform offers virtual joysticks, so their absence skips the test
    // and does not fail it.
    if (!pad.Ok()) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
    DriveTheRoad(pad);
    // The road makes eight taps: five of Press and one each of Pause, Right and Back.
    EXPECT_GE(pad.Seen(), 8) << "every press came through SDL as a controller event";
    // Start on the menu never quits.
    Do(pad, Action::Pause);
    Frames(2);
    EXPECT_FALSE(runtime().QuitRequested());
}

TEST_F(KeyRoadTest, EscapeClosesWhatIsOpenBeforeItQuits) {
    Keyboard keyboard(devices);
    runtime().LoadSceneNow("Main");
    Frames(2);
    Do(keyboard, Action::Down);
    Do(keyboard, Action::Down);
    EXPECT_EQ(Focused(), "GUI/ButtonTutorial");
    Do(keyboard, Action::Press);
    ASSERT_TRUE(Shown("Tutorial"));
    Do(keyboard, Action::Back);
    EXPECT_FALSE(Shown("Tutorial"));
    // Two frames without input, so that a late second effect of the same Escape would show up as a
    // quit request.
    Frames(2);
    EXPECT_FALSE(runtime().QuitRequested()) << "the Escape that closed How to play does not quit";
    EXPECT_EQ(Focused(), "GUI/ButtonTutorial") << "the focus is back where the panel was opened";
    Do(keyboard, Action::Back);
    EXPECT_TRUE(runtime().QuitRequested()) << "Escape with nothing open quits";
}

TEST_F(KeyRoadTest, EscapeClosesTheIntroAndTheItemsPanel) {
    Keyboard keyboard(devices);
    runtime().LoadSceneNow("Game");
    Frames(2);
    Do(keyboard, Action::Press);
    ASSERT_TRUE(Shown("GuiPlay"));
    Do(keyboard, Action::Back);
    EXPECT_FALSE(Shown("GuiPlay"));
    EXPECT_TRUE(Shown("MAPA"));
    // Opened directly and not through its button, since only the closing is tested. The frame
    // after it lets the panel be up before Escape arrives.
    ui_test::FindPath("InfoGui")->SetActive(true);
    Frames(1);
    Do(keyboard, Action::Back);
    EXPECT_FALSE(Shown("InfoGui"));
    EXPECT_TRUE(Shown("MAPA")) << "still on the map";
}

TEST_F(KeyRoadTest, EscapeLeavesTheEditorForTheMenu) {
    Keyboard keyboard(devices);
    runtime().LoadSceneNow("LevelCreator");
    Frames(2);
    Do(keyboard, Action::Back);
    Frames(1);
    EXPECT_TRUE(Shown("GUI/ButtonPlay"));
}

// The options panel by keys alone: from the menu, loudness down and up, mute with M, back with
// Escape; the choices are in the settings file and hold after a restart.
TEST_F(KeyRoadTest, TheOptionsAreSetWithKeysAndKeptAcrossARestart) {
    Keyboard keyboard(devices);
    runtime().LoadSceneNow("Main");
    Frames(2);
    Do(keyboard, Action::Up);
    EXPECT_EQ(Focused(), "GUI/ButtonOptions");
    Do(keyboard, Action::Press);
    ASSERT_TRUE(Shown("Options"));
    EXPECT_EQ(Focused(), "Options/ButtonMusicDown");
    Do(keyboard, Action::Press);
    Do(keyboard, Action::Press);
    Do(keyboard, Action::Right);
    EXPECT_EQ(Focused(), "Options/ButtonMusicUp");
    Do(keyboard, Action::Press);
    Do(keyboard, Action::Down);
    EXPECT_EQ(Focused(), "Options/ButtonEffectsUp");
    Do(keyboard, Action::Down);
    Do(keyboard, Action::Down);
    Do(keyboard, Action::Press); // the fullscreen switch (headless: only the setting)
    for (bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = SDLK_m; // M mutes anywhere
        devices.Handle(e);
    }
    Frames(1);
    EXPECT_EQ(TextAt("Options/MusicLabel"), "Music 70");
    EXPECT_EQ(ui_test::FindPath("Options/ButtonMute")->RequireComponent<engine::Button>().label, "On");
    Do(keyboard, Action::Back);
    EXPECT_FALSE(Shown("Options"));
    EXPECT_FALSE(runtime().QuitRequested()) << "the Escape that closed the options does not quit";
    const engine::SettingsValues chosen{70, 100, true, true, {}};
    EXPECT_EQ(runtime().Service<engine::Settings>().Values(), chosen);

    // A restart on the same data folder.
    engine::Runtime::Reset();
    runtime().GetResources().SetShippedDirectory(TAVRUNE_RESOURCE_DIR);
    runtime().UseDataDirectory(dataDir);
    scenes::RegisterAll(runtime());
    runtime().LoadSceneNow("Main");
    Frames(2);
    EXPECT_EQ(runtime().Service<engine::Settings>().Values(), chosen);
    Tap("GUI/ButtonOptions");
    EXPECT_EQ(TextAt("Options/MusicLabel"), "Music 70");
    EXPECT_EQ(ui_test::FindPath("Options/ButtonFullscreen")->RequireComponent<engine::Button>().label, "On");
}

// Options -> Controls by keys alone: launch rebound to W, a key already taken refused with a message,
// a key with its own job refused; with a controller, pause rebound to the X button. The bindings are
// in the settings file, hold after a restart, show on the tutorial and the options, and play by them.
TEST_F(KeyRoadTest, ControlsAreRebound_RefusedWhenTaken_AndKeptAcrossARestart) {
    Keyboard keyboard(devices);
    const auto key = [&](SDL_Keycode sym) {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.sym = sym;
            devices.Handle(e);
        }
        Frames(1);
    };
    runtime().LoadSceneNow("Main");
    Frames(2);
    Do(keyboard, Action::Up);
    Do(keyboard, Action::Press);
    ASSERT_TRUE(Shown("Options"));
    EXPECT_EQ(TextAt("Options/Controls1"), "Keys: Left or A / Right or D steer, Space launches,");
    Tap("Options/ButtonControls");
    ASSERT_TRUE(Shown("Bindings"));
    EXPECT_EQ(Focused(), "Bindings/Row-steer-left/ButtonKey");
    EXPECT_EQ(ui_test::FindPath("Bindings/Row-launch/ButtonKey")->RequireComponent<engine::Button>().label,
              "Space");

    // Steer left cannot take D: steer right has it.
    Do(keyboard, Action::Press);
    EXPECT_EQ(
        ui_test::FindPath("Bindings/Row-steer-left/ButtonKey")->RequireComponent<engine::Button>().label,
        "...");
    key(SDLK_d);
    EXPECT_EQ(TextAt("Bindings/Message"), "D is taken by Steer right.");
    // Nor M, the mute key.
    Do(keyboard, Action::Press);
    key(SDLK_m);
    EXPECT_EQ(TextAt("Bindings/Message"), "M keeps its own job.");
    EXPECT_TRUE(runtime().Service<engine::Settings>().Values().bindings.empty()) << "nothing changed";

    // Launch takes W.
    Do(keyboard, Action::Down);
    Do(keyboard, Action::Down);
    EXPECT_EQ(Focused(), "Bindings/Row-launch/ButtonKey");
    Do(keyboard, Action::Press);
    key(SDLK_w);
    EXPECT_EQ(TextAt("Bindings/Message"), "Launch: W.");
    EXPECT_EQ(ui_test::FindPath("Bindings/Row-launch/ButtonKey")->RequireComponent<engine::Button>().label,
              "W");
    const std::map<std::string, std::vector<std::string>> bound{{"launch", {"w", "gamepada"}}};
    EXPECT_EQ(runtime().Service<engine::Settings>().Values().bindings, bound);

    // A restart on the same data folder.
    engine::Runtime::Reset();
    runtime().GetResources().SetShippedDirectory(TAVRUNE_RESOURCE_DIR);
    runtime().UseDataDirectory(dataDir);
    scenes::RegisterAll(runtime());
    runtime().LoadSceneNow("Main");
    Frames(2);
    EXPECT_EQ(runtime().Service<engine::Settings>().Values().bindings, bound);
    EXPECT_EQ(TextAt("Tutorial/Line3"), "Launch: W, A button, or tap");
    EXPECT_EQ(TextAt("Options/Controls1"), "Keys: Left or A / Right or D steer, W launches,");

    // In play W launches, Space no more.
    StartLevel(1);
    Frames(2);
    engine::GameObject* ball = ui_test::FindPath("Ball");
    ASSERT_TRUE(ball);
    const auto resting = [&] { return ball->Parent() && ball->Parent()->Name() == "Paddle"; };
    key(SDLK_SPACE);
    Frames(2);
    EXPECT_TRUE(resting()) << "Space launches no more";
    key(SDLK_w);
    Frames(2);
    EXPECT_FALSE(resting()) << "W launches";

    // Defaults bring Space back.
    runtime().LoadSceneNow("Main");
    Frames(2);
    Tap("GUI/ButtonOptions");
    Tap("Options/ButtonControls");
    Tap("Bindings/ButtonDefaults");
    EXPECT_TRUE(runtime().Service<engine::Settings>().Values().bindings.empty());
    EXPECT_EQ(ui_test::FindPath("Bindings/Row-launch/ButtonKey")->RequireComponent<engine::Button>().label,
              "Space");
}

TEST_F(KeyRoadTest, AControllerRebindsItsButtons) {
    VirtualPad pad(devices);
    if (!pad.Ok()) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
    runtime().LoadSceneNow("Main");
    Frames(2);
    Tap("GUI/ButtonOptions");
    Tap("Options/ButtonControls");
    ASSERT_TRUE(Shown("Bindings"));
    // To the pause row's controller button with the D-pad, pressed with A.
    for (int i = 0; i < 3; ++i)
        Do(pad, Action::Down);
    Do(pad, Action::Right);
    EXPECT_EQ(Focused(), "Bindings/Row-pause/ButtonPad");
    Do(pad, Action::Press);
    // A key is refused for a controller button; then X is taken.
    for (bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = SDLK_q;
        devices.Handle(e);
    }
    Frames(1);
    EXPECT_EQ(TextAt("Bindings/Message"), "Q is a key: press a controller button.");
    Do(pad, Action::Press);
    pad.TapButton(SDL_CONTROLLER_BUTTON_X);
    Frames(1);
    EXPECT_EQ(TextAt("Bindings/Message"), "Pause: X button.");
    EXPECT_EQ(runtime().Service<engine::Settings>().Values().bindings.at("pause"),
              (std::vector<std::string>{"gamepadx", "p"}));
    // Launch's A button is taken for pause.
    Do(pad, Action::Press);
    pad.TapButton(SDL_CONTROLLER_BUTTON_A);
    Frames(1);
    EXPECT_EQ(TextAt("Bindings/Message"), "A button is taken by Launch.");

    // In play X pauses, Start no more.
    StartLevel(1);
    Frames(5);
    pad.TapButton(SDL_CONTROLLER_BUTTON_START);
    Frames(2);
    EXPECT_FALSE(Shown("GuiPause")) << "Start pauses no more";
    pad.TapButton(SDL_CONTROLLER_BUTTON_X);
    Frames(2);
    EXPECT_TRUE(Shown("GuiPause")) << "X pauses";
}

TEST_F(KeyRoadTest, ThePausePanelLeadsToTheOptionsAndBack) {
    Keyboard keyboard(devices);
    StartLevel(1);
    Frames(2);
    Do(keyboard, Action::Pause);
    ASSERT_TRUE(Shown("GuiPause"));
    // The focus starts on Continue, as the road above checks, and one step down reaches the
    // options.
    Do(keyboard, Action::Down);
    EXPECT_EQ(Focused(), "GuiPause/ButtonOptions");
    Do(keyboard, Action::Press);
    ASSERT_TRUE(Shown("Options"));
    EXPECT_EQ(Focused(), "Options/ButtonMusicDown") << "the options panel lies above the pause panel";
    // One Back closes only the topmost panel; the pause panel beneath must stay, or the level
    // would run on unseen.
    Do(keyboard, Action::Back);
    EXPECT_FALSE(Shown("Options"));
    EXPECT_TRUE(Shown("GuiPause")) << "back to the pause panel, still paused";
}

} // namespace
