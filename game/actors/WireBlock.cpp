// The one-hit block's hit rule.
#include "game/actors/WireBlock.h"

#include "game/actors/BlockBreak.h"
#include "game/play/PlayNames.h"

namespace game {

void WireBlock::OnCollisionEnter(engine::GameObject& other) {
    (void)other; // every contact counts, whatever the other body
    if (AlreadyBroken(*this)) return;
    BreakBlock(*this, {Particle, names::Efect1Coin, names::SoundBlockWireDestroy}, Score);
}

} // namespace game
