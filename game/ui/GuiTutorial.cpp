// The tutorial panel.
#include "game/ui/GuiTutorial.h"

#include "engine/core/GameObject.h"

namespace game {

void GuiTutorial::Close() {
    gameObject().SetActive(false);
}

} // namespace game
