// The actions, their default keys, and binding with the clash rule.
#include "game/ui/Controls.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Focus.h"

#include <algorithm>
#include <cctype>

namespace game::controls {

namespace {

// Tells the two kinds of key apart by prefix alone. Keys shorter than the prefix are fine, since
// substr cuts to what is there.
bool IsPadKey(std::string_view key) {
    return key.substr(0, 7) == "gamepad" || key.substr(0, 5) == "stick";
}

engine::Settings& Kept() {
    return engine::Runtime::Get().Service<engine::Settings>();
}

// Keys that go with an action whatever its binding: the stick steers, keypad Enter presses, and
// Escape and the controller's Back button always go back (the focus navigation adds Escape itself).
std::vector<std::string> AlwaysWith(std::string_view id) {
    if (id == "steer-left") return {"stickleft"};
    if (id == "steer-right") return {"stickright"};
    if (id == "press") return {"keypad enter"};
    if (id == "back") return {"gamepadback"};
    return {};
}

// Joins what the action answers to: keyboard keys, controller keys, then the fixed ones not
// already listed. With no binding stored, "back" gives escape, gamepadb, gamepadback.
std::vector<std::string> AllKeys(std::string_view id, const engine::SettingsValues& values) {
    std::vector<std::string> keys = KeysOf(id, false, values);
    for (const std::string& key : KeysOf(id, true, values))
        keys.push_back(key);
    for (const std::string& key : AlwaysWith(id))
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    return keys;
}

} // namespace

const std::vector<Action>& Actions() {
    static const std::vector<Action> actions = {
        {"steer-left", "Steer left", Group::Play, {"left", "a"}, {"gamepadleft"}},
        {"steer-right", "Steer right", Group::Play, {"right", "d"}, {"gamepadright"}},
        {"launch", "Launch", Group::Play, {"space"}, {"gamepada"}},
        {"pause", "Pause", Group::Play, {"p"}, {"gamepadstart"}},
        {"press", "Press", Group::Menu, {"return", "space"}, {"gamepada"}},
        {"back", "Back", Group::Menu, {"escape"}, {"gamepadb"}},
    };
    return actions;
}

// The pointer leads into the static table, so it stays valid between calls; an unknown id gives
// null, which callers must check.
const Action* Find(std::string_view id) {
    for (const Action& action : Actions())
        if (action.id == id) return &action;
    return nullptr;
}

// Picks one kind of key out of a binding that may mix both. If steer-left is bound to just "j",
// the keyboard list is "j" and the controller list is still the default "gamepadleft". An unknown
// id gives an empty list.
std::vector<std::string> KeysOf(std::string_view id, bool pad, const engine::SettingsValues& values) {
    const Action* action = Find(id);
    if (!action) return {};
    const auto bound = values.bindings.find(std::string(id));
    if (bound == values.bindings.end()) return pad ? action->pad : action->keys;
    std::vector<std::string> keys;
    for (const std::string& key : bound->second)
        if (IsPadKey(key) == pad) keys.push_back(key);
    // A binding kept for one kind only leaves the other kind at its defaults.
    return keys.empty() ? (pad ? action->pad : action->keys) : keys;
}

std::vector<std::string> KeysOf(std::string_view id, bool pad) {
    return KeysOf(id, pad, Kept().Values());
}

std::string KeyName(std::string_view key) {
    static const std::pair<std::string_view, std::string_view> pads[] = {
        {"gamepada", "A button"},        {"gamepadb", "B button"},      {"gamepadx", "X button"},
        {"gamepady", "Y button"},        {"gamepadstart", "Start"},     {"gamepadback", "Back button"},
        {"gamepadup", "D-pad up"},       {"gamepaddown", "D-pad down"}, {"gamepadleft", "D-pad left"},
        {"gamepadright", "D-pad right"}, {"stickleft", "stick left"},   {"stickright", "stick right"},
        {"stickup", "stick up"},         {"stickdown", "stick down"},   {"escape", "Esc"},
    };
    for (const auto& [name, shown] : pads)
        if (name == key) return std::string(shown);
    // Keys outside the table, which is all of the keyboard but Escape, get their label from the
    // engine.
    return engine::Input::KeyLabel(key);
}

// Joins the shown names with commas; the fixed extras of AlwaysWith are left out, so steer-left on
// the controller reads "D-pad left" by default, without the stick.
std::string KeysText(std::string_view id, bool pad) {
    std::string text;
    for (const std::string& key : KeysOf(id, pad)) {
        if (!text.empty()) text += ", ";
        text += KeyName(key);
    }
    return text;
}

bool Reserved(std::string_view key) {
    // Escape goes back (and cancels a binding), M mutes, F11 and Alt+Return switch fullscreen, Tab
    // and the arrows of the menus move the focus: none may be given to another job.
    return key == "escape" || key == "m" || key == "f11" || key == "tab" || key == "shift+tab" ||
           key == "left alt" || key == "right alt" || key == "ac back" || key.substr(0, 5) == "stick";
}

// Hands the stored bindings to the input and to the focus navigation. It reads them from the
// settings, so a change takes effect here only if it was stored first.
void Apply() {
    engine::Runtime& runtime = engine::Runtime::Get();
    const engine::SettingsValues& values = Kept().Values();
    engine::Input& input = runtime.GetInput();
    for (const Action& action : Actions())
        input.SetActionKeys(std::string(action.id), AllKeys(action.id, values));
    input.SetButtonAction("Jump", "launch");
    input.SetAxisActions("Horizontal", "steer-left", "steer-right");
    engine::FocusNavigator& navigator = runtime.Service<engine::FocusNavigator>();
    // The navigator keeps key lists of its own, separate from the input's actions, so both must be
    // set or menus would go on using the former keys.
    navigator.SetPressKeys(AllKeys("press", values));
    navigator.SetBackKeys(AllKeys("back", values));
}

// Gives the action one new key of the chosen kind. An empty result means it was bound; otherwise
// the result is a sentence for the player, and nothing has been changed, because every check comes
// before the first write.
std::string Bind(std::string_view id, bool pad, std::string_view key) {
    const Action* action = Find(id);
    if (!action) return "No such action.";
    const std::string shown = KeyName(key);
    if (IsPadKey(key) != pad)
        return pad ? shown + " is a key: press a controller button."
                   : shown + " is on the controller: press a key.";
    if (Reserved(key)) return shown + " keeps its own job.";
    const engine::SettingsValues& values = Kept().Values();
    for (const Action& other : Actions()) {
        // Clashes count only within a group: by default space both launches in play and presses in
        // menus. The action itself is skipped, so binding a key it already has is accepted.
        if (other.id == id || other.group != action->group) continue;
        const std::vector<std::string> taken = KeysOf(other.id, pad, values);
        if (std::find(taken.begin(), taken.end(), key) != taken.end())
            return shown + " is taken by " + std::string(other.name) + ".";
    }
    engine::SettingsValues changed = values;
    // The new key replaces all keys of its kind: binding "j" to steer-left drops both "left" and
    // "a".
    std::vector<std::string> keys{std::string(key)};
    // Stores the other kind's present keys alongside. Without them KeysOf would fall back to the
    // defaults for that kind, and an earlier rebinding of it would be lost.
    for (const std::string& kept : KeysOf(id, !pad, values))
        keys.push_back(kept);
    changed.bindings[std::string(id)] = std::move(keys);
    Kept().Set(changed);
    Apply();
    return "";
}

void RestoreDefaults() {
    engine::SettingsValues changed = Kept().Values();
    // With no binding stored, KeysOf answers from the action table for every action, so the
    // defaults need not be written out.
    changed.bindings.clear();
    Kept().Set(changed);
    Apply();
}

} // namespace game::controls
