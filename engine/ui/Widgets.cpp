// Widget state changes and listener calls.
#include "engine/ui/Widgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

#include <algorithm>

namespace engine {

// Applies edits and presses to widgets and tells their listeners. Setters return early on an equal
// value, so setting the same text again wakes nobody. Field edits end in Changed, while a button
// turns a press and its release into Click. Two counters at file scope follow the construction,
// destruction and focus changes of input fields, so a per-frame search can be skipped when it has
// nothing to find.
void Text::SetText(std::string value) {
    if (value == text) return;
    text = std::move(value);
}

void Image::SetSprite(const Sprite& value) {
    if (value == sprite) return;
    sprite = value;
}

void Button::Click() {
    if (!interactable) return;
    // A copy: a listener may load a scene or rewire.
    auto listeners = listeners_;
    // Names pair with listeners by index, and an index past the end of the names is reported as
    // onClick.
    for (size_t i = 0; i < listeners.size(); ++i) {
        const std::string method = i < wiring_.size() ? wiring_[i] : std::string("onClick");
        Runtime::Guarded(this, method, listeners[i]);
    }
}

void Button::OnPointerUp() {
    // The flag is cleared before the listeners run, so a second release without a new press clicks
    // nothing. CancelPress has already cleared it when the pointer let go outside.
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (wasPressed) Click();
}

namespace {
int g_focusedFields = 0;
}

InputField::FocusFlag::FocusFlag(const FocusFlag& other) : on(other.on) {
    if (on) ++g_focusedFields;
}

InputField::FocusFlag::~FocusFlag() {
    // A field destroyed while focused must leave the count, or FocusedCount would never return to
    // zero.
    if (on) --g_focusedFields;
}

void InputField::FocusFlag::Set(bool value) {
    // Setting the same value twice must not count twice.
    if (value == on) return;
    on = value;
    g_focusedFields += on ? 1 : -1;
}

int InputField::FocusedCount() {
    return g_focusedFields;
}

namespace {
int g_liveFields = 0;
}
InputField::LiveMark::LiveMark() {
    ++g_liveFields;
}
InputField::LiveMark::LiveMark(const LiveMark&) {
    ++g_liveFields;
}
InputField::LiveMark::~LiveMark() {
    --g_liveFields;
}
int InputField::LiveCount() {
    return g_liveFields;
}

void InputField::SetText(std::string value) {
    if (value == text) return;
    text = std::move(value);
    caret = static_cast<int>(text.size());
    Changed();
}

void InputField::TypeCharacter(char c) {
    if (digitsOnly && (c < '0' || c > '9')) return;
    const size_t at = std::min(static_cast<size_t>(std::max(caret, 0)), text.size());
    text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
    caret = static_cast<int>(at + 1);
    Changed();
}

void InputField::InsertText(std::string_view typed) {
    // A number field keeps the digits of what is typed and drops the rest.
    std::string digits;
    // The view is pointed at digits, which is declared outside this block so that it outlives the
    // insertion.
    if (digitsOnly) {
        for (char c : typed)
            if (c >= '0' && c <= '9') digits += c;
        typed = digits;
    }
    const std::string_view utf8 = typed;
    if (utf8.empty()) return;
    // The caret is a public field and may be out of range: with 4 bytes of text, 9 becomes 4 and
    // -1 becomes 0.
    const size_t at = std::min(static_cast<size_t>(std::max(caret, 0)), text.size());
    text.insert(at, utf8);
    caret = static_cast<int>(at + utf8.size());
    Changed();
}

void InputField::Backspace() {
    const size_t at = std::min(static_cast<size_t>(std::max(caret, 0)), text.size());
    if (at == 0) return;
    // Step back over continuation bytes so a multi-byte character goes as one.
    size_t from = at - 1;
    // For "aé" (bytes 61 C3 A9) with the caret at 3, from goes from 2 to 1 and both bytes of é are
    // erased.
    while (from > 0 && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80)
        --from;
    text.erase(from, at - from);
    caret = static_cast<int>(from);
    Changed();
}

void InputField::Changed() {
    auto listeners = listeners_;
    for (auto& listener : listeners) {
        // Each listener gets its own copy, because one may call SetText and change text while the
        // reference is in use. Later listeners then see the newer text.
        const std::string snapshot = text;
        Runtime::Guarded(this, "onValueChanged", [&] { listener(snapshot); });
    }
}

} // namespace engine
