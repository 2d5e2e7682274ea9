// Headless drawing of the current scene with SDL's software renderer, to pixels or to a PNG file.
#include "engine/render/Screenshot.h"

#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/render/SceneDrawer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>

namespace engine {

namespace {

constexpr int MaxSide = 8192;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr DrawToSurface(int width, int height) {
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide)
        throw EngineError("a screenshot of " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels cannot be made");
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) throw EngineError(std::string("no surface for a screenshot: ") + SDL_GetError());
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
    if (!renderer) throw EngineError(std::string("no software renderer for a screenshot: ") + SDL_GetError());
    {
        SceneDrawer drawer(renderer);
        // One frame only: kept layers would cost more than they save.
        drawer.KeepLayers(false);
        drawer.Draw(Runtime::Get().CurrentScene(), width, height);
        SDL_RenderFlush(renderer);
    }
    SDL_DestroyRenderer(renderer);
    return surface;
}

} // namespace

Color ScreenshotPixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    uint32_t v = argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    return {static_cast<unsigned char>((v >> 16) & 0xFF), static_cast<unsigned char>((v >> 8) & 0xFF),
            static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>(v >> 24)};
}

ScreenshotPixels RenderScreenshot(int width, int height) {
    SurfacePtr surface = DrawToSurface(width, height);
    ScreenshotPixels out;
    out.width = width;
    out.height = height;
    out.argb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    SDL_LockSurface(surface.get());
    for (int y = 0; y < height; ++y)
        std::memcpy(out.argb.data() + static_cast<size_t>(y) * static_cast<size_t>(width),
                    static_cast<const unsigned char*>(surface->pixels) +
                        static_cast<size_t>(y) * static_cast<size_t>(surface->pitch),
                    static_cast<size_t>(width) * 4);
    SDL_UnlockSurface(surface.get());
    return out;
}

void SaveScreenshot(const std::string& pngPath, int width, int height) {
    SurfacePtr surface = DrawToSurface(width, height);
    if (IMG_SavePNG(surface.get(), pngPath.c_str()) != 0)
        throw EngineError("could not write the screenshot " + pngPath + ": " + IMG_GetError());
}

} // namespace engine
