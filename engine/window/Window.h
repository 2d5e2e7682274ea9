// The game's window: a resizable portrait window (letterboxed at any size, sharp on high-DPI screens),
// the device events of each frame, drawing only when something changed, and pacing so the loop never
// spins a core. The loop that drives it:
//
//     auto window = engine::Window::Open(error);
//     while (window->PumpEvents()) { runtime.Step(window->FrameSeconds()); window->Present(); }
#pragma once

#include "engine/core/Math.h"
#include "engine/window/DeviceInput.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SceneDrawer;

class Window {
public:
    // Frames per second the loop is held to when vsync does not hold it.
    static constexpr int FrameCap = 60;
    // When this many frames in a row drew nothing, the loop waits on events instead of sleeping out
    // frames: at most IdleWaitSeconds at a time (a signal's flag or a lost display is seen within
    // that; a stop signal and every input end the wait at once), less when a delayed call or a
    // hook's change (an ad's load, a video's countdown) is due sooner. Each wake-up of an idle menu
    // costs 145 to 175 us of the main thread: one a second keeps it at 0.015-0.018 % of a core.
    static constexpr int QuietFramesBeforeWait = 30;
    static constexpr double IdleWaitSeconds = 1.0;
    // Where the start gives way to its host (platform::StartGivesWay), the most a frame spends
    // painting the first screen ahead: with the frame's other work, under the 50 ms a browser counts
    // as a long task on a phone four times slower.
    static constexpr double FirstScreenStepSeconds = 0.004;
    // Where the start gives way, the frames between the first frame drawn and the page showing it.
    // A browser that composites on the CPU reads the canvas back when it first shows it, and waits
    // there for all the drawing its GPU side has not done yet; these frames leave it the time to
    // finish in the background (under Lighthouse: 1 frame, a 90 ms task; 6, 50 ms).
    static constexpr int FramesBeforeShown = 6;
    // The heap is trimmed after a scene's first frame and again this many frames later.
    static constexpr uint64_t FramesBeforeSecondTrim = 120;
    // With no controller connected, how often the game looks for a newly plugged one (milliseconds).
    static constexpr uint64_t ControllerLookMs = 250;

    // The title of windows opened from now on, and the look painted as their icon ("" none). The
    // game gives both at start-up.
    static void SetIdentity(std::string title, std::string iconLook);

    // What a window shows the moment it opens, while the first frame of the scene is still being
    // painted: a top-to-bottom gradient over the view and a few rectangles, all plain fills, so it is
    // up within a millisecond. Rectangles are in canvas units (720 x 1280, y down). The game gives it
    // at start-up; with none given the first picture is the scene's own.
    struct Splash {
        struct Rect {
            float x = 0, y = 0, w = 0, h = 0;
            Color colour;
        };
        Color top{0, 0, 0, 255}, bottom{0, 0, 0, 255};
        std::vector<Rect> rects;
    };
    static void SetSplash(std::optional<Splash> splash);

    // Opens the window, or returns null with a one-line reason (no display, no renderer).
    static std::unique_ptr<Window> Open(std::string& error);
    // The same opening a part at a time, for a start that gives way to its host between the parts
    // (the browser's page): the page's GL context where it can have one, the window, its renderer,
    // then the rest with the splash.
    class Opener {
    public:
        // Makes the next part; false when the window cannot open (the reason in `error`).
        bool Step(std::string& error);
        bool Done() const { return step_ == Steps; }
        std::unique_ptr<Window> Take() { return std::move(window_); }

    private:
        static constexpr int Steps = 4;
        int step_ = 0;
        std::unique_ptr<Window> window_;
        std::string driverName_;
    };
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles the events waiting: keys, pointer, touch, controllers, typing, focus, fullscreen.
    // False when the window was closed (or the game asked to quit).
    bool PumpEvents();
    // Draws the current scene when anything on screen changed since the last drawn frame, then waits
    // out the rest of the frame.
    void Present();
    // The measured duration of the last frame in seconds (1/60 before the first; at most
    // Time::MaxFrameSeconds, so a stall does not make the game jump).
    float FrameSeconds() const { return frameSeconds_; }
    // The time the last wait on events stood beyond one frame (0 when the loop did not wait): the
    // game's clock catches up on it in frames of at most Time::MaxFrameSeconds, so timers keep to
    // real time while the screen is still.
    double WaitedSeconds() const { return waitedSeconds_; }
    // Waits on events of the last frame that drew nothing (idle), so far.
    uint64_t IdleWaits() const { return idleWaits_; }

    void SetFullscreen(bool on);
    bool Fullscreen() const { return fullscreen_; }
    // The name of SDL's renderer in use ("opengl", "software", ...) and whether vsync paces it.
    const std::string& RendererName() const { return rendererName_; }
    bool Vsync() const { return vsync_; }
    // Frames actually drawn (not counting the frames skipped because nothing changed).
    uint64_t FramesDrawn() const { return framesDrawn_; }
    // Milliseconds the last drawn frame took to draw and present.
    double LastDrawMilliseconds() const { return lastDrawMs_; }
    SDL_Window* Handle() const { return window_; }
    SDL_Renderer* GetRenderer() const { return renderer_; }

private:
    Window() = default;
    void UpdateView();
    void SetUpDrawer();
    void UpdateTextInput();
    void LookForControllers();
    void Pace(bool drew);
    void ShowSplash();
    void FinishOpening(const std::string& driverName);
    void ShowFirstFrame();
    void SendQueuedDrawing(bool endPass);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SceneDrawer> drawer_;
    DeviceInput devices_;
    std::string rendererName_;
    bool vsync_ = false;
    bool fullscreen_ = false;
    std::optional<bool> refusedFullscreen_; // a switch the system refused, not asked for again
    bool paused_ = false;
    int outputWidth_ = 0, outputHeight_ = 0;
    uint64_t framesDrawn_ = 0;
    bool soundAwaitsGesture_ = false;       // the held sounds start with the player's first gesture
    uint64_t trimmedAtLoad_ = ~uint64_t{0}; // the scene load after whose first frame the heap was trimmed
    uint64_t trimmedAtFrame_ = 0;           // the frames drawn when it was
    double lastDrawMs_ = 0;
    float frameSeconds_ = 1.0f / 60.0f;
    double waitedSeconds_ = 0;
    int quietFrames_ = 0;
    uint64_t idleWaits_ = 0;
    uint64_t frameStart_ = 0;
    uint64_t openedAt_ = 0;
    bool controllersStarted_ = false;   // the controller subsystem is up
    bool sdlUpdatesControllers_ = true; // SDL updates (and looks for) controllers at every event pump
    uint64_t controllersLookedAt_ = 0;  // SDL_GetTicks64 of our last look for newly plugged ones
    bool layersAhead_ = false;          // the first screen's layers were made ahead
    int framesUntilShown_ = 0;          // frames until the page shows the first frame drawn (0: shown)
    SDL_Texture* sendTarget_ = nullptr; // a pixel drawn into ends the GPU side's pass (SendQueuedDrawing)
};

// The whole windowed loop, in the shape of the application's windowed hook: opens the window (or
// returns -1 with the reason in `error`), then per frame: device events, `beforeFrame` (scripts; false
// ends the loop), one step of the runtime with the measured frame time (more after a wait on events),
// drawing. Returns 0 when the
// window is closed or the loop ends.
int RunWindowLoop(const std::function<bool()>& beforeFrame, std::string& error);

} // namespace engine
