// Falling items and the other field pieces they meet: the catch by code with its effects in order,
// items that do nothing, "Destroyer" zones, the paddle's kill zone, star blocks and the floor.
#include "tests/common/CaseName.h"
#include "tests/game/actors/ActorFixture.h"

#include "engine/core/Time.h"
#include "game/actors/Floor.h"
#include "game/actors/ItemStar.h"
#include "game/actors/ItemsDestroyer.h"
#include "game/actors/ItemsManager.h"
#include "scenes/Content.h"
#include "scenes/PlayLayout.h"

#include <ostream>
#include <string>
#include <vector>

using namespace engine;
using game::ItemsManager;

namespace {

// Builds falling items and other field pieces by hand and calls their trigger and collision
// handlers directly instead of waiting for physics to bring them together. A test makes the piece,
// clears the recorder so that earlier posts do not count, passes the handler a tagged object, and
// compares the posts in order. The root objects, the destroy mark and the parent show the rest of
// the result, all within the call and without a frame in between. The table of item kinds outlives
// a test, so one that replaces it must put the game's own back.
class Items : public play_testing::ActorTest {
protected:
    // The default place is the one the tests later hand to SpawnedAt, so an effect spawned where
    // the item is can be found by position.
    ItemsManager& MakeItem(int32_t code, Vec3 at = {2, 5, 0}) {
        GameObject& item = scene().CreateObject("Item");
        item.SetPosition(at);
        auto& manager = item.AddComponent<ItemsManager>();
        manager.CodItems = code;
        manager.Velocity = 3;
        return manager;
    }
    // A new object on each call, so two entries with the same tag come from two different objects.
    GameObject& Tagged(const std::string& tag) {
        GameObject& object = scene().CreateObject(tag + "Object");
        object.SetTag(tag);
        return object;
    }
    // Root objects made since the scene was set up, by name, in order.
    std::vector<std::string> SpawnedAt(Vec3 at) {
        std::vector<std::string> out;
        // Positions are compared exactly, which works because an effect takes over the item's own
        // position unchanged. The item is left out by name: once caught it has no parent and is
        // itself a root at that place.
        for (const auto& root : scene().Roots())
            if (root->Position() == at && root->Name() != "Item") out.push_back(root->Name());
        return out;
    }
};

struct CatchCase {
    const char* name;
    int32_t code;
    std::vector<std::string> posts;   // in order, "SoundItemsCollect" last
    std::vector<std::string> spawned; // root names of the spawned templates, in order
};

// Shown by name in test listings.
void PrintTo(const CatchCase& c, std::ostream* os) {
    *os << c.name;
}

class ItemCatch : public Items, public testing::WithParamInterface<CatchCase> {};

TEST_P(ItemCatch, ThePaddleTakesTheEffectOfTheCode) {
    const CatchCase& c = GetParam();
    ItemsManager& item = MakeItem(c.code);
    GameObject& holder = scene().CreateObject("Holder");
    // Under a parent first, so that the null parent checked below proves the catch detached the
    // item; an item made as a root would pass without that.
    item.gameObject().SetParent(&holder, true);
    recorder->Clear();
    item.OnTriggerEnter(Tagged("Player"));
    EXPECT_EQ(recorder->Entries(), c.posts);
    EXPECT_EQ(SpawnedAt({2, 5, 0}), c.spawned);
    EXPECT_TRUE(item.gameObject().IsDestroyPending());
    EXPECT_EQ(item.gameObject().Parent(), nullptr);
    // Caught once: a second entry before its removal takes nothing more.
    recorder->Clear();
    item.OnTriggerEnter(Tagged("Player"));
    EXPECT_TRUE(recorder->posts.empty());
}

// Code 1 is the one that costs a life and chimes with 1; the four others chime with 2. The order
// inside each list is part of the check: for code 1, "ResLife" must come before the chime and
// "Firework" must be created before "RestLife".
INSTANTIATE_TEST_SUITE_P(
    Codes, ItemCatch,
    testing::Values(CatchCase{"LifeLoss", 1, {"ResLife", "SoundItemsCollect:1"}, {"Firework", "RestLife"}},
                    CatchCase{"ExtraLife", 2, {"AddLife:1", "SoundItemsCollect:2"}, {"1Life"}},
                    CatchCase{"ExtraBall", 3, {"DupliBallPlayer", "SoundItemsCollect:2"}, {"NewBall"}},
                    CatchCase{"Coin", 4, {"AddScore:1", "SoundItemsCollect:2"}, {"1Coin"}},
                    CatchCase{"Speed", 5, {"AddBallForce:350", "SoundItemsCollect:2"}, {"Speed"}}),
    testing_support::CaseName());

TEST_F(Items, FallStraightDownAtTheirSpeed) {
    ItemsManager& item = MakeItem(4, {2, 5, 0});
    Frames(10);
    // Ten frames of 1/60 s at speed 3 make a fall of 0.5, from 5 to 4.5. The tolerance covers the
    // rounding of ten separate steps, while x is never touched and can be compared exactly.
    EXPECT_NEAR(item.gameObject().Position().y, 5 - 10 * Time::DeltaTime() * 3, 1e-4f);
    EXPECT_EQ(item.gameObject().Position().x, 2);
}

TEST_F(Items, AnUnknownCodeDoesNothingAndFallsOnUntilADestroyer) {
    // The two codes just outside the table, one below its first and one above its last.
    for (int32_t code : {0, scenes::content::LastItemCode() + 1}) {
        ItemsManager& item = MakeItem(code);
        recorder->Clear();
        item.OnTriggerEnter(Tagged("Player"));
        EXPECT_TRUE(recorder->posts.empty()) << code;
        EXPECT_FALSE(item.gameObject().IsDestroyPending()) << code;
        // The same item is used again: the ignored paddle must not have marked it as caught, or
        // the destroyer would find nothing to do. Removal here is silent, with no chime.
        item.OnTriggerEnter(Tagged("Destroyer"));
        EXPECT_TRUE(recorder->posts.empty()) << code;
        EXPECT_TRUE(item.gameObject().IsDestroyPending()) << code;
    }
}

TEST_F(Items, ARowWhoseEffectIsMissingIsLoggedAndItsItemCaughtWithTheChimeAlone) {
    const ItemsManager::Kind kinds[] = {{1, "LifeLoss"}, {2, "Nowhere"}};
    // The bad row is logged as soon as the table is set, and once more when such an item is
    // caught. Checks in this test should stay EXPECT: a failing ASSERT would return before the
    // table is restored at the end.
    ItemsManager::SetKinds(kinds);
    EXPECT_TRUE(log.Contains("item code 2: no item effect named \"Nowhere\""));
    ItemsManager& item = MakeItem(2);
    recorder->Clear();
    item.OnTriggerEnter(Tagged("Player"));
    EXPECT_EQ(recorder->Entries(), (std::vector<std::string>{"SoundItemsCollect:2"}));
    EXPECT_TRUE(SpawnedAt({2, 5, 0}).empty());
    EXPECT_TRUE(item.gameObject().IsDestroyPending());
    EXPECT_TRUE(log.Contains("item code 2 has no effect in the item manager"));
    // The game's own table again, for whatever runs next in this process.
    std::vector<ItemsManager::Kind> game;
    for (const scenes::content::ItemKind& row : scenes::content::Items())
        game.push_back({row.code, row.name});
    ItemsManager::SetKinds(game);
}

TEST_F(Items, OtherTagsAreIgnoredAndTagsCompareExactly) {
    ItemsManager& item = MakeItem(4);
    // Near misses in case and a trailing space stand beside real other tags, so a loose comparison
    // would show up here.
    for (const char* tag : {"Ball", "player", "Player ", "destroyer", "Untagged"})
        item.OnTriggerEnter(Tagged(tag));
    EXPECT_TRUE(recorder->posts.empty());
    EXPECT_FALSE(item.gameObject().IsDestroyPending());
}

TEST_F(Items, AnEffectThatCannotBeMadeLeavesTheItemForTheNextEntry) {
    Runtime::Reset();
    // The reset drops the fixture's scene, so the recorder has to be made again in the new one and
    // the pointer moved to it. That scene gets nothing but the recorder.
    LoadScene("Bare", [this](Scene& scene) { recorder = &play_testing::MakeRecorder(scene); });
    ItemsManager& item = MakeItem(2);
    EXPECT_THROW(item.OnTriggerEnter(Tagged("Player")), EngineError);
    // The throw falls between the effect's post and the chime: "AddLife:1" is already out,
    // "SoundItemsCollect" never follows, and the item is not marked for removal.
    EXPECT_EQ(recorder->Entries(), (std::vector<std::string>{"AddLife:1"})) << "what was done stays";
    EXPECT_FALSE(item.gameObject().IsDestroyPending());
}

TEST_F(Items, ThePaddleInTheKillZoneSendsEverythingBack) {
    GameObject& zone = scene().CreateObject("Destroyer");
    auto& destroyer = zone.AddComponent<game::ItemsDestroyer>();
    recorder->Clear();
    // The ball goes first, and its silence shows that the tag decides, before the paddle triggers
    // both resets.
    destroyer.OnTriggerEnter(Tagged("Ball"));
    EXPECT_TRUE(recorder->posts.empty());
    destroyer.OnTriggerEnter(Tagged("Player"));
    EXPECT_EQ(recorder->Entries(), (std::vector<std::string>{"ResetPlayer", "ResetBall"}));
}

TEST_F(Items, AStarBlockLeavesTheBoardThenReportsItsStar) {
    GameObject& star = runtime().Spawn(Prefab(std::string(scenes::layout::BlockStar3)), {5.07f, 10.35f, 0});
    star.SetParent(board, true);
    // Starts at a value no child count can have, so a post that never came is not mistaken for an
    // empty board.
    int boardAtPost = -1;
    // The hook runs while the post is being made, which is the one moment that shows whether the
    // star had already left the board. A check after the call could not tell the order.
    recorder->onPost = [&](std::string_view name) {
        if (name == "SoundStar") boardAtPost = board->ChildCount();
    };
    recorder->Clear();
    star.RequireComponent<game::ItemStar>().OnCollisionEnter(*other);
    EXPECT_EQ(recorder->Entries(), (std::vector<std::string>{"SoundStar:3", "SelectStar:3"}));
    EXPECT_EQ(boardAtPost, 0);
    EXPECT_TRUE(star.IsDestroyPending());
    // The recorder is not cleared before this second contact, so a count of 1 covers both contacts
    // together.
    star.RequireComponent<game::ItemStar>().OnCollisionEnter(*other);
    EXPECT_EQ(recorder->Count("SelectStar:3"), 1) << "taken once";
}

TEST_F(Items, EveryEntryIntoTheFloorIsALostLife) {
    GameObject& floor = scene().CreateObject("Floor");
    auto& rule = floor.AddComponent<game::Floor>();
    recorder->Clear();
    rule.OnTriggerEnter(Tagged("Ball"));
    // Unlike an item or a star, the floor keeps no mark of having been used: two entries give two
    // lost lives.
    rule.OnTriggerEnter(Tagged("Ball"));
    EXPECT_EQ(recorder->Entries(), (std::vector<std::string>{"ResLife", "ResLife"}));
}

} // namespace
