// Small builders for physics tests: walls, balls, trigger zones and a component that records the
// contact and trigger events it hears.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

#include <string>
#include <vector>

namespace physics_test {

// Records what it hears, with the listener's own position at that moment.
class Recorder : public engine::ComponentT<Recorder> {
public:
    static constexpr std::string_view ClassName = "Recorder";
    struct Heard {
        std::string kind; // "contact" or "trigger"
        std::string other;
        engine::Vec3 selfPosition;
        uint64_t step;
    };
    std::vector<Heard> heard;
    void OnCollisionEnter(engine::GameObject& other) override { Note("contact", other); }
    void OnTriggerEnter(engine::GameObject& other) override { Note("trigger", other); }
    int Count(std::string_view kind, std::string_view other = {}) const {
        int n = 0;
        for (const Heard& h : heard)
            if (h.kind == kind && (other.empty() || h.other == other)) ++n;
        return n;
    }

private:
    void Note(const char* kind, engine::GameObject& other) {
        heard.push_back({kind, other.Name(), gameObject().Position(),
                         engine::Runtime::Get().Service<engine::PhysicsWorld>().StepsTaken()});
    }
};

inline engine::GameObject& Box(engine::Scene& scene, const std::string& name, engine::Vec3 at,
                               engine::Vec2 size, bool trigger = false) {
    engine::GameObject& o = scene.CreateObject(name);
    o.SetPosition(at);
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    o.AddComponent<Recorder>();
    return o;
}

// A ball as the game makes one: layer 1, continuous, no friction, full bounce.
inline engine::GameObject& Ball(engine::Scene& scene, const std::string& name, engine::Vec3 at,
                                engine::Vec3 velocity, float radius = 0.4f) {
    engine::GameObject& o = scene.CreateObject(name);
    o.SetTag("Ball");
    o.SetPosition(at);
    auto& body = o.AddComponent<engine::Rigidbody>();
    body.layer = 1;
    body.continuous = true;
    body.mass = 0.175f;
    body.SetVelocity(velocity);
    auto& circle = o.AddComponent<engine::CircleCollider>();
    circle.radius = radius;
    circle.friction = 0;
    circle.bounciness = 1;
    o.AddComponent<Recorder>();
    return o;
}

// A closed field like the game's: side walls at x = +-9.2, top at 13.3, bottom at -12.5.
inline void Walls(engine::Scene& scene) {
    Box(scene, "WallLeft", {-9.7f, 0.5f, 0}, {1, 30});
    Box(scene, "WallRight", {9.7f, 0.5f, 0}, {1, 30});
    Box(scene, "WallTop", {0, 13.8f, 0}, {20.4f, 1});
    Box(scene, "WallBottom", {0, -13.0f, 0}, {20.4f, 1});
}

inline engine::PhysicsWorld& World() {
    return engine::Runtime::Get().Service<engine::PhysicsWorld>();
}

} // namespace physics_test
