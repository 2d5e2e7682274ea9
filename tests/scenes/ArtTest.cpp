// The game's looks, registered at start-up: every damage stage looks different from the one before,
// the items differ from each other, the looks fill their picture, and a tint recolours them.
#include "tests/common/TestRuntime.h"

#include "engine/render/ArtPainter.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

class ArtTest : public testing_support::GameTest {};

int DifferentPixels(const ArtImage& a, const ArtImage& b) {
    int n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        if (a.pixels[i] != b.pixels[i]) ++n;
    return n;
}

const Color White{255, 255, 255, 255};

TEST_F(ArtTest, EachDamageStageHasItsOwnLook) {
    const std::vector<std::vector<std::string>> kinds = {
        {"Choco", "Choco2"}, {"Solid", "Solid2", "Solid3"}, {"Undes", "Undes2", "Undes3", "Undes4"}};
    for (const auto& stages : kinds)
        for (size_t i = 1; i < stages.size(); ++i) {
            ArtImage before = ArtPainter::Paint(stages[i - 1], 76, 38, White);
            ArtImage after = ArtPainter::Paint(stages[i], 76, 38, White);
            EXPECT_GT(DifferentPixels(before, after), 40) << stages[i - 1] << " -> " << stages[i];
        }
}

TEST_F(ArtTest, KnownLooksAreOpaqueInTheMiddleAndNeedNoWarning) {
    for (const char* name : {"Wire", "Choco", "Solid", "Undes", "StarBlock1", "Ball", "Paddle", "ItemCoin",
                             "ItemLife", "ItemLoseLife", "ItemSpeed", "ItemBall", "Panel", "ButtonFace",
                             "Lock", "StarEarned1", "StarEmpty", "Background"}) {
        EXPECT_TRUE(ArtPainter::Knows(name)) << name;
        ArtImage img = ArtPainter::Paint(name, 64, 64, White);
        EXPECT_GT(img.At(32, 32).a, 100) << name;
    }
    EXPECT_FALSE(log.Contains("no art for the look"));
}

TEST_F(ArtTest, ItemsThatDoDifferentThingsLookDifferent) {
    const std::vector<std::string> items = {"ItemCoin", "ItemLife", "ItemLoseLife", "ItemSpeed", "ItemBall"};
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

} // namespace
