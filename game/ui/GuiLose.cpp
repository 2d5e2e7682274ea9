// The loss panel.
#include "game/ui/GuiLose.h"

#include "game/ui/GuiGlobal.h"
#include "game/ui/PanelSteps.h"

namespace game {

// Shows the chosen level's number, set once at start; Retry reads the selection again when pressed
// and passes that level on.
void GuiLose::Start() {
    Level->SetText(std::to_string(GuiGlobal::GameState->LevelSelect));
}

void GuiLose::MAPGame() {
    BackToTheMap(*this, MAPA, GAME);
}

void GuiLose::Retry() {
    OnToTheIntro(*this, MAPA, GAME, GuiGlobal::GameState->LevelSelect);
}

} // namespace game
