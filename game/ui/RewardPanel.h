// The reward panel, shown after a watched rewarded video; receiving the reward goes through the play
// controller, which hides it again.
#pragma once

#include "engine/core/Component.h"

namespace game {

class RewardPanel : public engine::ComponentT<RewardPanel> {
public:
    static constexpr std::string_view ClassName = "RewardPanel";

    void Open();
};

} // namespace game
