// The win panel: this play's score, the best score, the level and its stars, read when it starts.
#include "game/ui/GuiWin.h"

#include "game/play/GameManager.h"
#include "tests/game/ui/PanelFixture.h"

namespace {

// Builds the win panel, hidden, inside the fixture's game screen and gives it text widgets, stars
// and a play controller. Each test then sets the score, the stored values and the selected level,
// and calls ShowPanel, which runs the frame where the panel fills its widgets. That order matters:
// a value set after ShowPanel would come too late for the checks.
class GuiWinTest : public ui_test::PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        BuildScreen([this](engine::Scene& scene, engine::GameObject& root) {
            win = &root.AddComponent<game::GuiWin>();
            win->Score = AddText(scene, root, "Score");
            win->HigScore = AddText(scene, root, "HigScore");
            win->Level = AddText(scene, root, "Level");
            win->MAPA = *map;
            win->GAME = *play;
            win->Star1 = AddStar(scene, root, "Star1");
            win->Star2 = AddStar(scene, root, "Star2");
            win->Star3 = AddStar(scene, root, "Star3");
            win->SpriteStar1 = engine::Sprite("Earned1");
            win->SpriteStar2 = engine::Sprite("Earned2");
            win->SpriteStar3 = engine::Sprite("Earned3");
            // The play controller of the play just ended (its object stays asleep: only its score counts).
            playController = &scene.CreateObject("GameManager", play).AddComponent<game::GameManager>();
        });
        // Set by hand, and only after BuildScreen, because the scene's builder is what fills
        // playController.
        game::GameManager::gamemanager = engine::Ref<game::GameManager>(*playController);
    }
    game::GuiWin* win = nullptr;
    game::GameManager* playController = nullptr;
};

TEST_F(GuiWinTest, ShowsThisPlayAndTheStoredBest) {
    playController->Scores = 120;
    Store("Score_Level_4", 300);
    Store("Star1_Level_4", 0);
    Store("Star2_Level_4", 1);
    Store("Star3_Level_4", 1);
    controller->LevelSelect = 4;
    ShowPanel();
    EXPECT_EQ(win->Level->GetText(), "4");
    EXPECT_EQ(win->Score->GetText(), "120");
    EXPECT_EQ(win->HigScore->GetText(), "300");
    // A stored 0 keeps the sprite AddStar gave it, while a stored 1 brings in that star's own
    // earned sprite.
    EXPECT_EQ(SpriteOf(win->Star1), "Authored");
    EXPECT_EQ(SpriteOf(win->Star2), "Earned2");
    EXPECT_EQ(SpriteOf(win->Star3), "Earned3");
}

TEST_F(GuiWinTest, NegativeScoresReadWithAMinus) {
    playController->Scores = -15;
    controller->LevelSelect = 2;
    ShowPanel();
    EXPECT_EQ(win->Score->GetText(), "-15");
    // Nothing is stored for level 2, so the best score reads 0.
    EXPECT_EQ(win->HigScore->GetText(), "0");
}

} // namespace
