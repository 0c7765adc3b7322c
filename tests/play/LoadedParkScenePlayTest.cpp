// A park's display after a saved game is loaded, and the markers over a
// selection: a finished restaurant saved and loaded back shows its
// finished model at every distance, with its effects running and no
// building site's dust over it; a lunch box clicked in the view takes the
// feature marker, and every selection marker of the park (dinosaur,
// building, show or enclosure, show tile, feature) turns and pulses while
// the game runs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "DISPLAY/Src/GraphActor/gscDinosaurElement.h"
#include "DISPLAY/Src/GraphAttraction/gatAttraction.h"
#include "DISPLAY/Src/GraphAttraction/gatDesign.h"
#include "DISPLAY/Src/GraphBuilding/gpkAnimatedBuilding.h"
#include "DISPLAY/Src/GraphBuilding/gpkBuilding.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "VIEW/Src/ParkView/pvwParkContext.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "support/ParkViewClicks.h"

namespace {

class LoadedParkScenePlayTest : public ParkViewClickFixture {
protected:
    // The graphics of the building whose first cell is (x, y); null when the
    // world has none there.
    gpkBuilding* BuildingAt(std::int32_t x, std::int32_t y) const
    {
        for (trsBuilding* b : Park()->GetWorld()->GetBuildings())
            if (b->GetBuilding() && b->GetBuilding()->m_MinX == x && b->GetBuilding()->m_MinY == y)
                return dynamic_cast<gpkBuilding*>(b->GetSceneElement());
        return nullptr;
    }
    // The model's effects started and not stopped.
    static int Running(const gpkAnimatedBuilding* model)
    {
        int running = 0;
        for (const gpkPartEffect& e : model->GetPartEffects())
            running += e.m_Index >= 0 ? 1 : 0;
        return running;
    }
};

} // namespace

TEST_F(LoadedParkScenePlayTest, ASavedFinishedRestaurantLoadsWithItsFinishedModelAndNoSiteDust)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(StepUntilTheCameraRests());
    float ground[3];
    ASSERT_TRUE(Park()->GetParkScene()->Pick(400, 300, ground));
    const std::int32_t cx = std::int32_t(ground[0]), cy = std::int32_t(ground[1]);
    // A restaurant (design 1) in the middle of the view, built to the end.
    trsBuilding* restaurant = Park()->GetWorld()->CreateBuilding(1, cx - 3, cy - 3, 0);
    ASSERT_NE(restaurant, nullptr);
    spBuilding* simulated = restaurant->GetBuilding();
    ASSERT_NE(simulated, nullptr);
    const std::int32_t x = simulated->m_MinX, y = simulated->m_MinY;
    ASSERT_TRUE(m_Driver.Step(2));
    // The design has a construction model, whose effects are the site's
    // dust: it rises while the restaurant is built.
    ASSERT_NE(BuildingAt(x, y), nullptr);
    ASSERT_NE(BuildingAt(x, y)->GetModel(1), nullptr) << "the restaurant has no building site to show";
    ASSERT_GT(Running(BuildingAt(x, y)->GetModel(1)), 0) << "no dust over the building site";
    // (The building work is cut short: 45 s of it are not what is tested.)
    simulated->m_ConstructionTimer = simulated->GetRecord()->m_ConstructionTime - 0.05f;
    for (int i = 0; i < 100 && simulated->m_State == spBUILDING_CONSTRUCTION; ++i)
        ASSERT_TRUE(m_Driver.Step());
    ASSERT_NE(simulated->m_State, spBUILDING_CONSTRUCTION);
    ASSERT_TRUE(m_Driver.Step(2));
    const gpkBuilding* built = BuildingAt(x, y);
    ASSERT_NE(built, nullptr);
    // Built, it shows its finished model; the dust has settled.
    ASSERT_EQ(built->GetLevelIndex(0), 0);
    ASSERT_EQ(Running(built->GetModel(1)), 0);

    // Saved from the options panel's slot, then loaded back.
    ASSERT_TRUE(ParkInterface()->SaveToSlot("slot001.sav", NarrowToWide(krString("Restaurant"))));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(ParkInterface()->LoadFromSlot("save/slot001.sav"));
    ASSERT_TRUE(m_Driver.Step(2));
    const gpkBuilding* loaded = BuildingAt(x, y);
    ASSERT_NE(loaded, nullptr) << "the restaurant did not come back";
    ASSERT_NE(loaded, built) << "the load made no new graphics";
    EXPECT_FALSE(loaded->IsUnderConstruction());
    // Near and far, the finished stage; the finished model's effects run,
    // the building site's dust does not rise.
    EXPECT_EQ(loaded->GetLevelIndex(0), 0) << "a building site near the camera";
    EXPECT_EQ(loaded->GetLevelIndex(1), 0) << "a building site far from the camera";
    ASSERT_NE(loaded->GetModel(1), nullptr);
    EXPECT_EQ(Running(loaded->GetModel(1)), 0) << "the site's dust rises over a finished building";
    EXPECT_TRUE(loaded->GetModel(0)->HaveEffectsStarted()) << "the finished model's effects never start";
    // Still so while the park runs on.
    ASSERT_TRUE(m_Driver.Step(10));
    EXPECT_EQ(loaded->GetLevelIndex(0), 0);
    EXPECT_EQ(Running(loaded->GetModel(1)), 0);
}

TEST_F(LoadedParkScenePlayTest, EverySelectionMarkerTurnsAndPulsesWhileTheGameRuns)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(StepUntilTheCameraRests());
    // An enclosure with a lunch box, which a click in the view selects: the
    // feature marker is drawn over it.
    float ground[3];
    ASSERT_TRUE(Park()->GetParkScene()->Pick(400, 300, ground));
    const std::int32_t cx = std::int32_t(ground[0]), cy = std::int32_t(ground[1]);
    trsFence* fence = World()->CreateFence(IndexOf(Design()->m_Walls, "FenceWood"), cx - 30, cy - 30, cx + 30, cy + 30);
    ASSERT_NE(fence, nullptr);
    trsFeaturePlacement placement{0, 0, IndexOf(Design()->m_Features, "LunchBox"), 30, 30, 0};
    ASSERT_NE(dynamic_cast<stLunchBox*>(World()->AddFeature(fence, placement, true)), nullptr);
    ASSERT_TRUE(m_Driver.Step(2));
    auto* graphics = dynamic_cast<gatAttraction*>(fence->GetSceneElement());
    ASSERT_NE(graphics, nullptr);
    ASSERT_FALSE(graphics->GetFeatures().empty());
    gscElement* lunchBox = graphics->GetFeatures().back();
    ASSERT_NE(lunchBox, nullptr);
    ASSERT_NE(lunchBox->m_pWorldMatrix, nullptr);
    const kmVector3 box = lunchBox->m_pWorldMatrix->GetPosition();
    ASSERT_NO_FATAL_FAILURE(ClickAt(box.x, box.y, 1.5f));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(State(), pvwSTATE_LUNCHBOX_SELECTED);
    ASSERT_NE(g_pMeshFeatureMarker, nullptr);
    EXPECT_EQ(g_pMeshFeatureMarker->GetElement(), lunchBox) << "the selected lunch box shows no marker";

    // Each marker's matrix over a point seen from a fixed distance: its turn
    // and its pulse move on with the game's time from frame to frame.
    const struct {
        const char* name;
        gscFocusMarker* marker;
    } markers[] = {{"dinosaur", g_pDinosaurMarker},
                   {"building", g_pBuildingMarker},
                   {"show or enclosure", g_pCageMarker},
                   {"show tile", g_pShowTileMarker},
                   {"feature", g_pMeshFeatureMarker}};
    // (The markers of nothing selected have never been sized by a draw.)
    for (const auto& m : markers) {
        ASSERT_NE(m.marker, nullptr) << m.name;
        if (m.marker->GetSize() <= 0.0f)
            m.marker->SetSize(100.0f);
    }
    kmMatrix before[5];
    for (int i = 0; i < 5; ++i)
        before[i] = markers[i].marker->ComputeMatrix(box, 200.0f);
    const double start = ParkTime();
    ASSERT_TRUE(m_Driver.Step(3));
    ASSERT_GT(ParkTime(), start) << "the game's time stands still";
    for (int i = 0; i < 5; ++i) {
        const kmMatrix now = markers[i].marker->ComputeMatrix(box, 200.0f);
        EXPECT_GT(std::fabs(now._11 - before[i]._11) + std::fabs(now._12 - before[i]._12), 1e-4f)
            << "the " << markers[i].name << " marker stands still";
    }
}
