// The play tree of the "Game" scene: paddle with its resting ball, walls, floor, "Destroyer" zones,
// the board container, the item generator, the level play controller with its top bar, and the
// on-screen controls.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace scenes {

// Fills `gameRoot` (the "GAME" object of the "Game" scene) with the play field. Objects a script or a
// test reaches by name: "Paddle", "Paddle/Ball", "GameManager", "BlockContend", "GeneratorItems",
// "Floor", "HUD/TextScore", "HUD/TextLife", "HUD/Numlevel", "HUD/Star1".."HUD/Star3",
// "HUD/ButtonPause", "Controls/PressLeft", "Controls/PressRight", "Controls/PressStart".
void BuildPlayTree(engine::Scene& scene, engine::GameObject& gameRoot);

} // namespace scenes
