// Attraction graphics without a device: walls cut along the perimeter, the
// ground decal, the feature lists that stay parallel to the simulated
// attraction's, cages, tiles, waypoints, mesh features and icon grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "DISPLAY/Src/GraphActor/gscScreenSprite.h"
#include "DISPLAY/Src/GraphAttraction/gatBillboards.h"
#include "DISPLAY/Src/GraphAttraction/gatFence.h"
#include "DISPLAY/Src/GraphAttraction/gatMeshFeature.h"
#include "DISPLAY/Src/GraphAttraction/gatShow.h"
#include "DISPLAY/Src/GraphAttraction/gatShowTile.h"
#include "DISPLAY/Src/GraphAttraction/gatWall.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuAttraction/stPerimeter.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuAttraction/stWall.h"
#include "SIMU/Src/SimuAttraction/stWaypoint.h"
#include "SIMU/SimuAttraction/stFenceShowTestSupport.h"
#include "support/DebugCapture.h"
#include "support/Regenerated.h"
#include "support/EngineTest.h"
#include "support/SourceDir.h"

namespace {

// Builds simulated walls, fences, shows and features on the base fixture's grid, lays the graphics
// elements over them without a device, and checks what those elements compute or report. Most
// tests take one path: make the simulated object, hand its pointer to the graphics, change fields
// of the simulation by hand, call Update, UpdateVisible or a Compute or Plan method, and read the
// result. A feature is paired with its simulated element by its index, so both sides must add and
// remove in the same order. The data tests at the end read the design database instead and need no
// simulated attraction.
class gatAttractionTest : public sttest::AttractionTest {
protected:
    // A mesh that is left out stays an empty name, and the wall's plan takes that as the sign to
    // fall back to the wall mesh. Design(false, false) therefore gives a design with one mesh for
    // all standing sections.
    gatWallDesign Design(bool door = true, bool damaged = true)
    {
        gatWallDesign d;
        d.m_WallMesh.Assign("wall.mesh");
        if (door)
            d.m_DoorMesh.Assign("door.mesh");
        if (damaged)
            d.m_DamagedMesh.Assign("damaged.mesh");
        return d;
    }
    // Names just the first detail level and leaves the level count and the distances at the
    // design's defaults. Tests that need more levels or alternative meshes add them to the
    // returned copy before they build the element.
    static gatFeatureDesign FeatureDesign(const char* type, int width = 2, int depth = 2)
    {
        gatFeatureDesign d;
        d.m_TypeName.Assign(type);
        d.m_Width = width;
        d.m_Depth = depth;
        d.m_Meshes[0].Assign("a.mesh");
        return d;
    }
    // Both corners are cells of the fence, so the default covers 24 by 16 cells. The caller owns
    // the fence while graphics elements work on its raw pointer: declare the element after the
    // fence, so that it is destroyed first.
    std::unique_ptr<stFence> NewFence(int x1 = 8, int y1 = 8, int x2 = 31, int y2 = 23)
    {
        return std::make_unique<stFence>(x1, y1, x2, y2, &m_Wall, m_pGrid.get(), &m_Profiles, 0);
    }
    std::unique_ptr<stShow> NewShow(int x1 = 8, int y1 = 8, int x2 = 40, int y2 = 24)
    {
        return std::make_unique<stShow>(x1, y1, x2, y2, &m_Wall, m_pGrid.get(), &m_Profiles, 0);
    }
    // Walls built directly in a test get the address of this byte. As a member of the fixture it
    // outlives every wall that is local to a test body.
    std::uint8_t m_Changed = 0;
};

} // namespace

TEST_F(gatAttractionTest, AWallIsCutIntoItsSectionsAlongItsDirection)
{
    const gatWallDesign design = Design();
    struct Case {
        int x1, y1, x2, y2;
        // Heading from the first point to the last, counted from +y towards -x: 0 is +y, 90 is -x,
        // 180 is -y and 270 is +x.
        int degrees;
        float first[2], last[2];
    };
    // The wall runs on its cells' line, from its first cell to its last.
    const Case cases[] = {
        {0, 0, 0, 64, 0, {0.0f, 0.0f}, {0.0f, 64.0f}},   // along +y
        {0, 64, 0, 0, 180, {0.0f, 64.0f}, {0.0f, 0.0f}}, // stored from its high end
        {60, 8, 8, 8, 90, {60.0f, 8.0f}, {8.0f, 8.0f}},  // along -x
        {8, 8, 60, 8, 270, {8.0f, 8.0f}, {60.0f, 8.0f}},
        {9, 7, 9, 23, 0, {9.0f, 7.0f}, {9.0f, 23.0f}}, // ends off the sections' grid stay where they are
    };
    for (const Case& c : cases) {
        stWall wall(c.x1, c.y1, c.x2, c.y2, &m_Wall, nullptr, &m_Changed);
        gatWall element(design, &wall, nullptr, nullptr);
        const std::int32_t n = std::int32_t(wall.m_Sections.size());
        ASSERT_EQ(element.GetCellCount(), n);
        // Neighbouring sections share a cut, so n sections need n + 1 points: 16 sections have 17
        // points. Code that walks the points in pairs relies on that extra one.
        ASSERT_EQ(element.GetPoints().size(), std::size_t(n) + 1);
        EXPECT_FLOAT_EQ(element.GetPoints().front().x, c.first[0]) << c.x1 << "," << c.y1;
        EXPECT_FLOAT_EQ(element.GetPoints().front().y, c.first[1]);
        EXPECT_FLOAT_EQ(element.GetPoints().back().x, c.last[0]);
        EXPECT_FLOAT_EQ(element.GetPoints().back().y, c.last[1]);
        gatWallCells cells;
        element.PlanCells(cells);
        ASSERT_EQ(std::int32_t(cells.size()), n);
        for (const gatWallCell& cell : cells) {
            EXPECT_EQ(cell.m_Degrees, c.degrees);
            // The design has a door and a damaged mesh, but no section here is marked as either,
            // so each piece must come out as plain wall.
            EXPECT_EQ(cell.m_Piece, gatPIECE_WALL);
        }
    }
    // 65 cells of 4-cell sections: 16 sections, 4 units apart.
    stWall wall(0, 0, 0, 64, &m_Wall, nullptr, &m_Changed);
    gatWall element(design, &wall, nullptr, nullptr);
    EXPECT_EQ(element.GetCellCount(), 16);
    // The wall from 0 to 64 is 64 units long between its end points, although it covers 65 cells;
    // 64 / 16 sections gives 4 units a piece.
    EXPECT_FLOAT_EQ(element.GetPoints()[1].y - element.GetPoints()[0].y, 4.0f);
}

// Two attractions built side by side, their walls on neighbouring cells
// (the placement refuses shared cells): each wall is drawn on its own line,
// a cell apart, never through the other, and on the edge of its own
// attraction's ground.
TEST_F(gatAttractionTest, WallsOnNeighbouringCellsAreDrawnApartOnTheirGroundsEdges)
{
    const gatWallDesign design = Design();
    // Four starts in a row give each remainder of a division by the 4-cell section length, so a
    // wall pulled to a multiple of 4 would fail for at least one of them. With low = 8 the west
    // fence runs from x = -16 to 7 and the east one from 8 to 31, which also covers negative
    // coordinates.
    for (const int low : {8, 9, 10, 11}) {
        const auto west = NewFence(low - 24, 8, low - 1, 23), east = NewFence(low, 8, low + 23, 23);
        gatFence westElement(design, west.get(), nullptr, nullptr, nullptr, nullptr);
        gatFence eastElement(design, east.get(), nullptr, nullptr, nullptr, nullptr);
        // The perimeter's third wall runs along its high x, the first along
        // its low x.
        ASSERT_EQ(westElement.GetWalls().size(), 4u);
        ASSERT_EQ(eastElement.GetWalls().size(), 4u);
        const gatWall& a = *westElement.GetWalls()[2];
        const gatWall& b = *eastElement.GetWalls()[0];
        ASSERT_FALSE(a.GetPoints().empty());
        ASSERT_FALSE(b.GetPoints().empty());
        // The west fence ends on cell low - 1 and the east one starts on cell low, so their lines
        // must be 1 apart: for low = 8 they lie at 7 and 8.
        EXPECT_FLOAT_EQ(b.GetPoints().front().x - a.GetPoints().front().x, 1.0f) << low;
        gatGroundVertex westGround[6], eastGround[6];
        westElement.ComputeGround(0.0f, 0.0f, westGround);
        eastElement.ComputeGround(0.0f, 0.0f, eastGround);
        // The extent is gathered over all six vertices, so the check does not depend on which
        // vertex of the two triangles lies at which corner.
        float westEnd = westGround[0].x, eastStart = eastGround[0].x;
        for (const gatGroundVertex& v : westGround)
            westEnd = std::max(westEnd, v.x);
        for (const gatGroundVertex& v : eastGround)
            eastStart = std::min(eastStart, v.x);
        EXPECT_FLOAT_EQ(a.GetPoints().front().x, westEnd) << low;
        EXPECT_FLOAT_EQ(b.GetPoints().front().x, eastStart) << low;
    }
}

TEST_F(gatAttractionTest, DoorsDamageAndGapsAreReadFromTheSectionsAtEveryPlan)
{
    stWall wall(0, 64, 0, 0, &m_Wall, nullptr, &m_Changed); // reversed
    const gatWallDesign design = Design();
    gatWall element(design, &wall, nullptr, nullptr);
    // The sections change after the element was built. PlanCells has to read their state from the
    // simulated wall at each call; a plan kept from the constructor would show 16 intact pieces.
    wall.m_Sections[0]->m_Door = 1;
    wall.m_Sections[15]->m_State = stSECTION_DAMAGED;
    wall.m_Sections[7]->m_State = stSECTION_REMOVED;
    gatWallCells cells;
    element.PlanCells(cells);
    ASSERT_EQ(cells.size(), 16u);
    // Drawn from the start (y = 64 down): the first piece is section 15,
    // damaged; the door of section 0 stands at the low end.
    EXPECT_EQ(cells.front().m_Section, 15);
    EXPECT_EQ(cells.front().m_Piece, gatPIECE_DAMAGED);
    // The first piece reaches from y = 64 down to 60, so its middle is 62; the last one reaches
    // from 4 to 0, with its middle at 2.
    EXPECT_FLOAT_EQ(cells.front().m_Middle.y, 62.0f);
    EXPECT_EQ(cells.back().m_Section, 0);
    EXPECT_EQ(cells.back().m_Piece, gatPIECE_DOOR);
    EXPECT_FLOAT_EQ(cells.back().m_Middle.y, 2.0f);
    // On a reversed wall piece i shows section 15 - i, so piece 8 is section 7. A removed section
    // keeps its place in the plan with no piece to draw, which leaves the positions of the others
    // unchanged.
    EXPECT_EQ(cells[8].m_Section, 7);
    EXPECT_EQ(cells[8].m_Piece, gatPIECE_NONE);
    // A design without door or damaged meshes draws the plain wall there.
    const gatWallDesign plain = Design(false, false);
    gatWall plainElement(plain, &wall, nullptr, nullptr);
    plainElement.PlanCells(cells);
    EXPECT_EQ(cells.front().m_Piece, gatPIECE_WALL);
    EXPECT_EQ(cells.back().m_Piece, gatPIECE_WALL);
    // A wall without sections has no points and plans nothing.
    pwdWallData none;
    stWall empty(0, 0, 0, 10, &none, nullptr, &m_Changed);
    gatWall emptyElement(design, &empty, nullptr, nullptr);
    EXPECT_TRUE(emptyElement.GetPoints().empty());
    emptyElement.PlanCells(cells);
    // The vector still held 16 pieces from the plan before, so this also proves that PlanCells
    // replaces what the caller passes in rather than appending to it.
    EXPECT_TRUE(cells.empty());
    // Glowing materials: specular red 255 whatever the rest.
    EXPECT_TRUE(gatWallMesh::Glows(0xFFFF0000u));
    EXPECT_TRUE(gatWallMesh::Glows(0x00FFFFFFu));
    // Red is 0xFE here, one short of the limit, while alpha, green and blue are full; the line
    // before has full red with an alpha of 0.
    EXPECT_FALSE(gatWallMesh::Glows(0xFFFEFFFFu));
}

TEST_F(gatAttractionTest, TheFenceHasAWallPerSideAGroundDecalAndAHitArea)
{
    auto fence = NewFence(8, 8, 32, 20);
    gatFence element(Design(), fence.get(), nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(element.GetWalls().size(), fence->m_pPerimeter->m_Walls.size());
    EXPECT_EQ(element.GetWalls().size(), 4u);
    gatGroundVertex v[6];
    element.ComputeGround(0.5f, 0.0f, v);
    // The fence is 24 by 12, and u reaches 24 / 12 = 2 while v reaches 12 / 12 = 1. The repeat
    // follows the size, so a larger fence shows more copies rather than a stretched one.
    EXPECT_FLOAT_EQ(v[1].u0, 2.0f); // 24 wide: the ground repeats twice
    EXPECT_FLOAT_EQ(v[1].v0, 1.0f);
    // The overlay coordinate is the quarter's origin plus half a texture at this corner: 0.5 + 0.5
    // = 1 across and 0 + 0.5 = 0.5 down.
    EXPECT_FLOAT_EQ(v[1].u1, 1.0f); // the overlay quarter (0.5, 0)
    EXPECT_FLOAT_EQ(v[1].v1, 0.5f);
    EXPECT_FLOAT_EQ(v[0].x, 32.0f);
    EXPECT_FLOAT_EQ(v[1].x, 8.0f);
    EXPECT_FLOAT_EQ(v[0].z, 0.01f);
    struct Lift {
        float distance, lift;
    };
    // The lift grows with the distance given: 0.3 at 110 is halfway between the 0.05 at 20 and the
    // 0.55 at 300.
    for (const Lift& l : {Lift{20.0f, 0.05f}, Lift{110.0f, 0.3f}, Lift{300.0f, 0.55f}})
        EXPECT_NEAR(gatGroundLift(l.distance), l.lift, 1e-5f) << l.distance;
    EXPECT_TRUE(element.ContainsPoint(8.0f, 10.0f)); // the edge counts
    EXPECT_FALSE(element.ContainsPoint(7.9f, 10.0f));
    kmVector3 centre;
    element.GetPosition(centre);
    // The centre is the mean of the corners: (8 + 32) / 2 = 20 and (8 + 20) / 2 = 14.
    EXPECT_FLOAT_EQ(centre.x, 20.0f);
    EXPECT_FLOAT_EQ(centre.y, 14.0f);
    // Marking the attraction marks its walls.
    element.SetMark(true);
    for (gatWall* wall : element.GetWalls())
        EXPECT_TRUE(wall->m_bMark);
}

TEST_F(gatAttractionTest, AFenceTakesLunchBoxesOnlyAndRebuildsItsWallsWhenOneGoes)
{
    auto fence = NewFence();
    gatFence element(Design(), fence.get(), nullptr, nullptr, nullptr, nullptr);
    stElement* box = fence->AddElement(1, 5, 0, Feature("lunchBOX", 6, 2), 0);
    ASSERT_NE(box, nullptr);
    gscElement* made = element.AddFeature(FeatureDesign("lunchbox", 6, 2), box, g_pBlobShadows);
    ASSERT_NE(made, nullptr);
    auto* lunchBox = dynamic_cast<gatLunchBoxFeature*>(made);
    ASSERT_NE(lunchBox, nullptr);
    // The shadow is 5 by 5 units although the design is 6 by 2, so it does not follow the
    // feature's rectangle.
    EXPECT_FLOAT_EQ(lunchBox->GetShadow().m_HalfX, 2.5f);
    EXPECT_FLOAT_EQ(lunchBox->GetShadow().m_HalfY, 2.5f);
    EXPECT_FALSE(lunchBox->GetShadow().m_bRotate);
    // Placed facing +x, shown facing -x: its x axis is turned half a turn.
    EXPECT_NEAR(lunchBox->m_pWorldMatrix->_11, -1.0f, 1e-5f);
    // The pile follows the food only in ticks in which the fence or the
    // lunch box reports a change.
    auto* lunch = static_cast<stLunchBox*>(box);
    pwdFoodSourceRecord* hay = Food(1.0f, 90.0f, 4);
    for (int i = 6; i < 12; ++i)
        hay->m_Display.m_Names[i].Assign("pile.mesh");
    lunch->m_Food.AssignRecord(&hay->m_Data);
    lunch->m_Food.SetLevelAndQuantity(0, 90.0f);
    lunch->m_Food.m_LevelSet = 1;
    // Both flags are cleared by hand to get a tick without a report. The food already has a record
    // and m_LevelSet is 1, yet the first Update must pass it over; raising the box's m_Changed
    // alone is then enough for the second. Both calls go to the fence's element, which passes the
    // update on to its features.
    fence->m_Notify = 0;
    lunch->m_Changed = 0;
    element.Update(0.04f);
    EXPECT_EQ(lunchBox->GetFood().GetDesign(), nullptr);
    lunch->m_Changed = 1;
    element.Update(0.04f);
    EXPECT_EQ(lunchBox->GetFood().GetDesign(), &hay->m_Display);
    EXPECT_EQ(lunchBox->GetFood().GetShownMesh(), 0);
    {
        DebugCapture capture;
        EXPECT_EQ(element.AddFeature(FeatureDesign("Rock"), box, nullptr), nullptr);
        EXPECT_NE(capture.Text().find("Unknown attraction feature type"), std::string::npos);
    }
    // The refused type still took a slot: 0 is the lunch box and 1 is null. Without the empty slot
    // each later feature would sit one index below its simulated element, so code that walks the
    // list must expect null entries.
    ASSERT_EQ(element.GetFeatures().size(), 2u);
    EXPECT_EQ(element.FindFeature(made), 0);
    EXPECT_EQ(element.FindFeature(&element), 2); // not a feature: the count
    // Kept as an address to compare and not to read through, since removing the lunch box replaces
    // the fence's walls.
    const gatWall* before = element.GetWalls().front();
    element.RemoveFeature(0);
    EXPECT_EQ(element.GetFeatures().size(), 1u);
    // The lunch box left slot 0, so the null entry of the refused feature moved down from 1 to 0.
    EXPECT_EQ(element.GetFeatures()[0], nullptr);
    EXPECT_EQ(element.GetWalls().size(), 4u);
    EXPECT_NE(element.GetWalls().front(), before); // rebuilt
}

TEST_F(gatAttractionTest, TheShowsFactoryKeepsItsSlotsParallelToTheShowsElements)
{
    auto show = NewShow();
    gatShow element(Design(), show.get(), nullptr, nullptr, nullptr);
    stElement* cage = show->AddElement(2, 2, 0, Feature("Cage", 4, 4, 1), 0);
    stElement* tile = show->AddElement(10, 2, 0, Feature("Tile"), 0);
    stElement* rock = show->AddElement(14, 2, 0, Feature("Rock", 2, 2), 0);
    ASSERT_TRUE(cage && tile && rock);
    // The features are added in the order in which the show got its elements, which is what makes
    // index i mean the same object on both sides.
    gscElement* e0 = element.AddFeature(FeatureDesign("cage", 4, 4), cage, nullptr);
    gscElement* e1 = element.AddFeature(FeatureDesign("Tile", 1, 1), tile, nullptr);
    gscElement* e2 = element.AddFeature(FeatureDesign("Rock"), rock, nullptr);
    EXPECT_NE(dynamic_cast<gatTeamBorder*>(e0), nullptr); // matched without regard to case
    EXPECT_NE(dynamic_cast<gatShowTileFeature*>(e1), nullptr);
    EXPECT_NE(dynamic_cast<gatAttractionMeshFeature*>(e2), nullptr);
    // Removal closes the gap: e1 moves from 1 to 0 and e2 from 2 to 1. A caller has to take the
    // same index out of the simulation as well, otherwise the two lists no longer match.
    element.RemoveFeature(0);
    ASSERT_EQ(element.GetFeatures().size(), 2u);
    EXPECT_EQ(element.GetFeatures()[0], e1);
    EXPECT_EQ(element.GetFeatures()[1], e2);
    EXPECT_EQ(element.FindFeature(e2), 1);
    element.RemoveFeature(5); // outside the list: nothing
    EXPECT_EQ(element.GetFeatures().size(), 2u);
    // The victory effect's corners.
    kmVector3 points[4];
    element.WinEffectPoints(points);
    // Low x comes before high x, and on each side the high y comes first. The values are the
    // show's own corners, 8 to 40 and 8 to 24.
    const float expected[4][2] = {{8, 24}, {8, 8}, {40, 24}, {40, 8}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(points[i].x, expected[i][0]);
        EXPECT_FLOAT_EQ(points[i].y, expected[i][1]);
        EXPECT_FLOAT_EQ(points[i].z, 10.0f);
    }
    EXPECT_STREQ(gatWinEffect(1), "win_blue.ini");
    // Team 7 has no victory effect and gives null, while the texture lookup still answers it with
    // a yellow texture. Callers of gatWinEffect must be ready for null.
    EXPECT_EQ(gatWinEffect(7), nullptr);
    EXPECT_NE(std::string(gatTeamTexture(7)).find("yellow"), std::string::npos);
}

TEST_F(gatAttractionTest, ACageBandSinksWhileItOpensAndHidesOnceGone)
{
    auto show = NewShow();
    auto* cage = dynamic_cast<stCage*>(show->AddElement(2, 2, 0, Feature("Cage", 4, 4, 1), 0));
    ASSERT_NE(cage, nullptr);
    gatFeatureDesign design = FeatureDesign("Cage", 4, 4);
    design.m_Height = 3.0f;
    design.m_TextureRepeat = 0.5f;
    gatTeamBorder border(design, cage, nullptr, nullptr);
    gatBandVertex v[10];
    border.ComputeBand(v);
    // The band stands at 1.8 to each side of the centre, so a side is 3.6 long and takes 3.6 * 0.5
    // = 1.8 of the texture. Five pairs of vertices close the four sides: the last pair carries u =
    // 7.2 instead of starting again at 0, which keeps the texture running on over the last side.
    const float u[5] = {0.0f, 1.8f, 3.6f, 5.4f, 7.2f};
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(v[2 * k].u, u[k], 1e-5f);
        EXPECT_FLOAT_EQ(v[2 * k].z, 0.0f);
        EXPECT_FLOAT_EQ(v[2 * k + 1].z, 3.0f);
    }
    EXPECT_FLOAT_EQ(v[0].x, -1.8f);
    EXPECT_FLOAT_EQ(v[0].y, 1.8f);
    cage->m_CageState = stCAGE_OPENING;
    cage->m_Progress = 0.5f;
    border.UpdateVisible(0.04f);
    kmVector3 p;
    border.GetPosition(p);
    // Half open sinks the band by half its height: -3 * 0.5 = -1.5.
    EXPECT_FLOAT_EQ(p.z, -1.5f);
    cage->m_CageState = stCAGE_OPEN;
    cage->m_Changed = 1;
    border.Update(0.04f);
    EXPECT_FALSE(border.m_bVisible);
    cage->m_CageState = stCAGE_CLOSED;
    cage->m_Progress = 0.0f;
    // No UpdateVisible follows the closing, so Update alone must both show the band again and
    // bring it back from its sunken place to 0.
    border.Update(0.04f);
    EXPECT_TRUE(border.m_bVisible);
    border.GetPosition(p);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
    border.SetTeam(2);
    EXPECT_NE(std::string(border.GetTeamTextureName()).find("green"), std::string::npos);
}

// A show placed from a template gets its cages' teams after its graphics
// were made: the borders must take the colours then, not at the next load.
TEST_F(gatAttractionTest, AShowResidentsTeamsColourItsCageBorders)
{
    auto show = NewShow();
    gatShow element(Design(), show.get(), nullptr, nullptr, nullptr);
    stElement* cage0 = show->AddElement(2, 2, 0, Feature("Cage", 4, 4, 1), 0);
    stElement* tile = show->AddElement(10, 2, 0, Feature("Tile"), 0);
    stElement* cage2 = show->AddElement(14, 2, 0, Feature("Cage", 4, 4, 1), 0);
    ASSERT_TRUE(cage0 && tile && cage2);
    auto* border0 = dynamic_cast<gatTeamBorder*>(element.AddFeature(FeatureDesign("Cage", 4, 4), cage0, nullptr));
    element.AddFeature(FeatureDesign("Tile", 1, 1), tile, nullptr);
    auto* border2 = dynamic_cast<gatTeamBorder*>(element.AddFeature(FeatureDesign("Cage", 4, 4), cage2, nullptr));
    ASSERT_TRUE(border0 && border2);
    const auto colour = [](const gatTeamBorder* border) { return std::string(border->GetTeamTextureName()); };
    EXPECT_NE(colour(border0).find("red"), std::string::npos);

    trsShow resident;
    // ApplyTeams reaches the show and its graphics through what Bind hands over, so the binding
    // comes first.
    resident.Bind(show.get(), nullptr, &element, nullptr);
    resident.m_Teams[0] = 1;
    // m_Teams goes by the element's index and not by the number of the cage: the tile holds index
    // 1, so the second cage is entry 2.
    resident.m_Teams[2] = 2;
    resident.ApplyTeams();
    EXPECT_NE(colour(border0).find("blue"), std::string::npos);
    EXPECT_NE(colour(border2).find("green"), std::string::npos);

    // A feature without a border and indices outside the list change nothing.
    for (std::int32_t index : {1, 3, -1})
        element.ShowTeam(index, 3);
    EXPECT_NE(colour(border0).find("blue"), std::string::npos);
    EXPECT_NE(colour(border2).find("green"), std::string::npos);
}

TEST_F(gatAttractionTest, AWaypointArrowPointsAtTheNextElementAndScrollsTowardsIt)
{
    auto show = NewShow(0, 0, 40, 40);
    pwdFeatureRecord* record = WaypointFeature(1);
    auto* a = dynamic_cast<stWaypoint*>(show->AddElement(10, 10, 0, record, 0));
    ASSERT_NE(a, nullptr);
    gatWaypointFeature arrow(FeatureDesign("Waypoint", 1, 1), a, nullptr, nullptr);
    gatArrowVertex v[6];
    a->m_pNext = nullptr;
    EXPECT_FALSE(arrow.ComputeArrow(v));
    // This waypoint is a local of the test and not an element of the show. The link to it is set
    // by hand and must be gone before the show is destroyed.
    stWaypoint next(20, 10, 0, record, m_pGrid.get(), nullptr, 0);
    a->m_pNext = &next;
    arrow.UpdateVisible(0.5f);
    ASSERT_TRUE(arrow.ComputeArrow(v));
    EXPECT_FLOAT_EQ(v[0].x, 10.0f);
    EXPECT_FLOAT_EQ(v[0].y, 9.0f);
    EXPECT_FLOAT_EQ(v[1].y, 11.0f);
    EXPECT_FLOAT_EQ(v[2].x, 20.0f);
    // After 0.5 seconds the texture has moved by -0.5, one repeat a second. The arrow is 10 long
    // and 2 wide and takes 5 repeats, so its far end is at -0.5 + 5 = 4.5.
    EXPECT_FLOAT_EQ(v[0].u, -0.5f);
    EXPECT_FLOAT_EQ(v[2].u, 4.5f);
    EXPECT_EQ(v[0].colour, 0xFF40FF40u);
    // The next element on the waypoint itself: a degenerate arrow.
    a->m_pNext = a;
    ASSERT_TRUE(arrow.ComputeArrow(v));
    // An arrow of no length still counts as computed. The comparison would fail on a NaN, so the
    // direction must not come from a division by the zero length.
    EXPECT_FLOAT_EQ(v[0].x, v[2].x);
    a->m_pNext = nullptr;
}

TEST_F(gatAttractionTest, AMeshFeaturesLevelsVariantsAndJudgeLock)
{
    auto show = NewShow();
    stElement* judge = show->AddElement(4, 4, 0, JudgeFeature(5), 0);
    ASSERT_NE(judge, nullptr);
    // The rectangle is set before the feature is built, because the middle threshold depends on
    // its size.
    judge->m_X2 = judge->m_X1 + 8; // an 8 x 4 rectangle: middle threshold 480
    judge->m_Y2 = judge->m_Y1 + 4;
    gatFeatureDesign design = FeatureDesign("Judge");
    design.m_LevelCount = 3;
    design.m_Meshes[1].Assign("b.mesh");
    design.m_Meshes[2].Assign("c.mesh");
    design.m_AltMeshes[0].Assign("a_alt.mesh");
    gatAttractionMeshFeature feature(design, judge, show.get(), nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(feature.GetThresholds().size(), 3u);
    EXPECT_FLOAT_EQ(feature.GetThresholds()[0], 100.0f);
    EXPECT_FLOAT_EQ(feature.GetThresholds()[1], 480.0f);
    // The thresholds stay in the order of the levels and are not sorted: 480 stands before 400
    // here, so a search must not assume rising values.
    EXPECT_FLOAT_EQ(feature.GetThresholds()[2], 400.0f);
    EXPECT_TRUE(feature.IsJudge());
    ASSERT_NE(feature.GetLockIcon(), nullptr);
    judge->m_Changed = 1;
    judge->m_StateChangedEvent = 1;
    // The simulated state picks the look: 1 shows the alternative mesh and 2 hides the feature.
    // The change flags raised above are what Update is given to notice it by.
    judge->m_State = 1;
    feature.Update(0.04f);
    EXPECT_EQ(feature.GetLevelIndex(0), 1); // the alternative
    EXPECT_FALSE(feature.IsHidden());
    judge->m_State = 2;
    feature.Update(0.04f);
    EXPECT_TRUE(feature.IsHidden());
    // A show that evacuates without a run reset stops nothing.
    show->m_Ended = 1;
    feature.Update(0.04f);
    EXPECT_EQ(feature.GetStartEffectIndex(), -1);
    show->m_Ended = 0;
    // A one-level design gives one level with the first distance.
    gatFeatureDesign single = FeatureDesign("Rock");
    gatAttractionMeshFeature rock(single, judge, show.get(), nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(rock.GetThresholds().size(), 1u);
    // The simulated element is the same judge as before, but the design says Rock: the lock icon
    // depends on the design and not on the element.
    EXPECT_EQ(rock.GetLockIcon(), nullptr);
    // Variant 1 without an alternative keeps the normal mesh.
    rock.ApplyVariant(1);
    EXPECT_EQ(rock.GetLevelIndex(0), 0);
    EXPECT_FALSE(rock.IsHidden());
}

TEST_F(gatAttractionTest, IconsAreLaidOutInRowsNamedByThePrefix)
{
    gatFeatureDesign design;
    design.m_IconPrefix.Assign("icons/");
    gatIconRow first, second;
    first.emplace_back("a");
    first.emplace_back("b");
    second.emplace_back("c");
    design.m_IconRows = {first, second};
    gatShowTileFeature tile(FeatureDesign("Tile"), nullptr, nullptr, nullptr, nullptr);
    gatBillboards icons(design, &tile);
    ASSERT_EQ(icons.GetIcons().size(), 3u);
    // Columns and rows are both 35 apart: the second icon of a row is at x = 35, and the second
    // row starts again at x = 0 with y = 35.
    const struct {
        const char* name;
        float x, y;
    } expected[3] = {{"icons/a.tga", 0, 0}, {"icons/b.tga", 35, 0}, {"icons/c.tga", 0, 35}};
    for (int i = 0; i < 3; ++i) {
        const gscScreenIcon* icon = icons.GetIcons()[std::size_t(i)];
        EXPECT_STREQ(icon->m_TextureName.GetText(), expected[i].name);
        EXPECT_FLOAT_EQ(icon->m_OffsetX, expected[i].x);
        EXPECT_FLOAT_EQ(icon->m_OffsetY, expected[i].y);
        EXPECT_FLOAT_EQ(icon->m_FadeStart, 70.0f);
        EXPECT_FLOAT_EQ(icon->m_FadeEnd, 150.0f);
    }
    design.m_IconRows = {gatIconRow(), first};
    gatBillboards shifted(design, &tile);
    ASSERT_EQ(shifted.GetIcons().size(), 2u);
    // An empty row draws nothing but keeps its height, so the icons of the row after it still
    // start at 35.
    EXPECT_FLOAT_EQ(shifted.GetIcons()[0]->m_OffsetY, 35.0f);
}

TEST_F(gatAttractionTest, TheSceneDropsAFeaturesElementWithItsSimulatedObject)
{
    gpkParkScene scene(nullptr);
    auto show = NewShow();
    pwdWallRecord wall;
    gscElement* graphics = scene.AddShow(&wall, show.get());
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(scene.GetShows().size(), 1u);
    EXPECT_EQ(scene.GetAttractions().size(), 1u);
    pwdFeatureRecord* tileRecord = Feature("Tile");
    stElement* a = show->AddElement(2, 2, 0, tileRecord, 0);
    scene.AddLandscapeObject(graphics, tileRecord, a);
    stElement* b = show->AddElement(6, 2, 0, tileRecord, 0);
    scene.AddLandscapeObject(graphics, tileRecord, b);
    auto* attraction = static_cast<gatAttraction*>(graphics);
    ASSERT_EQ(attraction->GetFeatures().size(), 2u);
    gscElement* second = attraction->GetFeatures()[1];
    EXPECT_TRUE(scene.HoldsFeature(graphics, second));
    // The world takes feature 0 out of the display, then of the simulation.
    scene.RemoveLandscapeObject(graphics, 0);
    show->RemoveElement(0);
    ASSERT_EQ(attraction->GetFeatures().size(), show->m_Elements.size());
    // The survivor moved to slot 0 and still refers to b, so the graphics and the simulation agree
    // again after both removals.
    EXPECT_EQ(static_cast<gatShowTileFeature*>(attraction->GetFeatures()[0])->GetFeature(), b);
    scene.RemoveLandscapeObject(graphics, 4); // no such feature
    scene.RemoveLandscapeObject(nullptr, 0);  // no such attraction
    scene.RemoveShow(graphics);
    EXPECT_TRUE(scene.GetShows().empty());
    EXPECT_TRUE(scene.GetAttractions().empty());
    // The pointers serve as plain keys here: the show has left the scene's lists, so the lookup
    // must answer false without reading through them.
    EXPECT_FALSE(scene.HoldsFeature(graphics, second));
}

TEST_F(gatAttractionTest, MissingDesignsAreReportedAndLeaveTheSlotsAligned)
{
    gpkParkScene scene(nullptr);
    auto show = NewShow();
    DebugCapture capture;
    gscElement* graphics = scene.AddShow(nullptr, show.get());
    ASSERT_NE(graphics, nullptr);
    EXPECT_NE(capture.Text().find("without a wall design"), std::string::npos);
    auto* attraction = static_cast<gatAttraction*>(graphics);
    EXPECT_EQ(attraction->GetWalls().size(), 4u); // walls without meshes draw nothing
    EXPECT_TRUE(attraction->GetWallDesign().m_WallMesh.IsEmpty());
    stElement* a = show->AddElement(2, 2, 0, Feature("Tile"), 0);
    scene.AddLandscapeObject(graphics, nullptr, a);
    EXPECT_NE(capture.Text().find("feature without a design"), std::string::npos);
    // The missing record left a slot behind, so the next feature added would still get the index
    // of its simulated element.
    EXPECT_EQ(attraction->GetFeatures().size(), show->m_Elements.size());
    EXPECT_EQ(scene.AddShow(nullptr, nullptr), nullptr);
    // Locals are destroyed in reverse order, the show before the scene. Without this call the
    // scene would still hold graphics for a show that no longer exists.
    scene.RemoveShow(graphics);
}

namespace {
class gatAttractionDataTest : public EngineTest {};
} // namespace

TEST_F(gatAttractionDataTest, TheGeneratorRebuildsTheAttractionModelsByteForByte)
{
    EXPECT_GE(CompareRegenerated("modelgen", "--attractions", Scratch() / "attractions", "data"), 43);
}

// Our judges' towers have three detail levels, each with the broken tower
// as its alternative, and the footing as their extra mesh; the log barrier
// holds the cells of a line.
TEST_F(gatAttractionDataTest, JudgesHaveThreeDetailLevelsAndTheirFootingAndTheLogIsALine)
{
    pwdDesignDataBase base(g_DesignPaths);
    int judges = 0, logs = 0;
    for (const pwdFeatureRecord& record : base.m_Features) {
        // Counted before the test for judges skips the record, so that features of every kind are
        // included.
        if (record.m_Data.m_CellShape == 4)
            ++logs;
        if (!record.IsKind("Judge"))
            continue;
        ++judges;
        const gatFeatureDesign design = gatFeatureDesignOf(&record);
        EXPECT_EQ(design.m_LevelCount, 3);
        for (int l = 0; l < 3; ++l) {
            EXPECT_FALSE(design.m_Meshes[l].IsEmpty()) << "level " << l + 1;
            EXPECT_FALSE(design.m_AltMeshes[l].IsEmpty()) << "level " << l + 1 << " has no broken look";
            EXPECT_TRUE(std::filesystem::exists(g_TestStartDir / design.m_Meshes[l].GetText()))
                << design.m_Meshes[l].GetText();
        }
        // The near and the far level must name different files; one mesh repeated for all levels
        // would pass the checks in the loop.
        EXPECT_STRNE(design.m_Meshes[0].GetText(), design.m_Meshes[2].GetText());
        EXPECT_TRUE(std::filesystem::exists(g_TestStartDir / design.m_ExtraMesh.GetText())) << "no footing";
        // Near, at the middle level's reach and far: the three levels in turn.
        gatAttractionMeshFeature feature(design, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        ASSERT_EQ(feature.GetThresholds().size(), 3u);
        // The record brings its own distances: the first is below 60, where the design made by
        // hand in the judge test gave 100.
        EXPECT_LT(feature.GetThresholds()[0], 60.0f);
        EXPECT_GT(feature.GetThresholds()[2], 60.0f);
    }
    // The exact counts also catch a database that loaded nothing, for which the loop would run no
    // check at all.
    EXPECT_EQ(judges, 6);
    EXPECT_EQ(logs, 1);
}
