// The win panel: this play's score, the level's best score, its number and earned stars, and the
// way back to the map.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

#include <cstdint>

namespace game {

class GuiWin : public engine::ComponentT<GuiWin> {
public:
    static constexpr std::string_view ClassName = "GuiWin";

    engine::Ref<engine::Text> Score;    // score of the play just ended
    engine::Ref<engine::Text> HigScore; // best score of the level
    engine::Ref<engine::Text> Level;    // level number
    engine::Ref<engine::GameObject> MAPA;
    engine::Ref<engine::GameObject> GAME;
    engine::Ref<engine::GameObject> Star1;
    engine::Ref<engine::GameObject> Star2;
    engine::Ref<engine::GameObject> Star3;
    engine::Sprite SpriteStar1;
    engine::Sprite SpriteStar2;
    engine::Sprite SpriteStar3;
    // On to the next level's intro; shown only when there is a next level and it is open.
    engine::Ref<engine::GameObject> ButtonNext;
    int32_t LastLevel = 0; // the number of the last level there is (0: no end known)

    // Fills the panel once, after the play controller has stored the level's progress.
    void Start() override;

    void MAPGame();
    void NextLevel();

private:
    void UnlockedStar();

    engine::Fresh<int32_t> UnlockedStar1{0};
    engine::Fresh<int32_t> UnlockedStar2{0};
    engine::Fresh<int32_t> UnlockedStar3{0};
    engine::Fresh<int32_t> Level_Nro{0};
};

} // namespace game
