// User-interface widgets, laid out on a 720 x 1280 reference canvas (origin top-left, y down) that is
// scaled with the view. A widget's rect is relative to the rect of its nearest widget ancestor.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct UiRect {
    float x = 0, y = 0, w = 0, h = 0; // canvas units
};

// A picture, by name: the renderer draws the game's own art for each name.
struct Sprite {
    std::string name;
    Sprite() = default;
    Sprite(std::string n) : name(std::move(n)) {}
    Sprite(const char* n) : name(n) {}
    bool IsEmpty() const { return name.empty(); }
    bool operator==(const Sprite&) const = default;
};

enum class TextAlign { Left, Center, Right };

// Base of the widgets: a rect on the canvas and a draw order among siblings (later draws on top).
class Widget : public Component {
public:
    // Final: the drawer and the pointer tell widgets by this, without a cast per component.
    Drawn DrawnAs() const final { return Drawn::Widget; }
    UiRect rect;
    bool raycastTarget = true; // takes pointer events
    Color color{255, 255, 255, 255};
};

class Text : public Widget {
public:
    static constexpr std::string_view ClassName = "Text";
    std::string text;
    float fontSize = 40; // canvas units
    TextAlign align = TextAlign::Center;
    bool bold = false;
    // Too long for its box: drawn smaller on one line instead of broken onto more lines (numbers that
    // may grow to any 32-bit value).
    bool shrinkToFit = false;

    void SetText(std::string value);
    const std::string& GetText() const { return text; }

    std::string_view TypeName() const override { return ClassName; }
    std::shared_ptr<Component> Clone() const override { return std::make_shared<Text>(*this); }
};

class Image : public Widget {
public:
    static constexpr std::string_view ClassName = "Image";
    Sprite sprite;

    void SetSprite(const Sprite& value);
    const Sprite& GetSprite() const { return sprite; }

    std::string_view TypeName() const override { return ClassName; }
    std::shared_ptr<Component> Clone() const override { return std::make_shared<Image>(*this); }
};

// A tappable control: a tap (press and release on it) calls the operations wired to it.
class Button : public Widget {
public:
    static constexpr std::string_view ClassName = "Button";
    bool interactable = true;
    std::string label; // drawn centred on the button when not empty
    Sprite sprite;     // the button's face
    // Keyboard and controller: whether the focus can rest on it; whether "back" (Escape, the
    // controller's east button) presses it; and keys that press it wherever the focus is ("P").
    bool focusable = true;
    bool cancel = false;
    std::vector<std::string> shortcuts;
    // An input action whose keys press it too (the keys the player bound to "pause").
    std::string shortcutAction;

    void AddListener(std::function<void()> onClick) { listeners_.push_back(std::move(onClick)); }
    // Wires a tap to a component's operation, through a weak reference: "Play calls GuiPlay::PlayGame".
    template <class T> void Wire(T& target, void (T::*operation)(), std::string name) {
        Ref<T> ref(target);
        wiring_.push_back(std::move(name));
        listeners_.push_back([ref, operation] { (ref.Get().*operation)(); });
    }
    // Runs every listener under the engine's guard (called by the pointer dispatcher and scripts).
    void Click();
    // The names of the operations wired to this button, for the scene dump and the README.
    const std::vector<std::string>& Wiring() const { return wiring_; }

    void OnPointerDown() override { pressed_ = true; }
    void OnPointerUp() override;
    bool Pressed() const { return pressed_; }
    // Released outside the button: no tap, but the press ends.
    void CancelPress() { pressed_ = false; }

    std::string_view TypeName() const override { return ClassName; }
    std::shared_ptr<Component> Clone() const override { return std::make_shared<Button>(*this); }

private:
    std::vector<std::function<void()>> listeners_;
    std::vector<std::string> wiring_;
    bool pressed_ = false;
};

// A one-line text field with a caret; listeners run on every change of its text.
class InputField : public Widget {
public:
    static constexpr std::string_view ClassName = "InputField";
    // The look its frame is painted with; the game registers a painter under this name.
    static constexpr std::string_view FrameLook = "InputField";
    std::string text;
    std::string placeholder;
    float fontSize = 40;
    int caret = 0; // byte index into text

    // Replaces the text; listeners run when it changed.
    void SetText(std::string value);
    const std::string& GetText() const { return text; }
    void TypeCharacter(char c);
    // Inserts typed text (UTF-8, possibly several bytes for one character) at the caret; listeners run
    // once.
    void InsertText(std::string_view typed);
    // Removes the whole character before the caret (all bytes of a UTF-8 sequence).
    void Backspace();
    void AddListener(std::function<void(const std::string&)> onChange) {
        listeners_.push_back(std::move(onChange));
    }
    bool Focused() const { return focused_.on; }
    void SetFocused(bool focused) { focused_.Set(focused); }
    bool focusable = true; // the keyboard focus can reach it
    // A number field: typing keeps digits only (SetText is not filtered), and a phone shows its
    // numeric keyboard for it.
    bool digitsOnly = false;
    void OnPointerDown() override { focused_.Set(true); }
    // How many fields have the keyboard now, loaded or not: while none has, the per-frame look for
    // the focused one need not walk the scene.
    static int FocusedCount();
    // How many fields exist now: a screen without any need not be walked for them.
    static int LiveCount();

    std::string_view TypeName() const override { return ClassName; }
    std::shared_ptr<Component> Clone() const override { return std::make_shared<InputField>(*this); }

private:
    void Changed();
    std::vector<std::function<void(const std::string&)>> listeners_;
    // The focus flag, counted in FocusedCount while set (a copy of a focused field is focused too).
    struct FocusFlag {
        bool on = false;
        FocusFlag() = default;
        FocusFlag(const FocusFlag& other);
        FocusFlag& operator=(const FocusFlag&) = delete;
        ~FocusFlag();
        void Set(bool value);
    };
    FocusFlag focused_;
    struct LiveMark {
        LiveMark();
        LiveMark(const LiveMark&);
        LiveMark& operator=(const LiveMark&) { return *this; }
        ~LiveMark();
    };
    LiveMark live_;
};

} // namespace engine
