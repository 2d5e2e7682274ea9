// A floating text ("+1", "+1 life", ...): it rises for 50 frames and then removes itself. Its life is
// counted in frames, not seconds.
#pragma once

#include "engine/core/Component.h"

#include <cstdint>

namespace game {

class TextInfoEfect : public engine::ComponentT<TextInfoEfect> {
public:
    static constexpr std::string_view ClassName = "TextInfoEfect";

private:
    engine::Fresh<int32_t> Count{50};   // frames left to live
    engine::Fresh<int32_t> Velocity{2}; // rise speed, world units per second

public:
    void Update() override; // the rise rule
    int32_t FramesLeft() const { return Count; }
};

} // namespace game
