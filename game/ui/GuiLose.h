// The loss panel: the level number and the way back to the map.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

namespace game {

class GuiLose : public engine::ComponentT<GuiLose> {
public:
    static constexpr std::string_view ClassName = "GuiLose";

    engine::Ref<engine::GameObject> MAPA;
    engine::Ref<engine::GameObject> GAME;
    engine::Ref<engine::Text> Level; // level number

    void Start() override;
    void MAPGame();
    void Retry(); // the same level's intro, on a fresh play tree
};

} // namespace game
