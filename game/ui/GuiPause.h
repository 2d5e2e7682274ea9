// The pause panel: continue the level, or go back to the map.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class GuiPause : public engine::ComponentT<GuiPause> {
public:
    static constexpr std::string_view ClassName = "GuiPause";

    engine::Ref<engine::GameObject> MAPA;
    engine::Ref<engine::GameObject> GAME;

    void ButtonContinue();
    void ButtonMAp();
};

} // namespace game
