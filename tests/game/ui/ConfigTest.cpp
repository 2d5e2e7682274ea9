// The configuration file: its text, the reader's rules in both owners, and the load-or-create step.
#include "game/ui/Config.h"

#include "engine/core/Error.h"
#include "engine/resources/Resources.h"
#include "game/ui/GuiGlobal.h"
#include "tests/common/TestRuntime.h"

#include <filesystem>
#include <ostream>

namespace {

using testing_support::RuntimeTest;

// Checks the two-line text of the configuration file at three levels. Compose is compared with
// exact bytes, and Parse is run over tables of accepted and refused texts, handing each value it
// reads to a callback that stores it in a local variable. The last fixture drives the game screen
// controller against a real file in a temporary data folder, with an empty folder standing where
// packaged resources would be. There the order matters: files and fields are prepared first, and
// the load happens in the frame that follows.
TEST(Config, WrittenTextIsTwoCrLfLinesAdsFirst) {
    EXPECT_EQ(game::config::Compose(0, 0), "ADSGOOGLEID 0\r\nLEVELEDITOR 0\r\n");
    // Each line is 11 characters of key, a blank, one digit and CR LF, so 15 bytes, and two of
    // them make 30. A lone line feed or a missing final line end would change the count.
    EXPECT_EQ(game::config::Compose(0, 0).size(), 30u);
    // The first argument goes to the ADSGOOGLEID line and the second to LEVELEDITOR. Two different
    // values, one negative and one of two digits, would reveal swapped arguments.
    EXPECT_EQ(game::config::Compose(-5, 12), "ADSGOOGLEID -5\r\nLEVELEDITOR 12\r\n");
}

// One accepted text with the values both switches hold afterwards. The expected fields list the
// editor first, although the written file puts the ads line first.
struct ParseCase {
    const char* what;
    const char* text;
    int32_t levelEditor; // expected; the reader starts at 0
    int32_t ads;         // expected; the reader starts at 99
};

// Shown by name in test listings.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.what;
}

class ConfigParse : public RuntimeTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(ConfigParse, ReadsBothSwitches) {
    const ParseCase& c = GetParam();
    // The two starting values differ from each other, and 99 appears in no text of the table. A
    // result of 99 therefore proves that the callback was never called for the ads switch.
    int32_t levelEditor = 0;
    int32_t ads = 99;
    game::config::Parse(c.text, [&](game::config::Switch key, int32_t value) {
        (key == game::config::Switch::LevelEditor ? levelEditor : ads) = value;
    });
    EXPECT_EQ(levelEditor, c.levelEditor) << c.what;
    EXPECT_EQ(ads, c.ads) << c.what;
}

// The accepted grammar is a key at the very start of the line, a blank, then one signed 32-bit
// number with optional blanks or a tab around it. Lines that don't begin that way are skipped
// without an error: "LEVELEDITOR7" leaves the editor at 0. A repeated key overwrites, so 0
// followed by 1 gives 1. The lower limit is spelled -2147483647 - 1 because 2147483648 alone does
// not fit a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigParse,
    ::testing::Values(ParseCase{"as written", "ADSGOOGLEID 3\r\nLEVELEDITOR 1\r\n", 1, 3},
                      ParseCase{"editor line first, bare line feeds", "LEVELEDITOR 1\nADSGOOGLEID 0\n", 1, 0},
                      ParseCase{"no final line end", "ADSGOOGLEID 4\nLEVELEDITOR 2", 2, 4},
                      ParseCase{"blanks around the value", "LEVELEDITOR  7 \r\n", 7, 99},
                      ParseCase{"tab after the value", "LEVELEDITOR 8\t\r\n", 8, 99},
                      ParseCase{"negative", "LEVELEDITOR -3", -3, 99},
                      ParseCase{"plus sign", "ADSGOOGLEID +2", 0, 2},
                      ParseCase{"last line wins", "LEVELEDITOR 0\r\nLEVELEDITOR 1\r\n", 1, 99},
                      ParseCase{"key glued to the digit is ignored", "LEVELEDITOR7\r\n", 0, 99},
                      ParseCase{"leading blank is ignored", " LEVELEDITOR 7\r\n", 0, 99},
                      ParseCase{"lower case key is ignored", "leveleditor 7\r\nadsgoogleid 5\r\n", 0, 99},
                      ParseCase{"empty lines and other keys", "\n\r\n\nSOUND 4\r\nLEVELEDITOR 5\n\n", 5, 99},
                      ParseCase{"the key word is removed wherever it stands", "LEVELEDITOR 6LEVELEDITOR", 6,
                                99},
                      ParseCase{"32-bit limits", "ADSGOOGLEID -2147483648\nLEVELEDITOR 2147483647",
                                2147483647, -2147483647 - 1},
                      ParseCase{"empty text", "", 0, 99}));

struct BadCase {
    const char* what;
    const char* text;
    int32_t levelEditor; // what stands after the failure
    int32_t ads;
};

// Shown by name in test listings.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.what;
}

class ConfigParseFailure : public RuntimeTest, public ::testing::WithParamInterface<BadCase> {};

// Values reach the callback while the text is still being read, so a throw undoes nothing. A
// caller that needs both switches or neither has to collect them first and store them after Parse
// returns.
TEST_P(ConfigParseFailure, StopsAtTheBadLineKeepingEarlierValues) {
    const BadCase& c = GetParam();
    int32_t levelEditor = 0;
    int32_t ads = 99;
    EXPECT_THROW(game::config::Parse(c.text,
                                     [&](game::config::Switch key, int32_t value) {
                                         (key == game::config::Switch::LevelEditor ? levelEditor : ads) =
                                             value;
                                     }),
                 engine::EngineError)
        << c.what;
    EXPECT_EQ(levelEditor, c.levelEditor) << c.what;
    EXPECT_EQ(ads, c.ads) << c.what;
}

// Once a line counts as a switch line, its value must be one whole number in range, or reading
// ends with an EngineError. In the first case ads becomes 4, the x throws, and the final 5 is
// never delivered. In the second the editor already holds 1 when 2147483648 overflows, so ads
// keeps 99.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigParseFailure,
    ::testing::Values(BadCase{"not a number, later lines unread",
                              "ADSGOOGLEID 4\nLEVELEDITOR x\nADSGOOGLEID 5", 0, 4},
                      BadCase{"above the 32-bit range", "LEVELEDITOR 1\nADSGOOGLEID 2147483648", 1, 99},
                      BadCase{"below the 32-bit range", "ADSGOOGLEID -2147483649", 0, 99},
                      BadCase{"no digits", "LEVELEDITOR \r\n", 0, 99},
                      BadCase{"sign only", "LEVELEDITOR -", 0, 99},
                      BadCase{"two numbers", "LEVELEDITOR 1 2", 0, 99},
                      BadCase{"decimal point", "LEVELEDITOR 1.5", 0, 99}));

// The game screen's copy of the three operations, with no packaged configuration at all.
class GuiGlobalConfig : public RuntimeTest {
protected:
    // The base set-up must run first, since it provides the runtime whose resource folder is
    // replaced here. With an empty shipped folder, a read can only succeed from the file under
    // dataDir.
    void SetUp() override {
        RuntimeTest::SetUp();
        emptyShipped = testing_support::MakeTempDir("tavrune-shipped");
        runtime().GetResources().SetShippedDirectory(emptyShipped);
    }
    // The runtime is torn down before its shipped folder is deleted from disk.
    void TearDown() override {
        RuntimeTest::TearDown();
        std::filesystem::remove_all(emptyShipped);
    }
    std::string WrittenFile() const { return dataDir + "/Tavrune/Resources/Levels/CONFIG.txt"; }
    std::string emptyShipped;
};

TEST_F(GuiGlobalConfig, MissingFileIsCreatedWithTheSceneValueAndRead) {
    LoadScene("Game", [](engine::Scene& scene) {
        auto& controller = scene.CreateObject("GuiGlobal").AddComponent<game::GuiGlobal>();
        // Set while the scene is being built, before the controller's first frame, so this is the
        // value that the created file receives.
        controller.AdsGoogleNum = 7;
    });
    Frames(1);
    const auto text = engine::Resources::ReadFile(WrittenFile());
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "ADSGOOGLEID 7\r\nLEVELEDITOR 0\r\n");
    auto* controller = runtime().CurrentScene().Find("GuiGlobal")->GetComponent<game::GuiGlobal>();
    EXPECT_EQ(controller->AdsGoogleNum, 7);
    EXPECT_EQ(controller->LevelEditorValue(), 0);
}

TEST_F(GuiGlobalConfig, AnExistingFileIsReadAndNotRewritten) {
    engine::Resources::WriteTextFile(WrittenFile(), "LEVELEDITOR 3\nADSGOOGLEID 11\n");
    game::GuiGlobal* controller = nullptr;
    LoadScene("Game", [&](engine::Scene& scene) {
        controller = &scene.CreateObject("GuiGlobal").AddComponent<game::GuiGlobal>();
    });
    Frames(1);
    EXPECT_EQ(controller->AdsGoogleNum, 11);
    EXPECT_EQ(controller->LevelEditorValue(), 3);
    // The stored text has its lines in the other order and bare line feeds. Writing the file again
    // through Compose would change both, so equality shows it was left alone.
    EXPECT_EQ(*engine::Resources::ReadFile(WrittenFile()), "LEVELEDITOR 3\nADSGOOGLEID 11\n");
}

TEST_F(GuiGlobalConfig, AnUnwritableFolderFailsTheReadingAndKeepsTheFields) {
    std::filesystem::remove_all(dataDir + "/Tavrune/Resources/Levels");
    game::GuiGlobal* controller = nullptr;
    LoadScene("Game", [&](engine::Scene& scene) {
        controller = &scene.CreateObject("GuiGlobal").AddComponent<game::GuiGlobal>();
        controller->AdsGoogleNum = 5;
    });
    // Called directly instead of through a frame, so the exception reaches the test. With the
    // folder gone the file can be neither read nor created, and the field keeps its 5.
    EXPECT_THROW(controller->LoadCONFIG(), engine::EngineError);
    EXPECT_EQ(controller->AdsGoogleNum, 5);
    EXPECT_EQ(controller->LevelEditorValue(), 0);
}

} // namespace
