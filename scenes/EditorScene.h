// The "LevelCreator" scene: the level editor, with its grid of cell buttons, the block palette, the
// level and lives fields and the load, clear, save, play and home controls.
#pragma once

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace scenes {

void BuildEditorScene(engine::Scene& scene);
void RegisterEditorScene(engine::Runtime& runtime);

} // namespace scenes
