/*
 * Runs the park scene on a started device with the test simulation and checks the pixels it draws,
 * the points it picks and what the shared banks hold. The fixture starts the simulation, then the
 * device, then builds the scene; a test goes on either to load a landscape or to stop after Init
 * and see the scene without one. Frames are driven by hand through Update, UpdateVisible and Draw.
 * The bank globals are set by Init and null after Shutdown, so they are read between the two. The
 * last test checks the colour curves alone and needs no device.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "APPLI/Src/GameData/ErrorList.h"
#include "DISPLAY/Src/GraphPark/gpkLandscape.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphPark/gpkRenderStateSet.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/GraphScene/gscDeviceTestSupport.h"
#include "SIMU/SimuPark/spParkTestSupport.h"
#include "graph/kgEngineState.h"
#include "graph/kgMesh.h"

namespace {

// As the island file names them: in the landscape texture folder.
constexpr const char* kGround = "isl01_ground.tga";
constexpr const char* kDetail = "detail.tga";

// The simulation on the island, a started 800 x 600 device and the scene.
class gpkParkSceneTest : public sptest::ParkTest {
protected:
    void SetUp() override
    {
        sptest::ParkTest::SetUp();
        // If the device does not start, this fatal failure skips the test body, but TearDown still
        // runs, with m_pScene null.
        ASSERT_TRUE(m_Device.Start(*m_pRegistry));
        m_pScene = std::make_unique<gpkParkScene>(m_pSim.get());
    }
    void TearDown() override
    {
        // The reverse of SetUp: the scene goes while the device and the simulation it was built on
        // still exist.
        m_pScene.reset();
        m_Device.Stop();
        sptest::ParkTest::TearDown();
    }
    gpkLandscapeDesc Island(const char* ground = kGround)
    {
        gpkLandscapeDesc desc;
        desc.m_TextureA.Assign(ground);
        desc.m_TextureB.Assign(kDetail);
        for (krString& layer : desc.m_Layers)
            layer.Assign("None");
        return desc;
    }
    // Init must succeed before the landscape is loaded; if it fails, LoadLandscape is not called.
    // The descriptor is taken by non-const reference, so a test can look at its values after the
    // load.
    bool Load(gpkLandscapeDesc& desc)
    {
        gpkGraphicsFiles files;
        return m_pScene->Init(files) && m_pScene->LoadLandscape(desc, m_pDesign->m_Objects);
    }

    gsctest::Device m_Device;
    std::unique_ptr<gpkParkScene> m_pScene;
};

TEST_F(gpkParkSceneTest, DrawsTheIslandWithTheDefaultCameraAndPicksTheGroundUnderThePixel)
{
    gpkLandscapeDesc desc = Island();
    ASSERT_TRUE(Load(desc));
    EXPECT_EQ(desc.m_TriangleBudget, 20000);
    EXPECT_STREQ(desc.m_DetailState.GetText(), "DATA\\states\\detailmap.ini");
    pwdLandscapeSectors* sectors = m_pScene->GetLandscapeSectors();
    ASSERT_NE(sectors, nullptr);
    EXPECT_NE(sectors->GetDisplaySector(0), nullptr);

    m_pScene->Update(0.0f);
    m_pScene->UpdateVisible(0.0f);
    m_pScene->Draw();
    // Most of the frame is ground: count the pixels of a coarse grid that
    // differ from the clear colour.
    int ground = 0, total = 0;
    // On the 800 x 600 frame this samples 10 rows (y = 30 to 570) by 10 columns (x = 40 to 760),
    // so total is 100 and more than 60 samples must be ground. The check multiplies both sides to
    // stay in integers.
    for (int y = 30; y < gsctest::Device::kHeight; y += 60)
        for (int x = 40; x < gsctest::Device::kWidth; x += 80, ++total)
            if (!kgNearColour(m_Device.Pixel(x, y), gsctest::Device::kBackground & 0xFFFFFF, 6))
                ++ground;
    EXPECT_GT(ground * 10, total * 6) << ground << " of " << total;
    const std::uint32_t centre = m_Device.Pixel(400, 300);
    EXPECT_FALSE(kgNearColour(centre, gsctest::Device::kBackground & 0xFFFFFF, 6));
    EXPECT_FALSE(kgNearColour(centre, 0xFF00FF, 40)) << "the no-image texture";
    EXPECT_FALSE(gsctest::HasWarning("Unable to read"));

    // The ground under the centre pixel stands on the simulation's heights,
    // near the island's centre the camera looks at.
    float hit[3];
    ASSERT_TRUE(m_pScene->Pick(400, 300, hit));
    // The drawn ground may stand up to 1.5 above the simulation's height at the same x and y, but
    // not below it beyond a 0.01 rounding margin.
    const float height = gpkTerrainHeight(m_pScene->GetHeightmap(), hit[0], hit[1]);
    EXPECT_GE(hit[2], height - 0.01f);
    EXPECT_LE(hit[2] - height, 1.5f);
    EXPECT_NEAR(hit[0], 512.0f, 8.0f);
    EXPECT_NEAR(hit[1], 512.0f, 8.0f);
    // The scene's own update picks under its cursor the same way.
    m_pScene->SetCursor(400, 300);
    m_pScene->Update(0.0f);
    EXPECT_TRUE(m_pScene->GetGraphicContext()->m_bPicked);
    EXPECT_NEAR(m_pScene->GetGraphicContext()->m_PickedPoint[0], hit[0], 0.01f);
    // Above the horizon nothing is hit.
    EXPECT_FALSE(m_pScene->Pick(400, 0, hit));
}

TEST_F(gpkParkSceneTest, APausedSceneStillFollowsTheCameraWhenItDraws)
{
    gpkLandscapeDesc desc = Island();
    ASSERT_TRUE(Load(desc));
    m_pScene->Update(0.0f);
    m_pScene->Draw();
    gpkTerrainMesh& terrain = m_pScene->GetLandscape()->GetTerrain();
    // Patch (15, 15) is in the default camera's view and patch (0, 0) lies at the corner the
    // camera turns to later, so the two flags must change if the draw culls again.
    ASSERT_TRUE(terrain.GetPatch(15, 15)->m_bVisible);
    EXPECT_FALSE(m_pScene->GetGraphicContext()->m_bViewChanged);
    // No update (the game is paused): the camera turns to a corner of the
    // island, the next draw culls and tessellates for the new view.
    gscGraphicContext& context = *m_pScene->GetGraphicContext();
    context.m_Camera.SetPosition(kmVector3(60.0f, 60.0f, 200.0f));
    context.m_Camera.SetTarget(kmVector3(0.0f, 0.0f, 0.0f));
    // The flag belongs to the context, not to the camera, so it is set by hand after the camera
    // moves. Draw consumes it: it is false again after each draw here.
    context.m_bViewChanged = true;
    m_pScene->Draw();
    EXPECT_FALSE(terrain.GetPatch(15, 15)->m_bVisible);
    EXPECT_TRUE(terrain.GetPatch(0, 0)->m_bVisible);
    EXPECT_FALSE(context.m_bViewChanged);
}

TEST_F(gpkParkSceneTest, AMissingTextureFallsBackToTheNoImageTextureWithAReport)
{
    // A full path rather than a bare name, so that the same string can be used below to ask the
    // bank for the texture the load put there.
    const char* missing = "data/graphics/textures/landscape/no_such_ground.tga";
    gpkLandscapeDesc desc = Island(missing);
    ASSERT_TRUE(Load(desc));
    EXPECT_TRUE(gsctest::HasWarning("Unable to read"));
    ASSERT_NE(g_pTextureBank, nullptr);
    const kgTextureID texture = g_pTextureBank->GetTexture(missing);
    ASSERT_FALSE(texture.IsEmpty());
    std::uint32_t w = 0, h = 0;
    texture.GetImageSize(w, h);
    EXPECT_EQ(w, 64u); // the no-image picture
    m_pScene->Update(0.0f);
    m_pScene->Draw();
    EXPECT_FALSE(kgNearColour(m_Device.Pixel(400, 300), gsctest::Device::kBackground & 0xFFFFFF, 6));
}

TEST_F(gpkParkSceneTest, BanksLiveWithTheSceneAndHoldTheParkStatesAndMaterials)
{
    gpkGraphicsFiles files;
    ASSERT_TRUE(m_pScene->Init(files));
    ASSERT_NE(g_pRSIDBank, nullptr);
    ASSERT_NE(g_pMaterialBank, nullptr);
    ASSERT_NE(g_pMeshBank, nullptr);
    ASSERT_NE(g_pTextureBank, nullptr);
    for (int key = 0; key < gpkRENDER_STATE_COUNT; ++key) {
        kgRenderStateID* state = g_pRSIDBank->Get(key);
        ASSERT_NE(state, nullptr) << key;
        EXPECT_NE(state->GetState(), nullptr) << g_gpkRenderStateFiles[key];
    }
    // Each key below gpkRENDER_STATE_COUNT has just given a state, so a null here also means that
    // the count is at most 16.
    EXPECT_EQ(g_pRSIDBank->Get(16), nullptr);
    EXPECT_TRUE(g_pMaterialBank->Get(7).IsEmpty());
    ASSERT_NE(g_pMaterialBank->Get(3).GetMaterial(), nullptr);
    // Materials 3 and 1 start with the colours that gpkHighlightMaterials::ColorsAt gives for time
    // 0, as the last test checks.
    EXPECT_EQ(g_pMaterialBank->Get(3).GetMaterial()->m_Ambient.m_Color, 0xFFC04040u);
    EXPECT_EQ(g_pMaterialBank->Get(1).GetMaterial()->m_Ambient.m_Color, 0xFFBFBFBFu);
    EXPECT_FALSE(gsctest::HasWarning("states"));

    // The envmap set's texture factor starts as its file writes it (white,
    // alpha 160), then pulses with the scene's update.
    const kgEngineState* envmap = g_pRSIDBank->Get(2)->GetState();
    EXPECT_EQ(envmap->m_TextureFactor.m_Value, 0xA0FFFFFFu);
    // The pointer was taken before the update and still shows the new alpha, so the pulse is
    // written into the bank's own state. Only the top byte moves; the colour stays white.
    m_pScene->Update(0.1f);
    EXPECT_EQ(envmap->m_TextureFactor.m_Value, (std::uint32_t(gpkRenderStateSet::EnvmapAlpha(0.1f)) << 24) | 0xFFFFFFu);

    // One texture and one mesh per name, whatever the letter case.
    const kgTextureID a = g_pTextureBank->GetTexture("data/graphics/textures/landscape/detail.tga");
    const kgTextureID b = g_pTextureBank->GetTexture("DATA/graphics/TEXTURES/landscape/DETAIL.tga");
    EXPECT_EQ(a.GetID(), b.GetID());
    // No landscape is loaded and the mesh comes later, so the single entry is detail.tga, asked
    // for twice.
    EXPECT_EQ(g_pTextureBank->GetCount(), 1u);
    // The model is loaded from a scratch copy: loading writes its cache
    // beside it.
    std::filesystem::copy_file("data/graphics/models/park/rock.flx", Scratch() / "rock.flx");
    kgMesh* mesh = g_pMeshBank->GetMesh((Scratch() / "rock.flx").c_str(), "data/graphics/models/park/");
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->GetBuffer().IsEmpty());
    // The second call differs in letter case and names another folder, yet returns the same
    // pointer: a mesh is found by its file name, and the folder argument plays no part once it is
    // loaded.
    EXPECT_EQ(g_pMeshBank->GetMesh((Scratch() / "ROCK.flx").c_str(), "elsewhere/"), mesh);
    EXPECT_EQ(g_pMeshBank->GetMeshCount(), 1u);

    m_pScene->Shutdown();
    EXPECT_EQ(g_pRSIDBank, nullptr);
    EXPECT_EQ(g_pMaterialBank, nullptr);
    EXPECT_EQ(g_pMeshBank, nullptr);
    EXPECT_EQ(g_pTextureBank, nullptr);
}

TEST_F(gpkParkSceneTest, WithoutALandscapeTheSceneDrawsAndPicksNothing)
{
    gpkGraphicsFiles files;
    ASSERT_TRUE(m_pScene->Init(files));
    EXPECT_EQ(m_pScene->GetLandscapeSectors(), nullptr);
    m_pScene->OnDeviceRestored();
    m_pScene->Update(0.0f);
    m_pScene->UpdateVisible(0.0f);
    m_pScene->Draw();
    // Filled with ones so that the zero below proves a miss clears the point instead of leaving it
    // untouched.
    float hit[3] = {1, 1, 1};
    EXPECT_FALSE(m_pScene->Pick(400, 300, hit));
    EXPECT_EQ(hit[0], 0.0f);
    EXPECT_TRUE(kgNearColour(m_Device.Pixel(400, 300), gsctest::Device::kBackground & 0xFFFFFF, 2));
    m_pScene->Shutdown();
    // A second Shutdown must do no harm, and TearDown still destroys the scene after it.
    m_pScene->Shutdown();
}

TEST(gpkHighlightTest, ColoursAndEnvmapAlphaFollowTheirCurves)
{
    const float pi = 3.14159265f;
    // The three values fit 160 + 47 * sin(4t): the middle at 0, the peak 207 at pi / 8 and the
    // trough 113 at 3 * pi / 8, so one pulse lasts pi / 2.
    EXPECT_EQ(gpkRenderStateSet::EnvmapAlpha(0.0f), 160);
    EXPECT_EQ(gpkRenderStateSet::EnvmapAlpha(pi / 8.0f), 207);
    EXPECT_EQ(gpkRenderStateSet::EnvmapAlpha(3.0f * pi / 8.0f), 113);
    const gpkHighlightColors c = gpkHighlightMaterials::ColorsAt(0.0f);
    // Colours are packed as alpha, red, green, blue. At time 0 material 2 is material 3 with red
    // and blue exchanged: (64, 64, 192) against (192, 64, 64).
    EXPECT_EQ(c.m_Material3, 0xFFC04040u); // (192, 64, 64)
    EXPECT_EQ(c.m_Material2, 0xFF4040C0u);
    EXPECT_EQ(c.m_Material1, 0xFFBFBFBFu); // (191, 191, 191)
    EXPECT_EQ(c.m_Material4, 0xFF3535AAu); // w = 0.5: 80 - 27, 255 - 85
}

} // namespace
