// The palette's buttons: the selection they post, and the star buttons they hide and bring back.
#include "game/editor/Block_Select.h"

#include "tests/game/editor/EditorFixture.h"

namespace editor_test {
namespace {

using BlockSelect = EditorTest;

TEST_F(BlockSelect, APaletteButtonSelectsItsCodeEverywhere) {
    recorder->posts.clear();
    Select(3);
    ASSERT_EQ(recorder->posts.size(), 2u);
    EXPECT_EQ(recorder->posts[0].name, "SoundButton");
    EXPECT_EQ(recorder->posts[1].name, "ChangueBlock");
    EXPECT_EQ(recorder->posts[1].data, 3);
    EXPECT_EQ(editor->BlockSelect, 3);
    for (game::InsertBlock* cell : cells)
        EXPECT_EQ(cell->SelectedCode(), 3);
    EXPECT_EQ(palette[1]->PreviousSelection(), 0);
    Select(1);
    EXPECT_EQ(palette[1]->PreviousSelection(), 3);
}

TEST_F(BlockSelect, ASelectedStarHidesItsButtonUntilAnotherChoice) {
    struct Case {
        int star;
        int then;
    };
    const Case cases[] = {{5, 3}, {6, 3}, {7, 0}, {6, 5}, {5, 5}};
    for (const Case& c : cases) {
        engine::GameObject* button = &palette[static_cast<size_t>(c.star)]->gameObject();
        Select(c.star);
        EXPECT_FALSE(button->ActiveSelf()) << c.star;
        Select(c.then);
        const bool sameStar = c.then == c.star;
        EXPECT_EQ(button->ActiveSelf(), !sameStar) << c.star << " then " << c.then;
        if (c.then >= 5) {
            EXPECT_FALSE(palette[static_cast<size_t>(c.then)]->gameObject().ActiveSelf());
        }
        editor->ClearData(); // every star button back
    }
}

TEST_F(BlockSelect, AStarButtonIsFoundByNameAmongTheActiveObjects) {
    // With the star's own object already hidden, another active object of that name is the one hidden.
    star1->SetActive(false);
    engine::GameObject& twin = runtime().CurrentScene().CreateObject("ButtonStar1");
    palette[5]->ButtonChangueBlock();
    EXPECT_FALSE(twin.ActiveSelf());
    EXPECT_EQ(editor->BlockSelect, 5);

    // None active under the name: nothing is hidden and the selection is still posted.
    ASSERT_FALSE(star1->ActiveSelf());
    editor->BlockSelect = 0;
    palette[5]->ButtonChangueBlock();
    EXPECT_FALSE(star1->ActiveSelf());
    EXPECT_FALSE(twin.ActiveSelf());
    EXPECT_EQ(editor->BlockSelect, 5);
}

} // namespace
} // namespace editor_test
