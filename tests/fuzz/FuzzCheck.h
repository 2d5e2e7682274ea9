// Shared by the fuzz targets: a check that stops the run with a message (the fuzzer then keeps the
// input as a crash), the one-time set-up of a quiet engine that goes by the game's names on disk, and
// the scratch folder and file reading of the targets that write files.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/Product.h"
#include "scenes/Identity.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>

#define FUZZ_CHECK(condition, message)                                                                       \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "fuzz check failed at %s:%d: %s (%s)\n", __FILE__, __LINE__, message,       \
                         #condition);                                                                        \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

namespace fuzzing {

// Before any input: the stores' first lines and the data folder are the game's, as in the corpora.
inline const bool productNamed = (engine::SetProduct(scenes::Product()), true);

// The readers log what they refuse; millions of refused inputs must not flood the terminal.
inline void QuietOnce() {
    static const bool done = [] {
        engine::Log::SetEcho(false);
        return true;
    }();
    (void)done;
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process's own under the temporary folder ("tavrune-NAME-fuzz-PID"), made now.
inline std::filesystem::path MakeScratchFolder(std::string_view name) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("tavrune-" + std::string(name) + "-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// A whole file's bytes (empty when it cannot be read).
inline std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace fuzzing
