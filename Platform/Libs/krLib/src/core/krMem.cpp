#include "core/krMem.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

#if defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "Port/win32/Win32Debug.h"
#include "core/krErrorRegistry.h"
#include "core/krMemAllocator.h"
#include "core/krMemHashTable.h"
#include "core/krMemReportSink.h"

// The requests update neighbouring counters that the next request reads
// back at once: packed into vector registers, the reads wait for the stores
// to drain instead of being forwarded from them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-tree-slp-vectorize")
#endif

krMem* g_pMem = nullptr;

namespace {

// Headers come from a pool of their own, sized from the header itself.
constexpr std::uint32_t kHeaderBlockSize = krMemRound16(sizeof(krMemBlock));
constexpr std::uint32_t kHeadersPerChunk = 128;

class krMemGuard {
public:
    explicit krMemGuard(krMem* mem) : m_pMem(mem) { m_pMem->Lock(); }
    ~krMemGuard() { m_pMem->Unlock(); }
    krMemGuard(const krMemGuard&) = delete;
    krMemGuard& operator=(const krMemGuard&) = delete;

private:
    krMem* m_pMem;
};

// Element size x count as the header's 32-bit byte count; false when it does
// not fit (the rounded total must fit as well).
bool BlockBytes(std::size_t size, std::size_t count, std::uint32_t* bytes)
{
    // Size and count are kept in 32 bits each, even when the other is 0.
    std::size_t product;
    if ((size | count) > 0xFFFFFFFFu || __builtin_mul_overflow(size, count, &product) ||
        product > krMEM_MAX_BLOCK_BYTES)
        return false;
    *bytes = static_cast<std::uint32_t>(product);
    return true;
}

void AddStatBytes(krMemStats& stats, std::uint32_t delta)
{
    stats.m_CurrentBytes += delta;
    if (stats.m_CurrentBytes > stats.m_PeakBytes)
        stats.m_PeakBytes = stats.m_CurrentBytes;
}

unsigned long long AddressText(const void* address)
{
    return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address));
}

const char* FileOrUnknown(const char* file) { return file ? file : "??"; }

// Blocks or headers a thread heap takes from the pools at a refill, and the
// number above which it gives the surplus back.
constexpr std::uint32_t kCacheFill = 64;
constexpr std::uint32_t kCacheMax = 128;

// A thread heap's slot that has not yet taken its pool's block size: above
// every block total (those are at most krMEM_MAX_BLOCK_BYTES).
constexpr std::uint32_t krMEM_NOT_READY = 0xFFFFFFFFu;
static_assert(krMEM_MAX_BLOCK_BYTES < krMEM_NOT_READY);

// Tells the threads apart: a heap keeps its thread's address of it.
thread_local char t_Tag;

} // namespace

// One slot's part of a thread heap: free blocks of the slot's pool at hand
// and the thread's share of the slot's counters since they were last folded
// into the slot.
struct krMemHeapSlot {
    void* m_pFree = nullptr;
    std::uint32_t m_Cached = 0;
    std::uint32_t m_BlockSize = 0; // the pool's block size once ready, 0 before
    // The pool's block size as well once ready, above every request before:
    // a request larger than it is a C-heap block. Set back when the cache
    // goes back to the pool.
    std::uint32_t m_HeapAbove = krMEM_NOT_READY;
    std::uint64_t m_NumberBase = 0; // the slot's allocation count at the last fold
    // The next block's allocation number: the allocations since the fold
    // are m_Number - m_NumberBase, and the live blocks they added those
    // minus m_Frees (an allocation then counts once, not twice).
    std::uint64_t m_Number = 0;
    std::int64_t m_Frees = 0;
    std::int64_t m_Bytes = 0;
    std::int64_t m_PeakBytes = 0; // highest m_Bytes reached since the last fold
    std::int64_t m_HeapBytes = 0; // C-heap storage, for the pool's books
    std::int64_t m_HeapPeak = 0;
};

// Each heap covers whole cache lines of its own: its owner writes its lock
// and counters at every request.
struct alignas(64) krMemThreadHeap {
    std::atomic<krMem*> m_pMem{nullptr}; // null once the manager let it go
    // The same while its owner may enter it without a shared lock (the
    // system offers the barrier the visitors need), else null: the fast
    // paths' one check.
    std::atomic<krMem*> m_pSoloMem{nullptr};
    const char* m_pThread = nullptr; // the owning thread's tag
    // The owner enters without interlocked instructions; another thread
    // (holding the manager's lock) enters as a visitor.
    krMemLock m_Lock;
    krMemHashTable m_Table; // the blocks this thread allocated
    void* m_pHeaders = nullptr;
    std::uint32_t m_CachedHeaders = 0;
    std::int64_t m_Bytes = 0;
    std::int64_t m_PeakBytes = 0;
    krMemHeapSlot m_Slots[krMEM_SLOT_COUNT];
    krMemThreadHeap* m_pNextInMem = nullptr;
    krMemThreadHeap* m_pNextOfThread = nullptr;
};

namespace {

// The heaps of the calling thread, one per manager it used; at thread exit
// each one goes back to its manager.
struct krMemThreadHeaps {
    krMemThreadHeap* m_pFirst = nullptr;
    ~krMemThreadHeaps();
};

// The heap of the manager the thread used last: the requests' way in. The
// heaps themselves are found through t_Heaps.
[[gnu::tls_model("initial-exec")]] thread_local krMemThreadHeap* t_pHeap = nullptr;
thread_local bool t_bExited = false;
thread_local krMemThreadHeaps t_Heaps;

// Orders a thread's exit against a manager's destruction: whichever comes
// second finds the heap already handed over.
std::mutex s_HeapsMutex;

void DestroyHeap(krMemThreadHeap* heap)
{
    heap->~krMemThreadHeap();
    std::free(heap);
}

} // namespace

// The thread heaps' work, with access to the manager's insides. A thread
// works in its own heap under the heap's lock alone (Alloc, Free, AllocSlow,
// FreeOther); everything that touches the pools, the manager's books or
// another thread's heap runs under the manager's lock, and enters another
// thread's heap as a visitor on top of it.
struct krMemHeapOps {
    static bool IsOwn(const krMemThreadHeap* heap) { return heap->m_pThread == &t_Tag; }

    // A visitor enters another thread's heap; the owner holding the
    // manager's lock needs not (visitors hold it too).
    static void Visit(krMemThreadHeap* heap)
    {
        if (!IsOwn(heap))
            heap->m_Lock.Enter();
    }
    static void EndVisit(krMemThreadHeap* heap)
    {
        if (!IsOwn(heap))
            heap->m_Lock.Leave();
    }

    // Counts a new block's bytes in its slot and its heap, with their peaks.
    [[gnu::always_inline]] static void CountBytes(krMemThreadHeap* heap, krMemHeapSlot& hs, std::int64_t bytes)
    {
        hs.m_Bytes += bytes;
        if (hs.m_Bytes > hs.m_PeakBytes)
            hs.m_PeakBytes = hs.m_Bytes;
        heap->m_Bytes += bytes;
        if (heap->m_Bytes > heap->m_PeakBytes)
            heap->m_PeakBytes = heap->m_Bytes;
    }

    // Takes a header from the heap's cache (there is one), fills it for a
    // block whose storage is set, counts the block and registers it.
    [[gnu::always_inline]] static void Register(krMemThreadHeap* heap, krMemHeapSlot& hs, void* address,
                                                std::uint32_t storage, std::size_t size, std::size_t count,
                                                std::uint32_t bytes, int slot, int kind, const char* file, int line)
    {
        auto* block = static_cast<krMemBlock*>(heap->m_pHeaders);
        heap->m_pHeaders = *static_cast<void**>(heap->m_pHeaders);
        --heap->m_CachedHeaders;
        const std::uint64_t number = hs.m_Number++;
        CountBytes(heap, hs, bytes);
        block->Fill(static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(count),
                    krMemBlock::MakeTag(number, kind, slot), file ? file : "??", line, storage);
        block->m_pAddress = address;
        heap->m_Table.Insert(block);
    }

    // A block for the request from the heap's caches or, for a C-heap
    // block, from the C heap; null when a cache lacks a block or a header,
    // the slot is not ready or the C heap refuses (nothing changed then).
    static void* TryAlloc(krMemThreadHeap* heap, std::size_t size, std::size_t count, std::uint32_t bytes, int slot,
                          int kind, const char* file, int line)
    {
        krMemHeapSlot& hs = heap->m_Slots[slot];
        const std::uint32_t total = krMemRound16(bytes);
        if (hs.m_HeapAbove == krMEM_NOT_READY || !heap->m_pHeaders) [[unlikely]]
            return nullptr;
        void* address;
        std::uint32_t storage;
        if (hs.m_BlockSize != 0 && total <= hs.m_BlockSize) {
            address = hs.m_pFree;
            if (!address) [[unlikely]]
                return nullptr;
            hs.m_pFree = *static_cast<void**>(address);
            --hs.m_Cached;
            storage = krMEM_POOL_BLOCK;
        } else {
            address = std::malloc(total);
            if (!address) [[unlikely]]
                return nullptr;
            storage = total;
            AddHeapBytes(hs, total);
        }
        Register(heap, hs, address, storage, size, count, bytes, slot, kind, file, line);
        return address;
    }

    static void AddHeapBytes(krMemHeapSlot& hs, std::uint32_t total)
    {
        hs.m_HeapBytes += total;
        if (hs.m_HeapBytes > hs.m_HeapPeak)
            hs.m_HeapPeak = hs.m_HeapBytes;
    }

    // Alloc's fast path for a request that fits its slot's pool block,
    // entered in the heap: a cached block and header, or AllocEntered.
    [[gnu::noinline]] static void* AllocPooled(krMemThreadHeap* heap, std::size_t size, std::size_t count, int slot,
                                               int kind, const char* file, int line)
    {
        krMemHeapSlot& hs = heap->m_Slots[slot];
        void* address = hs.m_pFree;
        if (!address || !heap->m_pHeaders) [[unlikely]]
            return AllocEntered(heap, size, count, slot, kind, file, line);
        hs.m_pFree = *static_cast<void**>(address);
        --hs.m_Cached;
        Register(heap, hs, address, krMEM_POOL_BLOCK, size, count, static_cast<std::uint32_t>(size * count), slot, kind,
                 file, line);
        heap->m_Lock.LeaveSolo();
        return address;
    }

    // The rest of Alloc's fast path, entered in the heap: a C-heap block
    // (a slot without a pool, or a request larger than its block) when the
    // slot is ready and a header is at hand; anything else leaves and goes
    // on in the slow path. The parameters are Alloc's with the heap in the
    // manager's place, so Alloc reaches it by a plain jump. The header is
    // taken and filled before the C heap is asked, so that little has to
    // outlive that call; a refusal puts it back unchanged.
    [[gnu::noinline]] static void* AllocEntered(krMemThreadHeap* heap, std::size_t size, std::size_t count, int slot,
                                                int kind, const char* file, int line)
    {
        krMemHeapSlot* hs = &heap->m_Slots[slot];
        const auto bytes = static_cast<std::uint32_t>(size * count); // checked by Alloc
        const std::uint32_t total = krMemRound16(bytes);
        auto* block = static_cast<krMemBlock*>(heap->m_pHeaders);
        // A request of 0 bytes, whatever its slot, takes the slow path.
        if (block && total > hs->m_HeapAbove) [[likely]] {
            heap->m_pHeaders = *reinterpret_cast<void**>(block);
            --heap->m_CachedHeaders;
            block->Fill(static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(count),
                        krMemBlock::MakeTag(hs->m_Number, kind, slot), file ? file : "??", line, total);
            void* address = std::malloc(total);
            // The books are read back from the header: nothing but the heap,
            // its slot, the header and the address need to survive the call.
            std::atomic_signal_fence(std::memory_order_seq_cst);
            if (address) [[likely]] {
                block->m_pAddress = address;
                ++hs->m_Number;
                CountBytes(heap, *hs, static_cast<std::int64_t>(block->m_Size) * block->m_Count);
                AddHeapBytes(*hs, block->m_Storage);
                heap->m_Table.Insert(block);
                heap->m_Lock.LeaveSolo();
                return address;
            }
            // The request again from its header, which goes back.
            size = block->m_Size;
            count = block->m_Count;
            slot = block->GetSlot();
            kind = block->GetKind();
            file = block->m_pFile;
            line = block->m_Line;
            *reinterpret_cast<void**>(block) = heap->m_pHeaders;
            heap->m_pHeaders = block;
            ++heap->m_CachedHeaders;
        }
        krMem* mem = heap->m_pMem.load(std::memory_order_relaxed); // read while the heap is entered
        heap->m_Lock.LeaveSolo();
        return AllocSlow(mem, size, count, slot, kind, file, line);
    }

    // Takes the books of a block that left the heap's table: header and
    // pool block back to the caches. Returns the C-heap block to free, or
    // null.
    static void* Release(krMemThreadHeap* heap, krMemBlock* block, void* address)
    {
        krMemHeapSlot& hs = heap->m_Slots[block->GetSlot()];
        const std::int64_t bytes = static_cast<std::int64_t>(block->m_Size) * block->m_Count;
        ++hs.m_Frees;
        hs.m_Bytes -= bytes;
        heap->m_Bytes -= bytes;
        const std::uint32_t storage = block->m_Storage;
        *reinterpret_cast<void**>(block) = heap->m_pHeaders;
        heap->m_pHeaders = block;
        ++heap->m_CachedHeaders;
        if (storage == krMEM_POOL_BLOCK) [[likely]] {
            *static_cast<void**>(address) = hs.m_pFree;
            hs.m_pFree = address;
            ++hs.m_Cached;
            return nullptr;
        }
        hs.m_HeapBytes -= storage;
        return address;
    }

    static bool Overfull(const krMemThreadHeap* heap, int slot)
    {
        return heap->m_Slots[slot].m_Cached > kCacheMax || heap->m_CachedHeaders > kCacheMax;
    }

    // Adds the heap's counters to the slots' and the manager's, and starts
    // them again from zero. A peak is the books at the last fold plus the
    // highest the heap's change rose to since: exact while one thread works
    // between two folds.
    static void Fold(krMem* mem, krMemThreadHeap* heap)
    {
        for (int s = 0; s < krMEM_SLOT_COUNT; ++s) {
            krMemHeapSlot& hs = heap->m_Slots[s];
            krMemStats& stats = mem->m_Slots[s].GetStats();
            if (hs.m_PeakBytes > 0 && stats.m_CurrentBytes + hs.m_PeakBytes > stats.m_PeakBytes)
                stats.m_PeakBytes = static_cast<std::uint32_t>(stats.m_CurrentBytes + hs.m_PeakBytes);
            stats.m_CurrentBytes = static_cast<std::uint32_t>(stats.m_CurrentBytes + hs.m_Bytes);
            const std::uint64_t allocs = hs.m_Number - hs.m_NumberBase;
            stats.m_LiveCount = static_cast<std::uint32_t>(stats.m_LiveCount + allocs - hs.m_Frees);
            stats.m_AllocCount += allocs;
            mem->m_Slots[s].GetPool().FoldHeapBytes(hs.m_HeapBytes, hs.m_HeapPeak);
            hs.m_Frees = hs.m_Bytes = hs.m_PeakBytes = hs.m_HeapBytes = hs.m_HeapPeak = 0;
            hs.m_NumberBase = hs.m_Number = stats.m_AllocCount;
        }
        if (heap->m_PeakBytes > 0 && mem->m_CurrentBytes + heap->m_PeakBytes > mem->m_PeakBytes)
            mem->m_PeakBytes = static_cast<std::uint32_t>(mem->m_CurrentBytes + heap->m_PeakBytes);
        mem->m_CurrentBytes = static_cast<std::uint32_t>(mem->m_CurrentBytes + heap->m_Bytes);
        heap->m_Bytes = heap->m_PeakBytes = 0;
    }

    // Gives the deepest blocks of a cache back to a pool, keeping the first
    // `keep`. They go in their order, so the pool hands out the most recently
    // released block first as before.
    static void GiveBack(krMemPool& pool, void** list, std::uint32_t* cached, std::uint32_t keep)
    {
        if (*cached <= keep)
            return;
        void** link = list;
        for (std::uint32_t i = 0; i < keep; ++i)
            link = static_cast<void**>(*link);
        void* reversed = nullptr;
        for (void* block = *link; block;) {
            void* next = *static_cast<void**>(block);
            *static_cast<void**>(block) = reversed;
            reversed = block;
            block = next;
        }
        *link = nullptr;
        *cached = keep;
        while (reversed) {
            void* next = *static_cast<void**>(reversed);
            pool.PushBlock(reversed);
            reversed = next;
        }
    }
    static void DrainSlot(krMem* mem, krMemThreadHeap* heap, int slot, std::uint32_t keep)
    {
        krMemHeapSlot& hs = heap->m_Slots[slot];
        GiveBack(mem->m_Slots[slot].GetPool(), &hs.m_pFree, &hs.m_Cached, keep);
    }
    static void DrainHeaders(krMem* mem, krMemThreadHeap* heap, std::uint32_t keep)
    {
        GiveBack(mem->m_HeaderPool, &heap->m_pHeaders, &heap->m_CachedHeaders, keep);
    }
    // Every cached block and header back to the pools; the slots' block
    // sizes are read again at the next refill.
    static void Drain(krMem* mem, krMemThreadHeap* heap)
    {
        for (int s = 0; s < krMEM_SLOT_COUNT; ++s) {
            DrainSlot(mem, heap, s, 0);
            heap->m_Slots[s].m_HeapAbove = krMEM_NOT_READY;
            heap->m_Slots[s].m_BlockSize = 0;
        }
        DrainHeaders(mem, heap, 0);
    }

    // Fills an empty cache of the heap from a pool: blocks of one chunk
    // that only this heap's caches draw on, so no other thread's cache hands
    // out a block of the same cache line (a release writes into its block:
    // two threads working in one line would pass it back and forth).
    static void Fill(krMemThreadHeap* heap, krMemPool& pool, void** list, std::uint32_t* cached)
    {
        *cached += pool.TakeBlocks(heap, list, kCacheFill);
    }

    // Every heap's counters into the books and their caches back to the
    // pools: the getters' and the report's view is then exact.
    static void SyncAll(krMem* mem)
    {
        for (krMemThreadHeap* heap = mem->m_pHeaps; heap; heap = heap->m_pNextInMem) {
            Visit(heap);
            Fold(mem, heap);
            Drain(mem, heap);
            EndVisit(heap);
        }
    }

    // The calling thread's heap in the manager, made on first use; null once
    // the thread is exiting or when the C heap refuses. Heaps of managers
    // that are gone are freed on the way.
    static krMemThreadHeap* HeapOf(krMem* mem)
    {
        if (t_bExited)
            return nullptr;
        krMemThreadHeap* found = nullptr;
        for (krMemThreadHeap** link = &t_Heaps.m_pFirst; *link;) {
            krMemThreadHeap* heap = *link;
            krMem* owner = heap->m_pMem.load(std::memory_order_acquire);
            if (!owner) {
                *link = heap->m_pNextOfThread;
                DestroyHeap(heap);
                continue;
            }
            if (owner == mem)
                found = heap;
            link = &heap->m_pNextOfThread;
        }
        if (!found) {
            void* storage = std::aligned_alloc(alignof(krMemThreadHeap), sizeof(krMemThreadHeap));
            if (storage) {
                found = new (storage) krMemThreadHeap;
                if (!found->m_Table.IsValid()) {
                    DestroyHeap(found);
                    found = nullptr;
                }
            }
            if (found) {
                found->m_pThread = &t_Tag;
                const bool solo = found->m_Lock.MakeSoloOwner();
                found->m_pMem.store(mem, std::memory_order_relaxed);
                found->m_pSoloMem.store(solo ? mem : nullptr, std::memory_order_relaxed);
                found->m_pNextOfThread = t_Heaps.m_pFirst;
                t_Heaps.m_pFirst = found;
                found->m_pNextInMem = mem->m_pHeaps;
                mem->m_pHeaps = found;
            }
        }
        t_pHeap = found;
        return found;
    }

    // The calling thread's heap in the manager if it has one (made by none).
    static krMemThreadHeap* OwnHeap(krMem* mem)
    {
        for (krMemThreadHeap* heap = mem->m_pHeaps; heap; heap = heap->m_pNextInMem)
            if (IsOwn(heap))
                return heap;
        return nullptr;
    }

    // The header of an address in any table, or null; *count gets its count.
    static bool FindCount(krMem* mem, const void* address, std::size_t* count)
    {
        if (const krMemBlock* block = mem->m_Table.Find(address)) {
            *count = block->m_Count;
            return true;
        }
        for (krMemThreadHeap* heap = mem->m_pHeaps; heap; heap = heap->m_pNextInMem) {
            Visit(heap);
            const krMemBlock* block = heap->m_Table.Find(address);
            if (block)
                *count = block->m_Count;
            EndVisit(heap);
            if (block)
                return true;
        }
        return false;
    }

    // Moves the header of an address from a thread heap into the manager's
    // own table, whose blocks the manager's books hold (the heap's counters
    // are folded first, so they hold the block already). False when no
    // table has it.
    static bool Adopt(krMem* mem, const void* address)
    {
        if (mem->m_Table.Find(address))
            return true;
        // The own heap first: most blocks go back where they came from.
        krMemThreadHeap* own = OwnHeap(mem);
        if (own && MoveOut(mem, own, address))
            return true;
        for (krMemThreadHeap* heap = mem->m_pHeaps; heap; heap = heap->m_pNextInMem) {
            if (heap == own)
                continue;
            Visit(heap);
            const bool moved = MoveOut(mem, heap, address);
            EndVisit(heap);
            if (moved)
                return true;
        }
        return false;
    }
    static bool MoveOut(krMem* mem, krMemThreadHeap* heap, const void* address)
    {
        krMemBlock* block = heap->m_Table.Take(address);
        if (!block)
            return false;
        // Folded, the manager's books hold the block and the heap's counters
        // start again without it.
        Fold(mem, heap);
        mem->m_Table.Insert(block);
        return true;
    }

    // Past the fast path: the heap entered whatever the situation, C-heap
    // blocks included; then the refill.
    [[gnu::noinline]] static void* AllocSlow(krMem* mem, std::size_t size, std::size_t count, int slot, int kind,
                                             const char* file, int line)
    {
        const auto bytes = static_cast<std::uint32_t>(size * count); // checked by Alloc
        krMemThreadHeap* heap = t_pHeap;
        if (heap && heap->m_pMem.load(std::memory_order_relaxed) == mem) {
            heap->m_Lock.Enter();
            void* address = TryAlloc(heap, size, count, bytes, slot, kind, file, line);
            heap->m_Lock.Leave();
            if (address)
                return address;
        }
        return AllocRefill(mem, size, count, bytes, slot, kind, file, line);
    }

    // Past the fast path: a block of the thread's own heap released
    // whatever the situation, C-heap blocks included; any other address
    // takes the full release.
    [[gnu::noinline]] static void FreeOther(krMem* mem, void* address, int kind, const char* file, int line)
    {
        if (!mem->m_bValid)
            return;
        krMemThreadHeap* heap = t_pHeap;
        if (heap && heap->m_pMem.load(std::memory_order_relaxed) == mem) {
            heap->m_Lock.Enter();
            krMemBlock* block = heap->m_Table.Take(address);
            void* cheap = nullptr;
            int slot = 0;
            bool overfull = false;
            if (block) {
                slot = block->GetSlot();
                cheap = Release(heap, block, address);
                overfull = Overfull(heap, slot);
            }
            heap->m_Lock.Leave();
            if (block) {
                std::free(cheap);
                if (overfull)
                    Trim(mem, heap, slot);
                return;
            }
        }
        FreeSlow(mem, address, kind, file, line);
    }

    static void* AllocRefill(krMem* mem, std::size_t size, std::size_t count, std::uint32_t bytes, int slot, int kind,
                             const char* file, int line)
    {
        void* address = nullptr;
        {
            krMemGuard guard(mem);
            krMemThreadHeap* heap = HeapOf(mem);
            if (heap) {
                krMemHeapSlot& hs = heap->m_Slots[slot];
                krMemPool& pool = mem->m_Slots[slot].GetPool();
                Fold(mem, heap); // the allocation numbers go on from the slot's
                if (hs.m_HeapAbove == krMEM_NOT_READY) {
                    hs.m_BlockSize = pool.GetBlockSize();
                    hs.m_HeapAbove = hs.m_BlockSize;
                }
                if (!hs.m_pFree && hs.m_BlockSize != 0 && krMemRound16(bytes) <= hs.m_BlockSize)
                    Fill(heap, pool, &hs.m_pFree, &hs.m_Cached);
                if (!heap->m_pHeaders)
                    Fill(heap, mem->m_HeaderPool, &heap->m_pHeaders, &heap->m_CachedHeaders);
                address = TryAlloc(heap, size, count, bytes, slot, kind, file, line);
            }
        }
        // Without a heap, or when a pool or the C heap refuses: the full
        // request, which reports the failure.
        return address ? address : mem->AllocFull(size, count, slot, kind, file, line);
    }

    static void FreeSlow(krMem* mem, void* address, int kind, const char* file, int line)
    {
        if (!mem->m_bValid)
            return;
        krMemGuard guard(mem);
        Adopt(mem, address);
        mem->FreeFull(address, kind, file, line); // reports an unknown address
    }

    // Frees the C-heap block of a release (if any), then trims the caches.
    [[gnu::noinline]] static void FreeTrim(krMem* mem, krMemThreadHeap* heap, int slot, void* cheap)
    {
        std::free(cheap);
        Trim(mem, heap, slot);
    }

    // Gives the surplus of a cache back after a release filled it: to the
    // free lists of the heap's own chunks, where its next refill finds it.
    [[gnu::noinline]] static void Trim(krMem* mem, krMemThreadHeap* heap, int slot)
    {
        krMemGuard guard(mem);
        if (heap->m_pMem.load(std::memory_order_relaxed) != mem)
            return;
        if (heap->m_Slots[slot].m_Cached > kCacheMax)
            DrainSlot(mem, heap, slot, kCacheFill);
        if (heap->m_CachedHeaders > kCacheMax)
            DrainHeaders(mem, heap, kCacheFill);
    }

    // Hands a heap back to its manager (under its lock, with the heap
    // visited): counters folded, caches drained, its chunks free for the
    // next thread's caches, blocks into the manager's table, unlinked. The
    // heap is not touched afterwards but by its thread.
    static void Detach(krMem* mem, krMemThreadHeap* heap)
    {
        Fold(mem, heap);
        Drain(mem, heap);
        for (krMemAllocator& slot : mem->m_Slots)
            slot.GetPool().Disown(heap);
        mem->m_HeaderPool.Disown(heap);
        heap->m_Table.MoveAllTo(mem->m_Table);
        for (krMemThreadHeap** link = &mem->m_pHeaps; *link; link = &(*link)->m_pNextInMem)
            if (*link == heap) {
                *link = heap->m_pNextInMem;
                break;
            }
    }
};

namespace {

krMemThreadHeaps::~krMemThreadHeaps()
{
    t_bExited = true;
    t_pHeap = nullptr;
    std::lock_guard<std::mutex> lock(s_HeapsMutex);
    while (m_pFirst) {
        krMemThreadHeap* heap = m_pFirst;
        m_pFirst = heap->m_pNextOfThread;
        if (krMem* mem = heap->m_pMem.load(std::memory_order_acquire)) {
            mem->Lock();
            krMemHeapOps::Detach(mem, heap);
            mem->Unlock();
        }
        DestroyHeap(heap);
    }
}

} // namespace

krMem::krMem() : m_HeaderPool(kHeaderBlockSize, kHeadersPerChunk)
{
    for (int i = 0; i < krMEM_SLOT_COUNT; ++i)
        m_Slots[i].SetSlot(i);
    if (!m_Table.IsValid())
        return;
    m_bValid = true;
    g_pMem = this;
    m_Lock.MakeSoloOwner();

    SetAllocator(krMEM_SLOT_DEFAULT, "Default", 64, 64, 0);
    SetAllocator(krMEM_SLOT_STRINGS, "Strings", 64, 16, 64);
    SetAllocator(krMEM_SLOT_UNICODE, "UNICODE Str", 64, 16, 48);
    SetAllocator(krMEM_SLOT_TREE, "Tree", 64, 16, 32);
    SetAllocator(krMEM_SLOT_INI, "Ini", 64, 16, 16);
}

krMem::~krMem()
{
    if (m_bValid) {
        // The threads' heaps come back first, their blocks with them, so the
        // report and the leak list see everything.
        std::lock_guard<std::mutex> lock(s_HeapsMutex);
        krMemGuard guard(this);
        while (m_pHeaps) {
            krMemThreadHeap* heap = m_pHeaps;
            krMemHeapOps::Visit(heap);
            krMemHeapOps::Detach(this, heap);
            krMemHeapOps::EndVisit(heap);
            heap->m_pSoloMem.store(nullptr, std::memory_order_relaxed);
            heap->m_pMem.store(nullptr, std::memory_order_release); // its thread frees it
        }
    }
    if (m_bValid) {
        if (Report(nullptr)) {
            port::OutputDebugStringA("***********************\n");
            port::OutputDebugStringA("* MEMORY : OK         *\n");
            port::OutputDebugStringA("***********************\n");
        } else {
            port::OutputDebugStringA("!!!!!!!!!!!!!!!!!!!!!!!\n");
            port::OutputDebugStringA("! MEMORY : ERROR      !\n");
            port::OutputDebugStringA("!!!!!!!!!!!!!!!!!!!!!!!\n");
        }
    }
    m_bValid = false;
    m_Table.Shutdown(); // runs the leak report while the headers still exist
    if (g_pMem == this)
        g_pMem = nullptr;
}

void krMemLock::EnterContended()
{
    for (unsigned attempt = 0;; ++attempt) {
        int expected = kFree;
        if (m_State.load(std::memory_order_relaxed) == kFree &&
            m_State.compare_exchange_weak(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed))
            return;
        if (attempt < 64)
            __builtin_ia32_pause();
        else if (attempt < 128)
            std::this_thread::yield();
        else // 1 us, doubling up to about 1 ms
            std::this_thread::sleep_for(std::chrono::microseconds(1u << (attempt - 128 < 10 ? attempt - 128 : 10)));
    }
}

bool krMemLock::MakeSoloOwner()
{
#if defined(__linux__)
    static const bool s_bBarrier = syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
    if (!s_bBarrier)
        return false;
    m_Solo.store(Self(), std::memory_order_release);
    return true;
#else
    return false;
#endif
}

void krMemLock::EnterVisitor(const void* self)
{
    if (!m_Solo.load(std::memory_order_acquire) || m_bRetired.load(std::memory_order_acquire)) {
        EnterLocked(self);
        return;
    }
    m_Visitors.fetch_add(1, std::memory_order_seq_cst);
#if defined(__linux__)
    // Every thread passes a full barrier: the solo owner either sees this
    // visitor or has made its busy mark visible to it.
    syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
#endif
    for (unsigned attempt = 0; m_SoloBusy.load(std::memory_order_acquire) != 0; ++attempt) {
        if (attempt < 64)
            __builtin_ia32_pause();
        else
            std::this_thread::yield();
    }
    // A thread that keeps coming retires the solo mode: the owner keeps
    // taking the spin lock (the extra count never goes), and visitors stop
    // paying for the barrier.
    if (m_Visits.fetch_add(1, std::memory_order_relaxed) + 1 == kVisitsBeforeRetiring) {
        m_Visitors.fetch_add(1, std::memory_order_seq_cst);
        m_bRetired.store(true, std::memory_order_release);
    }
    EnterLocked(self);
    m_bCounted = true;
}

void krMem::Lock() { m_Lock.Enter(); }
void krMem::Unlock() { m_Lock.Leave(); }

const krMemAllocator* krMem::GetAllocator(int slot) const
{
    if (slot < 0 || slot >= krMEM_SLOT_COUNT)
        return nullptr;
    GetHeaderPool();
    return &m_Slots[slot];
}

// Every registered block holds one header, and only those do.
std::uint32_t krMem::GetBlockCount() const { return GetHeaderPool()->GetLiveBlocks(); }

const krMemPool* krMem::GetHeaderPool() const
{
    if (m_bValid) {
        auto* self = const_cast<krMem*>(this);
        krMemGuard guard(self);
        krMemHeapOps::SyncAll(self);
    }
    return &m_HeaderPool;
}

std::uint32_t krMem::GetCurrentBytes() const
{
    GetHeaderPool();
    return m_CurrentBytes;
}

std::uint32_t krMem::GetPeakBytes() const
{
    GetHeaderPool();
    return m_PeakBytes;
}

void krMem::AddBytes(std::uint32_t delta)
{
    m_CurrentBytes += delta;
    if (m_CurrentBytes > m_PeakBytes)
        m_PeakBytes = m_CurrentBytes;
}

namespace {

// The reports of refused requests, kept out of the requests' own code.
[[gnu::cold, gnu::noinline]] void ReportBadSlot(const char* file, int line, int slot)
{
    krREPORT(krERR_MEMORY_SLOT, "%s(%d) : Request for allocation failed. No allocator %d", file, line, slot);
}

[[gnu::cold, gnu::noinline]] void ReportTooLarge(const char* file, int line, std::size_t size, std::size_t count)
{
    krREPORT(krERR_MEMORY_SLOT, "%s(%d) : Request for allocation failed. Size %zu x %zu is too large", file, line, size,
             count);
}

[[gnu::cold, gnu::noinline]] void ReportNoHeader(const char* file, int line)
{
    krREPORT(krERR_MEMORY, "%s(%d) : can't get a memory block", file, line);
}

[[gnu::cold, gnu::noinline]] void ReportOutOfMemory(const char* file, int line, std::uint32_t total)
{
    krREPORT(krERR_MEMORY_SLOT, "%s(%d) : Request for allocation failed. Out of memory (need %d)", file, line,
             static_cast<int>(total));
}

[[gnu::cold, gnu::noinline]] void ReportUnknown(const char* file, int line, const void* address)
{
    krREPORT(krERR_MEMORY, "%s(%d) : Address %llX not found in hash table", file, line, AddressText(address));
}

} // namespace

inline void krMem::Record(krMemBlock* block, void* address, std::size_t size, std::size_t count, std::uint32_t bytes,
                          int slot, int kind, const char* file, int line)
{
    krMemStats& stats = m_Slots[slot].GetStats();
    block->m_Size = static_cast<std::uint32_t>(size);
    block->m_Count = static_cast<std::uint32_t>(count);
    block->m_pFile = file;
    block->m_Line = line;
    block->SetTag(stats.m_AllocCount, kind, slot);
    block->m_pAddress = address;
    AddStatBytes(stats, bytes);
    ++stats.m_AllocCount;
    ++stats.m_LiveCount;
    AddBytes(bytes);
    m_Table.Insert(block);
}

inline void* krMem::Forget(krMemBlock* block, void* address)
{
    const std::uint32_t bytes = block->m_Size * block->m_Count;
    m_CurrentBytes -= bytes;
    krMemAllocator& allocator = m_Slots[block->GetSlot()];
    krMemStats& stats = allocator.GetStats();
    --stats.m_LiveCount;
    stats.m_CurrentBytes -= bytes;
    const std::uint32_t storage = block->m_Storage;
    m_HeaderPool.PushBlock(block);
    if (storage == krMEM_POOL_BLOCK) [[likely]] {
        allocator.GetPool().PushBlock(address);
        return nullptr;
    }
    allocator.GetPool().ForgetHeap(storage);
    return address;
}

// The common case first: the thread's heap has a pool block and a header at
// hand. That path takes no lock shared with other threads and calls nothing.
// A C-heap block (a slot without a pool, or a request larger than its block)
// is taken in the same entry by AllocEntered, reached by a jump; anything
// else goes on in the heap's slow path.
void* krMem::Alloc(std::size_t size, std::size_t count, int slot, int kind, const char* file, int line)
{
    // A heap of this manager means the manager is valid (its destructor
    // lets its heaps go first); the slow path checks the rest.
    if (static_cast<unsigned>(slot) >= static_cast<unsigned>(krMEM_SLOT_COUNT) || (size | count) > 0xFFFFFFFFu)
        [[unlikely]]
        return AllocFull(size, count, slot, kind, file, line);
    const std::uint64_t product = static_cast<std::uint64_t>(size) * count; // two 32-bit factors
    if (product > krMEM_MAX_BLOCK_BYTES) [[unlikely]]
        return AllocFull(size, count, slot, kind, file, line);
    krMemThreadHeap* heap = t_pHeap;
    if (!heap || heap->m_pSoloMem.load(std::memory_order_relaxed) != this || !heap->m_Lock.TryEnterOwnSolo())
        [[unlikely]]
        return m_bValid ? krMemHeapOps::AllocSlow(this, size, count, slot, kind, file, line)
                        : AllocFull(size, count, slot, kind, file, line);
    // A slot that is not ready has a block size of 0, and a request of 0
    // bytes goes on: one unsigned comparison tells a pool block fits.
    if (krMemRound16(static_cast<std::uint32_t>(product)) - 1u < heap->m_Slots[slot].m_BlockSize) [[likely]]
        return krMemHeapOps::AllocPooled(heap, size, count, slot, kind, file, line);
    return krMemHeapOps::AllocEntered(heap, size, count, slot, kind, file, line);
}

void* krMem::AllocFull(std::size_t size, std::size_t count, int slot, int kind, const char* file, int line)
{
    file = FileOrUnknown(file);
    if (!m_bValid)
        return nullptr;
    if (slot < 0 || slot >= krMEM_SLOT_COUNT) [[unlikely]] {
        ReportBadSlot(file, line, slot);
        return nullptr;
    }
    std::uint32_t bytes;
    if (!BlockBytes(size, count, &bytes)) [[unlikely]] {
        ReportTooLarge(file, line, size, count);
        return nullptr;
    }
    const std::uint32_t total = krMemRound16(bytes);

    krMemGuard guard(this);
    auto* block = static_cast<krMemBlock*>(m_HeaderPool.PopBlock());
    if (!block) [[unlikely]] {
        ReportNoHeader(file, line);
        return nullptr;
    }
    void* address = m_Slots[slot].GetPool().Alloc(total, &block->m_Storage);
    if (!address) [[unlikely]] {
        m_HeaderPool.PushBlock(block);
        ReportOutOfMemory(file, line, total);
        return nullptr;
    }
    Record(block, address, size, count, bytes, slot, kind, file, line);
    return address;
}

// The same split as Alloc: a block the thread itself allocated goes back to
// its heap (a pool block to its cache, a C-heap block to the C heap);
// anything else goes on in the slow path.
void krMem::Free(void* address, int kind, const char* file, int line)
{
    krMemThreadHeap* heap = t_pHeap;
    if (!heap || heap->m_pSoloMem.load(std::memory_order_relaxed) != this || !heap->m_Lock.TryEnterOwnSolo())
        [[unlikely]]
        return krMemHeapOps::FreeOther(this, address, kind, file, line);
    // One walk of the bucket finds the header and unlinks it.
    krMemBlock* block = heap->m_Table.Take(address);
    if (!block) [[unlikely]] {
        heap->m_Lock.LeaveSolo();
        return krMemHeapOps::FreeOther(this, address, kind, file, line);
    }
    const int slot = block->GetSlot();
    // A C-heap block comes back as its address, freed out of the entry;
    // only a pool block fills the slot's cache.
    void* cheap = krMemHeapOps::Release(heap, block, address);
    if (cheap) [[unlikely]] {
        const bool overfull = heap->m_CachedHeaders > kCacheMax;
        heap->m_Lock.LeaveSolo();
        if (overfull) [[unlikely]]
            return krMemHeapOps::FreeTrim(this, heap, slot, cheap);
        return std::free(cheap);
    }
    const bool overfull = krMemHeapOps::Overfull(heap, slot);
    heap->m_Lock.LeaveSolo();
    if (overfull) [[unlikely]]
        krMemHeapOps::Trim(this, heap, slot);
}

void krMem::FreeFull(void* address, int kind, const char* file, int line)
{
    (void)kind;
    if (!m_bValid)
        return;
    void* heap;
    {
        krMemGuard guard(this);
        krMemBlock* block = m_Table.Take(address);
        if (!block) [[unlikely]] {
            ReportUnknown(FileOrUnknown(file), line, address);
            return;
        }
        heap = Forget(block, address);
    }
    std::free(heap);
}

void* krMem::Realloc(void* address, std::size_t newSize, int slot, const char* file, int line)
{
    if (!address)
        return Alloc(newSize, 1, slot, krMEM_RAW, file, line);
    file = FileOrUnknown(file);
    if (!m_bValid)
        return nullptr;

    krMemGuard guard(this);
    krMemHeapOps::Adopt(this, address);
    krMemBlock* block = m_Table.Find(address);
    if (!block) {
        ReportUnknown(file, line, address);
        return nullptr;
    }
    std::uint32_t newBytes;
    if (!BlockBytes(newSize, block->m_Count, &newBytes)) {
        krREPORT(krERR_MEMORY_SLOT, "%s(%d) : Request for reallocation failed. Size %zu x %u is too large", file, line,
                 newSize, block->m_Count);
        return nullptr;
    }
    const std::uint32_t oldBytes = block->m_Size * block->m_Count;
    const std::uint32_t newTotal = krMemRound16(newBytes);
    krMemAllocator* allocator = &m_Slots[block->GetSlot()];

    // The header keeps its old size, place and address until the storage
    // has been resized, so a failure leaves the block as it was.
    void* moved = allocator->GetPool().Resize(address, &block->m_Storage, krMemRound16(oldBytes), newTotal);
    if (!moved) {
        krREPORT(krERR_MEMORY_SLOT, "%s(%d) : Request for reallocation failed. Out of memory (need %d)", file, line,
                 static_cast<int>(newTotal));
        return nullptr;
    }
    if (moved != address) {
        m_Table.Remove(block);
        block->m_pAddress = moved;
        m_Table.Insert(block);
    }
    block->m_Size = static_cast<std::uint32_t>(newSize);
    block->m_pFile = file;
    block->m_Line = line;
    AddStatBytes(allocator->GetStats(), newBytes - oldBytes);
    AddBytes(newBytes - oldBytes);
    return moved;
}

std::size_t krMem::GetCount(void* address, const char* file, int line)
{
    file = FileOrUnknown(file);
    if (!m_bValid)
        return 0;
    krMemGuard guard(this);
    std::size_t count = 0;
    if (!krMemHeapOps::FindCount(this, address, &count))
        ReportUnknown(file, line, address);
    return count;
}

bool krMem::SetAllocator(int slot, const char* name, std::uint32_t blocksAtOnce, std::uint32_t blocksPerChunk,
                         std::uint32_t blockSize)
{
    if (!m_bValid || slot < 0 || slot >= krMEM_SLOT_COUNT) {
        krREPORT(krERR_MEMORY_SLOT, "SetAllocator : no allocator %d", slot);
        return false;
    }
    if (blockSize > krMEM_MAX_BLOCK_BYTES) {
        krREPORT(krERR_MEMORY_SLOT, "SetAllocator : block size %u of allocator %d is too large", blockSize, slot);
        return false;
    }
    krMemGuard guard(this);
    // The threads' cached blocks go back first: the pool's live blocks are
    // then the blocks in use.
    krMemHeapOps::SyncAll(this);
    krMemAllocator* allocator = &m_Slots[slot];
    if (name)
        allocator->SetName(name);
    krMemPool& pool = allocator->GetPool();
    const std::uint32_t rounded = krMemRound16(blockSize);
    if (pool.GetLiveBlocks() != 0) {
        // Blocks of the old chunks are still out: the chunks must stay and
        // keep their block size, or those blocks would be lost or released
        // into a pool of another size.
        if (rounded == pool.GetBlockSize()) {
            pool.SetBlocksPerChunk(blocksPerChunk);
            return true;
        }
        krREPORT(krERR_MEMORY_SLOT,
                 "SetAllocator : allocator %d (%s) still holds %u blocks of %u bytes, block size %u refused", slot,
                 allocator->GetName(), pool.GetLiveBlocks(), pool.GetBlockSize(), rounded);
        return false;
    }
    pool.Reset(rounded, blocksPerChunk);
    if (blocksAtOnce != 0)
        pool.AddChunk(blocksAtOnce); // on failure the pool grows on demand
    return true;
}

bool krMem::Report(krMemReportSink* sink)
{
    krMemReportSink own(256);
    if (!sink)
        sink = &own;
    if (!m_bValid)
        return true;
    krMemGuard guard(this);
    krMemHeapOps::SyncAll(this);

    static const char kBar[] = "________________";
    sink->Write("\n***********************\n");
    sink->Write("* MEMORY REPORT       *\n");
    sink->Write("***********************\n");
    sink->Printf("\nSize used by mem Info Block : %d\n", static_cast<int>(m_HeaderPool.GetPeakBytes()));
    sink->Printf(" %-16s____%-8.8s___%8.8s___%8.8s_\n", kBar, kBar, kBar, kBar);
    sink->Printf("|_%-16s_|_%-8s_|_%8.8s_|_%-8s_|\n", "Allocator_NAME__", "__Bytes_", "Nb_Alloc", "__Real__");
    sink->Printf("| %-16.16s | %-8.8s | %8.8s | %-8.8s |\n", " ", " ", " ", " ");

    std::uint32_t totalPeak = 0;
    std::uint32_t totalAllocs = 0;
    bool clean = true;
    for (const krMemAllocator& slot : m_Slots) {
        const krMemAllocator* allocator = &slot;
        const krMemStats& stats = allocator->GetStats();
        if (stats.m_LiveCount != 0)
            clean = false;
        if (stats.m_PeakBytes == 0)
            continue;
        const auto allocs = static_cast<std::uint32_t>(stats.m_AllocCount);
        sink->Printf("| %-16s | %8d | %8d | %8d |\n", allocator->GetName(), static_cast<int>(stats.m_PeakBytes),
                     static_cast<int>(allocs), static_cast<int>(allocator->GetPool().GetPeakBytes()));
        totalPeak += stats.m_PeakBytes;
        totalAllocs += allocs;
    }
    sink->Printf("|_%-16.16s_|_%-8.8s_|_%8.8s_|_%8.8s_|\n", kBar, kBar, kBar, kBar);
    sink->Printf("  %-16.16s : %8d   %8d\n\n", "Total", static_cast<int>(totalPeak), static_cast<int>(totalAllocs));
    sink->Printf("  %-16.16s : %8d (may be != than total)\n\n", "Peak Memory", static_cast<int>(m_PeakBytes));
    return clean;
}
