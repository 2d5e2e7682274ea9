// What the screens tell the page around the game: the name of each screen for a screen reader's
// live region, on the real scenes, along a player's road through them.
#include "game/ui/PageReport.h"
#include "game/play/GameManager.h"
#include "tests/scenes/ScreensDriver.h"

#include <regex>

namespace {

using game::PageReport;

class PageReportTest : public screens_test::ScreensTest {
protected:
    // The name the screen's reporter gives the screen showing.
    std::string Said() {
        const PageReport* report = nullptr;
        scene().ForEachObject([&](engine::GameObject& object) {
            if (!report) report = object.GetComponent<PageReport>();
        });
        return report ? report->ScreenText() : "<no reporter>";
    }
};

TEST_F(PageReportTest, EachScreenOnTheRoadHasItsName) {
    WriteLevel(1, OneLifeLevel(1));
    runtime().LoadSceneNow("Main");
    Frames(1);
    EXPECT_EQ(Said(), "Main menu");
    Tap("GUI/ButtonPlay");
    Frames(1);
    EXPECT_EQ(Said(), "Level map");
    Tap("Level1/ButtonPlay");
    EXPECT_EQ(Said(), "Level 1") << "the intro";
    Tap("GuiPlay/ButtonPlay");
    EXPECT_EQ(Said(), "Level 1") << "the play";
    Tap("HUD/ButtonPause");
    EXPECT_EQ(Said(), "Paused");
    Tap("GuiPause/ButtonContinue");
    EXPECT_EQ(Said(), "Level 1");
    ASSERT_TRUE(LoseTheLevel(60 * 120));
    StopSteering();
    EXPECT_EQ(Said(), "Out of lives");
}

TEST_F(PageReportTest, AWinIsNamedWithItsStarsAndScore) {
    StartLevel(1);
    ASSERT_TRUE(PlayUntil([&] { return Shown("GuiWin") || Shown("GuiLose"); }, 60 * 600));
    ASSERT_TRUE(Shown("GuiWin"));
    const std::string said = Said();
    EXPECT_TRUE(std::regex_match(said, std::regex("Level complete: [0-3] stars?, score [0-9]+"))) << said;
    EXPECT_NE(said.find("score " + TextAt("GuiWin/Score")), std::string::npos) << said;
    EXPECT_EQ(said.find("1 stars"), std::string::npos) << said;
}

} // namespace
