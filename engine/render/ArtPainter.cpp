// The registry of looks by name and the two looks of the engine's own: the flat shape (no name) and
// the plain look of a name nobody registered.
#include "engine/render/ArtPainter.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace engine {

namespace {

// The most a band of the float raster holds while a picture is painted: half a megabyte (with the
// band's pixels, 0.64 MB held while a picture is painted). Bands twice as large are no faster (the
// menu's background painted in 3.2 ms against 2.9), and four times smaller ones cost the logo 60 %.
constexpr size_t BandBytes = 1u << 19;

using namespace paint;

struct Look {
    Color palette; // the look's own colour, replaced by a tint other than white
    LookPainter paint;
};

std::map<std::string, Look, std::less<>>& Looks() {
    static std::map<std::string, Look, std::less<>> looks;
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

void ArtPainter::Register(std::string name, Color palette, LookPainter paint) {
    Looks()[std::move(name)] = Look{palette, std::move(paint)};
}

bool ArtPainter::Knows(std::string_view name) {
    return Looks().count(name) > 0;
}

namespace {

// What paints the look `name` into a raster (the look, the plain look of an unknown name or a flat
// shape).
std::function<void(Raster&)> PainterFor(std::string_view name, Color tint, bool round) {
    const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255;
    C4 tintColour = FromColor(tint);
    if (name.empty()) return [=](Raster& r) { PaintFlat(r, tintColour, round); };
    auto it = Looks().find(name);
    if (it == Looks().end()) {
        if (Warned().insert(std::string(name)).second)
            Log::Warning("no art for the look \"" + std::string(name) +
                         "\": drawn as a plain shape in its colour");
        return [=](Raster& r) { PaintGeneric(r, white ? Rgb(200, 200, 210) : tintColour, round); };
    }
    const Look* look = &it->second;
    return [=](Raster& r) { look->paint(r, white ? FromColor(look->palette) : tintColour, round); };
}

// A large picture is painted in bands of rows, so the float raster stays small.
int BandRows(int width) {
    const size_t rowBytes = static_cast<size_t>(width) * 16;
    return static_cast<int>(std::max<size_t>(1, BandBytes / rowBytes));
}

} // namespace

ArtImage ArtPainter::Paint(std::string_view name, int width, int height, Color tint, bool round) {
    ArtPainting painting(name, width, height, tint, round);
    while (!painting.PaintBand()) {
    }
    return std::move(painting.Image());
}

ArtPainting::ArtPainting(std::string_view name, int width, int height, Color tint, bool round)
    : paint_(PainterFor(name, tint, round)), bandRows_(BandRows(std::max(width, 1))),
      band_(std::max(width, 1), std::max(height, 1), 0, std::min(bandRows_, std::max(height, 1))) {
    image_.width = std::max(width, 1);
    image_.height = std::max(height, 1);
    image_.pixels.resize(static_cast<size_t>(image_.width) * static_cast<size_t>(image_.height));
}

bool ArtPainting::PaintBand() {
    if (Done()) return true;
    band_.MoveTo(next_, std::min(bandRows_, image_.height - next_));
    paint_(band_);
    band_.WriteInto(image_);
    next_ += bandRows_;
    return Done();
}

void ArtPainter::PaintInBands(std::string_view name, int width, int height, Color tint, bool round,
                              const std::function<void(const ArtImage& band, int firstRow)>& take) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const std::function<void(Raster&)> paintInto = PainterFor(name, tint, round);
    const int bandRows = BandRows(width);
    ArtImage rows;
    rows.width = width;
    Raster band(width, height, 0, std::min(bandRows, height));
    for (int top = 0; top < height; top += bandRows) {
        const int count = std::min(bandRows, height - top);
        band.MoveTo(top, count);
        paintInto(band);
        rows.height = count;
        rows.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(count));
        band.WriteRows(rows.pixels.data());
        take(rows, top);
    }
}

} // namespace engine
