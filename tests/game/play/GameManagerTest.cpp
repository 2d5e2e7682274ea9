// The level play controller: start-up and board, score and the win test, the stored progress of a won
// level and its order, lives and the loss test, stars, pause and the reward's life grant.
#include "tests/common/CaseName.h"
#include "tests/common/TestRuntime.h"
#include "tests/game/play/PlayTestSupport.h"

#include "engine/store/Preferences.h"
#include "engine/ui/Widgets.h"
#include "game/play/GameManager.h"
#include "game/play/ProgressKeys.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

using namespace engine;
using game::GameManager;
using game::ProgressKeys;
using play_testing::Cells;
using play_testing::PostRecorder;

namespace {

// A play controller on a scene of its own: plain templates for every cell code, texts and stars.
class GameManagerTest : public testing_support::RuntimeTest {
protected:
    // The templates must exist before Play() fills the manager's Block list, which refers to them
    // by name. Their builders do nothing, so a placed block is a bare object that tests can count
    // and name.
    void SetUp() override {
        RuntimeTest::SetUp();
        for (int code = 1; code <= 7; ++code)
            runtime().RegisterTemplate("Test/Block" + std::to_string(code), [](GameObject&) {});
    }

    // Loads the scene with the controller and steps one frame so that it starts.
    GameManager& Play(int levelSelect) {
        // The level text has to be written and the stored progress seeded before this call,
        // because the manager reads them when it starts.
        LoadScene("Play", [this, levelSelect](Scene& scene) {
            // This also sets the static GameState and PlayScreen::Current references through which
            // the manager finds the selected level.
            state = &play_testing::MakeGameState(scene, levelSelect);
            // The recorder listens from here on, while the manager starts in the frame below, so
            // start-up posts such as "RandomSong" are recorded too. Tests interested in later
            // posts call recorder->Clear() first.
            recorder = &play_testing::MakeRecorder(scene);
            board = &scene.CreateObject("BlockContend");
            GameObject& hud = scene.CreateObject("HUD");
            score = &scene.CreateObject("TextScore", &hud).AddComponent<Text>();
            life = &scene.CreateObject("TextLife", &hud).AddComponent<Text>();
            level = &scene.CreateObject("Numlevel", &hud).AddComponent<Text>();
            for (int i = 0; i < 3; ++i) {
                stars[i] = &scene.CreateObject("Star" + std::to_string(i + 1), &hud).AddComponent<Image>();
                // A picture of its own lets a test tell an untouched star from one showing
                // "taken1" to "taken3".
                stars[i]->sprite = Sprite("empty");
            }
            manager = &scene.CreateObject("GameManager").AddComponent<GameManager>();
            manager->TextScore = *score;
            manager->TextLife = *life;
            manager->Numlevel = *level;
            manager->BlockContend = *board;
            manager->Star1 = stars[0]->gameObject();
            manager->SpriteStar1 = Sprite("taken1");
            manager->Star2 = stars[1]->gameObject();
            manager->SpriteStar2 = Sprite("taken2");
            manager->Star3 = stars[2]->gameObject();
            manager->SpriteStar3 = Sprite("taken3");
            // The empty prefab fills index 0, the code of an empty cell, so that a cell code is
            // its own index: code 3 picks Block[3], which is "Test/Block3".
            manager->Block.push_back(Prefab());
            for (int code = 1; code <= 7; ++code)
                manager->Block.push_back(Prefab("Test/Block" + std::to_string(code)));
        });
        // Start-up happens in this frame: the labels are set, the observers registered and the
        // board built.
        Frames(1);
        return *manager;
    }

    // Takes one block off the board the way a breaking block does, then posts its score.
    void BreakOne(int32_t points) {
        // The board must still have a child here. The block is detached as well as destroyed so
        // that it is off the board's child list before "AddScore" is posted, since the win test in
        // that handler depends on the board being empty.
        GameObject& block = board->Child(0);
        block.Destroy();
        block.SetParent(nullptr, true);
        Post("AddScore", points);
    }

    void Post(std::string_view name, int32_t data) {
        // std::any remembers the exact type. The int32_t parameter fixes it, whatever integer type
        // the caller passes.
        game::NotificationCenter::DefaultCenter().PostNotification(*recorder, name, std::any(data));
    }
    void Post(std::string_view name) {
        // This form carries no data. It suits "ResLife", and it lets a test send "AddScore" or
        // "AddLife" without the integer they need.
        game::NotificationCenter::DefaultCenter().PostNotification(*recorder, name);
    }

    Preferences& Store() { return runtime().Prefs(); }
    // The prefix and number are joined into one key, for example "Score_Level_4". A key that was
    // never written reads as 0, so expecting 0 cannot tell an absent key from a stored zero.
    int32_t Stored(std::string_view prefix, int32_t levelNumber) {
        return Store().GetInt(ProgressKeys::ForLevel(prefix, levelNumber));
    }

    // The pointers below are filled by Play() and do not own anything. They are null before it and
    // belong to the scene it loaded.
    game::GuiGlobal* state = nullptr;
    PostRecorder* recorder = nullptr;
    GameObject* board = nullptr;
    Text* score = nullptr;
    Text* life = nullptr;
    Text* level = nullptr;
    Image* stars[3] = {};
    GameManager* manager = nullptr;
};

// The three cells are the first, one in between and the last of 56, so both ends of the cell
// numbering are covered. The children are expected in cell order.
TEST_F(GameManagerTest, StartUpShowsTheLevelAndBuildsTheBoard) {
    play_testing::WriteLevel(3, 3, 4, Cells({{1, 1}, {12, 3}, {56, 7}}));
    Store().SetInt(ProgressKeys::LevelWin, 6);
    GameManager& gm = Play(3);

    EXPECT_EQ(level->GetText(), "3");
    EXPECT_EQ(gm.LevelWin, 6);
    EXPECT_TRUE(GameManager::gamemanager.Is(&gm));
    EXPECT_EQ(life->GetText(), "4");
    EXPECT_EQ(score->GetText(), "0");
    // The whole list is compared, so an extra start-up post fails the test as surely as a missing
    // one.
    EXPECT_EQ(recorder->Entries(), (std::vector<std::string>{"RandomSong", "SoundButton"}));
    ASSERT_EQ(board->ChildCount(), 3);
    EXPECT_EQ(board->Child(0).Name(), "Block1");
    EXPECT_EQ(board->Child(1).Name(), "Block3");
    EXPECT_EQ(board->Child(2).Name(), "Block7");
    // Cell 56 is the far corner of the board; a slip in the spacing or in the row and column order
    // would show here.
    EXPECT_EQ(board->Child(2).Position(), Vec3(7.19f, -3.83f, 0));
    for (std::string_view name : {"ResLife", "AddScore", "AddLife", "SelectStar"})
        EXPECT_EQ(game::NotificationCenter::DefaultCenter().ObserverCount(name), 2)
            << name; // and the recorder
}

TEST_F(GameManagerTest, TheLevelLineOfTheTextKeysTheProgress) {
    play_testing::WriteLevel(4, 9, 3, Cells({{1, 1}}));
    Play(4);
    EXPECT_EQ(level->GetText(), "4");
    BreakOne(5);
    EXPECT_EQ(Stored(ProgressKeys::ScoreLevel, 9), 5);
    EXPECT_EQ(Stored(ProgressKeys::LevelComplete, 9), 2);
    EXPECT_EQ(Stored(ProgressKeys::ScoreLevel, 4), 0);
}

TEST_F(GameManagerTest, AMissingLevelTextIsLoggedAndLeavesTheBoardEmpty) {
    GameManager& gm = Play(77);
    EXPECT_TRUE(log.Contains("Levels/77"));
    EXPECT_EQ(board->ChildCount(), 0);
    // The label was never written, because no life count was read. Lives therefore begin at 0, and
    // the 2 added below give exactly 2.
    EXPECT_EQ(life->GetText(), "");
    // The observers are registered all the same: the play goes on.
    Post("AddLife", 2);
    EXPECT_EQ(gm.Lives(), 2);
}

// "B_1 x" has no integer value. The level is refused as a whole: the valid A_1 and C_1 place no
// block and the valid Life line does not reach the label.
TEST_F(GameManagerTest, AnUnreadableLevelTextBuildsNothing) {
    auto& resources = runtime().GetResources();
    Resources::MakeDirectories(resources.DataDirectory() + "/Tavrune/Resources/Levels");
    // The text is written by hand because WriteLevel() takes integers and cannot produce a bad
    // value.
    Resources::WriteTextFile(resources.DataDirectory() + "/Tavrune/Resources/Levels/5.txt",
                             "Level 5\r\nLife 3\r\nA_1 1\r\nB_1 x\r\nC_1 1\r\n");
    Play(5);
    EXPECT_EQ(board->ChildCount(), 0);
    EXPECT_EQ(life->GetText(), "");
    EXPECT_TRUE(log.Contains("level 5 not built"));
}

// The reader's rule stands (absent keys assign nothing), but an empty or cut-off user level is named
// in the log with what it lacks, instead of an unwinnable empty board without a word.
struct PartLevel {
    const char* name;
    std::string text;
    std::vector<std::string> expected; // fragments of the warning, after the file's name
};

// Shown by name in test listings.
void PrintTo(const PartLevel& c, std::ostream* os) {
    *os << c.name;
}

class PartLevelTest : public GameManagerTest, public testing::WithParamInterface<PartLevel> {};

TEST_P(PartLevelTest, IsNamedWithItsMissingKeys) {
    const std::string folder = runtime().GetResources().DataDirectory() + "/Tavrune/Resources/Levels/";
    Resources::MakeDirectories(folder);
    Resources::WriteTextFile(folder + "6.txt", GetParam().text);
    Play(6);
    // The warning must give the full path, which tells the user's file apart from another one of
    // the same number.
    EXPECT_TRUE(log.Contains("the level text " + folder + "6.txt"));
    for (const std::string& fragment : GetParam().expected)
        EXPECT_TRUE(log.Contains(fragment)) << fragment;
    EXPECT_FALSE(log.Contains("not built")) << "the read itself succeeds";
}

// The 58 keys are Level, Life and 56 cells. "Truncated" holds four complete ones (Level, Life,
// A_1, B_1) and the cut "C_" does not count, so 58 - 4 = 54 are lacking. The warning names the
// first 12 and sums up the rest as "and 42 more".
INSTANTIATE_TEST_SUITE_P(
    Levels, PartLevelTest,
    testing::Values(PartLevel{"Empty", "", {"6.txt is empty", "it lacks every key", "(58 of 58 keys)"}},
                    PartLevel{"Blank", "\r\n\r\n", {"6.txt is empty", "(58 of 58 keys)"}},
                    PartLevel{
                        "Truncated",
                        "Level 6\r\nLife 3\r\nA_1 1\r\nB_1 2\r\nC_",
                        {"6.txt is incomplete", "it lacks C_1, D_1, E_1", "and 42 more", "(54 of 58 keys)"}},
                    PartLevel{"LastCellMissing",
                              [] {
                                  // H_7 is the last key written, so cutting the text at its last
                                  // occurrence removes that one key and leaves the other 57
                                  // intact.
                                  std::string whole = game::levels::WriteLevelText(6, 3, {});
                                  return whole.substr(0, whole.rfind("H_7"));
                              }(),
                              {"6.txt is incomplete", "it lacks H_7 (1 of 58 keys)"}}),
    testing_support::CaseName());

// Empty cells are written out as keys too, so a board with a single block still counts as
// complete.
TEST_F(GameManagerTest, AWholeLevelTextBringsNoWarning) {
    play_testing::WriteLevel(8, 8, 3, Cells({{1, 1}}));
    Play(8);
    EXPECT_FALSE(log.Contains("lacks"));
}

// Three of four blocks go, for 10 + 20 + 30 = 60. The fourth keeps the board from being empty, so
// there is no win and LevelWin stays unset.
TEST_F(GameManagerTest, ScoresAddUpWhileBlocksStand) {
    play_testing::WriteLevel(1, 1, 3, Cells({{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    GameManager& gm = Play(1);
    recorder->Clear();
    for (int32_t points : {10, 20, 30})
        BreakOne(points);
    EXPECT_EQ(gm.Scores, 60);
    EXPECT_EQ(score->GetText(), "60");
    EXPECT_EQ(recorder->Count("EndGame"), 0);
    EXPECT_EQ(Store().GetInt(ProgressKeys::LevelWin), 0);
}

TEST_F(GameManagerTest, TheLastBlockWinsInOrderAndFlushes) {
    play_testing::WriteLevel(4, 4, 3, Cells({{1, 1}}));
    Store().SetInt(ProgressKeys::LevelWin, 4);
    // All three stars are stored as taken, but this play takes only 1 and 3. Star 2 must drop to
    // 0: a win overwrites the stars with those of the current play, unlike the score, which keeps
    // its best.
    Store().SetInt(ProgressKeys::ForLevel(ProgressKeys::Star1Level, 4), 1);
    Store().SetInt(ProgressKeys::ForLevel(ProgressKeys::Star2Level, 4), 1);
    Store().SetInt(ProgressKeys::ForLevel(ProgressKeys::Star3Level, 4), 1);
    Play(4);
    Post("SelectStar", 1);
    Post("SelectStar", 3);
    // What the store holds at the moment "EndGame" is delivered.
    std::map<std::string, int32_t> atEndGame;
    // The hook copies the store while "EndGame" is being delivered. That separates what is written
    // before the post (stars and score) from what is written after it (the unlock), which the
    // final state alone could not show.
    recorder->onPost = [&](std::string_view name) {
        if (name == "EndGame") atEndGame = {Store().All().begin(), Store().All().end()};
    };
    recorder->Clear();
    BreakOne(12);

    EXPECT_EQ(recorder->Entries(),
              (std::vector<std::string>{"AddScore:12", "ResetPlayer", "ResetBall", "EndGame"}));
    EXPECT_EQ(atEndGame["Star1_Level_4"], 1);
    EXPECT_EQ(atEndGame["Star2_Level_4"], 0);
    EXPECT_EQ(atEndGame["Star3_Level_4"], 1);
    EXPECT_EQ(atEndGame["Score_Level_4"], 12);
    EXPECT_EQ(atEndGame["LevelWin"], 4) << "the unlock comes after the post";
    EXPECT_EQ(Store().GetInt(ProgressKeys::LevelWin), 5);
    EXPECT_EQ(Stored(ProgressKeys::LevelComplete, 4), 2);

    // Flushed: a store opened afresh from the file finds everything.
    EXPECT_FALSE(Store().Dirty());
    Preferences reopened;
    reopened.Open(Store().Path());
    EXPECT_EQ(reopened.GetInt("LevelWin"), 5);
    EXPECT_EQ(reopened.GetInt("LevelComplete_4"), 2);
    EXPECT_EQ(reopened.GetInt("Score_Level_4"), 12);
    EXPECT_EQ(reopened.GetInt("Star2_Level_4"), 0);
}

struct UnlockCase {
    const char* name;
    int32_t level;
    int32_t storedLevelWin;
    // 2 marks a won level; 0 leaves the key unwritten.
    int32_t storedComplete;
    int32_t expectedLevelWin;
};

// Shown by name in test listings.
void PrintTo(const UnlockCase& c, std::ostream* os) {
    *os << c.name;
}

class GameManagerUnlock : public GameManagerTest, public testing::WithParamInterface<UnlockCase> {};

// A win raises LevelWin by one unless the level's LevelComplete was already 2. The level number
// plays no part: winning level 2 for the first time with LevelWin at 4 still gives 5.
TEST_P(GameManagerUnlock, OneMoreLevelPerFirstWin) {
    const UnlockCase& c = GetParam();
    play_testing::WriteLevel(c.level, c.level, 3, Cells({{1, 1}}));
    Store().SetInt(ProgressKeys::LevelWin, c.storedLevelWin);
    if (c.storedComplete)
        Store().SetInt(ProgressKeys::ForLevel(ProgressKeys::LevelComplete, c.level), c.storedComplete);
    Play(c.level);
    BreakOne(1);
    EXPECT_EQ(Store().GetInt(ProgressKeys::LevelWin), c.expectedLevelWin);
    EXPECT_EQ(Stored(ProgressKeys::LevelComplete, c.level), 2);
}

// "WonBefore" is the case that must not count: its mark is 2, so LevelWin stays at 5. A mark of 1
// is not a win, so the last case goes from 3 to 4.
INSTANTIATE_TEST_SUITE_P(Wins, GameManagerUnlock,
                         testing::Values(UnlockCase{"FirstWinOfLevel4", 4, 4, 0, 5},
                                         UnlockCase{"FirstWinOfAnEarlierLevel", 2, 4, 0, 5},
                                         UnlockCase{"WonBefore", 4, 5, 2, 5},
                                         UnlockCase{"OddMarkCountsAsNotWon", 3, 3, 1, 4}),
                         testing_support::CaseName());

// An "AddScore" on an empty board ends the play again, and the score is stored again as 3 + 1 = 4.
// LevelWin stays at 2 because the first win has already marked the level complete.
TEST_F(GameManagerTest, ASecondEndOfThePlayDoesNotUnlockAgain) {
    play_testing::WriteLevel(1, 1, 3, Cells({{1, 1}}));
    Store().SetInt(ProgressKeys::LevelWin, 1);
    Play(1);
    BreakOne(3);
    recorder->Clear();
    Post("AddScore", 1); // a coin caught after the win, on the empty board
    EXPECT_EQ(recorder->Count("EndGame"), 1);
    EXPECT_EQ(Store().GetInt(ProgressKeys::LevelWin), 2);
    EXPECT_EQ(Stored(ProgressKeys::ScoreLevel, 1), 4);
}

// An equal score of 120 leaves the record as it is; the next point makes 121 and replaces it.
TEST_F(GameManagerTest, TheBestScoreOnlyRises) {
    play_testing::WriteLevel(1, 1, 3, Cells({{1, 1}}));
    Store().SetInt(ProgressKeys::ForLevel(ProgressKeys::ScoreLevel, 1), 120);
    Play(1);
    BreakOne(120);
    EXPECT_EQ(Stored(ProgressKeys::ScoreLevel, 1), 120);
    Post("AddScore", 1);
    EXPECT_EQ(Stored(ProgressKeys::ScoreLevel, 1), 121);
}

TEST_F(GameManagerTest, AStarTakenLastWinsOnlyAtTheNextScore) {
    play_testing::WriteLevel(1, 1, 3, Cells({{1, 5}}));
    Play(1);
    // The block is removed by hand because BreakOne() would post "AddScore", the very message
    // whose absence is tested. "SelectStar" does not run the win test, even with the board already
    // empty.
    GameObject& star = board->Child(0);
    star.Destroy();
    star.SetParent(nullptr, true);
    Post("SelectStar", 1);
    EXPECT_EQ(recorder->Count("EndGame"), 0);
    Post("AddScore", 1);
    EXPECT_EQ(recorder->Count("EndGame"), 1);
    EXPECT_EQ(Stored(ProgressKeys::Star1Level, 1), 1);
}

// With one life, the first loss reaches 0 and the second goes on to -1. Both post "GameOver", so
// the loss test covers zero and below, and the count is not clamped.
TEST_F(GameManagerTest, LosingTheLastLifeEndsThePlayAndARewardRestoresTwo) {
    play_testing::WriteLevel(1, 1, 1, Cells({{1, 1}}));
    GameManager& gm = Play(1);
    recorder->Clear();
    Post("ResLife");
    EXPECT_EQ(gm.Lives(), 0);
    EXPECT_EQ(life->GetText(), "0");
    EXPECT_EQ(recorder->Entries(),
              (std::vector<std::string>{"ResLife", "SoundGameOver", "GameOver", "ResetPlayer", "ResetBall"}));
    Post("ResLife");
    EXPECT_EQ(gm.Lives(), -1);
    EXPECT_EQ(life->GetText(), "-1");
    EXPECT_EQ(recorder->Count("GameOver"), 2);

    recorder->Clear();
    // The panel is switched on first so that finding it inactive afterwards proves the reward
    // closed it.
    state->RewardPanel->SetActive(true);
    gm.ReceiveReward();
    // Lives go from -1 to 2, so the reward sets the count; adding two would have given 1.
    EXPECT_EQ(gm.Lives(), 2);
    EXPECT_EQ(life->GetText(), "2");
    EXPECT_EQ(recorder->Entries(), (std::vector<std::string>{"ResetPlayer", "ResetBall"}));
    EXPECT_FALSE(state->RewardPanel->ActiveSelf());
    EXPECT_EQ(Store().GetInt(ProgressKeys::LevelWin), 0) << "a loss writes nothing";
}

TEST_F(GameManagerTest, ALossAPauseAndARewardWriteNoKey) {
    play_testing::WriteLevel(2, 2, 1, Cells({{1, 1}, {2, 1}}));
    Store().SetInt(ProgressKeys::LevelWin, 3);
    Store().SetInt(ProgressKeys::ForLevel(ProgressKeys::Star1Level, 2), 1);
    Store().SetInt(ProgressKeys::ForLevel(ProgressKeys::ScoreLevel, 2), 7);
    GameManager& gm = Play(2);
    // The snapshot is taken after start-up, so the comparison covers just the steps below.
    // Comparing whole maps also catches a key that is newly added, not merely a changed one.
    const std::map<std::string, int32_t> before(Store().All().begin(), Store().All().end());
    Post("SelectStar", 2);
    BreakOne(30); // a block scored, one still standing
    Post("ResLife");
    Post("ResLife");
    gm.ReceiveReward();
    gm.Pause();
    const std::map<std::string, int32_t> after(Store().All().begin(), Store().All().end());
    EXPECT_EQ(after, before);
}

// The second block stays on the board, so the overflowing score does not also trigger a win.
TEST_F(GameManagerTest, ScoreAndLivesBeyondTheIntegerRangeWrapAndShowTheirSign) {
    play_testing::WriteLevel(1, 1, 3, Cells({{1, 1}, {2, 1}}));
    GameManager& gm = Play(1);
    gm.Scores = 2147483647;
    BreakOne(1);
    // The smallest int32_t is written as a subtraction because 2147483648 does not fit an int, and
    // the minus sign would be applied only afterwards.
    EXPECT_EQ(gm.Scores, -2147483647 - 1);
    EXPECT_EQ(score->GetText(), "-2147483648");
    Post("AddLife", 2147483647);
    // 3 + 2147483647 is 2147483650, which wraps by 2^32 to -2147483646.
    EXPECT_EQ(gm.Lives(), -2147483647 + 1);
    EXPECT_EQ(life->GetText(), "-2147483646");
}

TEST_F(GameManagerTest, ALifeLostWithLivesLeftOnlySendsEverythingBack) {
    play_testing::WriteLevel(1, 1, 3, Cells({{1, 1}}));
    GameManager& gm = Play(1);
    recorder->Clear();
    Post("ResLife");
    EXPECT_EQ(gm.Lives(), 2);
    // Neither "GameOver" nor its sound appears, since two lives are left.
    EXPECT_EQ(recorder->Entries(), (std::vector<std::string>{"ResLife", "ResetPlayer", "ResetBall"}));
    Post("AddLife", 1);
    Post("AddLife", 1);
    EXPECT_EQ(gm.Lives(), 4);
    EXPECT_EQ(life->GetText(), "4");
}

// Both handlers must notice the missing integer, log it and return before touching the score or
// the lives.
TEST_F(GameManagerTest, AHandlerWithoutAnIntegerChangesNothing) {
    play_testing::WriteLevel(1, 1, 3, Cells({{1, 1}}));
    GameManager& gm = Play(1);
    Post("AddScore");
    Post("AddLife");
    EXPECT_EQ(gm.Scores, 0);
    EXPECT_EQ(gm.Lives(), 3);
    EXPECT_TRUE(log.Contains("carries no integer"));
}

TEST_F(GameManagerTest, StarsShowTheirPictureOnceAndOthersChangeNothing) {
    play_testing::WriteLevel(1, 1, 3, Cells({{1, 1}}));
    GameManager& gm = Play(1);
    // 4 and 0 lie just outside the valid star numbers 1 to 3.
    Post("SelectStar", 4);
    Post("SelectStar", 0);
    for (int s = 1; s <= 3; ++s)
        EXPECT_EQ(gm.StarSelected(s), 0);
    EXPECT_EQ(stars[1]->GetSprite(), Sprite("empty"));
    Post("SelectStar", 2);
    Post("SelectStar", 2);
    // Taking the star twice leaves the mark at 1; it is a flag and not a count. Star 2 is
    // stars[1], as the array counts from zero.
    EXPECT_EQ(gm.StarSelected(2), 1);
    EXPECT_EQ(stars[1]->GetSprite(), Sprite("taken2"));
    EXPECT_EQ(stars[0]->GetSprite(), Sprite("empty"));
    EXPECT_EQ(gm.Scores, 0) << "a star gives no score";
}

TEST_F(GameManagerTest, AStarWithoutItsTakenPictureFailsThatStepAndIsNotCounted) {
    play_testing::WriteLevel(1, 1, 3, Cells({{1, 1}}));
    GameManager& gm = Play(1);
    // An empty sprite stands for a picture that was never assigned. The step must fail before the
    // star is counted, or the win would store a star the player never saw light up.
    gm.SpriteStar3 = Sprite();
    Post("SelectStar", 3);
    EXPECT_EQ(gm.StarSelected(3), 0);
    EXPECT_EQ(stars[2]->GetSprite(), Sprite("empty"));
    EXPECT_TRUE(log.Contains("star 3"));
    // The other stars are untouched by it, and the win stores what was really taken.
    Post("SelectStar", 1);
    EXPECT_EQ(gm.StarSelected(1), 1);
    BreakOne(1);
    EXPECT_EQ(Stored(ProgressKeys::Star1Level, 1), 1);
    EXPECT_EQ(Stored(ProgressKeys::Star3Level, 1), 0);
}

// The resets must come before "PauseGame", so that the player and ball are already sent back when
// the pause takes effect.
TEST_F(GameManagerTest, PauseSendsEverythingBackThenPauses) {
    play_testing::WriteLevel(1, 1, 3, Cells({{1, 1}}));
    GameManager& gm = Play(1);
    recorder->Clear();
    gm.Pause();
    EXPECT_EQ(recorder->Entries(),
              (std::vector<std::string>{"SoundButton", "ResetPlayer", "ResetBall", "PauseGame"}));
}

TEST_F(GameManagerTest, WithoutTheGameScreenStateNothingStarts) {
    // Both references are static and do not belong to a scene, so they are cleared explicitly to
    // make sure the manager finds no state.
    game::GuiGlobal::GameState = Ref<game::GuiGlobal>();
    game::PlayScreen::Current = Ref<game::PlayScreen>();
    LoadScene("Bare", [this](Scene& scene) {
        recorder = &play_testing::MakeRecorder(scene);
        level = &scene.CreateObject("Numlevel").AddComponent<Text>();
        manager = &scene.CreateObject("GameManager").AddComponent<GameManager>();
        manager->Numlevel = *level;
    });
    Frames(1);
    EXPECT_TRUE(recorder->posts.empty());
    // A count of 1 shows that the manager gave up before registering its observers, so later posts
    // do not reach a half-started controller.
    EXPECT_EQ(game::NotificationCenter::DefaultCenter().ObserverCount("ResLife"), 1) << "the recorder only";
    EXPECT_TRUE(log.Contains("GameManager"));
}

} // namespace
