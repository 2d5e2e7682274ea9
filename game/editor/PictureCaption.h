// A short caption over a picture, chosen by the picture's name: the editor's grid numbers its star
// cells this way, since the three star pictures look alike at the size of a cell.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

#include <string>
#include <utility>
#include <vector>

namespace game {

class PictureCaption : public engine::ComponentT<PictureCaption> {
public:
    static constexpr std::string_view ClassName = "PictureCaption";

    engine::Ref<engine::Image> Picture;                        // the picture watched
    engine::Ref<engine::Text> Caption;                         // shows the caption of its name, or nothing
    std::vector<std::pair<std::string, std::string>> Captions; // picture name, caption

    // Follows the picture every frame: whoever changes it (a press, a clear, a load) need not know
    // of the caption. Setting an unchanged text costs no redraw.
    void Update() override;
};

} // namespace game
