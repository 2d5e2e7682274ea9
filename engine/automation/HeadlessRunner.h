// Steps the runtime at a fixed 1/60 s without a window: for tests, benchmarks and headless runs.
#pragma once

#include "engine/core/Runtime.h"

#include <functional>

namespace engine {

class HeadlessRunner {
public:
    static constexpr float FrameSeconds = 1.0f / 60.0f;

    void Frame() { Runtime::Get().Step(FrameSeconds); }
    void Frames(int count) {
        for (int i = 0; i < count && !Runtime::Get().QuitRequested(); ++i)
            Frame();
    }
    // Steps until `done` holds or `maxFrames` have run; returns the frames stepped, or -1 on timeout.
    int Until(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return i;
            Frame();
        }
        return done() ? maxFrames : -1;
    }
};

} // namespace engine
