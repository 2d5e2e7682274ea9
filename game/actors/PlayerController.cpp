// The paddle's rules: movement with its clamp, reset, surplus-ball removal and the contact boost.
#include "game/actors/PlayerController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/play/Bus.h"
#include "game/play/PlayNames.h"

#include <algorithm>
#include <cmath>

namespace game {

const engine::MethodTable<PlayerController> PlayerController::Methods{
    {names::ResetPlayer, &PlayerController::ResetPlayer},
    {names::DeleteDupli, &PlayerController::DeleteDupli},
};

void PlayerController::Start() {
    NotificationCenter::DefaultCenter().AddObserver(*this, names::ResetPlayer, nullptr);
    NotificationCenter::DefaultCenter().AddObserver(*this, names::DeleteDupli, nullptr);
    StartPosition = gameObject().Position();
}

void PlayerController::Update() {
    float direction = 0;
    // Behind a panel the paddle takes no steering (the clamp below still holds).
    if (!engine::Runtime::Get().GetInput().PlayOpen()) {
        direction = 0;
    } else if (PressLeft->Press) {
        direction = -1;
    } else if (PressRight->Press) {
        direction = 1;
    } else {
        direction = engine::Runtime::Get().GetInput().GetAxisRaw(names::Horizontal);
    }
    const engine::Vec3 position = gameObject().Position();
    float x = position.x + (direction * Velocity) * engine::Time::DeltaTime();
    x = std::clamp(x, -ClampX, ClampX);
    gameObject().SetPosition({x, position.y, position.z});
}

void PlayerController::ResetPlayer() {
    gameObject().SetPosition(StartPosition);
}

void PlayerController::DeleteDupli() {
    // Every launching ball posts this, so with many balls resting the same children are met again and
    // again within one frame: the ones already on their way out are passed over at once.
    const auto& children = gameObject().Children();
    for (size_t i = children.size(); i-- > 1;)
        if (!children[i]->IsDestroyPending()) children[i]->Destroy();
}

void PlayerController::OnCollisionEnter(engine::GameObject& other) {
    (void)other; // whatever touched the paddle, every ball in play gets the boost
    Post(*this, names::AddBallForce, ContactBoost);
}

std::optional<float> PlayerController::DragAxis(engine::Vec2 world) {
    const engine::GameObject* paddle = nullptr;
    engine::Runtime::Get().CurrentScene().ForEachObject([&](engine::GameObject& o) {
        if (!paddle && o.Tag() == names::TagPlayer && o.ActiveInHierarchy()) paddle = &o;
    });
    if (!paddle) return std::nullopt;
    const float gap = world.x - paddle->Position().x;
    return std::fabs(gap) < DragDeadZone ? 0.0f : (gap > 0 ? 1.0f : -1.0f);
}

} // namespace game
