// The physics world: forces, contact and trigger delivery, kinematic following, removal during a
// frame, continuous collision, the ball filter and repeatability.
#include "tests/common/CaseName.h"
#include "tests/common/TestRuntime.h"
#include "tests/engine/physics/PhysicsScene.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"

#include <cmath>
#include <ostream>

using namespace engine;
using physics_test::Ball;
using physics_test::Box;
using physics_test::Recorder;
using physics_test::World;

namespace {

// Seconds per physics step. A force held for one step changes velocity by force * h / mass: with h
// = 1/120, 60 on a mass of 0.5 gives 1 unit/s.
constexpr float h = PhysicsWorld::FixedStep;

// Lives outside the components because the block that counts the hits is gone by the time the test
// reads the number; Tally writes it.
int hitsSeen = 0;

// Gives one push from Update, which runs after the frame's physics steps, so the force stays
// pending until the first step of the next frame.
struct Pusher : ComponentT<Pusher> {
    static constexpr std::string_view ClassName = "Pusher";
    bool pushed = false;
    void Update() override {
        if (pushed) return;
        pushed = true;
        gameObject().RequireComponent<Rigidbody>().AddForce({250, 250, 0});
    }
};

// Flips the other body to kinematic and straight back inside the contact handler. The bounce
// velocity has to survive that round trip, which the contact test checks afterwards.
struct Switcher : ComponentT<Switcher> {
    static constexpr std::string_view ClassName = "Switcher";
    void OnCollisionEnter(GameObject& other) override {
        // Changing a body from inside Box2D's solver would abort; after the step it is fine.
        other.RequireComponent<Rigidbody>().SetKinematic(true);
        other.RequireComponent<Rigidbody>().SetKinematic(false);
    }
};

// Drives the trigger tests along a fixed path at 0.1 units per frame. From y = 4 it reaches about
// 0.1 and waits there, drops to about -1.9, then rises past the zone again.
struct Mover : ComponentT<Mover> {
    static constexpr std::string_view ClassName = "Mover";
    float velocity = -6;
    int frames = 0;
    void Update() override {
        ++frames;
        if (frames == 40) velocity = 0;   // inside the zone: stays
        if (frames == 100) velocity = -6; // leaves below
        if (frames == 120) velocity = 6;  // comes back up through it
        auto* rb = gameObject().GetComponent<Rigidbody>();
        // A dynamic body is steered through its velocity and moved by the next frame's steps. A
        // kinematic one is moved through its transform, and the physics body has to follow.
        if (rb && !rb->IsKinematic()) {
            rb->SetVelocity({0, velocity, 0});
        } else {
            Vec3 p = gameObject().Position();
            gameObject().SetPosition({p.x, p.y + velocity * Time::DeltaTime(), p.z});
        }
    }
};

// Moves right at 25 units/s. Starting at x = -5, it covers 12.5 units in 30 frames; the min stops
// it exactly at 7.5.
struct Slide : ComponentT<Slide> {
    static constexpr std::string_view ClassName = "Slide";
    void Update() override {
        Vec3 p = gameObject().Position();
        gameObject().SetPosition({std::min(7.5f, p.x + 25 * Time::DeltaTime()), p.y, p.z});
    }
};

// Does the most disruptive things a handler can do while contacts are still being delivered:
// removes its own object, deactivates the other one and spawns a new body.
struct Breaker : ComponentT<Breaker> {
    static constexpr std::string_view ClassName = "Breaker";
    void OnCollisionEnter(GameObject& other) override {
        gameObject().Destroy();
        other.SetActive(false); // the ball
        // The source has just been deactivated, so the copy is switched on explicitly.
        Runtime::Get().SpawnCopy(other, {0, 0, 0}).SetActive(true);
    }
};

// Counts before asking for removal, so a second contact delivered to the already doomed object
// would show up as 2.
struct Once : ComponentT<Once> {
    static constexpr std::string_view ClassName = "Once";
    int hits = 0;
    void OnCollisionEnter(GameObject&) override {
        ++hits;
        gameObject().Destroy();
    }
};

// Carries the count out when the object is finally destroyed. It needs a Once on the same object
// that can still be reached during OnDestroy.
struct Tally : ComponentT<Tally> {
    static constexpr std::string_view ClassName = "Tally";
    void OnDestroy() override { hitsSeen = gameObject().RequireComponent<Once>().hits; }
};

class PhysicsWorldTest : public testing_support::RuntimeTest {
protected:
    // Has to find inactive objects as well: the removal test looks up balls that a handler has
    // deactivated.
    GameObject& Object(const std::string& name) {
        GameObject* o = runtime().CurrentScene().FindAny(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    Recorder& Heard(const std::string& name) { return Object(name).RequireComponent<Recorder>(); }
    Rigidbody& Body(const std::string& name) { return Object(name).RequireComponent<Rigidbody>(); }
};

// ---------------------------------------------------------------- forces

TEST_F(PhysicsWorldTest, ForceActsOverOneStepThenIsCleared) {
    LoadScene("S", [](Scene& scene) {
        GameObject& o = scene.CreateObject("body");
        auto& body = o.AddComponent<Rigidbody>();
        body.mass = 0.5f;
    });
    Rigidbody& body = Body("body");
    World().StepOnce(); // the body exists
    body.AddForce({30, -12, 0});
    body.AddForce({30, 0, 0}); // forces of one frame add up
    World().StepOnce();
    // The two forces sum to (60, -12), so one step gives 60 / 120 / 0.5 = 1 unit/s in x and -0.2
    // in y.
    EXPECT_NEAR(body.Velocity().x, 60 * h / 0.5f, 1e-4);
    EXPECT_NEAR(body.Velocity().y, -12 * h / 0.5f, 1e-4);
    EXPECT_EQ(body.PendingForce(), Vec3());

    // A further step without a new force must leave the velocity as it is, since nothing here
    // slows the body down.
    const Vec3 after = body.Velocity();
    World().StepOnce();
    EXPECT_NEAR(body.Velocity().x, after.x, 1e-5) << "the force was applied again";
    EXPECT_NEAR(body.Velocity().y, after.y, 1e-5);
}

TEST_F(PhysicsWorldTest, ForceAddedDuringAFrameActsOnlyOverItsFirstStep) {
    LoadScene("S", [](Scene& scene) {
        GameObject& o = scene.CreateObject("ball");
        o.AddComponent<Rigidbody>().mass = 0.175f;
        o.AddComponent<CircleCollider>();
        o.AddComponent<Pusher>();
    });
    Frames(1); // Update adds the force after this frame's steps
    EXPECT_EQ(Body("ball").Velocity(), Vec3());
    Frames(3); // two steps per frame, the force only in the first
    // 250 / 120 / 0.175 is about 11.9 units/s. Had the force acted in both steps of its frame, the
    // result would be twice that.
    EXPECT_NEAR(Body("ball").Velocity().x, 250 * h / 0.175f, 1e-3);
    EXPECT_NEAR(Body("ball").Velocity().y, 250 * h / 0.175f, 1e-3);
    // Four frames of two steps each, the first frame included.
    EXPECT_EQ(World().StepsTaken(), 8u);
}

TEST_F(PhysicsWorldTest, KinematicBodyIgnoresForcesAndForgetsThem) {
    LoadScene("S", [](Scene& scene) {
        GameObject& o = scene.CreateObject("resting");
        o.AddComponent<Rigidbody>().isKinematic = true;
        o.AddComponent<CircleCollider>();
    });
    Rigidbody& body = Body("resting");
    Frames(1);
    // Two whole frames pass with this force on a kinematic body. It must be dropped then, not kept
    // until the body turns dynamic.
    body.AddForce({150, 150, 0});
    Frames(2);
    EXPECT_EQ(Object("resting").Position(), Vec3());
    body.SetKinematic(false);
    Frames(2);
    EXPECT_EQ(body.Velocity(), Vec3()) << "a force given while kinematic acted later";
}

// ---------------------------------------------------------------- contacts

// Two listeners on each object; the handler sees positions after the step and may change bodies.
TEST_F(PhysicsWorldTest, ContactGoesAfterTheStepToEveryComponentOfBothObjects) {
    LoadScene("S", [](Scene& scene) {
        // Box already adds one Recorder. The second one proves that delivery does not stop at the
        // first listener of an object.
        GameObject& wall = Box(scene, "wall", {5, 0, 0}, {1, 10});
        wall.AddComponent<Recorder>();
        wall.AddComponent<Switcher>();
        GameObject& ball = Ball(scene, "ball", {0, 0, 0}, {20, 0, 0});
        ball.AddComponent<Recorder>();
    });
    // The ball has 4.1 units to go before it touches the face at x = 4.5, about 0.2 s or 13
    // frames. The rest of the time lets it fly clear, so a repeated report would be counted.
    Frames(30);
    for (GameObject* o : {&Object("wall"), &Object("ball")}) {
        auto recorders = o->GetComponents<Recorder>();
        ASSERT_EQ(recorders.size(), 2u);
        for (Recorder* r : recorders)
            ASSERT_EQ(r->Count("contact"), 1) << o->Name();
    }
    const Recorder::Heard& ballHeard = Heard("ball").heard.front();
    EXPECT_EQ(ballHeard.other, "wall");
    // The ball's object already stands where the step left it: touching the wall's face.
    EXPECT_NEAR(ballHeard.selfPosition.x, 4.5f - 0.4f, 0.1f);
    // Full bounce turns 20 into about -20. Losing the velocity in Switcher's round trip would
    // leave it near zero.
    EXPECT_LT(Body("ball").Velocity().x, -19.0f) << "the ball did not bounce back";
}

TEST_F(PhysicsWorldTest, EachBounceIsANewContact) {
    LoadScene("S", [](Scene& scene) {
        physics_test::Walls(scene);
        Ball(scene, "ball", {0, 0, 0}, {15, 0, 0});
    });
    // The ball's centre turns at x = +-8.8, so it hits the right wall at 0.59 s, the left at 1.76
    // s and the right again at 2.93 s. The next hit would come at 4.11 s, just after the end.
    Frames(240); // 4 s at 15 u/s across 17.6 units between the faces: 3 bounces
    EXPECT_EQ(Heard("ball").Count("contact", "WallRight"), 2);
    EXPECT_EQ(Heard("ball").Count("contact", "WallLeft"), 1);
    EXPECT_EQ(Heard("ball").Count("contact"), 3);
}

// ---------------------------------------------------------------- triggers

struct TriggerCase {
    const char* name;
    bool zoneKinematic; // zone with a kinematic body; otherwise a static collider
    // In each case below the zone, the mover or both are triggers, so the pair must report
    // triggers and no contact.
    bool zoneTrigger;
    bool moverKinematic;
    bool moverTrigger;
};

// Shown by name in test listings.
void PrintTo(const TriggerCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes the world fixture and adds the parameter to it, so the cases run with the same scene
// helpers as the plain tests.
class TriggerPairs : public PhysicsWorldTest, public testing::WithParamInterface<TriggerCase> {};

// A mover goes down through a zone, stays in it a while, leaves, and comes back in once.
TEST_P(TriggerPairs, EntersOncePerOverlapWhateverTheBodyTypes) {
    const TriggerCase c = GetParam();
    LoadScene("S", [c](Scene& scene) {
        GameObject& zone = Box(scene, "zone", {0, 0, 0}, {6, 1}, c.zoneTrigger);
        if (c.zoneKinematic) zone.AddComponent<Rigidbody>().isKinematic = true;
        GameObject& mover = Box(scene, "mover", {0, 4, 0}, {0.8f, 0.8f}, c.moverTrigger);
        mover.AddComponent<Rigidbody>().isKinematic = c.moverKinematic;
        mover.AddComponent<Mover>();
    });
    // Half heights of 0.5 and 0.4 make the boxes overlap while the mover is within 0.9 of the
    // zone's centre. It gets there after about 31 frames and is resting inside by frame 70, which
    // must still be one entry.
    Frames(70);
    EXPECT_EQ(Heard("zone").Count("trigger", "mover"), 1);
    EXPECT_EQ(Heard("mover").Count("trigger", "zone"), 1);
    Frames(130); // stayed, left, came back
    EXPECT_EQ(Heard("zone").Count("trigger", "mover"), 2);
    EXPECT_EQ(Heard("mover").Count("trigger", "zone"), 2);
    EXPECT_EQ(Heard("zone").Count("contact"), 0);
}

// The flags follow the field order: zone kinematic, zone trigger, mover kinematic, mover trigger.
// The first and fourth cases have no dynamic body on either side, a pairing for which Box2D makes
// no contacts, so entries there cannot depend on them.
INSTANTIATE_TEST_SUITE_P(
    Bodies, TriggerPairs,
    testing::Values(TriggerCase{"ItemIntoKinematicPaddle", true, false, true, true},
                    TriggerCase{"DynamicItemIntoKinematicPaddle", true, false, false, true},
                    TriggerCase{"DynamicBallIntoStaticFloor", false, true, false, false},
                    TriggerCase{"KinematicItemIntoStaticDestroyer", false, true, true, true},
                    TriggerCase{"DynamicItemIntoStaticDestroyer", false, true, false, true}),
    testing_support::CaseName());

// Both balls start 0.6 above the floor's top at the same speed and arrive in the same step.
// Keeping only one entry per zone and step would lose one of them.
TEST_F(PhysicsWorldTest, TwoBallsEnteringTheFloorInOneStepAreTwoEntries) {
    LoadScene("S", [](Scene& scene) {
        Box(scene, "floor", {0, -12.5f, 0}, {18.4f, 1}, true);
        Ball(scene, "a", {-3, -11, 0}, {0, -20, 0});
        Ball(scene, "b", {3, -11, 0}, {0, -20, 0});
    });
    Frames(20);
    EXPECT_EQ(Heard("floor").Count("trigger", "a"), 1);
    EXPECT_EQ(Heard("floor").Count("trigger", "b"), 1);
    const auto& heard = Heard("floor").heard;
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].step, heard[1].step);
}

TEST_F(PhysicsWorldTest, SwitchingBodyTypeInsideATriggerIsNoNewEntry) {
    LoadScene("S", [](Scene& scene) {
        Box(scene, "zone", {0, 0, 0}, {4, 4}, true);
        GameObject& ball = Ball(scene, "ball", {0, 0, 0}, {});
        // Set while the scene is being built, before the first step, so the ball starts out
        // kinematic.
        ball.GetComponent<Rigidbody>()->isKinematic = true;
    });
    Frames(5);
    // Box2D drops a body's contacts when its type changes, so the overlap starts anew inside the
    // solver. The zone must not hear that as another entry.
    Body("ball").SetKinematic(false);
    Frames(5);
    Body("ball").SetKinematic(true);
    Frames(5);
    EXPECT_EQ(Heard("zone").Count("trigger", "ball"), 1);
}

TEST_F(PhysicsWorldTest, ColliderSizeFollowsTheWorldScale) {
    LoadScene("S", [](Scene& scene) {
        Box(scene, "zone", {0, 0, 0}, {2, 2}, true);
        // The edges of the zone are at x = +-1; a ball of radius 1 at x = 1.7 overlaps it by 0.3,
        // the same ball at half scale misses it by 0.2.
        Ball(scene, "whole", {1.7f, 0, 0}, {}, 1.0f).GetComponent<Rigidbody>()->isKinematic = true;
        GameObject& small = Ball(scene, "small", {-1.7f, 0, 0}, {}, 1.0f);
        small.GetComponent<Rigidbody>()->isKinematic = true;
        small.SetLocalScale({0.5f, 0.5f, 0.5f});
    });
    Frames(3);
    EXPECT_EQ(Heard("zone").Count("trigger", "whole"), 1);
    EXPECT_EQ(Heard("zone").Count("trigger", "small"), 0);
    // Only the scale changes here, not the position. The radius goes back to 1, the edge moves
    // from -1.2 to -0.7, and the next frame's steps must already see the larger shape.
    Object("small").SetLocalScale({1, 1, 1});
    Frames(1);
    EXPECT_EQ(Heard("zone").Count("trigger", "small"), 1);
}

TEST_F(PhysicsWorldTest, UnusableAuthoredSizesAndMassesAreLoggedAndMadeUsable) {
    LoadScene("S", [](Scene& scene) {
        GameObject& flat = Box(scene, "flat", {5, 0, 0}, {0, 4});
        (void)flat;
        GameObject& ball = Ball(scene, "ball", {0, 0, 0}, {});
        ball.GetComponent<Rigidbody>()->mass = 0;
    });
    Frames(1);
    EXPECT_TRUE(log.Contains("box collider of \"flat\" is too small"));
    EXPECT_TRUE(log.Contains("body of \"ball\" has no positive mass"));
    Body("ball").AddForce({600, 0, 0}); // 5 units/s with a mass of 1
    // At 5 units/s the ball needs a little over 0.9 s to reach the wall near x = 5, so after 1.5 s
    // it is on its way back.
    Frames(90);
    EXPECT_NEAR(Body("ball").Velocity().x, -600 * h, 1e-3) << "mass 1, bounced off the flat wall";
    EXPECT_EQ(Heard("flat").Count("contact", "ball"), 1);
}

// ---------------------------------------------------------------- following the transform

TEST_F(PhysicsWorldTest, KinematicChildRidesItsParentAndPushesBalls) {
    LoadScene("S", [](Scene& scene) {
        GameObject& paddle = Box(scene, "paddle", {-5, -10, 0}, {3, 0.5f});
        paddle.SetTag("Player");
        paddle.AddComponent<Rigidbody>().isKinematic = true;
        paddle.AddComponent<Slide>();
        // Nothing moves this object itself. Its place comes from the parent alone, 0.7 above the
        // paddle at y = -9.3, and its body has to follow that world position.
        GameObject& ball = scene.CreateObject("resting", &paddle);
        ball.SetLocalPosition({0, 0.7f, 0});
        auto& body = ball.AddComponent<Rigidbody>();
        body.isKinematic = true;
        body.layer = 1;
        ball.AddComponent<CircleCollider>().radius = 0.4f;
        // A ball lying in the paddle's way, at rest.
        Ball(scene, "lying", {0, -10, 0}, {});
    });
    Frames(31); // the paddle stops at 7.5 in frame 30; bodies follow in the next frame's steps
    const Vec3 paddle = Object("paddle").Position();
    EXPECT_FLOAT_EQ(paddle.x, 7.5f);
    // Asks the physics body rather than the object, whose transform would be right even if the
    // body had stayed behind.
    auto body = World().BodyPosition(Object("resting"));
    ASSERT_TRUE(body);
    EXPECT_NEAR(body->x, 7.5f, 1e-3);
    EXPECT_NEAR(body->y, -9.3f, 1e-3);
    // The paddle must move through the solver with its real speed of 25. A body merely put down at
    // each new place would have no velocity to pass on.
    EXPECT_GT(Body("lying").Velocity().x, 20.0f) << "the moving paddle did not push the ball";
    EXPECT_GE(Heard("paddle").Count("contact", "lying"), 1);
}

TEST_F(PhysicsWorldTest, DynamicBodyFollowsWhereGameCodePutsIt) {
    LoadScene("S", [](Scene& scene) { Ball(scene, "ball", {0, 0, 0}, {6, 0, 0}); });
    Frames(60);
    EXPECT_NEAR(Object("ball").Position().x, 6.0f, 1e-3);
    Object("ball").SetPosition({-4, 2, 0}); // a reset
    // Half a second at the old 6 units/s takes the ball from -4 to -1: moving the object moves the
    // body but keeps its velocity.
    Frames(30);
    EXPECT_NEAR(Object("ball").Position().x, -1.0f, 1e-3);
    EXPECT_NEAR(Object("ball").Position().y, 2.0f, 1e-5);
}

TEST_F(PhysicsWorldTest, SetKinematicRoundTrip) {
    LoadScene("S", [](Scene& scene) {
        GameObject& holder = scene.CreateObject("holder");
        holder.SetPosition({0, -10, 0});
        Ball(scene, "ball", {0, 0, 0}, {0, 12, 0});
    });
    Rigidbody& ball = Body("ball");
    Frames(30);
    EXPECT_NEAR(Object("ball").Position().y, 6.0f, 1e-3);

    // Reset: back under the holder, kinematic and still.
    Object("ball").SetPosition({0, -9.3f, 0});
    // Parenting must keep the world position set just before. The ball is expected to stay at -9.3
    // even though the holder is at -10.
    Object("ball").SetParent(&Object("holder"));
    ball.SetKinematic(true);
    // The flight velocity has to be cleared by hand. A body keeps it while kinematic, so the old
    // 12 units/s would otherwise return at launch.
    ball.SetVelocity({});
    Frames(10);
    EXPECT_TRUE(ball.IsKinematic());
    EXPECT_NEAR(World().BodyPosition(Object("ball"))->y, -9.3f, 1e-4);
    Object("holder").SetPosition({2, -10, 0});
    Frames(1);
    EXPECT_NEAR(World().BodyPosition(Object("ball"))->x, 2.0f, 1e-4);

    // Launch: detached, dynamic, pushed.
    Object("ball").SetParent(nullptr);
    // Must come before AddForce, because a force given to a kinematic body is discarded.
    ball.SetKinematic(false);
    ball.AddForce({250, 250, 0});
    Frames(1);
    EXPECT_FALSE(ball.IsKinematic());
    const float launched = 250 * h / 0.175f;
    EXPECT_NEAR(ball.Velocity().x, launched, 1e-3);
    Frames(59); // 120 steps at that speed
    // The first step already moves the ball at the new speed, so 120 steps of 1/120 s cover
    // exactly one second of travel, about 11.9 units.
    EXPECT_NEAR(Object("ball").Position().x, 2 + launched, 1e-3);
    EXPECT_NEAR(Object("ball").Position().y, -9.3f + launched, 1e-3);
}

TEST_F(PhysicsWorldTest, KinematicFlagSetDirectlyTakesEffectAtTheNextStep) {
    LoadScene("S", [](Scene& scene) { Ball(scene, "ball", {0, 0, 0}, {10, 0, 0}); });
    Frames(6);
    // Writes the field without going through SetKinematic, so the world has to notice the
    // difference itself when it steps.
    Body("ball").isKinematic = true;
    Frames(1);
    const Vec3 held = Object("ball").Position();
    Frames(10);
    EXPECT_EQ(Object("ball").Position(), held);
    Body("ball").isKinematic = false;
    // Six frames are 0.1 s, which at the kept 10 units/s is 1 unit.
    Frames(6);
    EXPECT_NEAR(Object("ball").Position().x, held.x + 1.0f, 1e-3) << "the velocity given before is kept";
}

// ---------------------------------------------------------------- removal during a frame

TEST_F(PhysicsWorldTest, BodiesRemovedOrDeactivatedByHandlersLeaveCleanly) {
    LoadScene("S", [](Scene& scene) {
        for (int i = 0; i < 5; ++i) {
            GameObject& block = Box(scene, "block" + std::to_string(i), {-6.0f + 3 * i, 3, 0}, {1.5f, 0.5f});
            block.AddComponent<Breaker>();
        }
        // The balls touch their blocks after 2.35 units, about 0.08 s, and all five do so in the
        // same step. The handlers therefore run back to back within one delivery.
        for (int i = 0; i < 5; ++i)
            Ball(scene, "ball" + std::to_string(i), {-6.0f + 3 * i, 0, 0}, {0, 30, 0});
    });
    Frames(10);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(runtime().CurrentScene().FindAny("block" + std::to_string(i)), nullptr);
        EXPECT_FALSE(World().HasBody(Object("ball" + std::to_string(i))));
    }
    // Each block broke once, and each copy is a body at rest that took no contact.
    EXPECT_EQ(World().BodyCount(), 5u);
    // Another second shows that nothing removed comes back. The five copies lie on the same point
    // and stay quiet because balls pass through each other.
    Frames(60);
    EXPECT_EQ(World().BodyCount(), 5u);
    EXPECT_FALSE(log.Contains("Error"));
}

TEST_F(PhysicsWorldTest, ObjectPendingRemovalHearsNoSecondContact) {
    // A value no count can have, so the test also fails if OnDestroy never ran.
    hitsSeen = -1;
    LoadScene("S", [](Scene& scene) {
        GameObject& block = Box(scene, "block", {0, 3, 0}, {4, 0.5f});
        block.AddComponent<Once>();
        block.AddComponent<Tally>();
        // Two balls reach the block in the same step.
        Ball(scene, "a", {-1, 0, 0}, {0, 30, 0});
        Ball(scene, "b", {1, 0, 0}, {0, 30, 0});
    });
    Frames(10);
    EXPECT_EQ(hitsSeen, 1);
    // Only the object awaiting removal goes quiet. The ball whose contact is delivered second must
    // still hear of the block that the first one destroyed.
    EXPECT_EQ(Heard("a").Count("contact", "block"), 1);
    EXPECT_EQ(Heard("b").Count("contact", "block"), 1);
}

TEST_F(PhysicsWorldTest, SceneLoadWithBodiesInFlightIsClean) {
    runtime().RegisterScene("Other", [](Scene& scene) { Ball(scene, "fresh", {0, 0, 0}, {1, 0, 0}); });
    LoadScene("S", [](Scene& scene) {
        physics_test::Walls(scene);
        for (int i = 0; i < 10; ++i)
            Ball(scene, "b" + std::to_string(i), {0, 0, 0}, {float(i), 10, 0});
    });
    Frames(20);
    runtime().LoadScene("Other");
    // Only the new scene's ball may have a body afterwards; neither the ten flying balls nor the
    // four walls may leave one behind.
    Frames(2);
    EXPECT_EQ(World().BodyCount(), 1u);
}

// ---------------------------------------------------------------- fast balls and the filter

// A ball just under the game's top speed, at many angles, never crosses a thin block or a wall.
TEST_F(PhysicsWorldTest, FastBallNeverPassesThroughThinBlocksOrWalls) {
    LoadScene("S", [](Scene& scene) {
        Box(scene, "wallLeft", {-9.7f, 0, 0}, {1, 40});
        Box(scene, "wallRight", {9.7f, 0, 0}, {1, 40});
        Box(scene, "top", {0, 13.8f, 0}, {20.4f, 1});
        // Its width of 18.4 reaches exactly from wall face to wall face, so there is no gap at the
        // ends to slip through.
        Box(scene, "thin", {0, 8, 0}, {18.4f, 0.1f}); // a sheet of blocks 0.1 thick
        Box(scene, "bottom", {0, -13, 0}, {20.4f, 1});
        for (int i = 0; i < 24; ++i) {
            const float angle = 0.15f + 1.4f * static_cast<float>(i) / 23.0f; // radians above the x axis
            // At this speed a ball travels about 3.3 units per step, some 33 times the thickness
            // of the sheet. Checking positions only at the ends of steps would miss it.
            const float speed = 399.0f;
            // Even balls start to the left and odd ones to the right, so both side walls are
            // tested.
            const float sign = i % 2 ? 1.0f : -1.0f;
            Ball(scene, "ball" + std::to_string(i), {0, -5, 0},
                 {sign * speed * std::cos(angle), speed * std::sin(angle), 0}, 0.3f);
        }
    });
    // Checked after each frame, because a ball that got through might be back inside by the end.
    for (int frame = 0; frame < 600; ++frame) {
        Frames(1);
        for (int i = 0; i < 24; ++i) {
            const Vec3 p = Object("ball" + std::to_string(i)).Position();
            ASSERT_LT(p.y, 8.0f) << "ball " << i << " crossed the thin block at frame " << frame;
            ASSERT_GT(p.x, -9.2f) << "ball " << i << " frame " << frame;
            ASSERT_LT(p.x, 9.2f) << "ball " << i << " frame " << frame;
            ASSERT_GT(p.y, -12.5f) << "ball " << i << " frame " << frame;
        }
    }
    // Still at full speed: restitution 1 and no friction lose nothing worth a game.
    EXPECT_NEAR(Body("ball5").Velocity().Length(), 399.0f, 4.0f);
    EXPECT_GT(Heard("thin").Count("contact"), 24);
}

TEST_F(PhysicsWorldTest, BallsPassThroughEachOtherOtherBodiesDoNot) {
    LoadScene("S", [](Scene& scene) {
        Ball(scene, "ballA", {-3, 0, 0}, {10, 0, 0});
        Ball(scene, "ballB", {3, 0, 0}, {-10, 0, 0});
        // Built like the balls and differing only in layer, so the layer alone must explain the
        // different outcome.
        GameObject& a = Ball(scene, "crateA", {-3, 5, 0}, {10, 0, 0});
        a.GetComponent<Rigidbody>()->layer = 0;
        GameObject& b = Ball(scene, "crateB", {3, 5, 0}, {-10, 0, 0});
        b.GetComponent<Rigidbody>()->layer = 0;
    });
    Frames(60);
    EXPECT_NEAR(Object("ballA").Position().x, 7.0f, 1e-3);
    EXPECT_NEAR(Object("ballB").Position().x, -7.0f, 1e-3);
    EXPECT_EQ(Heard("ballA").heard.size(), 0u);
    // The crates touch when their centres are 0.8 apart, after 0.26 s, and then fly back. This one
    // ends near -7.8; passing through would have put it at 7.
    EXPECT_LT(Object("crateA").Position().x, -2.0f) << "layer 0 bodies bounce off each other";
    EXPECT_EQ(Heard("crateA").Count("contact", "crateB"), 1);
}

TEST_F(PhysicsWorldTest, SameLayerFlagKeepsOtherLayersApart) {
    LoadScene("S", [](Scene& scene) {
        GameObject& a = Ball(scene, "a", {-3, 0, 0}, {10, 0, 0});
        a.GetComponent<Rigidbody>()->layer = 4;
        // Cleared on this body alone, with the other left as built: one side refusing is enough to
        // keep the pair apart.
        a.GetComponent<Rigidbody>()->collidesWithBodiesOfSameLayer = false;
        GameObject& b = Ball(scene, "b", {3, 0, 0}, {-10, 0, 0});
        b.GetComponent<Rigidbody>()->layer = 4;
    });
    Frames(60);
    EXPECT_EQ(Heard("a").Count("contact", "b"), 0);
    EXPECT_NEAR(Object("a").Position().x, 7.0f, 1e-3);
}

TEST_F(PhysicsWorldTest, RaysStopAtSolidStillBodiesOnly) {
    LoadScene("S", [](Scene& scene) {
        Box(scene, "trigger", {0, 2, 0}, {4, 1}, true);
        Ball(scene, "flying", {0, 4, 0}, {1, 0, 0});
        GameObject& resting = Ball(scene, "resting", {0, 5, 0}, {});
        resting.GetComponent<Rigidbody>()->isKinematic = true;
        GameObject& paddle = Box(scene, "paddle", {0, 6, 0}, {4, 1});
        paddle.AddComponent<Rigidbody>().isKinematic = true;
        Box(scene, "block", {0, 8, 0}, {4, 1});
    });
    Frames(1);
    auto hit = World().CastRay({0, 0}, {0, 20}, 1);
    // The third argument is the ray's layer. With 1 it passes the resting ball, which is on the
    // same layer, while the flying ball is skipped for being dynamic.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->Name(), "paddle"); // through the trigger, the flying and the resting ball
    EXPECT_NEAR(hit->point.y, 5.5f, 1e-3);
    // The normal points back towards the start of the ray, out of the paddle's lower face at 6 -
    // 0.5 = 5.5.
    EXPECT_NEAR(hit->normal.y, -1.0f, 1e-5);
    // Leaving out the paddle lets the ray go on to the next solid box behind it.
    hit = World().CastRay({0, 0}, {0, 20}, 1, &Object("paddle"));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->Name(), "block");
    // On layer 0 the resting ball counts, and it lies in front of the paddle. The flying ball is
    // nearer still but is passed on this layer too.
    EXPECT_EQ(World().CastRay({0, 0}, {0, 20}, 0, &Object("paddle"))->object->Name(), "resting");
    // The boxes reach only to x = 2, so a ray at x = 5 meets nothing and the result is empty.
    EXPECT_FALSE(World().CastRay({5, 0}, {5, 20}, 1));
}

// ---------------------------------------------------------------- repeatability

std::vector<Vec3> PlayBouncingField() {
    // Each run starts from a new runtime and the same seed. The reference below must be taken
    // after the reset, and the scene registered again.
    Runtime::Reset();
    Random::Seed(99);
    Runtime& rt = Runtime::Get();
    rt.RegisterScene("Field", [](Scene& scene) {
        physics_test::Walls(scene);
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 8; ++col)
                Box(scene, "block", {-7.0f + 2.0f * col, 3.0f + 2.4f * row, 0}, {1.8f, 0.8f});
        // Each ball draws angle, speed and x in this order; both runs must draw in the same order
        // to build the same field.
        for (int i = 0; i < 40; ++i) {
            const float a = Random::RangeFloat(0.3f, 2.8f);
            const float speed = Random::RangeFloat(10, 60);
            Ball(scene, "ball", {Random::RangeFloat(-8, 8), -8, 0},
                 {speed * std::cos(a), speed * std::sin(a), 0});
        }
    });
    // The scene has to be in place before the first Step, so that both runs simulate the same
    // number of steps.
    rt.LoadSceneNow("Field");
    for (int i = 0; i < 600; ++i)
        rt.Step(1.0f / 60.0f);
    std::vector<Vec3> out;
    // All the balls share one name, so they are collected by walking the scene. The order of the
    // walk must be the same in both runs for the lists to match.
    rt.CurrentScene().ForEachObject([&](GameObject& o) {
        if (o.Name() == "ball") {
            out.push_back(o.Position());
            out.push_back(o.RequireComponent<Rigidbody>().Velocity());
        }
    });
    return out;
}

TEST_F(PhysicsWorldTest, SameSceneSameStepsSamePositions) {
    const std::vector<Vec3> first = PlayBouncingField();
    const std::vector<Vec3> second = PlayBouncingField();
    // 40 balls with a position and a velocity each. Without this check two empty lists would
    // compare equal and the test would pass.
    ASSERT_EQ(first.size(), 80u);
    // Compared exactly, without a tolerance: a difference in the last bit would grow with each
    // bounce.
    EXPECT_EQ(first, second);
}

} // namespace
