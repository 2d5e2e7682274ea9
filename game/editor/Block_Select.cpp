// A palette button of the editor.
#include "game/editor/Block_Select.h"

#include "engine/core/Scene.h"
#include "game/editor/EditorNames.h"
#include "game/editor/Level_Editor.h"
#include "game/play/Bus.h"
#include "game/play/PlayNames.h"

#include <string_view>

namespace game {

using namespace editor_names;

// Handles a palette press: the button of the star selected until now reappears, the pressed star's
// button is hidden, and the new code is posted. With code 5 selected, pressing the button for 6
// shows ButtonStar1 and hides ButtonStar2.
void Block_Select::ButtonChangueBlock() {
    // Read before ChangueBlock is posted, since its handlers may replace the selection.
    Temp_Block = Level_Editor::LEVEl_EDITOR->BlockSelect;
    // A star that was selected and not placed gets its button back.
    if (Temp_Block == CodeStar1)
        ButtonStar1->SetActive(true);
    else if (Temp_Block == CodeStar2)
        ButtonStar2->SetActive(true);
    else if (Temp_Block == CodeStar3)
        ButtonStar3->SetActive(true);
    Post(*this, names::SoundButton);
    std::string_view starButton;
    if (BlockSelect == CodeStar1)
        starButton = editor_names::ButtonStar1;
    else if (BlockSelect == CodeStar2)
        starButton = editor_names::ButtonStar2;
    else if (BlockSelect == CodeStar3)
        starButton = editor_names::ButtonStar3;
    // The name stays empty for codes 0 to 4, so those buttons remain visible.
    if (!starButton.empty()) {
        if (engine::GameObject* shown = gameObject().OwnerScene().Find(starButton)) shown->SetActive(false);
    }
    Post(*this, editor_names::ChangueBlock, BlockSelect);
}

} // namespace game
