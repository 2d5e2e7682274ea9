// levelcheck: what goes to standard output and standard error, and the exit codes.
#include "tools/levelcheck/LevelCheck.h"

#include "game/levels/LevelText.h"
#include "tests/common/TestRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Runs the checker in-process on files written to a temporary directory, and compares its exit
// code and both streams with what the game's own writer gives for the expected fields. Write makes
// an input and returns its path; Run takes such paths and leaves the result in out and err until
// the next Run.
class LevelCheck : public testing::Test {
protected:
    void SetUp() override { dir = testing_support::MakeTempDir("levelcheck"); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& text) {
        std::string path = dir + "/" + name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is used. Binary mode keeps the line endings exactly as the test gives them.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    int Run(const std::vector<std::string>& paths) {
        // Without this, a second Run in the same test would be judged on the first one's text too.
        out.str("");
        err.str("");
        return tools::RunLevelCheck(paths, out, err);
    }

    std::string dir;
    std::ostringstream out, err;
};

std::array<int32_t, 56> Zeros() {
    return {};
}

TEST_F(LevelCheck, CompletedReadPrintsTheWritersBytes) {
    auto cells = Zeros();
    cells[0] = 1;
    cells[55] = 7;
    const std::string exact = game::levels::WriteLevelText(3, 4, cells);
    // Bare line feeds, blank lines, another order and padding: the output is the exact form anyway.
    const std::string loose = "\n H_7 junk\nLife 4 \nH_7 7\n\nA_1 001\nLevel 3";
    EXPECT_EQ(Run({Write("loose.txt", loose)}), tools::ExitRead);
    EXPECT_EQ(out.str(), exact);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(Run({Write("exact.txt", exact)}), tools::ExitRead);
    EXPECT_EQ(out.str(), exact);
}

TEST_F(LevelCheck, MissingKeysComeOutAsZero) {
    EXPECT_EQ(Run({Write("short.txt", "Level 2\r\nB_1 3\r\n")}), tools::ExitRead);
    auto cells = Zeros();
    // Cells run along a row first, A to H, so B_1 is index 1 and H_7 is 6 * 8 + 7 = 55.
    cells[1] = 3;
    EXPECT_EQ(out.str(), game::levels::WriteLevelText(2, 0, cells));
}

TEST_F(LevelCheck, BadValueNamesTheLineOfTheFileAndPrintsNothing) {
    std::string text = game::levels::WriteLevelText(1, 3, Zeros());
    // The digit still parses; the trailing x is what must make the value bad.
    text.replace(text.find("D_4 0"), 5, "D_4 2x");
    text.insert(0, "\r\n\n"); // two blank lines first: D_4 moves from line 30 to 32
    EXPECT_EQ(Run({Write("bad.txt", text)}), tools::ExitBadValue);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("line 32"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("bad.txt"), std::string::npos) << err.str();
}

TEST_F(LevelCheck, UnreadableFileExitsTwo) {
    EXPECT_EQ(Run({dir + "/absent.txt"}), tools::ExitUnreadable);
    EXPECT_NE(err.str().find("absent.txt"), std::string::npos);
    EXPECT_EQ(out.str(), "");
    // A directory exists but is not a regular file, so it must fail like a missing one.
    EXPECT_EQ(Run({dir}), tools::ExitUnreadable);
    EXPECT_EQ(Run({}), tools::ExitUnreadable);
    EXPECT_NE(err.str().find("usage"), std::string::npos);
}

TEST_F(LevelCheck, SeveralFilesAreAllCheckedAndTheWorstCodeWins) {
    const std::string good = Write("good.txt", game::levels::WriteLevelText(1, 3, Zeros()));
    const std::string bad = Write("bad.txt", "Level x");
    EXPECT_EQ(Run({good, bad, good}), tools::ExitBadValue);
    EXPECT_EQ(out.str(),
              game::levels::WriteLevelText(1, 3, Zeros()) + game::levels::WriteLevelText(1, 3, Zeros()));
    // The worst code is the largest: max(1, 2, 0) = 2, wherever the failing file stands.
    EXPECT_EQ(Run({bad, dir + "/absent.txt", good}), tools::ExitUnreadable);
    EXPECT_EQ(Run({good, good}), tools::ExitRead);
}

// Warnings leave the exit code at 0. The literal is split before the 1 because \0 followed by 1
// would be read as one octal escape, and its length is passed because the text holds zero bytes.
TEST_F(LevelCheck, WarnsAboutFilesThatReadButLookWrong) {
    // Saved as UTF-16 by a text editor: nothing matches, every field stays 0.
    const std::string utf16("\xFF\xFEL\0e\0v\0e\0l\0 \0"
                            "1\0",
                            16);
    EXPECT_EQ(Run({Write("wide.txt", utf16)}), tools::ExitRead);
    EXPECT_NE(err.str().find("not valid UTF-8"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("no level key"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), game::levels::WriteLevelText(0, 0, Zeros()));
}

} // namespace
