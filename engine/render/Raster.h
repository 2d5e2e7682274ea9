// The painting primitives every look is made of: points, straight colours, signed-distance shapes,
// a raster that composites shapes with soft edges, a few shared bodies (a bevelled tile, a lit
// sphere) and text as a coverage mask. The looks themselves belong to the game; it registers them
// with the ArtPainter by name.
#pragma once

#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

// Straight (not premultiplied) ARGB pixels, row by row: the layout of SDL_PIXELFORMAT_ARGB8888.
struct ArtImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    Color At(int x, int y) const;
};

namespace paint {

inline constexpr float Pi = 3.14159265358979f;

// A point in pixels, y down; the centre of pixel (x, y) is (x + 0.5, y + 0.5).
struct P {
    float x = 0, y = 0;
};
inline P operator+(P a, P b) {
    return {a.x + b.x, a.y + b.y};
}
inline P operator-(P a, P b) {
    return {a.x - b.x, a.y - b.y};
}
inline P operator*(P a, float s) {
    return {a.x * s, a.y * s};
}
inline float Dot(P a, P b) {
    return a.x * b.x + a.y * b.y;
}
inline float Len(P a) {
    return std::sqrt(Dot(a, a));
}

// Straight colour, components 0..1.
struct C4 {
    float r = 0, g = 0, b = 0, a = 1;
};
inline C4 FromColor(Color c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
}
inline C4 Rgb(int r, int g, int b, float a = 1.0f) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}
inline C4 Mix(C4 a, C4 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// k > 0 moves toward white, k < 0 toward black.
inline C4 Shade(C4 c, float k) {
    C4 target = k > 0 ? C4{1, 1, 1, c.a} : C4{0, 0, 0, c.a};
    return Mix(c, target, std::fabs(k));
}
inline C4 WithAlpha(C4 c, float a) {
    return {c.r, c.g, c.b, a};
}
inline constexpr C4 White{1, 1, 1, 1};

inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// --- Shapes: signed distance in pixels, negative inside ---
inline float SdCircle(P p, P c, float r) {
    return Len(p - c) - r;
}
inline float SdRoundBox(P p, P c, P half, float r) {
    r = std::min({r, half.x, half.y});
    P q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
    P outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Len(outside) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
inline float SdSegment(P p, P a, P b) {
    P pa = p - a, ba = b - a;
    float h = Clamp01(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-6f));
    return Len(pa - ba * h);
}
float SdPolygon(P p, const std::vector<P>& v);

// The corners of a star of `points` points, the first pointing up.
std::vector<P> StarPoints(P c, float outer, float inner, int points = 5);
// The outline of a heart about `size` pixels from its centre to its sides.
std::vector<P> HeartPoints(P c, float size);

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

// A picture being painted: premultiplied colour per pixel, composited "over". A raster may hold only
// a band of the picture's rows: every pixel is worked out on its own, so a look painted into each
// band in turn gives the same pixels as painted whole, with the memory of one band (16 bytes a
// pixel, 14.7 MB for a whole 720 x 1280 picture).
class Raster {
public:
    Raster(int width, int height) : Raster(width, height, 0, height) {}
    // Rows firstRow to firstRow + rows - 1 of a width x height picture.
    Raster(int width, int height, int firstRow, int rows)
        : w(width), h(height), top_(firstRow), bottom_(firstRow + rows),
          px(static_cast<size_t>(width) * static_cast<size_t>(rows)) {}
    int w, h; // of the whole picture

    // Holds rows firstRow to firstRow + rows - 1 instead, all transparent again, in the memory it has
    // (at most as many rows as it was made with): the bands of one picture share one buffer, where a
    // buffer a band, each over the heap's large-block limit, cost fresh pages (faults and zeroing)
    // every band.
    void MoveTo(int firstRow, int rows) {
        top_ = firstRow;
        bottom_ = firstRow + rows;
        px.assign(static_cast<size_t>(w) * static_cast<size_t>(rows), Pm{});
    }

    // fn gives a straight colour whose alpha already includes its coverage. The painters are
    // templates so a look's lambdas are inlined into the pixel loop: a full-screen backdrop is about a
    // million calls of each, and through std::function the calls cost more than the sums in them.
    template <class Shade> void Each(const Shade& fn, PxBox box = {}) {
        const int x0 = std::max(box.x0, 0), y0 = std::max(box.y0, top_);
        const int x1 = std::min(box.x1, w), y1 = std::min(box.y1, bottom_);
        for (int y = y0; y < y1; ++y) {
            Pm* row = px.data() + static_cast<size_t>(y - top_) * static_cast<size_t>(w);
            for (int x = x0; x < x1; ++x) {
                C4 c = fn(P{x + 0.5f, y + 0.5f});
                if (c.a <= 0.001f) continue;
                Over(row[x], c);
            }
        }
    }
    // Every pixel, "over": its row's colour taken toward black by Clamp01((columnTerm[x] + rowTerm) *
    // scale), alpha kept, as Each would paint Shade(colour, -that) (a backdrop's vignette), in vector
    // code where there is some. row(y + 0.5f) gives the row's colour and term; columnTerm holds w values.
    template <class RowShade> void EachDarkened(const RowShade& row, const float* columnTerm, float scale) {
        for (int y = top_; y < bottom_; ++y) {
            const auto [colour, rowTerm] = row(y + 0.5f);
            DarkenRow(y, colour, rowTerm, columnTerm, scale);
        }
    }
    // A shape with an antialiased edge, coloured by shade: a colour (C4) or a function of the point.
    template <class Shape, class Shade> void Fill(const Shape& sdf, const Shade& shade, PxBox box = {}) {
        Each(
            [&](P p) {
                float cov = Clamp01(0.5f - sdf(p));
                if (cov <= 0) return C4{0, 0, 0, 0};
                C4 c;
                if constexpr (std::is_convertible_v<const Shade&, C4>)
                    c = shade;
                else
                    c = shade(p);
                c.a *= cov;
                return c;
            },
            box);
    }
    // A soft glow around a shape: alpha falls off over `radius` pixels outside it.
    template <class Shape> void Glow(const Shape& sdf, C4 colour, float radius) {
        Each([&](P p) {
            float d = sdf(p);
            float a = d < 0 ? 1.0f : std::pow(Clamp01(1.0f - d / radius), 2.0f);
            return WithAlpha(colour, colour.a * a);
        });
    }

    // The picture in straight ARGB.
    ArtImage ToImage() const;
    // Writes the rows this raster holds into `image`, a picture of the same size, in straight ARGB.
    void WriteInto(ArtImage& image) const;
    // Writes the rows this raster holds, in straight ARGB, to `out` (room for w times their number).
    void WriteRows(uint32_t* out) const;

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
    void DarkenRow(int y, C4 colour, float rowTerm, const float* columnTerm, float scale);
    // The tile's passes, four pixels at a time where there is vector code.
    friend void PaintTile(Raster& r, C4 base, float radiusShare, float gloss);
    int top_, bottom_; // the rows held
    std::vector<Pm> px;
};

using Sdf = std::function<float(P)>;

// --- Bodies shared by many looks ---

// The picture's rounded rectangle, `inset` pixels inside its edge, corners a share of its short side.
Sdf BoxShape(const Raster& r, float inset, float radiusShare);
// A bevelled, glossy tile filling the picture: the body of blocks, buttons and the plain look.
void PaintTile(Raster& r, C4 base, float radiusShare = 0.2f, float gloss = 0.3f);
// A lit sphere.
void PaintSphere(Raster& r, P c, float radius, C4 base, float gloss = 0.9f);

// --- Text ---

// Coverage (0..1) of a line of text, row by row; empty when no font can draw it.
struct TextMask {
    int width = 0, height = 0;
    int pixelSize = 0; // the size drawn, after fitting
    std::vector<float> alpha;
};
// The text in the game's font (bold or regular) at `pixelSize`, made smaller to fit `maxWidth` pixels
// when it is wider (never below 6 pixels).
TextMask MaskOfText(const std::string& text, int pixelSize, bool bold, float maxWidth);

} // namespace paint
} // namespace engine
