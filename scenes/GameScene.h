// The "Game" scene: the level map (MAPA), the play field (GAME), the corner buttons and the seven
// panels of the game screen, under one game screen controller.
#pragma once

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace scenes {

// The number of packaged levels: "Levels/1", "Levels/2", ... up to the first one missing.
int CountPackagedLevels();

void BuildGameScene(engine::Scene& scene);
void RegisterGameScene(engine::Runtime& runtime);

} // namespace scenes
