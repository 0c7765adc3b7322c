// Raw storage of the engine's owning arrays (krArray1, kmArray2): raw blocks of
// the default memory slot, so only trivially copyable elements are stored.
#pragma once
#include <cstddef>

// Returns the block resized to bytes: a new block when block is null or not
// owned (the first keepBytes bytes copied over), else the reallocated block;
// null when memory runs out (an owned block is then left as it was).
void* krArrayResizeStorage(void* block, bool owned, std::size_t keepBytes, std::size_t bytes);
void krArrayFreeStorage(void* block);
