// The paddle: steered left and right by two on-screen controls or the "Horizontal" axis, clamped to the
// field, sent back to its start on "ResetPlayer", a boost for every ball on each contact, and the
// removal of surplus balls resting on it when a ball is launched.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/actors/TouchController.h"

namespace game {

class PlayerController : public engine::ComponentT<PlayerController> {
public:
    static constexpr std::string_view ClassName = "PlayerController";

    // The paddle's travel: its centre never leaves [-ClampX, ClampX].
    static constexpr float ClampX = 7.5f;
    // The boost every contact with the paddle asks for.
    static constexpr int32_t ContactBoost = 40;

    float Velocity = 25; // world units per second

private:
    engine::Fresh<engine::Vec3> StartPosition;

public:
    engine::Ref<TouchController> PressLeft;
    engine::Ref<TouchController> PressRight;

    void Start() override;
    void Update() override; // the movement rule
    void OnCollisionEnter(engine::GameObject& other) override;

    void ResetPlayer();
    void DeleteDupli();

    static const engine::MethodTable<PlayerController> Methods;
};

} // namespace game
