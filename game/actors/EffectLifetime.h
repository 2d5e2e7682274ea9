// A short-lived effect piece (splash, firework, particle spark): it drifts, falls, shrinks and removes
// itself when its time is up, so effects never pile up over a long play.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class EffectLifetime : public engine::ComponentT<EffectLifetime> {
public:
    static constexpr std::string_view ClassName = "EffectLifetime";

    float Seconds = 0.5f; // game seconds until the object removes itself (children included)
    engine::Vec3 Drift{}; // world units per second
    float Gravity = 0;    // world units per second squared, pulling down
    bool Shrink = false;  // scales down to nothing over its life

private:
    engine::Fresh<float> Age{0};
    engine::Fresh<engine::Vec3> StartScale;

public:
    void Start() override;
    void Update() override;
};

} // namespace game
