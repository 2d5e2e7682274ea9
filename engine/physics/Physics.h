// Rigid-body physics on Box2D: bodies, colliders and triggers. Contacts and trigger entries are
// collected during a fixed step and delivered after it (OnCollisionEnter / OnTriggerEnter on every
// component of both objects). Positions are world units; velocities world units per second.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody : public Component {
public:
    static constexpr std::string_view ClassName = "Rigidbody";
    // Authored settings.
    bool isKinematic = false; // kinematic bodies follow their transform (and so their parent)
    float mass = 1;           // kilograms
    float gravityScale = 0;
    float linearDamping = 0;
    bool continuous = false; // continuous collision, for fast bodies (balls)
    bool collidesWithBodiesOfSameLayer = true;
    int layer = 0; // bodies of layer 1 (balls) pass through each other

    void SetKinematic(bool kinematic);
    bool IsKinematic() const { return isKinematic; }
    Vec3 Velocity() const;
    void SetVelocity(Vec3 velocity);
    // A continuous force: acts over the next fixed physics step (dv = F dt / m), then is cleared.
    void AddForce(Vec3 force);

    std::string_view TypeName() const override { return ClassName; }
    std::shared_ptr<Component> Clone() const override;
    void OnActiveChanged(bool active) override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    Vec3 velocity_{};     // mirrored from the body after each step
    Vec3 pendingForce_{}; // cleared after each step
    void* body_ = nullptr; // the Box2D body while the object is active
};

class Collider : public Component {
public:
    bool isTrigger = false;
    float friction = 0;
    float bounciness = 1; // restitution
    void OnActiveChanged(bool active) override;
    void OnDestroy() override;

protected:
    friend class PhysicsWorld;
    void* fixture_ = nullptr;
};

class BoxCollider : public Collider {
public:
    static constexpr std::string_view ClassName = "BoxCollider";
    Vec2 size{1, 1}; // world units, before the object's scale
    Vec2 offset{};
    std::string_view TypeName() const override { return ClassName; }
    std::shared_ptr<Component> Clone() const override;
};

class CircleCollider : public Collider {
public:
    static constexpr std::string_view ClassName = "CircleCollider";
    float radius = 0.5f; // world units, before the object's scale
    std::string_view TypeName() const override { return ClassName; }
    std::shared_ptr<Component> Clone() const override;
};

} // namespace engine
