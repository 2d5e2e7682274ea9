// The autoplay driver: ball choice, landing prediction and the input it feeds.
#include "game/play/Autoplay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace game {

using namespace engine;

namespace {

// Collider radius in world units, scaled by the larger of the x and y scales. A ball without a
// circle collider gets 0, so it is traced as a point.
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
    // Also keeps a zero period out of fmod. With half 5, x = 7 gives u = 12, past the far wall at
    // 10, so the result is 15 - 12 = 3: two units back from the wall.
    if (half <= 0) return 0;
    const float period = 4 * half;
    float u = std::fmod(x + half, period);
    // fmod keeps the sign of its first argument: with half 5, x = -7 gives -2, which becomes 18
    // and folds to -3.
    if (u < 0) u += period;
    return u <= 2 * half ? u - half : 3 * half - u;
}

// A function-local static is built on first use, so the field can be set before any driver exists.
Autoplay::Field& GameField() {
    static Autoplay::Field field;
    return field;
}

} // namespace

void Autoplay::SetGameField(Field gameField) {
    GameField() = std::move(gameField);
}

// The field is copied here, so a later SetGameField does not reach a driver already built.
Autoplay::Autoplay() : field(GameField()) {
    Runtime::Get().AddHook(this);
}

void Autoplay::Enable(bool on) {
    enabled_ = on;
    if (!on) Release();
}

void Autoplay::Release() {
    Input& input = Runtime::Get().GetInput();
    input.SetAxisSource(InputSource, std::nullopt);
    input.SetButtonSource(InputSource, false);
    restingSince_ = -1;
}

// The rest timer restarts too, so a pause begun in the old scene cannot shorten the one before the
// next launch.
void Autoplay::SceneUnloading() {
    targetBall_.reset();
    restingSince_ = -1;
}

float Autoplay::PredictX(Vec2 position, Vec2 velocity, float y, float halfWidth) {
    const float t = (y - position.y) / velocity.y;
    return Fold(position.x + velocity.x * t, halfWidth);
}

// Follows the ball's centre segment by segment, summing the distance; bounces keep the speed, so
// distance over speed is the time.
std::optional<Autoplay::Landing> Autoplay::Trace(Vec2 p, Vec2 v, float radius, float hitY, int layer,
                                                 const GameObject* paddle) const {
    const float speed = v.Length();
    if (speed < 1e-3f) return std::nullopt;
    const PhysicsWorld* world = Runtime::Get().FindService<PhysicsWorld>();
    const float half = field.wallX - radius;
    const float ceiling = field.topY - radius;
    float travelled = 0;
    for (int bounce = 0; bounce <= MaxBounces; ++bounce) {
        if (p.y < hitY && v.y <= 0) return std::nullopt; // below the paddle already
        // Down to the paddle's height, or a long way up.
        const Vec2 end = v.y < 0 ? p + v * ((hitY - p.y) / v.y) : p + v * (TraceReach / speed);
        const auto hit = world ? world->CastRay(p, end, layer, paddle) : std::nullopt;
        if (hit) {
            travelled += (hit->point - p).Length();
            const Vec2 n = hit->normal;
            const float along = v.x * n.x + v.y * n.y;
            // Reflects the velocity about the surface: (3, -4) on a floor with normal (0, 1) gives
            // along = -4 and becomes (3, 4).
            v = v - n * (2 * along);
            // The ray meets the surface itself, but the centre turns one radius away from it.
            p = hit->point + n * radius;
            continue;
        }
        // With no wall bodies to hit, x has run straight on and is folded only here. The time for
        // 6 units travelled and 4 left at speed 5 is 2 seconds.
        if (v.y < 0) return Landing{Fold(end.x, half), (travelled + (end - p).Length()) / speed};
        // No top wall in the world: turn at its height.
        if (p.y >= ceiling) return std::nullopt;
        const Vec2 top = p + v * ((ceiling - p.y) / v.y);
        travelled += (top - p).Length();
        p = top;
        v.y = -v.y;
    }
    return std::nullopt;
}

void Autoplay::FindPlayers(GameObject& o, GameObject*& paddle) {
    // Depth-first in scene order; an inactive object hides its whole subtree.
    if (!o.ActiveSelf()) return;
    // An object about to be destroyed is passed over, but its children are still searched.
    if (!o.IsDestroyPending()) {
        if (!paddle && o.Tag() == field.paddleTag) paddle = &o;
        if (o.Tag() == field.ballTag) balls_.push_back(&o);
    }
    for (const auto& child : o.Children())
        FindPlayers(*child, paddle);
}

void Autoplay::BeforeFrame() {
    if (!enabled_) return;
    Runtime& runtime = Runtime::Get();
    Input& input = runtime.GetInput();

    GameObject* paddle = nullptr;
    balls_.clear();
    if (!field.paddleTag.empty())
        for (const auto& root : runtime.CurrentScene().Roots())
            FindPlayers(*root, paddle);
    const std::vector<GameObject*>& balls = balls_;
    if (!paddle) {
        Release();
        return;
    }
    const float paddleX = paddle->Position().x;
    const float paddleTop = PaddleTop(*paddle);

    // The flying ball that comes down to the paddle first, its path traced through the bounces.
    GameObject* chosen = nullptr;
    float bestTime = std::numeric_limits<float>::infinity();
    float chosenX = paddleX;
    bool anyFlying = false, restingOnPaddle = false, anyResting = false;
    for (GameObject* ball : balls) {
        const Rigidbody* body = ball->GetComponent<Rigidbody>();
        // No body, or a kinematic one, means physics is not moving the ball, so it counts as
        // resting.
        if (!body || body->IsKinematic()) {
            anyResting = true;
            restingOnPaddle = restingOnPaddle || ball->Parent() == paddle;
            continue;
        }
        anyFlying = true;
        const Vec3 p = ball->Position();
        const Vec3 v = body->Velocity();
        const float r = BallRadius(*ball);
        // The target height is one radius above the paddle's top, where the ball's underside
        // touches it.
        const auto landing = Trace({p.x, p.y}, {v.x, v.y}, r, paddleTop + r, body->layer, paddle);
        if (landing && landing->time < bestTime) {
            bestTime = landing->time;
            chosen = ball;
            chosenX = landing->x;
        }
    }

    if (chosen) {
        targetBall_ = chosen->weak_from_this();
        // Clamped before the gap is taken, so the paddle does not keep pushing toward a point
        // beyond its limit.
        targetX_ = std::clamp(chosenX, -field.paddleLimit, field.paddleLimit);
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
    // Set only on the first resting frame, so the wait accumulates: resting from 10.0 with a delay
    // of 0.5 presses at 10.5 and holds until no launch is wanted.
    if (restingSince_ < 0) restingSince_ = runtime.GameTime();
    input.SetButtonSource(InputSource, runtime.GameTime() - restingSince_ >= launchDelay);
}

} // namespace game
