// For what the ball bounces off (the walls): every contact asks every ball for a splash and asks for
// the tap sound.
#pragma once

#include "engine/core/Component.h"

namespace game {

class TapSound : public engine::ComponentT<TapSound> {
public:
    static constexpr std::string_view ClassName = "TapSound";

    void OnCollisionEnter(engine::GameObject& other) override;
};

} // namespace game
