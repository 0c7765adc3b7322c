// Tracked memory manager: every allocation of the engine, the world framework
// and the game names a slot, a kind and its caller's source file and line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "core/krGlobals.h"
#include "core/krMemAllocator.h"
#include "core/krMemHashTable.h"
#include "core/krMemLock.h"

class krMemReportSink;
struct krMemThreadHeap;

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

// Each thread that allocates gets a heap of its own in the manager: free
// blocks and headers at hand, the blocks it registered and its share of the
// counters. Its requests touch only that heap; the manager's lock is taken to
// refill or drain it, for blocks of another thread, and by the getters and
// the report, which first fold every heap's counters into the slots. A heap
// draws its blocks and headers from pool chunks of its own (chunks cover whole
// cache lines), which the next thread takes over when it ends: two threads'
// caches never hand out blocks of one cache line.
class krMem {
public:
    // Creates the 33 slots, the block registry and the header pool, sets
    // g_pMem and configures the manager's own slots. When a part cannot be
    // created the manager stays unusable (every request fails) and g_pMem
    // is left as it was.
    krMem();
    // Usage report and banner to the debugger output, leak report, then the
    // pools go. Blocks still alive are not freed.
    ~krMem();
    krMem(const krMem&) = delete;
    krMem& operator=(const krMem&) = delete;

    void* Alloc(std::size_t size, std::size_t count, int slot, int kind, const char* file, int line);
    void Free(void* address, int kind, const char* file, int line);
    void* Realloc(void* address, std::size_t newSize, int slot, const char* file, int line);
    std::size_t GetCount(void* address, const char* file, int line);
    // Names a slot (null keeps the name) and reconfigures its pool. A pool
    // that still has blocks out keeps its chunks: a new block size is then
    // refused (reported, false); the same block size only takes the new
    // blocks per chunk.
    bool SetAllocator(int slot, const char* name, std::uint32_t blocksAtOnce, std::uint32_t blocksPerChunk,
                      std::uint32_t blockSize);
    // Writes the usage table; true when no slot holds a live block.
    bool Report(krMemReportSink* sink);

    void Lock();
    void Unlock();

    bool IsValid() const { return m_bValid; }
    // The getters fold the threads' counters and cached blocks in first.
    std::uint32_t GetCurrentBytes() const;
    std::uint32_t GetPeakBytes() const;
    const krMemAllocator* GetAllocator(int slot) const;
    const krMemPool* GetHeaderPool() const;
    std::uint32_t GetBlockCount() const;

private:
    friend struct krMemHeapOps;

    void AddBytes(std::uint32_t delta);
    // The requests with every check, report and fallback, under the full
    // lock; Alloc and Free handle the common case themselves first.
    void* AllocFull(std::size_t size, std::size_t count, int slot, int kind, const char* file, int line);
    void FreeFull(void* address, int kind, const char* file, int line);
    // Fills a new block's header and registers it (its storage is set).
    void Record(krMemBlock* block, void* address, std::size_t size, std::size_t count, std::uint32_t bytes, int slot,
                int kind, const char* file, int line);
    // Takes the books of a block whose header left the registry: its
    // storage goes back to the pool, the header to the header pool. Returns
    // the C-heap block the caller must free once out of the lock, or null.
    void* Forget(krMemBlock* block, void* address);

    std::uint32_t m_CurrentBytes = 0;
    std::uint32_t m_PeakBytes = 0;
    // Held in place: a request reaches its slot, the registry and the header
    // pool without going through pointers first.
    krMemLock m_Lock;
    bool m_bValid = false;
    krMemHashTable m_Table;
    krMemPool m_HeaderPool;
    krMemAllocator m_Slots[krMEM_SLOT_COUNT];
    krMemThreadHeap* m_pHeaps = nullptr; // the threads' heaps, under the lock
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

// Array creation idiom: a block of kind "array" whose header keeps the count.
template <class T>
T* krMemNewArray(int slot, std::size_t count, const char* file, int line)
{
    void* p = g_pMem->Alloc(sizeof(T), count, slot, krMEM_ARRAY, file, line);
    if (!p)
        return nullptr;
    T* items = static_cast<T*>(p);
    for (std::size_t i = 0; i < count; ++i)
        new (items + i) T();
    return items;
}

// Array release idiom: under the manager's lock, read the count, destroy that
// many elements and free the block.
template <class T>
void krMemDeleteArray(T* items, const char* file, int line)
{
    if (!items)
        return;
    g_pMem->Lock();
    std::size_t count = g_pMem->GetCount(items, file, line);
    if constexpr (!std::is_trivially_destructible_v<T>) {
        for (std::size_t i = count; i > 0; --i)
            items[i - 1].~T();
    }
    g_pMem->Free(items, krMEM_ARRAY, file, line);
    g_pMem->Unlock();
}

#define krNEW(slot, T, ...) ::krMemNew<T>((slot), __FILE__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define krDELETE(p) ::krMemDelete((p), __FILE__, __LINE__)
#define krNEW_ARRAY(slot, T, count) ::krMemNewArray<T>((slot), (count), __FILE__, __LINE__)
#define krDELETE_ARRAY(p) ::krMemDeleteArray((p), __FILE__, __LINE__)
#define krALLOC(size, count, slot, kind) g_pMem->Alloc((size), (count), (slot), (kind), __FILE__, __LINE__)
#define krFREE(p, kind) g_pMem->Free((p), (kind), __FILE__, __LINE__)
#define krREALLOC(p, size, slot) g_pMem->Realloc((p), (size), (slot), __FILE__, __LINE__)
