// The four-hit block: three taps with a new look each, then the break.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"
#include "game/play/PlayNames.h"

#include <cstdint>
#include <string>

namespace game {

class UndesBlock : public engine::ComponentT<UndesBlock> {
public:
    static constexpr std::string_view ClassName = "UndesBlock";

    int32_t Score = 3;                                // awarded on the break
    std::string Particle{names::PrefabParticleUndes}; // the sparks' template at the break
    engine::Material Material2;                       // look after hit 1
    engine::Material Material3;                       // look after hit 2
    engine::Material Material4;                       // look after hit 3

private:
    engine::Fresh<int32_t> Collision{0}; // hits taken so far

public:
    void OnCollisionEnter(engine::GameObject& other) override;
    int32_t Hits() const { return Collision; }
};

} // namespace game
