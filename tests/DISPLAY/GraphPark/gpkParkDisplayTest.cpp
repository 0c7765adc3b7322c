// The park's sky, sea, ground texture and minimap on a started device with
// the simulation on the island: what the scene draws and what the minimap's
// texture and quad hold.
#include <gtest/gtest.h>

#include <cstdlib>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "DISPLAY/GraphScene/gscDeviceTestSupport.h"
#include "DISPLAY/Src/GraphPark/gpkLandscape.h"
#include "DISPLAY/Src/GraphPark/gpkLandscapeTextureManager.h"
#include "DISPLAY/Src/GraphPark/gpkMinimap.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphPark/gpkSky.h"
#include "DISPLAY/Src/GraphPark/gpkWaterSurface.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/Src/GraphScene/gscDisplayMode.h"
#include "SIMU/SimuPark/spParkTestSupport.h"
#include "graph/kgEngineFrame.h"
#include "graph/kgPrimitiveBatcher.h"
#include "graph/kgTextureLoadHook.h"

namespace {

namespace fs = std::filesystem;
constexpr float kPi = 3.14159265358979f;

int Red(std::uint32_t c) { return int((c >> 16) & 0xFF); }
int Blue(std::uint32_t c) { return int(c & 0xFF); }

class gpkParkDisplayTest : public sptest::ParkTest {
protected:
    void SetUp() override
    {
        sptest::ParkTest::SetUp();
        ASSERT_TRUE(m_Device.Start(*m_pRegistry));
        m_pScene = std::make_unique<gpkParkScene>(m_pSim.get());
    }
    void TearDown() override
    {
        m_pScene.reset();
        kgSetTextureLoadHook(nullptr, 0);
        gscSetTextureDepth(32);
        m_Device.Stop();
        sptest::ParkTest::TearDown();
    }
    // The island as its file names it.
    bool Load(const char* sky = "day")
    {
        gpkLandscapeDesc desc;
        desc.m_TextureA.Assign("isl01_ground.tga");
        desc.m_TextureB.Assign("detail.tga");
        desc.m_Sky.Assign(sky);
        desc.m_WaterA.Assign("water1.tga");
        desc.m_WaterB.Assign("water2.tga");
        desc.m_WaterValue = 16;
        for (krString& layer : desc.m_Layers)
            layer.Assign("None");
        gpkGraphicsFiles files;
        return m_pScene->Init(files) && m_pScene->LoadLandscape(desc, m_pDesign->m_Objects);
    }
    // One frame of the park view: its scene rendered and every state set
    // replayed, as the park interface's frame does.
    void Frame()
    {
        kgEngineDx8* engine = &m_Device.Engine();
        engine->BeginScene();
        engine->Clear();
        engine->ClearZ(1.0f);
        m_pScene->Render();
        engine->FlushStateSets();
        engine->EndScene();
    }
    void Look(const kmVector3& from, const kmVector3& to)
    {
        gscGraphicContext& context = *m_pScene->GetGraphicContext();
        context.m_Camera.SetPosition(from);
        context.m_Camera.SetTarget(to);
        context.m_Camera.Use();
        context.m_bViewChanged = true;
    }

    gsctest::Device m_Device;
    std::unique_ptr<gpkParkScene> m_pScene;
};

TEST_F(gpkParkDisplayTest, LookingOutToSeaShowsTheSkyAboveTheHorizonAndTheSeaBelowIt)
{
    ASSERT_TRUE(Load());
    gpkWaterSurface* water = m_pScene->GetLandscape()->GetWater();
    ASSERT_NE(water, nullptr);
    EXPECT_FALSE(water->GetTexture(0).IsEmpty());
    EXPECT_FALSE(water->GetTexture(1).IsEmpty());
    EXPECT_FLOAT_EQ(water->GetWaterLevel(), 16.0f);
    gpkSky* sky = m_pScene->GetSky();
    ASSERT_NE(sky, nullptr);
    for (int face = 0; face < gpkSky::kFaceCount; ++face)
        EXPECT_FALSE(sky->GetFaceTexture(face).IsEmpty()) << face;
    EXPECT_FALSE(sky->GetCloudTexture(0).IsEmpty());
    EXPECT_FALSE(gsctest::HasWarning("Unable to read"));
    EXPECT_FALSE(gsctest::HasWarning("helper_")) << "the placement helper's meshes";

    // From the island's south shore, level, out over the sea.
    Look(kmVector3(512.0f, 40.0f, 40.0f), kmVector3(512.0f, -600.0f, 40.0f));
    m_pScene->Update(0.0f);
    Frame();
    const int* drawn = sky->GetDrawnFaces();
    EXPECT_EQ(drawn[0], gpkSky::kFront);
    EXPECT_EQ(drawn[5], gpkSky::kTop);
    int skyPixels = 0, seaPixels = 0, samples = 0;
    for (int x = 40; x < 800; x += 120, ++samples) {
        const std::uint32_t top = m_Device.Pixel(x, 40);
        const std::uint32_t bottom = m_Device.Pixel(x, 560);
        // The day sky: light blue or white clouds; the sea: a darker,
        // deeper blue.
        skyPixels += Blue(top) > 170;
        seaPixels += Blue(bottom) > 60 && Blue(bottom) < 200 && Blue(bottom) > Red(bottom) + 60 && Red(bottom) < 60;
    }
    EXPECT_EQ(skyPixels, samples) << std::hex << m_Device.Pixel(400, 40);
    EXPECT_EQ(seaPixels, samples) << std::hex << m_Device.Pixel(400, 560);
}

TEST_F(gpkParkDisplayTest, TheSeaAndTheCloudsDriftWithTheGameClock)
{
    ASSERT_TRUE(Load());
    gpkWaterSurface* water = m_pScene->GetLandscape()->GetWater();
    ASSERT_NE(water, nullptr);
    for (int i = 0; i < 100; ++i)
        water->Update(1.0f);
    EXPECT_NEAR(water->GetOffsetA(), 3.0f, 1e-4f);
    EXPECT_NEAR(water->GetOffsetB(), 1.0f, 1e-4f);
    struct Row {
        int vertex;
        float x, y, u1, v1, u2, v2;
    } rows[] = {
        {0, -1000.0f, 2000.0f, -1.0f, -3.0f, 3.25f, 1.0f},
        {2, 2000.0f, -1000.0f, 29.0f, 27.0f, 31.25f, 29.0f},
        {5, -1000.0f, -1000.0f, -1.0f, 27.0f, 3.25f, 29.0f},
    };
    for (const Row& r : rows) {
        float p[3], uv1[2], uv2[2];
        water->GetVertex(r.vertex, p, uv1, uv2);
        EXPECT_FLOAT_EQ(p[0], r.x);
        EXPECT_FLOAT_EQ(p[1], r.y);
        EXPECT_FLOAT_EQ(p[2], 16.0f);
        EXPECT_NEAR(uv1[0], r.u1, 1e-4f) << r.vertex;
        EXPECT_NEAR(uv1[1], r.v1, 1e-4f) << r.vertex;
        EXPECT_NEAR(uv2[0], r.u2, 1e-4f) << r.vertex;
        EXPECT_NEAR(uv2[1], r.v2, 1e-4f) << r.vertex;
    }
    // The clouds move with the scene's update, not with its drawing.
    gpkSky* sky = m_pScene->GetSky();
    const float before = sky->m_Offset[0][0];
    Frame();
    EXPECT_EQ(sky->m_Offset[0][0], before);
    m_pScene->Update(10.0f);
    EXPECT_NEAR(sky->m_Offset[0][0] - before, 10.0f * sky->m_Speed[0][0], 1e-5f);
}

TEST_F(gpkParkDisplayTest, TheSkyTakesItsFacesByNameAndItsCloudsFromCloudIni)
{
    gpkGraphicsFiles files;
    ASSERT_TRUE(m_pScene->Init(files)); // the texture bank the clouds come from
    const fs::path folder = Scratch() / "sky";
    fs::create_directories(folder);
    fs::copy_file("data/skybox/day/top.tga", folder / "top.tga");
    fs::copy_file("data/skybox/day/front.tga", folder / "notes.tga");
    {
        gpkSky sky(folder.string().c_str());
        EXPECT_FALSE(sky.GetFaceTexture(gpkSky::kTop).IsEmpty());
        EXPECT_TRUE(sky.GetFaceTexture(gpkSky::kFront).IsEmpty());
        EXPECT_TRUE(sky.GetCloudTexture(0).IsEmpty());
        // No cloud.ini: no layers, speeds and scales 1.
        EXPECT_EQ(sky.m_Speed[1][1], 1.0f);
        EXPECT_EQ(sky.m_Scale[0], 1.0f);
        gscViewDesc view;
        view.m_pEngine = &m_Device.Engine();
        gscGraphicContext context(view);
        m_Device.Engine().BeginScene();
        sky.Draw(context);
        m_Device.Engine().EndScene();
        EXPECT_EQ(sky.GetDrawnFaces()[0], gpkSky::kTop);
        EXPECT_EQ(sky.GetDrawnFaces()[1], -1);
    }
    fs::copy_file("data/skybox/day/front.tga", folder / "FRONT.TGA");
    std::ofstream(folder / "cloud.ini") << "[GRAPH]\nLayer1=data/graphics/textures/sky/clouds1.tga\n"
                                           "Scale1=2.0\nSpeed1X=0.1\nSpeed1Y=0\n";
    gpkSky sky(folder.string().c_str());
    EXPECT_FALSE(sky.GetFaceTexture(gpkSky::kFront).IsEmpty()) << "FRONT in capitals is the front face";
    EXPECT_FALSE(sky.GetCloudTexture(0).IsEmpty());
    EXPECT_TRUE(sky.GetCloudTexture(1).IsEmpty());
    // Scale 2: layer 1 runs over two repeats across the quad.
    float uv[2];
    sky.GetCloudUV(2, 0, uv);
    EXPECT_FLOAT_EQ(uv[0], 2.0f);
    EXPECT_FLOAT_EQ(uv[1], 2.0f);
    sky.GetCloudUV(2, 1, uv);
    EXPECT_FLOAT_EQ(uv[0], 1.0f);
    // Speed1X 0.1 for 10 s: the v coordinates shift by one whole texture.
    sky.UpdateClouds(10.0f);
    EXPECT_NEAR(sky.m_Offset[0][0], 1.0f, 1e-5f);
    sky.GetCloudUV(5, 0, uv);
    EXPECT_NEAR(uv[0], 0.0f, 1e-5f);
    EXPECT_NEAR(uv[1], 1.0f, 1e-5f);
    sky.GetCloudUV(0, 0, uv);
    EXPECT_NEAR(uv[1], -1.0f, 1e-5f);
}

TEST_F(gpkParkDisplayTest, TheMinimapQuadTurnsAndZoomsAboutItsCentre)
{
    ASSERT_TRUE(Load());
    gpkMinimap* minimap = m_pScene->GetMinimap();
    ASSERT_NE(minimap, nullptr);
    gpkMinimapQuad& quad = minimap->GetQuad();
    EXPECT_FLOAT_EQ(quad.m_Zoom, 0.25f);
    quad.m_Angle = 0.0f;
    quad.m_CentreU = quad.m_CentreV = 0.5f;
    quad.Build(0.5f);
    const float k[4][2] = {{1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(quad.m_Corners[i][0], k[i][0], 1e-6f) << i;
        EXPECT_NEAR(quad.m_Corners[i][1], k[i][1], 1e-6f) << i;
    }
    quad.Build(5.0f);
    EXPECT_NEAR(quad.m_Corners[0][0], 2.5f, 1e-6f) << "drawn at zoom 2";
    quad.Build(0.0f);
    EXPECT_NEAR(quad.m_Corners[0][0], 0.6f, 1e-6f) << "drawn at zoom 0.1";

    // Hidden: drawing neither builds nor draws it.
    const int builds = quad.m_BuildCount;
    Frame();
    EXPECT_EQ(quad.m_BuildCount, builds);

    // The zoom buttons move the zoom by 0.15 a second, within what the quad
    // uses.
    minimap->m_bZoomOut = 1;
    minimap->UpdateZoom(2.0f);
    EXPECT_NEAR(quad.m_Zoom, 0.55f, 1e-6f);
    minimap->UpdateZoom(100.0f);
    EXPECT_FLOAT_EQ(quad.m_Zoom, 2.0f);
    minimap->m_bZoomOut = 0;
    minimap->m_bZoomIn = 1;
    minimap->UpdateZoom(1.0f);
    EXPECT_NEAR(quad.m_Zoom, 1.85f, 1e-6f);
    minimap->m_bZoomIn = 0;

    // The quad turns with the camera's heading.
    const float from[3] = {500.0f, 400.0f, 100.0f}, to[3] = {500.0f, 500.0f, 0.0f};
    EXPECT_NEAR(gpkMinimap::CameraRotation(from, to), kPi, 1e-5f);
    const float back[3] = {500.0f, 300.0f, 0.0f};
    EXPECT_NEAR(gpkMinimap::CameraRotation(from, back), 0.0f, 1e-5f) << "looking along -y";
    const float east[3] = {600.0f, 400.0f, 100.0f};
    EXPECT_NEAR(gpkMinimap::CameraRotation(from, east), kPi / 2.0f, 1e-5f);
}

TEST_F(gpkParkDisplayTest, AClickOnTheMinimapGivesTheWorldPointUnderIt)
{
    ASSERT_TRUE(Load());
    gpkMinimap* minimap = m_pScene->GetMinimap();
    minimap->SetViewRect(600.0f, 400.0f, 780.0f, 580.0f);
    EXPECT_TRUE(minimap->GetQuad().m_bShown);
    Look(kmVector3(300.0f, 200.0f, 300.0f), kmVector3(300.0f, 420.0f, 20.0f));
    Frame();
    minimap->Pick(690, 490);
    EXPECT_NEAR(minimap->GetPickedPoint()[0], 300.0f, 0.01f);
    EXPECT_NEAR(minimap->GetPickedPoint()[1], 420.0f, 0.01f);
    // Outside the quad the last point stays.
    const float outside[2] = {10.0f, 10.0f};
    minimap->SetClickPoint(outside);
    EXPECT_NEAR(minimap->GetClickedPoint()[0], 300.0f, 0.01f);
    // Zoomed out, a corner lies beyond the island: clamped to the square.
    minimap->GetQuad().m_Zoom = 2.0f;
    Frame();
    minimap->Pick(600, 400);
    EXPECT_FLOAT_EQ(minimap->GetPickedPoint()[0], 0.0f);
    EXPECT_FLOAT_EQ(minimap->GetPickedPoint()[1], 1024.0f);
}

TEST_F(gpkParkDisplayTest, TheMinimapShowsTheIslandAndTheParksLayoutInTheirColours)
{
    ASSERT_TRUE(Load());
    gpkMinimap* minimap = m_pScene->GetMinimap();
    gpkLandscapeTextureManager* ground = m_pScene->GetLandscape()->GetTextureManager();
    ASSERT_NE(ground, nullptr);
    EXPECT_FALSE(ground->GetGroundTarget().IsEmpty());
    // A fence and a show; the first update redraws the ground and the
    // minimap, the second does not.
    AddFence(520, 530, 570, 580, "FenceWood");
    m_pScene->Update(0.0f);
    EXPECT_EQ(minimap->GetRefreshCount(), 1);
    EXPECT_EQ(ground->GetRedrawCount(), 1);
    m_pScene->Update(0.0f);
    EXPECT_EQ(minimap->GetRefreshCount(), 1);
    // The zone layer shows only from the next redraw on.
    m_pScene->GetLandscape()->SetZoneLayer(true);
    EXPECT_EQ(ground->GetRedrawCount(), 1);
    m_pScene->RefreshLandscapeTexture(true);
    m_pScene->Update(0.0f);
    EXPECT_EQ(ground->GetRedrawCount(), 2);
    EXPECT_EQ(minimap->GetRefreshCount(), 2);

    // Shown over the top-left 256 x 256 pixels, north up, the whole island.
    minimap->SetViewRect(0.0f, 0.0f, 256.0f, 256.0f);
    minimap->GetQuad().m_Zoom = 0.5f;
    Look(kmVector3(512.0f, 112.0f, 400.0f), kmVector3(512.0f, 512.0f, 0.0f));
    Frame();
    // World (x, y) shows at pixel (x / 4, (1023 - y) / 4).
    auto at = [&](float x, float y) { return m_Device.Pixel(int(x / 4.0f), int((1023.0f - y) / 4.0f)); };
    const std::uint32_t fence = at(545.0f, 555.0f);
    EXPECT_TRUE(kgNearColour(fence, gpkMINIMAP_FENCE_COLOR & 0xFFFFFF, 12));
    // The island's outline: sea at the map's edge, land at its centre.
    const std::uint32_t sea = at(8.0f, 8.0f);
    const std::uint32_t land = at(480.0f, 420.0f);
    EXPECT_GT(Blue(sea), Red(sea) + 40) << std::hex << sea;
    EXPECT_FALSE(kgNearColour(land, sea, 30)) << "land and sea look alike";
    // A road of the network in its colour (a road is under one texel wide on
    // the minimap: the quad's filtering blends in the ground around it, so
    // the road's pixel is much nearer the road colour than the ground's).
    const std::uint32_t before = at(430.0f, 601.0f);
    ASSERT_NE(m_pSim->GetPark()->GetRoadNetwork().AddRoad(400, 600, 460, 600, true), nullptr);
    m_pScene->SetGroundDirty();
    m_pScene->Update(0.0f);
    Frame();
    const std::uint32_t road = at(430.0f, 601.0f);
    auto distance = [](std::uint32_t a, std::uint32_t b) {
        int d = 0;
        for (int shift : {0, 8, 16})
            d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        return d;
    };
    EXPECT_LT(distance(road, gpkROAD_COLOR & 0xFFFFFF) + 60, distance(before, gpkROAD_COLOR & 0xFFFFFF))
        << std::hex << road << " " << before;
}

TEST_F(gpkParkDisplayTest, AtQuarterTextureQualityTheMinimapAndTheGroundAreWholeInTheirSmallerTextures)
{
    // The lowest quality with 16-bit textures: every render texture is
    // shrunk and keeps a colour type it can be drawn in.
    gscSetTextureDepth(16);
    gscSetTextureQuality(2);
    ASSERT_TRUE(Load());
    gpkMinimap* minimap = m_pScene->GetMinimap();
    gpkLandscapeTextureManager* ground = m_pScene->GetLandscape()->GetTextureManager();
    ASSERT_NE(ground, nullptr);
    std::uint32_t w = 0, h = 0;
    minimap->GetTexture().GetTextureSize(w, h);
    EXPECT_EQ(w, 64u);
    EXPECT_EQ(h, 64u);
    EXPECT_EQ(minimap->GetWidth(), 64.0f);
    EXPECT_EQ(minimap->GetTexture().GetColorType(), kgCOLOR_A8R8G8B8);
    // The ground target is shrunk as its ground picture (1024 to 256).
    std::uint32_t pictureW = 0, pictureH = 0;
    ground->GetGroundImage().GetTextureSize(pictureW, pictureH);
    ground->GetGroundTarget().GetTextureSize(w, h);
    EXPECT_EQ(pictureW, 256u);
    EXPECT_EQ(w, pictureW);
    EXPECT_EQ(h, pictureH);
    EXPECT_EQ(ground->GetWidth(), float(w));
    m_pScene->Update(0.0f);
    ASSERT_EQ(minimap->GetRefreshCount(), 1);
    ASSERT_EQ(ground->GetRedrawCount(), 1);

    // Each picture, shown over 256 x 256 pixels, holds the whole island:
    // sea in its four corners, land in its middle (a corner of the island
    // drawn too large would show sea in the middle).
    auto whole = [&](const char* what) {
        for (const auto& corner : {std::pair{12, 12}, std::pair{243, 12}, std::pair{12, 243}, std::pair{243, 243}}) {
            const std::uint32_t sea = m_Device.Pixel(corner.first, corner.second);
            EXPECT_GT(Blue(sea), Red(sea) + 40)
                << what << " " << corner.first << "," << corner.second << " " << std::hex << sea;
        }
        const std::uint32_t land = m_Device.Pixel(128, 128);
        EXPECT_GT(Red(land), Blue(land) + 20) << what << " middle " << std::hex << land;
    };
    minimap->SetViewRect(0.0f, 0.0f, 256.0f, 256.0f);
    minimap->GetQuad().m_Zoom = 0.5f;
    Look(kmVector3(512.0f, 112.0f, 400.0f), kmVector3(512.0f, 512.0f, 0.0f));
    Frame();
    whole("minimap");

    kgEngineDx8* engine = &m_Device.Engine();
    engine->BeginScene();
    engine->Clear();
    engine->ClearZ(1.0f);
    const float p0[2] = {0.0f, 0.0f}, p1[2] = {256.0f, 256.0f};
    engine->GetPrimitiveBatcher()->DrawImage2D(p0, p1, 0.5f, ground->GetGroundTarget(), 0, nullptr);
    engine->FlushStateSets();
    engine->EndScene();
    whole("ground");
}

} // namespace
