// A scene: the ordered root objects of what is loaded now. Built by a registered builder.
#pragma once

#include "engine/core/GameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene {
public:
    explicit Scene(std::string name = "") : name_(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& Name() const { return name_; }

    // A new active object at the origin, a root or the last child of `parent`. While the scene is being
    // built its components are created when the build finishes; once the scene is live (at run time)
    // each component added to an active object is created at once and starts the next frame.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);

    // First active object of that name, depth-first in scene order.
    GameObject* Find(std::string_view name) const;
    // Any object of that name, active or not.
    GameObject* FindAny(std::string_view name) const;

    const std::vector<std::shared_ptr<GameObject>>& Roots() const { return roots_; }
    // Depth-first over every object, in scene order.
    void ForEachObject(const std::function<void(GameObject&)>& visit) const;
    size_t ObjectCount() const;

private:
    friend class GameObject;
    friend class Runtime;
    std::shared_ptr<GameObject> DetachRoot(GameObject& object);

    std::string name_;
    std::vector<std::shared_ptr<GameObject>> roots_;
    bool live_ = false; // the builder has run; a new root object is part of the live scene at once
};

} // namespace engine
