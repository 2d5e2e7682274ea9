// A falling item: it falls straight down at a constant speed; caught by the paddle it takes the effect
// of its code and disappears; a "Destroyer" zone removes it without effect.
#pragma once

#include "engine/core/Component.h"

#include <cstdint>

namespace game {

class ItemsManager : public engine::ComponentT<ItemsManager> {
public:
    static constexpr std::string_view ClassName = "ItemsManager";

    // Item codes.
    static constexpr int32_t LifeLoss = 1;
    static constexpr int32_t ExtraLife = 2;
    static constexpr int32_t ExtraBall = 3;
    static constexpr int32_t Coin = 4;
    static constexpr int32_t Speed = 5;
    // The boost of the speed item.
    static constexpr int32_t SpeedBoost = 350;

    int32_t CodItems = 0; // 1 to 5
    int32_t Velocity = 1; // fall speed, world units per second

    void Update() override;                                  // the fall rule
    void OnTriggerEnter(engine::GameObject& other) override; // the catch rule

private:
    void TakeEffect();
};

} // namespace game
