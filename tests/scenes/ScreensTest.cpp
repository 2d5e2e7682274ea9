// The menu and the game screen as authored: what shows at start, which operation each control
// reaches, the configuration's editor switch, the tutorial and information panels, quitting.
#include "engine/core/Runtime.h"
#include "engine/render/Screenshot.h"
#include "engine/resources/Resources.h"
#include "game/ui/GuiGlobal.h"
#include "scenes/GameScene.h"
#include "tests/scenes/ScreensDriver.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

using screens_test::ScreensTest;

// Each test loads a scene by name, runs frames so it can start, taps objects by path and then asks
// what is shown or written. Tap runs a frame itself, so the check after it already sees a scene
// change or an opened panel. Configuration files, level files and preferences are put in place
// before LoadSceneNow, because the scene takes them up as it loads and starts. The list here names
// the game scene's overlay roots: they must all be hidden on the map and opaque when opened.
const char* const Panels[] = {"GuiPlay",  "GuiWin",      "GuiLose", "GuiPause",
                              "Tutorial", "RewardPanel", "InfoGui"};

TEST_F(ScreensTest, TheMenuOpensWithItsControls) {
    runtime().LoadSceneNow("Main");
    Frames(1);
    for (const char* path : {"GUI/ButtonPlay", "GUI/ButtonTutorial", "GUI/ButtonQuit"})
        EXPECT_TRUE(Shown(path)) << path;
    EXPECT_FALSE(Shown("Tutorial"));
    EXPECT_TRUE(Shown("GUI/ButtonLevelEditor")) << "the packaged configuration shows the editor button";
}

TEST_F(ScreensTest, TheConfigurationSwitchesTheEditorButton) {
    // Zero hides the button and a nonzero number shows it, so 5 counts the same as 1.
    const std::pair<const char*, bool> cases[] = {
        {"ADSGOOGLEID 0\r\nLEVELEDITOR 0\r\n", false},
        {"ADSGOOGLEID 0\r\nLEVELEDITOR 1\r\n", true},
        {"ADSGOOGLEID 0\r\nLEVELEDITOR 5\r\n", true}, // as authored: shown
    };
    for (const auto& [text, shown] : cases) {
        // The file has to be written before the load: every pass loads the menu afresh so that it
        // picks up the new switch.
        engine::Resources::WriteTextFile(dataDir + "/Tavrune/Resources/Levels/CONFIG.txt", text);
        runtime().LoadSceneNow("Main");
        Frames(1);
        EXPECT_EQ(Shown("GUI/ButtonLevelEditor"), shown) << text;
        // The shown controls stand one under the other, evenly spaced: a hidden one leaves no hole.
        std::vector<engine::UiRect> column;
        // The paths are in top to bottom order, which the gap check below relies on when it
        // compares neighbours.
        for (const char* path :
             {"GUI/ButtonPlay", "GUI/ButtonLevelEditor", "GUI/ButtonTutorial", "GUI/ButtonQuit"})
            if (Shown(path)) column.push_back(engine::CanvasRect(*ui_test::FindPath(path)));
        ASSERT_EQ(column.size(), shown ? 4u : 3u) << text;
        // The gap is this control's top minus the bottom of the one before: a control at y 100
        // with height 80 needs the next at y 210. With the editor button hidden, ButtonPlay is
        // compared directly with ButtonTutorial, so a hole left between them would fail.
        for (size_t i = 1; i < column.size(); ++i)
            EXPECT_FLOAT_EQ(column[i].y - (column[i - 1].y + column[i - 1].h), 30.0f)
                << text << " control " << i;
    }
}

// With no configuration anywhere (none shipped, none written yet) the menu writes one holding two
// zero switches, exactly 30 characters, and reads it back: the editor button is hidden.
TEST_F(ScreensTest, AMissingConfigurationIsCreatedAndRead) {
    // An empty directory takes the place of the shipped one, so no packaged configuration can be
    // found.
    const std::string shipped = testing_support::MakeTempDir("tavrune-no-config");
    runtime().GetResources().SetShippedDirectory(shipped);
    const std::string written = dataDir + "/Tavrune/Resources/Levels/CONFIG.txt";
    // The file must not exist yet, or the later read would not prove that the menu created it.
    ASSERT_FALSE(std::filesystem::exists(written));
    runtime().LoadSceneNow("Main");
    Frames(1);
    const auto text = engine::Resources::ReadFile(written);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "ADSGOOGLEID 0\r\nLEVELEDITOR 0\r\n");
    // Each line is an 11-letter key, a space, a digit and two line-end characters, which makes 15,
    // and two lines make 30.
    EXPECT_EQ(text->size(), 30u);
    EXPECT_FALSE(Shown("GUI/ButtonLevelEditor")) << "the created file's 0 is read and hides the button";
    EXPECT_TRUE(Shown("GUI/ButtonPlay"));
    std::filesystem::remove_all(shipped);
}

TEST_F(ScreensTest, TheMenuTutorialOpensAndCloses) {
    runtime().LoadSceneNow("Main");
    Frames(1);
    Tap("GUI/ButtonTutorial");
    EXPECT_TRUE(Shown("Tutorial"));
    Tap("Tutorial/ButtonClose");
    EXPECT_FALSE(Shown("Tutorial"));
    EXPECT_TRUE(Shown("GUI/ButtonPlay"));
}

TEST_F(ScreensTest, EscapeQuitsFromTheMenu) {
    runtime().LoadSceneNow("Main");
    Frames(2);
    // Checking before the key goes down ties the later quit request to Escape and not to the load.
    EXPECT_FALSE(runtime().QuitRequested());
    runtime().GetInput().SetKey("Escape", true);
    runner.Frame();
    EXPECT_TRUE(runtime().QuitRequested());
}

TEST_F(ScreensTest, TheQuitButtonQuits) {
    runtime().LoadSceneNow("Main");
    Frames(1);
    Tap("GUI/ButtonQuit");
    EXPECT_TRUE(runtime().QuitRequested());
}

TEST_F(ScreensTest, PlayLeadsToTheMapWithEveryPanelHidden) {
    runtime().LoadSceneNow("Main");
    Frames(1);
    Tap("GUI/ButtonPlay");
    // The frame inside Tap has already changed the scene; the extra frame below lets the game
    // scene start before its objects are checked.
    ASSERT_EQ(scene().Name(), "Game");
    Frames(1);
    EXPECT_TRUE(Shown("MAPA"));
    EXPECT_FALSE(Shown("GAME"));
    EXPECT_TRUE(Shown("HomeButton"));
    EXPECT_TRUE(Shown("HelpButton"));
    for (const char* panel : Panels)
        EXPECT_FALSE(Shown(panel)) << panel;
    const int levels = scenes::CountPackagedLevels();
    EXPECT_GE(levels, 1);
    // FindPath also finds inactive objects, so the last level is found even when it sits on a
    // later page. Together the two checks pin the count: the highest packaged number exists and
    // the next does not.
    EXPECT_TRUE(ui_test::FindPath("Level" + std::to_string(levels)));
    EXPECT_FALSE(ui_test::FindPath("Level" + std::to_string(levels + 1)));
    // A page holds 30 levels. With a single page the button is not just hidden, it does not exist.
    if (levels <= 30) {
        EXPECT_FALSE(ui_test::FindPath("ButtonNextPage")) << "one page needs no paging";
    }
}

// Levels saved with the editor after the packaged ones make the map a book of pages.
TEST_F(ScreensTest, MoreLevelsThanAPageTurnPages) {
    const int packaged = scenes::CountPackagedLevels();
    // Rounds the packaged count up to full pages and adds two: 10 packaged levels give 32 in
    // total, and 45 give 62. The last page then holds exactly two levels, whatever the package
    // contains.
    const int total = ((packaged + 29) / 30) * 30 + 2; // two levels onto one more page
    // Numbering goes on from the last packaged level without a gap up to the total.
    for (int level = packaged + 1; level <= total; ++level)
        engine::Resources::WriteTextFile(dataDir + "/Tavrune/Resources/Levels/" + std::to_string(level) +
                                             ".txt",
                                         "Level " + std::to_string(level) + "\r\nLife 3\r\nD_4 1\r\n");
    // Division rounded up: 32 levels need 61 / 30 = 2 pages, and 62 need 91 / 30 = 3.
    const int pages = (total + 29) / 30;
    runtime().LoadSceneNow("Game");
    Frames(1);
    EXPECT_TRUE(Shown("Level1"));
    EXPECT_FALSE(Shown("Level" + std::to_string(total)));
    EXPECT_FALSE(Shown("ButtonPreviousPage"));
    EXPECT_EQ(TextAt("PageText"), "1 / " + std::to_string(pages));
    // Goes from page 1 to the last in pages - 1 taps. Tap fails if the button is not active, so
    // running out of pages early is caught here.
    for (int page = 2; page <= pages; ++page)
        Tap("ButtonNextPage");
    EXPECT_TRUE(Shown("Level" + std::to_string(total)));
    // No win is recorded in this test, so the last level shows its lock while level 1 can be
    // played.
    EXPECT_TRUE(Shown("Level" + std::to_string(total) + "/ButtonLock"));
    EXPECT_FALSE(Shown("Level1"));
    EXPECT_FALSE(Shown("ButtonNextPage"));
    EXPECT_EQ(TextAt("PageText"), std::to_string(pages) + " / " + std::to_string(pages));
    for (int page = 2; page <= pages; ++page)
        Tap("ButtonPreviousPage");
    EXPECT_TRUE(Shown("Level1/ButtonPlay"));
    EXPECT_FALSE(Shown("ButtonPreviousPage"));
}

// Each control reaches the operation it is labelled for.
TEST_F(ScreensTest, EveryControlIsWiredToItsOperation) {
    const std::pair<const char*, const char*> menu[] = {
        {"GUI/ButtonPlay", "PlayGame"},         {"GUI/ButtonLevelEditor", "LevelEditor"},
        {"GUI/ButtonTutorial", "OpenTutorial"}, {"GUI/ButtonQuit", "QuitGame"},
        {"Tutorial/ButtonClose", "Close"},
    };
    const std::pair<const char*, const char*> game[] = {
        {"Level1/ButtonPlay", "ClickButtonPlay"},
        {"HomeButton", "HomeScene"},
        {"HelpButton", "OpenTutorial"},
        {"GuiPlay/ButtonPlay", "PlayGame"},
        {"GuiPlay/ButtonClose", "Close"},
        {"GuiWin/ButtonMap", "MAPGame"},
        {"GuiLose/ButtonMap", "MAPGame"},
        {"GuiPause/ButtonContinue", "ButtonContinue"},
        {"GuiPause/ButtonMap", "ButtonMAp"},
        {"Tutorial/ButtonClose", "Close"},
        {"RewardPanel/ButtonReward", "ReceiveReward"},
        {"InfoGui/ButtonClose", "Close"},
        {"HUD/ButtonPause", "Pause"},
        {"MAPA/InfoButton", "Open"},
    };
    // A generic lambda, because the two tables differ in length and so in type. An ASSERT inside
    // it leaves only the lambda: a failure in the menu table still lets the game table be checked.
    auto check = [&](const auto& table) {
        for (const auto& [path, operation] : table) {
            // Inactive objects are found too, so the buttons of closed panels are checked without
            // opening them.
            engine::GameObject* object = ui_test::FindPath(path);
            ASSERT_TRUE(object) << path;
            auto* button = object->GetComponent<engine::Button>();
            ASSERT_TRUE(button) << path;
            // The whole list is compared, so a second operation or the same one wired twice fails
            // as well as a wrong one.
            EXPECT_EQ(button->Wiring(), std::vector<std::string>{operation}) << path;
        }
    };
    runtime().LoadSceneNow("Main");
    check(menu);
    runtime().LoadSceneNow("Game");
    check(game);
}

TEST_F(ScreensTest, HelpAndItemsPanelsOpenAndCloseOverTheMap) {
    runtime().LoadSceneNow("Game");
    Frames(1);
    Tap("HelpButton");
    EXPECT_TRUE(Shown("Tutorial"));
    Tap("Tutorial/ButtonClose");
    EXPECT_FALSE(Shown("Tutorial"));
    // Tap requires the button to be topmost at its centre, so this also shows that the closed
    // tutorial no longer covers the map.
    Tap("MAPA/InfoButton");
    EXPECT_TRUE(Shown("InfoGui"));
    Tap("InfoGui/ButtonClose");
    EXPECT_FALSE(Shown("InfoGui"));
    EXPECT_TRUE(Shown("MAPA"));
}

TEST_F(ScreensTest, HomeLeadsBackToTheMenu) {
    runtime().LoadSceneNow("Game");
    Frames(1);
    Tap("HomeButton");
    EXPECT_EQ(scene().Name(), "Main");
}

TEST_F(ScreensTest, EveryLoadOfTheGameMakesFreshComponents) {
    runtime().LoadSceneNow("Game");
    Frames(1);
    // Keeps its own reference to the first component, since GameState refers to a new one after
    // the second load.
    const engine::Ref<game::GuiGlobal> first = game::GuiGlobal::GameState;
    ASSERT_TRUE(first.Alive());
    // A mark unlike the starting value of 1: finding 9 after the reload would mean state had been
    // carried over.
    first->LevelSelect = 9;
    runtime().LoadSceneNow("Game");
    Frames(1);
    EXPECT_FALSE(first.Alive());
    ASSERT_TRUE(game::GuiGlobal::GameState.Alive());
    EXPECT_EQ(game::GuiGlobal::GameState->LevelSelect, 1);
}

// An open panel hides what lies under its card: the card's pixels are the same whether a white or a
// black picture lies beneath (only the shade around the card lets the screen show through).
class PanelCover : public ScreensTest {
protected:
    // Largest difference of one colour channel inside the card of `panel`, between a white and a black
    // picture placed under everything else at full-screen size as the last child of `under`.
    int SeeThrough(std::string_view under, std::string_view panel) {
        engine::GameObject* below = ui_test::FindPath(under);
        engine::GameObject* root = ui_test::FindPath(panel);
        if (!below || !root) {
            ADD_FAILURE() << "missing " << under << " or " << panel;
            // 255 is the largest difference a channel can have, so the caller's limit fails too.
            return 255;
        }
        engine::GameObject& probe = scene().CreateObject("Probe", below);
        auto& picture = probe.AddComponent<engine::Image>();
        picture.rect = {0, 0, 720, 1280};
        picture.raycastTarget = false;
        root->SetActive(true);
        // Canvas coordinates are used directly as pixel positions below, which holds because the
        // screenshots have the same 720 by 1280 size as the full-screen picture.
        const engine::UiRect card = engine::CanvasRect(*ui_test::FindPath(std::string(panel) + "/Card"));
        // No frame is run between the two renders, so the picture's colour is all that this code
        // changes and any difference comes from what shows through.
        picture.color = {255, 255, 255, 255};
        const engine::ScreenshotPixels white = engine::RenderScreenshot(720, 1280);
        picture.color = {0, 0, 0, 255};
        const engine::ScreenshotPixels black = engine::RenderScreenshot(720, 1280);
        root->SetActive(false);
        runtime().Destroy(probe);
        int worst = 0;
        const int inset = 32; // clear of the rounded corners and the rim
        // Samples every sixth pixel both ways: a card at x 40 with width 640 is read from x 72 up
        // to, but not including, 648.
        for (int y = static_cast<int>(card.y) + inset; y < static_cast<int>(card.y + card.h) - inset; y += 6)
            for (int x = static_cast<int>(card.x) + inset; x < static_cast<int>(card.x + card.w) - inset;
                 x += 6) {
                const engine::Color a = white.At(x, y);
                const engine::Color b = black.At(x, y);
                worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            }
        return worst;
    }
};

TEST_F(PanelCover, EveryPanelCardIsOpaque) {
    runtime().LoadSceneNow("Game");
    Frames(1);
    // The limit is 2 steps of 255. A card of 90% opacity would let about 25 through and fail.
    for (const char* panel : Panels)
        EXPECT_LE(SeeThrough("MAPA", panel), 2) << panel;
    // The menu scene has a Tutorial of its own, so it is measured separately, over that scene's
    // Background.
    runtime().LoadSceneNow("Main");
    Frames(1);
    EXPECT_LE(SeeThrough("Background", "Tutorial"), 2) << "the menu's tutorial";
}

// Tap level 3, close the intro, tap level 4: the intro reads level 4, and Play starts level 4.
TEST_F(ScreensTest, TheIntroShowsTheLevelThatWasTapped) {
    // LevelWin 5 lets levels 3 and 4 offer the ButtonPlay that is tapped below, and the score is
    // stored for level 4 alone so that the intro's number can be traced to it.
    runtime().Prefs().SetInt("Launched", 1);
    runtime().Prefs().SetInt("LevelWin", 5);
    runtime().Prefs().SetInt("Score_Level_4", 321);
    runtime().LoadSceneNow("Game");
    Frames(2);
    Tap("Level3/ButtonPlay");
    EXPECT_EQ(TextAt("GuiPlay/Level"), "3");
    Tap("GuiPlay/ButtonClose");
    // This tap lands only if the closed intro no longer covers the map.
    Tap("Level4/ButtonPlay");
    EXPECT_EQ(TextAt("GuiPlay/Level"), "4");
    EXPECT_EQ(TextAt("GuiPlay/Score"), "321");
    Tap("GuiPlay/ButtonPlay");
    Frames(1);
    // Read from the running game's display, not the intro, so it proves which level was really
    // started.
    EXPECT_EQ(TextAt("GAME/HUD/Numlevel"), "4");
}

} // namespace
