// Keyboard and controller focus: spatial moves over a grid and a column, the topmost panel taking the
// focus and giving it back, press, back and shortcut keys, keys held back from the game once used, and
// text fields reached by the focus.
#include "tests/common/TestRuntime.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Widgets.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// The cases build a small scene of widgets, feed key names to Input, run frames, and then ask the
// FocusNavigator which object has the focus. The button listeners add their names to clicks, which
// therefore shows what was pressed, in which order and how often. Focus questions are often asked
// without a frame in between, so the navigator's answer must follow the scene as it stands at that
// moment.
class FocusTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        navigator = &runtime().Service<FocusNavigator>();
    }
    // The listener holds its own copy of the name, as the argument is gone by the time a click
    // comes. The returned reference lets a case set cancel, focusable or shortcuts afterwards.
    Button& AddButton(Scene& s, const std::string& name, UiRect rect, GameObject* parent = nullptr) {
        GameObject& o = s.CreateObject(name, parent);
        Button& b = o.AddComponent<Button>();
        b.rect = rect;
        b.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    GameObject& AddPanel(Scene& s, const std::string& name) {
        GameObject& root = s.CreateObject(name);
        // The image spans the whole 720 by 1280 area, so it covers the buttons made before it.
        Image& shade = root.AddComponent<Image>();
        shade.rect = {0, 0, 720, 1280};
        return root;
    }
    // A key going down and up before the next frame, as a player taps it.
    void Tap(const std::string& key) {
        // The key must be down while the frame runs, or the press would go unseen. The release
        // gets no frame of its own, yet the same key tapped twice still counts as two presses.
        runtime().GetInput().SetKey(key, true);
        Frames(1);
        runtime().GetInput().SetKey(key, false);
    }
    std::string FocusedName() {
        GameObject* o = navigator->Focused();
        return o ? o->Name() : "<none>";
    }

    FocusNavigator* navigator = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(FocusTest, ArrowsMoveOverAGridByRowsAndColumns) {
    LoadScene("Grid", [&](Scene& s) {
        // Names give row then column: B12 is row 1, column 2, at x = 40 + 2 * 150 = 340 and y =
        // 200 + 170 = 370.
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
    // Each step starts from where the last one ended. Down on the bottom row stays at B22 instead
    // of wrapping, while Tab follows reading order and goes on from the row's end, B13, to the
    // next row's start, B20.
    const Step steps[] = {{"Right", "B01"},       {"Right", "B02"},     {"Down", "B12"},
                          {"Down", "B22"},        {"Down", "B22"},      {"Left", "B21"},
                          {"Up", "B11"},          {"GamepadUp", "B01"}, {"StickRight", "B02"},
                          {"GamepadDown", "B12"}, {"Tab", "B13"},       {"Tab", "B20"}};
    for (const Step& step : steps) {
        Tap(step.key);
        EXPECT_EQ(FocusedName(), step.expected) << step.key;
    }
    EXPECT_TRUE(navigator->FocusVisible());
    // Three different keys press the same control, the one where Tab left the focus.
    Tap("Return");
    Tap("Space");
    Tap("GamepadA");
    EXPECT_EQ(clicks, (std::vector<std::string>{"B20", "B20", "B20"}));
}

TEST_F(FocusTest, APanelTakesTheFocusAndGivesItBack) {
    GameObject* panel = nullptr;
    LoadScene("Screen", [&](Scene& s) {
        AddButton(s, "First", {100, 100, 200, 100});
        AddButton(s, "Second", {100, 300, 200, 100});
        panel = &AddPanel(s, "Panel");
        AddButton(s, "PanelOk", {200, 600, 300, 100}, panel);
        // cancel marks the control that Escape presses wherever the focus is: below, PanelOk has
        // the focus and PanelClose gets the click.
        AddButton(s, "PanelClose", {200, 800, 300, 100}, panel).cancel = true;
        panel->SetActive(false);
    });
    Tap("Down");
    EXPECT_EQ(FocusedName(), "Second");
    panel->SetActive(true);
    EXPECT_EQ(FocusedName(), "PanelOk") << "the panel's first control";
    // First and Second lie above PanelOk, so Up would reach one of them if the panel did not
    // confine the focus.
    Tap("Up");
    EXPECT_EQ(FocusedName(), "PanelOk") << "the screen below is out of reach";
    Tap("Escape");
    EXPECT_EQ(clicks, (std::vector<std::string>{"PanelClose"})) << "back presses the panel's back control";
    panel->SetActive(false);
    EXPECT_EQ(FocusedName(), "Second") << "the focus comes back to where it was";
}

TEST_F(FocusTest, UsedKeysAreHeldBackFromTheGameUntilReleased) {
    LoadScene("Screen", [&](Scene& s) { AddButton(s, "Only", {100, 100, 200, 100}); });
    Input& input = runtime().GetInput();
    // SetKey is used instead of Tap because Space must still be down when the Jump button is read.
    input.SetKey("Space", true);
    Frames(1);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_FALSE(input.GetButton("Jump")) << "the Space that pressed a control does not launch";
    input.SetKey("Space", false);
    // The only button here has no cancel mark, so nothing uses Escape and the game still sees it.
    // The key is set as "Escape" and read as "escape": case does not matter.
    input.SetKey("Escape", true);
    Frames(1);
    EXPECT_TRUE(input.GetKey("escape")) << "an unused key stays the game's (the menu's quit rule)";
}

TEST_F(FocusTest, ShortcutsAndBackPressControlsTheFocusCannotReach) {
    LoadScene("Play", [&](Scene& s) {
        Button& pause = AddButton(s, "Pause", {600, 20, 100, 100});
        // This takes the button out of reach of the arrows only. P and GamepadStart still press it
        // as shortcuts, and Escape does through cancel, which makes the three clicks expected at
        // the end.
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
        // C is a shortcut of this button on purpose: it shows that a field with the keyboard keeps
        // the letter to itself.
        AddButton(s, "Clear", {20, 400, 200, 80}).shortcuts = {"C"};
    });
    Tap("Down");
    EXPECT_EQ(FocusedName(), "Field");
    EXPECT_TRUE(field->Focused()) << "the keys gave the field the keyboard";
    Tap("C");
    EXPECT_TRUE(clicks.empty()) << "a letter typed into the field presses nothing";
    Tap("Escape");
    EXPECT_FALSE(field->Focused()) << "Escape first leaves the field";
    EXPECT_TRUE(clicks.empty());
    // Leaving the field did not lose the place: Down goes on from the field at y 200 to Clear at y
    // 400. Only the second Escape, with no field typing, reaches Home.
    Tap("Down");
    EXPECT_EQ(FocusedName(), "Clear");
    EXPECT_FALSE(field->Focused());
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
    // Hovering over a plain text clears the earlier target instead of leaving it lit.
    navigator->Hover(runtime().CurrentScene().Find("Label"));
    EXPECT_EQ(navigator->Hovered(), nullptr) << "only controls light up";
    Tap("Down");
    EXPECT_TRUE(navigator->FocusVisible());
    navigator->PointerUsed();
    EXPECT_FALSE(navigator->FocusVisible());
}

} // namespace
