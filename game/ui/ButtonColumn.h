// A column of controls: the shown ones stand one under the other, so a control that the configuration
// hides (the menu's level editor button) leaves no hole between its neighbours.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

#include <vector>

namespace game {

class ButtonColumn : public engine::ComponentT<ButtonColumn> {
public:
    static constexpr std::string_view ClassName = "ButtonColumn";

    std::vector<engine::Ref<engine::Widget>> Items; // top to bottom
    float Top = 0;                                  // canvas units: the top edge of the first shown item
    float Gap = 0;                                  // canvas units between one shown item and the next

    // Every frame, so a control shown or hidden at any time (at start, by the configuration) moves
    // its neighbours in the same frame, before anything is drawn.
    void Update() override;
};

} // namespace game
