// The main menu controller.
#include "game/ui/MainGui.h"

#include "engine/platform/Platform.h"
#include "game/editor/Level_Editor.h"
#include "game/levels/LevelLink.h"
#include "game/play/TryLevel.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "game/ads/ADManager.h"
#include "game/core/NotificationCenter.h"
#include "game/ui/Config.h"
#include "game/ui/PanelSteps.h"
#include "game/ui/ScreenNames.h"

namespace game {

namespace {
using screen_names::LevelEditorButton;
using screen_names::MenuRoot;
// Runs the main menu. On start it ends a try, applies the stored configuration and then looks for
// a level link, which may replace the menu with the editor scene. The configuration text goes from
// LoadCONFIG through the parser's callback into two numbers, and the editor number then shows or
// hides a button found by name. The remaining methods answer the menu's controls, mostly by asking
// the runtime for a scene or for quitting.
constexpr std::string_view ConfigNotRead = "MainGui: the configuration was not read: ";
} // namespace

void MainGui::Start() {
    // Back at the menu, a try from the editor is over.
    try_level::Abandon();
    // A failed read leaves the editor button as authored; the menu works on.
    try {
        LoadCONFIG();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(ConfigNotRead) + e.what());
    }
    // Outside the try block, so a level link is still opened after a configuration that could not
    // be read.
    OpenStartLink();
}

void MainGui::OpenStartLink() {
    // A page opened with a level link goes straight to the editor with that level in it, unsaved; a
    // broken link is said here and changes nothing.
    const std::string link = engine::platform::TakeStartLink();
    if (link.empty()) return;
    std::string why;
    std::optional<levels::SharedLevel> level = levels::ReadSharedLevel(link, why);
    // Both ends of each range are allowed. An out-of-range level is reset to empty, so it takes
    // the same refusal path below as a link that could not be read.
    if (level && (level->level < Level_Editor::MinLevel || level->level > Level_Editor::MaxLevel ||
                  level->lives < Level_Editor::MinLives || level->lives > Level_Editor::MaxLives)) {
        why = "its level number or lives are out of range";
        level.reset();
    }
    if (!level) {
        engine::Log::Warning("MainGui: the level link was not opened: " + why);
        if (engine::Text* notice = Notice.TryGet())
            notice->SetText("This level link cannot be opened: " + why);
        return;
    }
    // The link text itself is handed over, not the level parsed above, which served only as the
    // check. This comes before the scene is asked for, so the editor finds the offer when it
    // loads.
    try_level::OfferToEditor(link);
    engine::Runtime::Get().LoadScene(std::string(screen_names::LevelCreatorScene));
}

void MainGui::PlayGame() {
    PostSoundButton(*this);
    engine::Runtime::Get().LoadScene(std::string(screen_names::GameScene));
    if (ADManager* ads = ADManager::instance.TryGet()) ads->HideBanner();
}

void MainGui::LevelEditor() {
    PostSoundButton(*this);
    engine::Runtime::Get().LoadScene(std::string(screen_names::LevelCreatorScene));
}

void MainGui::OpenTutorial() {
    Tutorial->SetActive(true);
}

void MainGui::Quit() {
    engine::Runtime& runtime = engine::Runtime::Get();
    if (runtime.GetInput().GetKey(screen_names::QuitKey)) runtime.RequestQuit();
}

void MainGui::QuitGame() {
    engine::Runtime::Get().RequestQuit();
}

void MainGui::LoadCONFIG() {
    ProcessGameDataFromString(config::LoadOrCreate([this] { SaveCONFIG(); }));
}

void MainGui::ProcessGameDataFromString(const std::string& mapText) {
    config::Parse(mapText, [this](config::Switch key, int32_t value) {
        // Any key other than LevelEditor ends up in AdsGoogleNum, so a new switch needs its own
        // branch here.
        if (key == config::Switch::LevelEditor) {
            LevelEditorNum = value;
            SetLevelEditorButton();
        } else {
            AdsGoogleNum = value;
        }
    });
}

void MainGui::SetLevelEditorButton() {
    engine::GameObject* menu = gameObject().OwnerScene().Find(MenuRoot);
    // Thrown inside the parser's callback. During Start it ends in the catch there as a log line,
    // with LevelEditorNum already set but the button unchanged.
    if (!menu) throw engine::EngineError("no active object named \"" + std::string(MenuRoot) + "\"");
    engine::GameObject* button = menu->FindChild(LevelEditorButton);
    if (!button)
        throw engine::EngineError("\"" + std::string(MenuRoot) + "\" has no child named \"" +
                                  std::string(LevelEditorButton) + "\"");
    // Only 0 and 1 act. With another value, such as 2, the button keeps the state it had.
    if (LevelEditorNum == 0)
        button->SetActive(false);
    else if (LevelEditorNum == 1)
        button->SetActive(true);
}

void MainGui::SaveCONFIG() {
    config::Write(AdsGoogleNum, LevelEditorNum);
}

void QuitOnEscape::Update() {
    Menu->Quit();
}

} // namespace game
