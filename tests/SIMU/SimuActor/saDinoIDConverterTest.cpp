#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "SIMU/Src/SimuActor/saDinoIDConverter.h"

namespace {

class saDinoIDConverterTest : public testing::Test {
protected:
    void TearDown() override { saDinoIDConverter::Destroy(); }
};

} // namespace

TEST_F(saDinoIDConverterTest, LowestFreeSlotFirst)
{
    saDinoIDConverter::Create(64);
    saDinoIDConverter& conv = *g_pDinoIDConverter;
    EXPECT_EQ(conv.Acquire(100), 0);
    EXPECT_EQ(conv.Acquire(200), 1);
    EXPECT_EQ(conv.Acquire(300), 2);
    conv.Release(200);
    EXPECT_EQ(conv.GetCount(), 2);
    EXPECT_EQ(conv.Acquire(400), 1);
    EXPECT_EQ(conv.GetCount(), 3);
}

TEST_F(saDinoIDConverterTest, ReleaseOfAnIdWithoutSlotChangesNothing)
{
    saDinoIDConverter::Create(64);
    saDinoIDConverter& conv = *g_pDinoIDConverter;
    conv.Acquire(7);
    conv.Release(8); // never acquired: slot 0 (held by 7) must stay taken
    EXPECT_EQ(conv.GetCount(), 1);
    EXPECT_EQ(conv.Acquire(9), 1);
    // The same id acquiring twice keeps one slot only.
    EXPECT_EQ(conv.Acquire(7), 2);
    EXPECT_EQ(conv.GetCount(), 2);
    EXPECT_EQ(conv.Acquire(10), 0);
}

TEST_F(saDinoIDConverterTest, MoreThanSixtyFourDinosaursNeverShareASlot)
{
    saDinoIDConverter::Create(64);
    saDinoIDConverter& conv = *g_pDinoIDConverter;
    std::set<std::uint16_t> slots;
    for (std::uint32_t id = 1; id <= 200; ++id) {
        const std::uint16_t slot = conv.Acquire(id);
        EXPECT_TRUE(saDinoIDConverter::IsSlot(slot));
        EXPECT_TRUE(slots.insert(slot).second) << "slot " << slot << " handed out twice";
    }
    EXPECT_EQ(conv.GetCount(), 200);
    EXPECT_GE(conv.GetCapacity(), 200);
    conv.Release(65);
    EXPECT_EQ(conv.Acquire(1000), 64);
}

TEST_F(saDinoIDConverterTest, RefusesPastTheOwnerIndexRange)
{
    saDinoIDConverter::Create(saDinoIDConverter::kSlotLimit);
    saDinoIDConverter& conv = *g_pDinoIDConverter;
    for (std::uint32_t id = 1; id <= static_cast<std::uint32_t>(saDinoIDConverter::kSlotLimit); ++id)
        conv.Acquire(id);
    const std::uint16_t none = conv.Acquire(999999);
    EXPECT_FALSE(saDinoIDConverter::IsSlot(none));
    EXPECT_EQ(conv.GetCount(), saDinoIDConverter::kSlotLimit);
    conv.Release(999999); // holds nothing: nothing is freed
    EXPECT_EQ(conv.GetCount(), saDinoIDConverter::kSlotLimit);
}

TEST_F(saDinoIDConverterTest, CapacityZeroStillGivesDistinctSlots)
{
    saDinoIDConverter::Create(0);
    ASSERT_NE(g_pDinoIDConverter, nullptr);
    EXPECT_EQ(g_pDinoIDConverter->Acquire(1), 0);
    EXPECT_EQ(g_pDinoIDConverter->Acquire(2), 1);
}
