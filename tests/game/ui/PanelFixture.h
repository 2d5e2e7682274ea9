// A small game screen for the panel tests: a started controller, the map and play trees, the corner
// buttons, and one panel built by the test, hidden.
#pragma once

#include "engine/store/Preferences.h"
#include "engine/ui/Widgets.h"
#include "game/ui/GuiGlobal.h"
#include "tests/common/TestRuntime.h"
#include "tests/game/ui/UiTestSupport.h"

#include <functional>

namespace ui_test {

class PanelFixture : public testing_support::RuntimeTest {
protected:
    // `panel` fills the panel root (already named and hidden) with its component and widgets.
    void BuildScreen(const std::function<void(engine::Scene&, engine::GameObject& panel)>& fill) {
        runtime().RegisterScene("Game", [this, fill](engine::Scene& scene) {
            engine::GameObject& object = scene.CreateObject("GuiGlobal");
            controller = &object.AddComponent<game::GuiGlobal>();
            controller->LevelSelect = 1;
            recorder = &object.AddComponent<Recorder>();
            map = &scene.CreateObject("MAPA");
            play = &scene.CreateObject("GAME");
            play->SetActive(false);
            scene.CreateObject("HomeButton");
            scene.CreateObject("HelpButton");
            panel = &scene.CreateObject("Panel");
            panel->SetActive(false);
            fill(scene, *panel);
        });
        runtime().LoadSceneNow("Game");
        Frames(1);
    }

    // Shows the panel and runs the frame in which it starts.
    void ShowPanel() {
        panel->SetActive(true);
        Frames(1);
    }

    static engine::Text& AddText(engine::Scene& scene, engine::GameObject& parent, const char* name) {
        return scene.CreateObject(name, &parent).AddComponent<engine::Text>();
    }
    static engine::GameObject& AddStar(engine::Scene& scene, engine::GameObject& parent, const char* name) {
        engine::GameObject& star = scene.CreateObject(name, &parent);
        star.AddComponent<engine::Image>().sprite = engine::Sprite("Authored");
        return star;
    }
    static std::string SpriteOf(const engine::Ref<engine::GameObject>& star) {
        return star->GetComponent<engine::Image>()->GetSprite().name;
    }
    void Store(const std::string& key, int32_t value) { runtime().Prefs().SetInt(key, value); }

    game::GuiGlobal* controller = nullptr;
    Recorder* recorder = nullptr;
    engine::GameObject* map = nullptr;
    engine::GameObject* play = nullptr;
    engine::GameObject* panel = nullptr;
};

} // namespace ui_test
