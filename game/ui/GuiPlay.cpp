// The level intro panel.
#include "game/ui/GuiPlay.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/ads/ADManager.h"
#include "game/play/TryLevel.h"
#include "game/ui/GuiGlobal.h"
#include "game/ui/PanelSteps.h"
#include "game/ui/ScreenNames.h"
#include "game/ui/StarDisplay.h"
#include "game/ui/StoredProgress.h"

namespace game {

namespace {
// Hides the active object of that name. A missing one is logged and play starts all the same: the
// player must never be stuck on the intro panel because a corner button is absent.
void HideActiveObject(engine::GameObject& from, std::string_view name) {
    if (engine::GameObject* object = from.OwnerScene().Find(name)) {
        object->SetActive(false);
    } else {
        engine::Log::Warning("GuiPlay.PlayGame: no active object named \"" + std::string(name) + "\"");
    }
}
} // namespace

void GuiPlay::Start() {
    for (const engine::Ref<engine::GameObject>* star : {&Star1, &Star2, &Star3}) {
        const engine::GameObject* object = star->TryGet();
        const engine::Image* image = object ? object->GetComponent<engine::Image>() : nullptr;
        AuthoredStars->push_back(image ? image->GetSprite() : engine::Sprite());
    }
    Fill();
}

void GuiPlay::OnActiveChanged(bool activeInHierarchy) {
    // The first showing fills at Start; the ones after it fill here, at once.
    if (activeInHierarchy && IsStarted()) engine::Runtime::Guarded(this, "Fill", [this] { Fill(); });
}

void GuiPlay::Fill() {
    const engine::Ref<engine::GameObject>* stars[] = {&Star1, &Star2, &Star3};
    for (size_t i = 0; i < AuthoredStars->size() && i < 3; ++i)
        if (engine::GameObject* object = stars[i]->TryGet())
            if (engine::Image* image = object->GetComponent<engine::Image>())
                image->SetSprite(AuthoredStars.Value()[i]);
    Level_Nro = GuiGlobal::GameState->LevelSelect;
    Level->SetText(std::to_string(GuiGlobal::GameState->LevelSelect));
    Score->SetText(std::to_string(progress::Read(progress::LevelKey(progress::ScoreLevel, Level_Nro))));
    UnlockedStar1 = progress::Read(progress::LevelKey(progress::StarLevel[0], Level_Nro));
    UnlockedStar2 = progress::Read(progress::LevelKey(progress::StarLevel[1], Level_Nro));
    UnlockedStar3 = progress::Read(progress::LevelKey(progress::StarLevel[2], Level_Nro));
    UnlockedStar();
}

void GuiPlay::UnlockedStar() {
    ShowStarWhenEarned(UnlockedStar1, Star1, SpriteStar1);
    ShowStarWhenEarned(UnlockedStar2, Star2, SpriteStar2);
    ShowStarWhenEarned(UnlockedStar3, Star3, SpriteStar3);
}

void GuiPlay::Close() {
    PostSoundButton(*this);
    // A try came from the editor and has no map to go back to.
    if (try_level::Active()) {
        BackToTheEditor(*this);
        return;
    }
    gameObject().SetActive(false);
}

void GuiPlay::PlayGame() {
    PostSoundButton(*this);
    HideActiveObject(gameObject(), screen_names::HomeButton);
    HideActiveObject(gameObject(), screen_names::HelpButton);
    MAPA->SetActive(false);
    GAME->SetActive(true);
    gameObject().SetActive(false);
    if (ADManager* ads = ADManager::instance.TryGet()) ads->HideBanner();
}

} // namespace game
