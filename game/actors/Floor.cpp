// The floor's one rule: whatever enters costs a life (the play controller then sends everything back).
#include "game/actors/Floor.h"

#include "game/play/Bus.h"
#include "game/play/PlayNames.h"

namespace game {

void Floor::OnTriggerEnter(engine::GameObject& other) {
    (void)other;
    Post(*this, names::ResLife);
}

} // namespace game
