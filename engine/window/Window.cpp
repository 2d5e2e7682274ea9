// Window creation with a renderer fallback chain, the event pump, drawing on change and frame pacing.
#include "engine/window/Window.h"

#include "engine/audio/Audio.h"
#include "engine/automation/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Memory.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/ArtPainter.h"
#include "engine/render/PaintedCache.h"
#include "engine/render/SceneDrawer.h"
#include "engine/render/View.h"
#include "engine/store/Preferences.h"
#include "engine/store/Settings.h"
#include "engine/ui/Pointer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#if defined(__linux__)
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
#endif
#if defined(__EMSCRIPTEN__)
#include <GLES2/gl2.h>
#include <emscripten.h>
#endif

namespace engine {

namespace {

// The game's name and the look painted as the window's icon, given by the game (SetIdentity).
std::string& TitleText() {
    static std::string title;
    return title;
}
std::string& IconLook() {
    static std::string look;
    return look;
}
std::optional<Window::Splash>& SplashLook() {
    static std::optional<Window::Splash> splash;
    return splash;
}

unsigned char Between(unsigned char a, unsigned char b, float t) {
    return static_cast<unsigned char>(std::lround(a + (b - a) * t));
}

// The GL_RENDERER string of an OpenGL renderer ("" for other renderers).
std::string GlRendererString(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return {};
    const std::string name = info.name;
    if (name.rfind("opengl", 0) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return {};
    constexpr unsigned int GlRenderer = 0x1F01;
    const unsigned char* text = getString(GlRenderer);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

bool IsCpuRasteriser(const std::string& glRenderer) {
    if (std::getenv("SDL_RENDER_DRIVER")) return false; // the user chose
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "lavapipe"})
        if (glRenderer.find(cpu) != std::string::npos) return true;
    return false;
}

bool IsSoftwareName(const char* name) {
    return name && SDL_strcasecmp(name, "software") == 0;
}

// Why no GL driver here can draw on a GPU, or "" when one might. On Linux a GPU driver needs a DRM
// render node it may open (or NVIDIA's own device); without one every GL driver rasterises on the
// CPU, and loading one only to find that out keeps some 60 MiB of Mesa and LLVM mapped for the life
// of the process (SDL never unloads it).
std::string NoGpuReason() {
#if defined(__linux__)
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string path = entry.path().string();
        if (entry.path().filename().string().rfind("renderD", 0) == 0 &&
            access(path.c_str(), R_OK | W_OK) == 0)
            return {};
    }
    if (access("/dev/nvidia0", R_OK | W_OK) == 0) return {};
    return "no GPU render device under /dev/dri";
#else
    return {};
#endif
}

// Whether SDL shows a software renderer's frames through a texture of an accelerated renderer.
bool FramebufferAccelerated() {
    const char* hint = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    if (!hint) return true; // SDL's default on most video drivers
    return !(SDL_strcmp(hint, "0") == 0 || SDL_strcasecmp(hint, "false") == 0 || IsSoftwareName(hint));
}

#if defined(__linux__)
// Xlib calls this when the connection to the X server is lost (the server ended, the socket broke)
// and ends the process itself if it returns. What the player had won is saved first and the log says
// why the game went; then the process ends at once: nothing more can be drawn or torn down through a
// dead connection.
int OnDisplayLost(void*) {
    Log::Error("The connection to the X display was lost (the X server ended or the connection broke); "
               "saving and quitting");
    Preferences& prefs = Runtime::Get().Prefs();
    std::error_code ec;
    const bool mustWrite =
        prefs.Dirty() || !std::filesystem::exists(std::filesystem::symlink_status(prefs.Path(), ec));
    const bool saved = !mustWrite || prefs.Flush();
    if (!saved) Log::Error("The preferences could not be saved at exit (" + prefs.Path() + ")");
    Log::FlushRepeats();
    Log::CloseFile();
    std::_Exit(saved ? Application::ExitCannotStart : Application::ExitNotSaved);
}

// SDL loads Xlib itself (and sets Xlib's default handler, which exits at once); the game's handler
// goes in its place once the X11 video driver runs.
void HandleLostDisplay(const std::string& driver) {
    if (driver != "x11") return;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) return;
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler"))) set(OnDisplayLost);
    dlclose(xlib); // still loaded by SDL
}
#else
void HandleLostDisplay(const std::string&) {}
#endif

double Seconds(uint64_t ticks) {
    return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// A measured frame as the game takes it: at least a millisecond, at most the game clock's own clamp.
float FrameLength(uint64_t ticks) {
    return static_cast<float>(
        std::clamp(Seconds(ticks), 1.0 / 1000.0, static_cast<double>(Time::MaxFrameSeconds)));
}

} // namespace

void Window::SetIdentity(std::string title, std::string iconLook) {
    TitleText() = std::move(title);
    IconLook() = std::move(iconLook);
}

void Window::SetSplash(std::optional<Splash> splash) {
    SplashLook() = std::move(splash);
}

namespace {

// The window's image (SDL's software renderer draws into it) takes its pages in one call instead of
// a fault on each of its thousand pages at the first picture: about a millisecond and a half sooner
// on the screen. Where the kernel cannot, the pages come as before.
void GivePagesAtOnce(SDL_Window* window) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface || !surface->pixels) return;
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<uintptr_t>(surface->pixels);
    const uintptr_t end = begin + static_cast<uintptr_t>(surface->pitch) * static_cast<uintptr_t>(surface->h);
    const uintptr_t first = begin & ~(page - 1);
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)window;
#endif
}

} // namespace

void Window::ShowSplash() {
    const std::optional<Splash>& splash = SplashLook();
    if (!splash) return;
    if (rendererName_ == "software") GivePagesAtOnce(window_);
    const ViewLayout view = ViewLayout::Fit(outputWidth_, outputHeight_);
    SDL_SetRenderDrawColor(renderer_, LetterboxColor.r, LetterboxColor.g, LetterboxColor.b, 255);
    // Bars only where the view leaves some: the bands cover the view.
    if (view.x > 0 || view.y > 0 || view.w < outputWidth_ || view.h < outputHeight_)
        SDL_RenderClear(renderer_);
    // Bands fine enough to read as a gradient at a glance; the painted backdrop replaces it at once.
    constexpr int Bands = 32;
    for (int i = 0; i < Bands; ++i) {
        const int y0 = view.y + view.h * i / Bands, y1 = view.y + view.h * (i + 1) / Bands;
        const float t = (i + 0.5f) / Bands;
        SDL_SetRenderDrawColor(renderer_, Between(splash->top.r, splash->bottom.r, t),
                               Between(splash->top.g, splash->bottom.g, t),
                               Between(splash->top.b, splash->bottom.b, t), 255);
        const SDL_Rect band{view.x, y0, view.w, y1 - y0};
        SDL_RenderFillRect(renderer_, &band);
    }
    for (const Splash::Rect& block : splash->rects) {
        const Vec2 at = view.CanvasToPixel({block.x, block.y});
        const SDL_Rect r{static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)),
                         static_cast<int>(std::lround(block.w * view.scale)),
                         static_cast<int>(std::lround(block.h * view.scale))};
        SDL_SetRenderDrawColor(renderer_, block.colour.r, block.colour.g, block.colour.b, 255);
        SDL_RenderFillRect(renderer_, &r);
    }
    SDL_RenderPresent(renderer_);
    // The scene's first frame is drawn whole over it.
    drawer_->Invalidate();
}

namespace {

// The video subsystem on a real display; false with a one-line reason. `driverName` is SDL's.
bool StartVideo(std::string& driverName, std::string& error) {
    GiveLargeBlocksTheirOwnPages();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Touches are handled as fingers; no mouse copies of them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (!platform::DisplayAvailable(error)) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display available: ") + SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    driverName = driver ? driver : "";
    if (driverName == "dummy" || driverName == "offscreen") {
        error = "no display available (the video driver is \"" + driverName + "\")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    HandleLostDisplay(driverName);
    return true;
}

// The game's window, nine by sixteen and as tall as fits comfortably, with the game's icon; null with
// a one-line reason.
#if defined(__EMSCRIPTEN__)
// clang-format off
// The canvas's WebGL context, made in a step of its own with what SDL's renderer asks for (no alpha,
// depth, stencil or multisampling): the renderer's own request then finds it made. Where the page
// can have none, SDL draws with its software renderer into a 2D canvas (display.js reads
// Module.tavruneSoftwareCanvas for its pixel ratio).
EM_JS(void, MakeWebGLContextAhead, (), {
  var gl = null;
  try {
    gl = Module.canvas ? Module.canvas.getContext('webgl', { alpha: false, depth: false, stencil: false, antialias: false }) : null;
  } catch (e) {
    gl = null;
  }
  Module.tavruneSoftwareCanvas = !gl;
});
EM_JS(int, PageHasWebGL, (), { return Module.tavruneSoftwareCanvas ? 0 : 1; });
// What the context made ahead has otherwise than the renderer asked for: a bit per attribute, in
// the order of ContextAttributes (0 when it has what was asked).
EM_JS(int, WebGLContextDifferences, (), {
  var made = Module.ctx && Module.ctx.getContextAttributes ? Module.ctx.getContextAttributes() : null;
  var asked = typeof EGL !== 'undefined' ? EGL.contextAttributes : null;
  var out = 0;
  if (made && asked)
    ['alpha', 'depth', 'stencil', 'antialias'].forEach(function (key, i) { if (!!made[key] !== !!asked[key]) out |= 1 << i; });
  return out;
});
constexpr const char* ContextAttributes[] = {"alpha", "depth", "stencil", "antialias"};
// clang-format on
#endif

SDL_Window* CreateGameWindow(std::string& error) {
    // Nine by sixteen, as tall as fits comfortably on the screen.
    int height = 960;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        height = std::clamp(static_cast<int>(usable.h * 0.9), 320, 1280);
    const int width = height * 9 / 16;

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#if defined(__EMSCRIPTEN__)
    // The page draws with WebGL where it can: a window made for it at once is not made again by the
    // renderer (each time the canvas is sized anew, the browser takes in a new picture).
    if (PageHasWebGL()) flags |= SDL_WINDOW_OPENGL;
#endif
    SDL_Window* window = SDL_CreateWindow(TitleText().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, flags);
    if (!window) {
        error = std::string("no window could be opened: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, 180, 320);
    return window;
}

// The window's icon is painted like the rest of the art, from the look the game names.
void SetGameIcon(SDL_Window* window) {
    if (IconLook().empty()) return;
    ArtImage icon = ArtPainter::Paint(IconLook(), 64, 64, Color{255, 255, 255, 255}, true);
    if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            icon.pixels.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_ARGB8888)) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
}

// The renderer that draws the window best on this machine; null with a one-line reason.
SDL_Renderer* CreateGameRenderer(SDL_Window* window, std::string& error) {
    SDL_Renderer* renderer = nullptr;
#if defined(__EMSCRIPTEN__)
    // The renderer draws flat pictures in order and never tests depth: a WebGL context without a
    // depth buffer is cheaper to make and to clear.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#endif
    // SDL's software renderer draws into the window's surface, which SDL by default shows through a
    // texture of an accelerated renderer: GL again, on the CPU where there is no GPU. Chosen through
    // the environment or by the game, the software renderer presents the surface itself.
    const char* chosen = SDL_getenv("SDL_RENDER_DRIVER");
    if (IsSoftwareName(chosen)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!chosen) {
        if (const std::string why = NoGpuReason(); !why.empty()) {
            Log::Info(why + ": using the software renderer");
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    // Accelerated with vsync, accelerated without, then the software renderer.
    const Uint32 attempts[] = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                   SDL_RENDERER_TARGETTEXTURE,
                               SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE, SDL_RENDERER_SOFTWARE};
    for (Uint32 flags : attempts) {
        if (renderer) break;
        renderer = SDL_CreateRenderer(window, -1, flags);
    }
    if (!renderer) {
        error = std::string("no renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    // A GL driver that rasterises on the CPU (llvmpipe and kin, as on a machine without a GPU or under
    // Xvfb) costs several times more per frame than SDL's own software renderer writing straight to
    // the window, so the game takes the latter there.
    if (const std::string gl = GlRendererString(renderer); IsCpuRasteriser(gl)) {
        Log::Info("the GL driver draws on the CPU (" + gl + "): using the software renderer");
        SDL_DestroyRenderer(renderer);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) {
            error = std::string("no renderer for the window: ") + SDL_GetError();
            return nullptr;
        }
    }
    return renderer;
}

} // namespace

std::unique_ptr<Window> Window::Open(std::string& error) {
    Opener opener;
    while (!opener.Done())
        if (!opener.Step(error)) return nullptr;
    return opener.Take();
}

bool Window::Opener::Step(std::string& error) {
    switch (step_++) {
    case 0:
#if defined(__EMSCRIPTEN__)
        MakeWebGLContextAhead();
#endif
        return true;
    case 1:
        if (!StartVideo(driverName_, error)) return false;
        window_.reset(new Window());
        window_->window_ = CreateGameWindow(error);
        return window_->window_ != nullptr;
    case 2:
        window_->renderer_ = CreateGameRenderer(window_->window_, error);
#if defined(__EMSCRIPTEN__)
        if (const int differs = window_->renderer_ ? WebGLContextDifferences() : 0) {
            std::string what;
            for (int i = 0; i < 4; ++i)
                if (differs & (1 << i)) what += std::string(what.empty() ? "" : ", ") + ContextAttributes[i];
            Log::Warning("the WebGL context made ahead differs from what the renderer asked for in " + what);
        }
#endif
        return window_->renderer_ != nullptr;
    default:
        window_->FinishOpening(driverName_);
        return true;
    }
}

void Window::FinishOpening(const std::string& driverName) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        rendererName_ = info.name ? info.name : "";
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    // The line says what really draws: a software renderer whose frames still go through an
    // accelerated texture (SDL_FRAMEBUFFER_ACCELERATION set in the environment) says so.
    const bool throughTexture = rendererName_ == "software" && FramebufferAccelerated();
    Log::Info("drawing with the " + rendererName_ + " renderer" +
              (throughTexture ? ", shown through an accelerated texture" : "") + ", vsync " +
              (vsync_ ? "on" : "off") + " (video driver " + driverName + ")");
    // The window's drawer keeps every picture as its texture: no second copy in the painted cache.
    PaintedCache::Shared().SetKeptBytes(0);
    drawer_ = std::make_unique<SceneDrawer>(renderer_);
    SetUpDrawer();
    UpdateView();
    // Where the start gives way, the page shows its own line until the first frame: a splash drawn
    // on the canvas would be one more full picture for the browser to take in while it starts.
    if (!platform::StartGivesWay()) ShowSplash();
    // What the splash does not need comes after it: the icon, and SDL_ttf (loaded by its start on
    // the desktop) for the first frame's text.
    SetGameIcon(window_);
    if (TTF_WasInit() == 0 && TTF_Init() != 0)
        Log::Error(std::string("SDL_ttf did not start: ") + TTF_GetError());
    // The scene's first frame goes up before its sounds are made (the menu's song takes tens of
    // milliseconds); they start right after it.
    if (Audio* audio = Runtime::Get().FindService<Audio>()) {
        audio->HoldUnmadeClips(true);
        audio->HoldClipsToBeMade(true);
    }
    // Typing is on only while an input field has the keyboard (phones then show their keyboard).
    SDL_StopTextInput();
    frameStart_ = SDL_GetPerformanceCounter();
    openedAt_ = frameStart_;
}

Window::~Window() {
    drawer_.reset();
    if (sendTarget_) SDL_DestroyTexture(sendTarget_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void Window::SetUpDrawer() {
    // SDL's software renderer draws into the window's own surface: kept layers in its format are
    // copied onto it row by row, without converting each pixel.
    // The window surface also keeps its pixels from one frame to the next, so only what changed is
    // drawn and shown.
    if (rendererName_ == "software") {
        drawer_->SetLayerFormat(SDL_GetWindowPixelFormat(window_));
        drawer_->DrawChangesOnly(true);
    }
}

void Window::UpdateView() {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_GetWindowSize(window_, &ww, &wh);
    outputWidth_ = std::max(ow, 1);
    outputHeight_ = std::max(oh, 1);
    devices_.SetView(ViewLayout::Fit(outputWidth_, outputHeight_),
                     ww > 0 ? static_cast<float>(ow) / ww : 1.0f,
                     wh > 0 ? static_cast<float>(oh) / wh : 1.0f);
}

void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("fullscreen could not be changed: ") + SDL_GetError());
        return;
    }
    fullscreen_ = on;
    UpdateView();
    drawer_->Invalidate();
}

void Window::LookForControllers() {
#if !defined(__EMSCRIPTEN__)
    // SDL looks for newly plugged controllers at every event pump when it updates joysticks itself (a
    // poll of udev's and of HIDAPI's device monitors: two system calls a frame). With none connected
    // there is nothing to update, so the game looks a few times a second instead; once one is open, SDL
    // updates it at every pump again (and an idle wait wakes for its input).
    if (!controllersStarted_) return;
    const bool any = devices_.HasControllers();
    if (any != sdlUpdatesControllers_) {
        SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, any ? "1" : "0");
        sdlUpdatesControllers_ = any;
    }
    if (any) return;
    const uint64_t now = SDL_GetTicks64();
    if (now - controllersLookedAt_ < ControllerLookMs) return;
    controllersLookedAt_ = now;
    // Plugged-in controllers arrive as added devices among the events polled next.
    SDL_JoystickUpdate();
#endif
}

bool Window::PumpEvents() {
    bool open = true;
    LookForControllers();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (soundAwaitsGesture_ && (e.type == SDL_FINGERUP || e.type == SDL_MOUSEBUTTONUP ||
                                    e.type == SDL_KEYDOWN || e.type == SDL_CONTROLLERBUTTONDOWN)) {
            soundAwaitsGesture_ = false;
            if (Audio* audio = Runtime::Get().FindService<Audio>()) audio->StartHeld();
        }
        DeviceInput::Outcome out = devices_.Handle(e);
        if (out.quit) open = false;
        if (out.toggleFullscreen) {
            // F11 is a setting like the options panel's switch: kept for the next start.
            Settings& settings = Runtime::Get().Service<Settings>();
            SettingsValues values = settings.Values();
            values.fullscreen = !fullscreen_;
            settings.Set(values);
        }
        if (out.texturesLost) {
            drawer_ = std::make_unique<SceneDrawer>(renderer_);
            SetUpDrawer();
        }
        if (out.redraw) {
            UpdateView();
            drawer_->Invalidate();
        }
        if (out.paused && *out.paused != paused_) {
            paused_ = *out.paused;
            Runtime::Get().BroadcastApplicationPause(paused_);
            // Progress reaches the disk before the system may end a backgrounded game.
            Runtime::Get().Prefs().Flush();
        }
    }
    devices_.BeforeFrame();
    UpdateTextInput();
    if (Runtime::Get().QuitRequested()) open = false;
    // The window follows the fullscreen setting, wherever it was changed (F11, the options panel).
    const bool wanted = Runtime::Get().Service<Settings>().Values().fullscreen;
    if (wanted == fullscreen_) {
        refusedFullscreen_.reset();
    } else if (wanted != refusedFullscreen_) {
        SetFullscreen(wanted);
        if (fullscreen_ != wanted) refusedFullscreen_ = wanted;
    }
    return open;
}

void Window::UpdateTextInput() {
    const InputField* field = FocusedInputField(Runtime::Get().CurrentScene());
    if (field && !SDL_IsTextInputActive()) {
        // Where the field is, so an on-screen keyboard or an input method can keep clear of it.
        UiRect r = CanvasRect(field->gameObject());
        ViewLayout view = ViewLayout::Fit(outputWidth_, outputHeight_);
        Vec2 at = view.CanvasToPixel({r.x, r.y});
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        const float sx = outputWidth_ > 0 ? static_cast<float>(ww) / outputWidth_ : 1.0f;
        const float sy = outputHeight_ > 0 ? static_cast<float>(wh) / outputHeight_ : 1.0f;
        SDL_Rect rect{static_cast<int>(at.x * sx), static_cast<int>(at.y * sy),
                      static_cast<int>(r.w * view.scale * sx), static_cast<int>(r.h * view.scale * sy)};
        SDL_SetTextInputRect(&rect);
        SDL_StartTextInput();
    } else if (!field && SDL_IsTextInputActive()) {
        SDL_StopTextInput();
    }
}

void Window::Present() {
    bool drew = false;
    Scene& scene = Runtime::Get().CurrentScene();
    const uint64_t start = SDL_GetPerformanceCounter();
    if (framesDrawn_ == 0 && platform::StartGivesWay()) {
        // The first screen is painted a step per frame while the page shows its loading line, then its
        // layers are made, it is drawn at the frame after, and the page shows it FramesBeforeShown
        // frames later.
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        if (!drawer_->PrepareFrame(scene, outputWidth_, outputHeight_,
                                   start + static_cast<uint64_t>(FirstScreenStepSeconds * frequency))) {
            layersAhead_ = false;
            SendQueuedDrawing(false);
            Pace(false);
            return;
        }
        if (!layersAhead_) {
            // A step of its own: the frame that shows the screen then only copies it out.
            drawer_->MakeLayersAhead(scene, outputWidth_, outputHeight_);
            layersAhead_ = true;
            SendQueuedDrawing(true);
            Pace(false);
            return;
        }
    }
    if (framesUntilShown_ > 0 && --framesUntilShown_ == 0) ShowFirstFrame();
    SDL_SetRenderTarget(renderer_, nullptr);
    if (drawer_->DrawIfNeeded(scene, outputWidth_, outputHeight_)) {
        if (rendererName_ == "software" && !drawer_->LastStats().wholeFrame) {
            // The software renderer's present shows the whole surface; the changed rects suffice.
            const std::vector<SDL_Rect>& rects = drawer_->ChangedRects();
            SDL_RenderFlush(renderer_);
            if (!rects.empty() &&
                SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) != 0)
                SDL_RenderPresent(renderer_);
        } else {
            SDL_RenderPresent(renderer_);
        }
        lastDrawMs_ = Seconds(SDL_GetPerformanceCounter() - start) * 1000.0;
        if (framesDrawn_++ == 0) {
            Log::Info(
                "first frame drawn " +
                std::to_string(static_cast<int>(Seconds(SDL_GetPerformanceCounter() - openedAt_) * 1000.0)) +
                " ms after the window opened");
            if (platform::StartGivesWay()) {
                // The page shows the canvas a few frames on, once the GPU side has drawn it.
                SendQueuedDrawing(true);
                framesUntilShown_ = FramesBeforeShown;
            } else {
                ShowFirstFrame();
            }
        }
        drew = true;
        // Start-up and a scene load free much at once (the old scene, painting rasters, sound making):
        // once the new scene's first frame is up, the heap's free pages go back to the system.
        // Its first frames free more (the sounds it starts are made, the pictures of the screen before
        // are let go): once more when it has drawn a while.
        const bool loaded = trimmedAtLoad_ != Runtime::Get().SceneLoads();
        if (loaded || framesDrawn_ == trimmedAtFrame_ + FramesBeforeSecondTrim) {
            trimmedAtLoad_ = Runtime::Get().SceneLoads();
            if (loaded) trimmedAtFrame_ = framesDrawn_;
            const uint64_t trimStart = SDL_GetPerformanceCounter();
            const std::size_t given = ReturnFreedMemory();
            Log::Info(
                std::string("heap trimmed ") +
                (loaded ? "after the scene's first frame: " : "once the scene had drawn a while: ") +
                std::to_string(given >> 10) + " KiB in " +
                std::to_string(static_cast<int>(Seconds(SDL_GetPerformanceCounter() - trimStart) * 1000.0)) +
                " ms");
        }
    }
    // A sound of this frame whose clip was not made yet (a level's song) is made and started now that
    // the frame is up and the pictures it no longer shows are let go. Not before the first frame is
    // shown: in the browser that comes a few frames after it is drawn, and only then does the sound
    // learn that it waits for the player's first gesture (making the menu's song then took 140 ms).
    if (framesDrawn_ > 0 && framesUntilShown_ == 0 && !soundAwaitsGesture_)
        if (Audio* audio = Runtime::Get().FindService<Audio>(); audio && audio->HeldCount() > 0)
            audio->StartHeld();
    quietFrames_ = drew ? 0 : std::min(quietFrames_ + 1, QuietFramesBeforeWait);
    // Silence for a moment closes the sound device, so its thread stops waking for empty buffers.
    if (Audio* audio = Runtime::Get().FindService<Audio>()) audio->CloseWhenSilent();
    Pace(drew);
}

void Window::ShowFirstFrame() {
    platform::FirstFrameShown();
    if (platform::SoundWaitsForGesture())
        soundAwaitsGesture_ = true;
    else if (Audio* audio = Runtime::Get().FindService<Audio>())
        audio->StartHeld();
    // Controllers are looked for once the first frame is up (a few milliseconds of device
    // scanning); those already plugged in arrive as added devices on the next events.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning(std::string("game controllers are not available: ") + SDL_GetError());
    else
        controllersStarted_ = true;
}

void Window::SendQueuedDrawing(bool endPass) {
#if defined(__EMSCRIPTEN__)
    // WebGL holds drawing into textures in its queue until something waits on the GPU side: sent
    // now, it is drawn there while the page waits for the next frame, not when the canvas is shown.
    if (rendererName_ != "opengles2") return;
    SDL_RenderFlush(renderer_);
    glFlush();
    if (!endPass) return;
    // A GPU side that records drawing into passes (Vulkan, as under ANGLE) holds that flush back
    // until the pass it draws ends: a point drawn into a target of its own ends it.
    if (!sendTarget_)
        sendTarget_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, 1, 1);
    if (!sendTarget_) return;
    SDL_Texture* was = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, sendTarget_);
    SDL_RenderDrawPoint(renderer_, 0, 0);
    SDL_RenderFlush(renderer_);
    SDL_SetRenderTarget(renderer_, was);
#else
    (void)endPass;
#endif
}

void Window::Pace(bool drew) {
    const double target = 1.0 / FrameCap;
    waitedSeconds_ = 0;
    if (platform::HostPacesFrames()) {
        // The host calls once per displayed frame; a sleep here would only stall it.
        const uint64_t now = SDL_GetPerformanceCounter();
        frameSeconds_ = FrameLength(now - frameStart_);
        frameStart_ = now;
        return;
    }
    double elapsed = Seconds(SDL_GetPerformanceCounter() - frameStart_);
    // Still for half a second, and no script counting frames: nothing needs a frame before the next
    // event or the next delayed call, so the loop sleeps until one of them (bounded).
    Runtime& runtime = Runtime::Get();
    if (quietFrames_ >= QuietFramesBeforeWait && !runtime.Driven() && !runtime.SceneLoadPending()) {
        double wait = IdleWaitSeconds;
        if (const std::optional<double> due = runtime.SecondsToNextDue()) wait = std::min(wait, *due);
        const int ms = static_cast<int>((wait - elapsed) * 1000.0);
        if (wait > target && ms > 0) {
            SDL_WaitEventTimeout(nullptr, ms);
            ++idleWaits_;
            const uint64_t now = SDL_GetPerformanceCounter();
            const double stood = Seconds(now - frameStart_);
            frameSeconds_ = static_cast<float>(std::min(stood, target));
            waitedSeconds_ = std::max(0.0, stood - target);
            frameStart_ = now;
            return;
        }
    }
    // A presented frame with working vsync has already waited; otherwise sleep out the frame.
    const bool vsyncWaited = drew && vsync_ && elapsed >= target * 0.8;
    if (!vsyncWaited && elapsed < target) {
        const int ms = static_cast<int>((target - elapsed) * 1000.0);
        if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
        // The last fraction of a millisecond is not worth a busy wait: the next frame absorbs it.
    }
    const uint64_t now = SDL_GetPerformanceCounter();
    frameSeconds_ = FrameLength(now - frameStart_);
    frameStart_ = now;
}

namespace {

bool RunFrame(Window* window, const std::function<bool()>& beforeFrame) {
    if (!window->PumpEvents()) return false;
    if (beforeFrame && !beforeFrame()) return false;
    // After a wait on events the game's clock catches up first, a frame's worth at a time.
    Runtime& runtime = Runtime::Get();
    for (double behind = window->WaitedSeconds(); behind > 1e-4 && !runtime.SceneLoadPending();) {
        const double step = std::min(behind, static_cast<double>(Time::MaxFrameSeconds));
        runtime.Step(static_cast<float>(step));
        behind -= step;
    }
    runtime.Step(window->FrameSeconds());
    window->Present();
    return true;
}

} // namespace

int RunWindowLoop(const std::function<bool()>& beforeFrame, std::string& error) {
    if (platform::StartGivesWay()) {
        // A part of the window per frame of the host, then the game's frames.
        auto opener = std::make_shared<Window::Opener>();
        auto window = std::make_shared<std::unique_ptr<Window>>();
        platform::RunFrames([opener, window, beforeFrame]() {
            if (*window) return RunFrame(window->get(), beforeFrame);
            std::string why;
            if (!opener->Step(why)) {
                Log::Error("No window can be opened here (" + why + ")");
                return false;
            }
            if (opener->Done()) *window = opener->Take();
            return true;
        });
        return 0;
    }
    std::shared_ptr<Window> window = Window::Open(error);
    if (!window) return -1;
    platform::RunFrames([window, beforeFrame]() { return RunFrame(window.get(), beforeFrame); });
    return 0;
}

} // namespace engine
