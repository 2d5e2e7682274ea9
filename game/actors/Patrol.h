// Sweeps its object back and forth along x at a steady speed: carries the item generator across the
// top of the field so that items fall from ever-changing places.
#pragma once

#include "engine/core/Component.h"

namespace game {

class Patrol : public engine::ComponentT<Patrol> {
public:
    static constexpr std::string_view ClassName = "Patrol";

    float MinX = -7; // world units
    float MaxX = 7;  // world units
    float Speed = 3; // world units per second

private:
    engine::Fresh<float> Direction{1};

public:
    void Update() override;
};

} // namespace game
