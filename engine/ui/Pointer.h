// Where widgets sit on the 720 x 1280 canvas, which one a pointer lands on, and the press/release
// dispatch with capture that the window, the automation script and the tests all share.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Widgets.h"

#include <optional>

namespace engine {

class Scene;

inline constexpr float CanvasWidth = 720.0f;
inline constexpr float CanvasHeight = 1280.0f;

// The first widget component of an object (the one that gives the object its rect), or null.
const Widget* PrimaryWidget(const GameObject& object);
// True when a widget of the object takes pointer events.
bool TakesPointer(const GameObject& object);

// The object's rect in canvas units: its own widget rect offset by the rects of its widget ancestors.
// An object without a widget has the rect of its nearest widget ancestor (or the whole canvas).
UiRect CanvasRect(const GameObject& object);
inline bool Contains(const UiRect& r, Vec2 p) {
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

// Pointers are told apart by a small id, so several fingers can hold several controls at once (one
// holds the right arrow while another taps launch). The mouse and scripts use MousePointer.
using PointerId = int;
inline constexpr PointerId MousePointer = 0;

// The topmost object under a canvas point whose widget is active in the hierarchy and a raycast
// target. Topmost is the last one in drawing order (depth-first, later siblings on top).
GameObject* WidgetAt(const Scene& scene, Vec2 canvasPoint);

// A pointer press on an object: ends any press the same pointer still holds, focuses the input field it
// carries (and unfocuses the others), calls OnPointerDown of each of its components under the engine guard
// and remembers it as the one that gets the release. False (and a log line) when the object is not active in
// the hierarchy.
bool PointerPress(GameObject& object, PointerId pointer = MousePointer);
// A press at a canvas point: the topmost widget there takes it. Returns that object, or null when the
// point is on no widget (the play field); any focused input field loses its focus then.
GameObject* PointerPressAt(Vec2 canvasPoint, PointerId pointer = MousePointer);
// The release goes to the object that took the press, even when the pointer has left it. With a
// point outside that object's rect a button does not count it as a tap. Nothing when that pointer
// holds no press.
void PointerRelease(std::optional<Vec2> canvasPoint = std::nullopt, PointerId pointer = MousePointer);
// A press and a release on the same object: what a tap (or the script's "click PATH") is.
bool PointerClick(GameObject& object);
// The object of the latest press still held (by any pointer), if it still exists.
GameObject* PointerCaptured();
// Whether the pointer holds a press.
bool PointerHeld(PointerId pointer);

// The input field that has the keyboard, if any (the first focused one in scene order).
InputField* FocusedInputField(const Scene& scene);

} // namespace engine
