// Lifecycle order: creation before start, start once, objects activated later, panels shown later,
// end-of-frame removal, scene loads and the survive-loads mark.
#include "tests/common/TestRuntime.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// One log for all probes. It lives outside the components, so that entries remain after their
// objects are gone and the order across objects can be compared as one list.
std::vector<std::string> g_events;

// Writes its lifecycle calls to g_events under its label. Awake, Start and OnDestroy are always
// written; updates and activation changes only on request, because the tests compare whole lists.
class Probe : public ComponentT<Probe> {
public:
    static constexpr std::string_view ClassName = "Probe";
    explicit Probe(std::string l = "") : label(std::move(l)) {}
    std::string label;
    void Awake() override { g_events.push_back("awake " + label); }
    void Start() override { g_events.push_back("start " + label); }
    void Update() override {
        // Counted even when not logged, so a test can tell how many frames reached this component.
        ++updates;
        if (logUpdates) g_events.push_back("update " + label);
    }
    void OnActiveChanged(bool active) override {
        if (logActivation) g_events.push_back((active ? "on " : "off ") + label);
    }
    void OnDestroy() override { g_events.push_back("destroy " + label); }
    int updates = 0;
    bool logUpdates = false;
    bool logActivation = false;
};

// The label goes through the constructor, so it is set before Awake can use it. The returned
// reference lets the caller switch on the optional logging.
Probe& AddProbe(GameObject& object, const std::string& label) {
    return object.AddComponent<Probe>(label);
}

// Runs a function once, in its first Update: stands for game code acting during a frame.
class Act : public ComponentT<Act> {
public:
    static constexpr std::string_view ClassName = "Act";
    std::function<void()> action;
    void Update() override {
        // The member is emptied before the call, so the action runs once, and a new action set
        // from inside it would be kept. The function being run is held by the temporary until it
        // returns.
        if (action) std::exchange(action, nullptr)();
    }
};

// Notes whether the object "box" is still in place (pending removal, with its child).
class Look : public ComponentT<Look> {
public:
    static constexpr std::string_view ClassName = "Look";
    // Points at a variable of the test; it is only ever set to true, so one good sighting is
    // enough.
    bool* seen = nullptr;
    Ref<GameObject> box;
    void Update() override {
        // TryGet allows for a box that is already gone, which then counts as not seen.
        GameObject* target = box.TryGet();
        if (seen && target && target->IsDestroyPending() && target->ChildCount() == 1) *seen = true;
    }
};

// Moves its object's first child out while being removed.
class Unpacker : public ComponentT<Unpacker> {
public:
    static constexpr std::string_view ClassName = "Unpacker";
    void OnDestroy() override {
        // Changes the list of children in the middle of a removal, which is the case the removal
        // must cope with.
        if (gameObject().ChildCount() > 0) gameObject().Child(0).SetParent(nullptr);
    }
};

// Notes which runtime is current while it is being removed.
class Check : public ComponentT<Check> {
public:
    static constexpr std::string_view ClassName = "Check";
    // Points at a pointer in the test, because the component itself is gone by the time the result
    // is read.
    Runtime** seen = nullptr;
    void OnDestroy() override { *seen = &Runtime::Get(); }
};

class LifecycleTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // Removes entries left by earlier tests, since the log is global and outlives each
        // fixture.
        g_events.clear();
    }
    Scene& scene() { return runtime().CurrentScene(); }
    using Events = std::vector<std::string>;
};

TEST_F(LifecycleTest, EveryComponentIsCreatedBeforeAnyStartsAndStartsOnce) {
    LoadScene("S", [](Scene& scene) {
        AddProbe(scene.CreateObject("a"), "a");
        GameObject& b = scene.CreateObject("b");
        AddProbe(b, "b");
        AddProbe(scene.CreateObject("b child", &b), "b child");
        GameObject& hidden = scene.CreateObject("hidden");
        AddProbe(hidden, "hidden");
        // Switched off after its probe was added, and still no "awake hidden" is expected: during
        // a load, Awake waits until the whole scene is built.
        hidden.SetActive(false);
    });
    EXPECT_EQ(g_events, (Events{"awake a", "awake b", "awake b child"}));
    // Three frames add one start per probe, and all the starts come in creation order.
    Frames(3);
    EXPECT_EQ(g_events,
              (Events{"awake a", "awake b", "awake b child", "start a", "start b", "start b child"}));

    scene().FindAny("hidden")->SetActive(true);
    // Showing the object calls Awake at once, without a frame. Start follows in the next frame,
    // before the first update.
    EXPECT_EQ(g_events.back(), "awake hidden");
    Frames(1);
    EXPECT_EQ(g_events.back(), "start hidden");
    // The probe on "a" has had 3 + 1 updates, the late one only the last frame.
    EXPECT_EQ(scene().Find("a")->RequireComponent<Probe>().updates, 4);
    EXPECT_EQ(scene().Find("hidden")->RequireComponent<Probe>().updates, 1);
}

TEST_F(LifecycleTest, PanelComponentsStartTheFirstTimeThePanelIsShownAndOnlyThen) {
    LoadScene("S", [](Scene& scene) {
        GameObject& panel = scene.CreateObject("Panel");
        AddProbe(scene.CreateObject("Label", &panel), "label");
        panel.SetActive(false);
    });
    Frames(2);
    // Under a hidden panel not even Awake is called, however many frames pass.
    EXPECT_TRUE(g_events.empty());

    GameObject& panel = *scene().FindAny("Panel");
    panel.SetActive(true);
    Frames(1);
    panel.SetActive(false);
    Frames(2);
    panel.SetActive(true);
    Frames(1);
    EXPECT_EQ(g_events, (Events{"awake label", "start label"}));
    // One update for each of the two frames in which the panel was shown, none for the two in
    // between. The second showing repeats neither Awake nor Start.
    EXPECT_EQ(scene().Find("Label")->RequireComponent<Probe>().updates, 2);
}

TEST_F(LifecycleTest, AComponentHiddenBeforeItsFirstFrameStartsWhenShown) {
    LoadScene("S", [](Scene& scene) { AddProbe(scene.CreateObject("a"), "a"); });
    // The load has already called Awake, but no frame has run, so Start is still owed. It must be
    // kept through the hidden frames and not dropped.
    scene().Find("a")->SetActive(false);
    Frames(2);
    EXPECT_EQ(g_events, (Events{"awake a"}));
    scene().FindAny("a")->SetActive(true);
    Frames(1);
    EXPECT_EQ(g_events, (Events{"awake a", "start a"}));
}

TEST_F(LifecycleTest, AComponentWaitingManyFramesStartsWhenAMoveOrAShowMakesItActive) {
    // Moved under a hidden panel before its first frame, then back out; and one under a panel shown
    // by another's Update, long after both were created.
    LoadScene("S", [](Scene& scene) {
        GameObject& hidden = scene.CreateObject("Hidden");
        hidden.SetActive(false);
        AddProbe(scene.CreateObject("moved"), "moved");
        GameObject& panel = scene.CreateObject("Panel");
        AddProbe(scene.CreateObject("label", &panel), "label");
        panel.SetActive(false);
    });
    // Created active, so Awake has run; the move then makes it inactive before its Start.
    scene().Find("moved")->SetParent(scene().FindAny("Hidden"));
    Frames(5);
    EXPECT_EQ(g_events, (Events{"awake moved"}));
    scene().FindAny("moved")->SetParent(nullptr);
    // More than one frame, to show that Start comes once and does not repeat.
    Frames(5);
    EXPECT_EQ(g_events, (Events{"awake moved", "start moved"}));
    // Made between frames, so it starts and acts within the next one. The panel is therefore shown
    // in the middle of a frame, after that frame's starts.
    scene().CreateObject("shower").AddComponent<Act>().action = [this] {
        scene().FindAny("Panel")->SetActive(true);
    };
    Frames(1);
    // Awake comes at once inside that frame, but Start has to wait for the next.
    EXPECT_EQ(g_events, (Events{"awake moved", "start moved", "awake label"}));
    Frames(1);
    EXPECT_EQ(g_events, (Events{"awake moved", "start moved", "awake label", "start label"}));
}

TEST_F(LifecycleTest, AnObjectMadeDuringAFrameStartsBeforeItsFirstUpdateInTheNextFrame) {
    LoadScene("S", [](Scene& scene) {
        Probe& first = AddProbe(scene.CreateObject("first"), "first");
        first.logUpdates = true;
        // Runs in the first frame, after the builder has returned. The reference to the scene
        // still holds, as the scene stays current.
        scene.CreateObject("spawner").AddComponent<Act>().action = [&scene] {
            Probe& late = AddProbe(scene.CreateObject("late"), "late");
            late.logUpdates = true;
        };
    });
    Frames(2);
    // Frame one: first starts and updates, then late is made and awakes at once. Frame two: late
    // starts before any update runs, then both update in creation order.
    EXPECT_EQ(g_events, (Events{"awake first", "start first", "update first", "awake late", "start late",
                                "update first", "update late"}));
}

TEST_F(LifecycleTest, DeactivationReachesTheObjectAndItsActiveChildren) {
    LoadScene("S", [](Scene& scene) {
        GameObject& root = scene.CreateObject("root");
        AddProbe(root, "root").logActivation = true;
        GameObject& child = scene.CreateObject("child", &root);
        AddProbe(child, "child").logActivation = true;
        GameObject& off = scene.CreateObject("off", &root);
        AddProbe(off, "off").logActivation = true;
        // Already inactive before the root is switched, so its combined state does not change.
        off.SetActive(false);
    });
    g_events.clear();
    GameObject& root = *scene().Find("root");
    root.SetActive(false);
    // The parent is told before the child. The object "off" hears nothing, neither here nor when
    // the root comes back.
    EXPECT_EQ(g_events, (Events{"off root", "off child"}));
    g_events.clear();
    root.SetActive(true);
    EXPECT_EQ(g_events, (Events{"on root", "on child"}));
}

TEST_F(LifecycleTest, RemovalTakesEffectAtTheEndOfTheFrameWithTheChildren) {
    LoadScene("S", [](Scene& scene) {
        GameObject& box = scene.CreateObject("box");
        AddProbe(box, "box");
        AddProbe(scene.CreateObject("inner", &box), "inner");
        AddProbe(scene.CreateObject("witness"), "witness");
    });
    Frames(1);
    // A Ref and not a plain reference, because it is asked about the object after the removal.
    Ref<GameObject> inner = scene().Find("inner");
    Probe& witness = scene().Find("witness")->RequireComponent<Probe>();
    g_events.clear();

    bool stillThereInFrame = false;
    // The actor is made before the look, and updates run in creation order, so the look sees the
    // box just after it was marked.
    GameObject& actor = scene().CreateObject("actor");
    Act& act = actor.AddComponent<Act>();
    act.action = [&] { scene().Find("box")->Destroy(); };
    // Updated after the actor: the box is still in place, with its child, for the rest of the frame.
    Look& look = scene().CreateObject("look").AddComponent<Look>();
    look.seen = &stillThereInFrame;
    look.box = scene().Find("box");

    // The box is marked and removed within the first of these frames. The second shows that
    // nothing is told twice.
    Frames(2); // the new components start in the first frame; the actor acts in it
    EXPECT_TRUE(stillThereInFrame);
    EXPECT_EQ(scene().FindAny("box"), nullptr);
    EXPECT_FALSE(inner.Alive());
    // Children are told before their parent.
    EXPECT_EQ(g_events, (Events{"destroy inner", "destroy box"}));
    // One frame before the removal and two after: an object elsewhere loses no update.
    EXPECT_EQ(witness.updates, 3);
}

TEST_F(LifecycleTest, RemovingAParentAndItsChildInOneFrameRemovesEachOnce) {
    LoadScene("S", [](Scene& scene) {
        GameObject& parent = scene.CreateObject("parent");
        AddProbe(parent, "parent");
        AddProbe(scene.CreateObject("child", &parent), "child");
    });
    Frames(1);
    g_events.clear();
    GameObject& child = *scene().Find("child");
    // The child is marked directly, again through its parent, and directly once more. All three
    // must come down to one removal.
    child.Destroy();
    scene().Find("parent")->Destroy();
    child.Destroy();
    Frames(1);
    EXPECT_EQ(g_events, (Events{"destroy child", "destroy parent"}));
    EXPECT_EQ(scene().ObjectCount(), 0u);
}

TEST_F(LifecycleTest, ManyRemovalsInOneFrameKeepTheRestInOrder) {
    LoadScene("S", [](Scene& scene) {
        GameObject& holder = scene.CreateObject("holder");
        // Makes thirteen objects: the holder, six roots and six children of the holder. Six are
        // removed below, which leaves seven.
        for (int i = 0; i < 6; ++i) {
            AddProbe(scene.CreateObject("r" + std::to_string(i)), "r" + std::to_string(i));
            AddProbe(scene.CreateObject("c" + std::to_string(i), &holder), "c" + std::to_string(i));
        }
    });
    Frames(1);
    g_events.clear();
    // Roots and children, in no particular order, one of them twice.
    GameObject& c1 = *scene().Find("c1");
    for (const char* name : {"r4", "c1", "r0", "c4", "r2"})
        scene().Find(name)->Destroy();
    c1.Destroy();
    scene().Find("c5")->Destroy();
    Frames(1);
    // OnDestroy follows the order of the Destroy calls, not the order in the tree. The second call
    // for c1 adds nothing.
    EXPECT_EQ(g_events,
              (Events{"destroy r4", "destroy c1", "destroy r0", "destroy c4", "destroy r2", "destroy c5"}));
    std::vector<std::string> roots, children;
    for (const auto& r : scene().Roots())
        roots.push_back(r->Name());
    for (const auto& c : scene().Find("holder")->Children())
        children.push_back(c->Name());
    // The objects that stay close up without changing their order, among the roots as well as
    // under the holder.
    EXPECT_EQ(roots, (Events{"holder", "r1", "r3", "r5"}));
    EXPECT_EQ(children, (Events{"c0", "c2", "c3"}));
    EXPECT_EQ(scene().ObjectCount(), 7u);
}

TEST_F(LifecycleTest, AnObjectHiddenByAnEarlierUpdateIsNotUpdatedThatFrame) {
    LoadScene("S", [](Scene& scene) {
        // Has no action yet, so the first frame only gets everything started. The action is set
        // later, between frames.
        scene.CreateObject("hider").AddComponent<Act>();
        GameObject& panel = scene.CreateObject("panel");
        AddProbe(scene.CreateObject("inner", &panel), "inner");
    });
    Frames(1);
    Probe& inner = *scene().Find("inner")->GetComponent<Probe>();
    const int before = inner.updates;
    // The hider was created before inner and updates earlier, so the panel is off by the time
    // inner's turn comes. Whether an object is active must be checked at its turn, not once per
    // frame.
    scene().Find("hider")->GetComponent<Act>()->action = [this] { scene().Find("panel")->SetActive(false); };
    Frames(1);
    EXPECT_EQ(inner.updates, before);
    scene().FindAny("panel")->SetActive(true);
    Frames(1);
    // The missed update is not made up for: showing the panel gives one update per frame again.
    EXPECT_EQ(inner.updates, before + 1);
}

TEST_F(LifecycleTest, RemovalCopesWithAnOnDestroyThatChangesTheTree) {
    LoadScene("S", [](Scene& scene) {
        GameObject& crate = scene.CreateObject("crate");
        // Its OnDestroy takes a child out while the crate is being removed, so the removal cannot
        // count on the child list staying as it was.
        crate.AddComponent<Unpacker>();
        AddProbe(scene.CreateObject("a", &crate), "a");
        AddProbe(scene.CreateObject("b", &crate), "b");
    });
    Frames(1);
    g_events.clear();
    scene().Find("crate")->Destroy();
    Frames(1);
    // Each child is told once; the one moved out by the OnDestroy stays.
    EXPECT_EQ(g_events, (Events{"destroy a", "destroy b"}));
    EXPECT_EQ(scene().FindAny("crate"), nullptr);
}

TEST_F(LifecycleTest, SceneLoadHappensAtTheEndOfTheFrameAndRebuildsTheScene) {
    int builds = 0;
    runtime().RegisterScene("Two", [](Scene& scene) { AddProbe(scene.CreateObject("two"), "two"); });
    LoadScene("One", [&builds](Scene& scene) {
        ++builds;
        AddProbe(scene.CreateObject("one"), "one").logUpdates = true;
        // Only asks for the load. The object after it must still get its update in this frame, and
        // "later update" in the log proves it.
        scene.CreateObject("loader").AddComponent<Act>().action = [] { Runtime::Get().LoadScene("Two"); };
        scene.CreateObject("after").AddComponent<Act>().action = [] { g_events.push_back("later update"); };
    });
    Ref<GameObject> one = scene().Find("one");
    Frames(1);
    EXPECT_EQ(scene().Name(), "Two");
    EXPECT_FALSE(one.Alive());
    // The whole frame of the old scene comes first. Then the old objects are told, and only after
    // that do the new ones awake.
    EXPECT_EQ(g_events,
              (Events{"awake one", "start one", "update one", "later update", "destroy one", "awake two"}));

    // Loading the same scene again makes everything anew.
    runtime().LoadScene("One");
    // Exactly one frame: the scene "Two" runs it and "One" is built at its end. A second frame
    // would run the new loader and bring back "Two".
    Frames(1);
    EXPECT_EQ(builds, 2);
    // The probe is a new one, built at the end of the frame, so it has not been updated yet.
    EXPECT_EQ(scene().Find("one")->RequireComponent<Probe>().updates, 0);
}

TEST_F(LifecycleTest, AnObjectMarkedToSurviveKeepsItsStateAcrossLoads) {
    runtime().RegisterScene("Next", [](Scene& scene) { AddProbe(scene.CreateObject("fresh"), "fresh"); });
    LoadScene("First", [](Scene& scene) {
        GameObject& keeper = scene.CreateObject("keeper");
        AddProbe(keeper, "keeper");
        AddProbe(scene.CreateObject("keeper child", &keeper), "keeper child");
        // The mark on the root covers its child as well, which has none of its own.
        keeper.MarkSurviveLoads();
        AddProbe(scene.CreateObject("gone"), "gone");
    });
    Frames(2);
    Ref<Probe> keeper = scene().Find("keeper")->RequireComponent<Probe>();
    g_events.clear();

    runtime().LoadScene("Next");
    Frames(1);
    // The keeper and its child are neither removed nor awakened a second time; only the unmarked
    // object goes.
    EXPECT_EQ(g_events, (Events{"destroy gone", "awake fresh"}));
    ASSERT_TRUE(keeper.Alive());
    // Two frames before the request and the one at whose end the load takes place: 2 + 1 = 3.
    EXPECT_EQ(keeper->updates, 3);
    // The keeper now belongs to the new scene. A link to the old one would point at a scene that
    // has been replaced.
    EXPECT_EQ(&keeper->gameObject().OwnerScene(), &scene());
    EXPECT_NE(scene().Find("keeper child"), nullptr);
    // Objects that survive are placed before those the new scene creates.
    EXPECT_EQ(scene().Roots().front()->Name(), "keeper");
}

TEST_F(LifecycleTest, LoadingAtOnceFromInsideAFrameWaitsForTheEndOfTheFrame) {
    runtime().RegisterScene("Two", [](Scene& scene) { scene.CreateObject("two"); });
    LoadScene("One", [](Scene& scene) {
        // Loading at once would remove the objects whose updates are still running, so the call is
        // put off to the end of the frame.
        scene.CreateObject("loader").AddComponent<Act>().action = [] { Runtime::Get().LoadSceneNow("Two"); };
        scene.CreateObject("after").AddComponent<Act>().action = [] {
            g_events.push_back(Runtime::Get().CurrentScene().Name());
        };
    });
    Frames(1);
    // The update after the loader still finds the old scene current.
    EXPECT_EQ(g_events, (Events{"One"}));
    EXPECT_EQ(scene().Name(), "Two");
    // The delay is reported in the log, since the caller asked for a load at once.
    EXPECT_TRUE(log.Contains("from inside a frame"));
}

// Asks for another scene at once while it is being created.
class Redirect : public ComponentT<Redirect> {
public:
    static constexpr std::string_view ClassName = "Redirect";
    // Called while the load of "One" is still awakening its objects, so a load from here would
    // start inside another.
    void Awake() override { Runtime::Get().LoadSceneNow("Two"); }
};

TEST_F(LifecycleTest, LoadingAtOnceDuringASceneLoadWaitsForTheEndOfTheNextFrame) {
    runtime().RegisterScene("Two", [](Scene& scene) { AddProbe(scene.CreateObject("two"), "two"); });
    LoadScene("One", [](Scene& scene) {
        scene.CreateObject("redirect").AddComponent<Redirect>();
        AddProbe(scene.CreateObject("one"), "one");
    });
    EXPECT_EQ(scene().Name(), "One");
    // The load of "One" is finished in spite of the request: the probe made after the redirect
    // still awakes.
    EXPECT_EQ(g_events, (Events{"awake one"}));
    Frames(1);
    EXPECT_EQ(scene().Name(), "Two");
    // The scene gets one full frame, with its starts, before "Two" replaces it.
    EXPECT_EQ(g_events, (Events{"awake one", "start one", "destroy one", "awake two"}));
}

TEST_F(LifecycleTest, UnknownSceneIsAClearError) {
    // The name is checked when the call is made, so the error reaches the code that used it and
    // not the end of the frame.
    EXPECT_THROW(runtime().LoadScene("Nowhere"), EngineError);
    EXPECT_THROW(runtime().LoadSceneNow("Nowhere"), EngineError);
    runtime().RegisterScene("S", [](Scene&) {});
    // A second scene under the same name is refused instead of quietly replacing the first.
    EXPECT_THROW(runtime().RegisterScene("S", [](Scene&) {}), EngineError);
}

TEST_F(LifecycleTest, TeardownRemovesEveryObjectWhileTheRuntimeIsStillCurrent) {
    Runtime* seen = nullptr;
    LoadScene("S", [&seen](Scene& scene) { scene.CreateObject("x").AddComponent<Check>().seen = &seen; });
    // Kept before the reset, because afterwards this runtime is gone. Only the address is
    // compared; it is not followed.
    Runtime* before = &runtime();
    // The reset must call OnDestroy while Runtime::Get() still gives the old runtime, so that
    // components can use it as they are removed.
    Runtime::Reset();
    EXPECT_EQ(seen, before);
}

} // namespace
