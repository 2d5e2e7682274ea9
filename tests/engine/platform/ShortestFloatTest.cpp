// The printf-made shortest float text must match std::to_chars character for character, since scene
// dumps from the browser build (which has no floating-point to_chars) are compared with desktop ones.
#include "engine/platform/ShortestFloat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Gives the expected text. Without a format argument, to_chars writes the fewest digits that read
// back as the same float, in the shorter of fixed and scientific notation, fixed on a tie: 100000
// becomes 1e+05. It writes no terminating zero, so the string ends at result.ptr.
std::string ByToChars(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string ByPrintf(float value) {
    std::string out;
    // The call appends, so out has to start empty for the result to be this value's text alone.
    engine::platform::AppendShortestFloatByPrintf(out, value);
    return out;
}

class ShortestFloatTest : public ::testing::TestWithParam<float> {};

// Each listed value runs as a test of its own, so one failing edge does not hide the others.
TEST_P(ShortestFloatTest, MatchesToChars) {
    EXPECT_EQ(ByPrintf(GetParam()), ByToChars(GetParam()));
}

// Edges of the fixed/scientific choice, exponents of one and two digits, the limits of float.
INSTANTIATE_TEST_SUITE_P(
    Edges, ShortestFloatTest,
    ::testing::Values(0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 0.1f, 0.2f, 1.5f, 3.14159274f, 10.0f, 100.0f, 1000.0f,
                      12345.0f, 100000.0f, 1000000.0f, 1234567.0f, 12345678.0f, 1e7f, 1e8f, 1e10f, 1e20f,
                      1e38f, 0.001f, 0.0001f, 0.00012f, 0.000123f, 1e-5f, 1.5e-5f, 1e-10f, 1e-38f, 1e-45f,
                      720.0f, 1280.0f, -4.8f, 16777216.0f, 16777217.0f, 0.333333343f, 2.5e-3f,
                      std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                      std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()));

// The fixed seed repeats the same patterns on each run. Random bits, unlike random numbers in a
// range, spread over all exponents.
TEST(ShortestFloat, MatchesToCharsOnRandomBitPatterns) {
    std::mt19937 random(7);
    int compared = 0;
    for (int i = 0; i < 200000; ++i) {
        const uint32_t bits = random();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        // About one pattern in 256 is a NaN and is left out; infinities are still compared.
        if (std::isnan(value)) continue;
        ASSERT_EQ(ByPrintf(value), ByToChars(value)) << "bits " << bits;
        ++compared;
    }
    // Fails if every pattern was skipped, when the loop would have checked nothing.
    EXPECT_GT(compared, 0);
}

TEST(ShortestFloat, DoublesMatchToCharsOnRandomBitPatterns) {
    std::mt19937_64 random(11);
    for (int i = 0; i < 100000; ++i) {
        const uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isnan(value)) continue;
        // Room to spare: even the largest double written out in full has 309 digits.
        char buffer[400];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        std::string printed;
        engine::platform::AppendShortestDoubleByPrintf(printed, value);
        ASSERT_EQ(printed, std::string(buffer, result.ptr)) << "bits " << bits;
    }
    // Zero, round numbers and both ends of the range, which random patterns would hardly ever hit.
    for (double value :
         {0.0, 1.0, 0.1, 1e21, 1e22, 123456789012345680.0, 5e-324, 1.7976931348623157e308, 0.3}) {
        char buffer[400];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        std::string printed;
        engine::platform::AppendShortestDoubleByPrintf(printed, value);
        EXPECT_EQ(printed, std::string(buffer, result.ptr));
    }
}

TEST(ShortestFloat, MatchesToCharsOnGameSizedValues) {
    // Positions and sizes as scenes hold them: hundredths over a few thousand units.
    for (int i = -300000; i <= 300000; i += 7) {
        // These integers are exact in a float, so only the division rounds: -299993 gives the
        // float nearest -2999.93.
        const float value = static_cast<float>(i) / 100.0f;
        ASSERT_EQ(ByPrintf(value), ByToChars(value)) << i;
    }
}

} // namespace
