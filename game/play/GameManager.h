// The level play controller: one play of one level. It builds the board, keeps score, lives and
// stars, shows them, decides the win (board container empty at a score change) and the loss (no lives
// left), stores the progress of a won level, and offers pause and the reward's life grant.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Widgets.h"
#include "game/levels/LevelFields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class GameManager : public engine::ComponentT<GameManager> {
public:
    static constexpr std::string_view ClassName = "GameManager";

    // The controller of the current play; set when it starts. The win panel reads the score here.
    static engine::Ref<GameManager> gamemanager;

    int32_t Scores = 0;                           // score of this play
    engine::Ref<engine::Text> TextScore;          // shows Scores
    engine::Ref<engine::Text> TextLife;           // shows the lives left
    engine::Ref<engine::Text> Numlevel;           // shows the level chosen on the map
    engine::Ref<engine::GameObject> BlockContend; // the board container: every block is its child
    engine::Ref<engine::GameObject> Star1;        // star indicators (an Image widget each)
    engine::Sprite SpriteStar1;                   // ... and the picture each shows once taken
    engine::Ref<engine::GameObject> Star2;
    engine::Sprite SpriteStar2;
    engine::Ref<engine::GameObject> Star3;
    engine::Sprite SpriteStar3;
    std::vector<engine::Prefab> Block; // entry k is the template placed for cell code k

private:
    engine::Fresh<std::string> Archive;
    engine::Fresh<int32_t> NumroLevel{0}; // the key number of all progress written
    engine::Fresh<int32_t> Star1Select{0};
    engine::Fresh<int32_t> Star2Select{0};
    engine::Fresh<int32_t> Star3Select{0};

public:
    int32_t LevelComplete = 0; // stored completion mark of this level, re-read at every score refresh
    int32_t LevelWin = 0;      // stored highest unlocked level, read at start-up

private:
    engine::Fresh<int32_t> NumroLife{0}; // lives left; may go below zero
    engine::Fresh<int32_t> A_1{0}, B_1{0}, C_1{0}, D_1{0}, E_1{0}, F_1{0}, G_1{0}, H_1{0};
    engine::Fresh<int32_t> A_2{0}, B_2{0}, C_2{0}, D_2{0}, E_2{0}, F_2{0}, G_2{0}, H_2{0};
    engine::Fresh<int32_t> A_3{0}, B_3{0}, C_3{0}, D_3{0}, E_3{0}, F_3{0}, G_3{0}, H_3{0};
    engine::Fresh<int32_t> A_4{0}, B_4{0}, C_4{0}, D_4{0}, E_4{0}, F_4{0}, G_4{0}, H_4{0};
    engine::Fresh<int32_t> A_5{0}, B_5{0}, C_5{0}, D_5{0}, E_5{0}, F_5{0}, G_5{0}, H_5{0};
    engine::Fresh<int32_t> A_6{0}, B_6{0}, C_6{0}, D_6{0}, E_6{0}, F_6{0}, G_6{0}, H_6{0};
    engine::Fresh<int32_t> A_7{0}, B_7{0}, C_7{0}, D_7{0}, E_7{0}, F_7{0}, G_7{0}, H_7{0};

public:
    void Start() override;

    // Bus handlers.
    void AddScore(const engine::Notification& notificacion);
    void AddLife(const engine::Notification& notificacion);
    void ResLife();
    void SelectStar(const engine::Notification& notification);

    // Targets of scene controls.
    void Pause();
    void ReceiveReward();

    void LoadArchive();
    void ProcessGameDataFromString(const std::string& mapText);
    void UpdateTextScore();
    void UpdateTextLife();

    // For tests and panels.
    int32_t Lives() const { return NumroLife; }
    int32_t Level() const { return NumroLevel; }
    int32_t StarSelected(int star) const;
    // True once the board is cleared, and while the lives are out (until a reward restores them): the
    // level then takes no play input.
    bool Ended() const { return Won.Value() || OutOfLives.Value(); }

    static const engine::MethodTable<GameManager> Methods;

private:
    friend struct game::levels::LevelFieldAccess;
    void GenerateLevel();
    // End of a won level. Deliberately not in the method table: the "EndGame" notification must never
    // reach it.
    void EndGame();
    engine::Fresh<bool> Won{false};
    engine::Fresh<bool> OutOfLives{false};
};

} // namespace game
