// Input as the game reads it: the virtual button "Jump", the raw axis "Horizontal" and keys by name.
// Devices (keyboard, controller, pointer drags), tests, scripts and the autoplay driver all feed it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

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

    // --- Play gate ---
    // The game closes play input while something covers the play field (a panel, an ad video, a level
    // that has ended): the virtual button and the axis then read as released, whatever the devices
    // hold, and on-screen controls are not to be read either (PlayOpen() tells their readers).
    // Keys stay readable by name: the screens' own controls use them.
    void SetPlayGate(std::function<bool()> open) { playGate_ = std::move(open); }
    void ClearPlayGate() { playGate_ = nullptr; }
    bool PlayOpen() const;

    // --- What devices and tests feed ---
    // A key by its SDL name ("Space", "Left", "Escape", "A", ...), case-insensitive.
    void SetKey(std::string_view sdlName, bool down);
    bool IsKeyDown(std::string_view sdlName) const;
    // Extra sources for the axis and the button; a set source wins over the keyboard for the axis.
    void SetAxisSource(std::string_view source, std::optional<float> value);
    void SetButtonSource(std::string_view source, bool held);
    void ReleaseAll();

private:
    static std::string Normalize(std::string_view name);
    std::set<std::string> keys_;
    std::map<std::string, float> axisSources_;
    std::set<std::string> buttonSources_;
    std::function<bool()> playGate_;
};

} // namespace engine
