// The game screen controller: its start sequence, the four observers and the panel entry points.
#include "game/ui/GuiGlobal.h"

#include "engine/resources/Resources.h"
#include "tests/common/TestRuntime.h"
#include "tests/game/ui/UiTestSupport.h"

#include <filesystem>

namespace {

using game::GuiGlobal;
using game::NotificationCenter;

// Runs the game screen controller in a small scene with six hidden panels, and checks which panels
// appear when notifications are posted or its methods are called. Posts go through the shared
// notification center with the recorder as sender, and Shown() turns the panels' active flags into
// a list of names to compare. The controller registers its observers when it starts, so a frame
// must pass after each scene load before anything is posted. The scene builder stores fresh
// pointers in the fixture, which lets a test reload the scene and carry on with the new objects.
class GuiGlobalTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // HomeScene loads "Main", so a scene of that name has to exist, even an empty one.
        runtime().RegisterScene("Main", [](engine::Scene&) {});
        // The builder is registered, not run once, so every later load of "Game" calls Build again
        // and replaces the fixture's pointers.
        runtime().RegisterScene("Game", [this](engine::Scene& scene) { Build(scene); });
        runtime().LoadSceneNow("Game");
        Frames(1);
    }

    // Creates the controller with its map, play tree and panels. Everything is wired before the
    // first frame, when the controller starts.
    void Build(engine::Scene& scene) {
        engine::GameObject& object = scene.CreateObject("GuiGlobal");
        controller = &object.AddComponent<GuiGlobal>();
        controller->LevelSelect = 1;
        recorder = &object.AddComponent<ui_test::Recorder>();
        scene.CreateObject("MAPA");
        play = &scene.CreateObject("GAME");
        // The two arrays run in parallel: entry i of names is the object assigned to the field at
        // entry i of panels. A new panel has to be added to both, to the loop bound and to
        // Shown().
        engine::Ref<engine::GameObject>* panels[] = {&controller->GuiPlay,  &controller->GuiWin,
                                                     &controller->GuiLose,  &controller->GuiPause,
                                                     &controller->Tutorial, &controller->RewardPanel};
        const char* names[] = {"GuiPlay", "GuiWin", "GuiLose", "GuiPause", "Tutorial", "RewardPanel"};
        for (int i = 0; i < 6; ++i) {
            engine::GameObject& panel = scene.CreateObject(names[i]);
            // Panels start hidden, so any name in Shown() was put there by the controller or by
            // the test itself.
            panel.SetActive(false);
            *panels[i] = panel;
        }
    }

    void Post(std::string_view name) {
        NotificationCenter::DefaultCenter().PostNotification(*recorder, name);
    }
    // Carries a number as the notification's content; the overload above sends none, which the
    // controller treats differently for "Select_Level".
    void Post(std::string_view name, int32_t data) {
        NotificationCenter::DefaultCenter().PostNotification(*recorder, name, data);
    }
    // The names of the panels shown, in field order.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (auto* panel : {&controller->GuiPlay, &controller->GuiWin, &controller->GuiLose,
                            &controller->GuiPause, &controller->Tutorial, &controller->RewardPanel})
            if ((*panel)->ActiveSelf()) out.push_back((*panel)->Name());
        return out;
    }

    GuiGlobal* controller = nullptr;
    ui_test::Recorder* recorder = nullptr;
    engine::GameObject* play = nullptr;
};

TEST_F(GuiGlobalTest, StartRegistersTheControllerAndItsFourObservers) {
    EXPECT_TRUE(GuiGlobal::GameState.Is(controller));
    // The recorder observes "Select_Level" and "PauseGame" too.
    const std::pair<const char*, int> observers[] = {
        {"Select_Level", 2}, {"EndGame", 1}, {"GameOver", 1}, {"PauseGame", 2}};
    for (const auto& [name, count] : observers)
        EXPECT_EQ(NotificationCenter::DefaultCenter().ObserverCount(name), count) << name;
    EXPECT_TRUE(Shown().empty());
}

TEST_F(GuiGlobalTest, SelectLevelStoresAnyNumberAndShowsTheIntro) {
    Post("Select_Level", 7);
    EXPECT_EQ(controller->LevelSelect, 7);
    EXPECT_EQ(Shown(), std::vector<std::string>{"GuiPlay"});
    Post("Select_Level", 3);
    EXPECT_EQ(controller->LevelSelect, 3);
    EXPECT_EQ(Shown(), std::vector<std::string>{"GuiPlay"});
    Post("Select_Level", -40); // no range check
    EXPECT_EQ(controller->LevelSelect, -40);
}

TEST_F(GuiGlobalTest, SelectLevelWithoutANumberIsRefused) {
    Post("Select_Level");
    // The 1 set in Build survives, and the intro stays hidden: a post without a number changes
    // neither.
    EXPECT_EQ(controller->LevelSelect, 1);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(GuiGlobalTest, GameFlowNotificationsShowTheirPanelAboveThePlayTree) {
    const std::pair<const char*, const char*> cases[] = {
        {"EndGame", "GuiWin"}, {"GameOver", "GuiLose"}, {"PauseGame", "GuiPause"}};
    for (const auto& [notification, panel] : cases) {
        // Showing one panel doesn't hide the others. Without this reset the second round would
        // list GuiWin as well as GuiLose.
        for (auto* p : {&controller->GuiWin, &controller->GuiLose, &controller->GuiPause})
            (*p)->SetActive(false);
        Post(notification, 5); // the content is ignored
        EXPECT_EQ(Shown(), std::vector<std::string>{panel}) << notification;
        EXPECT_TRUE(play->ActiveSelf()) << notification;
    }
}

// Guards against a loss being handled only once. After the reward panel has been shown and hidden,
// a second "GameOver" must bring the loss panel back, alone.
TEST_F(GuiGlobalTest, GameOverAfterARewardShowsTheLossPanelAgain) {
    Post("GameOver");
    controller->GuiLose->SetActive(false);
    controller->RewardPanel->SetActive(true);
    controller->EnableRewardPanel();
    Post("GameOver");
    EXPECT_EQ(Shown(), std::vector<std::string>{"GuiLose"});
}

TEST_F(GuiGlobalTest, EnableRewardPanelOnlyEverHidesIt) {
    // The panel is already hidden here, so a method that toggled it would show it and fail the
    // next check.
    controller->EnableRewardPanel();
    EXPECT_FALSE(controller->RewardPanel->ActiveSelf());
    controller->RewardPanel->SetActive(true);
    controller->EnableRewardPanel();
    EXPECT_FALSE(controller->RewardPanel->ActiveSelf());
}

TEST_F(GuiGlobalTest, OpenTutorialAndHomeScene) {
    controller->OpenTutorial();
    EXPECT_EQ(Shown(), std::vector<std::string>{"Tutorial"});
    controller->HomeScene();
    // HomeScene only requests the load; the change of scene happens in the next frame. After that
    // the fixture's pointers refer to the replaced scene, so the last check goes through the
    // runtime.
    EXPECT_TRUE(runtime().SceneLoadPending());
    Frames(1);
    EXPECT_EQ(runtime().CurrentScene().Name(), "Main");
}

TEST_F(GuiGlobalTest, ANewLoadMakesANewControllerWithTheSceneValue) {
    Post("Select_Level", 9);
    // Kept for comparing addresses only. It must not be dereferenced once the scene has been
    // loaded again.
    GuiGlobal* first = controller;
    controller->HomeScene();
    runtime().LoadSceneNow("Game");
    Frames(1);
    EXPECT_NE(controller, first);
    EXPECT_TRUE(GuiGlobal::GameState.Is(controller));
    // The 9 chosen earlier is gone: the selection lives in the controller, and Build gives each
    // new one a 1.
    EXPECT_EQ(controller->LevelSelect, 1);
    Post("Select_Level", 2); // the dead controller is skipped; the new one answers
    EXPECT_EQ(controller->LevelSelect, 2);
}

// A configuration that can neither be read nor created is logged; the screen still answers the map.
class GuiGlobalBrokenConfig : public testing_support::RuntimeTest {};

TEST_F(GuiGlobalBrokenConfig, StillRegistersTheObservers) {
    const std::string shipped = testing_support::MakeTempDir("tavrune-shipped");
    runtime().GetResources().SetShippedDirectory(shipped);
    // Together with the empty shipped folder this blocks both ways to a configuration: there is
    // nothing to read and no folder to create the file in.
    std::filesystem::remove_all(dataDir + "/Tavrune/Resources/Levels");
    GuiGlobal* controller = nullptr;
    LoadScene("Game", [&](engine::Scene& scene) {
        controller = &scene.CreateObject("GuiGlobal").AddComponent<GuiGlobal>();
        engine::GameObject& intro = scene.CreateObject("GuiPlay");
        intro.SetActive(false);
        // Only the intro panel is wired, as it is the one that "Select_Level" shows.
        controller->GuiPlay = intro;
    });
    Frames(1);
    // The start sequence catches the failure and goes on to register its observers, which the post
    // below relies on.
    EXPECT_TRUE(log.Contains("configuration"));
    NotificationCenter::DefaultCenter().PostNotification(*controller, "Select_Level", int32_t{4});
    EXPECT_EQ(controller->LevelSelect, 4);
    EXPECT_TRUE(controller->GuiPlay->ActiveSelf());
    std::filesystem::remove_all(shipped);
}

} // namespace
