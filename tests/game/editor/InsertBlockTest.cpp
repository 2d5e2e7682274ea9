// The grid's cell buttons: painting, the pictures, the star placement rules and the redraws of a
// clear and a load.
#include "game/editor/InsertBlock.h"

#include "tests/game/editor/EditorFixture.h"

namespace editor_test {
namespace {

using InsertBlock = EditorTest;

constexpr int A_1 = 1, C_2 = 11, B_3 = 18, G_6 = 47;

TEST_F(InsertBlock, ABlockCodePaintsTheCellAndStaysSelected) {
    Select(1);
    Press(C_2);
    EXPECT_EQ(editor->C_2, 1);
    EXPECT_EQ(Picture(C_2), "pic1");
    EXPECT_EQ(editor->BlockSelect, 1);
    Press(B_3);
    EXPECT_EQ(editor->B_3, 1);
    EXPECT_EQ(Picture(B_3), "pic1");
    // The same press twice changes nothing more.
    Press(B_3);
    EXPECT_EQ(editor->B_3, 1);
    // Every other cell keeps its authored picture until it is pressed.
    EXPECT_EQ(Picture(A_1), Authored);

    const std::vector<std::string> expected = {"SoundButton", "InsertCodBlock"};
    recorder->posts.clear();
    Press(G_6);
    EXPECT_EQ(recorder->PostedNames(), expected);
    EXPECT_EQ(recorder->posts[1].data, G_6);
}

TEST_F(InsertBlock, PlacingAStarResetsTheSelectionAndKeepsItsButtonHidden) {
    Select(6);
    EXPECT_FALSE(star2->ActiveSelf());
    Press(A_1);
    EXPECT_EQ(editor->A_1, 6);
    EXPECT_EQ(Picture(A_1), "pic6");
    EXPECT_EQ(editor->BlockSelect, 0);
    EXPECT_EQ(Cell(G_6).SelectedCode(), 0); // every cell button follows
    EXPECT_FALSE(star2->ActiveSelf());
    EXPECT_EQ(Cell(A_1).LastStar(), 6);

    // The next press paints the empty cell.
    Press(C_2);
    EXPECT_EQ(editor->C_2, 0);
    EXPECT_EQ(Picture(C_2), "pic0");
    EXPECT_FALSE(star2->ActiveSelf());

    // Painting over the star with a block brings its button back.
    Paint(A_1, 1);
    EXPECT_EQ(editor->A_1, 1);
    EXPECT_EQ(Picture(A_1), "pic1");
    EXPECT_TRUE(star2->ActiveSelf());
    EXPECT_EQ(Cell(A_1).LastStar(), 6); // only a star placement changes it
}

TEST_F(InsertBlock, AStarPlacedOverAnotherBringsTheOtherBack) {
    Paint(B_3, 7);
    EXPECT_FALSE(star3->ActiveSelf());
    Paint(B_3, 5);
    EXPECT_TRUE(star3->ActiveSelf());
    EXPECT_FALSE(star1->ActiveSelf());
    EXPECT_EQ(editor->B_3, 5);
    EXPECT_EQ(Picture(B_3), "pic5");
    EXPECT_EQ(Cell(B_3).LastStar(), 5);

    // The same star again on its own cell keeps its button hidden.
    Paint(B_3, 5);
    EXPECT_FALSE(star1->ActiveSelf());
}

TEST_F(InsertBlock, ClearAndLoadRedrawEveryCellAndShowAllStars) {
    Paint(A_1, 5);
    Paint(C_2, 6);
    Select(7);
    ASSERT_FALSE(star1->ActiveSelf());
    ASSERT_FALSE(star2->ActiveSelf());
    ASSERT_FALSE(star3->ActiveSelf());

    editor->ClearData();
    for (int index = 1; index <= 56; ++index)
        EXPECT_EQ(Picture(index), "pic0") << index;
    EXPECT_TRUE(star1->ActiveSelf());
    EXPECT_TRUE(star2->ActiveSelf());
    EXPECT_TRUE(star3->ActiveSelf());
    EXPECT_EQ(Cell(A_1).LastStar(), 5); // kept through a clear

    // A load shows all three stars again, whatever the level holds.
    WriteLevel(3, LevelText(3, 2, {{A_1, 5}, {C_2, 2}, {G_6, 4}}));
    Paint(B_3, 6);
    ASSERT_FALSE(star2->ActiveSelf());
    Type(*inputLevel, "3");
    editor->LoadArchive();
    EXPECT_TRUE(star1->ActiveSelf());
    EXPECT_TRUE(star2->ActiveSelf());
    EXPECT_TRUE(star3->ActiveSelf());
    EXPECT_EQ(Picture(A_1), "pic5");
    EXPECT_EQ(Picture(C_2), "pic2");
    EXPECT_EQ(Picture(G_6), "pic4");
    EXPECT_EQ(Picture(B_3), "pic0");
}

TEST_F(InsertBlock, AfterALoadACellShowsWhatItHoldsWhenPressed) {
    WriteLevel(3, LevelText(3, 2, {{A_1, 3}, {C_2, 6}}));
    Type(*inputLevel, "3");
    editor->LoadArchive();
    ASSERT_EQ(Picture(A_1), "pic3");

    // Nothing chosen since the scene started: the press erases, and the picture says so.
    Press(A_1);
    EXPECT_EQ(editor->A_1, 0);
    EXPECT_EQ(Picture(A_1), "pic0");
    // A loaded star cell pressed with a block takes the block, picture and grid alike.
    Select(2);
    Press(C_2);
    EXPECT_EQ(editor->C_2, 2);
    EXPECT_EQ(Picture(C_2), "pic2");

    // The selection in force at the load is what the next press paints.
    Select(4);
    editor->LoadArchive();
    Press(A_1);
    EXPECT_EQ(editor->A_1, 4);
    EXPECT_EQ(Picture(A_1), "pic4");
}

TEST_F(InsertBlock, ACellOutsideTheGridPaintsNothingAndIsNotRedrawnByALoad) {
    Select(3);
    stray->ButtonClick();
    EXPECT_EQ(Grid(), (std::array<int32_t, 56>{}));
    EXPECT_EQ(Picture(*stray), "pic3"); // it still follows the selection

    WriteLevel(2, LevelText(2, 1, {{A_1, 1}}));
    Type(*inputLevel, "2");
    editor->LoadArchive();
    EXPECT_EQ(Picture(*stray), "pic3");
}

TEST_F(InsertBlock, ACodeWithoutAPictureGoesIntoTheGridAndLeavesThePicture) {
    Paint(C_2, 2);
    odd->ButtonChangueBlock();
    EXPECT_EQ(editor->BlockSelect, 9);
    Press(C_2);
    EXPECT_EQ(editor->C_2, 9);
    EXPECT_EQ(Picture(C_2), "pic2");
    // A redraw from a code without a picture leaves the picture too.
    editor->SaveArchive();
    editor->LoadArchive();
    EXPECT_EQ(Picture(C_2), "pic2");
}

} // namespace
} // namespace editor_test
