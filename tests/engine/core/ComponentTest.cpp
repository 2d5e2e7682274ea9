// Copies of objects and template spawns: authored fields carried over, run-time state fresh; named
// methods.
#include "tests/common/TestRuntime.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// A component with both kinds of fields. Plain members are copied along with the component, while
// those wrapped in Fresh go back to their initial value in the copy. A new run-time field left
// unwrapped would leak its current value into copies.
class Counter : public ComponentT<Counter> {
public:
    static constexpr std::string_view ClassName = "Counter";
    // Authored.
    int Step = 1;
    std::string Label = "counter";
    Ref<GameObject> Target;
    std::vector<int> Table{1, 2};

    void Start() override { started = true; }
    // Each frame adds Step, so the value tells how many updates have run: value = frames * Step,
    // as long as nothing else sets it.
    void Update() override { value = value + Step; }
    void Bump() { value = value + 100; }
    // Replaces the value instead of adding to it. IntData throws when the record carries no data,
    // and then the assignment does not happen.
    void Take(const Notification& n) { value = n.IntData(); }

    int Value() const { return value; }
    bool Started() const { return started; }
    size_t SeenSize() const { return seen->size(); }
    void See(int v) { seen.Value().push_back(v); }
    void SetCache(GameObject& o) { cache = Ref<GameObject>(o); }
    bool CacheSet() const { return cache.Value().IsSet(); }

    // CallNamed looks names up here. Start and Update are left out, so they cannot be called by
    // name.
    static const MethodTable<Counter> Methods;

private:
    // Run-time.
    Fresh<int> value{0};
    Fresh<bool> started{false};
    Fresh<std::vector<int>> seen;
    Fresh<Ref<GameObject>> cache;
};

// One table takes both shapes of method, without a parameter and with a Notification.
const MethodTable<Counter> Counter::Methods{{"Bump", &Counter::Bump}, {"Take", &Counter::Take}};

class ComponentTest : public testing_support::RuntimeTest {
protected:
    // Asks the runtime each time, because a scene load replaces the current scene.
    Scene& scene() { return runtime().CurrentScene(); }
};

TEST_F(ComponentTest, ACopyCarriesAuthoredFieldsAndStartsRunTimeStateFresh) {
    GameObject* anchor = nullptr;
    LoadScene("S", [&anchor](Scene& scene) {
        anchor = &scene.CreateObject("anchor");
        GameObject& parent = scene.CreateObject("parent");
        // The offset and scale make local and world values differ: the ball at local (1, 1) stands
        // at (10 + 2 * 1, 0 + 2 * 1) = (12, 2) with world scale 2.
        parent.SetPosition({10, 0, 0});
        parent.SetLocalScale({2, 2, 1});
        GameObject& ball = scene.CreateObject("ball", &parent);
        ball.SetTag("Ball");
        ball.SetLocalPosition({1, 1, 0});
        scene.CreateObject("glow", &ball).SetLocalPosition({0, 1, 0});
        Counter& c = ball.AddComponent<Counter>();
        c.Step = 5;
        c.Label = "authored";
        c.Target = Ref<GameObject>(*anchor);
    });
    Frames(3);
    GameObject& original = *scene().Find("ball");
    Counter& source = original.RequireComponent<Counter>();
    source.Table.push_back(3); // authored fields may change at run time: the copy takes the current value
    source.See(7);
    source.SetCache(*anchor);
    // Three frames with Step 5. The value must be non-zero here, or the 0 in the copy would prove
    // nothing.
    ASSERT_EQ(source.Value(), 15);

    GameObject& copy = runtime().SpawnCopy(original, {-3, 4, 0});
    Counter& clone = copy.RequireComponent<Counter>();
    EXPECT_EQ(clone.Step, 5);
    EXPECT_EQ(clone.Label, "authored");
    // The reference is copied as it is: it still names the same anchor outside the copied tree.
    EXPECT_TRUE(clone.Target.Is(anchor));
    EXPECT_EQ(clone.Table, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(clone.Value(), 0);
    EXPECT_FALSE(clone.Started());
    EXPECT_EQ(clone.SeenSize(), 0u);
    EXPECT_FALSE(clone.CacheSet());
    // Awake has already run when SpawnCopy returns, but Start waits for the next frame. Started()
    // is the component's own flag, IsStarted() the engine's.
    EXPECT_FALSE(clone.IsStarted());
    EXPECT_TRUE(clone.IsAwake());

    // The copy stands alone at the given world position, keeps the world scale, tag and children.
    EXPECT_EQ(copy.Parent(), nullptr);
    EXPECT_EQ(copy.Position(), Vec3(-3, 4, 0));
    EXPECT_EQ(copy.WorldScale(), Vec3(2, 2, 1));
    EXPECT_EQ(copy.Tag(), "Ball");
    ASSERT_EQ(copy.ChildCount(), 1);
    EXPECT_EQ(copy.Child(0).Name(), "glow");
    // The child keeps its local offset of 1, which the copy's scale of 2 doubles: 4 + 2 * 1 = 6.
    EXPECT_EQ(copy.Child(0).Position(), Vec3(-3, 6, 0));

    // In one frame the copy starts and gets its first update (0 + 5), while the source goes on
    // from 15 to 20.
    Frames(1);
    EXPECT_TRUE(clone.Started());
    EXPECT_EQ(clone.Value(), 5);
    EXPECT_EQ(source.Value(), 20);
    EXPECT_EQ(source.SeenSize(), 1u);
}

TEST_F(ComponentTest, TemplateSpawnsAreIndependentAndPlacedWithoutParent) {
    // The function fills a root object that Spawn hands to it, and makes the child in that
    // object's own scene.
    runtime().RegisterTemplate("Prefabs/Spark", [](GameObject& root) {
        root.AddComponent<Counter>().Step = 2;
        root.OwnerScene().CreateObject("trail", &root).SetLocalPosition({0, -1, 0});
    });
    LoadScene("S", [](Scene&) {});
    GameObject& first = runtime().Spawn(Prefab("Prefabs/Spark"), {1, 2, 0});
    // Only the first spark lives through these two frames, so it reaches 2 * 2 = 4 while the
    // second, spawned afterwards, is still at 0.
    Frames(2);
    GameObject& second = runtime().Spawn(Prefab("Prefabs/Spark"), {5, 5, 0});
    // The object is named after the last part of the template path.
    EXPECT_EQ(first.Name(), "Spark");
    EXPECT_EQ(first.Parent(), nullptr);
    EXPECT_EQ(first.Position(), Vec3(1, 2, 0));
    EXPECT_EQ(first.Child(0).Position(), Vec3(1, 1, 0));
    EXPECT_EQ(first.RequireComponent<Counter>().Value(), 4);
    EXPECT_EQ(second.RequireComponent<Counter>().Value(), 0);
    EXPECT_TRUE(second.RequireComponent<Counter>().IsAwake());
}

TEST_F(ComponentTest, SpawningABadTemplateFailsClearlyAndLeavesNothing) {
    runtime().RegisterTemplate("Prefabs/Broken", [](GameObject& root) {
        root.AddComponent<Counter>();
        // Thrown after a component was added, so that Spawn has a partly built object to clear
        // away.
        throw EngineError("half built");
    });
    LoadScene("S", [](Scene&) {});
    try {
        runtime().Spawn(Prefab(), {0, 0, 0});
        ADD_FAILURE() << "an empty template entry spawned";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.GetKind(), EngineError::Kind::MissingReference);
    }
    EXPECT_THROW(runtime().Spawn(Prefab("Prefabs/Nothing"), {0, 0, 0}), EngineError);
    EXPECT_THROW(runtime().Spawn(Prefab("Prefabs/Broken"), {0, 0, 0}), EngineError);
    // No frame has run since the failures, so the broken root must be gone already and not merely
    // marked for removal.
    EXPECT_EQ(scene().ObjectCount(), 0u);
    // A name can be registered once only, even if its template has failed to spawn.
    EXPECT_THROW(runtime().RegisterTemplate("Prefabs/Broken", [](GameObject&) {}), EngineError);
}

TEST_F(ComponentTest, NamedMethodsAreFoundByExactName) {
    LoadScene("S", [](Scene& scene) { scene.CreateObject("c").AddComponent<Counter>(); });
    Counter& c = scene().Find("c")->RequireComponent<Counter>();
    EXPECT_TRUE(c.CallNamed("Bump", nullptr));
    // No frame has run since the load, so the value comes from the named call alone.
    EXPECT_EQ(c.Value(), 100);
    EXPECT_FALSE(c.CallNamed("bump", nullptr));
    EXPECT_FALSE(c.CallNamed("Update", nullptr)); // callbacks are not named methods
    Notification record(Ref<Component>(), "Take", int32_t{42});
    EXPECT_TRUE(c.CallNamed("Take", &record));
    EXPECT_EQ(c.Value(), 42);
    // A method that needs the record fails clearly without one.
    EXPECT_THROW(c.CallNamed("Take", nullptr), EngineError);
    // This record has no data, unlike the null pointer above: the method is entered and fails in
    // IntData, which leaves 42 in place.
    Notification empty(Ref<Component>(), "Take");
    EXPECT_THROW(c.CallNamed("Take", &empty), EngineError);
    EXPECT_EQ(c.Value(), 42);
}

TEST(Fresh, CopiesAndAssignmentsFromAnotherStartFromItsInitialValue) {
    Fresh<int> a{3};
    a = 9;
    Fresh<int> copy(a);
    EXPECT_EQ(copy, 3);
    // Assigning from another Fresh is a copy too: it takes the initial value, not the current one.
    Fresh<int> other{5};
    other = 7;
    // The assignment brings over the initial value 3, dropping both the 9 that a holds and the 5
    // that other began with.
    other = a;
    EXPECT_EQ(other, 3);
    other = 8;
    // Shows that the initial value itself was replaced: a copy of other now starts from 3, neither
    // from 5 nor from the current 8.
    Fresh<int> copyOfOther(other);
    EXPECT_EQ(copyOfOther, 3);
    // A plain value is the run-time value.
    other = 11;
    EXPECT_EQ(other, 11);
    Fresh<std::vector<int>> list;
    list.Value().push_back(1);
    EXPECT_EQ(list->size(), 1u);
}

TEST_F(ComponentTest, FreshReferencesReachTheirTarget) {
    GameObject& paddle = scene().CreateObject("Paddle");
    Fresh<Ref<GameObject>> bar;
    // Reaching through an unset reference throws instead of following a null pointer.
    EXPECT_THROW(bar->Name(), EngineError);
    bar = Ref<GameObject>(paddle);
    // One arrow goes through both Fresh and Ref to the object, and works the same way for a plain
    // pointer below.
    EXPECT_EQ(bar->Name(), "Paddle");
    Fresh<GameObject*> raw{&paddle};
    EXPECT_EQ(raw->Name(), "Paddle");
}

} // namespace
