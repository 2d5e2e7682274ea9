// Shared by the fuzz targets: a check that stops the run with a message (the fuzzer then keeps the
// input as a crash), and the one-time set-up of a quiet engine that goes by the game's names on disk.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/Product.h"
#include "scenes/Identity.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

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

} // namespace fuzzing
