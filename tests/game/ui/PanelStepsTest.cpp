// The panels' own controls: back to the map from the win, loss and pause panels, continue, and the
// tutorial, information and reward panels.
#include "game/ui/PanelSteps.h"

#include "game/ui/GuiLose.h"
#include "game/ui/GuiPause.h"
#include "game/ui/GuiTutorial.h"
#include "game/ui/GuiWin.h"
#include "game/ui/InfoGui.h"
#include "game/ui/RewardPanel.h"
#include "tests/game/ui/PanelFixture.h"

namespace {

using ui_test::PanelFixture;

// Checks the controls of the win, loss, pause, tutorial, information and reward panels on the
// fixture's game screen. The way back to the map is the same for three panels, so one
// parameterised test runs over a table whose entries add the component and return the operation to
// call. The recorder's probe captures the screen's state at the moment of each post, which is how
// the tests prove the order of steps and not just their outcome.
struct BackCase {
    const char* panel;
    std::function<std::function<void()>(engine::Scene&, engine::GameObject& root, engine::GameObject& map,
                                        engine::GameObject& play)>
        build; // adds the component and returns its back-to-the-map operation
};

// The test parameter is an index into this table, so a new entry also needs its index in the
// Values list below.
const BackCase BackCases[] = {
    {"GuiWin",
     [](engine::Scene&, engine::GameObject& root, engine::GameObject& map, engine::GameObject& play) {
         auto& c = root.AddComponent<game::GuiWin>();
         c.MAPA = map;
         c.GAME = play;
         // The closure refers to the component itself, so it may be called only while the scene
         // that owns it is loaded.
         return std::function<void()>([&c] { c.MAPGame(); });
     }},
    {"GuiLose",
     [](engine::Scene&, engine::GameObject& root, engine::GameObject& map, engine::GameObject& play) {
         auto& c = root.AddComponent<game::GuiLose>();
         c.MAPA = map;
         c.GAME = play;
         return std::function<void()>([&c] { c.MAPGame(); });
     }},
    {"GuiPause",
     [](engine::Scene&, engine::GameObject& root, engine::GameObject& map, engine::GameObject& play) {
         auto& c = root.AddComponent<game::GuiPause>();
         c.MAPA = map;
         c.GAME = play;
         return std::function<void()>([&c] { c.ButtonMAp(); });
     }},
};

class BackToTheMap : public PanelFixture, public ::testing::WithParamInterface<int> {};

TEST_P(BackToTheMap, SoundsFirstThenSwapsTreesHidesAndReloadsLast) {
    const BackCase& c = BackCases[GetParam()];
    std::function<void()> back;
    // The scene keeps this builder and runs it again when "Game" is reloaded, so what it captures
    // by reference must live until the end of the test.
    BuildScreen(
        [&](engine::Scene& scene, engine::GameObject& root) { back = c.build(scene, root, *map, *play); });
    // BuildScreen leaves the map shown and the play tree asleep; this turns it round into the
    // state at the end of a play.
    map->SetActive(false);
    play->SetActive(true);
    panel->SetActive(true);
    recorder->probe = [this] {
        return std::string(map->ActiveSelf() ? "map " : "") + (play->ActiveSelf() ? "play " : "") +
               (panel->ActiveSelf() ? "panel" : "");
    };
    // The reload overwrites map with the new object, so a reference to the old one is kept to see
    // it die.
    const engine::Ref<engine::GameObject> oldMap(*map);
    back();
    ASSERT_EQ(recorder->PostedNames(), std::vector<std::string>{"SoundButton"}) << c.panel;
    // At the time of the sound nothing had been swapped or hidden yet: no "map ", then "play " and
    // "panel".
    EXPECT_EQ(recorder->posts[0].probe, "play panel") << c.panel;
    EXPECT_FALSE(recorder->posts[0].loadPending) << c.panel;
    EXPECT_TRUE(map->ActiveSelf()) << c.panel;
    EXPECT_FALSE(play->ActiveSelf()) << c.panel;
    EXPECT_FALSE(panel->ActiveSelf()) << c.panel;
    EXPECT_TRUE(runtime().SceneLoadPending()) << c.panel;
    // The load is carried out in this frame; until then the old objects are alive and could be
    // checked.
    Frames(1);
    EXPECT_FALSE(oldMap.Alive()) << c.panel << ": \"Game\" is built anew";
    EXPECT_EQ(runtime().CurrentScene().Name(), "Game");
}

INSTANTIATE_TEST_SUITE_P(Panels, BackToTheMap, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& tested) {
                             // The panel's name becomes part of the test's name, so it may hold
                             // only letters, digits and underscores and must be unique.
                             return BackCases[tested.param].panel;
                         });

class PanelControls : public PanelFixture {};

TEST_F(PanelControls, ContinueSoundsThenResumesThenHides) {
    game::GuiPause* pause = nullptr;
    BuildScreen(
        [&](engine::Scene&, engine::GameObject& root) { pause = &root.AddComponent<game::GuiPause>(); });
    ShowPanel();
    recorder->probe = [this] { return panel->ActiveSelf() ? "shown" : "hidden"; };
    pause->ButtonContinue();
    ASSERT_EQ(recorder->PostedNames(), (std::vector<std::string>{"SoundButton", "ContinueGame"}));
    // The panel is still shown at the second post, so hiding comes after the resume message.
    EXPECT_EQ(recorder->posts[1].probe, "shown");
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(runtime().SceneLoadPending());
}

TEST_F(PanelControls, LossPanelShowsTheChosenLevel) {
    game::GuiLose* lose = nullptr;
    BuildScreen([&](engine::Scene& scene, engine::GameObject& root) {
        lose = &root.AddComponent<game::GuiLose>();
        lose->Level = AddText(scene, root, "Level");
    });
    // Replaces the fixture's level 1 before the panel starts, so a panel that ignored the choice
    // could not show 17.
    controller->LevelSelect = 17;
    ShowPanel();
    EXPECT_EQ(lose->Level->GetText(), "17");
}

TEST_F(PanelControls, TutorialClosesSilentlyAndInformationWithASound) {
    game::GuiTutorial* tutorial = nullptr;
    game::InfoGui* info = nullptr;
    engine::GameObject* infoRoot = nullptr;
    BuildScreen([&](engine::Scene& scene, engine::GameObject& root) {
        tutorial = &root.AddComponent<game::GuiTutorial>();
        // A second root beside the fixture's panel, so that closing one cannot hide the other.
        infoRoot = &scene.CreateObject("InfoGui");
        info = &infoRoot->AddComponent<game::InfoGui>();
    });
    ShowPanel();
    tutorial->Close();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(recorder->posts.empty());
    info->Close();
    EXPECT_FALSE(infoRoot->ActiveSelf());
    // The recorder was empty after the tutorial closed, so this single sound comes from the
    // information panel.
    EXPECT_EQ(recorder->PostedNames(), std::vector<std::string>{"SoundButton"});
}

TEST_F(PanelControls, RewardPanelOpensItself) {
    game::RewardPanel* reward = nullptr;
    BuildScreen(
        [&](engine::Scene&, engine::GameObject& root) { reward = &root.AddComponent<game::RewardPanel>(); });
    // The panel is still hidden and has not been shown before, so Open must work on an inactive
    // object and take effect without a frame.
    reward->Open();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(recorder->posts.empty());
}

} // namespace
