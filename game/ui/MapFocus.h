// Where the map's focus starts: on the level just opened after a win, and on the level last played
// otherwise (the map is loaded anew after every level, so the choice is kept across loads). With no
// level played yet in this run the first level keeps the focus.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class MapPages;

class MapFocus : public engine::ComponentT<MapFocus> {
public:
    static constexpr std::string_view ClassName = "MapFocus";

    engine::Ref<engine::GameObject> MAPA; // the map tree with its level buttons
    engine::Ref<MapPages> Pages;          // the map's pages, when it has more than one

    // The buttons open or lock themselves when they start; the focus is placed once they have.
    void Start() override { Place(); }
    void Update() override {
        if (!placed) Place();
    }

private:
    void Place();
    engine::Fresh<bool> placed{false};
};

} // namespace game
