// The game's icon: a few of the game's own looks (blocks, the ball, the paddle) arranged on a tile of
// the play field's backdrop. One arrangement feeds both the painted PNGs and the scalable SVG, so the
// two never drift apart.
#pragma once

#include "engine/render/ArtPainter.h"

#include <string>
#include <vector>

namespace tools {

// One look placed on the icon, in units of the icon's side (0..1, y down).
struct IconPart {
    std::string look;
    float x = 0, y = 0, w = 0, h = 0;
    bool round = false;
};

// The tile every part sits on, in the same units.
struct IconTile {
    std::string look;
    float inset = 0;       // margin around the tile
    float cornerShare = 0; // corner radius as a share of the side
};

IconTile IconTileFor(int size);
// Small icons keep only the ball and the paddle: blocks of two or three pixels read as noise.
std::vector<IconPart> IconPartsFor(int size);

// The icon painted at size x size pixels (straight ARGB, transparent outside the tile).
engine::ArtImage PaintIcon(int size);

// The maskable form an installed web app gets: the backdrop fills the whole square (the phone cuts
// its own shape out of it) and the parts shrink into the middle circle every such shape keeps.
constexpr float MaskableSafeRadius = 0.4f; // of the side, around the centre
std::vector<IconPart> MaskablePartsFor(int size);
engine::ArtImage PaintMaskableIcon(int size);

// The icon as SVG: the same tile and parts as shapes, each filled with gradients sampled from the
// painted look, so the colours are the game's own.
std::string IconSvg();

// Writes a painted image as PNG; false with `error` set when the file cannot be written.
bool WritePng(const engine::ArtImage& image, const std::string& path, std::string& error);

} // namespace tools
