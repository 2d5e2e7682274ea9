// Random numbers: a closed float range, a half-open integer range, one seedable generator.
#include "tests/common/TestRuntime.h"

#include "engine/core/Random.h"

#include <cmath>
#include <limits>
#include <set>
#include <vector>

using namespace engine;

namespace {

class RandomTest : public testing_support::RuntimeTest {};

TEST_F(RandomTest, IntegersComeFromTheHalfOpenRange) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::RangeInt(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(Random::RangeInt(4, 4), 4);
    EXPECT_EQ(Random::RangeInt(4, 2), 4);
    EXPECT_EQ(Random::RangeInt(7, 8), 7);
}

TEST_F(RandomTest, FloatsComeFromTheClosedRangeEndsIncluded) {
    for (int i = 0; i < 2000; ++i) {
        const float v = Random::RangeFloat(-1.5f, 2.0f);
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 2.0f);
    }
    // A range two floats wide: both ends come up.
    const float low = 1.0f;
    const float high = std::nextafter(low, 2.0f);
    std::set<float> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(Random::RangeFloat(low, high));
    EXPECT_EQ(seen, (std::set<float>{low, high}));
    EXPECT_EQ(Random::RangeFloat(3.0f, 3.0f), 3.0f);
    // Large values: the upper end stays reachable and is never passed.
    for (int i = 0; i < 100; ++i)
        ASSERT_LE(Random::RangeFloat(1e30f, 3e30f), 3e30f);
    // A range wider than the largest float still gives numbers inside it.
    const float big = std::numeric_limits<float>::max();
    for (int i = 0; i < 100; ++i) {
        const float v = Random::RangeFloat(-big, big);
        ASSERT_TRUE(std::isfinite(v));
    }
}

TEST_F(RandomTest, TheSameSeedRepeatsTheSameSequence) {
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 20; ++i) {
            out.push_back(Random::RangeFloat(0, 1));
            out.push_back(static_cast<float>(Random::RangeInt(0, 1000)));
        }
        return out;
    };
    Random::Seed(99);
    const auto first = draw();
    Random::Seed(99);
    EXPECT_EQ(draw(), first);
    Random::Seed(100);
    EXPECT_NE(draw(), first);
}

} // namespace
