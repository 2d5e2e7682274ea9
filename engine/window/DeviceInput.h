// Devices to engine input: SDL events from the keyboard, the mouse, touch screens and game controllers
// become keys, the "Horizontal" axis, the "Jump" button, pointer presses on widgets and typing into the
// focused input field. The window owns one; tests feed it made-up events, no window needed.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/View.h"
#include "engine/ui/Pointer.h"

#include <SDL.h>

#include <functional>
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
    // pointer while what it steers moves.
    void BeforeFrame();
    // Forgets held keys, the drag and the press (focus lost).
    void ReleaseAll();

    // A pointer in output pixels, as the window reports it (for tests). Each finger on a touch screen
    // is a pointer of its own: one can hold a control while another taps one or steers.
    void PointerDown(Vec2 pixel, PointerId pointer = MousePointer);
    void PointerMove(Vec2 pixel, PointerId pointer = MousePointer);
    void PointerUp(Vec2 pixel, PointerId pointer = MousePointer);
    // Whether a pointer pressed on the play field (not on a widget) and steers.
    bool Dragging() const;
    // Whether a game controller is connected and open.
    bool HasControllers() const { return !controllers_.empty(); }

    // What a drag on the play field does: given the world point under the steering pointer, the
    // value it holds the "Horizontal" axis at, or nothing when there is nothing to steer. The game
    // gives it at start-up; with none a drag steers nothing.
    using DragAxis = std::function<std::optional<float>(Vec2 world)>;
    static void SetDragAxis(DragAxis axis);

    // How far a stick must lean (share of its range) to count.
    static constexpr float StickDeadZone = 0.35f;

private:
    // Handle's cases, one per kind of event.
    void Key(const SDL_KeyboardEvent& key, bool down, Outcome& out);
    void Text(const SDL_TextInputEvent& text);
    void Finger(const SDL_TouchFingerEvent& touch, Uint32 type);
    void ControllerAdded(int deviceIndex);
    void ControllerRemoved(SDL_JoystickID id);
    void ControllerAxis(const SDL_ControllerAxisEvent& axis);
    void ControllerButton(const SDL_ControllerButtonEvent& button, bool down);
    void WindowEvent(const SDL_WindowEvent& window, Outcome& out);

    ViewLayout layout_ = ViewLayout::Fit(720, 1280);
    float pixelsPerPointX_ = 1, pixelsPerPointY_ = 1;
    struct HeldPointer {
        Vec2 pixel;
        bool dragging = false; // pressed on the play field: steers
        uint64_t order = 0;    // the latest dragging pointer steers
    };
    std::map<PointerId, HeldPointer> pointers_;
    std::map<SDL_FingerID, PointerId> fingers_;
    uint64_t pressCount_ = 0;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};

} // namespace engine
