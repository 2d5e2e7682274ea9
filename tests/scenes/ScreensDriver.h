// Drives the real scenes like a player for the screens' scenario tests: taps by object path through
// the pointer routing, and play by the engine's autoplay.
#pragma once

#include "engine/automation/PathMatch.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/store/Preferences.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Widgets.h"
#include "game/play/Autoplay.h"
#include "tests/common/TestRuntime.h"
#include "tests/game/ui/UiTestSupport.h"

#include <optional>
#include <string>

namespace screens_test {

class ScreensTest : public testing_support::GameTest {
protected:
    engine::Scene& scene() { return runtime().CurrentScene(); }

    // Taps the active object at `path` the way a finger does: a press and a release at the centre of
    // its rect, routed to the topmost widget there (so a control hidden under another one fails),
    // then runs one frame so the tap's effects (a scene load, a panel that starts) take place.
    void Tap(std::string_view path) {
        engine::GameObject* object = ui_test::FindPath(path, engine::PathSearch::ActiveOnly);
        ASSERT_TRUE(object) << "no active object at " << path;
        const engine::UiRect rect = engine::CanvasRect(*object);
        const engine::Vec2 centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
        engine::GameObject* hit = engine::WidgetAt(scene(), centre);
        ASSERT_TRUE(hit == object) << path << ": the finger lands on "
                                   << (hit ? engine::FullObjectPath(*hit) : std::string("nothing"));
        engine::PointerPressAt(centre);
        engine::PointerRelease(centre);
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

    // Plays with the engine's autoplay until `done` holds; false after `maxFrames`.
    bool PlayUntil(const std::function<bool()>& done, int maxFrames) {
        runtime().Service<game::Autoplay>().Enable(true);
        const bool reached = runner.Until(done, maxFrames) >= 0;
        runtime().Service<game::Autoplay>().Enable(false);
        return reached;
    }
    // Holds the launch button: the ball leaves the paddle and nobody steers.
    void LaunchAndLetGo() { runtime().GetInput().SetButtonSource("screens-test", true); }
    void StopSteering() {
        runtime().GetInput().SetButtonSource("screens-test", false);
        runtime().GetInput().SetAxisSource("screens-test", std::nullopt);
    }
    // Launches and keeps the paddle away from the ball until the loss panel shows (false after
    // `maxFrames`): a loss that does not hang on where the random stream sends the ball.
    bool LoseTheLevel(int maxFrames) {
        LaunchAndLetGo();
        const bool lost =
            runner.Until(
                [&] {
                    engine::Scene& scene = runtime().CurrentScene();
                    const engine::GameObject* paddle = scene.FindAny("Paddle");
                    const engine::GameObject* ball = scene.FindAny("Ball");
                    if (paddle && ball)
                        runtime().GetInput().SetAxisSource(
                            "screens-test", ball->Position().x > paddle->Position().x ? -1.0f : 1.0f);
                    return Shown("GuiLose");
                },
                maxFrames) >= 0;
        runtime().GetInput().SetAxisSource("screens-test", std::nullopt);
        return lost;
    }
    // One life and a bottom row of blocks that do not break quickly: the dropped ball loses the level.
    static std::string OneLifeLevel(int level) {
        std::string text = "Level " + std::to_string(level) + "\r\nLife 1\r\n";
        for (int row = 1; row <= 7; ++row)
            for (char column = 'A'; column <= 'H'; ++column)
                text += std::string(1, column) + "_" + std::to_string(row) + " " + (row == 7 ? "4" : "0") +
                        "\r\n";
        return text;
    }
    void WriteLevel(int level, const std::string& text) {
        engine::Resources::WriteTextFile(
            dataDir + "/Tavrune/Resources/Levels/" + std::to_string(level) + ".txt", text);
    }
};

} // namespace screens_test
