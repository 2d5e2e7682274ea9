// What the engine is told about the game at start-up, each from the one place it is defined: the
// window's title and icon, the house ad's copy, the camera's framing and the autoplay driver's field.
#pragma once

#include "game/play/Autoplay.h"

#include <string_view>

namespace scenes {

inline constexpr std::string_view GameTitle = "Tavrune Blocks";

// Gives the engine the window identity, the house ad, the camera framing, the game's bot (with its
// field) and the tag a drag on the field steers.
void GiveEngineTheGame();

// The autoplay driver's field: the paddle's and the balls' tags and the play field's measures.
game::Autoplay::Field AutoplayField();

} // namespace scenes
