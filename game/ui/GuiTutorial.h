// The tutorial panel: authored content and a close control that makes no sound.
#pragma once

#include "engine/core/Component.h"

namespace game {

class GuiTutorial : public engine::ComponentT<GuiTutorial> {
public:
    static constexpr std::string_view ClassName = "GuiTutorial";

    void Close();
};

} // namespace game
