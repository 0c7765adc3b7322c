#include <gtest/gtest.h>

#include "AI/Src/ShowBehavior/asSimuAttraction.h"
#include "AI/Src/ShowBehavior/asSimuElement.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/SimuAttraction/stFenceShowTestSupport.h"

namespace {

class asSimuAdaptersTest : public sttest::AttractionTest {};

} // namespace

// A fence's elements as items' elements: rectangle, id and index, the food
// of a lunch box, and hits that count only beyond the armour.
TEST_F(asSimuAdaptersTest, ElementsAndFenceAnswerFromTheSimulation)
{
    stFence fence(10, 10, 25, 25, &m_Wall, m_pGrid.get(), &m_Profiles, 0);
    pwdFeatureRecord* rockFeature = Feature("Rock", 2, 2);
    rockFeature->m_Data.m_Destructible = 1;
    rockFeature->m_Data.m_Armour = 3;
    stElement* rock = fence.AddElement(3, 3, 0, rockFeature, 0);
    auto* box = static_cast<stLunchBox*>(fence.AddElement(1, 5, 0, Feature("LunchBox"), 0));
    ASSERT_TRUE(rock && box);

    asSimuElement r(*rock, 40, 50);
    std::int32_t x0, y0, x1, y1;
    r.GetRect(x0, y0, x1, y1);
    EXPECT_EQ(x0, rock->m_X1);
    EXPECT_EQ(y1, rock->m_Y2);
    EXPECT_EQ(r.GetId(), rock->GetID());
    EXPECT_EQ(r.GetIndex(), rock->m_Index);
    std::int32_t r1, r2;
    r.GetPerceptionRanges(r1, r2);
    EXPECT_EQ(r1, 40);
    EXPECT_EQ(r2, 50);
    EXPECT_EQ(r.GetFoodQuantity(), 0); // a rock holds no food
    EXPECT_EQ(r.TakeFood(5), 0);
    EXPECT_FALSE(r.AcceptHit(3)); // within the armour
    EXPECT_FALSE(r.AcceptHit(0));
    EXPECT_TRUE(r.AcceptHit(5));

    asSimuElement b(*box, 0, 0);
    box->m_Food.m_Quantity = 12.0f;
    EXPECT_EQ(b.GetFoodQuantity(), 12);

    asSimuAttraction a(fence);
    EXPECT_FALSE(a.IsShow());
    EXPECT_FALSE(a.IsVictoryRun());
    EXPECT_EQ(a.GetShowState(), 1); // a fence always runs
    a.GetRect(x0, y0, x1, y1);
    EXPECT_EQ(x0, 10);
    EXPECT_EQ(y0, 10);
    EXPECT_EQ(x1, 25);
    EXPECT_EQ(y1, 25);
}
