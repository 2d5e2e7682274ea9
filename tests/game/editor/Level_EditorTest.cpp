// The editor's controller: the fields, painting by cell index, clear, the save's exact bytes and its
// failures, the question before a save replaces another level, and the load of a present, an absent
// and a damaged level.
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

// Every byte of a file, whatever its size; empty for what is not a readable file.
std::string Bytes(const std::string& path) {
    if (!fs::is_regular_file(path)) return {};
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

TEST_F(LevelEditor, FieldsTakeNumbersInTheirRangeAndKeepTheLastGoodOne) {
    // Typing 12 goes through 1; deleting back to empty keeps 1 and says so in the log.
    Type(*inputLevel, "12");
    EXPECT_EQ(editor->NumroLevelValue(), 12);
    inputLevel->SetText("1");
    EXPECT_EQ(editor->NumroLevelValue(), 1);
    inputLevel->SetText("");
    EXPECT_EQ(editor->NumroLevelValue(), 1);
    EXPECT_TRUE(log.Contains("not a whole number in the level field"));

    struct Case {
        engine::InputField* field;
        const char* text;
        int32_t expected; // from a field that held 5
        const char* said; // on the status line, when refused for its range
    };
    const Case cases[] = {
        {inputLife, " +7 ", 7, ""},
        {inputLife, "007", 7, ""},
        {inputLife, "0", 0, ""},
        {inputLife, "99", 99, ""},
        {inputLife, "100", 5, "Lives go from 0 to 99"},
        {inputLife, "-3", 5, "Lives go from 0 to 99"},
        {inputLife, "-", 5, ""},
        {inputLife, "abc", 5, ""},
        {inputLife, "1 2", 5, ""},
        {inputLife, "2147483648", 5, ""},
        {inputLevel, "9999", 9999, ""},
        {inputLevel, "10000", 5, "Level numbers go from 1 to 9999"},
        {inputLevel, "0", 5, "Level numbers go from 1 to 9999"},
    };
    for (const Case& c : cases) {
        c.field->SetText("5");
        status->SetText("");
        c.field->SetText(c.text);
        const int32_t value = c.field == inputLife ? editor->NumroLifeValue() : editor->NumroLevelValue();
        EXPECT_EQ(value, c.expected) << '"' << c.text << '"';
        EXPECT_EQ(status->GetText(), c.said) << '"' << c.text << '"';
        // A value past the range changes nothing, the field's text included.
        if (*c.said) {
            EXPECT_EQ(c.field->GetText(), "5") << '"' << c.text << '"';
        }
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
    Type(*inputLevel, "48");
    Type(*inputLife, "3");
    Paint(1, 2);
    Paint(20, 6);
    Select(4);
    recorder->posts.clear();

    editor->ClearData();

    EXPECT_EQ(recorder->PostedNames(), (Strings{"SoundButton", "ChangueBlock", "UpdateSprite"}));
    EXPECT_EQ(recorder->posts[1].data, 0);
    EXPECT_EQ(Grid(), (std::array<int32_t, 56>{}));
    EXPECT_EQ(editor->NumroLifeValue(), 0);
    EXPECT_EQ(editor->NumroLevelValue(), 48);
    EXPECT_EQ(editor->BlockSelect, 0);
    EXPECT_EQ(inputLevel->GetText(), "48");
    // The lives field shows what a save will write.
    EXPECT_EQ(inputLife->GetText(), "0");
    for (int index : {1, 20, 56})
        EXPECT_EQ(Picture(index), "pic0") << index;

    editor->SaveArchive();
    EXPECT_EQ(engine::Resources::ReadFile(LevelPath(48)), ZeroLevel(48, 0));
}

TEST_F(LevelEditor, SaveWritesTheLevelTextByteForByteAndShowsPlay) {
    Type(*inputLevel, "45");
    Type(*inputLife, "2");
    recorder->posts.clear();
    editor->SaveArchive();
    const std::optional<std::string> saved = engine::Resources::ReadFile(LevelPath(45));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size(), 410u); // 409 for a one-digit level
    EXPECT_EQ(*saved, ZeroLevel(45, 2));
    EXPECT_TRUE(play->ActiveSelf());
    EXPECT_FALSE(clear->ActiveSelf());
    EXPECT_FALSE(save->ActiveSelf());
    EXPECT_FALSE(confirm->ActiveSelf());
    EXPECT_EQ(recorder->PostedNames(), Strings{"SoundButton"});
    EXPECT_EQ(status->GetText(), "Saved as level 45");

    // Replacing an older file of the user's (asked first), with wider numbers.
    WriteLevel(9999, std::string(2000, 'x'));
    Type(*inputLevel, "9999");
    Type(*inputLife, "10");
    editor->BlockSelect = -4;
    game::NotificationCenter::DefaultCenter().PostNotification(*editor, "InsertCodBlock", 3);
    editor->BlockSelect = 2147483647;
    game::NotificationCenter::DefaultCenter().PostNotification(*editor, "InsertCodBlock", 56);
    SaveReplacing();
    std::string expected = ZeroLevel(9999, 10);
    expected.replace(expected.find("C_1 0"), 5, "C_1 -4");
    expected.replace(expected.find("H_7 0"), 5, "H_7 2147483647");
    EXPECT_EQ(engine::Resources::ReadFile(LevelPath(9999)), expected);
}

TEST_F(LevelEditor, ASaveOverALevelNotLoadedHereAsksFirst) {
    // The user's 12.txt says Level 7 (a renamed copy), and the user has a level 7 of their own.
    const std::string seven = LevelText(7, 3, {{5, 2}});
    WriteLevel(7, seven);
    WriteLevel(12, LevelText(7, 2, {{1, 1}}));
    struct Case {
        const char* what;
        bool yes;
    };
    for (const Case c : {Case{"no", false}, Case{"yes", true}}) {
        Type(*inputLevel, "12");
        editor->LoadArchive();
        ASSERT_EQ(editor->NumroLevelValue(), 7) << c.what;
        Paint(2, 3);
        recorder->posts.clear();
        editor->SaveArchive();
        ASSERT_TRUE(confirm->ActiveSelf()) << c.what;
        EXPECT_EQ(editor->ConfirmText->GetText(), "Level 7 already exists. Replace it?");
        EXPECT_EQ(engine::Resources::ReadFile(LevelPath(7)), seven) << "nothing written before the answer";
        if (c.yes)
            editor->ConfirmYes();
        else
            editor->ConfirmNo();
        EXPECT_FALSE(confirm->ActiveSelf()) << c.what;
        EXPECT_EQ(engine::Resources::ReadFile(LevelPath(7)),
                  c.yes ? LevelText(7, 2, {{1, 1}, {2, 3}}) : seven)
            << c.what;
        EXPECT_EQ(status->GetText(), c.yes ? "Saved as level 7" : "Not saved; level 7 is left as it was");
        EXPECT_EQ(play->ActiveSelf(), c.yes) << c.what;
    }
    // Once written in this visit, saving it again asks nothing; nor does the level that was loaded.
    Paint(3, 1);
    editor->SaveArchive();
    EXPECT_FALSE(confirm->ActiveSelf());
    Type(*inputLevel, "12");
    editor->SaveArchive();
    EXPECT_FALSE(confirm->ActiveSelf());

    // A typed number whose level was never loaded asks too: here a shipped level.
    Type(*inputLevel, "3");
    editor->SaveArchive();
    EXPECT_TRUE(confirm->ActiveSelf());
    EXPECT_EQ(editor->ConfirmText->GetText(), "Level 3 already exists. Replace it?");
    editor->ConfirmNo();
    EXPECT_FALSE(fs::exists(LevelPath(3)));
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
        {"name taken by a folder", [&] { fs::create_directories(folder + "/45.txt"); },
         [&] { fs::remove_all(folder + "/45.txt"); }},
        {"read-only folder",
         [&] {
             fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec,
                             fs::perm_options::replace);
         },
         [&] { fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace); }},
    };
    Type(*inputLevel, "45");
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
        SaveReplacing();
        EXPECT_EQ(status->GetText().rfind("Not saved: ", 0), 0u) << c.what << ": " << status->GetText();
        EXPECT_TRUE(log.Contains("the level was not saved")) << c.what;
        EXPECT_FALSE(play->ActiveSelf()) << c.what;
        c.mendIt();
    }
}

// A full disk or a quota while saving over a level the user made: that level stays whole.
TEST_F(LevelEditor, ASaveCutShortKeepsTheOldLevelWholeAndSaysSo) {
    const std::string old = LevelText(5, 3, {{1, 1}, {12, 3}, {31, 2}, {56, 7}});
    WriteLevel(5, old);
    Type(*inputLevel, "5");
    Type(*inputLife, "99"); // a longer text than the old one
    for (int index = 1; index <= 56; ++index)
        Paint(index, 4);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    SaveReplacing();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(engine::Resources::ReadFile(LevelPath(5)), old);
    EXPECT_TRUE(log.Contains("the level was not saved")) << (log.Lines().empty() ? "" : log.Lines().back());
    EXPECT_TRUE(log.Contains("File too large"));
    EXPECT_FALSE(play->ActiveSelf());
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
    EXPECT_EQ(editor->NumroLevelValue(), 9);
    EXPECT_EQ(editor->NumroLifeValue(), 4);
    EXPECT_EQ(editor->A_1, 1);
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

    // A later save goes under the text's number, after asking: that level was not the one loaded.
    editor->SaveArchive();
    ASSERT_TRUE(confirm->ActiveSelf());
    EXPECT_EQ(editor->ConfirmText->GetText(), "Level 9 already exists. Replace it?");
    editor->ConfirmYes();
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

TEST_F(LevelEditor, LoadingANewNumberOpensAnEmptyGridAndWritesNothingUntilSave) {
    Type(*inputLevel, "40");
    Type(*inputLife, "3");
    Paint(5, 4);
    recorder->posts.clear();

    editor->LoadArchive();

    EXPECT_EQ(recorder->Count("UpdateSpriteFromArchive"), 0);
    EXPECT_EQ(Grid(), (std::array<int32_t, 56>{}));
    EXPECT_EQ(Picture(5), "pic0");
    EXPECT_EQ(editor->NumroLifeValue(), 3); // the lives typed stay
    EXPECT_EQ(inputLife->GetText(), "3");
    EXPECT_FALSE(fs::exists(LevelPath(40)));
    EXPECT_TRUE(clear->ActiveSelf());
    EXPECT_TRUE(save->ActiveSelf());
    EXPECT_FALSE(play->ActiveSelf());

    // Painting, then Save, writes exactly what was painted; no question, the number is new.
    Paint(1, 2);
    Paint(56, 7);
    editor->SaveArchive();
    EXPECT_FALSE(confirm->ActiveSelf());
    EXPECT_EQ(engine::Resources::ReadFile(LevelPath(40)), LevelText(40, 3, {{1, 2}, {56, 7}}));
    EXPECT_TRUE(play->ActiveSelf());
}

TEST_F(LevelEditor, LoadingBeforeANumberIsTypedAsksForOne) {
    editor->LoadArchive();
    EXPECT_EQ(status->GetText(), "Type a level number from 1 to 9999 first");
    EXPECT_FALSE(fs::exists(LevelPath(0)));
    EXPECT_FALSE(save->ActiveSelf());
}

// A user level that cannot be read: said on screen and in the log, kept byte for byte, never shown as
// the shipped level of that number, and a save over it asks first.
TEST_F(LevelEditor, ADamagedUserLevelIsKeptAndNeverSwapped) {
    std::string badValue = LevelText(6, 2, {{1, 3}, {28, 3}, {29, 3}});
    badValue.replace(badValue.find("D_4 3"), 5, "D_4 2x"); // cell 28
    std::string notUtf8 = LevelText(6, 2, {{1, 3}});
    notUtf8.replace(notUtf8.find("Life"), 1, "\xff");
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* said; // part of the status line
        const char* logged;
    };
    const Case cases[] = {
        {"a bad value", [&](const std::string& path) { engine::Resources::WriteTextFile(path, badValue); },
         "line 30 holds a bad value", "\"2x\" of \"D_4\""},
        {"not UTF-8", [&](const std::string& path) { engine::Resources::WriteTextFile(path, notUtf8); },
         "not UTF-8", "not UTF-8"},
        {"over the size limit",
         [&](const std::string& path) {
             engine::Resources::WriteTextFile(path, LevelText(6, 2) + std::string(5u << 20, '\n'));
         },
         "larger than the limit", "larger than the limit"},
        {"a folder", [&](const std::string& path) { fs::create_directories(path); }, "not a regular file",
         "not a regular file"},
        {"a dangling link", [&](const std::string& path) { fs::create_symlink(path + ".gone", path); },
         "cannot open", "cannot open"},
    };
    for (const Case& c : cases) {
        const std::string path = LevelPath(6);
        fs::remove_all(path);
        fs::remove(path);
        c.make(path);
        const std::string before = Bytes(path);
        Type(*inputLevel, "6");
        Type(*inputLife, "9");
        for (int index = 1; index <= 56; ++index)
            Paint(index, 1);
        engine::Log::StopCapture();
        engine::Log::StartCapture();

        editor->LoadArchive();

        EXPECT_NE(status->GetText().find("Level 6 cannot be read"), std::string::npos) << c.what;
        EXPECT_NE(status->GetText().find(c.said), std::string::npos) << c.what << ": " << status->GetText();
        EXPECT_NE(status->GetText().find("The file is kept"), std::string::npos) << c.what;
        EXPECT_TRUE(log.Contains(c.logged)) << c.what;
        // Nothing of the shipped level 6, nor of the damaged text, came into the editor.
        std::array<int32_t, 56> painted{};
        painted.fill(1);
        EXPECT_EQ(Grid(), painted) << c.what;
        EXPECT_EQ(editor->NumroLifeValue(), 9) << c.what;
        EXPECT_EQ(Picture(1), "pic1") << c.what;
        // The save asks; No keeps the file as it was.
        editor->SaveArchive();
        ASSERT_TRUE(confirm->ActiveSelf()) << c.what;
        editor->ConfirmNo();
        EXPECT_EQ(Bytes(path), before) << c.what;
        if (fs::is_directory(path)) {
            EXPECT_TRUE(fs::is_empty(path)) << c.what;
        }
        EXPECT_TRUE(fs::is_symlink(path) || fs::exists(path)) << c.what;
    }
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
