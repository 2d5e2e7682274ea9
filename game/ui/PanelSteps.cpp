// The panels' shared steps.
#include "game/ui/PanelSteps.h"

#include "engine/core/Runtime.h"
#include "game/core/NotificationCenter.h"
#include "game/play/PlayNames.h"
#include "game/ui/ScreenNames.h"

namespace game {

// Gives the panels one button sound and one way out. BackToTheMap posts the sound itself, so a
// caller that also posted it would send it twice.
void PostSoundButton(engine::Component& sender) {
    NotificationCenter::DefaultCenter().PostNotification(sender, names::SoundButton);
}

void BackToTheMap(engine::Component& panel, const engine::Ref<engine::GameObject>& MAPA,
                  const engine::Ref<engine::GameObject>& GAME) {
    PostSoundButton(panel);
    MAPA->SetActive(true);
    GAME->SetActive(false);
    panel.gameObject().SetActive(false);
    // Loading the scene again creates new panel instances, whose Start fills them afresh for the
    // next level.
    engine::Runtime::Get().LoadScene(std::string(screen_names::GameScene));
}

} // namespace game
