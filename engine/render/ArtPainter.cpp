// The registry of looks by name and the two looks of the engine's own: the flat shape (no name) and
// the plain look of a name nobody registered.
#include "engine/render/ArtPainter.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace engine {

namespace {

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

