// Allocator of the engine's and the game's standard containers: raw blocks
// of the memory manager, in the slot the container type names.
#pragma once
#include <cstddef>
#include <type_traits>

#include "core/krMem.h"

// Storage for n elements of the given size (at least one) through the memory
// manager with the raw kind. When the manager has nothing the installed
// new-handler runs and the request is retried; with no handler installed it
// throws std::bad_alloc, the one failure standard containers understand.
void* krMemSTLAllocate(std::size_t size, std::size_t n, int slot, const char* file, int line);
void krMemSTLDeallocate(void* p, const char* file, int line) noexcept;

template <class T, int Slot = krMEM_SLOT_DEFAULT>
class krMemSTLAllocator {
public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using is_always_equal = std::true_type;
    template <class U>
    struct rebind {
        using other = krMemSTLAllocator<U, Slot>;
    };

    krMemSTLAllocator() noexcept = default;
    template <class U>
    krMemSTLAllocator(const krMemSTLAllocator<U, Slot>&) noexcept
    {
    }

    T* allocate(std::size_t n) { return static_cast<T*>(krMemSTLAllocate(sizeof(T), n, Slot, __FILE__, __LINE__)); }
    void deallocate(T* p, std::size_t) noexcept { krMemSTLDeallocate(p, __FILE__, __LINE__); }

    template <class U>
    bool operator==(const krMemSTLAllocator<U, Slot>&) const noexcept
    {
        return true;
    }
};
