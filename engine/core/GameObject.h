// Objects: a name, a tag, an active flag, a transform (world position, local scale, parent, ordered
// children) and components. Objects are owned by their scene (roots) or their parent (children).
#pragma once

#include "engine/core/Error.h"
#include "engine/core/Math.h"
#include "engine/core/SmallBlocks.h"

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;
class Scene;

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    Scene& OwnerScene() const { return *scene_; }

    // --- Activation ---
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    // Activating an object whose components were never created creates them now; they start at the
    // beginning of the next frame.
    void SetActive(bool active);

    // --- Transform (no rotation in this game) ---
    Vec3 Position() const; // world position
    void SetPosition(Vec3 world);
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 local);
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 scale);
    Vec3 WorldScale() const;
    // Both at once, in one walk up the parents: equal to the bit to Position() and WorldScale().
    void WorldTransform(Vec3& position, Vec3& scale) const;

    GameObject* Parent() const { return parent_; }
    // Re-parents, keeping the world position (and world scale) when keepWorld is true.
    // A null parent makes the object a root of its scene, at the end of the scene's roots.
    void SetParent(GameObject* parent, bool keepWorld = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    GameObject& Child(int index) const;
    const std::vector<std::shared_ptr<GameObject>>& Children() const { return children_; }
    int SiblingIndex() const;

    // Bumped on every change of position, scale, parent or activation; the renderer uses it to know
    // whether anything needs drawing again.
    static uint64_t ChangeCounter();
    static void NoteChange();

    // --- Components ---
    template <class T, class... Args> T& AddComponent(Args&&... args) {
        auto component = MakeShared<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    void Attach(std::shared_ptr<Component> component);

    template <class T> T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
        return nullptr;
    }
    template <class T> T& RequireComponent() const {
        if (T* c = GetComponent<T>()) return *c;
        throw EngineError("object \"" + name_ + "\" has no " + DemangledTypeName(typeid(T).name()),
                          EngineError::Kind::MissingReference);
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* typed = dynamic_cast<T*>(c.get())) out.push_back(typed);
        return out;
    }
    template <class T> T* GetComponentInChildren() const {
        if (T* c = GetComponent<T>()) return c;
        for (const auto& child : children_)
            if (T* c = child->GetComponentInChildren<T>()) return c;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }
    // The first component drawn as a widget, or null: asked for up chains of objects on every frame
    // (where a widget sits on the canvas), so kept as components are attached rather than looked for.
    const Component* FirstWidget() const { return firstWidget_; }

    // --- Removal ---
    // Removal takes effect at the end of the frame, children included.
    void Destroy();
    bool IsDestroyPending() const { return destroyPending_; }
    // Survives scene loads (only meaningful for a root object).
    void MarkSurviveLoads() { surviveLoads_ = true; }
    bool SurvivesLoads() const { return surviveLoads_; }

    // Finds a direct child by name.
    GameObject* FindChild(std::string_view name) const;
    // Depth-first, this object first.
    void ForEach(const std::function<void(GameObject&)>& visit);

private:
    friend class Scene;
    friend class Runtime;
    void ChangedHierarchyActivation(bool wasActive);
    void AwakeTree();
    void Took(const Component& component);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool destroyed_ = false; // its components have been told OnDestroy
    bool removing_ = false;  // being taken out of the scene by the end-of-frame removals
    bool surviveLoads_ = false;
    bool live_ = false; // the scene has finished building this object; attaching creates at once
    Vec3 localPosition_;
    Vec3 localScale_{1, 1, 1};
    GameObject* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    const Component* firstWidget_ = nullptr;
};

} // namespace engine
