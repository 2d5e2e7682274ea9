// Handing freed heap memory back to the system.
#pragma once

#include <cstddef>

namespace engine {

// Returns the heap's free pages to the system. Start-up and a scene load free a great deal at once
// (the old scene, painting rasters, sound making); without this the process keeps them resident for
// good. Returns the bytes of resident memory given back when known (0 otherwise). Costs a few
// milliseconds: call it between frames, never per frame.
std::size_t ReturnFreedMemory();

// Large blocks (pictures, sound being made) get pages of their own, which go back to the system the
// moment the block is freed. The C library otherwise raises that threshold each time such a block is
// freed, and later large blocks stay in the heap, resident until the next trim.
void GiveLargeBlocksTheirOwnPages();

} // namespace engine
