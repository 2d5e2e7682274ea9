// The game screen controller (its behaviour lands with the screens).
#include "game/ui/GuiGlobal.h"

namespace game {

engine::Ref<GuiGlobal> GuiGlobal::GameState;

const engine::MethodTable<GuiGlobal> GuiGlobal::Methods{
    {"Select_Level", &GuiGlobal::Select_Level},
    {"EndGame", &GuiGlobal::EndGame},
    {"GameOver", &GuiGlobal::GameOver},
    {"PauseGame", &GuiGlobal::PauseGame},
};

void GuiGlobal::Start() { GameState = engine::Ref<GuiGlobal>(*this); }
void GuiGlobal::Select_Level(const engine::Notification& data) { LevelSelect = data.IntData(); }
void GuiGlobal::EndGame() {}
void GuiGlobal::GameOver() {}
void GuiGlobal::PauseGame() {}
void GuiGlobal::EnableGuiplay() {}
void GuiGlobal::EnableGuiWin() {}
void GuiGlobal::EnableGuiLose() {}
void GuiGlobal::EnableGuiPause() {}
void GuiGlobal::EnableRewardPanel() {}
void GuiGlobal::HomeScene() {}
void GuiGlobal::OpenTutorial() {}
void GuiGlobal::LoadCONFIG() {}
void GuiGlobal::ProcessGameDataFromString(const std::string&) {}
void GuiGlobal::SaveCONFIG() {}

} // namespace game
