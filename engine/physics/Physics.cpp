// Bodies and colliders: the component side of physics. The Box2D work is in PhysicsWorld.cpp.
#include "engine/physics/Physics.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

#include <box2d/b2_body.h>

namespace engine {

namespace {
PhysicsWorld& TheWorld() {
    return Runtime::Get().Service<PhysicsWorld>();
}
} // namespace

// ---------------------------------------------------------------- Rigidbody

std::shared_ptr<Component> Rigidbody::Clone() const {
    auto copy = MakeShared<Rigidbody>(*this);
    // A copy is a body at rest that belongs to no world yet.
    copy->velocity_ = {};
    // A force still waiting on the original would otherwise push the copy in its first step too.
    copy->pendingForce_ = {};
    copy->body_ = nullptr;
    copy->world_ = nullptr;
    return copy;
}

void Rigidbody::OnActiveChanged(bool active) {
    (void)active;
    // Refresh checks the object's active state itself: inactive drops the body now, active queues
    // a build for the next fixed step.
    world_ = &TheWorld();
    world_->Refresh(gameObject());
}

void Rigidbody::OnDestroy() {
    if (world_ && HasObject()) world_->Forget(gameObject());
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (world_ && body_) {
        // The world sets the flag too, but a body shared with twins changes type only at the next
        // step.
        world_->SetKinematic(*this, kinematic);
    } else {
        isKinematic = kinematic;
    }
}

Vec3 Rigidbody::Velocity() const {
    return velocity_;
}

void Rigidbody::SetVelocity(Vec3 velocity) {
    // Stored first because VelocitySet reads it from here; for a dynamic body, WriteBack
    // overwrites it after each step.
    velocity_ = velocity;
    if (world_ && body_) world_->VelocitySet(*this);
}

void Rigidbody::AddForce(Vec3 force) {
    // Calls add up: (2, 0) then (0, 3) waits as (2, 3). In a frame of two steps only the first
    // feels it.
    pendingForce_ = pendingForce_ + force;
}

// ---------------------------------------------------------------- colliders

void Collider::OnActiveChanged(bool active) {
    (void)active;
    world_ = &TheWorld();
    world_->Refresh(gameObject());
}

void Collider::OnDestroy() {
    if (world_ && HasObject()) world_->Forget(gameObject());
}

std::shared_ptr<Component> BoxCollider::Clone() const {
    auto copy = MakeShared<BoxCollider>(*this);
    // Until the copy's own activation sets world_, its OnDestroy has nothing to forget.
    copy->ForgetWorld();
    return copy;
}

std::shared_ptr<Component> CircleCollider::Clone() const {
    auto copy = MakeShared<CircleCollider>(*this);
    copy->ForgetWorld();
    return copy;
}

} // namespace engine
