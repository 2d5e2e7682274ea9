// A cell button of the editor's grid.
#include "game/editor/InsertBlock.h"

#include "game/editor/EditorNames.h"
#include "game/editor/Level_Editor.h"
#include "game/levels/LevelText.h"
#include "game/play/Bus.h"
#include "game/play/PlayNames.h"

namespace game {

using namespace editor_names;

namespace {
constexpr int32_t FirstMoreCode = 8; // the first code kept in MoreBlocks
} // namespace

const engine::MethodTable<InsertBlock> InsertBlock::Methods{
    {editor_names::ChangueBlock, &InsertBlock::ChangueBlock},
    {editor_names::UpdateSprite, &InsertBlock::UpdateSprite},
    {editor_names::UpdateSpriteFromArchive, &InsertBlock::UpdateSpriteFromArchive},
};

void InsertBlock::Start() {
    Observe(*this, editor_names::ChangueBlock);
    Observe(*this, editor_names::UpdateSprite);
    Observe(*this, editor_names::UpdateSpriteFromArchive);
}

void InsertBlock::ChangueBlock(const engine::Notification& Data) {
    BlockSelect = Data.IntData();
}

void InsertBlock::UpdateSprite() {
    ShowImageOf(BlockSelect);
    ButtonStar1->SetActive(true);
    ButtonStar2->SetActive(true);
    ButtonStar3->SetActive(true);
}

void InsertBlock::UpdateSpriteFromArchive() {
    if (COD_Block < 1 || COD_Block > levels::CellCount) return;
    Level_Editor& editor = Level_Editor::LEVEl_EDITOR.Get();
    BlockSelect = editor.CellValue(COD_Block);
    UpdateSprite();
    // The picture now tells the cell's code; the next press paints the palette's selection, as the
    // grid will hold it, so the button never shows what the cell does not hold.
    BlockSelect = editor.BlockSelect;
}

void InsertBlock::ButtonClick() {
    Post(*this, names::SoundButton);
    Post(*this, editor_names::InsertCodBlock, COD_Block);
    const int32_t code = BlockSelect;
    const bool star = code >= CodeStar1 && code <= CodeStar3;
    if (!star && code >= CodeNone && ImageOf(code)) {
        // A star this button had placed is painted over: its palette button comes back.
        ShowStarButton(Temp_Block);
        ShowImageOf(code);
    } else if (star) {
        // Another star this button had placed gives way to this one.
        if (Temp_Block != code) ShowStarButton(Temp_Block);
        Temp_Block = Level_Editor::LEVEl_EDITOR->BlockSelect;
        ShowImageOf(code);
        // A star is placed once: the selection goes back to the empty cell everywhere.
        Post(*this, editor_names::ChangueBlock, CodeNone);
    }
}

const engine::Sprite* InsertBlock::ImageOf(int32_t code) const {
    switch (code) {
    case 0:
        return &None;
    case 1:
        return &WireBlock;
    case 2:
        return &ChocoBlock;
    case 3:
        return &SolidBlock;
    case 4:
        return &UndesBlock;
    case 5:
        return &Star1Block;
    case 6:
        return &Star2Block;
    case 7:
        return &Star3Block;
    default:
        if (code < FirstMoreCode || code - FirstMoreCode >= static_cast<int32_t>(MoreBlocks.size()))
            return nullptr;
        const engine::Sprite& more = MoreBlocks[static_cast<size_t>(code - FirstMoreCode)];
        return more.IsEmpty() ? nullptr : &more;
    }
}

engine::Sprite* InsertBlock::PictureSlot(int32_t code) {
    if (code < 0) return nullptr;
    if (code >= FirstMoreCode) {
        const auto index = static_cast<size_t>(code - FirstMoreCode);
        if (index >= MoreBlocks.size()) MoreBlocks.resize(index + 1);
        return &MoreBlocks[index];
    }
    engine::Sprite* const named[] = {&None,       &WireBlock,  &ChocoBlock, &SolidBlock,
                                     &UndesBlock, &Star1Block, &Star2Block, &Star3Block};
    return named[code];
}

void InsertBlock::ShowImageOf(int32_t code) {
    const engine::Sprite* sprite = ImageOf(code);
    if (!sprite) return;
    gameObject().RequireComponent<engine::Image>().SetSprite(*sprite);
}

void InsertBlock::ShowStarButton(int32_t code) {
    if (code == CodeStar1)
        ButtonStar1->SetActive(true);
    else if (code == CodeStar2)
        ButtonStar2->SetActive(true);
    else if (code == CodeStar3)
        ButtonStar3->SetActive(true);
}

} // namespace game
