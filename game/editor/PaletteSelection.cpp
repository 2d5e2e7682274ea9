// The view of the palette's selection.
#include "game/editor/PaletteSelection.h"

#include "game/editor/EditorNames.h"
#include "game/editor/Level_Editor.h"
#include "game/play/Bus.h"

namespace game {

// Keeps a picture and label in step with the palette's selected cell code: Start shows the
// editor's present choice, and later notifications reach Show through the method table.
const engine::MethodTable<PaletteSelection> PaletteSelection::Methods{
    {editor_names::ChangueBlock, &PaletteSelection::ChangueBlock},
};

void PaletteSelection::Start() {
    Observe(*this, editor_names::ChangueBlock);
    if (Level_Editor* editor = Level_Editor::LEVEl_EDITOR.TryGet()) Show(editor->BlockSelect);
}

void PaletteSelection::ChangueBlock(const engine::Notification& Data) {
    Show(Data.IntData());
}

void PaletteSelection::Show(int32_t code) {
    // A code needs both a picture and a name: with five pictures but four names, code 4 hides the
    // picture and reads "Code 4" by default.
    const bool known = code >= 0 && code < static_cast<int32_t>(Pictures.size()) &&
                       code < static_cast<int32_t>(Names.size());
    Picture->gameObject().SetActive(known);
    if (known) Picture->SetSprite(Pictures[static_cast<size_t>(code)]);
    Label->SetText(known ? Names[static_cast<size_t>(code)] : OtherName + std::to_string(code));
}

} // namespace game
