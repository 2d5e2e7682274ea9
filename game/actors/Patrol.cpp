// The sweep, turning at either end.
#include "game/actors/Patrol.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

// Moves x by direction, speed and frame time, then clamps it to the end it reached and reverses,
// so a long frame cannot overshoot the range.
void Patrol::Update() {
    engine::Vec3 position = gameObject().Position();
    position.x += Direction * Speed * engine::Time::DeltaTime();
    if (position.x >= MaxX) {
        position.x = MaxX;
        Direction = -1;
    } else if (position.x <= MinX) {
        position.x = MinX;
        Direction = 1;
    }
    gameObject().SetPosition(position);
}

} // namespace game
