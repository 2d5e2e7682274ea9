// Log sinks: stderr, an optional file, an optional in-memory capture.
#include "engine/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {
struct LogState {
    std::FILE* file = nullptr;
    std::string path;
    std::size_t fileBytes = 0; // the file's size: what it held when opened and what was written since
    bool echo = true;
    bool capturing = false;
    std::vector<std::string> captured;
    // The last line written (after cutting), and how many times it came again since.
    LogLevel lastLevel = LogLevel::Info;
    std::string last;
    bool hasLast = false;
    std::size_t repeats = 0;
};

LogState& State() {
    // Never destroyed: the runtime's teardown at exit still logs after other statics are gone.
    static LogState* state = new LogState;
    return *state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "[info] ";
    case LogLevel::Warning:
        return "[warning] ";
    case LogLevel::Error:
        return "[error] ";
    }
    return "";
}
} // namespace

namespace {

// A long line keeps its head; the cut happens at a character boundary.
std::string_view Cut(std::string_view line, bool& cut) {
    cut = line.size() > Log::MaxLineBytes;
    if (!cut) return line;
    std::size_t end = Log::MaxLineBytes;
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
        --end;
    return line.substr(0, end);
}

// Opens the log for appending without ever blocking or following a link: a FIFO, a device or a link
// planted under the log's name would otherwise hang the start (while the data folder is held) or
// carry the log out of the folder. Only a regular file is taken. Null with the reason in `why`.
std::FILE* OpenLogFile(const std::string& path, std::string& why) {
    const int fd = ::open(
        path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int code = errno;
        struct stat there {};
        if (::lstat(path.c_str(), &there) == 0 && S_ISLNK(there.st_mode))
            why = "it is a symbolic link";
        else if (::lstat(path.c_str(), &there) == 0 && S_ISFIFO(there.st_mode))
            why = "it is a FIFO";
        else if (::lstat(path.c_str(), &there) == 0 && S_ISDIR(there.st_mode))
            why = "it is a directory";
        else
            why = std::strerror(code);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = S_ISDIR(info.st_mode)    ? "it is a directory"
              : S_ISFIFO(info.st_mode) ? "it is a FIFO"
                                       : "it is not a regular file";
        ::close(fd);
        return nullptr;
    }
    // A regular file: writes to it may block like any file's.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "a");
    if (!file) {
        why = std::strerror(errno);
        ::close(fd);
    }
    return file;
}

void RotateIfFull(LogState& s) {
    if (!s.file || s.fileBytes <= Log::MaxFileBytes) return;
    // The full file becomes the previous log (replacing an older one), and a new one begins.
    std::fclose(s.file);
    std::error_code ec;
    std::filesystem::rename(s.path, s.path + ".old", ec);
    if (ec) std::filesystem::resize_file(s.path, 0, ec);
    std::string why;
    s.file = OpenLogFile(s.path, why);
    s.fileBytes = 0;
}

void Emit(LogState& s, LogLevel level, std::string_view text) {
    if (s.echo) std::cerr << Prefix(level) << text << '\n';
    if (s.file) {
        const int written =
            std::fprintf(s.file, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
        std::fflush(s.file);
        if (written > 0) s.fileBytes += static_cast<std::size_t>(written);
        RotateIfFull(s);
    }
}

// Writes the count of the repeats held back, if any.
void EmitRepeats(LogState& s) {
    if (s.repeats == 0) return;
    if (s.repeats == 1)
        Emit(s, s.lastLevel, s.last);
    else
        Emit(s, s.lastLevel, "(the line above was repeated " + std::to_string(s.repeats) + " more times)");
    s.repeats = 0;
}

} // namespace

void Log::Write(LogLevel level, std::string_view line) {
    LogState& s = State();
    if (s.capturing) s.captured.emplace_back(line);
    bool cut = false;
    std::string text(Cut(line, cut));
    if (cut) text += CutMark;
    // The same line again and again (a failing step every frame, a field typed into) is written
    // once, then counted.
    if (s.hasLast && level == s.lastLevel && text == s.last) {
        ++s.repeats;
        return;
    }
    EmitRepeats(s);
    Emit(s, level, text);
    s.last = std::move(text);
    s.lastLevel = level;
    s.hasLast = true;
}

void Log::FlushRepeats() {
    LogState& s = State();
    EmitRepeats(s);
    s.hasLast = false;
}

void Log::OpenFile(const std::string& path) {
    CloseFile();
    LogState& s = State();
    std::string why;
    s.file = OpenLogFile(path, why);
    if (!s.file) {
        Warning("Could not open the log file " + path + " (" + why + "); logging to standard error only");
        return;
    }
    s.path = path;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    s.fileBytes = ec ? 0 : static_cast<std::size_t>(size);
}

void Log::CloseFile() {
    LogState& s = State();
    EmitRepeats(s);
    s.hasLast = false;
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.path.clear();
    s.fileBytes = 0;
}

void Log::SetEcho(bool echo) {
    State().echo = echo;
}

void Log::StartCapture() {
    State().capturing = true;
    State().captured.clear();
}

std::vector<std::string> Log::StopCapture() {
    State().capturing = false;
    return std::move(State().captured);
}

const std::vector<std::string>& Log::Captured() {
    return State().captured;
}

bool Log::CapturedContains(std::string_view fragment) {
    for (const auto& line : State().captured)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace engine
