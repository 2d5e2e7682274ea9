// One frame (1/60 s: two fixed physics steps and their events) with 1, 64, 100, 500 and 1000 balls
// bouncing in a walled field over a board of 56 blocks, a kinematic paddle and the floor trigger.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

using namespace engine;

namespace {

// The board's cell centres (columns A..H, rows 1..7).
constexpr float Columns[8] = {-7.09f, -5.07f, -3.05f, -1.0f, 1.03f, 3.05f, 5.07f, 7.19f};
constexpr float Rows[7] = {10.35f, 7.92f, 5.52f, 3.09f, 0.93f, -1.5f, -3.83f};

// A collider with no Rigidbody, for things that stay put. The object is returned so that the
// caller can turn it into something else, as the floor and the paddle do.
GameObject& Solid(Scene& scene, const std::string& name, Vec3 at, Vec2 size) {
    GameObject& o = scene.CreateObject(name);
    o.SetPosition(at);
    o.AddComponent<BoxCollider>().size = size;
    return o;
}

// Runs inside LoadSceneNow and draws its random numbers there, so the seed must be set before the
// scene is loaded.
void BuildField(Scene& scene, int balls) {
    Solid(scene, "WallLeft", {-9.7f, 0.5f, 0}, {1, 30});
    Solid(scene, "WallRight", {9.7f, 0.5f, 0}, {1, 30});
    Solid(scene, "WallTop", {0, 13.8f, 0}, {20.4f, 1});
    // Its top is at y -13.5, below the floor volume (-13 to -12): a ball passes through the
    // trigger, then bounces back up and stays in the field.
    Solid(scene, "WallBottom", {0, -14.0f, 0}, {20.4f, 1});
    // The floor volume the balls keep falling into, as in a lost-ball rush.
    Solid(scene, "Floor", {0, -12.5f, 0}, {18.4f, 1}).GetComponent<BoxCollider>()->isTrigger = true;
    for (float x : Columns)
        for (float y : Rows)
            Solid(scene, "Block", {x, y, 0}, {1.8f, 0.9f});
    GameObject& paddle = Solid(scene, "Paddle", {0, -10, 0}, {3, 0.5f});
    paddle.SetTag("Player");
    paddle.AddComponent<Rigidbody>().isKinematic = true;
    for (int i = 0; i < balls; ++i) {
        GameObject& ball = scene.CreateObject("Ball");
        ball.SetTag("Ball");
        // Clear of everything at the start: with radius 0.4 a ball reaches at most x 8.9 (wall
        // face 9.2) and y -9.4 to -4.6, between the paddle's top at -9.75 and the lowest blocks'
        // underside at -4.28.
        ball.SetPosition({Random::RangeFloat(-8.5f, 8.5f), Random::RangeFloat(-9.0f, -5.0f), 0});
        auto& body = ball.AddComponent<Rigidbody>();
        body.layer = 1;
        // At speed 60 a ball covers one unit per frame, more than a block's height of 0.9.
        body.continuous = true;
        body.mass = 0.175f;
        // Radians: the sine is positive over this whole range, so every ball sets off upwards,
        // towards the blocks.
        const float angle = Random::RangeFloat(0.2f, 2.9f);
        const float speed = Random::RangeFloat(15.0f, 60.0f);
        body.SetVelocity({speed * std::cos(angle), speed * std::sin(angle), 0});
        auto& circle = ball.AddComponent<CircleCollider>();
        circle.radius = 0.4f;
        circle.bounciness = 1;
        circle.friction = 0;
    }
}

void BM_PhysicsFrame(benchmark::State& state) {
    const int balls = static_cast<int>(state.range(0));
    Log::SetEcho(false);
    Runtime::Reset();
    // The same seed gives each run with the same ball count the same places, angles and speeds.
    // Adding or reordering draws in BuildField changes the field being measured.
    Random::Seed(7);
    Runtime& runtime = Runtime::Get();
    runtime.RegisterScene("Field", [balls](Scene& scene) { BuildField(scene, balls); });
    runtime.LoadSceneNow("Field");
    for (int i = 0; i < 60; ++i)
        runtime.Step(1.0f / 60.0f); // bodies made, balls spread out
    for (auto _ : state)
        runtime.Step(1.0f / 60.0f);
    // Read before the Reset below, which discards the runtime's state.
    state.counters["bodies"] = static_cast<double>(runtime.Service<PhysicsWorld>().BodyCount());
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    Runtime::Reset();
}

BENCHMARK(BM_PhysicsFrame)->Arg(1)->Arg(64)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
