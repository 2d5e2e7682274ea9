// The star rule shared by the intro panel, the win panel and the map: a stored value of exactly 1
// puts the earned picture on that star's image; any other value leaves the image as authored.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

#include <cstdint>

namespace game {

inline void ShowStarWhenEarned(int32_t storedValue, const engine::Ref<engine::GameObject>& star,
                               const engine::Sprite& earned) {
    if (storedValue != 1) return;
    star->RequireComponent<engine::Image>().SetSprite(earned);
}

} // namespace game
