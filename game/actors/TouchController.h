// An on-screen control: Press is true from a pointer press on its widget until that pointer's release.
// The ball and the paddle read it.
#pragma once

#include "engine/core/Component.h"

#include <cstdint>

namespace game {

class TouchController : public engine::ComponentT<TouchController> {
public:
    static constexpr std::string_view ClassName = "TouchController";

    bool Press = false;

    void OnPointerDown() override;
    // A release in the same frame as its press (a quick tap, a touchpad click, a scripted click) keeps
    // Press for that one frame, so the ball and the paddle see the tap; it ends after the frame's
    // updates.
    void OnPointerUp() override;
    void EndTap();

    static const engine::MethodTable<TouchController> Methods;

private:
    engine::Fresh<uint64_t> pressFrame_{0};
    engine::Fresh<uint64_t> presses_{0}; // a newer press cancels the end of an older quick tap
    engine::Fresh<uint64_t> tapToEnd_{0};
};

} // namespace game
