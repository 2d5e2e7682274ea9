// A falling item: it falls straight down at a constant speed; caught by the paddle it takes the effect
// of its code and disappears; a "Destroyer" zone removes it without effect.
#pragma once

#include "engine/core/Component.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace game {

class ItemsManager : public engine::ComponentT<ItemsManager> {
public:
    static constexpr std::string_view ClassName = "ItemsManager";

    // An item code of the game's items table and the name of the effect it takes.
    struct Kind {
        int32_t code;
        std::string_view effect;
    };
    // The game's items, given at start-up with the item templates. Each code takes the effect of that
    // name (the effects are written in ItemsManager.cpp); a name with no effect is logged here. A caught item
    // with a code outside 1..LastCode() takes no effect and is logged once per code, as is one whose code has
    // no effect.
    static void SetKinds(std::span<const Kind> kinds);
    static int32_t LastCode();
    // Whether an effect goes by that name.
    static bool HasEffect(std::string_view effect);

    int32_t CodItems = 0; // 1 to LastCode()
    int32_t Velocity = 1; // fall speed, world units per second

    void Update() override;                                  // the fall rule
    void OnTriggerEnter(engine::GameObject& other) override; // the catch rule
};

} // namespace game
