// The two-hit block's hit rule.
#include "game/actors/ChocoBlock.h"

#include "game/actors/BlockBreak.h"
#include "game/play/Bus.h"
#include "game/play/PlayNames.h"

namespace game {

void ChocoBlock::OnCollisionEnter(engine::GameObject& other) {
    (void)other;
    if (AlreadyBroken(*this)) return;
    // Two contacts in one frame both count, as the guard above stops only those after the break.
    Collision = Collision + 1;
    // The count includes this contact: 1 stops here, 2 goes on to break.
    if (Collision <= 1) {
        Post(*this, names::SoundBallTap);
        SetBlockLook(*this, Material2);
        return;
    }
    BreakBlock(*this, {Particle, names::Efect1Coin, names::SoundBlockChocoDestroyer}, Score);
}

} // namespace game
