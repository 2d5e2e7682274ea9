// The painting primitives that are not small enough to live in the header: polygons, the shared
// bodies, the conversion to straight ARGB and text masks from the game's font.
#include "engine/render/Raster.h"

#include "engine/render/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

Color ArtImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    uint32_t v = pixels[static_cast<size_t>(y * width + x)];
    return {static_cast<unsigned char>((v >> 16) & 0xFF), static_cast<unsigned char>((v >> 8) & 0xFF),
            static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>(v >> 24)};
}

namespace paint {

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

std::vector<P> StarPoints(P c, float outer, float inner, int points) {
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

ArtImage Raster::ToImage() const {
    ArtImage img;
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    WriteInto(img);
    return img;
}

namespace {

// std::lround of a channel value (0 to 255, or NaN), without the library call: a quarter of the
// painting time of a full-screen picture went into it. Adding a half and cutting is exact for every
// float from 0 to 255 but one, the float just under a half, which the sum rounds up to 1; NaN gives
// 0, as lround's result does once cut to 32 bits.
uint32_t RoundChannel(float v) {
    constexpr float JustUnderHalf = 0.49999997f;
    v = v >= 0.0f ? v : 0.0f;
    // v is not negative here, and the one value the sum rounds wrongly is taken back just after.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings)
    return static_cast<uint32_t>(static_cast<int>(v + 0.5f)) - (v == JustUnderHalf ? 1u : 0u);
}

// One pixel's conversion, written without branches: every choice is a select, so the loop in
// WriteRows becomes vector code. The sums are the ones the straight loop made (std::clamp's, the
// division only where alpha is above the threshold), so every pixel comes out the same.
inline float ClampSelect01(float v) {
    v = v < 0.0f ? 0.0f : v;
    return 1.0f < v ? 1.0f : v;
}
inline uint32_t StraightArgb(float r, float g, float b, float alpha) {
    const float a = ClampSelect01(alpha);
    const bool seen = a > 0.0001f;
    // Divides by 1 where the pixel is (nearly) clear, then throws the quotient away: a division
    // that is always made keeps the loop free of branches.
    const float inv = seen ? 1.0f / (seen ? a : 1.0f) : 0.0f;
    return (RoundChannel(a * 255.0f) << 24) | (RoundChannel(ClampSelect01(r * inv) * 255.0f) << 16) |
           (RoundChannel(ClampSelect01(g * inv) * 255.0f) << 8) |
           RoundChannel(ClampSelect01(b * inv) * 255.0f);
}

} // namespace

void Raster::WriteInto(ArtImage& image) const {
    WriteRows(image.pixels.data() + static_cast<size_t>(top_) * static_cast<size_t>(w));
}

#if defined(__SSE2__)
namespace {

// StraightArgb for four pixels at once, lane by lane the same sums and selects in the same order,
// so every pixel comes out as the straight loop makes it. GCC leaves that loop scalar (its selects
// stay branches), and a full-screen picture's conversion was then a third of its painting.
inline __m128 ClampSelect01(__m128 v) {
    const __m128 one = _mm_set1_ps(1.0f);
    v = _mm_andnot_ps(_mm_cmplt_ps(v, _mm_setzero_ps()), v); // v < 0 ? 0 : v, NaN kept
    const __m128 above = _mm_cmplt_ps(one, v);               // 1 < v ? 1 : v
    return _mm_or_ps(_mm_and_ps(above, one), _mm_andnot_ps(above, v));
}
inline __m128i RoundChannels(__m128 v) {
    v = _mm_and_ps(_mm_cmpge_ps(v, _mm_setzero_ps()), v); // v >= 0 ? v : 0, NaN to 0
    const __m128i cut = _mm_cvttps_epi32(_mm_add_ps(v, _mm_set1_ps(0.5f)));
    // The float just under a half: the sum rounds it up, so one is taken back (the mask is -1).
    return _mm_add_epi32(cut, _mm_castps_si128(_mm_cmpeq_ps(v, _mm_set1_ps(0.49999997f))));
}
inline __m128i StraightArgb4(__m128 r, __m128 g, __m128 b, __m128 alpha) {
    const __m128 one = _mm_set1_ps(1.0f), full = _mm_set1_ps(255.0f);
    const __m128 a = ClampSelect01(alpha);
    const __m128 seen = _mm_cmpgt_ps(a, _mm_set1_ps(0.0001f));
    const __m128 divisor = _mm_or_ps(_mm_and_ps(seen, a), _mm_andnot_ps(seen, one));
    const __m128 inv = _mm_and_ps(seen, _mm_div_ps(one, divisor));
    const __m128i ca = RoundChannels(_mm_mul_ps(a, full));
    const __m128i cr = RoundChannels(_mm_mul_ps(ClampSelect01(_mm_mul_ps(r, inv)), full));
    const __m128i cg = RoundChannels(_mm_mul_ps(ClampSelect01(_mm_mul_ps(g, inv)), full));
    const __m128i cb = RoundChannels(_mm_mul_ps(ClampSelect01(_mm_mul_ps(b, inv)), full));
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi32(ca, 24), _mm_slli_epi32(cr, 16)),
                        _mm_or_si128(_mm_slli_epi32(cg, 8), cb));
}

// The same for four opaque pixels (alpha exactly 1, as most of a backdrop is): the quotient is 1 and
// the products the colours themselves, so only the colours are rounded.
inline __m128i OpaqueArgb4(__m128 r, __m128 g, __m128 b) {
    const __m128 full = _mm_set1_ps(255.0f);
    const __m128i cr = RoundChannels(_mm_mul_ps(ClampSelect01(r), full));
    const __m128i cg = RoundChannels(_mm_mul_ps(ClampSelect01(g), full));
    const __m128i cb = RoundChannels(_mm_mul_ps(ClampSelect01(b), full));
    return _mm_or_si128(_mm_or_si128(_mm_set1_epi32(static_cast<int>(0xFF000000u)), _mm_slli_epi32(cr, 16)),
                        _mm_or_si128(_mm_slli_epi32(cg, 8), cb));
}

} // namespace
#endif

void Raster::WriteRows(uint32_t* out) const {
    const Pm* src = px.data();
    const size_t n = px.size();
    size_t i = 0;
#if defined(__SSE2__)
    static_assert(sizeof(Pm) == 4 * sizeof(float), "a pixel is one vector of four floats");
    for (; i + 4 <= n; i += 4) {
        const float* f = &src[i].r;
        __m128 r = _mm_loadu_ps(f), g = _mm_loadu_ps(f + 4), b = _mm_loadu_ps(f + 8),
               a = _mm_loadu_ps(f + 12);
        _MM_TRANSPOSE4_PS(r, g, b, a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_movemask_ps(_mm_cmpeq_ps(a, _mm_set1_ps(1.0f))) == 0xF
                             ? OpaqueArgb4(r, g, b)
                             : StraightArgb4(r, g, b, a));
    }
#else
    // Blocks of a fixed count, the channels gathered into one array each, are what a compiler can
    // turn into vector code (with Raster.cpp built without trapping maths; see CMakeLists.txt).
    constexpr size_t Lanes = 8;
    for (; i + Lanes <= n; i += Lanes) {
        float r[Lanes], g[Lanes], b[Lanes], a[Lanes];
        for (size_t k = 0; k < Lanes; ++k) {
            r[k] = src[i + k].r;
            g[k] = src[i + k].g;
            b[k] = src[i + k].b;
            a[k] = src[i + k].a;
        }
        for (size_t k = 0; k < Lanes; ++k)
            out[i + k] = StraightArgb(r[k], g[k], b[k], a[k]);
    }
#endif
    for (; i < n; ++i)
        out[i] = StraightArgb(src[i].r, src[i].g, src[i].b, src[i].a);
}

void Raster::DarkenRow(int y, C4 colour, float rowTerm, const float* columnTerm, float scale) {
    // Each's test and Over's sums, with the colour Shade(colour, -share) gives: toward black
    // {0, 0, 0, colour.a} by the share, the alpha unchanged.
    if (colour.a <= 0.001f) return;
    const float a = Clamp01(colour.a), keep = 1 - a;
    Pm* row = px.data() + static_cast<size_t>(y - top_) * static_cast<size_t>(w);
    const float toR = 0 - colour.r, toG = 0 - colour.g, toB = 0 - colour.b;
    int x = 0;
#if defined(__SSE2__)
    const __m128 sum = _mm_set1_ps(rowTerm), by = _mm_set1_ps(scale);
    const __m128 r0 = _mm_set1_ps(colour.r), g0 = _mm_set1_ps(colour.g), b0 = _mm_set1_ps(colour.b);
    const __m128 dr = _mm_set1_ps(toR), dg = _mm_set1_ps(toG), db = _mm_set1_ps(toB);
    const __m128 av = _mm_set1_ps(a), keepv = _mm_set1_ps(keep);
    for (; x + 4 <= w; x += 4) {
        const __m128 t = ClampSelect01(_mm_mul_ps(_mm_add_ps(_mm_loadu_ps(columnTerm + x), sum), by));
        __m128 pr = _mm_add_ps(r0, _mm_mul_ps(dr, t)), pg = _mm_add_ps(g0, _mm_mul_ps(dg, t));
        __m128 pb = _mm_add_ps(b0, _mm_mul_ps(db, t)), pa = _mm_set1_ps(1.0f);
        // One pixel a vector, its alpha lane 1 so that times a it is Over's a.
        _MM_TRANSPOSE4_PS(pr, pg, pb, pa);
        float* d = &row[x].r;
        const __m128 pixels[4] = {pr, pg, pb, pa};
        for (int k = 0; k < 4; ++k) {
            const __m128 old = _mm_loadu_ps(d + 4 * k);
            _mm_storeu_ps(d + 4 * k, _mm_add_ps(_mm_mul_ps(pixels[k], av), _mm_mul_ps(old, keepv)));
        }
    }
#endif
    for (; x < w; ++x) {
        const float t = Clamp01((columnTerm[x] + rowTerm) * scale);
        Pm& d = row[x];
        d.r = (colour.r + toR * t) * a + d.r * keep;
        d.g = (colour.g + toG * t) * a + d.g * keep;
        d.b = (colour.b + toB * t) * a + d.b * keep;
        d.a = a + d.a * keep;
    }
}

Sdf BoxShape(const Raster& r, float inset, float radiusShare) {
    P c{r.w / 2.0f, r.h / 2.0f};
    P half{r.w / 2.0f - inset, r.h / 2.0f - inset};
    float rad = std::min(r.w, r.h) * radiusShare;
    return [=](P p) { return SdRoundBox(p, c, half, rad); };
}

#if defined(__SSE2__)
namespace {

// The standard library's choices, lane by lane: std::max(a, b) is b where a < b, else a;
// std::min(a, b) is b where b < a, else a; std::fabs drops the sign.
inline __m128 Select(__m128 mask, __m128 yes, __m128 no) {
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}
inline __m128 Max(__m128 a, __m128 b) {
    return Select(_mm_cmplt_ps(a, b), b, a);
}
inline __m128 Min(__m128 a, __m128 b) {
    return Select(_mm_cmplt_ps(b, a), b, a);
}
inline __m128 Abs(__m128 v) {
    return _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
}

// SdRoundBox for four points of one row, the corner radius already cut to the half sizes.
inline __m128 SdRoundBox4(__m128 x, float y, P c, P half, float radius) {
    const __m128 r = _mm_set1_ps(radius), zero = _mm_setzero_ps();
    const __m128 qx = _mm_add_ps(_mm_sub_ps(Abs(_mm_sub_ps(x, _mm_set1_ps(c.x))), _mm_set1_ps(half.x)), r);
    const __m128 qy = _mm_set1_ps(std::fabs(y - c.y) - half.y + radius);
    const __m128 ox = Max(qx, zero), oy = Max(qy, zero);
    const __m128 length = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(ox, ox), _mm_mul_ps(oy, oy)));
    return _mm_sub_ps(_mm_add_ps(length, Min(Max(qx, qy), zero)), r);
}

// Fill's coverage and Each's test, then Over, for four pixels held one channel a vector.
struct Pixels4 {
    __m128 r, g, b, a;
};
inline void FillOver4(Pixels4& d, __m128 sd, C4 colour) {
    const __m128 cover = ClampSelect01(_mm_sub_ps(_mm_set1_ps(0.5f), sd));
    const __m128 alpha = _mm_mul_ps(_mm_set1_ps(colour.a), cover);
    const __m128 skip =
        _mm_or_ps(_mm_cmple_ps(cover, _mm_setzero_ps()), _mm_cmple_ps(alpha, _mm_set1_ps(0.001f)));
    const __m128 a = ClampSelect01(alpha), keep = _mm_sub_ps(_mm_set1_ps(1.0f), a);
    const auto over = [&](__m128 old, float c) {
        return Select(skip, old, _mm_add_ps(_mm_mul_ps(_mm_set1_ps(c), a), _mm_mul_ps(old, keep)));
    };
    d.r = over(d.r, colour.r);
    d.g = over(d.g, colour.g);
    d.b = over(d.b, colour.b);
    d.a = Select(skip, d.a, _mm_add_ps(a, _mm_mul_ps(d.a, keep)));
}

} // namespace
#endif

void PaintTile(Raster& r, C4 base, float radiusShare, float gloss) {
    // A body (BoxShape's shape), then over it a darker bottom lip that makes the tile look thick, a
    // gloss over the upper half and an outline. Each pixel takes the four in that order, so they are
    // worked out together, a row at a time.
    const P c{r.w / 2.0f, r.h / 2.0f};
    const P half{r.w / 2.0f - 0.75f, r.h / 2.0f - 0.75f};
    const float rad = std::min(r.w, r.h) * radiusShare;
    auto body = [=](P p) { return SdRoundBox(p, c, half, rad); };
    const float h = static_cast<float>(r.h);
    const C4 lip = WithAlpha(Shade(base, -0.45f), 0.8f), outline = WithAlpha(Shade(base, -0.6f), 0.9f);
    const float lipTop = h - 0.75f - std::max(2.0f, h * 0.12f);
    const P glossC{r.w / 2.0f, h * 0.3f}, glossHalf{r.w / 2.0f - 3.5f, h * 0.17f};
    const float glossRad = std::min(r.w, r.h) * radiusShare * 0.7f;
    auto top = [&](P p) { return std::max(SdRoundBox(p, glossC, glossHalf, glossRad), body(p) + 2.0f); };
    auto fillOver = [](Raster::Pm& d, float sd, C4 colour) {
        const float cover = Clamp01(0.5f - sd);
        if (cover <= 0) return;
        colour.a *= cover;
        if (colour.a <= 0.001f) return;
        Raster::Over(d, colour);
    };
    for (int y = r.top_; y < r.bottom_; ++y) {
        const float py = y + 0.5f;
        const C4 face = Mix(Shade(base, 0.3f), Shade(base, -0.35f), py / h);
        const C4 shine{1, 1, 1, gloss * (1.0f - Clamp01(py / (h * 0.5f)))};
        Raster::Pm* row = r.px.data() + static_cast<size_t>(y - r.top_) * static_cast<size_t>(r.w);
        int x = 0;
#if defined(__SSE2__)
        // SdRoundBox's corner radius, cut to the half sizes as it cuts it.
        const float bodyRad = std::min({rad, half.x, half.y});
        const float glossCut = std::min({glossRad, glossHalf.x, glossHalf.y});
        const __m128 lipSd = _mm_set1_ps(lipTop - py);
        for (; x + 4 <= r.w; x += 4) {
            const __m128 px =
                _mm_add_ps(_mm_cvtepi32_ps(_mm_setr_epi32(x, x + 1, x + 2, x + 3)), _mm_set1_ps(0.5f));
            const __m128 sd = SdRoundBox4(px, py, c, half, bodyRad);
            float* f = &row[x].r;
            Pixels4 d{_mm_loadu_ps(f), _mm_loadu_ps(f + 4), _mm_loadu_ps(f + 8), _mm_loadu_ps(f + 12)};
            _MM_TRANSPOSE4_PS(d.r, d.g, d.b, d.a);
            FillOver4(d, sd, face);
            FillOver4(d, Max(sd, lipSd), lip);
            FillOver4(
                d, Max(SdRoundBox4(px, py, glossC, glossHalf, glossCut), _mm_add_ps(sd, _mm_set1_ps(2.0f))),
                shine);
            FillOver4(d, _mm_sub_ps(Abs(_mm_add_ps(sd, _mm_set1_ps(0.7f))), _mm_set1_ps(0.7f)), outline);
            _MM_TRANSPOSE4_PS(d.r, d.g, d.b, d.a);
            _mm_storeu_ps(f, d.r);
            _mm_storeu_ps(f + 4, d.g);
            _mm_storeu_ps(f + 8, d.b);
            _mm_storeu_ps(f + 12, d.a);
        }
#endif
        for (; x < r.w; ++x) {
            const P p{x + 0.5f, py};
            const float sd = body(p);
            fillOver(row[x], sd, face);
            fillOver(row[x], std::max(sd, lipTop - p.y), lip);
            fillOver(row[x], top(p), shine);
            fillOver(row[x], std::fabs(sd + 0.7f) - 0.7f, outline);
        }
    }
}

void PaintSphere(Raster& r, P c, float radius, C4 base, float gloss) {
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

TextMask MaskOfText(const std::string& text, int pixelSize, bool bold, float maxWidth) {
    TextMask mask;
    int px = pixelSize;
    TTF_Font* font = Fonts::Get(px, bold);
    if (!font) return mask;
    int tw = 0, th = 0;
    TTF_SizeUTF8(font, text.c_str(), &tw, &th);
    if (tw > maxWidth && tw > 0) {
        px = std::max(6, static_cast<int>(px * maxWidth / tw));
        font = Fonts::Get(px, bold);
        if (!font) return mask;
    }
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!raw) return mask;
    SDL_Surface* glyphs = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!glyphs) return mask;
    const int gw = glyphs->w, gh = glyphs->h;
    mask.pixelSize = px;
    mask.width = gw;
    mask.height = gh;
    mask.alpha.resize(static_cast<size_t>(gw * gh));
    SDL_LockSurface(glyphs);
    for (int y = 0; y < gh; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const unsigned char*>(glyphs->pixels) + y * glyphs->pitch);
        for (int x = 0; x < gw; ++x)
            mask.alpha[static_cast<size_t>(y * gw + x)] = (row[x] >> 24) / 255.0f;
    }
    SDL_UnlockSurface(glyphs);
    SDL_FreeSurface(glyphs);
    return mask;
}

} // namespace paint
} // namespace engine
