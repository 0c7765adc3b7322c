// Building graphics over a simulated building: the construction stage, the
// switch to the finished model (its effects, one ground redraw), the site's
// dust rising clear of the scaffold's shell, occupants looked up in the
// scene's lists, the pick of a one-level design, and the focus marker over
// the selected building.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "DISPLAY/Src/GraphActor/gacActor.h"
#include "DISPLAY/Src/GraphActor/gscDinosaurElement.h"
#include "DISPLAY/Src/GraphBuilding/gpkAnimatedBuilding.h"
#include "DISPLAY/Src/GraphBuilding/gpkBuilding.h"
#include "DISPLAY/Src/GraphEffect/gpkEffectManager.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "support/EngineTest.h"

namespace {

class AllVisible : public gpkEffectManager {
public:
    bool IsSectorVisible(int sector) const override { return sector >= 0; }
};

int s_Redraws = 0;
void Redraw(void*) { ++s_Redraws; }

std::vector<gacActor*> s_Actors;
gacActor* Lookup(void*, const saPerson* person)
{
    for (gacActor* a : s_Actors)
        if (a->GetPerson() == person)
            return a;
    return nullptr;
}

class gpkBuildingTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        s_Redraws = 0;
        s_Actors.clear();
        m_Record.m_Width = 6;
        m_Record.m_Depth = 6;
        m_Record.m_Category = pwdBUILDING_RESTAURANT;
        m_Record.m_ConstructionTime = 1.0f;
        m_Record.m_OccupantCapacity = 4;
        // The park's restaurant and construction models.
        const char* folder = "data/graphics/buildings/";
        m_Design.m_Skeleton.Assign("data/graphics/buildings/restaurant/restaurant.skel");
        m_Design.m_MeshList.Assign("data/graphics/buildings/restaurant/restaurant.skin");
        m_Design.m_Animation.Assign("data/graphics/buildings/restaurant/restaurant.anim");
        m_Design.m_FarMesh.Assign("data/graphics/buildings/restaurant/restaurant_far.mesh");
        m_Design.m_BuildSkeleton.Assign("data/graphics/buildings/construction/construction.skel");
        m_Design.m_BuildMeshList.Assign("data/graphics/buildings/construction/construction.skin");
        m_Design.m_BuildAnimation.Assign("data/graphics/buildings/construction/construction.anim");
        m_Design.m_TextureFolder.Assign(folder);
        m_Design.m_bSeats = true;
    }
    std::unique_ptr<gpkBuilding> Make(spBuilding& simulated)
    {
        gpkGroundDirtyHook hook;
        hook.m_pCall = &Redraw;
        auto b = std::make_unique<gpkBuilding>(m_Design, &simulated, nullptr, &m_Effects, hook);
        b->SetActorLookup(&Lookup, nullptr);
        return b;
    }
    pwdBuildingData m_Record;
    gpkBuildingDesign m_Design;
    AllVisible m_Effects;
};

} // namespace

TEST_F(gpkBuildingTest, TheConstructionStageGivesWayToTheFinishedModelOnce)
{
    spBuilding simulated(100, 200, 0, &m_Record, nullptr, nullptr, nullptr, 0);
    auto building = Make(simulated);
    EXPECT_TRUE(building->IsUnderConstruction());
    // The construction dust runs at the scaffold; the kitchen smoke waits.
    EXPECT_NE(m_Effects.Find("ConstructionDust.ini"), nullptr);
    EXPECT_EQ(m_Effects.Find("Smoke.ini"), nullptr);
    EXPECT_EQ(building->GetLevelIndex(0), 1);
    ASSERT_NE(building->m_pWorldMatrix, nullptr);
    // The middle of cells 100..105, each drawn centred on its own number.
    EXPECT_FLOAT_EQ(building->m_pWorldMatrix->_41, 102.5f);
    EXPECT_FLOAT_EQ(building->m_pWorldMatrix->_42, 202.5f);
    for (int i = 0; i < 30 && simulated.m_State == spBUILDING_CONSTRUCTION; ++i) {
        simulated.Update(0.1f);
        building->Update(0.1f);
    }
    ASSERT_NE(simulated.m_State, spBUILDING_CONSTRUCTION);
    EXPECT_EQ(building->GetLevelIndex(0), 0);
    EXPECT_EQ(s_Redraws, 1);
    ASSERT_NE(m_Effects.Find("Smoke.ini"), nullptr);
    EXPECT_TRUE(m_Effects.GetInstance("Smoke.ini", 0)->m_bActive);
    EXPECT_FALSE(m_Effects.GetInstance("ConstructionDust.ini", 0)->m_bActive);
    for (int i = 0; i < 5; ++i) {
        simulated.Update(0.1f);
        building->Update(0.1f);
    }
    EXPECT_EQ(s_Redraws, 1);
}

// The site's dust rises from the top of the half-built shell (its walls
// stand up to 1.5 units over the ground) and drifts up clear of it, where it
// is seen, not from the plinth inside the walls.
TEST_F(gpkBuildingTest, ASitesDustRisesClearOfItsHalfBuiltShell)
{
    m_Record.m_ConstructionTime = 1000.0f;
    spBuilding simulated(100, 200, 0, &m_Record, nullptr, nullptr, nullptr, 0);
    auto building = Make(simulated);
    ASSERT_TRUE(building->IsUnderConstruction());
    ASSERT_NE(building->m_pWorldMatrix, nullptr);
    const float ground = building->m_pWorldMatrix->_43;
    gpkEffectInstance* dust = m_Effects.GetInstance("ConstructionDust.ini", 0);
    ASSERT_NE(dust, nullptr);
    EXPECT_GE(dust->m_Position.z - ground, 1.0f) << "the dust starts inside the shell";
    float highest = -1.0e9f;
    for (int frame = 0; frame < 40; ++frame) {
        m_Effects.UpdateVisible(0.1f);
        for (int i = 0; i < dust->GetParticleCount() && dust->m_Delay <= 0.0f; ++i)
            if (dust->GetParticle(i).m_Age >= 0.0f && dust->GetParticle(i).m_Age < 1.0f)
                highest = std::max(highest, dust->GetParticle(i).m_Position.z - ground);
    }
    EXPECT_GT(highest, 2.0f) << "the dust stays down among the shell's walls";
}

TEST_F(gpkBuildingTest, OccupantsAreFoundInTheScenesListsAndUnknownOnesLeaveAGap)
{
    spBuilding simulated(10, 20, 0, &m_Record, nullptr, nullptr, nullptr, 0);
    auto building = Make(simulated);
    saVisitor a(nullptr, nullptr, nullptr, nullptr, 0, 0), stranger(nullptr, nullptr, nullptr, nullptr, 0, 0);
    a.m_State = 2;
    gacVisitor ga(nullptr, &a, nullptr, nullptr);
    s_Actors.push_back(&ga);
    simulated.Enter(&a);
    simulated.Enter(&stranger);
    building->Update(0.0f);
    ASSERT_EQ(building->GetOccupants().size(), 2u);
    EXPECT_EQ(building->GetOccupants()[0], &ga);
    EXPECT_EQ(building->GetOccupants()[1], nullptr);
    // The restaurant has no seats: nobody is seated, and a visitor whose
    // graphics go is forgotten.
    building->ForgetOccupant(&ga);
    EXPECT_EQ(building->GetOccupants()[0], nullptr);
}

TEST_F(gpkBuildingTest, ALandscapeObjectStandsScaledAndTurnedAtItsPlace)
{
    const float at[3] = {100.0f, 200.0f, 5.0f};
    gpkLandscapeObj palm("data/graphics/landscape/palm.mesh", "data/graphics/landscape/palm_far.mesh",
                         "data/graphics/landscape/", at, 2.0f, 1.5707963f);
    ASSERT_NE(palm.m_pWorldMatrix, nullptr);
    const kmMatrix& m = *palm.m_pWorldMatrix;
    // The x axis becomes +y, twice as long; z keeps its direction.
    EXPECT_NEAR(m._11, 0.0f, 1e-5f);
    EXPECT_NEAR(m._12, 2.0f, 1e-5f);
    EXPECT_NEAR(m._21, -2.0f, 1e-5f);
    EXPECT_NEAR(m._33, 2.0f, 1e-5f);
    EXPECT_EQ(m._41, 100.0f);
    EXPECT_EQ(m._42, 200.0f);
    EXPECT_EQ(m._43, 5.0f);
    EXPECT_EQ(palm.GetChildren().size(), 2u);
}

TEST_F(gpkBuildingTest, TheNotConnectedIconShowsUntilARoadReachesTheBuildingButNeverOnADecoration)
{
    spBuilding simulated(10, 20, 0, &m_Record, nullptr, nullptr, nullptr, 0);
    auto building = Make(simulated);
    simulated.m_RoadConnected = 0;
    building->Update(0.0f);
    EXPECT_TRUE(building->GetIcon().IsShown());
    simulated.m_RoadConnected = 1;
    building->Update(0.0f);
    EXPECT_FALSE(building->GetIcon().IsShown());
    // A statue needs no road; a lunch door does (its farmer comes by road),
    // and so does the farm that feeds it.
    simulated.m_RoadConnected = 0;
    const struct {
        std::int32_t category;
        bool shown;
    } cases[] = {{pwdBUILDING_DECORATION, false}, {pwdBUILDING_LUNCHDOOR, true}, {pwdBUILDING_FARM, true}};
    for (const auto& c : cases) {
        m_Design.m_Category = c.category;
        auto unreachable = Make(simulated);
        unreachable->Update(0.0f);
        EXPECT_EQ(unreachable->GetIcon().IsShown(), c.shown) << "category " << c.category;
    }
}

TEST_F(gpkBuildingTest, TheSelectedBuildingTakesTheBuildingMarkerOutsideTheGroundPassAndIsForgottenWhenItGoes)
{
    gscFocusMarker marker(nullptr, nullptr); // no mesh: draws nothing
    g_pBuildingMarker = &marker;
    gscViewDesc desc;
    gscGraphicContext context(desc);
    m_Record.m_Width = 3;
    m_Record.m_Depth = 5;
    spBuilding simulated(10, 20, 0, &m_Record, nullptr, nullptr, nullptr, 0);
    {
        auto building = Make(simulated);
        building->DrawInSector(context, false);
        EXPECT_EQ(marker.GetElement(), nullptr) << "an unselected building took the marker";
        building->SetMark(true);
        building->DrawInSector(context, true);
        EXPECT_EQ(marker.GetElement(), nullptr) << "the ground pass drew the marker";
        building->DrawInSector(context, false);
        EXPECT_EQ(marker.GetElement(), building.get());
        EXPECT_FLOAT_EQ(marker.GetSize(), 500.0f); // 100 per cell of the longer side
    }
    EXPECT_EQ(marker.GetElement(), nullptr) << "a deleted building stays under the marker";
    g_pBuildingMarker = nullptr;
}
