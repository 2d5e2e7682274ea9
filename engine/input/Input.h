// Input as the game reads it: the virtual button "Jump", the raw axis "Horizontal" and keys by name.
// Devices (keyboard, controller, pointer drags), tests, scripts and the autoplay driver all feed it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Input {
public:
    // --- What the game reads ---
    // Held state of a virtual button ("Jump": Space, or a controller's south button).
    bool GetButton(std::string_view name) const;
    // -1, 0 or +1 ("Horizontal": Left/A against Right/D, or a drag, a stick, the autoplay driver).
    float GetAxisRaw(std::string_view name) const;
    // Held state of a key by its game name: "escape", "space", "left", ... (case-insensitive).
    bool GetKey(std::string_view name) const;

    // Whether a name (any case) is one a key or a controller button is fed by: "Space", "Left
    // Shift", "GamepadA", "StickLeft", ... (settings files name bound keys this way).
    static bool IsKeyName(std::string_view name);
    // A keyboard key's name as the keyboard reads it ("space" -> "Space", "left shift" -> "Left
    // Shift"); other names come back as they are.
    static std::string KeyLabel(std::string_view name);

    // --- Actions ---
    // The game names its actions ("launch", "steer-left", ...) and binds keys to them (normalized
    // names, keyboard keys and controller buttons alike); the virtual button and the axis can be read
    // through actions. A button or axis with no action behind it reads the built-in keys.
    void SetActionKeys(std::string_view action, std::vector<std::string> keys);
    const std::vector<std::string>& ActionKeys(std::string_view action) const;
    bool ActionHeld(std::string_view action) const;
    bool IsActionKey(std::string_view action, std::string_view key) const;
    void SetButtonAction(std::string_view button, std::string_view action);
    void SetAxisActions(std::string_view axis, std::string_view negative, std::string_view positive);

    // --- Play gate ---
    // The game closes play input while something covers the play field (a panel, an ad video, a level
    // that has ended): the virtual button and the axis then read as released, whatever the devices
    // hold, and on-screen controls are not to be read either (PlayOpen() tells their readers).
    // Keys stay readable by name: the screens' own controls use them.
    void SetPlayGate(std::function<bool()> open) { playGate_ = std::move(open); }
    void ClearPlayGate() { playGate_ = nullptr; }
    bool PlayOpen() const;

    // --- What devices and tests feed ---
    // A key by its SDL name ("Space", "Left", "Escape", "A", ...), case-insensitive. Controller
    // buttons arrive as keys too: "GamepadA" (south), "GamepadB" (east), "GamepadX", "GamepadY",
    // "GamepadStart", "GamepadBack", "GamepadUp/Down/Left/Right" (the D-pad) and
    // "StickUp/Down/Left/Right" (the left stick leaning past its dead zone).
    void SetKey(std::string_view sdlName, bool down);
    // A key going down whose press is told by another name: the device layer gives a Tab pressed
    // with Shift (as the event's modifiers say, whatever became of the Shift key's own events) as
    // the press "shift+tab".
    void PressKeyAs(std::string_view sdlName, std::string_view pressName);
    bool IsKeyDown(std::string_view sdlName) const;
    // Held on the device, whether or not its press was used by the screens.
    bool IsKeyHeld(std::string_view sdlName) const;
    std::vector<std::string> HeldKeys() const { return {keys_.begin(), keys_.end()}; }
    // A held key's automatic repeat (an arrow held on a menu moves on).
    void RepeatKey(std::string_view sdlName, std::string_view pressName = {});

    // --- Key presses, for the screens' focus navigation ---
    // The presses (a key going down, or its repeat) since the last call, in order, by normalized name.
    std::vector<std::string> TakePresses();
    // Whether a press of the key came in and has not been taken yet.
    bool PressWaiting(std::string_view sdlName) const;
    // Whether the key went down (not a repeat) since the last frame ended.
    bool WentDown(std::string_view sdlName) const { return pressedThisFrame_.count(Normalize(sdlName)) > 0; }
    // A key whose press was used by the screens (it pressed a control, went back) reads as released
    // until it is really released: the Space that pressed "Play" does not launch the ball as well, the
    // Escape that closed "How to play" does not quit the menu.
    void Suppress(std::string_view sdlName);

    // A key pressed and released with no frame in between (a quick tap, a scripted tap) counts as
    // held for the next frame; the runtime calls this at the end of every frame to let such keys go.
    void FrameEnded();
    // Extra sources for the axis and the button; a set source wins over the keyboard for the axis.
    void SetAxisSource(std::string_view source, std::optional<float> value);
    void SetButtonSource(std::string_view source, bool held);
    void ReleaseAll();

private:
    static std::string Normalize(std::string_view name);
    std::set<std::string> keys_;
    std::set<std::string> suppressed_;
    std::vector<std::string> presses_;
    std::set<std::string> pressedThisFrame_;
    std::set<std::string> releaseAfterFrame_;
    std::map<std::string, float> axisSources_;
    std::set<std::string> buttonSources_;
    std::function<bool()> playGate_;
    std::map<std::string, std::vector<std::string>, std::less<>> actions_;
    std::map<std::string, std::string, std::less<>> buttonActions_;
    std::map<std::string, std::pair<std::string, std::string>, std::less<>> axisActions_;
};

} // namespace engine
