// A wall's contact: splash first, then the tap sound.
#include "game/actors/TapSound.h"

#include "game/play/Bus.h"
#include "game/play/PlayNames.h"

namespace game {

void TapSound::OnCollisionEnter(engine::GameObject& other) {
    (void)other;
    Post(*this, names::ActiEfectSplash);
    Post(*this, names::SoundBallTap);
}

} // namespace game
