// The main menu controller: the editor button by configuration, the entry points and quitting.
#include "game/ui/MainGui.h"

#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "tests/common/TestRuntime.h"
#include "tests/game/ui/UiTestSupport.h"

#include <filesystem>

namespace {

// Runs the menu controller in a small scene with a bus recorder, a hidden tutorial and an optional
// editor button. A test writes CONFIG.txt first and then calls BuildMenu, since the controller
// takes its values from the file while the scene starts. After that the tests call the menu's
// operations directly and check what was posted, which scene is pending or current, and whether
// quitting was requested.
class MainGuiTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // Empty scenes are enough here: the tests check only the name of the scene that gets
        // loaded.
        runtime().RegisterScene("Game", [](engine::Scene&) {});
        runtime().RegisterScene("LevelCreator", [](engine::Scene&) {});
    }

    void WriteConfig(const std::string& text) {
        engine::Resources::WriteTextFile(dataDir + "/Tavrune/Resources/Levels/CONFIG.txt", text);
    }

    // A menu with "GUI" and its child "ButtonLevelEditor" (authored shown unless told otherwise).
    void BuildMenu(bool editorShown = true, bool gui = true) {
        // The scene's builder reads these two fields at load time, so they must be set before
        // LoadSceneNow.
        authoredShown = editorShown;
        withGui = gui;
        // Registered once per test: the builder captures this rather than the arguments, so a
        // later call with other values reuses it and still gets the new state.
        if (!runtime().HasScene("Main")) {
            runtime().RegisterScene("Main", [this](engine::Scene& scene) {
                engine::GameObject& object = scene.CreateObject("MainGui");
                menu = &object.AddComponent<game::MainGui>();
                recorder = &object.AddComponent<ui_test::Recorder>();
                engine::GameObject& tutorial = scene.CreateObject("Tutorial");
                tutorial.SetActive(false);
                menu->Tutorial = tutorial;
                if (withGui) {
                    engine::GameObject& root = scene.CreateObject("GUI");
                    editor = &scene.CreateObject("ButtonLevelEditor", &root);
                    editor->SetActive(authoredShown);
                }
            });
        }
        // Each load builds new objects and refreshes menu, recorder and editor; the frame after it
        // lets the controller start and apply the configuration.
        runtime().LoadSceneNow("Main");
        Frames(1);
    }

    bool authoredShown = true;
    bool withGui = true;
    game::MainGui* menu = nullptr;
    ui_test::Recorder* recorder = nullptr;
    engine::GameObject* editor = nullptr;
};

TEST_F(MainGuiTest, EditorButtonFollowsTheConfiguration) {
    struct Case {
        const char* text;
        bool authored;
        bool expected;
    };
    // Authored and expected differ where the value must act and agree where it must not. In the
    // fifth case a reader that stopped at the first LEVELEDITOR line would leave the button
    // hidden. The last one ends its lines with a bare line feed and puts LEVELEDITOR first.
    const Case cases[] = {
        {"ADSGOOGLEID 0\r\nLEVELEDITOR 0\r\n", true, false}, // 0 hides
        {"ADSGOOGLEID 0\r\nLEVELEDITOR 1\r\n", false, true}, // 1 shows
        {"ADSGOOGLEID 0\r\nLEVELEDITOR 5\r\n", true, true},  // anything else leaves it as authored
        {"ADSGOOGLEID 0\r\nLEVELEDITOR 5\r\n", false, false},
        {"LEVELEDITOR 0\r\nLEVELEDITOR 1\r\n", false, true}, // hidden, then shown
        {"LEVELEDITOR 1\nADSGOOGLEID 0\n", false, true},
    };
    for (const Case& c : cases) {
        WriteConfig(c.text);
        BuildMenu(c.authored);
        EXPECT_EQ(editor->ActiveSelf(), c.expected) << c.text;
    }
}

TEST_F(MainGuiTest, MissingConfigurationIsCreatedAsZerosAndRead) {
    const std::string shipped = testing_support::MakeTempDir("tavrune-shipped");
    // An empty directory stands in for the shipped files, so there is no configuration to find and
    // the menu has to create one.
    runtime().GetResources().SetShippedDirectory(shipped);
    BuildMenu(true);
    const auto text = engine::Resources::ReadFile(dataDir + "/Tavrune/Resources/Levels/CONFIG.txt");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "ADSGOOGLEID 0\r\nLEVELEDITOR 0\r\n");
    // Each line is an 11-letter key, a space, a digit and a two-byte line end, so 15 bytes, and
    // two lines make 30.
    EXPECT_EQ(text->size(), 30u);
    EXPECT_FALSE(editor->ActiveSelf()); // the created file says 0
    EXPECT_EQ(menu->LevelEditorValue(), 0);
    std::filesystem::remove_all(shipped);
}

TEST_F(MainGuiTest, BadValueLeavesTheButtonAsAuthoredAndIsLogged) {
    WriteConfig("ADSGOOGLEID 4\r\nLEVELEDITOR zero\r\n");
    BuildMenu(true);
    EXPECT_TRUE(editor->ActiveSelf());
    // The unreadable value on the second line does not cost the good one on the first.
    EXPECT_EQ(menu->AdsGoogleValue(), 4);
    EXPECT_TRUE(log.Contains("LEVELEDITOR"));
}

TEST_F(MainGuiTest, MissingMenuRootFailsAfterTheValueIsStored) {
    WriteConfig("LEVELEDITOR 1\r\n");
    BuildMenu(true, false);
    // The value is stored before the button is looked up, so it survives the failed search for
    // "GUI".
    EXPECT_EQ(menu->LevelEditorValue(), 1);
    EXPECT_TRUE(log.Contains("GUI"));
}

TEST_F(MainGuiTest, PlayGamePostsTheSoundThenLoadsTheGame) {
    WriteConfig("LEVELEDITOR 1\r\n");
    BuildMenu();
    menu->PlayGame();
    ASSERT_EQ(recorder->PostedNames(), std::vector<std::string>{"SoundButton"});
    // loadPending was noted at the moment of the post: false here and true on the next line prove
    // that the sound came before the load request.
    EXPECT_FALSE(recorder->posts[0].loadPending);
    EXPECT_TRUE(runtime().SceneLoadPending());
    // The load is only requested by PlayGame; the scene changes in the next frame.
    Frames(1);
    EXPECT_EQ(runtime().CurrentScene().Name(), "Game");
}

TEST_F(MainGuiTest, LevelEditorPostsTheSoundThenLoadsTheEditor) {
    BuildMenu();
    menu->LevelEditor();
    ASSERT_EQ(recorder->PostedNames(), std::vector<std::string>{"SoundButton"});
    EXPECT_FALSE(recorder->posts[0].loadPending);
    Frames(1);
    EXPECT_EQ(runtime().CurrentScene().Name(), "LevelCreator");
}

TEST_F(MainGuiTest, OpenTutorialShowsThePanelSilently) {
    BuildMenu();
    menu->OpenTutorial();
    EXPECT_TRUE(menu->Tutorial->ActiveSelf());
    EXPECT_TRUE(recorder->posts.empty());
}

TEST_F(MainGuiTest, QuitOnlyWhileEscapeIsHeld) {
    BuildMenu();
    menu->Quit();
    // Without the key the call does nothing, so the second call, with Escape down, is what makes
    // the request.
    EXPECT_FALSE(runtime().QuitRequested());
    runtime().GetInput().SetKey("Escape", true);
    menu->Quit();
    EXPECT_TRUE(runtime().QuitRequested());
}

TEST_F(MainGuiTest, HoldingEscapeInTheMenuQuitsWithinAFrame) {
    LoadScene("Menu", [&](engine::Scene& scene) {
        engine::GameObject& object = scene.CreateObject("MainGui");
        auto& controller = object.AddComponent<game::MainGui>();
        // Here Quit is not called by the test: this component does it through its Menu reference.
        object.AddComponent<game::QuitOnEscape>().Menu = engine::Ref<game::MainGui>(controller);
    });
    // Several frames without the key show that the component alone does not end the game.
    Frames(3);
    EXPECT_FALSE(runtime().QuitRequested());
    runtime().GetInput().SetKey("Escape", true);
    runner.Frame();
    EXPECT_TRUE(runtime().QuitRequested());
}

TEST_F(MainGuiTest, QuitButtonQuitsWithoutAKey) {
    BuildMenu();
    menu->QuitGame();
    EXPECT_TRUE(runtime().QuitRequested());
}

} // namespace
