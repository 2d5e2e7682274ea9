// Paints the icon from the game's looks, and describes the same arrangement as SVG.
#include "tools/icons/Icon.h"

#include "scenes/Art.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

namespace tools {

namespace {

// A colour with straight components 0..1, for averaging and compositing.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba Unpack(uint32_t v) {
    return {((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f, (v >> 24) / 255.0f};
}

uint32_t Pack(Rgba c) {
    auto ch = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return (ch(c.a) << 24) | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
}

// Signed distance to a rounded box, negative inside (pixels).
float RoundBoxDistance(float px, float py, float cx, float cy, float hx, float hy, float radius) {
    radius = std::min({radius, hx, hy});
    const float qx = std::fabs(px - cx) - hx + radius, qy = std::fabs(py - cy) - hy + radius;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Premultiplied canvas the parts are laid over.
class Canvas {
public:
    explicit Canvas(int size) : size_(size), px_(static_cast<size_t>(size) * static_cast<size_t>(size)) {}

    // Lays `image` over the canvas with its top-left corner at (x, y); `mask` scales its alpha.
    template <typename Mask> void Over(const engine::ArtImage& image, int x0, int y0, Mask mask) {
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const int cx = x0 + x, cy = y0 + y;
                if (cx < 0 || cy < 0 || cx >= size_ || cy >= size_) continue;
                Rgba s = Unpack(image.pixels[static_cast<size_t>(y * image.width + x)]);
                const float a = s.a * mask(cx, cy);
                if (a <= 0) continue;
                Rgba& d = px_[static_cast<size_t>(cy * size_ + cx)];
                d.r = s.r * a + d.r * (1 - a);
                d.g = s.g * a + d.g * (1 - a);
                d.b = s.b * a + d.b * (1 - a);
                d.a = a + d.a * (1 - a);
            }
    }

    engine::ArtImage ToImage() const {
        engine::ArtImage img;
        img.width = img.height = size_;
        img.pixels.resize(px_.size());
        for (size_t i = 0; i < px_.size(); ++i) {
            const Rgba& p = px_[i];
            const float inv = p.a > 0.0001f ? 1.0f / p.a : 0.0f;
            img.pixels[i] = Pack({p.r * inv, p.g * inv, p.b * inv, p.a});
        }
        return img;
    }

private:
    int size_;
    std::vector<Rgba> px_;
};

const engine::Color OwnColours{255, 255, 255, 255};

// A part's pixel rectangle: snapped to whole pixels so edges stay crisp at every size.
struct PixelRect {
    int x, y, w, h;
};
PixelRect Snap(const IconPart& part, int size) {
    const int x0 = static_cast<int>(std::lround(part.x * size)),
              y0 = static_cast<int>(std::lround(part.y * size));
    const int x1 = static_cast<int>(std::lround((part.x + part.w) * size));
    const int y1 = static_cast<int>(std::lround((part.y + part.h) * size));
    return {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
}

std::string Hex(Rgba c) {
    char buf[8];
    auto ch = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", ch(c.r), ch(c.g), ch(c.b));
    return buf;
}

std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// The average colour of a row of a painted look, weighted by coverage.
Rgba RowAverage(const engine::ArtImage& img, int y) {
    Rgba sum;
    for (int x = 0; x < img.width; ++x) {
        Rgba c = Unpack(img.pixels[static_cast<size_t>(y * img.width + x)]);
        sum.r += c.r * c.a;
        sum.g += c.g * c.a;
        sum.b += c.b * c.a;
        sum.a += c.a;
    }
    if (sum.a > 0) return {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, 1};
    return {0, 0, 0, 0};
}

Rgba Sample(const engine::ArtImage& img, float x, float y) {
    const int ix = std::clamp(static_cast<int>(x), 0, img.width - 1);
    const int iy = std::clamp(static_cast<int>(y), 0, img.height - 1);
    return Unpack(img.pixels[static_cast<size_t>(iy * img.width + ix)]);
}

// A vertical gradient through the painted look's row averages, skipping its one-pixel outline.
std::string LinearGradient(const std::string& id, const engine::ArtImage& img) {
    std::ostringstream out;
    out << "    <linearGradient id=\"" << id << "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n";
    constexpr int Stops = 8;
    for (int i = 0; i < Stops; ++i) {
        const float t = (i + 0.5f) / Stops;
        const int y = std::clamp(static_cast<int>(t * img.height), 2, img.height - 3);
        out << "      <stop offset=\"" << Num(t) << "\" stop-color=\"" << Hex(RowAverage(img, y)) << "\"/>\n";
    }
    out << "    </linearGradient>\n";
    return out.str();
}

// A vertical gradient down one column band of the painted look (three pixels wide around x).
std::string ColumnGradient(const std::string& id, const engine::ArtImage& img, float x) {
    std::ostringstream out;
    out << "    <linearGradient id=\"" << id << "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n";
    constexpr int Stops = 8;
    for (int i = 0; i < Stops; ++i) {
        const float t = (i + 0.5f) / Stops;
        const float y = std::clamp(t * img.height, 2.0f, img.height - 3.0f);
        Rgba sum;
        for (int dx = -1; dx <= 1; ++dx) {
            const Rgba c = Sample(img, x + dx, y);
            sum.r += c.r / 3, sum.g += c.g / 3, sum.b += c.b / 3;
        }
        out << "      <stop offset=\"" << Num(t) << "\" stop-color=\"" << Hex(sum) << "\"/>\n";
    }
    out << "    </linearGradient>\n";
    return out.str();
}

// The points of a five-pointed star, first point up, as SVG polygon coordinates.
std::string StarPoints(float cx, float cy, float outer, float inner) {
    std::ostringstream out;
    for (int i = 0; i < 10; ++i) {
        const float angle = -3.14159265f / 2 + i * 3.14159265f / 5;
        const float r = i % 2 == 0 ? outer : inner;
        out << (i ? " " : "") << Num(cx + std::cos(angle) * r) << ',' << Num(cy + std::sin(angle) * r);
    }
    return out.str();
}

// A round look's shading as a radial gradient whose focus is its brightest point.
std::string RadialGradient(const std::string& id, const engine::ArtImage& img, float& fx, float& fy) {
    const float c = img.width / 2.0f, radius = img.width / 2.0f - 1.0f;
    float best = -1;
    fx = fy = c;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            Rgba p = Unpack(img.pixels[static_cast<size_t>(y * img.width + x)]);
            const float lum = (p.r + p.g + p.b) * p.a;
            if (lum > best) best = lum, fx = x + 0.5f, fy = y + 0.5f;
        }
    // Colours along the ray from the focus through the centre to the far rim.
    float dx = c - fx, dy = c - fy;
    const float len = std::max(std::sqrt(dx * dx + dy * dy), 1e-3f);
    dx /= len, dy /= len;
    const float farX = c + dx * radius, farY = c + dy * radius;
    std::ostringstream out;
    out << "    <radialGradient id=\"" << id << "\" cx=\"0.5\" cy=\"0.5\" r=\"0.5\" fx=\""
        << Num(fx / img.width) << "\" fy=\"" << Num(fy / img.height) << "\">\n";
    constexpr int Stops = 10;
    for (int i = 0; i < Stops; ++i) {
        const float t = i / float(Stops - 1) * 0.97f;
        Rgba s = Sample(img, fx + (farX - fx) * t, fy + (farY - fy) * t);
        out << "      <stop offset=\"" << Num(t) << "\" stop-color=\"" << Hex(s) << "\"/>\n";
    }
    out << "    </radialGradient>\n";
    fx /= img.width, fy /= img.height;
    return out.str();
}

} // namespace

IconTile IconTileFor(int size) {
    // Small icons use the whole square: a margin of under a pixel only blurs the edge.
    return {"Background", size <= 24 ? 0.0f : 1.0f / 32.0f, 0.18f};
}

namespace {

// The icon is made of the game's own looks: they are registered once, before the first is painted.
void LooksRegistered() {
    static const bool registered = [] {
        scenes::RegisterArt();
        return true;
    }();
    (void)registered;
}

} // namespace

std::vector<IconPart> IconPartsFor(int size) {
    if (size <= 24)
        return {{"Ball", 0.30f, 0.12f, 0.40f, 0.40f, true}, {"Paddle", 0.12f, 0.64f, 0.76f, 0.22f, false}};
    std::vector<IconPart> parts;
    // Two rows of blocks, the ball on its way up, the paddle below.
    const char* rows[2][3] = {{"Wire", "StarBlock1", "Choco"}, {"Undes", "Solid", "Wire"}};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            parts.push_back({rows[row][col], 0.10f + col * 0.27f, 0.13f + row * 0.17f, 0.26f, 0.155f, false});
    parts.push_back({"Ball", 0.47f, 0.52f, 0.19f, 0.19f, true});
    parts.push_back({"Paddle", 0.22f, 0.77f, 0.56f, 0.11f, false});
    return parts;
}

engine::ArtImage PaintIcon(int size) {
    LooksRegistered();
    Canvas canvas(size);
    const IconTile tile = IconTileFor(size);
    const float inset = tile.inset * size, half = size / 2.0f - inset, corner = tile.cornerShare * size;
    auto tileMask = [&](int x, int y) {
        const float d = RoundBoxDistance(x + 0.5f, y + 0.5f, size / 2.0f, size / 2.0f, half, half, corner);
        return std::clamp(0.5f - d, 0.0f, 1.0f);
    };
    canvas.Over(engine::ArtPainter::Paint(tile.look, size, size, OwnColours), 0, 0, tileMask);
    for (const IconPart& part : IconPartsFor(size)) {
        const PixelRect r = Snap(part, size);
        canvas.Over(engine::ArtPainter::Paint(part.look, r.w, r.h, OwnColours, part.round), r.x, r.y,
                    tileMask);
    }
    return canvas.ToImage();
}

std::vector<IconPart> MaskablePartsFor(int size) {
    // The usual arrangement, scaled about the centre until its farthest corner is inside the circle.
    std::vector<IconPart> parts = IconPartsFor(size);
    float reach = 0;
    for (const IconPart& p : parts)
        for (float x : {p.x, p.x + p.w})
            for (float y : {p.y, p.y + p.h})
                reach = std::max(reach, std::hypot(x - 0.5f, y - 0.5f));
    const float scale = reach > MaskableSafeRadius ? MaskableSafeRadius / reach : 1.0f;
    for (IconPart& p : parts) {
        p.x = 0.5f + (p.x - 0.5f) * scale;
        p.y = 0.5f + (p.y - 0.5f) * scale;
        p.w *= scale;
        p.h *= scale;
    }
    return parts;
}

engine::ArtImage PaintMaskableIcon(int size) {
    LooksRegistered();
    Canvas canvas(size);
    auto whole = [](int, int) { return 1.0f; };
    canvas.Over(engine::ArtPainter::Paint(IconTileFor(size).look, size, size, OwnColours), 0, 0, whole);
    for (const IconPart& part : MaskablePartsFor(size)) {
        const PixelRect r = Snap(part, size);
        canvas.Over(engine::ArtPainter::Paint(part.look, r.w, r.h, OwnColours, part.round), r.x, r.y, whole);
    }
    return canvas.ToImage();
}

std::string IconSvg() {
    LooksRegistered();
    // The large arrangement, in a 512-unit square; gradients come from looks painted at a middling size.
    constexpr int Side = 512;
    constexpr int SampleSide = 96;
    const IconTile tile = IconTileFor(Side);
    const std::vector<IconPart> parts = IconPartsFor(Side);
    std::ostringstream defs, body;
    defs << LinearGradient("tile", engine::ArtPainter::Paint(tile.look, SampleSide, SampleSide, OwnColours));
    const float inset = tile.inset * Side;
    body << "  <rect x=\"" << Num(inset) << "\" y=\"" << Num(inset) << "\" width=\"" << Num(Side - 2 * inset)
         << "\" height=\"" << Num(Side - 2 * inset) << "\" rx=\"" << Num(tile.cornerShare * Side)
         << "\" fill=\"url(#tile)\"/>\n";
    int n = 0;
    for (const IconPart& part : parts) {
        const std::string id = "p" + std::to_string(n++);
        const float x = part.x * Side, y = part.y * Side, w = part.w * Side, h = part.h * Side;
        const int sw = SampleSide, sh = std::max(8, static_cast<int>(std::lround(SampleSide * h / w)));
        engine::ArtImage img = engine::ArtPainter::Paint(part.look, sw, sh, OwnColours, part.round);
        if (part.round) {
            float fx = 0.5f, fy = 0.5f;
            defs << RadialGradient(id, img, fx, fy);
            body << "  <circle cx=\"" << Num(x + w / 2) << "\" cy=\"" << Num(y + h / 2) << "\" r=\""
                 << Num(std::min(w, h) / 2) << "\" fill=\"url(#" << id << ")\"/>\n";
            continue;
        }
        const bool paddle = part.look == "Paddle", star = part.look.rfind("StarBlock", 0) == 0;
        // The paddle is a capsule shaded like a cylinder (its middle column); blocks are tiles with
        // rounded corners (the average of each row).
        // The star block's tile is sampled beside its star, which is drawn on top.
        defs << (paddle ? ColumnGradient(id, img, sw / 2.0f)
                 : star ? ColumnGradient(id, img, sw * 0.12f)
                        : LinearGradient(id, img));
        const float rx = paddle ? h / 2 : std::min(w, h) * 0.2f;
        const Rgba edge = Sample(img, sw / 2.0f, 0.5f);
        auto rect = [&](const std::string& fill, const std::string& extra) {
            body << "  <rect x=\"" << Num(x) << "\" y=\"" << Num(y) << "\" width=\"" << Num(w)
                 << "\" height=\"" << Num(h) << "\" rx=\"" << Num(rx) << "\" fill=\"" << fill << "\"" << extra
                 << "/>\n";
        };
        rect("url(#" + id + ")", "");
        if (paddle) {
            // The end caps in their own colour, as wide as the painter makes them.
            const float capShare = std::min(0.16f, 1.3f * h / w);
            defs << "    <clipPath id=\"" << id << "c\"><rect x=\"" << Num(x) << "\" y=\"" << Num(y)
                 << "\" width=\"" << Num(w) << "\" height=\"" << Num(h) << "\" rx=\"" << Num(rx)
                 << "\"/></clipPath>\n";
            defs << ColumnGradient(id + "e", img, capShare * sw / 2);
            for (float capX : {x, x + w - capShare * w})
                body << "  <rect x=\"" << Num(capX) << "\" y=\"" << Num(y) << "\" width=\""
                     << Num(capShare * w) << "\" height=\"" << Num(h) << "\" fill=\"url(#" << id
                     << "e)\" clip-path=\"url(#" << id << "c)\"/>\n";
        }
        if (star) {
            // The star block's star, at the size the painter gives it, in its colour at the centre.
            const float outer = h * 0.38f;
            body << "  <polygon points=\"" << StarPoints(x + w / 2, y + h / 2, outer, outer * 0.48f)
                 << "\" fill=\"" << Hex(Sample(img, sw / 2.0f, sh / 2.0f)) << "\" stroke=\""
                 << Hex(Sample(img, sw / 2.0f, sh / 2.0f - 0.36f * sh)) << "\" stroke-width=\""
                 << Num(Side / 256.0f) << "\"/>\n";
        }
        rect("none", " stroke=\"" + Hex(edge) + "\" stroke-width=\"" + Num(Side / 256.0f) + "\"");
    }
    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Side << "\" height=\"" << Side
        << "\" viewBox=\"0 0 " << Side << ' ' << Side << "\">\n"
        << "  <title>Tavrune Blocks</title>\n"
        << "  <defs>\n"
        << defs.str() << "  </defs>\n"
        << body.str() << "</svg>\n";
    return svg.str();
}

bool WritePng(const engine::ArtImage& image, const std::string& path, std::string& error) {
    // The painter's pixels are already ARGB8888; the surface only borrows them.
    std::vector<uint32_t> pixels = image.pixels;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), image.width, image.height, 32, image.width * 4,
                                           SDL_PIXELFORMAT_ARGB8888),
        SDL_FreeSurface);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        error = IMG_GetError();
        return false;
    }
    return true;
}

} // namespace tools
