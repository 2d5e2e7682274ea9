// A scene for the play field's actor tests: the real play templates, a recorder of every play post,
// a board container and a stand-in for "whatever touched it".
#pragma once

#include "tests/common/TestRuntime.h"
#include "tests/game/play/PlayTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "scenes/Templates.h"

#include <string>

namespace play_testing {

class ActorTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        scenes::RegisterTemplates(runtime());
        LoadScene("Actors", [this](engine::Scene& scene) {
            recorder = &MakeRecorder(scene);
            board = &scene.CreateObject("BlockContend");
            other = &scene.CreateObject("Other");
        });
    }

    engine::Scene& scene() { return runtime().CurrentScene(); }

    // Objects named `name` anywhere in the scene that are not already on their way out.
    int CountLive(std::string_view name) {
        int n = 0;
        scene().ForEachObject(
            [&](engine::GameObject& o) { n += o.Name() == name && !o.IsDestroyPending() ? 1 : 0; });
        return n;
    }
    int CountAll(std::string_view name) {
        int n = 0;
        scene().ForEachObject([&](engine::GameObject& o) { n += o.Name() == name ? 1 : 0; });
        return n;
    }

    void Post(std::string_view name) {
        game::NotificationCenter::DefaultCenter().PostNotification(*recorder, name);
    }

    PostRecorder* recorder = nullptr;
    engine::GameObject* board = nullptr;
    engine::GameObject* other = nullptr;
};

} // namespace play_testing
