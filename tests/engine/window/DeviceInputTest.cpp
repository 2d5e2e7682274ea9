// Device events as SDL delivers them, made up in the test: keys, the pointer on widgets and on the play
// field, touch, game controllers, typing and focus.
#include "tests/common/TestRuntime.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/View.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Widgets.h"
#include "engine/window/DeviceInput.h"

#include <SDL.h>
#include <cmath>
#include <optional>

#include <cstring>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Makes SDL events by hand, passes them to DeviceInput and checks what comes out: key and axis
// states, button clicks, text in a field, and the outcome returned for pause, quit and fullscreen.
// The helpers start from a zeroed event and fill in just the fields a test needs. The fixture's
// scene has a paddle steered by dragging, a button and a text field, laid out so that a position
// picks one of them or the open play field. Many checks follow an event directly, while tests
// about keys held or tapped run frames in between, since a release before the first frame takes
// effect later.
SDL_Event KeyEvent(SDL_Keycode sym, bool down, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// SDL marks mouse events it makes up from touches with SDL_TOUCH_MOUSEID in this field; 0 stands
// for an ordinary mouse here.
SDL_Event MouseButton(int x, int y, bool down, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as shares of the window from 0 to 1, not as pixels, so callers divide
// by 720 and 1280.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event ControllerButtonEvent(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    return e;
}

// The value runs from -32768 to 32767, so 30000 is nearly full right and 3000 about a tenth of the
// way.
SDL_Event StickX(Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = value;
    return e;
}

SDL_Event Typed(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copying at most one byte less than the buffer holds keeps the last zero of the cleared
    // event, so the text always ends; longer text is cut.
    std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
    return e;
}

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

class DeviceInputTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // A drag steers this scene's paddle, as a game would map it: full speed toward the pointer,
        // still within 0.3 of it.
        DeviceInput::SetDragAxis([this](Vec2 world) -> std::optional<float> {
            // The paddle is looked up when a drag asks, not when the function is set, because the
            // scene that creates it loads afterwards. With the paddle at 0, a pointer at 5 gives 1
            // and one at -4 gives -1.
            const float gap = world.x - paddle->Position().x;
            return std::fabs(gap) < 0.3f ? 0.0f : (gap > 0 ? 1.0f : -1.0f);
        });
        LoadScene("Play", [this](Scene& s) {
            paddle = &s.CreateObject("Paddle");
            paddle->SetTag("Player");
            paddle->SetPosition({0, -10, 0});
            button = &s.CreateObject("ButtonPause").AddComponent<Button>();
            // The button covers x 600 to 720 and y 0 to 120, the field x 0 to 300 and y 0 to 100.
            // So (650, 50) hits the button, (50, 50) the field, and (300, 600) neither.
            button->rect = {600, 0, 120, 120};
            button->AddListener([this] { ++clicks; });
            field = &s.CreateObject("Field").AddComponent<InputField>();
            field->rect = {0, 0, 300, 100};
            // The listener receives the field's whole text after a change, not just the typed
            // letter.
            field->AddListener([this](const std::string& t) { heard.push_back(t); });
        });
        // A 1:1 view: output pixels are canvas units.
        devices.SetView(ViewLayout::Fit(720, 1280), 1, 1);
    }
    void TearDown() override {
        // The drag function is static and holds a pointer to this fixture, so it must be emptied
        // before the fixture goes away, or a later drag would call into a destroyed object.
        DeviceInput::SetDragAxis({});
        RuntimeTest::TearDown();
    }
    Input& input() { return runtime().GetInput(); }

    DeviceInput devices;
    GameObject* paddle = nullptr;
    Button* button = nullptr;
    InputField* field = nullptr;
    int clicks = 0;
    std::vector<std::string> heard;
};

TEST_F(DeviceInputTest, KeysFeedTheGameNamesAndFullscreenKeysDoNot) {
    devices.Handle(KeyEvent(SDLK_SPACE, true));
    devices.Handle(KeyEvent(SDLK_LEFT, true));
    EXPECT_TRUE(input().GetButton("Jump"));
    EXPECT_EQ(input().GetAxisRaw("Horizontal"), -1.0f);
    Frames(1); // a release before any frame ran would count as held for the next one
    devices.Handle(KeyEvent(SDLK_LEFT, false));
    devices.Handle(KeyEvent(SDLK_SPACE, false));
    EXPECT_FALSE(input().GetButton("Jump"));
    EXPECT_EQ(input().GetAxisRaw("Horizontal"), 0.0f);
    devices.Handle(KeyEvent(SDLK_ESCAPE, true));
    EXPECT_TRUE(input().GetKey("escape"));

    // The request comes back in the outcome for the caller to act on. F11 is not recorded as a
    // key, as the last check shows, and Return needs Alt to count as a request.
    EXPECT_TRUE(devices.Handle(KeyEvent(SDLK_F11, true)).toggleFullscreen);
    EXPECT_TRUE(devices.Handle(KeyEvent(SDLK_RETURN, true, KMOD_LALT)).toggleFullscreen);
    EXPECT_FALSE(devices.Handle(KeyEvent(SDLK_RETURN, true)).toggleFullscreen);
    EXPECT_FALSE(input().IsKeyDown("F11"));
}

TEST_F(DeviceInputTest, ClickOnAButtonAndAReleaseOutsideIt) {
    devices.Handle(MouseButton(650, 50, true));
    // The release is ten pixels away from the press but still inside the button, so it counts as a
    // tap.
    devices.Handle(MouseButton(660, 60, false));
    EXPECT_EQ(clicks, 1);
    devices.Handle(MouseButton(650, 50, true));
    devices.Handle(MouseMotion(300, 600));
    devices.Handle(MouseButton(300, 600, false));
    EXPECT_EQ(clicks, 1) << "released away from the button: no tap";
    EXPECT_FALSE(button->Pressed());
    // A press that began on the button stays the button's: sliding onto the play field does not
    // turn it into a drag.
    EXPECT_FALSE(devices.Dragging());
}

TEST_F(DeviceInputTest, DragOnThePlayFieldSteersTowardThePointer) {
    ViewLayout view = ViewLayout::Fit(720, 1280);
    // Uses the same layout as the fixture's view, so a world position turned into pixels here is
    // turned back to the same place, up to the rounding to whole pixels.
    auto pixelAt = [&](float worldX) { return view.WorldToPixel({worldX, -8}); };
    Vec2 right = pixelAt(5);
    devices.Handle(MouseButton(static_cast<int>(right.x), static_cast<int>(right.y), true));
    EXPECT_TRUE(devices.Dragging());
    EXPECT_EQ(input().GetAxisRaw("Horizontal"), 1.0f);
    Vec2 left = pixelAt(-4);
    devices.Handle(MouseMotion(static_cast<int>(left.x), static_cast<int>(left.y)));
    EXPECT_EQ(input().GetAxisRaw("Horizontal"), -1.0f);
    // The paddle reaches the pointer: it stops there.
    paddle->SetPosition({-4, -10, 0});
    // The pointer has not moved, so no event would update the axis. The steering is worked out
    // again before a frame because the paddle moves under a resting pointer.
    devices.BeforeFrame();
    EXPECT_EQ(input().GetAxisRaw("Horizontal"), 0.0f);
    // Back at 0 the paddle is again 4 away from the pointer, so a drag still going on would give
    // -1. The 0 below therefore shows that the release ended it.
    paddle->SetPosition({0, -10, 0});
    devices.Handle(MouseButton(static_cast<int>(left.x), static_cast<int>(left.y), false));
    devices.BeforeFrame();
    EXPECT_EQ(input().GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(clicks, 0);
}

TEST_F(DeviceInputTest, HighDpiPointsAreScaledToPixels) {
    // Twice as many pixels as points, and a view of 1440 x 2560 pixels.
    devices.SetView(ViewLayout::Fit(1440, 2560), 2, 2);
    // The point (650, 50) becomes pixel (1300, 100), and at two pixels per canvas unit that is
    // (650, 50) on the canvas, on the button. Unscaled it would land at (325, 25), beside it.
    devices.Handle(MouseButton(650, 50, true));
    devices.Handle(MouseButton(650, 50, false));
    EXPECT_EQ(clicks, 1);
}

TEST_F(DeviceInputTest, MouseCopiesOfTouchesAreSkipped) {
    // The pause button at the top right, as a share of the output.
    devices.Handle(Finger(SDL_FINGERDOWN, 1, 650.0f / 720, 50.0f / 1280));
    devices.Handle(MouseButton(650, 50, true, SDL_TOUCH_MOUSEID));
    devices.Handle(MouseButton(650, 50, false, SDL_TOUCH_MOUSEID));
    // The copied release must not finish the tap while the real finger is still down; otherwise
    // one touch would click twice.
    EXPECT_EQ(clicks, 0);
    devices.Handle(Finger(SDL_FINGERUP, 1, 650.0f / 720, 50.0f / 1280));
    EXPECT_EQ(clicks, 1);
}

TEST_F(DeviceInputTest, EachFingerIsAPointerOfItsOwn) {
    // One finger holds the button while a second one steers on the play field and lifts: the hold
    // goes on, and the button's tap comes when its own finger lifts.
    ViewLayout view = ViewLayout::Fit(720, 1280);
    // This spot lies on the play field, clear of the button and the text field, so a finger there
    // steers.
    const Vec2 onField = view.WorldToPixel({5, -8});
    devices.Handle(Finger(SDL_FINGERDOWN, 11, 650.0f / 720, 50.0f / 1280));
    EXPECT_TRUE(button->Pressed());
    devices.Handle(Finger(SDL_FINGERDOWN, 12, onField.x / 720, onField.y / 1280));
    EXPECT_TRUE(devices.Dragging());
    EXPECT_EQ(input().GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_TRUE(button->Pressed()) << "a second finger does not end the first one's press";
    // Only the pointer that lifts is ended: the steering stops, while the first finger's hold goes
    // on without a click.
    devices.Handle(Finger(SDL_FINGERUP, 12, onField.x / 720, onField.y / 1280));
    EXPECT_FALSE(devices.Dragging());
    EXPECT_EQ(input().GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_TRUE(button->Pressed());
    EXPECT_EQ(clicks, 0);
    devices.Handle(Finger(SDL_FINGERUP, 11, 650.0f / 720, 50.0f / 1280));
    EXPECT_FALSE(button->Pressed());
    EXPECT_EQ(clicks, 1);
    // A mouse press alongside a finger's is a third pointer.
    devices.Handle(Finger(SDL_FINGERDOWN, 13, onField.x / 720, onField.y / 1280));
    devices.Handle(MouseButton(650, 50, true));
    // The mouse completes its own click while finger 13 keeps dragging, so the count goes from 1
    // to 2 and the drag survives.
    devices.Handle(MouseButton(650, 50, false));
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(devices.Dragging());
    // Finger 13 gets no lift event; this call alone ends its drag.
    devices.ReleaseAll();
    EXPECT_FALSE(devices.Dragging());
}

TEST_F(DeviceInputTest, ControllerFeedsAxisJumpAndItsOwnKeys) {
    devices.Handle(StickX(30000));
    Frames(1);
    // The raw axis is a full step, not the stick's share of about 0.92.
    EXPECT_EQ(input().GetAxisRaw("Horizontal"), 1.0f);
    devices.Handle(StickX(3000)); // inside the dead zone
    Frames(1);
    EXPECT_EQ(input().GetAxisRaw("Horizontal"), 0.0f);
    // The stick was left inside its dead zone, so the -1 can come only from the D-pad.
    devices.Handle(ControllerButtonEvent(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true));
    Frames(1);
    EXPECT_EQ(input().GetAxisRaw("Horizontal"), -1.0f);
    devices.Handle(ControllerButtonEvent(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false));
    EXPECT_EQ(input().GetAxisRaw("Horizontal"), 0.0f);
    devices.Handle(ControllerButtonEvent(SDL_CONTROLLER_BUTTON_A, true));
    Frames(1);
    EXPECT_TRUE(input().GetButton("Jump"));
    // A frame has run since the press, so the release shows at once.
    devices.Handle(ControllerButtonEvent(SDL_CONTROLLER_BUTTON_A, false));
    EXPECT_FALSE(input().GetButton("Jump"));
    // Start and Back are keys of their own: Start pauses a level and must never quit the menu.
    devices.Handle(ControllerButtonEvent(SDL_CONTROLLER_BUTTON_START, true));
    Frames(1);
    EXPECT_FALSE(input().GetKey("escape"));
    EXPECT_TRUE(input().GetKey("GamepadStart"));
    devices.Handle(ControllerButtonEvent(SDL_CONTROLLER_BUTTON_START, false));
    devices.Handle(ControllerButtonEvent(SDL_CONTROLLER_BUTTON_BACK, true));
    Frames(1);
    EXPECT_FALSE(input().GetKey("escape"));
    EXPECT_TRUE(input().GetKey("GamepadBack"));
    devices.Handle(ControllerButtonEvent(SDL_CONTROLLER_BUTTON_BACK, false));
    EXPECT_FALSE(input().GetKey("GamepadBack"));
}

TEST_F(DeviceInputTest, TypingGoesIntoTheFocusedFieldOnly) {
    // Text typed without a focused field is dropped, not kept for later: the list below starts
    // with "1".
    devices.Handle(Typed("9"));
    EXPECT_TRUE(heard.empty()) << "no field has the keyboard yet";
    devices.Handle(MouseButton(50, 50, true));
    devices.Handle(MouseButton(50, 50, false));
    ASSERT_TRUE(field->Focused());
    devices.Handle(Typed("1"));
    devices.Handle(Typed("2"));
    devices.Handle(KeyEvent(SDLK_BACKSPACE, true));
    devices.Handle(KeyEvent(SDLK_BACKSPACE, true, KMOD_NONE, true)); // held: repeats erase too
    devices.Handle(Typed("3"));
    // One entry for each change: "1", then "12", then two erasures down to "1" and the empty text,
    // then "3".
    EXPECT_EQ(heard, (std::vector<std::string>{"1", "12", "1", "", "3"}));
}

TEST_F(DeviceInputTest, FocusLossPausesAndLetsGoOfEverything) {
    devices.Handle(KeyEvent(SDLK_RIGHT, true));
    DeviceInput::Outcome lost = devices.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    // The pause state is optional in the outcome: true asks for a pause, false for going on. The
    // value is checked for presence first because reading an empty optional is undefined.
    ASSERT_TRUE(lost.paused.has_value());
    EXPECT_TRUE(*lost.paused);
    // No release of the Right key was sent. Once the window has lost the focus its key-up may go
    // elsewhere, so without letting go here the key would stay stuck down.
    EXPECT_EQ(input().GetAxisRaw("Horizontal"), 0.0f);
    DeviceInput::Outcome back = devices.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(*back.paused);
    SDL_Event bg{};
    bg.type = SDL_APP_WILLENTERBACKGROUND;
    EXPECT_TRUE(*devices.Handle(bg).paused);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_TRUE(devices.Handle(quit).quit);
}

} // namespace

namespace {

// A key pressed and released before a frame ran (a quick tap) is held for that frame and released
// after it; a key held across a frame is released at once.
struct JumpProbe : ComponentT<JumpProbe> {
    static constexpr std::string_view ClassName = "JumpProbe";
    std::vector<bool> seen;
    // Adds one entry for each frame, so the list reads as the state of Jump frame by frame.
    void Update() override { seen.push_back(Runtime::Get().GetInput().GetButton("Jump")); }
};

TEST_F(DeviceInputTest, AKeyTappedBetweenFramesIsHeldForOneFrame) {
    using Probe = JumpProbe;
    Probe& probe = runtime().CurrentScene().CreateObject("Probe").AddComponent<Probe>();
    // One frame runs and its entry is thrown away, so the list starts with the first frame after
    // the tap.
    Frames(1);
    probe.seen.clear();
    devices.Handle(KeyEvent(SDLK_SPACE, true));
    devices.Handle(KeyEvent(SDLK_SPACE, false));
    Frames(2);
    devices.Handle(KeyEvent(SDLK_SPACE, true));
    Frames(1);
    devices.Handle(KeyEvent(SDLK_SPACE, false));
    Frames(1);
    // In order: the tap held for its one frame, the frame after it, the second press while held,
    // and the frame after its release. That last release needs no extra frame because one had
    // already run with the key down.
    EXPECT_EQ(probe.seen, (std::vector<bool>{true, false, true, false}));
}

} // namespace
