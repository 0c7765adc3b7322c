// The memory manager's block registry: one header per live block, found by
// the block's address in a table of 4096 buckets.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Header of one live block, taken from the manager's header pool.
struct krMemBlock {
    std::uint32_t m_Size = 0;  // bytes of one element as requested
    std::uint32_t m_Count = 0; // number of elements
    void* m_pAddress = nullptr;
    // bits 0-53: the slot's allocation number; 54-57: kind; 58-63: slot index
    std::uint64_t m_Tag = 0;
    const char* m_pFile = "??";
    std::int32_t m_Line = 0;
    // krMEM_POOL_BLOCK for a block of its slot's pool chunks, otherwise the
    // bytes of a C-heap block; the storage never shrinks.
    std::uint32_t m_Storage = 0;
    krMemBlock* m_pNext = nullptr; // next header of the same bucket

    static constexpr std::uint64_t kNumberMask = (std::uint64_t(1) << 54) - 1;

    static std::uint64_t MakeTag(std::uint64_t number, int kind, int slot)
    {
        return (number & kNumberMask) | (std::uint64_t(kind & 0xF) << 54) | (std::uint64_t(slot & 0x3F) << 58);
    }
    void SetTag(std::uint64_t number, int kind, int slot) { m_Tag = MakeTag(number, kind, slot); }
    // Fills every field but the address and the bucket link. Each pair of
    // neighbouring 32-bit fields goes in one store: a header is filled at
    // every allocation.
    void Fill(std::uint32_t size, std::uint32_t count, std::uint64_t tag, const char* file, std::int32_t line,
              std::uint32_t storage)
    {
        StorePair(&m_Size, size, count);
        m_Tag = tag;
        m_pFile = file;
        StorePair(&m_Line, static_cast<std::uint32_t>(line), storage);
    }
    std::uint64_t GetNumber() const { return m_Tag & kNumberMask; }
    int GetKind() const { return static_cast<int>((m_Tag >> 54) & 0xF); }
    int GetSlot() const { return static_cast<int>(m_Tag >> 58); }

private:
    // Two 32-bit fields that follow each other, written as one 64-bit word.
    static void StorePair(void* first, std::uint32_t low, std::uint32_t high)
    {
        std::uint64_t word;
        if constexpr (std::endian::native == std::endian::little)
            word = low | std::uint64_t(high) << 32;
        else
            word = high | std::uint64_t(low) << 32;
        std::memcpy(first, &word, sizeof word);
    }
};
static_assert(offsetof(krMemBlock, m_Count) == offsetof(krMemBlock, m_Size) + 4 &&
                  offsetof(krMemBlock, m_Storage) == offsetof(krMemBlock, m_Line) + 4,
              "the header's 32-bit fields are filled in pairs");

class krMemHashTable {
public:
    static constexpr std::uint32_t kBucketCount = 4096;

    krMemHashTable();
    // Runs the leak report over the headers still registered, then frees
    // the buckets.
    ~krMemHashTable();
    // The same, ahead of the destructor (later calls do nothing); the
    // table then counts as invalid.
    void Shutdown();
    krMemHashTable(const krMemHashTable&) = delete;
    krMemHashTable& operator=(const krMemHashTable&) = delete;

    // False when the buckets could not be allocated.
    bool IsValid() const { return m_ppBuckets != nullptr; }

    static std::uint32_t BucketOf(const void* address)
    {
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) >> 4) & (kBucketCount - 1);
    }

    void Insert(krMemBlock* block)
    {
        krMemBlock** head = &m_ppBuckets[BucketOf(block->m_pAddress)];
        block->m_pNext = *head;
        *head = block;
    }
    krMemBlock* Find(const void* address) const
    {
        krMemBlock* block = m_ppBuckets[BucketOf(address)];
        while (block && block->m_pAddress != address)
            block = block->m_pNext;
        return block;
    }
    // Finds the header of an address and unlinks it; null when absent.
    krMemBlock* Take(const void* address)
    {
        krMemBlock** link = &m_ppBuckets[BucketOf(address)];
        while (*link && (*link)->m_pAddress != address)
            link = &(*link)->m_pNext;
        krMemBlock* block = *link;
        if (block)
            *link = block->m_pNext;
        return block;
    }
    // False when the header is not in its bucket.
    bool Remove(krMemBlock* block)
    {
        krMemBlock** link = &m_ppBuckets[BucketOf(block->m_pAddress)];
        while (*link && *link != block)
            link = &(*link)->m_pNext;
        if (!*link)
            return false;
        *link = block->m_pNext;
        return true;
    }
    // Moves every registered header into another table.
    void MoveAllTo(krMemHashTable& other);
    // Walks every bucket: the table keeps no count of its own, the requests
    // would pay for it (the manager counts its headers instead).
    std::uint32_t GetCount() const;

    // Reports the registered headers as memory leaks: their number, then the
    // first ten ordered by slot and allocation number.
    void ReportLeaks() const;

private:
    krMemBlock** m_ppBuckets = nullptr;
};
