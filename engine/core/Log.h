// The diagnostic log: info, warning and error lines to stderr and to a log file in the data directory.
// Tests capture the lines instead of reading stderr.
//
// Bounded, whatever the game or its input does: a line longer than MaxLineBytes is cut there (at a
// character boundary) and ends in CutMark; a line that comes again right after itself (same level,
// same text once cut) is not written again but counted, and one line "(the line above was repeated N
// more times)" follows when another line comes, at FlushRepeats or when the file is closed; past
// MaxFileBytes the file becomes "<name>.old" (replacing an older one) and a new file begins. The
// capture keeps every line whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }
    static void Write(LogLevel level, std::string_view line);

    static constexpr std::size_t MaxLineBytes = 1024;
    static constexpr std::size_t MaxFileBytes = 1u << 20;
    static constexpr std::string_view CutMark = " [cut]";
    // Writes the count of repeats held back now (the end of a run).
    static void FlushRepeats();

    // Opens (appending) the log file; until then lines go to stderr only.
    static void OpenFile(const std::string& path);
    static void CloseFile();
    // Silences stderr (the headless demo and benchmarks keep it on; noisy tests turn it off).
    static void SetEcho(bool echo);

    // Capture: every line written from now on is also kept in memory, without its level prefix.
    static void StartCapture();
    static std::vector<std::string> StopCapture();
    static const std::vector<std::string>& Captured();
    static bool CapturedContains(std::string_view fragment);
};

// Keeps a capture for the lifetime of a test scope.
class LogCapture {
public:
    LogCapture() { Log::StartCapture(); }
    ~LogCapture() { Log::StopCapture(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& Lines() const { return Log::Captured(); }
    bool Contains(std::string_view fragment) const { return Log::CapturedContains(fragment); }
};

} // namespace engine
