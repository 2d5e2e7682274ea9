// Small blocks: every block is its own, aligned and intact until freed, whatever the order of frees;
// a burst that is freed again gives its slabs back; objects made through the blocks live and die as
// objects do.
#include "engine/core/SmallBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct Held {
    unsigned char* block;
    std::size_t bytes;
    unsigned char fill;
};

void Check(const Held& h) {
    for (std::size_t i = 0; i < h.bytes; ++i)
        ASSERT_EQ(h.block[i], h.fill) << "byte " << i << " of a block of " << h.bytes;
}

TEST(SmallBlocks, BlocksAreAlignedApartAndKeptUntilFreedInAnyOrder) {
    std::mt19937 rng(7);
    std::vector<Held> held;
    // Sizes of every class and a few from the heap, interleaved, freed and made again at random.
    for (int round = 0; round < 20000; ++round) {
        if (!held.empty() && rng() % 3 == 0) {
            const std::size_t at = rng() % held.size();
            Check(held[at]);
            small_blocks::Free(held[at].block, held[at].bytes);
            held[at] = held.back();
            held.pop_back();
            continue;
        }
        const std::size_t bytes = 1 + rng() % (small_blocks::MaxBlock + 64);
        auto* block = static_cast<unsigned char*>(small_blocks::Allocate(bytes));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
        const auto fill = static_cast<unsigned char>(round);
        std::memset(block, fill, bytes);
        held.push_back({block, bytes, fill});
    }
    for (const Held& h : held) {
        Check(h);
        small_blocks::Free(h.block, h.bytes);
    }
}

TEST(SmallBlocks, ABurstFreedAgainGivesItsSlabsBack) {
    const std::size_t before = small_blocks::BytesHeld();
    std::vector<void*> burst;
    for (int i = 0; i < 200000; ++i)
        burst.push_back(small_blocks::Allocate(208));
    // Freed in the order the end of a frame frees them: not the order they were made.
    std::shuffle(burst.begin(), burst.end(), std::mt19937(3));
    for (void* block : burst)
        small_blocks::Free(block, 208);
    // A few empty slabs stay for the next burst (512 KiB at most); the rest went back to the heap.
    EXPECT_LE(small_blocks::BytesHeld(), before + 512 * 1024);
}

struct Counted {
    static inline int alive = 0;
    std::string name;
    explicit Counted(std::string n) : name(std::move(n)) { ++alive; }
    ~Counted() { --alive; }
};

TEST(SmallBlocks, SharedObjectsLiveAsLongAsTheirLastOwnerAndWeakOnesSeeThemGo) {
    std::weak_ptr<Counted> watch;
    {
        auto a = MakeShared<Counted>("a long enough name to live on the heap");
        watch = a;
        auto b = a;
        a.reset();
        EXPECT_EQ(Counted::alive, 1);
        EXPECT_EQ(b->name, "a long enough name to live on the heap");
    }
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_TRUE(watch.expired());
    // The block itself goes with the last weak reference.
    watch.reset();
}

} // namespace
