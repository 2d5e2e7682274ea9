// Mapping of keys and sources onto the game's virtual button and axis.
#include "engine/input/Input.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cctype>

namespace engine {

std::string Input::Normalize(std::string_view name) {
    std::string out(name);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool Input::PlayOpen() const {
    return !playGate_ || playGate_();
}

namespace {
// Names are matched without regard to case; this one compares without making a lowered copy, because
// every resting ball asks for "Jump" every frame.
bool SameName(std::string_view name, std::string_view lower) {
    return name.size() == lower.size() &&
           std::equal(name.begin(), name.end(), lower.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
           });
}
} // namespace

bool Input::GetButton(std::string_view name) const {
    if (!PlayOpen()) return false;
    if (SameName(name, "jump")) return IsKeyDown("space") || IsKeyDown("gamepada") || !buttonSources_.empty();
    return false;
}

float Input::GetAxisRaw(std::string_view name) const {
    if (Normalize(name) != "horizontal" || !PlayOpen()) return 0.0f;
    // The most recent non-keyboard source that is set wins; otherwise the keys.
    for (const auto& [source, value] : axisSources_) {
        (void)source;
        if (value != 0.0f) return value > 0 ? 1.0f : -1.0f;
    }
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

void Input::SetKey(std::string_view sdlName, bool down) {
    std::string key = Normalize(sdlName);
    if (down) {
        releaseAfterFrame_.erase(key);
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

void Input::RepeatKey(std::string_view sdlName) {
    std::string key = Normalize(sdlName);
    if (keys_.count(key)) presses_.push_back(std::move(key));
}

std::vector<std::string> Input::TakePresses() {
    std::vector<std::string> out;
    out.swap(presses_);
    return out;
}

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
    auto made = std::make_shared<FrameEnd>();
    input_ = &made->input;
    AddHook(made.get());
    Keep(made);
    return *input_;
}

} // namespace engine
