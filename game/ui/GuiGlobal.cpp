// The game screen controller: the chosen level, the panels shown by the game-flow notifications,
// the way home, and the configuration switches read when it starts.
#include "game/ui/GuiGlobal.h"

#include "engine/ads/AdsClient.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "game/ads/ADManager.h"
#include "game/core/NotificationCenter.h"
#include "game/play/GameManager.h"
#include "game/play/PlayNames.h"
#include "game/play/TryLevel.h"
#include "game/ui/Config.h"
#include "game/ui/PanelSteps.h"
#include "game/ui/ScreenNames.h"
#include "game/ui/StoredProgress.h"

namespace game {

namespace {
constexpr std::string_view ConfigNotRead = "GuiGlobal: the configuration was not read: ";

void Show(const engine::Ref<engine::GameObject>& panel) {
    panel->SetActive(true);
}
void Hide(const engine::Ref<engine::GameObject>& panel) {
    panel->SetActive(false);
}
bool Showing(const engine::Ref<engine::GameObject>& panel) {
    const engine::GameObject* object = panel.TryGet();
    return object && object->ActiveInHierarchy();
}
} // namespace

engine::Ref<GuiGlobal> GuiGlobal::GameState;

ScreenMemory& ScreenMemory::Get() {
    return engine::Runtime::Get().Service<ScreenMemory>();
}

const engine::MethodTable<GuiGlobal> GuiGlobal::Methods{
    {screen_names::Select_Level, &GuiGlobal::Select_Level},
    {names::EndGame, &GuiGlobal::EndGame},
    {names::GameOver, &GuiGlobal::GameOver},
    {names::PauseGame, &GuiGlobal::PauseGame},
};

void GuiGlobal::Start() {
    GameState = engine::Ref<GuiGlobal>(*this);
    PlayScreen::Current = GameState;
    // The gate is asked at the moment of every read, so a panel shown in the middle of a frame (a win
    // from a contact) closes play input for the rest of that frame too.
    engine::Runtime::Get().GetInput().SetPlayGate([self = engine::Ref<GuiGlobal>(*this)] {
        const GuiGlobal* screen = self.TryGet();
        return !screen || !screen->PlayCovered();
    });
    // A broken or unwritable configuration must not leave the game screen deaf to the level flow:
    // the failure is logged and the observers are registered all the same.
    try {
        LoadCONFIG();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(ConfigNotRead) + e.what());
    }
    NotificationCenter& center = NotificationCenter::DefaultCenter();
    center.AddObserver(*this, screen_names::Select_Level);
    center.AddObserver(*this, names::EndGame);
    center.AddObserver(*this, names::GameOver);
    center.AddObserver(*this, names::PauseGame);
    levelWinAtStart_ = progress::Read(progress::LevelWin);
    // A try from the editor goes straight to the level's intro; its ways back lead to the editor.
    // Otherwise Next or Retry may have asked for a level's intro: it opens over the fresh map.
    ScreenMemory& memory = ScreenMemory::Get();
    if (try_level::Active()) {
        memory.IntroOnLoad = 0;
        LevelSelect = try_level::TryNumber();
        for (const engine::Ref<engine::GameObject>* panel : {&GuiWin, &GuiLose, &GuiPause})
            LabelMapControlsForATry(*panel);
        EnableGuiplay();
    } else if (memory.IntroOnLoad > 0) {
        LevelSelect = memory.IntroOnLoad;
        memory.MapFocusLevel = memory.IntroOnLoad;
        memory.IntroOnLoad = 0;
        EnableGuiplay();
    }
}

void GuiGlobal::OnDestroy() {
    engine::Runtime::Get().GetInput().ClearPlayGate();
}

bool GuiGlobal::PlayCovered() const {
    if (Showing(GuiPlay) || Showing(GuiWin) || Showing(GuiLose) || Showing(GuiPause) || Showing(Tutorial) ||
        Showing(RewardPanel))
        return true;
    for (const engine::Ref<engine::GameObject>& panel : Covers)
        if (Showing(panel)) return true;
    if (engine::AdsClient* ads = engine::Runtime::Get().FindService<engine::AdsClient>())
        if (ads->Overlay().VideoShowing()) return true;
    if (const GameManager* play = GameManager::gamemanager.TryGet())
        if (play->Ended() && play->gameObject().ActiveInHierarchy()) return true;
    return false;
}

void GuiGlobal::Select_Level(const engine::Notification& data) {
    // IntData throws on a record without an integer: LevelSelect keeps its value, no panel shows.
    LevelSelect = data.IntData();
    EnableGuiplay();
}

void GuiGlobal::EndGame() {
    EnableGuiWin();
}
void GuiGlobal::GameOver() {
    EnableGuiLose();
}
void GuiGlobal::PauseGame() {
    EnableGuiPause();
}

void GuiGlobal::EnableGuiplay() {
    Show(GuiPlay);
    if (ADManager* ads = ADManager::instance.TryGet()) ads->HideBanner();
}

void GuiGlobal::EnableGuiWin() {
    Show(GuiWin);
}
void GuiGlobal::EnableGuiLose() {
    Show(GuiLose);
}
void GuiGlobal::EnableGuiPause() {
    Show(GuiPause);
}
void GuiGlobal::HideRewardPanel() {
    RewardPanel->SetActive(false);
}

void GuiGlobal::EnableRewardPanel() {
    Hide(RewardPanel);
}

void GuiGlobal::HomeScene() {
    engine::Runtime::Get().LoadScene(std::string(screen_names::MainScene));
    if (ADManager* ads = ADManager::instance.TryGet()) ads->RequestBanner();
}

void GuiGlobal::OpenTutorial() {
    Show(Tutorial);
}

void GuiGlobal::LoadCONFIG() {
    ProcessGameDataFromString(config::LoadOrCreate([this] { SaveCONFIG(); }));
}

void GuiGlobal::ProcessGameDataFromString(const std::string& mapText) {
    config::Parse(mapText, [this](config::Switch key, int32_t value) {
        if (key == config::Switch::LevelEditor)
            LevelEditorNum = value;
        else
            AdsGoogleNum = value;
    });
}

void GuiGlobal::SaveCONFIG() {
    config::Write(AdsGoogleNum, LevelEditorNum);
}

} // namespace game
