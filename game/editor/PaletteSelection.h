// Shows which cell code the palette has selected: its picture and its name, kept up to date by
// "ChangueBlock". The palette's buttons look the same selected or not; this tells the designer what
// the next tap on the grid paints.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class PaletteSelection : public engine::ComponentT<PaletteSelection> {
public:
    static constexpr std::string_view ClassName = "PaletteSelection";

    engine::Ref<engine::Image> Picture;   // the selected code's picture
    engine::Ref<engine::Text> Label;      // the selected code's name
    std::vector<engine::Sprite> Pictures; // by cell code, from 0
    std::vector<std::string> Names;       // by cell code, from 0
    std::string OtherName = "Code ";      // followed by the number, for a code without a picture

    // Observes "ChangueBlock" and shows the editor's selection of the moment.
    void Start() override;

    static const engine::MethodTable<PaletteSelection> Methods;

private:
    void ChangueBlock(const engine::Notification& Data);
    void Show(int32_t code);
};

} // namespace game
