/*
 * Builds, empties and tears down the bucket array that holds the chains of block headers. Shutdown
 * reports whatever is still linked, then frees only the array; the headers belong to the pool they
 * came from. Insert, Find, Take, Remove and ReportLeaks index the array unchecked, so they need a
 * table that IsValid accepts.
 */
#include "core/krMemHashTable.h"

#include <cstdlib>

#include "core/krErrorRegistry.h"

namespace {

constexpr int kListedLeaks = 10;

bool LeakBefore(const krMemBlock* a, const krMemBlock* b)
{
    if (a->GetSlot() != b->GetSlot())
        return a->GetSlot() < b->GetSlot();
    return a->GetNumber() < b->GetNumber();
}

} // namespace

// calloc's zeroed entries serve as empty chains; if it fails, the pointer stays null.
krMemHashTable::krMemHashTable()
    : m_ppBuckets(static_cast<krMemBlock**>(std::calloc(kBucketCount, sizeof(krMemBlock*))))
{
}

krMemHashTable::~krMemHashTable() { Shutdown(); }

void krMemHashTable::Shutdown()
{
    if (m_ppBuckets)
        ReportLeaks();
    // On a repeated call the pointer is null, so the report is skipped and free does nothing.
    std::free(m_ppBuckets);
    m_ppBuckets = nullptr;
}

std::uint32_t krMemHashTable::GetCount() const
{
    std::uint32_t count = 0;
    if (m_ppBuckets)
        for (std::uint32_t b = 0; b < kBucketCount; ++b)
            for (const krMemBlock* block = m_ppBuckets[b]; block; block = block->m_pNext)
                ++count;
    return count;
}

void krMemHashTable::MoveAllTo(krMemHashTable& other)
{
    if (!m_ppBuckets)
        return;
    for (std::uint32_t b = 0; b < kBucketCount; ++b) {
        krMemBlock* block = m_ppBuckets[b];
        m_ppBuckets[b] = nullptr;
        while (block) {
            // Insert overwrites m_pNext, so the successor must be read first.
            krMemBlock* next = block->m_pNext;
            other.Insert(block);
            block = next;
        }
    }
}

void krMemHashTable::ReportLeaks() const
{
    // Only the first ten of the ordered list are shown, so keep the ten
    // smallest in order instead of sorting them all (this runs at exit and
    // must not depend on the C heap).
    const krMemBlock* first[kListedLeaks];
    int listed = 0;
    std::uint32_t total = 0;
    for (std::uint32_t b = 0; b < kBucketCount; ++b) {
        for (const krMemBlock* block = m_ppBuckets[b]; block; block = block->m_pNext) {
            ++total;
            if (listed == kListedLeaks && !LeakBefore(block, first[listed - 1]))
                continue;
            // While there is room the list grows by one; once full, the search starts at index 9
            // and the tenth entry drops out.
            int i = listed < kListedLeaks ? listed++ : kListedLeaks - 1;
            while (i > 0 && LeakBefore(block, first[i - 1])) {
                first[i] = first[i - 1];
                --i;
            }
            first[i] = block;
        }
    }
    if (total == 0)
        return;
    krREPORT(krERR_MEMORY_LEAK, "There are %d memory leaks", static_cast<int>(total));
    for (int i = 0; i < listed; ++i) {
        // Keeps the low 32 bits of the 54-bit number, so 2^32 + 5 prints as 5.
        const auto number = static_cast<std::uint32_t>(first[i]->GetNumber());
        krREPORT(krERR_MEMORY_LEAK, "%s(%d) : on allocator %d, allocation %d ", first[i]->m_pFile, first[i]->m_Line,
                 first[i]->GetSlot(), static_cast<int>(number));
    }
}
