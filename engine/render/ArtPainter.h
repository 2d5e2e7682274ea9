// The game's own art, painted in code: every look (a block, the ball, an item, a panel, an icon) is
// made from shapes with soft edges and shading at the pixel size it is shown, so nothing is scaled up
// and nothing is downloaded. The engine knows the looks by name only; an unknown name gets a clean
// generic look in the given colour and one warning in the log.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// Straight (not premultiplied) ARGB pixels, row by row: the layout of SDL_PIXELFORMAT_ARGB8888.
struct ArtImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    Color At(int x, int y) const;
};

class ArtPainter {
public:
    // Paints the look `name` at width x height pixels. White as `tint` shows the look in its own
    // colours; any other colour recolours it (a red "Wire" block is a red wire-mesh block). `round`
    // asks for a disc where the look has no shape of its own (generic and flat looks). An empty name
    // is a flat shape in the tint. The tint's alpha is not painted: the drawer applies it.
    static ArtImage Paint(std::string_view name, int width, int height, Color tint, bool round = false);
    // True when the name has a look of its own.
    static bool Knows(std::string_view name);
};

} // namespace engine
