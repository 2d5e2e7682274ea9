// Headless frames of the real play tree (ball, paddle, blocks, items, HUD, bus, physics) on a full
// board of 56 four-hit blocks, with 1, 64, 256 and 1,024 balls kept in flight, for 1,200 frames each;
// a crowd breaks the board sooner, and the counters say for how many frames each count had blocks
// left. The cost of a frame should grow no faster than the number of balls.
#include "engine/automation/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Resources.h"
#include "game/core/NotificationCenter.h"
#include "game/levels/LevelText.h"
#include "game/ui/GuiGlobal.h"
#include "scenes/Identity.h"
#include "scenes/PlayTree.h"
#include "scenes/Templates.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <time.h>

namespace {

using namespace engine;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

int CountBalls() {
    int balls = 0;
    Runtime::Get().CurrentScene().ForEachObject([&](GameObject& o) { balls += o.Tag() == "Ball"; });
    return balls;
}

// Builds the play field on a full board and launches; each doubling posts "DupliBallPlayer" once.
void BuildField(int doublings, const std::string& dataDir) {
    Log::SetEcho(false);
    SetProduct(scenes::Product());
    Runtime::Reset();
    Runtime& runtime = Runtime::Get();
    runtime.GetResources().SetShippedDirectory(TAVRUNE_RESOURCE_DIR);
    runtime.UseDataDirectory(dataDir);
    std::array<int32_t, 56> cells{};
    cells.fill(4);
    Resources::WriteTextFile(dataDir + "/Tavrune/Resources/Levels/1.txt",
                             game::levels::WriteLevelText(1, 999, cells));
    Random::Seed(1);
    scenes::RegisterTemplates(runtime);
    runtime.RegisterScene("Field", [](Scene& scene) {
        GameObject& state = scene.CreateObject("GuiGlobal");
        state.SetActive(false);
        auto& global = state.AddComponent<game::GuiGlobal>();
        global.LevelSelect = 1;
        game::GuiGlobal::GameState = Ref<game::GuiGlobal>(global);
        game::PlayScreen::Current = game::GuiGlobal::GameState;
        scenes::BuildPlayTree(scene, scene.CreateObject("GAME"));
    });
    runtime.LoadSceneNow("Field");
    HeadlessRunner run;
    run.Frames(1);
    // Balls that fall come back up: no floor and a bouncy bottom wall keep every ball in flight.
    Scene& scene = runtime.CurrentScene();
    scene.Find("Floor")->SetActive(false);
    GameObject& bottom = scene.CreateObject("Bottom");
    bottom.SetPosition({0, -14, 0});
    auto& wall = bottom.AddComponent<BoxCollider>();
    wall.size = {20, 1};
    wall.bounciness = 1;
    runtime.GetInput().SetButtonSource("bench", true);
    run.Frames(1);
    runtime.GetInput().SetButtonSource("bench", false);
    run.Frames(60);
    Component& sender = *scene.Find("GameManager")->Components()[0];
    for (int i = 0; i < doublings; ++i) {
        game::NotificationCenter::DefaultCenter().PostNotification(sender, "DupliBallPlayer");
        run.Frames(2);
    }
}

void BM_PlayFrame(benchmark::State& state) {
    const std::string dir = (std::filesystem::temp_directory_path() / "tavrune-frame-bench").string();
    std::filesystem::remove_all(dir);
    // The extra-ball item doubles the balls: n balls are log2(n) doublings of the main ball.
    int doublings = 0;
    while ((int64_t{1} << doublings) < state.range(0))
        ++doublings;
    BuildField(doublings, dir);
    state.counters["balls"] = CountBalls();
    HeadlessRunner run;
    // Splashes come and go with the contacts: the object count is sampled every 16th frame, untimed.
    double objects = 0;
    int samples = 0;
    unsigned frame = 0;
    const uint64_t spawnedBefore = Runtime::Get().Spawned();
    // The worst frame too: a frame in which a crowd of balls hits a wall at once spawns a splash at
    // every ball for each of them, and shows as a stall however cheap the mean is.
    double worst = 0;
    // The stretch played differs with the balls (a crowd clears the board sooner, then the level's
    // end and the win panel follow): the frames played with blocks still on the board say which.
    const GameObject* board = Runtime::Get().CurrentScene().Find("BlockContend");
    int64_t boardFrames = 0;
    int64_t worstFrame = 0, played = 0;
    // The worst frame by the thread's own CPU time too: on a busy machine the wall clock also counts
    // the time the bench was not running.
    double worstCpu = 0;
    for (auto _ : state) {
        const auto begun = std::chrono::steady_clock::now();
        const double cpuBegun = ThreadCpuMs();
        run.Frame();
        const double took =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
        worstCpu = std::max(worstCpu, ThreadCpuMs() - cpuBegun);
        if (took > worst) worst = took, worstFrame = played;
        ++played;
        boardFrames += board->ChildCount() > 0;
        if ((++frame & 15) == 0) {
            state.PauseTiming();
            objects += static_cast<double>(Runtime::Get().CurrentScene().ObjectCount());
            ++samples;
            state.ResumeTiming();
        }
    }
    state.counters["objects"] = samples ? objects / samples : 0;
    // Every wall contact asks every ball for a splash: spawns per frame grow with the square of the balls.
    state.counters["spawns"] = static_cast<double>(Runtime::Get().Spawned() - spawnedBefore) /
                               static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["worst_ms"] = worst;
    state.counters["board_frames"] = static_cast<double>(boardFrames);
    state.counters["worst_at"] = static_cast<double>(worstFrame);
    state.counters["worst_cpu_ms"] = worstCpu;
    state.counters["blocks_left"] =
        static_cast<double>(Runtime::Get().CurrentScene().Find("BlockContend")->ChildCount());
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    Runtime::Reset();
    std::filesystem::remove_all(dir);
}
// Ball counts, not doublings. A fixed number of frames from the launch; "board_frames" says how many
// of them had blocks left.
BENCHMARK(BM_PlayFrame)
    ->ArgName("balls")
    ->Arg(1)
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1200);

// A lost life with every ball in flight, then the next launch: "ResetBall" brings every ball back onto
// the paddle, and the launch removes all but the first (the paddle's "DeleteDupli"). Two frames, each
// of which walks or removes every ball at once.
void BM_ResetAndLaunch(benchmark::State& state) {
    const std::string dir = (std::filesystem::temp_directory_path() / "tavrune-frame-bench").string();
    int doublings = 0;
    while ((int64_t{1} << doublings) < state.range(0))
        ++doublings;
    HeadlessRunner run;
    int left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        BuildField(doublings, dir);
        Runtime& runtime = Runtime::Get();
        Component& sender = *runtime.CurrentScene().Find("GameManager")->Components()[0];
        state.ResumeTiming();
        game::NotificationCenter::DefaultCenter().PostNotification(sender, "ResetPlayer");
        game::NotificationCenter::DefaultCenter().PostNotification(sender, "ResetBall");
        run.Frame();
        runtime.GetInput().SetButtonSource("bench", true);
        run.Frame();
        state.PauseTiming();
        runtime.GetInput().SetButtonSource("bench", false);
        left = CountBalls();
        Runtime::Reset();
        state.ResumeTiming();
    }
    state.counters["balls_left"] = left;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ResetAndLaunch)
    ->ArgName("balls")
    ->Arg(256)
    ->Arg(1024)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5);

} // namespace

BENCHMARK_MAIN();
