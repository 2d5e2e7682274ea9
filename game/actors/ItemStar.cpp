// The star block's contact: off the board, then its sound, then the star for the play controller.
#include "game/actors/ItemStar.h"

#include "engine/core/GameObject.h"
#include "game/play/Bus.h"
#include "game/play/PlayNames.h"

namespace game {

void ItemStar::OnCollisionEnter(engine::GameObject& other) {
    (void)other;
    // Taken already in this frame (a second ball, a second physics step): it is gone for good.
    if (gameObject().IsDestroyPending()) return;
    gameObject().Destroy();
    gameObject().SetParent(nullptr, true);
    Post(*this, names::SoundStar, StarNumber);
    Post(*this, names::SelectStar, StarNumber);
}

} // namespace game
