// Rigid-body physics on Box2D: bodies, colliders and triggers. Contacts and trigger entries are
// collected during a fixed step and delivered after it (OnCollisionEnter / OnTriggerEnter on every
// component of both objects). Positions are world units; velocities world units per second.
//
// An object takes part in physics while it is active and has a Rigidbody or at least one collider.
// With a Rigidbody it is a dynamic or kinematic body; with colliders only it is a static body that
// follows the object when game code moves it. The Box2D body is made at the start of the first fixed
// step after the object became active, and destroyed at once when it is deactivated or removed.
// Authored fields are read when the body is made; after changing one at run time call
// PhysicsWorld::Refresh(object). See engine/physics/PhysicsWorld.h for the step and the events.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;

namespace engine {

class PhysicsWorld;

class Rigidbody : public Component {
public:
    static constexpr std::string_view ClassName = "Rigidbody";
    // Authored settings.
    // Kinematic bodies are not moved by forces or contacts: they follow their transform (and so
    // their parent), moved by velocity toward it each step so that they push dynamic bodies cleanly.
    bool isKinematic = false;
    float mass = 1;          // mass units (kilograms); a force F changes velocity by F * step / mass
    float gravityScale = 0;  // times the world's gravity (9.81 world units/s^2 downward); 0 = none
    float linearDamping = 0; // 1/s; velocity shrinks by the factor 1 / (1 + step * damping) per step
    bool continuous = false; // continuous collision against every body, for fast bodies (balls)
    // False: this body passes through bodies of its own layer. Layer 1 (balls) always does.
    bool collidesWithBodiesOfSameLayer = true;
    int layer = 0; // 0 to 15; bodies of layer 1 (balls) pass through each other

    // Switches between kinematic and dynamic at run time. Box2D drops the body's contacts when its
    // type changes; an overlap that goes on through the switch does not report a second entry.
    void SetKinematic(bool kinematic);
    bool IsKinematic() const { return isKinematic; }
    // World units per second. A dynamic body reports the simulated velocity; a kinematic one the
    // velocity last set (kinematic bodies move with their transform, not by velocity).
    Vec3 Velocity() const;
    // Sets the velocity of a dynamic body at once (kept for a kinematic body until it turns dynamic).
    void SetVelocity(Vec3 velocity);
    // A continuous force in mass units * world units / s^2: acts over the next fixed physics step
    // (dv = F dt / m), then is cleared. Never an impulse. A kinematic body ignores it.
    void AddForce(Vec3 force);
    // The force waiting for the next step (world units), for tests and tools.
    Vec3 PendingForce() const { return pendingForce_; }

    std::string_view TypeName() const override { return ClassName; }
    std::shared_ptr<Component> Clone() const override;
    void OnActiveChanged(bool active) override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    Vec3 velocity_{};        // the velocity set by game code (a copy starts at rest)
    Vec3 pendingForce_{};    // cleared after each step
    b2Body* body_ = nullptr; // the Box2D body while the object is in the world
    PhysicsWorld* world_ = nullptr;
};

class Collider : public Component {
public:
    bool isTrigger = false; // a trigger volume: reports entries, never pushes
    float friction = 0;     // Box2D friction coefficient, mixed as sqrt(a * b)
    float bounciness = 1;   // restitution, 0 to 1, mixed as max(a, b); slow bounces are kept too
    void OnActiveChanged(bool active) override;
    void OnDestroy() override;

protected:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    // Fresh state for a copy.
    void ForgetWorld() { world_ = nullptr; }
};

class BoxCollider : public Collider {
public:
    static constexpr std::string_view ClassName = "BoxCollider";
    Vec2 size{1, 1}; // world units, before the object's scale
    Vec2 offset{};   // from the object's position, world units before the object's scale
    std::string_view TypeName() const override { return ClassName; }
    std::shared_ptr<Component> Clone() const override;
};

class CircleCollider : public Collider {
public:
    static constexpr std::string_view ClassName = "CircleCollider";
    float radius = 0.5f; // world units, before the object's scale (the larger of x and y scale)
    Vec2 offset{};       // from the object's position, world units before the object's scale
    std::string_view TypeName() const override { return ClassName; }
    std::shared_ptr<Component> Clone() const override;
};

} // namespace engine
