// The one-hit block: every contact breaks it.
#pragma once

#include "engine/core/Component.h"
#include "game/play/PlayNames.h"

#include <cstdint>
#include <string>

namespace game {

class WireBlock : public engine::ComponentT<WireBlock> {
public:
    static constexpr std::string_view ClassName = "WireBlock";

    int32_t Score = 1;                               // awarded on the break
    std::string Particle{names::PrefabParticleWire}; // the sparks' template at the break

    void OnCollisionEnter(engine::GameObject& other) override;
};

} // namespace game
