// Letterbox fitting of the portrait view.
#include "engine/render/View.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Keeps the process's one camera framing together with the canvas scale derived from it, and fits
// the view into an output. The two fields change together in SetCameraFraming; until then the
// defaults give 1280 / 32 = 40 canvas units per world unit.
struct Framed {
    CameraFraming framing;
    float canvasPerWorld = ViewCanvasHeight / CameraFraming{}.viewHeight;
};

Framed& Current() {
    static Framed framed;
    return framed;
}

} // namespace

void SetCameraFraming(CameraFraming framing) {
    // Written as a negation so that NaN is refused too; the previous framing stays.
    if (!(framing.viewHeight > 0)) {
        Log::Warning("camera framing ignored: the view height must be above 0");
        return;
    }
    Framed& current = Current();
    current.framing = framing;
    current.canvasPerWorld = ViewCanvasHeight / framing.viewHeight;
}

const CameraFraming& Camera() {
    return Current().framing;
}

float CanvasPerWorld() {
    return Current().canvasPerWorld;
}

ViewLayout ViewLayout::Fit(int outputWidth, int outputHeight) {
    ViewLayout v;
    v.outputWidth = std::max(outputWidth, 1);
    v.outputHeight = std::max(outputHeight, 1);
    // The tighter side decides: 1000 x 1280 gives min(1.39, 1) = 1, so w is 720 and x is 140.
    v.scale = std::min(v.outputWidth / ViewCanvasWidth, v.outputHeight / ViewCanvasHeight);
    v.w = std::max(1, static_cast<int>(std::lround(ViewCanvasWidth * v.scale)));
    v.h = std::max(1, static_cast<int>(std::lround(ViewCanvasHeight * v.scale)));
    v.w = std::min(v.w, v.outputWidth);
    v.h = std::min(v.h, v.outputHeight);
    v.x = (v.outputWidth - v.w) / 2;
    v.y = (v.outputHeight - v.h) / 2;
    return v;
}

} // namespace engine
