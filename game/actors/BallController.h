// The ball: rests on the paddle as its child until launched, then flies under physics. Reset, speed
// boosts, the splash at every ball and the making of extra balls all come through the bus.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"
#include "game/actors/TouchController.h"

#include <cstdint>

namespace game {

class BallController : public engine::ComponentT<BallController> {
public:
    static constexpr std::string_view ClassName = "BallController";

    // Scale of every extra ball, whatever the scale of its maker.
    static constexpr float CopyScale = 0.8f;
    // The push an extra ball gets when it is made (it only moves when its body is dynamic).
    static constexpr float CopyForce = 150;

private:
    engine::Fresh<engine::Ref<engine::Rigidbody>> Rig; // the ball's own body, found when it starts

public:
    float StartVelocity = 250; // launch force per axis

private:
    engine::Fresh<bool> InGame{false}; // from the launch until the next reset

public:
    int32_t MaxVelocityBall = 400; // boosts apply only below this speed and amount

private:
    engine::Fresh<engine::Vec3> StartPosition;     // world position when the ball started
    engine::Fresh<bool> StartPositionGiven{false}; // a copy: StartPosition is its spawn point
    // The splash this ball spawned last. A ball keeps one splash alive: the one before ends when it
    // spawns the next, so a thousand balls hitting walls leave a thousand splashes, not a million.
    engine::Fresh<engine::Ref<engine::GameObject>> LastSplash;
    // The frame it was spawned in. Asked again in that frame at the same point, the ball's splash is
    // already there, new: a crowd of balls hitting a wall in one step asks every ball hundreds of
    // times, and each ask would only have replaced a splash by its twin.
    engine::Fresh<uint64_t> LastSplashFrame{~uint64_t{0}};

public:
    engine::Ref<engine::GameObject> Bar;     // the paddle; the resting ball is its child
    engine::Ref<TouchController> PressStart; // on-screen launch control

    void Start() override;
    void Update() override; // the launch rule

    void ResetBall();
    void AddBallForce(const engine::Notification& notification);
    void ActiEfectSplash();
    void DupliBallPlayer();

    bool IsInGame() const { return InGame; }

    static const engine::MethodTable<BallController> Methods;

private:
    void StopGame();
};

} // namespace game
