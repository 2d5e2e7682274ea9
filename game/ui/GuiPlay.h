// The level intro panel: the chosen level's number, best score and earned stars, with a close and a
// play control.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

#include <cstdint>
#include <vector>

namespace game {

class GuiPlay : public engine::ComponentT<GuiPlay> {
public:
    static constexpr std::string_view ClassName = "GuiPlay";

    engine::Ref<engine::Text> Score;       // best score of the level
    engine::Ref<engine::Text> Level;       // level number
    engine::Ref<engine::GameObject> MAPA;  // the map tree
    engine::Ref<engine::GameObject> GAME;  // the play tree
    engine::Ref<engine::GameObject> Star1; // objects with an image widget, one per star
    engine::Ref<engine::GameObject> Star2;
    engine::Ref<engine::GameObject> Star3;
    engine::Sprite SpriteStar1; // the picture of an earned star 1, 2, 3
    engine::Sprite SpriteStar2;
    engine::Sprite SpriteStar3;

    // Fills the panel the first time it is shown, and again every time it is shown after that: the
    // player may close it and tap another level.
    void Start() override;
    void OnActiveChanged(bool activeInHierarchy) override;

    void Close();
    void PlayGame();

    int32_t FilledLevel() const { return Level_Nro; }

private:
    void UnlockedStar();
    void Fill();

    engine::Fresh<int32_t> UnlockedStar1{0};
    engine::Fresh<int32_t> UnlockedStar2{0};
    engine::Fresh<int32_t> UnlockedStar3{0};
    engine::Fresh<int32_t> Level_Nro{0};
    // The star pictures as the scene authored them, put back before a refill.
    engine::Fresh<std::vector<engine::Sprite>> AuthoredStars;
};

} // namespace game
