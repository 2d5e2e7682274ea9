// Painting pieces several of the game's looks share: the star, the heart, the coin, an icon on a
// round face, the backdrops and the panel card. Built on the engine's painting primitives.
#pragma once

#include "engine/render/Raster.h"

#include <functional>

namespace scenes::artkit {

using namespace engine::paint;

// A five-pointed star with a gradient, a light upper half and a dark rim; `shine` adds a glow.
void PaintStar(Raster& r, P c, float outer, C4 base, bool shine);
// A shaded heart centred at c.
void PaintHeart(Raster& r, C4 base, P c, float size);
// A gold coin with a star on its face, filling the picture.
void PaintCoin(Raster& r, C4 base);
// An icon in white on a round face: the on-screen controls and small buttons. `icon` is the icon's
// signed distance at a point, given the face's centre and radius.
void PaintIconOnFace(Raster& r, C4 base, float faceAlpha, const std::function<float(P, P, float)>& icon);
// An arrow pointing along (dirX, dirY): the signed distance at p for a face at c of that radius.
float ArrowIcon(P p, P c, float radius, float dirX, float dirY);
// A full-picture backdrop from `top` to `bottom`: pattern 0 the play field, 1 the menu, 2 the map.
void PaintBackdrop(Raster& r, C4 top, C4 bottom, int pattern);
// The translucent card under every panel.
void PaintPanel(Raster& r, C4 base);

} // namespace scenes::artkit
