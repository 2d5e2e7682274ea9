// Drawing costs. Google Benchmark cases on the software renderer at 720 x 1280:
//   FullBoardFrame      a play frame: 56 blocks, walls, ball, paddle, HUD texts and controls, the ball
//   moving;
//                       /1 draws only what changed (as the window does with the software renderer), /0
//                       draws every frame whole
//   BlockHitFrame       the same with one block changing its look every frame (the kept layer is rebuilt)
//   IdleFrame           a frame in which nothing changed: the check that skips drawing
//   Screenshot          a whole screenshot with a fresh drawer (pictures come from the shared cache)
//   PaintLook           painting one of the main menu's pictures at the size the window paints it, in
//                       bands as the window does (the menu's first frame paints each of them once)
// With "--window SECONDS [idle|moving]" it opens a real window instead, runs the loop for that long and
// prints the share of one core the process used (run it under xvfb-run -a on a machine without display).
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/ArtPainter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneDrawer.h"
#include "engine/render/Screenshot.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Widgets.h"
#include "engine/window/Window.h"
#include "scenes/Art.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace engine;

namespace {

constexpr float ColumnX[8] = {-7.09f, -5.07f, -3.05f, -1.0f, 1.03f, 3.05f, 5.07f, 7.19f};
constexpr float RowY[7] = {10.35f, 7.92f, 5.52f, 3.09f, 0.93f, -1.5f, -3.83f};
const char* const Looks[] = {"Wire", "Choco", "Solid", "Undes", "Solid2", "Undes3", "StarBlock1", "Choco2"};

GameObject& Thing(Scene& s, const char* name, const char* look, Vec3 at, Vec2 size, int order,
                  Shape shape = Shape::Box) {
    GameObject& o = s.CreateObject(name);
    o.SetPosition(at);
    auto& r = o.AddComponent<Renderer>();
    r.material = Material(look);
    r.size = size;
    r.order = order;
    r.shape = shape;
    return o;
}

template <class W> W& Widget(Scene& s, const char* name, UiRect rect) {
    auto& w = s.CreateObject(name).AddComponent<W>();
    w.rect = rect;
    return w;
}

// The play screen as the game lays it out.
void BuildPlayScreen(Scene& s) {
    Thing(s, "Field", "Background", {0, 1, 0}, {18.4f, 26}, -100);
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 8; ++col)
            Thing(s, "Block", Looks[(row + col) % 8], {ColumnX[col], RowY[row], 0}, {1.9f, 1.0f}, 0);
    Thing(s, "WallLeft", "Wall", {-9.4f, 0, 0}, {0.4f, 27}, 5);
    Thing(s, "WallRight", "Wall", {9.4f, 0, 0}, {0.4f, 27}, 5);
    Thing(s, "WallTop", "Wall", {0, 13.5f, 0}, {19.2f, 0.4f}, 5);
    Thing(s, "Paddle", "Paddle", {0, -10, 0}, {3.2f, 0.6f}, 20);
    Thing(s, "Ball", "Ball", {0, -9.3f, 0}, {0.7f, 0.7f}, 25, Shape::Circle);
    Widget<Image>(s, "TopBar", {0, 0, 720, 132}).sprite = "Panel";
    Widget<Image>(s, "CoinIcon", {20, 34, 60, 60}).sprite = "CoinIcon";
    Widget<Text>(s, "Score", {90, 30, 140, 70}).text = "1250";
    Widget<Image>(s, "HeartIcon", {238, 34, 60, 60}).sprite = "HeartIcon";
    Widget<Text>(s, "Lives", {300, 30, 100, 70}).text = "3";
    Widget<Text>(s, "Level", {400, 30, 120, 70}).text = "Level 7";
    for (int i = 0; i < 3; ++i)
        Widget<Image>(s, "Star", {528.0f + i * 48, 12, 48, 48}).sprite = i == 0 ? "StarEarned1" : "StarEmpty";
    Widget<Button>(s, "Pause", {620, 70, 60, 60}).sprite = "PauseIcon";
    Widget<Image>(s, "PressLeft", {16, 1112, 210, 152}).sprite = "ArrowLeft";
    Widget<Image>(s, "PressStart", {255, 1112, 210, 152}).sprite = "LaunchIcon";
    Widget<Image>(s, "PressRight", {494, 1112, 210, 152}).sprite = "ArrowRight";
}

void Prepare() {
    Runtime::Reset();
    scenes::RegisterArt();
    Runtime::Get().GetResources().SetShippedDirectory(TAVRUNE_RESOURCE_DIR);
    Runtime::Get().RegisterScene("Play", BuildPlayScreen);
    Runtime::Get().LoadSceneNow("Play");
}

struct Target {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ~Target() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

void FullBoardFrame(benchmark::State& state) {
    Prepare();
    Target target;
    SceneDrawer drawer(target.renderer);
    drawer.DrawChangesOnly(state.range(0) != 0);
    Scene& scene = Runtime::Get().CurrentScene();
    GameObject* ball = scene.Find("Ball");
    for (int i = 0; i < 5; ++i)
        drawer.Draw(scene, 720, 1280); // pictures made, layer kept
    float x = 0;
    for (auto _ : state) {
        x = x > 7 ? -7 : x + 0.1f;
        ball->SetPosition({x, -5, 0});
        drawer.Draw(scene, 720, 1280);
        SDL_RenderFlush(target.renderer);
    }
    state.counters["worldItems"] = drawer.LastStats().worldItems;
    state.counters["keptItems"] = drawer.LastStats().staticItems;
    state.counters["drawnPixels"] = static_cast<double>(drawer.LastStats().changedPixels);
}
BENCHMARK(FullBoardFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BlockHitFrame(benchmark::State& state) {
    Prepare();
    Target target;
    SceneDrawer drawer(target.renderer);
    drawer.DrawChangesOnly(true);
    Scene& scene = Runtime::Get().CurrentScene();
    Renderer* block = scene.Find("Block")->GetComponent<Renderer>();
    for (int i = 0; i < 5; ++i)
        drawer.Draw(scene, 720, 1280);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        block->SetMaterial(Material(flip ? "Solid2" : "Solid3"));
        drawer.Draw(scene, 720, 1280);
        SDL_RenderFlush(target.renderer);
    }
}
BENCHMARK(BlockHitFrame)->Unit(benchmark::kMillisecond);

void IdleFrame(benchmark::State& state) {
    Prepare();
    Target target;
    SceneDrawer drawer(target.renderer);
    Scene& scene = Runtime::Get().CurrentScene();
    drawer.Draw(scene, 720, 1280);
    for (auto _ : state)
        benchmark::DoNotOptimize(drawer.NeedsDraw(scene, 720, 1280));
}
BENCHMARK(IdleFrame)->Unit(benchmark::kMicrosecond);

void Screenshot(benchmark::State& state) {
    Prepare();
    RenderScreenshot(720, 1280); // the shared picture cache is filled once
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderScreenshot(720, 1280));
}
BENCHMARK(Screenshot)->Unit(benchmark::kMillisecond);

void PaintLook(benchmark::State& state, const char* look, int width, int height, Color tint) {
    Prepare();
    for (auto _ : state)
        ArtPainter::PaintInBands(look, width, height, tint, false, [](const ArtImage& band, int) {
            benchmark::DoNotOptimize(band.pixels.data());
        });
}
constexpr Color White{255, 255, 255, 255};
BENCHMARK_CAPTURE(PaintLook, MenuBackground, "MenuBackground", 720, 1280, White)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PaintLook, Logo, "Logo", 350, 260, White)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PaintLook, PlayButton, "ButtonFace", 400, 130, (Color{56, 158, 86, 255}))
    ->Unit(benchmark::kMillisecond);

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A real window for `seconds`: nothing moving (idle) or the ball crossing the field (moving).
int WindowRun(double seconds, bool moving) {
    Prepare();
    std::string error;
    std::unique_ptr<Window> window = Window::Open(error);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        return 1;
    }
    GameObject* ball = Runtime::Get().CurrentScene().Find("Ball");
    // Warm up: first frames make the pictures.
    for (int i = 0; i < 30 && window->PumpEvents(); ++i) {
        Runtime::Get().Step(window->FrameSeconds());
        window->Present();
    }
    const double cpu0 = CpuSeconds();
    const uint64_t drawn0 = window->FramesDrawn();
    const auto wall0 = std::chrono::steady_clock::now();
    uint64_t frames = 0;
    float x = 0, dir = 1;
    while (window->PumpEvents()) {
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        if (wall >= seconds) break;
        if (moving) {
            x += dir * 8.0f * window->FrameSeconds();
            if (x > 8 || x < -8) dir = -dir;
            ball->SetPosition({x, -5, 0});
        }
        Runtime::Get().Step(window->FrameSeconds());
        window->Present();
        ++frames;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = CpuSeconds() - cpu0;
    std::printf("window %s: %.1f s, %llu frames (%.1f per second), %llu drawn, renderer %s, vsync %s, core "
                "share %.2f%%\n",
                moving ? "moving" : "idle", wall, static_cast<unsigned long long>(frames), frames / wall,
                static_cast<unsigned long long>(window->FramesDrawn() - drawn0),
                window->RendererName().c_str(), window->Vsync() ? "on" : "off", 100.0 * cpu / wall);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--window") == 0) {
        const bool moving = argc >= 4 && std::strcmp(argv[3], "moving") == 0;
        return WindowRun(std::atof(argv[2]), moving);
    }
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
