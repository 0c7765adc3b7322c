/*
 * Checks that the registry hands out ids from 1 upward and finds the right object when restored
 * ids mix with new ones. Each test has its own registry behind the global g_pIDProvider. New ids
 * come from a counter that registering a higher id pushes forward; once the largest id is taken,
 * free ids are used instead. The objects a, b and c serve only as distinct addresses.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "SIMU/Src/SimuActor/saIDProvider.h"

namespace {

class saIDProviderTest : public testing::Test {
protected:
    void SetUp() override
    {
        saIDProvider::Create();
        // A fatal failure here keeps the test body from running, so ids() does not dereference
        // null.
        ASSERT_NE(g_pIDProvider, nullptr);
    }
    void TearDown() override
    {
        saIDProvider::Destroy();
        EXPECT_EQ(g_pIDProvider, nullptr);
    }
    saIDProvider& ids() { return *g_pIDProvider; }
    saIDObject a, b, c;
};

} // namespace

TEST_F(saIDProviderTest, NewIDStartsAtOneAfterCreateAndClear)
{
    EXPECT_EQ(ids().NewID(&a), 1u);
    EXPECT_EQ(ids().NewID(&b), 2u);
    EXPECT_EQ(ids().Get(2), &b);
    ids().Clear();
    EXPECT_EQ(ids().Get(2), nullptr);
    // Clear resets the counter as well as the entries; otherwise this id would be 3.
    EXPECT_EQ(ids().NewID(&c), 1u);
}

TEST_F(saIDProviderTest, RegisterKeepsLaterIdsPastRestoredOnes)
{
    EXPECT_TRUE(ids().Register(10, &a));
    EXPECT_EQ(ids().NewID(&b), 11u);
    // Id 3 lies below the counter, which stands at 12 after 11 was handed out, and must not pull
    // it back.
    EXPECT_TRUE(ids().Register(3, &c));
    EXPECT_EQ(ids().GetNextID(), 12u);
    EXPECT_TRUE(ids().Register(11, &c)); // successor equals the next id: unchanged
    EXPECT_EQ(ids().GetNextID(), 12u);
    EXPECT_EQ(ids().Get(11), &c); // replaced
}

TEST_F(saIDProviderTest, GetOfUnknownIdAddsNothing)
{
    EXPECT_EQ(ids().Get(42), nullptr);
    // A lookup that inserted an empty entry for 42 would make this count 1.
    EXPECT_EQ(ids().GetEntryCount(), 0u);
    EXPECT_TRUE(ids().Register(42, &a));
    EXPECT_EQ(ids().Get(42), &a);
}

TEST_F(saIDProviderTest, CorruptSavedIdsDoNotBreakAllocation)
{
    // Negative ids (as stored int32) and 0 are refused and change nothing.
    for (std::uint32_t bad : {0u, 0xFFFFFFFFu, 0xFFFFFFFEu, 0x80000000u}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ids().Register(bad, &a));
        EXPECT_EQ(ids().GetNextID(), 1u);
        EXPECT_EQ(ids().GetEntryCount(), 0u);
    }
    // The largest id is accepted: later ids fall back to the lowest unused
    // ones and never repeat or reach 0.
    EXPECT_TRUE(ids().Register(saIDProvider::kMaxID, &a));
    // With 1 and the largest id held, the lowest unused ids start at 2, so the five calls below
    // should receive 2 to 6.
    EXPECT_TRUE(ids().Register(1, &b));
    std::set<std::uint32_t> handed;
    for (int i = 0; i < 5; ++i) {
        const std::uint32_t id = ids().NewID(&c);
        EXPECT_NE(id, 0u);
        EXPECT_NE(id, 1u);
        EXPECT_NE(id, saIDProvider::kMaxID);
        EXPECT_TRUE(handed.insert(id).second);
    }
    EXPECT_EQ(ids().Get(saIDProvider::kMaxID), &a);
}

TEST_F(saIDProviderTest, RemovedObjectIsNoLongerReturnedNorItsIdReused)
{
    const std::uint32_t first = ids().NewID(&a);
    ids().NewID(&b);
    ids().Remove(first);
    EXPECT_EQ(ids().Get(first), nullptr);
    // The counter stands at 3 here, so an old reference to id 1 cannot reach the new object.
    EXPECT_NE(ids().NewID(&c), first);
    // Removal for another object leaves the entry.
    ids().Remove(2, &a);
    EXPECT_EQ(ids().Get(2), &b);
    // The entry goes only when the given object is the one registered, so an object whose id was
    // taken over cannot remove its successor.
    ids().Remove(2, &b);
    EXPECT_EQ(ids().Get(2), nullptr);
}
