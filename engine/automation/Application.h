// The application's life: engine options, the runtime's services, the first scene, then frames in a
// window or headless, with an optional automation script. The game's main() is a call to Run.
#pragma once

#include "engine/automation/Options.h"
#include "engine/automation/Script.h"
#include "engine/core/Product.h"
#include "engine/core/Runtime.h"

#include <functional>
#include <optional>
#include <string>

namespace engine {

struct ApplicationHooks {
    // The product's names (files, folders, messages), set before anything else happens; without them
    // the names already set stand.
    std::optional<ProductNames> product;
    // Registers the game's scenes and templates.
    std::function<void(Runtime&)> registerContent;
    // What --version prints: the game's name and version, one line.
    std::string versionText;
    // Optional: the autoplay driver and the drawing of a frame to a PNG, for scripts and --autoplay.
    std::function<void(bool)> setAutoplay;
    std::function<void(const std::string&)> screenshot;
    // Optional: runs frames in a window until the user closes it or `beforeFrame` returns false;
    // returns the exit code, or -1 when no window can be opened (the reason in `error`).
    std::function<int(const std::function<bool()>& beforeFrame, std::string& error)> runWindowed;
};

class Application {
public:
    // Exit codes.
    static constexpr int ExitOk = 0;
    static constexpr int ExitCannotStart = 1;
    static constexpr int ExitBadInput = 2;     // bad options or a bad script line
    static constexpr int ExitScriptFailed = 3; // a script step failed
    static constexpr int ExitNotSaved = 4;     // the final save could not be written (the reason logged)
    // Ended by SIGTERM, SIGINT or SIGHUP (after the final save): 128 plus the signal's number.
    static constexpr int ExitSignalBase = 128;
    // The display connection was lost (after the final save): ExitCannotStart, 1.

    // Runs the whole application; returns the process exit code.
    static int Run(int argc, char** argv, const ApplicationHooks& hooks);
    static int Run(const EngineOptions& options, const ApplicationHooks& hooks);

    // Sets up the runtime's data folder, log file, preference store, resources and random seed.
    static void PrepareRuntime(const EngineOptions& options);
};

} // namespace engine
