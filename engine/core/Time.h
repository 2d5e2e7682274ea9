// Frame time and game time, in seconds.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    // Duration of the last frame, clamped so that a stall does not teleport the ball. The clamp is the
    // physics' most steps in one frame: down to 15 frames a second (a slow phone at 20 with uneven
    // frames among them) the game keeps real time; below, it slows down instead of jumping.
    static float DeltaTime();
    // Game time since the runtime started: the sum of the (clamped) frame durations.
    static double GameTime();
    static uint64_t FrameCount();
    static constexpr float MaxFrameSeconds = 1.0f / 15.0f;
};

} // namespace engine
