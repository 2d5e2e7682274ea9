// The one explicit list of the game's scenes and templates.
#pragma once

#include "engine/core/Runtime.h"

namespace scenes {

// Registers the game's looks with the engine's painter, gives the engine the game's identity and
// camera (scenes/Identity.h), and registers every scene ("Main", "Game",
// "LevelCreator") and every template with the runtime.
void RegisterAll(engine::Runtime& runtime);

} // namespace scenes
