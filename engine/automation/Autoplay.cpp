// The autoplay driver: ball choice, landing prediction and the input it feeds.
#include "engine/automation/Autoplay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace engine {

namespace {

constexpr std::string_view PaddleTag = "Player";
constexpr std::string_view BallTag = "Ball";

float BallRadius(const GameObject& ball) {
    const CircleCollider* circle = ball.GetComponent<CircleCollider>();
    if (!circle) return 0.0f;
    const Vec3 s = ball.WorldScale();
    return circle->radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

// Height of the paddle's top face.
float PaddleTop(const GameObject& paddle) {
    const float y = paddle.Position().y;
    const BoxCollider* box = paddle.GetComponent<BoxCollider>();
    if (!box) return y;
    const Vec3 s = paddle.WorldScale();
    return y + (box->offset.y + 0.5f * box->size.y) * std::fabs(s.y);
}

// Folds x into [-half, half] as a ball bouncing between the walls would.
float Fold(float x, float half) {
    // A ball as wide as the field or wider has no room to move, so it stays at the centre.
    // Returning here also keeps a zero period out of fmod, which would give NaN.
    if (half <= 0) return 0;
    // A trip from one wall to the other and back covers 4 * half. With half 3 and x 4, u is 7,
    // past the 6 of the outward leg, so the result is 9 - 7 = 2: one unit beyond the wall at 3
    // becomes one unit inside it.
    const float period = 4 * half;
    float u = std::fmod(x + half, period);
    // fmod keeps the sign of its first argument, so x left of the left wall needs lifting into the
    // period: x -4 with half 3 gives -1, then 11, then 9 - 11 = -2.
    if (u < 0) u += period;
    return u <= 2 * half ? u - half : 3 * half - u;
}

} // namespace

Autoplay::Autoplay() { Runtime::Get().AddHook(this); }

void Autoplay::Enable(bool on) {
    enabled_ = on;
    if (!on) Release();
}

// Clears the axis, the button and the launch wait together, so that neither input stays held and
// the next launch waits its full delay. A negative restingSince_ means no wait is running.
void Autoplay::Release() {
    Input& input = Runtime::Get().GetInput();
    input.SetAxisSource(InputSource, std::nullopt);
    input.SetButtonSource(InputSource, false);
    restingSince_ = -1;
}

// Drops what refers to the scene going away. The enabled state stays, so the driver picks a new
// target in the next scene.
void Autoplay::SceneUnloading() {
    targetBall_.reset();
    restingSince_ = -1;
}

// Follows a straight line to height y as if there were no side walls, then folds the result back
// between them. velocity.y must be non-zero and lead towards y, or t is infinite or negative. From
// (2, 10) at (3, -4) down to y 2 with halfWidth 5: t is 2, x is 8, folded to 2.
float Autoplay::PredictX(Vec2 position, Vec2 velocity, float y, float halfWidth) {
    const float t = (y - position.y) / velocity.y;
    return Fold(position.x + velocity.x * t, halfWidth);
}

void Autoplay::BeforeFrame() {
    if (!enabled_) return;
    Runtime& runtime = Runtime::Get();
    Input& input = runtime.GetInput();

    GameObject* paddle = nullptr;
    std::vector<GameObject*> balls;
    runtime.CurrentScene().ForEachObject([&](GameObject& o) {
        if (!o.ActiveInHierarchy() || o.IsDestroyPending()) return;
        if (!paddle && o.Tag() == PaddleTag) paddle = &o;
        if (o.Tag() == BallTag) balls.push_back(&o);
    });
    if (!paddle) {
        Release();
        return;
    }
    const float paddleX = paddle->Position().x;
    const float paddleTop = PaddleTop(*paddle);

    // The flying ball that comes down to the paddle first; else the one that will after the top wall.
    GameObject* chosen = nullptr;
    float bestTime = std::numeric_limits<float>::infinity();
    float chosenX = paddleX;
    bool chosenFalling = false;
    bool anyFlying = false, restingOnPaddle = false, anyResting = false;
    for (GameObject* ball : balls) {
        const Rigidbody* body = ball->GetComponent<Rigidbody>();
        // A ball that no physics velocity moves counts as waiting for launch; being a child of the
        // paddle is what marks it as held there.
        if (!body || body->IsKinematic()) {
            anyResting = true;
            restingOnPaddle = restingOnPaddle || ball->Parent() == paddle;
            continue;
        }
        // Set before the check for a ball already past the paddle, so even a lost ball holds back
        // the launch of hanging ones until it is gone.
        anyFlying = true;
        const Vec3 p = ball->Position();
        const Vec3 v = body->Velocity();
        const float r = BallRadius(*ball);
        const float hitY = paddleTop + r;
        // The centre of the ball turns back one radius short of the wall, so the fold uses the
        // narrower width.
        const float half = wallX - r;
        if (p.y < hitY) continue; // already past the paddle
        if (v.y < 0) {
            const float t = (p.y - hitY) / -v.y;
            // The first falling ball replaces a rising candidate whatever the times: a fall of 2 s
            // beats a rise and return of 1.5 s. From then on only an earlier falling ball wins.
            if (!chosenFalling || t < bestTime) {
                bestTime = t;
                chosen = ball;
                chosenFalling = true;
                chosenX = PredictX({p.x, p.y}, {v.x, v.y}, hitY, half);
            }
        } else if (!chosenFalling && v.y > 0) {
            // Up to the top wall and back down: its mirror image falls from above the top.
            const float ceiling = topY - r;
            // With the ceiling at 5, a ball rising from 3 is treated as one falling from 7. If
            // hitY is -4 and the speed 2, t is 11 / 2 = 5.5, the same as 2 units up and 9 down.
            const float mirroredY = 2 * ceiling - p.y;
            const float t = (mirroredY - hitY) / v.y;
            if (t < bestTime) {
                bestTime = t;
                chosen = ball;
                chosenX = PredictX({p.x, mirroredY}, {v.x, -v.y}, hitY, half);
            }
        }
    }

    if (chosen) {
        targetBall_ = chosen->weak_from_this();
        // Keeps the target within the paddle's reach, so the gap can close instead of the axis
        // pushing on towards a point it cannot get to.
        targetX_ = std::clamp(chosenX, -paddleLimit, paddleLimit);
        const float gap = targetX_ - paddleX;
        if (std::fabs(gap) > deadZone)
            input.SetAxisSource(InputSource, gap > 0 ? 1.0f : -1.0f);
        else
            input.SetAxisSource(InputSource, std::nullopt);
    } else {
        targetBall_.reset();
        targetX_ = paddleX;
        input.SetAxisSource(InputSource, std::nullopt);
    }

    // Launch: a ball on the paddle, or balls left hanging while none flies.
    const bool wantsLaunch = restingOnPaddle || (anyResting && !anyFlying);
    if (!wantsLaunch) {
        restingSince_ = -1;
        input.SetButtonSource(InputSource, false);
        return;
    }
    // The start is kept while the wait lasts, so the button goes down once launchDelay of game
    // time has passed and stays down until no launch is wanted.
    if (restingSince_ < 0) restingSince_ = runtime.GameTime();
    input.SetButtonSource(InputSource, runtime.GameTime() - restingSince_ >= launchDelay);
}

} // namespace engine
