// The registry of looks: a registered look is painted in its own colours or recoloured by a tint, an
// empty name is flat, and an unknown name is drawn plainly with one warning.
#include "tests/common/TestRuntime.h"

#include "engine/render/ArtPainter.h"
#include "engine/render/Raster.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

class ArtPainterTest : public testing_support::RuntimeTest {};

const Color White{255, 255, 255, 255};

TEST_F(ArtPainterTest, ARegisteredLookIsPaintedInItsPaletteOrTheTint) {
    EXPECT_FALSE(ArtPainter::Knows("TestStripes"));
    // Left half in the base colour, right half dark: enough to tell palette, tint and size apart.
    ArtPainter::Register("TestStripes", {20, 40, 220, 255}, [](paint::Raster& r, paint::C4 base, bool round) {
        r.Each([&](paint::P p) { return p.x < r.w / 2.0f ? base : paint::Rgb(0, 0, round ? 90 : 10); });
    });
    ASSERT_TRUE(ArtPainter::Knows("TestStripes"));
    ArtImage own = ArtPainter::Paint("TestStripes", 8, 4, White);
    ASSERT_EQ(own.width, 8);
    ASSERT_EQ(own.height, 4);
    EXPECT_EQ(own.At(1, 1), (Color{20, 40, 220, 255}));
    EXPECT_EQ(own.At(6, 1), (Color{0, 0, 10, 255}));
    ArtImage red = ArtPainter::Paint("TestStripes", 8, 4, {220, 30, 30, 255});
    EXPECT_EQ(red.At(1, 1), (Color{220, 30, 30, 255}));
    EXPECT_EQ(ArtPainter::Paint("TestStripes", 8, 4, White, true).At(6, 1), (Color{0, 0, 90, 255}));
    EXPECT_FALSE(log.Contains("no art for the look"));
}

// Pictures too large for one band of the float raster are painted band by band; shapes, glows and
// overlapping layers that cross the bands' edges come out as painted whole, bit for bit.
TEST_F(ArtPainterTest, APicturePaintedInBandsIsThePicturePaintedWhole) {
    auto painter = [](paint::Raster& r, paint::C4 base, bool) {
        using namespace paint;
        r.Each([&](P p) { return Mix(base, Rgb(10, 20, 40), p.y / r.h); });
        const P centre{r.w * 0.4f, r.h * 0.55f};
        r.Glow([&](P p) { return SdCircle(p, centre, r.w * 0.3f); }, Rgb(255, 230, 150, 0.6f), r.w * 0.2f);
        r.Fill(
            [&](P p) {
                return SdRoundBox(p, {r.w * 0.6f, r.h * 0.3f}, {r.w * 0.3f, r.h * 0.2f}, 12);
            },
            Rgb(250, 90, 60, 0.7f), PxBox{0, 100, r.w, 700});
    };
    ArtPainter::Register("TestBands", {30, 110, 150, 255}, painter);
    const int w = 400, h = 900; // 5.8 MB of floats whole: several bands
    paint::Raster whole(w, h);
    painter(whole, paint::FromColor({30, 110, 150, 255}), false);
    const ArtImage expected = whole.ToImage();
    const ArtImage banded = ArtPainter::Paint("TestBands", w, h, White);
    ASSERT_EQ(banded.pixels.size(), expected.pixels.size());
    size_t different = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i)
        if (banded.pixels[i] != expected.pixels[i]) ++different;
    EXPECT_EQ(different, 0u);

    // Handed over band by band (the whole picture never held), the rows are the same, in order.
    std::vector<uint32_t> joined;
    int bands = 0, nextRow = 0;
    ArtPainter::PaintInBands("TestBands", w, h, White, false, [&](const ArtImage& band, int firstRow) {
        EXPECT_EQ(firstRow, nextRow);
        EXPECT_EQ(band.width, w);
        nextRow = firstRow + band.height;
        joined.insert(joined.end(), band.pixels.begin(), band.pixels.end());
        ++bands;
    });
    EXPECT_GT(bands, 1);
    EXPECT_EQ(nextRow, h);
    EXPECT_TRUE(joined == expected.pixels);

    // Painted a band per call, to stop between bands: whole only after the last, and the same.
    ArtPainting painting("TestBands", w, h, White, false);
    int calls = 1;
    while (!painting.PaintBand()) {
        EXPECT_FALSE(painting.Done());
        ++calls;
    }
    EXPECT_EQ(calls, bands);
    EXPECT_TRUE(painting.Done());
    EXPECT_TRUE(painting.Image().pixels == expected.pixels);
}

TEST_F(ArtPainterTest, EmptyNameIsFlat) {
    ArtImage flat = ArtPainter::Paint("", 10, 10, {1, 2, 3, 255});
    EXPECT_EQ(flat.At(0, 0), (Color{1, 2, 3, 255}));
    EXPECT_EQ(flat.At(9, 9), (Color{1, 2, 3, 255}));
}

TEST_F(ArtPainterTest, UnknownNameGetsAPlainLookInItsColourAndOneWarning) {
    ArtImage a = ArtPainter::Paint("NoSuchLook", 40, 40, {40, 200, 60, 255});
    ArtPainter::Paint("NoSuchLook", 40, 40, {40, 200, 60, 255});
    Color mid = a.At(20, 20);
    EXPECT_GT(mid.g, mid.r);
    EXPECT_GT(mid.a, 200);
    int warnings = 0;
    for (const auto& line : log.Lines())
        if (line.find("no art for the look \"NoSuchLook\"") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

// The picture's bytes round each channel as std::lround does, halves and their neighbours included:
// a painted picture must not change by one level anywhere when the conversion gets faster.
TEST_F(ArtPainterTest, ChannelsRoundAsLroundDoes) {
    std::vector<float> values;
    for (int level = 0; level < 256; ++level)
        for (float at : {level - 0.5f, level + 0.0f, level + 0.25f, level + 0.5f}) {
            float v = std::max(at, 0.0f) / 255.0f;
            for (int step = 0; step < 4; ++step) {
                values.push_back(v);
                values.push_back(std::nextafter(v, 0.0f));
                v = std::nextafter(v, 2.0f);
            }
        }
    // Colour at full alpha: the stored colour is the value itself.
    paint::Raster colour(static_cast<int>(values.size()), 1);
    colour.Each([&](paint::P p) {
        const float v = values[static_cast<size_t>(p.x)];
        return paint::C4{v, v, v, 1.0f};
    });
    // Alpha over nothing: the stored alpha is the value itself (from the threshold the raster draws at).
    paint::Raster alpha(static_cast<int>(values.size()), 1);
    alpha.Each([&](paint::P p) { return paint::C4{1, 1, 1, values[static_cast<size_t>(p.x)]}; });
    const ArtImage c = colour.ToImage(), a = alpha.ToImage();
    for (size_t i = 0; i < values.size(); ++i) {
        const long expected = std::lround(std::clamp(values[i], 0.0f, 1.0f) * 255.0f);
        EXPECT_EQ(c.At(static_cast<int>(i), 0).r, expected) << "value " << values[i];
        if (values[i] > 0.001f) {
            EXPECT_EQ(a.At(static_cast<int>(i), 0).a, expected) << "alpha " << values[i];
        }
    }
}

// Partly clear pixels come out in straight colour, divided by their own alpha, the same in the
// conversion's blocks as in its last few pixels (the widths are not multiples of its block).
TEST_F(ArtPainterTest, PartlyClearPixelsComeOutInStraightColour) {
    const std::vector<float> alphas{0.0015f, 0.01f, 0.1f, 1.0f / 3.0f, 0.5f, 0.77f, 0.999f, 1.0f};
    const std::vector<float> colours{0.0f, 0.1f, 0.25f, 0.5f, 2.0f / 3.0f, 0.9f, 1.0f};
    for (int width : {1, 7, 8, 13, 61}) {
        paint::Raster r(width, static_cast<int>(alphas.size()));
        auto colourAt = [&](float x, float shift) {
            return colours[(static_cast<size_t>(x) + static_cast<size_t>(shift)) % colours.size()];
        };
        r.Each([&](paint::P p) {
            return paint::C4{colourAt(p.x, 0), colourAt(p.x, 2), colourAt(p.x, 5),
                             alphas[static_cast<size_t>(p.y)]};
        });
        const ArtImage img = r.ToImage();
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < width; ++x) {
                const float a = alphas[static_cast<size_t>(y)];
                // Over nothing the raster holds colour times alpha; the picture divides it back out.
                auto straight = [&](float v) {
                    return std::lround(std::clamp(v * a * (1.0f / a), 0.0f, 1.0f) * 255.0f);
                };
                const Color got = img.At(x, y);
                const float fx = static_cast<float>(x);
                EXPECT_EQ(got.a, std::lround(a * 255.0f)) << width << " wide, at " << x << "," << y;
                EXPECT_EQ(got.r, straight(colourAt(fx, 0))) << width << " wide, at " << x << "," << y;
                EXPECT_EQ(got.g, straight(colourAt(fx, 2))) << width << " wide, at " << x << "," << y;
                EXPECT_EQ(got.b, straight(colourAt(fx, 5))) << width << " wide, at " << x << "," << y;
            }
    }
}

} // namespace
