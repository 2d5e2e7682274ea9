// A star block on the board: the first contact reports its star as taken and takes it off the board.
// It awards no score.
#pragma once

#include "engine/core/Component.h"

#include <cstdint>

namespace game {

class ItemStar : public engine::ComponentT<ItemStar> {
public:
    static constexpr std::string_view ClassName = "ItemStar";

    int32_t StarNumber = 1; // 1 to 3

    void OnCollisionEnter(engine::GameObject& other) override;
};

} // namespace game
