// The ball: launch by held input or the on-screen control, the continuous launch force, reset onto the
// paddle, the boost rule's strict limits, and extra balls.
#include "tests/common/CaseName.h"
#include "tests/game/actors/ActorFixture.h"

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/actors/BallController.h"
#include "game/actors/PlayerController.h"
#include "game/actors/TouchController.h"

#include <any>
#include <ostream>
#include <vector>

using namespace engine;
using game::BallController;

namespace {

class Ball : public play_testing::ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        GameObject& start = scene().CreateObject("PressStart");
        press = &start.AddComponent<game::TouchController>();
        paddle = &scene().CreateObject("Paddle");
        paddle->SetPosition({0, -10, 0});
        paddle->SetTag("Player");
        paddle->AddComponent<Rigidbody>().isKinematic = true;
        paddle->AddComponent<BoxCollider>().size = {3, 0.5f};
        paddle->AddComponent<game::PlayerController>();
        // The paddle's controls are never pressed here.
        auto& left = scene().CreateObject("PressLeft").AddComponent<game::TouchController>();
        auto& right = scene().CreateObject("PressRight").AddComponent<game::TouchController>();
        paddle->GetComponent<game::PlayerController>()->PressLeft = left;
        paddle->GetComponent<game::PlayerController>()->PressRight = right;
        main = &MakeBall(*paddle);
        Frames(1);
    }

    BallController& MakeBall(GameObject& parent) {
        GameObject& ball = scene().CreateObject("Ball", &parent);
        ball.SetLocalPosition({0, 0.7f, 0});
        ball.SetTag("Ball");
        auto& body = ball.AddComponent<Rigidbody>();
        body.isKinematic = true;
        body.mass = 1;
        body.layer = 1;
        ball.AddComponent<CircleCollider>().radius = 0.35f;
        auto& controller = ball.AddComponent<BallController>();
        controller.Bar = parent;
        controller.PressStart = *press;
        return controller;
    }

    void HoldJump(bool held) { runtime().GetInput().SetButtonSource("test", held); }
    static Rigidbody& Body(BallController& ball) { return ball.gameObject().RequireComponent<Rigidbody>(); }
    static void Boost(BallController& ball, int32_t amount) {
        ball.AddBallForce(Notification(Ref<Component>(), "AddBallForce", std::any(amount)));
    }

    game::TouchController* press = nullptr;
    GameObject* paddle = nullptr;
    BallController* main = nullptr;
};

TEST_F(Ball, HeldJumpLaunchesWithAContinuousForce) {
    recorder->Clear();
    HoldJump(true);
    Frames(1);
    EXPECT_TRUE(main->IsInGame());
    EXPECT_EQ(recorder->Entries(), (std::vector<std::string>{"DeleteDupli"}));
    EXPECT_EQ(main->gameObject().Parent(), nullptr);
    EXPECT_FALSE(Body(*main).IsKinematic());
    EXPECT_EQ(Body(*main).PendingForce(), Vec3(250, 250, 0));
    Frames(1);
    // One fixed step of the force: dv = F dt / m, the same on both axes.
    const float dv = 250 * PhysicsWorld::FixedStep / 1.0f;
    EXPECT_NEAR(Body(*main).Velocity().x, dv, 1e-3f);
    EXPECT_NEAR(Body(*main).Velocity().y, dv, 1e-3f);
    EXPECT_EQ(Body(*main).PendingForce(), Vec3(0, 0, 0));
}

TEST_F(Ball, TheOnScreenControlLaunchesToo) {
    Frames(3);
    EXPECT_FALSE(main->IsInGame());
    press->OnPointerDown();
    Frames(1);
    EXPECT_TRUE(main->IsInGame());
}

TEST_F(Ball, WithoutItsLaunchControlTheFrameStepFailsEveryFrame) {
    main->PressStart = Ref<game::TouchController>();
    Frames(2);
    int failures = 0;
    for (const std::string& line : log.Lines())
        failures += line.find("BallController") != std::string::npos ? 1 : 0;
    EXPECT_GE(failures, 2);
    HoldJump(true); // "Jump" is asked first, so the missing control does not matter then
    Frames(1);
    EXPECT_TRUE(main->IsInGame());
}

TEST_F(Ball, ResetBringsItBackOntoThePaddleAtRest) {
    const Vec3 start = main->gameObject().Position();
    HoldJump(true);
    Frames(1);
    HoldJump(false);
    Frames(30);
    ASSERT_GT(main->gameObject().Position().y, start.y + 1);
    Post("ResetBall");
    EXPECT_EQ(main->gameObject().Position(), start);
    EXPECT_EQ(main->gameObject().Parent(), paddle);
    EXPECT_FALSE(main->IsInGame());
    EXPECT_TRUE(Body(*main).IsKinematic());
    EXPECT_EQ(Body(*main).Velocity(), Vec3(0, 0, 0));
    // Held through a reset, the launch input launches again at the next frame.
    HoldJump(true);
    Post("ResetBall");
    Frames(1);
    EXPECT_TRUE(main->IsInGame());
}

struct BoostCase {
    const char* name;
    bool launched;
    float speed;
    int32_t amount;
    bool applied;
};

// Shown by name in test listings.
void PrintTo(const BoostCase& c, std::ostream* os) {
    *os << c.name;
}

class BallBoost : public Ball, public testing::WithParamInterface<BoostCase> {};

TEST_P(BallBoost, OnlyBelowTheLimitAndInPlay) {
    const BoostCase& c = GetParam();
    if (c.launched) {
        HoldJump(true);
        Frames(1);
        HoldJump(false);
        Frames(1);
        Body(*main).SetVelocity({c.speed, 0, 0});
    }
    Boost(*main, c.amount);
    const float f = c.applied ? static_cast<float>(c.amount) : 0.0f;
    EXPECT_EQ(Body(*main).PendingForce(), Vec3(f, f, 0));
}

INSTANTIATE_TEST_SUITE_P(Limits, BallBoost,
                         testing::Values(BoostCase{"Resting", false, 0, 40, false},
                                         BoostCase{"PaddleContact", true, 20, 40, true},
                                         BoostCase{"SpeedItem", true, 20, 350, true},
                                         BoostCase{"SpeedAtTheLimit", true, 400, 40, false},
                                         BoostCase{"SpeedJustBelow", true, 399.5f, 40, true},
                                         BoostCase{"AmountAtTheLimit", true, 20, 400, false},
                                         BoostCase{"AmountJustBelow", true, 20, 399, true}),
                         testing_support::CaseName());

TEST_F(Ball, ABoostWithoutAnAmountIsLoggedAndPlayGoesOn) {
    HoldJump(true);
    Frames(1);
    HoldJump(false);
    Frames(1);
    Post("AddBallForce");
    EXPECT_EQ(Body(*main).PendingForce(), Vec3(0, 0, 0));
    EXPECT_TRUE(log.Contains("BallController"));
    EXPECT_TRUE(main->IsInGame());
    // The next boost with its amount works as ever.
    Boost(*main, 40);
    EXPECT_EQ(Body(*main).PendingForce(), Vec3(40, 40, 0));
}

TEST_F(Ball, EveryBallInPlayMakesOneSmallerCopyAtTheStart) {
    const Vec3 start = main->gameObject().Position();
    HoldJump(true);
    Frames(1);
    HoldJump(false);
    Frames(1);
    Post("DupliBallPlayer"); // one ball: one copy
    Frames(1);
    Post("DupliBallPlayer"); // two balls: two copies
    std::vector<BallController*> balls;
    scene().ForEachObject([&](GameObject& o) {
        if (auto* b = o.GetComponent<BallController>()) balls.push_back(b);
    });
    ASSERT_EQ(balls.size(), 4u);
    int copiesAtStart = 0;
    for (BallController* b : balls) {
        if (b == main) continue;
        EXPECT_EQ(b->gameObject().LocalScale(), Vec3(0.8f, 0.8f, 0.8f));
        EXPECT_FALSE(b->IsInGame());
        EXPECT_EQ(b->Bar.TryGet(), paddle);
        EXPECT_FALSE(Body(*b).IsKinematic()) << "made by a ball in play: it flies off";
        copiesAtStart += b->gameObject().Position() == start ? 1 : 0;
    }
    EXPECT_GE(copiesAtStart, 2) << "the two newest copies have not moved yet";
    // Their push of 150 per axis acts over the next step, up and to the right.
    Frames(1);
    const float dv = 150 * PhysicsWorld::FixedStep / 1.0f;
    for (BallController* b : balls) {
        if (b == main) continue;
        EXPECT_GE(Body(*b).Velocity().x, dv - 1e-3f);
        EXPECT_GE(Body(*b).Velocity().y, dv - 1e-3f);
    }
}

// The extra-ball item is caught inside a physics step; the frame's further steps move the copy
// before it starts. Its start point is still the spawn point, where every reset brings it back.
TEST_F(Ball, ACopyMadeInsideAPhysicsStepRestsAtTheSpawnPointAfterAReset) {
    const Vec3 start = main->gameObject().Position();
    HoldJump(true);
    Frames(1);
    HoldJump(false);
    Frames(1);
    Post("DupliBallPlayer");
    runtime().Service<PhysicsWorld>().Simulate(1.0f / 60.0f); // the rest of the frame's steps
    BallController* copy = nullptr;
    for (const auto& root : scene().Roots())
        if (auto* b = root->GetComponent<BallController>(); b && b != main) copy = b;
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->gameObject().Position(), start) << "the copy should have moved before it starts";
    Frames(3);
    Post("ResetBall");
    EXPECT_EQ(copy->gameObject().Position(), start);
    EXPECT_EQ(main->gameObject().Position(), start);
}

TEST_F(Ball, ACopyOfARestingBallHangsUntilTheNextLaunchThenSurplusOnesGo) {
    const Vec3 start = main->gameObject().Position();
    Post("DupliBallPlayer");
    Frames(20);
    GameObject* copy = nullptr;
    for (const auto& root : scene().Roots())
        if (root->GetComponent<BallController>()) copy = root.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Position(), start) << "a kinematic copy ignores its push";
    // Launch both, then bring both back: the copy rests on the paddle after the main ball.
    HoldJump(true);
    Frames(1);
    HoldJump(false);
    EXPECT_TRUE(copy->RequireComponent<BallController>().IsInGame());
    Frames(10);
    Post("ResetBall");
    ASSERT_EQ(paddle->ChildCount(), 2);
    EXPECT_EQ(&paddle->Child(0), &main->gameObject());
    EXPECT_EQ(&paddle->Child(1), copy);
    // The next launch removes every resting ball but the first child, at the end of that frame.
    const std::weak_ptr<GameObject> watched = copy->weak_from_this();
    HoldJump(true);
    Frames(1);
    EXPECT_TRUE(watched.expired());
    int balls = 0;
    scene().ForEachObject([&](GameObject& o) { balls += o.GetComponent<BallController>() ? 1 : 0; });
    EXPECT_EQ(balls, 1);
}

// Each ball keeps one splash. Asked again in the same frame at the same point, the new splash already
// there answers the ask; asked after the ball moved or in a later frame, it spawns a new one and the
// one before ends with the frame. Splashes of different balls do not end each other, and a copy
// starts without one.
TEST_F(Ball, ABallKeepsOnlyItsNewestSplash) {
    auto splashes = [&] {
        std::vector<std::weak_ptr<GameObject>> found;
        for (const auto& root : scene().Roots())
            if (root->Name() == "Splash") found.push_back(root);
        return found;
    };
    Post("ActiEfectSplash");
    Post("ActiEfectSplash");
    auto first = splashes();
    ASSERT_EQ(first.size(), 1u) << "asked twice at one point in one frame: one splash there";
    EXPECT_FALSE(first[0].lock()->IsDestroyPending());
    EXPECT_EQ(first[0].lock()->Position(), main->gameObject().Position());

    Frames(1);
    Post("ActiEfectSplash");
    auto both = splashes();
    ASSERT_EQ(both.size(), 2u) << "a later frame's ask spawns one";
    EXPECT_TRUE(both[0].lock()->IsDestroyPending());
    EXPECT_FALSE(both[1].lock()->IsDestroyPending());
    Frames(1);
    EXPECT_TRUE(both[0].expired()) << "the one before ends with the frame";
    ASSERT_EQ(splashes().size(), 1u);
    EXPECT_EQ(splashes()[0].lock(), both[1].lock());

    // Moved within a frame, the ball asks for a splash where it is now.
    Post("ActiEfectSplash");
    main->gameObject().SetPosition(main->gameObject().Position() + engine::Vec3{0.5f, 0, 0});
    Post("ActiEfectSplash");
    std::vector<std::weak_ptr<GameObject>> live;
    for (const auto& s : splashes())
        if (!s.lock()->IsDestroyPending()) live.push_back(s);
    ASSERT_EQ(live.size(), 1u) << "the splash at the first point ends too";
    EXPECT_EQ(live[0].lock()->Position(), main->gameObject().Position());
    EXPECT_EQ(splashes().size(), 3u) << "two asks at two points spawned two";
    // Left alone, the newest lives its own time out.
    Frames(10);
    EXPECT_FALSE(live[0].expired());
    Frames(10);
    EXPECT_TRUE(live[0].expired());
}

TEST_F(Ball, EveryBallKeepsASplashOfItsOwn) {
    MakeBall(*paddle);
    Frames(1);
    Post("ActiEfectSplash");
    Post("DupliBallPlayer"); // two copies, made after the first two splashes
    Frames(1);
    Post("ActiEfectSplash");
    EXPECT_EQ(CountAll("Splash"), 6);
    EXPECT_EQ(CountLive("Splash"), 4) << "the first two end; the copies had none to end";
    Frames(1);
    EXPECT_EQ(CountAll("Splash"), 4) << "one each for the four balls";
}

} // namespace
