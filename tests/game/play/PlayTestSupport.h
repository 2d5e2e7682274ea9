// Helpers for the play field's tests: the bus recorder listening to every name the play field posts, a
// stand-in for the game screen state, and level texts written where the game looks for them.
#pragma once

#include "tests/common/BusRecorder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "game/core/NotificationCenter.h"
#include "game/levels/LevelText.h"
#include "game/ui/GuiGlobal.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace play_testing {

// The shared bus recorder; the play tests read its posts as "Name" or "Name:data" (Entries()).
using PostRecorder = testing_support::BusRecorder;

// Every name the play field posts.
inline const std::vector<std::string_view> AllPlayNames = {
    "ActiEfectSplash",
    "AddBallForce",
    "AddLife",
    "AddScore",
    "ContinueGame",
    "DeleteDupli",
    "DupliBallPlayer",
    "EndGame",
    "GameOver",
    "PauseGame",
    "RandomSong",
    "ResetBall",
    "ResetPlayer",
    "ResLife",
    "SelectStar",
    "SoundBallTap",
    "SoundBlockChocoDestroyer",
    "SoundBlockWireDestroy",
    "SoundButton",
    "SoundGameOver",
    "SoundItemsCollect",
    "SoundStar",
};

// A recorder on its own object, listening to every play name. Call after the scene is loaded.
inline PostRecorder& MakeRecorder(engine::Scene& scene) {
    auto& recorder = scene.CreateObject("Recorder").AddComponent<PostRecorder>();
    recorder.Listen(AllPlayNames);
    return recorder;
}

// The game screen state the play controller reads: an inactive object, so the screen controller's
// own start sequence never runs in these tests.
inline game::GuiGlobal& MakeGameState(engine::Scene& scene, int32_t levelSelect) {
    engine::GameObject& object = scene.CreateObject("GuiGlobal");
    object.SetActive(false);
    auto& state = object.AddComponent<game::GuiGlobal>();
    state.LevelSelect = levelSelect;
    engine::GameObject& reward = scene.CreateObject("RewardPanel");
    state.RewardPanel = reward;
    game::GuiGlobal::GameState = engine::Ref<game::GuiGlobal>(state);
    game::PlayScreen::Current = game::GuiGlobal::GameState;
    return state;
}

// Writes a level text where "Levels/<file>" is found first: the user's resource folder.
inline void WriteLevel(int file, int32_t levelLine, int32_t lives, const std::array<int32_t, 56>& cells) {
    auto& resources = engine::Runtime::Get().GetResources();
    const std::string dir = resources.DataDirectory() + "/Tavrune/Resources/Levels";
    engine::Resources::MakeDirectories(dir);
    engine::Resources::WriteTextFile(dir + "/" + std::to_string(file) + ".txt",
                                     game::levels::WriteLevelText(levelLine, lives, cells));
}

// Cells with the given codes at the given cell indices (1..56), the rest empty.
inline std::array<int32_t, 56> Cells(std::initializer_list<std::pair<int, int32_t>> placed) {
    std::array<int32_t, 56> cells{};
    for (auto [index, code] : placed)
        cells[static_cast<size_t>(index - 1)] = code;
    return cells;
}

} // namespace play_testing
