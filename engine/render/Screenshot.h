// Screenshots of the current scene, drawn by the software renderer onto a surface: they work headless
// (SDL_VIDEODRIVER=dummy, no window) and look the same as the window's frame at that size.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ScreenshotPixels {
    int width = 0, height = 0;
    std::vector<uint32_t> argb; // row by row, 0xAARRGGBB
    Color At(int x, int y) const;
};

// Draws the current scene at width x height pixels and returns the pixels. Throws EngineError when
// the size is unusable or SDL cannot draw.
ScreenshotPixels RenderScreenshot(int width = 720, int height = 1280);

// Draws the current scene and writes it as a PNG file. Throws EngineError on failure (the message
// names the file).
void SaveScreenshot(const std::string& pngPath, int width = 720, int height = 1280);

} // namespace engine
