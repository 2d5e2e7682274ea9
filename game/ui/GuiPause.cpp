// The pause panel.
#include "game/ui/GuiPause.h"

#include "game/core/NotificationCenter.h"
#include "game/play/PlayNames.h"
#include "game/ui/PanelSteps.h"

namespace game {

// Ends a pause in one of two ways: ButtonContinue posts ContinueGame and hides the panel, while
// ButtonMAp posts no ContinueGame and reloads the scene instead.
void GuiPause::ButtonContinue() {
    PostSoundButton(*this);
    NotificationCenter::DefaultCenter().PostNotification(*this, names::ContinueGame);
    gameObject().SetActive(false);
}

void GuiPause::ButtonMAp() {
    BackToTheMap(*this, MAPA, GAME);
}

} // namespace game
