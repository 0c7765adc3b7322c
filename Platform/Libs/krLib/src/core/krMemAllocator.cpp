#include "core/krMemAllocator.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

krMemPool::krMemPool(std::uint32_t blockSize, std::uint32_t blocksPerChunk)
    : m_BlockSize(krMemRound16(blockSize)), m_BlocksPerChunk(blocksPerChunk)
{
}

krMemPool::~krMemPool() { FreeChunks(); }

void krMemPool::FreeChunks()
{
    for (std::uint32_t i = 0; i < m_ChunkCount; ++i)
        std::free(m_pChunks[i].m_pBase);
    std::free(m_pChunks);
    std::free(m_pByAddress);
    m_CurrentBytes -= m_ChunkBytes;
    m_ChunkBytes = 0;
    m_pChunks = nullptr;
    m_pByAddress = nullptr;
    m_ChunkCount = 0;
    m_ChunkCapacity = 0;
    m_FreeBlocks = 0;
    m_pLast = nullptr;
}

krMemPool::Chunk* krMemPool::NewChunk(std::uint32_t k)
{
    if (m_BlockSize == 0 || k == 0)
        return nullptr;
    const std::uint64_t bytes = static_cast<std::uint64_t>(k) * m_BlockSize;
    if (bytes > 0xFFFFFFFFu)
        return nullptr;
    // A chunk covers whole cache lines, so blocks of two chunks never share
    // one; the books count the blocks' bytes.
    constexpr std::size_t kLine = 64;
    const std::size_t lines = (static_cast<std::size_t>(bytes) + kLine - 1) / kLine;
    auto* base = static_cast<unsigned char*>(std::aligned_alloc(kLine, lines * kLine));
    if (!base)
        return nullptr;
    // The chunk lists double when full: a pool of small blocks gets
    // thousands of chunks while the program loads, and growing the lists
    // by one entry copied them whole for every new chunk.
    if (m_ChunkCount == m_ChunkCapacity) {
        const std::uint32_t capacity = m_ChunkCapacity ? m_ChunkCapacity * 2 : 16;
        const std::ptrdiff_t last = m_pLast ? m_pLast - m_pChunks : -1;
        auto* chunks = static_cast<Chunk*>(std::realloc(m_pChunks, sizeof(Chunk) * capacity));
        if (chunks) {
            m_pChunks = chunks;
            m_pLast = last >= 0 ? m_pChunks + last : nullptr;
        }
        auto* order = chunks ? static_cast<std::uint32_t*>(std::realloc(m_pByAddress, sizeof(std::uint32_t) * capacity))
                             : nullptr;
        if (!order) {
            std::free(base);
            return nullptr;
        }
        m_pByAddress = order;
        m_ChunkCapacity = capacity;
    }
    const std::uint32_t index = m_ChunkCount++;
    std::uint32_t at = index;
    while (at > 0 && m_pChunks[m_pByAddress[at - 1]].m_pBase > base) {
        m_pByAddress[at] = m_pByAddress[at - 1];
        --at;
    }
    m_pByAddress[at] = index;
    m_ChunkBytes += static_cast<std::uint32_t>(bytes);
    AddBytes(static_cast<std::uint32_t>(bytes));

    // Link the blocks in address order.
    for (std::uint32_t i = 0; i + 1 < k; ++i)
        *reinterpret_cast<void**>(base + static_cast<std::size_t>(i) * m_BlockSize) =
            base + static_cast<std::size_t>(i + 1) * m_BlockSize;
    *reinterpret_cast<void**>(base + static_cast<std::size_t>(k - 1) * m_BlockSize) = nullptr;
    Chunk& chunk = m_pChunks[index];
    chunk.m_pBase = base;
    chunk.m_Bytes = static_cast<std::uint32_t>(bytes);
    chunk.m_Free = k;
    chunk.m_pFree = base;
    chunk.m_pOwner = nullptr;
    m_FreeBlocks += k;
    m_pLast = &chunk;
    return &chunk;
}

krMemPool::Chunk* krMemPool::FindChunk(const void* block)
{
    const auto* p = static_cast<const unsigned char*>(block);
    if (m_pLast && p >= m_pLast->m_pBase && p < m_pLast->m_pBase + m_pLast->m_Bytes)
        return m_pLast;
    std::uint32_t lo = 0, hi = m_ChunkCount; // the first chunk starting above p
    while (lo < hi) {
        const std::uint32_t mid = (lo + hi) / 2;
        if (m_pChunks[m_pByAddress[mid]].m_pBase <= p)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == 0)
        return nullptr;
    Chunk* chunk = &m_pChunks[m_pByAddress[lo - 1]];
    return p < chunk->m_pBase + chunk->m_Bytes ? chunk : nullptr;
}

void* krMemPool::TakeFrom(Chunk* chunk)
{
    void* block = chunk->m_pFree;
    chunk->m_pFree = *static_cast<void**>(block);
    --chunk->m_Free;
    --m_FreeBlocks;
    ++m_LiveBlocks;
    return block;
}

void* krMemPool::PopBlock()
{
    Chunk* chunk = m_pLast;
    if (!chunk || chunk->m_pOwner || chunk->m_Free == 0) {
        chunk = nullptr;
        // The newest chunks first, until every free block was seen.
        std::uint32_t seen = 0;
        for (std::uint32_t i = m_ChunkCount; seen < m_FreeBlocks && i > 0; --i) {
            Chunk& c = m_pChunks[i - 1];
            seen += c.m_Free;
            if (!c.m_pOwner && c.m_Free != 0) {
                chunk = &c;
                break;
            }
        }
        if (!chunk && !(chunk = NewChunk(m_BlocksPerChunk)))
            return nullptr;
        m_pLast = chunk;
    }
    return TakeFrom(chunk);
}

void krMemPool::PushBlock(void* block)
{
    Chunk* chunk = FindChunk(block);
    if (!chunk) // not a block of this pool: keep the books as they are
        return;
    *static_cast<void**>(block) = chunk->m_pFree;
    chunk->m_pFree = block;
    ++chunk->m_Free;
    ++m_FreeBlocks;
    --m_LiveBlocks;
    m_pLast = chunk;
}

std::uint32_t krMemPool::TakeBlocks(const void* owner, void** list, std::uint32_t max)
{
    if (m_BlockSize == 0 || max == 0)
        return 0;
    // The chunk used last is most likely the one: a growing cache finds
    // the rest of its newest chunk there. Otherwise the newest chunks
    // first, until every free block was seen.
    Chunk* chunk = m_pLast;
    if (!chunk || chunk->m_Free == 0 || chunk->m_pOwner != owner) {
        chunk = nullptr;
        Chunk* spare = nullptr;
        std::uint32_t seen = 0;
        for (std::uint32_t i = m_ChunkCount; seen < m_FreeBlocks && i > 0; --i) {
            Chunk& c = m_pChunks[i - 1];
            if (c.m_Free == 0)
                continue;
            seen += c.m_Free;
            if (c.m_pOwner == owner) {
                chunk = &c;
                break;
            }
            if (!c.m_pOwner && !spare)
                spare = &c;
        }
        if (!chunk)
            chunk = spare ? spare : NewChunk(m_BlocksPerChunk);
        if (!chunk)
            return 0;
        m_pLast = chunk;
    }
    chunk->m_pOwner = owner;
    std::uint32_t taken = 0;
    void** tail = list;
    while (taken < max && chunk->m_Free != 0) {
        void* block = TakeFrom(chunk);
        *tail = block;
        tail = static_cast<void**>(block);
        ++taken;
    }
    *tail = nullptr;
    return taken;
}

void krMemPool::Disown(const void* owner)
{
    for (std::uint32_t i = 0; i < m_ChunkCount; ++i)
        if (m_pChunks[i].m_pOwner == owner)
            m_pChunks[i].m_pOwner = nullptr;
}

void krMemPool::Reset(std::uint32_t blockSize, std::uint32_t blocksPerChunk)
{
    // Big blocks of the C heap stay counted: they live on and go back to the
    // C heap when freed, whatever the new block size.
    FreeChunks();
    m_BlockSize = krMemRound16(blockSize);
    m_BlocksPerChunk = blocksPerChunk;
}

void* krMemPool::AllocHeap(std::uint32_t n, std::uint32_t* storage)
{
    void* block = std::malloc(n);
    if (!block)
        return nullptr;
    AddBytes(n);
    *storage = n;
    return block;
}

void krMemPool::ReleaseHeap(void* block, std::uint32_t bytes)
{
    m_CurrentBytes -= bytes;
    std::free(block);
}

void* krMemPool::Resize(void* block, std::uint32_t* storage, std::uint32_t oldBytes, std::uint32_t n)
{
    if (*storage == krMEM_POOL_BLOCK) {
        if (n <= m_BlockSize)
            return block;
        void* moved = std::malloc(n);
        if (!moved)
            return nullptr;
        std::memcpy(moved, block, oldBytes < m_BlockSize ? oldBytes : m_BlockSize);
        PushBlock(block);
        AddBytes(n);
        *storage = n;
        return moved;
    }
    if (n <= *storage)
        return block;
    void* grown = std::realloc(block, n);
    if (!grown)
        return nullptr;
    AddBytes(n - *storage);
    *storage = n;
    return grown;
}
