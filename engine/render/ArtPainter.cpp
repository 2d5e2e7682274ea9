// The looks of the game, painted from signed-distance shapes with soft edges, gradients and
// highlights. Each painter works at the final pixel size; the drawer caches the results.
#include "engine/render/ArtPainter.h"

#include "engine/core/Log.h"
#include "engine/render/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace engine {

namespace {

constexpr float Pi = 3.14159265358979f;

struct P {
    float x = 0, y = 0;
};
P operator+(P a, P b) {
    return {a.x + b.x, a.y + b.y};
}
P operator-(P a, P b) {
    return {a.x - b.x, a.y - b.y};
}
P operator*(P a, float s) {
    return {a.x * s, a.y * s};
}
float Dot(P a, P b) {
    return a.x * b.x + a.y * b.y;
}
float Len(P a) {
    return std::sqrt(Dot(a, a));
}

// Straight colour, components 0..1.
struct C4 {
    float r = 0, g = 0, b = 0, a = 1;
};
C4 FromColor(Color c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
}
C4 Rgb(int r, int g, int b, float a = 1.0f) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}
C4 Mix(C4 a, C4 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// k > 0 moves toward white, k < 0 toward black.
C4 Shade(C4 c, float k) {
    C4 target = k > 0 ? C4{1, 1, 1, c.a} : C4{0, 0, 0, c.a};
    return Mix(c, target, std::fabs(k));
}
C4 WithAlpha(C4 c, float a) {
    return {c.r, c.g, c.b, a};
}
const C4 White{1, 1, 1, 1};

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// --- Shapes: signed distance in pixels, negative inside ---
float SdCircle(P p, P c, float r) {
    return Len(p - c) - r;
}
float SdRoundBox(P p, P c, P half, float r) {
    r = std::min({r, half.x, half.y});
    P q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
    P outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Len(outside) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
float SdSegment(P p, P a, P b) {
    P pa = p - a, ba = b - a;
    float h = Clamp01(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-6f));
    return Len(pa - ba * h);
}
float SdPolygon(P p, const std::vector<P>& v) {
    float d = Dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        P e = v[j] - v[i], w = p - v[i];
        P b = w - e * Clamp01(Dot(w, e) / std::max(Dot(e, e), 1e-6f));
        d = std::min(d, Dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

std::vector<P> StarPoints(P c, float outer, float inner, int points = 5) {
    std::vector<P> v;
    for (int i = 0; i < points * 2; ++i) {
        float ang = -Pi / 2 + i * Pi / points;
        float r = (i % 2 == 0) ? outer : inner;
        v.push_back({c.x + std::cos(ang) * r, c.y + std::sin(ang) * r});
    }
    return v;
}

std::vector<P> HeartPoints(P c, float size) {
    std::vector<P> v;
    for (int i = 0; i < 64; ++i) {
        float t = i * 2 * Pi / 64;
        float x = 16 * std::pow(std::sin(t), 3.0f);
        float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        v.push_back({c.x + x / 17.0f * size, c.y - (y + 2.5f) / 17.0f * size});
    }
    return v;
}

// A small deterministic generator for cracks and patterns: the same look every time.
struct Lcg {
    uint32_t s;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / 16777216.0f;
    }
};

// A pixel box, clipped to the picture: shapes that cover a small part are only visited there.
struct PxBox {
    int x0 = 0, y0 = 0, x1 = 1 << 30, y1 = 1 << 30;
    static PxBox Around(P c, float halfW, float halfH, float margin = 2.0f) {
        return {static_cast<int>(std::floor(c.x - halfW - margin)),
                static_cast<int>(std::floor(c.y - halfH - margin)),
                static_cast<int>(std::ceil(c.x + halfW + margin)),
                static_cast<int>(std::ceil(c.y + halfH + margin))};
    }
};

// A picture being painted: premultiplied colour per pixel, composited "over".
class Raster {
public:
    Raster(int width, int height) : w(width), h(height), px(static_cast<size_t>(width * height)) {}
    int w, h;

    // fn gives a straight colour whose alpha already includes its coverage.
    void Each(const std::function<C4(P)>& fn, PxBox box = {}) {
        const int x0 = std::max(box.x0, 0), y0 = std::max(box.y0, 0);
        const int x1 = std::min(box.x1, w), y1 = std::min(box.y1, h);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                C4 c = fn({x + 0.5f, y + 0.5f});
                if (c.a <= 0.001f) continue;
                Over(px[static_cast<size_t>(y * w + x)], c);
            }
    }
    // A shape with an antialiased edge, coloured by shade.
    void Fill(const std::function<float(P)>& sdf, const std::function<C4(P)>& shade, PxBox box = {}) {
        Each(
            [&](P p) {
                float cov = Clamp01(0.5f - sdf(p));
                if (cov <= 0) return C4{0, 0, 0, 0};
                C4 c = shade(p);
                c.a *= cov;
                return c;
            },
            box);
    }
    void Fill(const std::function<float(P)>& sdf, C4 colour, PxBox box = {}) {
        Fill(
            sdf, [colour](P) { return colour; }, box);
    }
    // A soft glow around a shape: alpha falls off over `radius` pixels outside it.
    void Glow(const std::function<float(P)>& sdf, C4 colour, float radius) {
        Each([&](P p) {
            float d = sdf(p);
            float a = d < 0 ? 1.0f : std::pow(Clamp01(1.0f - d / radius), 2.0f);
            return WithAlpha(colour, colour.a * a);
        });
    }

    ArtImage ToImage() const {
        ArtImage img;
        img.width = w;
        img.height = h;
        img.pixels.resize(px.size());
        for (size_t i = 0; i < px.size(); ++i) {
            const Pm& p = px[i];
            float a = Clamp01(p.a);
            float inv = a > 0.0001f ? 1.0f / a : 0.0f;
            auto ch = [&](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v * inv) * 255.0f)); };
            img.pixels[i] = (static_cast<uint32_t>(std::lround(a * 255.0f)) << 24) | (ch(p.r) << 16) |
                            (ch(p.g) << 8) | ch(p.b);
        }
        return img;
    }

private:
    struct Pm {
        float r = 0, g = 0, b = 0, a = 0;
    };
    static void Over(Pm& d, C4 c) {
        float a = Clamp01(c.a);
        d.r = c.r * a + d.r * (1 - a);
        d.g = c.g * a + d.g * (1 - a);
        d.b = c.b * a + d.b * (1 - a);
        d.a = a + d.a * (1 - a);
    }
    std::vector<Pm> px;
};

using Sdf = std::function<float(P)>;

// --- Building blocks of several looks ---

Sdf BoxShape(const Raster& r, float inset, float radiusShare) {
    P c{r.w / 2.0f, r.h / 2.0f};
    P half{r.w / 2.0f - inset, r.h / 2.0f - inset};
    float rad = std::min(r.w, r.h) * radiusShare;
    return [=](P p) { return SdRoundBox(p, c, half, rad); };
}

// A bevelled, glossy tile: the body of every block and button.
void PaintTile(Raster& r, C4 base, float radiusShare = 0.2f, float gloss = 0.3f) {
    Sdf body = BoxShape(r, 0.75f, radiusShare);
    const float h = static_cast<float>(r.h);
    r.Fill(body, [&](P p) { return Mix(Shade(base, 0.3f), Shade(base, -0.35f), p.y / h); });
    // Bottom lip: a darker band that makes the tile look thick.
    r.Fill([&](P p) { return std::max(body(p), (h - 0.75f - std::max(2.0f, h * 0.12f)) - p.y); },
           WithAlpha(Shade(base, -0.45f), 0.8f));
    // Gloss over the upper half.
    Sdf top = [&](P p) {
        return std::max(SdRoundBox(p, {r.w / 2.0f, h * 0.3f}, {r.w / 2.0f - 3.5f, h * 0.17f},
                                   std::min(r.w, r.h) * radiusShare * 0.7f),
                        body(p) + 2.0f);
    };
    r.Fill(top, [&](P p) { return C4{1, 1, 1, gloss * (1.0f - Clamp01(p.y / (h * 0.5f)))}; });
    // Outline.
    r.Fill([&](P p) { return std::fabs(body(p) + 0.7f) - 0.7f; }, WithAlpha(Shade(base, -0.6f), 0.9f));
}

void PaintCracks(Raster& r, int count, uint32_t seed) {
    Lcg rng{seed};
    Sdf inside = BoxShape(r, 2.5f, 0.2f);
    for (int k = 0; k < count; ++k) {
        // From a point on the top or bottom edge toward the middle, jagged.
        std::vector<P> line;
        bool fromTop = (k % 2) == 0;
        P at{r.w * (0.2f + 0.6f * rng.Next()), fromTop ? 0.0f : static_cast<float>(r.h)};
        line.push_back(at);
        for (int s = 0; s < 4; ++s) {
            at.x += (rng.Next() - 0.5f) * r.w * 0.18f;
            at.y += (fromTop ? 1 : -1) * r.h * (0.12f + 0.1f * rng.Next());
            line.push_back(at);
        }
        // A branch from the middle of the crack.
        P branchFrom = line[2];
        P branchTo{branchFrom.x + (rng.Next() - 0.5f) * r.w * 0.3f,
                   branchFrom.y + (fromTop ? 1 : -1) * r.h * 0.15f};
        auto dist = [line, branchFrom, branchTo](P p) {
            float d = SdSegment(p, branchFrom, branchTo);
            for (size_t i = 1; i < line.size(); ++i)
                d = std::min(d, SdSegment(p, line[i - 1], line[i]));
            return d;
        };
        float width = std::max(0.6f, r.h * 0.025f);
        r.Fill([&](P p) { return std::max(dist(p - P{0.8f, 0.8f}) - width, inside(p)); }, C4{1, 1, 1, 0.3f});
        r.Fill([&](P p) { return std::max(dist(p) - width, inside(p)); }, C4{0.05f, 0.03f, 0.05f, 0.85f});
    }
}

void PaintWire(Raster& r, C4 base) {
    PaintTile(r, base);
    Sdf inside = BoxShape(r, 3.0f, 0.18f);
    float cell = std::max(5.0f, r.h * 0.22f);
    // A mesh of diagonal wires, with a darker shadow under each.
    auto mesh = [cell](P p, float offset) {
        float u = std::fmod(p.x + p.y + offset + 1000 * cell, cell) - cell / 2;
        float v = std::fmod(p.x - p.y + offset + 1000 * cell, cell) - cell / 2;
        return std::min(std::fabs(u), std::fabs(v)) - std::max(0.6f, cell * 0.07f);
    };
    r.Fill([&](P p) { return std::max(mesh(p, 1.2f), inside(p)); }, WithAlpha(Shade(base, -0.5f), 0.45f));
    r.Fill([&](P p) { return std::max(mesh(p, 0.0f), inside(p)); }, WithAlpha(Shade(base, 0.6f), 0.7f));
}

void PaintChoco(Raster& r, C4 base, int stage) {
    PaintTile(r, base, 0.16f, 0.18f);
    const int cols = r.w > r.h * 1.4f ? 3 : 2, rows = 2;
    float mx = r.w * 0.09f, my = r.h * 0.14f;
    float cw = (r.w - 2 * mx) / cols, ch = (r.h - 2 * my) / rows;
    for (int cy = 0; cy < rows; ++cy)
        for (int cx = 0; cx < cols; ++cx) {
            if (stage >= 2 && cx == cols - 1 && cy == 0) continue; // a piece bitten off
            P c{mx + cw * (cx + 0.5f), my + ch * (cy + 0.5f)};
            P half{cw / 2 - 1.5f, ch / 2 - 1.5f};
            float rad = std::min(cw, ch) * 0.2f;
            r.Fill([&](P p) { return SdRoundBox(p, c, half, rad); },
                   [&](P p) {
                       float t = ((p.x - c.x) / cw + (p.y - c.y) / ch) * 0.5f + 0.5f;
                       return Mix(Shade(base, 0.22f), Shade(base, -0.3f), t);
                   });
            P innerHalf{half.x * 0.62f, half.y * 0.55f};
            r.Fill([&](P p) { return SdRoundBox(p, c, innerHalf, rad * 0.6f); }, Shade(base, 0.05f));
        }
    if (stage >= 2) {
        // The bite leaves a dark hollow.
        P c{mx + cw * (cols - 0.5f), my + ch * 0.5f};
        r.Fill(
            [&](P p) {
                return SdRoundBox(p, c, {cw / 2 - 1.5f, ch / 2 - 1.5f}, std::min(cw, ch) * 0.2f);
            },
            WithAlpha(Shade(base, -0.6f), 0.85f));
        PaintCracks(r, 1, 0xC0C0u);
    }
}

void PaintRivet(Raster& r, P c, float radius, C4 base) {
    r.Fill([&](P p) { return SdCircle(p, c, radius); },
           [&](P p) {
               float t = ((p.x - c.x) + (p.y - c.y)) / (2 * radius) * 0.5f + 0.5f;
               return Mix(Shade(base, 0.6f), Shade(base, -0.5f), t);
           });
}

void PaintSolid(Raster& r, C4 base, int stage) {
    PaintTile(r, base, 0.12f, 0.25f);
    Sdf inside = BoxShape(r, 3.0f, 0.12f);
    // Brushed metal: faint horizontal lines.
    r.Fill(inside, [&](P p) {
        float v = std::sin(p.y * 1.7f + std::sin(p.x * 0.05f) * 2.0f);
        return C4{1, 1, 1, 0.05f + 0.04f * v};
    });
    float rr = std::max(1.5f, r.h * 0.07f);
    float ix = rr * 2.6f, iy = rr * 2.6f;
    for (P c : {P{ix, iy}, P{r.w - ix, iy}, P{ix, r.h - iy}, P{r.w - ix, r.h - iy}})
        PaintRivet(r, c, rr, base);
    if (stage >= 2) PaintCracks(r, stage - 1, 0x501Du + static_cast<uint32_t>(stage));
}

void PaintUndes(Raster& r, C4 base, int stage) {
    PaintTile(r, base, 0.18f, 0.28f);
    P c{r.w / 2.0f, r.h / 2.0f};
    float hw = r.h * 0.34f, hh = r.h * 0.34f;
    std::vector<P> gem{{c.x, c.y - hh}, {c.x + hw * 1.2f, c.y}, {c.x, c.y + hh}, {c.x - hw * 1.2f, c.y}};
    r.Glow([&](P p) { return SdPolygon(p, gem); }, WithAlpha(Shade(base, 0.5f), 0.35f), r.h * 0.25f);
    r.Fill([&](P p) { return SdPolygon(p, gem); },
           [&](P p) {
               // Facets: the upper-left half lighter.
               bool light = (p.x - c.x) * 0.5f + (p.y - c.y) < 0;
               return light ? Shade(base, 0.55f) : Shade(base, 0.15f);
           });
    std::vector<P> top{{c.x, c.y - hh},
                       {c.x + hw * 0.55f, c.y - hh * 0.35f},
                       {c.x, c.y},
                       {c.x - hw * 0.55f, c.y - hh * 0.35f}};
    r.Fill([&](P p) { return SdPolygon(p, top); }, C4{1, 1, 1, 0.35f});
    if (stage >= 2) {
        PaintCracks(r, stage - 1, 0xDEADu + static_cast<uint32_t>(stage) * 7u);
        // Each hit dims the crystal.
        Sdf body = BoxShape(r, 0.75f, 0.18f);
        r.Fill(body, C4{0, 0, 0, 0.1f * (stage - 1)});
    }
}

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

void PaintStarBlock(Raster& r, C4 base, int number) {
    PaintTile(r, base, 0.2f, 0.3f);
    C4 gold = Rgb(255, 205, 60);
    // A halo of rays behind the star, one more ray pair per star number, so the three tell apart.
    P c{r.w / 2.0f, r.h * 0.5f};
    Sdf body = BoxShape(r, 2.5f, 0.2f);
    const int rays = 4 + 2 * number;
    r.Each([&](P p) {
        if (body(p) > 0) return C4{0, 0, 0, 0};
        P d = p - c;
        float ang = std::atan2(d.y, d.x);
        float ray = std::pow(std::fabs(std::cos(ang * rays / 2.0f)), 6.0f);
        float fade = Clamp01(1.0f - Len(d) / (r.w * 0.5f));
        return WithAlpha(Shade(gold, 0.3f), 0.35f * ray * fade);
    });
    PaintStar(r, c, r.h * 0.38f, gold, true);
}

// A lit sphere: the ball, coins and the balls on items.
void PaintSphere(Raster& r, P c, float radius, C4 base, float gloss = 0.9f) {
    const float lx = -0.45f, ly = -0.55f, lz = 0.70f;
    r.Fill([&](P p) { return SdCircle(p, c, radius); },
           [&](P p) {
               float nx = (p.x - c.x) / radius, ny = (p.y - c.y) / radius;
               float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
               float lambert = std::max(0.0f, nx * lx + ny * ly + nz * lz);
               // Reflection toward the viewer (0, 0, 1).
               float rz = 2 * lambert * nz - lz;
               float shine = std::pow(std::max(0.0f, rz), 24.0f) * gloss;
               C4 col = Mix(Shade(base, -0.55f), base, 0.25f + 0.75f * lambert);
               col = Mix(col, White, shine);
               // A little bounce light on the lower rim.
               col = Mix(col, Shade(base, 0.2f), Clamp01(ny - 0.75f) * 1.5f);
               return col;
           });
}

void PaintBall(Raster& r, C4 base) {
    float radius = std::min(r.w, r.h) / 2.0f - 0.75f;
    PaintSphere(r, {r.w / 2.0f, r.h / 2.0f}, radius, base);
}

void PaintPaddle(Raster& r, C4 base) {
    P c{r.w / 2.0f, r.h / 2.0f};
    P half{r.w / 2.0f - 0.75f, r.h / 2.0f - 0.75f};
    Sdf body = [=](P p) { return SdRoundBox(p, c, half, half.y); };
    // Shaded like a cylinder lying on its side.
    r.Fill(body, [&](P p) {
        float ny = (p.y - c.y) / half.y;
        float light = std::max(0.0f, 1.0f - std::fabs(ny + 0.35f) * 1.1f);
        C4 col = Mix(Shade(base, -0.5f), base, 0.35f + 0.65f * light);
        return Mix(col, White, std::pow(light, 6.0f) * 0.7f);
    });
    // Caps at both ends in a second colour.
    C4 cap = Rgb(60, 70, 110);
    float capW = std::min(r.w * 0.16f, r.h * 1.3f);
    for (int side = 0; side < 2; ++side) {
        r.Fill(
            [&](P p) {
                float inCap = side == 0 ? p.x - capW : (r.w - capW) - p.x;
                return std::max(body(p), inCap);
            },
            [&](P p) {
                float ny = (p.y - c.y) / half.y;
                float light = std::max(0.0f, 1.0f - std::fabs(ny + 0.35f) * 1.1f);
                return Mix(Shade(cap, -0.4f), Shade(cap, 0.5f), light);
            });
    }
    r.Fill([&](P p) { return std::fabs(body(p) + 0.6f) - 0.6f; }, WithAlpha(Shade(base, -0.65f), 0.8f));
}

void PaintWall(Raster& r, C4 base) {
    bool vertical = r.h >= r.w;
    Sdf body = BoxShape(r, 0.5f, 0.3f);
    r.Fill(body, [&](P p) {
        float t = vertical ? p.x / r.w : p.y / r.h;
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
            float m = std::fmod(along, step) - step / 2;
            return std::sqrt(m * m + across * across) - rr;
        },
        WithAlpha(Shade(base, 0.5f), 0.6f));
}

void PaintBackdrop(Raster& r, C4 top, C4 bottom, int pattern) {
    float s = std::max(r.w, r.h) / 1280.0f; // the pattern keeps its size relative to the view
    r.Each([&](P p) {
        float t = p.y / r.h;
        C4 col = Mix(top, bottom, t);
        // Vignette toward the corners.
        float dx = p.x / r.w - 0.5f, dy = p.y / r.h - 0.5f;
        col = Shade(col, -Clamp01((dx * dx + dy * dy) * 0.8f));
        if (pattern == 0) {
            // Soft diagonal bands and a grid of faint dots.
            float band = std::sin((p.x + p.y) / (90.0f * s)) * 0.5f + 0.5f;
            float gx = std::fmod(p.x, 40.0f * s) - 20.0f * s, gy = std::fmod(p.y, 40.0f * s) - 20.0f * s;
            float dot = Clamp01(2.5f * s - std::sqrt(gx * gx + gy * gy) + 0.5f);
            col = Mix(col, White, 0.025f * band + 0.06f * dot);
        }
        return col;
    });
    if (pattern == 1) {
        // Faint outlines of blocks scattered over the menu.
        Lcg rng{0x4D454E55u};
        for (int i = 0; i < 26; ++i) {
            P c{rng.Next() * r.w, rng.Next() * r.h};
            P half{(30 + rng.Next() * 30) * s, (14 + rng.Next() * 10) * s};
            float a = 0.04f + rng.Next() * 0.05f;
            const PxBox around = PxBox::Around(c, half.x, half.y, 3 * s);
            r.Fill([&](P p) { return std::fabs(SdRoundBox(p, c, half, 6 * s)) - 1.5f * s; }, C4{1, 1, 1, a},
                   around);
            r.Fill([&](P p) { return SdRoundBox(p, c, half, 6 * s); }, C4{1, 1, 1, a * 0.4f}, around);
        }
    } else {
        // Rolling hills for the level map.
        for (int layer = 0; layer < 4; ++layer) {
            float baseY = r.h * (0.3f + layer * 0.2f);
            float amp = 30.0f * s + layer * 8 * s;
            float freq = (0.006f + layer * 0.002f) / s;
            C4 col = WithAlpha(Shade(bottom, 0.12f - layer * 0.06f), 0.45f);
            r.Fill([&](P p) { return (baseY + std::sin(p.x * freq + layer * 1.7f) * amp) - p.y; }, col);
        }
    }
}

void PaintPanel(Raster& r, C4 base) {
    float rad = std::min(28.0f, std::min(r.w, r.h) * 0.12f);
    P c{r.w / 2.0f, r.h / 2.0f};
    P half{r.w / 2.0f - 1.0f, r.h / 2.0f - 1.0f};
    Sdf body = [=](P p) { return SdRoundBox(p, c, half, rad); };
    r.Fill(body,
           [&](P p) { return WithAlpha(Mix(Shade(base, 0.12f), Shade(base, -0.2f), p.y / r.h), 0.92f); });
    r.Fill([&](P p) { return std::max(body(p) + 3.0f, p.y - std::min(r.h * 0.25f, 90.0f)); },
           C4{1, 1, 1, 0.06f});
    r.Fill([&](P p) { return std::fabs(body(p) + 1.5f) - 1.5f; }, C4{1, 1, 1, 0.35f});
}

void PaintButtonFace(Raster& r, C4 base, bool round) {
    if (round) {
        float radius = std::min(r.w, r.h) / 2.0f - 0.75f;
        P c{r.w / 2.0f, r.h / 2.0f};
        r.Fill([&](P p) { return SdCircle(p, c, radius); },
               [&](P p) { return Mix(Shade(base, 0.3f), Shade(base, -0.4f), p.y / r.h); });
        r.Fill([&](P p) { return std::max(SdCircle(p, c, radius - 2.5f), p.y - c.y); }, C4{1, 1, 1, 0.18f});
        r.Fill([&](P p) { return std::fabs(SdCircle(p, c, radius - 1.0f)) - 1.0f; },
               WithAlpha(Shade(base, -0.6f), 0.8f));
        return;
    }
    PaintTile(r, base, 0.35f, 0.35f);
}

// An icon in white on a round face: the on-screen controls and small buttons.
void PaintIconOnFace(Raster& r, C4 base, float faceAlpha, const std::function<float(P, P, float)>& icon) {
    float radius = std::min(r.w, r.h) / 2.0f - 0.75f;
    P c{r.w / 2.0f, r.h / 2.0f};
    if (faceAlpha > 0) {
        r.Fill([&](P p) { return SdCircle(p, c, radius); },
               [&](P p) {
                   return WithAlpha(Mix(Shade(base, 0.25f), Shade(base, -0.35f), p.y / r.h), faceAlpha);
               });
        r.Fill([&](P p) { return std::fabs(SdCircle(p, c, radius - 1.5f)) - 1.5f; },
               C4{1, 1, 1, 0.5f * faceAlpha + 0.2f});
    }
    Sdf sd = [&](P p) { return icon(p, c, radius); };
    r.Fill([&](P p) { return sd(p - P{0, radius * 0.05f}); }, C4{0, 0, 0, 0.3f});
    r.Fill(sd, C4{1, 1, 1, 0.95f});
}

float ArrowIcon(P p, P c, float radius, float dirX, float dirY) {
    // A triangle pointing along (dirX, dirY) with a short shaft.
    P d{dirX, dirY}, n{-dirY, dirX};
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

// A small round badge with a sign, at the lower right of an item.
void PaintBadge(Raster& r, C4 colour, bool plus) {
    float br = std::min(r.w, r.h) * 0.2f;
    P c{r.w - br - 1.0f, r.h - br - 1.0f};
    r.Fill([&](P p) { return SdCircle(p, c, br); }, colour);
    r.Fill([&](P p) { return std::fabs(SdCircle(p, c, br - 0.75f)) - 0.75f; }, C4{1, 1, 1, 0.9f});
    float arm = br * 0.55f, th = std::max(0.8f, br * 0.16f);
    r.Fill(
        [&](P p) {
            float hbar = SdSegment(p, {c.x - arm, c.y}, {c.x + arm, c.y}) - th;
            if (!plus) return hbar;
            return std::min(hbar, SdSegment(p, {c.x, c.y - arm}, {c.x, c.y + arm}) - th);
        },
        White);
}

void PaintItemFrame(Raster& r, C4 glow) {
    P c{r.w / 2.0f, r.h / 2.0f};
    float radius = std::min(r.w, r.h) / 2.0f;
    r.Glow([&](P p) { return SdCircle(p, c, radius * 0.55f); }, WithAlpha(glow, 0.35f), radius * 0.45f);
}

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
    r.Fill([&](P p) { return std::fabs(SdRoundBox(p, bodyC, half, s * 0.07f) + 0.7f) - 0.7f; },
           WithAlpha(Shade(base, -0.6f), 0.9f));
    // Keyhole.
    C4 hole = Rgb(40, 30, 20);
    r.Fill(
        [&](P p) {
            return std::min(SdCircle(p, {bodyC.x, bodyC.y - s * 0.04f}, s * 0.055f),
                            SdSegment(p, {bodyC.x, bodyC.y - s * 0.02f}, {bodyC.x, bodyC.y + s * 0.11f}) -
                                s * 0.025f);
        },
        hole);
}

void PaintGlowDot(Raster& r, C4 base) {
    P c{r.w / 2.0f, r.h / 2.0f};
    float radius = std::min(r.w, r.h) / 2.0f;
    r.Each([&](P p) {
        float d = Len(p - c) / radius;
        float a = std::pow(Clamp01(1.0f - d), 1.8f);
        return WithAlpha(Mix(base, White, Clamp01(1.0f - d * 2.5f)), a);
    });
}

void PaintSplash(Raster& r, C4 base) {
    P c{r.w / 2.0f, r.h / 2.0f};
    float radius = std::min(r.w, r.h) / 2.0f;
    r.Each([&](P p) {
        float d = Len(p - c) / radius;
        float ring = std::exp(-std::pow((d - 0.68f) / 0.13f, 2.0f));
        float core = std::pow(Clamp01(1.0f - d * 2.2f), 2.0f) * 0.5f;
        return WithAlpha(Mix(base, White, 0.4f), Clamp01(ring * 0.9f + core));
    });
    // Droplets around the ring.
    for (int i = 0; i < 8; ++i) {
        float ang = i * Pi / 4 + 0.3f;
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
        float rays = std::pow(std::fabs(std::cos(ang * 6.0f)), 12.0f);
        float a = rays * Clamp01(1.0f - dist) + std::pow(Clamp01(1.0f - dist * 2.5f), 2.0f);
        return WithAlpha(Mix(base, White, Clamp01(1.0f - dist * 1.5f)), Clamp01(a));
    });
    for (int i = 0; i < 12; ++i) {
        float ang = i * Pi / 6;
        P d{c.x + std::cos(ang) * radius * 0.8f, c.y + std::sin(ang) * radius * 0.8f};
        r.Fill([&](P p) { return SdCircle(p, d, radius * 0.06f); }, Mix(base, White, 0.5f));
    }
}

void PaintLogo(Raster& r) {
    // A little wall of bright blocks with a ball flying at it.
    C4 colours[] = {Rgb(255, 95, 95), Rgb(255, 190, 60), Rgb(90, 200, 110), Rgb(70, 170, 240),
                    Rgb(170, 110, 240)};
    const int cols = 5, rows = 3;
    float bw = r.w / (cols + 0.8f), bh = std::min(r.h / (rows + 2.5f), bw * 0.5f);
    float ox = (r.w - bw * cols) / 2;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            if (y == rows - 1 && (x == 1 || x == 3)) continue;
            Raster tile(static_cast<int>(bw - 3), static_cast<int>(bh - 3));
            PaintTile(tile, colours[(x + y) % 5]);
            ArtImage img = tile.ToImage();
            int px0 = static_cast<int>(ox + x * bw), py0 = static_cast<int>(bh * 0.5f + y * bh);
            r.Each(
                [&](P p) {
                    int ix = static_cast<int>(p.x) - px0, iy = static_cast<int>(p.y) - py0;
                    if (ix < 0 || iy < 0 || ix >= img.width || iy >= img.height) return C4{0, 0, 0, 0};
                    Color c = img.At(ix, iy);
                    return C4{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
                },
                PxBox{px0, py0, px0 + img.width, py0 + img.height});
        }
    float br = bh * 0.45f;
    P ball{r.w * 0.62f, bh * (rows + 1.6f)};
    r.Fill(
        [&](P p) {
            return std::max(SdSegment(p, ball, {ball.x - bw * 1.2f, ball.y + bh * 0.9f}) - br * 0.6f, -1.0f);
        },
        [&](P p) {
            return C4{1, 1, 1, 0.25f * Clamp01(1.0f - Len(p - ball) / (bw * 1.4f))};
        });
    PaintSphere(r, ball, br, Rgb(235, 240, 255));
}

// A word or number in the game's bold font with a dark rim and a light-to-base gradient, fitted to the
// picture; an optional heart (whole or broken) before it. The floating texts over the play field.
void PaintLabel(Raster& r, const std::string& text, C4 base, int heart) {
    const float iconShare = heart ? 0.8f : 0.0f; // of the height
    int px = std::max(6, static_cast<int>(r.h * 0.78f));
    TTF_Font* font = Fonts::Get(px, true);
    if (!font) return;
    int tw = 0, th = 0;
    TTF_SizeUTF8(font, text.c_str(), &tw, &th);
    const float room = r.w - r.h * iconShare - r.h * 0.2f;
    if (tw > room && tw > 0) {
        px = std::max(6, static_cast<int>(px * room / tw));
        font = Fonts::Get(px, true);
        if (!font) return;
    }
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!raw) return;
    SDL_Surface* glyphs = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!glyphs) return;
    const int gw = glyphs->w, gh = glyphs->h;
    std::vector<float> mask(static_cast<size_t>(gw * gh));
    SDL_LockSurface(glyphs);
    for (int y = 0; y < gh; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const unsigned char*>(glyphs->pixels) + y * glyphs->pitch);
        for (int x = 0; x < gw; ++x)
            mask[static_cast<size_t>(y * gw + x)] = (row[x] >> 24) / 255.0f;
    }
    SDL_UnlockSurface(glyphs);
    SDL_FreeSurface(glyphs);

    const float iconW = r.h * iconShare;
    const float total = gw + iconW;
    const float ox = (r.w - total) / 2 + iconW, oy = (r.h - gh) / 2.0f;
    auto sample = [&](float x, float y) {
        int ix = static_cast<int>(std::floor(x - ox)), iy = static_cast<int>(std::floor(y - oy));
        if (ix < 0 || iy < 0 || ix >= gw || iy >= gh) return 0.0f;
        return mask[static_cast<size_t>(iy * gw + ix)];
    };
    const float rim = std::max(1.0f, px * 0.09f);
    r.Each([&](P p) {
        float a = 0;
        for (int k = 0; k < 12; ++k) {
            float ang = k * Pi / 6;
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
        P c{(r.w - total) / 2 + iconW * 0.5f, r.h / 2.0f};
        float size = r.h * 0.36f;
        C4 red = heart == 1 ? Rgb(240, 60, 80) : Rgb(120, 80, 130);
        auto shape = HeartPoints(c, size);
        r.Fill([&](P p) { return SdPolygon(p, shape) - rim; }, C4{0.08f, 0.05f, 0.14f, 0.9f});
        PaintHeart(r, red, c, size);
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

// --- The table of looks ---

using Painter = std::function<void(Raster&, C4 base, bool round)>;

struct Look {
    Color palette; // the look's own colour, replaced by a tint other than white
    Painter paint;
};

const std::map<std::string, Look, std::less<>>& Looks() {
    static const std::map<std::string, Look, std::less<>> looks = [] {
        std::map<std::string, Look, std::less<>> m;
        auto add = [&m](std::string name, Color palette, Painter p) {
            m[std::move(name)] = Look{palette, std::move(p)};
        };
        add("Wire", {70, 195, 235, 255}, [](Raster& r, C4 b, bool) { PaintWire(r, b); });
        add("Choco", {135, 80, 45, 255}, [](Raster& r, C4 b, bool) { PaintChoco(r, b, 1); });
        add("Choco2", {135, 80, 45, 255}, [](Raster& r, C4 b, bool) { PaintChoco(r, b, 2); });
        add("Solid", {150, 162, 182, 255}, [](Raster& r, C4 b, bool) { PaintSolid(r, b, 1); });
        add("Solid2", {150, 162, 182, 255}, [](Raster& r, C4 b, bool) { PaintSolid(r, b, 2); });
        add("Solid3", {150, 162, 182, 255}, [](Raster& r, C4 b, bool) { PaintSolid(r, b, 3); });
        for (int i = 1; i <= 4; ++i) {
            std::string name = i == 1 ? "Undes" : "Undes" + std::to_string(i);
            add(name, {125, 65, 195, 255}, [i](Raster& r, C4 b, bool) { PaintUndes(r, b, i); });
        }
        for (int i = 1; i <= 3; ++i)
            add("StarBlock" + std::to_string(i), {45, 55, 135, 255},
                [i](Raster& r, C4 b, bool) { PaintStarBlock(r, b, i); });
        add("Ball", {235, 240, 255, 255}, [](Raster& r, C4 b, bool) { PaintBall(r, b); });
        add("Paddle", {255, 125, 50, 255}, [](Raster& r, C4 b, bool) { PaintPaddle(r, b); });
        add("Wall", {85, 95, 140, 255}, [](Raster& r, C4 b, bool) { PaintWall(r, b); });
        add("Background", {38, 30, 92, 255},
            [](Raster& r, C4 b, bool) { PaintBackdrop(r, b, Shade(b, -0.6f), 0); });
        add("MenuBackground", {30, 110, 150, 255}, [](Raster& r, C4 b, bool) {
            PaintBackdrop(r, b, Mix(Shade(b, -0.5f), Rgb(60, 20, 90), 0.5f), 1);
        });
        add("MapBackground", {90, 180, 230, 255},
            [](Raster& r, C4 b, bool) { PaintBackdrop(r, b, Rgb(60, 150, 90), 2); });
        add("ItemCoin", {255, 200, 50, 255}, [](Raster& r, C4 b, bool) { PaintCoin(r, b); });
        add("CoinIcon", {255, 200, 50, 255}, [](Raster& r, C4 b, bool) { PaintCoin(r, b); });
        add("ItemLife", {235, 50, 70, 255}, [](Raster& r, C4 b, bool) {
            PaintItemFrame(r, b);
            float s = std::min(r.w, r.h);
            PaintHeart(r, b, {r.w / 2.0f, r.h / 2.0f}, s * 0.36f);
            PaintBadge(r, Rgb(60, 190, 80), true);
        });
        add("HeartIcon", {235, 50, 70, 255}, [](Raster& r, C4 b, bool) {
            PaintHeart(r, b, {r.w / 2.0f, r.h / 2.0f}, std::min(r.w, r.h) * 0.45f);
        });
        add("ItemLoseLife", {110, 80, 120, 255}, [](Raster& r, C4 b, bool) {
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
                    float d = 1e9f;
                    for (size_t i = 1; i < zig.size(); ++i)
                        d = std::min(d, SdSegment(p, zig[i - 1], zig[i]));
                    return d - std::max(0.8f, s * 0.025f);
                },
                Rgb(25, 15, 30));
            PaintBadge(r, Rgb(210, 40, 40), false);
        });
        add("ItemSpeed", {60, 140, 240, 255}, [](Raster& r, C4 b, bool) {
            PaintItemFrame(r, b);
            PaintIconOnFace(r, b, 1.0f, [](P p, P c, float rad) {
                float a = ArrowIcon(p, {c.x, c.y - rad * 0.25f}, rad * 0.9f, 0, -1);
                float d = ArrowIcon(p, {c.x, c.y + rad * 0.25f}, rad * 0.9f, 0, -1);
                return std::min(a, d);
            });
            // A yellow edge that reads as "boost".
            P c{r.w / 2.0f, r.h / 2.0f};
            float rad = std::min(r.w, r.h) / 2.0f - 0.75f;
            r.Fill([&](P p) { return std::fabs(SdCircle(p, c, rad - 1.2f)) - 1.2f; }, Rgb(255, 215, 60));
        });
        add("ItemBall", {70, 190, 110, 255}, [](Raster& r, C4 b, bool) {
            PaintItemFrame(r, b);
            P c{r.w / 2.0f, r.h / 2.0f};
            float rad = std::min(r.w, r.h) / 2.0f - 0.75f;
            r.Fill([&](P p) { return SdCircle(p, c, rad * 0.78f); },
                   [&](P p) { return Mix(Shade(b, 0.2f), Shade(b, -0.4f), p.y / r.h); });
            r.Fill([&](P p) { return std::fabs(SdCircle(p, c, rad * 0.78f - 0.8f)) - 0.8f; },
                   C4{1, 1, 1, 0.8f});
            PaintSphere(r, {c.x - rad * 0.22f, c.y - rad * 0.05f}, rad * 0.3f, Rgb(235, 240, 255));
            PaintSphere(r, {c.x + rad * 0.22f, c.y + rad * 0.12f}, rad * 0.3f, Rgb(235, 240, 255));
            PaintBadge(r, Rgb(255, 170, 40), true);
        });
        add("Splash", {150, 220, 255, 255}, [](Raster& r, C4 b, bool) { PaintSplash(r, b); });
        add("Spark", {255, 230, 150, 255}, [](Raster& r, C4 b, bool) { PaintGlowDot(r, b); });
        add("Firework", {255, 210, 120, 255}, [](Raster& r, C4 b, bool) { PaintFirework(r, b); });
        add("StarEmpty", {70, 70, 95, 255}, [](Raster& r, C4 b, bool) {
            float s = std::min(r.w, r.h);
            P c{r.w / 2.0f, r.h * 0.53f};
            auto star = StarPoints(c, s * 0.47f, s * 0.47f * 0.48f);
            r.Fill([&](P p) { return SdPolygon(p, star); }, WithAlpha(b, 0.7f));
            r.Fill([&](P p) { return std::fabs(SdPolygon(p, star) + 1.2f) - 1.2f; }, C4{1, 1, 1, 0.55f});
        });
        for (int i = 1; i <= 3; ++i)
            add("StarEarned" + std::to_string(i), {255, 200, 45, 255}, [](Raster& r, C4 b, bool) {
                float s = std::min(r.w, r.h);
                PaintStar(r, {r.w / 2.0f, r.h * 0.53f}, s * 0.47f, b, false);
            });
        add("Lock", {215, 170, 70, 255}, [](Raster& r, C4 b, bool) { PaintLock(r, b); });
        add("Panel", {30, 36, 78, 255}, [](Raster& r, C4 b, bool) { PaintPanel(r, b); });
        // The house ads of the stand-in advertising services.
        add("AdBanner", {28, 44, 120, 255}, [](Raster& r, C4 b, bool) { PaintPanel(r, b); });
        add("AdVideo", {40, 30, 110, 255},
            [](Raster& r, C4 b, bool) { PaintBackdrop(r, b, Shade(b, -0.6f), 1); });
        add("ButtonFace", {80, 195, 95, 255},
            [](Raster& r, C4 b, bool round) { PaintButtonFace(r, b, round); });
        add("ButtonRound", {245, 150, 45, 255}, [](Raster& r, C4 b, bool) { PaintButtonFace(r, b, true); });
        add("LevelButton", {60, 130, 230, 255}, [](Raster& r, C4 b, bool) { PaintTile(r, b, 0.25f, 0.35f); });
        add("InputField", {250, 250, 255, 255}, [](Raster& r, C4 b, bool) {
            Sdf body = BoxShape(r, 1.0f, 0.18f);
            r.Fill(body, [&](P p) { return Mix(Shade(b, -0.08f), b, p.y / r.h); });
            r.Fill([&](P p) { return std::fabs(body(p) + 1.2f) - 1.2f; }, Rgb(120, 130, 170));
        });
        add("EmptyCell", {255, 255, 255, 255}, [](Raster& r, C4 b, bool) {
            Sdf body = BoxShape(r, 1.5f, 0.18f);
            r.Fill(body, WithAlpha(b, 0.08f));
            // A dashed outline.
            r.Fill(
                [&](P p) {
                    float dash = std::fmod(p.x + p.y, 10.0f) < 6.0f ? 0.0f : 10.0f;
                    return std::fabs(body(p) + 1.0f) - 1.0f + dash;
                },
                WithAlpha(b, 0.45f));
        });
        auto icon = [&add](std::string name, Color palette, float faceAlpha,
                           std::function<float(P, P, float)> shape) {
            add(std::move(name), palette,
                [faceAlpha, shape](Raster& r, C4 b, bool) { PaintIconOnFace(r, b, faceAlpha, shape); });
        };
        icon("ArrowLeft", {255, 255, 255, 255}, 0.22f,
             [](P p, P c, float rad) { return ArrowIcon(p, c, rad, -1, 0); });
        icon("ArrowRight", {255, 255, 255, 255}, 0.22f,
             [](P p, P c, float rad) { return ArrowIcon(p, c, rad, 1, 0); });
        icon("LaunchIcon", {255, 140, 60, 255}, 0.85f,
             [](P p, P c, float rad) { return ArrowIcon(p, c, rad, 0, -1); });
        icon("PauseIcon", {250, 170, 50, 255}, 1.0f, [](P p, P c, float rad) {
            float a = SdRoundBox(p, {c.x - rad * 0.2f, c.y}, {rad * 0.1f, rad * 0.38f}, rad * 0.05f);
            float b = SdRoundBox(p, {c.x + rad * 0.2f, c.y}, {rad * 0.1f, rad * 0.38f}, rad * 0.05f);
            return std::min(a, b);
        });
        icon("HomeIcon", {70, 150, 235, 255}, 1.0f, [](P p, P c, float rad) {
            std::vector<P> roof{{c.x, c.y - rad * 0.5f},
                                {c.x + rad * 0.5f, c.y - rad * 0.05f},
                                {c.x - rad * 0.5f, c.y - rad * 0.05f}};
            float house = std::min(SdPolygon(p, roof), SdRoundBox(p, {c.x, c.y + rad * 0.2f},
                                                                  {rad * 0.32f, rad * 0.27f}, rad * 0.03f));
            float door = SdRoundBox(p, {c.x, c.y + rad * 0.3f}, {rad * 0.09f, rad * 0.17f}, rad * 0.02f);
            return std::max(house, -door);
        });
        icon("HelpIcon", {150, 100, 230, 255}, 1.0f, [](P p, P c, float rad) {
            // A question mark: an open hook, a short stem and a dot.
            P hc{c.x, c.y - rad * 0.2f};
            float hook = std::fabs(SdCircle(p, hc, rad * 0.22f)) - rad * 0.08f;
            // Open the hook on the lower left.
            if (p.x < hc.x && p.y > hc.y - rad * 0.02f) hook = 1e3f;
            float stem = SdSegment(p, {c.x, c.y + rad * 0.02f}, {c.x, c.y + rad * 0.18f}) - rad * 0.08f;
            float dot = SdCircle(p, {c.x, c.y + rad * 0.4f}, rad * 0.1f);
            return std::min({hook, stem, dot});
        });
        add("Logo", {255, 255, 255, 255}, [](Raster& r, C4, bool) { PaintLogo(r); });
        struct Floating {
            const char* name;
            const char* text;
            Color colour;
            int heart; // 0 none, 1 whole, 2 broken
        };
        for (const Floating& f : {Floating{"Float1Coin", "+1", {255, 205, 50, 255}, 0},
                                  Floating{"Float2Coin", "+2", {255, 190, 40, 255}, 0},
                                  Floating{"Float3Coin", "+3", {255, 170, 30, 255}, 0},
                                  Floating{"Float1Life", "+1", {255, 110, 130, 255}, 1},
                                  Floating{"FloatRestLife", "-1", {200, 120, 230, 255}, 2},
                                  Floating{"FloatNewBall", "+Ball", {110, 230, 140, 255}, 0},
                                  Floating{"FloatSpeed", "Speed!", {100, 190, 255, 255}, 0}}) {
            std::string text = f.text;
            int heart = f.heart;
            add(f.name, f.colour, [text, heart](Raster& r, C4 b, bool) { PaintLabel(r, text, b, heart); });
        }
        return m;
    }();
    return looks;
}

void PaintGeneric(Raster& r, C4 base, bool round) {
    if (round) {
        PaintSphere(r, {r.w / 2.0f, r.h / 2.0f}, std::min(r.w, r.h) / 2.0f - 0.75f, base, 0.4f);
        return;
    }
    PaintTile(r, base, 0.18f, 0.22f);
}

void PaintFlat(Raster& r, C4 colour, bool round) {
    if (round) {
        P c{r.w / 2.0f, r.h / 2.0f};
        float radius = std::min(r.w, r.h) / 2.0f;
        r.Fill([&](P p) { return SdCircle(p, c, radius); }, colour);
        return;
    }
    r.Each([&](P) { return colour; });
}

std::set<std::string, std::less<>>& Warned() {
    static std::set<std::string, std::less<>> warned;
    return warned;
}

} // namespace

Color ArtImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    uint32_t v = pixels[static_cast<size_t>(y * width + x)];
    return {static_cast<unsigned char>((v >> 16) & 0xFF), static_cast<unsigned char>((v >> 8) & 0xFF),
            static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>(v >> 24)};
}

bool ArtPainter::Knows(std::string_view name) {
    return Looks().count(name) > 0;
}

ArtImage ArtPainter::Paint(std::string_view name, int width, int height, Color tint, bool round) {
    Raster raster(std::max(width, 1), std::max(height, 1));
    const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255;
    C4 tintColour = FromColor(tint);
    if (name.empty()) {
        PaintFlat(raster, tintColour, round);
        return raster.ToImage();
    }
    auto it = Looks().find(name);
    if (it == Looks().end()) {
        if (Warned().insert(std::string(name)).second)
            Log::Warning("no art for the look \"" + std::string(name) +
                         "\": drawn as a plain shape in its colour");
        PaintGeneric(raster, white ? Rgb(200, 200, 210) : tintColour, round);
        return raster.ToImage();
    }
    it->second.paint(raster, white ? FromColor(it->second.palette) : tintColour, round);
    return raster.ToImage();
}

} // namespace engine
