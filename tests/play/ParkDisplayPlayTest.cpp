// What a player sees of the park's surroundings in the free game: the sky
// above the horizon and the sea around the island when the view looks out
// from the shore, and the minimap's top view of the island with the park's
// enclosures marked in their colour.
#include <gtest/gtest.h>

#include <vector>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "DISPLAY/Src/GraphPark/gpkLandscape.h"
#include "DISPLAY/Src/GraphPark/gpkMinimap.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphPark/gpkSky.h"
#include "DISPLAY/Src/GraphPark/gpkWaterSurface.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "support/ParkPlay.h"

namespace {

int Red(std::uint32_t c) { return int((c >> 16) & 0xFF); }
int Green(std::uint32_t c) { return int((c >> 8) & 0xFF); }
int Blue(std::uint32_t c) { return int(c & 0xFF); }

class ParkDisplayPlayTest : public ParkPlayFixture {
protected:
    gpkParkScene* Scene() const { return Park()->GetParkScene(); }
    void Look(const kmVector3& from, const kmVector3& to)
    {
        gscGraphicContext& context = *Scene()->GetGraphicContext();
        context.m_Camera.SetPosition(from);
        context.m_Camera.SetTarget(to);
        context.m_Camera.Use();
        context.m_bViewChanged = true;
    }
    // The scene drawn with the current camera, and the picture read back.
    std::vector<std::uint32_t> DrawAndRead(int& width, int& height)
    {
        Scene()->Draw();
        return m_Driver.ReadFrame(width, height);
    }

};

TEST_F(ParkDisplayPlayTest, TheFreeGameShowsSkySeaAndAMinimapOfTheIsland)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(10));
    gpkParkScene* scene = Scene();
    ASSERT_NE(scene->GetSky(), nullptr);
    ASSERT_NE(scene->GetMinimap(), nullptr);
    ASSERT_NE(scene->GetHelper(), nullptr);
    ASSERT_NE(scene->GetLandscape()->GetWater(), nullptr);
    EXPECT_GE(scene->GetMinimap()->GetRefreshCount(), 1) << "the first update draws the minimap";

    // From the south shore, level, out to sea: sky in the top quarter of the
    // picture, sea in the bottom quarter.
    Look(kmVector3(512.0f, 40.0f, 40.0f), kmVector3(512.0f, -600.0f, 40.0f));
    int width = 0, height = 0;
    std::vector<std::uint32_t> frame = DrawAndRead(width, height);
    ASSERT_EQ(static_cast<int>(frame.size()), width * height);
    int sky = 0, sea = 0, samples = 0;
    for (int x = width / 10; x < width; x += width / 10, ++samples) {
        const std::uint32_t top = frame[static_cast<std::size_t>(height / 8) * width + x];
        const std::uint32_t bottom = frame[static_cast<std::size_t>(height * 7 / 8) * width + x];
        // Blue sky, the white of a cloud or the sun's glare (bright), or a
        // cloud's grey underside drifting past (clearly lighter than the sea
        // below it and no warmer than grey).
        const int topSum = Red(top) + Green(top) + Blue(top);
        const int bottomSum = Red(bottom) + Green(bottom) + Blue(bottom);
        sky += Blue(top) > 170 || topSum > 600 || (topSum > bottomSum + 120 && Blue(top) + 10 >= Red(top));
        sea += Blue(bottom) > 60 && Blue(bottom) < 200 && Blue(bottom) > Red(bottom) + 60 && Red(bottom) < 60;
    }
    EXPECT_GT(sky * 10, samples * 9) << sky << " of " << samples << " above the horizon show sky";
    EXPECT_GT(sea * 10, samples * 8) << sea << " of " << samples << " below the horizon show sea";

    // An enclosure on the plain, as the simulation holds it once built.
    spSimuManager* simulation = Park()->GetSimulation();
    const pwdDesignDataBase* design = Park()->GetWorld()->GetDesignDataBase();
    const pwdWallData* wall = nullptr;
    for (int i = 0; i < design->m_Walls.size(); ++i)
        if (design->m_Walls[i].m_Name.IsEqualNoCase("FenceWood"))
            wall = &design->m_Walls[i].m_Data;
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(simulation->AddFence(520, 560, 580, 620, wall, 0), nullptr);
    const int refreshes = scene->GetMinimap()->GetRefreshCount();
    scene->SetGroundDirty();
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(scene->GetMinimap()->GetRefreshCount(), refreshes + 1);

    // The minimap over the picture's top-left 256 x 256 pixels, the whole
    // island north up (the camera looks north at the island's centre).
    gpkMinimap* minimap = scene->GetMinimap();
    minimap->SetViewRect(0.0f, 0.0f, 256.0f, 256.0f);
    minimap->GetQuad().m_Zoom = 0.5f;
    Look(kmVector3(512.0f, 112.0f, 400.0f), kmVector3(512.0f, 512.0f, 0.0f));
    frame = DrawAndRead(width, height);
    auto at = [&](float x, float y) {
        return frame[static_cast<std::size_t>((1023.0f - y) / 4.0f) * width + static_cast<std::size_t>(x / 4.0f)];
    };
    // The island's outline: sea along the map's edges, land inside.
    int seaEdge = 0, edgeSamples = 0;
    for (float t = 16.0f; t < 1024.0f; t += 96.0f, edgeSamples += 4) {
        for (std::uint32_t c : {at(t, 8.0f), at(t, 1015.0f), at(8.0f, t), at(1015.0f, t)})
            seaEdge += Blue(c) > Red(c) + 40;
    }
    EXPECT_GT(seaEdge * 10, edgeSamples * 9) << seaEdge << " of " << edgeSamples << " edge points show sea";
    const std::uint32_t land = at(480.0f, 460.0f);
    EXPECT_FALSE(Blue(land) > Red(land) + 40) << std::hex << land;
    // The enclosure, where its dinosaurs would stand, in the fence colour.
    const std::uint32_t fence = at(550.0f, 590.0f);
    EXPECT_NEAR(Red(fence), 0x3C, 16) << std::hex << fence;
    EXPECT_NEAR(Green(fence), 0x20, 16) << std::hex << fence;
    EXPECT_NEAR(Blue(fence), 0xF0, 16) << std::hex << fence;
}

} // namespace
