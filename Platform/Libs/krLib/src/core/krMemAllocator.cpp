#include "core/krMemAllocator.h"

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
        std::free(m_ppChunks[i]);
    std::free(m_ppChunks);
    m_CurrentBytes -= m_ChunkBytes;
    m_ChunkBytes = 0;
    m_ppChunks = nullptr;
    m_ChunkCount = 0;
    m_pFree = nullptr;
}

bool krMemPool::AddChunk(std::uint32_t k)
{
    if (m_BlockSize == 0)
        return true;
    if (k == 0)
        return false;
    const std::uint64_t bytes = static_cast<std::uint64_t>(k) * m_BlockSize;
    if (bytes > 0xFFFFFFFFu)
        return false;
    auto* chunk = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(bytes)));
    if (!chunk)
        return false;
    // The chunk list grows by one entry each time; chunks are few.
    auto** chunks = static_cast<void**>(std::realloc(m_ppChunks, sizeof(void*) * (m_ChunkCount + 1)));
    if (!chunks) {
        std::free(chunk);
        return false;
    }
    m_ppChunks = chunks;
    m_ppChunks[m_ChunkCount++] = chunk;
    m_ChunkBytes += static_cast<std::uint32_t>(bytes);
    AddBytes(static_cast<std::uint32_t>(bytes));

    // Link the blocks in address order; the last one points to the old head.
    for (std::uint32_t i = 0; i + 1 < k; ++i)
        *reinterpret_cast<void**>(chunk + static_cast<std::size_t>(i) * m_BlockSize) =
            chunk + static_cast<std::size_t>(i + 1) * m_BlockSize;
    *reinterpret_cast<void**>(chunk + static_cast<std::size_t>(k - 1) * m_BlockSize) = m_pFree;
    m_pFree = chunk;
    return true;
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
