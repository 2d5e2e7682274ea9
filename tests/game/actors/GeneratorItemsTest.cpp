// The item generator: drops on a chain of delayed calls in game time, stops with the game and starts
// a new chain on every continue.
#include "tests/common/CaseName.h"
#include "tests/game/actors/ActorFixture.h"

#include "game/actors/GeneratorItems.h"

#include <cmath>
#include <ostream>

using namespace engine;
using game::GeneratorItems;

namespace {

// Drives the item generator through game time and checks when it drops items by counting the
// dropped objects in the scene. Each test makes a generator, runs one frame so that it starts,
// then advances by frames and posts stop or continue messages. Waits end a little before or after
// a due time, so frame rounding cannot change the count.
class Generator : public play_testing::ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        // The empty builder gives a bare object that nothing here removes, so the count of drops
        // only grows within a test.
        runtime().RegisterTemplate("Test/Drop", [](GameObject&) {});
    }
    // A generator with a fixed period of `period` seconds (TimeMin = TimeMax).
    GeneratorItems& MakeGenerator(float period) {
        GameObject& object = scene().CreateObject("GeneratorItems");
        object.SetPosition({3, 12, 0});
        auto& generator = object.AddComponent<GeneratorItems>();
        // Set before the first frame, because the first drop is timed when the generator starts.
        generator.Items = {Prefab("Test/Drop")};
        generator.TimeMin = period;
        generator.TimeMax = period;
        return generator;
    }
    int Drops() { return CountAll("Drop"); }
    // Frames of 1/60 s for `seconds` of game time.
    void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60))); }
};

TEST_F(Generator, DropsAtItsOwnPlaceOncePerPeriod) {
    MakeGenerator(1.0f);
    Frames(1); // starts: the first drop is due one period later
    Seconds(0.9f);
    EXPECT_EQ(Drops(), 0);
    Seconds(0.2f);
    ASSERT_EQ(Drops(), 1);
    EXPECT_EQ(scene().FindAny("Drop")->Position(), Vec3(3, 12, 0));
    // Now about 4.1 s after the start: drops fell due at 1, 2, 3 and 4 s.
    Seconds(3.0f);
    EXPECT_EQ(Drops(), 4);
}

TEST_F(Generator, WithTheDefaultsTheFirstItemComesBetweenTenAndTwentySeconds) {
    GeneratorItems& generator = MakeGenerator(0);
    // Both bounds replace the zero period before the frame that starts the chain.
    generator.TimeMin = 10.25f;
    generator.TimeMax = 20.5f;
    Frames(1);
    Seconds(10.2f);
    EXPECT_EQ(Drops(), 0);
    Seconds(10.4f);
    EXPECT_EQ(Drops(), 1);
}

TEST_F(Generator, EachStopEndsTheChain) {
    for (std::string_view stop : {"EndGame", "GameOver", "PauseGame"}) {
        GeneratorItems& generator = MakeGenerator(1.0f);
        Frames(1);
        Post(stop);
        EXPECT_TRUE(generator.Stopped()) << stop;
        const int before = Drops();
        Seconds(3.0f);
        EXPECT_EQ(Drops(), before) << stop;
        // Removed, with a frame to finish it, so that the next stop message is tried on a fresh
        // generator alone.
        generator.gameObject().Destroy();
        Frames(1);
    }
}

TEST_F(Generator, AContinueBeforeThePendingDropMakesTwoChains) {
    MakeGenerator(1.0f);
    Frames(1);
    Seconds(0.5f);
    Post("PauseGame");
    Post("ContinueGame"); // the old call, due at 1 s, finds the generator running again
    Seconds(0.6f);
    EXPECT_EQ(Drops(), 1);
    // At about 1.6 s: the old chain dropped at 1 s, and the one begun at 0.5 s drops at 1.5 s.
    Seconds(0.5f);
    EXPECT_EQ(Drops(), 2) << "the new chain's first drop";
    // Up to 2.6 s the old chain adds a drop at 2 s and the new one at 2.5 s.
    Seconds(1.0f);
    EXPECT_EQ(Drops(), 4) << "two chains, one drop each per period";
}

TEST_F(Generator, AContinueAfterTheChainEndedStartsOneChain) {
    MakeGenerator(1.0f);
    Frames(1);
    Post("PauseGame");
    Seconds(1.5f); // the pending call ends the chain
    Post("ContinueGame");
    // Only the new chain is left, with drops 1, 2 and 3 s after the continue; two chains would
    // give more.
    Seconds(3.05f);
    EXPECT_EQ(Drops(), 3);
}

TEST_F(Generator, NoItemsIsLoggedAndEndsTheChainUntilContinue) {
    GeneratorItems& generator = MakeGenerator(1.0f);
    generator.Items.clear();
    Frames(1);
    Seconds(1.2f);
    EXPECT_TRUE(log.Contains("no item templates"));
    // An empty queue shows that the failed drop did not schedule another, so filling the list
    // alone restarts nothing.
    EXPECT_EQ(runtime().PendingInvokes(), 0u);
    generator.Items = {Prefab("Test/Drop")};
    Post("ContinueGame");
    Seconds(1.1f);
    EXPECT_EQ(Drops(), 1);
}

struct BadEntryCase {
    const char* name;
    Prefab entry;
    // A fragment looked for in the log, not the whole message.
    std::string_view logged;
};

// Shown by name in test listings.
void PrintTo(const BadEntryCase& c, std::ostream* os) {
    *os << c.name;
}

class GeneratorBadEntry : public Generator, public testing::WithParamInterface<BadEntryCase> {};

TEST_P(GeneratorBadEntry, IsLoggedAndEndsTheChainUntilContinue) {
    GeneratorItems& generator = MakeGenerator(1.0f);
    generator.Items = {GetParam().entry};
    Frames(1);
    Seconds(1.2f);
    EXPECT_TRUE(log.Contains(GetParam().logged));
    EXPECT_EQ(runtime().PendingInvokes(), 0u) << "nothing rescheduled after the failed drop";
    generator.Items = {Prefab("Test/Drop")};
    Post("ContinueGame");
    Seconds(1.1f);
    EXPECT_EQ(Drops(), 1);
}

// An empty entry has no path to report, so a fixed phrase is expected; an unregistered one must be
// logged with its path.
INSTANTIATE_TEST_SUITE_P(Entries, GeneratorBadEntry,
                         testing::Values(BadEntryCase{"Empty", Prefab(), "empty template entry"},
                                         BadEntryCase{"Unknown", Prefab("Test/Nowhere"), "Test/Nowhere"}),
                         testing_support::CaseName());

} // namespace
