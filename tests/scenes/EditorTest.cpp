// The level editor on the real scenes: opened from the menu, a level typed, painted by taps, saved,
// played in the game from the saved file, and the ways back to the menu.
#include "engine/automation/Script.h"
#include "engine/resources/Resources.h"
#include "game/editor/Level_Editor.h"
#include "tests/scenes/ScreensDriver.h"

namespace screens_test {
namespace {

class EditorScenario : public ScreensTest {
protected:
    // The automation script's "type PATH TEXT": the field emptied, then filled one character at a time.
    void Type(const std::string& path, const std::string& text) {
        engine::ScriptRunner script(engine::ParseScript("type " + path + " " + text + "\n"), {});
        while (script.BeforeFrame() == engine::ScriptRunner::State::Running)
            Frames(1);
    }
    void OpenEditor() {
        runtime().LoadSceneNow("Main");
        Frames(1);
        Tap("GUI/ButtonLevelEditor");
        Frames(1);
        ASSERT_EQ(scene().Name(), "LevelCreator");
    }
    game::Level_Editor& Editor() { return game::Level_Editor::LEVEl_EDITOR.Get(); }
    std::string FieldText(std::string_view path) {
        engine::GameObject* object = ui_test::FindPath(path);
        auto* field = object ? object->GetComponent<engine::InputField>() : nullptr;
        return field ? field->GetText() : "<no field at " + std::string(path) + ">";
    }
};

TEST_F(EditorScenario, TheEditorOpensFromTheMenuWithOnlyLoadToHand) {
    OpenEditor();
    for (const char* path :
         {"Top/ButtonHome", "Top/InputLevel", "Top/InputLife", "Top/ButtonLoad", "Palette/ButtonNone",
          "Palette/ButtonWire", "Palette/ButtonStar3", "Grid/A_1", "Grid/H_7"})
        EXPECT_TRUE(Shown(path)) << path;
    for (const char* path : {"Actions/ButtonClear", "Actions/ButtonSave", "Actions/ButtonPlay"})
        EXPECT_FALSE(Shown(path)) << path;
    // The grid stands like the board: column A on the left, row 1 on top.
    const engine::UiRect a1 = engine::CanvasRect(*ui_test::FindPath("Grid/A_1"));
    const engine::UiRect h1 = engine::CanvasRect(*ui_test::FindPath("Grid/H_1"));
    const engine::UiRect a7 = engine::CanvasRect(*ui_test::FindPath("Grid/A_7"));
    EXPECT_LT(a1.x, h1.x);
    EXPECT_EQ(a1.y, h1.y);
    EXPECT_LT(a1.y, a7.y);
    EXPECT_LE(h1.x + h1.w, 720.0f);

    // Every control calls its operation.
    const std::pair<const char*, const char*> wiring[] = {
        {"Top/ButtonHome", "HomeScene"},
        {"Top/ButtonLoad", "LoadArchive"},
        {"Actions/ButtonClear", "ClearData"},
        {"Actions/ButtonSave", "SaveArchive"},
        {"Actions/ButtonPlay", "PlayGame"},
        {"Palette/ButtonNone", "ButtonChangueBlock"},
        {"Palette/ButtonStar2", "ButtonChangueBlock"},
        {"Grid/A_1", "ButtonClick"},
        {"Grid/H_7", "ButtonClick"},
    };
    for (const auto& [path, operation] : wiring) {
        engine::GameObject* object = ui_test::FindPath(path);
        auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
        ASSERT_TRUE(button) << path;
        EXPECT_EQ(button->Wiring(), std::vector<std::string>{operation}) << path;
    }
    int unwired = 0;
    scene().ForEachObject([&](engine::GameObject& o) {
        for (engine::Button* button : o.GetComponents<engine::Button>())
            unwired += button->Wiring().empty();
    });
    EXPECT_EQ(unwired, 0);
}

TEST_F(EditorScenario, ALevelPaintedSavedAndPlayed) {
    OpenEditor();
    Type("Top/InputLevel", "1");
    Tap("Top/ButtonLoad");
    ASSERT_TRUE(Shown("Actions/ButtonClear"));
    ASSERT_TRUE(Shown("Actions/ButtonSave"));
    EXPECT_FALSE(Shown("Actions/ButtonPlay"));

    Tap("Actions/ButtonClear");
    Type("Top/InputLife", "2");
    Tap("Palette/ButtonWire");
    Tap("Grid/A_1");
    Tap("Grid/B_1");
    Tap("Palette/ButtonStar1");
    EXPECT_FALSE(Shown("Palette/ButtonStar1"));
    Tap("Grid/D_2");
    Tap("Palette/ButtonSolid");
    Tap("Grid/H_7");
    EXPECT_EQ(SpriteAt("Grid/A_1"), "Wire");
    EXPECT_EQ(SpriteAt("Grid/D_2"), "StarBlock1");
    EXPECT_EQ(SpriteAt("Grid/H_7"), "Solid");
    EXPECT_EQ(SpriteAt("Grid/C_1"), "EmptyCell");
    EXPECT_EQ(TextAt("Grid/D_2/Caption"), "1"); // a star cell tells its number
    EXPECT_EQ(TextAt("Grid/A_1/Caption"), "");

    Tap("Actions/ButtonSave");
    ASSERT_TRUE(Shown("Actions/ButtonPlay"));
    const std::optional<std::string> saved =
        engine::Resources::ReadFile(dataDir + "/Tavrune/Resources/Levels/1.txt");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->substr(0, 31), "Level 1\r\nLife 2\r\nA_1 1\r\nB_1 1\r\n");
    EXPECT_NE(saved->find("\r\nD_2 5\r\n"), std::string::npos);
    EXPECT_NE(saved->find("\r\nH_7 3\r\n"), std::string::npos);

    // The game finds the saved level before the shipped one.
    Tap("Actions/ButtonPlay");
    ASSERT_EQ(scene().Name(), "Game");
    Frames(1);
    Tap("Level1/ButtonPlay");
    ASSERT_TRUE(Shown("GuiPlay"));
    Tap("GuiPlay/ButtonPlay");
    ASSERT_TRUE(Shown("GAME"));
    EXPECT_EQ(ui_test::FindPath("GAME/BlockContend")->ChildCount(), 4);
    EXPECT_EQ(TextAt("GAME/HUD/TextLife"), "2");

    // Back by the pause panel and the map to the menu, and into the editor again: the level loads as
    // it was saved.
    Tap("HUD/ButtonPause");
    Tap("GuiPause/ButtonMap");
    Frames(1);
    ASSERT_TRUE(Shown("MAPA"));
    Tap("HomeButton");
    ASSERT_EQ(scene().Name(), "Main");
    Frames(1);
    Tap("GUI/ButtonLevelEditor");
    ASSERT_EQ(scene().Name(), "LevelCreator");
    Frames(1);
    Type("Top/InputLevel", "1");
    Tap("Top/ButtonLoad");
    EXPECT_EQ(FieldText("Top/InputLife"), "2");
    EXPECT_EQ(SpriteAt("Grid/B_1"), "Wire");
    EXPECT_EQ(SpriteAt("Grid/D_2"), "StarBlock1");
    EXPECT_EQ(Editor().H_7, 3);
}

TEST_F(EditorScenario, ANewLevelNumberStartsEmptyAndHomeLeadsToTheMenu) {
    OpenEditor();
    Type("Top/InputLevel", "77");
    Tap("Top/ButtonLoad");
    EXPECT_TRUE(Shown("Actions/ButtonPlay"));
    EXPECT_FALSE(Shown("Actions/ButtonSave"));
    EXPECT_TRUE(engine::Resources::ReadFile(dataDir + "/Tavrune/Resources/Levels/77.txt"));
    EXPECT_EQ(FieldText("Top/InputLevel"), "77");
    // A second load opens the new level for painting and saving.
    Tap("Top/ButtonLoad");
    EXPECT_TRUE(Shown("Actions/ButtonSave"));

    Tap("Top/ButtonHome");
    EXPECT_EQ(scene().Name(), "Main");
    EXPECT_TRUE(Shown("GUI/ButtonPlay"));
}

} // namespace
} // namespace screens_test
