// One button of the level map: open or locked by the stored progress, with the level number and the
// earned stars on an open level; a tap starts the road of that level. The first button created on
// the very first run also sets up the progress store.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

#include <cstdint>

namespace game {

class MapLevelManager : public engine::ComponentT<MapLevelManager> {
public:
    static constexpr std::string_view ClassName = "MapLevelManager";

    int32_t Level_Nro = 1;               // the level this button stands for
    engine::Ref<engine::Text> TextLevel; // level number, on an open button
    engine::Ref<engine::GameObject> Star_1;
    engine::Sprite Sprite_Star1;
    engine::Ref<engine::GameObject> Star_2;
    engine::Sprite Sprite_Star2;
    engine::Ref<engine::GameObject> Star_3;
    engine::Sprite Sprite_Star3;
    engine::Ref<engine::GameObject> ButtonPlay; // shown when open
    engine::Ref<engine::GameObject> ButtonLock; // shown when locked

    // Creation: first-run set-up, then the stored values this button needs.
    void Awake() override;
    // Lock or open.
    void Start() override;

    void ClickButtonPlay();

    bool IsOpen() const { return LevelWin >= Level_Nro; }

private:
    engine::Fresh<int32_t> LevelWin{0};
    engine::Fresh<int32_t> Star1_Level{0};
    engine::Fresh<int32_t> Star2_Level{0};
    engine::Fresh<int32_t> Star3_Level{0};
};

} // namespace game
