// Objects: hierarchy, transform and activation.
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

namespace {
// One count shared by all objects, and it only goes up. A rise does not prove that a value
// differs, since SetLocalPosition and others count even when given the value already held.
uint64_t g_changes = 0;

// A parent scaled to zero on an axis (a collapsed panel) would turn local values into infinities;
// such an axis keeps a zero local value instead.
Vec3 DivOrZero(Vec3 a, Vec3 b) {
    return {b.x != 0 ? a.x / b.x : 0.0f, b.y != 0 ? a.y / b.y : 0.0f, b.z != 0 ? a.z / b.z : 0.0f};
}
} // namespace

uint64_t GameObject::ChangeCounter() {
    return g_changes;
}
void GameObject::NoteChange() {
    ++g_changes;
}

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    // Read before activeSelf_ changes, as the answer depends on it. Under an inactive parent it is
    // false both before and after, so the runtime is not told.
    const bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    ++g_changes;
    ChangedHierarchyActivation(wasActive);
}

void GameObject::ChangedHierarchyActivation(bool wasActive) {
    const bool nowActive = ActiveInHierarchy();
    if (wasActive == nowActive) return;
    Runtime::Get().ActivationChanged(*this, nowActive);
}

namespace {

// The world position and scale of an object in one walk up its parents (a walk for the position that
// asked for the scale at every level went up the chain again from each). The same sums and products
// in the same order as the position and scale taken one at a time, so the results are equal to the bit.
void WorldOf(const GameObject& object, Vec3& position, Vec3& scale) {
    const GameObject* parent = object.Parent();
    if (!parent) {
        position = object.LocalPosition();
        scale = object.LocalScale();
        return;
    }
    Vec3 parentPosition, parentScale;
    WorldOf(*parent, parentPosition, parentScale);
    position = parentPosition + object.LocalPosition().Mul(parentScale);
    scale = parentScale.Mul(object.LocalScale());
}

} // namespace

Vec3 GameObject::Position() const {
    if (!parent_) return localPosition_;
    Vec3 parentPosition, parentScale;
    WorldOf(*parent_, parentPosition, parentScale);
    return parentPosition + localPosition_.Mul(parentScale);
}

void GameObject::SetPosition(Vec3 world) {
    if (!parent_) {
        localPosition_ = world;
    } else {
        Vec3 parentPosition, parentScale;
        WorldOf(*parent_, parentPosition, parentScale);
        localPosition_ = DivOrZero(world - parentPosition, parentScale);
    }
    ++g_changes;
}

void GameObject::SetLocalPosition(Vec3 local) {
    localPosition_ = local;
    ++g_changes;
}

void GameObject::SetLocalScale(Vec3 scale) {
    localScale_ = scale;
    ++g_changes;
}

void GameObject::WorldTransform(Vec3& position, Vec3& scale) const {
    WorldOf(*this, position, scale);
}

Vec3 GameObject::WorldScale() const {
    if (!parent_) return localScale_;
    return parent_->WorldScale().Mul(localScale_);
}

GameObject& GameObject::Child(int index) const {
    if (index < 0 || index >= ChildCount())
        throw EngineError("object \"" + name_ + "\" has no child " + std::to_string(index));
    return *children_[static_cast<size_t>(index)];
}

int GameObject::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    // Starts at the new parent itself, so an object cannot become its own child either. A cycle
    // would make every walk up parent_ endless.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) throw EngineError("cannot make \"" + name_ + "\" a child of its own descendant");

    // These three depend on the old chain of parents, so they are taken before parent_ changes.
    const Vec3 worldPos = Position();
    const Vec3 worldScale = WorldScale();
    const bool wasActive = ActiveInHierarchy();

    // Holds the object while it is in neither list; without it, erasing the entry could drop the
    // last owner and destroy this object in mid-call.
    std::shared_ptr<GameObject> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it =
            std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
        if (it != siblings.end()) {
            self = *it;
            siblings.erase(it);
        }
    } else {
        self = scene_->DetachRoot(*this);
    }
    // An object already taken out of its scene (being removed) has no place to move from.
    if (!self)
        throw EngineError("object \"" + name_ + "\" is no longer in the scene and cannot be re-parented");

    parent_ = parent;
    if (parent) {
        parent->children_.push_back(self);
    } else {
        scene_->roots_.push_back(self);
    }
    // Without keepWorld the local values stay, and the world ones follow the new parent. With it,
    // a world scale of 2 under a parent of scale 4 becomes a local 0.5.
    if (keepWorld) {
        if (parent)
            localScale_ = DivOrZero(worldScale, parent->WorldScale());
        else
            localScale_ = worldScale;
        SetPosition(worldPos);
    }
    ++g_changes;
    // Comes last, so that whatever the runtime does in response finds the object in its new place.
    ChangedHierarchyActivation(wasActive);
}

void GameObject::Attach(std::shared_ptr<Component> component) {
    component->owner_ = this;
    // Most objects carry two or more components: room for two at once spares a spawned effect one
    // reallocation (the smallest heap block holds two anyway).
    if (components_.capacity() == 0) components_.reserve(2);
    components_.push_back(std::move(component));
    Took(*components_.back());
    if (live_ && ActiveInHierarchy()) Runtime::Get().ComponentAwake(*components_.back());
}

void GameObject::Took(const Component& component) {
    // What a component draws as is fixed by its kind.
    if (!firstWidget_ && component.DrawnAs() == Component::Drawn::Widget) firstWidget_ = &component;
}

void GameObject::Destroy() {
    Runtime::Get().Destroy(*this);
}

GameObject* GameObject::FindChild(std::string_view name) const {
    // Looks at direct children only, active or not; among equal names the first wins.
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

void GameObject::ForEach(const std::function<void(GameObject&)>& visit) {
    visit(*this);
    // Index loop: a visitor may append children.
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->ForEach(visit);
}

void GameObject::AwakeTree() {
    // Set on inactive objects too, so that components attached after a later activation are
    // awakened by Attach.
    live_ = true;
    if (ActiveInHierarchy()) {
        // An Awake may attach another component and make the vector reallocate, which would break
        // iterators. The awake_ test passes over one that Attach has already awakened.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (!c.awake_) Runtime::Get().ComponentAwake(c);
        }
    }
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->AwakeTree();
}

} // namespace engine
