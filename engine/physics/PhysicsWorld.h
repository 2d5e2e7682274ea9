// The physics world: the engine service that owns the Box2D world, runs the fixed steps of each frame
// and delivers contact and trigger events after each step.
//
// Inside Simulate(frameSeconds), for each fixed step (at most MaxStepsPerFrame per frame):
//   1. make the bodies of objects that became active (and rebuild those whose scale changed); the
//      records of bodies removed since the last step leave the lists, all in one pass
//   2. bring bodies in line with their objects: kinematic bodies get the velocity that takes them to
//      their object's position by the end of the frame (a jump of more than TeleportDistance is
//      made at once); dynamic and static bodies that game code moved are placed there; pending
//      forces are applied to dynamic bodies and cleared
//   3. the Box2D step
//   4. dynamic bodies write their position back to their objects
//   5. overlaps that Box2D cannot see (trigger against trigger or against a kinematic or static
//      body, where neither side is dynamic) are found by the engine's own shape test
//   6. new contacts and trigger entries of the step are delivered, in a fixed order
// Twins: dynamic bodies made in one step alike in every setting, place, velocity and force, that pass
// through their own layer (copies of a ball spawned at one point with one push), share one Box2D body:
// Box2D would move them in step anyway, and would pair every one with every other in its broadphase.
// Each keeps its own record and hears its own contacts, as the leader's body touches; one that game
// code treats otherwise (a force, a velocity, a move, a type switch, a scale, a rebuild) gets a body of
// its own at the next step, where its object is and with its velocity. A shared body's type switch
// waits for that step, so that all its records can switch together.
// A pair of objects reports one entry per overlap: it counts as overlapping while Box2D reports it
// touching or its shapes still overlap, so a type switch (which drops Box2D's contacts) or a rebuilt
// fixture does not report it again.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class GameObject;
class Rigidbody;
class Collider;

class PhysicsWorld final : public FrameHook, private b2ContactListener {
public:
    // Seconds per fixed step.
    static constexpr float FixedStep = 1.0f / 120.0f;
    // Box2D units per world unit. Box2D moves a body at most 2 of its units per step, so the fastest
    // representable speed is 2 / PhysicsScale / FixedStep = 480 world units per second, above the
    // 400 at which the game stops boosting a ball plus one boost. A smaller scale would allow more but
    // widens Box2D's fixed proxy margins in world terms and makes crowded fields quadratic.
    static constexpr float PhysicsScale = 0.5f;
    // A slow or stalled frame runs at most this many steps; the rest of its time is dropped.
    static constexpr int MaxStepsPerFrame = 8;
    // A kinematic body further than this (world units) from its object is placed there at once
    // (a reset), instead of being swept through everything in between.
    static constexpr float TeleportDistance = 3.0f;
    // World gravity, world units per second squared, scaled per body by Rigidbody::gravityScale.
    static constexpr float Gravity = -9.81f;
    // Kept answers of static triggers against static bodies, at most (past it, they are tested anew).
    static constexpr size_t MaxStaticOverlaps = 64;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Step 3 of the frame: as many fixed steps as the accumulated time holds.
    void Simulate(float frameSeconds) override;
    void SceneUnloading() override;

    // One fixed step with its event delivery, outside a frame (tests, tools).
    void StepOnce() { FixedStep_(1); }

    // The object's bodies and fixtures are made again from its components at the next step
    // (after an authored field changed at run time). A deactivated object leaves the world at once.
    void Refresh(GameObject& object);
    // The object leaves the world now (deactivated or removed).
    void Forget(GameObject& object);

    // The first solid obstacle on the segment from `from` to `to` (world units) that a body of
    // `layer` would bounce off and that does not move by itself: static and kinematic bodies that
    // are not triggers, apart from `ignore`. For predicting paths (the autoplay driver).
    struct RayHit {
        Vec2 point;
        Vec2 normal;
        float fraction; // of the segment, 0 to 1
        GameObject* object;
    };
    std::optional<RayHit> CastRay(Vec2 from, Vec2 to, int layer, const GameObject* ignore = nullptr) const;

    // Counters for tests and benchmarks.
    size_t BodyCount() const { return records_.size() - deadRecords_; }
    uint64_t StepsTaken() const { return steps_; }
    bool HasBody(const GameObject& object) const { return byObject_.count(&object) > 0; }
    // Where the object's body is now, world units; nothing when it has none (debug drawing, tests).
    std::optional<Vec2> BodyPosition(const GameObject& object) const;

private:
    struct Record;
    // A pair of records, by id (lower first), so that maps keyed by it are walked alike every run.
    struct PairKey {
        uint64_t a, b;
        auto operator<=>(const PairKey&) const = default;
    };
    struct PairState {
        Record* a;
        Record* b;
        bool trigger;
    };
    struct Began {
        Record* a;
        Record* b;
        bool trigger;
    };
    struct Event {
        std::weak_ptr<GameObject> a, b;
        bool trigger;
    };

    void FixedStep_(int stepsLeftInFrame);
    void BuildPending();
    void Build(GameObject& object);
    void MakeFixtures(Record& record);
    void ApplyBodySettings(Record& record);
    void Prepare(int stepsLeftInFrame);
    void WriteBack();
    void FindPairs();
    void Deliver();
    bool ShapesOverlap(const Record& a, const Record& b) const;
    bool SensorOverlaps(b2Fixture* sensor, const b2Transform& at, b2Fixture* other);
    void DestroyRecord(Record& record);
    void DropDeadRecords();
    void SetKinematic(Rigidbody& rb, bool kinematic);
    void SwitchType(Record& record, bool kinematic);
    void VelocitySet(Rigidbody& rb); // after Rigidbody::SetVelocity
    friend class Rigidbody;

    // Twins sharing one body (see Record).
    struct Making;
    std::optional<Making> Describe(const GameObject& object, const Rigidbody* rb) const;
    void MakeBody(Record& record);
    void Follow(Record& record, Record& leader);
    void HandOver(Record& leader);
    void Separate(Record& record);
    void SplitDiverged();

    // Box2D callback: only notes which fixtures began touching; nothing is changed inside the step.
    void BeginContact(b2Contact* contact) override;

    b2World world_;
    double accumulator_ = 0;
    uint64_t steps_ = 0;
    uint64_t nextId_ = 1;
    std::vector<std::unique_ptr<Record>> records_; // in creation order, so every run walks them alike
    size_t deadRecords_ = 0;                       // records in it whose body is gone
    std::unordered_map<const GameObject*, Record*> byObject_;
    std::vector<std::weak_ptr<GameObject>> pending_;
    std::vector<std::pair<Record*, Making>> batch_; // new dynamic bodies of this step, to find twins
    std::vector<Began> began_;                      // touches that began during the current step
    std::map<PairKey, PairState> overlapping_;      // pairs overlapping after the last step
    // A static trigger against another static body (a zone and a wall) is tested at every step: the
    // answer is kept while neither moved and no fixture was made or let go since (fixtureChanges_).
    struct StaticOverlap {
        b2Fixture* sensor;
        b2Fixture* other;
        b2Transform sensorAt, otherAt;
        bool overlap;
    };
    std::vector<StaticOverlap> staticOverlaps_;
    uint64_t fixtureChanges_ = 0;
    uint64_t staticOverlapsAt_ = 0;
    std::vector<Event> events_;
    std::vector<Event> delivering_; // the events of the step being delivered
};

} // namespace engine
