// The four-hit block's hit rule.
#include "game/actors/UndesBlock.h"

#include "game/actors/BlockBreak.h"
#include "game/play/Bus.h"
#include "game/play/PlayNames.h"

namespace game {

// Counts contacts in Collision: hits 1 to 3 each post the tap sound and change the look, and hit 4
// breaks the block for Score.
void UndesBlock::OnCollisionEnter(engine::GameObject& other) {
    (void)other;
    if (AlreadyBroken(*this)) return;
    const int32_t old = Collision;
    Collision = old + 1;
    // Tests the count before this hit; the later checks use the raised one.
    if (old == 0) {
        Post(*this, names::SoundBallTap);
        SetBlockLook(*this, Material2);
    }
    if (Collision == 2) {
        Post(*this, names::SoundBallTap);
        SetBlockLook(*this, Material3);
    }
    if (Collision == 3) {
        Post(*this, names::SoundBallTap);
        SetBlockLook(*this, Material4);
    }
    if (Collision >= 4) BreakBlock(*this, {Particle, names::Efect3Coin, names::SoundBlockWireDestroy}, Score);
}

} // namespace game
