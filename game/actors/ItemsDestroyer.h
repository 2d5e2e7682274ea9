// A zone that sends the paddle and every ball back to the start when the paddle enters it.
#pragma once

#include "engine/core/Component.h"

namespace game {

class ItemsDestroyer : public engine::ComponentT<ItemsDestroyer> {
public:
    static constexpr std::string_view ClassName = "ItemsDestroyer";

    void OnTriggerEnter(engine::GameObject& other) override;
};

} // namespace game
