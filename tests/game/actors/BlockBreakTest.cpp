// The four block kinds: hits before the break with their taps and looks, the break sequence with its
// effects and posts in order, the board container already without the block at "AddScore", and the
// walls' splash and tap.
#include "tests/common/CaseName.h"
#include "tests/game/actors/ActorFixture.h"

#include "engine/render/Renderer.h"
#include "game/actors/BallController.h"
#include "game/actors/ChocoBlock.h"
#include "game/actors/SolidBlock.h"
#include "game/actors/TapSound.h"
#include "game/actors/UndesBlock.h"
#include "game/actors/WireBlock.h"
#include "scenes/ArtNames.h"
#include "scenes/PlayLayout.h"

#include <ostream>
#include <string>
#include <vector>

using namespace engine;
using play_testing::ActorTest;

namespace {

// Collides blocks and a wall by calling OnCollisionEnter directly, then judges the result by the
// posts the recorder collected, the material shown, the objects spawned at the scene root and the
// destroy state. The kind test runs one body over table rows, each giving the looks, effects,
// score and sound expected of that kind. A contact takes full effect within the call, so frames
// are run only to let balls start or to let a broken block be removed. Tests that compare the
// whole list of posts clear the recorder just before the contact.
struct KindCase {
    const char* name;
    std::string_view templatePath;
    // The length sets how many hits the block survives: Undes has three looks, so its fourth hit
    // breaks it, while Wire has none and breaks on the first.
    std::vector<std::string_view> looks; // the look after each hit that does not break
    std::string_view particle;           // root name of the kind's particle template
    std::string_view coin;               // root name of the floating text
    int32_t score;
    std::string_view breakSound;
};

// Shown by name in test listings.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

// The block becomes a child of the board after the spawn, so on an otherwise empty board
// ChildCount() is 1 until the block detaches itself.
GameObject& PlaceBlock(GameObject& board, std::string_view path, Vec3 at) {
    GameObject& block = Runtime::Get().Spawn(Prefab(std::string(path)), at);
    block.SetParent(&board, true);
    return block;
}

// Hands the contact to each component in turn, so a test needs neither the block's class nor a
// physics step. An exception from a component ends the loop and reaches the caller, which the
// EXPECT_THROW checks depend on.
void Hit(GameObject& block, GameObject& by) {
    for (auto& component : block.Components())
        component->OnCollisionEnter(by);
}

class BlockKinds : public ActorTest, public testing::WithParamInterface<KindCase> {};
class Blocks : public ActorTest {};
class Walls : public ActorTest {};

TEST_P(BlockKinds, TakesItsHitsThenBreaks) {
    const KindCase& c = GetParam();
    GameObject& block = PlaceBlock(*board, c.templatePath, {-1.0f, 3.09f, 0});
    // No child count can be -1, so the later comparison with 0 also fails if "AddScore" was never
    // posted.
    int boardAtScore = -1;
    // The count has to be read while the post is being made: once Hit returns it is 0 whether the
    // block left before or after scoring. The name arrives here without the value, "AddScore" and
    // not "AddScore:1".
    recorder->onPost = [&](std::string_view name) {
        if (name == "AddScore") boardAtScore = board->ChildCount();
    };
    for (std::string_view look : c.looks) {
        recorder->Clear();
        Hit(block, *other);
        EXPECT_EQ(recorder->Entries(), (std::vector<std::string>{"SoundBallTap"}));
        EXPECT_EQ(block.RequireComponent<Renderer>().GetMaterial().name, look);
        EXPECT_FALSE(block.IsDestroyPending());
    }
    recorder->Clear();
    Hit(block, *other);
    // The whole list is compared, so a tap sound on the breaking hit would fail, as would the
    // break sound coming before the score.
    EXPECT_EQ(recorder->Entries(),
              (std::vector<std::string>{"AddScore:" + std::to_string(c.score), std::string(c.breakSound)}));
    EXPECT_EQ(boardAtScore, 0) << "the block leaves the board before it scores";
    EXPECT_TRUE(block.IsDestroyPending());
    EXPECT_EQ(block.Parent(), nullptr);
    EXPECT_EQ(block.Position(), Vec3(-1.0f, 3.09f, 0));
    // The three effects, each at the block's place.
    const std::vector<std::string> expected = {"Firework", std::string(c.particle), std::string(c.coin)};
    // Names are collected in the order of the scene's roots, so the comparison below checks the
    // spawn order and also that each effect was made exactly once.
    std::vector<std::string> spawned;
    for (const auto& root : scene().Roots())
        for (const std::string& name : expected)
            if (root->Name() == name) {
                spawned.push_back(name);
                EXPECT_EQ(root->Position(), Vec3(-1.0f, 3.09f, 0)) << name;
            }
    EXPECT_EQ(spawned, expected);

    // A further contact in the same frame (a second ball) breaks and scores nothing again.
    recorder->Clear();
    // The reference is still valid because no frame has run since the break; the block is only
    // marked for removal.
    Hit(block, *other);
    EXPECT_TRUE(recorder->posts.empty());
    // After the frame `block` may no longer be used. The weak pointer also shows that nothing else
    // keeps the object alive.
    const std::weak_ptr<GameObject> watched = block.weak_from_this();
    Frames(1);
    EXPECT_TRUE(watched.expired()) << "removed at the end of the frame";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BlockKinds,
    testing::Values(
        KindCase{"Wire", scenes::layout::BlockWire, {}, "ParticleWire", "1Coin", 1, "SoundBlockWireDestroy"},
        KindCase{"Choco",
                 scenes::layout::BlockChoco,
                 {art::Choco2},
                 "ParticleChoco",
                 "1Coin",
                 1,
                 "SoundBlockChocoDestroyer"},
        KindCase{"Solid",
                 scenes::layout::BlockSolid,
                 {art::Solid2, art::Solid3},
                 "ParticleSolid",
                 "2Coin",
                 2,
                 "SoundBlockWireDestroy"},
        KindCase{"Undes",
                 scenes::layout::BlockUndes,
                 {art::Undes2, art::Undes3, art::Undes4},
                 "ParticleUndes",
                 "3Coin",
                 3,
                 "SoundBlockWireDestroy"}),
    testing_support::CaseName());

// In the table each coin name agrees with its score, so those rows cannot tell which of the two
// picks the text. A score of 5 on an Undes block separates them: 5 is posted, yet "3Coin" appears.
TEST_F(Blocks, TheFloatingTextGoesByKindNotByScore) {
    GameObject& block = PlaceBlock(*board, scenes::layout::BlockUndes, {0, 0, 0});
    block.RequireComponent<game::UndesBlock>().Score = 5;
    for (int i = 0; i < 4; ++i)
        Hit(block, *other);
    EXPECT_EQ(recorder->Count("AddScore:5"), 1);
    EXPECT_EQ(CountAll("3Coin"), 1);
}

TEST_F(Blocks, AnEffectThatCannotBeMadeLeavesTheBlockForTheNextHit) {
    // A hand-made block whose effect templates do not exist in this runtime.
    Runtime::Reset();
    runtime().GetResources().SetDataDirectory(dataDir);
    // The fixture's pointers still refer to objects of the runtime before the reset, so they are
    // set anew before anything uses them.
    LoadScene("Bare", [this](Scene& scene) {
        recorder = &play_testing::MakeRecorder(scene);
        board = &scene.CreateObject("BlockContend");
        other = &scene.CreateObject("Other");
    });
    GameObject& block = scene().CreateObject("Block", board);
    block.AddComponent<Renderer>();
    auto& solid = block.AddComponent<game::SolidBlock>();
    // Two more materials cover the two hits that do not break, which makes the third hit the
    // breaking one.
    solid.Material2 = Material("two");
    solid.Material3 = Material("three");
    Hit(block, *other);
    Hit(block, *other);
    EXPECT_THROW(Hit(block, *other), EngineError);
    EXPECT_EQ(solid.Hits(), 3);
    // The effects must be made before the block detaches, scores or marks itself destroyed; a
    // throw then leaves it in play with only the hit counted.
    EXPECT_EQ(block.Parent(), board);
    EXPECT_FALSE(block.IsDestroyPending());
    EXPECT_EQ(recorder->Count("AddScore:2"), 0);
    // The next contact runs the break again (and fails again, here, for the same reason).
    EXPECT_THROW(Hit(block, *other), EngineError);
    // The count goes past 3, so the break condition has to hold for later hits too. A test for
    // exactly 3 would leave this block unbreakable after one failure.
    EXPECT_EQ(solid.Hits(), 4);
}

TEST_F(Walls, AWallAsksEveryBallForASplashAndTapsOnce) {
    std::vector<GameObject*> balls;
    for (int i = 0; i < 3; ++i) {
        GameObject& ball = scene().CreateObject("Ball" + std::to_string(i));
        ball.SetPosition({static_cast<float>(i), 2, 0});
        // Kinematic balls keep their places during the start frame, which the exact splash
        // positions below need.
        ball.AddComponent<Rigidbody>().isKinematic = true;
        ball.AddComponent<game::BallController>();
        balls.push_back(&ball);
    }
    GameObject& wall = scene().CreateObject("Wall");
    auto& tap = wall.AddComponent<game::TapSound>();
    Frames(1); // the balls start and register
    recorder->Clear();
    tap.OnCollisionEnter(*balls[0]);
    EXPECT_EQ(recorder->Entries(), (std::vector<std::string>{"ActiEfectSplash", "SoundBallTap"}));
    std::vector<Vec3> splashes;
    for (const auto& root : scene().Roots())
        if (root->Name() == "Splash") splashes.push_back(root->Position());
    // Only the first ball touched the wall, yet there is one splash at each ball's place: the
    // single "ActiEfectSplash" post reaches all three.
    EXPECT_EQ(splashes, (std::vector<Vec3>{{0, 2, 0}, {1, 2, 0}, {2, 2, 0}}));
}

} // namespace
