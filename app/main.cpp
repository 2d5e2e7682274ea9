// Tavrune Blocks: the engine options, then the game in a window (or headless).
#include "engine/automation/Application.h"
#include "engine/automation/Autoplay.h"
#include "engine/render/Screenshot.h"
#include "engine/window/Window.h"
#include "scenes/Registry.h"

int main(int argc, char** argv) {
    engine::ApplicationHooks hooks;
    hooks.registerContent = scenes::RegisterAll;
    hooks.versionText = "Tavrune Blocks " TAVRUNE_VERSION;
    hooks.setAutoplay = [](bool on) { engine::Runtime::Get().Service<engine::Autoplay>().Enable(on); };
    hooks.screenshot = [](const std::string& path) { engine::SaveScreenshot(path); };
    hooks.runWindowed = engine::RunWindowLoop;
    return engine::Application::Run(argc, argv, hooks);
}
