// Pause on focus loss.
#include "game/ui/FocusPause.h"

#include "engine/core/Runtime.h"
#include "engine/store/Preferences.h"
#include "game/play/GameManager.h"
#include "game/ui/GuiGlobal.h"

namespace game {

namespace {
bool Showing(const engine::Ref<engine::GameObject>& panel) {
    const engine::GameObject* object = panel.TryGet();
    return object && object->ActiveInHierarchy();
}
} // namespace

bool FocusPause::LevelRunning() const {
    engine::GameObject* play = GAME.TryGet();
    if (!play || !play->ActiveInHierarchy()) return false;
    GameManager* controller = play->GetComponentInChildren<GameManager>();
    if (!controller || !controller->IsStarted()) return false;
    // A level already paused, won or lost is not running: pausing it again would reset the paddle
    // and balls under the panel and stack the pause panel above the win or loss panel.
    if (GuiGlobal* screen = GuiGlobal::GameState.TryGet()) {
        if (Showing(screen->GuiPause) || Showing(screen->GuiWin) || Showing(screen->GuiLose) ||
            Showing(screen->RewardPanel))
            return false;
    }
    return true;
}

void FocusPause::OnApplicationPause(bool paused) {
    if (!paused) return; // nothing resumes by itself: the player continues from the pause panel
    // Pause first, flush second: a flush that fails is logged by the store and must not keep the
    // level running behind a window the player cannot see.
    if (LevelRunning()) {
        GameManager* controller = GAME->GetComponentInChildren<GameManager>();
        engine::Runtime::Guarded(this, "Pause", [controller] { controller->Pause(); });
    }
    engine::Runtime::Get().Prefs().Flush();
}

} // namespace game
