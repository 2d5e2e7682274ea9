// The view: how the portrait 9:16 picture sits in an output of any size (letterboxed, centred), and
// how world units and canvas units map onto its pixels.
//
// The camera is orthographic, centred on world (0, 1), 34.2 world units tall: that frames the board
// (rows from y 10.35 down to -3.83), the paddle at y -10 with its range of x +-7.5, and the walls at
// x +-9.2 and y 13.3. World y points up, canvas and pixel y point down.
#pragma once

#include "engine/core/Math.h"

namespace engine {

inline constexpr float CameraCenterX = 0.0f;
inline constexpr float CameraCenterY = 1.0f;
inline constexpr float CameraViewHeight = 34.2f; // world units, top to bottom of the view
inline constexpr float ViewCanvasWidth = 720.0f; // the canvas is the view
inline constexpr float ViewCanvasHeight = 1280.0f;
inline constexpr float CanvasPerWorld = ViewCanvasHeight / CameraViewHeight;

// A world point in canvas units (the floating texts and the drawer use it).
constexpr Vec2 WorldToCanvas(Vec2 world) {
    return {ViewCanvasWidth * 0.5f + (world.x - CameraCenterX) * CanvasPerWorld,
            ViewCanvasHeight * 0.5f - (world.y - CameraCenterY) * CanvasPerWorld};
}
constexpr Vec2 CanvasToWorld(Vec2 canvas) {
    return {CameraCenterX + (canvas.x - ViewCanvasWidth * 0.5f) / CanvasPerWorld,
            CameraCenterY - (canvas.y - ViewCanvasHeight * 0.5f) / CanvasPerWorld};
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
    float WorldToPixels(float worldLength) const { return worldLength * CanvasPerWorld * scale; }
    bool InsideView(Vec2 pixel) const {
        return pixel.x >= x && pixel.x < x + w && pixel.y >= y && pixel.y < y + h;
    }
};

} // namespace engine
