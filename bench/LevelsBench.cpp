// How much a post on the bus costs beside plain std::function calls, how long one level text takes to
// read, and how long a full board of 56 blocks takes to build.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"
#include "game/core/NotificationCenter.h"
#include "game/levels/Board.h"
#include "game/levels/LevelText.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Notification;

// An observer with a typical record handler: it reads the integer and keeps a total.
class Counter : public engine::ComponentT<Counter> {
public:
    static constexpr std::string_view ClassName = "Counter";
    int64_t total = 0;
    void AddScore(const Notification& n) { total += n.IntData(); }
    static const engine::MethodTable<Counter> Methods;
};
const engine::MethodTable<Counter> Counter::Methods = {{"AddScore", &Counter::AddScore}};

// N observer objects in a fresh runtime, each also carrying a renderer (a component without handlers,
// as real objects have), plus a poster.
struct Observers {
    std::vector<Counter*> counters;
    Counter* poster = nullptr;
    explicit Observers(int n) {
        engine::Runtime::Reset();
        engine::Scene& scene = engine::Runtime::Get().CurrentScene();
        for (int i = 0; i < n; ++i) {
            engine::GameObject& o = scene.CreateObject("Observer" + std::to_string(i));
            o.AddComponent<engine::Renderer>();
            counters.push_back(&o.AddComponent<Counter>());
            game::NotificationCenter::DefaultCenter().AddObserver(*counters.back(), "AddScore");
        }
        poster = &scene.CreateObject("Poster").AddComponent<Counter>();
    }
};

// The way game code posts: through the shared center, sender, name and an integer.
void BM_Post(benchmark::State& state) {
    Observers setup(static_cast<int>(state.range(0)));
    for (auto _ : state)
        game::NotificationCenter::DefaultCenter().PostNotification(*setup.poster, "AddScore", 1);
    benchmark::DoNotOptimize(setup.counters.front()->total);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Post)->Arg(1)->Arg(4)->Arg(16);

// Delivery alone: a record made once, posted again and again.
void BM_PostRecord(benchmark::State& state) {
    Observers setup(static_cast<int>(state.range(0)));
    const Notification record(engine::Ref<engine::Component>(*setup.poster), "AddScore",
                              std::any(int32_t{1}));
    for (auto _ : state)
        game::NotificationCenter::DefaultCenter().PostNotification(record);
    benchmark::DoNotOptimize(setup.counters.front()->total);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PostRecord)->Arg(1)->Arg(4)->Arg(16);

// The yardstick: a plain loop of std::function calls to the same handlers, with the same record.
void BM_PlainLoop(benchmark::State& state) {
    Observers setup(static_cast<int>(state.range(0)));
    std::vector<std::function<void(const Notification&)>> handlers;
    for (Counter* c : setup.counters)
        handlers.emplace_back([c](const Notification& n) { c->AddScore(n); });
    for (auto _ : state) {
        const Notification record(engine::Ref<engine::Component>(*setup.poster), "AddScore",
                                  std::any(int32_t{1}));
        for (const auto& handler : handlers)
            handler(record);
    }
    benchmark::DoNotOptimize(setup.counters.front()->total);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainLoop)->Arg(1)->Arg(4)->Arg(16);

// The same loop over a record made once, beside BM_PostRecord.
void BM_PlainLoopRecord(benchmark::State& state) {
    Observers setup(static_cast<int>(state.range(0)));
    std::vector<std::function<void(const Notification&)>> handlers;
    for (Counter* c : setup.counters)
        handlers.emplace_back([c](const Notification& n) { c->AddScore(n); });
    const Notification record(engine::Ref<engine::Component>(*setup.poster), "AddScore",
                              std::any(int32_t{1}));
    for (auto _ : state)
        for (const auto& handler : handlers)
            handler(record);
    benchmark::DoNotOptimize(setup.counters.front()->total);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainLoopRecord)->Arg(1)->Arg(4)->Arg(16);

std::array<int32_t, 56> SampleCells() {
    std::array<int32_t, 56> cells{};
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = static_cast<int32_t>(i % 8);
    return cells;
}

// One level text of 409 bytes (every value one digit), as the game reads it at the start of a level.
void BM_ReadLevel(benchmark::State& state) {
    const std::string text = game::levels::WriteLevelText(7, 4, SampleCells());
    std::array<int32_t, 58> fields{};
    std::array<int32_t*, 58> pointers{};
    for (size_t i = 0; i < fields.size(); ++i)
        pointers[i] = &fields[i];
    for (auto _ : state) {
        auto result = game::levels::ReadLevelText(text, pointers);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(fields);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadLevel);

// A full board: 56 blocks, each a template with a renderer and a handler component, placed under a
// container. The removal of the board between runs is not timed.
void BM_BuildBoard(benchmark::State& state) {
    engine::Runtime::Reset();
    engine::Runtime& runtime = engine::Runtime::Get();
    runtime.RegisterTemplate("Bench/Block", [](engine::GameObject& root) {
        auto& renderer = root.AddComponent<engine::Renderer>();
        renderer.material = engine::Material("Block");
        renderer.size = {1.9f, 0.9f};
        root.AddComponent<Counter>();
    });
    std::vector<engine::Prefab> blocks(8, engine::Prefab("Bench/Block"));
    blocks[0] = engine::Prefab();
    std::array<int32_t, 56> cells;
    cells.fill(1);
    for (auto _ : state) {
        engine::GameObject& container = runtime.CurrentScene().CreateObject("BlockContend");
        game::levels::GenerateBoard(cells, blocks, container);
        benchmark::DoNotOptimize(container.ChildCount());
        state.PauseTiming();
        container.Destroy();
        runtime.Step(1.0f / 60.0f);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 56);
}
BENCHMARK(BM_BuildBoard);

} // namespace

int main(int argc, char** argv) {
    engine::Log::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    engine::Runtime::Reset();
    return 0;
}
