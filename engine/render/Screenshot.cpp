// Headless drawing of the current scene with SDL's software renderer, to pixels or to a PNG file.
#include "engine/render/Screenshot.h"

#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/render/SceneDrawer.h"
#include "engine/store/FileIO.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace engine {

namespace {

// Largest side accepted, inclusive: 8192 x 8192 at four bytes a pixel is 268,435,456 bytes, while
// 8193 on either side is refused before any surface is allocated.
constexpr int MaxSide = 8192;

// SDL2_image's PNG writer. On the desktop the library is loaded by the first screenshot: with the
// image codecs it links it cost a dozen libraries mapped at every start, for pictures only scripts
// and tests take. The browser build links it.
using SavePngCall = decltype(&::IMG_SavePNG_RW);

// Returns null and fills `error` when the writer is unavailable; on success `error` is left alone.
// The outcome of the first attempt stays in the statics, so a failed load is not retried and later
// calls report the same reason.
SavePngCall PngWriter(std::string& error) {
#if defined(__EMSCRIPTEN__)
    (void)error;
    return &::IMG_SavePNG_RW;
#else
    static SavePngCall call = nullptr;
    static std::string failure;
    if (call) return call;
    if (failure.empty()) {
        void* library = nullptr;
        // The library handle is never closed, because the returned function pointer must stay
        // valid for later calls.
        for (const char* soname : {"libSDL2_image-2.0.so.0", "libSDL2_image.so"})
            if ((library = dlopen(soname, RTLD_NOW | RTLD_LOCAL))) break;
        if (!library) {
            // dlerror() clears its message as it returns it and may give null, so it is read once
            // and checked before the string is built.
            const char* why = dlerror();
            failure = std::string("SDL_image could not be loaded: ") + (why ? why : "not found");
        } else if (!(call = reinterpret_cast<SavePngCall>(dlsym(library, "IMG_SavePNG_RW")))) {
            failure = "SDL_image lacks IMG_SavePNG_RW";
        }
    }
    if (!call) error = failure;
    return call;
#endif
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Shared by both public functions. The returned pointer owns the surface and frees it on every
// path, including a throw.
SurfacePtr DrawToSurface(int width, int height) {
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide)
        throw EngineError("a screenshot of " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels cannot be made");
    // This format packs a pixel as 0xAARRGGBB in a native 32-bit integer, the layout that the
    // shifts in At rely on.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) throw EngineError(std::string("no surface for a screenshot: ") + SDL_GetError());
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
    if (!renderer) throw EngineError(std::string("no software renderer for a screenshot: ") + SDL_GetError());
    {
        // The inner scope destroys the drawer while its renderer still exists.
        SceneDrawer drawer(renderer);
        // One frame only: kept layers would cost more than they save.
        drawer.KeepLayers(false);
        drawer.Draw(Runtime::Get().CurrentScene(), width, height);
        // SDL may queue drawing commands; flushing makes them reach the surface's pixels.
        SDL_RenderFlush(renderer);
    }
    // The software renderer draws into the surface without owning it, so the picture outlives it.
    SDL_DestroyRenderer(renderer);
    return surface;
}

} // namespace

Color ScreenshotPixels::At(int x, int y) const {
    // Outside the picture the answer is transparent black. Inside a 720-wide one, (5, 2) reads
    // index 2 * 720 + 5 = 1445.
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    uint32_t v = argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    // For example, 0xFF336699 gives red 0x33, green 0x66, blue 0x99 and alpha 0xFF.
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
    // Copied by rows because the surface's pitch is in bytes and may include padding, while `argb`
    // is tightly packed: 720 pixels take 2880 bytes.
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
    // Encoded in memory first, then written by the one atomic writer: a full disk leaves no torn PNG
    // and is reported.
    std::string error;
    const SavePngCall savePng = PngWriter(error);
    if (!savePng) throw EngineError("could not encode the screenshot " + pngPath + ": " + error);
    std::string png;
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream)
        throw EngineError(std::string("no stream for the screenshot ") + pngPath + ": " + SDL_GetError());
    stream->type = SDL_RWOPS_UNKNOWN;
    // The callbacks append to this local string, so the stream must not outlive the function.
    stream->hidden.unknown.data1 = &png;
    stream->size = [](SDL_RWops*) -> Sint64 { return -1; };
    // Nothing moves: the stream only appends, so the current length answers a position query.
    stream->seek = [](SDL_RWops* rw, Sint64, int) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(rw->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        return count;
    };
    stream->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    // The final 1 hands the stream over to the writer, whose closing of it runs the callback that
    // frees it.
    if (savePng(surface.get(), stream, 1) != 0)
        throw EngineError("could not encode the screenshot " + pngPath + ": " + SDL_GetError());
    // Reached only after encoding succeeded, so a failed encoding leaves an existing file at
    // `pngPath` untouched.
    if (!WriteFileAtomic(pngPath, png, error)) throw EngineError("could not write the screenshot: " + error);
}

} // namespace engine
