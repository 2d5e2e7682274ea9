// A palette button of the editor: a press selects its cell code for painting; a star's button hides
// while that star is selected.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace game {

class Block_Select : public engine::ComponentT<Block_Select> {
public:
    static constexpr std::string_view ClassName = "Block_Select";

    int32_t BlockSelect = 0; // the cell code this button selects (0..7)

private:
    engine::Fresh<int32_t> Temp_Block{0}; // the selection just before the last press

public:
    // The palette's star buttons for codes 5, 6 and 7.
    engine::Ref<engine::GameObject> ButtonStar1;
    engine::Ref<engine::GameObject> ButtonStar2;
    engine::Ref<engine::GameObject> ButtonStar3;

    // The press handler.
    void ButtonChangueBlock();

    int32_t PreviousSelection() const { return Temp_Block; }
};

} // namespace game
