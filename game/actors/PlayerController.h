// The paddle: steered left and right by two on-screen controls or the "Horizontal" axis, clamped to the
// field, sent back to its start on "ResetPlayer", a boost for every ball on each contact, and the
// removal of surplus balls resting on it when a ball is launched.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/actors/TouchController.h"

#include <optional>

namespace game {

class PlayerController : public engine::ComponentT<PlayerController> {
public:
    static constexpr std::string_view ClassName = "PlayerController";

    // The paddle's travel: its centre never leaves [-ClampX, ClampX].
    static constexpr float ClampX = 7.5f;
    // How far (world units) a dragging pointer must be from the paddle before the drag steers it.
    static constexpr float DragDeadZone = 0.3f;

    // A drag on the play field as the "Horizontal" axis (engine::DeviceInput::SetDragAxis): full
    // speed toward the world point, still within DragDeadZone of it; nothing without an active
    // paddle (tag "Player") in the scene.
    static std::optional<float> DragAxis(engine::Vec2 world);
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
