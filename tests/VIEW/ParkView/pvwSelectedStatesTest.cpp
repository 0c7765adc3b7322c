// The lunch box and cage selection states on the park interface's widgets
// over a real simulation: the delivery times a lunch box shows and switches,
// the panel kept up from one lunch box to the next, and the cage's
// contestant chosen, refused when unfit, taken out, its team, and the state
// left when the show starts. (Hiring at a farm runs in the selected states'
// play test: it needs the world.)
#include <gtest/gtest.h>

#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "VIEW/InfoView/ivwParkPanelTest.h"
#include "VIEW/Src/ParkView/pvwStateCageSelected.h"
#include "VIEW/Src/ParkView/pvwStateLunchBoxSelected.h"

namespace {

class SelectedStatesTest : public ivwtest::ParkPanelTest {
protected:
    // A placement of the attraction for the element, selected as a click
    // on it would leave it.
    void Pick(trsStaticResident& resident, const stElement* element)
    {
        trsFeaturePlacement placement;
        placement.m_ElementID = element->GetID();
        resident.AddPlacement(placement);
        m_Context.m_pSelectedAttraction = &resident;
        m_Context.m_SelectedFeature = static_cast<std::int32_t>(resident.m_Placements.size()) - 1;
    }
    pvwParkContext m_Context;
};

} // namespace

TEST_F(SelectedStatesTest, ALunchBoxShowsItsDeliveryTimesAndTheNextOneKeepsThePanelUp)
{
    stFence* fence = AddFence(100, 100, 160, 160, "FenceWood");
    auto* first = static_cast<stLunchBox*>(AddFeature(fence, 10, 10, "LunchBox"));
    auto* second = static_cast<stLunchBox*>(AddFeature(fence, 40, 40, "LunchBox"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    second->SetSlotFood(4, saFOOD_LEVEL_FULL);
    trsFence resident;
    resident.Bind(fence, nullptr, nullptr, nullptr);

    pvwStateLunchBoxSelected state(&m_Context);
    Pick(resident, first);
    state.Enter();
    ASSERT_EQ(state.GetLunchBox(), first);
    EXPECT_TRUE(Shown("FOOD_DISTRIBUTION_PANEL"));
    EXPECT_EQ(state.GetFoodKey(), pvwStateLunchBoxSelected::kNoFood) << "no food source: no food chosen";
    for (int slot = 1; slot <= 10; ++slot)
        EXPECT_FALSE(Down("FOOD_DISTRIBUTION_TIME_BUTTON" + std::to_string(slot))) << slot;

    // A time pressed twice is off again.
    state.ToggleSlot(6);
    EXPECT_EQ(first->m_Slots[5].m_Off, 0);
    EXPECT_EQ(first->m_Slots[5].m_Level, saFOOD_LEVEL_FULL);
    EXPECT_TRUE(Down("FOOD_DISTRIBUTION_TIME_BUTTON6"));
    state.ToggleSlot(6);
    EXPECT_EQ(first->m_Slots[5].m_Off, 1);
    EXPECT_FALSE(Down("FOOD_DISTRIBUTION_TIME_BUTTON6"));

    // The other lunch box: the panel stays and shows that box's times.
    Pick(resident, second);
    state.SetNextID(pvwSTATE_LUNCHBOX_SELECTED);
    state.Exit();
    EXPECT_TRUE(Shown("FOOD_DISTRIBUTION_PANEL"));
    state.Enter();
    EXPECT_EQ(state.GetLunchBox(), second);
    for (int slot = 1; slot <= 10; ++slot)
        EXPECT_EQ(Down("FOOD_DISTRIBUTION_TIME_BUTTON" + std::to_string(slot)), slot == 4) << slot;
    state.SetNextID(pvwSTATE_NEUTRAL);
    state.Exit();
    EXPECT_FALSE(Shown("FOOD_DISTRIBUTION_PANEL"));
}

TEST_F(SelectedStatesTest, ACageTakesOnlyADinosaurThatFitsAndTheStateEndsWhenTheShowRuns)
{
    stShow* show = AddShow(100, 300, 160, 360, "FenceWood");
    auto* cage = static_cast<stCage*>(AddFeature(show, 5, 5, "Cage"));
    auto* other = static_cast<stCage*>(AddFeature(show, 20, 5, "Cage"));
    ASSERT_NE(cage, nullptr);
    ASSERT_NE(other, nullptr);
    saDinosaur* trike = AddDinosaur("Trike");
    saDinosaur* stego = AddDinosaur("Stego");
    trsShow resident;
    resident.Bind(show, nullptr, nullptr, nullptr);

    pvwStateCageSelected state(&m_Context);
    Pick(resident, cage);
    state.Enter();
    ASSERT_EQ(state.GetCage(), cage);
    EXPECT_TRUE(Shown("CAGE_INFO_PANEL"));
    EXPECT_TRUE(Shown("CAGE_INFO_ACTION_ASSIGN"));
    EXPECT_FALSE(Shown("CAGE_INFO_ACTION_UNASSIGN"));
    EXPECT_EQ(Text("CAGE_INFO_OCCUPANT_NAME"), "");
    const std::int32_t size = cage->m_pFeature->m_Data.m_CageSizeClass;
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(Shown("CAGE_INFO_CAGE_SIZE" + std::to_string(s + 1)), s == size) << s;

    // Too large for the cage (the cage made smaller for it): refused.
    const_cast<pwdFeatureRecord*>(cage->m_pFeature)->m_Data.m_CageSizeClass = -1;
    EXPECT_FALSE(state.Offers(trike));
    state.TakeDinosaur(trike);
    EXPECT_EQ(cage->m_pOccupant, nullptr);
    const_cast<pwdFeatureRecord*>(cage->m_pFeature)->m_Data.m_CageSizeClass = size;

    // Already in another cage of the show: not offered.
    show->AssignDinosaur(stego, other);
    EXPECT_FALSE(state.Offers(stego));
    ASSERT_TRUE(state.Offers(trike));
    trike->m_Name.Assign(u"Horns");
    state.TakeDinosaur(trike);
    EXPECT_EQ(cage->m_pOccupant, trike);
    EXPECT_FALSE(state.IsChoosing());
    EXPECT_FALSE(Shown("CAGE_INFO_ACTION_ASSIGN"));
    EXPECT_TRUE(Shown("CAGE_INFO_ACTION_UNASSIGN"));
    EXPECT_EQ(Text("CAGE_INFO_OCCUPANT_NAME"), "Horns");

    // The team, pressed twice: the same number, the button kept down.
    state.SetTeam(2);
    state.SetTeam(2);
    EXPECT_EQ(cage->m_Team, 2);
    EXPECT_TRUE(Down("SWITCH_CAGE_TEAM3"));
    EXPECT_FALSE(Down("SWITCH_CAGE_TEAM1"));

    state.RemoveOccupant();
    EXPECT_EQ(cage->m_pOccupant, nullptr);
    EXPECT_FALSE(show->IsDinosaurAssigned(trike));
    EXPECT_TRUE(Shown("CAGE_INFO_ACTION_ASSIGN"));

    // The show starts: the state goes back to NEUTRAL and the panel closes.
    show->m_State = stSHOW_IMMINENT;
    state.Update(0.02f);
    EXPECT_FALSE(state.IsActive());
    EXPECT_EQ(state.GetNextID(), pvwSTATE_NEUTRAL);
    EXPECT_FALSE(Shown("CAGE_INFO_PANEL"));
    show->m_State = stSHOW_NOT_RUNNING;
}
