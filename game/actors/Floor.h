// The floor: a trigger volume below the paddle; every body that falls into it is a lost life.
#pragma once

#include "engine/core/Component.h"

namespace game {

class Floor : public engine::ComponentT<Floor> {
public:
    static constexpr std::string_view ClassName = "Floor";

    void OnTriggerEnter(engine::GameObject& other) override;
};

} // namespace game
