// Helpers for the screens' tests: the bus recorder on the names the screens post, and a tap on an
// object (press and release on its components, as the pointer does).
#pragma once

#include "tests/common/BusRecorder.h"

#include "engine/automation/PathMatch.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/core/NotificationCenter.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui_test {

// The shared bus recorder, listening to the names the screens post.
using Posted = testing_support::Posted;
class Recorder : public testing_support::BusRecorder {
public:
    static inline const char* const Names[] = {"SoundButton", "Select_Level", "ContinueGame",
                                               "PauseGame",   "ResetPlayer",  "ResetBall"};
    Recorder() { listenTo.assign(std::begin(Names), std::end(Names)); }
};

// A tap: a press and a release on every component of the object, under the engine's guard.
inline void Tap(engine::GameObject& object) {
    auto components = object.Components();
    for (const auto& c : components)
        engine::Runtime::Guarded(c.get(), "OnPointerDown", [&] { c->OnPointerDown(); });
    for (const auto& c : components)
        engine::Runtime::Guarded(c.get(), "OnPointerUp", [&] { c->OnPointerUp(); });
}

// Taps the active object at `path` ("GuiPlay/ButtonPlay"); fails the test when there is none.
inline bool TapPath(std::string_view path) {
    engine::GameObject* object =
        engine::FindObjectByPath(engine::Runtime::Get().CurrentScene(), path, engine::PathSearch::ActiveOnly);
    if (!object) return false;
    Tap(*object);
    return true;
}

inline engine::GameObject* FindPath(std::string_view path,
                                    engine::PathSearch search = engine::PathSearch::Any) {
    return engine::FindObjectByPath(engine::Runtime::Get().CurrentScene(), path, search);
}

} // namespace ui_test
