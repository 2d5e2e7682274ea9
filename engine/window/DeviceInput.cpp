// Translation of SDL device events into engine input, pointer presses and typing.
#include "engine/window/DeviceInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Pointer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

namespace engine {

namespace {

// Turns SDL events into key states, pointer presses, text edits and a steering axis. Handle sorts
// each event to a helper, which acts at once, and returns in Outcome what the caller has to do
// itself, such as quit or redraw. Mouse and fingers share one path: a press that lands on a widget
// belongs to that widget until release, and one on empty canvas becomes a drag that feeds the axis
// source named here. The view must be set before pointer events can be placed correctly, since
// pixels are converted through the stored layout.
constexpr const char* PointerSource = "pointer";
// Controller buttons by the keys they become.
const char* ControllerKey(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return "GamepadA";
    case SDL_CONTROLLER_BUTTON_B:
        return "GamepadB";
    case SDL_CONTROLLER_BUTTON_X:
        return "GamepadX";
    case SDL_CONTROLLER_BUTTON_Y:
        return "GamepadY";
    case SDL_CONTROLLER_BUTTON_START:
        return "GamepadStart";
    case SDL_CONTROLLER_BUTTON_BACK:
        return "GamepadBack";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return "GamepadUp";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return "GamepadDown";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return "GamepadLeft";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return "GamepadRight";
    default:
        // Buttons without a key give null, and ControllerButton then ignores the event.
        return nullptr;
    }
}
// The keys that ControllerRemoved lets go, stick directions included. A key added to ControllerKey
// or ControllerAxis has to be listed here too, or it could stay held after its controller is
// unplugged.
constexpr const char* ControllerKeys[] = {
    "GamepadA",    "GamepadB",    "GamepadX",     "GamepadY",  "GamepadStart", "GamepadBack", "GamepadUp",
    "GamepadDown", "GamepadLeft", "GamepadRight", "StickLeft", "StickRight",   "StickUp",     "StickDown"};
DeviceInput::DragAxis& GivenDragAxis() {
    // One function shared by every DeviceInput, empty until SetDragAxis is called. BeforeFrame
    // checks for that before calling it.
    static DeviceInput::DragAxis axis;
    return axis;
}

Input& In() {
    return Runtime::Get().GetInput();
}

} // namespace

DeviceInput::~DeviceInput() {
    for (auto& [id, controller] : controllers_)
        SDL_GameControllerClose(controller);
}

void DeviceInput::SetView(const ViewLayout& layout, float pixelsPerPointX, float pixelsPerPointY) {
    layout_ = layout;
    // Mouse events come in window points and are multiplied by this scale: at 2 pixels per point,
    // x = 150 becomes pixel 300. A zero or negative scale falls back to 1, so positions don't
    // collapse to the corner or flip.
    pixelsPerPointX_ = pixelsPerPointX > 0 ? pixelsPerPointX : 1;
    pixelsPerPointY_ = pixelsPerPointY > 0 ? pixelsPerPointY : 1;
}

void DeviceInput::PointerDown(Vec2 pixel, PointerId pointer) {
    // A second press without a release in between first ends the old one at its last known pixel.
    // That also removes the old entry, so the new press doesn't inherit its dragging flag.
    if (auto held = pointers_.find(pointer); held != pointers_.end()) PointerUp(held->second.pixel, pointer);
    if (FocusNavigator* navigator = Navigator()) navigator->PointerUsed();
    HeldPointer& p = pointers_[pointer];
    p.pixel = pixel;
    // The running number lets BeforeFrame tell which drag began last.
    p.order = ++pressCount_;
    // The entry stays even for a press on the bars, so the pointer counts as held: its moves don't
    // hover, and its release finds no press to end.
    if (!layout_.InsideView(pixel)) return; // on the bars: nothing there
    // Null means no control took the press, so this pointer steers. The axis is updated right away
    // instead of waiting for the next frame.
    if (!PointerPressAt(layout_.PixelToCanvas(pixel), pointer)) {
        p.dragging = true;
        BeforeFrame();
    }
}

void DeviceInput::PointerMove(Vec2 pixel, PointerId pointer) {
    auto held = pointers_.find(pointer);
    if (held == pointers_.end()) {
        // The mouse over a control lights it up.
        if (pointer != MousePointer) return;
        // Outside the view the hover is set to null, which takes the highlight off the last
        // control.
        if (FocusNavigator* navigator = Navigator())
            navigator->Hover(layout_.InsideView(pixel)
                                 ? WidgetAt(Runtime::Get().CurrentScene(), layout_.PixelToCanvas(pixel))
                                 : nullptr);
        return;
    }
    held->second.pixel = pixel;
    // A pointer that holds a control only has its position stored. The control keeps the press,
    // and the position matters again at release.
    if (held->second.dragging) BeforeFrame();
}

void DeviceInput::PointerUp(Vec2 pixel, PointerId pointer) {
    auto held = pointers_.find(pointer);
    if (held == pointers_.end()) return;
    const bool dragging = held->second.dragging;
    // The entry has to go before BeforeFrame runs, or the lifted pointer would still be chosen to
    // steer. The dragging flag is read first because erasing invalidates the iterator.
    pointers_.erase(held);
    if (dragging) {
        BeforeFrame(); // another finger may still steer
        return;
    }
    // The position is passed on so that a button released outside its rect gets no tap.
    PointerRelease(layout_.PixelToCanvas(pixel), pointer);
}

bool DeviceInput::Dragging() const {
    for (const auto& [id, p] : pointers_)
        if (p.dragging) return true;
    return false;
}

void DeviceInput::SetDragAxis(DragAxis axis) {
    GivenDragAxis() = std::move(axis);
}

void DeviceInput::BeforeFrame() {
    const HeldPointer* steering = nullptr;
    // The latest drag wins. If finger A pressed as number 4 and finger B as number 5, B steers;
    // when B lifts, A takes over from its last stored pixel.
    for (const auto& [id, p] : pointers_)
        if (p.dragging && (!steering || p.order > steering->order)) steering = &p;
    if (!steering || !GivenDragAxis()) {
        // Without a drag, or without an axis function, the pointer source is withdrawn rather than
        // left at its last value.
        In().SetAxisSource(PointerSource, std::nullopt);
        return;
    }
    // The pixel is converted anew on each call, so a finger that rests still follows a changed
    // view layout.
    In().SetAxisSource(PointerSource, GivenDragAxis()(CanvasToWorld(layout_.PixelToCanvas(steering->pixel))));
}

void DeviceInput::ReleaseAll() {
    In().ReleaseAll();
    // Dragging pointers took no control, so only the others have a press to release.
    for (const auto& [id, p] : pointers_)
        if (!p.dragging) PointerRelease(std::nullopt, id);
    pointers_.clear();
    // With the ids forgotten, later motion or lift events of fingers still on the glass are
    // ignored until they touch down again.
    fingers_.clear();
    In().SetAxisSource(PointerSource, std::nullopt);
}

void DeviceInput::Key(const SDL_KeyboardEvent& key, bool down, Outcome& out) {
    const SDL_Keycode sym = key.keysym.sym;
    if (down && !key.repeat) {
        // Caught before the key reaches Input, so Alt+Return switches the window without also
        // pressing the focused control. Repeats are excluded, or holding the key would keep
        // toggling.
        if (sym == SDLK_F11 ||
            ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT))) {
            out.toggleFullscreen = true;
            return;
        }
    }
    // Handled ahead of the repeat check below, so holding Backspace goes on deleting, one
    // character per repeat.
    if (down && sym == SDLK_BACKSPACE)
        if (InputField* field = FocusedInputField(Runtime::Get().CurrentScene())) field->Backspace();
    const char* name = SDL_GetKeyName(sym);
    // SDL returns an empty name for a key it has no name for, and such a key can't be tracked.
    if (!name || !*name) return;
    // Shift+Tab goes backward even when the Shift's own events came in another frame than the Tab.
    const bool shiftTab = down && sym == SDLK_TAB && (key.keysym.mod & KMOD_SHIFT);
    // Repeats go to Input by their own call and never reach SetKey, so they stay distinct from a
    // fresh press.
    if (key.repeat) {
        if (down) In().RepeatKey(name, shiftTab ? "shift+tab" : "");
        return;
    }
    // Only the press carries the combined name; the release of Tab goes through SetKey under its
    // plain name, whether Shift is still down or not.
    if (shiftTab)
        In().PressKeyAs(name, "shift+tab");
    else
        In().SetKey(name, down);
}

void DeviceInput::ControllerButton(const SDL_ControllerButtonEvent& button, bool down) {
    // Start and Back are keys of their own: Start pauses a level and never quits the game.
    if (const char* key = ControllerKey(button.button)) In().SetKey(key, down);
}

DeviceInput::Outcome DeviceInput::Handle(const SDL_Event& e) {
    Outcome out;
    switch (e.type) {
    case SDL_QUIT:
        out.quit = true;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        Key(e.key, e.type == SDL_KEYDOWN, out);
        break;
    case SDL_TEXTINPUT:
        Text(e.text);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches arrive as finger events; SDL's mouse copies of them are skipped.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (e.type == SDL_MOUSEBUTTONDOWN)
            PointerDown({e.button.x * pixelsPerPointX_, e.button.y * pixelsPerPointY_});
        else
            PointerUp({e.button.x * pixelsPerPointX_, e.button.y * pixelsPerPointY_});
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            PointerMove({e.motion.x * pixelsPerPointX_, e.motion.y * pixelsPerPointY_});
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        Finger(e.tfinger, e.type);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        ControllerAdded(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        ControllerRemoved(e.cdevice.which);
        break;
    case SDL_CONTROLLERAXISMOTION:
        ControllerAxis(e.caxis);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        ControllerButton(e.cbutton, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_WINDOWEVENT:
        WindowEvent(e.window, out);
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        // Releases may not arrive while the app is in the background, so everything held is let go
        // here.
        ReleaseAll();
        out.paused = true;
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        out.paused = false;
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        out.redraw = true;
        out.texturesLost = true;
        break;
    default:
        break;
    }
    return out;
}

void DeviceInput::Text(const SDL_TextInputEvent& text) {
    if (InputField* field = FocusedInputField(Runtime::Get().CurrentScene())) {
        std::string typed;
        // Control bytes are dropped. The cast matters for UTF-8: where char is signed, byte C3
        // would be negative, compare below 0x20 and be lost.
        for (const char* c = text.text; *c; ++c)
            if (static_cast<unsigned char>(*c) >= 0x20 && *c != 0x7F) typed += *c;
        field->InsertText(typed);
    }
}

void DeviceInput::Finger(const SDL_TouchFingerEvent& touch, Uint32 type) {
    // Each finger is a pointer of its own (ids after the mouse's), so one can hold an arrow while
    // another taps launch or steers.
    const Vec2 pixel{touch.x * layout_.outputWidth, touch.y * layout_.outputHeight};
    auto finger = fingers_.find(touch.fingerId);
    if (type == SDL_FINGERDOWN) {
        // A finger already known keeps its id, and PointerDown then ends its earlier press.
        if (finger == fingers_.end()) {
            const auto taken = [&](PointerId id) {
                for (const auto& [sdlId, used] : fingers_)
                    if (used == id) return true;
                return false;
            };
            // Takes the smallest free id. With fingers on 1 and 2, lifting the first frees 1, and
            // the next touch gets 1 again.
            PointerId id = MousePointer + 1;
            while (taken(id))
                ++id;
            finger = fingers_.emplace(touch.fingerId, id).first;
        }
        PointerDown(pixel, finger->second);
    } else if (finger != fingers_.end()) {
        if (type == SDL_FINGERMOTION) {
            PointerMove(pixel, finger->second);
        } else {
            // The id is copied out because erasing the entry invalidates the iterator.
            const PointerId id = finger->second;
            fingers_.erase(finger);
            PointerUp(pixel, id);
        }
    }
}

void DeviceInput::ControllerAdded(int deviceIndex) {
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) {
        // The added event carries a device index, while the removed event carries an instance id,
        // so controllers are stored by instance id.
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (controllers_.count(id)) {
            // SDL counts opens of the same controller, so this close balances the extra open and
            // leaves the stored handle usable.
            SDL_GameControllerClose(c);
        } else {
            controllers_[id] = c;
            const char* name = SDL_GameControllerName(c);
            Log::Info(std::string("game controller connected: ") + (name ? name : "unnamed"));
        }
    }
}

void DeviceInput::ControllerRemoved(SDL_JoystickID id) {
    auto it = controllers_.find(id);
    if (it != controllers_.end()) {
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
    }
    // Nothing stays held by a controller that is gone.
    for (const char* key : ControllerKeys)
        In().SetKey(key, false);
}

void DeviceInput::ControllerAxis(const SDL_ControllerAxisEvent& axis) {
    // The left stick leaning past its dead zone holds a direction key: it steers the paddle and
    // moves the focus on the screens.
    if (axis.axis == SDL_CONTROLLER_AXIS_LEFTX || axis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        // Scales the raw value to about -1 to 1; a raw -16384 gives roughly -0.5.
        const float v = axis.value / 32767.0f;
        const bool x = axis.axis == SDL_CONTROLLER_AXIS_LEFTX;
        // Both directions are set on each event, so a stick flicked from left to right releases
        // one key and presses the other, and a centred stick releases both.
        In().SetKey(x ? "StickLeft" : "StickUp", v <= -StickDeadZone);
        In().SetKey(x ? "StickRight" : "StickDown", v >= StickDeadZone);
    }
}

void DeviceInput::WindowEvent(const SDL_WindowEvent& window, Outcome& out) {
    switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Key and button releases may go to another window once focus is lost, so nothing may stay
        // held here.
        ReleaseAll();
        out.paused = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        out.paused = false;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        out.redraw = true;
        break;
    default:
        break;
    }
}

} // namespace engine
