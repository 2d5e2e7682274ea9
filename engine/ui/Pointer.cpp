// Widget layout on the canvas, hit testing and the pointer press/release dispatch with capture.
#include "engine/ui/Pointer.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Focus.h"

#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace {

// The objects holding a press, by pointer, oldest press first; each gets its pointer's release.
// Kept per runtime, so a fresh runtime (a test) starts with no press held.
struct PointerState {
    std::vector<std::pair<PointerId, std::weak_ptr<GameObject>>> held;

    std::weak_ptr<GameObject> Take(PointerId pointer) {
        for (auto it = held.begin(); it != held.end(); ++it)
            if (it->first == pointer) {
                std::weak_ptr<GameObject> target = it->second;
                held.erase(it);
                return target;
            }
        return {};
    }
};

PointerState& State() {
    return Runtime::Get().Service<PointerState>();
}

void HitWalk(GameObject& object, Vec2 point, GameObject*& best) {
    if (!object.ActiveSelf()) return;
    if (TakesPointer(object) && Contains(CanvasRect(object), point)) best = &object;
    for (const auto& child : object.Children())
        HitWalk(*child, point, best);
}

void UnfocusAll(Scene& scene, const InputField* except) {
    scene.ForEachObject([&](GameObject& o) {
        for (InputField* field : o.GetComponents<InputField>())
            if (field != except && field->Focused()) field->SetFocused(false);
    });
}

} // namespace

const Widget* PrimaryWidget(const GameObject& object) {
    // Asked for every object up a chain on every frame: the object keeps it (only widgets are drawn
    // as widgets).
    return static_cast<const Widget*>(object.FirstWidget());
}

bool TakesPointer(const GameObject& object) {
    for (const Widget* w : object.GetComponents<Widget>())
        if (w->raycastTarget) return true;
    return false;
}

UiRect CanvasRect(const GameObject& object) {
    // Sum the offsets up the chain of widget ancestors; the outermost widget sits on the canvas.
    const Widget* own = PrimaryWidget(object);
    const GameObject* node = object.Parent();
    UiRect r = own ? own->rect : UiRect{0, 0, CanvasWidth, CanvasHeight};
    bool placed = own != nullptr;
    while (node) {
        if (const Widget* w = PrimaryWidget(*node)) {
            if (placed) {
                r.x += w->rect.x;
                r.y += w->rect.y;
            } else {
                r = w->rect;
                placed = true;
            }
        }
        node = node->Parent();
    }
    return r;
}

GameObject* WidgetAt(const Scene& scene, Vec2 canvasPoint) {
    GameObject* best = nullptr;
    for (const auto& root : scene.Roots())
        HitWalk(*root, canvasPoint, best);
    return best;
}

bool PointerPress(GameObject& object, PointerId pointer) {
    if (!object.ActiveInHierarchy()) {
        Log::Warning("pointer press on \"" + object.Name() + "\" ignored: the object is not active");
        return false;
    }
    if (PointerHeld(pointer)) PointerRelease(std::nullopt, pointer);
    // A pointer at work (a mouse, a finger, a script's click): the keyboard highlight goes.
    if (FocusNavigator* navigator = Navigator()) navigator->PointerPressed(object);

    InputField* field = object.GetComponent<InputField>();
    UnfocusAll(object.OwnerScene(), field);
    State().held.emplace_back(pointer, object.weak_from_this());
    // A copy: a handler may add components or remove the object.
    auto components = object.Components();
    for (const auto& c : components)
        Runtime::Guarded(c.get(), "OnPointerDown", [&] { c->OnPointerDown(); });
    return true;
}

GameObject* PointerPressAt(Vec2 canvasPoint, PointerId pointer) {
    Scene& scene = Runtime::Get().CurrentScene();
    GameObject* hit = WidgetAt(scene, canvasPoint);
    if (!hit) {
        UnfocusAll(scene, nullptr);
        return nullptr;
    }
    return PointerPress(*hit, pointer) ? hit : nullptr;
}

void PointerRelease(std::optional<Vec2> canvasPoint, PointerId pointer) {
    std::shared_ptr<GameObject> target = State().Take(pointer).lock();
    if (!target || target->IsDestroyPending()) return;
    // Released away from the control: the press ends without a tap.
    if (canvasPoint && !Contains(CanvasRect(*target), *canvasPoint))
        for (Button* b : target->GetComponents<Button>())
            b->CancelPress();
    if (FocusNavigator* navigator = Navigator()) navigator->PointerReleased();
    auto components = target->Components();
    for (const auto& c : components)
        Runtime::Guarded(c.get(), "OnPointerUp", [&] { c->OnPointerUp(); });
}

bool PointerClick(GameObject& object) {
    if (!PointerPress(object)) return false;
    PointerRelease(std::nullopt);
    return true;
}

GameObject* PointerCaptured() {
    const auto& held = State().held;
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        if (std::shared_ptr<GameObject> target = it->second.lock()) return target.get();
    return nullptr;
}

bool PointerHeld(PointerId pointer) {
    for (const auto& [id, target] : State().held)
        if (id == pointer) return true;
    return false;
}

namespace {
// Depth-first in scene order; an inactive object hides its whole subtree.
InputField* FocusedFieldIn(const GameObject& o) {
    if (!o.ActiveSelf()) return nullptr;
    for (const auto& c : o.Components())
        if (auto* f = dynamic_cast<InputField*>(c.get()); f && f->Focused()) return f;
    for (const auto& child : o.Children())
        if (InputField* f = FocusedFieldIn(*child)) return f;
    return nullptr;
}
} // namespace

InputField* FocusedInputField(const Scene& scene) {
    // Asked every frame (typing on or off): with no field focused anywhere there is nothing to find.
    if (InputField::FocusedCount() == 0) return nullptr;
    for (const auto& root : scene.Roots())
        if (InputField* f = FocusedFieldIn(*root)) return f;
    return nullptr;
}

} // namespace engine
