// Tavrune Blocks: the engine options, then the game in a window (or headless).
#include "engine/automation/Application.h"
#include "engine/automation/Bot.h"
#include "engine/render/Screenshot.h"
#include "engine/window/Window.h"
#include "scenes/Identity.h"
#include "scenes/Registry.h"

#include <cstdlib>

int main(int argc, char** argv) {
    // The window's class (X11) and app id (Wayland) name the desktop entry, so docks and task bars
    // show the game's own icon and name for its window. A value the player set is kept.
    setenv("SDL_VIDEO_X11_WMCLASS", "org.tavrune.Blocks", 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "org.tavrune.Blocks", 0);
    engine::ApplicationHooks hooks;
    hooks.product = scenes::Product();
    hooks.registerContent = scenes::RegisterAll;
    hooks.versionText = "Tavrune Blocks " TAVRUNE_VERSION;
    hooks.setAutoplay = [](bool on) {
        if (engine::Bot* bot = engine::CurrentBot()) bot->Enable(on);
    };
    hooks.screenshot = [](const std::string& path) { engine::SaveScreenshot(path); };
    hooks.runWindowed = engine::RunWindowLoop;
    return engine::Application::Run(argc, argv, hooks);
}
