// Clips for the audio tests: steady levels that are easy to find again in the device's output.
#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace audio_testing {

// `seconds` of one constant sample value. Long enough by default that nothing ends during a test.
inline std::shared_ptr<engine::AudioClip> Level(const std::string& name, int16_t value = 0,
                                                double seconds = 5, int rate = 8000) {
    return engine::AudioClip::Make(name, rate,
                                   std::vector<int16_t>(static_cast<size_t>(seconds * rate), value));
}

} // namespace audio_testing
