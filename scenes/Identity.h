// What the engine is told about the game at start-up, each from the one place it is defined: the
// product's names, the window's title and icon, the house ad's copy, the camera's framing and the
// game's bot.
#pragma once

#include "engine/core/Product.h"
#include "game/play/Autoplay.h"

#include <string_view>

namespace scenes {

inline constexpr std::string_view GameTitle = "Tavrune Blocks";

// The product's names on disk: the data and install folders, the log, the lock and the stores' first
// lines ("tavrune-blocks"), and the folder of the player's levels ("Tavrune/Resources/Levels").
engine::ProductNames Product();

// Gives the engine the window identity, the house ad, the camera framing, the game's bot (with its
// field) and the tag a drag on the field steers.
void GiveEngineTheGame();

// The autoplay driver's field: the paddle's and the balls' tags and the play field's measures.
game::Autoplay::Field AutoplayField();

} // namespace scenes
