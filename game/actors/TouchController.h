// An on-screen control: Press is true from a pointer press on its widget until that pointer's release.
// The ball and the paddle read it.
#pragma once

#include "engine/core/Component.h"

namespace game {

class TouchController : public engine::ComponentT<TouchController> {
public:
    static constexpr std::string_view ClassName = "TouchController";

    bool Press = false;

    void OnPointerDown() override { Press = true; }
    void OnPointerUp() override { Press = false; }
};

} // namespace game
