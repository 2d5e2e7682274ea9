// The panels' shared steps.
#include "game/ui/PanelSteps.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Widgets.h"
#include "game/core/NotificationCenter.h"
#include "game/play/PlayNames.h"
#include "game/play/TryLevel.h"
#include "game/ui/ScreenNames.h"

namespace game {

void PostSoundButton(engine::Component& sender) {
    NotificationCenter::DefaultCenter().PostNotification(sender, names::SoundButton);
}

void BackToTheMap(engine::Component& panel, const engine::Ref<engine::GameObject>& MAPA,
                  const engine::Ref<engine::GameObject>& GAME) {
    PostSoundButton(panel);
    if (try_level::Active()) {
        BackToTheEditor(panel);
        return;
    }
    MAPA->SetActive(true);
    GAME->SetActive(false);
    panel.gameObject().SetActive(false);
    engine::Runtime::Get().LoadScene(std::string(screen_names::GameScene));
}

void BackToTheEditor(engine::Component& panel) {
    panel.gameObject().SetActive(false);
    engine::Runtime::Get().LoadScene(std::string(screen_names::LevelCreatorScene));
}

void LabelMapControlsForATry(const engine::Ref<engine::GameObject>& panel) {
    engine::GameObject* root = panel.TryGet();
    if (!root) return;
    for (const auto& child : root->Children())
        if (child->Name() == screen_names::ButtonMap)
            if (auto* button = child->GetComponent<engine::Button>())
                button->label = std::string(TryMapLabel);
}

} // namespace game
