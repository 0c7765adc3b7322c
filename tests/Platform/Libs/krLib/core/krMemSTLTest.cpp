/*
 * Checks that standard containers using krMemSTLAllocator take their storage from the slot named
 * in their type and give it all back, and that a failed request ends in the new handler or in
 * std::bad_alloc. The fixture creates its own krMem, which becomes g_pMem, and puts the former one
 * back afterwards. The slot counters therefore show only the blocks of the running test.
 */
#include "core/krMemSTL.h"

#include <gtest/gtest.h>

#include <map>
#include <new>
#include <vector>

#include "core/krErrorRegistry.h"
#include "core/krMemAllocator.h"
#include "support/DebugCapture.h"

namespace {

// Containers allocate from a manager of the test's own.
class MemSTLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pSavedMem = g_pMem;
        m_pMem = new krMem;
        ASSERT_EQ(g_pMem, m_pMem);
    }
    void TearDown() override
    {
        {
            // Swallows the report the manager writes while it is destroyed.
            DebugCapture quiet;
            delete m_pMem;
        }
        g_pMem = m_pSavedMem;
    }
    const krMemStats& Stats(int slot) const { return m_pMem->GetAllocator(slot)->GetStats(); }

    krMem* m_pSavedMem = nullptr;
    krMem* m_pMem = nullptr;
};

TEST_F(MemSTLTest, ContainersAllocateInTheirSlot)
{
    {
        std::vector<int, krMemSTLAllocator<int, krMEM_SLOT_INI>> values;
        for (int i = 0; i < 100; ++i)
            values.push_back(i);
        EXPECT_EQ(values[99], 99);
        // Each growth frees the old buffer, so one block is live after several allocations.
        EXPECT_EQ(Stats(krMEM_SLOT_INI).m_LiveCount, 1u);
        EXPECT_GT(Stats(krMEM_SLOT_INI).m_AllocCount, 1u);
        EXPECT_EQ(Stats(krMEM_SLOT_INI).m_CurrentBytes, values.capacity() * sizeof(int));

        // Node containers rebind to their node type in the same slot.
        std::map<int, int, std::less<int>, krMemSTLAllocator<std::pair<const int, int>, krMEM_SLOT_TREE>> tree;
        for (int i = 0; i < 10; ++i)
            tree[i] = i * i;
        EXPECT_EQ(tree[9], 81);
        EXPECT_EQ(Stats(krMEM_SLOT_TREE).m_LiveCount, 10u);
        EXPECT_EQ(Stats(krMEM_SLOT_DEFAULT).m_AllocCount, 0u);
    }
    EXPECT_EQ(Stats(krMEM_SLOT_INI).m_LiveCount, 0u);
    EXPECT_EQ(Stats(krMEM_SLOT_TREE).m_LiveCount, 0u);
    EXPECT_EQ(m_pMem->GetBlockCount(), 0u);
}

int g_HandlerCalls = 0;
void UnstickSlot9()
{
    // Gives the slot a pool that can grow and steps aside.
    ++g_HandlerCalls;
    g_pMem->SetAllocator(9, nullptr, 0, 16, 64);
    // With no handler left, a second failure would throw instead of calling this function again
    // and again.
    std::set_new_handler(nullptr);
}

TEST_F(MemSTLTest, FailureCallsTheNewHandlerOrThrowsBadAlloc)
{
    ASSERT_TRUE(m_pMem->SetAllocator(9, "Stuck", 0, 0, 64)); // cannot grow
    using Vector = std::vector<int, krMemSTLAllocator<int, 9>>;
    {
        Vector v;
        EXPECT_THROW(v.push_back(1), std::bad_alloc);
        EXPECT_TRUE(v.empty());
    }

    g_HandlerCalls = 0;
    std::new_handler previous = std::set_new_handler(&UnstickSlot9);
    {
        Vector v;
        // The first attempt fails, the handler runs once, and the retry finds a pool that can
        // grow.
        v.push_back(1);
        EXPECT_EQ(v[0], 1);
        EXPECT_EQ(g_HandlerCalls, 1);
    }
    std::set_new_handler(previous);
    EXPECT_EQ(m_pMem->GetBlockCount(), 0u);
}

} // namespace
