// The zone's rule: only the paddle counts.
#include "game/actors/ItemsDestroyer.h"

#include "engine/core/GameObject.h"
#include "game/play/Bus.h"
#include "game/play/PlayNames.h"

namespace game {

void ItemsDestroyer::OnTriggerEnter(engine::GameObject& other) {
    if (other.Tag() != names::TagPlayer) return;
    Post(*this, names::ResetPlayer);
    Post(*this, names::ResetBall);
}

} // namespace game
