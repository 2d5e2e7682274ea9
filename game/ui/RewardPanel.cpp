// The reward panel.
#include "game/ui/RewardPanel.h"

#include "engine/core/GameObject.h"

namespace game {

void RewardPanel::Open() {
    gameObject().SetActive(true);
}

} // namespace game
