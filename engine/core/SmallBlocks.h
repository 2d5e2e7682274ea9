// Memory for objects and components: small blocks carved from 16 KiB slabs, one set of slabs per
// block size. A thousand balls' splashes make and free hundreds of thousands of objects in one frame;
// the general heap then spends most of that frame sorting its bins and faulting pages in, where a slab
// hands out and takes back a block in a few instructions. A slab whose blocks are all free goes back
// to the heap (a few are kept for the next burst), so a quiet scene holds no more than it uses.
//
// Single-threaded, like the rest of the runtime. Under AddressSanitizer every block comes from the
// heap, so that the sanitizer still sees each one.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace engine {

namespace small_blocks {
// Blocks above this size come from the heap.
inline constexpr std::size_t MaxBlock = 512;
void* Allocate(std::size_t bytes);
void Free(void* block, std::size_t bytes) noexcept;
// For tests and benchmarks: bytes held in slabs (live blocks, free blocks and kept empty slabs).
std::size_t BytesHeld();
} // namespace small_blocks

// An allocator for std::allocate_shared: the object and its reference counts share one small block.
template <class T> struct SmallBlockAllocator {
    using value_type = T;
    SmallBlockAllocator() = default;
    template <class U> SmallBlockAllocator(const SmallBlockAllocator<U>&) noexcept {}
    static_assert(alignof(T) <= 16, "small blocks are aligned to 16 bytes");
    static_assert(alignof(T) <= 16, "small blocks are aligned to 16 bytes");
    T* allocate(std::size_t n) { return static_cast<T*>(small_blocks::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { small_blocks::Free(p, n * sizeof(T)); }
    template <class U> bool operator==(const SmallBlockAllocator<U>&) const noexcept { return true; }
};

// make_shared for objects and components.
template <class T, class... Args> std::shared_ptr<T> MakeShared(Args&&... args) {
    return std::allocate_shared<T>(SmallBlockAllocator<T>(), std::forward<Args>(args)...);
}

} // namespace engine
