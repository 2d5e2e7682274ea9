// Drives the real scenes like a player for the screens' scenario tests: taps by object path, and a
// simple steering of the paddle toward the lowest falling ball (with a launch when a ball rests).
#pragma once

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/store/Preferences.h"
#include "engine/ui/Widgets.h"
#include "tests/common/TestRuntime.h"
#include "tests/game/ui/UiTestSupport.h"

#include <cmath>
#include <string>

namespace screens_test {

class ScreensTest : public testing_support::GameTest {
protected:
    engine::Scene& scene() { return runtime().CurrentScene(); }

    // Taps the active object at `path`, then runs one frame so the tap's effects (a scene load, a panel
    // that starts) take place.
    void Tap(std::string_view path) {
        ASSERT_TRUE(ui_test::TapPath(path)) << "no active object at " << path;
        Frames(1);
    }
    bool Shown(std::string_view path) {
        engine::GameObject* object = ui_test::FindPath(path);
        return object && object->ActiveInHierarchy();
    }
    std::string TextAt(std::string_view path) {
        engine::GameObject* object = ui_test::FindPath(path);
        if (!object) return "<missing " + std::string(path) + ">";
        auto* text = object->GetComponent<engine::Text>();
        return text ? text->GetText() : "<no text at " + std::string(path) + ">";
    }
    std::string SpriteAt(std::string_view path) {
        engine::GameObject* object = ui_test::FindPath(path);
        auto* image = object ? object->GetComponent<engine::Image>() : nullptr;
        return image ? image->GetSprite().name : "<no image at " + std::string(path) + ">";
    }

    // Menu -> map -> level intro -> play.
    void StartLevel(int level) {
        runtime().LoadSceneNow("Main");
        Frames(1);
        Tap("GUI/ButtonPlay");
        Frames(1);
        Tap("Level" + std::to_string(level) + "/ButtonPlay");
        ASSERT_TRUE(Shown("GuiPlay"));
        Tap("GuiPlay/ButtonPlay");
        ASSERT_TRUE(Shown("GAME"));
    }

    // One frame of steering: the paddle follows the ball that is lowest and falling; a resting ball
    // is launched.
    void Steer() {
        engine::GameObject* paddle = nullptr;
        engine::GameObject* target = nullptr;
        bool resting = false;
        scene().ForEachObject([&](engine::GameObject& object) {
            if (!object.ActiveInHierarchy()) return;
            if (object.Tag() == "Player") paddle = &object;
        });
        if (!paddle) return;
        scene().ForEachObject([&](engine::GameObject& object) {
            if (!object.ActiveInHierarchy() || object.Tag() != "Ball") return;
            if (object.Parent() == paddle) resting = true;
            if (!target || object.Position().y < target->Position().y) target = &object;
        });
        engine::Input& input = runtime().GetInput();
        input.SetButtonSource("screens-test", resting);
        float axis = 0;
        if (target) {
            const float dx = target->Position().x - paddle->Position().x;
            if (std::fabs(dx) > 0.3f) axis = dx > 0 ? 1.0f : -1.0f;
        }
        input.SetAxisSource("screens-test", axis);
    }

    // Steers until `done` holds; false after `maxFrames`.
    bool PlayUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Steer();
            runner.Frame();
        }
        return done();
    }
    void StopSteering() {
        runtime().GetInput().SetButtonSource("screens-test", false);
        runtime().GetInput().SetAxisSource("screens-test", std::nullopt);
    }
    void WriteLevel(int level, const std::string& text) {
        engine::Resources::WriteTextFile(dataDir + "/Tavrune/Resources/Levels/" + std::to_string(level) + ".txt", text);
    }
};

} // namespace screens_test
