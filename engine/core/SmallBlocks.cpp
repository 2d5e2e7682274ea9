// Slabs of small blocks: each 16 KiB slab is aligned to its size, so a block finds its slab by masking
// its address. A slab serves one block size; its free blocks form a list inside it; slabs with room
// are kept in a list per size, so a free or an allocation touches one slab and no search.
#include "engine/core/SmallBlocks.h"

#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define TAVRUNE_BLOCKS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRUNE_BLOCKS_FROM_HEAP 1
#endif
#endif
#ifndef TAVRUNE_BLOCKS_FROM_HEAP
#define TAVRUNE_BLOCKS_FROM_HEAP 0
#endif

namespace engine::small_blocks {

namespace {

// Under AddressSanitizer every block comes from the heap, where the sanitizer watches it.
constexpr bool FromHeap = TAVRUNE_BLOCKS_FROM_HEAP != 0;
constexpr std::size_t Granule = 16; // every block size is a multiple; every block is aligned to it
constexpr std::size_t Classes = MaxBlock / Granule;
constexpr std::size_t SlabBytes = 16 * 1024;
// Empty slabs kept for the next burst instead of going back to the heap at once: 512 KiB. Small
// slabs keep what a quiet scene holds beyond its live blocks small (a part-used slab per block size).
constexpr std::size_t KeptEmpty = 32;

struct Slab {
    Slab* prev;     // in its size's list of slabs with room
    Slab* next;     // there, or in the list of kept empty slabs
    void* freeList; // freed blocks of this slab
    char* bump;     // the first block never handed out
    char* end;
    std::size_t blockSize;
    std::size_t live;
    bool hasRoom; // in its size's list
};
// Blocks begin after the header, on a granule.
constexpr std::size_t HeaderBytes = (sizeof(Slab) + Granule - 1) / Granule * Granule;

// Plain data with constant initialisation and no destructor: blocks freed during the program's own
// teardown (static objects, the runtime's slot) still find it intact.
struct State {
    Slab* withRoom[Classes];
    Slab* kept;
    std::size_t keptCount;
    std::size_t slabs;
};
constinit State state{};

void Link(Slab* slab, std::size_t cls) {
    slab->prev = nullptr;
    slab->next = state.withRoom[cls];
    if (slab->next) slab->next->prev = slab;
    state.withRoom[cls] = slab;
    slab->hasRoom = true;
}

void Unlink(Slab* slab, std::size_t cls) {
    if (slab->prev)
        slab->prev->next = slab->next;
    else
        state.withRoom[cls] = slab->next;
    if (slab->next) slab->next->prev = slab->prev;
    slab->prev = slab->next = nullptr;
    slab->hasRoom = false;
}

Slab* NewSlab(std::size_t blockSize) {
    void* memory = nullptr;
    if (state.kept) {
        Slab* reused = state.kept;
        state.kept = reused->next;
        --state.keptCount;
        memory = reused;
    } else {
        memory = std::aligned_alloc(SlabBytes, SlabBytes);
        if (!memory) throw std::bad_alloc();
        ++state.slabs;
    }
    auto* slab = static_cast<Slab*>(memory);
    char* base = static_cast<char*>(memory);
    *slab = Slab{nullptr, nullptr, nullptr, base + HeaderBytes, base + SlabBytes, blockSize, 0, false};
    return slab;
}

void Retire(Slab* slab) {
    if (state.keptCount < KeptEmpty) {
        slab->next = state.kept;
        state.kept = slab;
        ++state.keptCount;
        return;
    }
    --state.slabs;
    std::free(slab);
}

bool Full(const Slab* slab) {
    return !slab->freeList && slab->bump + slab->blockSize > slab->end;
}

} // namespace

void* Allocate(std::size_t bytes) {
    if (FromHeap || bytes > MaxBlock) return ::operator new(bytes);
    const std::size_t cls = bytes == 0 ? 0 : (bytes - 1) / Granule;
    Slab* slab = state.withRoom[cls];
    if (!slab) {
        slab = NewSlab((cls + 1) * Granule);
        Link(slab, cls);
    }
    void* block;
    if (slab->freeList) {
        block = slab->freeList;
        slab->freeList = *static_cast<void**>(block);
    } else {
        block = slab->bump;
        slab->bump += slab->blockSize;
    }
    ++slab->live;
    if (Full(slab)) Unlink(slab, cls);
    return block;
}

void Free(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (FromHeap || bytes > MaxBlock) {
        ::operator delete(block);
        return;
    }
    const std::size_t cls = bytes == 0 ? 0 : (bytes - 1) / Granule;
    auto* slab = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(block) & ~(SlabBytes - 1));
    *static_cast<void**>(block) = slab->freeList;
    slab->freeList = block;
    --slab->live;
    if (slab->live == 0) {
        if (slab->hasRoom) Unlink(slab, cls);
        Retire(slab);
    } else if (!slab->hasRoom) {
        Link(slab, cls);
    }
}

std::size_t BytesHeld() {
    return state.slabs * SlabBytes;
}

} // namespace engine::small_blocks
