// Resources: lookup order (the user's folder first, the shipped files second), text checks, refused
// paths, the data directory and plain file output.
#include "tests/common/TestRuntime.h"

#include "engine/resources/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Fixture with two separate roots: the user's folder under dataDir and a temporary shipped folder.
// Tests write files straight into either root and then ask the runtime's Resources for them by
// logical path, so each result shows which root answered.
class ResourcesTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        shipped = testing_support::MakeTempDir("tavrune-shipped");
        // WriteTextFile throws when the parent folder is missing, so Levels has to exist before a
        // test writes a shipped level.
        fs::create_directories(shipped + "/Levels");
        resources().SetShippedDirectory(shipped);
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing, so the base TearDown still
        // runs.
        std::error_code ec;
        fs::remove_all(shipped, ec);
        RuntimeTest::TearDown();
    }
    Resources& resources() { return runtime().GetResources(); }
    std::string UserFolder() const { return dataDir + "/Tavrune/Resources/"; }
    std::string shipped;
};

TEST_F(ResourcesTest, APathFindsItsTextFileUserFolderFirst) {
    Resources::WriteTextFile(shipped + "/Levels/3.txt", "shipped three");
    Resources::WriteTextFile(shipped + "/Levels/4.txt", "shipped four");
    EXPECT_EQ(resources().LoadText("Levels/3"), std::string("shipped three"));
    EXPECT_EQ(resources().LoadText("Levels/5"), std::nullopt);
    // Lookup paths carry no extension: "Levels/3" finds 3.txt, while "Levels/3.txt" finds nothing.
    // UserFile below is the opposite and takes the full file name.
    EXPECT_EQ(resources().LoadText("Levels/3.txt"), std::nullopt);

    // A file the game writes into the user's folder is found by the very next lookup.
    EXPECT_EQ(resources().UserFile("Levels/3.txt"), UserFolder() + "Levels/3.txt");
    Resources::WriteTextFile(resources().UserFile("Levels/3.txt"), "edited three");
    EXPECT_EQ(resources().LoadText("Levels/3"), std::string("edited three"));
    EXPECT_EQ(resources().Locate("Levels/3"), UserFolder() + "Levels/3.txt");
    // The fallback works per file: an edited level 3 in the user's folder does not hide the
    // shipped level 4.
    EXPECT_EQ(resources().LoadText("Levels/4"), std::string("shipped four"));
}

TEST_F(ResourcesTest, ACopyThatIsNoTextIsSkippedAndLogged) {
    Resources::WriteTextFile(shipped + "/Levels/1.txt", "shipped");
    struct Case {
        const char* what;
        std::string content;
    };
    // The explicit length 13 covers the 11 visible characters plus two NULs; without it the string
    // would end at the first NUL. The bytes ff and fe never occur in UTF-8, and e2 82 is a
    // three-byte sequence missing its last byte.
    const Case cases[] = {
        {"NUL bytes", std::string("Level_Nro=1\0\0", 13)},
        {"not UTF-8", "Level_Nro=\xff\xfe"},
        {"a cut sequence", "Lives=3 \xe2\x82"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Resources::WriteTextFile(UserFolder() + "Levels/1.txt", c.content);
        LogCapture capture;
        EXPECT_EQ(resources().LoadText("Levels/1"), std::string("shipped"));
        EXPECT_TRUE(capture.Contains("is not a UTF-8 text"));
    }
    // With the shipped copy gone only the broken user copy is left, and the result is nothing
    // rather than the damaged text.
    fs::remove(shipped + "/Levels/1.txt");
    EXPECT_EQ(resources().LoadText("Levels/1"), std::nullopt);
}

TEST_F(ResourcesTest, TextKeepsItsBytesButNotAByteOrderMark) {
    // The three leading bytes EF BB BF are the UTF-8 byte order mark. Only they are dropped; the
    // CRLF line ends and the two-byte character come back unchanged.
    Resources::WriteTextFile(shipped + "/Levels/2.txt", "\xEF\xBB\xBFLevel_Nro=2\r\nLives=\xC3\xA9\r\n");
    EXPECT_EQ(resources().LoadText("Levels/2"), std::string("Level_Nro=2\r\nLives=\xC3\xA9\r\n"));
}

TEST_F(ResourcesTest, PathsThatLeaveTheResourceFoldersAreRefused) {
    Resources::WriteTextFile(dataDir + "/secret.txt", "outside");
    Resources::WriteTextFile(shipped + "/Levels/1.txt", "one");
    // From the user's folder, "../../secret" would reach the secret.txt written above. "Levels//1"
    // and "./Levels/1" would name an existing file on disk, so they show that the form of the path
    // is refused, not just its target.
    for (const char* path : {"../secret", "../../secret", "Levels/../../secret", "/etc/hostname", "Levels//1",
                             "./Levels/1", "Levels\\1", ""}) {
        SCOPED_TRACE(path);
        LogCapture capture;
        EXPECT_EQ(resources().LoadText(path), std::nullopt);
        EXPECT_EQ(resources().Locate(path), std::nullopt);
        EXPECT_TRUE(capture.Contains("Resource path refused"));
    }
    EXPECT_EQ(resources().LoadText("Levels/1"), std::string("one"));
}

TEST_F(ResourcesTest, TheDataDirectoryIsMadeWithItsLevelFolder) {
    // Neither "fresh" nor "data" exists yet, so the whole chain of parents has to be created.
    const std::string dir = dataDir + "/fresh/data";
    resources().SetDataDirectory(dir);
    EXPECT_TRUE(fs::is_directory(dir + "/Tavrune/Resources/Levels"));
    EXPECT_EQ(resources().DataDirectory(), dir);

    LogCapture capture;
    // An empty name is logged and leaves the previous directory in force.
    resources().SetDataDirectory("");
    EXPECT_EQ(resources().DataDirectory(), dir);
    EXPECT_TRUE(capture.Contains("cannot be empty"));
    // A regular file cannot hold subfolders, so creating the tree under it fails; that is reported
    // in the log, not thrown.
    Resources::WriteTextFile(dataDir + "/plain", "x");
    resources().SetDataDirectory(dataDir + "/plain");
    EXPECT_TRUE(capture.Contains("Could not create the data directory"));
}

TEST_F(ResourcesTest, TheDefaultDataDirectoryFollowsTheXdgRules) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // The values are copied because setenv may invalidate what getenv returned. Afterwards the
    // pointers serve only as null checks, which tell an unset variable from an empty one.
    const std::string xdg = savedXdg ? savedXdg : "";
    const std::string home = savedHome ? savedHome : "";

    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(Resources::DefaultDataDirectory(), "/data/xdg/tavrune-blocks");
    setenv("XDG_DATA_HOME", "relative/dir", 1); // not absolute: ignored
    EXPECT_EQ(Resources::DefaultDataDirectory(), "/home/player/.local/share/tavrune-blocks");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Resources::DefaultDataDirectory(), "/home/player/.local/share/tavrune-blocks");
    setenv("XDG_DATA_HOME", "", 1); // empty: ignored
    EXPECT_EQ(Resources::DefaultDataDirectory(), "/home/player/.local/share/tavrune-blocks");
    // Without a usable HOME the password database names the home folder; never the working directory.
    const passwd* entry = getpwuid(getuid());
    // An empty string here means the database gives no absolute home folder; the loop below then
    // expects an exception instead of a path.
    const std::string fromDatabase = entry && entry->pw_dir && entry->pw_dir[0] == '/'
                                         ? std::string(entry->pw_dir) + "/.local/share/tavrune-blocks"
                                         : std::string();
    // XDG_DATA_HOME is still empty from the step above, so HOME is what gets consulted here.
    for (const char* badHome : {"", "relative/home"}) {
        setenv("HOME", badHome, 1);
        if (fromDatabase.empty()) {
            EXPECT_THROW(Resources::DefaultDataDirectory(), EngineError);
        } else {
            EXPECT_EQ(Resources::DefaultDataDirectory(), fromDatabase);
        }
    }
    unsetenv("HOME");
    if (!fromDatabase.empty()) {
        EXPECT_EQ(Resources::DefaultDataDirectory(), fromDatabase);
    }
    // Clears the test's empty value, so a variable that was unset at the start ends up unset
    // again.
    unsetenv("XDG_DATA_HOME");

    if (savedXdg) setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    if (!savedHome) unsetenv("HOME");
    if (savedHome) setenv("HOME", home.c_str(), 1);
}

TEST_F(ResourcesTest, TextFilesAreCreatedOrReplacedAndAFailureIsAnError) {
    const std::string path = UserFolder() + "Levels/CONFIG.txt";
    Resources::WriteTextFile(path, "1\r\n0\r\n");
    // The second text is shorter on purpose: overwriting without truncating would leave
    // "0\r\n0\r\n".
    Resources::WriteTextFile(path, "0\r\n");
    EXPECT_EQ(Resources::ReadFile(path), std::string("0\r\n"));
    // Missing parent folders are not created for the caller; the write throws. Reading a missing
    // file is no error and gives nullopt.
    EXPECT_THROW(Resources::WriteTextFile(dataDir + "/no/such/folder/5.txt", "x"), EngineError);
    EXPECT_EQ(Resources::ReadFile(dataDir + "/nothing.txt"), std::nullopt);
}

} // namespace
