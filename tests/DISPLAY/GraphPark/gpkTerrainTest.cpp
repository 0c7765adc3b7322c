/*
 * Checks the park's ground from the height data up to the landscape that draws on it: mesh
 * tessellation, ray picking, placing objects at ground height, sector numbering and visibility,
 * and the reading of object layers. The fixture holds a height map, a landscape built over it and
 * a graphic context, and its helpers create them on demand. A test first asks for a map, flat or
 * read from the island, and hands its address to the mesh, placer or landscape. Visibility then
 * flows from the tessellated patches to the sectors and on to the elements standing in them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DISPLAY/Src/GraphPark/gpkLandscape.h"
#include "DISPLAY/Src/GraphPark/gpkObjectLayer.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphPark/gpkTerrain.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "SIMU/Src/SimuPark/spParkHeightmap.h"
#include "support/EngineTest.h"

namespace {

// An element that counts its update and draw passes.
class Counter : public gscElement {
public:
    void Update(float) override { ++m_Updates; }
    void Draw(gscGraphicContext&) override { ++m_Draws; }
    void Pick(gscGraphicContext&, gscPickHits&) override {}
    // Updates and draws are counted apart because an element in an invisible sector must still be
    // updated while it is not drawn.
    int m_Updates = 0;
    int m_Draws = 0;
};

class gpkTerrainTest : public EngineTest {
protected:
    void TearDown() override
    {
        // The landscape was built on a plain pointer to the map, so it goes before the map does,
        // and all three go before the engine support is taken down.
        m_pLandscape.reset();
        m_pContext.reset();
        m_pMap.reset();
        EngineTest::TearDown();
    }
    // The park's map, flat at the given byte value, or read from the island.
    spParkHeightmap& Map(int flatValue)
    {
        // Each call replaces the map, which destroys the previous one. A mesh, placer or landscape
        // made from an earlier call must not be used after a new one.
        m_pMap = std::make_unique<spParkHeightmap>(512, 512, 2.0f);
        if (flatValue >= 0) {
            std::vector<std::uint8_t> bytes(512 * 512, std::uint8_t(flatValue));
            EXPECT_TRUE(m_pMap->SetFromBytes(bytes.data(), bytes.size()));
        } else {
            EXPECT_TRUE(m_pMap->Load("data/design/landscape/isl01/isl01_height.raw"));
        }
        return *m_pMap;
    }
    static gpkTerrainDesc Desc(kgHeightmap* map)
    {
        gpkTerrainDesc d;
        d.m_pHeightmap = map;
        return d;
    }
    // A view volume that takes in everything in front of an eye looking down.
    static kgCameraFrustum LookingDown(float x, float y, float z)
    {
        kgCameraFrustum f;
        f.m_Eye = kmVector3(x, y, z);
        f.m_Direction = kmVector3(0.0f, 0.0f, -1.0f);
        f.m_Near = 1.0f;
        f.m_Far = 2000.0f;
        // A zero normal gives distance 0 for whatever point is tested, so these planes reject
        // nothing and just the near and far limits along the view direction remain. A test that
        // wants a narrower volume sets one of them itself.
        f.m_Upper = f.m_Lower = f.m_Side1 = f.m_Side2 = kmVector3(0.0f, 0.0f, 0.0f);
        return f;
    }
    gpkLandscape& Landscape(kgHeightmap* map)
    {
        gpkLandscapeDesc desc;
        desc.m_TriangleBudget = 20000;
        desc.m_HeightFactor = 1.0f;
        desc.m_SplitFactor = 0.05f;
        m_pLandscape = std::make_unique<gpkLandscape>(desc, map, nullptr);
        // The context comes into being here together with the landscape, so a test must call this
        // helper before it uses m_pContext.
        m_pContext = std::make_unique<gscGraphicContext>(gscViewDesc());
        return *m_pLandscape;
    }

    std::unique_ptr<spParkHeightmap> m_pMap;
    std::unique_ptr<gpkLandscape> m_pLandscape;
    std::unique_ptr<gscGraphicContext> m_pContext;
};

TEST_F(gpkTerrainTest, FlatGroundWritesTwoTrianglesPerVisiblePatch)
{
    gpkTerrainMesh mesh;
    ASSERT_TRUE(mesh.Build(Desc(&Map(50))));
    EXPECT_EQ(mesh.GetPatchesPerRow(), 31);
    EXPECT_EQ(mesh.GetPatchesPerColumn(), 31);
    mesh.SetCameraPosition(kmVector3(512.0f, 512.0f, 300.0f));
    mesh.Tessellate(LookingDown(512.0f, 512.0f, 300.0f));
    EXPECT_EQ(mesh.GetUsedNodes(), 0);
    // Unsplit ground costs two triangles of three vertices per patch, so 31 x 31 patches give 961
    // x 6 = 5766 vertices. Level ground has no relief to refine, which is why no split nodes are
    // used either.
    EXPECT_EQ(mesh.GetVertexCount(), 31u * 31u * 6u);

    // Looking away from the island: no patch, nothing to draw.
    kgCameraFrustum away = LookingDown(512.0f, 512.0f, 300.0f);
    away.m_Direction = kmVector3(0.0f, 0.0f, 1.0f);
    away.m_Far = 10.0f;
    mesh.Tessellate(away);
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    EXPECT_FALSE(mesh.GetPatch(3, 3)->m_bVisible);
    // Patch indices run from 0 to 30 in a row; 31 is the first one past the end and gives null
    // instead of a neighbouring row's patch.
    EXPECT_EQ(mesh.GetPatch(31, 0), nullptr);
}

TEST_F(gpkTerrainTest, IslandMeshStandsOnTheSimulationHeightsWithinTheBudget)
{
    spParkHeightmap& map = Map(-1);
    gpkTerrainMesh mesh;
    ASSERT_TRUE(mesh.Build(Desc(&map)));
    mesh.SetCameraPosition(kmVector3(512.0f, 100.0f, 250.0f));
    mesh.Tessellate(LookingDown(512.0f, 100.0f, 250.0f));
    const std::uint32_t n = mesh.GetVertexCount();
    EXPECT_GT(n, 31u * 31u * 6u); // the relief is split
    // 60000 vertices are 20000 triangles of three vertices each.
    EXPECT_LE(n, 60000u);
    EXPECT_EQ(n % 3, 0u);
    const float* v = mesh.GetVertices();
    // A vertex is seven floats, with the position in the first three. Stepping by 7 vertices,
    // which is no multiple of 3, makes the samples fall on all three corners of the triangles in
    // turn.
    for (std::uint32_t i = 0; i < n; i += 7) {
        const float* p = v + std::size_t(i) * 7;
        // The simulation's height of that world point (sample units = x / 2).
        ASSERT_FLOAT_EQ(p[2], map.GetHeight(p[0] * 0.5f, p[1] * 0.5f)) << p[0] << "," << p[1];
        // The map is 512 samples of 2 units, so 1024 is its full width, and 1/2048 shifts the
        // value by half a sample. At x = 512 this gives 0.5 + 0.00048828. The last float grows by
        // one for each 16 units of y, with its sign turned.
        ASSERT_FLOAT_EQ(p[3], p[0] / 1024.0f + 1.0f / 2048.0f);
        ASSERT_FLOAT_EQ(p[6], -(p[1] / 16.0f));
    }
}

TEST_F(gpkTerrainTest, GroundPickMarchesAlongTheRay)
{
    gpkTerrainMesh mesh;
    ASSERT_TRUE(mesh.Build(Desc(&Map(50))));
    const float ground = m_pMap->GetHeight(100.0f, 100.0f);
    float hit[3];
    gscPickRay down;
    down.m_Origin[0] = 300.0f;
    down.m_Origin[1] = 400.0f;
    down.m_Origin[2] = 300.0f;
    down.m_Direction[2] = -1.0f;
    ASSERT_EQ(mesh.PickRay(down, hit), 1);
    EXPECT_FLOAT_EQ(hit[0], 300.0f);
    EXPECT_GE(hit[2], ground);
    // The march reports the point one step before the first one found under the ground, so a
    // vertical ray ends at most one unit above it.
    EXPECT_LE(hit[2], ground + 1.0f);

    // Starting below the ground: the start minus one step at once.
    gscPickRay below;
    below.m_Origin[0] = 200.0f;
    below.m_Origin[1] = 200.0f;
    below.m_Origin[2] = 10.0f;
    below.m_Direction[0] = 1.0f;
    ASSERT_EQ(mesh.PickRay(below, hit), 1);
    // The first point tested is already underground, and stepping back once along +x turns 200
    // into 199. The height stays at 10 because the ray is level.
    EXPECT_FLOAT_EQ(hit[0], 199.0f);
    EXPECT_FLOAT_EQ(hit[2], 10.0f);

    // Leaving the map above the ground, and rising for ever: no hit.
    gscPickRay out = down;
    out.m_Direction[1] = 10.0f;
    out.m_Direction[2] = 0.0f;
    EXPECT_EQ(mesh.PickRay(out, hit), 0);
    // A miss also clears the hit point, so the values left by the previous pick do not survive.
    EXPECT_EQ(hit[0], 0.0f);
    EXPECT_EQ(hit[1], 0.0f);
    EXPECT_EQ(hit[2], 0.0f);
    gscPickRay up = down;
    up.m_Direction[2] = 1.0f;
    EXPECT_EQ(mesh.PickRay(up, hit), 0);
}

TEST_F(gpkTerrainTest, PlacerStandsObjectsOnTheGround)
{
    gpkTerrainPlacer placer(&Map(-1));
    kmMatrix m;
    placer.PlaceOnTerrain(m, 0, 300.0f, 420.0f, 10.0f, 1);
    // The last argument, 1, turns the object by a quarter around the vertical axis: the x axis row
    // becomes (0, 1) and the y axis row (-1, 0).
    EXPECT_FLOAT_EQ(m._11, 0.0f);
    EXPECT_FLOAT_EQ(m._12, 1.0f);
    EXPECT_FLOAT_EQ(m._21, -1.0f);
    EXPECT_FLOAT_EQ(m._22, 0.0f);
    EXPECT_FLOAT_EQ(m._41, 300.0f);
    EXPECT_FLOAT_EQ(m._42, 420.0f);
    // World coordinates are halved to reach the samples, so (300, 420) reads the height at (150,
    // 210). The 10 passed in is added on top of the ground.
    EXPECT_FLOAT_EQ(m._43, m_pMap->GetHeight(150.0f, 210.0f) + 10.0f);
    // Outside the map: height 0; x = -1.9 still samples column 0.
    placer.PlaceOnTerrain(m, 2, 1022.0f, 100.0f, 0.0f, 0);
    // 1022 / 2 = 511 is the last of the 512 columns, and it already counts as outside.
    EXPECT_EQ(m._43, 0.0f);
    // -1.9 / 2 = -0.95 is cut towards zero and lands in column 0, whereas -2 / 2 = -1 is a real
    // negative column and gives 0.
    EXPECT_FLOAT_EQ(gpkTerrainHeight(m_pMap.get(), -1.9f, 100.0f), m_pMap->GetHeight(0.0f, 50.0f));
    EXPECT_EQ(gpkTerrainHeight(m_pMap.get(), -2.0f, 100.0f), 0.0f);
}

TEST_F(gpkTerrainTest, BareTextureNamesAreLookedForInTheLandscapeFolder)
{
    EXPECT_STREQ(gpkLandscapeTexturePath(krString("grass.tga")).GetText(),
                 "data/graphics/textures/landscape/grass.tga");
    // Either kind of slash marks the name as a path, which is then returned unchanged. An empty
    // name stays empty and does not turn into the bare folder.
    EXPECT_STREQ(gpkLandscapeTexturePath(krString("DATA\\x\\grass.tga")).GetText(), "DATA\\x\\grass.tga");
    EXPECT_STREQ(gpkLandscapeTexturePath(krString("a/b.tga")).GetText(), "a/b.tga");
    EXPECT_STREQ(gpkLandscapeTexturePath(krString()).GetText(), "");
}

TEST_F(gpkTerrainTest, SectorNumbersFollowTheGrid)
{
    struct Case {
        float x, y;
        int sector;
    } cases[] = {{0, 0, 0}, {63.9f, 0, 0}, {64, 0, 1}, {0, 64, 15}, {959, 959, 224}, {960, 0, -1}, {-1, 5, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(gpkSectorOf(c.x, c.y), c.sector) << c.x << "," << c.y;
}

TEST_F(gpkTerrainTest, SectorsAreVisibleThroughTheirPatchesAndSkippedWhenEmpty)
{
    gpkLandscape& land = Landscape(&Map(50));
    ASSERT_TRUE(land.IsTerrainBuilt());
    gpkLandscapeSector* s0 = land.GetSector(0);
    gpkLandscapeSector* s1 = land.GetSector(1);
    ASSERT_NE(s0, nullptr);
    EXPECT_TRUE(s0->IsEmpty());
    EXPECT_EQ(land.GetDisplaySector(224), land.GetSector(224));
    EXPECT_EQ(land.GetDisplaySector(225), nullptr);

    Counter a, b;
    s0->AddDinosaur(&a);
    s1->AddVisitor(&b);
    EXPECT_FALSE(s0->IsEmpty());
    // Only sector 0's patches in view: a narrow volume around its centre.
    kgCameraFrustum f = LookingDown(32.0f, 32.0f, 100.0f);
    f.m_Side1 = kmVector3(1.0f, 0.0f, 0.0f); // x - 32 <= radius
    // Tessellating sets the visible flags of the patches, and UpdateVisibility reads them, so the
    // order of these calls matters.
    land.GetTerrain().Tessellate(f);
    s0->UpdateVisibility(*m_pContext);
    s1->UpdateVisibility(*m_pContext);
    EXPECT_TRUE(s0->m_bVisible);
    EXPECT_FALSE(s1->m_bVisible);

    // The sector flags worked out above from the hand-made volume have to last through this frame,
    // so the view is marked as unchanged before the landscape runs its passes.
    m_pContext->m_bViewChanged = false;
    land.UpdateFrame(0.1f, *m_pContext);
    land.Transform(*m_pContext);
    land.Draw(*m_pContext);
    EXPECT_EQ(a.m_Updates, 1);
    EXPECT_EQ(b.m_Updates, 1); // invisible, still updated
    EXPECT_EQ(a.m_Draws, 1);
    EXPECT_EQ(b.m_Draws, 0);

    // Emptied again: no longer updated or drawn, even though visible.
    Counter stranger;
    // Removing an element that the sector does not hold leaves its real content in place.
    s0->RemoveDinosaur(&stranger);
    EXPECT_FALSE(s0->IsEmpty());
    s0->RemoveDinosaur(&a);
    EXPECT_TRUE(s0->IsEmpty());
    land.UpdateFrame(0.1f, *m_pContext);
    land.Draw(*m_pContext);
    EXPECT_EQ(a.m_Updates, 1);
    EXPECT_EQ(a.m_Draws, 1);
}

TEST_F(gpkTerrainTest, ObjectLayersPlaceTheirObjectsInTheSectorsUnderThem)
{
    // Builds a layer in memory: a four-byte name length, the name without a terminator, a
    // four-byte count and then the raw floats. The count is passed separately from the values so
    // that a layer can claim more placements than it carries.
    auto layer = [](const std::string& name, const std::vector<float>& values, int count) {
        std::string bytes;
        auto put = [&](const void* p, std::size_t n) { bytes.append(static_cast<const char*>(p), n); };
        const std::int32_t n = std::int32_t(name.size());
        put(&n, 4);
        bytes += name;
        put(&count, 4);
        put(values.data(), values.size() * sizeof(float));
        return bytes;
    };
    // Each placement takes four floats, x, y and the scale first, so these twelve values are three
    // objects at (10, 10), (100, 10) and (2000, 5).
    const std::string good = layer("Palm", {10, 10, 1, 0, 100, 10, 2, 1, 2000, 5, 1, 0}, 3);
    krString name;
    gpkPlacementList placements;
    ASSERT_TRUE(
        gpkReadObjectLayer(reinterpret_cast<const std::uint8_t*>(good.data()), good.size(), "t", name, placements));
    EXPECT_STREQ(name.GetText(), "Palm");
    ASSERT_EQ(placements.size(), 3u);
    EXPECT_EQ(placements[1].m_Scale, 2.0f);

    gpkLandscape& land = Landscape(&Map(50));
    land.PlaceObjects(nullptr, placements);
    // x = 10 falls in sector 0, and 100 / 64 rounds down to sector 1.
    EXPECT_EQ(land.GetSector(0)->GetLandscapeObjectCount(), 1u);
    EXPECT_EQ(land.GetSector(1)->GetLandscapeObjectCount(), 1u); // (2000, 5) is outside: skipped
    EXPECT_FALSE(land.GetSector(1)->IsEmpty());

    // Damaged layers: truncated placements, a huge count, a negative name.
    const std::string shortLayer = good.substr(0, good.size() - 3);
    const std::string huge = layer("Palm", {}, 0x7FFFFFFF);
    const std::string negative = layer("", {}, 0).replace(0, 4, "\xFF\xFF\xFF\xFF", 4);
    for (const std::string* bad : {&shortLayer, &huge, &negative}) {
        EXPECT_FALSE(
            gpkReadObjectLayer(reinterpret_cast<const std::uint8_t*>(bad->data()), bad->size(), "t", name, placements));
        // The list still holds the three good placements when the first damaged layer is read, so
        // a failed read must empty it and not merely leave it alone.
        EXPECT_TRUE(placements.empty());
    }
    EXPECT_FALSE(gpkLoadObjectLayer("no/such/layer.lay", name, placements));

    // A file longer than the largest legal layer is refused with a report,
    // not cut short to the good layer at its start.
    const std::string path = (Scratch() / "long.lay").string();
    // The padding alone is as long as the largest legal layer, two four-byte numbers, the longest
    // name and 16 bytes per placement, so with the good layer in front the file is certainly over
    // the limit. The stream is a temporary, closed at the end of the statement and therefore
    // complete on disk before the load.
    std::ofstream(path, std::ios::binary)
        << good << std::string(8 + gpkOBJECT_LAYER_MAX_NAME + 16u * gpkOBJECT_LAYER_MAX_PLACEMENTS, '\0');
    {
        krTestReportCapture reports({krERR_WARNING});
        EXPECT_FALSE(gpkLoadObjectLayer(path.c_str(), name, placements));
        EXPECT_TRUE(placements.empty());
        ASSERT_EQ(reports.Reports().size(), 1u);
        EXPECT_NE(reports.Reports()[0].text.find("long.lay"), std::string::npos) << reports.Reports()[0].text;
    }
    // Opening the stream again truncates the file, leaving just the good layer. The same path now
    // loads, which shows that the length was the reason for the refusal.
    std::ofstream(path, std::ios::binary) << good;
    ASSERT_TRUE(gpkLoadObjectLayer(path.c_str(), name, placements));
    EXPECT_EQ(placements.size(), 3u);
}

} // namespace
