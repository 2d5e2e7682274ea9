// The panels' shared steps.
#include "game/ui/PanelSteps.h"

#include "engine/core/Runtime.h"
#include "game/core/NotificationCenter.h"

namespace game {

namespace {
constexpr std::string_view GameSceneName = "Game";
}

void PostSoundButton(engine::Component& sender) {
    NotificationCenter::DefaultCenter().PostNotification(sender, "SoundButton");
}

void BackToTheMap(engine::Component& panel, const engine::Ref<engine::GameObject>& MAPA,
                  const engine::Ref<engine::GameObject>& GAME) {
    PostSoundButton(panel);
    MAPA->SetActive(true);
    GAME->SetActive(false);
    panel.gameObject().SetActive(false);
    engine::Runtime::Get().LoadScene(std::string(GameSceneName));
}

} // namespace game
