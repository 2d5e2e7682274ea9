// Helpers for the play field's tests: a recorder of posted notifications (every name it listens to,
// in delivery order, with the integer data), a stand-in for the game screen state, and level texts
// written where the game looks for them.
#pragma once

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

// Listens to the names it is given and keeps "Name" or "Name:data" for every post, in order.
class PostRecorder : public engine::ComponentT<PostRecorder> {
public:
    static constexpr std::string_view ClassName = "PostRecorder";

    std::vector<std::string> posts;
    // Runs at each delivery, before the poster goes on (for checks of what was done before a post).
    std::function<void(std::string_view name)> onPost;

    template <class Names> void Listen(const Names& names) {
        for (std::string_view name : names)
            game::NotificationCenter::DefaultCenter().AddObserver(*this, name);
    }
    void Listen(std::initializer_list<std::string_view> names) {
        Listen<std::initializer_list<std::string_view>>(names);
    }
    int Count(std::string_view entry) const {
        int n = 0;
        for (const std::string& p : posts)
            n += p == entry ? 1 : 0;
        return n;
    }
    void Clear() { posts.clear(); }

    const engine::MethodTableBase* Methods() const override { return &table_; }

private:
    struct AnyName final : engine::MethodTableBase {
        bool Call(engine::Component& component, std::string_view name,
                  const engine::Notification* record) const override {
            auto& self = static_cast<PostRecorder&>(component);
            std::string entry(name);
            if (record && record->HasInt()) entry += ":" + std::to_string(record->IntData());
            self.posts.push_back(entry);
            if (self.onPost) self.onPost(name);
            return true;
        }
        bool Has(std::string_view) const override { return true; }
    };
    static inline const AnyName table_{};
};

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
