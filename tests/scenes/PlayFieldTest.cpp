// The play tree with real physics, played headless: launches, breaks, lost balls and lives, items
// caught by the paddle, star blocks, whole levels played by the autoplay driver to their end, and the
// same run twice giving the same frames.
#include "tests/common/TestRuntime.h"
#include "tests/game/play/PlayTestSupport.h"

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/Resources.h"
#include "engine/store/Preferences.h"
#include "engine/ui/Widgets.h"
#include "game/actors/BallController.h"
#include "game/actors/GeneratorItems.h"
#include "game/actors/TouchController.h"
#include "game/play/Autoplay.h"
#include "game/play/GameManager.h"
#include "game/play/ProgressKeys.h"
#include "scenes/Content.h"
#include "scenes/Identity.h"
#include "scenes/PlayLayout.h"
#include "scenes/PlayTree.h"
#include "scenes/Templates.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
using game::GameManager;
using play_testing::Cells;
using play_testing::PostRecorder;
namespace layout = scenes::layout;

namespace {

class PlayField : public testing_support::RuntimeTest {
protected:
    // Builds the play tree for the chosen level and lets it start (the board is then built).
    void Open(int32_t level) {
        scenes::RegisterTemplates(runtime());
        scenes::GiveEngineTheGame();
        LoadScene("PlayField", [this, level](Scene& scene) {
            play_testing::MakeGameState(scene, level);
            recorder = &play_testing::MakeRecorder(scene);
            GameObject& game = scene.CreateObject("GAME");
            scenes::BuildPlayTree(scene, game);
        });
        Frames(1);
        manager = GameManager::gamemanager.TryGet();
        ASSERT_NE(manager, nullptr);
        paddle = runtime().CurrentScene().Find("Paddle");
        ball = runtime().CurrentScene().Find("Ball");
        board = runtime().CurrentScene().Find("BlockContend");
    }

    void Launch() {
        runtime().GetInput().SetButtonSource("test", true);
        Frames(1);
        runtime().GetInput().SetButtonSource("test", false);
    }

    std::vector<GameObject*> Balls() {
        std::vector<GameObject*> balls;
        runtime().CurrentScene().ForEachObject([&](GameObject& o) {
            if (o.Tag() == "Ball" && !o.IsDestroyPending()) balls.push_back(&o);
        });
        return balls;
    }

    // Every ball inside the walls (a hair of tolerance for the contact solver).
    bool BallsInside() {
        for (GameObject* b : Balls()) {
            const Vec3 p = b->Position();
            if (std::fabs(p.x) > layout::WallInnerX + 0.05f || p.y > layout::TopInnerY + 0.05f) return false;
        }
        return true;
    }

    const std::string& ScoreText() {
        return runtime().CurrentScene().Find("TextScore")->RequireComponent<Text>().GetText();
    }

    PostRecorder* recorder = nullptr;
    GameManager* manager = nullptr;
    GameObject* paddle = nullptr;
    GameObject* ball = nullptr;
    GameObject* board = nullptr;
};

TEST_F(PlayField, TheMainBallRestsOnThePaddleAsItsFirstChild) {
    play_testing::WriteLevel(1, 1, 3, Cells({{1, 1}}));
    Open(1);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(&paddle->Child(0), ball);
    EXPECT_EQ(paddle->Tag(), "Player");
    EXPECT_TRUE(ball->RequireComponent<Rigidbody>().IsKinematic());
    Frames(30);
    EXPECT_EQ(ball->Parent(), paddle);
}

TEST_F(PlayField, ALaunchedBallCrossesTheFieldInAboutTwoSeconds) {
    play_testing::WriteLevel(1, 1, 3, Cells({{1, 1}}));
    Open(1);
    const float startY = ball->Position().y;
    Launch();
    int frames = 0;
    while (ball->Position().y < startY + 22 && frames < 600) {
        Frames(1);
        ++frames;
    }
    const float seconds = static_cast<float>(frames) / 60.0f;
    EXPECT_GE(seconds, 1.5f);
    EXPECT_LE(seconds, 2.5f);
}

TEST_F(PlayField, ABrokenBlockChangesTheScoreText) {
    // A full bottom row: the launched ball cannot miss it.
    play_testing::WriteLevel(
        1, 1, 3, Cells({{49, 1}, {50, 1}, {51, 1}, {52, 1}, {53, 1}, {54, 1}, {55, 1}, {56, 1}, {1, 3}}));
    Open(1);
    ASSERT_EQ(board->ChildCount(), 9);
    EXPECT_EQ(ScoreText(), "0");
    Launch();
    const int frames = runner.Until([&] { return ScoreText() != "0"; }, 300);
    ASSERT_GE(frames, 0);
    EXPECT_EQ(ScoreText(), "1");
    EXPECT_EQ(board->ChildCount(), 8);
    EXPECT_EQ(recorder->Count("SoundBlockWireDestroy"), 1);
}

TEST_F(PlayField, EachBlockKindTakesItsHitsUnderRealPhysics) {
    // One block of each kind right above the launch point's path; autoplay keeps the ball alive.
    play_testing::WriteLevel(1, 1, 99, Cells({{28, 2}, {29, 3}, {36, 4}, {1, 1}}));
    Open(1);
    runtime().Service<game::Autoplay>().Enable(true);
    runner.Until(
        [&] {
            return recorder->Count("SoundBlockChocoDestroyer") >= 1 && recorder->Count("AddScore:3") >= 1 &&
                   recorder->Count("AddScore:2") >= 1;
        },
        60 * 240);
    EXPECT_EQ(recorder->Count("SoundBlockChocoDestroyer"), 1);
    EXPECT_EQ(recorder->Count("AddScore:2"), 1);
    EXPECT_EQ(recorder->Count("AddScore:3"), 1);
    // Taps: one for the Choco, two for the Solid, three for the Undes; the walls tap too, so at least.
    EXPECT_GE(recorder->Count("SoundBallTap"), 6);
}

// A top row of four-hit blocks: the board outlasts a minute of play.
const std::array<int32_t, 56> ToughTopRow =
    Cells({{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}});

TEST_F(PlayField, ABallInTheFloorCostsALifeAndSendsEverythingBack) {
    play_testing::WriteLevel(1, 1, 3, ToughTopRow);
    Open(1);
    const Vec3 paddleStart = paddle->Position();
    const Vec3 ballStart = ball->Position();
    Launch();
    // Keep the paddle away on the left: the ball comes down elsewhere.
    runtime().GetInput().SetAxisSource("test", -1);
    const int frames = runner.Until([&] { return recorder->Count("ResLife") > 0; }, 60 * 60);
    ASSERT_GE(frames, 0);
    runtime().GetInput().SetAxisSource("test", std::nullopt);
    EXPECT_EQ(manager->Lives(), 2);
    EXPECT_EQ(runtime().CurrentScene().Find("TextLife")->RequireComponent<Text>().GetText(), "2");
    // Back at the start; the held axis has moved the paddle, with the ball, for the rest of that frame.
    const float frameMove = 25.0f / 60.0f;
    EXPECT_NEAR(paddle->Position().x, paddleStart.x, frameMove + 1e-4f);
    EXPECT_EQ(paddle->Position().y, paddleStart.y);
    EXPECT_FLOAT_EQ(ball->Position().x - paddle->Position().x, ballStart.x - paddleStart.x);
    EXPECT_FLOAT_EQ(ball->Position().y, ballStart.y);
    EXPECT_EQ(ball->Parent(), paddle);
    EXPECT_TRUE(ball->RequireComponent<Rigidbody>().IsKinematic());
    Frames(30);
    EXPECT_EQ(recorder->Count("ResLife"), 1) << "a ball at rest stays on the paddle";
}

TEST_F(PlayField, TheLastLifeEndsThePlay) {
    play_testing::WriteLevel(1, 1, 1, ToughTopRow);
    Open(1);
    Launch();
    runtime().GetInput().SetAxisSource("test", -1);
    ASSERT_GE(runner.Until([&] { return recorder->Count("GameOver") > 0; }, 60 * 60), 0);
    std::vector<std::string> tail;
    for (const std::string& p : recorder->Entries())
        if (p == "ResLife" || p == "SoundGameOver" || p == "GameOver" || p == "ResetPlayer" ||
            p == "ResetBall")
            tail.push_back(p);
    EXPECT_EQ(tail,
              (std::vector<std::string>{"ResLife", "SoundGameOver", "GameOver", "ResetPlayer", "ResetBall"}));
    EXPECT_EQ(runtime().Prefs().GetInt(game::ProgressKeys::LevelWin), 0);
    manager->ReceiveReward();
    EXPECT_EQ(manager->Lives(), 2);
}

TEST_F(PlayField, TheExtraBallItemDoublesTheBallsAndTheNextLaunchKeepsOne) {
    play_testing::WriteLevel(1, 1, 3, Cells({{1, 1}}));
    Open(1);
    // The item falls onto the resting paddle and is caught by its trigger.
    const std::weak_ptr<GameObject> item =
        runtime().Spawn(Prefab(std::string(layout::ItemBall)), {0, -7, 0}).weak_from_this();
    ASSERT_GE(runner.Until([&] { return recorder->Count("DupliBallPlayer") > 0; }, 120), 0);
    EXPECT_TRUE(item.expired()) << "caught and removed";
    Frames(5);
    ASSERT_EQ(Balls().size(), 2u);
    // The copy hangs at the start; the launch takes both; when both come back the next launch
    // removes the surplus one resting on the paddle.
    Launch();
    Frames(30);
    for (GameObject* b : Balls())
        EXPECT_TRUE(b->RequireComponent<game::BallController>().IsInGame());
    game::NotificationCenter::DefaultCenter().PostNotification(*recorder, "ResetBall");
    EXPECT_EQ(paddle->ChildCount(), 2);
    Launch();
    Frames(1);
    EXPECT_EQ(Balls().size(), 1u);
    EXPECT_EQ(Balls()[0], ball);
}

TEST_F(PlayField, MissedItemsAreTakenAwayBeforeTheFloorAndCostNothing) {
    // The floor counts whatever enters it: a missed item must be gone before it gets there.
    play_testing::WriteLevel(1, 1, 3, ToughTopRow);
    Open(1);
    std::vector<std::weak_ptr<GameObject>> items;
    // One of each kind, all clear of the paddle.
    const float xs[] = {-6.0f, 3.0f, 4.5f, 6.0f, 7.5f};
    const auto kinds = scenes::content::Items();
    for (size_t i = 0; i < kinds.size(); ++i)
        items.push_back(runtime()
                            .Spawn(Prefab(std::string(kinds[i].path)), {xs[i % std::size(xs)], -6, 0})
                            .weak_from_this());
    recorder->Clear();
    const auto allGone = [&] {
        for (const auto& item : items)
            if (!item.expired()) return false;
        return true;
    };
    ASSERT_GE(runner.Until(allGone, 300), 0);
    Frames(60);
    EXPECT_TRUE(recorder->posts.empty()) << recorder->Entries().front();
    EXPECT_EQ(manager->Lives(), 3);
    EXPECT_EQ(Balls().size(), 1u);
}

TEST_F(PlayField, ASpeedItemIsFelt) {
    play_testing::WriteLevel(1, 1, 3, ToughTopRow);
    Open(1);
    Launch();
    Frames(20);
    Rigidbody& body = ball->RequireComponent<Rigidbody>();
    const Vec3 before = body.Velocity();
    // Dropped onto the paddle, away from the ball.
    runtime().Spawn(Prefab(std::string(layout::ItemSpeed)), {0, -8.5f, 0});
    ASSERT_GE(runner.Until([&] { return recorder->Count("AddBallForce:350") > 0; }, 60), 0);
    Frames(1);
    // Nothing stands in the ball's way meanwhile: the whole boost shows, about 15 units/s per axis,
    // as much again as the launch gave.
    const float boost = 350 * PhysicsWorld::FixedStep / layout::BallMass;
    EXPECT_NEAR(body.Velocity().x - before.x, boost, 0.05f);
    EXPECT_NEAR(body.Velocity().y - before.y, boost, 0.05f);
    EXPECT_GT(boost, before.y);
}

TEST_F(PlayField, AStarBlockSoundsAndSelectsItsStarAndScoresNothing) {
    // The star sits where the launched ball goes first.
    play_testing::WriteLevel(1, 1, 3, Cells({{29, 6}, {1, 1}}));
    Open(1);
    runtime().Service<game::Autoplay>().Enable(true);
    int32_t scoreAtStar = -1;
    recorder->onPost = [&](std::string_view name) {
        if (name == "SoundStar") scoreAtStar = manager->Scores;
    };
    ASSERT_GE(runner.Until([&] { return recorder->Count("SelectStar:2") > 0; }, 60 * 120), 0);
    const std::vector<std::string> posts = recorder->Entries();
    const auto star = std::find(posts.begin(), posts.end(), "SelectStar:2");
    ASSERT_NE(star, posts.begin());
    EXPECT_EQ(*(star - 1), "SoundStar:2");
    EXPECT_EQ(manager->StarSelected(2), 1);
    EXPECT_EQ(manager->Scores, scoreAtStar);
}

TEST_F(PlayField, AStarTakenLastLeavesTheBoardEmptyAndTheNextScoreWins) {
    play_testing::WriteLevel(1, 1, 3, Cells({{29, 6}}));
    Open(1);
    runtime().Service<game::Autoplay>().Enable(true);
    ASSERT_GE(runner.Until([&] { return recorder->Count("SelectStar:2") > 0; }, 60 * 120), 0);
    Frames(30);
    EXPECT_EQ(board->ChildCount(), 0);
    EXPECT_EQ(recorder->Count("EndGame"), 0) << "a star wins nothing";
    // A coin caught now scores on the empty board: that wins, with the star stored.
    runtime().Spawn(Prefab(std::string(layout::ItemCoin)), {paddle->Position().x, -9, 0});
    ASSERT_GE(runner.Until([&] { return recorder->Count("EndGame") > 0; }, 60), 0);
    EXPECT_EQ(recorder->Count("AddScore:1"), 1);
    EXPECT_EQ(runtime().Prefs().GetInt(game::ProgressKeys::ForLevel(game::ProgressKeys::Star2Level, 1)), 1);
}

TEST_F(PlayField, TheOnScreenControlsSteerAndLaunch) {
    play_testing::WriteLevel(1, 1, 3, ToughTopRow);
    Open(1);
    Scene& scene = runtime().CurrentScene();
    GameObject* left = scene.Find("PressLeft");
    GameObject* start = scene.Find("PressStart");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(start, nullptr);
    left->RequireComponent<game::TouchController>().OnPointerDown();
    Frames(12);
    left->RequireComponent<game::TouchController>().OnPointerUp();
    EXPECT_NEAR(paddle->Position().x, -12 * 25.0f / 60.0f, 1e-3f);
    EXPECT_EQ(ball->Parent(), paddle) << "the resting ball rides along";
    start->RequireComponent<game::TouchController>().OnPointerDown();
    Frames(1);
    start->RequireComponent<game::TouchController>().OnPointerUp();
    EXPECT_TRUE(ball->RequireComponent<game::BallController>().IsInGame());
    Frames(10);
    EXPECT_GT(ball->Position().y, paddle->Position().y + 1);
}

TEST_F(PlayField, ThePauseButtonSendsEverythingBackAndStopsTheItems) {
    play_testing::WriteLevel(1, 1, 3, ToughTopRow);
    Open(1);
    Launch();
    Frames(30);
    recorder->Clear();
    runtime().CurrentScene().Find("ButtonPause")->RequireComponent<Button>().Click();
    EXPECT_EQ(recorder->Entries(),
              (std::vector<std::string>{"SoundButton", "ResetPlayer", "ResetBall", "PauseGame"}));
    EXPECT_EQ(ball->Parent(), paddle);
    EXPECT_TRUE(
        runtime().CurrentScene().Find("GeneratorItems")->RequireComponent<game::GeneratorItems>().Stopped());
}

// The outcome of one whole play by the autoplay driver.
struct Outcome {
    int frames = -1;
    int32_t score = 0;
    bool won = false;
    bool lost = false;
    bool stayedInside = true;
    bool operator==(const Outcome&) const = default;
};

class PlayedLevels : public PlayField, public testing::WithParamInterface<int> {
public:
    Outcome Play(int maxFrames) {
        runtime().Service<game::Autoplay>().Enable(true);
        Outcome out;
        for (int f = 0; f < maxFrames; ++f) {
            Frames(1);
            out.stayedInside = out.stayedInside && BallsInside();
            out.won = recorder->Count("EndGame") > 0;
            out.lost = recorder->Count("GameOver") > 0;
            if (out.won || out.lost) {
                out.frames = f + 1;
                break;
            }
        }
        out.score = manager->Scores;
        return out;
    }
};

// Ten minutes of game time at most per level.
constexpr int MaxFramesPerLevel = 60 * 60 * 10;

TEST_P(PlayedLevels, EndsInAWinOrALossWithEveryBallInside) {
    const int level = GetParam();
    Open(level);
    ASSERT_GT(board->ChildCount(), 0);
    const Outcome out = Play(MaxFramesPerLevel);
    EXPECT_GT(out.frames, 0) << "level " << level << " did not end";
    RecordProperty("frames", out.frames);
    RecordProperty("score", out.score);
    RecordProperty("won", out.won ? 1 : 0);
    EXPECT_TRUE(out.stayedInside) << "level " << level;
    if (out.won) {
        const int32_t n = manager->Level();
        auto& store = runtime().Prefs();
        EXPECT_EQ(store.GetInt(game::ProgressKeys::ForLevel(game::ProgressKeys::LevelComplete, n)), 2);
        EXPECT_EQ(store.GetInt(game::ProgressKeys::ForLevel(game::ProgressKeys::ScoreLevel, n)), out.score);
        EXPECT_EQ(store.GetInt(game::ProgressKeys::LevelWin), 1);
        for (int star = 1; star <= 3; ++star)
            EXPECT_EQ(store.GetInt(game::ProgressKeys::ForLevel(game::ProgressKeys::StarLevel(star), n)),
                      manager->StarSelected(star))
                << "level " << level << " star " << star;
        EXPECT_FALSE(store.Dirty());
    }
}

INSTANTIATE_TEST_SUITE_P(Packaged, PlayedLevels, testing::Range(1, 31));

TEST_F(PlayedLevels, TheSameSeedPlaysTheSameGame) {
    Open(1);
    const Outcome first = Play(MaxFramesPerLevel);
    // A second runtime, afresh, with the same seed.
    TearDown();
    SetUp();
    Open(1);
    const Outcome second = Play(MaxFramesPerLevel);
    EXPECT_GT(first.frames, 0);
    EXPECT_EQ(first, second);
}

} // namespace
