#include "core/krMem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/krErrorRegistry.h"
#include "core/krGlobals.h"
#include "core/krMemAllocator.h"
#include "core/krMemHashTable.h"
#include "support/DebugCapture.h"

namespace {

std::vector<std::string> g_MemReports;
void RecordReport(krErrorInfo* info) { g_MemReports.emplace_back(info->m_Text); }

// A memory manager and an error registry of the test's own, so the global
// ones stay clean; the memory kinds, dropped in the shipped configuration,
// are recorded here.
class MemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pSavedRegistry = g_pErrorRegistry;
        m_pSavedMem = g_pMem;
        m_pRegistry = new krErrorRegistry;
        krRegisterCoreErrorKinds(m_pRegistry);
        m_pRegistry->Register(krERR_MEMORY, "Memory", &RecordReport);
        m_pRegistry->Register(krERR_MEMORY_SLOT, "Memory slot", &RecordReport);
        g_MemReports.clear();
        m_pMem = new krMem;
        ASSERT_TRUE(m_pMem->IsValid());
        ASSERT_EQ(g_pMem, m_pMem);
    }
    void TearDown() override
    {
        DestroyMem();
        delete m_pRegistry;
        g_pErrorRegistry = m_pSavedRegistry;
        g_pMem = m_pSavedMem;
    }
    // Takes the manager down, returning what it wrote to the debugger output.
    std::string DestroyMem()
    {
        DebugCapture capture;
        delete m_pMem;
        m_pMem = nullptr;
        return capture.Text();
    }
    const krMemAllocator& Slot(int slot) const { return *m_pMem->GetAllocator(slot); }
    const krMemPool& Pool(int slot) const { return Slot(slot).GetPool(); }

    krErrorRegistry* m_pSavedRegistry = nullptr;
    krMem* m_pSavedMem = nullptr;
    krErrorRegistry* m_pRegistry = nullptr;
    krMem* m_pMem = nullptr;
};

TEST_F(MemTest, ManagerConfiguresItsSlots)
{
    struct Row {
        int slot;
        const char* name;
        std::uint32_t blockSize;
        std::uint32_t chunkBytes; // the chunk allocated at once
    };
    const Row rows[] = {{0, "Default", 0, 0},      {16, "Strings", 64, 64 * 64}, {17, "UNICODE Str", 48, 64 * 48},
                        {18, "Tree", 32, 64 * 32}, {19, "Ini", 16, 64 * 16},     {5, "NoName", 64, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.slot);
        EXPECT_STREQ(Slot(row.slot).GetName(), row.name);
        EXPECT_EQ(Pool(row.slot).GetBlockSize(), row.blockSize);
        EXPECT_EQ(Pool(row.slot).GetCurrentBytes(), row.chunkBytes);
    }
    EXPECT_EQ(m_pMem->GetAllocator(krMEM_SLOT_COUNT), nullptr);
    // Headers come from a pool sized after the real header.
    EXPECT_EQ(m_pMem->GetHeaderPool()->GetBlockSize(), krMemRound16(sizeof(krMemBlock)));
    EXPECT_GE(m_pMem->GetHeaderPool()->GetBlockSize(), sizeof(krMemBlock));
}

TEST_F(MemTest, SetAllocatorRoundsTheBlockSizeAndAllocatesAtOnce)
{
    struct Row {
        std::uint32_t atOnce, perChunk, blockSize;
        std::uint32_t expectBlock, expectChunks, expectBytes;
    };
    const Row rows[] = {{0, 64, 20, 32, 0, 0}, {10, 4, 20, 32, 1, 320}, {3, 4, 48, 48, 1, 144}, {5, 4, 0, 0, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.blockSize);
        EXPECT_TRUE(m_pMem->SetAllocator(7, nullptr, row.atOnce, row.perChunk, row.blockSize));
        EXPECT_STREQ(Slot(7).GetName(), "NoName"); // a null name keeps the old one
        EXPECT_EQ(Pool(7).GetBlockSize(), row.expectBlock);
        EXPECT_EQ(Pool(7).GetBlocksPerChunk(), row.perChunk);
        EXPECT_EQ(Pool(7).GetChunkCount(), row.expectChunks);
        EXPECT_EQ(Pool(7).GetCurrentBytes(), row.expectBytes); // old chunks were given back
    }
}

TEST_F(MemTest, PooledSlotServesSmallBlocksFromChunksAndLargeOnesFromTheHeap)
{
    const std::uint32_t chunkBytes = Pool(16).GetCurrentBytes();
    void* small = m_pMem->Alloc(10, 4, 16, krMEM_RAW, "a.cpp", 1);
    void* exact = m_pMem->Alloc(64, 1, 16, krMEM_RAW, "a.cpp", 2);
    void* large = m_pMem->Alloc(100, 1, 16, krMEM_RAW, "a.cpp", 3);
    ASSERT_TRUE(small && exact && large);
    std::memset(small, 1, 40);
    std::memset(exact, 2, 64);
    std::memset(large, 3, 100);

    EXPECT_EQ(Pool(16).GetLiveBlocks(), 2u);
    EXPECT_EQ(Pool(16).GetChunkCount(), 1u);
    EXPECT_EQ(Pool(16).GetCurrentBytes(), chunkBytes + 112); // 100 rounded to 16
    const krMemStats& stats = Slot(16).GetStats();
    EXPECT_EQ(stats.m_AllocCount, 3u);
    EXPECT_EQ(stats.m_LiveCount, 3u);
    EXPECT_EQ(stats.m_CurrentBytes, 204u); // element size x count, not rounded
    EXPECT_EQ(m_pMem->GetCurrentBytes(), 204u);
    EXPECT_EQ(m_pMem->GetBlockCount(), 3u);

    m_pMem->Free(large, krMEM_RAW, "a.cpp", 4);
    m_pMem->Free(small, krMEM_RAW, "a.cpp", 5);
    m_pMem->Free(exact, krMEM_RAW, "a.cpp", 6);
    EXPECT_EQ(Pool(16).GetLiveBlocks(), 0u);
    EXPECT_EQ(Pool(16).GetCurrentBytes(), chunkBytes);
    EXPECT_EQ(stats.m_LiveCount, 0u);
    EXPECT_EQ(stats.m_CurrentBytes, 0u);
    EXPECT_EQ(stats.m_PeakBytes, 204u);
    EXPECT_EQ(stats.m_AllocCount, 3u);
    EXPECT_EQ(m_pMem->GetCurrentBytes(), 0u);
    EXPECT_EQ(m_pMem->GetPeakBytes(), 204u);
    EXPECT_TRUE(g_MemReports.empty());

    // Freed blocks are reused before the pool grows.
    void* again = m_pMem->Alloc(1, 1, 16, krMEM_OBJECT, "a.cpp", 7);
    EXPECT_TRUE(again == small || again == exact);
    m_pMem->Free(again, krMEM_OBJECT, "a.cpp", 8);
}

TEST_F(MemTest, PoolGrowsByChunksWhenItsFreeListRunsOut)
{
    ASSERT_TRUE(m_pMem->SetAllocator(6, "Grow", 2, 3, 32));
    std::vector<void*> blocks;
    for (int i = 0; i < 6; ++i)
        blocks.push_back(m_pMem->Alloc(32, 1, 6, krMEM_RAW, "g.cpp", i));
    EXPECT_EQ(Pool(6).GetChunkCount(), 3u); // 2 blocks at once, then 3 per chunk twice
    EXPECT_EQ(Pool(6).GetCurrentBytes(), (2u + 3u + 3u) * 32u);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        ASSERT_NE(blocks[i], nullptr);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(blocks[i], blocks[j]);
        std::memset(blocks[i], static_cast<int>(i), 32);
    }
    for (void* p : blocks)
        m_pMem->Free(p, krMEM_RAW, "g.cpp", 9);
    EXPECT_EQ(Pool(6).GetLiveBlocks(), 0u);
}

TEST_F(MemTest, ZeroByteBlockOfTheDefaultSlotComesFromTheHeapAndGoesBackThere)
{
    void* zero = m_pMem->Alloc(0, 1, krMEM_SLOT_DEFAULT, krMEM_RAW, "z.cpp", 1);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(m_pMem->GetCount(zero, "z.cpp", 2), 1u);
    EXPECT_EQ(Slot(0).GetStats().m_CurrentBytes, 0u);
    EXPECT_EQ(Slot(0).GetStats().m_LiveCount, 1u);
    // Releasing it must not link the zero-byte block into a free list (that
    // writes a pointer into it); it goes back to the C heap.
    m_pMem->Free(zero, krMEM_RAW, "z.cpp", 3);
    EXPECT_EQ(Pool(0).GetLiveBlocks(), 0u);
    EXPECT_EQ(Pool(0).GetCurrentBytes(), 0u);
    void* next = m_pMem->Alloc(8, 1, krMEM_SLOT_DEFAULT, krMEM_RAW, "z.cpp", 4);
    ASSERT_NE(next, nullptr);
    std::memset(next, 0, 8);
    m_pMem->Free(next, krMEM_RAW, "z.cpp", 5);
    EXPECT_TRUE(g_MemReports.empty());
}

TEST_F(MemTest, ReallocFollowsTheBlockRules)
{
    // A null address allocates one raw element in the given slot.
    char* p = static_cast<char*>(m_pMem->Realloc(nullptr, 40, 16, "r.cpp", 1));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(m_pMem->GetCount(p, "r.cpp", 2), 1u);
    EXPECT_EQ(Slot(16).GetStats().m_LiveCount, 1u);
    EXPECT_EQ(Pool(16).GetLiveBlocks(), 1u);
    std::memset(p, 'x', 40);

    // Shrinking and growing within the pool block keep the address; the slot
    // argument is ignored for an existing block.
    EXPECT_EQ(m_pMem->Realloc(p, 20, 0, "r.cpp", 3), p);
    EXPECT_EQ(Slot(16).GetStats().m_CurrentBytes, 20u);
    EXPECT_EQ(m_pMem->Realloc(p, 64, 0, "r.cpp", 4), p);
    EXPECT_EQ(Slot(16).GetStats().m_CurrentBytes, 64u);
    EXPECT_EQ(Slot(0).GetStats().m_AllocCount, 0u);

    // Growth past the pool block moves the data to a C-heap block.
    const std::uint32_t chunkBytes = Pool(16).GetCurrentBytes();
    char* q = static_cast<char*>(m_pMem->Realloc(p, 200, 16, "r.cpp", 5));
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q, p);
    EXPECT_EQ(std::string(q, 40), std::string(40, 'x'));
    std::memset(q, 'y', 200);
    EXPECT_EQ(Pool(16).GetLiveBlocks(), 0u); // the pool block went back
    EXPECT_EQ(Pool(16).GetCurrentBytes(), chunkBytes + 208);
    EXPECT_EQ(Slot(16).GetStats().m_CurrentBytes, 200u);
    EXPECT_EQ(m_pMem->GetCount(p, "r.cpp", 6), 0u); // the old address is gone
    EXPECT_EQ(g_MemReports.size(), 1u);

    // A C-heap block grows in the heap and never shrinks; shrunk below the
    // pool's block size it still goes back to the C heap, not to the pool.
    char* r = static_cast<char*>(m_pMem->Realloc(q, 300, 16, "r.cpp", 7));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Pool(16).GetCurrentBytes(), chunkBytes + 304);
    EXPECT_EQ(m_pMem->Realloc(r, 8, 16, "r.cpp", 8), r);
    EXPECT_EQ(Slot(16).GetStats().m_CurrentBytes, 8u);
    EXPECT_EQ(Slot(16).GetStats().m_PeakBytes, 300u);
    m_pMem->Free(r, krMEM_RAW, "r.cpp", 9);
    EXPECT_EQ(Pool(16).GetLiveBlocks(), 0u);
    EXPECT_EQ(Pool(16).GetCurrentBytes(), chunkBytes);
    EXPECT_EQ(Slot(16).GetStats().m_CurrentBytes, 0u);
    EXPECT_EQ(m_pMem->GetCurrentBytes(), 0u);
}

TEST_F(MemTest, FailedRequestsReturnNullAndChangeNothing)
{
    void* keep = m_pMem->Alloc(4, 10, 16, krMEM_ARRAY, "f.cpp", 1);
    ASSERT_NE(keep, nullptr);
    std::memset(keep, 7, 40);
    const krMemStats before = Slot(16).GetStats();
    const std::uint32_t headers = m_pMem->GetHeaderPool()->GetLiveBlocks();

    const std::size_t huge = static_cast<std::size_t>(-1) / 2;
    // Element size x count that wraps or does not fit the 32-bit sizes.
    EXPECT_EQ(m_pMem->Alloc(huge, 4, 16, krMEM_RAW, "f.cpp", 2), nullptr);
    EXPECT_EQ(m_pMem->Alloc(0x10000, 0x10000, 16, krMEM_RAW, "f.cpp", 3), nullptr);
    EXPECT_EQ(m_pMem->Alloc(0xFFFFFFFFu, 1, 16, krMEM_RAW, "f.cpp", 4), nullptr);
    // A slot that does not exist.
    EXPECT_EQ(m_pMem->Alloc(8, 1, krMEM_SLOT_COUNT, krMEM_RAW, "f.cpp", 5), nullptr);
    EXPECT_EQ(m_pMem->Alloc(8, 1, -1, krMEM_RAW, "f.cpp", 6), nullptr);
    // A reallocation whose new size x count overflows leaves the block.
    EXPECT_EQ(m_pMem->Realloc(keep, 0x40000000u, 16, "f.cpp", 7), nullptr);
    EXPECT_EQ(g_MemReports.size(), 6u);

    // A pool that cannot grow (no blocks per chunk) fails the allocation.
    ASSERT_TRUE(m_pMem->SetAllocator(9, "Stuck", 0, 0, 64));
    EXPECT_EQ(m_pMem->Alloc(8, 1, 9, krMEM_RAW, "f.cpp", 8), nullptr);
    ASSERT_EQ(g_MemReports.size(), 7u);
    EXPECT_EQ(g_MemReports.back(), "f.cpp(8) : Request for allocation failed. Out of memory (need 16)");
    EXPECT_EQ(Slot(9).GetStats().m_AllocCount, 0u);

    const krMemStats& after = Slot(16).GetStats();
    EXPECT_EQ(after.m_AllocCount, before.m_AllocCount);
    EXPECT_EQ(after.m_LiveCount, before.m_LiveCount);
    EXPECT_EQ(after.m_CurrentBytes, before.m_CurrentBytes);
    EXPECT_EQ(m_pMem->GetCurrentBytes(), 40u);
    EXPECT_EQ(m_pMem->GetBlockCount(), 1u);
    EXPECT_EQ(m_pMem->GetHeaderPool()->GetLiveBlocks(), headers);
    EXPECT_EQ(m_pMem->GetCount(keep, "f.cpp", 9), 10u);
    EXPECT_EQ(static_cast<unsigned char*>(keep)[39], 7);
    m_pMem->Free(keep, krMEM_ARRAY, "f.cpp", 10);
}

TEST_F(MemTest, UnknownAddressesAreOnlyReported)
{
    void* p = m_pMem->Alloc(16, 1, 18, krMEM_OBJECT, "d.cpp", 1);
    ASSERT_NE(p, nullptr);
    m_pMem->Free(p, krMEM_OBJECT, "d.cpp", 2);
    const krMemStats before = Slot(18).GetStats();
    const std::uint32_t poolLive = Pool(18).GetLiveBlocks();

    int local = 0;
    m_pMem->Free(p, krMEM_OBJECT, "d.cpp", 3); // second free of the same block
    m_pMem->Free(&local, krMEM_OBJECT, "d.cpp", 4);
    EXPECT_EQ(m_pMem->GetCount(&local, "d.cpp", 5), 0u);
    EXPECT_EQ(m_pMem->Realloc(&local, 64, 18, "d.cpp", 6), nullptr);

    ASSERT_EQ(g_MemReports.size(), 4u);
    char expected[128];
    std::snprintf(expected, sizeof expected, "d.cpp(3) : Address %llX not found in hash table",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
    EXPECT_EQ(g_MemReports[0], expected);
    EXPECT_EQ(Slot(18).GetStats().m_LiveCount, before.m_LiveCount);
    EXPECT_EQ(Slot(18).GetStats().m_CurrentBytes, before.m_CurrentBytes);
    EXPECT_EQ(Pool(18).GetLiveBlocks(), poolLive);
    EXPECT_EQ(m_pMem->GetBlockCount(), 0u);
    // The free list was not damaged: two allocations get two distinct blocks.
    void* a = m_pMem->Alloc(16, 1, 18, krMEM_OBJECT, "d.cpp", 7);
    void* b = m_pMem->Alloc(16, 1, 18, krMEM_OBJECT, "d.cpp", 8);
    EXPECT_NE(a, b);
    m_pMem->Free(a, krMEM_OBJECT, "d.cpp", 9);
    m_pMem->Free(b, krMEM_OBJECT, "d.cpp", 10);
}

struct Counted {
    static int s_Live;
    int m_Value = 5;
    Counted() { ++s_Live; }
    ~Counted() { --s_Live; }
};
int Counted::s_Live = 0;

struct Shape {
    virtual ~Shape() = default;
    int m_A = 1;
};
struct Box : Shape {
    explicit Box(int b) : m_B(b) {}
    int m_B;
};

TEST_F(MemTest, ObjectAndArrayIdiomsUseTheRecordedCount)
{
    Counted* items = krNEW_ARRAY(krMEM_SLOT_TREE, Counted, 7);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(Counted::s_Live, 7);
    EXPECT_EQ(items[6].m_Value, 5);
    EXPECT_EQ(m_pMem->GetCount(items, "i.cpp", 1), 7u);
    krDELETE_ARRAY(items);
    EXPECT_EQ(Counted::s_Live, 0);

    Shape* shape = krNEW(krMEM_SLOT_DEFAULT, Box, 9);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(static_cast<Box*>(shape)->m_B, 9);
    krDELETE(shape);
    EXPECT_EQ(m_pMem->GetBlockCount(), 0u);
    EXPECT_TRUE(g_MemReports.empty());
}

TEST_F(MemTest, ReconfiguringASlotKeepsThePoolOfLiveBlocks)
{
    void* live = m_pMem->Alloc(40, 1, 16, krMEM_RAW, "s.cpp", 1);
    ASSERT_NE(live, nullptr);
    const std::uint32_t chunks = Pool(16).GetChunkCount();

    // Another block size while a chunk block is out: refused, the name taken.
    EXPECT_FALSE(m_pMem->SetAllocator(16, "Renamed", 0, 8, 128));
    EXPECT_EQ(g_MemReports.size(), 1u);
    EXPECT_STREQ(Slot(16).GetName(), "Renamed");
    EXPECT_EQ(Pool(16).GetBlockSize(), 64u);
    EXPECT_EQ(Pool(16).GetChunkCount(), chunks);

    // The same block size only takes the new chunk length.
    EXPECT_TRUE(m_pMem->SetAllocator(16, nullptr, 32, 8, 60));
    EXPECT_EQ(Pool(16).GetBlocksPerChunk(), 8u);
    EXPECT_EQ(Pool(16).GetChunkCount(), chunks);

    m_pMem->Free(live, krMEM_RAW, "s.cpp", 2);
    EXPECT_TRUE(m_pMem->SetAllocator(16, nullptr, 0, 8, 128));
    EXPECT_EQ(Pool(16).GetBlockSize(), 128u);
    EXPECT_EQ(Pool(16).GetChunkCount(), 0u);
    EXPECT_EQ(Pool(16).GetCurrentBytes(), 0u);

    // Blocks of the C heap do not hold a reconfiguration back: they return to
    // the C heap whatever the pool has become.
    void* big = m_pMem->Alloc(100, 1, 0, krMEM_RAW, "s.cpp", 3);
    void* small = m_pMem->Alloc(8, 1, 0, krMEM_RAW, "s.cpp", 4);
    ASSERT_TRUE(big && small);
    EXPECT_TRUE(m_pMem->SetAllocator(0, nullptr, 4, 4, 128));
    EXPECT_EQ(Pool(0).GetCurrentBytes(), 112u + 16u + 4u * 128u);
    m_pMem->Free(big, krMEM_RAW, "s.cpp", 5);
    m_pMem->Free(small, krMEM_RAW, "s.cpp", 6);
    EXPECT_EQ(Pool(0).GetLiveBlocks(), 0u);
    EXPECT_EQ(Pool(0).GetCurrentBytes(), 4u * 128u);
    EXPECT_EQ(g_MemReports.size(), 1u);
}

TEST_F(MemTest, UsageTableListsTheUsedSlots)
{
    void* a = m_pMem->Alloc(40, 1, 16, krMEM_RAW, "u.cpp", 1);
    void* b = m_pMem->Alloc(100, 1, 0, krMEM_RAW, "u.cpp", 2);
    m_pMem->Free(a, krMEM_RAW, "u.cpp", 3);
    m_pMem->Free(b, krMEM_RAW, "u.cpp", 4);

    DebugCapture capture;
    EXPECT_TRUE(m_pMem->Report(nullptr));
    const std::string headerPeak = std::to_string(128 * krMemRound16(sizeof(krMemBlock)));
    const std::string expected = "\n***********************\n"
                                 "* MEMORY REPORT       *\n"
                                 "***********************\n"
                                 "\nSize used by mem Info Block : " +
                                 headerPeak +
                                 "\n"
                                 " ___________________________________________________\n"
                                 "|_Allocator_NAME___|___Bytes__|_Nb_Alloc_|___Real___|\n"
                                 "|                  |          |          |          |\n"
                                 "| Default          |      100 |        1 |      112 |\n"
                                 "| Strings          |       40 |        1 |     4096 |\n"
                                 "|__________________|__________|__________|__________|\n"
                                 "  Total            :      140          2\n\n"
                                 "  Peak Memory      :      140 (may be != than total)\n\n";
    EXPECT_EQ(capture.Text(), expected);

    capture.Clear();
    const std::string destroyed = DestroyMem();
    EXPECT_NE(destroyed.find("***********************\n* MEMORY : OK         *\n***********************\n"),
              std::string::npos);
    EXPECT_EQ(destroyed.find("memory leaks"), std::string::npos);
}

TEST_F(MemTest, TwelveLeaksGiveTheErrorBannerAndTenOrderedLines)
{
    // Allocated in a mixed order of slots; pool blocks only, so the leaked
    // storage goes with the pools.
    const int slots[12] = {18, 16, 19, 5, 16, 18, 5, 19, 16, 5, 18, 16};
    for (int i = 0; i < 12; ++i)
        ASSERT_NE(m_pMem->Alloc(8, 1, slots[i], krMEM_OBJECT, "leak.cpp", 100 + i), nullptr);

    const std::string out = DestroyMem();
    const std::size_t banner = out.find("!!!!!!!!!!!!!!!!!!!!!!!\n! MEMORY : ERROR      !\n!!!!!!!!!!!!!!!!!!!!!!!\n");
    const std::size_t count = out.find("\n There are 12 memory leaks\n");
    ASSERT_NE(banner, std::string::npos);
    ASSERT_NE(count, std::string::npos);
    EXPECT_LT(banner, count);
    EXPECT_EQ(out.find("MEMORY : OK"), std::string::npos);

    // Slot 5: allocations 3, 6, 9; slot 16: 1, 4, 8, 11; slot 18: 0, 5, 10;
    // slot 19: 2, 7 (by the index, each slot numbering its own from 0).
    const char* lines[] = {
        "leak.cpp(103) : on allocator 5, allocation 0 ",  "leak.cpp(106) : on allocator 5, allocation 1 ",
        "leak.cpp(109) : on allocator 5, allocation 2 ",  "leak.cpp(101) : on allocator 16, allocation 0 ",
        "leak.cpp(104) : on allocator 16, allocation 1 ", "leak.cpp(108) : on allocator 16, allocation 2 ",
        "leak.cpp(111) : on allocator 16, allocation 3 ", "leak.cpp(100) : on allocator 18, allocation 0 ",
        "leak.cpp(105) : on allocator 18, allocation 1 ", "leak.cpp(110) : on allocator 18, allocation 2 ",
    };
    std::size_t at = count;
    for (const char* line : lines) {
        const std::size_t found = out.find(std::string("\n ") + line + "\n", at);
        ASSERT_NE(found, std::string::npos) << line;
        at = found + 1;
    }
    EXPECT_EQ(out.find("on allocator 19"), std::string::npos);
    EXPECT_EQ(out.find("Memory leak ->", at), std::string::npos); // nothing after the tenth
}

TEST_F(MemTest, ConcurrentRequestsKeepTheBooks)
{
    auto work = [this](int slot) {
        std::vector<void*> blocks;
        for (int round = 0; round < 200; ++round) {
            for (int i = 0; i < 16; ++i)
                blocks.push_back(m_pMem->Alloc(24, 1, slot, krMEM_RAW, "t.cpp", i));
            for (void* p : blocks)
                m_pMem->Free(p, krMEM_RAW, "t.cpp", 0);
            blocks.clear();
        }
    };
    std::thread t1(work, 16), t2(work, 16), t3(work, 18), t4(work, 0);
    t1.join();
    t2.join();
    t3.join();
    t4.join();
    EXPECT_EQ(m_pMem->GetBlockCount(), 0u);
    EXPECT_EQ(Slot(16).GetStats().m_AllocCount, 2u * 200u * 16u);
    EXPECT_EQ(Slot(16).GetStats().m_LiveCount, 0u);
    EXPECT_EQ(Pool(16).GetLiveBlocks(), 0u);
    EXPECT_EQ(m_pMem->GetCurrentBytes(), 0u);
    EXPECT_TRUE(g_MemReports.empty());
}

// The thread that made the manager works without interlocked instructions
// while it is alone; a thread that comes now and then must wait for it and
// be counted like any other, and only a thread that keeps coming ends that.
TEST_F(MemTest, OwnerAndAnOccasionalVisitorKeepTheBooks)
{
    ASSERT_TRUE(m_pMem->GetBlockCount() == 0);
    std::atomic<bool> visitorDone{false};
    std::thread visitor([this, &visitorDone] {
        for (int i = 0; i < 40; ++i) {
            void* p = m_pMem->Alloc(24, 1, 16, krMEM_RAW, "v.cpp", i);
            std::memset(p, 1, 24);
            m_pMem->Free(p, krMEM_RAW, "v.cpp", i);
        }
        visitorDone = true;
    });
    int ownerPairs = 0;
    while (!visitorDone || ownerPairs < 2000) {
        void* p = m_pMem->Alloc(24, 1, 16, krMEM_RAW, "o.cpp", 1);
        std::memset(p, 2, 24);
        m_pMem->Free(p, krMEM_RAW, "o.cpp", 2);
        ++ownerPairs;
    }
    visitor.join();
    EXPECT_EQ(Slot(16).GetStats().m_AllocCount, std::uint64_t(ownerPairs) + 40u);
    EXPECT_EQ(Slot(16).GetStats().m_LiveCount, 0u);
    EXPECT_EQ(Pool(16).GetLiveBlocks(), 0u);
    EXPECT_EQ(m_pMem->GetBlockCount(), 0u);
    EXPECT_TRUE(g_MemReports.empty());

    // A thread that keeps allocating retires the solo mode; the books stay
    // right on both sides afterwards.
    std::thread busy([this] {
        for (int i = 0; i < 500; ++i)
            m_pMem->Free(m_pMem->Alloc(8, 1, 18, krMEM_RAW, "b.cpp", i), krMEM_RAW, "b.cpp", i);
    });
    for (int i = 0; i < 500; ++i)
        m_pMem->Free(m_pMem->Alloc(8, 1, 18, krMEM_RAW, "o.cpp", i), krMEM_RAW, "o.cpp", i);
    busy.join();
    EXPECT_EQ(Slot(18).GetStats().m_AllocCount, 1000u);
    EXPECT_EQ(m_pMem->GetBlockCount(), 0u);
    EXPECT_EQ(m_pMem->GetCurrentBytes(), 0u);
}

// Each thread allocates from a heap of its own; a block released by another
// thread than its allocator, while that one still runs or after it ended,
// must leave the same books as a release at home.
TEST_F(MemTest, BlocksReleasedByAnotherThreadKeepTheBooks)
{
    std::vector<void*> mainBlocks;
    for (int i = 0; i < 4; ++i) {
        mainBlocks.push_back(m_pMem->Alloc(24, 1, 16, krMEM_RAW, "m.cpp", i));
        mainBlocks.push_back(m_pMem->Alloc(100, 1, krMEM_SLOT_DEFAULT, krMEM_RAW, "m.cpp", i)); // C heap
    }
    void* workerBlocks[16] = {};
    std::promise<void> allocated;
    std::promise<void> release;
    std::thread worker([&, this] {
        for (int i = 0; i < 16; ++i) {
            workerBlocks[i] = m_pMem->Alloc(24, 1, 16, krMEM_RAW, "w.cpp", i);
            std::memset(workerBlocks[i], i, 24);
        }
        allocated.set_value();
        release.get_future().wait();
        for (int i = 8; i < 16; ++i)
            m_pMem->Free(workerBlocks[i], krMEM_RAW, "w.cpp", 100 + i);
        for (void* p : mainBlocks)
            m_pMem->Free(p, krMEM_RAW, "w.cpp", 200);
    });
    allocated.get_future().wait();

    // The books count the running worker's blocks.
    EXPECT_EQ(Slot(16).GetStats().m_AllocCount, 20u);
    EXPECT_EQ(Slot(16).GetStats().m_LiveCount, 20u);
    EXPECT_EQ(Slot(16).GetStats().m_CurrentBytes, 20u * 24u);
    EXPECT_EQ(Pool(16).GetLiveBlocks(), 20u);
    EXPECT_EQ(m_pMem->GetBlockCount(), 24u);
    EXPECT_EQ(m_pMem->GetCurrentBytes(), 20u * 24u + 400u);

    // Half of them go back from here while the worker is alive.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(static_cast<unsigned char*>(workerBlocks[i])[23], i);
        EXPECT_EQ(m_pMem->GetCount(workerBlocks[i], "m.cpp", 50), 1u);
        m_pMem->Free(workerBlocks[i], krMEM_RAW, "m.cpp", 100 + i);
    }
    EXPECT_EQ(Slot(16).GetStats().m_LiveCount, 12u);
    EXPECT_EQ(m_pMem->GetBlockCount(), 16u);

    release.set_value();
    worker.join();
    EXPECT_TRUE(g_MemReports.empty());
    const krMemStats& strings = Slot(16).GetStats();
    EXPECT_EQ(strings.m_AllocCount, 20u);
    EXPECT_EQ(strings.m_LiveCount, 0u);
    EXPECT_EQ(strings.m_CurrentBytes, 0u);
    EXPECT_EQ(strings.m_PeakBytes, 20u * 24u);
    EXPECT_EQ(Slot(krMEM_SLOT_DEFAULT).GetStats().m_LiveCount, 0u);
    EXPECT_EQ(Pool(16).GetLiveBlocks(), 0u);
    EXPECT_EQ(Pool(krMEM_SLOT_DEFAULT).GetCurrentBytes(), 0u);
    EXPECT_EQ(m_pMem->GetBlockCount(), 0u);
    EXPECT_EQ(m_pMem->GetCurrentBytes(), 0u);
    EXPECT_EQ(m_pMem->GetPeakBytes(), 20u * 24u + 400u);

    // A released block is found again by its new owner's requests.
    void* again = m_pMem->Alloc(24, 1, 16, krMEM_RAW, "m.cpp", 60);
    ASSERT_NE(again, nullptr);
    m_pMem->Free(again, krMEM_RAW, "m.cpp", 61);
    const std::string out = DestroyMem();
    EXPECT_NE(out.find("* MEMORY : OK         *"), std::string::npos);
    EXPECT_EQ(out.find("memory leaks"), std::string::npos);
}

// Two threads at work at once, each releasing the other's blocks between
// requests of its own.
TEST_F(MemTest, ThreadsReleasingEachOthersBlocksAtOnceKeepTheBooks)
{
    constexpr int kBlocks = 200;
    std::vector<void*> made[2] = {std::vector<void*>(kBlocks), std::vector<void*>(kBlocks)};
    std::atomic<int> ready{0};
    auto work = [&, this](int self) {
        for (int i = 0; i < kBlocks; ++i)
            made[self][i] = m_pMem->Alloc(32, 1, 16, krMEM_RAW, "x.cpp", i);
        ready.fetch_add(1);
        while (ready.load() < 2)
            std::this_thread::yield();
        for (int i = 0; i < kBlocks; ++i) {
            m_pMem->Free(made[1 - self][i], krMEM_RAW, "x.cpp", i);
            void* own = m_pMem->Alloc(8, 1, krMEM_SLOT_TREE, krMEM_RAW, "x.cpp", i);
            std::memset(own, self, 8);
            m_pMem->Free(own, krMEM_RAW, "x.cpp", i);
        }
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    EXPECT_TRUE(g_MemReports.empty());
    EXPECT_EQ(Slot(16).GetStats().m_AllocCount, 2u * kBlocks);
    EXPECT_EQ(Slot(16).GetStats().m_LiveCount, 0u);
    EXPECT_EQ(Slot(krMEM_SLOT_TREE).GetStats().m_AllocCount, 2u * kBlocks);
    EXPECT_EQ(Slot(krMEM_SLOT_TREE).GetStats().m_LiveCount, 0u);
    EXPECT_EQ(Pool(16).GetLiveBlocks(), 0u);
    EXPECT_EQ(m_pMem->GetBlockCount(), 0u);
    EXPECT_EQ(m_pMem->GetCurrentBytes(), 0u);
}

// Blocks of a thread that ended stay registered: the report lists them as
// leaks with their place and number, and releasing them later works.
TEST_F(MemTest, BlocksOfAnEndedThreadStayRegistered)
{
    void* kept = nullptr;
    std::thread([&, this] {
        kept = m_pMem->Alloc(8, 1, krMEM_SLOT_TREE, krMEM_OBJECT, "gone.cpp", 7);
        m_pMem->Alloc(8, 1, krMEM_SLOT_TREE, krMEM_OBJECT, "gone.cpp", 8); // never released
    }).join();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(Slot(krMEM_SLOT_TREE).GetStats().m_LiveCount, 2u);
    EXPECT_EQ(m_pMem->GetCount(kept, "k.cpp", 1), 1u);
    m_pMem->Free(kept, krMEM_OBJECT, "k.cpp", 2);
    EXPECT_EQ(Slot(krMEM_SLOT_TREE).GetStats().m_LiveCount, 1u);
    EXPECT_TRUE(g_MemReports.empty());

    const std::string out = DestroyMem();
    EXPECT_NE(out.find("! MEMORY : ERROR      !"), std::string::npos);
    EXPECT_NE(out.find("There are 1 memory leaks"), std::string::npos);
    EXPECT_NE(out.find("gone.cpp(8) : on allocator 18, allocation 1 "), std::string::npos);
}

// A thread's cache hands out blocks of cache lines that no other thread's
// cache hands out, whatever went back to the pool in between: a release
// writes into its block, so two threads working in one line would keep
// passing it between their processors.
TEST_F(MemTest, TwoThreadsCachesNeverHandOutBlocksOfOneCacheLine)
{
    constexpr int kSlot = 8;
    ASSERT_TRUE(m_pMem->SetAllocator(kSlot, "Lines", 64, 64, 16));
    auto alloc = [this](std::vector<void*>& into, int n) {
        for (int i = 0; i < n; ++i)
            into.push_back(m_pMem->Alloc(16, 1, kSlot, krMEM_RAW, "l.cpp", i));
    };
    auto release = [this](std::vector<void*>& blocks) {
        for (void* p : blocks)
            m_pMem->Free(p, krMEM_RAW, "l.cpp", 0);
        blocks.clear();
    };
    auto lines = [](const std::vector<void*>& blocks) {
        std::set<std::uintptr_t> out;
        for (void* p : blocks)
            out.insert(reinterpret_cast<std::uintptr_t>(p) / 64);
        return out;
    };

    // Blocks this thread took go back from the worker while this thread's
    // cache still holds their neighbours; both then allocate in turns, and
    // each releases a batch of its own before allocating again.
    std::vector<void*> handed, mine, theirs;
    alloc(handed, 10);
    std::promise<void> workerDone, mainDone, workerAgain, finish;
    std::thread worker([&] {
        release(handed);
        alloc(theirs, 150);
        workerDone.set_value();
        mainDone.get_future().wait();
        std::vector<void*> batch(theirs.end() - 50, theirs.end());
        theirs.resize(theirs.size() - 50);
        release(batch);
        alloc(theirs, 120);
        workerAgain.set_value();
        finish.get_future().wait();
        release(theirs);
    });
    workerDone.get_future().wait();
    alloc(mine, 150);
    mainDone.set_value();
    std::vector<void*> batch(mine.begin(), mine.begin() + 60);
    mine.erase(mine.begin(), mine.begin() + 60);
    release(batch);
    alloc(mine, 130);

    workerAgain.get_future().wait();
    EXPECT_EQ(mine.size(), 220u);
    EXPECT_EQ(theirs.size(), 220u);
    const std::set<std::uintptr_t> mainLines = lines(mine);
    for (std::uintptr_t line : lines(theirs))
        EXPECT_EQ(mainLines.count(line), 0u) << "line " << line << " handed out to both threads";
    finish.set_value();
    worker.join();
    release(mine);
    EXPECT_TRUE(g_MemReports.empty());
    EXPECT_EQ(Slot(kSlot).GetStats().m_LiveCount, 0u);
    EXPECT_EQ(Pool(kSlot).GetLiveBlocks(), 0u);
}

// Threads that come and go, each leaving blocks for another thread to
// release, find the chunks of the threads before them: the pools stay at the
// size one such thread needs.
TEST_F(MemTest, PoolsDoNotGrowWhenThreadsComeAndGo)
{
    constexpr int kSlot = 9;
    ASSERT_TRUE(m_pMem->SetAllocator(kSlot, "Churn", 64, 64, 32));
    std::uint32_t chunks = 0, headerChunks = 0;
    for (int round = 0; round < 40; ++round) {
        std::vector<void*> left;
        std::thread([&, this] {
            std::vector<void*> blocks;
            for (int i = 0; i < 100; ++i)
                blocks.push_back(m_pMem->Alloc(32, 1, kSlot, krMEM_RAW, "c.cpp", i));
            for (int i = 0; i < 100; ++i) {
                if (i % 2)
                    m_pMem->Free(blocks[i], krMEM_RAW, "c.cpp", i);
                else
                    left.push_back(blocks[i]);
            }
        }).join();
        for (void* p : left)
            m_pMem->Free(p, krMEM_RAW, "c.cpp", 0);
        if (round == 0) {
            chunks = Pool(kSlot).GetChunkCount();
            headerChunks = m_pMem->GetHeaderPool()->GetChunkCount();
        }
    }
    EXPECT_EQ(chunks, 2u); // 100 blocks of 64 per chunk
    EXPECT_EQ(Pool(kSlot).GetChunkCount(), chunks);
    EXPECT_EQ(m_pMem->GetHeaderPool()->GetChunkCount(), headerChunks);
    EXPECT_EQ(Slot(kSlot).GetStats().m_AllocCount, 40u * 100u);
    EXPECT_EQ(m_pMem->GetBlockCount(), 0u);
    EXPECT_TRUE(g_MemReports.empty());
}

} // namespace
