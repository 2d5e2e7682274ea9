// Registers every look of the game with the engine's painter.
#include "scenes/Art.h"

namespace scenes {

void RegisterArt() {
    RegisterBlockArt();
    RegisterPlayArt();
    RegisterScreenArt();
}

} // namespace scenes
