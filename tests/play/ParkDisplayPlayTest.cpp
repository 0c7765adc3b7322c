// What a player sees of the park's surroundings in the free game: the sky
// above the horizon and the sea around the island when the view looks out
// from the shore, and the minimap's top view of the island with the park's
// enclosures marked in their colour; a built road on the ground in its own
// colour with sharp sides, and the entrance road as the park camera first
// shows it, its kerbs sharp against the grass; and the park screen's panels
// (gauges, clock, tools, minimap, camera buttons) staying drawn in front of
// the view while the store and the construction tools are open beside them;
// the island's palms, bushes, boulders and ferns, a palm's crown green
// against the sky, its cell blocked to walkers; a building's paved ground
// picture on the ground under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkAppli/papIslandFile.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "DISPLAY/Src/GraphPark/gpkLandscape.h"
#include "DISPLAY/Src/GraphPark/gpkMinimap.h"
#include "DISPLAY/Src/GraphPark/gpkObjectLayer.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphPark/gpkSky.h"
#include "DISPLAY/Src/GraphPark/gpkWaterSurface.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuPark/spRoadSegment.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "VIEW/Src/BaseView/bvwMessageLines.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "overlay_widget/koWidget.h"
#include "support/FramePixels.h"
#include "support/TextOnScreen.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "graph/kgHeightmap.h"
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

// Every object of the island's layers stands in the landscape's sectors; a
// palm seen from below, from the island's inner side, shows its green crown
// where the sky would be, and the walkers' grid has its cell blocked.
TEST_F(ParkDisplayPlayTest, TheIslandShowsItsLandscapeObjectsAndAPalmBlocksItsCell)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(10));
    papIslandFile island;
    ASSERT_TRUE(island.Load(krString("isl01")));
    std::size_t layered = 0;
    gpkPlacementList palms;
    for (const krString& layer : island.m_Layers) {
        krString name;
        gpkPlacementList placements;
        if (layer.IsEqualNoCase("None") || !gpkLoadObjectLayer(layer.GetText(), name, placements))
            continue;
        layered += placements.size();
        if (std::string(name.GetText()).find("PalmTree") != std::string::npos)
            palms = placements;
    }
    gpkLandscape* landscape = Scene()->GetLandscape();
    std::size_t placed = 0;
    for (int i = 0; i < 225; ++i)
        placed += landscape->GetSector(i)->GetLandscapeObjectCount();
    EXPECT_GT(layered, 1000u) << "the island is bare";
    EXPECT_EQ(placed, layered);

    ASSERT_FALSE(palms.empty());
    const gpkObjectPlacement& palm = palms[palms.size() / 2];
    const spOccupationGrid* grid = Park()->GetSimulation()->GetPark()->GetOccupationGrid();
    EXPECT_EQ(spOccCode(grid->At(std::int32_t(palm.m_X), std::int32_t(palm.m_Y))), spOCC_BLOCKED);
    const kgHeightmap* heights = Scene()->GetHeightmap();
    const float ground = heights->GetHeight(palm.m_X * 0.5f, palm.m_Y * 0.5f);
    const float toCentreX = 512.0f - palm.m_X, toCentreY = 512.0f - palm.m_Y;
    const float length = std::hypot(toCentreX, toCentreY);
    const kmVector3 eye(palm.m_X + 12.0f * toCentreX / length, palm.m_Y + 12.0f * toCentreY / length,
                        heights->GetHeight((palm.m_X + 12.0f * toCentreX / length) * 0.5f,
                                           (palm.m_Y + 12.0f * toCentreY / length) * 0.5f) +
                            1.5f);
    Look(eye, kmVector3(palm.m_X, palm.m_Y, ground + 5.0f * palm.m_Scale));
    int width = 0, height = 0;
    const std::vector<std::uint32_t> frame = DrawAndRead(width, height);
    ASSERT_EQ(static_cast<int>(frame.size()), width * height);
    const std::uint32_t crown = frame[static_cast<std::size_t>(height / 2) * width + width / 2];
    EXPECT_GT(Green(crown), Red(crown) + 20) << std::hex << crown << " at " << palm.m_X << "," << palm.m_Y;
    EXPECT_GT(Green(crown), Blue(crown) + 20) << std::hex << crown << " at " << palm.m_X << "," << palm.m_Y;
}

// A new building's cells are painted with its ground picture in the ground
// texture: with the building itself not drawn, the ground under it is the
// picture's pale paving, not the grass nor a flat colour. Seen from above,
// the building stands on the middle of that paving whichever way it is
// turned.
TEST_F(ParkDisplayPlayTest, ABuildingStandsOnTheMiddleOfItsPavedGroundPictureAtEachOrientation)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(10));
    pwdWorldManager* world = Park()->GetWorld();
    const pwdDesignDataBase* design = world->GetDesignDataBase();
    std::int32_t shopDesign = -1;
    for (int i = 0; i < design->m_Buildings.size(); ++i)
        if (design->m_Buildings[i].m_Name.IsEqualNoCase("GiftShop"))
            shopDesign = i;
    ASSERT_GE(shopDesign, 0);
    trsBuilding* built[4] = {};
    for (std::int32_t rotation = 0, tries = 0; rotation < 4 && tries < 64; ++tries)
        if ((built[rotation] =
                 world->CreateBuilding(shopDesign, 540 + 10 * (tries % 8), 560 + 10 * (tries / 8), rotation)))
            ++rotation;
    ASSERT_TRUE(m_Driver.Step(3)); // the ground texture redrawn
    const kgHeightmap* heights = Scene()->GetHeightmap();
    for (std::int32_t rotation = 0; rotation < 4; ++rotation) {
        SCOPED_TRACE(rotation);
        ASSERT_NE(built[rotation], nullptr);
        const spBuilding* shop = built[rotation]->GetBuilding();
        gscElement* drawn = gscElement::Of(built[rotation]->GetSceneElement());
        ASSERT_TRUE(shop && drawn && drawn->m_pWorldMatrix);
        drawn->m_bEnabled = false;
        const float cx = 0.5f * float(shop->m_MinX + shop->m_MaxX + 1);
        const float cy = 0.5f * float(shop->m_MinY + shop->m_MaxY + 1);
        const float ground = heights->GetHeight(0.5f * cx, 0.5f * cy);
        // The grass beside it, then the paving from above.
        Look(kmVector3(cx, cy - 16.0f, ground + 14.0f), kmVector3(cx, cy - 12.0f, ground));
        int width = 0, height = 0;
        std::vector<std::uint32_t> frame = DrawAndRead(width, height);
        ASSERT_EQ(static_cast<int>(frame.size()), width * height);
        const std::uint32_t grass = frame[static_cast<std::size_t>(height / 2) * width + width / 2];
        Look(kmVector3(cx, cy - 1.0f, ground + 30.0f), kmVector3(cx, cy, ground));
        frame = DrawAndRead(width, height);
        drawn->m_bEnabled = true;
        const std::uint32_t court = frame[static_cast<std::size_t>(height / 2) * width + width / 2];
        EXPECT_GT(Red(court), Red(grass) + 50) << std::hex << court << " " << grass;
        EXPECT_GT(Blue(court), Blue(grass) + 50) << std::hex << court << " " << grass;
        EXPECT_LT(std::abs(Red(court) - Green(court)), 40) << std::hex << court;
        // The paving's extent in the picture: the stone (bluer than the
        // grass) reached from the middle.
        int left = width, right = -1, top = height, bottom = -1;
        std::vector<bool> seen(frame.size(), false);
        std::vector<int> open{height / 2 * width + width / 2};
        while (!open.empty()) {
            const int i = open.back();
            open.pop_back();
            if (seen[static_cast<std::size_t>(i)] || Blue(frame[static_cast<std::size_t>(i)]) < Blue(grass) + 30)
                continue;
            seen[static_cast<std::size_t>(i)] = true;
            const int x = i % width, y = i / width;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            if (x > 0 && x < width - 1 && y > 0 && y < height - 1)
                open.insert(open.end(), {i - 1, i + 1, i - width, i + width});
        }
        ASSERT_GE(right, left);
        ASSERT_TRUE(left > 0 && top > 0 && right < width - 1 && bottom < height - 1) << "the paving fills the view";
        // Where the model stands, and a quarter cell in the picture.
        const gscGraphicContext& context = *Scene()->GetGraphicContext();
        const kmMatrix& m = *drawn->m_pWorldMatrix;
        float mx = 0.0f, my = 0.0f, ex = 0.0f, ey = 0.0f;
        ASSERT_TRUE(ProjectToPicture(context, kmVector3(m._41, m._42, ground), mx, my));
        ASSERT_TRUE(ProjectToPicture(context, kmVector3(m._41 + 0.25f, m._42, ground), ex, ey));
        const float quarter = std::abs(ex - mx);
        EXPECT_NEAR(mx, 0.5f * float(left + right), quarter) << "cells " << shop->m_MinX << ".." << shop->m_MaxX;
        EXPECT_NEAR(my, 0.5f * float(top + bottom), quarter) << "cells " << shop->m_MinY << ".." << shop->m_MaxY;
    }
}

TEST_F(ParkDisplayPlayTest, ABuiltRoadLiesOnTheGroundInTheRoadColourWithSharpSides)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(10));
    float ground[3];
    ASSERT_TRUE(Scene()->Pick(400, 300, ground));
    spPark* park = Park()->GetSimulation()->GetPark();
    const std::int32_t x0 = static_cast<std::int32_t>(ground[0]) / 4 * 4 - 40;
    const std::int32_t y0 = static_cast<std::int32_t>(ground[1]) / 4 * 4;
    spRoadSegment* road = park->GetRoadNetwork().AddRoad(x0, y0, x0 + 80, y0, true);
    ASSERT_NE(road, nullptr);
    std::int32_t bx0, by0, bx1, by1;
    road->GetBounds(bx0, by0, bx1, by1);
    Scene()->SetGroundDirty();
    ASSERT_TRUE(m_Driver.Step(2));

    // From 60 units above, looking down onto the road's middle.
    const float cy = 0.5f * static_cast<float>(by0 + by1 + 1);
    const float cx = 0.5f * static_cast<float>(bx0 + bx1 + 1);
    Look(kmVector3(cx, cy - 30.0f, ground[2] + 60.0f), kmVector3(cx, cy, ground[2]));
    int width = 0, height = 0;
    const std::vector<std::uint32_t> frame = DrawAndRead(width, height);
    ASSERT_EQ(static_cast<int>(frame.size()), width * height);
    const gscGraphicContext& context = *Scene()->GetGraphicContext();
    auto at = [&](float x, float y, std::uint32_t& colour) {
        float px = 0.0f, py = 0.0f;
        if (!ProjectToPicture(context, kmVector3(x, y, ground[2]), px, py) || px < 0.0f || py < 0.0f ||
            px >= float(width) || py >= float(height))
            return false;
        colour = frame[static_cast<std::size_t>(py) * width + static_cast<std::size_t>(px)];
        return true;
    };
    // Along the road: its middle in the road colour (the ground's grain
    // over it), and three units beside its side the ground, plainly not
    // the road (a blurred road bleeds its colour there).
    int samples = 0, roadColoured = 0, sharp = 0;
    for (float x = cx - 24.0f; x <= cx + 24.0f; x += 4.0f) {
        std::uint32_t middle = 0, beside = 0;
        ASSERT_TRUE(at(x, cy, middle));
        ASSERT_TRUE(at(x, static_cast<float>(by1) + 4.0f, beside));
        ++samples;
        roadColoured += ColourDifference(middle, 0xFDC689u) < 100;
        sharp += ColourDifference(middle, beside) > 150;
    }
    EXPECT_GT(roadColoured * 10, samples * 8) << roadColoured << " of " << samples << " in the road colour";
    EXPECT_GT(sharp * 10, samples * 8) << sharp << " of " << samples << " plainly apart from the ground beside";
}

TEST_F(ParkDisplayPlayTest, TheEntranceRoadSeenFromTheParkCameraHasSharpKerbs)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(20));
    // The island's entrance road, as the park camera shows it when the game
    // starts: its longest segment, away from the entrance building at its
    // low end.
    const spRoadSegment* entrance = nullptr;
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const spRoadSegment* segment : Park()->GetSimulation()->GetPark()->GetRoadNetwork().GetSegments()) {
        std::int32_t a, b, c, d;
        segment->GetBounds(a, b, c, d);
        if (!entrance || std::max(c - a, d - b) > std::max(x1 - x0, y1 - y0)) {
            entrance = segment;
            x0 = a, y0 = b, x1 = c, y1 = d;
        }
    }
    ASSERT_NE(entrance, nullptr);
    const bool alongX = x1 - x0 > y1 - y0;
    int width = 0, height = 0;
    const std::vector<std::uint32_t> frame = m_Driver.ReadFrame(width, height);
    ASSERT_EQ(static_cast<int>(frame.size()), width * height);
    const gscGraphicContext& context = *Scene()->GetGraphicContext();
    const kgHeightmap* heights = Scene()->GetLandscape()->GetHeightmap();
    ASSERT_NE(heights, nullptr);

    // Across the road at points along it, from six units on one side to six
    // on the other, each picture pixel once: grass, kerb, road, kerb, grass.
    // Red minus green tells grass (about -35) from kerb and road (40 and
    // more) whatever grey the detail texture's grain adds. A sharp side
    // steps from grass to kerb within a pixel; a blurred one passes through
    // pixels halfway between them.
    const float across0 = alongX ? static_cast<float>(y0) : static_cast<float>(x0);
    const float across1 = alongX ? static_cast<float>(y1 + 1) : static_cast<float>(x1 + 1);
    const float middle = 0.5f * (across0 + across1);
    int profiles = 0, halfway = 0, roadColoured = 0, kerbs = 0;
    for (float t = 0.3f; t <= 0.901f; t += 0.05f) {
        const float along = alongX ? static_cast<float>(x0) + t * static_cast<float>(x1 + 1 - x0)
                                   : static_cast<float>(y0) + t * static_cast<float>(y1 + 1 - y0);
        std::vector<std::uint32_t> profile;
        int lastX = -1, lastY = -1;
        for (float a = middle - 6.0f; a <= middle + 6.0f; a += 0.05f) {
            const float wx = alongX ? along : a, wy = alongX ? a : along;
            float px = 0.0f, py = 0.0f;
            const kmVector3 point(wx, wy, heights->GetHeight(0.5f * wx, 0.5f * wy));
            ASSERT_TRUE(ProjectToPicture(context, point, px, py));
            const int ix = static_cast<int>(px), iy = static_cast<int>(py);
            ASSERT_TRUE(ix >= 0 && iy >= 0 && ix < width && iy < height) << "the road is off the picture";
            if (ix == lastX && iy == lastY)
                continue;
            lastX = ix, lastY = iy;
            profile.push_back(frame[static_cast<std::size_t>(iy) * width + static_cast<std::size_t>(ix)]);
        }
        ASSERT_GE(profile.size(), 12u) << "the road is too small on the picture to judge";
        ++profiles;
        const std::uint32_t centre = profile[profile.size() / 2];
        roadColoured += ColourDifference(centre, 0xFDC689u) < 100;
        // The kerbs: darker than the road, redder than the grass.
        int kerbPixels = 0;
        for (std::uint32_t c : profile) {
            halfway += Red(c) - Green(c) > -15 && Red(c) - Green(c) < 20;
            kerbPixels += Red(c) >= 140 && Red(c) <= 205 && Red(c) > Green(c) + 25;
        }
        kerbs += kerbPixels >= 2;
    }
    EXPECT_GT(roadColoured * 10, profiles * 8) << roadColoured << " of " << profiles << " in the road colour";
    EXPECT_GT(kerbs * 10, profiles * 8) << kerbs << " of " << profiles << " across the road show its kerbs";
    EXPECT_LE(halfway * 2, profiles) << halfway << " pixels halfway between grass and kerb over " << profiles
                                     << " crossings";

    // Once the camera has ended its opening glide, the game paused, the
    // ground stands still: the sharp kerbs do not flicker between frames.
    ASSERT_TRUE(StepUntilTheCameraRests()) << "the park camera never comes to rest";
    Clock()->Pause();
    ASSERT_TRUE(m_Driver.Step());
    const std::vector<std::uint32_t> still = m_Driver.ReadFrame(width, height);
    ASSERT_TRUE(m_Driver.Step(3));
    const std::vector<std::uint32_t> later = m_Driver.ReadFrame(width, height);
    ASSERT_EQ(still.size(), later.size());
    // The view between the panels (the HUD's top bar, the tool column, the
    // minimap and the message box, and the cursor in the top left corner).
    // The buildings standing in it are left out: the edge of a tower against
    // the palisade behind it may step by a pixel while the camera settles,
    // which says nothing of the ground.
    int bx0 = width, by0 = height, bx1 = -1, by1 = -1;
    for (trsBuilding* building : Park()->GetWorld()->GetBuildings()) {
        const gscElement* element = gscElement::Of(building->GetSceneElement());
        if (!element || !element->m_pWorldMatrix)
            continue;
        const kmVector3 at = element->m_pWorldMatrix->GetPosition();
        for (int k = 0; k < 8; ++k) {
            const kmVector3 corner(at.x + ((k & 1) ? 4.5f : -4.5f), at.y + ((k & 2) ? 4.5f : -4.5f),
                                   at.z + ((k & 4) ? 7.5f : 0.0f));
            float px = 0.0f, py = 0.0f;
            if (!ProjectToPicture(context, corner, px, py))
                continue;
            bx0 = std::min(bx0, static_cast<int>(px)), bx1 = std::max(bx1, static_cast<int>(px) + 1);
            by0 = std::min(by0, static_cast<int>(py)), by1 = std::max(by1, static_cast<int>(py) + 1);
        }
    }
    int moved = 0;
    for (int j = height / 6; j < height * 5 / 6; ++j)
        for (int i = width / 5; i < width * 9 / 10; ++i)
            if (i < bx0 || i > bx1 || j < by0 || j > by1)
                moved += ColourDifference(still[std::size_t(j) * width + i], later[std::size_t(j) * width + i]) > 30;
    EXPECT_EQ(moved, 0) << moved << " pixels of the ground changed with a still camera";
}

TEST_F(ParkDisplayPlayTest, TheHudStaysDrawnInFrontOfTheViewWhileTheStoreAndTheConstructionToolsAreOpen)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(10));
    m_Driver.MoveMouse(400, 300);
    ASSERT_TRUE(m_Driver.Step(2));
    int width = 0, height = 0;
    const std::vector<std::uint32_t> neutral = m_Driver.ReadFrame(width, height);
    ASSERT_EQ(static_cast<int>(neutral.size()), width * height);
    struct Box {
        float x0, y0, x1, y1;
    };
    auto box = [&](const char* name, Box& b) {
        koWidget* w = m_Driver.FindWidget(name);
        if (!w || !w->IsVisible())
            return false;
        b = {w->GetX(), w->GetY(), w->GetX() + w->GetWidth(), w->GetY() + w->GetHeight()};
        return true;
    };
    // The message lines draw nothing over the view while they are empty:
    // with the clock stopped and the camera settled (it eases toward its
    // goal), the picture is the same with their panel taken away.
    {
        koWidget* lines = m_Driver.FindWidget("MESSAGE_PANEL");
        ASSERT_TRUE(lines && lines->IsVisible());
        ASSERT_EQ(ParkInterface()->GetMessageLines()->GetLineCount(), 4);
        Clock()->Pause();
        const gscGraphicContext& context = *Park()->GetParkScene()->GetGraphicContext();
        for (int i = 0; i < 200; ++i) {
            const kmVector3 was = context.m_Camera.GetPosition();
            ASSERT_TRUE(m_Driver.Step());
            const kmVector3 now = context.m_Camera.GetPosition();
            if (std::fabs(now.x - was.x) + std::fabs(now.y - was.y) + std::fabs(now.z - was.z) < 1e-4f)
                break;
        }
        const std::vector<std::uint32_t> empty = m_Driver.ReadFrame(width, height);
        lines->Show(false);
        ASSERT_TRUE(m_Driver.Step(2));
        const std::vector<std::uint32_t> gone = m_Driver.ReadFrame(width, height);
        lines->Show(true);
        Clock()->Resume();
        ASSERT_TRUE(m_Driver.Step(2));
        int covered = 0;
        for (int y = int(lines->GetY()); y < int(lines->GetY() + lines->GetHeight()); ++y)
            for (int x = int(lines->GetX()); x < int(lines->GetX() + lines->GetWidth()); ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
                covered += ColourDifference(empty[i], gone[i]) > 12;
            }
        EXPECT_EQ(covered, 0) << "empty message lines cover the view";
    }
    // The HUD's panels; the minimap's picture follows the camera, so only
    // the first four are compared pixel for pixel.
    static const char* const kHud[] = {"GAUGE_PANEL", "TIME_PANEL", "RIGHT_PANEL", "NAVIGATION_PANEL", "MAP_PANEL"};
    constexpr int kCompared = 4;
    // The tools, each opened from the neutral screen (the kit through the
    // construction panel), with the panel it shows.
    struct Tool {
        const char* button;
        const char* then;
        const char* panel;
    };
    const Tool kTools[] = {{"OPEN_PURCHASE", nullptr, "DINO_ACHAT_SAVE_PANEL"},
                           {"OPEN_CONSTRUCTION", nullptr, "CONSTRUCTION_PANEL"},
                           {"OPEN_CONSTRUCTION", "OPEN_CONSTRUCTION_KIT", nullptr},
                           {"OPEN_TRANSPORT", nullptr, "CONSTRUCTION_ROAD_METRO_PANEL"},
                           {"OPEN_BUILDING", nullptr, "CONSTRUCTION_BUILDINGS_PANEL"}};
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.then ? tool.then : tool.button);
        ASSERT_TRUE(m_Driver.ClickWidget(tool.button));
        ASSERT_TRUE(m_Driver.Step(2));
        if (tool.then) {
            ASSERT_TRUE(m_Driver.ClickWidget(tool.then));
            ASSERT_TRUE(m_Driver.Step(2));
        }
        m_Driver.MoveMouse(400, 300);
        ASSERT_TRUE(m_Driver.Step(3));
        const std::vector<std::uint32_t> open = m_Driver.ReadFrame(width, height);
        ASSERT_EQ(open.size(), neutral.size());
        Box panel{};
        if (tool.panel) {
            ASSERT_TRUE(box(tool.panel, panel)) << tool.panel << " is not shown";
            // Inside the screen, clear of the HUD.
            EXPECT_GE(panel.x0, 0.0f);
            EXPECT_GE(panel.y0, 0.0f);
            EXPECT_LE(panel.x1, float(width));
            EXPECT_LE(panel.y1, float(height));
            for (const char* name : kHud) {
                Box hud{};
                ASSERT_TRUE(box(name, hud)) << name;
                EXPECT_TRUE(panel.x1 <= hud.x0 || hud.x1 <= panel.x0 || panel.y1 <= hud.y0 || hud.y1 <= panel.y0)
                    << tool.panel << " overlaps " << name;
            }
            // The panel is drawn over the view: its pixels are not the
            // world's.
            int changed = 0, total = 0;
            for (float y = panel.y0 + 4.0f; y < panel.y1 - 4.0f; y += 8.0f)
                for (float x = panel.x0 + 4.0f; x < panel.x1 - 4.0f; x += 8.0f, ++total) {
                    const std::size_t i = static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x);
                    changed += ColourDifference(open[i], neutral[i]) > 30;
                }
            EXPECT_GT(changed * 10, total * 8) << changed << " of " << total << " pixels of " << tool.panel;
            // Its buttons' labels read: light ink on the coloured buttons,
            // not the black a label without a colour of its own inherits.
            std::vector<koWidget*> pending{m_Driver.FindWidget(tool.panel)};
            while (!pending.empty()) {
                koWidget* widget = pending.back();
                pending.pop_back();
                if (!widget->IsVisible())
                    continue; // nor anything inside it: another tab's page
                for (krTreeNode* node : widget->GetChildren())
                    pending.push_back(static_cast<koWidget*>(node));
                if (widget->GetKind() == koKIND_BUTTON && widget->GetText() && !widget->GetText()->IsEmpty()) {
                    EXPECT_GT(LightInkOf(m_Driver, widget->GetName().GetText()), 8)
                        << widget->GetName().GetText() << " label does not read";
                }
            }
        }
        // Every HUD panel is still shown, and drawn as it was.
        for (int k = 0; k < 5; ++k) {
            const char* name = kHud[k];
            Box hud{};
            ASSERT_TRUE(box(name, hud)) << name << " hidden";
            if (k >= kCompared)
                continue;
            int same = 0, total = 0;
            for (float y = hud.y0 + 2.0f; y < hud.y1 - 2.0f; y += 5.0f)
                for (float x = hud.x0 + 2.0f; x < hud.x1 - 2.0f; x += 5.0f, ++total) {
                    const std::size_t i = static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x);
                    same += ColourDifference(open[i], neutral[i]) <= 30;
                }
            EXPECT_GT(same * 10, total * 9) << name << ": " << same << " of " << total << " pixels as before";
        }
        ParkInterface()->ResetToNeutral();
        ASSERT_TRUE(m_Driver.Step(3));
    }
}

} // namespace
