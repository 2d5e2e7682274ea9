// The physics world on Box2D: bodies made from components, the fixed steps, the engine's own overlap
// test for pairs Box2D cannot see, and the delivery of contact and trigger events after each step.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace engine {

// The longest frame the clock lets through is run in full: its steps are never cut short.
static_assert(PhysicsWorld::MaxStepsPerFrame * PhysicsWorld::FixedStep >= Time::MaxFrameSeconds * 0.999f);

namespace {

constexpr float S = PhysicsWorld::PhysicsScale;
// Smallest half extent or radius Box2D is given, in its units: below its tolerances shapes misbehave.
constexpr float MinShapeExtent = 2.0f * b2_linearSlop;
constexpr int VelocityIterations = 8;
constexpr int PositionIterations = 3;

b2Vec2 ToB2(Vec3 world) {
    return b2Vec2(world.x * S, world.y * S);
}

bool Moved(Vec3 a, Vec3 b) {
    return a.x != b.x || a.y != b.y;
}

bool FiltersCollide(const b2Filter& a, const b2Filter& b) {
    if (a.groupIndex == b.groupIndex && a.groupIndex != 0) return a.groupIndex > 0;
    return (a.maskBits & b.categoryBits) != 0 && (a.categoryBits & b.maskBits) != 0;
}

} // namespace

struct PhysicsWorld::Record {
    uint64_t id = 0;
    GameObject* object = nullptr;
    std::weak_ptr<GameObject> weak;
    b2Body* body = nullptr;
    Rigidbody* rigidbody = nullptr; // null: a static body made from colliders alone
    Vec3 lastPosition;              // the object's world position when the body was last in line with it
    Vec3 lastScale;                 // the world scale the fixtures were made for
    std::vector<b2Fixture*> fixtures;
    bool hasSensor = false;
    bool dead = false; // its body is gone; the record leaves the lists at the next step
    // Twins: bodies made in one step alike in every setting and state, that never touch each other
    // (copies spawned at one point with one push), share one Box2D body. Box2D would move them in
    // step and pair every one with every other in its broadphase; one body moves them alike for
    // the price of one. The follower keeps its own record, object and events; the leader owns the body.
    Record* leader = nullptr;       // set: this record rides on the leader's body
    std::vector<Record*> followers; // on the leader: the records riding on its body
    bool Grouped() const { return leader || !followers.empty(); }
};

// What a new dynamic body would be made of, compared exactly to find twins made in the same step.
struct PhysicsWorld::Making {
    Vec3 position, velocity, force, scale;
    int layer = 0;
    bool continuous = false;
    float damping = 0, gravityScale = 0, mass = 0;
    struct Shape {
        bool box = false;
        float a = 0, b = 0, ox = 0, oy = 0; // box size or circle radius; offset
        float friction = 0, bounciness = 0;
        bool operator==(const Shape&) const = default;
    };
    std::vector<Shape> shapes;
    bool Same(const Making& o) const {
        auto xy = [](Vec3 p, Vec3 q) { return p.x == q.x && p.y == q.y; };
        return xy(position, o.position) && xy(velocity, o.velocity) && xy(force, o.force) &&
               scale == o.scale && layer == o.layer && continuous == o.continuous && damping == o.damping &&
               gravityScale == o.gravityScale && mass == o.mass && shapes == o.shapes;
    }
};

PhysicsWorld::PhysicsWorld() : world_(b2Vec2(0.0f, Gravity * S)) {
    world_.SetContactListener(this);
    // Nothing sleeps: a ball at rest must feel the next force at once, and sleep would make a
    // run depend on how long bodies happened to stay still.
    world_.SetAllowSleeping(false);
    world_.SetContinuousPhysics(true);
    Runtime::Get().AddHook(this);
}

// The runtime clears its hooks before its services go; the Box2D world frees its own bodies.
PhysicsWorld::~PhysicsWorld() {
    for (auto& record : records_)
        if (record->rigidbody) record->rigidbody->body_ = nullptr;
}

// ---------------------------------------------------------------- membership

void PhysicsWorld::Refresh(GameObject& object) {
    if (!object.ActiveInHierarchy()) {
        Forget(object);
        return;
    }
    pending_.push_back(object.weak_from_this());
}

std::optional<Vec2> PhysicsWorld::BodyPosition(const GameObject& object) const {
    auto it = byObject_.find(&object);
    if (it == byObject_.end()) return std::nullopt;
    const b2Vec2 p = it->second->body->GetPosition();
    return Vec2(p.x / S, p.y / S);
}

std::optional<PhysicsWorld::RayHit> PhysicsWorld::CastRay(Vec2 from, Vec2 to, int layer,
                                                          const GameObject* ignore) const {
    struct Closest : b2RayCastCallback {
        b2Filter filter;
        const GameObject* ignore = nullptr;
        b2Fixture* fixture = nullptr;
        b2Vec2 point, normal;
        float fraction = 1;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float t) override {
            const Record* owner = reinterpret_cast<const Record*>(f->GetBody()->GetUserData().pointer);
            if (f->IsSensor() || f->GetBody()->GetType() == b2_dynamicBody ||
                (owner->object == ignore && owner->followers.empty()) ||
                !FiltersCollide(filter, f->GetFilterData()))
                return -1; // not an obstacle: go on as if it were not there
            fixture = f;
            point = p;
            normal = n;
            fraction = t;
            return t; // only nearer hits from now on
        }
    } closest;
    const int l = std::clamp(layer, 0, 15);
    closest.filter.categoryBits = static_cast<uint16>(1u << l);
    closest.filter.maskBits = l == 1 ? static_cast<uint16>(~closest.filter.categoryBits) : 0xFFFF;
    closest.ignore = ignore;
    const b2Vec2 a(from.x * S, from.y * S), b(to.x * S, to.y * S);
    if (b2DistanceSquared(a, b) <= 0) return std::nullopt;
    world_.RayCast(&closest, a, b);
    if (!closest.fixture) return std::nullopt;
    const Record* owner = reinterpret_cast<const Record*>(closest.fixture->GetBody()->GetUserData().pointer);
    // A shared body hit while its leader is ignored: one of its followers is what was hit.
    if (owner->object == ignore) owner = owner->followers.front();
    return RayHit{{closest.point.x / S, closest.point.y / S},
                  {closest.normal.x, closest.normal.y},
                  closest.fraction,
                  owner->object};
}

void PhysicsWorld::Forget(GameObject& object) {
    auto it = byObject_.find(&object);
    if (it == byObject_.end()) return;
    DestroyRecord(*it->second);
}

void PhysicsWorld::DestroyRecord(Record& record) {
    // Never inside a step: events are delivered after it, so no callback of ours runs while locked.
    if (world_.IsLocked()) {
        Log::Error("physics: a body was removed during a physics step; it is kept until the object goes");
        return;
    }
    if (record.rigidbody) record.rigidbody->body_ = nullptr;
    record.rigidbody = nullptr;
    if (record.leader) {
        auto& list = record.leader->followers;
        list.erase(std::find(list.begin(), list.end(), &record));
        record.leader = nullptr;
    } else if (!record.followers.empty()) {
        HandOver(record);
    } else {
        world_.DestroyBody(record.body);
        ++fixtureChanges_;
    }
    record.body = nullptr;
    record.fixtures.clear();
    byObject_.erase(record.object);
    record.object = nullptr;
    // The record and its pairs leave their lists at the next step, all in one pass: a launch that
    // removes a thousand resting balls would otherwise walk both lists once per ball.
    record.dead = true;
    ++deadRecords_;
}

void PhysicsWorld::DropDeadRecords() {
    if (deadRecords_ == 0) return;
    std::erase_if(overlapping_,
                  [](const auto& entry) { return entry.second.a->dead || entry.second.b->dead; });
    std::erase_if(records_, [](const std::unique_ptr<Record>& r) { return r->dead; });
    deadRecords_ = 0;
}

void PhysicsWorld::BuildPending() {
    if (pending_.empty()) return;
    auto pending = std::move(pending_);
    pending_.clear();
    std::unordered_set<const GameObject*> done;
    batch_.clear();
    for (auto& weak : pending) {
        auto object = weak.lock();
        if (!object || !done.insert(object.get()).second) continue;
        Build(*object);
    }
    batch_.clear();
}

void PhysicsWorld::Build(GameObject& object) {
    if (!object.ActiveInHierarchy()) {
        Forget(object);
        return;
    }
    Rigidbody* rigidbody = object.GetComponent<Rigidbody>();
    if (rigidbody && !rigidbody->IsAwake()) rigidbody = nullptr;
    bool anyCollider = false;
    for (Collider* c : object.GetComponents<Collider>())
        anyCollider = anyCollider || c->IsAwake();
    if (!rigidbody && !anyCollider) {
        Forget(object);
        return;
    }

    auto found = byObject_.find(&object);
    Record* record = found == byObject_.end() ? nullptr : found->second;
    if (record && record->rigidbody != rigidbody) {
        DestroyRecord(*record);
        record = nullptr;
    }
    // A rebuilt body is made for this record alone.
    if (record && record->Grouped()) Separate(*record);
    const Vec3 position = object.Position();
    if (!record) {
        auto made = std::make_unique<Record>();
        record = made.get();
        record->id = nextId_++;
        record->object = &object;
        record->weak = object.weak_from_this();
        record->rigidbody = rigidbody;
        byObject_[&object] = record;
        records_.push_back(std::move(made));
        if (auto making = Describe(object, rigidbody)) {
            for (auto& [candidate, its] : batch_) {
                if (!candidate->dead && its.Same(*making)) {
                    Follow(*record, *candidate);
                    return;
                }
            }
            batch_.emplace_back(record, std::move(*making));
        }
        MakeBody(*record);
        return;
    }
    record->lastPosition = position;
    MakeFixtures(*record);
    ApplyBodySettings(*record);
}

void PhysicsWorld::MakeBody(Record& record) {
    GameObject& object = *record.object;
    Rigidbody* rigidbody = record.rigidbody;
    const Vec3 position = object.Position();
    b2BodyDef def;
    def.type = !rigidbody ? b2_staticBody : rigidbody->isKinematic ? b2_kinematicBody : b2_dynamicBody;
    def.position = ToB2(position);
    def.fixedRotation = true; // the game has no rotation
    def.userData.pointer = reinterpret_cast<uintptr_t>(&record);
    if (rigidbody && !rigidbody->isKinematic) def.linearVelocity = ToB2(rigidbody->velocity_);
    record.body = world_.CreateBody(&def);
    if (rigidbody) rigidbody->body_ = record.body;
    record.lastPosition = position;
    MakeFixtures(record);
    ApplyBodySettings(record);
}

std::optional<PhysicsWorld::Making> PhysicsWorld::Describe(const GameObject& object,
                                                           const Rigidbody* rb) const {
    // Only dynamic bodies that pass through their own layer: twins must never touch each other.
    if (!rb || rb->isKinematic) return std::nullopt;
    const int layer = std::clamp(rb->layer, 0, 15);
    if (layer != 1 && rb->collidesWithBodiesOfSameLayer) return std::nullopt;
    Making making;
    making.position = object.Position();
    making.velocity = rb->velocity_;
    making.force = rb->pendingForce_;
    making.scale = object.WorldScale();
    making.layer = layer;
    making.continuous = rb->continuous;
    making.damping = rb->linearDamping;
    making.gravityScale = rb->gravityScale;
    making.mass = rb->mass;
    for (const Collider* collider : object.GetComponents<Collider>()) {
        if (!collider->IsAwake()) continue;
        if (collider->isTrigger) return std::nullopt; // triggers are searched per record
        Making::Shape shape;
        if (auto* b = dynamic_cast<const BoxCollider*>(collider)) {
            shape = {true, b->size.x, b->size.y, b->offset.x, b->offset.y, 0, 0};
        } else if (auto* c = dynamic_cast<const CircleCollider*>(collider)) {
            shape = {false, c->radius, 0, c->offset.x, c->offset.y, 0, 0};
        } else {
            continue;
        }
        shape.friction = collider->friction;
        shape.bounciness = collider->bounciness;
        making.shapes.push_back(shape);
    }
    if (making.shapes.empty()) return std::nullopt;
    return making;
}

void PhysicsWorld::Follow(Record& record, Record& leader) {
    record.leader = &leader;
    leader.followers.push_back(&record);
    record.body = leader.body;
    record.fixtures = leader.fixtures;
    record.hasSensor = false;
    record.lastPosition = record.object->Position();
    record.lastScale = record.object->WorldScale();
    record.rigidbody->body_ = leader.body;
}

// The first follower takes the body over, with the other followers.
void PhysicsWorld::HandOver(Record& leader) {
    if (leader.followers.empty()) return;
    Record& heir = *leader.followers.front();
    heir.leader = nullptr;
    heir.followers.assign(leader.followers.begin() + 1, leader.followers.end());
    leader.followers.clear();
    for (Record* f : heir.followers)
        f->leader = &heir;
    heir.body->GetUserData().pointer = reinterpret_cast<uintptr_t>(&heir);
    size_t i = 0;
    for (Collider* collider : heir.object->GetComponents<Collider>())
        if (collider->IsAwake() && i < heir.fixtures.size())
            heir.fixtures[i++]->GetUserData().pointer = reinterpret_cast<uintptr_t>(collider);
}

// The record leaves its group and gets a body of its own, made where its object is and with the
// velocity it has; the group goes on without it.
void PhysicsWorld::Separate(Record& record) {
    if (!record.Grouped()) return;
    if (world_.IsLocked()) {
        Log::Error("physics: a shared body was split during a physics step; it is split at the next");
        return;
    }
    if (record.leader) {
        auto& list = record.leader->followers;
        list.erase(std::find(list.begin(), list.end(), &record));
        record.leader = nullptr;
    } else {
        HandOver(record);
    }
    record.body = nullptr;
    record.fixtures.clear();
    MakeBody(record);
}

void PhysicsWorld::MakeFixtures(Record& record) {
    ++fixtureChanges_;
    for (b2Fixture* f : record.fixtures)
        record.body->DestroyFixture(f);
    record.fixtures.clear();
    record.hasSensor = false;

    GameObject& object = *record.object;
    const Vec3 scale = object.WorldScale();
    record.lastScale = scale;
    const float sx = std::fabs(scale.x), sy = std::fabs(scale.y);

    b2Filter filter;
    if (const Rigidbody* rb = record.rigidbody) {
        const int layer = std::clamp(rb->layer, 0, 15);
        filter.categoryBits = static_cast<uint16>(1u << layer);
        filter.maskBits = 0xFFFF;
        if (layer == 1 || !rb->collidesWithBodiesOfSameLayer)
            filter.maskBits &= static_cast<uint16>(~filter.categoryBits);
    }

    for (Collider* collider : object.GetComponents<Collider>()) {
        if (!collider->IsAwake()) continue;
        b2PolygonShape box;
        b2CircleShape circle;
        b2FixtureDef def;
        if (auto* b = dynamic_cast<BoxCollider*>(collider)) {
            float hx = 0.5f * std::fabs(b->size.x) * sx * S;
            float hy = 0.5f * std::fabs(b->size.y) * sy * S;
            if (hx < MinShapeExtent || hy < MinShapeExtent) {
                Log::Warning("physics: box collider of \"" + object.Name() +
                             "\" is too small; made the smallest size");
                hx = std::max(hx, MinShapeExtent);
                hy = std::max(hy, MinShapeExtent);
            }
            box.SetAsBox(hx, hy, b2Vec2(b->offset.x * scale.x * S, b->offset.y * scale.y * S), 0.0f);
            def.shape = &box;
        } else if (auto* c = dynamic_cast<CircleCollider*>(collider)) {
            float r = std::fabs(c->radius) * std::max(sx, sy) * S;
            if (r < MinShapeExtent) {
                Log::Warning("physics: circle collider of \"" + object.Name() +
                             "\" is too small; made the smallest size");
                r = MinShapeExtent;
            }
            circle.m_radius = r;
            circle.m_p.Set(c->offset.x * scale.x * S, c->offset.y * scale.y * S);
            def.shape = &circle;
        } else {
            continue;
        }
        def.friction = collider->friction;
        def.restitution = collider->bounciness;
        def.restitutionThreshold = 0.0f; // keep slow bounces: a slow ball must not stick to a wall
        def.isSensor = collider->isTrigger;
        def.density = 0.0f; // mass comes from Rigidbody::mass
        def.filter = filter;
        def.userData.pointer = reinterpret_cast<uintptr_t>(collider);
        record.fixtures.push_back(record.body->CreateFixture(&def));
        record.hasSensor = record.hasSensor || collider->isTrigger;
    }
}

void PhysicsWorld::ApplyBodySettings(Record& record) {
    Rigidbody* rb = record.rigidbody;
    if (!rb) return;
    b2Body& body = *record.body;
    const b2BodyType type = rb->isKinematic ? b2_kinematicBody : b2_dynamicBody;
    if (body.GetType() != type) body.SetType(type);
    body.SetBullet(rb->continuous);
    body.SetLinearDamping(std::max(0.0f, rb->linearDamping));
    body.SetGravityScale(rb->gravityScale);
    if (type == b2_dynamicBody) {
        b2MassData mass;
        mass.mass = rb->mass > 0.0f ? rb->mass : 1.0f;
        if (!(rb->mass > 0.0f))
            Log::Warning("physics: body of \"" + record.object->Name() + "\" has no positive mass; using 1");
        mass.center.SetZero();
        mass.I = 0.0f;
        body.SetMassData(&mass);
    }
}

void PhysicsWorld::SetKinematic(Rigidbody& rb, bool kinematic) {
    rb.isKinematic = kinematic;
    auto found = rb.HasObject() ? byObject_.find(&rb.gameObject()) : byObject_.end();
    if (found == byObject_.end() || found->second->rigidbody != &rb) return;
    Record& record = *found->second;
    if (world_.IsLocked()) {
        Refresh(*record.object);
        return;
    }
    // A shared body switches at the next step, once for all its records, if they all switched
    // by then; one that did not gets a body of its own.
    if (record.Grouped()) return;
    SwitchType(record, kinematic);
}

void PhysicsWorld::VelocitySet(Rigidbody& rb) {
    auto found = rb.HasObject() ? byObject_.find(&rb.gameObject()) : byObject_.end();
    if (found == byObject_.end() || found->second->rigidbody != &rb) return;
    Record& record = *found->second;
    // Turning kinematic: the switch clears the velocity of the body anyway.
    if (record.Grouped() && rb.isKinematic) return;
    if (record.Grouped()) Separate(record);
    if (record.body && record.body->GetType() == b2_dynamicBody)
        record.body->SetLinearVelocity(ToB2(rb.velocity_));
}

void PhysicsWorld::SwitchType(Record& record, bool kinematic) {
    b2Body& body = *record.body;
    if (kinematic) {
        body.SetType(b2_kinematicBody);
        body.SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    } else {
        // The body starts where the object is, with the velocity game code last gave it.
        body.SetType(b2_dynamicBody);
        const Vec3 position = record.object->Position();
        body.SetTransform(ToB2(position), 0.0f);
        body.SetLinearVelocity(ToB2(record.rigidbody->velocity_));
        record.lastPosition = position;
    }
    ApplyBodySettings(record);
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::Simulate(float frameSeconds) {
    accumulator_ += std::max(0.0f, frameSeconds);
    // A hair of slack so that 1/60 s of float time makes exactly two steps of 1/120 s.
    int steps = static_cast<int>(std::floor((accumulator_ + 1e-6) / FixedStep));
    if (steps > MaxStepsPerFrame) {
        steps = MaxStepsPerFrame;
        accumulator_ = steps * static_cast<double>(FixedStep);
    }
    accumulator_ = std::max(0.0, accumulator_ - steps * static_cast<double>(FixedStep));
    for (int i = 0; i < steps; ++i)
        FixedStep_(steps - i);
}

void PhysicsWorld::SceneUnloading() {
    events_.clear();
    accumulator_ = 0;
}

void PhysicsWorld::FixedStep_(int stepsLeftInFrame) {
    BuildPending();
    DropDeadRecords(); // removed since the last step, or just now by a rebuild
    Prepare(stepsLeftInFrame);
    began_.clear();
    world_.Step(FixedStep, VelocityIterations, PositionIterations);
    ++steps_;
    WriteBack();
    FindPairs();
    Deliver();
}

void PhysicsWorld::SplitDiverged() {
    // Followers that game code treated otherwise than their leader since the last step leave the
    // group. When all of them differ from the leader, the leader is the one that leaves.
    std::vector<Record*> diverged;
    for (size_t i = 0; i < records_.size(); ++i) {
        Record& leader = *records_[i];
        if (leader.followers.empty() || leader.dead) continue;
        const Rigidbody& lr = *leader.rigidbody;
        Vec3 lp, ls;
        leader.object->WorldTransform(lp, ls);
        diverged.clear();
        for (Record* f : leader.followers) {
            const Rigidbody& fr = *f->rigidbody;
            const Vec3 fp = f->object->Position();
            const bool alike = fp.x == lp.x && fp.y == lp.y && fr.isKinematic == lr.isKinematic &&
                               fr.pendingForce_.x == lr.pendingForce_.x &&
                               fr.pendingForce_.y == lr.pendingForce_.y && fr.velocity_.x == lr.velocity_.x &&
                               fr.velocity_.y == lr.velocity_.y && f->object->WorldScale() == ls;
            if (!alike) diverged.push_back(f);
        }
        if (diverged.empty()) continue;
        if (diverged.size() == leader.followers.size()) {
            Separate(leader); // the first follower leads the rest; it is checked when the walk gets to it
            continue;
        }
        for (Record* f : diverged)
            Separate(*f);
    }
}

void PhysicsWorld::Prepare(int stepsLeftInFrame) {
    SplitDiverged();
    const float followTime = static_cast<float>(std::max(1, stepsLeftInFrame)) * FixedStep;
    for (size_t i = 0; i < records_.size(); ++i) {
        Record& record = *records_[i];
        GameObject& object = *record.object;
        if (record.leader) {
            // Alike with its leader (checked above): the leader's body does its work.
            record.lastPosition = object.Position();
            record.rigidbody->pendingForce_ = {};
            continue;
        }
        // Where it is and how large, in one walk up its parents.
        Vec3 position, scale;
        object.WorldTransform(position, scale);
        if (!(scale == record.lastScale)) {
            MakeFixtures(record);
            ApplyBodySettings(record);
            for (Record* f : record.followers) {
                f->fixtures = record.fixtures;
                f->lastScale = scale;
            }
        }
        // The flag set directly instead of through SetKinematic, or a shared body's switch: now.
        if (record.rigidbody && (record.body->GetType() == b2_kinematicBody) != record.rigidbody->isKinematic)
            SwitchType(record, record.rigidbody->isKinematic);
        b2Body& body = *record.body;
        const b2Vec2 target = ToB2(position);
        switch (body.GetType()) {
        case b2_kinematicBody: {
            // Follow the transform by velocity, arriving by the end of the frame's steps.
            const b2Vec2 gap = target - body.GetPosition();
            if (gap.Length() > TeleportDistance * S) {
                body.SetTransform(target, 0.0f);
                body.SetLinearVelocity(b2Vec2(0.0f, 0.0f));
            } else {
                body.SetLinearVelocity((1.0f / followTime) * gap);
            }
            record.lastPosition = position;
            if (record.rigidbody) record.rigidbody->pendingForce_ = {};
            break;
        }
        case b2_dynamicBody: {
            if (Moved(position, record.lastPosition)) body.SetTransform(target, 0.0f);
            Rigidbody& rb = *record.rigidbody;
            if (rb.pendingForce_.x != 0.0f || rb.pendingForce_.y != 0.0f)
                body.ApplyForceToCenter(b2Vec2(rb.pendingForce_.x * S, rb.pendingForce_.y * S), true);
            rb.pendingForce_ = {};
            break;
        }
        case b2_staticBody:
            if (Moved(position, record.lastPosition)) {
                body.SetTransform(target, 0.0f);
                record.lastPosition = position;
            }
            break;
        }
    }
}

void PhysicsWorld::WriteBack() {
    for (size_t i = 0; i < records_.size(); ++i) {
        Record& record = *records_[i];
        if (record.body->GetType() != b2_dynamicBody) continue;
        GameObject& object = *record.object;
        const b2Vec2 p = record.body->GetPosition();
        const b2Vec2 v = record.body->GetLinearVelocity();
        const Vec3 current = object.Position();
        const Vec3 next(p.x / S, p.y / S, current.z);
        if (Moved(next, current)) object.SetPosition(next);
        record.lastPosition = object.Position();
        record.rigidbody->velocity_ = Vec3(v.x / S, v.y / S, 0.0f);
    }
}

void PhysicsWorld::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    began_.push_back({reinterpret_cast<Record*>(fa->GetBody()->GetUserData().pointer),
                      reinterpret_cast<Record*>(fb->GetBody()->GetUserData().pointer),
                      fa->IsSensor() || fb->IsSensor()});
}

bool PhysicsWorld::ShapesOverlap(const Record& a, const Record& b) const {
    const b2Transform& ta = a.body->GetTransform();
    const b2Transform& tb = b.body->GetTransform();
    for (b2Fixture* fa : a.fixtures)
        for (b2Fixture* fb : b.fixtures)
            if (FiltersCollide(fa->GetFilterData(), fb->GetFilterData()) &&
                b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, ta, tb))
                return true;
    return false;
}

void PhysicsWorld::FindPairs() {
    std::map<PairKey, PairState> now;
    std::map<PairKey, PairState> began;
    auto noteOne = [](std::map<PairKey, PairState>& into, Record* a, Record* b, bool trigger) {
        if (a == b) return;
        if (a->id > b->id) std::swap(a, b);
        auto [it, inserted] = into.try_emplace(PairKey{a->id, b->id}, PairState{a, b, trigger});
        if (!inserted && trigger) it->second.trigger = true;
    };
    // Box2D names the leader of a shared body: its followers touch the same, each for itself.
    auto note = [&](std::map<PairKey, PairState>& into, Record* a, Record* b, bool trigger) {
        noteOne(into, a, b, trigger);
        for (Record* fa : a->followers) {
            noteOne(into, fa, b, trigger);
            for (Record* fb : b->followers)
                noteOne(into, fa, fb, trigger);
        }
        for (Record* fb : b->followers)
            noteOne(into, a, fb, trigger);
    };

    // Touches that began during the step, also those that ended again inside it.
    for (const Began& b : began_)
        note(began, b.a, b.b, b.trigger);
    began_.clear();
    // What Box2D reports touching now.
    for (b2Contact* c = world_.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching()) continue;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        note(now, reinterpret_cast<Record*>(fa->GetBody()->GetUserData().pointer),
             reinterpret_cast<Record*>(fb->GetBody()->GetUserData().pointer),
             fa->IsSensor() || fb->IsSensor());
    }
    // What Box2D never reports: a trigger against a trigger, kinematic or static body when neither
    // side is dynamic (a falling item and the kinematic paddle, a zone and an item).
    struct Query : b2QueryCallback {
        b2Fixture* sensor = nullptr;
        std::vector<b2Fixture*> hits;
        bool ReportFixture(b2Fixture* fixture) override {
            if (fixture->GetBody() != sensor->GetBody() && fixture->GetBody()->GetType() != b2_dynamicBody)
                hits.push_back(fixture);
            return true;
        }
    } query;
    for (size_t i = 0; i < records_.size(); ++i) {
        Record& record = *records_[i];
        if (!record.hasSensor || record.body->GetType() == b2_dynamicBody) continue;
        const b2Transform& xf = record.body->GetTransform();
        for (b2Fixture* sensor : record.fixtures) {
            if (!sensor->IsSensor()) continue;
            b2AABB box;
            sensor->GetShape()->ComputeAABB(&box, xf, 0);
            query.sensor = sensor;
            query.hits.clear();
            world_.QueryAABB(&query, box);
            for (b2Fixture* other : query.hits) {
                if (!FiltersCollide(sensor->GetFilterData(), other->GetFilterData())) continue;
                if (!SensorOverlaps(sensor, xf, other)) continue;
                note(now, &record, reinterpret_cast<Record*>(other->GetBody()->GetUserData().pointer), true);
            }
        }
    }
    // Pairs that overlapped before and whose shapes still overlap stay in: Box2D drops contacts on
    // a type switch or a rebuilt fixture and would otherwise report the same overlap again.
    for (const auto& [key, state] : overlapping_)
        if (!now.count(key) && ShapesOverlap(*state.a, *state.b)) now.emplace(key, state);

    // Entries: pairs that began or overlap now and did not overlap after the last step.
    for (const auto& source : {&began, &now}) {
        for (const auto& [key, state] : *source) {
            if (overlapping_.count(key)) continue;
            if (source == &now && began.count(key)) continue;
            events_.push_back({state.a->weak, state.b->weak, state.trigger});
        }
    }
    overlapping_ = std::move(now);
}

bool PhysicsWorld::SensorOverlaps(b2Fixture* sensor, const b2Transform& at, b2Fixture* other) {
    const b2Transform& otherAt = other->GetBody()->GetTransform();
    const auto same = [](const b2Transform& a, const b2Transform& b) {
        return a.p.x == b.p.x && a.p.y == b.p.y && a.q.s == b.q.s && a.q.c == b.q.c;
    };
    const bool bothStatic =
        sensor->GetBody()->GetType() == b2_staticBody && other->GetBody()->GetType() == b2_staticBody;
    StaticOverlap* known = nullptr;
    if (bothStatic) {
        if (staticOverlapsAt_ != fixtureChanges_ || staticOverlaps_.size() > MaxStaticOverlaps) {
            staticOverlaps_.clear();
            staticOverlapsAt_ = fixtureChanges_;
        }
        for (StaticOverlap& entry : staticOverlaps_)
            if (entry.sensor == sensor && entry.other == other) {
                if (same(entry.sensorAt, at) && same(entry.otherAt, otherAt)) return entry.overlap;
                known = &entry;
                break;
            }
    }
    const bool overlap = b2TestOverlap(sensor->GetShape(), 0, other->GetShape(), 0, at, otherAt);
    if (known)
        *known = StaticOverlap{sensor, other, at, otherAt, overlap};
    else if (bothStatic)
        staticOverlaps_.push_back(StaticOverlap{sensor, other, at, otherAt, overlap});
    return overlap;
}

void PhysicsWorld::Deliver() {
    if (events_.empty()) return;
    // The two lists swap buffers: a handler's step (a spawn that makes a body) may add events.
    std::vector<Event>& events = delivering_;
    events.clear();
    events.swap(events_);
    auto deliverTo = [](GameObject& self, GameObject& other, bool trigger) {
        // An object deactivated or removed by an earlier handler of this step hears nothing more.
        if (!self.ActiveInHierarchy() || self.IsDestroyPending()) return;
        // A handler may add components: those hear nothing of this event. Components are only ever
        // added, so the ones there now are the first `count`, and the object (held by the event)
        // keeps them; no copy of the list for every contact.
        const size_t count = self.Components().size();
        for (size_t i = 0; i < count; ++i) {
            Component* c = self.Components()[i].get();
            if (!c->IsAwake()) continue;
            if (trigger)
                Runtime::Guarded(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
            else
                Runtime::Guarded(c, "OnCollisionEnter", [&] { c->OnCollisionEnter(other); });
        }
    };
    for (const Event& event : events) {
        auto a = event.a.lock();
        auto b = event.b.lock();
        if (!a || !b) continue;
        deliverTo(*a, *b, event.trigger);
        deliverTo(*b, *a, event.trigger);
    }
    events.clear();
}

} // namespace engine
