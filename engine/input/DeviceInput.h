// Devices to engine input: SDL events from the keyboard, the mouse, touch screens and game controllers
// become keys, the "Horizontal" axis, the "Jump" button, pointer presses on widgets and typing into the
// focused input field. The window owns one; tests feed it made-up events, no window needed.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/View.h"

#include <SDL.h>

#include <map>
#include <optional>
#include <string>

namespace engine {

class DeviceInput {
public:
    // What an event asks of the window.
    struct Outcome {
        bool quit = false;
        bool toggleFullscreen = false;
        bool redraw = false; // exposed, resized, renderer textures lost
        bool texturesLost = false;
        std::optional<bool> paused; // focus lost / regained, sent to / back from the background
    };

    DeviceInput() = default;
    ~DeviceInput();
    DeviceInput(const DeviceInput&) = delete;
    DeviceInput& operator=(const DeviceInput&) = delete;

    // Where the view is in the output, and how window points map to output pixels (high-DPI screens
    // have more pixels than points).
    void SetView(const ViewLayout& layout, float pixelsPerPointX, float pixelsPerPointY);
    const ViewLayout& View() const { return layout_; }

    Outcome Handle(const SDL_Event& event);
    // Once per frame, before the runtime steps: a drag on the play field keeps steering toward the
    // pointer while the paddle moves.
    void BeforeFrame();
    // Forgets held keys, the drag and the press (focus lost).
    void ReleaseAll();

    // The pointer in output pixels, as the window reports it (for tests).
    void PointerDown(Vec2 pixel);
    void PointerMove(Vec2 pixel);
    void PointerUp(Vec2 pixel);
    bool Dragging() const { return dragging_; }

    // The tag of the object a drag on the field steers (the game's paddle), given by the game at
    // start-up; with none a drag steers nothing.
    static void SetSteeredTag(std::string tag);

    // How far (world units) the pointer must be from the paddle before the drag steers it.
    static constexpr float DragDeadZone = 0.3f;
    // How far a stick must lean (share of its range) to count.
    static constexpr float StickDeadZone = 0.35f;

private:
    void Key(const SDL_KeyboardEvent& key, bool down, Outcome& out);
    void ControllerButton(const SDL_ControllerButtonEvent& button, bool down);

    ViewLayout layout_ = ViewLayout::Fit(720, 1280);
    float pixelsPerPointX_ = 1, pixelsPerPointY_ = 1;
    bool pointerDown_ = false;
    bool dragging_ = false;
    Vec2 pointer_;
    std::optional<SDL_FingerID> finger_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};

} // namespace engine
