// Building a park from an empty free game with the park screen's own tools,
// through clicks and keys: a road led on from the entrance and paid by its
// length, a gift shop on it (its footprint following the cursor while it is
// placed, green or red) that visitors walk to and that sells back at the
// park's rate; an enclosure paid by its perimeter with a lunch box and its
// lunch door, up to sixteen lunch boxes; a predefined show, chosen from a
// list that names each one, paid at its price and handed to the kit, up to
// ten shows; a kit arena walled and furnished with a judge and a cage, the
// judge then selected and marked; a rock garden on a hillside lying along
// the slope beside a statue that stands upright; and placements the park
// refuses (on water, across a wall) with their warnings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "DISPLAY/Src/GraphActor/gacDinosaurScenePort.h"
#include "DISPLAY/Src/GraphAttraction/gatAttraction.h"
#include "DISPLAY/Src/GraphBuilding/gpkBuilding.h"
#include "DISPLAY/Src/GraphPark/gpkHelperInterface.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetListBox.h"
#include "overlay_widget/koWidgetListBoxLine.h"
#include "Port/crt/PortRand.h"
#include "Port/win32/Win32Input.h"
#include "SIMU/Src/SimuAttraction/stAttraction.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuAttraction/stStaticBait.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spLunchDoor.h"
#include "SIMU/Src/SimuPark/spParkHeightmap.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "VIEW/Src/ParkView/pvwPark3DRenderView.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ParkView/pvwParkState.h"
#include "VIEW/Src/ParkView/pvwParkStateManager.h"
#include "VIEW/Src/ParkView/pvwStateConstructionRules.h"
#include "VIEW/Src/ParkView/pvwStateFenceConstruction.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "support/FramePixels.h"
#include "support/ParkPlay.h"
#include "support/ParkViewClicks.h"
#include "support/TextOnScreen.h"

namespace {

// The park screen's clicks in the 3-D view come from the shared fixture;
// the construction tests add the pointer moved over a world point.
class ConstructionPlayTest : public ParkViewClickFixture {
protected:
    void MoveTo(float wx, float wy)
    {
        int x = -1, y = -1;
        ASSERT_TRUE(PixelOnScreen(wx, wy, x, y, 0.45f));
        m_Driver.MoveMouse(x, y);
        ASSERT_TRUE(m_Driver.Step(2));
    }
    // Pixels of the last frame in the colour within 24 pixels of where the
    // footprint's middle, a unit over the ground at (wx + 2, wy + 2),
    // shows (the placement marker of a 4 x 4 building placed at (wx, wy)).
    int PixelsNear(float wx, float wy, std::uint32_t colour)
    {
        const gscGraphicContext* context = Park()->GetParkScene()->GetGraphicContext();
        const gpkHelperInterface* helper = Park()->GetParkScene()->GetHelper();
        float x = 0.0f, y = 0.0f;
        const kmVector3 middle(wx + 2.0f, wy + 2.0f, helper->GroundHeight(wx + 2.0f, wy + 2.0f) + 1.0f);
        if (!context || !ProjectToPicture(*context, middle, x, y))
            return -1;
        int width = 0, height = 0;
        const std::vector<std::uint32_t> frame = m_Driver.ReadFrame(width, height);
        int count = 0;
        for (int py = int(y) - 24; py <= int(y) + 24; ++py)
            for (int px = int(x) - 24; px <= int(x) + 24; ++px)
                if (px >= 0 && py >= 0 && px < width && py < height &&
                    ColourDifference(frame[std::size_t(py) * std::size_t(width) + std::size_t(px)], colour) < 45)
                    ++count;
        return count;
    }
};

// The placement marker's looks: the fills of the valid and invalid
// pictures.
constexpr std::uint32_t kValidLook = 0x28BE3Cu;
constexpr std::uint32_t kInvalidLook = 0xC82828u;

// The up axis of a placed building's model: the third row of its world
// matrix.
kmVector3 UpOf(const trsBuilding& building)
{
    const gscElement* element = gscElement::Of(building.GetSceneElement());
    if (!element || !element->m_pWorldMatrix)
        return kmVector3(0.0f, 0.0f, 0.0f);
    const kmMatrix& m = *element->m_pWorldMatrix;
    return kmVector3(m._31, m._32, m._33);
}

} // namespace

TEST_F(ConstructionPlayTest, ARockGardenOnAHillsideLiesAlongTheSlopeBesideAnUprightStatue)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(5));
    std::int32_t ex = 0, ey = 0;
    EntranceRoadEnd(ex, ey);
    const std::int32_t gardenDesign = IndexOf(Design()->m_Buildings, "RockGarden");
    const std::int32_t statueDesign = IndexOf(Design()->m_Buildings, "Statue");
    const pwdBuildingData& garden = Design()->m_Buildings[gardenDesign].m_Data;
    const pwdBuildingData& statue = Design()->m_Buildings[statueDesign].m_Data;
    ASSERT_EQ(garden.m_Category, pwdBUILDING_DECORATION);
    const spParkHeightmap& ground = *SimPark()->GetHeightmap();
    // The ground's normal under the middle of a footprint placed at (x, y).
    auto normalAt = [&](std::int32_t x, std::int32_t y, const pwdBuildingData& d) {
        kmMatrix m;
        ground.GetNormal(float(2 * x + d.m_Width - 1) * 0.5f, float(2 * y + d.m_Depth - 1) * 0.5f,
                         kmVector3(1.0f, 0.0f, 0.0f), m);
        return kmVector3(m._31, m._32, m._33);
    };
    // The hillside nearest the entrance (the ground round it is level),
    // sloping by 10 to 25 degrees under the garden and, two cells east of
    // it, under the statue, where the park takes both.
    auto hillside = [&](std::int32_t x, std::int32_t y, const pwdBuildingData& d) {
        const float up = normalAt(x, y, d).z;
        return up > 0.9f && up < 0.985f && SimPark()->CheckBuildingPlacement(x, y, 0, d.m_Width, d.m_Depth) == 0;
    };
    std::int32_t gx = -1, gy = -1;
    for (std::int32_t r = 0; r <= 160 && gx < 0; ++r)
        for (std::int32_t y = ey - r; y <= ey + r && gx < 0; ++y)
            for (std::int32_t x = ex - r; x <= ex + r && gx < 0; x += (y == ey - r || y == ey + r) ? 1 : 2 * r)
                if (hillside(x, y, garden) && hillside(x + 5, y, statue)) {
                    gx = x;
                    gy = y;
                }
    ASSERT_GE(gx, 0) << "no hillside near the entrance takes a decoration";
    Look(float(gx), float(gy));

    // Each is chosen on its button in the decoration tab and placed by a
    // click.
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_BUILDING"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(State(), pvwSTATE_BUILDING_CONSTRUCTION);
    ASSERT_TRUE(m_Driver.ClickWidget("CONSTRUCTION_TREEDECO_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    const struct {
        const char* button;
        std::int32_t design, x;
    } placements[] = {{"BUILD_ROCKGARDEN_BUTTON", gardenDesign, gx}, {"BUILD_STATUE_BUTTON", statueDesign, gx + 5}};
    std::vector<trsBuilding*> placed;
    for (const auto& p : placements) {
        SCOPED_TRACE(p.button);
        ASSERT_TRUE(Shown(p.button));
        ASSERT_TRUE(m_Driver.ClickWidget(p.button));
        ASSERT_TRUE(m_Driver.Step(2));
        MoveTo(float(p.x) + 1.0f, float(gy));
        const std::size_t buildings = World()->GetBuildings().size();
        const std::int32_t before = Finance().m_ConstructionTotal;
        ClickAt(float(p.x), float(gy));
        ASSERT_EQ(World()->GetBuildings().size(), buildings + 1) << "not placed";
        trsBuilding* building = World()->GetBuildings().back();
        ASSERT_EQ(building->m_DesignIndex, p.design);
        EXPECT_EQ(Finance().m_ConstructionTotal, before + Design()->m_Buildings[p.design].m_Data.m_Price);
        ASSERT_NE(building->GetBuilding(), nullptr);
        EXPECT_EQ(building->GetBuilding()->m_MinX, p.x);
        EXPECT_EQ(building->GetBuilding()->m_MinY, gy);
        placed.push_back(building);
    }
    // The garden's model stands on the ground's normal there; the statue's
    // stays plumb on the same hillside.
    const spBuilding& gardenSite = *placed[0]->GetBuilding();
    const kmVector3 normal = normalAt(gardenSite.m_MinX, gardenSite.m_MinY, garden);
    const kmVector3 gardenUp = UpOf(*placed[0]);
    EXPECT_NEAR(gardenUp.x, normal.x, 1e-3f);
    EXPECT_NEAR(gardenUp.y, normal.y, 1e-3f);
    EXPECT_NEAR(gardenUp.z, normal.z, 1e-3f);
    EXPECT_LT(gardenUp.z, 0.985f) << "the garden stands upright";
    const spBuilding& statueSite = *placed[1]->GetBuilding();
    EXPECT_LT(normalAt(statueSite.m_MinX, statueSite.m_MinY, statue).z, 0.985f) << "the statue is on level ground";
    const kmVector3 statueUp = UpOf(*placed[1]);
    EXPECT_NEAR(statueUp.x, 0.0f, 1e-6f);
    EXPECT_NEAR(statueUp.y, 0.0f, 1e-6f);
    EXPECT_NEAR(statueUp.z, 1.0f, 1e-6f);

    // Built, the garden shows its boulders lit on one side and shaded on
    // the other, and green ferns: nothing of it is white (the ferns were,
    // their colour being past the room of the buildings' atlas) and its
    // greys are more than one flat tone. (The pixels that the garden's
    // model changes, the clock stopped so that no cloud shadow moves.)
    spBuilding& site = *placed[0]->GetBuilding();
    site.m_ConstructionTimer = site.GetRecord()->m_ConstructionTime - 0.05f;
    for (int i = 0; i < 100 && site.m_State == spBUILDING_CONSTRUCTION; ++i)
        ASSERT_TRUE(m_Driver.Step());
    ASSERT_NE(site.m_State, spBUILDING_CONSTRUCTION);
    Clock()->Pause();
    gscElement* model = gscElement::Of(placed[0]->GetSceneElement());
    ASSERT_NE(model, nullptr);
    int width = 0, height = 0;
    model->m_bEnabled = false;
    ASSERT_TRUE(m_Driver.Step(2));
    const std::vector<std::uint32_t> without = m_Driver.ReadFrame(width, height);
    model->m_bEnabled = true;
    ASSERT_TRUE(m_Driver.Step(2));
    const std::vector<std::uint32_t> with = m_Driver.ReadFrame(width, height);
    Clock()->Resume();
    ASSERT_EQ(with.size(), without.size());
    int changed = 0, white = 0, green = 0, darkest = 255, lightest = 0;
    for (std::size_t i = 0; i < with.size(); ++i) {
        if (ColourDifference(with[i], without[i]) <= 60)
            continue;
        ++changed;
        const int r = int((with[i] >> 16) & 0xFF), g = int((with[i] >> 8) & 0xFF), b = int(with[i] & 0xFF);
        white += std::min({r, g, b}) > 200;
        green += g > r + 40 && g > b + 60;
        if (std::abs(r - g) < 24 && std::abs(g - b) < 24) { // the boulders' greys
            darkest = std::min(darkest, r);
            lightest = std::max(lightest, r);
        }
    }
    ASSERT_GT(changed, 100) << "the garden does not show";
    EXPECT_EQ(white, 0) << "white in the rock garden, of " << changed << " pixels";
    EXPECT_GT(green, 20) << "no green fern or cushion";
    EXPECT_GT(lightest - darkest, 30) << "the boulders are one flat grey";
}

TEST_F(ConstructionPlayTest, ARoadFromTheEntranceAndAShopOnItArePaidVisitedAndTheShopSellsBack)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(5));
    std::int32_t ex = 0, ey = 0;
    EntranceRoadEnd(ex, ey);
    Look(static_cast<float>(ex + 20), static_cast<float>(ey + 4));
    const std::int32_t tile = pvwConstruction::RoadPrice(*Design());
    ASSERT_GT(tile, 0);

    // The road tool: a segment of 40 cells east from the entrance road's
    // end, its price shown while it is dragged and paid when it is built.
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_TRANSPORT"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(State(), pvwSTATE_ROAD_CONSTRUCTION);
    // Its price figure is the price of what is pointed at or being placed,
    // and nothing else: none (the slot gone with its label) before a tool
    // is chosen, a farm's while the farm button is pointed at, none again
    // when the pointer leaves it, the road's per tile while a road is laid.
    EXPECT_EQ(Text("CONSTR_PRICE_SLOT"), "");
    EXPECT_FALSE(Shown("CONSTR_PRICE_SLOT")) << "an empty price slot on screen";
    ASSERT_TRUE(m_Driver.PointAtWidget("CONSTRUC_FARM_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_NE(Text("CONSTR_PRICE_SLOT"), std::to_string(tile));
    EXPECT_FALSE(Text("CONSTR_PRICE_SLOT").empty());
    EXPECT_TRUE(Shown("CONSTR_PRICE_SLOT"));
    m_Driver.MoveMouse(400, 300);
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(Text("CONSTR_PRICE_SLOT"), "");
    EXPECT_FALSE(Shown("CONSTR_PRICE_SLOT"));
    ASSERT_TRUE(m_Driver.ClickWidget("CONSTRUC_ROAD_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    m_Driver.MoveMouse(400, 300);
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(Text("CONSTR_PRICE_SLOT"), std::to_string(tile)) << "the road being laid";
    const std::int32_t built = Finance().m_ConstructionTotal;
    ClickAt(static_cast<float>(ex), static_cast<float>(ey), 1.5f);
    MoveTo(static_cast<float>(ex + 40), static_cast<float>(ey));
    const std::int32_t cost = 10 * tile;
    EXPECT_EQ(Text("LINE1_MESSAGE"), Localised("&MESSAGE_ROAD_COST") + std::to_string(cost));
    ClickAt(static_cast<float>(ex + 40), static_cast<float>(ey), 1.5f);
    EXPECT_EQ(Finance().m_ConstructionTotal, built + cost) << "the road is paid by its length";
    EXPECT_NE(SimPark()->GetRoadNetwork().FindSegmentAt(ex + 36, ey), nullptr);
    // The next segment goes on from that end: 20 cells north.
    ClickAt(static_cast<float>(ex + 40), static_cast<float>(ey + 20), 1.5f);
    EXPECT_EQ(Finance().m_ConstructionTotal, built + cost + 5 * tile) << "the chained segment";
    EXPECT_NE(SimPark()->GetRoadNetwork().FindSegmentAt(ex + 40, ey + 16), nullptr);
    // The right button drops the pending segment, then the road tool.
    RightClickAt(static_cast<float>(ex + 30), static_cast<float>(ey + 10));
    EXPECT_EQ(State(), pvwSTATE_ROAD_CONSTRUCTION);
    RightClickAt(static_cast<float>(ex + 30), static_cast<float>(ey + 10));
    EXPECT_EQ(State(), pvwSTATE_ROAD_CONSTRUCTION);
    EXPECT_EQ(Finance().m_ConstructionTotal, built + cost + 5 * tile);

    // The building tool: a gift shop north of the new road, turned to face
    // it, paid at its price.
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_BUILDING"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(State(), pvwSTATE_BUILDING_CONSTRUCTION);
    // Its price figure shows nothing before a building is chosen (no
    // building's price stands for the tab), then the one being placed.
    EXPECT_EQ(Text("CONSTRUCTION_BUILDINGS_PRICE_SLOT"), "");
    EXPECT_FALSE(Shown("CONSTRUCTION_BUILDINGS_PRICE_SLOT"));
    ASSERT_TRUE(m_Driver.ClickWidget("CONSTRUCTION_SOUVENIRS_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(Shown("BUILD_GIFTSHOP_BUTTON"));
    ASSERT_TRUE(m_Driver.ClickWidget("BUILD_GIFTSHOP_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    m_Driver.PressKey(kDikPeriod);
    ASSERT_TRUE(m_Driver.Step(1));
    // While it is placed, the shop's footprint follows the cursor: green
    // beside the road (the first move leaves the shop's button), red on the
    // road, and gone from where the cursor was.
    const float spot[2] = {static_cast<float>(ex + 8), static_cast<float>(ey + 4)};
    const float onRoad[2] = {static_cast<float>(ex + 24), static_cast<float>(ey - 2)};
    MoveTo(spot[0] + 1.0f, spot[1]);
    MoveTo(spot[0], spot[1]);
    EXPECT_GT(PixelsNear(spot[0], spot[1], kValidLook), 100) << "no marker at the cursor";
    EXPECT_EQ(PixelsNear(onRoad[0], onRoad[1], kInvalidLook), 0);
    MoveTo(onRoad[0], onRoad[1]);
    EXPECT_GT(PixelsNear(onRoad[0], onRoad[1], kInvalidLook), 100) << "no refused look on the road";
    EXPECT_EQ(PixelsNear(spot[0], spot[1], kValidLook), 0) << "the marker stayed behind";
    const std::int32_t shopDesign = IndexOf(Design()->m_Buildings, "GiftShop");
    ASSERT_GE(shopDesign, 0);
    const std::int32_t price = Design()->m_Buildings[shopDesign].m_Data.m_Price;
    EXPECT_EQ(Text("CONSTRUCTION_BUILDINGS_PRICE_SLOT"), std::to_string(price));
    const std::size_t buildings = World()->GetBuildings().size();
    const std::size_t drawn = Park()->GetDinosaurScenePort()->GetBuildings().size();
    const std::int32_t before = Finance().m_ConstructionTotal;
    ClickAt(static_cast<float>(ex + 8), static_cast<float>(ey + 4));
    ASSERT_EQ(World()->GetBuildings().size(), buildings + 1) << "the shop was not placed";
    trsBuilding* shop = World()->GetBuildings().back();
    ASSERT_EQ(shop->m_DesignIndex, shopDesign);
    EXPECT_EQ(Finance().m_ConstructionTotal, before + price);
    EXPECT_EQ(Park()->GetDinosaurScenePort()->GetBuildings().size(), drawn + 1);
    spBuilding* simulated = shop->GetBuilding();
    ASSERT_NE(simulated, nullptr);
    EXPECT_EQ(simulated->m_MinX, ex + 8);
    EXPECT_EQ(simulated->m_MinY, ey + 4);
    EXPECT_TRUE(simulated->m_RoadConnected) << "the shop's door is not on the road";
    // One placement per choice for a shop: placed, its price goes.
    EXPECT_EQ(Text("CONSTRUCTION_BUILDINGS_PRICE_SLOT"), "");
    ASSERT_TRUE(m_Driver.ClickWidget("CONSTRUCTION_BUILDINGS_PUTBACK_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(State(), pvwSTATE_NEUTRAL);

    // Visitors come in by the entrance, walk the road and buy.
    // (The first arrive once the park has opened for the day.)
    port::srand(20261215u);
    for (int minute = 0; minute < 40 && simulated->m_VisitsToday + simulated->m_VisitsYesterday == 0; ++minute)
        RunPark(60.0);
    EXPECT_GT(simulated->m_VisitsToday + simulated->m_VisitsYesterday, 0) << "no visitor reached the shop";

    // Sold back at the park's rate, after the question: gone from the
    // simulation, the world and the display.
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_SELLING"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(State(), pvwSTATE_SELLING);
    const std::int32_t sales = Finance().m_SalesTotal;
    const std::int32_t amount = Finance().SaleAmount(price);
    ClickAt(static_cast<float>(ex + 10), static_cast<float>(ey + 6), 1.5f);
    ASSERT_TRUE(Shown("REQUEST_PANEL")) << "no question before the sale";
    EXPECT_EQ(Text("REQUEST_TEXT_ZONE"), Localised("&REQUEST_SELL_BUILDING") + std::to_string(amount));
    EXPECT_EQ(Finance().m_SalesTotal, sales) << "sold before the answer";
    ASSERT_TRUE(m_Driver.ClickWidget("REQUEST_VALIDATE_ICON"));
    ASSERT_TRUE(m_Driver.Step(3));
    EXPECT_EQ(Finance().m_SalesTotal, sales + amount);
    EXPECT_EQ(std::find(World()->GetBuildings().begin(), World()->GetBuildings().end(), shop),
              World()->GetBuildings().end());
    EXPECT_EQ(std::find(SimPark()->m_Buildings.begin(), SimPark()->m_Buildings.end(), simulated),
              SimPark()->m_Buildings.end());
    EXPECT_EQ(Park()->GetDinosaurScenePort()->GetBuildings().size(), drawn);
    EXPECT_EQ(State(), pvwSTATE_SELLING);
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_SELLING"));
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(State(), pvwSTATE_NEUTRAL);
}

TEST_F(ConstructionPlayTest, AnEnclosureIsPaidByItsPerimeterAndTakesALunchBoxWithItsDoor)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(5));
    std::int32_t ex = 0, ey = 0;
    EntranceRoadEnd(ex, ey);
    const std::int32_t wall = IndexOf(Design()->m_Walls, "FenceWood");
    ASSERT_EQ(wall, 0);
    const std::int32_t size = pvwConstruction::WallSize(*Design(), wall);
    // A free, even rectangle near the entrance, on the grid of the wall
    // sections.
    std::int32_t ax = -1, ay = -1;
    const std::int32_t span = 48;
    FreeSquareNear(ex, ey, span, size, ax, ay);
    ASSERT_GE(ax, 0) << "no even ground for an enclosure near the entrance";
    Look(static_cast<float>(ax + span / 2), static_cast<float>(ay + span / 2));

    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_CONSTRUCTION"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(State(), pvwSTATE_CONSTRUCTION_MAIN);
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_CONSTRUCTION_FENCE"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(State(), pvwSTATE_FENCE_CONSTRUCTION);
    const std::int32_t built = Finance().m_ConstructionTotal;
    ClickAt(static_cast<float>(ax), static_cast<float>(ay), 1.5f);
    MoveTo(static_cast<float>(ax + span), static_cast<float>(ay + span));
    const std::int32_t cost =
        ComputePerimeterCost(ax, ay, ax + span - 1, ay + span - 1, &Design()->m_Walls[wall].m_Data);
    EXPECT_EQ(Text("LINE1_MESSAGE"), Localised("&MESSAGE_FENCE_PERIMETER_COST") + std::to_string(cost));
    ClickAt(static_cast<float>(ax + span), static_cast<float>(ay + span), 1.5f);
    ASSERT_EQ(World()->GetFences().size(), 1u) << "no enclosure";
    trsFence* fence = World()->GetFences().front();
    stFence* simulated = fence->GetFence();
    ASSERT_NE(simulated, nullptr);
    EXPECT_EQ(simulated->GetX1(), ax + size);
    EXPECT_EQ(simulated->GetY1(), ay + size);
    EXPECT_EQ(simulated->GetX2(), ax + span - 1 - size);
    EXPECT_EQ(simulated->GetY2(), ay + span - 1 - size);
    EXPECT_EQ(Finance().m_ConstructionTotal, built + cost) << "the perimeter's price";
    EXPECT_TRUE(Shown("FENCE_CONSTRUCTION_AND_INFO_PANEL"));
    EXPECT_EQ(Text("FENCE_STATS_DINO_QUANTITY_INDICS_BACK_CHIFFRE"), "0");

    // A lunch box set into the west wall, its door outside.
    ASSERT_TRUE(m_Driver.ClickWidget("FENCE_LUNCHBOX_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    const std::int32_t box = IndexOf(Design()->m_Features, "LunchBox");
    const std::int32_t boxPrice = Design()->m_Features[box].m_Data.m_Price;
    const std::int32_t before = Finance().m_ConstructionTotal;
    const std::size_t buildings = World()->GetBuildings().size();
    const float midY = 0.5f * static_cast<float>(simulated->GetY1() + simulated->GetY2());
    ClickAt(static_cast<float>(simulated->GetX1() + 2), midY, 1.5f);
    ASSERT_FALSE(Shown("WARNING_PANEL")) << Text("WARNING_TEXT_ZONE");
    const stLunchBox* lunchBox = nullptr;
    for (const stElement* element : simulated->m_Elements)
        if (const auto* found = dynamic_cast<const stLunchBox*>(element))
            lunchBox = found;
    ASSERT_NE(lunchBox, nullptr) << "no lunch box";
    EXPECT_EQ(Finance().m_ConstructionTotal, before + boxPrice);
    ASSERT_EQ(World()->GetBuildings().size(), buildings + 1) << "no lunch door";
    trsBuilding* door = World()->GetBuildings().back();
    EXPECT_EQ(Design()->m_Buildings[door->m_DesignIndex].m_Data.m_Category, pwdBUILDING_LUNCHDOOR);
    const auto* lunchDoor = dynamic_cast<const spLunchDoor*>(door->GetBuilding());
    ASSERT_NE(lunchDoor, nullptr);
    EXPECT_EQ(lunchDoor->m_pLunchBox, lunchBox);
    EXPECT_LT(lunchDoor->m_MaxX, simulated->GetX1()) << "the door stands outside the west wall";
    EXPECT_EQ(lunchDoor->m_Rotation, 2);
    // The other three walls take one too, each door outside its wall with
    // its access beyond it.
    const float midX = 0.5f * static_cast<float>(simulated->GetX1() + simulated->GetX2());
    const struct {
        const char* wall;
        float x, y;
        std::int32_t rotation;
    } sides[] = {
        {"east", static_cast<float>(simulated->GetX2() - 2), midY, 0},
        {"low y", midX, static_cast<float>(simulated->GetY1() + 2), 3},
        {"high y", midX, static_cast<float>(simulated->GetY2() - 2), 1},
    };
    for (const auto& side : sides) {
        SCOPED_TRACE(side.wall);
        const std::size_t doors = World()->GetBuildings().size();
        ClickAt(side.x, side.y, 1.5f);
        ASSERT_FALSE(Shown("WARNING_PANEL")) << Text("WARNING_TEXT_ZONE");
        ASSERT_EQ(World()->GetBuildings().size(), doors + 1) << "no lunch door";
        const auto* other = dynamic_cast<const spLunchDoor*>(World()->GetBuildings().back()->GetBuilding());
        ASSERT_NE(other, nullptr);
        ASSERT_NE(other->m_pLunchBox, nullptr);
        EXPECT_EQ(other->m_Rotation, side.rotation);
        const bool outside = other->m_MaxX < simulated->GetX1() || other->m_MinX > simulated->GetX2() ||
                             other->m_MaxY < simulated->GetY1() || other->m_MinY > simulated->GetY2();
        EXPECT_TRUE(outside) << "door " << other->m_MinX << "," << other->m_MinY << " - " << other->m_MaxX << ","
                             << other->m_MaxY;
        const bool accessOutside = other->m_Access1X < simulated->GetX1() || other->m_Access1X > simulated->GetX2() ||
                                   other->m_Access1Y < simulated->GetY1() || other->m_Access1Y > simulated->GetY2();
        EXPECT_TRUE(accessOutside) << "access " << other->m_Access1X << "," << other->m_Access1Y;
    }
    // Still placing lunch boxes; the right button ends that, then the state.
    auto* state = dynamic_cast<pvwStateFenceConstruction*>(Screen()->GetStateManager()->GetCurrentParkState());
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->IsFeatureMode());
    RightClickAt(static_cast<float>(ax + span / 2), static_cast<float>(ay + span / 2));
    EXPECT_EQ(State(), pvwSTATE_FENCE_CONSTRUCTION);
    EXPECT_FALSE(state->IsFeatureMode());
    // Sixteen lunch boxes at most: with sixteen, choosing another is refused.
    for (std::int32_t k = 0; k < 12; ++k) {
        trsFeaturePlacement placement{0, 0, box, 6 + 3 * (k % 8), 10 + 3 * (k / 8), 0};
        ASSERT_NE(World()->AddFeature(fence, placement, true), nullptr) << k;
    }
    ASSERT_EQ(state->CountLunchBoxes(), 16);
    ASSERT_TRUE(m_Driver.ClickWidget("FENCE_LUNCHBOX_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    ExpectWarning("&WARNING_TOO_MANY_LUNCHOXES_IN_FENCE");
    EXPECT_FALSE(state->IsFeatureMode());
    RightClickAt(static_cast<float>(ax + span / 2), static_cast<float>(ay + span / 2));
    ASSERT_TRUE(m_Driver.Step(1));
    EXPECT_EQ(State(), pvwSTATE_NEUTRAL);

    // The enclosure list lists it: a picture of an enclosure in its snapshot
    // box (grass and fence, not a black square) and its four figures shown
    // in light digits, each with the light label that says what it counts.
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_PADDOCK_LIST_PANEL"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(Shown("FENCE_LIST_BACKGROUND_SLOT1"));
    EXPECT_FALSE(Shown("FENCE_LIST_BACKGROUND_SLOT2")) << "one enclosure, one row";
    {
        const koWidget* snapshot = m_Driver.FindWidget("FENCE_SNAPSHOT_SLOT1");
        ASSERT_TRUE(snapshot && snapshot->IsVisible());
        const std::vector<std::uint32_t> frame = FrameOf(m_Driver);
        int dark = 0, green = 0, all = 0;
        for (int y = static_cast<int>(snapshot->GetY()) + 2;
             y < static_cast<int>(snapshot->GetY() + snapshot->GetHeight()) - 2; ++y)
            for (int x = static_cast<int>(snapshot->GetX()) + 2;
                 x < static_cast<int>(snapshot->GetX() + snapshot->GetWidth()) - 2; ++x) {
                const std::uint32_t p = PixelAt(frame, x, y);
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                ++all;
                dark += r + g + b < 90;
                green += g > r + 30 && g > b + 30;
            }
        EXPECT_LT(dark, all / 10) << "the snapshot is a dark box";
        EXPECT_GT(green, all / 5) << "no grass in the snapshot";
    }
    const std::pair<const char*, const char*> figures[] = {
        {"FENCE_LIST_QUANTITY_SLOT1", "FENCE_LIST_QUANTITY_LABEL_SLOT1"},
        {"FENCE_LIST_POURCENT_SLOT1", "FENCE_LIST_POURCENT_LABEL_SLOT1"},
        {"FENCE_LIST_CARNIQUANTITY_SLOT1", "FENCE_LIST_CARNIQUANTITY_LABEL_SLOT1"},
        {"FENCE_LIST_HERBIQUANTITY_SLOT1", "FENCE_LIST_HERBIQUANTITY_LABEL_SLOT1"}};
    for (const auto& [figure, label] : figures) {
        SCOPED_TRACE(figure);
        EXPECT_TRUE(Shown(figure));
        EXPECT_GT(LightInkOf(m_Driver, figure), 5) << "the figure's digits are not readable on their box";
        EXPECT_GT(LightInkOf(m_Driver, label), 10) << "the figure has no readable label";
    }
    EXPECT_GT(LightInkOf(m_Driver, "FENCE_NAME_SLOT1"), 10) << "the enclosure's name is not readable";
    EXPECT_EQ(Text("FENCE_LIST_QUANTITY_SLOT1"), "0");
    EXPECT_EQ(Text("FENCE_LIST_QUANTITY_LABEL_SLOT1"), Localised("&FENCE_LIST_LABEL_DINOSAURS"));
}

TEST_F(ConstructionPlayTest, APredefinedShowIsPlacedAtItsPriceAndHandedToTheKit)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(5));
    std::int32_t ex = 0, ey = 0;
    EntranceRoadEnd(ex, ey);
    pwdShowDataBase* shows = World()->GetShowDataBase();
    ASSERT_GT(shows->GetCount(), 0);
    const pwdShowTemplate* race = shows->GetTemplate(0);
    // Where the arena fits, on the marker's grid.
    float ground[2] = {-1.0f, -1.0f};
    ASSERT_TRUE(GroundForArena(ex, ey, *race, ground)) << "no room for the arena";
    const std::int32_t wall = pvwConstruction::WallSize(*Design(), IndexOf(Design()->m_Walls, "ShowArena"));
    pvwConstruction::Cell low, high;
    pvwConstruction::ShowCorners(ground, race->m_Width, race->m_Height, wall, 0, low, high);
    Look(ground[0] + 0.5f * race->m_Width, ground[1] + 0.5f * race->m_Height);

    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_CONSTRUCTION"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_CONSTRUCTION_ATTRACTION_PREDEF"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(State(), pvwSTATE_PREDEFINED_SHOW);
    EXPECT_FALSE(m_Driver.FindWidget("PREDEFINED_SHOW_VALIDATE")->IsEnabled()) << "nothing chosen yet";
    // Every offered show is listed by its name, in light ink on the list.
    {
        auto* list = dynamic_cast<koWidgetListBox*>(m_Driver.FindWidget("PREDEFINED_SHOW_LIST"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetLineCount(), shows->GetCount());
        int width = 0, height = 0;
        const std::vector<std::uint32_t> frame = m_Driver.ReadFrame(width, height);
        ASSERT_EQ(static_cast<int>(frame.size()), width * height);
        for (int i = 0; i < list->GetLineCount(); ++i) {
            SCOPED_TRACE(i);
            const koWidget* name = list->GetLine(i)->GetCell(0);
            ASSERT_NE(name, nullptr);
            ASSERT_TRUE(name->GetText() && !name->GetText()->IsEmpty()) << "a show without a name";
            int ink = 0;
            for (int y = static_cast<int>(name->GetY()); y < static_cast<int>(name->GetY() + name->GetHeight()); ++y)
                for (int x = static_cast<int>(name->GetX()); x < static_cast<int>(name->GetX() + name->GetWidth());
                     ++x) {
                    const std::uint32_t p = frame[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
                    ink += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 450;
                }
            EXPECT_GT(ink, 20) << "the name is not drawn";
        }
    }
    // The price the list shows for the chosen show.
    std::string listed;
    {
        auto* list = dynamic_cast<koWidgetListBox*>(m_Driver.FindWidget("PREDEFINED_SHOW_LIST"));
        const koWidget* price = list->GetLine(0)->GetCell(2);
        ASSERT_TRUE(price && price->GetText());
        listed = WideToNarrow(*price->GetText()).GetText();
    }
    EXPECT_EQ(listed, std::to_string(race->m_Value2));
    ASSERT_TRUE(m_Driver.ClickListLine("PREDEFINED_SHOW_LIST", 0));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(m_Driver.FindWidget("PREDEFINED_SHOW_VALIDATE")->IsEnabled());
    ASSERT_TRUE(m_Driver.ClickWidget("PREDEFINED_SHOW_VALIDATE"));
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_FALSE(Shown("PREDEFINED_SHOW_PANEL"));
    const std::int32_t built = Finance().m_ConstructionTotal;
    const std::int32_t food = Finance().m_FoodTotal;
    const std::int32_t balance = Finance().m_Balance;
    ClickAt(ground[0], ground[1], 1.5f);
    ASSERT_FALSE(Shown("WARNING_PANEL")) << Text("WARNING_TEXT_ZONE");
    ASSERT_EQ(World()->GetShows().size(), 1u) << "no show";
    // The balance falls by the listed price exactly, all of it booked as
    // the show's construction: the first fill of the race's bait comes with
    // the show, it is neither paid on top nor booked as food.
    EXPECT_EQ(std::to_string(balance - Finance().m_Balance), listed) << "the show's price";
    EXPECT_EQ(Finance().m_ConstructionTotal, built + race->m_Value2) << "the price is not all construction";
    EXPECT_EQ(Finance().m_FoodTotal, food) << "part of the price is booked as food";
    EXPECT_GT(race->m_Value2, 0);
    trsShow* show = World()->GetShows().front();
    ASSERT_NE(show->GetShow(), nullptr);
    {
        int filled = 0;
        for (const stBait* bait : show->GetShow()->m_Baits)
            if (const auto* meat = dynamic_cast<const stStaticBait*>(bait))
                filled += meat->m_Food.m_Level == saFOOD_LEVEL_FULL;
        EXPECT_GT(filled, 0) << "the race's bait is not filled";
    }
    EXPECT_EQ(show->GetShow()->GetX1(), low.x + wall);
    EXPECT_EQ(show->GetShow()->GetY1(), low.y + wall);
    EXPECT_GT(show->GetShow()->m_Elements.size(), 0u) << "the template's features";
    // A stand beside it is drawn as a building of the show: its graphics
    // keep the show's.
    trsBuilding* stand = World()->CreateBoundBuilding(IndexOf(Design()->m_Buildings, "Stand"),
                                                      show->GetShow()->GetX2() + 6, show->GetShow()->GetY1(), 0, show);
    ASSERT_NE(stand, nullptr);
    auto* standGraphics = dynamic_cast<gpkAttractionBuilding*>(stand->GetSceneElement());
    ASSERT_NE(standGraphics, nullptr) << "a plain building serves the show";
    EXPECT_EQ(standGraphics->GetAttraction(), dynamic_cast<gatAttraction*>(show->GetSceneElement()));
    EXPECT_NE(standGraphics->GetAttraction(), nullptr);
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(State(), pvwSTATE_CONSTRUCTION_KIT);
    EXPECT_EQ(pvwFirstSelected(), show);
    EXPECT_TRUE(Shown("CONSTRUCTION_KIT_PANEL"));

    // A meat bait put in by hand costs the price the kit shows, all of it
    // booked as construction: its first fill comes with it, neither paid on
    // top nor booked as food.
    stShow* made = show->GetShow();
    ASSERT_TRUE(m_Driver.ClickWidget("SWITCH_FEATURE_CATEGORY_BAIT"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(m_Driver.ClickWidget("KIT_STATICBAIT_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    m_Driver.MoveMouse(400, 300);
    ASSERT_TRUE(m_Driver.Step(2));
    const std::string baitPrice = Text("CONSTRUCTION_KIT_FEATURE_PRICE");
    EXPECT_EQ(baitPrice,
              std::to_string(Design()->m_Features[IndexOf(Design()->m_Features, "StaticBait")].m_Data.m_Price));
    // A cell of the arena with room around it.
    std::int32_t cell[2] = {-1, -1};
    for (std::int32_t y = 4; y < made->GetY2() - made->GetY1() - 4 && cell[0] < 0; ++y)
        for (std::int32_t x = 4; x < made->GetX2() - made->GetX1() - 4 && cell[0] < 0; ++x)
            if (!made->OverlapsElements(x - 3, y - 3, 0, 7, 7)) {
                cell[0] = made->GetX1() + x;
                cell[1] = made->GetY1() + y;
            }
    ASSERT_GE(cell[0], 0) << "no free cell in the arena";
    const std::int32_t bought = Finance().m_Balance;
    const std::int32_t fed = Finance().m_FoodTotal;
    const std::int32_t builtBefore = Finance().m_ConstructionTotal;
    const std::size_t placed = made->m_Elements.size();
    const std::size_t baits = made->m_Baits.size();
    ClickAt(static_cast<float>(cell[0]) + 0.5f, static_cast<float>(cell[1]) + 0.5f, 1.5f);
    ASSERT_FALSE(Shown("WARNING_PANEL")) << Text("WARNING_TEXT_ZONE");
    ASSERT_EQ(made->m_Elements.size(), placed + 1) << "no bait";
    EXPECT_EQ(std::to_string(bought - Finance().m_Balance), baitPrice) << "the bait's price";
    EXPECT_EQ(std::to_string(Finance().m_ConstructionTotal - builtBefore), baitPrice)
        << "the bait's price is not all construction";
    EXPECT_EQ(Finance().m_FoodTotal, fed) << "part of the bait's price is booked as food";
    ASSERT_EQ(made->m_Baits.size(), baits + 1) << "the bait is not among the show's baits";
    {
        const auto* meat = dynamic_cast<const stStaticBait*>(made->m_Baits.back());
        ASSERT_NE(meat, nullptr) << "the bait is not a meat bait";
        EXPECT_EQ(meat->m_Food.m_Level, saFOOD_LEVEL_FULL) << "the bait is not filled";
    }
    RightClickAt(static_cast<float>(cell[0]), static_cast<float>(cell[1]));
    EXPECT_EQ(State(), pvwSTATE_CONSTRUCTION_KIT);

    // The park holds ten shows at most: with nine the menu still opens the
    // show tools, with ten it refuses them.
    const std::int32_t arena = IndexOf(Design()->m_Walls, "ShowArena");
    for (std::int32_t i = 0; i < 8; ++i)
        ASSERT_NE(World()->CreateShow(arena, 100 + 40 * i, 100, 130 + 40 * i, 130), nullptr);
    ASSERT_EQ(World()->GetShows().size(), 9u);
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_CONSTRUCTION"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(State(), pvwSTATE_CONSTRUCTION_MAIN);
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_CONSTRUCTION_ATTRACTION_PREDEF"));
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(State(), pvwSTATE_PREDEFINED_SHOW);
    ASSERT_TRUE(m_Driver.ClickWidget("PREDEFINED_SHOW_CANCEL"));
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(State(), pvwSTATE_NEUTRAL);
    ASSERT_NE(World()->CreateShow(arena, 100, 180, 130, 210), nullptr);
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_CONSTRUCTION"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_CONSTRUCTION_KIT"));
    ASSERT_TRUE(m_Driver.Step(2));
    ExpectWarning("&WARNING_TOO_MANY_SHOWS");
    EXPECT_EQ(State(), pvwSTATE_CONSTRUCTION_MAIN);
}

TEST_F(ConstructionPlayTest, PlacementsOnWaterOrAcrossAWallAreRefusedWithTheirWarnings)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(5));
    std::int32_t ex = 0, ey = 0;
    EntranceRoadEnd(ex, ey);

    // An enclosure east of the entrance road's end; a road drawn across its
    // wall is refused, nothing built or paid.
    trsFence* fence = World()->CreateFence(0, ex + 24, ey - 20, ex + 60, ey + 24);
    ASSERT_NE(fence, nullptr);
    Look(static_cast<float>(ex + 20), static_cast<float>(ey));
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_TRANSPORT"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(m_Driver.ClickWidget("CONSTRUC_ROAD_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    const std::size_t segments = SimPark()->GetRoadNetwork().GetSegments().size();
    const std::int32_t built = Finance().m_ConstructionTotal;
    ClickAt(static_cast<float>(ex), static_cast<float>(ey), 1.5f);
    ClickAt(static_cast<float>(ex + 44), static_cast<float>(ey), 1.5f);
    ASSERT_TRUE(Shown("WARNING_PANEL")) << "the road crossed the wall";
    const std::string warning = Text("WARNING_TEXT_ZONE");
    EXPECT_TRUE(warning == Localised("&WARNING_INSIDE_PERIMETER") || warning == Localised("&WARNING_BUSY_SPACE"))
        << warning;
    ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(SimPark()->GetRoadNetwork().GetSegments().size(), segments);
    EXPECT_EQ(Finance().m_ConstructionTotal, built);
    EXPECT_EQ(State(), pvwSTATE_ROAD_CONSTRUCTION);

    // Water (blocked cells of the island): a building there is refused.
    const spOccupationGrid* grid = SimPark()->GetOccupationGrid();
    ASSERT_NE(grid, nullptr);
    std::int32_t wx = -1, wy = -1;
    float best = 1.0e9f;
    for (std::int32_t y = 8; y < spOccupationGrid::kParkSize - 8; y += 4)
        for (std::int32_t x = 8; x < spOccupationGrid::kParkSize - 8; x += 4) {
            bool water = true;
            for (std::int32_t j = -6; j <= 6 && water; j += 2)
                for (std::int32_t i = -6; i <= 6 && water; i += 2)
                    water = spOccCode(grid->At(x + i, y + j)) == spOCC_BLOCKED;
            const float d = std::hypot(static_cast<float>(x - ex), static_cast<float>(y - ey));
            if (water && d < best) {
                best = d;
                wx = x;
                wy = y;
            }
        }
    ASSERT_GE(wx, 0) << "the island has no water";
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_TRANSPORT"));
    ASSERT_TRUE(m_Driver.Step(2));
    Look(static_cast<float>(wx), static_cast<float>(wy));
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_BUILDING"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(m_Driver.ClickWidget("CONSTRUCTION_SOUVENIRS_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(m_Driver.ClickWidget("BUILD_GIFTSHOP_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    const std::size_t buildings = World()->GetBuildings().size();
    ClickAt(static_cast<float>(wx - 1), static_cast<float>(wy - 1), 1.5f);
    ExpectWarning("&WARNING_BUSY_SPACE");
    EXPECT_EQ(World()->GetBuildings().size(), buildings);
    EXPECT_EQ(Finance().m_ConstructionTotal, built);
    // Placing goes on after a refused spot.
    EXPECT_EQ(State(), pvwSTATE_BUILDING_CONSTRUCTION);
}

TEST_F(ConstructionPlayTest, AKitShowIsWalledAtItsPerimetersPriceAndFurnishedWithAJudgeAndACage)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(5));
    std::int32_t ex = 0, ey = 0;
    EntranceRoadEnd(ex, ey);
    const std::int32_t wall = IndexOf(Design()->m_Walls, "ShowArena");
    ASSERT_GE(wall, 0);
    const std::int32_t size = pvwConstruction::WallSize(*Design(), wall);
    std::int32_t ax = -1, ay = -1;
    const std::int32_t span = 48;
    FreeSquareNear(ex, ey, span, size, ax, ay);
    ASSERT_GE(ax, 0) << "no even ground for an arena near the entrance";
    Look(static_cast<float>(ax + span / 2), static_cast<float>(ay + span / 2));

    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_CONSTRUCTION"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_CONSTRUCTION_KIT"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(State(), pvwSTATE_CONSTRUCTION_KIT);
    const std::int32_t built = Finance().m_ConstructionTotal;
    ClickAt(static_cast<float>(ax), static_cast<float>(ay), 1.5f);
    MoveTo(static_cast<float>(ax + span), static_cast<float>(ay + span));
    const std::int32_t cost =
        ComputePerimeterCost(ax, ay, ax + span - 1, ay + span - 1, &Design()->m_Walls[wall].m_Data);
    EXPECT_EQ(Text("LINE1_MESSAGE"), Localised("&MESSAGE_SHOW_PERIMETER_COST") + std::to_string(cost));
    ClickAt(static_cast<float>(ax + span), static_cast<float>(ay + span), 1.5f);
    ASSERT_EQ(World()->GetShows().size(), 1u) << "no show";
    trsShow* show = World()->GetShows().front();
    stShow* simulated = show->GetShow();
    ASSERT_NE(simulated, nullptr);
    EXPECT_EQ(Finance().m_ConstructionTotal, built + cost);
    EXPECT_EQ(pvwFirstSelected(), show);
    ASSERT_TRUE(Shown("CONSTRUCTION_KIT_PANEL"));
    EXPECT_TRUE(Shown("CONSTRUCTION_KIT_CAGE_FEATURE_GROUP"));

    // A judge along the wall, then a cage in the middle, each paid. The
    // kit's price figure shows nothing before a feature is pointed at or
    // chosen (the shown group's first feature does not stand for it), the
    // pointed one's, nothing again when the pointer leaves, then the
    // chosen one's while it is placed.
    const std::int32_t judgePrice = Design()->m_Features[IndexOf(Design()->m_Features, "Judge")].m_Data.m_Price;
    const std::int32_t cagePrice = Design()->m_Features[IndexOf(Design()->m_Features, "Cage")].m_Data.m_Price;
    EXPECT_EQ(Text("CONSTRUCTION_KIT_FEATURE_PRICE"), "");
    EXPECT_FALSE(Shown("CONSTRUCTION_KIT_FEATURE_PRICE"));
    ASSERT_TRUE(m_Driver.PointAtWidget("KIT_JUDGE_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(Text("CONSTRUCTION_KIT_FEATURE_PRICE"), std::to_string(judgePrice));
    EXPECT_TRUE(Shown("CONSTRUCTION_KIT_FEATURE_PRICE"));
    m_Driver.MoveMouse(400, 300);
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(Text("CONSTRUCTION_KIT_FEATURE_PRICE"), "");
    EXPECT_FALSE(Shown("CONSTRUCTION_KIT_FEATURE_PRICE"));
    ASSERT_TRUE(m_Driver.ClickWidget("KIT_JUDGE_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    m_Driver.MoveMouse(400, 300);
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(Text("CONSTRUCTION_KIT_FEATURE_PRICE"), std::to_string(judgePrice));
    const std::int32_t before = Finance().m_ConstructionTotal;
    const float midX = 0.5f * static_cast<float>(simulated->GetX1() + simulated->GetX2());
    const float midY = 0.5f * static_cast<float>(simulated->GetY1() + simulated->GetY2());
    ClickAt(midX, static_cast<float>(simulated->GetY1() + 2), 1.5f);
    ASSERT_FALSE(Shown("WARNING_PANEL")) << Text("WARNING_TEXT_ZONE");
    ASSERT_NE(simulated->m_pJudge, nullptr) << "no judge";
    EXPECT_EQ(Finance().m_ConstructionTotal, before + judgePrice);
    RightClickAt(midX, midY);
    ASSERT_TRUE(m_Driver.ClickWidget("KIT_CAGE_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    ClickAt(midX, midY, 1.5f);
    ASSERT_FALSE(Shown("WARNING_PANEL")) << Text("WARNING_TEXT_ZONE");
    EXPECT_EQ(simulated->m_Cages.size(), 1u) << "no cage";
    EXPECT_EQ(Finance().m_ConstructionTotal, before + judgePrice + cagePrice);
    RightClickAt(midX, midY);
    EXPECT_EQ(State(), pvwSTATE_CONSTRUCTION_KIT);

    // The category switches show one feature group at a time.
    ASSERT_TRUE(m_Driver.ClickWidget("SWITCH_FEATURE_CATEGORY_WAYPOINT"));
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_TRUE(Shown("CONSTRUCTION_KIT_WAYPOINT_FEATURE_GROUP"));
    EXPECT_FALSE(Shown("CONSTRUCTION_KIT_CAGE_FEATURE_GROUP"));

    // Back in the park, a click on the judge selects it: its element is
    // marked while it is selected, and no longer once the selection ends.
    RightClickAt(midX, midY);
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    const auto& elements = simulated->m_Elements;
    const auto judge = std::find(elements.begin(), elements.end(), simulated->m_pJudge);
    ASSERT_NE(judge, elements.end());
    const std::size_t judgeIndex = static_cast<std::size_t>(judge - elements.begin());
    auto* graphics = dynamic_cast<gatAttraction*>(show->GetSceneElement());
    ASSERT_NE(graphics, nullptr);
    ASSERT_LT(judgeIndex, graphics->GetFeatures().size());
    gscElement* judgeElement = graphics->GetFeatures()[judgeIndex];
    ASSERT_NE(judgeElement, nullptr);
    EXPECT_FALSE(judgeElement->m_bMark);
    ClickAt(midX, static_cast<float>(simulated->GetY1() + 2), 1.5f);
    ASSERT_EQ(State(), pvwSTATE_FEATURE_SELECTED);
    EXPECT_TRUE(judgeElement->m_bMark) << "the selected feature is not marked";
    RightClickAt(midX, midY);
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    EXPECT_FALSE(judgeElement->m_bMark) << "the mark stays after the selection";
}
