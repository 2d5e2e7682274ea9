// Scene: root ownership and lookup.
#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

Scene::~Scene() = default;

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    auto object = MakeShared<GameObject>(*this, std::move(name));
    // The reference stays valid after the pointer is moved into a list below, since only the
    // pointer moves, not the object.
    GameObject& ref = *object;
    if (parent) {
        object->parent_ = parent;
        // A child takes its parent's live state rather than the scene's, so a whole subtree stays
        // in step with its root.
        object->live_ = parent->live_;
        parent->children_.push_back(std::move(object));
    } else {
        object->live_ = live_;
        roots_.push_back(std::move(object));
    }
    GameObject::NoteChange();
    return ref;
}

namespace {
GameObject* FindIn(const std::vector<std::shared_ptr<GameObject>>& list, std::string_view name,
                   bool activeOnly) {
    for (const auto& o : list) {
        // Skips the whole subtree: with B active under an inactive A, Find("B") gives null while
        // FindAny("B") returns B.
        if (activeOnly && !o->ActiveSelf()) continue;
        // An object awaiting removal is passed over, but its children are still searched.
        if (o->Name() == name && !o->IsDestroyPending()) return o.get();
        if (GameObject* found = FindIn(o->Children(), name, activeOnly)) return found;
    }
    return nullptr;
}
} // namespace

GameObject* Scene::Find(std::string_view name) const {
    return FindIn(roots_, name, true);
}
GameObject* Scene::FindAny(std::string_view name) const {
    return FindIn(roots_, name, false);
}

void Scene::ForEachObject(const std::function<void(GameObject&)>& visit) const {
    // Indexing with a fresh size each round lets `visit` add roots, which are then visited too;
    // iterators would dangle when the vector grows.
    for (size_t i = 0; i < roots_.size(); ++i)
        roots_[i]->ForEach(visit);
}

size_t Scene::ObjectCount() const {
    size_t n = 0;
    ForEachObject([&n](GameObject&) { ++n; });
    return n;
}

std::shared_ptr<GameObject> Scene::DetachRoot(GameObject& object) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &object; });
    if (it == roots_.end()) return nullptr;
    // Holds a reference across the erase, so the object outlives its place in the list and the
    // caller decides when it goes.
    auto keep = *it;
    roots_.erase(it);
    return keep;
}

} // namespace engine
