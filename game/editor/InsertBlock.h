// A cell button of the editor's grid: a press paints the selected code into its cell and shows that
// code's picture; it hides or brings back the palette's star buttons by the star rules.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

#include <cstdint>
#include <vector>

namespace game {

class InsertBlock : public engine::ComponentT<InsertBlock> {
public:
    static constexpr std::string_view ClassName = "InsertBlock";

    int32_t COD_Block = 0; // the cell index of this button (1..56)

private:
    engine::Fresh<int32_t> BlockSelect{0}; // this button's copy of the selected code
    engine::Fresh<int32_t> Temp_Block{0};  // the star code last placed by a press of this button

public:
    // The picture shown for each cell code, on the image widget of this button's object.
    engine::Sprite None;                    // 0
    engine::Sprite WireBlock;               // 1
    engine::Sprite ChocoBlock;              // 2
    engine::Sprite SolidBlock;              // 3
    engine::Sprite UndesBlock;              // 4
    engine::Sprite Star1Block;              // 5
    engine::Sprite Star2Block;              // 6
    engine::Sprite Star3Block;              // 7
    std::vector<engine::Sprite> MoreBlocks; // codes from 8 on, when the blocks table has them
    // The palette's star buttons for codes 5, 6 and 7.
    engine::Ref<engine::GameObject> ButtonStar1;
    engine::Ref<engine::GameObject> ButtonStar2;
    engine::Ref<engine::GameObject> ButtonStar3;

    // Observes "ChangueBlock", "UpdateSprite" and "UpdateSpriteFromArchive".
    void Start() override;
    // The press handler.
    void ButtonClick();

    // Where the picture of a cell code is kept (MoreBlocks grows for a code from 8 on); null for a
    // negative code. For the scene, which sets one per row of the blocks table.
    engine::Sprite* PictureSlot(int32_t code);

    // Read-only views of the run-time state, for the tests.
    int32_t SelectedCode() const { return BlockSelect; }
    int32_t LastStar() const { return Temp_Block; }

    static const engine::MethodTable<InsertBlock> Methods;

private:
    void ChangueBlock(const engine::Notification& Data);
    void UpdateSprite();
    void UpdateSpriteFromArchive();

    // The picture of a code: 0..7 always, a later code when MoreBlocks has it; null for any other.
    const engine::Sprite* ImageOf(int32_t code) const;
    void ShowImageOf(int32_t code);
    // Shows the star button of a star code 5..7; any other code shows nothing.
    void ShowStarButton(int32_t code);
};

} // namespace game
