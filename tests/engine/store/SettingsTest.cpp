// The settings file: defaults on a first run, every change written and read back by the next start,
// and a damaged file logged, moved aside and replaced by the defaults.
#include "tests/common/TestRuntime.h"

#include "engine/audio/Audio.h"
#include "engine/resources/Resources.h"
#include "engine/store/FileIO.h"
#include "engine/store/Settings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

using namespace engine;

namespace {

// Checks how the settings file is loaded, saved and recovered, with each test working in the data
// folder its fixture provides. Building a Settings object reads the file there, and Set writes the
// new values back at once, so a second object built later stands for the next start of the game.
// Tests either plant raw text with Write and look at what loading made of it, or call Set and
// compare the exact text on disk. A damaged file ends up beside the store under a longer name,
// which DamagedCopies finds by prefix.
class SettingsTest : public testing_support::RuntimeTest {
protected:
    std::filesystem::path File() const {
        return std::filesystem::path(dataDir) / std::string(Settings::FileName);
    }
    // Binary mode keeps "\r\n" and odd bytes as given. The stream closes on return, so a Settings
    // built next sees the whole text.
    void Write(const std::string& text) {
        std::ofstream out(File(), std::ios::binary);
        out << text;
    }
    std::string Read(const std::filesystem::path& path) const {
        std::string text, error;
        // The result is ignored on purpose of comparison: a refused read leaves the text empty, so
        // the caller's check on the content fails instead.
        ReadRegularFile(path, 1 << 20, text, error);
        return text;
    }
    // The damaged copies kept beside the file, oldest first by name.
    std::vector<std::filesystem::path> DamagedCopies() const {
        std::vector<std::filesystem::path> out;
        const std::string prefix = std::string(Settings::FileName) + std::string(DamagedInfix);
        // Directory order is unspecified, hence the sort below. Searching backwards from position
        // 0 can match only at the start of a name.
        for (const auto& entry : std::filesystem::directory_iterator(dataDir))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) out.push_back(entry.path());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(SettingsTest, AFirstRunHasTheDefaultsAndWritesNothingUntilAChange) {
    Settings settings;
    EXPECT_EQ(settings.Values(), SettingsValues{});
    EXPECT_FALSE(std::filesystem::exists(File()));
    SettingsValues v = settings.Values();
    v.musicVolume = 30;
    v.muted = true;
    settings.Set(v);
    // The whole file is written, not just the changes: effects and fullscreen appear with their
    // defaults, and empty bindings add no lines.
    EXPECT_EQ(Read(File()), "# tavrune-blocks settings v1\nmusic=30\neffects=100\nmute=1\nfullscreen=0\n");
}

TEST_F(SettingsTest, ChoicesAreKeptAcrossARestart) {
    SettingsValues chosen{40, 70, true, true, {}};
    runtime().Service<Settings>().Set(chosen);
    // A new start of the game on the same data folder.
    Runtime::Reset();
    // The new runtime must point at the same folder before its settings are asked for, or they
    // would not come from the file just saved.
    runtime().UseDataDirectory(dataDir);
    EXPECT_EQ(runtime().Service<Settings>().Values(), chosen);
    // The sound takes them from its first note.
    Audio& audio = runtime().Service<Audio>();
    EXPECT_TRUE(audio.Muted());
    // A stored 40 becomes 0.4, and muting leaves the group's own volume as it was.
    EXPECT_FLOAT_EQ(audio.GroupVolume(Audio::Group::Music), 0.4f);
    EXPECT_FLOAT_EQ(audio.GroupVolume(Audio::Group::Effects), 0.7f);
}

TEST_F(SettingsTest, ValuesOutsideTheirRangeAreClampedWhenSet) {
    Settings settings;
    // Set pulls -20 up to 0 and 150 down to 100, whereas a file holding music=101 counts as
    // damaged.
    settings.Set({-20, 150, false, false, {}});
    EXPECT_EQ(settings.Values().musicVolume, 0);
    EXPECT_EQ(settings.Values().effectsVolume, 100);
}

// The name also becomes the test's suffix, so it must be unique and free of spaces and
// punctuation.
struct DamagedCase {
    const char* name;
    const char* text;
};

class DamagedSettings : public SettingsTest, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSettings, AreLoggedMovedAsideAndReplacedByDefaults) {
    Write(GetParam().text);
    Settings settings;
    EXPECT_EQ(settings.Values(), SettingsValues{});
    EXPECT_TRUE(log.Contains(std::string(Settings::DamagedLine))) << GetParam().name;
    const auto copies = DamagedCopies();
    ASSERT_EQ(copies.size(), 1u) << GetParam().name;
    EXPECT_EQ(Read(copies.front()), GetParam().text) << "kept aside for a look";
    // Unlike a first run, recovery writes the defaults without waiting for a change.
    EXPECT_EQ(Read(File()), Settings::Format(SettingsValues{})) << "the defaults in its place";
}

// An empty file is damage, while a missing one is a first run. Most cases carry the right header
// so that the line after it is what gets refused.
INSTANTIATE_TEST_SUITE_P(
    EveryDamage, DamagedSettings,
    testing::Values(
        DamagedCase{"NoHeader", "music=50\n"}, DamagedCase{"WrongHeader", "# something else\nmusic=50\n"},
        DamagedCase{"Garbage", "\x01\x02\xff\xfe binary"},
        DamagedCase{"UnknownKey", "# tavrune-blocks settings v1\nvolume=50\n"},
        DamagedCase{"OutOfRange", "# tavrune-blocks settings v1\nmusic=101\n"},
        DamagedCase{"NotANumber", "# tavrune-blocks settings v1\nmute=yes\n"},
        DamagedCase{"Twice", "# tavrune-blocks settings v1\nmusic=10\nmusic=20\n"},
        DamagedCase{"NoEquals", "# tavrune-blocks settings v1\nfullscreen\n"}, DamagedCase{"Empty", ""},
        DamagedCase{"BoundToNoKey", "# tavrune-blocks settings v1\nbind.launch=nosuchkey\n"},
        DamagedCase{"BoundToNothing", "# tavrune-blocks settings v1\nbind.launch=\n"},
        DamagedCase{"BoundKeyTwice", "# tavrune-blocks settings v1\nbind.launch=w,w\n"},
        DamagedCase{"BoundKeyWithAnEmptyPart", "# tavrune-blocks settings v1\nbind.launch=w,\n"},
        DamagedCase{"BoundKeyNotLowerCase", "# tavrune-blocks settings v1\nbind.launch=Space\n"},
        DamagedCase{"ActionWithoutAName", "# tavrune-blocks settings v1\nbind.=space\n"},
        DamagedCase{"ActionNameWithASpace", "# tavrune-blocks settings v1\nbind.steer left=a\n"},
        DamagedCase{"ActionBoundTwice", "# tavrune-blocks settings v1\nbind.launch=w\nbind.launch=x\n"}),
    [](const testing::TestParamInfo<DamagedCase>& c) { return std::string(c.param.name); });

// Keys bound by the player are kept with the other choices: written, read back after a restart, and
// gone again when the defaults are restored.
TEST_F(SettingsTest, BoundKeysAreKeptAcrossARestart) {
    SettingsValues chosen;
    chosen.bindings["launch"] = {"w", "gamepadx"};
    chosen.bindings["steer-left"] = {"left shift"};
    {
        Settings settings;
        settings.Set(chosen);
    }
    EXPECT_NE(Read(File()).find("bind.launch=w,gamepadx\n"), std::string::npos) << Read(File());
    Settings again;
    EXPECT_EQ(again.Values(), chosen);
    again.Set(SettingsValues{});
    EXPECT_EQ(Read(File()).find("bind."), std::string::npos) << "the defaults need no lines";
}

TEST_F(SettingsTest, EveryDamagedFileIsKeptUnderItsOwnNameUpToTheTenNewest) {
    // Twelve damaged starts within a second or two: the names clash on the stamp and take "-2", "-3"...
    for (int n = 1; n <= 12; ++n) {
        // An unknown key makes the file damaged, and its number tells the copies apart by content.
        Write("# tavrune-blocks settings v1\nbroken" + std::to_string(n) + "=1\n");
        Settings settings;
    }
    const auto copies = DamagedCopies();
    ASSERT_EQ(copies.size(), 10u);
    std::set<std::string> kept;
    for (const auto& copy : copies)
        kept.insert(Read(copy));
    // Twelve files with ten kept means numbers 1 and 2 are dropped.
    for (int n = 3; n <= 12; ++n)
        EXPECT_EQ(kept.count("# tavrune-blocks settings v1\nbroken" + std::to_string(n) + "=1\n"), 1u)
            << "damaged file " << n << " was not kept";
    EXPECT_TRUE(log.Contains("older damaged copies removed"));
}

TEST_F(SettingsTest, AGoodFileReadsWithCarriageReturnsAndBlankLines) {
    Write("# tavrune-blocks settings v1\r\nmusic = 20\r\n\r\neffects=0\r\nmute=1\r\n");
    Settings settings;
    // The absent fullscreen line leaves its default. The extra parentheses stop the macro from
    // splitting the braces at their commas.
    EXPECT_EQ(settings.Values(), (SettingsValues{20, 0, true, false, {}}));
    EXPECT_FALSE(log.Contains(std::string(Settings::DamagedLine)));
}

} // namespace
