// The one guard around callbacks and named calls, delayed calls in game time, frame hooks and quitting.
#include "tests/common/TestRuntime.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Runs real frames over small components that fail, schedule calls or ask to quit, and checks that
// one failure never stops the rest. Callbacks, named calls, focus notices and frame hooks throw on
// request, and the captured log must then name the place. Named calls leave their trace in this
// list, which all tests share and SetUp therefore clears. Delays are counted in game time, so a
// test must run enough frames before it looks.
std::vector<std::string> g_calls;

// Fails where told to, after a step that must stand.
class Faulty : public ComponentT<Faulty> {
public:
    static constexpr std::string_view ClassName = "Faulty";
    bool failStart = false;
    bool failUpdate = false;
    // Throws an int, which is no std::exception, so the guard has no message to take from it and
    // logs "unknown error".
    bool throwNonStandard = false;
    // Raised before any throw, so a callback that fails still counts.
    int steps = 0;

    void Start() override {
        ++steps;
        if (failStart) throw EngineError("start went wrong");
    }
    void Update() override {
        ++steps;
        if (throwNonStandard) throw 42;
        if (failUpdate) throw EngineError("update went wrong");
    }
    void Tick() { g_calls.push_back("tick " + gameObject().Name()); }
    void Broken() {
        g_calls.push_back("broken");
        throw EngineError("named call went wrong");
    }
    // Schedules itself from inside its own call, with no delay.
    void Again() {
        g_calls.push_back("again");
        Invoke("Again", 0);
    }
    static const MethodTable<Faulty> Methods;
};

// Invoke finds methods by these strings. A name not listed here, such as "Generar" below, ends as
// a log line instead of a call.
const MethodTable<Faulty> Faulty::Methods{
    {"Tick", &Faulty::Tick}, {"Broken", &Faulty::Broken}, {"Again", &Faulty::Again}};

class RuntimeCoreTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        g_calls.clear();
    }
    Scene& scene() { return runtime().CurrentScene(); }
    Faulty& Make(const std::string& name) { return scene().CreateObject(name).AddComponent<Faulty>(); }
};

TEST_F(RuntimeCoreTest, AFailingCallbackIsLoggedWithItsPlaceAndTheEngineGoesOn) {
    Faulty& bad = Make("Bad");
    bad.failStart = true;
    bad.failUpdate = true;
    Faulty& odd = Make("Odd");
    odd.throwNonStandard = true;
    Faulty& good = Make("Good");
    Frames(2);

    EXPECT_TRUE(log.Contains("Bad/Faulty.Start: start went wrong"));
    EXPECT_TRUE(log.Contains("Bad/Faulty.Update: update went wrong"));
    EXPECT_TRUE(log.Contains("Odd/Faulty.Update: unknown error"));
    // Steps before the failure stand; a failed start is not retried; updates go on every frame.
    EXPECT_EQ(bad.steps, 1 + 2);
    // One Start and two Updates.
    EXPECT_EQ(odd.steps, 1 + 2);
    EXPECT_EQ(good.steps, 1 + 2);
    // A Start that threw still counts as done, which is why it is not run again.
    EXPECT_TRUE(bad.IsStarted());
}

TEST_F(RuntimeCoreTest, GuardedReportsWhetherTheCallSucceeded) {
    Faulty& f = Make("Obj");
    EXPECT_TRUE(Runtime::Guarded(&f, "Op", [] {}));
    EXPECT_FALSE(Runtime::Guarded(&f, "Op", [] { throw std::runtime_error("boom"); }));
    EXPECT_TRUE(log.Contains("Obj/Faulty.Op: boom"));
    // This overload takes the object and the class name separately; with a null object the log
    // says "<no object>" in its place.
    EXPECT_FALSE(Runtime::Guarded(static_cast<const GameObject*>(nullptr), "Bus", "Post", [] { throw 1; }));
    EXPECT_TRUE(log.Contains("<no object>/Bus.Post"));
}

TEST_F(RuntimeCoreTest, DelayedCallsRunInGameTimeInDueOrder) {
    Faulty& a = Make("a");
    Faulty& b = Make("b");
    a.Invoke("Tick", 0.5f);
    b.Invoke("Tick", 0.25f);
    // Due at the same moment as b's call but scheduled after it, so b runs first. The call for 0.5
    // s was scheduled before both and still comes last.
    a.Invoke("Tick", 0.25f);
    runner.Frames(14); // 0.233 s
    EXPECT_TRUE(g_calls.empty());
    runner.Frames(2); // 0.267 s
    EXPECT_EQ(g_calls, (std::vector<std::string>{"tick b", "tick a"}));
    runner.Frames(13); // 0.483 s
    EXPECT_EQ(g_calls.size(), 2u);
    // 31 frames in all, 0.517 s, which is past the 0.5 s of the last call.
    runner.Frames(2);
    EXPECT_EQ(g_calls.back(), "tick a");
    EXPECT_EQ(runtime().PendingInvokes(), 0u);
}

TEST_F(RuntimeCoreTest, GameTimeNotWallTimeCountsForDelayedCalls) {
    Faulty& a = Make("a");
    a.Invoke("Tick", 1.0f);
    // A long stall counts only as the clamped frame duration.
    for (int i = 0; i < 19; ++i)
        runtime().Step(5.0f);
    EXPECT_TRUE(g_calls.empty());
    // The checks fit a clamp of about 0.05 s: 19 steps make 0.95 s, too early, and 21 make 1.05 s.
    // Two steps are taken because the twentieth lands on 1.0 s, where rounding could decide.
    runtime().Step(5.0f);
    runtime().Step(5.0f);
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(RuntimeCoreTest, NothingCancelsADelayedCallButAGoneTargetIsSkipped) {
    Faulty& hidden = Make("hidden");
    Faulty& removed = Make("removed");
    Faulty& keeper = Make("keeper");
    // Without this the object would go with its scene, and its 0.3 s call with it.
    keeper.gameObject().MarkSurviveLoads();
    hidden.Invoke("Tick", 0.1f);
    removed.Invoke("Tick", 0.1f);
    keeper.Invoke("Tick", 0.3f);
    // Being inactive does not hold back a delayed call; only removal does.
    hidden.gameObject().SetActive(false);
    removed.gameObject().Destroy();
    runtime().RegisterScene("Other", [](Scene&) {});
    // Enough frames for the 0.1 s calls to fall due before the scene is replaced.
    Frames(10);
    runtime().LoadScene("Other");
    Frames(30);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"tick hidden", "tick keeper"}));
    // The skipped call leaves no line in the log; the object's name would show up in one.
    EXPECT_FALSE(log.Contains("removed"));
}

TEST_F(RuntimeCoreTest, AFailingOrUnknownNamedCallIsLoggedAndTheOthersRun) {
    Faulty& f = Make("Gen");
    f.Invoke("Broken", 0);
    // No such method in the table: the failure belongs to this call alone, and "Tick" after it
    // still runs.
    f.Invoke("Generar", 0);
    f.Invoke("Tick", 0);
    Frames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"broken", "tick Gen"}));
    EXPECT_TRUE(log.Contains("Gen/Faulty.Broken: named call went wrong"));
    EXPECT_TRUE(log.Contains("Gen/Faulty.Generar"));
}

TEST_F(RuntimeCoreTest, ACallThatSchedulesItselfRunsOncePerFrame) {
    Make("loop").Invoke("Again", 0);
    Frames(3);
    // A call added while calls are running waits for the next frame; run at once, it would
    // schedule itself again without end.
    EXPECT_EQ(g_calls.size(), 3u);
}

class Quitter : public ComponentT<Quitter> {
public:
    static constexpr std::string_view ClassName = "Quitter";
    void Update() override {
        if (Time::FrameCount() == 3) Runtime::Get().RequestQuit();
    }
};

// Records the focus changes it is told about.
class Focus : public ComponentT<Focus> {
public:
    static constexpr std::string_view ClassName = "Focus";
    std::vector<bool> told;
    // Throws before the change is recorded, so a failing component keeps an empty list.
    bool fail = false;
    void OnApplicationPause(bool paused) override {
        if (fail) throw EngineError("pause went wrong");
        told.push_back(paused);
    }
};

TEST_F(RuntimeCoreTest, FocusChangesReachEveryCreatedComponentUnderTheGuard) {
    LoadScene("S", [](Scene& scene) {
        scene.CreateObject("faulty").AddComponent<Focus>().fail = true;
        scene.CreateObject("shown").AddComponent<Focus>();
        GameObject& hidden = scene.CreateObject("hidden later");
        hidden.AddComponent<Focus>();
        GameObject& never = scene.CreateObject("never shown");
        never.AddComponent<Focus>();
        // Switched off while the scene is still being built, so it is never active and gets no
        // notice.
        never.SetActive(false);
    });
    Frames(1);
    // Active for one frame first. Once created, a component goes on receiving notices while
    // hidden.
    scene().Find("hidden later")->SetActive(false);
    runtime().BroadcastApplicationPause(true);
    runtime().BroadcastApplicationPause(false);
    EXPECT_EQ(scene().Find("shown")->RequireComponent<Focus>().told, (std::vector<bool>{true, false}));
    // The hidden objects are looked up with FindAny, the shown one with Find.
    EXPECT_EQ(scene().FindAny("hidden later")->RequireComponent<Focus>().told,
              (std::vector<bool>{true, false}));
    EXPECT_TRUE(scene().FindAny("never shown")->RequireComponent<Focus>().told.empty());
    EXPECT_TRUE(log.Contains("faulty/Focus.OnApplicationPause: pause went wrong"));
}

class CountingHook : public FrameHook {
public:
    std::vector<float> frames;
    int before = 0;
    bool fail = false;
    void BeforeFrame() override { ++before; }
    void Simulate(float seconds) override {
        // Recorded before the throw, so the size counts failed calls too.
        frames.push_back(seconds);
        if (fail) throw EngineError("hook failed");
    }
};

TEST_F(RuntimeCoreTest, FrameHooksSeeEveryFrameAndAFailingOneDoesNotStopTheFrame) {
    CountingHook hook;
    hook.fail = true;
    runtime().AddHook(&hook);
    // Adding the same hook again has no effect: two frames give before == 2, not 4.
    runtime().AddHook(&hook);
    Faulty& f = Make("f");
    Frames(2);
    EXPECT_EQ(hook.before, 2);
    EXPECT_EQ(hook.frames.size(), 2u);
    EXPECT_EQ(f.steps, 3);
    // The frame was closed properly in spite of the throw.
    EXPECT_FALSE(runtime().InFrame());
    EXPECT_TRUE(log.Contains("FrameHook.Simulate: hook failed"));
    // The runtime was given a pointer to a local variable, so the hook must be taken out before
    // the test returns.
    runtime().RemoveHook(&hook);
    Frames(1);
    EXPECT_EQ(hook.before, 2);
}

TEST_F(RuntimeCoreTest, QuitStopsTheHeadlessRunner) {
    scene().CreateObject("q").AddComponent<Quitter>();
    runner.Frames(10);
    EXPECT_TRUE(runtime().QuitRequested());
    // The request comes during the third frame, which is completed; the other seven are not run.
    EXPECT_EQ(runtime().FrameCount(), 3u);
}

} // namespace
