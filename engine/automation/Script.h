// Automation scripts: one command a line, run between frames, so tests and people can drive the real
// game without hands.
//
//   wait N                 run N frames
//   until PATH [N]         run frames until the object at PATH is active in the hierarchy and has run
//                          (its components started), so it can be touched (fails after N frames,
//                          default 36000)
//   click PATH             a pointer press and release on the object at PATH (which must be active)
//   key down|up|tap KEY    a key by its SDL name (Space, Left, Escape, A, ...); a tap holds the key
//                          for one frame and so takes that frame
//   type PATH TEXT         replace the text of the input field at PATH with TEXT, one character at a
//                          time, so its listener runs on every change
//   autoplay on|off
//   screenshot FILE        the frame as drawn, as a PNG
//   dump FILE              the scene tree as JSON
//   quit
// Blank lines and lines starting with "#" are ignored.
#pragma once

#include "engine/core/Error.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A script line that cannot be read, or a step that failed; the message names the line. It quotes
// what the line held, so it is kept short: a megabyte-long line is not echoed back whole.
class ScriptError : public EngineError {
public:
    static constexpr std::size_t MaxMessageBytes = 400;
    ScriptError(int line, const std::string& message)
        : EngineError("line " + std::to_string(line) + ": " + Bounded(message)), line_(line) {}
    int Line() const { return line_; }

private:
    static std::string Bounded(const std::string& message) {
        if (message.size() <= MaxMessageBytes) return message;
        std::size_t end = MaxMessageBytes;
        while (end > 0 && (static_cast<unsigned char>(message[end]) & 0xC0) == 0x80)
            --end;
        return message.substr(0, end) + " [cut]";
    }
    int line_;
};

struct ScriptCommand {
    enum class Kind { Wait, Until, Click, KeyDown, KeyUp, KeyTap, Type, Autoplay, Screenshot, Dump, Quit };
    Kind kind;
    int line = 0;       // 1-based line of the script
    std::string target; // PATH, KEY or FILE
    std::string text;   // TEXT of "type"
    int64_t frames = 0; // N of "wait" and "until"
    bool on = false;    // "autoplay on"
};

// Reads a whole script. Throws ScriptError naming the first bad line (unknown command, missing or
// malformed argument, unknown key name, text that is not valid UTF-8).
std::vector<ScriptCommand> ParseScript(std::string_view text);

// What a script reaches outside the scene: the autoplay driver and the drawing of a frame, both
// optional (a step that needs a missing one fails).
struct ScriptHost {
    std::function<void(bool)> setAutoplay;
    std::function<void(const std::string& pngPath)> screenshot;
};

class ScriptRunner {
public:
    static constexpr int64_t DefaultUntilFrames = 36000;

    enum class State {
        Running,  // a frame should run now
        Finished, // no command left
        Quit,     // "quit" reached
    };

    ScriptRunner(std::vector<ScriptCommand> commands, ScriptHost host);

    // Runs every command that takes no frame, up to the next one that needs a frame to run. Called
    // once before each frame. Throws ScriptError when a step fails.
    State BeforeFrame();

    // The line of the command being run (0 before the first).
    int CurrentLine() const;

private:
    void ReleaseTappedKeys();
    bool RunInstant(const ScriptCommand& command);

    std::vector<ScriptCommand> commands_;
    ScriptHost host_;
    size_t next_ = 0;
    bool waiting_ = false;     // a "wait" is under way
    int64_t framesLeft_ = 0;   // frames still to run for that "wait"
    int64_t untilWaited_ = -1; // frames already waited by the current "until"; -1 when none runs
    std::vector<std::string> tapped_;
};

} // namespace engine
