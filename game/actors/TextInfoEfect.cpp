// The floating text's rise rule.
#include "game/actors/TextInfoEfect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

// Lifts the text by frame time but ages it by one per update: the 50th update brings Count to 0
// and destroys it.
void TextInfoEfect::Update() {
    engine::Vec3 position = gameObject().Position();
    position.y = position.y + engine::Time::DeltaTime() * static_cast<float>(Velocity.Value());
    gameObject().SetPosition(position);
    Count = Count - 1;
    if (Count <= 0) gameObject().Destroy();
}

} // namespace game
