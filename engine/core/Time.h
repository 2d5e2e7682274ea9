// Frame time and game time, in seconds.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    // Duration of the last frame, clamped so that a stall does not teleport the ball.
    static float DeltaTime();
    // Game time since the runtime started: the sum of the (clamped) frame durations.
    static double GameTime();
    static uint64_t FrameCount();
    static constexpr float MaxFrameSeconds = 1.0f / 20.0f;
};

} // namespace engine
