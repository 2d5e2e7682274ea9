// Helpers for the screens' tests: a recorder of the notifications the screens post, and a tap on an
// object (press and release on its components, as the pointer does).
#pragma once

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

struct Posted {
    std::string name;
    std::optional<int32_t> data;
    bool loadPending; // a scene load had been requested when the post arrived
    std::string probe; // what Recorder::probe reported at that moment
};

// Observes the notifications the screens post and keeps them in order.
class Recorder : public engine::ComponentT<Recorder> {
public:
    static constexpr std::string_view ClassName = "Recorder";
    static inline const char* const Names[] = {"SoundButton", "Select_Level", "ContinueGame", "PauseGame",
                                               "ResetPlayer", "ResetBall"};

    // Called at every recorded post; its text is kept with the entry.
    std::function<std::string()> probe;
    std::vector<Posted> posts;

    void Start() override {
        for (const char* name : Names) game::NotificationCenter::DefaultCenter().AddObserver(*this, name);
    }
    void Record(const engine::Notification& n) {
        std::optional<int32_t> data;
        if (n.HasInt()) data = n.IntData();
        posts.push_back({std::string(n.name), data, engine::Runtime::Get().SceneLoadPending(), probe ? probe() : ""});
    }
    std::vector<std::string> PostedNames() const {
        std::vector<std::string> out;
        for (const auto& p : posts) out.push_back(p.name);
        return out;
    }

    static const engine::MethodTable<Recorder> Methods;
};

inline const engine::MethodTable<Recorder> Recorder::Methods{
    {"SoundButton", &Recorder::Record}, {"Select_Level", &Recorder::Record}, {"ContinueGame", &Recorder::Record},
    {"PauseGame", &Recorder::Record},   {"ResetPlayer", &Recorder::Record},  {"ResetBall", &Recorder::Record},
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

inline engine::GameObject* FindPath(std::string_view path, engine::PathSearch search = engine::PathSearch::Any) {
    return engine::FindObjectByPath(engine::Runtime::Get().CurrentScene(), path, search);
}

} // namespace ui_test
