// The shared painting pieces of the game's looks.
#include "scenes/ArtKit.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace scenes::artkit {

// Painting pieces built from signed distance shapes and laid down back to front: glow, body,
// highlight, then rim or icon. Negative distances are inside, and the form fabs(d + k) - k turns a
// shape into a border 2k wide just within its edge. Sizes follow the picture or the caller's
// radius, with pixel limits where a detail would grow too thin or too large. The functions share
// no state between calls, and the menu's scattered blocks use a fixed seed, so equal arguments
// give equal pictures.
void PaintStar(Raster& r, P c, float outer, C4 base, bool shine) {
    auto star = StarPoints(c, outer, outer * 0.48f);
    Sdf sd = [star](P p) { return SdPolygon(p, star); };
    if (shine) r.Glow(sd, WithAlpha(Shade(base, 0.3f), 0.35f), outer * 0.45f);
    r.Fill(sd, [&](P p) {
        return Mix(Shade(base, 0.35f), Shade(base, -0.25f), (p.y - c.y + outer) / (2 * outer));
    });
    r.Fill([&](P p) { return std::max(sd(p), p.y - c.y); }, C4{1, 1, 1, 0.25f});
    r.Fill([&](P p) { return std::fabs(sd(p) + 0.6f) - 0.6f; }, WithAlpha(Shade(base, -0.55f), 0.9f));
}

void PaintBackdrop(Raster& r, C4 top, C4 bottom, int pattern) {
    // With a longer side of 640, s is 0.5 and the dots stand 20 pixels apart instead of 40.
    float s = std::max(r.w, r.h) / 1280.0f; // the pattern keeps its size relative to the view
    // What depends on the column alone or the row alone is worked out once per column or row (the
    // same sums, so the same pixels): the backdrop is the largest picture painted at start-up.
    std::vector<float> dxSquared(static_cast<size_t>(r.w));
    for (int x = 0; x < r.w; ++x) {
        float dx = (x + 0.5f) / r.w - 0.5f;
        // Near the left or right edge this is about 0.25. With as much from the row and the 0.8
        // strength, a corner darkens by about 0.4.
        dxSquared[static_cast<size_t>(x)] = dx * dx;
    }
    if (pattern != 0) {
        // The vignette alone: the raster paints it in vector code.
        r.EachDarkened(
            [&](float y) {
                float dy = y / r.h - 0.5f;
                return std::pair{Mix(top, bottom, y / r.h), dy * dy};
            },
            dxSquared.data(), 0.8f);
    } else {
        // The row's values are kept between pixels and redone when y changes; -1 matches no row,
        // so the first pixel fills them in. The lambda changes them by reference, so pixels have
        // to be visited one at a time, and the saving depends on going row by row.
        float rowY = -1, dySquared = 0;
        C4 rowColour;
        r.Each([&](P p) {
            if (p.y != rowY) {
                rowY = p.y;
                float t = p.y / r.h;
                rowColour = Mix(top, bottom, t);
                float dy = p.y / r.h - 0.5f;
                dySquared = dy * dy;
            }
            // Vignette toward the corners, soft diagonal bands and a grid of faint dots.
            C4 col = Shade(rowColour, -Clamp01((dxSquared[static_cast<size_t>(p.x)] + dySquared) * 0.8f));
            float band = std::sin((p.x + p.y) / (90.0f * s)) * 0.5f + 0.5f;
            // Taking off half a cell puts each dot in the middle of its 40 * s square, the first
            // one at 20 * s from both edges.
            float gx = std::fmod(p.x, 40.0f * s) - 20.0f * s, gy = std::fmod(p.y, 40.0f * s) - 20.0f * s;
            // Full inside the radius of 2.5 * s less half a pixel and zero half a pixel beyond it,
            // which softens the dot's edge.
            float dot = Clamp01(2.5f * s - std::sqrt(gx * gx + gy * gy) + 0.5f);
            return Mix(col, White, 0.025f * band + 0.06f * dot);
        });
    }
    // Pattern 1 gets the blocks; every other value, the play field's 0 included, gets the hills.
    if (pattern == 1) {
        // Faint outlines of blocks scattered over the menu.
        Lcg rng{0x4D454E55u};
        for (int i = 0; i < 26; ++i) {
            // Each draw moves the generator on, and braces evaluate left to right, so the order of
            // these draws fixes the layout. An added or moved draw changes every block after it.
            P c{rng.Next() * r.w, rng.Next() * r.h};
            P half{(30 + rng.Next() * 30) * s, (14 + rng.Next() * 10) * s};
            float a = 0.04f + rng.Next() * 0.05f;
            // Limits both fills to the block's surroundings, as testing the whole picture for 26
            // small blocks would be slow. The 3 * s margin leaves room for the outline, which
            // reaches 1.5 * s outside the shape.
            const PxBox around = PxBox::Around(c, half.x, half.y, 3 * s);
            r.Fill([&](P p) { return std::fabs(SdRoundBox(p, c, half, 6 * s)) - 1.5f * s; }, C4{1, 1, 1, a},
                   around);
            r.Fill([&](P p) { return SdRoundBox(p, c, half, 6 * s); }, C4{1, 1, 1, a * 0.4f}, around);
        }
    } else {
        // Rolling hills for the level map.
        for (int layer = 0; layer < 4; ++layer) {
            // Crests are centred at 0.3, 0.5, 0.7 and 0.9 of the height. Nearer layers come later
            // and overlap the farther ones.
            float baseY = r.h * (0.3f + layer * 0.2f);
            float amp = 30.0f * s + layer * 8 * s;
            // Divided by s so that the waves stretch with the picture, as their height does.
            float freq = (0.006f + layer * 0.002f) / s;
            C4 col = WithAlpha(Shade(bottom, 0.12f - layer * 0.06f), 0.45f);
            r.Fill([&](P p) { return (baseY + std::sin(p.x * freq + layer * 1.7f) * amp) - p.y; }, col);
        }
    }
}

void PaintPanel(Raster& r, C4 base) {
    // A 200 by 100 card gets corners of 12; the cap of 28 applies once the shorter side passes
    // about 233.
    float rad = std::min(28.0f, std::min(r.w, r.h) * 0.12f);
    P c{r.w / 2.0f, r.h / 2.0f};
    P half{r.w / 2.0f - 1.0f, r.h / 2.0f - 1.0f};
    Sdf body = [=](P p) { return SdRoundBox(p, c, half, rad); };
    r.Fill(body,
           [&](P p) { return WithAlpha(Mix(Shade(base, 0.12f), Shade(base, -0.2f), p.y / r.h), 0.92f); });
    // The sheen starts 3 pixels in, where the border painted below ends, and stops at a quarter of
    // the height or 90 pixels.
    r.Fill([&](P p) { return std::max(body(p) + 3.0f, p.y - std::min(r.h * 0.25f, 90.0f)); },
           C4{1, 1, 1, 0.06f});
    r.Fill([&](P p) { return std::fabs(body(p) + 1.5f) - 1.5f; }, C4{1, 1, 1, 0.35f});
}

// An icon in white on a round face: the on-screen controls and small buttons.
void PaintIconOnFace(Raster& r, C4 base, float faceAlpha, const std::function<float(P, P, float)>& icon) {
    float radius = std::min(r.w, r.h) / 2.0f - 0.75f;
    P c{r.w / 2.0f, r.h / 2.0f};
    // With a faceAlpha of zero the icon and its shadow are painted without a face.
    if (faceAlpha > 0) {
        r.Fill([&](P p) { return SdCircle(p, c, radius); },
               [&](P p) {
                   return WithAlpha(Mix(Shade(base, 0.25f), Shade(base, -0.35f), p.y / r.h), faceAlpha);
               });
        r.Fill([&](P p) { return std::fabs(SdCircle(p, c, radius - 1.5f)) - 1.5f; },
               C4{1, 1, 1, 0.5f * faceAlpha + 0.2f});
    }
    Sdf sd = [&](P p) { return icon(p, c, radius); };
    // The same icon shifted down by a twentieth of the radius is its shadow, so it has to come
    // before the white one.
    r.Fill([&](P p) { return sd(p - P{0, radius * 0.05f}); }, C4{0, 0, 0, 0.3f});
    r.Fill(sd, C4{1, 1, 1, 0.95f});
}

float ArrowIcon(P p, P c, float radius, float dirX, float dirY) {
    // A triangle pointing along (dirX, dirY) with a short shaft.
    P d{dirX, dirY}, n{-dirY, dirX};
    // The direction is used as given and must have length 1, or the arrow changes size. For a
    // radius of 40, s is 20: the tip lies 20 ahead of c, and the head's base 2 behind it and 16 to
    // either side.
    float s = radius * 0.5f;
    std::vector<P> tri{c + d * s, c - d * (s * 0.1f) + n * (s * 0.8f), c - d * (s * 0.1f) - n * (s * 0.8f)};
    float head = SdPolygon(p, tri);
    float shaft = SdSegment(p, c - d * (s * 0.1f), c - d * (s * 0.9f)) - s * 0.28f;
    return std::min(head, shaft);
}

void PaintCoin(Raster& r, C4 base) {
    P c{r.w / 2.0f, r.h / 2.0f};
    float radius = std::min(r.w, r.h) / 2.0f - 0.75f;
    r.Glow([&](P p) { return SdCircle(p, c, radius * 0.8f); }, WithAlpha(Shade(base, 0.4f), 0.3f),
           radius * 0.25f);
    PaintSphere(r, c, radius * 0.85f, base, 0.5f);
    r.Fill([&](P p) { return std::fabs(SdCircle(p, c, radius * 0.62f)) - std::max(0.6f, radius * 0.05f); },
           WithAlpha(Shade(base, -0.4f), 0.7f));
    auto star = StarPoints(c, radius * 0.42f, radius * 0.2f);
    r.Fill([&](P p) { return SdPolygon(p, star); }, Shade(base, 0.45f));
}

void PaintHeart(Raster& r, C4 base, P c, float size) {
    auto heart = HeartPoints(c, size);
    Sdf sd = [heart](P p) { return SdPolygon(p, heart); };
    r.Fill(sd, [&](P p) {
        // Size is a half height here: t is 0 at c.y - size and 1 at c.y + size.
        float t = (p.y - (c.y - size)) / (2 * size);
        return Mix(Shade(base, 0.25f), Shade(base, -0.4f), t);
    });
    r.Fill(
        [&](P p) {
            return SdCircle(p, {c.x - size * 0.42f, c.y - size * 0.42f}, size * 0.2f);
        },
        C4{1, 1, 1, 0.5f});
    r.Fill([&](P p) { return std::fabs(sd(p) + 0.6f) - 0.6f; }, WithAlpha(Shade(base, -0.6f), 0.85f));
}

} // namespace scenes::artkit
