// The looks by name. The game paints its own looks in code (shapes with soft edges and shading at the
// pixel size they are shown, so nothing is scaled up and nothing is downloaded) and registers each by
// name at start-up; the engine paints whatever name the scene asks for. An unknown name gets a clean
// plain look in the given colour and one warning in the log; an empty name is a flat shape.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Raster.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Paints a look into a raster of the size asked for. `base` is the look's own colour or the tint
// that replaces it; `round` asks for a disc where the look has no shape of its own.
using LookPainter = std::function<void(paint::Raster&, paint::C4 base, bool round)>;

class ArtPainter {
public:
    // Adds (or replaces) the look `name`, shown in `palette` unless tinted. Register looks before the
    // first frame is drawn: the drawer keeps what it painted.
    static void Register(std::string name, Color palette, LookPainter paint);

    // Paints the look `name` at width x height pixels. White as `tint` shows the look in its own
    // colours; any other colour recolours it (a red "Wire" block is a red wire-mesh block). `round`
    // asks for a disc where the look has no shape of its own (plain and flat looks). An empty name
    // is a flat shape in the tint. The tint's alpha is not painted: the drawer applies it.
    static ArtImage Paint(std::string_view name, int width, int height, Color tint, bool round = false);
    // The same picture handed over in bands of whole rows, top to bottom: `take` gets each band (a
    // picture `width` wide and a few rows high) and the row it starts at. The pixels are those of
    // Paint; the whole picture is never held at once.
    static void PaintInBands(std::string_view name, int width, int height, Color tint, bool round,
                             const std::function<void(const ArtImage& band, int firstRow)>& take);
    // True when the name has a look of its own.
    static bool Knows(std::string_view name);
};

// A picture painted a band of rows at a time, so that the painting can stop between bands and go on
// later (the browser's page answers between them while the first screen is painted). The pixels are
// those of ArtPainter::Paint.
class ArtPainting {
public:
    ArtPainting(std::string_view name, int width, int height, Color tint, bool round);
    // Paints the next band of rows; true once the picture is whole.
    bool PaintBand();
    bool Done() const { return next_ >= image_.height; }
    // The picture (whole once Done).
    ArtImage& Image() { return image_; }

private:
    std::function<void(paint::Raster&)> paint_;
    int bandRows_;
    int next_ = 0;
    ArtImage image_;
    paint::Raster band_;
};

} // namespace engine
