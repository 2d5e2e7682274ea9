// Keyboard and controller focus: spatial moves over a grid and a column, the topmost panel taking the
// focus and giving it back, press, back and shortcut keys, keys held back from the game once used, and
// text fields reached by the focus.
#include "tests/common/CaseName.h"
#include "tests/common/TestRuntime.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Widgets.h"
#include "engine/window/DeviceInput.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Builds small scenes of widgets and drives the focus over them by key names, as the input would
// receive them. A test loads its scene, taps keys one frame at a time, and compares the focused
// object's name and the list of clicks that the buttons' listeners fill. Both the navigator and
// that list belong to the fixture, so the steps of a test build on each other and their order
// matters. Panels are opened and closed between checks without a frame in between, so the focus is
// expected to be right at the moment it is asked for.
class FocusTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        navigator = &runtime().Service<FocusNavigator>();
    }
    // Returns the button itself so that a caller can set one more property on the same line, such
    // as cancel or shortcuts.
    Button& AddButton(Scene& s, const std::string& name, UiRect rect, GameObject* parent = nullptr) {
        GameObject& o = s.CreateObject(name, parent);
        Button& b = o.AddComponent<Button>();
        b.rect = rect;
        // The name is captured by value: callers pass temporaries such as "B" + "0" + "1", which
        // are gone long before a click runs the listener.
        b.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // The image spans the whole 720 x 1280 canvas, which is what lets the panel cover controls its
    // own buttons do not overlap. It starts active, so a test that wants it closed hides it inside
    // the scene callback.
    GameObject& AddPanel(Scene& s, const std::string& name) {
        GameObject& root = s.CreateObject(name);
        Image& shade = root.AddComponent<Image>();
        shade.rect = {0, 0, 720, 1280};
        return root;
    }
    // A key going down and up before the next frame, as a player taps it.
    void Tap(const std::string& key) {
        // The frame has to run while the key is down. The release gets no frame of its own, so two
        // taps of one key put release and press before the same frame, and the second must still
        // count as a new press.
        runtime().GetInput().SetKey(key, true);
        Frames(1);
        runtime().GetInput().SetKey(key, false);
    }
    std::string FocusedName() {
        // With no focus there is a readable text to compare instead of a null pointer to follow.
        GameObject* o = navigator->Focused();
        return o ? o->Name() : "<none>";
    }

    FocusNavigator* navigator = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(FocusTest, ArrowsMoveOverAGridByRowsAndColumns) {
    LoadScene("Grid", [&](Scene& s) {
        // Names carry the row, then the column: B12 is row 1, column 2, at x 40 + 2 * 150 = 340
        // and y 200 + 170 = 370.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                AddButton(s, "B" + std::to_string(row) + std::to_string(column),
                          {40.0f + column * 150, 200.0f + row * 170, 110, 110});
    });
    EXPECT_EQ(FocusedName(), "B00") << "the first control has the focus";
    EXPECT_FALSE(navigator->FocusVisible()) << "no highlight before keys are used";
    struct Step {
        const char* key;
        const char* expected;
    };
    // Each step starts where the one before ended, so a new step changes what the later ones
    // expect. The second Down from B22 stays put because arrows stop at the edge, while Tab
    // follows reading order and goes from the end of a row, B13, to the start of the next, B20.
    const Step steps[] = {{"Right", "B01"},       {"Right", "B02"},     {"Down", "B12"},
                          {"Down", "B22"},        {"Down", "B22"},      {"Left", "B21"},
                          {"Up", "B11"},          {"GamepadUp", "B01"}, {"StickRight", "B02"},
                          {"GamepadDown", "B12"}, {"Tab", "B13"},       {"Tab", "B20"}};
    for (const Step& step : steps) {
        Tap(step.key);
        EXPECT_EQ(FocusedName(), step.expected) << step.key;
    }
    EXPECT_TRUE(navigator->FocusVisible());
    // Three different keys press the focused control. Exactly three entries show one click for
    // each tap, and that pressing leaves the focus on B20.
    Tap("Return");
    Tap("Space");
    Tap("GamepadA");
    EXPECT_EQ(clicks, (std::vector<std::string>{"B20", "B20", "B20"}));
}

// A screen laid out like the level map: two corner buttons on the title bar, a grid of levels, and a
// row of buttons at the bottom. Each move goes where the eye expects, or nowhere.
struct MoveCase {
    const char* name;
    const char* from;
    const char* key;
    const char* to;
};

// Each case runs as a test of its own with the scene loaded again, so no move depends on an
// earlier one.
class FocusMoves : public FocusTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(FocusMoves, GoWhereTheEyeExpects) {
    const MoveCase& c = GetParam();
    LoadScene("Map", [&](Scene& s) {
        AddButton(s, "Home", {24, 36, 100, 100});
        AddButton(s, "Help", {596, 36, 100, 100});
        for (int level = 1; level <= 10; ++level) {
            // Levels count from 1, cells from 0: level 7 gives column 6 % 5 = 1 and row 6 / 5 = 1,
            // so it sits at x 175, y 350, right under L2.
            const int column = (level - 1) % 5, row = (level - 1) / 5;
            AddButton(
                s, "L" + std::to_string(level),
                {45.0f + static_cast<float>(column) * 130, 190.0f + static_cast<float>(row) * 160, 110, 110});
        }
        AddButton(s, "Previous", {40, 1170, 110, 80});
        // Items is centred at x 235 + 125 = 360, the same as L8 (305 + 55), which is why Up and
        // Down link these two. Previous lies under L6 in the same way.
        AddButton(s, "Items", {235, 1170, 250, 80});
        AddButton(s, "Next", {570, 1170, 110, 80});
    });
    // The focus is placed directly, so a case tests a single move. The check after it is an ASSERT
    // because a move from the wrong control would prove nothing.
    navigator->SetFocus(runtime().CurrentScene().Find(c.from));
    ASSERT_EQ(FocusedName(), c.from);
    Tap(c.key);
    EXPECT_EQ(FocusedName(), c.to);
}

// The cases rest on the rectangles overlapping across the direction of the move. Home spans y 36
// to 136 and L1 starts at y 190, so Right skips the nearer L1 for Help. L3 spans x 305 to 415,
// between Home's end at 124 and Help's start at 596, so Up finds nothing and stays.
INSTANTIATE_TEST_SUITE_P(OnAMapLikeScreen, FocusMoves,
                         testing::Values(MoveCase{"RightFromHomeIsHelpNotLevelOne", "Home", "Right", "Help"},
                                         MoveCase{"LeftFromHelpIsHome", "Help", "Left", "Home"},
                                         MoveCase{"DownFromHomeIsLevelOne", "Home", "Down", "L1"},
                                         MoveCase{"DownFromHelpIsTheLastColumn", "Help", "Down", "L5"},
                                         MoveCase{"UpFromLevelOneIsHome", "L1", "Up", "Home"},
                                         MoveCase{"UpFromTheMiddleGoesNowhere", "L3", "Up", "L3"},
                                         MoveCase{"RightAlongARow", "L1", "Right", "L2"},
                                         MoveCase{"RightFromTheRowsEndGoesNowhere", "L5", "Right", "L5"},
                                         MoveCase{"LeftFromTheRowsStartGoesNowhere", "L6", "Left", "L6"},
                                         MoveCase{"DownAColumn", "L2", "Down", "L7"},
                                         MoveCase{"DownToTheButtonBelow", "L8", "Down", "Items"},
                                         MoveCase{"DownFromTheFirstColumn", "L6", "Down", "Previous"},
                                         MoveCase{"UpFromItemsIsTheNearestLevelAbove", "Items", "Up", "L8"},
                                         MoveCase{"AlongTheBottomRow", "Items", "Right", "Next"},
                                         MoveCase{"GamepadMovesTheSame", "Home", "GamepadRight", "Help"},
                                         MoveCase{"StickMovesTheSame", "L1", "StickDown", "L6"}),
                         testing_support::CaseName());

// Shift+Tab as players press it, as SDL delivers it: one chord in a single frame, Shift first or
// only as the modifier of the Tab (a Shift that went down while the window had no focus).
TEST_F(FocusTest, ShiftTabPressedAsOneChordMovesBackward) {
    LoadScene("Column", [&](Scene& s) {
        // The letter sets the height: A at y 100, B at 300, C at 500.
        for (const char* name : {"A", "B", "C"})
            AddButton(s, name, {100, 100.0f + static_cast<float>(name[0] - 'A') * 200, 300, 100});
    });
    DeviceInput devices;
    const auto key = [&](SDL_Keycode sym, bool down, Uint16 mod) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        devices.Handle(e);
    };
    ASSERT_EQ(FocusedName(), "A");
    // Shift is already up again when the only frame runs, so the direction must be settled when
    // the Tab arrives and not read from the keys held during the frame.
    key(SDLK_LSHIFT, true, KMOD_LSHIFT);
    key(SDLK_TAB, true, KMOD_LSHIFT);
    key(SDLK_TAB, false, KMOD_LSHIFT);
    key(SDLK_LSHIFT, false, KMOD_NONE);
    Frames(1);
    EXPECT_EQ(FocusedName(), "C") << "backward, wrapping";
    // No event for the Shift key itself is sent here, only the modifier on the Tab.
    key(SDLK_TAB, true, KMOD_RSHIFT);
    key(SDLK_TAB, false, KMOD_RSHIFT);
    Frames(1);
    EXPECT_EQ(FocusedName(), "B") << "Shift known only as the Tab's modifier";
    // A plain Tab straight after shows that the Shift of the earlier chords does not linger.
    key(SDLK_TAB, true, KMOD_NONE);
    key(SDLK_TAB, false, KMOD_NONE);
    Frames(1);
    EXPECT_EQ(FocusedName(), "C") << "Tab alone goes forward";
}

TEST_F(FocusTest, APanelTakesTheFocusAndGivesItBack) {
    GameObject* panel = nullptr;
    LoadScene("Screen", [&](Scene& s) {
        AddButton(s, "First", {100, 100, 200, 100});
        AddButton(s, "Second", {100, 300, 200, 100});
        panel = &AddPanel(s, "Panel");
        AddButton(s, "PanelOk", {200, 600, 300, 100}, panel);
        AddButton(s, "PanelClose", {200, 800, 300, 100}, panel).cancel = true;
        panel->SetActive(false);
    });
    // Leaving First matters: when the panel closes, a focus that is given back can be told from
    // one that merely starts over at the first control.
    Tap("Down");
    EXPECT_EQ(FocusedName(), "Second");
    panel->SetActive(true);
    EXPECT_EQ(FocusedName(), "PanelOk") << "the panel's first control";
    Tap("Up");
    EXPECT_EQ(FocusedName(), "PanelOk") << "the screen below is out of reach";
    // The focus is on PanelOk, yet Escape presses the control marked cancel. Its listener only
    // records the click, so the test closes the panel itself.
    Tap("Escape");
    EXPECT_EQ(clicks, (std::vector<std::string>{"PanelClose"})) << "back presses the panel's back control";
    panel->SetActive(false);
    EXPECT_EQ(FocusedName(), "Second") << "the focus comes back to where it was";
}

TEST_F(FocusTest, UsedKeysAreHeldBackFromTheGameUntilReleased) {
    LoadScene("Screen", [&](Scene& s) { AddButton(s, "Only", {100, 100, 200, 100}); });
    Input& input = runtime().GetInput();
    input.SetKey("Space", true);
    Frames(1);
    EXPECT_EQ(clicks.size(), 1u);
    // Space is still down at this point, so Jump reads false because the key was used up, not
    // because it was let go.
    EXPECT_FALSE(input.GetButton("Jump")) << "the Space that pressed a control does not launch";
    input.SetKey("Space", false);
    // No control in this scene is marked cancel, so the focus has no use for Escape and the game
    // gets to see it.
    input.SetKey("Escape", true);
    Frames(1);
    EXPECT_TRUE(input.GetKey("escape")) << "an unused key stays the game's (the menu's quit rule)";
}

TEST_F(FocusTest, ShortcutsAndBackPressControlsTheFocusCannotReach) {
    LoadScene("Play", [&](Scene& s) {
        Button& pause = AddButton(s, "Pause", {600, 20, 100, 100});
        // Being out of the focus leaves two ways to press it: its shortcuts for P and
        // GamepadStart, and the cancel mark for Escape.
        pause.focusable = false;
        pause.cancel = true;
        pause.shortcuts = {"P", "GamepadStart"};
    });
    EXPECT_EQ(navigator->Focused(), nullptr) << "nothing to focus during play";
    Input& input = runtime().GetInput();
    input.SetKey("Right", true);
    Frames(1);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1.0f) << "with nothing to focus the arrows steer";
    input.SetKey("Right", false);
    Tap("P");
    Tap("GamepadStart");
    Tap("Escape");
    EXPECT_EQ(clicks, (std::vector<std::string>{"Pause", "Pause", "Pause"}));
}

TEST_F(FocusTest, TextFieldsTakeTheFocusAndKeepTheirLetters) {
    InputField* field = nullptr;
    LoadScene("Editor", [&](Scene& s) {
        AddButton(s, "Home", {20, 20, 100, 100}).cancel = true;
        GameObject& o = s.CreateObject("Field");
        field = &o.AddComponent<InputField>();
        field->rect = {20, 200, 200, 80};
        AddButton(s, "Clear", {20, 400, 200, 80}).shortcuts = {"C"};
    });
    Tap("Down");
    EXPECT_EQ(FocusedName(), "Field");
    // Two states are compared: which control the navigator points at, and whether the field itself
    // takes typing. Moving onto the field has to set both.
    EXPECT_TRUE(field->Focused()) << "the keys gave the field the keyboard";
    // C is also the shortcut of Clear, so this tap would click it if the field did not come first.
    Tap("C");
    EXPECT_TRUE(clicks.empty()) << "a letter typed into the field presses nothing";
    Tap("Escape");
    EXPECT_FALSE(field->Focused()) << "Escape first leaves the field";
    EXPECT_TRUE(clicks.empty());
    // A single Down reaches Clear, so Escape took only the keyboard from the field and left the
    // navigator's place in the column.
    Tap("Down");
    EXPECT_EQ(FocusedName(), "Clear");
    EXPECT_FALSE(field->Focused());
    // With no field holding the keyboard, the same key now goes through to Home, the cancel
    // control.
    Tap("Escape");
    EXPECT_EQ(clicks, (std::vector<std::string>{"Home"}));
}

TEST_F(FocusTest, HoverAndPointerUse) {
    GameObject* target = nullptr;
    LoadScene("Screen", [&](Scene& s) {
        target = &AddButton(s, "Target", {100, 100, 200, 100}).gameObject();
        s.CreateObject("Label").AddComponent<Text>().rect = {100, 300, 200, 100};
    });
    navigator->Hover(target);
    EXPECT_EQ(navigator->Hovered(), target);
    navigator->Hover(runtime().CurrentScene().Find("Label"));
    EXPECT_EQ(navigator->Hovered(), nullptr) << "only controls light up";
    // There is no other control to move to, but using a key is enough to show the highlight.
    Tap("Down");
    EXPECT_TRUE(navigator->FocusVisible());
    navigator->PointerUsed();
    EXPECT_FALSE(navigator->FocusVisible());
}

TEST_F(FocusTest, AControlUnderAPanelIsNotLitThroughIt) {
    GameObject* target = nullptr;
    GameObject* panel = nullptr;
    LoadScene("Play", [&](Scene& s) {
        target = &AddButton(s, "Pause", {566, 62, 96, 64}).gameObject();
        panel = &AddPanel(s, "PausePanel");
        AddButton(s, "Continue", {160, 500, 400, 130}, panel);
        panel->SetActive(false);
    });
    navigator->Hover(target); // the mouse rests on the pause control
    ASSERT_EQ(navigator->Hovered(), target);
    panel->SetActive(true);
    EXPECT_EQ(navigator->Hovered(), nullptr) << "the panel covers it";
    // Hover is not called again: the control under the mouse is remembered while covered and
    // lights up once the panel is gone.
    panel->SetActive(false);
    EXPECT_EQ(navigator->Hovered(), target);
}

} // namespace
