// Replaces the global allocation functions with counting ones. Kept in a file of its own so that the
// compiler never sees these definitions beside the code that calls them.
#include "tests/game/core/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> allocations{0};
}

namespace testing_support {
long long AllocationCount() { return allocations.load(std::memory_order_relaxed); }
} // namespace testing_support

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
