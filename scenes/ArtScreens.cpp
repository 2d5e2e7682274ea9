// The looks of the screens: the menu and map backdrops, panels, buttons, icons, stars, the lock, the
// logo, the editor's cells and the house ads.
#include "scenes/Art.h"

#include "scenes/ArtKit.h"
#include "scenes/ArtNames.h"

#include "engine/ads/AdOverlay.h"
#include "engine/render/ArtPainter.h"
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace scenes {

namespace {

using namespace artkit;
using engine::ArtImage;
using engine::Color;

// Paints the screens' pictures from code and registers each one under a name with
// engine::ArtPainter, through the three functions that RegisterScreenArt runs. A painter is given
// a raster, a base colour and a round flag, and lays shapes over one another, so later fills cover
// earlier ones. Shapes are distance functions, negative inside: min joins two, max keeps their
// overlap. MenuSplash paints nothing; it describes the menu's gradient and logo wall as plain
// colours and rectangles. It shares the menu colours and the logo's measures with the painters, so
// a change to those moves both together.
void PaintButtonFace(Raster& r, C4 base, bool round) {
    if (round) {
        float radius = std::min(r.w, r.h) / 2.0f - 0.75f;
        P c{r.w / 2.0f, r.h / 2.0f};
        r.Fill([&](P p) { return SdCircle(p, c, radius); },
               [&](P p) { return Mix(Shade(base, 0.3f), Shade(base, -0.4f), p.y / r.h); });
        // The gloss covers only the upper half: p.y - c.y is negative above the centre, and max
        // keeps what lies inside both shapes.
        r.Fill([&](P p) { return std::max(SdCircle(p, c, radius - 2.5f), p.y - c.y); }, C4{1, 1, 1, 0.18f});
        // The rim spans radius - 2 to radius, so it ends exactly at the face's edge.
        r.Fill([&](P p) { return std::fabs(SdCircle(p, c, radius - 1.0f)) - 1.0f; },
               WithAlpha(Shade(base, -0.6f), 0.8f));
        return;
    }
    PaintTile(r, base, 0.35f, 0.35f);
}

// Sizes follow the shorter side, so the lock keeps its proportions on a raster that isn't square.
// The shackle goes first because the body must cover its cut ends: with s = 100 the shackle stops
// 2 below the centre, while the body starts 11 above it.
void PaintLock(Raster& r, C4 base) {
    float s = std::min(r.w, r.h);
    P c{r.w / 2.0f, r.h / 2.0f};
    P bodyC{c.x, c.y + s * 0.14f};
    P half{s * 0.32f, s * 0.25f};
    // Shackle: the upper half of a ring.
    float ringR = s * 0.2f, th = s * 0.065f;
    P ringC{c.x, c.y - s * 0.1f};
    r.Fill(
        [&](P p) { return std::max(std::fabs(SdCircle(p, ringC, ringR)) - th, p.y - (ringC.y + s * 0.12f)); },
        [&](P p) {
            return Mix(Rgb(230, 232, 240), Rgb(130, 135, 150), (p.x - ringC.x + ringR) / (2 * ringR));
        });
    r.Fill([&](P p) { return SdRoundBox(p, bodyC, half, s * 0.07f); },
           [&](P p) {
               return Mix(Shade(base, 0.35f), Shade(base, -0.35f), (p.y - bodyC.y + half.y) / (2 * half.y));
           });
    // Adding 0.7 before fabs puts the whole line inside the body, from its edge to 1.4 pixels in.
    r.Fill([&](P p) { return std::fabs(SdRoundBox(p, bodyC, half, s * 0.07f) + 0.7f) - 0.7f; },
           WithAlpha(Shade(base, -0.6f), 0.9f));
    // Keyhole.
    C4 hole = Rgb(40, 30, 20);
    r.Fill(
        [&](P p) {
            // A circle joined to a thickened segment; both hang from bodyC, so the keyhole moves
            // with the body.
            return std::min(SdCircle(p, {bodyC.x, bodyC.y - s * 0.04f}, s * 0.055f),
                            SdSegment(p, {bodyC.x, bodyC.y - s * 0.02f}, {bodyC.x, bodyC.y + s * 0.11f}) -
                                s * 0.025f);
        },
        hole);
}

// The menu's backdrop colours.
constexpr Color MenuColour{30, 110, 150, 255};
C4 MenuBottom(C4 top) {
    return Mix(Shade(top, -0.5f), Rgb(60, 20, 90), 0.5f);
}

// The logo's wall: five columns, three rows with two gaps in the last, in five bright colours.
const C4 LogoColours[] = {Rgb(255, 95, 95), Rgb(255, 190, 60), Rgb(90, 200, 110), Rgb(70, 170, 240),
                          Rgb(170, 110, 240)};
constexpr int LogoCols = 5, LogoRows = 3;
// Shared by PaintLogo and MenuSplash, so both leave out the same two cells and show 13 blocks.
bool LogoGap(int x, int y) {
    return y == LogoRows - 1 && (x == 1 || x == 3);
}
// The extra 0.8 of a block is the side margin, 0.4 on each side: a width of 580 gives blocks of
// 100 and margins of 40.
float LogoBlockWidth(float w) {
    return w / (LogoCols + 0.8f);
}
// The height holds the three rows, half a row above them and two below for the ball. The cap keeps
// a block at least twice as wide as high: 580 x 220 gives min(40, 50) = 40.
float LogoBlockHeight(float w, float h) {
    return std::min(h / (LogoRows + 2.5f), LogoBlockWidth(w) * 0.5f);
}

// Clamps before scaling, so a shade outside 0..1 can't wrap round in the byte; 0.5 becomes 128.
// The result is opaque whatever the alpha of c.
Color ToColor(C4 c) {
    auto ch = [](float v) { return static_cast<unsigned char>(std::lround(Clamp01(v) * 255.0f)); };
    return Color{ch(c.r), ch(c.g), ch(c.b), 255};
}

void PaintLogo(Raster& r) {
    // A little wall of bright blocks with a ball flying at it.
    const C4* colours = LogoColours;
    const int cols = LogoCols, rows = LogoRows;
    float bw = LogoBlockWidth(static_cast<float>(r.w)),
          bh = LogoBlockHeight(static_cast<float>(r.w), static_cast<float>(r.h));
    float ox = (r.w - bw * cols) / 2;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            if (LogoGap(x, y)) continue;
            // The 3 pixels taken off become the gaps between blocks. Both bw and bh must be at
            // least 4 for the tile to have any pixels.
            Raster tile(static_cast<int>(bw - 3), static_cast<int>(bh - 3));
            PaintTile(tile, colours[(x + y) % 5]);
            ArtImage img = tile.ToImage();
            // Whole-pixel corners let the tile be copied one to one, without resampling.
            int px0 = static_cast<int>(ox + x * bw), py0 = static_cast<int>(bh * 0.5f + y * bh);
            r.Each(
                [&](P p) {
                    int ix = static_cast<int>(p.x) - px0, iy = static_cast<int>(p.y) - py0;
                    // Clear outside the tile, which also keeps At within the image.
                    if (ix < 0 || iy < 0 || ix >= img.width || iy >= img.height) return C4{0, 0, 0, 0};
                    Color c = img.At(ix, iy);
                    return C4{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
                },
                PxBox{px0, py0, px0 + img.width, py0 + img.height});
        }
    float br = bh * 0.45f;
    // Clear of the wall and of the lower edge: with bh = 40 in a height of 220 the wall ends by
    // 140 and the ball spans 166 to 202.
    P ball{r.w * 0.62f, bh * (rows + 1.6f)};
    r.Fill(
        [&](P p) {
            // The trail runs down and to the left, so the ball seems to fly up at the wall. The
            // floor of -1 limits the depth inside without moving the edge.
            return std::max(SdSegment(p, ball, {ball.x - bw * 1.2f, ball.y + bh * 0.9f}) - br * 0.6f, -1.0f);
        },
        [&](P p) {
            // Strongest at the ball, a quarter opaque, and fading to nothing at 1.4 block widths
            // from it.
            return C4{1, 1, 1, 0.25f * Clamp01(1.0f - Len(p - ball) / (bw * 1.4f))};
        });
    // Painted last, to cover the blunt start of the trail.
    PaintSphere(r, ball, br, Rgb(235, 240, 255));
}

} // namespace

// Takes the logo's rectangle and repeats PaintLogo's layout in it with flat blocks and no ball.
// Positions stay fractional here, while PaintLogo cuts them to whole pixels. Gaps, margins and
// colour order must match PaintLogo's, or the wall shifts when the painted logo replaces it.
engine::Window::Splash MenuSplash(float x, float y, float w, float h) {
    engine::Window::Splash splash;
    // The backdrop's colours at the middle of its top and bottom edges, where the vignette darkens
    // them by a fifth.
    const C4 top = FromColor(MenuColour);
    splash.top = ToColor(Shade(top, -0.2f));
    splash.bottom = ToColor(Shade(MenuBottom(top), -0.2f));
    const float bw = LogoBlockWidth(w), bh = LogoBlockHeight(w, h);
    const float ox = (w - bw * LogoCols) / 2;
    for (int row = 0; row < LogoRows; ++row)
        for (int col = 0; col < LogoCols; ++col) {
            if (LogoGap(col, row)) continue;
            splash.rects.push_back({x + ox + col * bw, y + bh * 0.5f + row * bh, bw - 3, bh - 3,
                                    ToColor(LogoColours[(col + row) % 5])});
        }
    return splash;
}

namespace {

void AddLook(std::string_view name, engine::Color palette, engine::LookPainter paint) {
    engine::ArtPainter::Register(std::string(name), palette, std::move(paint));
}

// The screens' backdrops, the counters' icons, the stars, the lock, the panels and the house ads.
void RegisterBackdropsAndBadges() {
    const auto add = &AddLook;
    // The lower colour is derived from b by the same MenuBottom that MenuSplash uses, which keeps
    // the two gradients alike.
    add(art::MenuBackground, MenuColour,
        [](Raster& r, C4 b, bool) { PaintBackdrop(r, b, MenuBottom(b), 1); });
    // Deep enough that the white and gold texts on it read at 4.5 : 1 and more.
    add(art::MapBackground, {40, 88, 160, 255},
        [](Raster& r, C4 b, bool) { PaintBackdrop(r, b, Rgb(28, 92, 58), 2); });
    add(art::CoinIcon, {255, 200, 50, 255}, [](Raster& r, C4 b, bool) { PaintCoin(r, b); });
    add(art::HeartIcon, {235, 50, 70, 255}, [](Raster& r, C4 b, bool) {
        PaintHeart(r, b, {r.w / 2.0f, r.h / 2.0f}, std::min(r.w, r.h) * 0.45f);
    });
    add(art::StarEmpty, {70, 70, 95, 255}, [](Raster& r, C4 b, bool) {
        float s = std::min(r.w, r.h);
        P c{r.w / 2.0f, r.h * 0.53f};
        // The same centre and 0.47 size as the earned stars below, so an earned star sits exactly
        // over an empty one.
        auto star = StarPoints(c, s * 0.47f, s * 0.47f * 0.48f);
        r.Fill([&](P p) { return SdPolygon(p, star); }, WithAlpha(b, 0.7f));
        r.Fill([&](P p) { return std::fabs(SdPolygon(p, star) + 1.2f) - 1.2f; }, C4{1, 1, 1, 0.55f});
    });
    // Three names with one picture: a change to this painter alters all three earned stars.
    for (std::string_view earned : {art::StarEarned1, art::StarEarned2, art::StarEarned3})
        add(earned, {255, 200, 45, 255}, [](Raster& r, C4 b, bool) {
            float s = std::min(r.w, r.h);
            PaintStar(r, {r.w / 2.0f, r.h * 0.53f}, s * 0.47f, b, false);
        });
    add(art::Lock, {215, 170, 70, 255}, [](Raster& r, C4 b, bool) { PaintLock(r, b); });
    add(art::Panel, {30, 36, 78, 255}, [](Raster& r, C4 b, bool) { PaintPanel(r, b); });
    // The house ads of the stand-in advertising services.
    add(engine::AdOverlay::BannerArt, {28, 44, 120, 255}, [](Raster& r, C4 b, bool) { PaintPanel(r, b); });
    add(engine::AdOverlay::VideoArt, {40, 30, 110, 255},
        [](Raster& r, C4 b, bool) { PaintBackdrop(r, b, Shade(b, -0.6f), 1); });
}

// The faces of the controls: buttons, level buttons, input fields and the editor's empty cell.
void RegisterControls() {
    const auto add = &AddLook;
    // The one look here that heeds the round flag; ButtonRound below is round whatever the flag
    // says.
    add(art::ButtonFace, {80, 195, 95, 255},
        [](Raster& r, C4 b, bool round) { PaintButtonFace(r, b, round); });
    add(art::ButtonRound, {245, 150, 45, 255}, [](Raster& r, C4 b, bool) { PaintButtonFace(r, b, true); });
    add(art::LevelButton, {60, 130, 230, 255}, [](Raster& r, C4 b, bool) { PaintTile(r, b, 0.25f, 0.35f); });
    add(engine::InputField::FrameLook, {250, 250, 255, 255}, [](Raster& r, C4 b, bool) {
        // One shape serves both the fill and the outline, so the border follows the rounded
        // corners exactly.
        Sdf body = BoxShape(r, 1.0f, 0.18f);
        r.Fill(body, [&](P p) { return Mix(Shade(b, -0.08f), b, p.y / r.h); });
        r.Fill([&](P p) { return std::fabs(body(p) + 1.2f) - 1.2f; }, Rgb(120, 130, 170));
    });
    add(art::EmptyCell, {255, 255, 255, 255}, [](Raster& r, C4 b, bool) {
        Sdf body = BoxShape(r, 1.5f, 0.18f);
        r.Fill(body, WithAlpha(b, 0.08f));
        // A dashed outline.
        r.Fill(
            [&](P p) {
                // Diagonal bands cut the outline, 6 pixels drawn and 4 skipped. At (12, 1) the sum
                // 13 leaves 3, so it is drawn; at (12, 5) the sum 17 leaves 7, and the added 10
                // pushes the point well outside the shape.
                float dash = std::fmod(p.x + p.y, 10.0f) < 6.0f ? 0.0f : 10.0f;
                return std::fabs(body(p) + 1.0f) - 1.0f + dash;
            },
            WithAlpha(b, 0.45f));
    });
}

// The icons on round buttons, and the logo.
void RegisterIconsAndLogo() {
    const auto add = &AddLook;
    // Wraps a shape, given as the distance from point p for a centre and a radius, into a painter
    // that draws it on a face. The shape and faceAlpha are captured by value because the painter
    // outlives this call.
    auto icon = [&add](std::string_view name, Color palette, float faceAlpha,
                       std::function<float(P, P, float)> shape) {
        add(name, palette, [faceAlpha, shape = std::move(shape)](Raster& r, C4 b, bool) {
            PaintIconOnFace(r, b, faceAlpha, shape);
        });
    };
    icon(art::ArrowLeft, {255, 255, 255, 255}, 0.22f,
         [](P p, P c, float rad) { return ArrowIcon(p, c, rad, -1, 0); });
    icon(art::ArrowRight, {255, 255, 255, 255}, 0.22f,
         [](P p, P c, float rad) { return ArrowIcon(p, c, rad, 1, 0); });
    // The last two arguments are the direction; y grows downwards, so 0, -1 points up.
    icon(art::LaunchIcon, {255, 140, 60, 255}, 0.85f,
         [](P p, P c, float rad) { return ArrowIcon(p, c, rad, 0, -1); });
    icon(art::PauseIcon, {250, 170, 50, 255}, 1.0f, [](P p, P c, float rad) {
        // With rad = 50 each bar is 10 wide and 38 high, and the gap between them is 10.
        float a = SdRoundBox(p, {c.x - rad * 0.2f, c.y}, {rad * 0.1f, rad * 0.38f}, rad * 0.05f);
        float b = SdRoundBox(p, {c.x + rad * 0.2f, c.y}, {rad * 0.1f, rad * 0.38f}, rad * 0.05f);
        return std::min(a, b);
    });
    icon(art::HomeIcon, {70, 150, 235, 255}, 1.0f, [](P p, P c, float rad) {
        std::vector<P> roof{{c.x, c.y - rad * 0.5f},
                            {c.x + rad * 0.5f, c.y - rad * 0.05f},
                            {c.x - rad * 0.5f, c.y - rad * 0.05f}};
        // The walls start 0.02 rad above the roof's lower edge, so the two overlap and no seam
        // shows.
        float house = std::min(SdPolygon(p, roof), SdRoundBox(p, {c.x, c.y + rad * 0.2f},
                                                              {rad * 0.32f, rad * 0.27f}, rad * 0.03f));
        float door = SdRoundBox(p, {c.x, c.y + rad * 0.3f}, {rad * 0.09f, rad * 0.17f}, rad * 0.02f);
        // Taking the negated door cuts it out of the house. It ends level with the walls at 0.47
        // rad, so the opening reaches the ground.
        return std::max(house, -door);
    });
    icon(art::HelpIcon, {150, 100, 230, 255}, 1.0f, [](P p, P c, float rad) {
        // A question mark: an open hook, a short stem and a dot.
        P hc{c.x, c.y - rad * 0.2f};
        float hook = std::fabs(SdCircle(p, hc, rad * 0.22f)) - rad * 0.08f;
        // Open the hook on the lower left.
        if (p.x < hc.x && p.y > hc.y - rad * 0.02f) hook = 1e3f;
        float stem = SdSegment(p, {c.x, c.y + rad * 0.02f}, {c.x, c.y + rad * 0.18f}) - rad * 0.08f;
        float dot = SdCircle(p, {c.x, c.y + rad * 0.4f}, rad * 0.1f);
        return std::min({hook, stem, dot});
    });
    // The base colour is ignored: the wall and the ball bring their own.
    add(art::Logo, {255, 255, 255, 255}, [](Raster& r, C4, bool) { PaintLogo(r); });
}

} // namespace

// The entry point for all the looks above. A new look has to be added in one of these three
// functions to be registered from here.
void RegisterScreenArt() {
    RegisterBackdropsAndBadges();
    RegisterControls();
    RegisterIconsAndLogo();
}

} // namespace scenes
