// The panels' shared steps.
#include "game/ui/PanelSteps.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Widgets.h"
#include "game/core/NotificationCenter.h"
#include "game/play/PlayNames.h"
#include "game/play/TryLevel.h"
#include "game/ui/GuiGlobal.h"
#include "game/ui/ScreenNames.h"
#include "game/ui/StoredProgress.h"

namespace game {

// Holds the steps the panels share when the player leaves a level. Each way out leads to a scene
// load, so what must outlast it, the level to focus on the map and the level whose intro opens, is
// put in ScreenMemory beforehand. While a try from the editor is active, the way back to the map
// turns into the way back to the editor.
void PostSoundButton(engine::Component& sender) {
    NotificationCenter::DefaultCenter().PostNotification(sender, names::SoundButton);
}

namespace {
// The map comes back with the focus on the level just opened by a win, else on the one just played.
void RememberMapFocus() {
    const GuiGlobal* screen = GuiGlobal::GameState.TryGet();
    // Without a game screen the focus remembered earlier stays as it is.
    if (!screen) return;
    const int32_t open = progress::Read(progress::LevelWin);
    // If LevelWin was 4 at the start and is 5 now, the focus goes to level 5. After replaying
    // level 2 with LevelWin still 4, it goes to level 2.
    ScreenMemory::Get().MapFocusLevel = open > screen->LevelWinAtStart() ? open : screen->LevelSelect;
}
} // namespace

void OnToTheIntro(engine::Component& panel, const engine::Ref<engine::GameObject>& MAPA,
                  const engine::Ref<engine::GameObject>& GAME, int32_t level) {
    RememberMapFocus();
    PostSoundButton(panel);
    MAPA->SetActive(true);
    GAME->SetActive(false);
    panel.gameObject().SetActive(false);
    // A try from the editor opens its own level's intro again on the new load.
    if (!try_level::Active()) ScreenMemory::Get().IntroOnLoad = level;
    engine::Runtime::Get().LoadScene(std::string(screen_names::GameScene));
}

void BackToTheMap(engine::Component& panel, const engine::Ref<engine::GameObject>& MAPA,
                  const engine::Ref<engine::GameObject>& GAME) {
    RememberMapFocus();
    PostSoundButton(panel);
    // The try turns off here, after the sound but before the map and play trees are switched, so
    // those two stay as they are.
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
    // Only direct children are looked at; a "ButtonMap" nested deeper keeps its label, as does one
    // without a Button component.
    for (const auto& child : root->Children())
        if (child->Name() == screen_names::ButtonMap)
            if (auto* button = child->GetComponent<engine::Button>())
                button->label = std::string(TryMapLabel);
}

} // namespace game
