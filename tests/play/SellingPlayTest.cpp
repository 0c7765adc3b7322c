// Selling with the park screen's sell button, a click where the object is
// drawn: an enclosure's lunch box (at once), its dinosaur and the enclosure
// itself (after the question, refused while a dinosaur lives in it); a
// show's judge and the show; a road; a farm with its staff. Each sale asks
// the amount the park books, and the object leaves the simulation, the world
// and the display: its graphics, the ground texture and the minimap. Clicks
// also select a lunch box and a cage, and the kit tells what an invalid show
// lacks and opens the statistics of the show it edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "AI/Src/ParkBehavior/apBehaviorManager.h"
#include "APPLI/Src/ParkWorld/pwdShowDataBase.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "DISPLAY/Src/GraphActor/gacDinosaurScenePort.h"
#include "DISPLAY/Src/GraphBuilding/gpkBuilding.h"
#include "DISPLAY/Src/GraphPark/gpkLandscape.h"
#include "DISPLAY/Src/GraphPark/gpkLandscapeTextureManager.h"
#include "DISPLAY/Src/GraphPark/gpkMinimap.h"
#include "DISPLAY/Src/GraphPark/gpkMinimapLayers.h"
#include "DISPLAY/Src/GraphPark/gpkMinimapQuad.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stJudge.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuPark/spStaffRoster.h"
#include "VIEW/Src/BaseView/bvwDinoRenderView.h"
#include "VIEW/Src/BaseView/bvwRequestPanel.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/InfoView/ivwShowListPanel.h"
#include "VIEW/Src/InfoView/ivwShowStatsPanel.h"
#include "VIEW/Src/ParkView/pvwParkState.h"
#include "VIEW/Src/ParkView/pvwStateConstructionRules.h"
#include "VIEW/Src/ParkView/pvwStateDinosaurPurchase.h"
#include "VIEW/Src/ParkView/pvwStatePredefinedShow.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "support/ParkViewClicks.h"

namespace {

class SellingPlayTest : public ParkViewClickFixture {
protected:
    std::int32_t Amount(std::int32_t value) const { return Finance().SaleAmount(value); }
    // A wooden enclosure 48 cells square on even ground near the entrance.
    void PlaceEnclosureNearEntrance(trsFence*& fence)
    {
        const std::int32_t wall = IndexOf(Design()->m_Walls, "FenceWood");
        const std::int32_t span = 48;
        std::int32_t ax = -1, ay = -1, size = 0;
        FreeSquareNearEntrance("FenceWood", span, ax, ay, size);
        ASSERT_GE(ax, 0) << "no even ground for an enclosure near the entrance";
        fence = World()->CreateFence(wall, ax + size, ay + size, ax + span - 1 - size, ay + span - 1 - size);
        ASSERT_NE(fence, nullptr);
    }
    void OpenSelling()
    {
        ASSERT_TRUE(m_Driver.ClickWidget("OPEN_SELLING"));
        ASSERT_TRUE(m_Driver.Step(2));
        ASSERT_EQ(State(), pvwSTATE_SELLING);
    }
    // The question shows the request's text and the amount; nothing is
    // booked before the answer; validated, the amount is booked.
    void ExpectQuestionAndValidate(const char* key, std::int32_t amount)
    {
        ASSERT_TRUE(Shown("REQUEST_PANEL")) << "no question (" << key << ")";
        EXPECT_EQ(Text("REQUEST_TEXT_ZONE"), Localised(key) + std::to_string(amount));
        const std::int32_t sales = Finance().m_SalesTotal;
        ASSERT_TRUE(m_Driver.ClickWidget("REQUEST_VALIDATE_ICON"));
        ASSERT_TRUE(m_Driver.Step(3));
        EXPECT_EQ(Finance().m_SalesTotal, sales + amount) << key;
        EXPECT_EQ(State(), pvwSTATE_SELLING);
    }
    int MinimapRefreshes() const { return Park()->GetParkScene()->GetMinimap()->GetRefreshCount(); }
    int GroundRedraws() const { return Park()->GetParkScene()->GetLandscape()->GetTextureManager()->GetRedrawCount(); }
    template <class List, class T>
    static bool Holds(const List& list, const T* item)
    {
        return std::find(list.begin(), list.end(), item) != list.end();
    }
    // A point of the rectangle's inside, inset by the margin, farthest from
    // the given point.
    static void FarCorner(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, float margin,
                          const float from[2], float out[2])
    {
        float best = -1.0f;
        for (const float x : {x0 + margin, x1 - margin})
            for (const float y : {y0 + margin, y1 - margin}) {
                const float d = std::hypot(x - from[0], y - from[1]);
                if (d > best) {
                    best = d;
                    out[0] = x;
                    out[1] = y;
                }
            }
    }
};

// The pixels of the minimap on screen that show a building: its colour is
// a strong red (mixed with the ground around where the minimap is
// magnified); the ground, the water and the roads are far less red.
int MinimapBuildingPixels(const std::vector<std::uint32_t>& frame, int width, int height, const float rect[4])
{
    int count = 0;
    for (int y = std::max(0, int(rect[1])); y < std::min(height, int(rect[3])); ++y)
        for (int x = std::max(0, int(rect[0])); x < std::min(width, int(rect[2])); ++x) {
            const std::uint32_t p = frame[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
            if (r - g > 80 && r - b > 100)
                ++count;
        }
    return count;
}

} // namespace

TEST_F(SellingPlayTest, AnEnclosureSellsItsLunchBoxAtOnceAndItsDinosaurAndItselfAfterTheQuestion)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(5));
    trsFence* fence = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlaceEnclosureNearEntrance(fence));
    stFence* simulated = fence->GetFence();
    ASSERT_NE(simulated, nullptr);
    const std::int32_t x1 = simulated->GetX1(), y1 = simulated->GetY1();
    const std::int32_t x2 = simulated->GetX2(), y2 = simulated->GetY2();
    const float midX = 0.5f * float(x1 + x2), midY = 0.5f * float(y1 + y2);
    Look(midX, midY);

    // A click on the enclosure opens it; a lunch box goes into its west wall.
    ClickAt(midX, midY, 1.5f);
    ASSERT_EQ(State(), pvwSTATE_FENCE_CONSTRUCTION);
    ASSERT_TRUE(m_Driver.ClickWidget("FENCE_LUNCHBOX_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    ClickAt(float(x1 + 2), midY, 1.5f);
    ASSERT_FALSE(Shown("WARNING_PANEL")) << Text("WARNING_TEXT_ZONE");
    const stLunchBox* lunchBox = nullptr;
    for (const stElement* element : simulated->m_Elements)
        if (const auto* found = dynamic_cast<const stLunchBox*>(element))
            lunchBox = found;
    ASSERT_NE(lunchBox, nullptr) << "no lunch box";
    const float boxX = 0.5f * float(lunchBox->m_X1 + lunchBox->m_X2 + 1);
    const float boxY = 0.5f * float(lunchBox->m_Y1 + lunchBox->m_Y2 + 1);
    const std::size_t buildings = World()->GetBuildings().size();
    RightClickAt(midX, midY);
    RightClickAt(midX, midY);
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);

    // A click on the lunch box selects it and opens its deliveries.
    ClickAt(boxX + 0.5f, boxY, 1.0f);
    EXPECT_EQ(State(), pvwSTATE_LUNCHBOX_SELECTED);
    EXPECT_TRUE(Shown("FOOD_DISTRIBUTION_PANEL"));
    RightClickAt(midX, midY);
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);

    // A Triceratops moves in.
    saGenotype genotype;
    genotype.LoadFile("DATA\\Design\\Scenario\\Genotype\\Trike.gen");
    trsDinosaur* dino = World()->CreateDinosaur(genotype);
    ASSERT_NE(dino, nullptr);
    saDinosaur* trike = dino->GetDinosaur();
    simulated->AddDinosaur(trike);
    float position[2], heading[2];
    ASSERT_TRUE(simulated->FindPlacement(trike, position, heading, false));
    simulated->EnterDinosaur(trike, position, heading);
    Park()->GetBehaviorManager()->JoinAttractionDinosaurs(simulated, fence->GetBehavior());
    ASSERT_TRUE(m_Driver.Step(3));

    OpenSelling();
    const float* at = trike->GetMotion().m_Position;
    // Not while it holds a dinosaur.
    float empty[2];
    FarCorner(x1, y1, x2, y2, 4.0f, at, empty);
    ClickAt(empty[0], empty[1], 1.5f);
    ExpectWarning("&WARNING_SELLING_NON_EMPTY_FENCE");
    ASSERT_EQ(World()->GetFences().size(), 1u);

    // The lunch box sells at once: its wall closes, its door goes.
    const std::int32_t box = IndexOf(Design()->m_Features, "LunchBox");
    std::int32_t sales = Finance().m_SalesTotal;
    const std::size_t features = simulated->m_Elements.size();
    // On the box's corner cell farthest from the dinosaur, which may stand
    // in front of it.
    const float cornerX = std::abs(at[0] - float(lunchBox->m_X1)) > std::abs(at[0] - float(lunchBox->m_X2))
                              ? float(lunchBox->m_X1) + 0.5f
                              : float(lunchBox->m_X2) + 0.5f;
    const float cornerY = std::abs(at[1] - float(lunchBox->m_Y1)) > std::abs(at[1] - float(lunchBox->m_Y2))
                              ? float(lunchBox->m_Y1) + 0.5f
                              : float(lunchBox->m_Y2) + 0.5f;
    ClickAt(cornerX, cornerY, 1.0f);
    EXPECT_FALSE(Shown("REQUEST_PANEL")) << "a lunch box sells without a question";
    ASSERT_TRUE(m_Driver.Step(3));
    EXPECT_EQ(Finance().m_SalesTotal, sales + Amount(Design()->m_Features[box].m_Data.m_Price));
    EXPECT_EQ(simulated->m_Elements.size(), features - 1);
    EXPECT_EQ(fence->m_Placements.size(), features - 1);
    EXPECT_EQ(World()->GetFences().size(), 1u) << "the enclosure went with its lunch box";
    EXPECT_EQ(World()->GetBuildings().size(), buildings - 1) << "the lunch door stayed";

    // The dinosaur at its market value, the price the store asks.
    const std::int32_t value = trike->GetPhenotype().m_MarketValue;
    ASSERT_GT(value, 0);
    const std::size_t dinosaurs = World()->GetDinosaurs().size();
    const std::size_t simulatedDinosaurs = SimPark()->m_Dinosaurs.size();
    const std::int32_t drawn = Park()->GetDinosaurScenePort()->GetDinosaurCount();
    ClickAt(at[0], at[1], 1.5f);
    ExpectQuestionAndValidate("&REQUEST_SELL_DINO", Amount(value));
    EXPECT_EQ(World()->GetDinosaurs().size(), dinosaurs - 1);
    EXPECT_EQ(SimPark()->m_Dinosaurs.size(), simulatedDinosaurs - 1);
    EXPECT_TRUE(simulated->m_Dinosaurs.empty());
    EXPECT_EQ(Park()->GetDinosaurScenePort()->GetDinosaurCount(), drawn - 1);
    // Its coins fly where it stood.
    EXPECT_GE(EffectsStarted("money_3.ini"), 1u) << "the sale started no money effect";
    EXPECT_GT(EffectParticles("money_3.ini"), 0) << "the sale's money effect has no particle to show";

    // The empty enclosure at its value, gone from the minimap too.
    const std::int32_t fenceValue = SimPark()->GetAttractionValue(simulated);
    const int refreshes = MinimapRefreshes();
    const std::size_t drawnFences = Park()->GetParkScene()->GetFences().size();
    ClickAt(midX, midY, 1.5f);
    ExpectQuestionAndValidate("&REQUEST_SELL_FENCE", Amount(fenceValue));
    EXPECT_TRUE(World()->GetFences().empty());
    EXPECT_TRUE(SimPark()->m_Fences.empty());
    EXPECT_EQ(Park()->GetParkScene()->GetFences().size(), drawnFences - 1);
    EXPECT_GT(MinimapRefreshes(), refreshes);
    sales = Finance().m_SalesTotal;
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_SELLING"));
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(State(), pvwSTATE_NEUTRAL);
    EXPECT_EQ(Finance().m_SalesTotal, sales);
}

TEST_F(SellingPlayTest, AShowIsFurnishedFromItsKitAndSellsItsJudgeAndItselfAfterTheQuestion)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(5));
    const std::int32_t arena = IndexOf(Design()->m_Walls, "ShowArena");
    const std::int32_t span = 48;
    std::int32_t ax = -1, ay = -1, size = 0;
    FreeSquareNearEntrance("ShowArena", span, ax, ay, size);
    ASSERT_GE(ax, 0) << "no even ground for an arena near the entrance";
    trsShow* show = World()->CreateShow(arena, ax + size, ay + size, ax + span - 1 - size, ay + span - 1 - size);
    ASSERT_NE(show, nullptr);
    stShow* simulated = show->GetShow();
    ASSERT_NE(simulated, nullptr);
    const std::int32_t x1 = simulated->GetX1(), y1 = simulated->GetY1();
    const std::int32_t x2 = simulated->GetX2(), y2 = simulated->GetY2();
    const float midX = 0.5f * float(x1 + x2), midY = 0.5f * float(y1 + y2);
    Look(midX, midY);

    // A click on the arena opens it in the kit; its test button says what
    // the show lacks, its statistics icon opens the show's statistics.
    ClickAt(midX, midY, 1.5f);
    ASSERT_EQ(State(), pvwSTATE_CONSTRUCTION_KIT);
    ASSERT_TRUE(Shown("CONSTRUCTION_KIT_PANEL"));
    simulated->Validate();
    ASSERT_EQ(simulated->m_Validity, stSHOW_INCOMPLETE);
    const char* lack = ivwShowListPanel::InvalidShowKey(simulated->m_Problem);
    ASSERT_NE(lack, nullptr);
    ASSERT_TRUE(m_Driver.ClickWidget("CONSTRUCTION_KIT_TEST_ICON"));
    ASSERT_TRUE(m_Driver.Step(2));
    ExpectWarning(lack);
    EXPECT_EQ(simulated->m_State, stSHOW_NOT_RUNNING);
    ASSERT_TRUE(Shown("CONSTRUCTION_KIT_STATS_ICON"));
    ASSERT_TRUE(Shown("CONSTRUCTION_KIT_LIST_ICON"));
    ASSERT_TRUE(m_Driver.ClickWidget("CONSTRUCTION_KIT_STATS_ICON"));
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_TRUE(Shown("ATTRACTION_STATS_PANEL"));
    EXPECT_EQ(Screen()->GetInfoPanelController().GetShowStats()->GetShow(), show);
    ASSERT_TRUE(m_Driver.ClickWidget("ATTRACTION_STATS_OUTCOME_CANCEL"));
    ASSERT_TRUE(m_Driver.Step(2));

    // Back in the kit: a judge along the wall and a cage in the middle.
    ClickAt(midX, midY, 1.5f);
    ASSERT_EQ(State(), pvwSTATE_CONSTRUCTION_KIT);
    ASSERT_TRUE(m_Driver.ClickWidget("SWITCH_FEATURE_CATEGORY_CAGE"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(Shown("CONSTRUCTION_KIT_CAGE_FEATURE_GROUP"));
    ASSERT_TRUE(m_Driver.ClickWidget("KIT_JUDGE_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    ClickAt(midX, float(y1 + 2), 1.5f);
    ASSERT_FALSE(Shown("WARNING_PANEL")) << Text("WARNING_TEXT_ZONE");
    stElement* judge = simulated->m_pJudge;
    ASSERT_NE(judge, nullptr) << "no judge";
    const float judgeX = 0.5f * float(judge->m_X1 + judge->m_X2 + 1);
    const float judgeY = 0.5f * float(judge->m_Y1 + judge->m_Y2 + 1);
    RightClickAt(midX, midY);
    ASSERT_TRUE(m_Driver.ClickWidget("KIT_CAGE_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    ClickAt(midX, midY, 1.5f);
    ASSERT_EQ(simulated->m_Cages.size(), 1u) << "no cage";
    const stElement* cage = simulated->m_Cages.front();
    const float cageX = 0.5f * float(cage->m_X1 + cage->m_X2 + 1);
    const float cageY = 0.5f * float(cage->m_Y1 + cage->m_Y2 + 1);
    for (int i = 0; i < 3 && State() != pvwSTATE_NEUTRAL; ++i)
        RightClickAt(midX, midY);
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);

    // A click on the cage of the resting show opens the cage.
    ClickAt(cageX, cageY, 1.0f);
    EXPECT_EQ(State(), pvwSTATE_CAGE_SELECTED);
    EXPECT_TRUE(Shown("CAGE_INFO_PANEL"));
    RightClickAt(midX, midY);
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);

    // The judge is sold after the question at its price.
    OpenSelling();
    const std::int32_t judgePrice = Design()->m_Features[IndexOf(Design()->m_Features, "Judge")].m_Data.m_Price;
    const std::size_t features = simulated->m_Elements.size();
    ClickAt(judgeX, judgeY, 1.0f);
    ExpectQuestionAndValidate("&REQUEST_SELL_FEATURE", Amount(judgePrice));
    EXPECT_EQ(simulated->m_pJudge, nullptr);
    EXPECT_EQ(simulated->m_Elements.size(), features - 1);
    EXPECT_EQ(show->m_Placements.size(), features - 1);

    // The show at its value: gone from the park, the world and the scene.
    const std::int32_t value = SimPark()->GetAttractionValue(simulated);
    const std::size_t drawn = Park()->GetParkScene()->GetShows().size();
    const int refreshes = MinimapRefreshes();
    float empty[2];
    const float cagePoint[2] = {cageX, cageY};
    FarCorner(x1, y1, x2, y2, 5.0f, cagePoint, empty);
    ClickAt(empty[0], empty[1], 1.5f);
    ExpectQuestionAndValidate("&REQUEST_SELL_SHOW", Amount(value));
    EXPECT_TRUE(World()->GetShows().empty());
    EXPECT_TRUE(SimPark()->m_Shows.empty());
    EXPECT_EQ(Park()->GetParkScene()->GetShows().size(), drawn - 1);
    EXPECT_GT(MinimapRefreshes(), refreshes);
}

TEST_F(SellingPlayTest, ARoadAndAFarmWithItsStaffSellAndLeaveTheGroundAndTheMinimap)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(5));
    std::int32_t ex = 0, ey = 0;
    EntranceRoadEnd(ex, ey);
    const std::int32_t span = 40;
    std::int32_t ax = -1, ay = -1;
    FreeSquareNear(ex, ey, span, 4, ax, ay);
    ASSERT_GE(ax, 0) << "no free ground near the entrance";
    Look(float(ax + span / 2), float(ay + span / 2));
    gpkParkScene* scene = Park()->GetParkScene();
    gpkMinimap* minimap = scene->GetMinimap();
    ASSERT_TRUE(minimap->GetQuad().m_bShown);
    const float* mapRect = minimap->GetQuad().m_Rect;
    // The minimap zoomed in as far as it goes (the zoom button held), so that
    // a building covers a few of its pixels.
    koWidget* zoomIn = m_Driver.FindWidget("MAP_PANEL_ZOOMIN_BUTTON");
    ASSERT_NE(zoomIn, nullptr);
    const int zx = int(zoomIn->GetX() + zoomIn->GetWidth() / 2), zy = int(zoomIn->GetY() + zoomIn->GetHeight() / 2);
    const port::HWND window = m_Driver.GetApplication()->GetMainWindowHandle();
    m_Driver.MoveMouse(zx, zy);
    ASSERT_TRUE(m_Driver.Step(1));
    port::win32::InjectMouseButton(window, 1, true, zx, zy);
    ASSERT_TRUE(m_Driver.Step(60));
    port::win32::InjectMouseButton(window, 1, false, zx, zy);
    ASSERT_TRUE(m_Driver.Step(1));
    ASSERT_LT(minimap->GetQuad().m_Zoom, 0.15f);

    // A road of its own along the south of the square.
    spRoadNetwork& roads = SimPark()->GetRoadNetwork();
    const std::int32_t ry = ay + 4;
    ASSERT_NE(roads.AddRoad(ax, ry, ax + 32, ry, true), nullptr);
    scene->SetGroundDirty();
    ASSERT_TRUE(m_Driver.Step(2));
    const std::size_t segments = roads.GetSegments().size();
    const spRoadSegment* road = roads.FindSegmentAt(ax + 16, ry);
    ASSERT_NE(road, nullptr);
    const std::int32_t roadValue = static_cast<std::int32_t>(pvwConstruction::RoadCost(
        {road->m_X0, road->m_Y0}, {road->m_X1, road->m_Y1}, pvwConstruction::RoadPrice(*Design())));
    ASSERT_GT(roadValue, 0);

    // The bare ground where the farm will stand, as the view shows it.
    const std::int32_t fx = ax + 12, fy = ay + 16;
    m_Driver.MoveMouse(790, 590);
    ASSERT_TRUE(m_Driver.Step(3));
    int width = 0, height = 0;
    const std::vector<std::uint32_t> bare = m_Driver.ReadFrame(width, height);
    ASSERT_FALSE(bare.empty());
    const int mapBefore = MinimapBuildingPixels(bare, width, height, mapRect);

    trsBuilding* farm = World()->CreateBuilding(IndexOf(Design()->m_Buildings, "Farm"), fx, fy, 0);
    ASSERT_NE(farm, nullptr);
    spBuilding* building = farm->GetBuilding();
    ASSERT_NE(building, nullptr);
    RunPark(60.0);
    ASSERT_EQ(building->m_State, spBUILDING_NOMINAL);
    ASSERT_TRUE(m_Driver.Step(3));
    // The view pixels over the farm's cells and a margin for its shadow.
    std::vector<std::size_t> site;
    const std::vector<Rect> panels = CoveringPanels();
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2) {
            float p[3];
            if (!Covered(panels, x, y) && scene->Pick(x, y, p) && p[0] >= building->m_MinX - 3 &&
                p[0] <= building->m_MaxX + 4 && p[1] >= building->m_MinY - 3 && p[1] <= building->m_MaxY + 4)
                site.push_back(std::size_t(y) * std::size_t(width) + std::size_t(x));
        }
    ASSERT_GT(site.size(), 50u) << "the farm's site is not in view";
    auto changed = [&site, &bare](const std::vector<std::uint32_t>& frame) {
        std::size_t count = 0;
        for (std::size_t i : site) {
            int d = 0;
            for (int shift : {0, 8, 16})
                d = std::max(d, std::abs(int((frame[i] >> shift) & 0xFF) - int((bare[i] >> shift) & 0xFF)));
            if (d > 24)
                ++count;
        }
        return count;
    };
    const std::vector<std::uint32_t> built = m_Driver.ReadFrame(width, height);
    EXPECT_GT(MinimapBuildingPixels(built, width, height, mapRect), mapBefore) << "the farm is not on the minimap";
    EXPECT_GT(changed(built), site.size() / 4) << "the farm is not drawn";
    EXPECT_TRUE(Holds(scene->GetBuildingFootprints(),
                      static_cast<gpkBuildingFootprint*>(static_cast<gpkBuilding*>(farm->GetSceneElement()))));

    // Two farmers hired from the farm's panel, opened by a click on it.
    const float farmX = 0.5f * float(building->m_MinX + building->m_MaxX + 1);
    const float farmY = 0.5f * float(building->m_MinY + building->m_MaxY + 1);
    ClickAt(farmX, farmY, 1.0f);
    ASSERT_EQ(State(), pvwSTATE_BUILDING_SELECTED);
    ASSERT_TRUE(Shown("EFFECTIFS_NUTRI_PANEL"));
    const std::size_t employees = SimPark()->m_Employees.size();
    const std::size_t staff = World()->GetEmployees().size();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(m_Driver.ClickWidget("EFFECTIFS_NUTRI_EFFECTIFS_UP1"));
        ASSERT_TRUE(m_Driver.Step(2));
    }
    auto* roster = dynamic_cast<spStaffRoster*>(building);
    ASSERT_NE(roster, nullptr);
    ASSERT_EQ(roster->GetStaffCount(), 2);
    ASSERT_EQ(SimPark()->m_Employees.size(), employees + 2);
    RightClickAt(farmX + 10.0f, farmY);
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);

    // The road, priced by its length.
    OpenSelling();
    int redraws = GroundRedraws();
    ClickAt(float(ax + 16), float(ry + 1), 1.0f);
    ExpectQuestionAndValidate("&REQUEST_SELL_ROAD", Amount(roadValue));
    EXPECT_EQ(roads.GetSegments().size(), segments - 1);
    EXPECT_EQ(roads.FindSegmentAt(ax + 16, ry), nullptr);
    EXPECT_GT(GroundRedraws(), redraws);

    // The farm at its price, its staff dismissed with it.
    const std::int32_t price = Design()->m_Buildings[farm->m_DesignIndex].m_Data.m_Price;
    const std::size_t buildings = World()->GetBuildings().size();
    const std::size_t drawn = Park()->GetDinosaurScenePort()->GetBuildings().size();
    redraws = GroundRedraws();
    const int refreshes = MinimapRefreshes();
    ClickAt(farmX, farmY, 1.0f);
    ExpectQuestionAndValidate("&REQUEST_SELL_BUILDING", Amount(price));
    EXPECT_EQ(World()->GetBuildings().size(), buildings - 1);
    EXPECT_FALSE(Holds(SimPark()->m_Buildings, building));
    EXPECT_EQ(Park()->GetDinosaurScenePort()->GetBuildings().size(), drawn - 1);
    EXPECT_EQ(scene->GetBuildingFootprints().size(), drawn - 1);
    EXPECT_EQ(SimPark()->m_Employees.size(), employees);
    EXPECT_EQ(World()->GetEmployees().size(), staff);
    EXPECT_GT(GroundRedraws(), redraws);
    EXPECT_GT(MinimapRefreshes(), refreshes);

    // On screen: the farm is gone from the minimap, and the ground where it
    // stood shows no footprint and no shadow.
    // (The view as it was: a selection may have moved the camera.)
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_SELLING"));
    ASSERT_TRUE(m_Driver.Step(2));
    Look(float(ax + span / 2), float(ay + span / 2));
    m_Driver.MoveMouse(790, 590);
    ASSERT_TRUE(m_Driver.Step(3));
    const std::vector<std::uint32_t> sold = m_Driver.ReadFrame(width, height);
    EXPECT_EQ(MinimapBuildingPixels(sold, width, height, mapRect), mapBefore);
    EXPECT_LT(changed(sold), site.size() / 20) << "the farm's ground is still marked";
}

// A dinosaur sold while the game is held: the danger it spread over the
// sectors around it goes with it, so the dinosaur left beside the lunch box
// weighs the box as a park loaded from a save taken now weighs it. Saved,
// loaded from the menu and saved again before any game time passes, the
// park writes the same bytes.
TEST_F(SellingPlayTest, ADinosaurSoldWhileTheGameIsHeldLeavesASaveThatLoadsBackAsItWasSaved)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(5));
    trsFence* fence = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlaceEnclosureNearEntrance(fence));
    stFence* simulated = fence->GetFence();
    const std::int32_t x1 = simulated->GetX1(), y1 = simulated->GetY1();
    const std::int32_t x2 = simulated->GetX2(), y2 = simulated->GetY2();
    const float midX = 0.5f * float(x1 + x2), midY = 0.5f * float(y1 + y2);
    Look(midX, midY);
    // A lunch box in its west wall: the dinosaurs weigh how crowded it is.
    ClickAt(midX, midY, 1.5f);
    ASSERT_EQ(State(), pvwSTATE_FENCE_CONSTRUCTION);
    ASSERT_TRUE(m_Driver.ClickWidget("FENCE_LUNCHBOX_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    ClickAt(float(x1 + 2), midY, 1.5f);
    ASSERT_FALSE(Shown("WARNING_PANEL")) << Text("WARNING_TEXT_ZONE");
    RightClickAt(midX, midY);
    RightClickAt(midX, midY);
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    stLunchBox* lunchBox = nullptr;
    for (stElement* element : simulated->m_Elements)
        if (auto* found = dynamic_cast<stLunchBox*>(element))
            lunchBox = found;
    ASSERT_NE(lunchBox, nullptr) << "no lunch box";
    // Hay, delivered: eating there is what the dinosaurs weigh.
    lunchBox->m_pChosenRecord = stFindFoodRecord(4);
    ASSERT_NE(lunchBox->m_pChosenRecord, nullptr);
    lunchBox->SetSlotFood(1, saFOOD_LEVEL_FULL);
    lunchBox->Deliver(1);

    // Two Triceratops, the one to be sold a few steps from the box.
    saGenotype genotype;
    genotype.LoadFile("DATA\\Design\\Scenario\\Genotype\\Trike.gen");
    std::vector<saDinosaur*> trikes;
    for (const float east : {6.0f, 30.0f}) {
        trsDinosaur* dino = World()->CreateDinosaur(genotype);
        ASSERT_NE(dino, nullptr);
        saDinosaur* trike = dino->GetDinosaur();
        simulated->AddDinosaur(trike);
        float position[2] = {float(x1) + east, midY}, heading[2] = {1.0f, 0.0f};
        ASSERT_TRUE(simulated->FindPlacement(trike, position, heading, true));
        simulated->EnterDinosaur(trike, position, heading);
        trikes.push_back(trike);
    }
    Park()->GetBehaviorManager()->JoinAttractionDinosaurs(simulated, fence->GetBehavior());
    RunPark(3.0);

    // The game held, as a player holds it to think; the sale.
    Clock()->Pause();
    ASSERT_TRUE(m_Driver.Step(3));
    OpenSelling();
    const float* at = trikes.front()->GetMotion().m_Position;
    ClickAt(at[0], at[1], 1.5f);
    ExpectQuestionAndValidate("&REQUEST_SELL_DINO", Amount(trikes.front()->GetPhenotype().m_MarketValue));
    ASSERT_EQ(simulated->m_Dinosaurs.size(), 1u);
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_SELLING"));
    ASSERT_TRUE(m_Driver.Step(3));
    ASSERT_TRUE(Clock()->IsPaused());

    std::string first;
    ASSERT_NO_FATAL_FAILURE(SaveAndLoadBackHeld("held", first));
    ExpectSavedAgainAs("held", first);
}

// Nothing bought sells back for more than was paid, even where a mission
// naming no sell-back factor sells at 1: a dinosaur of each store line as
// its purchase page shows it, a Compsognathus bought and sold with the
// selling tool; every ready-made show as placed, the cheapest one, the first
// a young park buys, bought from the show list and sold; and roads laid as
// short pieces against each other, which join into one road a tile longer
// than the pieces, and a tile short of a road across them, which is
// lengthened to meet it.
TEST_F(SellingPlayTest, NothingBoughtSellsBackForMoreThanItCost)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(5));
    Finance().m_SellBackFactor = 1.0f;
    const auto sold = [this](const char* key, std::int32_t paid, const char* what) {
        ASSERT_TRUE(Shown("REQUEST_PANEL")) << "no question for " << what;
        const std::int32_t balance = Finance().m_Balance;
        ASSERT_TRUE(m_Driver.ClickWidget("REQUEST_VALIDATE_ICON"));
        ASSERT_TRUE(m_Driver.Step(3));
        EXPECT_GT(Finance().m_Balance, balance) << what << " was not sold";
        EXPECT_LE(Finance().m_Balance - balance, paid) << what << " sold back for more than it cost (" << key << ")";
    };

    // The purchase page's dinosaur of every line is worth no more than its
    // price.
    spDinosaurStore* store = Park()->GetSimulation()->GetStore();
    ASSERT_GT(store->GetEntryCount(), 0);
    ClickButton("OPEN_PURCHASE");
    ASSERT_EQ(State(), pvwSTATE_DINOSAUR_PURCHASE);
    for (std::int32_t line = 0; line < store->GetEntryCount(); ++line) {
        const std::string name = WideToNarrow(store->GetEntry(line)->m_DisplayName).GetText();
        {
            const UndrawnFrames undrawn(m_Driver);
            ASSERT_TRUE(m_Driver.ClickListLine("DINO_ACHAT_SAVE_NAMES_LIST", line));
            ASSERT_TRUE(m_Driver.Step(1));
        }
        const auto* page =
            dynamic_cast<const pvwStateDinosaurPurchase*>(Screen()->GetStateManager()->GetCurrentState());
        ASSERT_NE(page, nullptr);
        const saDinosaur* shown = page->GetPreview() ? page->GetPreview()->GetDinosaur() : nullptr;
        ASSERT_NE(shown, nullptr) << name;
        EXPECT_LE(shown->GetPhenotype().m_MarketValue, store->GetEntry(line)->m_Price)
            << name << " is worth more than the store asks";
    }
    ClickButton("OPEN_PURCHASE");
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);

    // A Compsognathus bought into a fed enclosure and sold.
    trsFence* fence = FedEnclosure(true);
    ASSERT_NE(fence, nullptr);
    Look(0.5f * float(fence->GetFence()->GetX1() + fence->GetFence()->GetX2()),
         0.5f * float(fence->GetFence()->GetY1() + fence->GetFence()->GetY2()));
    std::int32_t balance = Finance().m_Balance;
    trsDinosaur* compy = Buy(fence, "Compy");
    ASSERT_NE(compy, nullptr);
    const std::int32_t paidForCompy = balance - Finance().m_Balance;
    ASSERT_GT(paidForCompy, 0);
    RunPark(5.0);
    ASSERT_TRUE(m_Driver.Step(2));
    OpenSelling();
    const float* at = compy->GetDinosaur()->GetMotion().m_Position;
    ClickAt(at[0], at[1], 1.5f);
    sold("&REQUEST_SELL_DINO", paidForCompy, "the Compsognathus");
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_SELLING"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);

    // Every show of the list, as placed, is worth no more than its price.
    pwdShowDataBase* shows = World()->GetShowDataBase();
    ASSERT_GT(shows->GetCount(), 0);
    std::int32_t ex = 0, ey = 0;
    EntranceRoadEnd(ex, ey);
    std::int32_t cheapest = 0;
    for (std::int32_t i = 0; i < shows->GetCount(); ++i) {
        const pwdShowTemplate* shape = shows->GetTemplate(i);
        if (pvwStatePredefinedShow::PriceOf(*shape) < pvwStatePredefinedShow::PriceOf(*shows->GetTemplate(cheapest)))
            cheapest = i;
        trsShow* show = World()->CreateShowFromTemplate(ex + 60, ey - 60, 0, i);
        ASSERT_NE(show, nullptr);
        EXPECT_LE(SimPark()->GetAttractionValue(show->GetShow()), pvwStatePredefinedShow::PriceOf(*shape))
            << WideToNarrow(shape->m_DisplayName).GetText() << " is worth more than the show list asks";
        World()->DeleteAttraction(show);
        ASSERT_TRUE(m_Driver.Step(1));
    }
    // The cheapest bought from the list where its arena fits, and sold.
    const pwdShowTemplate* pit = shows->GetTemplate(cheapest);
    float ground[2] = {-1.0f, -1.0f};
    ASSERT_TRUE(GroundForArena(ex, ey, *pit, ground)) << "no room for the arena";
    Look(ground[0] + 0.5f * pit->m_Width, ground[1] + 0.5f * pit->m_Height);
    ClickButton("OPEN_CONSTRUCTION");
    ClickButton("OPEN_CONSTRUCTION_ATTRACTION_PREDEF");
    ASSERT_EQ(State(), pvwSTATE_PREDEFINED_SHOW);
    ASSERT_TRUE(m_Driver.ClickListLine("PREDEFINED_SHOW_LIST", cheapest));
    ASSERT_TRUE(m_Driver.Step(2));
    ClickButton("PREDEFINED_SHOW_VALIDATE");
    balance = Finance().m_Balance;
    ClickAt(ground[0], ground[1], 1.5f);
    ASSERT_FALSE(Shown("WARNING_PANEL")) << Text("WARNING_TEXT_ZONE");
    ASSERT_EQ(World()->GetShows().size(), 1u) << "no show";
    const std::int32_t paidForShow = balance - Finance().m_Balance;
    EXPECT_EQ(paidForShow, pvwStatePredefinedShow::PriceOf(*pit));
    for (int i = 0; i < 3 && State() != pvwSTATE_NEUTRAL; ++i)
        RightClickAt(ground[0], ground[1]);
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    const stShow* show = World()->GetShows().front()->GetShow();
    OpenSelling();
    ClickAt(float(show->GetX1()) + 1.5f, 0.5f * float(show->GetY1() + show->GetY2()), 1.0f);
    sold("&REQUEST_SELL_SHOW", paidForShow, "the ready-made show");
    ASSERT_TRUE(World()->GetShows().empty());
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_SELLING"));
    ASSERT_TRUE(m_Driver.Step(2));

    // Six pieces of road of two tiles each laid end to end along a row, each
    // started anew, and one of two tiles across their row, started a tile
    // off it. Each costs what the message showed while it was dragged.
    const std::int32_t span = 64;
    std::int32_t ax = -1, ay = -1;
    FreeSquareNear(ex, ey, span, 4, ax, ay);
    ASSERT_GE(ax, 0) << "no free ground for the roads";
    const std::int32_t rx = ax + 4, ry = ay + 24;
    LookAt(float(rx + 24), float(ry));
    ClickButton("OPEN_TRANSPORT");
    ClickButton("CONSTRUC_ROAD_BUTTON");
    ASSERT_EQ(State(), pvwSTATE_ROAD_CONSTRUCTION);
    const std::int32_t built = Finance().m_ConstructionTotal;
    auto lay = [&](float x0, float y0, float x1, float y1) {
        ClickAt(x0, y0, 1.5f);
        int px = -1, py = -1;
        ASSERT_TRUE(PixelOnScreen(x1, y1, px, py, 0.45f));
        m_Driver.MoveMouse(px, py);
        ASSERT_TRUE(m_Driver.Step(2));
        const std::string message = Text("LINE1_MESSAGE");
        const std::int32_t before = Finance().m_ConstructionTotal;
        ClickAt(x1, y1, 1.5f);
        ASSERT_FALSE(Shown("WARNING_PANEL")) << Text("WARNING_TEXT_ZONE");
        EXPECT_GT(Finance().m_ConstructionTotal, before) << "the road was not laid";
        EXPECT_EQ(message, Localised("&MESSAGE_ROAD_COST") + std::to_string(Finance().m_ConstructionTotal - before))
            << "the road cost other than the message said";
        // The right button drops the segment that would go on from there.
        RightClickAt(x1 + 2.0f, y1 + 12.0f);
        ASSERT_EQ(State(), pvwSTATE_ROAD_CONSTRUCTION);
    };
    for (std::int32_t piece = 0; piece < 6; ++piece)
        ASSERT_NO_FATAL_FAILURE(
            lay(float(rx + 8 * piece) + 0.5f, float(ry) + 0.5f, float(rx + 8 * piece + 4) + 0.5f, float(ry) + 0.5f));
    ASSERT_NO_FATAL_FAILURE(
        lay(float(rx + 20) + 0.5f, float(ry + 4) + 0.5f, float(rx + 20) + 0.5f, float(ry + 8) + 0.5f));
    const std::int32_t paidForRoads = Finance().m_ConstructionTotal - built;
    for (int i = 0; i < 3 && State() != pvwSTATE_NEUTRAL; ++i)
        RightClickAt(float(rx + 24), float(ry + 16));
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    const spRoadNetwork& roads = SimPark()->GetRoadNetwork();
    const spRoadSegment* row = roads.FindSegmentAt(rx + 2, ry + 1);
    const spRoadSegment* across = roads.FindSegmentAt(rx + 21, ry + 9);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(across, nullptr);
    EXPECT_EQ(row->m_X0, rx) << "the pieces did not join";
    EXPECT_EQ(row->m_X1, rx + 44) << "the pieces did not join";
    EXPECT_EQ(across->m_Y0, ry) << "the road across was not lengthened to meet the row";
    // Both sold: they bring back no more than they cost.
    const std::int32_t sales = Finance().m_SalesTotal, salesCount = Finance().m_SalesCount;
    OpenSelling();
    ClickAt(float(rx + 21), float(ry + 9), 1.0f);
    ASSERT_TRUE(Shown("REQUEST_PANEL"));
    ASSERT_TRUE(m_Driver.ClickWidget("REQUEST_VALIDATE_ICON"));
    ASSERT_TRUE(m_Driver.Step(3));
    ClickAt(float(rx + 30), float(ry + 2), 1.0f);
    ASSERT_TRUE(Shown("REQUEST_PANEL"));
    ASSERT_TRUE(m_Driver.ClickWidget("REQUEST_VALIDATE_ICON"));
    ASSERT_TRUE(m_Driver.Step(3));
    EXPECT_EQ(Finance().m_SalesCount, salesCount + 2) << "the roads were not both sold";
    EXPECT_LE(Finance().m_SalesTotal - sales, paidForRoads) << "the roads sold back for more than they cost";
}
