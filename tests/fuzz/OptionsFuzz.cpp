// The options: any argument list (NUL-separated in the input) parses or is refused with OptionsError;
// a parsed set, written back as "--name=value" arguments, parses to the same options.
#include "engine/automation/Options.h"
#include "tests/fuzz/FuzzCheck.h"

#include <string>
#include <vector>

namespace {

// Turns the fuzz bytes into an argument list, parses it, writes the resulting options out as
// arguments and parses those again. Parse wraps the option parser and reports a refusal as false,
// while Same compares the two results field by field. An input that is refused the first time ends
// the run there, but a refusal of the written form is a failure.
bool Same(const engine::EngineOptions& a, const engine::EngineOptions& b) {
    return a.headless == b.headless && a.frames == b.frames && a.seed == b.seed && a.dataDir == b.dataDir &&
           a.scriptPath == b.scriptPath && a.startScene == b.startScene && a.autoplay == b.autoplay &&
           a.help == b.help;
}

bool Parse(std::vector<std::string> args, engine::EngineOptions& out) {
    // The program name takes slot 0. It goes in before any pointer is taken, since inserting moves
    // the strings that argv points into.
    args.insert(args.begin(), "tavrune-blocks");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    // The closing null follows the argv convention and is not counted in the size passed on.
    argv.push_back(nullptr);
    try {
        out = engine::ParseOptions(static_cast<int>(args.size()), argv.data());
        // Only OptionsError counts as a refusal; any other exception leaves the target and ends
        // the run.
        return true;
    } catch (const engine::OptionsError& e) {
        FUZZ_CHECK(*e.what() != '\0', "a refused command line says why");
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::QuietOnce();
    const std::string_view text = fuzzing::AsText(data, size);
    std::vector<std::string> args;
    // With <=, a trailing NUL yields a last empty argument: "a" and a NUL give "a" and "". Text
    // past 32 arguments is ignored.
    for (size_t start = 0; start <= text.size() && args.size() < 32;) {
        size_t end = text.find('\0', start);
        if (end == std::string_view::npos) end = text.size();
        args.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    // The loop makes one empty argument from empty input; clearing it tests a command line with no
    // arguments.
    if (text.empty()) args.clear();

    engine::EngineOptions options;
    if (!Parse(args, options)) return 0;

    std::vector<std::string> written;
    if (options.headless) written.push_back("--headless");
    if (options.autoplay) written.push_back("--autoplay");
    if (options.help) written.push_back("--help");
    // A negative count is left out, so the reparse must arrive at the same value by default.
    if (options.frames >= 0) written.push_back("--frames=" + std::to_string(options.frames));
    if (options.seed) written.push_back("--seed=" + std::to_string(*options.seed));
    if (!options.dataDir.empty()) written.push_back("--data-dir=" + options.dataDir);
    if (!options.scriptPath.empty()) written.push_back("--script=" + options.scriptPath);
    written.push_back("--scene=" + options.startScene);
    engine::EngineOptions again;
    FUZZ_CHECK(Parse(written, again), "the written options parse");
    FUZZ_CHECK(Same(options, again), "the written options parse to the same options");
    return 0;
}
