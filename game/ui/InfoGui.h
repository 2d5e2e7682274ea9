// The information panel: authored content and a close control.
#pragma once

#include "engine/core/Component.h"

namespace game {

class InfoGui : public engine::ComponentT<InfoGui> {
public:
    static constexpr std::string_view ClassName = "InfoGui";

    // Shows the own panel (the map's Items control); no sound, like the other panels' opening.
    void Open();
    void Close();
};

} // namespace game
