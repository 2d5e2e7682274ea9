// The looks of the play field: the ball, the paddle, the walls and backdrop, the items, the effects
// and the floating texts.
#include "scenes/Art.h"

#include "scenes/ArtKit.h"
#include "scenes/ArtNames.h"
#include "scenes/Content.h"

#include "engine/core/Log.h"
#include "engine/render/ArtPainter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace scenes {

namespace {

using namespace artkit;
using engine::Color;

// Paints the play field's looks and registers them under the names in ArtNames.h and the content
// tables. RegisterPlayArt adds the fixed looks first, then finds each item kind's painter by name
// in ItemPainters, then turns the floating texts of items and scores into PaintLabel pictures. The
// painters layer fills over one another, so the order of calls inside them decides what shows.
// Each gets its base colour as an argument and takes its sizes from the raster, and none keeps
// state between calls.
void PaintBall(Raster& r, C4 base) {
    float radius = std::min(r.w, r.h) / 2.0f - 0.75f;
    PaintSphere(r, {r.w / 2.0f, r.h / 2.0f}, radius, base);
}

void PaintPaddle(Raster& r, C4 base) {
    P c{r.w / 2.0f, r.h / 2.0f};
    P half{r.w / 2.0f - 0.75f, r.h / 2.0f - 0.75f};
    // A corner radius equal to the half height rounds the ends fully, giving a capsule.
    Sdf body = [=](P p) { return SdRoundBox(p, c, half, half.y); };
    // Shaded like a cylinder lying on its side.
    r.Fill(body, [&](P p) {
        float ny = (p.y - c.y) / half.y;
        // Brightest a little above the middle, at ny = -0.35, and falling by 1.1 per unit: at ny =
        // 0.5 it is about 0.07, and it is zero from about 0.56 down.
        float light = std::max(0.0f, 1.0f - std::fabs(ny + 0.35f) * 1.1f);
        C4 col = Mix(Shade(base, -0.5f), base, 0.35f + 0.65f * light);
        // The sixth power leaves a narrow white streak where light is close to 1.
        return Mix(col, White, std::pow(light, 6.0f) * 0.7f);
    });
    // Caps at both ends in a second colour.
    C4 cap = Rgb(60, 70, 110);
    // The height limit keeps the caps short on a long paddle. At 200 by 40 it is the smaller of 32
    // and 52, so 32.
    float capW = std::min(r.w * 0.16f, r.h * 1.3f);
    for (int side = 0; side < 2; ++side) {
        r.Fill(
            [&](P p) {
                // Negative within capW of the left or right end; the max with the body then cuts
                // the cap to the paddle's rounded outline.
                float inCap = side == 0 ? p.x - capW : (r.w - capW) - p.x;
                return std::max(body(p), inCap);
            },
            [&](P p) {
                float ny = (p.y - c.y) / half.y;
                float light = std::max(0.0f, 1.0f - std::fabs(ny + 0.35f) * 1.1f);
                return Mix(Shade(cap, -0.4f), Shade(cap, 0.5f), light);
            });
    }
    // Last, so the dark rim runs around the caps as well as the body.
    r.Fill([&](P p) { return std::fabs(body(p) + 0.6f) - 0.6f; }, WithAlpha(Shade(base, -0.65f), 0.8f));
}

void PaintWall(Raster& r, C4 base) {
    // A square picture counts as vertical.
    bool vertical = r.h >= r.w;
    Sdf body = BoxShape(r, 0.5f, 0.3f);
    r.Fill(body, [&](P p) {
        float t = vertical ? p.x / r.w : p.y / r.h;
        // Works across the wall's thickness: 1 at 0.4 of the way, 0.2 at the near edge, and below
        // zero past 0.9, hence the clamp.
        float light = 1.0f - std::fabs(t - 0.4f) * 2.0f;
        return Mix(Shade(base, -0.4f), Shade(base, 0.35f), Clamp01(light));
    });
    // Bolts along the wall.
    float step = (vertical ? r.w : r.h) * 3.0f;
    float rr = (vertical ? r.w : r.h) * 0.18f;
    r.Fill(
        [&](P p) {
            float along = vertical ? p.y : p.x;
            float across = vertical ? p.x - r.w / 2.0f : p.y - r.h / 2.0f;
            // Folds the length into one step centred on zero, so a single circle formula draws the
            // whole row of bolts.
            float m = std::fmod(along, step) - step / 2;
            return std::sqrt(m * m + across * across) - rr;
        },
        WithAlpha(Shade(base, 0.5f), 0.6f));
}

// A small round badge with a sign, at the lower right of an item.
void PaintBadge(Raster& r, C4 colour, bool plus) {
    float br = std::min(r.w, r.h) * 0.2f;
    // One pixel is left to the right and bottom edges. In a 100 by 100 picture the radius is 20
    // and the centre 79, 79.
    P c{r.w - br - 1.0f, r.h - br - 1.0f};
    r.Fill([&](P p) { return SdCircle(p, c, br); }, colour);
    r.Fill([&](P p) { return std::fabs(SdCircle(p, c, br - 0.75f)) - 0.75f; }, C4{1, 1, 1, 0.9f});
    float arm = br * 0.55f, th = std::max(0.8f, br * 0.16f);
    r.Fill(
        [&](P p) {
            // A segment's distance less th is a bar with round ends. The minus sign is this bar
            // alone; the plus joins an upright one with std::min.
            float hbar = SdSegment(p, {c.x - arm, c.y}, {c.x + arm, c.y}) - th;
            if (!plus) return hbar;
            return std::min(hbar, SdSegment(p, {c.x, c.y - arm}, {c.x, c.y + arm}) - th);
        },
        White);
}

void PaintItemFrame(Raster& r, C4 glow) {
    P c{r.w / 2.0f, r.h / 2.0f};
    float radius = std::min(r.w, r.h) / 2.0f;
    // The start at 0.55 and the width of 0.45 add up to the full radius. The callers paint this
    // first, so that the item covers the glow's middle.
    r.Glow([&](P p) { return SdCircle(p, c, radius * 0.55f); }, WithAlpha(glow, 0.35f), radius * 0.45f);
}

void PaintGlowDot(Raster& r, C4 base) {
    P c{r.w / 2.0f, r.h / 2.0f};
    float radius = std::min(r.w, r.h) / 2.0f;
    r.Each([&](P p) {
        float d = Len(p - c) / radius;
        // The clamp matters beyond the look: outside the circle 1 - d is negative, and pow of a
        // negative number to the power 1.8 is not a number.
        float a = std::pow(Clamp01(1.0f - d), 1.8f);
        // The white core fades into the base colour by 0.4 of the radius.
        return WithAlpha(Mix(base, White, Clamp01(1.0f - d * 2.5f)), a);
    });
}

void PaintSplash(Raster& r, C4 base) {
    P c{r.w / 2.0f, r.h / 2.0f};
    float radius = std::min(r.w, r.h) / 2.0f;
    r.Each([&](P p) {
        float d = Len(p - c) / radius;
        // A bell curve centred on 0.68 of the radius. At the rim it is down to about 0.002, so the
        // ring ends without a visible cut.
        float ring = std::exp(-std::pow((d - 0.68f) / 0.13f, 2.0f));
        float core = std::pow(Clamp01(1.0f - d * 2.2f), 2.0f) * 0.5f;
        return WithAlpha(Mix(base, White, 0.4f), Clamp01(ring * 0.9f + core));
    });
    // Droplets around the ring.
    for (int i = 0; i < 8; ++i) {
        float ang = i * Pi / 4 + 0.3f;
        // The droplets reach 0.88 + 0.07 = 0.95 of the radius and so stay inside the picture.
        P d{c.x + std::cos(ang) * radius * 0.88f, c.y + std::sin(ang) * radius * 0.88f};
        r.Fill([&](P p) { return SdCircle(p, d, radius * 0.07f); }, WithAlpha(Mix(base, White, 0.6f), 0.9f));
    }
}

void PaintFirework(Raster& r, C4 base) {
    P c{r.w / 2.0f, r.h / 2.0f};
    float radius = std::min(r.w, r.h) / 2.0f;
    r.Each([&](P p) {
        P d = p - c;
        float dist = Len(d) / radius;
        float ang = std::atan2(d.y, d.x);
        // The absolute cosine of six times the angle peaks twelve times around, at multiples of pi
        // / 6; the twelfth power thins the peaks to rays.
        float rays = std::pow(std::fabs(std::cos(ang * 6.0f)), 12.0f);
        // Rays and core add up to 2 at the centre, so the sum is clamped when it becomes the
        // alpha.
        float a = rays * Clamp01(1.0f - dist) + std::pow(Clamp01(1.0f - dist * 2.5f), 2.0f);
        return WithAlpha(Mix(base, White, Clamp01(1.0f - dist * 1.5f)), Clamp01(a));
    });
    for (int i = 0; i < 12; ++i) {
        float ang = i * Pi / 6;
        // The same multiples of pi / 6 as the rays, which puts a dot on each one.
        P d{c.x + std::cos(ang) * radius * 0.8f, c.y + std::sin(ang) * radius * 0.8f};
        r.Fill([&](P p) { return SdCircle(p, d, radius * 0.06f); }, Mix(base, White, 0.5f));
    }
}

// A word or number in the game's bold font with a dark rim and a light-to-base gradient, fitted to the
// picture; an optional heart (whole or broken) before it. The floating texts over the play field.
void PaintLabel(Raster& r, const std::string& words, C4 base, int heart) {
    // Heart is 0 for none, 1 for whole and 2 for broken; any value but 0 reserves the space.
    const float iconShare = heart ? 0.8f : 0.0f; // of the height
    // The width left for the words after the heart and a margin of a fifth of the height. At 200
    // by 50 that is 150 with a heart and 190 without.
    const float room = r.w - r.h * iconShare - r.h * 0.2f;
    const TextMask text = MaskOfText(words, std::max(6, static_cast<int>(r.h * 0.78f)), true, room);
    // Without a text mask nothing is painted, the heart included.
    if (text.width == 0) return;
    const int gw = text.width, gh = text.height;
    const std::vector<float>& mask = text.alpha;

    const float iconW = r.h * iconShare;
    const float total = gw + iconW;
    // Heart and words are centred as one group. With 60 pixels of text and a 40 pixel heart in a
    // width of 200, the group starts at 50 and the words at 90.
    const float ox = (r.w - total) / 2 + iconW, oy = (r.h - gh) / 2.0f;
    auto sample = [&](float x, float y) {
        // floor, not a bare cast: a cast would round -0.5 up to 0 and smear the mask's first row
        // and column outward.
        int ix = static_cast<int>(std::floor(x - ox)), iy = static_cast<int>(std::floor(y - oy));
        // The rim pass reads beyond the mask on all sides, so anything outside it counts as empty.
        if (ix < 0 || iy < 0 || ix >= gw || iy >= gh) return 0.0f;
        return mask[static_cast<size_t>(iy * gw + ix)];
    };
    const float rim = std::max(1.0f, text.pixelSize * 0.09f);
    r.Each([&](P p) {
        float a = 0;
        for (int k = 0; k < 12; ++k) {
            float ang = k * Pi / 6;
            // A pixel takes the strongest of twelve samples on a circle of the rim's radius, which
            // thickens the letters by that much. The coloured letters go over this dark copy in
            // the next pass.
            a = std::max(a, sample(p.x + std::cos(ang) * rim, p.y + std::sin(ang) * rim));
        }
        return C4{0.08f, 0.05f, 0.14f, a * 0.9f};
    });
    r.Each([&](P p) {
        float a = sample(p.x, p.y);
        float t = Clamp01((p.y - oy) / std::max(1.0f, static_cast<float>(gh)));
        return WithAlpha(Mix(Shade(base, 0.55f), base, t), a);
    });
    if (heart) {
        // The middle of the space kept for the heart, which lies left of the words.
        P c{(r.w - total) / 2 + iconW * 0.5f, r.h / 2.0f};
        float size = r.h * 0.36f;
        C4 red = heart == 1 ? Rgb(240, 60, 80) : Rgb(120, 80, 130);
        auto shape = HeartPoints(c, size);
        // Taking rim off the distance grows the heart outward by the same amount as the letters,
        // so both get an equal dark edge.
        r.Fill([&](P p) { return SdPolygon(p, shape) - rim; }, C4{0.08f, 0.05f, 0.14f, 0.9f});
        PaintHeart(r, red, c, size);
        // The crack is two joined strokes, painted over the finished heart.
        if (heart == 2)
            r.Fill(
                [&](P p) {
                    return std::min(SdSegment(p, {c.x + size * 0.05f, c.y - size * 0.8f},
                                              {c.x - size * 0.15f, c.y - size * 0.1f}),
                                    SdSegment(p, {c.x - size * 0.15f, c.y - size * 0.1f},
                                              {c.x + size * 0.1f, c.y + size * 0.6f})) -
                           std::max(0.7f, size * 0.08f);
                },
                Rgb(25, 15, 30));
    }
}

// Each item kind's painter, by the item's name; the look it paints is the one the kind's row names.
struct ItemPainter {
    // Must equal the item's name in the content table exactly; RegisterPlayArt finds the row by
    // it.
    std::string_view name;
    Color palette;
    // Rows hold captureless lambdas. A painter sees just the raster and its base colour, so signs
    // and second colours are written into the row.
    void (*paint)(Raster& r, C4 base);
};

const ItemPainter ItemPainters[] = {
    {"Coin", {255, 200, 50, 255}, [](Raster& r, C4 b) { PaintCoin(r, b); }},
    {"ExtraLife",
     {235, 50, 70, 255},
     [](Raster& r, C4 b) {
         // The frame goes first and the badge last, so the badge stays readable over the heart and
         // the glow.
         PaintItemFrame(r, b);
         float s = std::min(r.w, r.h);
         PaintHeart(r, b, {r.w / 2.0f, r.h / 2.0f}, s * 0.36f);
         PaintBadge(r, Rgb(60, 190, 80), true);
     }},
    {"LifeLoss",
     {110, 80, 120, 255},
     [](Raster& r, C4 b) {
         PaintItemFrame(r, Rgb(200, 40, 40));
         float s = std::min(r.w, r.h);
         P c{r.w / 2.0f, r.h / 2.0f};
         PaintHeart(r, b, c, s * 0.36f);
         // The break: a zigzag gap through the heart.
         std::vector<P> zig{{c.x + s * 0.02f, c.y - s * 0.3f},
                            {c.x - s * 0.06f, c.y - s * 0.1f},
                            {c.x + s * 0.06f, c.y + s * 0.05f},
                            {c.x - s * 0.03f, c.y + s * 0.32f}};
         r.Fill(
             [&](P p) {
                 // Starts far larger than any real distance, so the first segment always replaces
                 // it.
                 float d = 1e9f;
                 for (size_t i = 1; i < zig.size(); ++i)
                     d = std::min(d, SdSegment(p, zig[i - 1], zig[i]));
                 return d - std::max(0.8f, s * 0.025f);
             },
             Rgb(25, 15, 30));
         PaintBadge(r, Rgb(210, 40, 40), false);
     }},
    {"Speed",
     {60, 140, 240, 255},
     [](Raster& r, C4 b) {
         PaintItemFrame(r, b);
         PaintIconOnFace(r, b, 1.0f, [](P p, P c, float rad) {
             // Two upward arrows, half a radius apart, joined by std::min into one icon. Up is -1
             // because y grows downward.
             float a = ArrowIcon(p, {c.x, c.y - rad * 0.25f}, rad * 0.9f, 0, -1);
             float d = ArrowIcon(p, {c.x, c.y + rad * 0.25f}, rad * 0.9f, 0, -1);
             return std::min(a, d);
         });
         // A yellow edge that reads as "boost".
         P c{r.w / 2.0f, r.h / 2.0f};
         // The same radius as the face in PaintIconOnFace, so this ring, 2.4 pixels wide, covers
         // the outer part of the face's 3 pixel white rim. Change both together.
         float rad = std::min(r.w, r.h) / 2.0f - 0.75f;
         r.Fill([&](P p) { return std::fabs(SdCircle(p, c, rad - 1.2f)) - 1.2f; }, Rgb(255, 215, 60));
     }},
    {"ExtraBall",
     {70, 190, 110, 255},
     [](Raster& r, C4 b) {
         PaintItemFrame(r, b);
         P c{r.w / 2.0f, r.h / 2.0f};
         float rad = std::min(r.w, r.h) / 2.0f - 0.75f;
         r.Fill([&](P p) { return SdCircle(p, c, rad * 0.78f); },
                [&](P p) { return Mix(Shade(b, 0.2f), Shade(b, -0.4f), p.y / r.h); });
         r.Fill([&](P p) { return std::fabs(SdCircle(p, c, rad * 0.78f - 0.8f)) - 0.8f; }, C4{1, 1, 1, 0.8f});
         // The centres are about 0.47 rad apart and the radii 0.3 each, so the balls overlap, with
         // the second in front.
         PaintSphere(r, {c.x - rad * 0.22f, c.y - rad * 0.05f}, rad * 0.3f, Rgb(235, 240, 255));
         PaintSphere(r, {c.x + rad * 0.22f, c.y + rad * 0.12f}, rad * 0.3f, Rgb(235, 240, 255));
         PaintBadge(r, Rgb(255, 170, 40), true);
     }},
};

} // namespace

void RegisterPlayArt() {
    // Copies the name into a string, as the callers pass views, and hands the painter on.
    auto add = [](std::string_view name, engine::Color palette, engine::LookPainter paint) {
        engine::ArtPainter::Register(std::string(name), palette, std::move(paint));
    };
    add(art::Ball, {235, 240, 255, 255}, [](Raster& r, C4 b, bool) { PaintBall(r, b); });
    add(art::Paddle, {255, 125, 50, 255}, [](Raster& r, C4 b, bool) { PaintPaddle(r, b); });
    add(art::Wall, {85, 95, 140, 255}, [](Raster& r, C4 b, bool) { PaintWall(r, b); });
    add(art::Background, {38, 30, 92, 255},
        [](Raster& r, C4 b, bool) { PaintBackdrop(r, b, Shade(b, -0.6f), 0); });
    add(art::Splash, {150, 220, 255, 255}, [](Raster& r, C4 b, bool) { PaintSplash(r, b); });
    add(art::Spark, {255, 230, 150, 255}, [](Raster& r, C4 b, bool) { PaintGlowDot(r, b); });
    add(art::Firework, {255, 210, 120, 255}, [](Raster& r, C4 b, bool) { PaintFirework(r, b); });
    for (const content::ItemKind& item : content::Items()) {
        const auto painter = std::find_if(std::begin(ItemPainters), std::end(ItemPainters),
                                          [&item](const ItemPainter& p) { return p.name == item.name; });
        // The item's own look is then not registered here, but its floating text still is, as that
        // has a loop of its own.
        if (painter == std::end(ItemPainters)) {
            engine::Log::Warning("item code " + std::to_string(item.code) + ": no painter named \"" +
                                 std::string(item.name) + "\" for its look");
            continue;
        }
        // Copies the function pointer out of the row, because the iterator ends with this pass of
        // the loop.
        add(item.look, painter->palette, [paint = painter->paint](Raster& r, C4 b, bool) { paint(r, b); });
    }
    // The floating texts, as the content tables give them.
    auto floating = [&add](const content::FloatingText& f) {
        // The painter owns a copy of the words, so it doesn't depend on the table's text after
        // this call.
        std::string text(f.text);
        int heart = f.heart;
        add(f.look, f.colour, [text, heart](Raster& r, C4 b, bool) { PaintLabel(r, text, b, heart); });
    };
    // Item texts come before score texts, and both go through the same helper, so a new row in
    // either table needs no change here.
    for (const content::ItemKind& item : content::Items())
        floating(item.floating);
    for (const content::FloatingText& text : content::ScoreTexts())
        floating(text);
}

} // namespace scenes
