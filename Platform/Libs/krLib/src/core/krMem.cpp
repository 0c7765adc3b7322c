#include "core/krMem.h"

#include <chrono>
#include <cstdlib>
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
    static const bool s_bBarrier =
        syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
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
    return (slot >= 0 && slot < krMEM_SLOT_COUNT) ? &m_Slots[slot] : nullptr;
}

// Every registered block holds one header, and only those do.
std::uint32_t krMem::GetBlockCount() const { return m_HeaderPool.GetLiveBlocks(); }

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
    krREPORT(krERR_MEMORY_SLOT, "%s(%d) : Request for allocation failed. Size %zu x %zu is too large", file, line,
             size, count);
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

inline void krMem::Record(krMemBlock* block, void* address, std::size_t size, std::size_t count,
                          std::uint32_t bytes, int slot, int kind, const char* file, int line)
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

// The common case first: the solo owner asks for a block its slot's pool has
// at hand, with a free header. That path calls nothing while it works (no
// registers to keep, no stack frame); anything else takes the full request.
void* krMem::Alloc(std::size_t size, std::size_t count, int slot, int kind, const char* file, int line)
{
    if (!m_bValid || static_cast<unsigned>(slot) >= static_cast<unsigned>(krMEM_SLOT_COUNT) ||
        (size | count) > 0xFFFFFFFFu) [[unlikely]]
        return AllocFull(size, count, slot, kind, file, line);
    const std::uint64_t product = static_cast<std::uint64_t>(size) * count; // two 32-bit factors
    if (product > krMEM_MAX_BLOCK_BYTES) [[unlikely]]
        return AllocFull(size, count, slot, kind, file, line);
    const auto bytes = static_cast<std::uint32_t>(product);
    krMemPool& pool = m_Slots[slot].GetPool();
    if (!m_Lock.TryEnterSolo()) [[unlikely]]
        return AllocFull(size, count, slot, kind, file, line);
    if (!pool.HasFreeBlock(krMemRound16(bytes)) || !m_HeaderPool.HasFreeBlock(kHeaderBlockSize)) [[unlikely]] {
        m_Lock.LeaveSolo();
        return AllocFull(size, count, slot, kind, file, line);
    }
    auto* block = static_cast<krMemBlock*>(m_HeaderPool.PopFree());
    void* address = pool.PopFree();
    block->m_Storage = krMEM_POOL_BLOCK;
    Record(block, address, size, count, bytes, slot, kind, FileOrUnknown(file), line);
    m_Lock.LeaveSolo();
    return address;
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

// The same split as Alloc: the solo owner releasing a registered block
// without a call; a C-heap block goes back to the C heap after the lock.
void krMem::Free(void* address, int kind, const char* file, int line)
{
    if (!m_bValid || !m_Lock.TryEnterSolo()) [[unlikely]]
        return FreeFull(address, kind, file, line);
    // One walk of the bucket finds the header and unlinks it.
    krMemBlock* block = m_Table.Take(address);
    if (!block) [[unlikely]] {
        m_Lock.LeaveSolo();
        return FreeFull(address, kind, file, line); // reports it
    }
    void* heap = Forget(block, address);
    m_Lock.LeaveSolo();
    if (heap)
        std::free(heap);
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
    krMemBlock* block = m_Table.Find(address);
    if (!block) {
        ReportUnknown(file, line, address);
        return nullptr;
    }
    std::uint32_t newBytes;
    if (!BlockBytes(newSize, block->m_Count, &newBytes)) {
        krREPORT(krERR_MEMORY_SLOT, "%s(%d) : Request for reallocation failed. Size %zu x %u is too large", file,
                 line, newSize, block->m_Count);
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
    krMemBlock* block = m_Table.Find(address);
    if (!block) {
        ReportUnknown(file, line, address);
        return 0;
    }
    return block->m_Count;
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
