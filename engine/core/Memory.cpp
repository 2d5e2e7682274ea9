// Heap trimming, where the C library offers it.
#include "engine/core/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>

namespace engine {

namespace {
// Resident pages of the process now, in bytes (Linux); 0 where unknown.
std::size_t ResidentBytes() {
#if defined(__linux__)
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    unsigned long size = 0, resident = 0;
    const int read = std::fscanf(statm, "%lu %lu", &size, &resident);
    std::fclose(statm);
    return read == 2 ? resident * 4096u : 0;
#else
    return 0;
#endif
}
} // namespace

std::size_t ReturnFreedMemory() {
#if defined(__GLIBC__)
    const std::size_t before = ResidentBytes();
    malloc_trim(0);
    const std::size_t after = ResidentBytes();
    return before > after ? before - after : 0;
#else
    return 0;
#endif
}

void GiveLargeBlocksTheirOwnPages() {
#if defined(__GLIBC__)
    // Setting the thresholds keeps them where they are set. Blocks under half a megabyte (a frame's
    // passing needs) stay in the heap, and up to a megabyte free at its top stays there too, so that a
    // frame costs no calls to the system.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

} // namespace engine
