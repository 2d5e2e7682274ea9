// Focus navigation: the topmost screen, the controls on it, spatial moves, press, back and shortcuts.
#include "engine/ui/Focus.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace engine {

namespace {

bool OneOf(std::string_view key, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), key) != names.end();
}

bool SameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The first object, in tree order, of the scope (or of the whole scene) with a pressable button
// that `wanted` accepts.
template <typename Wanted> GameObject* FindButton(GameObject* scope, const Wanted& wanted) {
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
    const UiRect r = CanvasRect(root);
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= CanvasWidth && r.y + r.h >= CanvasHeight;
}

bool Inside(const GameObject& object, const GameObject* root) {
    if (!root) return true;
    for (const GameObject* node = &object; node; node = node->Parent())
        if (node == root) return true;
    return false;
}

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

bool FocusNavigator::CanTakeFocus(const GameObject& object) {
    if (!object.ActiveInHierarchy() || object.IsDestroyPending()) return false;
    for (const Button* b : object.GetComponents<Button>())
        if (b->focusable && b->interactable && b->raycastTarget) return true;
    for (const InputField* f : object.GetComponents<InputField>())
        if (f->focusable && f->raycastTarget) return true;
    return false;
}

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
    NoteWidgetChange();
}

GameObject* FocusNavigator::Focused() {
    Settle();
    return focused_.lock().get();
}

void FocusNavigator::Move(Direction direction) {
    GameObject* from = Focused();
    std::vector<GameObject*> candidates = Candidates();
    if (!from) {
        if (!candidates.empty()) Focus(candidates.front(), true);
        return;
    }
    const Vec2 a = Centre(*from);
    const Vec2 axis = direction == Direction::Up     ? Vec2{0, -1}
                      : direction == Direction::Down ? Vec2{0, 1}
                      : direction == Direction::Left ? Vec2{-1, 0}
                                                     : Vec2{1, 0};
    // The nearest control ahead, with a sideways step costing twice a forward one: a grid moves by
    // rows and columns, a column of buttons by its order on screen.
    GameObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (GameObject* candidate : candidates) {
        if (candidate == from) continue;
        const Vec2 b = Centre(*candidate);
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float ahead = dx * axis.x + dy * axis.y;
        if (ahead < 1.0f) continue;
        const float aside = std::fabs(dx * axis.y - dy * axis.x);
        const float score = ahead + 2 * aside;
        if (score < bestScore) {
            bestScore = score;
            best = candidate;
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

bool FocusNavigator::Back() {
    GameObject* target = Cancel();
    if (!target) return false;
    PointerClick(*target);
    return true;
}

bool FocusNavigator::Shortcut(std::string_view key) {
    GameObject* found = FindButton(ScopeRoot(), [key](const Button& b) {
        return std::any_of(b.shortcuts.begin(), b.shortcuts.end(),
                           [key](const std::string& shortcut) { return SameKey(shortcut, key); });
    });
    if (!found) return false;
    PointerClick(*found);
    return true;
}

bool FocusNavigator::HandlePress(std::string_view key) {
    // The control a key pressed may open a panel; the highlight shows there, as keys are in use.
    const bool used = Act(key);
    if (used && !visible_) {
        visible_ = true;
        NoteWidgetChange();
    }
    return used;
}

bool FocusNavigator::Act(std::string_view key) {
    const bool typing = FocusedInputField(Runtime::Get().CurrentScene()) != nullptr;
    if (OneOf(key, {"escape", "gamepadb", "gamepadback", "ac back"})) {
        if (typing)
            if (InputField* field = FocusedInputField(Runtime::Get().CurrentScene())) {
                // Escape first leaves the text field, keeping the focus on it.
                field->SetFocused(false);
                NoteWidgetChange();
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
        NoteWidgetChange();
        return true;
    }
    if (key == "tab") {
        if (!Focused()) return false;
        const Input& input = Runtime::Get().GetInput();
        visible_ = true;
        Next(input.IsKeyDown("left shift") || input.IsKeyDown("right shift") ? -1 : 1);
        NoteWidgetChange();
        return true;
    }
    if (OneOf(key, {"return", "keypad enter", "gamepada"}) || (key == "space" && !typing)) {
        if (!Focused()) return false;
        visible_ = true;
        Activate();
        NoteWidgetChange();
        return true;
    }
    return false;
}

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
}

GameObject* FocusNavigator::Hovered() {
    std::shared_ptr<GameObject> object = hovered_.lock();
    if (!object || !object->ActiveInHierarchy()) return nullptr;
    return object.get();
}

void FocusNavigator::Hover(GameObject* object) {
    if (object && !object->GetComponent<Button>()) object = nullptr;
    if (Hovered() == object) return;
    hovered_ = object ? object->weak_from_this() : std::weak_ptr<GameObject>();
    NoteWidgetChange();
}

void FocusNavigator::PointerPressed(GameObject& object) {
    PointerUsed();
    // A field the pointer gave the keyboard to has the focus too.
    if (object.GetComponent<InputField>() && CanTakeFocus(object) && Inside(object, ScopeRoot())) {
        focused_ = object.weak_from_this();
        NoteWidgetChange();
    }
}

void FocusNavigator::PointerUsed() {
    if (!visible_) return;
    visible_ = false;
    NoteWidgetChange();
}

} // namespace engine
