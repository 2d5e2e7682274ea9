// The editor's controller: the fields, painting by cell index, clear, the save's exact bytes and its
// failures, and the load of a present, an absent and a broken level.
#include "game/editor/Level_Editor.h"

#include "tests/game/editor/EditorFixture.h"

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>

namespace editor_test {
namespace {

using LevelEditor = EditorTest;

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Spells out the cell names with its own loops instead of CellName, so a wrong name or order there
// shows up as a difference. Columns run fastest: A_1 to H_1 are cells 1 to 8, A_2 is cell 9 and
// H_7 is cell 56.
std::string ZeroLevel(int level, int lives) {
    std::string text = "Level " + std::to_string(level) + "\r\nLife " + std::to_string(lives) + "\r\n";
    for (const char* row : {"1", "2", "3", "4", "5", "6", "7"})
        for (const char* column : {"A", "B", "C", "D", "E", "F", "G", "H"})
            text += std::string(column) + "_" + row + " 0\r\n";
    return text;
}

TEST_F(LevelEditor, CreatedItBecomesTheEditorWithItsControlsHidden) {
    EXPECT_TRUE(game::Level_Editor::LEVEl_EDITOR.Is(editor));
    EXPECT_FALSE(play->ActiveSelf());
    EXPECT_FALSE(clear->ActiveSelf());
    EXPECT_FALSE(save->ActiveSelf());
    EXPECT_EQ(editor->BlockSelect, 0);
    EXPECT_EQ(editor->NumroLevelValue(), 0);
    EXPECT_EQ(editor->NumroLifeValue(), 0);
}

TEST_F(LevelEditor, FieldsTakeSigned32BitNumbersAndKeepTheLastGoodOne) {
    // Typing 12 goes through 1; deleting back to empty keeps 1 and says so in the log.
    Type(*inputLevel, "12");
    EXPECT_EQ(editor->NumroLevelValue(), 12);
    inputLevel->SetText("1");
    EXPECT_EQ(editor->NumroLevelValue(), 1);
    inputLevel->SetText("");
    EXPECT_EQ(editor->NumroLevelValue(), 1);
    EXPECT_TRUE(log.Contains("not a whole number in the level field"));

    struct Case {
        const char* text;
        int32_t expected; // from a field that held 5
    };
    // Outer spaces, a plus sign and leading zeros are accepted, but a space between digits is not.
    // 2147483647 is the largest 32-bit value, so one more is refused and the 5 stays, while the
    // lowest value, -2147483648, still fits.
    const Case cases[] = {
        {" +7 ", 7},
        {"-3", -3},
        {"007", 7},
        {"-", 5},
        {"abc", 5},
        {"1 2", 5},
        {"2147483647", 2147483647},
        {"2147483648", 5},
        {"-2147483648", INT32_MIN},
    };
    for (const Case& c : cases) {
        // Each case starts from 5 again, so a refused text shows as 5 and not as the result of the
        // case before it.
        inputLife->SetText("5");
        ASSERT_EQ(editor->NumroLifeValue(), 5);
        inputLife->SetText(c.text);
        EXPECT_EQ(editor->NumroLifeValue(), c.expected) << '"' << c.text << '"';
    }
}

TEST_F(LevelEditor, InsertCodBlockPaintsOnlyTheCellsOneTo56) {
    editor->BlockSelect = 3;
    // Posted straight to the notification center, because no button of the grid carries these
    // indices.
    for (int k : {0, 57, -1, 1000})
        game::NotificationCenter::DefaultCenter().PostNotification(*editor, "InsertCodBlock", k);
    EXPECT_EQ(Grid(), (std::array<int32_t, 56>{}));

    game::NotificationCenter::DefaultCenter().PostNotification(*editor, "InsertCodBlock", 1);
    game::NotificationCenter::DefaultCenter().PostNotification(*editor, "InsertCodBlock", 56);
    EXPECT_EQ(editor->A_1, 3);
    EXPECT_EQ(editor->H_7, 3);
    editor->BlockSelect = 4;
    // Each row has eight cells, so index 9 is the first cell of the second row, A_2.
    game::NotificationCenter::DefaultCenter().PostNotification(*editor, "InsertCodBlock", 9);
    EXPECT_EQ(editor->A_2, 4);
    // In the level text the level number and the lives come just before cell 1, so an index of 0
    // or -1 used without a range check could land on them.
    EXPECT_EQ(editor->NumroLevelValue(), 0);
    EXPECT_EQ(editor->NumroLifeValue(), 0);
}

TEST_F(LevelEditor, ClearEmptiesLivesAndGridAndKeepsTheLevelNumber) {
    Type(*inputLevel, "8");
    Type(*inputLife, "3");
    Paint(1, 2);
    Paint(20, 6);
    // Placing the star in cell 20 has already reset the selection to 0. Choosing 4 here makes the
    // reset done by the clear visible.
    Select(4);
    recorder->posts.clear();

    editor->ClearData();

    EXPECT_EQ(recorder->PostedNames(), (Strings{"SoundButton", "ChangueBlock", "UpdateSprite"}));
    EXPECT_EQ(recorder->posts[1].data, 0);
    EXPECT_EQ(Grid(), (std::array<int32_t, 56>{}));
    EXPECT_EQ(editor->NumroLifeValue(), 0);
    EXPECT_EQ(editor->NumroLevelValue(), 8);
    EXPECT_EQ(editor->BlockSelect, 0);
    EXPECT_EQ(inputLevel->GetText(), "8");
    // The lives field shows what a save will write.
    EXPECT_EQ(inputLife->GetText(), "0");
    for (int index : {1, 20, 56})
        EXPECT_EQ(Picture(index), "pic0") << index;

    editor->SaveArchive();
    // The lives typed were 3, but the file gets 0, which shows that the clear reached the stored
    // number as well as the field's text.
    EXPECT_EQ(engine::Resources::ReadFile(LevelPath(8)), ZeroLevel(8, 0));
}

TEST_F(LevelEditor, SaveWritesTheLevelTextByteForByteAndShowsPlay) {
    Type(*inputLevel, "5");
    Type(*inputLife, "2");
    recorder->posts.clear();
    editor->SaveArchive();
    const std::optional<std::string> five = engine::Resources::ReadFile(LevelPath(5));
    ASSERT_TRUE(five);
    // "Level 5" and "Life 2" with their line ends take 9 and 8 bytes, and each of the 56 cell
    // lines takes 7, such as "A_1 0" plus CR and LF: 9 + 8 + 392 = 409.
    EXPECT_EQ(five->size(), 409u);
    EXPECT_EQ(*five, ZeroLevel(5, 2));
    EXPECT_TRUE(play->ActiveSelf());
    // A save shows only the play button; clear and save appear after a load that succeeds.
    EXPECT_FALSE(clear->ActiveSelf());
    EXPECT_FALSE(save->ActiveSelf());
    EXPECT_EQ(recorder->PostedNames(), Strings{"SoundButton"});

    // Replacing an older file, with wider numbers and a negative level.
    WriteLevel(-12, std::string(2000, 'x'));
    Type(*inputLevel, "-12");
    Type(*inputLife, "10");
    // Set directly on the editor, since no palette button has a negative or such a large code. The
    // save has to write any 32-bit value as it stands.
    editor->BlockSelect = -4;
    game::NotificationCenter::DefaultCenter().PostNotification(*editor, "InsertCodBlock", 3);
    editor->BlockSelect = 2147483647;
    game::NotificationCenter::DefaultCenter().PostNotification(*editor, "InsertCodBlock", 56);
    editor->SaveArchive();
    std::string expected = ZeroLevel(-12, 10);
    expected.replace(expected.find("C_1 0"), 5, "C_1 -4");
    expected.replace(expected.find("H_7 0"), 5, "H_7 2147483647");
    // The old file held 2000 bytes, far more than the new text, so any tail left from it would
    // make this comparison fail.
    EXPECT_EQ(engine::Resources::ReadFile(LevelPath(-12)), expected);
}

TEST_F(LevelEditor, ASaveThatCannotWriteLogsAndLeavesPlayHidden) {
    const std::string folder = dataDir + "/Tavrune/Resources/Levels";
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        std::function<void()> mendIt;
    };
    const Case cases[] = {
        {"missing folder", [&] { fs::remove_all(folder); }, [&] { fs::create_directories(folder); }},
        {"name taken by a folder", [&] { fs::create_directories(folder + "/5.txt"); },
         [&] { fs::remove_all(folder + "/5.txt"); }},
        {"read-only folder",
         [&] {
             // With read and execute but no write permission, the folder can be listed and
             // entered, but an ordinary user cannot create a file in it.
             fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec,
                             fs::perm_options::replace);
         },
         [&] { fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace); }},
    };
    Type(*inputLevel, "5");
    for (const Case& c : cases) {
        c.breakIt();
        // A privileged user writes into a read-only folder anyway: nothing to show there.
        const bool writable = std::ofstream(folder + "/probe").good();
        fs::remove(folder + "/probe");
        if (writable) {
            c.mendIt();
            continue;
        }
        recorder->posts.clear();
        engine::Log::StopCapture();
        engine::Log::StartCapture();
        editor->SaveArchive();
        // The sound is posted even though the save fails, and nothing else is.
        EXPECT_EQ(recorder->PostedNames(), Strings{"SoundButton"}) << c.what;
        EXPECT_TRUE(log.Contains("the level was not saved")) << c.what;
        EXPECT_FALSE(play->ActiveSelf()) << c.what;
        // Both ways through the loop body mend the folder, so the next case starts with only its
        // own obstacle in place.
        c.mendIt();
    }
}

// A full disk or a quota while saving over a level the user made: that level stays whole.
TEST_F(LevelEditor, ASaveCutShortKeepsTheOldLevelWholeAndSaysSo) {
    const std::string old = LevelText(5, 3, {{1, 1}, {12, 3}, {31, 2}, {56, 7}});
    WriteLevel(5, old);
    Type(*inputLevel, "5");
    // The number still fits in 32 bits, so the field accepts it. The new text comes to 418 bytes
    // against 409 for the old one, and both exceed the 200-byte limit set below.
    Type(*inputLife, "1234567890"); // a longer text than the old one
    for (int index = 1; index <= 56; ++index)
        Paint(index, 4);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the file size limit. With the signal
    // ignored, the write fails with EFBIG instead, and the save can report it.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without privileges.
    small.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    editor->SaveArchive();
    // The limit holds for every file this process writes, so it is lifted right after the save. It
    // goes before the signal handler is restored; otherwise a long write in between could end the
    // test run.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(engine::Resources::ReadFile(LevelPath(5)), old);
    EXPECT_TRUE(log.Contains("the level was not saved")) << (log.Lines().empty() ? "" : log.Lines().back());
    // The system's own message for EFBIG, so the log gives the cause as well as the failure.
    EXPECT_TRUE(log.Contains("File too large"));
    EXPECT_FALSE(play->ActiveSelf());
    // A failed save must not leave a partly written temporary file beside the levels.
    for (const auto& entry : fs::directory_iterator(dataDir + "/Tavrune/Resources/Levels"))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(LevelEditor, LoadingAStoredLevelReadsItAndShowsClearAndSave) {
    // The text's own number wins over the one typed; the level field keeps what was typed.
    WriteLevel(7, LevelText(9, 4, {{1, 1}, {12, 3}, {56, 7}}));
    Type(*inputLevel, "7");
    Paint(30, 2); // overwritten by the read
    recorder->posts.clear();

    editor->LoadArchive();

    EXPECT_EQ(recorder->PostedNames(), (Strings{"SoundButton", "UpdateSpriteFromArchive"}));
    // The typed 7 only picks the file 7.txt. The number then in force is the 9 on the text's first
    // line.
    EXPECT_EQ(editor->NumroLevelValue(), 9);
    EXPECT_EQ(editor->NumroLifeValue(), 4);
    EXPECT_EQ(editor->A_1, 1);
    // Cell 12 is 8 + 4, the fourth column of row 2. Cell 30, checked next, is 3 * 8 + 6, F_4,
    // where the painted 2 has given way to the text's 0.
    EXPECT_EQ(editor->D_2, 3);
    EXPECT_EQ(editor->F_4, 0);
    EXPECT_EQ(editor->H_7, 7);
    EXPECT_EQ(inputLife->GetText(), "4");
    EXPECT_EQ(inputLevel->GetText(), "7");
    EXPECT_TRUE(clear->ActiveSelf());
    EXPECT_TRUE(save->ActiveSelf());
    EXPECT_FALSE(play->ActiveSelf());
    EXPECT_EQ(Picture(1), "pic1");
    EXPECT_EQ(Picture(12), "pic3");
    EXPECT_EQ(Picture(30), "pic0");
    EXPECT_EQ(Picture(56), "pic7");

    // A later save goes under the text's number.
    editor->SaveArchive();
    // Nothing was changed between load and save, so the cells and lives come out byte for byte as
    // they were read, now in 9.txt.
    EXPECT_EQ(engine::Resources::ReadFile(LevelPath(9)), LevelText(9, 4, {{1, 1}, {12, 3}, {56, 7}}));
}

TEST_F(LevelEditor, LoadingAShippedLevelReadsTheGamesOwnText) {
    Type(*inputLevel, "1");
    editor->LoadArchive();
    const std::optional<std::string> shipped = runtime().GetResources().LoadText("Levels/1");
    ASSERT_TRUE(shipped);
    game::levels::ReadResult expected;
    // The 58 values are the level number, the lives and the 56 cells, in that order. Cell index is
    // therefore at values[index + 1]: cell 1 at 2 and cell 56 at 57.
    std::array<int32_t, 58> values{};
    std::array<int32_t*, 58> pointers{};
    for (size_t n = 0; n < values.size(); ++n)
        pointers[n] = &values[n];
    // The expected numbers come from reading the shipped text itself, so the test holds whatever
    // that level contains.
    expected = game::levels::ReadLevelText(*shipped, pointers);
    ASSERT_TRUE(expected.ok);
    EXPECT_EQ(editor->NumroLevelValue(), values[0]);
    EXPECT_EQ(editor->NumroLifeValue(), values[1]);
    for (int index = 1; index <= 56; ++index)
        EXPECT_EQ(editor->CellValue(index), values[static_cast<size_t>(index + 1)]);
    EXPECT_TRUE(clear->ActiveSelf());
    EXPECT_TRUE(save->ActiveSelf());
}

TEST_F(LevelEditor, LoadingAnAbsentLevelWritesItEmptyAndShowsOnlyPlay) {
    Type(*inputLevel, "40");
    Type(*inputLife, "3");
    Paint(5, 4);
    recorder->posts.clear();

    editor->LoadArchive();

    EXPECT_EQ(recorder->Count("SoundButton"), 3); // load, clear, save
    EXPECT_EQ(recorder->Count("UpdateSpriteFromArchive"), 0);
    EXPECT_EQ(Grid(), (std::array<int32_t, 56>{}));
    EXPECT_EQ(editor->NumroLifeValue(), 0);
    // The clear runs before the save, so neither the 3 lives typed nor the block painted in cell 5
    // gets into the new file.
    EXPECT_EQ(engine::Resources::ReadFile(LevelPath(40)), ZeroLevel(40, 0));
    EXPECT_TRUE(play->ActiveSelf());
    EXPECT_FALSE(clear->ActiveSelf());
    EXPECT_FALSE(save->ActiveSelf());

    // Loading it again opens the level just written, ready to be painted and saved.
    editor->LoadArchive();
    // This time 40.txt exists, so the load takes the path of a stored level and shows the two
    // buttons that the first load left hidden.
    EXPECT_TRUE(clear->ActiveSelf());
    EXPECT_TRUE(save->ActiveSelf());
}

TEST_F(LevelEditor, LoadingBeforeANumberIsTypedLooksUpLevelZero) {
    editor->LoadArchive();
    // The level number starts at 0, so the load finds no 0.txt and writes an empty one.
    EXPECT_EQ(engine::Resources::ReadFile(LevelPath(0)), ZeroLevel(0, 0));
}

TEST_F(LevelEditor, AnAbsentLevelThatCannotBeWrittenEndsTheLoad) {
    // Without the folder the level can be neither found nor created. Play stays hidden because
    // nothing was saved, and clear and save because nothing was read.
    fs::remove_all(dataDir + "/Tavrune/Resources/Levels");
    Type(*inputLevel, "41");
    editor->LoadArchive();
    EXPECT_TRUE(log.Contains("the level was not saved"));
    EXPECT_FALSE(play->ActiveSelf());
    EXPECT_FALSE(clear->ActiveSelf());
    EXPECT_FALSE(save->ActiveSelf());
}

TEST_F(LevelEditor, ABadValueStopsTheReadAndLeavesTheScreenAsItWas) {
    Type(*inputLevel, "6");
    Type(*inputLife, "9");
    // Every cell starts at 1, a value the text below does not use for any cell, so values that
    // were read can be told from values left alone.
    for (int index = 1; index <= 56; ++index)
        Paint(index, 1);
    std::string text = LevelText(6, 2, {{1, 3}, {28, 3}, {29, 3}});
    // "2x" begins with a valid digit, so the whole word has to be checked: a reader that stopped
    // at the first non-digit would take it as 2.
    text.replace(text.find("D_4 3"), 5, "D_4 2x"); // cell 28
    WriteLevel(6, text);
    recorder->posts.clear();

    editor->LoadArchive();

    EXPECT_TRUE(log.Contains("the level text was not read"));
    EXPECT_TRUE(log.Contains("\"2x\" of \"D_4\""));
    // The lives line comes before the bad one, so the stored number is already 2 while the field,
    // checked below, still shows the typed 9.
    EXPECT_EQ(editor->NumroLifeValue(), 2);
    EXPECT_EQ(editor->A_1, 3);
    EXPECT_EQ(editor->C_4, 0); // read before the bad line
    EXPECT_EQ(editor->D_4, 1); // the bad line and all after it keep their old values
    // The text gives cell 29, E_4, a 3. The 1 still there shows that reading stopped at the bad
    // line and did not just skip it.
    EXPECT_EQ(editor->E_4, 1);
    EXPECT_EQ(editor->H_7, 1);
    EXPECT_EQ(inputLife->GetText(), "9");
    EXPECT_FALSE(clear->ActiveSelf());
    EXPECT_FALSE(save->ActiveSelf());
    EXPECT_EQ(recorder->Count("UpdateSpriteFromArchive"), 0);
    // Cell 1 already holds 3 in the grid, but no redraw was posted, so its picture is still that
    // of the painted 1.
    EXPECT_EQ(Picture(1), "pic1");
}

TEST_F(LevelEditor, PlayAndHomeLeaveWithoutASound) {
    recorder->posts.clear();
    editor->PlayGame();
    // Checked before the next frame, because the recorder belongs to the scene which that frame
    // replaces.
    EXPECT_TRUE(recorder->posts.empty());
    Frames(1);
    EXPECT_EQ(runtime().CurrentScene().Name(), "Game");

    // Loading the scene again runs Build, so from here on editor and recorder point to new
    // objects, and the new recorder starts with no posts.
    runtime().LoadSceneNow("LevelCreator");
    Frames(1);
    editor->HomeScene();
    EXPECT_TRUE(recorder->posts.empty());
    EXPECT_EQ(runtime().CurrentScene().Name(), "LevelCreator"); // until the end of the frame
    Frames(1);
    EXPECT_EQ(runtime().CurrentScene().Name(), "Main");
}

} // namespace
} // namespace editor_test
