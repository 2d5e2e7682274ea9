// Objects: the transform under re-parenting, child order, activation through the hierarchy.
#include "tests/common/TestRuntime.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Keeps the argument of each call in order, so a test can check the number of calls as well as
// their direction.
class Watch : public ComponentT<Watch> {
public:
    static constexpr std::string_view ClassName = "Watch";
    std::vector<bool> changes;
    void OnActiveChanged(bool active) override { changes.push_back(active); }
};

// Turning a world value into a local one divides by the parent's scale. With a scale of 0 that
// could give infinity or NaN, and this finds both.
bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class GameObjectTest : public testing_support::RuntimeTest {
protected:
    Scene& scene() { return runtime().CurrentScene(); }
};

TEST_F(GameObjectTest, ReparentingKeepsTheWorldPositionAndScale) {
    struct Case {
        const char* what;
        Vec3 fromPosition, fromScale, toPosition, toScale;
    };
    // In "scaled target" the item stands at (1, 2) with scale 1. Under a parent at (4, 4) with
    // scale (2, 0.5) its local position has to become ((1 - 4) / 2, (2 - 4) / 0.5) = (-1.5, -4)
    // and its local scale (0.5, 2).
    const Case cases[] = {
        {"plain parents", {0, 0, 0}, {1, 1, 1}, {3, -2, 0}, {1, 1, 1}},
        {"scaled target", {0, 0, 0}, {1, 1, 1}, {4, 4, 0}, {2, 0.5f, 1}},
        {"scaled source", {-1, 5, 0}, {4, 4, 1}, {0, 0, 0}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& from = scene().CreateObject("from");
        from.SetPosition(c.fromPosition);
        from.SetLocalScale(c.fromScale);
        GameObject& to = scene().CreateObject("to");
        to.SetPosition(c.toPosition);
        to.SetLocalScale(c.toScale);
        GameObject& item = scene().CreateObject("item", &from);
        item.SetLocalPosition({1, 2, 0});
        // Taken before the first move and compared after both, so errors from the two moves would
        // add up and show.
        const Vec3 world = item.Position();
        const Vec3 scale = item.WorldScale();

        item.SetParent(&to);
        EXPECT_EQ(item.Parent(), &to);
        // Compared with a tolerance, because the way to local values and back is rounded.
        EXPECT_NEAR(item.Position().x, world.x, 1e-5);
        EXPECT_NEAR(item.Position().y, world.y, 1e-5);
        EXPECT_NEAR(item.WorldScale().x, scale.x, 1e-5);
        EXPECT_NEAR(item.WorldScale().y, scale.y, 1e-5);

        item.SetParent(nullptr);
        EXPECT_EQ(item.Parent(), nullptr);
        // An object that loses its parent becomes the last root of the scene.
        EXPECT_EQ(scene().Roots().back().get(), &item);
        EXPECT_NEAR(item.Position().x, world.x, 1e-5);
        EXPECT_NEAR(item.Position().y, world.y, 1e-5);
        // Moving the former parent no longer moves it.
        from.SetPosition({100, 100, 0});
        EXPECT_NEAR(item.Position().x, world.x, 1e-5);
        from.Destroy();
        to.Destroy();
        item.Destroy();
        // Destroy only marks the objects. The frame removes them before the next case makes others
        // with the same names.
        Frames(1);
    }
}

TEST_F(GameObjectTest, ChildrenKeepTheirOrderAndFollowTheirParent) {
    GameObject& board = scene().CreateObject("board");
    for (const char* name : {"A_1", "B_1", "C_1"})
        scene().CreateObject(name, &board);
    // Moved after the children were made: their world positions are expected to follow without any
    // call on them.
    board.SetPosition({0, 1, 0});
    EXPECT_EQ(board.ChildCount(), 3);
    EXPECT_EQ(board.Child(1).Name(), "B_1");
    EXPECT_EQ(board.Child(1).SiblingIndex(), 1);
    EXPECT_EQ(board.Child(2).Position(), Vec3(0, 1, 0));
    EXPECT_EQ(board.FindChild("C_1"), &board.Child(2));
    EXPECT_EQ(board.FindChild("D_1"), nullptr);
    // Three children have the indexes 0 to 2; an index past the end throws.
    EXPECT_THROW(board.Child(3), EngineError);

    // A block leaving the board detaches at once: the board's count drops in the same frame.
    board.Child(0).Destroy();
    // Destroy leaves the block in the child list until the end of the frame, so Child(0) still
    // means the same block here. Only this call takes it out, and it works on an object that is
    // already marked.
    board.Child(0).SetParent(nullptr);
    EXPECT_EQ(board.ChildCount(), 2);
    EXPECT_EQ(board.Child(0).Name(), "B_1");
}

TEST_F(GameObjectTest, AnObjectCannotBecomeItsOwnDescendant) {
    GameObject& a = scene().CreateObject("a");
    GameObject& b = scene().CreateObject("b", &a);
    // This would make a loop of parents, on which any walk up or down the tree would never end.
    EXPECT_THROW(a.SetParent(&b), EngineError);
    EXPECT_THROW(a.SetParent(&a), EngineError);
    // The refused calls have changed nothing: both links are as they were before.
    EXPECT_EQ(b.Parent(), &a);
    EXPECT_EQ(a.Parent(), nullptr);
}

TEST_F(GameObjectTest, AParentScaledToZeroLeavesFiniteValues) {
    GameObject& collapsed = scene().CreateObject("collapsed");
    // With x and y at 0, no local position can give the item its old world position back. The test
    // asks only for finite numbers, not for a kept position.
    collapsed.SetLocalScale({0, 0, 1});
    GameObject& item = scene().CreateObject("item");
    item.SetPosition({2, 3, 0});
    item.SetParent(&collapsed);
    EXPECT_TRUE(Finite(item.LocalPosition()));
    EXPECT_TRUE(Finite(item.LocalScale()));
    // Setting a world position under the collapsed parent needs the same conversion again.
    item.SetPosition({5, 5, 0});
    EXPECT_TRUE(Finite(item.LocalPosition()));
}

TEST_F(GameObjectTest, ActivationFollowsTheHierarchy) {
    GameObject& panel = scene().CreateObject("panel");
    GameObject& label = scene().CreateObject("label", &panel);
    Watch& watch = label.AddComponent<Watch>();
    // Forgets whatever was reported while the component was added.
    watch.changes.clear();
    panel.SetActive(false);
    // The label's own flag stays on. Only the combined state, which needs all its parents active
    // too, goes off.
    EXPECT_TRUE(label.ActiveSelf());
    EXPECT_FALSE(label.ActiveInHierarchy());
    panel.SetActive(false); // no change, no call
    panel.SetActive(true);
    EXPECT_EQ(watch.changes, (std::vector<bool>{false, true}));

    // Moving under an inactive parent deactivates; moving out activates again.
    GameObject& hiddenParent = scene().CreateObject("hidden");
    hiddenParent.SetActive(false);
    // Neither move touches the label's own flag, yet each one changes its combined state, so each
    // gives one call: first false, then true.
    label.SetParent(&hiddenParent);
    label.SetParent(nullptr);
    EXPECT_EQ(watch.changes, (std::vector<bool>{false, true, false, true}));
}

TEST_F(GameObjectTest, ComponentsAreFoundByTypeAndAMissingOneIsAClearError) {
    GameObject& o = scene().CreateObject("o");
    GameObject& child = scene().CreateObject("child", &o);
    Watch& inChild = child.AddComponent<Watch>();
    // GetComponent looks at the object alone and gives null when there is none.
    // GetComponentInChildren goes on to the children, and RequireComponent throws.
    EXPECT_EQ(o.GetComponent<Watch>(), nullptr);
    EXPECT_EQ(o.GetComponentInChildren<Watch>(), &inChild);
    try {
        o.RequireComponent<Watch>();
        ADD_FAILURE() << "no error for a missing component";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.GetKind(), EngineError::Kind::MissingReference);
        // The message has to name the object, in quotes, so that the gap can be found in a large
        // scene.
        EXPECT_NE(std::string(e.what()).find("\"o\""), std::string::npos);
    }
}

TEST_F(GameObjectTest, EveryVisibleChangeIsCounted) {
    // The counter is static and shared by all objects, so the test compares it with earlier
    // readings and never with fixed numbers.
    const uint64_t start = GameObject::ChangeCounter();
    GameObject& o = scene().CreateObject("o");
    const uint64_t made = GameObject::ChangeCounter();
    EXPECT_GT(made, start);
    o.SetPosition({1, 0, 0});
    EXPECT_GT(GameObject::ChangeCounter(), made);
    const uint64_t moved = GameObject::ChangeCounter();
    runtime().SpawnCopy(o, {2, 0, 0});
    EXPECT_GT(GameObject::ChangeCounter(), moved);
    const uint64_t copied = GameObject::ChangeCounter();
    o.Destroy();
    // Read again only after the frame, so the test leaves open whether the mark or the removal
    // itself raises the counter.
    Frames(1);
    EXPECT_GT(GameObject::ChangeCounter(), copied);
}

} // namespace
