// The level intro panel: what it shows when it starts, and its close and play controls.
#include "game/ui/GuiPlay.h"

#include "tests/game/ui/PanelFixture.h"

namespace {

// Exercises the level intro panel on a screen built by the shared panel fixture. Each test stores
// scores and stars under keys that end in the level number, sets the controller's LevelSelect and
// then shows the panel, which reads both at that moment. Values stored or selected after ShowPanel
// would not be seen until the next showing. The closing and starting tests use the recorder's
// probe to capture the screen's state at the instant a sound is posted, which proves the order of
// the steps.
class GuiPlayTest : public ui_test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        BuildScreen([this](engine::Scene& scene, engine::GameObject& root) {
            intro = &root.AddComponent<game::GuiPlay>();
            intro->Score = AddText(scene, root, "Score");
            intro->Level = AddText(scene, root, "Level");
            // The map and play objects are dereferenced here, so BuildScreen must have created
            // them before it calls this builder.
            intro->MAPA = *map;
            intro->GAME = *play;
            intro->Star1 = AddStar(scene, root, "Star1");
            intro->Star2 = AddStar(scene, root, "Star2");
            intro->Star3 = AddStar(scene, root, "Star3");
            // Each star has its own earned sprite name, so a sprite placed on the wrong star shows
            // up in Stars(). An unearned star reads "Authored".
            intro->SpriteStar1 = engine::Sprite("Earned1");
            intro->SpriteStar2 = engine::Sprite("Earned2");
            intro->SpriteStar3 = engine::Sprite("Earned3");
        });
    }
    std::vector<std::string> Stars() const {
        return {SpriteOf(intro->Star1), SpriteOf(intro->Star2), SpriteOf(intro->Star3)};
    }
    game::GuiPlay* intro = nullptr;
};

TEST_F(GuiPlayTest, ShowsTheChosenLevelsBestScoreAndEarnedStars) {
    Store("Score_Level_4", 250);
    Store("Star1_Level_4", 1);
    // A stored 0 counts the same as no entry: the second star keeps its authored sprite.
    Store("Star2_Level_4", 0);
    Store("Star3_Level_4", 1);
    Store("Star2_Level_3", 1); // another level's keys are not read
    controller->LevelSelect = 4;
    ShowPanel();
    EXPECT_EQ(intro->Level->GetText(), "4");
    EXPECT_EQ(intro->Score->GetText(), "250");
    EXPECT_EQ(Stars(), (std::vector<std::string>{"Earned1", "Authored", "Earned3"}));
    EXPECT_EQ(intro->FilledLevel(), 4);
}

// The test for an earned star is equality with 1, not merely non-zero or positive, so both 2 and
// -1 leave the star unearned.
TEST_F(GuiPlayTest, OnlyAStoredOneEarnsAStar) {
    Store("Star1_Level_12", 2);
    Store("Star2_Level_12", -1);
    Store("Star3_Level_12", 1);
    controller->LevelSelect = 12;
    ShowPanel();
    EXPECT_EQ(Stars(), (std::vector<std::string>{"Authored", "Authored", "Earned3"}));
}

TEST_F(GuiPlayTest, ALevelNeverPlayedShowsZeroAndAuthoredStars) {
    controller->LevelSelect = 6;
    ShowPanel();
    EXPECT_EQ(intro->Score->GetText(), "0");
    EXPECT_EQ(Stars(), (std::vector<std::string>{"Authored", "Authored", "Authored"}));
}

// Shown again for another level (tap 3, close, tap 4), the panel shows the level that was tapped,
// its best score and only its own stars.
TEST_F(GuiPlayTest, FillsEveryTimeItIsShown) {
    Store("Star2_Level_4", 1);
    controller->LevelSelect = 4;
    ShowPanel();
    EXPECT_EQ(Stars(), (std::vector<std::string>{"Authored", "Earned2", "Authored"}));
    // The panel has to be hidden first, because it fills when it goes from hidden to shown.
    panel->SetActive(false);
    controller->LevelSelect = 5;
    Store("Score_Level_5", 90);
    Store("Star3_Level_5", 1);
    ShowPanel();
    EXPECT_EQ(intro->Level->GetText(), "5");
    EXPECT_EQ(intro->Score->GetText(), "90");
    // Star 2 was earned on level 4 but not on level 5, so filling must also put the authored
    // sprite back, not just add earned ones.
    EXPECT_EQ(Stars(), (std::vector<std::string>{"Authored", "Authored", "Earned3"}));
    EXPECT_EQ(intro->FilledLevel(), 5);
}

TEST_F(GuiPlayTest, CloseSoundsThenHides) {
    ShowPanel();
    // The probe runs during the post. Reading "shown" there and finding the panel hidden
    // afterwards proves that the sound goes out first.
    recorder->probe = [this] { return panel->ActiveSelf() ? "shown" : "hidden"; };
    intro->Close();
    ASSERT_EQ(recorder->PostedNames(), std::vector<std::string>{"SoundButton"});
    EXPECT_EQ(recorder->posts[0].probe, "shown");
    EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(GuiPlayTest, PlayGameSwapsTheMapForThePlayTree) {
    ShowPanel();
    engine::Scene& scene = runtime().CurrentScene();
    // Builds a short text from what is still present: "home map" before the swap, and an empty
    // string once the button and map are gone.
    recorder->probe = [&] {
        return std::string(scene.Find("HomeButton") ? "home " : "") + (map->ActiveSelf() ? "map" : "");
    };
    intro->PlayGame();
    ASSERT_EQ(recorder->PostedNames(), std::vector<std::string>{"SoundButton"});
    EXPECT_EQ(recorder->posts[0].probe, "home map"); // the sound comes before any change
    EXPECT_EQ(scene.Find("HomeButton"), nullptr);
    EXPECT_EQ(scene.Find("HelpButton"), nullptr);
    EXPECT_FALSE(map->ActiveSelf());
    EXPECT_TRUE(play->ActiveSelf());
    EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(GuiPlayTest, PlayGameStartsEvenWithoutTheCornerButtons) {
    ShowPanel();
    // Find skips inactive objects, so hiding the button makes it missing for PlayGame. The lookup
    // failure is logged, and the remaining steps, including hiding the help button, still run.
    runtime().CurrentScene().Find("HomeButton")->SetActive(false);
    intro->PlayGame();
    EXPECT_TRUE(log.Contains("HomeButton"));
    EXPECT_FALSE(runtime().CurrentScene().Find("HelpButton"));
    EXPECT_TRUE(play->ActiveSelf());
    EXPECT_FALSE(panel->ActiveSelf());
}

} // namespace
