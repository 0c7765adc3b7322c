// A fenced enclosure with a lunch box and a show arena with a cage, made
// through the world manager in the free game: the picture shows the walls
// along the perimeters and the features at their cells, and a damaged wall
// section changes its look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "DISPLAY/Src/GraphAttraction/gatFence.h"
#include "DISPLAY/Src/GraphAttraction/gatMeshFeature.h"
#include "DISPLAY/Src/GraphAttraction/gatShow.h"
#include "DISPLAY/Src/GraphAttraction/gatWall.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphPark/gpkTerrain.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuAttraction/stPerimeter.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuAttraction/stWall.h"
#include "support/FramePixels.h"
#include "support/ParkPlay.h"

namespace {

class ParkAttractionPlayTest : public ParkPlayFixture {
protected:
    gpkParkScene* Scene() const { return Park()->GetParkScene(); }

    void Look(const kmVector3& from, const kmVector3& to)
    {
        gscGraphicContext& context = *Scene()->GetGraphicContext();
        context.m_Camera.SetPosition(from);
        context.m_Camera.SetTarget(to);
        context.m_Camera.SetUp(kmVector3(0.0f, 0.0f, 1.0f));
        context.m_Camera.Use();
        context.m_bViewChanged = true;
    }
    std::vector<std::uint32_t> DrawAndRead()
    {
        Scene()->Draw();
        int width = 0, height = 0;
        std::vector<std::uint32_t> frame = m_Driver.ReadFrame(width, height);
        EXPECT_EQ(width, 800);
        EXPECT_EQ(height, 600);
        return frame;
    }
    // Pixels within the box around (x, y) that differ between the frames.
    static int Changed(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, float x, float y,
                       int half)
    {
        if (a.size() != 800u * 600u || b.size() != a.size())
            return -1;
        int n = 0;
        for (int j = int(y) - half; j <= int(y) + half; ++j)
            for (int i = int(x) - half; i <= int(x) + half; ++i)
                if (i >= 0 && j >= 0 && i < 800 && j < 600 &&
                    ColourDifference(a[std::size_t(j) * 800 + i], b[std::size_t(j) * 800 + i]) > 40)
                    ++n;
        return n;
    }
    kmVector3 Projected(const kmVector3& p)
    {
        float x = -1.0f, y = -1.0f;
        EXPECT_TRUE(ProjectToPicture(*Scene()->GetGraphicContext(), p, x, y));
        return kmVector3(x, y, 0.0f);
    }
    float Height(float x, float y) const { return Scene()->GetTerrainPlacer()->GetHeight(x, y); }
};

} // namespace

TEST_F(ParkAttractionPlayTest, WallsAndFeaturesShowWhereTheSimulationPlacedThem)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(10));
    gpkParkScene* scene = Scene();
    pwdWorldManager* world = Park()->GetWorld();
    pwdDesignDataBase* design = world->GetDesignDataBase();
    float ground[3];
    ASSERT_TRUE(scene->Pick(400, 300, ground));
    const std::int32_t cx = std::int32_t(ground[0]) & ~3, cy = std::int32_t(ground[1]) & ~3;

    // A wooden fence of 24 x 24 cells with a lunch box inside, and an arena
    // beside it with a cage.
    trsFence* fence = world->CreateFence(IndexOf(design->m_Walls, "FenceWood"), cx - 12, cy - 12, cx + 12, cy + 12);
    ASSERT_NE(fence, nullptr);
    trsFeaturePlacement box{0, 0, IndexOf(design->m_Features, "LunchBox"), 10, 10, 0};
    auto* lunch = dynamic_cast<stLunchBox*>(world->AddFeature(fence, box, true));
    ASSERT_NE(lunch, nullptr);
    trsShow* show = world->CreateShow(IndexOf(design->m_Walls, "ShowArena"), cx + 20, cy - 12, cx + 52, cy + 12);
    ASSERT_NE(show, nullptr);
    trsFeaturePlacement cagePlace{0, 0, IndexOf(design->m_Features, "Cage"), 6, 10, 0};
    auto* cage = dynamic_cast<stCage*>(world->AddFeature(show, cagePlace, true));
    ASSERT_NE(cage, nullptr);
    ASSERT_TRUE(m_Driver.Step(2));

    // The world manager made their graphics through the scene.
    auto* fenceGraphics = dynamic_cast<gatFence*>(fence->GetSceneElement());
    auto* showGraphics = dynamic_cast<gatShow*>(show->GetSceneElement());
    ASSERT_NE(fenceGraphics, nullptr) << "the fence got no graphics";
    ASSERT_NE(showGraphics, nullptr) << "the show got no graphics";
    ASSERT_EQ(fenceGraphics->GetWalls().size(), 4u);
    ASSERT_EQ(fenceGraphics->GetFeatures().size(), fence->GetFence()->m_Elements.size());
    ASSERT_EQ(showGraphics->GetFeatures().size(), show->GetShow()->m_Elements.size());
    auto* lunchGraphics = dynamic_cast<gatLunchBoxFeature*>(fenceGraphics->GetFeatures().back());
    auto* cageGraphics = dynamic_cast<gatTeamBorder*>(showGraphics->GetFeatures().back());
    ASSERT_NE(lunchGraphics, nullptr);
    ASSERT_NE(cageGraphics, nullptr);
    EXPECT_TRUE(scene->HoldsFeature(fenceGraphics, lunchGraphics));
    Clock()->Pause();

    // Looking at the fence's south side from 40 units away.
    const float fx = float(cx), fy = float(cy);
    const float h = Height(fx, fy);
    Look(kmVector3(fx + 10.0f, fy - 50.0f, h + 28.0f), kmVector3(fx + 10.0f, fy, h));

    // The walls: the south wall's middle section shows where it stands.
    const gatWall* south = nullptr;
    for (const gatWall* wall : fenceGraphics->GetWalls())
        if (wall->GetWall()->m_Y1 == cy - 12 && wall->GetWall()->m_Y2 == cy - 12)
            south = wall;
    ASSERT_NE(south, nullptr);
    gatWallCells cells;
    south->PlanCells(cells);
    ASSERT_GE(cells.size(), 4u);
    const gatWallCell& middle = cells[cells.size() / 2];
    kmVector3 top = middle.m_Middle;
    top.z += 1.2f;
    const kmVector3 wallAt = Projected(top);
    std::vector<std::uint32_t> withWalls = DrawAndRead();
    for (gatWall* wall : fenceGraphics->GetWalls())
        wall->m_bEnabled = false;
    std::vector<std::uint32_t> withoutWalls = DrawAndRead();
    for (gatWall* wall : fenceGraphics->GetWalls())
        wall->m_bEnabled = true;
    EXPECT_GT(Changed(withWalls, withoutWalls, wallAt.x, wallAt.y, 12), 20) << "the fence's wall does not show";
    // ... and nothing changes far off the perimeter, in the sky.
    EXPECT_EQ(Changed(withWalls, withoutWalls, 400.0f, 20.0f, 10), 0);

    // A damaged section: its look changes (a low charred stump), while its
    // neighbour two sections on stays as it was.
    const std::int32_t section = middle.m_Section;
    const kmVector3 neighbour =
        Projected(kmVector3(cells[cells.size() / 2 + 2].m_Middle.x, cells[cells.size() / 2 + 2].m_Middle.y,
                            cells[cells.size() / 2 + 2].m_Middle.z + 1.2f));
    south->GetWall()->m_Sections[std::size_t(section)]->m_State = stSECTION_DAMAGED;
    std::vector<std::uint32_t> damaged = DrawAndRead();
    EXPECT_GT(Changed(withWalls, damaged, wallAt.x, wallAt.y, 12), 10) << "the damaged section looks the same";
    EXPECT_EQ(Changed(withWalls, damaged, neighbour.x, neighbour.y, 3), 0);
    south->GetWall()->m_Sections[std::size_t(section)]->m_State = stSECTION_STANDING;
    // A lunch box's door in that section: it shows the gate.
    const stCellList& doorCells = south->GetWall()->m_Sections[std::size_t(section)]->m_Cells;
    ASSERT_FALSE(doorCells.empty());
    stPerimeter* perimeter = fence->GetFence()->m_pPerimeter;
    perimeter->SetDoorAt(doorCells.front().x, doorCells.front().y);
    south->PlanCells(cells);
    EXPECT_EQ(cells[cells.size() / 2].m_Piece, gatPIECE_DOOR);
    std::vector<std::uint32_t> door = DrawAndRead();
    EXPECT_GT(Changed(withWalls, door, wallAt.x, wallAt.y, 12), 10) << "the door looks like the wall";
    perimeter->ClearDoorAt(doorCells.front().x, doorCells.front().y);

    // The lunch box stands at its cells.
    kmVector3 boxAt;
    lunchGraphics->GetPosition(boxAt);
    EXPECT_NEAR(boxAt.x, float(lunch->m_X1 + lunch->m_X2) * 0.5f, 0.01f);
    EXPECT_NEAR(boxAt.y, float(lunch->m_Y1 + lunch->m_Y2) * 0.5f, 0.01f);
    boxAt.z += 0.5f;
    const kmVector3 boxPixel = Projected(boxAt);
    std::vector<std::uint32_t> withBox = DrawAndRead();
    lunchGraphics->m_bVisible = false;
    std::vector<std::uint32_t> withoutBox = DrawAndRead();
    lunchGraphics->m_bVisible = true;
    EXPECT_GT(Changed(withBox, withoutBox, boxPixel.x, boxPixel.y, 10), 10) << "the lunch box does not show";

    // Hay delivered into the box: its pile shows on it.
    lunch->m_pChosenRecord = stFindFoodRecord(4);
    ASSERT_NE(lunch->m_pChosenRecord, nullptr);
    lunch->SetSlotFood(1, saFOOD_LEVEL_FULL);
    lunch->Deliver(1);
    scene->Update(0.0f); // the display follows the tick in which it came
    ASSERT_NE(lunchGraphics->GetFood().GetDesign(), nullptr);
    EXPECT_EQ(lunchGraphics->GetFood().GetShownMesh(), 0);
    std::vector<std::uint32_t> withFood = DrawAndRead();
    EXPECT_GT(Changed(withFood, withBox, boxPixel.x, boxPixel.y, 10), 5) << "the food pile does not show";

    // The cage in the arena, seen from the arena's south side.
    kmVector3 cageAt;
    cageGraphics->GetPosition(cageAt);
    EXPECT_NEAR(cageAt.x, float(cage->m_X1 + cage->m_X2) * 0.5f, 0.01f);
    Look(kmVector3(cageAt.x, cageAt.y - 30.0f, cageAt.z + 20.0f), cageAt);
    cageAt.z += 1.0f;
    const kmVector3 cagePixel = Projected(cageAt);
    std::vector<std::uint32_t> withCage = DrawAndRead();
    cageGraphics->m_bVisible = false;
    std::vector<std::uint32_t> withoutCage = DrawAndRead();
    cageGraphics->m_bVisible = true;
    EXPECT_GT(Changed(withCage, withoutCage, cagePixel.x, cagePixel.y, 12), 10) << "the cage does not show";
    {
        // It wears its team's colour (team 0, red) over its bars.
        int red = 0;
        for (int j = int(cagePixel.y) - 12; j <= int(cagePixel.y) + 12; ++j)
            for (int i = int(cagePixel.x) - 12; i <= int(cagePixel.x) + 12; ++i) {
                const std::uint32_t c = withCage[std::size_t(j) * 800 + std::size_t(i)];
                const int r = int((c >> 16) & 0xFF), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
                red += (r > g + 50 && r > b + 50) ? 1 : 0;
            }
        EXPECT_GT(red, 10) << "the cage does not show its team's colour";
    }

    // The lunch box goes: its graphics go with it, the slots stay parallel.
    world->RemoveFeature(fence, std::int32_t(fence->GetFence()->m_Elements.size()) - 1);
    EXPECT_EQ(fenceGraphics->GetFeatures().size(), fence->GetFence()->m_Elements.size());
    EXPECT_FALSE(scene->HoldsFeature(fenceGraphics, lunchGraphics));
    Clock()->Resume();
    ASSERT_TRUE(m_Driver.Step(2));
}

// A judge stands as a referee's tower (taller than wide, not a box), each
// show type's judge with a look of its own; the lock drawn just above its
// top shows only while its show is not asked to start.
TEST_F(ParkAttractionPlayTest, AJudgeIsATowerOfItsShowTypeLockedUntilItsShowIsAskedToStart)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(10));
    pwdWorldManager* world = Park()->GetWorld();
    pwdDesignDataBase* design = world->GetDesignDataBase();
    float ground[3];
    ASSERT_TRUE(Scene()->Pick(400, 300, ground));
    const std::int32_t cx = std::int32_t(ground[0]) & ~3, cy = std::int32_t(ground[1]) & ~3;
    // Two arenas side by side, a team game's judge in the first and a
    // fight's judge in the second, each in the middle of its arena.
    const char* judges[2] = {"Judge", "FightJudge"};
    gatAttractionMeshFeature* graphics[2] = {nullptr, nullptr};
    stShow* shows[2] = {nullptr, nullptr};
    for (int k = 0; k < 2; ++k) {
        trsShow* show = world->CreateShow(IndexOf(design->m_Walls, "ShowArena"), cx - 60 + 80 * k, cy - 16,
                                          cx - 28 + 80 * k, cy + 16);
        ASSERT_NE(show, nullptr) << judges[k];
        trsFeaturePlacement place{0, 0, IndexOf(design->m_Features, judges[k]), 15, 15, 0};
        ASSERT_NE(world->AddFeature(show, place, true), nullptr) << judges[k];
        ASSERT_TRUE(m_Driver.Step(2));
        auto* showGraphics = dynamic_cast<gatShow*>(show->GetSceneElement());
        ASSERT_NE(showGraphics, nullptr);
        graphics[k] = dynamic_cast<gatAttractionMeshFeature*>(showGraphics->GetFeatures().back());
        ASSERT_NE(graphics[k], nullptr) << judges[k];
        shows[k] = show->GetShow();
        shows[k]->RequestStart(1); // no lock while the silhouettes are measured
    }
    Clock()->Pause();

    // Each judge seen from 40 units south: the pixels it covers.
    std::vector<std::uint32_t> seen[2];
    std::vector<bool> covered[2];
    kmVector3 at[2];
    // Each judge's top on the picture: its highest row and the middle of
    // the pixels of its three highest rows.
    int roofTop[2] = {-1, -1};
    float roofMiddle[2] = {-1.0f, -1.0f};
    for (int k = 0; k < 2; ++k) {
        graphics[k]->GetPosition(at[k]);
        Look(kmVector3(at[k].x, at[k].y - 40.0f, at[k].z + 8.0f), kmVector3(at[k].x, at[k].y, at[k].z + 5.0f));
        seen[k] = DrawAndRead();
        graphics[k]->m_bVisible = false;
        const std::vector<std::uint32_t> without = DrawAndRead();
        graphics[k]->m_bVisible = true;
        covered[k].assign(seen[k].size(), false);
        int left = 800, right = -1, top = 600, bottom = -1, count = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (ColourDifference(seen[k][std::size_t(y) * 800 + x], without[std::size_t(y) * 800 + x]) > 40) {
                    covered[k][std::size_t(y) * 800 + x] = true;
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    ++count;
                }
        SCOPED_TRACE(judges[k]);
        ASSERT_GT(count, 200) << "the judge does not show";
        roofTop[k] = top;
        int sum = 0, n = 0;
        for (int y = top; y < top + 3; ++y)
            for (int x = 0; x < 800; ++x)
                if (covered[k][std::size_t(y) * 800 + x])
                    sum += x, ++n;
        roofMiddle[k] = float(sum) / float(n);
        const int width = right - left + 1, height = bottom - top + 1;
        EXPECT_GT(height, 2 * width) << "not a tower: " << width << " x " << height << " pixels";
        // Legs and a booth, not a solid block: much of its box is see-through.
        EXPECT_LT(count, width * height * 3 / 4) << "a solid block";
    }
    // Seen the same way, the two show types' judges differ in colour where
    // both cover the picture (their roofs and signs).
    int differing = 0;
    for (std::size_t i = 0; i < seen[0].size(); ++i)
        if (covered[0][i] && covered[1][i] && ColourDifference(seen[0][i], seen[1][i]) > 60)
            ++differing;
    EXPECT_GT(differing, 40) << "the two judges look alike";

    // The lock of each judge while its show is not asked to start: just
    // above the tower's top (its foot a few rows over the top row, neither
    // on the sign nor floating away from it) and in the middle over it;
    // gone once the show is asked to start.
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(judges[k]);
        Look(kmVector3(at[k].x, at[k].y - 40.0f, at[k].z + 8.0f), kmVector3(at[k].x, at[k].y, at[k].z + 5.0f));
        const std::vector<std::uint32_t> started = DrawAndRead();
        shows[k]->RequestStart(0);
        const std::vector<std::uint32_t> waiting = DrawAndRead();
        int left = 800, right = -1, top = 600, bottom = -1, count = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (ColourDifference(started[std::size_t(y) * 800 + x], waiting[std::size_t(y) * 800 + x]) > 40) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    ++count;
                }
        ASSERT_GT(count, 30) << "no lock over the waiting show's judge";
        EXPECT_LE(bottom - top, 40) << "more than the lock changed: rows " << top << " to " << bottom;
        EXPECT_LT(bottom, roofTop[k]) << "the lock covers the tower's top (row " << roofTop[k] << ")";
        EXPECT_GE(bottom, roofTop[k] - 12) << "the lock floats above the tower (row " << roofTop[k] << ")";
        EXPECT_NEAR(0.5f * float(left + right), roofMiddle[k], 4.0f) << "the lock is beside the tower";
        shows[k]->RequestStart(1);
        EXPECT_EQ(Changed(started, DrawAndRead(), 0.5f * float(left + right), 0.5f * float(top + bottom), 20), 0)
            << "the lock stays";
    }
    Clock()->Resume();
    ASSERT_TRUE(m_Driver.Step(2));
}
