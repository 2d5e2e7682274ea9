// The main menu controller.
#include "game/ui/MainGui.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "game/ads/ADManager.h"
#include "game/core/NotificationCenter.h"
#include "game/ui/Config.h"
#include "game/ui/PanelSteps.h"

namespace game {

namespace {
constexpr std::string_view GameSceneName = "Game";
constexpr std::string_view EditorSceneName = "LevelCreator";
constexpr std::string_view QuitKey = "escape";
constexpr std::string_view MenuRootName = "GUI";
constexpr std::string_view EditorButtonName = "ButtonLevelEditor";
constexpr std::string_view ConfigNotRead = "MainGui: the configuration was not read: ";
} // namespace

void MainGui::Start() {
    // A failed read leaves the editor button as authored; the menu works on.
    try {
        LoadCONFIG();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(ConfigNotRead) + e.what());
    }
}

void MainGui::PlayGame() {
    PostSoundButton(*this);
    engine::Runtime::Get().LoadScene(std::string(GameSceneName));
    if (ADManager* ads = ADManager::instance.TryGet()) ads->HideBanner();
}

void MainGui::LevelEditor() {
    PostSoundButton(*this);
    engine::Runtime::Get().LoadScene(std::string(EditorSceneName));
}

void MainGui::OpenTutorial() { Tutorial->SetActive(true); }

void MainGui::Quit() {
    engine::Runtime& runtime = engine::Runtime::Get();
    if (runtime.GetInput().GetKey(QuitKey)) runtime.RequestQuit();
}

void MainGui::QuitGame() { engine::Runtime::Get().RequestQuit(); }

void MainGui::LoadCONFIG() {
    std::optional<std::string> text = config::LoadResource();
    if (!text) {
        SaveCONFIG();
        text = config::LoadResource();
        if (!text)
            throw engine::EngineError("no \"" + std::string(config::ResourcePath) + "\" even after writing " +
                                      config::WrittenPath());
    }
    ProcessGameDataFromString(*text);
}

void MainGui::ProcessGameDataFromString(const std::string& mapText) {
    config::Parse(mapText, [this](config::Switch key, int32_t value) {
        if (key == config::Switch::LevelEditor) {
            LevelEditorNum = value;
            SetLevelEditorButton();
        } else {
            AdsGoogleNum = value;
        }
    });
}

void MainGui::SetLevelEditorButton() {
    engine::GameObject* menu = gameObject().OwnerScene().Find(MenuRootName);
    if (!menu) throw engine::EngineError("no active object named \"" + std::string(MenuRootName) + "\"");
    engine::GameObject* button = menu->FindChild(EditorButtonName);
    if (!button)
        throw engine::EngineError("\"" + std::string(MenuRootName) + "\" has no child named \"" +
                                  std::string(EditorButtonName) + "\"");
    if (LevelEditorNum == 0) button->SetActive(false);
    else if (LevelEditorNum == 1) button->SetActive(true);
}

void MainGui::SaveCONFIG() { config::Write(AdsGoogleNum, LevelEditorNum); }

void QuitOnEscape::Update() { Menu->Quit(); }

} // namespace game
