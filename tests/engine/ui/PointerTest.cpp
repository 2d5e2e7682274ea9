// Pointer routing: the topmost active widget takes the press, the release goes back to it wherever the
// pointer is, and hidden panels take nothing.
#include "tests/common/TestRuntime.h"

#include "engine/core/Scene.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Probes and button listeners append to this one record, and cases compare it with an expected
// list, so the order of the callbacks is checked as well as their number. Presses are made at
// canvas positions with PointerPressAt and ended with PointerRelease, or made on a named object
// with PointerClick. A press captures the widget it hits until the same pointer lets go. Other
// cases ask WidgetAt, FocusedInputField or CanvasRect directly, without going through the record.
std::vector<std::string> g_events;

// Records the pointer callbacks it gets, like an on-screen control.
class PointerProbe : public ComponentT<PointerProbe> {
public:
    static constexpr std::string_view ClassName = "PointerProbe";
    std::string label;
    void OnPointerDown() override { g_events.push_back("down " + label); }
    void OnPointerUp() override { g_events.push_back("up " + label); }
};

class PointerTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The record is global and outlives a single test, so events of an earlier test would show
        // up in this one if it were not cleared.
        g_events.clear();
    }
    // The button carries both a listener and a probe of the same name. The probe hears each press
    // and release, while the listener runs only for a completed tap, so "click" can be told apart
    // from "down" and "up".
    Button& AddButton(Scene& s, const std::string& name, UiRect rect, GameObject* parent = nullptr) {
        GameObject& o = s.CreateObject(name, parent);
        Button& b = o.AddComponent<Button>();
        b.rect = rect;
        o.AddComponent<PointerProbe>().label = name;
        b.AddListener([name] { g_events.push_back("click " + name); });
        return b;
    }
};

TEST_F(PointerTest, PressGoesToTheTopmostActiveRaycastWidget) {
    struct Case {
        const char* what;
        Vec2 at;
        const char* expected; // nullptr: the play field
    };
    LoadScene("Layers", [&](Scene& s) {
        Button& back = AddButton(s, "Back", {0, 0, 400, 400});
        AddButton(s, "Child", {100, 100, 100, 100}, &back.gameObject()); // at 100..200 on the canvas
        AddButton(s, "Front", {300, 300, 200, 200});                     // a later sibling, on top
        auto& label =
            s.CreateObject("Label").AddComponent<Text>(); // text over the buttons lets presses through
        label.rect = {0, 0, 720, 600};
        // The label is a later sibling and covers the first four test points, so it would take
        // those presses if it were a raycast target.
        label.raycastTarget = false;
        Button& hidden = AddButton(s, "Hidden", {0, 0, 720, 1280});
        // This button is on top of everything and spans the canvas; being inactive is all that
        // keeps it from taking every press.
        hidden.gameObject().SetActive(false);
    });
    // The point 350, 350 lies in both Back (0 to 400) and Front (300 to 500), so it tests the
    // order of siblings. The point 450, 450 lies in Front alone.
    const Case cases[] = {
        {"own area of the back button", {50, 50}, "Back"},
        {"child over its parent", {150, 150}, "Child"},
        {"later sibling over an earlier one", {350, 350}, "Front"},
        {"front button outside the back one", {450, 450}, "Front"},
        {"nothing there", {600, 900}, nullptr},
    };
    for (const Case& c : cases) {
        GameObject* hit = WidgetAt(runtime().CurrentScene(), c.at);
        if (c.expected)
            EXPECT_TRUE(hit && hit->Name() == c.expected)
                << c.what << ": got " << (hit ? hit->Name() : "nothing");
        else
            EXPECT_EQ(hit, nullptr) << c.what << ": got " << hit->Name();
    }
}

TEST_F(PointerTest, TapOnAButtonCallsItsWiringOnce) {
    LoadScene("Tap", [&](Scene& s) { AddButton(s, "Play", {100, 100, 200, 100}); });
    ASSERT_NE(PointerPressAt({150, 150}), nullptr);
    // The pointer moved 10 units but is still inside the button, which spans 100 to 300 across, so
    // this counts as a tap.
    PointerRelease(Vec2{160, 150});
    EXPECT_EQ(g_events, (std::vector<std::string>{"down Play", "click Play", "up Play"}));
}

TEST_F(PointerTest, TwoPointersHoldTwoControlsAndEachReleaseGoesToItsOwn) {
    // A finger on the right arrow, another taps launch: the arrow stays held through the tap.
    LoadScene("Controls", [&](Scene& s) {
        AddButton(s, "Right", {500, 1100, 200, 150});
        AddButton(s, "Launch", {250, 1100, 200, 150});
    });
    constexpr PointerId first = 1, second = 2;
    ASSERT_NE(PointerPressAt({600, 1150}, first), nullptr);
    ASSERT_NE(PointerPressAt({300, 1150}, second), nullptr);
    EXPECT_TRUE(PointerHeld(first));
    EXPECT_EQ(PointerCaptured()->Name(), "Launch") << "the latest press";
    PointerRelease(Vec2{300, 1150}, second);
    EXPECT_EQ(g_events, (std::vector<std::string>{"down Right", "down Launch", "click Launch", "up Launch"}));
    // With Launch released, the captured widget falls back to the press that is still held.
    EXPECT_EQ(PointerCaptured()->Name(), "Right");
    PointerRelease(Vec2{600, 1150}, first);
    EXPECT_FALSE(PointerHeld(first));
    EXPECT_EQ(PointerCaptured(), nullptr);
    // A pointer pressing again first ends its own earlier press, not another pointer's.
    ASSERT_NE(PointerPressAt({600, 1150}, first), nullptr);
    ASSERT_NE(PointerPressAt({300, 1150}, second), nullptr);
    // The second pointer is already holding Launch, so this press first ends the earlier one and
    // then begins anew, leaving "down Launch" as the last event.
    ASSERT_NE(PointerPressAt({310, 1150}, second), nullptr);
    EXPECT_EQ(g_events.back(), "down Launch");
    // The one "up Right" comes from the release further up. A second one would mean that the other
    // pointer's press had been ended too.
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), std::string("up Right")), 1);
    EXPECT_TRUE(PointerHeld(first));
}

TEST_F(PointerTest, ReleaseReachesTheWidgetThatTookThePressEvenAfterThePointerLeft) {
    LoadScene("Drag", [&](Scene& s) {
        AddButton(s, "Left", {0, 0, 200, 200});
        AddButton(s, "Right", {400, 0, 200, 200});
    });
    // The press lands on Left and the release on Right. A click needs both on the same button, so
    // the record holds only Left's down and up.
    ASSERT_NE(PointerPressAt({100, 100}), nullptr);
    EXPECT_EQ(PointerCaptured()->Name(), "Left");
    // Released over the other button: the one pressed hears the release, nobody gets a tap.
    PointerRelease(Vec2{500, 100});
    EXPECT_EQ(g_events, (std::vector<std::string>{"down Left", "up Left"}));
    EXPECT_EQ(PointerCaptured(), nullptr);
    // A second release with nothing held does nothing.
    PointerRelease(Vec2{100, 100});
    EXPECT_EQ(g_events.size(), 2u);
}

TEST_F(PointerTest, HiddenPanelTakesNoPressAndAnInactiveObjectCannotBeClicked) {
    GameObject* panel = nullptr;
    LoadScene("Hidden", [&](Scene& s) {
        AddButton(s, "Under", {0, 0, 720, 1280});
        auto& image = s.CreateObject("Panel").AddComponent<Image>();
        image.rect = {100, 100, 500, 500};
        panel = &image.gameObject();
        // The position is relative to the panel: 100 + 50 puts the button at 150 to 250 on the
        // canvas. That is why 200, 200 hits it once the panel is shown, while 400, 400 hits only
        // the panel.
        AddButton(s, "Inside", {50, 50, 100, 100}, panel);
        panel->SetActive(false);
    });
    EXPECT_EQ(WidgetAt(runtime().CurrentScene(), {200, 200})->Name(), "Under");
    // The button was never switched off itself; its hidden parent is enough for the click to be
    // refused. FindAny is used because the object is inactive.
    EXPECT_FALSE(PointerClick(*runtime().CurrentScene().FindAny("Inside")));
    EXPECT_TRUE(log.Contains("not active"));
    panel->SetActive(true);
    EXPECT_EQ(WidgetAt(runtime().CurrentScene(), {200, 200})->Name(), "Inside");
    EXPECT_EQ(WidgetAt(runtime().CurrentScene(), {400, 400})->Name(), "Panel");
}

TEST_F(PointerTest, NonInteractableButtonTakesThePressButDoesNothing) {
    LoadScene("Off", [&](Scene& s) {
        AddButton(s, "Under", {0, 0, 720, 1280});
        AddButton(s, "Off", {100, 100, 200, 200}).interactable = false;
    });
    // True means that the press was taken, not that a click ran. The button shields Under, and its
    // probe hears both callbacks, but its listener stays silent.
    EXPECT_TRUE(PointerClick(*runtime().CurrentScene().Find("Off")));
    EXPECT_EQ(g_events, (std::vector<std::string>{"down Off", "up Off"}));
}

class Thrower : public ComponentT<Thrower> {
public:
    static constexpr std::string_view ClassName = "Thrower";
    void OnPointerDown() override { throw EngineError("broken control"); }
};

TEST_F(PointerTest, FailingHandlerIsLoggedAndTheOtherComponentsStillHearThePress) {
    LoadScene("Guard", [&](Scene& s) {
        Button& b = AddButton(s, "Play", {0, 0, 100, 100});
        // The throwing component sits between the two probes, so "down second" proves that the
        // press was still passed on after the exception. The click and both releases follow as
        // usual.
        b.gameObject().AddComponent<Thrower>();
        b.gameObject().AddComponent<PointerProbe>().label = "second";
    });
    EXPECT_TRUE(PointerClick(*runtime().CurrentScene().Find("Play")));
    EXPECT_TRUE(log.Contains("broken control"));
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"down Play", "down second", "click Play", "up Play", "up second"}));
}

TEST_F(PointerTest, PressingAFieldFocusesItAndPressingElsewhereUnfocuses) {
    InputField* a = nullptr;
    InputField* b = nullptr;
    LoadScene("Fields", [&](Scene& s) {
        a = &s.CreateObject("A").AddComponent<InputField>();
        a->rect = {0, 0, 300, 80};
        b = &s.CreateObject("B").AddComponent<InputField>();
        b->rect = {0, 100, 300, 80};
    });
    PointerPressAt({10, 10});
    PointerRelease(Vec2{10, 10});
    EXPECT_TRUE(a->Focused());
    EXPECT_EQ(FocusedInputField(runtime().CurrentScene()), a);
    // The first field ends at y 80 and the second starts at y 100, so this press moves the
    // keyboard from one to the other. The later press at 600, 1000 hits no widget and takes it
    // away altogether.
    PointerPressAt({10, 110});
    PointerRelease(Vec2{10, 110});
    EXPECT_FALSE(a->Focused());
    EXPECT_TRUE(b->Focused());
    PointerPressAt({600, 1000});
    PointerRelease(Vec2{600, 1000});
    EXPECT_EQ(FocusedInputField(runtime().CurrentScene()), nullptr);
}

TEST_F(PointerTest, TheFocusedFieldIsFoundHoweverItGotOrLostTheKeyboard) {
    InputField* code = nullptr;
    LoadScene("Fields", [&](Scene& s) {
        GameObject& panel = s.CreateObject("Panel");
        // The field gets the focus while its panel is still active, and hiding the panel does not
        // clear that flag.
        s.CreateObject("Hidden", &panel).AddComponent<InputField>().SetFocused(true);
        panel.SetActive(false);
        code = &s.CreateObject("Code").AddComponent<InputField>();
    });
    Scene& scene = runtime().CurrentScene();
    // Focused in a hidden panel: not the one typing goes to.
    EXPECT_EQ(FocusedInputField(scene), nullptr);
    code->SetFocused(true);
    EXPECT_EQ(FocusedInputField(scene), code);
    // A copy of a focused field is focused too, and stays found once the original has gone.
    GameObject& copy = runtime().SpawnCopy(code->gameObject(), {0, 0, 0});
    InputField* copied = copy.GetComponent<InputField>();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->Focused());
    code->gameObject().Destroy();
    // The frame lets the removal of the original take effect before the search is repeated.
    Frames(1);
    EXPECT_EQ(FocusedInputField(scene), copied);
    copied->SetFocused(false);
    EXPECT_EQ(FocusedInputField(scene), nullptr);
    // Nothing focuses the hidden field again: it kept its own flag, so showing the panel is enough
    // for it to be found.
    scene.FindAny("Panel")->SetActive(true);
    EXPECT_EQ(FocusedInputField(scene), scene.Find("Hidden")->GetComponent<InputField>());
}

TEST_F(PointerTest, CanvasRectAddsTheOffsetsOfWidgetAncestorsOnly) {
    LoadScene("Nest", [](Scene& s) {
        auto& outer = s.CreateObject("Outer").AddComponent<Image>();
        outer.rect = {100, 200, 500, 500};
        GameObject& plain = s.CreateObject("Group", &outer.gameObject()); // no widget: adds nothing
        auto& inner = s.CreateObject("Inner", &plain).AddComponent<Image>();
        inner.rect = {10, 20, 30, 40};
    });
    // Inner lands at x = 100 + 10 and y = 200 + 20, with Group between them adding nothing. Its
    // width and height stay its own, 30 by 40.
    UiRect r = CanvasRect(*runtime().CurrentScene().Find("Inner"));
    EXPECT_FLOAT_EQ(r.x, 110);
    EXPECT_FLOAT_EQ(r.y, 220);
    EXPECT_FLOAT_EQ(r.w, 30);
    EXPECT_FLOAT_EQ(r.h, 40);
    // An object without a widget gets the rectangle of its nearest widget ancestor, here Outer's x
    // of 100 and width of 500.
    UiRect g = CanvasRect(*runtime().CurrentScene().Find("Group"));
    EXPECT_FLOAT_EQ(g.x, 100);
    EXPECT_FLOAT_EQ(g.w, 500);
}

} // namespace
