// The information panel.
#include "game/ui/InfoGui.h"

#include "engine/core/GameObject.h"
#include "game/ui/PanelSteps.h"

namespace game {

// Switches its own object on and off, so Open has to be called from a control outside the hidden
// panel.
void InfoGui::Open() {
    gameObject().SetActive(true);
}

void InfoGui::Close() {
    PostSoundButton(*this);
    gameObject().SetActive(false);
}

} // namespace game
