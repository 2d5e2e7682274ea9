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

    // The highest code of the game's items table, given at start-up with the item templates. A caught
    // item with a code outside 1..LastCode() takes no effect and is logged once per code.
    static void SetLastCode(int32_t code);
    static int32_t LastCode();

    int32_t CodItems = 0; // 1 to LastCode()
    int32_t Velocity = 1; // fall speed, world units per second

    void Update() override;                                  // the fall rule
    void OnTriggerEnter(engine::GameObject& other) override; // the catch rule

private:
    void TakeEffect();
};

} // namespace game
