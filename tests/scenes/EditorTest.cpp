// The level editor on the real scenes: opened from the menu, a level typed, painted by taps, saved,
// played in the game from the saved file, and the ways back to the menu; the maker's road by keys
// alone (new number, paint, save, try, lose, back in the editor); a try that stores nothing; and the
// banner that leaves every control of the editor free.
#include "engine/ads/AdOverlay.h"
#include "engine/automation/Script.h"
#include "engine/platform/Clipboard.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Focus.h"
#include "engine/window/DeviceInput.h"
#include "game/editor/Level_Editor.h"
#include "game/levels/LevelText.h"
#include "game/play/GameManager.h"
#include "tests/scenes/ScreensDriver.h"

#include <SDL.h>

#include <cmath>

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
    engine::Preferences& store() { return runtime().Prefs(); }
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
    for (const char* path : {"Actions/ButtonClear", "Actions/ButtonSave", "Actions/ButtonPlay",
                             "Actions/ButtonTry", "Actions/ButtonCopy", "Actions/ButtonShare", "Confirm"})
        EXPECT_FALSE(Shown(path)) << path;
    EXPECT_TRUE(Shown("Actions/ButtonPaste"));
    EXPECT_TRUE(Shown("Actions/Status"));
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
        {"Actions/ButtonTry", "TryLevel"},
        {"Actions/ButtonCopy", "CopyLevel"},
        {"Actions/ButtonPaste", "PasteLevel"},
        {"Actions/ButtonShare", "ShareLevel"},
        {"Confirm/ButtonYes", "ConfirmYes"},
        {"Confirm/ButtonNo", "ConfirmNo"},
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

TEST_F(EditorScenario, ANewLevelNumberOpensAtOnceAndHomeLeadsToTheMenu) {
    OpenEditor();
    Type("Top/InputLevel", "77");
    Tap("Top/ButtonLoad");
    for (const char* path :
         {"Actions/ButtonSave", "Actions/ButtonClear", "Actions/ButtonTry", "Actions/ButtonCopy"})
        EXPECT_TRUE(Shown(path)) << path;
    EXPECT_FALSE(Shown("Actions/ButtonPlay"));
    EXPECT_FALSE(Shown("Actions/ButtonShare")) << "a link needs the browser's page";
    EXPECT_FALSE(engine::Resources::ReadFile(dataDir + "/Tavrune/Resources/Levels/77.txt"));
    EXPECT_EQ(TextAt("Actions/Status"), "Level 77 is new: paint it, then Save");
    // The fields take digits only, in their range.
    Type("Top/InputLevel", "4x2");
    EXPECT_EQ(FieldText("Top/InputLevel"), "42");
    Type("Top/InputLife", "123");
    EXPECT_EQ(FieldText("Top/InputLife"), "12");
    EXPECT_EQ(TextAt("Actions/Status"), "Lives go from 0 to 99");
    // The status line goes after a few seconds.
    Frames(60 * 5);
    EXPECT_EQ(TextAt("Actions/Status"), "");

    Tap("Top/ButtonHome");
    EXPECT_EQ(scene().Name(), "Main");
    EXPECT_TRUE(Shown("GUI/ButtonPlay"));
}

TEST_F(EditorScenario, CopyAndPasteCarryALevelAndATextThatIsNoneChangesNothing) {
    OpenEditor();
    Type("Top/InputLevel", "61");
    Type("Top/InputLife", "4");
    Tap("Top/ButtonLoad");
    Tap("Palette/ButtonChoco");
    Tap("Grid/C_3");
    Tap("Actions/ButtonCopy");
    EXPECT_EQ(TextAt("Actions/Status"), "Level 61 copied to the clipboard");

    // Another level in hand, then the paste brings the copied one back, unsaved.
    Type("Top/InputLevel", "62");
    Tap("Top/ButtonLoad");
    EXPECT_EQ(Editor().C_3, 0);
    Tap("Actions/ButtonPaste");
    EXPECT_EQ(Editor().NumroLevelValue(), 61);
    EXPECT_EQ(Editor().NumroLifeValue(), 4);
    EXPECT_EQ(Editor().C_3, 2);
    EXPECT_EQ(SpriteAt("Grid/C_3"), "Choco");
    EXPECT_EQ(FieldText("Top/InputLevel"), "61");
    EXPECT_EQ(TextAt("Actions/Status"), "Level 61 taken from the clipboard; Save keeps it");
    EXPECT_FALSE(engine::Resources::ReadFile(dataDir + "/Tavrune/Resources/Levels/61.txt"));

    std::string error;
    ASSERT_TRUE(engine::clipboard::Put("a shopping list\nmilk\n", error));
    Tap("Actions/ButtonPaste");
    EXPECT_EQ(TextAt("Actions/Status"), "No level on the clipboard: it is not a level text");
    EXPECT_EQ(Editor().NumroLevelValue(), 61);
    EXPECT_EQ(Editor().C_3, 2);
}

// The whole road without a pointer: every step is a key, as SDL delivers it.
class MakersRoad : public EditorScenario {
protected:
    engine::DeviceInput devices;

    void Key(SDL_Keycode key) {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.sym = key;
            devices.Handle(e);
        }
        Frames(1);
    }
    void Text(const std::string& typed) {
        for (char c : typed) {
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            e.text.text[0] = c;
            devices.Handle(e);
            Frames(1);
        }
    }
    engine::GameObject* Focused() { return runtime().Service<engine::FocusNavigator>().Focused(); }
    // Arrow keys toward the control at `path`, the way a player walks the screen.
    void WalkTo(std::string_view path) {
        engine::GameObject* target = ui_test::FindPath(path, engine::PathSearch::ActiveOnly);
        ASSERT_TRUE(target) << path;
        for (int step = 0; step < 40 && Focused() != target; ++step) {
            engine::GameObject* from = Focused();
            ASSERT_TRUE(from) << "nothing has the focus on the way to " << path;
            const engine::UiRect a = engine::CanvasRect(*from), b = engine::CanvasRect(*target);
            const float dx = (b.x + b.w / 2) - (a.x + a.w / 2), dy = (b.y + b.h / 2) - (a.y + a.h / 2);
            if (std::fabs(dy) >= std::fabs(dx) && std::fabs(dy) > 1)
                Key(dy > 0 ? SDLK_DOWN : SDLK_UP);
            else
                Key(dx > 0 ? SDLK_RIGHT : SDLK_LEFT);
        }
        ASSERT_EQ(Focused(), target) << "the keys did not reach " << path << "; focus on "
                                     << (Focused() ? engine::FullObjectPath(*Focused()) : "<none>");
    }
    void PressAt(std::string_view path) {
        WalkTo(path);
        Key(SDLK_RETURN);
    }
};

TEST_F(MakersRoad, NewNumberPaintSaveTryLoseAndBackWithTheSameGrid) {
    OpenEditor();
    WalkTo("Top/InputLevel");
    Text("42");
    WalkTo("Top/InputLife");
    Text("1");
    PressAt("Top/ButtonLoad");
    ASSERT_TRUE(Shown("Actions/ButtonSave"));
    PressAt("Palette/ButtonSolid");
    for (const char* cell : {"Grid/A_1", "Grid/D_4", "Grid/H_7"})
        PressAt(cell);
    PressAt("Palette/ButtonStar2");
    PressAt("Grid/B_6");
    PressAt("Actions/ButtonSave");
    EXPECT_EQ(TextAt("Actions/Status"), "Saved as level 42");
    std::array<int32_t, 56> painted{};
    painted[0] = painted[27] = painted[55] = 3;
    painted[41] = 6;
    EXPECT_EQ(engine::Resources::ReadFile(dataDir + "/Tavrune/Resources/Levels/42.txt"),
              game::levels::WriteLevelText(42, 1, painted));
    const auto before = store().All();

    // Try: the usual intro panel, then play; the ball is lost with the only life.
    PressAt("Actions/ButtonTry");
    Frames(1);
    ASSERT_EQ(scene().Name(), "Game");
    ASSERT_TRUE(Shown("GuiPlay"));
    EXPECT_EQ(TextAt("GuiPlay/Level"), "42");
    PressAt("GuiPlay/ButtonPlay");
    ASSERT_TRUE(Shown("GAME"));
    EXPECT_EQ(ui_test::FindPath("GAME/BlockContend")->ChildCount(), 4);
    ASSERT_TRUE(LoseTheLevel(60 * 120));
    StopSteering();
    // The panel opened by itself: a key press is taken only after a moment.
    Frames(40);
    engine::GameObject* map = ui_test::FindPath("GuiLose/ButtonMap");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetComponent<engine::Button>()->label, "Editor");
    PressAt("GuiLose/ButtonMap");
    Frames(1);

    ASSERT_EQ(scene().Name(), "LevelCreator");
    Frames(1);
    EXPECT_EQ(Editor().NumroLevelValue(), 42);
    EXPECT_EQ(Editor().NumroLifeValue(), 1);
    for (int index = 1; index <= 56; ++index)
        EXPECT_EQ(Editor().CellValue(index), painted[static_cast<size_t>(index - 1)]) << index;
    EXPECT_EQ(FieldText("Top/InputLevel"), "42");
    EXPECT_EQ(FieldText("Top/InputLife"), "1");
    EXPECT_EQ(SpriteAt("Grid/D_4"), "Solid");
    EXPECT_EQ(SpriteAt("Grid/B_6"), "StarBlock2");
    EXPECT_TRUE(Shown("Actions/ButtonPlay")) << "the save before the try still stands";
    EXPECT_EQ(store().All(), before);
    // Saving again asks nothing: this visit made level 42.
    PressAt("Actions/ButtonSave");
    EXPECT_FALSE(Shown("Confirm"));
}

// A try, won or lost, by the pause panel or the end panels: no score, star, win count or unlock is
// kept, and every way back leads to the editor.
TEST_F(EditorScenario, ATryStoresNothing) {
    struct Case {
        const char* what;
        const char* way; // the control that leads back
        bool win;
        // The loss must not hang on where the ball happens to fly (a new item's odds move the
        // random stream): its try has one life and two blocks of four hits.
        const char* life;
        const char* first;
        const char* second;
        int firstCode, secondCode;
    };
    const Case cases[] = {
        {"won", "GuiWin/ButtonMap", true, "3", "Palette/ButtonWire", "Palette/ButtonStar1", 1, 5},
        {"lost", "GuiLose/ButtonMap", false, "1", "Palette/ButtonUndes", "Palette/ButtonUndes", 4, 4},
        {"paused", "GuiPause/ButtonMap", false, "3", "Palette/ButtonWire", "Palette/ButtonStar1", 1, 5},
    };
    for (const Case& c : cases) {
        OpenEditor();
        Type("Top/InputLevel", "3"); // a shipped level, changed and not saved
        Tap("Top/ButtonLoad");
        Tap("Actions/ButtonClear");
        Type("Top/InputLife", c.life);
        Tap(c.first);
        Tap("Grid/D_7");
        Tap(c.second);
        Tap("Grid/E_7");
        const auto before = store().All();
        Tap("Actions/ButtonTry");
        Frames(1);
        ASSERT_TRUE(Shown("GuiPlay")) << c.what;
        Tap("GuiPlay/ButtonPlay");
        ASSERT_EQ(ui_test::FindPath("GAME/BlockContend")->ChildCount(), 2) << c.what;
        if (c.win) {
            ASSERT_TRUE(PlayUntil([&] { return Shown("GuiWin"); }, 60 * 300)) << c.what;
        } else if (std::string_view(c.way).starts_with("GuiLose")) {
            ASSERT_TRUE(LoseTheLevel(60 * 240)) << c.what;
            StopSteering();
        } else {
            Tap("HUD/ButtonPause");
        }
        Frames(1);
        EXPECT_EQ(store().All(), before) << c.what;
        EXPECT_FALSE(engine::Resources::ReadFile(dataDir + "/Tavrune/Resources/Levels/3.txt")) << c.what;
        engine::GameObject* way = ui_test::FindPath(c.way);
        ASSERT_TRUE(way) << c.what;
        EXPECT_EQ(way->GetComponent<engine::Button>()->label, "Editor") << c.what;
        Tap(c.way);
        Frames(1);
        ASSERT_EQ(scene().Name(), "LevelCreator") << c.what;
        Frames(1);
        EXPECT_EQ(Editor().D_7, c.firstCode) << c.what;
        EXPECT_EQ(Editor().E_7, c.secondCode) << c.what;
        EXPECT_EQ(Editor().NumroLifeValue(), std::stoi(c.life)) << c.what;
        EXPECT_EQ(store().All(), before) << c.what;
    }
    // The ordinary road is as it was: the map's panels say Map.
    StartLevel(1);
    EXPECT_EQ(ui_test::FindPath("GuiPause/ButtonMap")->GetComponent<engine::Button>()->label, "Map");
}

// After a visit to the map the banner is asked for; in the editor it must cover nothing.
TEST_F(EditorScenario, TheBannerCoversNoControlOrTextOfTheEditor) {
    runtime().LoadSceneNow("Main");
    Frames(1);
    Tap("GUI/ButtonPlay");
    Frames(1);
    Tap("HomeButton");
    ASSERT_GE(runner.Until([&] { return Shown("AdBanner"); }, 60 * 2), 0) << "the menu shows the banner";
    Tap("GUI/ButtonLevelEditor");
    Frames(1);
    ASSERT_EQ(scene().Name(), "LevelCreator");
    ASSERT_GE(runner.Until([&] { return Shown("AdBanner"); }, 60 * 2), 0) << "the banner shows in the editor";
    // Every control and text that can show, shown at once.
    for (const char* path : {"Actions/ButtonClear", "Actions/ButtonSave", "Actions/ButtonPlay",
                             "Actions/ButtonTry", "Actions/ButtonCopy", "Actions/ButtonShare"})
        ui_test::FindPath(path)->SetActive(true);
    const engine::UiRect strip = engine::CanvasRect(*ui_test::FindPath("AdBanner"));
    int checked = 0;
    scene().ForEachObject([&](engine::GameObject& o) {
        if (!o.ActiveInHierarchy() || o.Name() == "Background") return;
        if (o.Name() == "AdBanner" || (o.Parent() && o.Parent()->Name() == "AdBanner")) return;
        if (!o.GetComponent<engine::Text>() && !o.GetComponent<engine::Button>() &&
            !o.GetComponent<engine::InputField>())
            return;
        const engine::UiRect r = engine::CanvasRect(o);
        ++checked;
        EXPECT_LE(r.y + r.h, strip.y) << engine::FullObjectPath(o) << " reaches into the banner's strip";
    });
    EXPECT_GT(checked, 60);
}

} // namespace
} // namespace screens_test
