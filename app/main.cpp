// Tavrune Blocks: the engine options, then the game in a window (or headless).
#include "engine/automation/Application.h"
#include "scenes/Registry.h"

int main(int argc, char** argv) {
    engine::ApplicationHooks hooks;
    hooks.registerContent = scenes::RegisterAll;
    return engine::Application::Run(argc, argv, hooks);
}
