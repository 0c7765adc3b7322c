// One allocator slot of the memory manager: its statistics, its name and its
// pool of fixed-size blocks. The manager's lock protects all of it.
#pragma once
#include <cstddef>
#include <cstdint>

// Rounds a byte count up to the 16-byte granule of every block.
constexpr std::uint32_t krMemRound16(std::uint32_t bytes) { return (bytes + 15u) & ~15u; }

// Largest element size x count a block may have: its rounded total must still
// fit the 32-bit sizes of the header and the counters.
constexpr std::uint64_t krMEM_MAX_BLOCK_BYTES = 0xFFFFFFF0u;

// Storage mark of a block taken from a pool's chunks (its storage is then the
// pool's block size); any other value is the byte count of a C-heap block.
constexpr std::uint32_t krMEM_POOL_BLOCK = 0xFFFFFFFFu;

struct krMemStats {
    std::uint64_t m_AllocCount = 0;   // successful allocations, never decreases
    std::uint32_t m_LiveCount = 0;    // blocks alive now
    std::uint32_t m_CurrentBytes = 0; // element size x count of the live blocks
    std::uint32_t m_PeakBytes = 0;
};

// Fixed-size block pool. Blocks up to the block size come from chunks taken
// from the C heap, each chunk with a free list of its own; larger requests
// (and every request when the block size is 0) go to the C heap one by one.
// A chunk may be held by one thread cache, whose refills alone draw on it.
class krMemPool {
public:
    krMemPool(std::uint32_t blockSize = 64, std::uint32_t blocksPerChunk = 128);
    ~krMemPool();
    krMemPool(const krMemPool&) = delete;
    krMemPool& operator=(const krMemPool&) = delete;

    // n bytes (already rounded to 16). *storage receives krMEM_POOL_BLOCK for
    // a pool block or the byte count of a C-heap block. Null when the C heap
    // refuses.
    void* Alloc(std::uint32_t n, std::uint32_t* storage)
    {
        if (m_BlockSize != 0 && n <= m_BlockSize) {
            void* block = PopBlock();
            if (block)
                *storage = krMEM_POOL_BLOCK;
            return block;
        }
        return AllocHeap(n, storage);
    }

    // Gives back a block with the storage mark Alloc or Resize recorded.
    void Release(void* block, std::uint32_t storage)
    {
        if (storage == krMEM_POOL_BLOCK)
            PushBlock(block);
        else
            ReleaseHeap(block, storage);
    }

    // Grows a block to n bytes (rounded). A block never shrinks: when n fits
    // its storage the address stays. A pool block that outgrows the block size
    // moves to the C heap. Null when the C heap refuses; the block is then
    // untouched. oldBytes is the meaningful content of a pool block.
    void* Resize(void* block, std::uint32_t* storage, std::uint32_t oldBytes, std::uint32_t n);

    // Pool block of the block size, or null (no C-heap fallback): the header
    // pool's way in. It comes from a chunk no thread cache holds.
    void* PopBlock();
    // Gives a block back to the free list of its chunk.
    void PushBlock(void* block);

    // Fills an empty thread cache with up to max free blocks, all of one
    // chunk that the cache's owner holds or now claims: a chunk that owner
    // already holds, else one that no owner holds, else a new one. Chunks
    // start on a cache line and end on one, so two owners' caches never
    // hand out blocks of one line. Returns the blocks taken (0 when the C
    // heap refuses a chunk or the block size is 0).
    std::uint32_t TakeBlocks(const void* owner, void** list, std::uint32_t max);
    // The owner (a thread cache that went away) gives up its chunks, whose
    // free blocks then serve whoever claims them next.
    void Disown(const void* owner);
    // The books of a C-heap block the caller frees itself (outside the
    // manager's lock).
    void ForgetHeap(std::uint32_t bytes) { m_CurrentBytes -= bytes; }
    // Takes in the C-heap bytes a thread counted on its own: their change and
    // the highest the change rose to since the last time.
    void FoldHeapBytes(std::int64_t delta, std::int64_t peakDelta)
    {
        if (peakDelta > 0 && m_CurrentBytes + peakDelta > m_PeakBytes)
            m_PeakBytes = static_cast<std::uint32_t>(m_CurrentBytes + peakDelta);
        m_CurrentBytes = static_cast<std::uint32_t>(m_CurrentBytes + delta);
    }

    // Adds one chunk of k blocks, held by no thread cache; false when the C
    // heap refuses (a block size of 0 adds nothing and succeeds).
    bool AddChunk(std::uint32_t k) { return m_BlockSize == 0 || NewChunk(k) != nullptr; }
    // Frees every chunk and takes the new block size (rounded to 16) and
    // blocks per chunk. Only for a pool none of whose chunk blocks is alive.
    void Reset(std::uint32_t blockSize, std::uint32_t blocksPerChunk);
    void SetBlocksPerChunk(std::uint32_t blocksPerChunk) { m_BlocksPerChunk = blocksPerChunk; }

    std::uint32_t GetBlockSize() const { return m_BlockSize; }
    std::uint32_t GetBlocksPerChunk() const { return m_BlocksPerChunk; }
    std::uint32_t GetChunkCount() const { return m_ChunkCount; }
    std::uint32_t GetLiveBlocks() const { return m_LiveBlocks; }
    std::uint32_t GetCurrentBytes() const { return m_CurrentBytes; }
    std::uint32_t GetPeakBytes() const { return m_PeakBytes; }

private:
    void* AllocHeap(std::uint32_t n, std::uint32_t* storage);
    void ReleaseHeap(void* block, std::uint32_t bytes);
    void AddBytes(std::uint32_t n)
    {
        m_CurrentBytes += n;
        if (m_CurrentBytes > m_PeakBytes)
            m_PeakBytes = m_CurrentBytes;
    }
    void FreeChunks();

    // One chunk of blocks: its free blocks and the thread cache holding it.
    struct Chunk {
        unsigned char* m_pBase;
        std::uint32_t m_Bytes;
        std::uint32_t m_Free; // blocks on its free list
        void* m_pFree;
        const void* m_pOwner;
    };
    Chunk* NewChunk(std::uint32_t k);
    Chunk* FindChunk(const void* block);
    void* TakeFrom(Chunk* chunk);

    Chunk* m_pChunks = nullptr;            // in the order they were added
    std::uint32_t* m_pByAddress = nullptr; // chunk indexes by base address
    std::uint32_t m_ChunkCount = 0;
    std::uint32_t m_ChunkCapacity = 0; // entries the two lists have room for
    std::uint32_t m_FreeBlocks = 0;    // on the chunks' free lists
    Chunk* m_pLast = nullptr;          // the chunk PopBlock and PushBlock used last
    std::uint32_t m_BlockSize = 64;
    std::uint32_t m_BlocksPerChunk = 128;
    std::uint32_t m_LiveBlocks = 0;   // chunk blocks handed out and not yet back
    std::uint32_t m_CurrentBytes = 0; // C-heap bytes held: chunks and big blocks
    std::uint32_t m_ChunkBytes = 0;   // the chunks' part of it
    std::uint32_t m_PeakBytes = 0;
};

class krMemAllocator {
public:
    krMemAllocator() = default;
    explicit krMemAllocator(int slot) : m_Slot(slot) {}
    krMemAllocator(const krMemAllocator&) = delete;
    krMemAllocator& operator=(const krMemAllocator&) = delete;

    int GetSlot() const { return m_Slot; }
    void SetSlot(int slot) { m_Slot = slot; }
    const char* GetName() const { return m_pName; }
    void SetName(const char* name) { m_pName = name; }
    const krMemStats& GetStats() const { return m_Stats; }
    krMemStats& GetStats() { return m_Stats; }
    krMemPool& GetPool() { return m_Pool; }
    const krMemPool& GetPool() const { return m_Pool; }

private:
    int m_Slot = 0;
    krMemStats m_Stats;
    const char* m_pName = "NoName";
    krMemPool m_Pool;
};
