// The placement helper against a recorded stream of the markers it draws:
// snapping, areas, roads, perimeters, and the valid and invalid looks that
// follow what the simulation's placement tests say of walls, water and
// slopes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DISPLAY/Src/GraphPark/gpkHelperInterface.h"
#include "SIMU/SimuPark/spParkTestSupport.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "graph/kgMesh.h"

namespace {

struct Marker {
    gpkHelperInterface::eMarker kind;
    float x, y, z;
    float sx, sy, sz;
    bool valid;
};

// A helper whose ground pick returns the point the test sets, and whose
// drawing records each marker.
class RecordingHelper : public gpkHelperInterface {
public:
    explicit RecordingHelper(kgHeightmap* heightmap = nullptr)
        : gpkHelperInterface(nullptr, heightmap, nullptr, nullptr)
    {
    }
    void SetGround(float x, float y)
    {
        m_Ground[0] = x;
        m_Ground[1] = y;
    }
    std::vector<Marker> DrawFrame()
    {
        m_Markers.clear();
        Draw();
        return m_Markers;
    }
    using gpkHelperInterface::Draw;

protected:
    void PickGround(const float[2], float hit[3]) override
    {
        hit[0] = m_Ground[0];
        hit[1] = m_Ground[1];
        hit[2] = 0.0f;
    }
    void DrawMesh(eMarker marker, const kmMatrix& world) override
    {
        const float sx = std::sqrt(world._11 * world._11 + world._12 * world._12);
        const float sy = std::sqrt(world._21 * world._21 + world._22 * world._22);
        m_Markers.push_back({marker, world._41, world._42, world._43, sx, sy, world._33, m_valid});
    }

private:
    float m_Ground[2] = {0.0f, 0.0f};
    std::vector<Marker> m_Markers;
};

// The simulation on the island: its placement checks decide validity.
class gpkHelperInterfaceTest : public sptest::ParkTest {};

TEST_F(gpkHelperInterfaceTest, SnapsToTheNearestCornerOrTheCellCentre)
{
    struct Case {
        float x, y, cell;
        bool centred;
        float ex, ey;
    } cases[] = {
        {5.9f, 2.1f, 4.0f, false, 4.0f, 4.0f},
        {5.9f, 2.1f, 4.0f, true, 6.0f, 2.0f},
        {8.0f, 8.0f, 8.0f, false, 8.0f, 8.0f},
        {1.0f, 2.0f, 4.0f, false, 0.0f, 0.0f},   // on a mid-line: the first nearest corner
        {-3.0f, 1.0f, 4.0f, false, -4.0f, 0.0f}, // negative coordinates snap to their nearest corner too
        {13.0f, 1.0f, 8.0f, true, 12.0f, 4.0f},
    };
    for (const Case& c : cases) {
        const float p[2] = {c.x, c.y};
        float out[2];
        gpkHelperInterface::SnapToGrid(p, c.cell, c.centred, out);
        EXPECT_FLOAT_EQ(out[0], c.ex) << c.x << "," << c.y << " cell " << c.cell << " centred " << c.centred;
        EXPECT_FLOAT_EQ(out[1], c.ey) << c.x << "," << c.y << " cell " << c.cell << " centred " << c.centred;
    }
}

TEST_F(gpkHelperInterfaceTest, DragsAnAttractionAreaFromItsAnchor)
{
    RecordingHelper helper;
    helper.BeginAttractionPlacement(4.0f);
    EXPECT_EQ(helper.GetMode(), 1);
    EXPECT_FALSE(helper.m_valid);
    helper.SetGround(101.0f, 203.0f);
    std::vector<Marker> m = helper.DrawFrame();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_FLOAT_EQ(m[0].x, 102.0f); // anchor (100, 204) plus half a cell
    EXPECT_FLOAT_EQ(m[0].y, 206.0f);
    EXPECT_FLOAT_EQ(helper.GetCursorPoint()[0], 100.0f);
    EXPECT_FLOAT_EQ(helper.GetCursorPoint()[1], 204.0f);

    // Dragging: nothing until the cursor left the anchor by a cell on both
    // axes.
    helper.BeginAttractionArea(4.0f);
    EXPECT_TRUE(helper.DrawFrame().empty());
    helper.SetGround(108.0f, 204.0f);
    EXPECT_TRUE(helper.DrawFrame().empty());
    // Three cells by three: eight border markers at half scale, one whole.
    helper.SetGround(112.0f, 216.0f);
    m = helper.DrawFrame();
    ASSERT_EQ(m.size(), 9u);
    int half = 0, whole = 0;
    for (const Marker& marker : m) {
        EXPECT_EQ(marker.kind, gpkHelperInterface::kSphere);
        half += marker.sx == 2.0f;
        whole += marker.sx == 4.0f;
    }
    EXPECT_EQ(half, 8);
    EXPECT_EQ(whole, 1);
    // The inner cell is the middle one.
    for (const Marker& marker : m)
        if (marker.sx == 4.0f) {
            EXPECT_FLOAT_EQ(marker.x, 106.0f);
            EXPECT_FLOAT_EQ(marker.y, 210.0f);
        }
    // The dragged corners: a cursor below the anchor on an axis moves both
    // points one cell along it.
    const float pixel[2] = {0.0f, 0.0f};
    helper.SetGround(92.0f, 216.0f);
    helper.MoveTo(pixel);
    float a[3], b[3];
    helper.GetDragCorners(a, b);
    EXPECT_FLOAT_EQ(a[0], 104.0f);
    EXPECT_FLOAT_EQ(b[0], 96.0f);
    EXPECT_FLOAT_EQ(a[1], 204.0f);
    EXPECT_FLOAT_EQ(b[1], 216.0f);
}

TEST_F(gpkHelperInterfaceTest, LaysARoadAsAStraightRunOfTilesFromItsStart)
{
    RecordingHelper helper;
    helper.BeginRoadPlacement();
    helper.SetGround(41.0f, 79.0f);
    std::vector<Marker> m = helper.DrawFrame();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].kind, gpkHelperInterface::kRoad);
    EXPECT_FLOAT_EQ(helper.GetLastPosition()[0], 40.0f);
    EXPECT_FLOAT_EQ(helper.GetLastPosition()[1], 80.0f);

    helper.BeginRoadSegment();
    EXPECT_EQ(helper.DrawFrame().size(), 1u) << "the cursor on the start: one tile";
    // Equal distances along x and y: the run goes along y.
    helper.SetGround(52.0f, 92.0f);
    m = helper.DrawFrame();
    ASSERT_EQ(m.size(), 4u);
    for (std::size_t i = 0; i < m.size(); ++i) {
        EXPECT_FLOAT_EQ(m[i].x, 41.5f);
        EXPECT_FLOAT_EQ(m[i].y, 81.5f + 4.0f * static_cast<float>(i));
    }
    EXPECT_FLOAT_EQ(helper.GetSegmentEnd()[0], 40.0f);
    EXPECT_FLOAT_EQ(helper.GetSegmentEnd()[1], 92.0f);
    // Backwards along x.
    helper.SetGround(20.0f, 81.0f);
    m = helper.DrawFrame();
    ASSERT_EQ(m.size(), 6u);
    EXPECT_FLOAT_EQ(m[0].x, 21.5f);
    // The next segment starts where this one ended.
    helper.End();
    EXPECT_EQ(helper.GetMode(), 0);
    EXPECT_FLOAT_EQ(helper.GetLastPosition()[0], 20.0f);
    EXPECT_FLOAT_EQ(helper.GetLastPosition()[1], 80.0f);
    EXPECT_TRUE(helper.DrawFrame().empty());
    // The sell arrow follows the cursor without moving the road start.
    helper.BeginPlacement(4.0f, 4.0f, 13, 4.0f);
    helper.SetGround(200.0f, 200.0f);
    m = helper.DrawFrame();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].kind, gpkHelperInterface::kSellArrow);
    EXPECT_FLOAT_EQ(helper.GetLastPosition()[0], 20.0f);
}

TEST_F(gpkHelperInterfaceTest, KeepsFeaturesInsideAndFollowsThePerimeterSides)
{
    RecordingHelper helper;
    const float corners[4][2] = {{100.0f, 100.0f}, {140.0f, 100.0f}, {140.0f, 160.0f}, {100.0f, 160.0f}};
    for (int i = 0; i < 4; ++i) {
        helper.m_perimeter[i][0] = corners[i][0];
        helper.m_perimeter[i][1] = corners[i][1];
    }
    const float pixel[2] = {0.0f, 0.0f};
    // Mode 3: clamped inside, the upper bound winning for a footprint wider
    // than the perimeter.
    helper.BeginPlacement(8.0f, 8.0f, 3, 4.0f);
    helper.m_rotation = 0;
    helper.SetGround(60.0f, 300.0f);
    helper.MoveTo(pixel);
    EXPECT_FLOAT_EQ(helper.GetPosition()[0], 104.0f);
    EXPECT_FLOAT_EQ(helper.GetPosition()[1], 160.0f - 8.0f - 4.0f + 1.0f);
    helper.BeginPlacement(60.0f, 8.0f, 3, 4.0f);
    helper.m_rotation = 0;
    helper.SetGround(120.0f, 120.0f);
    helper.MoveTo(pixel);
    EXPECT_FLOAT_EQ(helper.GetPosition()[0], 140.0f - 60.0f - 4.0f + 1.0f);
    std::vector<Marker> m = helper.DrawFrame();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].kind, gpkHelperInterface::kBuilding);

    // Mode 6: a point equally near the right and the top inside sides takes
    // the right one (rotation 0); a rotation asked for is overridden.
    const float size[2] = {4.0f, 4.0f};
    helper.BeginPerimeterPlacement(size, 4.0f, false);
    helper.SetGround(136.0f, 156.0f);
    helper.MoveToRotated(pixel, 3);
    EXPECT_EQ(helper.GetRotation(), 0);
    EXPECT_FLOAT_EQ(helper.GetPosition()[0], 137.0f);
    // Near the bottom side: rotation 3, the point on that side.
    helper.SetGround(120.0f, 100.0f);
    helper.MoveToRotated(pixel, 1);
    EXPECT_EQ(helper.GetRotation(), 3);
    EXPECT_FLOAT_EQ(helper.GetPosition()[1], 100.0f);
    EXPECT_FLOAT_EQ(helper.GetPosition()[0], 120.0f);
    // A segment's projection clamps to its nearer end.
    const float side[4] = {0.0f, 0.0f, 0.0f, 10.0f};
    const float far[2] = {3.0f, 14.0f};
    float out[2];
    gpkHelperInterface::ProjectOnSegment(far, side, out);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 10.0f);
}

TEST_F(gpkHelperInterfaceTest, ABuildingPlacementShowsTheLookThatTheSimulationsCheckGives)
{
    spPark& p = Park();
    spOccupationGrid* grid = p.GetOccupationGrid();
    ASSERT_NE(grid, nullptr);
    AddFence(520, 530, 570, 580, "FenceWood");
    // A cell of water (blocked), a steep cell, a free flat cell of the plain.
    int waterX = -1, waterY = -1, slopeX = -1, slopeY = -1;
    for (int y = 0; y < 1024 && waterX < 0; y += 8)
        for (int x = 0; x < 1024 && waterX < 0; x += 8)
            if (spOccCode(grid->At(x, y)) == spOCC_BLOCKED)
                waterX = x, waterY = y;
    for (int y = 64; y < 960 && slopeX < 0; y += 8)
        for (int x = 64; x < 960 && slopeX < 0; x += 8)
            if (p.CheckAreaPlacement(x, y, 8) == spPLACE_NOT_FLAT)
                slopeX = x, slopeY = y;
    ASSERT_GE(waterX, 0) << "the island has no water cell";
    ASSERT_GE(slopeX, 0) << "the island has no slope";

    RecordingHelper helper;
    const float footprint[2] = {8.0f, 8.0f};
    helper.BeginBuildingPlacement(8.0f, footprint);
    struct Case {
        const char* what;
        int x, y;
        bool area; // checked as an attraction area (flatness counts)
        bool valid;
    } cases[] = {
        {"the wall", 520, 552, false, false},
        {"water", waterX, waterY, false, false},
        {"a slope", slopeX, slopeY, true, false},
        {"the plain", 480, 600, true, true},
    };
    const float pixel[2] = {0.0f, 0.0f};
    for (const Case& c : cases) {
        helper.SetGround(static_cast<float>(c.x) + 1.0f, static_cast<float>(c.y) + 1.0f);
        helper.MoveTo(pixel);
        const float* at = helper.GetPosition();
        const int x = static_cast<int>(at[0]), y = static_cast<int>(at[1]);
        const std::int32_t code = c.area ? p.CheckAreaPlacement(x, y, 8) : p.CheckBuildingPlacement(x, y, 0, 8, 8);
        helper.SetValid(code == spPLACE_FREE);
        const std::vector<Marker> m = helper.DrawFrame();
        ASSERT_EQ(m.size(), 1u) << c.what;
        EXPECT_EQ(m[0].valid, c.valid) << c.what << " at " << x << "," << y << " code " << code;
    }
}

TEST_F(gpkHelperInterfaceTest, TheGeneratorRebuildsTheFourMarkerMeshesByteForByte)
{
    namespace fs = std::filesystem;
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    ASSERT_NE(tools, nullptr) << "TAVO_TOOLS_DIR is not set";
    const fs::path out = Scratch() / "helpers";
    const std::string command =
        std::string("\"") + tools + "/modelgen\" --helpers \"" + out.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto bytes = [](const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(f), {});
    };
    for (const char* name : {"helper_building", "helper_sphere", "helper_road", "helper_sell_arrow"}) {
        const fs::path made = out / "graphics" / "focus" / (std::string(name) + ".mesh");
        const fs::path committed = fs::path("data/graphics/focus") / (std::string(name) + ".mesh");
        EXPECT_EQ(bytes(made), bytes(committed)) << committed;
        kgImportMeshList meshes;
        EXPECT_TRUE(LoadMeshFile(meshes, committed.string().c_str(), 0)) << committed;
        ASSERT_EQ(meshes.size(), 1u) << committed;
        EXPECT_GT(meshes[0].m_Indices.size(), 0u) << committed;
    }
}

} // namespace
