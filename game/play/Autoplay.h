// The game's bot (engine::Bot): plays the paddle through the input, for tests, soak runs and the demo.
// Each frame (in the input phase) it finds the paddle and the balls by the tags the game gives it,
// picks the ball that will come down to the paddle's height first, and steers the "Horizontal" axis
// toward where that ball will cross it. The path is traced with rays through the physics world,
// bouncing off walls and blocks; where the field has no wall bodies it folds at wallX and topY. A ball
// resting on the paddle is launched by holding "Jump" for a frame after a short pause.
#pragma once

#include "engine/automation/Bot.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

using engine::GameObject;
using engine::Vec2;

class Autoplay final : public engine::Bot {
public:
    // The name under which the driver feeds the input's axis and button.
    static constexpr std::string_view InputSource = "Autoplay";

    // What the driver plays on: the game's tags and the measures of its field (world units). Each
    // driver starts with the field the game gave at start-up (SetGameField); with no tags it finds
    // nothing and stays still.
    struct Field {
        std::string paddleTag; // the one paddle
        std::string ballTag;   // every ball
        float wallX = 0;       // inner faces of the side walls at +-wallX
        float topY = 0;        // inner face of the top wall
        float paddleLimit = 0; // the paddle's centre stays within +-paddleLimit
    };
    Field field;
    static void SetGameField(Field gameField);
    // Within this distance (world units) of its target the paddle stands still. The paddle moves
    // about 0.42 units per frame at 25 units/s, so a dead zone above half of that cannot jitter.
    float deadZone = 0.35f;
    // Game seconds a ball rests on the paddle before the driver launches it.
    float launchDelay = 0.5f;

    Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // Turning it off releases the axis and the button at once.
    void Enable(bool on) override;
    bool Enabled() const override { return enabled_; }

    // Step 1 of the frame: reads the scene and feeds the input.
    void BeforeFrame() override;
    void SceneUnloading() override;

    // Where a ball at `position` moving with `velocity` reaches the height `y`, its path folded
    // between walls at +-halfWidth (the wall face minus the ball's radius). Needs velocity.y != 0.
    static float PredictX(Vec2 position, Vec2 velocity, float y, float halfWidth);

    // What the driver aimed at in the last frame (for tests and the demo overlay).
    float TargetX() const { return targetX_; }
    const GameObject* TargetBall() const { return targetBall_.lock().get(); }

private:
    struct Landing {
        float x;    // where the ball's centre comes down to the paddle's height
        float time; // seconds until then
    };
    // Bounces off solid bodies are followed up to this many; rays reach this far (world units).
    static constexpr int MaxBounces = 12;
    static constexpr float TraceReach = 80.0f;
    std::optional<Landing> Trace(Vec2 position, Vec2 velocity, float radius, float hitY, int layer,
                                 const GameObject* paddle) const;
    void Release();
    void FindPlayers(GameObject& object, GameObject*& paddle);
    bool enabled_ = false;
    std::vector<GameObject*> balls_; // this frame's balls (kept so a frame allocates nothing)
    float targetX_ = 0;
    std::weak_ptr<GameObject> targetBall_;
    double restingSince_ = -1; // game time a ball was first seen resting, or -1
};

} // namespace game
