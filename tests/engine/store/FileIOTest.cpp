// The atomic writer and the bounded reader of outside files, and the data folder's lock.
#include "tests/common/CaseName.h"
#include "tests/common/TestRuntime.h"

#include "engine/store/FileIO.h"
#include "engine/store/FolderLock.h"

#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace engine;

namespace {

namespace fs = std::filesystem;

class FileIOTest : public testing_support::RuntimeTest {
protected:
    std::string Path(const std::string& name) const { return dataDir + "/" + name; }
    std::string Read(const std::string& path) const {
        std::string out, error;
        EXPECT_TRUE(ReadRegularFile(path, MaxTextFileBytes, out, error)) << error;
        return out;
    }
    static void WriteFileAtomicOrFail(const std::string& path) {
        std::string error;
        ASSERT_TRUE(WriteFileAtomic(path, "x\n", error)) << error;
    }
    // Entries of a folder whose name holds ".tmp": what a write left behind.
    int Leftovers(const std::string& folder) const {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().find(".tmp") != std::string::npos) ++n;
        return n;
    }
};

TEST_F(FileIOTest, AWriteReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    const std::string path = Path("level.txt");
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(path, "a long first text\n", error)) << error;
    ASSERT_TRUE(WriteFileAtomic(path, "short\n", error)) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(Read(path), "short\n");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::others_read, fs::perms::others_read);
    EXPECT_EQ(Leftovers(dataDir), 0);
    ASSERT_TRUE(WriteFileAtomic(path, "", error)) << error;
    EXPECT_EQ(Read(path), "");
}

// A full disk or a quota: the write stops part way, the old text stays whole.
TEST_F(FileIOTest, AWriteCutShortByAFileSizeLimitKeepsTheOldFile) {
    const std::string path = Path("5.txt");
    const std::string old(409, 'o');
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(path, old, error)) << error;

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = WriteFileAtomic(path, std::string(4096, 'n'), error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(Read(path), old);
    EXPECT_EQ(Leftovers(dataDir), 0);
}

TEST_F(FileIOTest, AWriteThatCannotReplaceItsTargetFailsAndNamesIt) {
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(Path("no/such/folder/x.txt"), "x", error));
    EXPECT_NE(error.find("no/such/folder/x.txt"), std::string::npos) << error;

    // A folder in the way: the rename fails, the folder and what it holds stay.
    fs::create_directory(Path("taken"));
    ASSERT_TRUE(WriteFileAtomic(Path("taken/inner.txt"), "kept", error)) << error;
    EXPECT_FALSE(WriteFileAtomic(Path("taken"), "x", error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    // A device is never swapped for a file, whoever runs the game.
    EXPECT_FALSE(WriteFileAtomic("/dev/null", "x", error));
    EXPECT_NE(error.find("character device"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(Read(Path("taken/inner.txt")), "kept");
    EXPECT_EQ(Leftovers(dataDir), 0);

    EXPECT_FALSE(WriteFileAtomic("", "x", error));
    EXPECT_FALSE(error.empty());
}

struct RefusedFile {
    const char* name;
    const char* expected; // a fragment of the error
};

// Shown by name in test listings.
void PrintTo(const RefusedFile& c, std::ostream* os) {
    *os << c.name;
}

class RefusedFileTest : public FileIOTest, public ::testing::WithParamInterface<RefusedFile> {
protected:
    // Makes the outside file the case names and returns its path.
    std::string Make(const std::string& name) {
        std::string path = Path("input");
        if (name == "/dev/zero") return "/dev/zero";
        if (name == "missing") return Path("missing");
        if (name == "directory") {
            fs::create_directory(path);
        } else if (name == "fifo") {
            EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
        } else if (name == "link to /dev/zero") {
            fs::create_symlink("/dev/zero", path);
        } else {
            EXPECT_TRUE(WriteFileAtomic(path, std::string(MaxTextFileBytes + 1, 'x'), error));
        }
        return path;
    }
    std::string error;
};

// None of these may hang, run out of memory or read as an empty text.
TEST_P(RefusedFileTest, IsRefusedWithAReason) {
    const std::string path = Make(GetParam().name);
    std::string out = "stale";
    EXPECT_FALSE(ReadRegularFile(path, MaxTextFileBytes, out, error));
    EXPECT_TRUE(out.empty());
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Readers, RefusedFileTest,
                         ::testing::Values(RefusedFile{"directory", "is a directory"},
                                           RefusedFile{"fifo", "is a FIFO"},
                                           RefusedFile{"/dev/zero", "is a character device"},
                                           RefusedFile{"link to /dev/zero", "is a character device"},
                                           RefusedFile{"missing", "No such file"},
                                           RefusedFile{"too large", "larger than the limit"}),
                         testing_support::CaseName());

TEST_F(FileIOTest, AWriteIsNeverCarriedThroughALink) {
    std::string error;
    const std::string outside = testing_support::MakeTempDir();
    ASSERT_TRUE(WriteFileAtomic(outside + "/real.txt", "old", error)) << error;
    // A link in place of the file, and a folder of the data folder that is a link.
    fs::create_symlink(outside + "/real.txt", Path("link.txt"));
    EXPECT_FALSE(WriteFileAtomic(Path("link.txt"), "new", error));
    EXPECT_NE(error.find("is a symbolic link"), std::string::npos) << error;
    fs::create_symlink(outside, Path("linked-folder"));
    SetWriteRoot(dataDir);
    EXPECT_FALSE(WriteFileAtomic(Path("linked-folder") + "/real.txt", "new", error));
    EXPECT_NE(error.find(Path("linked-folder") + " is a symbolic link"), std::string::npos) << error;
    EXPECT_EQ(Read(outside + "/real.txt"), "old");
    EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
    // Reading through a link stays as it was.
    std::string text;
    EXPECT_TRUE(ReadRegularFile(Path("link.txt"), 100, text, error)) << error;
    EXPECT_EQ(text, "old");
    fs::remove_all(outside);
}

TEST_F(FileIOTest, AFileUpToTheLimitReadsWhole) {
    const std::string path = Path("big");
    std::string error, out;
    ASSERT_TRUE(WriteFileAtomic(path, std::string(1000, 'b'), error));
    EXPECT_TRUE(ReadRegularFile(path, 1000, out, error)) << error;
    EXPECT_EQ(out.size(), 1000u);
    EXPECT_FALSE(ReadRegularFile(path, 999, out, error));
}

TEST_F(FileIOTest, TheHolderOfTheDataFolderClearsTheTemporariesOfWritesThatWereKilled) {
    const std::string other = testing_support::MakeTempDir();
    const std::string levels = other + "/Tavrune/Resources/Levels";
    fs::create_directories(levels);
    const auto put = [&](const std::string& name) { WriteFileAtomicOrFail(other + "/" + name); };
    put("prefs.txt.tmp-Ab12Cd"); // a flush killed before its rename
    put("prefs.txt.tmp-9zZ9zZ");
    put("settings.txt.tmp-Qw3rTy");                   // a settings save killed
    put("Tavrune/Resources/Levels/4.txt.tmp-x1Y2z3"); // an editor save killed
    put("Tavrune/Resources/Levels/CONFIG.txt.tmp-aaaaaa");
    put("prefs.txt.tmp-notmine");             // not the writer's pattern: kept
    put("prefs.txt.damaged-20260101-120000"); // a damaged store kept aside: kept
    runtime().UseDataDirectory(other);
    for (const char* gone :
         {"prefs.txt.tmp-Ab12Cd", "prefs.txt.tmp-9zZ9zZ", "settings.txt.tmp-Qw3rTy",
          "Tavrune/Resources/Levels/4.txt.tmp-x1Y2z3", "Tavrune/Resources/Levels/CONFIG.txt.tmp-aaaaaa"})
        EXPECT_FALSE(fs::exists(other + "/" + gone)) << gone;
    for (const char* kept : {"prefs.txt.tmp-notmine", "prefs.txt.damaged-20260101-120000"})
        EXPECT_TRUE(fs::exists(other + "/" + kept)) << kept;
    runtime().UseDataDirectory(dataDir);
    fs::remove_all(other);
}

TEST_F(FileIOTest, ASecondHolderOfTheDataFolderIsRefusedUntilTheFirstLetsGo) {
    // The runtime of this test already holds its data folder.
    FolderLock second;
    try {
        second.Acquire(dataDir);
        ADD_FAILURE() << "a second lock on " << dataDir << " was granted";
    } catch (const FolderInUseError& e) {
        EXPECT_NE(std::string(e.what()).find(dataDir), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(second.Held());

    const std::string other = testing_support::MakeTempDir();
    runtime().UseDataDirectory(other); // the runtime moves: the first folder is free again
    EXPECT_NO_THROW(second.Acquire(dataDir));
    EXPECT_TRUE(second.Held());
    EXPECT_THROW(runtime().UseDataDirectory(dataDir), FolderInUseError);
    second.Release();
    EXPECT_NO_THROW(runtime().UseDataDirectory(dataDir));
    EXPECT_NO_THROW(runtime().UseDataDirectory(dataDir)); // holding it already is fine
    fs::remove_all(other);
}

} // namespace
