// The two-hit block: the first hit taps and changes its look, the second breaks it.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"
#include "game/play/PlayNames.h"

#include <cstdint>
#include <string>

namespace game {

class ChocoBlock : public engine::ComponentT<ChocoBlock> {
public:
    static constexpr std::string_view ClassName = "ChocoBlock";

    int32_t Score = 1;                                // awarded on the break
    std::string Particle{names::PrefabParticleChoco}; // the sparks' template at the break
    engine::Material Material2;                       // look after hit 1

private:
    engine::Fresh<int32_t> Collision{0}; // hits taken so far

public:
    void OnCollisionEnter(engine::GameObject& other) override;
    int32_t Hits() const { return Collision; }
};

} // namespace game
