// The script parser: any text parses or is refused with a ScriptError naming a line of it; what parses,
// written back one command a line, parses to the same commands.
#include "engine/automation/Script.h"
#include "tests/fuzz/FuzzCheck.h"

#include <algorithm>

namespace {

using Kind = engine::ScriptCommand::Kind;

// Parses the fuzz text as a script, writes each command back on a line of its own and parses the
// result again. Write picks the words and fields that belong to a command's kind, and Same
// compares the commands pairwise. A script refused at first only has its reported line checked,
// whereas the written form must parse.
std::string Write(const engine::ScriptCommand& c) {
    switch (c.kind) {
    case Kind::Wait:
        return "wait " + std::to_string(c.frames);
    case Kind::Until:
        return "until " + c.target + " " + std::to_string(c.frames);
    case Kind::Click:
        return "click " + c.target;
    case Kind::KeyDown:
        return "key down " + c.target;
    case Kind::KeyUp:
        return "key up " + c.target;
    case Kind::KeyTap:
        return "key tap " + c.target;
    case Kind::Type:
        return "type " + c.target + " " + c.text;
    case Kind::Autoplay:
        return c.on ? "autoplay on" : "autoplay off";
    case Kind::Screenshot:
        return "screenshot " + c.target;
    case Kind::Dump:
        return "dump " + c.target;
    case Kind::Quit:
        return "quit";
    }
    return {};
}

bool Same(const engine::ScriptCommand& a, const engine::ScriptCommand& b) {
    return a.kind == b.kind && a.target == b.target && a.text == b.text && a.frames == b.frames &&
           a.on == b.on;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::QuietOnce();
    const std::string_view text = fuzzing::AsText(data, size);
    // The last line needs no line feed, so "a\nb" counts as 2 lines and empty text as 1.
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;

    std::vector<engine::ScriptCommand> commands;
    try {
        commands = engine::ParseScript(text);
    } catch (const engine::ScriptError& e) {
        FUZZ_CHECK(e.Line() >= 1 && e.Line() <= lines, "a refused script names one of its lines");
        return 0;
    }
    int previous = 0;
    std::string written;
    for (const engine::ScriptCommand& c : commands) {
        FUZZ_CHECK(c.line > previous && c.line <= lines, "commands keep the order of their lines");
        // Checked for every kind, though only wait and until write the count out.
        FUZZ_CHECK(c.frames >= 0, "frame counts are never negative");
        previous = c.line;
        written += Write(c) + "\n";
    }
    std::vector<engine::ScriptCommand> again;
    try {
        again = engine::ParseScript(written);
    } catch (const engine::ScriptError&) {
        // Aborts here, so the comparison below never runs on a failed parse.
        FUZZ_CHECK(false, "the written script parses");
    }
    // Equal sizes must be settled first, as the loop indexes both lists with the same i.
    FUZZ_CHECK(again.size() == commands.size(), "the written script has as many commands");
    for (size_t i = 0; i < again.size(); ++i)
        FUZZ_CHECK(Same(again[i], commands[i]), "the written script parses to the same commands");
    return 0;
}
