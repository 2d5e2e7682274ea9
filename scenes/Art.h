// The game's looks, painted in code and registered with the engine's ArtPainter by name (the names
// are in scenes/ArtNames.h). Registered once at start-up, before anything is drawn.
#pragma once

namespace scenes {

// Every look of the game: the blocks, the play field, the screens.
void RegisterArt();

// The parts of RegisterArt, one per file.
void RegisterBlockArt();
void RegisterPlayArt();
void RegisterScreenArt();

} // namespace scenes
