// levelcheck: reads level files with the game's own reader and prints what the game's writer makes of
// them, so a designer (or CI) sees at once whether a file reads, and a packaged file is in exact form.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tools {

inline constexpr int ExitRead = 0;       // every file read to the end
inline constexpr int ExitBadValue = 1;   // a value could not be read (stderr names the line)
inline constexpr int ExitUnreadable = 2; // a file could not be read, or no file was given

// One file: on a completed read, the writer's bytes for the result go to `out`; on a bad value only a
// message with "line N" goes to `err`. Fields start at 0 before the read.
int CheckLevelFile(const std::string& path, std::ostream& out, std::ostream& err);

// Every file in turn, in the order given (a failing file does not stop the others); the exit code is
// the worst of them.
int RunLevelCheck(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err);

} // namespace tools
