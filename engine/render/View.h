// The view: how the portrait 9:16 picture sits in an output of any size (letterboxed, centred), and
// how world units and canvas units map onto its pixels.
//
// The camera is orthographic: it looks at a world point and shows a given height of the world, the
// framing the game gives at start-up (SetCameraFraming) from its own measures. World y points up,
// canvas and pixel y point down.
#pragma once

#include "engine/core/Math.h"

namespace engine {

inline constexpr float ViewCanvasWidth = 720.0f; // the canvas is the view
inline constexpr float ViewCanvasHeight = 1280.0f;

struct CameraFraming {
    float centerX = 0.0f, centerY = 0.0f; // the world point at the middle of the view
    float viewHeight = 32.0f;             // world units, top to bottom of the view
};

// Frames the camera for every view from now on (the process has one camera).
void SetCameraFraming(CameraFraming framing);
const CameraFraming& Camera();
// Canvas units per world unit under the current framing.
float CanvasPerWorld();

// A world point in canvas units (the floating texts and the drawer use it).
inline Vec2 WorldToCanvas(Vec2 world) {
    const CameraFraming& camera = Camera();
    const float perWorld = CanvasPerWorld();
    return {ViewCanvasWidth * 0.5f + (world.x - camera.centerX) * perWorld,
            ViewCanvasHeight * 0.5f - (world.y - camera.centerY) * perWorld};
}
inline Vec2 CanvasToWorld(Vec2 canvas) {
    const CameraFraming& camera = Camera();
    const float perWorld = CanvasPerWorld();
    return {camera.centerX + (canvas.x - ViewCanvasWidth * 0.5f) / perWorld,
            camera.centerY - (canvas.y - ViewCanvasHeight * 0.5f) / perWorld};
}

// The letterboxed view inside an output of outputWidth x outputHeight pixels.
struct ViewLayout {
    int outputWidth = 720, outputHeight = 1280;
    int x = 0, y = 0, w = 720, h = 1280; // the view's pixel rect; bars fill the rest
    float scale = 1.0f;                  // pixels per canvas unit

    static ViewLayout Fit(int outputWidth, int outputHeight);

    Vec2 CanvasToPixel(Vec2 c) const { return {x + c.x * scale, y + c.y * scale}; }
    Vec2 PixelToCanvas(Vec2 p) const { return {(p.x - x) / scale, (p.y - y) / scale}; }
    Vec2 WorldToPixel(Vec2 world) const { return CanvasToPixel(WorldToCanvas(world)); }
    float WorldToPixels(float worldLength) const { return worldLength * CanvasPerWorld() * scale; }
    bool InsideView(Vec2 pixel) const {
        return pixel.x >= x && pixel.x < x + w && pixel.y >= y && pixel.y < y + h;
    }
};

} // namespace engine
