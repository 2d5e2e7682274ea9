// Command-line parsing for the engine options.
#include "engine/automation/Options.h"

#include <charconv>
#include <limits>
#include <vector>

namespace engine {

namespace {

// Plain decimal digits only: no sign, no spaces, no trailing junk.
template <class Int> bool ParseDecimal(std::string_view text, Int& out) {
    // The digit check comes before from_chars because that accepts a minus sign for signed types;
    // "-5" must fail here.
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // from_chars reports a number too large for Int as an error instead of wrapping it, so
    // "2147483648" is refused for a 32-bit int.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

EngineOptions ParseOptions(int argc, char** argv) {
    EngineOptions options;
    std::vector<std::string_view> args;
    // A null entry becomes an empty string, which is then refused like any other bad argument or
    // value.
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i] ? argv[i] : "");

    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // Parsing goes on after a help request, so a bad argument later in the line still throws.
        if (arg == "-h") {
            options.help = true;
            continue;
        }
        // Refuses stray words, single-dash forms other than -h, and a bare "--", which does not
        // end the options here.
        if (arg.substr(0, 2) != "--" || arg.size() == 2)
            throw OptionsError("unexpected argument \"" + std::string(arg) + "\"");

        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // Splits at the first "=", so a value may contain more of them: "--script=a=b" names the
        // file "a=b". "--script=" gives an empty inline value, which is not the same as having
        // none.
        if (const size_t eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const std::string shown(name);

        // Tests whether a value was given, not whether it has text, so "--headless=" is refused as
        // well.
        auto flag = [&] {
            if (inlineValue) throw OptionsError(shown + " takes no value");
        };
        // Without an inline value this takes the next argument, whatever it looks like, and moves
        // i past it so that the loop does not read it again as an option. Call it once per option,
        // since a second call would swallow another argument.
        auto value = [&]() -> std::string_view {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) throw OptionsError(shown + " needs a value");
            return args[++i];
        };

        if (name == "--headless") {
            flag();
            options.headless = true;
        } else if (name == "--autoplay") {
            flag();
            options.autoplay = true;
        } else if (name == "--help") {
            flag();
            options.help = true;
        } else if (name == "--version") {
            flag();
            options.version = true;
        } else if (name == "--frames") {
            const std::string_view v = value();
            int frames = 0;
            // Signs are refused, so the -1 that stands for no limit cannot be typed; leaving the
            // option out is the way to get it. Zero is accepted.
            if (!ParseDecimal(v, frames))
                throw OptionsError("--frames needs a whole number of frames (0 or more), not \"" +
                                   std::string(v) + "\"");
            options.frames = frames;
        } else if (name == "--seed") {
            const std::string_view v = value();
            // Parsed at the full 64-bit width, so 18446744073709551615 is accepted and the number
            // after it is refused.
            uint64_t seed = 0;
            if (!ParseDecimal(v, seed))
                throw OptionsError("--seed needs a whole number from 0 to " +
                                   std::to_string(std::numeric_limits<uint64_t>::max()) + ", not \"" +
                                   std::string(v) + "\"");
            options.seed = seed;
        } else if (name == "--data-dir" || name == "--script" || name == "--scene") {
            const std::string_view v = value();
            // An empty dataDir or scriptPath in the options means that none was given, so
            // accepting "--script=" would silently run without a script.
            if (v.empty()) throw OptionsError(shown + " needs a non-empty value");
            if (name == "--data-dir")
                options.dataDir = std::string(v);
            else if (name == "--script")
                options.scriptPath = std::string(v);
            else
                options.startScene = std::string(v);
        } else {
            throw OptionsError("unknown option \"" + shown + "\"");
        }
    }
    return options;
}

// This text is kept by hand, apart from the parser: a new option needs a branch in ParseOptions
// and a line here.
std::string UsageText(std::string_view programName) {
    std::string text = "Usage: ";
    text += programName;
    text += " [options]\n"
            "\n"
            "  --headless        run without a window: fixed 1/60 s frames, as fast as the machine goes\n"
            "                    (needs --frames or --script, so that the run ends)\n"
            "  --frames N        quit after N frames\n"
            "  --seed N          seed the random numbers, so a run repeats exactly\n"
            "  --data-dir DIR    keep preferences, the log and user levels in DIR\n"
            "  --script FILE     run the automation script FILE\n"
            "  --scene NAME      start in scene NAME (default Main)\n"
            "  --autoplay        let the game's bot play\n"
            "  --help, -h        print this text\n"
            "  --version         print the name and version of the game\n"
            "\n"
            "Exit codes: 0 ok, 1 the engine could not start, 2 bad options or a bad script line,\n"
            "3 a script step failed (until timed out, click or type on a missing or inactive object,\n"
            "a dump or screenshot that could not be written).\n";
    return text;
}

} // namespace engine
