// Tavrune Blocks: the engine options, then the game in a window (or headless).
#include "engine/automation/Application.h"
#include "engine/render/Screenshot.h"
#include "scenes/Registry.h"

int main(int argc, char** argv) {
    engine::ApplicationHooks hooks;
    hooks.registerContent = scenes::RegisterAll;
    hooks.screenshot = [](const std::string& path) { engine::SaveScreenshot(path); };
    return engine::Application::Run(argc, argv, hooks);
}
