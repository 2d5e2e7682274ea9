// The win panel.
#include "game/ui/GuiWin.h"

#include "game/play/GameManager.h"
#include "game/play/TryLevel.h"
#include "game/ui/GuiGlobal.h"
#include "game/ui/PanelSteps.h"
#include "game/ui/StarDisplay.h"
#include "game/ui/StoredProgress.h"

namespace game {

// Fills the panel once at start: the level from the screen controller, this play's score from the
// play controller, the best score and stars from stored progress, which must therefore be written
// first. In a try the stars come from the play controller instead. Level_Nro keeps the number for
// NextLevel, which asks for the intro one above it.
void GuiWin::Start() {
    Level_Nro = GuiGlobal::GameState->LevelSelect;
    Level->SetText(std::to_string(GuiGlobal::GameState->LevelSelect));
    Score->SetText(std::to_string(GameManager::gamemanager->Scores));
    HigScore->SetText(std::to_string(progress::Read(progress::LevelKey(progress::ScoreLevel, Level_Nro))));
    UnlockedStar1 = progress::Read(progress::LevelKey(progress::StarLevel[0], Level_Nro));
    UnlockedStar2 = progress::Read(progress::LevelKey(progress::StarLevel[1], Level_Nro));
    UnlockedStar3 = progress::Read(progress::LevelKey(progress::StarLevel[2], Level_Nro));
    // A try keeps nothing: its panel shows the stars of this play.
    if (try_level::Active()) {
        UnlockedStar1 = GameManager::gamemanager->StarSelected(1);
        UnlockedStar2 = GameManager::gamemanager->StarSelected(2);
        UnlockedStar3 = GameManager::gamemanager->StarSelected(3);
    }
    UnlockedStar();
    // At level 5, a LastLevel of 0 or 6 with a stored value of 6 shows the button; a LastLevel of
    // 5, or a stored value of 5, hides it.
    if (engine::GameObject* next = ButtonNext.TryGet())
        next->SetActive(!try_level::Active() && (LastLevel <= 0 || Level_Nro < LastLevel) &&
                        progress::Read(progress::LevelWin) > Level_Nro);
}

void GuiWin::UnlockedStar() {
    ShowStarWhenEarned(UnlockedStar1, Star1, SpriteStar1);
    ShowStarWhenEarned(UnlockedStar2, Star2, SpriteStar2);
    ShowStarWhenEarned(UnlockedStar3, Star3, SpriteStar3);
}

void GuiWin::MAPGame() {
    BackToTheMap(*this, MAPA, GAME);
}

void GuiWin::NextLevel() {
    OnToTheIntro(*this, MAPA, GAME, Level_Nro + 1);
}

} // namespace game
