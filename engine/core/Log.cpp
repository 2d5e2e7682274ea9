// Log sinks: stderr, an optional file, an optional in-memory capture.
#include "engine/core/Log.h"

#include <cstdio>
#include <iostream>

namespace engine {

namespace {
struct LogState {
    std::FILE* file = nullptr;
    bool echo = true;
    bool capturing = false;
    std::vector<std::string> captured;
};

LogState& State() {
    // Never destroyed: the runtime's teardown at exit still logs after other statics are gone.
    static LogState* state = new LogState;
    return *state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "[info] ";
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
    }
    return "";
}
} // namespace

void Log::Write(LogLevel level, std::string_view line) {
    LogState& s = State();
    if (s.echo) {
        std::cerr << Prefix(level) << line << '\n';
    }
    if (s.file) {
        std::fprintf(s.file, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
        std::fflush(s.file);
    }
    if (s.capturing) s.captured.emplace_back(line);
}

void Log::OpenFile(const std::string& path) {
    CloseFile();
    State().file = std::fopen(path.c_str(), "a");
    if (!State().file) Warning("Could not open the log file " + path);
}

void Log::CloseFile() {
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
}

void Log::SetEcho(bool echo) { State().echo = echo; }

void Log::StartCapture() {
    State().capturing = true;
    State().captured.clear();
}

std::vector<std::string> Log::StopCapture() {
    State().capturing = false;
    return std::move(State().captured);
}

const std::vector<std::string>& Log::Captured() { return State().captured; }

bool Log::CapturedContains(std::string_view fragment) {
    for (const auto& line : State().captured)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace engine
