// The level map's buttons: the first-run set-up, lock or open by the stored progress, stars, taps.
#include "game/ui/MapLevelManager.h"

#include "engine/store/Preferences.h"
#include "engine/ui/Widgets.h"
#include "tests/common/TestRuntime.h"
#include "tests/game/ui/UiTestSupport.h"

#include <filesystem>
#include <map>

namespace {

using game::MapLevelManager;

// Builds a row of level buttons and checks what each one makes of the stored progress. The
// preferences must be written before BuildMap, because the frame it runs is when the buttons read
// them, do the first-run set-up and choose between play and lock. Open and Stars then read the
// result back from the widgets, and the recorder shows what a tap posts.
class MapLevelManagerTest : public testing_support::RuntimeTest {
protected:
    // A map of buttons for levels 1..count (the last one left at its default number when asked).
    void BuildMap(int count, bool lastKeepsDefault = false) {
        LoadScene("Game", [&](engine::Scene& scene) {
            recorder = &scene.CreateObject("Recorder").AddComponent<ui_test::Recorder>();
            for (int level = 1; level <= count; ++level) {
                engine::GameObject& root = scene.CreateObject("Level" + std::to_string(level));
                auto& button = root.AddComponent<MapLevelManager>();
                // The skipped assignment leaves the component's own default in place for
                // AnUnsetNumberStandsForLevelOne.
                if (!(lastKeepsDefault && level == count)) button.Level_Nro = level;
                engine::GameObject& play = scene.CreateObject("ButtonPlay", &root);
                button.ButtonPlay = play;
                auto& text = scene.CreateObject("TextLevel", &play).AddComponent<engine::Text>();
                text.text = "authored";
                button.TextLevel = text;
                engine::GameObject& lock = scene.CreateObject("ButtonLock", &root);
                // Play starts shown and lock hidden, so a locked level has to change both objects
                // to pass the check in Open.
                lock.SetActive(false);
                button.ButtonLock = lock;
                // Pointers to the three separate star and sprite fields let one loop fill them
                // all.
                engine::Ref<engine::GameObject>* stars[] = {&button.Star_1, &button.Star_2, &button.Star_3};
                engine::Sprite* sprites[] = {&button.Sprite_Star1, &button.Sprite_Star2,
                                             &button.Sprite_Star3};
                for (int i = 0; i < 3; ++i) {
                    engine::GameObject& star = scene.CreateObject("Star" + std::to_string(i + 1), &root);
                    star.AddComponent<engine::Image>().sprite = engine::Sprite("Empty");
                    *stars[i] = star;
                    *sprites[i] = engine::Sprite("Earned" + std::to_string(i + 1));
                }
                // Levels are added in rising order, so level n sits at index n - 1, which Open and
                // Stars rely on.
                buttons.push_back(&button);
            }
        });
        Frames(1);
    }
    bool Open(int level) const {
        const MapLevelManager& b = *buttons[level - 1];
        // Exactly one of the two may be active; both shown or both hidden fails here, whatever the
        // caller expects.
        EXPECT_NE(b.ButtonPlay->ActiveSelf(), b.ButtonLock->ActiveSelf()) << "level " << level;
        return b.ButtonPlay->ActiveSelf();
    }
    std::string Stars(int level) const {
        const MapLevelManager& b = *buttons[level - 1];
        std::string out;
        // A space follows each name, the last one too, so expected strings end in a space.
        for (const auto* star : {&b.Star_1, &b.Star_2, &b.Star_3})
            out += (*star)->GetComponent<engine::Image>()->GetSprite().name + " ";
        return out;
    }
    engine::Preferences& store() { return runtime().Prefs(); }

    ui_test::Recorder* recorder = nullptr;
    std::vector<MapLevelManager*> buttons;
};

TEST_F(MapLevelManagerTest, FirstRunOpensLevelOneOnly) {
    BuildMap(4);
    // Launched is absent at first, which makes this a first run; the set-up marks it and sets the
    // highest level to 1.
    EXPECT_EQ(store().GetInt("Launched"), 1);
    EXPECT_EQ(store().GetInt("LevelWin"), 1);
    EXPECT_TRUE(Open(1));
    for (int level = 2; level <= 4; ++level)
        EXPECT_FALSE(Open(level)) << level;
    EXPECT_EQ(buttons[0]->TextLevel->GetText(), "1");
    EXPECT_FALSE(std::filesystem::exists(dataDir + "/prefs.txt")) << "the first run asks for no flush";
}

TEST_F(MapLevelManagerTest, FirstRunReplacesAnyStoredHighestLevel) {
    // Launched is still unset, so the set-up runs and 7 gives way to 1; otherwise level 2 would be
    // open.
    store().SetInt("LevelWin", 7); // written from outside before the first run
    BuildMap(3);
    EXPECT_EQ(store().GetInt("LevelWin"), 1);
    EXPECT_FALSE(Open(2));
}

TEST_F(MapLevelManagerTest, LaterRunsKeepTheStoredProgress) {
    // Marks the first run as done, so the stored highest level is kept.
    store().SetInt("Launched", 1);
    store().SetInt("LevelWin", 5);
    BuildMap(6);
    EXPECT_EQ(store().GetInt("LevelWin"), 5);
    for (int level = 1; level <= 5; ++level)
        EXPECT_TRUE(Open(level)) << level; // 5 == LevelWin is open
    EXPECT_FALSE(Open(6));
}

TEST_F(MapLevelManagerTest, NoHighestLevelLocksEverything) {
    store().SetInt("Launched", 1);
    // Level 1 gets no special treatment: it is open only when LevelWin reaches it, and 1 is above
    // 0.
    store().SetInt("LevelWin", 0);
    BuildMap(2);
    EXPECT_FALSE(Open(1));
    EXPECT_FALSE(Open(2));
}

TEST_F(MapLevelManagerTest, OpenButtonsShowEarnedStarsLockedOnesStayAsAuthored) {
    store().SetInt("Launched", 1);
    store().SetInt("LevelWin", 3);
    const std::map<std::string, int32_t> stored = {
        {"Star1_Level_3", 0}, {"Star2_Level_3", 1}, {"Star3_Level_3", 1}, // open
        {"Star1_Level_2", 2}, {"Star2_Level_2", 5},                       // not exactly 1
        {"Star1_Level_4", 1}, {"Star2_Level_4", 1}, {"Star3_Level_4", 1}, // locked
    };
    for (const auto& [key, value] : stored)
        store().SetInt(key, value);
    BuildMap(4);
    EXPECT_EQ(Stars(3), "Empty Earned2 Earned3 ");
    // 2 and 5 are not 1, and the third star has no stored value, so none of the three is earned.
    EXPECT_EQ(Stars(2), "Empty Empty Empty ");
    // Level 4 has three earned stars stored but lies above LevelWin 3, so they are not shown.
    EXPECT_EQ(Stars(4), "Empty Empty Empty ");
    EXPECT_EQ(buttons[2]->TextLevel->GetText(), "3");
    // A locked button does not write its number either.
    EXPECT_EQ(buttons[3]->TextLevel->GetText(), "authored");
}

TEST_F(MapLevelManagerTest, TapSoundsThenSelectsTheLevel) {
    store().SetInt("Launched", 1);
    store().SetInt("LevelWin", 3);
    BuildMap(3);
    buttons[2]->ClickButtonPlay();
    ASSERT_EQ(recorder->PostedNames(), (std::vector<std::string>{"SoundButton", "Select_Level"}));
    // The sound carries no data; the level number travels with the second post.
    EXPECT_FALSE(recorder->posts[0].data.has_value());
    EXPECT_EQ(recorder->posts[1].data, 3);
}

TEST_F(MapLevelManagerTest, AnUnsetNumberStandsForLevelOne) {
    BuildMap(2, true);
    // The second button counts as level 1, so it is open with LevelWin at 1, where a real level 2
    // would be locked.
    EXPECT_EQ(buttons[1]->Level_Nro, 1);
    EXPECT_TRUE(Open(2));
}

} // namespace
