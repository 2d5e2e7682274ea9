// Rows of a linear stretch made one at a time against SDL's stretch of the whole picture: the same
// pixels, for shrinking and growing, on each side alone, at the smallest sizes and at the play field's.
#include "engine/render/LinearRows.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

using namespace engine;

namespace {

struct Stretch {
    int fromW, fromH, toW, toH;
};

void PrintTo(const Stretch& s, std::ostream* os) {
    *os << s.fromW << "x" << s.fromH << " to " << s.toW << "x" << s.toH;
}

class LinearRowsTest : public testing::TestWithParam<Stretch> {};

TEST_P(LinearRowsTest, MakeTheRowsSdlMakesOfTheWholePicture) {
    const auto [fromW, fromH, toW, toH] = GetParam();
    // Every channel of every pixel different, edges and all.
    std::vector<uint32_t> picture(static_cast<size_t>(fromW) * fromH);
    uint32_t seed = 12345;
    for (uint32_t& p : picture) {
        seed = seed * 22695477u + 1u;
        p = seed ^ (seed >> 13);
    }
    std::vector<uint32_t> sdls(static_cast<size_t>(toW) * toH), ours(sdls.size(), 0);
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(picture.data(), fromW, fromH, 32, fromW * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* to =
        SDL_CreateRGBSurfaceWithFormatFrom(sdls.data(), toW, toH, 32, toW * 4, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(from && to);
    ASSERT_EQ(SDL_SoftStretchLinear(from, nullptr, to, nullptr), 0) << SDL_GetError();
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);

    const LinearRows rows(fromW, fromH, toW, toH);
    ASSERT_TRUE(rows.MatchesSdl()) << "this machine's SDL stretches as the rows do";
    int lastUpper = 0, lastLower = 0;
    for (int y = 0; y < toH; ++y) {
        const int upper = rows.UpperRow(y), lower = rows.LowerRow(y);
        ASSERT_TRUE(upper >= 0 && lower < fromH && upper <= lower && lower <= upper + 1) << "row " << y;
        // Rows are asked for top to bottom, as a picture painted in bands hands them over.
        EXPECT_TRUE(upper >= lastUpper && lower >= lastLower) << "row " << y;
        lastUpper = upper;
        lastLower = lower;
        rows.Make(y, picture.data() + static_cast<size_t>(upper) * fromW,
                  picture.data() + static_cast<size_t>(lower) * fromW,
                  ours.data() + static_cast<size_t>(y) * toW);
    }
    int different = 0;
    for (size_t i = 0; i < ours.size(); ++i)
        different += ours[i] != sdls[i];
    EXPECT_EQ(different, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LinearRowsTest,
                         testing::Values(Stretch{696, 1120, 688,
                                                 1115}, // the play field, painted a little larger than shown
                                         Stretch{37, 1160, 37, 1152}, // a wall: one side as painted
                                         Stretch{768, 37, 763, 37},   //
                                         Stretch{29, 19, 100, 77},    // grown
                                         Stretch{300, 10, 7, 3},      // shrunk far
                                         Stretch{50, 40, 17, 90},     // shrunk across, grown down
                                         Stretch{2, 2, 9, 5},         // the smallest pictures
                                         Stretch{2, 1, 3, 4}, Stretch{5, 3, 1, 1}));

} // namespace
