// The view of the palette's selection: it follows every "ChangueBlock", a star placement included.
#include "game/editor/PaletteSelection.h"

#include "tests/game/editor/EditorFixture.h"

namespace editor_test {
namespace {

using PaletteSelection = EditorTest;

std::string Shown(const game::PaletteSelection& view) {
    const engine::Image& picture = view.Picture.Get();
    return (picture.gameObject().ActiveSelf() ? picture.GetSprite().name : std::string("-")) + " " +
           view.Label->GetText();
}

TEST_F(PaletteSelection, ShowsWhatTheNextTapPaints) {
    EXPECT_EQ(Shown(*selection), "pic0 name0");
    Select(2);
    EXPECT_EQ(Shown(*selection), "pic2 name2");
    Select(7);
    EXPECT_EQ(Shown(*selection), "pic7 name7");
    Press(1); // a placed star sends the selection back to the empty cell
    EXPECT_EQ(Shown(*selection), "pic0 name0");
    odd->ButtonChangueBlock();
    EXPECT_EQ(Shown(*selection), "- Code 9");
    Select(3);
    EXPECT_EQ(Shown(*selection), "pic3 name3");
    editor->ClearData();
    EXPECT_EQ(Shown(*selection), "pic0 name0");
}

} // namespace
} // namespace editor_test
