// Focus navigation: the topmost screen, the controls on it, spatial moves, press, back and shortcuts.
#include "engine/ui/Focus.h"

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Compares exactly, case included, unlike SameKey below; the key names listed in Act are therefore
// all lower case.
bool OneOf(std::string_view key, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), key) != names.end();
}

// Ignores the case of ASCII letters. The casts are needed because tolower is undefined for a
// negative char, which bytes above 127 can be.
bool SameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The first object, in tree order, of the scope (or of the whole scene) with a pressable button
// that `wanted` accepts.
template <typename Wanted> GameObject* FindButton(GameObject* scope, const Wanted& wanted) {
    // The lambda receives itself as `self` to recurse. An object is tried before its children, an
    // inactive one hides its whole subtree, and `found` stops the search at the first match.
    // Neither focusable nor raycastTarget is asked for, so a button that cannot take the focus
    // still answers to a shortcut or to back.
    GameObject* found = nullptr;
    auto look = [&](GameObject& object, auto& self) -> void {
        if (found || !object.ActiveSelf()) return;
        for (const Button* b : object.GetComponents<Button>())
            if (b->interactable && object.ActiveInHierarchy() && wanted(*b)) {
                found = &object;
                return;
            }
        for (const auto& child : object.Children())
            self(*child, self);
    };
    if (scope) {
        look(*scope, look);
    } else {
        for (const auto& root : Runtime::Get().CurrentScene().Roots())
            look(*root, look);
    }
    return found;
}

// A root that covers the whole canvas and takes the pointer: a panel over the screen.
bool IsModal(const GameObject& root) {
    if (!root.ActiveSelf()) return false;
    const Widget* widget = PrimaryWidget(root);
    if (!widget || !widget->raycastTarget) return false;
    // The panel may overhang the canvas, but falling short on any side makes it an ordinary root:
    // at x = -10 it must be at least CanvasWidth + 10 wide.
    const UiRect r = CanvasRect(root);
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= CanvasWidth && r.y + r.h >= CanvasHeight;
}

// A null root stands for the whole scene, so everything is inside it. The climb starts at the
// object itself, so a root is inside itself.
bool Inside(const GameObject& object, const GameObject* root) {
    if (!root) return true;
    for (const GameObject* node = &object; node; node = node->Parent())
        if (node == root) return true;
    return false;
}

// Collects parents before children, in child order. This order decides which control gets the
// focus by default and how Next steps.
void Walk(GameObject& object, std::vector<GameObject*>& out) {
    if (!object.ActiveSelf()) return;
    if (FocusNavigator::CanTakeFocus(object)) out.push_back(&object);
    for (const auto& child : object.Children())
        Walk(*child, out);
}

Vec2 Centre(const GameObject& object) {
    const UiRect r = CanvasRect(object);
    return {r.x + r.w / 2, r.y + r.h / 2};
}

InputField* FieldOf(GameObject* object) {
    return object ? object->GetComponent<InputField>() : nullptr;
}

} // namespace

FocusNavigator* Navigator() {
    return Runtime::Get().FindService<FocusNavigator>();
}

FocusNavigator::FocusNavigator() {
    Runtime::Get().AddHook(this);
}

FocusNavigator::~FocusNavigator() = default;

// One qualifying component is enough. A button must also be interactable; a text field has no such
// condition here.
bool FocusNavigator::CanTakeFocus(const GameObject& object) {
    if (!object.ActiveInHierarchy() || object.IsDestroyPending()) return false;
    for (const Button* b : object.GetComponents<Button>())
        if (b->focusable && b->interactable && b->raycastTarget) return true;
    for (const InputField* f : object.GetComponents<InputField>())
        if (f->focusable && f->raycastTarget) return true;
    return false;
}

// The last modal root in scene order wins, and null means that the whole scene is in scope. A
// panel waiting for destruction is skipped, so it stops confining the focus at once.
GameObject* FocusNavigator::ScopeRoot() {
    GameObject* top = nullptr;
    for (const auto& root : Runtime::Get().CurrentScene().Roots())
        if (!root->IsDestroyPending() && IsModal(*root)) top = root.get();
    return top;
}

std::vector<GameObject*> FocusNavigator::Candidates() {
    std::vector<GameObject*> out;
    if (GameObject* scope = ScopeRoot()) {
        Walk(*scope, out);
        return out;
    }
    for (const auto& root : Runtime::Get().CurrentScene().Roots())
        Walk(*root, out);
    return out;
}

void FocusNavigator::Settle() {
    GameObject* scope = ScopeRoot();
    const bool whole = scope == nullptr;
    const bool changed = !settledOnce_ || whole != scopeIsWhole_ || (!whole && scope_.lock().get() != scope);
    if (changed) {
        // Over a screen with nothing to focus (a level being played), a panel is a surprise.
        std::shared_ptr<GameObject> before = focused_.lock();
        const bool nothingFocused = !before || !CanTakeFocus(*before);
        Opened(settledOnce_ && scopeIsWhole_ && nothingFocused && !whole);
    }
    settledOnce_ = true;
    if (changed) {
        if (scopeIsWhole_ && !whole) returnTo_ = focused_;
        std::shared_ptr<GameObject> back = whole ? returnTo_.lock() : nullptr;
        scopeIsWhole_ = whole;
        scope_ = scope ? scope->weak_from_this() : std::weak_ptr<GameObject>();
        if (back && CanTakeFocus(*back)) {
            Focus(back.get(), false);
        } else {
            std::vector<GameObject*> candidates = Candidates();
            Focus(candidates.empty() ? nullptr : candidates.front(), false);
        }
        return;
    }
    std::shared_ptr<GameObject> current = focused_.lock();
    if (current && CanTakeFocus(*current) && Inside(*current, scope)) return;
    std::vector<GameObject*> candidates = Candidates();
    Focus(candidates.empty() ? nullptr : candidates.front(), false);
}

void FocusNavigator::Focus(GameObject* object, bool fromKeys) {
    std::shared_ptr<GameObject> previous = focused_.lock();
    if (previous.get() == object) return;
    if (InputField* field = FieldOf(previous.get())) field->SetFocused(false);
    focused_ = object ? object->weak_from_this() : std::weak_ptr<GameObject>();
    // Keys that reach a text field give it the keyboard; a panel opening never takes it by itself.
    if (fromKeys)
        if (InputField* field = FieldOf(object)) field->SetFocused(true);
}

// Settles first, so the answer fits the current scope even if a panel opened or closed since the
// last call.
GameObject* FocusNavigator::Focused() {
    Settle();
    return focused_.lock().get();
}

void FocusNavigator::SetFocus(GameObject* object) {
    Settle();
    // Null passes and clears the focus, but the next Settle picks the first candidate again if
    // there is one.
    if (object && !CanTakeFocus(*object)) return;
    Focus(object, true);
}

void FocusNavigator::SetScreenFocus(GameObject* object) {
    Settle();
    if (!object) return;
    if (scopeIsWhole_) {
        if (CanTakeFocus(*object)) Focus(object, false);
        return;
    }
    returnTo_ = object->weak_from_this();
}

void FocusNavigator::Move(Direction direction) {
    GameObject* from = Focused();
    std::vector<GameObject*> candidates = Candidates();
    if (!from) {
        if (!candidates.empty()) Focus(candidates.front(), true);
        return;
    }
    // Where the eye goes: first the controls in line with this one (their extent across the move
    // overlaps its own: the same row for Left and Right, the same column for Up and Down), the
    // nearest ahead; failing those, the nearest within 45 degrees of the move, a sideways step
    // costing twice a forward one. A control far off to the side is never reached by a sideways
    // move: Right from a corner button does not drop to the grid below it.
    const UiRect fromRect = CanvasRect(*from);
    const Vec2 a = Centre(*from);
    const bool horizontal = direction == Direction::Left || direction == Direction::Right;
    const float sign = direction == Direction::Right || direction == Direction::Down ? 1.0f : -1.0f;
    GameObject* best = nullptr;
    bool bestInLine = false;
    float bestScore = std::numeric_limits<float>::max();
    for (GameObject* candidate : candidates) {
        if (candidate == from) continue;
        const UiRect r = CanvasRect(*candidate);
        const Vec2 b = Centre(*candidate);
        const float ahead = sign * (horizontal ? b.x - a.x : b.y - a.y);
        if (ahead < 1.0f) continue;
        const float aside = std::fabs(horizontal ? b.y - a.y : b.x - a.x);
        const bool inLine = horizontal ? r.y < fromRect.y + fromRect.h && fromRect.y < r.y + r.h
                                       : r.x < fromRect.x + fromRect.w && fromRect.x < r.x + r.w;
        if (!inLine && aside > ahead) continue;
        const float score = inLine ? ahead + aside / 4 : ahead + 2 * aside;
        if ((inLine && !bestInLine) || (inLine == bestInLine && score < bestScore)) {
            best = candidate;
            bestInLine = inLine;
            bestScore = score;
        }
    }
    if (best) Focus(best, true);
}

void FocusNavigator::Next(int step) {
    std::vector<GameObject*> candidates = Candidates();
    if (candidates.empty()) return;
    GameObject* from = Focused();
    auto it = std::find(candidates.begin(), candidates.end(), from);
    const int n = static_cast<int>(candidates.size());
    // Wraps both ways; adding n keeps the sum from going negative. With 4 controls, step 1 from
    // index 3 gives (3 + 1 + 4) % 4 = 0, and step -1 from index 0 gives (0 - 1 + 4) % 4 = 3.
    const int index =
        it == candidates.end() ? 0 : (static_cast<int>(it - candidates.begin()) + step % n + n) % n;
    Focus(candidates[static_cast<size_t>(index)], true);
}

void FocusNavigator::Activate() {
    GameObject* target = Focused();
    if (!target) return;
    if (target->GetComponent<InputField>()) {
        Next(1); // Return in a text field goes on to the next control
        return;
    }
    PointerClick(*target);
}

GameObject* FocusNavigator::Cancel() {
    return FindButton(ScopeRoot(), [](const Button& b) { return b.cancel; });
}

// False when the scope has no cancel button; the key then counts as unused and BeforeFrame does
// not suppress it.
bool FocusNavigator::Back() {
    GameObject* target = Cancel();
    if (!target) return false;
    PointerClick(*target);
    return true;
}

bool FocusNavigator::Shortcut(std::string_view key) {
    const Input& input = Runtime::Get().GetInput();
    GameObject* found = FindButton(ScopeRoot(), [key, &input](const Button& b) {
        return std::any_of(b.shortcuts.begin(), b.shortcuts.end(),
                           [key](const std::string& shortcut) { return SameKey(shortcut, key); }) ||
               (!b.shortcutAction.empty() && input.IsActionKey(b.shortcutAction, key));
    });
    if (!found) return false;
    PointerClick(*found);
    return true;
}

void FocusNavigator::Opened(bool overPlay) {
    heldAtOpen_.clear();
    guardUntil_ = -1;
    if (!overPlay) return;
    // The press keys held from play press nothing here until they are let go, whoever opened it.
    const Input& input = Runtime::Get().GetInput();
    // (A key whose press is still waiting went down after the panel appeared: not held from play.)
    for (const std::string& key : pressKeys_)
        if (input.IsKeyHeld(key) && !input.PressWaiting(key)) heldAtOpen_.push_back(key);
    // A panel the player opened (a key or a tap on the pause control, this frame or the last) is
    // expected; one that opened by itself takes no press for a moment.
    const bool deliberate = deliberateSeen_ && Time::FrameCount() <= lastDeliberateFrame_ + 1;
    if (!deliberate) guardUntil_ = Time::GameTime() + PressGuardSeconds;
}

bool FocusNavigator::IsPressKey(std::string_view key) const {
    return std::any_of(pressKeys_.begin(), pressKeys_.end(),
                       [key](const std::string& press) { return SameKey(press, key); });
}

bool FocusNavigator::PressGuarded(std::string_view key) const {
    if (!IsPressKey(key)) return false;
    if (Time::GameTime() < guardUntil_) return true;
    return std::any_of(heldAtOpen_.begin(), heldAtOpen_.end(),
                       [key](const std::string& held) { return SameKey(held, key); });
}

void FocusNavigator::NoteDeliberate() {
    deliberateSeen_ = true;
    lastDeliberateFrame_ = Time::FrameCount();
}

void FocusNavigator::CaptureNextPress(std::function<void(const std::string& key)> onPress) {
    capture_ = std::move(onPress);
    heldAtCapture_.clear();
    const Input& input = Runtime::Get().GetInput();
    // The press that started the wait (Return on the control) is still down: its repeats are not
    // the key to bind.
    for (const std::string& key : input.HeldKeys())
        heldAtCapture_.push_back(key);
}

void FocusNavigator::StopCapture() {
    capture_ = nullptr;
    heldAtCapture_.clear();
}

bool FocusNavigator::HandlePress(std::string_view key) {
    if (capture_) {
        if (std::any_of(heldAtCapture_.begin(), heldAtCapture_.end(),
                        [key](const std::string& held) { return SameKey(held, key); }))
            return true;
        auto onPress = std::move(capture_);
        StopCapture();
        visible_ = true;
        Runtime::Guarded(static_cast<const GameObject*>(nullptr), "FocusNavigator", "CaptureNextPress",
                         [&] { onPress(std::string(key)); });
        return true;
    }
    // A press meant for the field, arriving as a panel opens by itself, is swallowed: it reads as
    // released until let go, so it neither presses the panel nor reaches the game.
    if (PressGuarded(key)) return true;
    // The control a key pressed may open a panel; the highlight shows there, as keys are in use.
    const bool used = Act(key);
    if (used) NoteDeliberate();
    if (used) visible_ = true;
    return used;
}

bool FocusNavigator::Act(std::string_view key) {
    const bool typing = FocusedInputField(Runtime::Get().CurrentScene()) != nullptr;
    if (std::any_of(backKeys_.begin(), backKeys_.end(),
                    [key](const std::string& back) { return SameKey(back, key); })) {
        if (typing)
            if (InputField* field = FocusedInputField(Runtime::Get().CurrentScene())) {
                // Escape first leaves the text field, keeping the focus on it.
                field->SetFocused(false);
                visible_ = true;
                return true;
            }
        const bool used = Back();
        if (used) visible_ = true;
        return used;
    }
    // Letters and Space belong to a text field that has the keyboard.
    if (!typing)
        for (const auto& [name, action] : globals_)
            if (SameKey(name, key)) {
                Runtime::Guarded(static_cast<const GameObject*>(nullptr), "FocusNavigator", name, action);
                return true;
            }
    if (!typing && Shortcut(key)) return true;
    Direction direction{};
    bool isMove = true;
    if (OneOf(key, {"up", "gamepadup", "stickup"}))
        direction = Direction::Up;
    else if (OneOf(key, {"down", "gamepaddown", "stickdown"}))
        direction = Direction::Down;
    else if (OneOf(key, {"left", "gamepadleft", "stickleft"}))
        direction = Direction::Left;
    else if (OneOf(key, {"right", "gamepadright", "stickright"}))
        direction = Direction::Right;
    else
        isMove = false;
    if (isMove) {
        // With nothing to focus (a level being played) the arrows are the paddle's.
        if (!Focused()) return false;
        // In a text field Left and Right move the caret's field on like any other control.
        visible_ = true;
        Move(direction);
        return true;
    }
    if (key == "tab" || key == "shift+tab") {
        if (!Focused()) return false;
        const Input& input = Runtime::Get().GetInput();
        visible_ = true;
        const bool back =
            key == "shift+tab" || input.IsKeyDown("left shift") || input.IsKeyDown("right shift");
        Next(back ? -1 : 1);
        return true;
    }
    if (IsPressKey(key) && !(typing && SameKey(key, "space"))) {
        if (!Focused()) return false;
        visible_ = true;
        Activate();
        return true;
    }
    return false;
}

// Keys differing only in case share one entry, so registering "M" after "m" replaces the action.
void FocusNavigator::SetGlobalShortcut(std::string key, std::function<void()> action) {
    for (auto& [name, existing] : globals_)
        if (SameKey(name, key)) {
            existing = std::move(action);
            return;
        }
    globals_.emplace_back(std::move(key), std::move(action));
}

void FocusNavigator::BeforeFrame() {
    Input& input = Runtime::Get().GetInput();
    // A panel that appeared during the last frame is seen now, before any key acts on it; the scope
    // is found among the roots only, so this stays cheap while a level runs.
    if (GameObject* scope = ScopeRoot();
        !settledOnce_ || (scope == nullptr) != scopeIsWhole_ || (scope && scope_.lock().get() != scope))
        Settle();
    std::erase_if(heldAtOpen_, [&input](const std::string& key) { return !input.IsKeyHeld(key); });
    // A key let go and pressed again since is a new press.
    std::erase_if(heldAtCapture_,
                  [&input](const std::string& key) { return !input.IsKeyHeld(key) || input.WentDown(key); });
    for (const std::string& key : input.TakePresses())
        if (HandlePress(key)) input.Suppress(key);
}

void FocusNavigator::SceneUnloading() {
    focused_.reset();
    hovered_.reset();
    scope_.reset();
    returnTo_.reset();
    settledOnce_ = false;
    scopeIsWhole_ = true;
    heldAtOpen_.clear();
    guardUntil_ = -1;
    StopCapture();
}

void FocusNavigator::SetBackKeys(std::vector<std::string> keys) {
    for (const char* always : {"escape", "ac back"})
        if (std::none_of(keys.begin(), keys.end(),
                         [always](const std::string& k) { return SameKey(k, always); }))
            keys.emplace_back(always);
    backKeys_ = std::move(keys);
}

GameObject* FocusNavigator::Hovered() {
    std::shared_ptr<GameObject> object = hovered_.lock();
    if (!object || !object->ActiveInHierarchy()) return nullptr;
    // A control under a panel that opened while the mouse rested on it is not lit through the panel.
    if (!Inside(*object, ScopeRoot())) return nullptr;
    return object.get();
}

void FocusNavigator::Hover(GameObject* object) {
    if (object && !object->GetComponent<Button>()) object = nullptr;
    if (Hovered() == object) return;
    hovered_ = object ? object->weak_from_this() : std::weak_ptr<GameObject>();
}

void FocusNavigator::PointerPressed(GameObject& object) {
    PointerUsed();
    // A field the pointer gave the keyboard to has the focus too.
    if (object.GetComponent<InputField>() && CanTakeFocus(object) && Inside(object, ScopeRoot()))
        focused_ = object.weak_from_this();
}

void FocusNavigator::PointerReleased() {
    NoteDeliberate();
}

void FocusNavigator::PointerUsed() {
    if (!visible_) return;
    visible_ = false;
}

} // namespace engine
