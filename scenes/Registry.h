// The one explicit list of the game's scenes and templates.
#pragma once

#include "engine/core/Runtime.h"

namespace scenes {

// Registers every scene ("Main", "Game", "LevelCreator") and every template with the runtime.
void RegisterAll(engine::Runtime& runtime);

} // namespace scenes
