// The icon painter: every size shows the tile with the ball and the paddle, the PNG holds exactly the
// painted pixels, and the SVG is one a renderer can draw.
#include "tools/icons/Icon.h"

#include "tests/common/TestRuntime.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

// Checks the icon painter's output by sampling pixels at places worked out from the part lists, so
// the tests follow the layout instead of fixed coordinates. Painted images are read directly,
// while PNG and SVG files go through SDL_image and then Argb, which gives both the same 32-bit
// layout that PixelOf expects. Argb takes ownership of the loaded surface and frees it after
// converting; a failed load passes through as null, so the caller can report the SDL error.
Surface Argb(SDL_Surface* loaded) {
    Surface in(loaded, SDL_FreeSurface);
    if (!in) return Surface(nullptr, SDL_FreeSurface);
    return Surface(SDL_ConvertSurfaceFormat(in.get(), SDL_PIXELFORMAT_ARGB8888, 0), SDL_FreeSurface);
}

uint32_t PixelOf(SDL_Surface* s, int x, int y) {
    // The pitch is in bytes and may be wider than four times the width, so the row is stepped in
    // bytes before the cast. This holds only for four-byte pixels, and x and y are not checked.
    return *reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(s->pixels) + y * s->pitch +
                                              x * 4);
}

int Luminance(engine::Color c) {
    // The weights add up to 10, so the result stays within 0 to 255: red 255, green 128, blue 0
    // gives (765 + 768) / 10 = 153.
    return (c.r * 3 + c.g * 6 + c.b) / 10;
}

engine::Color CentreOf(const engine::ArtImage& img, const tools::IconPart& part) {
    // Parts are measured in fractions of the icon: x 0.25 and w 0.5 on a 48 pixel icon give column
    // 24.
    return img.At(static_cast<int>((part.x + part.w / 2) * img.width),
                  static_cast<int>((part.y + part.h / 2) * img.height));
}

// Returns the first part with that look as a reference into the caller's vector, which must
// outlive it. A missing part throws, which fails the test.
const tools::IconPart& Find(const std::vector<tools::IconPart>& parts, const std::string& look) {
    for (const auto& p : parts)
        if (p.look == look) return p;
    throw std::runtime_error("no " + look + " on the icon");
}

class IconSizes : public testing::TestWithParam<int> {};

TEST_P(IconSizes, TileWithTheBallAboveTheOrangePaddle) {
    const int size = GetParam();
    const engine::ArtImage icon = tools::PaintIcon(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    // Rounded corners are see-through; the tile's middle is solid.
    for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
        EXPECT_LT(icon.At(x, y).a, 16) << "corner " << x << "," << y;
    EXPECT_EQ(icon.At(size / 2, size / 2).a, 255);
    const auto parts = tools::IconPartsFor(size);
    const tools::IconPart& ball = Find(parts, "Ball");
    const tools::IconPart& paddle = Find(parts, "Paddle");
    // y grows downwards, so the ball's lower edge must lie above the paddle's top.
    EXPECT_LT(ball.y + ball.h, paddle.y);
    // A backdrop sample just inside the left edge, halfway down: column 2 at size 16, column 52 at
    // size 512.
    const engine::Color tile = icon.At(size / 10 + 1, size / 2);
    const engine::Color ballMid = CentreOf(icon, ball), paddleMid = CentreOf(icon, paddle);
    EXPECT_GT(Luminance(ballMid), Luminance(tile) + 100) << "the ball stands out from the backdrop";
    EXPECT_GT(paddleMid.r, paddleMid.g + 40) << "the paddle is orange";
    EXPECT_GT(paddleMid.g, paddleMid.b);
}

INSTANTIATE_TEST_SUITE_P(HicolorSizes, IconSizes, testing::Values(16, 24, 32, 48, 64, 128, 256, 512));

// The maskable form: no see-through pixel anywhere (a phone masks it to its own shape), and every
// part inside the middle circle that any mask keeps.
TEST(MaskableIcon, FullBleedWithThePartsInTheSafeCircle) {
    const int size = 192;
    const engine::ArtImage icon = tools::PaintMaskableIcon(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    int seeThrough = 0;
    // Alpha is the top byte of a pixel, so anything but 255 there lets the background through.
    for (uint32_t p : icon.pixels)
        if ((p >> 24) != 255) ++seeThrough;
    EXPECT_EQ(seeThrough, 0);
    const auto parts = tools::MaskablePartsFor(size);
    ASSERT_EQ(parts.size(), tools::IconPartsFor(size).size());
    // The corners are a rectangle's farthest points from the centre, so if all four lie in the
    // circle the whole part does. The small allowance absorbs float rounding.
    for (const tools::IconPart& p : parts)
        for (float x : {p.x, p.x + p.w})
            for (float y : {p.y, p.y + p.h})
                EXPECT_LE(std::hypot(x - 0.5f, y - 0.5f), tools::MaskableSafeRadius + 1e-4f) << p.look;
    const tools::IconPart& ball = Find(parts, "Ball");
    const tools::IconPart& paddle = Find(parts, "Paddle");
    const engine::Color ballMid = CentreOf(icon, ball), paddleMid = CentreOf(icon, paddle);
    // Column 2 is already backdrop here, since this form fills the square right to its edges.
    EXPECT_GT(Luminance(ballMid), Luminance(icon.At(2, size / 2)) + 100)
        << "the ball stands out from the backdrop";
    EXPECT_GT(paddleMid.r, paddleMid.g + 40) << "the paddle is orange";
}

class IconFiles : public testing::Test {
protected:
    void SetUp() override { dir = testing_support::MakeTempDir("icons"); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir;
};

TEST_F(IconFiles, PngHoldsThePaintedPixelsExactly) {
    const engine::ArtImage icon = tools::PaintIcon(48);
    std::string error;
    ASSERT_TRUE(tools::WritePng(icon, dir + "/48.png", error)) << error;
    Surface back = Argb(IMG_Load((dir + "/48.png").c_str()));
    ASSERT_TRUE(back) << IMG_GetError();
    ASSERT_EQ(back->w, 48);
    ASSERT_EQ(back->h, 48);
    int differing = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            // The painted pixels are packed row after row with no padding, so the index is y * 48
            // + x, while the loaded surface has to go by its pitch.
            const uint32_t want = icon.pixels[static_cast<size_t>(y * 48 + x)],
                           got = PixelOf(back.get(), x, y);
            // Fully transparent pixels may lose their colour; their alpha must not.
            if ((want >> 24) == 0 ? (got >> 24) != 0 : got != want) ++differing;
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(IconFiles, UnwritablePathIsReportedNotIgnored) {
    std::string error;
    // The parent folders do not exist, so the write has to fail, and the caller must get both
    // false and a message.
    EXPECT_FALSE(tools::WritePng(tools::PaintIcon(16), dir + "/no/such/folder/16.png", error));
    EXPECT_FALSE(error.empty());
}

TEST_F(IconFiles, SvgDrawsTheSameArrangement) {
    // SDL reads this string in place without copying it, so it must stay alive until the image is
    // loaded.
    const std::string svg = tools::IconSvg();
    // The typed loader closes the memory stream it is given.
    Surface drawn =
        Argb(IMG_LoadTyped_RW(SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size())), 1, "SVG"));
    ASSERT_TRUE(drawn) << IMG_GetError();
    ASSERT_EQ(drawn->w, 512);
    ASSERT_EQ(drawn->h, 512);
    auto at = [&](float x, float y) {
        // x and y are fractions and must stay below 1: a value of 1 would give column or row 512,
        // one past the last.
        const uint32_t v = PixelOf(drawn.get(), static_cast<int>(x * 512), static_cast<int>(y * 512));
        // Unpacks ARGB; each cast keeps only the low byte, so the shifts need no masks.
        return engine::Color{static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8),
                             static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 24)};
    };
    EXPECT_LT(at(0, 0).a, 16);
    EXPECT_EQ(at(0.5f, 0.5f).a, 255);
    const auto parts = tools::IconPartsFor(512);
    const tools::IconPart& ball = Find(parts, "Ball");
    const tools::IconPart& paddle = Find(parts, "Paddle");
    const engine::Color ballMid = at(ball.x + ball.w / 2, ball.y + ball.h / 2);
    const engine::Color paddleMid = at(paddle.x + paddle.w / 2, paddle.y + paddle.h / 2);
    // The margins are looser than for the painted icon, 60 instead of 100 here and red against
    // blue below, because SDL_image draws these shapes, not the painter.
    EXPECT_GT(Luminance(ballMid), Luminance(at(0.1f, 0.5f)) + 60);
    EXPECT_GT(paddleMid.r, paddleMid.b + 40);
}

} // namespace
