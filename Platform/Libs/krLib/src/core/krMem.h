// Tracked memory manager: every allocation of the engine, the world framework
// and the game names a slot, a kind and its caller's source file and line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "Port/win32/Win32Sync.h"

class krMemAllocator;
class krMemHashTable;
class krMemPool;
class krMemReportSink;

// Allocation kinds recorded in the block header.
constexpr int krMEM_OBJECT = 1;
constexpr int krMEM_ARRAY = 2;
constexpr int krMEM_RAW = 3;

constexpr int krMEM_SLOT_COUNT = 33;

// Slots named by the manager and by the engine modules that configure them.
constexpr int krMEM_SLOT_DEFAULT = 0;
constexpr int krMEM_SLOT_STRINGS = 16;
constexpr int krMEM_SLOT_UNICODE = 17;
constexpr int krMEM_SLOT_TREE = 18;
constexpr int krMEM_SLOT_INI = 19;
constexpr int krMEM_SLOT_GRAPH = 20;
constexpr int krMEM_SLOT_GRAPH_MESHES = 21;
constexpr int krMEM_SLOT_GRAPH_FONTS = 22;
constexpr int krMEM_SLOT_GRAPH_IMAGES = 23;
constexpr int krMEM_SLOT_OVERLAY = 27;
constexpr int krMEM_SLOT_OVERLAY_WIN32 = 28;
constexpr int krMEM_SLOT_LOCALISATION = 29;
constexpr int krMEM_SLOT_INPUT = 30;
constexpr int krMEM_SLOT_SOUND = 31;

class krMem {
public:
    krMem();
    ~krMem();
    krMem(const krMem&) = delete;
    krMem& operator=(const krMem&) = delete;

    void* Alloc(std::size_t size, std::size_t count, int slot, int kind, const char* file, int line);
    void Free(void* address, int kind, const char* file, int line);
    void* Realloc(void* address, std::size_t newSize, int slot, const char* file, int line);
    std::size_t GetCount(void* address, const char* file, int line);
    void SetAllocator(int slot, const char* name, std::uint32_t blocksAtOnce, std::uint32_t blocksPerChunk,
                      std::uint32_t blockSize);
    // Writes the usage table; true when no slot holds a live block.
    bool Report(krMemReportSink* sink);

    void Lock();
    void Unlock();

    std::uint32_t GetCurrentBytes() const { return m_CurrentBytes; }
    std::uint32_t GetPeakBytes() const { return m_PeakBytes; }
    const krMemAllocator* GetAllocator(int slot) const;

private:
    // (implementation details belong to the memory manager's sources)
    friend class krMemTestAccess;
    struct Impl;
    std::uint32_t m_CurrentBytes = 0;
    std::uint32_t m_PeakBytes = 0;
    krMemAllocator* m_pSlots[krMEM_SLOT_COUNT] = {};
    krMemHashTable* m_pTable = nullptr;
    krMemPool* m_pHeaderPool = nullptr;
    port::CRITICAL_SECTION m_Lock;
};

extern krMem* g_pMem;

// Object creation idiom: allocate in a slot, construct in place.
template <class T, class... Args>
T* krMemNew(int slot, const char* file, int line, Args&&... args)
{
    void* p = g_pMem->Alloc(sizeof(T), 1, slot, krMEM_OBJECT, file, line);
    return p ? new (p) T(std::forward<Args>(args)...) : nullptr;
}

// Object deletion idiom: run the (virtual) destructor, free the block.
template <class T>
void krMemDelete(T* object, const char* file, int line)
{
    if (!object)
        return;
    void* block;
    if constexpr (std::is_polymorphic_v<T>)
        block = dynamic_cast<void*>(object);
    else
        block = object;
    object->~T();
    g_pMem->Free(block, krMEM_OBJECT, file, line);
}

#define krNEW(slot, T, ...) ::krMemNew<T>((slot), __FILE__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define krDELETE(p) ::krMemDelete((p), __FILE__, __LINE__)
#define krALLOC(size, count, slot, kind) g_pMem->Alloc((size), (count), (slot), (kind), __FILE__, __LINE__)
#define krFREE(p, kind) g_pMem->Free((p), (kind), __FILE__, __LINE__)
#define krREALLOC(p, size, slot) g_pMem->Realloc((p), (size), (slot), __FILE__, __LINE__)
