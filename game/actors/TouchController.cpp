// The on-screen control's press flag, with quick taps held for one frame.
#include "game/actors/TouchController.h"

#include "engine/core/Time.h"

namespace game {

namespace {
constexpr std::string_view EndTapName = "EndTap";
} // namespace

const engine::MethodTable<TouchController> TouchController::Methods{
    {EndTapName, &TouchController::EndTap},
};

void TouchController::OnPointerDown() {
    Press = true;
    pressFrame_ = engine::Time::FrameCount();
    presses_ = presses_.Value() + 1;
    tapToEnd_ = 0;
}

void TouchController::OnPointerUp() {
    if (Press && engine::Time::FrameCount() == pressFrame_.Value()) {
        // No frame has run since the press: a delayed call of no delay runs after the updates of the
        // coming frame (or of this one, when the release comes from inside it).
        tapToEnd_ = presses_.Value();
        Invoke(EndTapName, 0);
        return;
    }
    Press = false;
}

void TouchController::EndTap() {
    if (tapToEnd_.Value() != 0 && tapToEnd_.Value() == presses_.Value()) Press = false;
    tapToEnd_ = 0;
}

} // namespace game
