// The preference store: absent keys, replacing writes, flushes, damaged files, saving at a normal
// exit, and a process killed in the middle of flushing.
#include "tests/common/TestRuntime.h"

#include "engine/resources/Resources.h"
#include "engine/store/FileIO.h"
#include "engine/store/Preferences.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <random>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;

namespace {

namespace fs = std::filesystem;

class PreferencesTest : public testing_support::RuntimeTest {
protected:
    std::string StorePath() const { return dataDir + "/" + std::string(Runtime::PreferencesFileName); }
    // What a new run of the game would read.
    Preferences Reopened() const {
        Preferences store;
        store.Open(StorePath());
        return store;
    }
};

TEST_F(PreferencesTest, AbsentKeysReadZeroAndAWriteReplaces) {
    Preferences& store = runtime().Prefs();
    EXPECT_EQ(store.GetInt("LevelWin"), 0);
    EXPECT_FALSE(store.HasKey("LevelWin"));
    store.SetInt("LevelWin", 3);
    store.SetInt("LevelWin", 4);
    store.SetInt("Score_Level_1", -120);
    store.SetInt("Max", INT32_MAX);
    store.SetInt("Min", INT32_MIN);
    EXPECT_EQ(store.GetInt("LevelWin"), 4);
    EXPECT_EQ(store.GetInt("levelwin"), 0); // keys are exact
    ASSERT_TRUE(store.Flush());

    Preferences again = Reopened();
    EXPECT_EQ(again.GetInt("LevelWin"), 4);
    EXPECT_EQ(again.GetInt("Score_Level_1"), -120);
    EXPECT_EQ(again.GetInt("Max"), INT32_MAX);
    EXPECT_EQ(again.GetInt("Min"), INT32_MIN);
    EXPECT_EQ(again.All().size(), 4u);
}

TEST_F(PreferencesTest, OnlyAFlushReachesTheDiskDuringARun) {
    Preferences& store = runtime().Prefs();
    store.SetInt("Launched", 1);
    EXPECT_TRUE(store.Dirty());
    EXPECT_EQ(Reopened().GetInt("Launched"), 0);
    ASSERT_TRUE(store.Flush());
    EXPECT_FALSE(store.Dirty());
    store.SetInt("Launched", 2);
    EXPECT_EQ(Reopened().GetInt("Launched"), 1);
    for (const auto& entry : fs::directory_iterator(dataDir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(PreferencesTest, WritesWithoutAFlushAreSavedWhenTheRuntimeEnds) {
    runtime().Prefs().SetInt("LevelWin", 1);
    runtime().Prefs().SetInt("Launched", 1);
    Runtime::Reset();
    Preferences again = Reopened();
    EXPECT_EQ(again.GetInt("LevelWin"), 1);
    EXPECT_EQ(again.GetInt("Launched"), 1);
}

TEST_F(PreferencesTest, WritesWithoutAFlushAreSavedAtANormalProcessExit) {
    const std::string path = StorePath();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log::SetEcho(false);
        Runtime::Reset();
        Runtime::Get().Prefs().Open(path);
        Runtime::Get().Prefs().SetInt("Launched", 1);
        std::exit(0); // a normal exit: no explicit flush
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(Reopened().GetInt("Launched"), 1);
}

TEST_F(PreferencesTest, OpeningAnotherFileKeepsTheUnflushedValuesOfTheFirst) {
    runtime().Prefs().SetInt("LevelWin", 6);
    runtime().Prefs().Open(dataDir + "/other.txt");
    EXPECT_EQ(runtime().Prefs().GetInt("LevelWin"), 0);
    EXPECT_EQ(Reopened().GetInt("LevelWin"), 6);
}

TEST_F(PreferencesTest, BadKeysAreRefusedAndLogged) {
    Preferences& store = runtime().Prefs();
    for (const char* key : {"", "a=b", "line\nbreak", "cr\r"}) {
        store.SetInt(key, 5);
        EXPECT_FALSE(store.HasKey(key));
    }
    EXPECT_TRUE(log.Contains("Preference key refused"));
    store.SetInt("Star1_Level_3", 1);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(Reopened().All().size(), 1u);
}

TEST_F(PreferencesTest, ADamagedFileIsMovedAsideLoggedAndTheGameStartsFromDefaults) {
    const std::string header = "# tavrune-blocks preferences v1\n";
    const std::string cases[] = {
        "garbage",
        "",
        "LevelWin=3\n",        // no header
        header + "LevelWin=3", // cut off before the end of its line
        header + "LevelWin=three\n",
        header + "LevelWin=\n",
        header + "=3\n",
        header + "LevelWin=99999999999\n", // beyond 32 bits
        header + "LevelWin 3\n",
        header + std::string("Level\0Win=3\n", 12),
        std::string("\xff\xfe\x00\x01", 4),
    };
    int round = 0;
    for (const std::string& content : cases) {
        SCOPED_TRACE(testing::PrintToString(content));
        ++round;
        Resources::WriteTextFile(StorePath(), content);
        LogCapture capture;
        Preferences store;
        store.Open(StorePath());
        EXPECT_EQ(store.GetInt("LevelWin"), 0);
        EXPECT_TRUE(store.All().empty());
        EXPECT_TRUE(capture.Contains("unreadable"));
        // Every damaged file is kept, each under its own name.
        const auto copies = ListDamagedCopies(StorePath());
        ASSERT_FALSE(copies.empty());
        EXPECT_EQ(copies.size(), static_cast<size_t>(std::min(round, 10))) << "the ten newest are kept";
        EXPECT_EQ(Resources::ReadFile(copies.front().string()), content);
        EXPECT_FALSE(fs::exists(StorePath()));
        // The game goes on and saves again.
        store.SetInt("LevelWin", 1);
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(Reopened().GetInt("LevelWin"), 1);
    }
}

TEST_F(PreferencesTest, AFileWithWindowsLineEndsStillReads) {
    Resources::WriteTextFile(StorePath(), "# tavrune-blocks preferences v1\r\nLevelWin=7\r\nLaunched=1\r\n");
    Preferences store = Reopened();
    EXPECT_EQ(store.GetInt("LevelWin"), 7);
    EXPECT_EQ(store.GetInt("Launched"), 1);
    EXPECT_FALSE(log.Contains("unreadable"));
}

TEST_F(PreferencesTest, AFailedFlushIsLoggedAndKeepsTheValuesInMemory) {
    Preferences store;
    store.Open(dataDir + "/gone/prefs.txt");
    store.SetInt("LevelWin", 2);
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(log.Contains("Could not write the preference store"));
    EXPECT_EQ(store.GetInt("LevelWin"), 2);
    EXPECT_TRUE(store.Dirty());
    fs::create_directory(dataDir + "/gone");
    EXPECT_TRUE(store.Flush());

    Preferences unopened;
    unopened.SetInt("x", 1);
    EXPECT_FALSE(unopened.Flush());
}

// The game's final save comes before the runtime ends: a store whose write failed and that has not
// changed since is not written again at teardown (its failure is said once), while a change made
// after the failure still is.
TEST_F(PreferencesTest, AWriteThatFailedIsNotTriedAgainWhenTheRuntimeEndsUnlessTheStoreChanged) {
    const std::string folder = dataDir + "/gone";
    const auto failures = [this] {
        Log::FlushRepeats();
        return std::count_if(log.Lines().begin(), log.Lines().end(), [](const std::string& line) {
            return line.find("Could not write the preference store") != std::string::npos ||
                   line.find("the line above was repeated") != std::string::npos;
        });
    };
    runtime().Prefs().Open(folder + "/prefs.txt");
    runtime().Prefs().SetInt("LevelWin", 2);
    EXPECT_FALSE(runtime().Prefs().Flush());
    Runtime::Reset();
    EXPECT_EQ(failures(), 1);

    Runtime::Get().Prefs().Open(folder + "/prefs.txt");
    Runtime::Get().Prefs().SetInt("LevelWin", 2);
    EXPECT_FALSE(Runtime::Get().Prefs().Flush());
    Runtime::Get().Prefs().SetInt("LevelWin", 3);
    fs::create_directory(folder);
    Runtime::Reset();
    EXPECT_EQ(failures(), 2);
    Preferences kept;
    kept.Open(folder + "/prefs.txt");
    EXPECT_EQ(kept.GetInt("LevelWin"), 3);
}

// Makes a folder refuse new entries and renames, for the superuser too where the immutable flag is
// allowed; false when this machine offers no way to.
bool LockFolder(const std::string& folder, bool lock) {
    if (geteuid() != 0) {
        fs::permissions(folder, lock ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all);
        return true;
    }
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = lock ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}

TEST_F(PreferencesTest, ADamagedFileThatCannotBeKeptAsideIsNeverWrittenOver) {
    const std::string folder = dataDir + "/locked";
    fs::create_directory(folder);
    const std::string path = folder + "/prefs.txt";
    Resources::WriteTextFile(path, "damaged");
    if (!LockFolder(folder, true)) GTEST_SKIP() << "this machine cannot lock a folder against the superuser";
    Preferences store;
    store.Open(path);
    ASSERT_TRUE(LockFolder(folder, false));
    // Writing would work again now; the store still leaves the damaged file alone.
    store.SetInt("LevelWin", 1);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(Resources::ReadFile(path), std::string("damaged"));
    EXPECT_TRUE(log.Contains("leaving the file untouched"));
    EXPECT_EQ(store.GetInt("LevelWin"), 1);
}

// A store of a few thousand keys makes each write long enough that a kill often lands inside one.
// The child flushes in a loop: round r, flush n writes Counter = base + n, Mirror = -(base + n) and
// a block of keys all holding base + n, and reports each finished flush through a pipe.
[[noreturn]] void FlushForever(const std::string& path, int reportFd) {
    Log::SetEcho(false);
    Preferences store;
    store.Open(path);
    int32_t value = store.GetInt("Counter");
    for (;;) {
        ++value;
        store.SetInt("Counter", value);
        store.SetInt("Mirror", -value);
        for (int k = 0; k < 4000; ++k)
            store.SetInt("Key_" + std::to_string(k), value);
        if (!store.Flush()) _exit(3);
        if (write(reportFd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) _exit(4);
    }
}

TEST_F(PreferencesTest, AProcessKilledWhileFlushingLeavesTheLastOrTheNewValues) {
    const std::string path = StorePath();
    std::mt19937 rng(2026);
    std::uniform_int_distribution<int> delayMicros(200, 20000);
    int32_t lastSeen = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            FlushForever(path, pipeFds[1]);
        }
        close(pipeFds[1]);
        // Kill at a random moment after the first flush of the round has finished, however slow the
        // build, so that the kill lands among the flushes.
        int32_t reported = lastSeen;
        int32_t v = 0;
        if (read(pipeFds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) reported = v;
        usleep(static_cast<useconds_t>(delayMicros(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;

        while (read(pipeFds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v))
            reported = v;
        close(pipeFds[0]);

        // Read the file as the next run would: it must parse, and hold one whole flush.
        LogCapture capture;
        Preferences store;
        store.Open(path);
        EXPECT_FALSE(capture.Contains("unreadable"));
        EXPECT_TRUE(ListDamagedCopies(path).empty());
        const int32_t counter = store.GetInt("Counter");
        // The last reported flush, or the one that finished just before the kill, unreported.
        EXPECT_TRUE(counter == reported || counter == reported + 1)
            << "counter " << counter << ", last reported " << reported;
        EXPECT_EQ(store.GetInt("Mirror"), -counter);
        if (counter > 0) {
            EXPECT_EQ(store.All().size(), 4002u);
            for (int k = 0; k < 4000; k += 397)
                EXPECT_EQ(store.GetInt("Key_" + std::to_string(k)), counter);
        }
        lastSeen = counter;
    }
    EXPECT_GE(lastSeen, 30) << "fewer flushes finished than rounds were run";
}

// Special files where the store should be: refused at once (no hang, no endless read), moved aside
// like any damaged store, and the game starts from defaults.
TEST_F(PreferencesTest, AStoreThatIsNoRegularFileIsMovedAsideWithoutBlocking) {
    for (const std::string kind : {"fifo", "link to /dev/zero", "directory"}) {
        SCOPED_TRACE(kind);
        LogCapture capture;
        const std::string folder = testing_support::MakeTempDir();
        const std::string path = folder + "/prefs.txt";
        if (kind == "fifo")
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        else if (kind == "directory")
            fs::create_directory(path);
        else
            fs::create_symlink("/dev/zero", path);
        Preferences store;
        store.Open(path);
        EXPECT_TRUE(store.All().empty());
        EXPECT_TRUE(capture.Contains("not a regular file"))
            << (capture.Lines().empty() ? "" : capture.Lines()[0]);
        ASSERT_EQ(ListDamagedCopies(path).size(), 1u);
        EXPECT_TRUE(capture.Contains("moved to " + ListDamagedCopies(path).front().string()));
        store.SetInt("LevelWin", 2);
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(Reopened().GetInt("LevelWin"), 0); // the fixture's own store is another file
        Preferences again;
        again.Open(path);
        EXPECT_EQ(again.GetInt("LevelWin"), 2);
        fs::remove_all(folder);
    }
}

// Two copies of the game flushing one store side by side (each with its own values): every flush
// succeeds and the file always holds one whole store of one of them.
TEST_F(PreferencesTest, TwoProcessesFlushingOneStoreNeverFailOrTearIt) {
    const std::string path = StorePath();
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            Log::SetEcho(false);
            Preferences store;
            store.Open(path);
            for (int n = 1; n <= 150; ++n) {
                for (int k = 0; k < 50; ++k)
                    store.SetInt("Key_" + std::to_string(k), (c + 1) * 1000 + n);
                if (!store.Flush()) _exit(3);
            }
            _exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a flush failed, status " << status;
    }
    Preferences store = Reopened();
    EXPECT_FALSE(log.Contains("unreadable"));
    ASSERT_EQ(store.All().size(), 50u);
    const int32_t first = store.GetInt("Key_0");
    for (int k = 1; k < 50; ++k)
        EXPECT_EQ(store.GetInt("Key_" + std::to_string(k)), first);
}

} // namespace
