// Play test: the buildings a player builds first are selected by a click on
// the building as it is drawn (its upper walls and roof, well above the
// ground point of its footprint's middle).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "VIEW/Src/ParkView/pvwParkState.h"
#include "support/FramePixels.h"
#include "support/ParkViewClicks.h"

namespace {

class BuildingPickPlayTest : public ParkViewClickFixture {};

TEST_F(BuildingPickPlayTest, AFinishedBuildingIsSelectedByAClickOnItsWallsAndRoof)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(3));
    std::int32_t ex = 0, ey = 0;
    EntranceRoadEnd(ex, ey);
    SimPark()->GetRoadNetwork().AddRoad(ex, ey, ex + 80, ey, true);
    // Each kind south of the road, finished at once; the click height lies
    // inside its walls or roof (metres above the ground).
    struct Kind {
        const char* design;
        float height;
    };
    const Kind kinds[] = {
        {"GiftShop", 3.2f}, {"SnackBar", 2.6f}, {"Restaurant", 3.4f}, {"Toilets", 2.6f}, {"Farm", 3.6f}};
    std::vector<trsBuilding*> buildings;
    std::int32_t x = ex + 4;
    for (const Kind& kind : kinds) {
        trsBuilding* building = World()->CreateBuilding(IndexOf(Design()->m_Buildings, kind.design), x, ey + 4, 0);
        ASSERT_NE(building, nullptr) << kind.design;
        ASSERT_NE(building->GetBuilding(), nullptr) << kind.design;
        building->GetBuilding()->m_ConstructionTimer = 1.0e6f; // its work done
        buildings.push_back(building);
        x += 14;
    }
    for (int i = 0; i < 4; ++i)
        TickPark();
    for (std::size_t i = 0; i < buildings.size(); ++i) {
        const spBuilding* simulated = buildings[i]->GetBuilding();
        ASSERT_NE(simulated->m_State, spBUILDING_CONSTRUCTION) << kinds[i].design << " is still being built";
        const gscElement* element = gscElement::Of(buildings[i]->GetSceneElement());
        ASSERT_TRUE(element && element->m_pWorldMatrix) << kinds[i].design;
        kmVector3 at = element->m_pWorldMatrix->GetPosition();
        LookAt(at.x, at.y);
        at.z += kinds[i].height;
        float px = 0.0f, py = 0.0f;
        ASSERT_TRUE(ProjectToPicture(*Park()->GetParkScene()->GetGraphicContext(), at, px, py)) << kinds[i].design;
        m_Driver.MoveMouse(static_cast<int>(px), static_cast<int>(py));
        ASSERT_TRUE(m_Driver.Step(2));
        m_Driver.Click(static_cast<int>(px), static_cast<int>(py));
        ASSERT_TRUE(m_Driver.Step(2));
        EXPECT_EQ(State(), pvwSTATE_BUILDING_SELECTED) << kinds[i].design;
        EXPECT_EQ(pvwFirstSelected(), buildings[i]) << kinds[i].design << " was not the one selected";
        RightClickAt(at.x + 12.0f, at.y + 12.0f);
        ASSERT_EQ(State(), pvwSTATE_NEUTRAL) << kinds[i].design;
    }
}

} // namespace
