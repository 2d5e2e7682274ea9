// Engine options from the command line: headless runs, frame limits, seeds, the data folder, scripts.
#pragma once

#include "engine/core/Error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct EngineOptions {
    bool headless = false;        // no window: fixed 1/60 s frames, as fast as the machine goes
    int frames = -1;              // quit after this many frames; -1: no limit
    std::optional<uint64_t> seed; // random seed; unset: a fresh one each run (logged so it can be replayed)
    std::string dataDir;          // application data folder; empty: Resources::DefaultDataDirectory()
    std::string scriptPath;       // automation script to run; empty: none
    std::string startScene = "Main";
    bool autoplay = false; // --autoplay: the autoplay driver plays from the first frame
    bool help = false;     // --help or -h: print UsageText() and exit 0
    bool version = false;  // --version: print the game's name and version and exit 0
};

// A command line the engine cannot run with. The message names the offending argument.
class OptionsError : public EngineError {
public:
    explicit OptionsError(const std::string& message) : EngineError(message) {}
};

// Reads argv[1..argc-1]. Accepts "--name value" and "--name=value". Throws OptionsError on an unknown
// option, a missing or malformed value, or a stray argument. A later repeat of an option wins.
EngineOptions ParseOptions(int argc, char** argv);

// The text printed by --help.
std::string UsageText(std::string_view programName);

} // namespace engine
