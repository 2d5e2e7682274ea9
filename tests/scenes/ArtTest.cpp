// The game's looks, registered at start-up: every damage stage looks different from the one before,
// the items differ from each other, the looks fill their picture, and a tint recolours them.
#include "tests/common/TestRuntime.h"

#include "engine/render/ArtPainter.h"
#include "scenes/Art.h"
#include "scenes/ArtNames.h"
#include "scenes/Content.h"
#include "scenes/MainScene.h"

#include <cstdlib>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Compares painted looks pixel by pixel, so no reference pictures are needed. ArtPainter::Paint
// makes an image from a look's name, a size and a tint. The tests count differing pixels, sample
// single points, or search the log for the painter's warning. The looks of blocks and items come
// from the content tables, so a new row there is tested without a change here.
class ArtTest : public testing_support::GameTest {};

// Walks a's pixels and indexes b with the same position, so both images must have been painted at
// the same size.
int DifferentPixels(const ArtImage& a, const ArtImage& b) {
    int n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        if (a.pixels[i] != b.pixels[i]) ++n;
    return n;
}

// Passed as the tint where a look's own colours are wanted.
const Color White{255, 255, 255, 255};

TEST_F(ArtTest, EachDamageStageHasItsOwnLook) {
    for (const scenes::content::BlockKind& block : scenes::content::Blocks()) {
        const auto stages = static_cast<size_t>(scenes::content::StageCount(block));
        // Starts at 1 because each stage is compared with the one before it; a block with a single
        // stage compares nothing. At 76 by 38 there are 2888 pixels, of which more than 40 must
        // change.
        for (size_t i = 1; i < stages; ++i) {
            ArtImage before = ArtPainter::Paint(block.looks[i - 1], 76, 38, White);
            ArtImage after = ArtPainter::Paint(block.looks[i], 76, 38, White);
            EXPECT_GT(DifferentPixels(before, after), 40) << block.looks[i - 1] << " -> " << block.looks[i];
        }
    }
}

TEST_F(ArtTest, KnownLooksAreOpaqueInTheMiddleAndNeedNoWarning) {
    std::vector<std::string_view> names = {art::Ball, art::Paddle,      art::Panel,     art::ButtonFace,
                                           art::Lock, art::StarEarned1, art::StarEmpty, art::Background};
    for (const scenes::content::BlockKind& block : scenes::content::Blocks())
        names.insert(names.end(), block.looks.begin(),
                     block.looks.begin() + scenes::content::StageCount(block));
    for (const scenes::content::ItemKind& item : scenes::content::Items())
        names.push_back(item.look);
    for (std::string_view name : names) {
        EXPECT_TRUE(ArtPainter::Knows(name)) << name;
        ArtImage img = ArtPainter::Paint(name, 64, 64, White);
        EXPECT_GT(img.At(32, 32).a, 100) << name;
    }
    // Asked after the loop, so a warning from any of the paints above is caught.
    EXPECT_FALSE(log.Contains("no art for the look"));
}

TEST_F(ArtTest, ItemsThatDoDifferentThingsLookDifferent) {
    std::vector<std::string_view> items;
    for (const scenes::content::ItemKind& item : scenes::content::Items())
        items.push_back(item.look);
    // j starts past i, so each pair is met once and no item meets itself: three items give 0-1,
    // 0-2 and 1-2.
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = i + 1; j < items.size(); ++j)
            EXPECT_GT(DifferentPixels(ArtPainter::Paint(items[i], 48, 48, White),
                                      ArtPainter::Paint(items[j], 48, 48, White)),
                      300)
                << items[i] << " vs " << items[j];
}

TEST_F(ArtTest, ATintRecoloursALook) {
    ArtImage own = ArtPainter::Paint("Wire", 60, 30, White);
    ArtImage red = ArtPainter::Paint("Wire", 60, 30, {220, 30, 30, 255});
    EXPECT_GT(red.At(30, 15).r, red.At(30, 15).b);
    EXPECT_GT(own.At(30, 15).b, own.At(30, 15).r);
}

// The window's splash is the menu in plain fills: each of its blocks sits on a block of the painted
// logo, in that block's colour family, and its gradient runs between the backdrop's own colours.
TEST_F(ArtTest, TheSplashIsTheMenuInPlainFills) {
    const UiRect logo = scenes::MenuLogoRect;
    const Window::Splash splash = scenes::MenuSplash(logo.x, logo.y, logo.w, logo.h);
    const ArtImage painted =
        ArtPainter::Paint("Logo", static_cast<int>(logo.w), static_cast<int>(logo.h), White);
    // Stops here on a wrong count; with no rects the loop below would pass without checking
    // anything.
    ASSERT_EQ(splash.rects.size(), 13u);
    // Compares the colour channels only, each on its own: with by = 60, 200 against 140 passes and
    // 200 against 139 fails. Alpha is left out, hence the separate check below.
    auto near = [](Color a, Color b, int by) {
        return std::abs(a.r - b.r) <= by && std::abs(a.g - b.g) <= by && std::abs(a.b - b.b) <= by;
    };
    for (const Window::Splash::Rect& block : splash.rects) {
        // The splash is laid out at the logo's place, while the painted image starts at 0,0, so
        // the logo's corner is subtracted from the block's centre.
        const int cx = static_cast<int>(block.x + block.w / 2 - logo.x);
        const int cy = static_cast<int>(block.y + block.h / 2 - logo.y);
        const Color at = painted.At(cx, cy);
        EXPECT_EQ(at.a, 255) << "no painted block under the splash's block at " << cx << "," << cy;
        EXPECT_TRUE(near(at, block.colour, 60)) << "at " << cx << "," << cy;
    }
    const ArtImage backdrop = ArtPainter::Paint("MenuBackground", 72, 128, White);
    // Rows 0 and 127 are the first and last of the 128 painted.
    EXPECT_TRUE(near(backdrop.At(36, 0), splash.top, 12));
    EXPECT_TRUE(near(backdrop.At(36, 127), splash.bottom, 12));
}

} // namespace
