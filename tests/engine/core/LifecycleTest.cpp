// Lifecycle order: creation before start, start once, objects activated later, removal, scene loads.
#include "tests/common/TestRuntime.h"

#include "engine/core/GameObject.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> g_events;

class Probe : public ComponentT<Probe> {
public:
    static constexpr std::string_view ClassName = "Probe";
    std::string label;
    void Awake() override { g_events.push_back("awake " + label); }
    void Start() override { g_events.push_back("start " + label); }
    void Update() override { ++updates; }
    int updates = 0;
};

class LifecycleTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        g_events.clear();
    }
};

TEST_F(LifecycleTest, EveryComponentIsCreatedBeforeAnyStartsAndStartsOnce) {
    LoadScene("S", [](Scene& scene) {
        scene.CreateObject("a").AddComponent<Probe>().label = "a";
        GameObject& b = scene.CreateObject("b");
        b.AddComponent<Probe>().label = "b";
        GameObject& hidden = scene.CreateObject("hidden");
        hidden.AddComponent<Probe>().label = "hidden";
        hidden.SetActive(false);
    });
    EXPECT_EQ(g_events, (std::vector<std::string>{"awake a", "awake b"}));
    Frames(3);
    EXPECT_EQ(g_events, (std::vector<std::string>{"awake a", "awake b", "start a", "start b"}));

    runtime().CurrentScene().FindAny("hidden")->SetActive(true);
    EXPECT_EQ(g_events.back(), "awake hidden");
    Frames(1);
    EXPECT_EQ(g_events.back(), "start hidden");
    EXPECT_EQ(runtime().CurrentScene().Find("a")->RequireComponent<Probe>().updates, 4);
}

} // namespace
