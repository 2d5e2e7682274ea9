// The "Main" scene: the main menu.
#pragma once

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace scenes {

// Builds the menu into an empty scene.
void BuildMainScene(engine::Scene& scene);
void RegisterMainScene(engine::Runtime& runtime);

} // namespace scenes
