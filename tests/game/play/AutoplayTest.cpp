// The autoplay driver on real physics: landing prediction, ball choice, launching, and a paddle that
// keeps a bouncing ball in play.
#include "game/play/Autoplay.h"

#include "tests/common/TestRuntime.h"
#include "tests/engine/physics/PhysicsScene.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using game::Autoplay;
using physics_test::Ball;
using physics_test::Box;
using physics_test::Recorder;

namespace {

// The paddle as the game moves it: the raw axis at 25 units per second, clamped to +-7.5.
struct AxisPaddle : ComponentT<AxisPaddle> {
    static constexpr std::string_view ClassName = "AxisPaddle";
    void Update() override {
        const float direction = Runtime::Get().GetInput().GetAxisRaw("Horizontal");
        Vec3 p = gameObject().Position();
        p.x = std::clamp(p.x + direction * 25 * Time::DeltaTime(), -7.5f, 7.5f);
        gameObject().SetPosition(p);
    }
};

// A ball that rests on the paddle until "Jump" and goes back onto it when it falls on the floor.
struct RestingBall : ComponentT<RestingBall> {
    static constexpr std::string_view ClassName = "RestingBall";
    int launches = 0;
    void Update() override {
        Rigidbody& body = gameObject().RequireComponent<Rigidbody>();
        if (!body.IsKinematic() || !Runtime::Get().GetInput().GetButton("Jump")) return;
        ++launches;
        gameObject().SetParent(nullptr);
        body.SetKinematic(false);
        body.AddForce({250, 250, 0});
    }
    void OnTriggerEnter(GameObject& other) override {
        if (other.Name() != "floor") return;
        GameObject* paddle = gameObject().OwnerScene().Find("paddle");
        gameObject().SetPosition(paddle->Position() + Vec3(0, 0.7f, 0));
        gameObject().SetParent(paddle);
        gameObject().RequireComponent<Rigidbody>().SetKinematic(true);
        gameObject().RequireComponent<Rigidbody>().SetVelocity({});
    }
};

// The field below: tags of its own, walls' inner faces at x +-9.2 and y 13.3, the paddle within +-7.5.
Autoplay::Field TestField() {
    return {"Player", "Ball", 9.2f, 13.3f, 7.5f};
}

class AutoplayTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        autoplay = &runtime().Service<game::Autoplay>();
        autoplay->field = TestField();
        autoplay->Enable(true);
    }
    // Walls, a floor trigger below a kinematic paddle (tag "Player") and a few fixed blocks.
    static GameObject& Field(Scene& scene) {
        Box(scene, "WallLeft", {-9.7f, 0.5f, 0}, {1, 30});
        Box(scene, "WallRight", {9.7f, 0.5f, 0}, {1, 30});
        Box(scene, "WallTop", {0, 13.8f, 0}, {20.4f, 1});
        Box(scene, "floor", {0, -12.5f, 0}, {18.4f, 1}, true);
        for (int i = 0; i < 5; ++i)
            Box(scene, "block", {-6.0f + 3.1f * i, 5.5f + (i % 2) * 2.4f, 0}, {1.8f, 0.9f});
        GameObject& paddle = Box(scene, "paddle", {0, -10, 0}, {3, 0.5f});
        paddle.SetTag("Player");
        paddle.AddComponent<Rigidbody>().isKinematic = true;
        paddle.AddComponent<AxisPaddle>();
        return paddle;
    }
    Autoplay* autoplay = nullptr;
};

TEST(AutoplayPredict, FoldsThePathAtTheSideWalls) {
    struct Case {
        Vec2 position, velocity;
        float expected;
    };
    // Two seconds of flight between walls at +-9.
    const Case cases[] = {
        {{0, 10}, {0, -5}, 0},    // straight down
        {{0, 10}, {4, -10}, 8},   // lands before the wall
        {{0, 10}, {12, -10}, -6}, // 24 to the right: 9 to the wall, 15 back
        {{0, 10}, {-12, -10}, 6}, // the same to the left
        {{0, 10}, {40, -10}, 8},  // 80: across the field four times, then 17 more
        {{5, -2}, {3, 2}, 7},     // rising: 11 folds back to 7
    };
    for (const Case& c : cases) {
        const float got = Autoplay::PredictX(c.position, c.velocity, c.position.y + c.velocity.y * 2, 9);
        EXPECT_NEAR(got, c.expected, 1e-4) << "from x " << c.position.x << " at vx " << c.velocity.x;
    }
}

TEST_F(AutoplayTest, SteersTowardTheBallThatComesDownFirst) {
    LoadScene("S", [](Scene& scene) {
        Field(scene);
        Ball(scene, "slow", {-6, 8, 0}, {0, -4, 0});  // 4.1 s away
        Ball(scene, "fast", {6, 2, 0}, {0, -12, 0});  // 1 s away
        Ball(scene, "rising", {-3, 0, 0}, {0, 5, 0}); // not coming down yet
    });
    Frames(2);
    ASSERT_NE(autoplay->TargetBall(), nullptr);
    EXPECT_EQ(autoplay->TargetBall()->Name(), "fast");
    EXPECT_NEAR(autoplay->TargetX(), 6.0f, 0.05f);
    EXPECT_EQ(runtime().GetInput().GetAxisRaw("Horizontal"), 1.0f);
    Frames(40);
    EXPECT_NEAR(runtime().CurrentScene().Find("paddle")->Position().x, 6.0f, 0.35f + 1e-3);
    EXPECT_EQ(runtime().GetInput().GetAxisRaw("Horizontal"), 0.0f) << "the paddle jitters at its target";
}

// The tags and measures come from the game; a driver that was given none plays nothing.
TEST_F(AutoplayTest, WithoutTheGamesFieldItFindsNoPaddleAndStandsStill) {
    autoplay->field = {};
    LoadScene("S", [](Scene& scene) {
        Field(scene);
        Ball(scene, "fast", {6, 2, 0}, {0, -12, 0});
    });
    Frames(10);
    EXPECT_EQ(autoplay->TargetBall(), nullptr);
    EXPECT_EQ(runtime().GetInput().GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_NEAR(runtime().CurrentScene().Find("paddle")->Position().x, 0.0f, 1e-4);
}

TEST_F(AutoplayTest, LaunchesARestingBallAfterAPauseAndLetsGoWhenTurnedOff) {
    LoadScene("S", [](Scene& scene) {
        GameObject& paddle = Field(scene);
        GameObject& ball = Ball(scene, "ball", {0, -9.3f, 0}, {});
        ball.SetParent(&paddle);
        ball.GetComponent<Rigidbody>()->isKinematic = true;
        ball.AddComponent<RestingBall>();
    });
    Frames(20);
    EXPECT_FALSE(runtime().GetInput().GetButton("Jump")) << "launched without a pause";
    Frames(20);
    RestingBall& ball = runtime().CurrentScene().Find("ball")->RequireComponent<RestingBall>();
    EXPECT_EQ(ball.launches, 1);
    Frames(2);
    EXPECT_FALSE(runtime().GetInput().GetButton("Jump")) << "Jump is still held with the ball in play";

    runtime().GetInput().SetAxisSource(Autoplay::InputSource, 1.0f);
    autoplay->Enable(false);
    EXPECT_EQ(runtime().GetInput().GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_FALSE(autoplay->Enabled());
}

// Two minutes of play from several starts: the paddle is under the ball every time it comes down.
// (With the game's boosts a ball can get faster than a 25 units/s paddle can follow across the
// field; that is the game's difficulty, not the driver's.)
TEST_F(AutoplayTest, KeepsTheBallInPlayCatchAfterCatch) {
    for (float start : {-5.0f, 0.5f, 6.0f}) {
        Runtime::Reset();
        runtime().Service<game::Autoplay>().field = TestField();
        runtime().Service<game::Autoplay>().Enable(true);
        runtime().RegisterScene("S", [start](Scene& scene) {
            GameObject& paddle = Field(scene);
            paddle.SetPosition({start, -10, 0});
            GameObject& ball = Ball(scene, "ball", {start, -9.3f, 0}, {});
            ball.SetParent(&paddle);
            ball.GetComponent<Rigidbody>()->isKinematic = true;
            ball.AddComponent<RestingBall>();
        });
        runtime().LoadSceneNow("S");
        Frames(120 * 60);
        GameObject& ball = *runtime().CurrentScene().Find("ball");
        EXPECT_EQ(ball.RequireComponent<RestingBall>().launches, 1)
            << "the ball fell on the floor, start " << start;
        EXPECT_EQ(ball.RequireComponent<Recorder>().Count("trigger", "floor"), 0) << start;
        EXPECT_GE(
            runtime().CurrentScene().Find("paddle")->RequireComponent<Recorder>().Count("contact", "ball"),
            20)
            << start;
    }
}

} // namespace
