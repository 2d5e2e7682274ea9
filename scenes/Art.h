// The game's looks, painted in code and registered with the engine's ArtPainter by name (the names
// are in scenes/ArtNames.h). Registered once at start-up, before anything is drawn.
#pragma once

#include "engine/window/Window.h"

namespace scenes {

// Every look of the game: the blocks, the play field, the screens.
void RegisterArt();

// The parts of RegisterArt, one per file.
void RegisterBlockArt();
void RegisterPlayArt();
void RegisterScreenArt();

// The menu in plain fills, for the moment the window opens: the backdrop's colours from top to
// bottom and the logo's wall of blocks where the menu puts the logo (canvas rect x, y, w, h).
engine::Window::Splash MenuSplash(float x, float y, float w, float h);

} // namespace scenes
