// Registration of all scenes and templates, in one place so none can be dropped by the linker.
#include "scenes/Registry.h"

#include "engine/ui/Focus.h"
#include "game/ui/Controls.h"
#include "game/ui/OptionsPanel.h"
#include "scenes/Art.h"
#include "scenes/EditorScene.h"
#include "scenes/GameScene.h"
#include "scenes/Identity.h"
#include "scenes/MainScene.h"
#include "scenes/Templates.h"

namespace scenes {

void RegisterAll(engine::Runtime& runtime) {
    RegisterArt();
    GiveEngineTheGame();
    // Every screen can be played with keys and a controller.
    runtime.Service<engine::FocusNavigator>().SetGlobalShortcut("M", game::ToggleMuteSetting);
    // The keys in force: the player's from the settings file, else the defaults.
    game::controls::Apply();
    RegisterTemplates(runtime);
    RegisterMainScene(runtime);
    RegisterGameScene(runtime);
    RegisterEditorScene(runtime);
}

} // namespace scenes
