// A small game screen for the ad tests: the registered screen controller with its loss and reward
// panels (the loss panel shown, as after a lost level).
#pragma once

#include "engine/core/Scene.h"
#include "game/ui/GuiGlobal.h"
#include "tests/common/TestRuntime.h"

namespace ads_test {

class AdsScreenTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        LoadScene("Screen", [this](engine::Scene& scene) {
            auto& screen = scene.CreateObject("GuiGlobal").AddComponent<game::GuiGlobal>();
            engine::GameObject& lose = scene.CreateObject("GuiLose");
            engine::GameObject& reward = scene.CreateObject("RewardPanel");
            reward.SetActive(false);
            screen.GuiLose = engine::Ref<engine::GameObject>(lose);
            screen.RewardPanel = engine::Ref<engine::GameObject>(reward);
            Build(scene);
        });
        Frames(1);
    }
    virtual void Build(engine::Scene& scene) = 0;
    bool Shown(std::string_view name) {
        engine::GameObject* o = runtime().CurrentScene().FindAny(name);
        return o && o->ActiveInHierarchy();
    }
    bool RewardGranted() { return Shown("RewardPanel") && !Shown("GuiLose"); }
    bool Untouched() { return !Shown("RewardPanel") && Shown("GuiLose"); }
};

} // namespace ads_test
