// The "Main" scene: the main menu.
#pragma once

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"

namespace scenes {

// Where the menu shows the logo, in canvas units (the window's splash draws its wall there too).
inline constexpr engine::UiRect MenuLogoRect{185, 150, 350, 260};

// Builds the menu into an empty scene.
void BuildMainScene(engine::Scene& scene);
void RegisterMainScene(engine::Runtime& runtime);

} // namespace scenes
