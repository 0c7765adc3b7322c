/*
 * Backs the container allocator with raw g_pMem blocks, obtained and freed under the same
 * krMEM_RAW kind.
 */
#include "core/krMemSTL.h"

#include <new>

void* krMemSTLAllocate(std::size_t size, std::size_t n, int slot, const char* file, int line)
{
    if (n == 0)
        n = 1;
    // The division tests size * n without forming the product, which could wrap to a small
    // request.
    if (size != 0 && n > static_cast<std::size_t>(-1) / size)
        throw std::bad_array_new_length();
    for (;;) {
        void* p = g_pMem ? g_pMem->Alloc(size, n, slot, krMEM_RAW, file, line) : nullptr;
        if (p)
            return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void krMemSTLDeallocate(void* p, const char* file, int line) noexcept
{
    if (p && g_pMem)
        g_pMem->Free(p, krMEM_RAW, file, line);
}
