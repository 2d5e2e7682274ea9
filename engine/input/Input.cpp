// Mapping of keys and sources onto the game's virtual button and axis.
#include "engine/input/Input.h"
#include "engine/core/Runtime.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace engine {

// Lowers byte by byte. The names stored by the methods below pass through here first, so lookups
// must do the same or they miss. The lambda takes unsigned char because std::tolower is undefined
// for negative char values.
std::string Input::Normalize(std::string_view name) {
    std::string out(name);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Controller names are checked against the table first, since SDL's keyboard lookup does not know
// them.
bool Input::IsKeyName(std::string_view name) {
    if (name.empty()) return false;
    // The controller's buttons and stick directions as the device layer feeds them.
    static constexpr std::string_view ControllerKeys[] = {
        "gamepada",    "gamepadb",   "gamepadx",    "gamepady",    "gamepadstart",
        "gamepadback", "gamepadup",  "gamepaddown", "gamepadleft", "gamepadright",
        "stickleft",   "stickright", "stickup",     "stickdown"};
    const std::string lower = Normalize(name);
    for (std::string_view key : ControllerKeys)
        if (lower == key) return true;
    return SDL_GetKeyFromName(lower.c_str()) != SDLK_UNKNOWN;
}

// Turns a name in any case into SDL's own spelling, so "space" gives "Space". A name SDL does not
// know, such as "gamepada", comes back as it was given. The copy supplies the terminating zero
// that a string_view does not promise.
std::string Input::KeyLabel(std::string_view name) {
    const std::string copy(name);
    const SDL_Keycode code = SDL_GetKeyFromName(copy.c_str());
    const char* shown = code == SDLK_UNKNOWN ? nullptr : SDL_GetKeyName(code);
    return shown && *shown ? std::string(shown) : copy;
}

// With no gate set, play is open. GetButton and GetAxisRaw ask this; GetKey does not, so plain key
// queries still answer while the gate is closed.
bool Input::PlayOpen() const {
    return !playGate_ || playGate_();
}

namespace {
// Names are matched without regard to case; this one compares without making a lowered copy, because
// every resting ball asks for "Jump" every frame.
bool SameName(std::string_view name, std::string_view lower) {
    // `lower` must already be lower case. The size check comes first because this form of
    // std::equal does not look for the end of the second range.
    return name.size() == lower.size() &&
           std::equal(name.begin(), name.end(), lower.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
           });
}
} // namespace

void Input::SetActionKeys(std::string_view action, std::vector<std::string> keys) {
    for (std::string& key : keys)
        key = Normalize(key);
    // Replaces the action's earlier keys rather than adding to them.
    actions_[Normalize(action)] = std::move(keys);
}

const std::vector<std::string>& Input::ActionKeys(std::string_view action) const {
    static const std::vector<std::string> none;
    const auto it = actions_.find(Normalize(action));
    return it == actions_.end() ? none : it->second;
}

// One key of the action is enough. A suppressed key does not count, because IsKeyDown hides it.
bool Input::ActionHeld(std::string_view action) const {
    for (const std::string& key : ActionKeys(action))
        if (IsKeyDown(key)) return true;
    return false;
}

bool Input::IsActionKey(std::string_view action, std::string_view key) const {
    const std::string wanted = Normalize(key);
    const std::vector<std::string>& keys = ActionKeys(action);
    return std::find(keys.begin(), keys.end(), wanted) != keys.end();
}

void Input::SetButtonAction(std::string_view button, std::string_view action) {
    buttonActions_[Normalize(button)] = Normalize(action);
}

void Input::SetAxisActions(std::string_view axis, std::string_view negative, std::string_view positive) {
    axisActions_[Normalize(axis)] = {Normalize(negative), Normalize(positive)};
}

bool Input::GetButton(std::string_view name) const {
    if (!PlayOpen()) return false;
    // A mapped button follows its action's keys in place of the built-in ones below; a held button
    // source counts either way. Testing for an empty map first spares the lowered copy.
    if (!buttonActions_.empty())
        if (const auto it = buttonActions_.find(Normalize(name)); it != buttonActions_.end())
            return ActionHeld(it->second) || !buttonSources_.empty();
    if (SameName(name, "jump")) return IsKeyDown("space") || IsKeyDown("gamepada") || !buttonSources_.empty();
    return false;
}

float Input::GetAxisRaw(std::string_view name) const {
    if (Normalize(name) != "horizontal" || !PlayOpen()) return 0.0f;
    // The most recent non-keyboard source that is set wins; otherwise the keys.
    for (const auto& [source, value] : axisSources_) {
        (void)source;
        // A source at zero is passed over and leaves the choice to the rest. Otherwise only the
        // sign survives: 0.4 gives 1, -0.2 gives -1.
        if (value != 0.0f) return value > 0 ? 1.0f : -1.0f;
    }
    // Mapped actions replace the built-in keys. Both directions held give 1 - 1 = 0.
    if (const auto it = axisActions_.find(Normalize(name)); it != axisActions_.end())
        return static_cast<float>((ActionHeld(it->second.second) ? 1 : 0) -
                                  (ActionHeld(it->second.first) ? 1 : 0));
    int direction = 0;
    if (IsKeyDown("left") || IsKeyDown("a") || IsKeyDown("gamepadleft") || IsKeyDown("stickleft"))
        direction -= 1;
    if (IsKeyDown("right") || IsKeyDown("d") || IsKeyDown("gamepadright") || IsKeyDown("stickright"))
        direction += 1;
    return static_cast<float>(direction);
}

bool Input::GetKey(std::string_view name) const {
    return IsKeyDown(name);
}

// A tap that goes down and up within one frame must still be seen by that frame's key queries, so
// its release waits in releaseAfterFrame_ until FrameEnded. A release in a later frame takes
// effect at once.
void Input::SetKey(std::string_view sdlName, bool down) {
    std::string key = Normalize(sdlName);
    if (down) {
        // Down, up, down in one frame: the second down cancels the waiting release, so the key
        // stays held, with one press queued.
        releaseAfterFrame_.erase(key);
        // Only a key that was not held queues a press, so repeated down events add nothing;
        // RepeatKey does that on request.
        if (keys_.insert(key).second) {
            pressedThisFrame_.insert(key);
            presses_.push_back(std::move(key));
        }
    } else if (pressedThisFrame_.count(key)) {
        if (keys_.count(key)) releaseAfterFrame_.insert(std::move(key));
    } else {
        suppressed_.erase(key);
        keys_.erase(key);
    }
}

bool Input::IsKeyDown(std::string_view sdlName) const {
    if (keys_.empty()) return false; // the usual case in play: nothing is held
    const std::string key = Normalize(sdlName);
    return keys_.count(key) > 0 && suppressed_.count(key) == 0;
}

// Unlike IsKeyDown, this also reports a suppressed key.
bool Input::IsKeyHeld(std::string_view sdlName) const {
    return !keys_.empty() && keys_.count(Normalize(sdlName)) > 0;
}

void Input::RepeatKey(std::string_view sdlName, std::string_view pressName) {
    std::string key = Normalize(sdlName);
    if (keys_.count(key)) presses_.push_back(pressName.empty() ? std::move(key) : Normalize(pressName));
}

void Input::PressKeyAs(std::string_view sdlName, std::string_view pressName) {
    const size_t before = presses_.size();
    SetKey(sdlName, true);
    // The queue grows only if SetKey saw a new press. Without the size check, a key already held
    // would rename an older press or touch an empty queue. The key itself stays held under
    // sdlName, which is the name its release must use.
    if (presses_.size() > before) presses_.back() = Normalize(pressName);
}

std::vector<std::string> Input::TakePresses() {
    std::vector<std::string> out;
    out.swap(presses_);
    return out;
}

// Looks without taking. A press renamed by PressKeyAs or RepeatKey is found under its new name
// only.
bool Input::PressWaiting(std::string_view sdlName) const {
    const std::string key = Normalize(sdlName);
    return std::find(presses_.begin(), presses_.end(), key) != presses_.end();
}

// Untaken presses stay queued past the frame; only the held state of tapped keys ends here.
void Input::FrameEnded() {
    pressedThisFrame_.clear();
    for (const std::string& key : releaseAfterFrame_) {
        suppressed_.erase(key);
        keys_.erase(key);
    }
    releaseAfterFrame_.clear();
}

void Input::Suppress(std::string_view sdlName) {
    std::string key = Normalize(sdlName);
    // Only a held key can be suppressed. The mark goes when the key is released, so a mark on a
    // key that is up would hide its next press.
    if (keys_.count(key)) suppressed_.insert(std::move(key));
}

void Input::SetAxisSource(std::string_view source, std::optional<float> value) {
    if (value)
        axisSources_[std::string(source)] = *value;
    else
        axisSources_.erase(std::string(source));
}

void Input::SetButtonSource(std::string_view source, bool held) {
    if (held)
        buttonSources_.insert(std::string(source));
    else
        buttonSources_.erase(std::string(source));
}

// Key bindings, button and axis mappings and the play gate stay as they are.
void Input::ReleaseAll() {
    keys_.clear();
    suppressed_.clear();
    presses_.clear();
    pressedThisFrame_.clear();
    releaseAfterFrame_.clear();
    axisSources_.clear();
    buttonSources_.clear();
}

Input& Runtime::MakeInput() {
    // The input lets go of tapped keys at the end of every frame.
    struct FrameEnd final : FrameHook {
        Input input;
        void FrameEnded() override { input.FrameEnded(); }
    };
    // The input lives inside the hook, so input_ and the hook pointer both point into this one
    // object. It is handed to Keep because the local shared pointer ends with this function.
    auto made = std::make_shared<FrameEnd>();
    input_ = &made->input;
    AddHook(made.get());
    Keep(made);
    return *input_;
}

} // namespace engine
