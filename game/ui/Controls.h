// The game's actions and the keys bound to them: steer left, steer right, launch, pause (play), and
// press, back (menus). Each has keyboard keys and controller buttons; the player may rebind either
// on the Controls panel, and the choice is kept in the engine's settings file. The engine holds the
// table the input is read through; this is where the game names the actions and their defaults.
#pragma once

#include "engine/store/Settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace game::controls {

// Two keys bound in one group would mean one press doing two things at once; across the groups
// they never meet (Space launches in play and presses on menus).
enum class Group { Play, Menu };

struct Action {
    std::string_view id;   // as in the settings file: "steer-left"
    std::string_view name; // as the player reads it: "Steer left"
    Group group;
    std::vector<std::string> keys; // default keyboard keys (input names, lower case)
    std::vector<std::string> pad;  // default controller buttons
};

const std::vector<Action>& Actions();
const Action* Find(std::string_view id);

// The keys in force for an action, keyboard or controller, from the settings or the defaults.
std::vector<std::string> KeysOf(std::string_view id, bool pad, const engine::SettingsValues& values);
std::vector<std::string> KeysOf(std::string_view id, bool pad);
// "Left, A", "D-pad left", "A button".
std::string KeyName(std::string_view key);
std::string KeysText(std::string_view id, bool pad);

// Feeds the bindings in force to the input (the "Jump" button, the "Horizontal" axis, the pause
// control's keys) and to the focus navigation (press, back).
void Apply();

// Binds `key` as the one keyboard key (or the one controller button, `pad`) of an action. Returns
// the empty string when bound and kept; otherwise why not, for the player to read.
std::string Bind(std::string_view id, bool pad, std::string_view key);
// Every action back to its default keys and buttons.
void RestoreDefaults();

// Keys no action may take: they keep their own jobs everywhere.
bool Reserved(std::string_view key);

} // namespace game::controls
