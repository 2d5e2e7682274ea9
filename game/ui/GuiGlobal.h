// The game screen controller: the chosen level, the six panels, the configuration switches, and the
// process-wide GuiGlobal.GameState through which the play controller and the panels reach them.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/play/PlayScreen.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// Kept across the loads of "Game" for the run (a runtime service): the level whose intro panel opens
// as the scene starts (Next and Retry; 0: none), and the level whose map button takes the focus (0:
// the map's first).
struct ScreenMemory {
    int32_t IntroOnLoad = 0;
    int32_t MapFocusLevel = 0;
    static ScreenMemory& Get();
};

class GuiGlobal : public engine::ComponentT<GuiGlobal>, public PlayScreen {
public:
    static constexpr std::string_view ClassName = "GuiGlobal";

    // The controller of the current "Game" scene; set when it starts, never cleared.
    static engine::Ref<GuiGlobal> GameState;

    int32_t AdsGoogleNum = 0; // the configuration's "ADSGOOGLEID " value
    int32_t LevelSelect = 0;  // the level last chosen on the map

private:
    engine::Fresh<int32_t> LevelEditorNum{0}; // the configuration's "LEVELEDITOR " value
    engine::Fresh<int32_t> levelWinAtStart_{0};

public:
    engine::Ref<engine::GameObject> GuiPlay;     // level intro panel
    engine::Ref<engine::GameObject> GuiWin;      // win panel
    engine::Ref<engine::GameObject> GuiLose;     // loss panel
    engine::Ref<engine::GameObject> GuiPause;    // pause panel
    engine::Ref<engine::GameObject> Tutorial;    // tutorial panel
    engine::Ref<engine::GameObject> RewardPanel; // reward panel
    // Further panels of the screen that cover the play field while they show (items, options).
    std::vector<engine::Ref<engine::GameObject>> Covers;

    void Start() override;
    void OnDestroy() override;

    // True while a panel of this screen or an ad video is showing, or the level being played has
    // ended: no key, drag or controller input may then reach the paddle or the ball.
    bool PlayCovered() const;

    // Bus handlers.
    void Select_Level(const engine::Notification& data);
    void EndGame();
    void GameOver();
    void PauseGame();

    // Panel entry points and controls of the scene.
    void EnableGuiplay();
    void EnableGuiWin();
    void EnableGuiLose();
    void EnableGuiPause();
    void EnableRewardPanel();
    void HomeScene();
    void OpenTutorial();

    // The configuration file.
    void LoadCONFIG();
    void ProcessGameDataFromString(const std::string& mapText);
    void SaveCONFIG();
    int32_t LevelEditorValue() const { return LevelEditorNum; }
    // The stored highest open level as this scene load found it: a win that opened one shows above it.
    int32_t LevelWinAtStart() const { return levelWinAtStart_; }

    // What the play controller reads and does.
    int32_t ChosenLevel() const override { return LevelSelect; }
    void HideRewardPanel() override;

    static const engine::MethodTable<GuiGlobal> Methods;
};

} // namespace game
