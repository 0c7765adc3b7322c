/*
 * Checks that dinosaurs, fences and fence items handed to the adapter reach the behaviour manager
 * and leave it again. The fixture owns the manager and supplies designs, fences and elements. Each
 * test wraps that manager in an adapter, adds through the pwdBehaviorPort interface, then asks the
 * manager or the returned behaviour what it holds.
 */
#include <gtest/gtest.h>

#include "AI/Src/ParkBehavior/apFenceActionPlanner.h"
#include "AI/Src/ParkBehavior/apShowActionPlanner.h"
#include "APPLI/Src/ParkWorld/pwdBehaviorAdapter.h"
#include "tests/AI/ParkBehavior/apBehaviorTestSupport.h"

namespace {

class pwdBehaviorAdapterTest : public aptest::BehaviorTest {};

TEST_F(pwdBehaviorAdapterTest, TheDinosaurValuesTravelInTheirOrder)
{
    pwdBehaviorAdapter adapter(m_Manager.get());
    pwdBehaviorPort& port = adapter;
    // Values 1, 3, 2 in: the behaviour, the show planner, the fence planner.
    apDinosaurBehavior* b = port.AddDinosaur(AddDinosaur("Trike"), 501, 503, 502);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetID(), 501);
    EXPECT_EQ(b->GetShowPlanner().GetID(), 503);
    EXPECT_EQ(b->GetFencePlanner().GetID(), 502);
    // The values come back as behaviour, fence planner, show planner, which is not the order
    // AddDinosaur takes them in. Three different numbers make a swap visible.
    std::int32_t values[3] = {};
    port.GetDinosaurValues(b, values);
    EXPECT_EQ(values[0], 501);
    EXPECT_EQ(values[1], 502);
    EXPECT_EQ(values[2], 503);
    port.RemoveDinosaur(b);
    EXPECT_EQ(m_Manager->GetDinosaurCount(), 0u);
}

TEST_F(pwdBehaviorAdapterTest, FeaturesBecomeItemsOfTheirAttraction)
{
    pwdBehaviorAdapter adapter(m_Manager.get());
    pwdBehaviorPort& port = adapter;
    stFence* fence = AddFence(520, 530, 570, 580, "FenceWood");
    asFenceBehavior* fb = port.AddFence(fence, m_pDesign->m_GeneralActions, m_pDesign->m_AttackActions, 0);
    ASSERT_NE(fb, nullptr);
    const pwdFeatureRecord* box = Feature("LunchBox");
    stElement* element = AddFeature(fence, 5, 5, "LunchBox");
    port.RegisterFenceItem(fb, element, box);
    EXPECT_EQ(fb->GetItemCount(), 1u);
    EXPECT_EQ(m_Manager->FindAttractionBehavior(fence), fb);
    port.UnregisterFenceItem(fb, 3); // no such item: nothing happens
    // Items are removed by their index, and the box registered above is item 0.
    port.UnregisterFenceItem(fb, 0);
    EXPECT_EQ(fb->GetItemCount(), 0u);
    port.RemoveFence(fb);
    EXPECT_EQ(m_Manager->GetFenceCount(), 0u);

    // Without a manager the adapter builds nothing.
    pwdBehaviorAdapter none(nullptr);
    EXPECT_EQ(none.AddVisitor(nullptr), nullptr);
    // Has no result to check; it only has to return without using the missing manager.
    none.OnBuildingRemoved(nullptr);
}

} // namespace
