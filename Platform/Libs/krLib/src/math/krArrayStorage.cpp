/*
 * Allocates, resizes and frees the raw blocks behind the array templates.
 */
#include "math/krArrayStorage.h"

#include <cstring>

#include "core/krMem.h"

void* krArrayResizeStorage(void* block, bool owned, std::size_t keepBytes, std::size_t bytes)
{
    // Only an owned block is reallocated; a borrowed one is copied into a fresh block and left
    // untouched.
    if (block && owned)
        return krREALLOC(block, bytes, krMEM_SLOT_DEFAULT);
    void* fresh = krALLOC(bytes, 1, krMEM_SLOT_DEFAULT, krMEM_RAW);
    if (fresh && block && keepBytes)
        std::memcpy(fresh, block, keepBytes < bytes ? keepBytes : bytes);
    return fresh;
}

void krArrayFreeStorage(void* block)
{
    if (block)
        krFREE(block, krMEM_RAW);
}
