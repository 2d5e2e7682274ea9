// Motion and end of a short-lived effect piece.
#include "game/actors/EffectLifetime.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace game {

// Ages the piece by frame time, scaling from the size captured here, so the shrink is linear and
// does not compound.
void EffectLifetime::Start() {
    StartScale = gameObject().LocalScale();
}

void EffectLifetime::Update() {
    const float dt = engine::Time::DeltaTime();
    Age = Age + dt;
    engine::Vec3& drift = Drift;
    drift.y -= Gravity * dt;
    if (drift.x != 0 || drift.y != 0) gameObject().SetPosition(gameObject().Position() + drift * dt);
    if (Shrink && Seconds > 0) {
        // Age 0.125 of 0.5 seconds leaves 0.75; the clamp stops a late frame from giving a
        // negative scale.
        const float left = std::max(0.0f, 1.0f - Age / Seconds);
        gameObject().SetLocalScale(StartScale.Value() * left);
    }
    if (Age >= Seconds) gameObject().Destroy();
}

} // namespace game
