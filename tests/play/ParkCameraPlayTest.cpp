// The park camera as a player meets it in a free game: from the view a game
// opens with, a dinosaur near the middle of the screen and the entrance gate
// are drawn large enough to be read without zooming in, and the view zoomed
// out as far as it goes still shows a large part of the island. Over the sea
// and zoomed in as far as it goes, the eye stays above the water. The
// cursor at a screen edge pans the view, and with Shift held turns or zooms
// it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "DISPLAY/Src/GraphPark/gpkLandscape.h"
#include "DISPLAY/Src/GraphPark/gpkTerrain.h"
#include "DISPLAY/Src/GraphPark/gpkWaterSurface.h"
#include "Port/dinput/DInput.h"
#include "Port/win32/Win32Input.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuActor/saPhenotype.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "VIEW/Src/Camera/camManager.h"
#include "VIEW/Src/ParkView/pvwPark3DRenderView.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "support/FramePixels.h"
#include "support/ParkPlay.h"

namespace {

class ParkCameraPlayTest : public ParkPlayFixture {
protected:
    gpkParkScene* Scene() const { return Park()->GetParkScene(); }
    const gscGraphicContext& Context() const { return *Scene()->GetGraphicContext(); }

    struct Box {
        int x0, y0, x1, y1;
        int Width() const { return x1 - x0 + 1; }
        int Height() const { return y1 - y0 + 1; }
    };

    // The picture rectangle of a world cube of the half side around the
    // point, clipped to the picture.
    Box Around(const kmVector3& at, float half) const
    {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int c = 0; c < 8; ++c) {
            const kmVector3 corner(at.x + ((c & 1) ? half : -half), at.y + ((c & 2) ? half : -half),
                                   at.z + ((c & 4) ? half : -half));
            float x = 0.0f, y = 0.0f;
            EXPECT_TRUE(ProjectToPicture(Context(), corner, x, y));
            x0 = std::min(x0, x), y0 = std::min(y0, y);
            x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
        return {std::max(0, int(x0)), std::max(0, int(y0)), std::min(799, int(x1)), std::min(599, int(y1))};
    }

    // The extent of what the element draws (its shadow left out) within the
    // search rectangle: the pixels that change when it is switched on. The
    // rectangle keeps out a fence post far off whose pixel may flicker
    // between two frames. Width -1 when nothing changed.
    Box DrawnExtent(gscElement& element, const Box& search)
    {
        Scene()->GetGraphicContext()->m_bShadows = false;
        element.m_bEnabled = false;
        EXPECT_TRUE(m_Driver.Step(2));
        int width = 0, height = 0;
        const std::vector<std::uint32_t> bare = m_Driver.ReadFrame(width, height);
        element.m_bEnabled = true;
        EXPECT_TRUE(m_Driver.Step(2));
        const std::vector<std::uint32_t> drawn = m_Driver.ReadFrame(width, height);
        Scene()->GetGraphicContext()->m_bShadows = true;
        Box box{width, height, -2, -2};
        if (drawn.size() != bare.size() || static_cast<int>(drawn.size()) != width * height)
            return box;
        for (int y = search.y0; y <= search.y1 && y < height; ++y)
            for (int x = search.x0; x <= search.x1 && x < width; ++x)
                if (ColourDifference(drawn[std::size_t(y) * width + x], bare[std::size_t(y) * width + x]) > 60) {
                    box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
                    box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
                }
        return box;
    }

    // Holds a navigation button down until the camera's zoom reaches the
    // value, then lets it go and steps until the view has settled.
    bool HoldUntilZoom(const char* button, float zoom)
    {
        camManager& camera = ParkInterface()->GetCameraManager();
        const bool reached =
            HoldButtonUntil(button, 3000, [&] { return std::fabs(camera.GetRecord().m_Zoom - zoom) < 1e-4f; });
        // The far view eases in softly; near enough when the eye moves
        // less than a hundredth of a unit in a frame.
        kmVector3 last = Context().m_Camera.GetPosition();
        for (int i = 0; i < 1000 && reached; ++i) {
            if (!m_Driver.Step())
                return false;
            const kmVector3 eye = Context().m_Camera.GetPosition();
            const kmVector3 moved(eye.x - last.x, eye.y - last.y, eye.z - last.z);
            if (moved.Dot(moved) < 1.0e-4f)
                return true;
            last = eye;
        }
        return false;
    }
};

} // namespace

TEST_F(ParkCameraPlayTest, TheOpeningViewShowsADinosaurAndTheGateLargeAndTheFarthestMuchOfTheIsland)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(StepUntilTheCameraRests());
    Clock()->Pause();

    // The entrance gate the free game starts with, at the far end of its
    // road: its towers and arch stand out across the road.
    trsBuilding* gate = nullptr;
    for (trsBuilding* b : Park()->GetWorld()->GetBuildings())
        if (b->GetBuilding() && b->GetBuilding()->GetCategory() == 10)
            gate = b;
    ASSERT_NE(gate, nullptr) << "the free game has no entrance";
    gscElement* gateElement = gscElement::Of(gate->GetSceneElement());
    ASSERT_TRUE(gateElement && gateElement->m_pWorldMatrix);
    const Box gateDrawn = DrawnExtent(*gateElement, Around(gateElement->m_pWorldMatrix->GetPosition(), 8.0f));
    ASSERT_GT(gateDrawn.Width(), 0) << "the entrance is not drawn";
    EXPECT_GE(gateDrawn.Width(), 40) << "the entrance is a speck at the end of its road (" << gateDrawn.Width() << " x "
                                     << gateDrawn.Height() << " pixels)";

    // A Trike held still under the middle of the view, standing across it,
    // in an enclosure.
    float ground[3];
    ASSERT_TRUE(Scene()->Pick(400, 300, ground));
    const std::int32_t cx = static_cast<std::int32_t>(ground[0]), cy = static_cast<std::int32_t>(ground[1]);
    ASSERT_NE(Park()->GetWorld()->CreateFence(0, cx - 24, cy - 24, cx + 24, cy + 24), nullptr);
    saGenotype genotype;
    genotype.LoadFile("DATA\\Design\\Scenario\\Genotype\\Trike.gen");
    trsDinosaur* trike = Park()->GetWorld()->CreateDinosaur(genotype);
    ASSERT_TRUE(trike && trike->GetDinosaur());
    const kmVector3 eye = Context().m_Camera.GetPosition();
    const float away[2] = {float(cx) - eye.x, float(cy) - eye.y};
    const float across = std::hypot(away[0], away[1]);
    ASSERT_GT(across, 0.0f);
    const float heading[2] = {-away[1] / across, away[0] / across};
    trike->GetDinosaur()->SetCell(cx, cy, heading);
    Clock()->Resume();
    ASSERT_TRUE(m_Driver.Step(3));
    Clock()->Pause();
    m_Driver.MoveMouse(60, 120);
    ASSERT_TRUE(StepUntilTheCameraRests());

    // Its length on the screen, looked for around the box of its design
    // length where it stands: about a hundred pixels of the 800, a beast a
    // player reads at a glance (from the old view it was a fifty-pixel
    // sliver).
    gscElement* element = gscElement::Of(trike->GetSceneElement());
    ASSERT_TRUE(element && element->m_pWorldMatrix);
    const float length = float(trike->GetDinosaur()->GetPhenotype().m_Length) * 0.01f;
    ASSERT_GT(length, 5.0f);
    const Box trikeDrawn = DrawnExtent(*element, Around(element->m_pWorldMatrix->GetPosition(), length));
    ASSERT_GT(trikeDrawn.Width(), 0) << "the Trike is not drawn";
    const std::string size = std::to_string(trikeDrawn.Width()) + " x " + std::to_string(trikeDrawn.Height()) +
                             " pixels for " + std::to_string(length) + " units";
    EXPECT_GE(trikeDrawn.Width(), 80) << "the Trike is small from the opening view: " << size;
    EXPECT_LE(trikeDrawn.Width(), 130) << "the opening view is so near it shows little of the park: " << size;

    // Zoomed out all the way: the ground seen across the middle of the view
    // spans a good half of the island's 1024 units, and the top of the view
    // reaches far beyond its middle.
    ASSERT_TRUE(HoldUntilZoom("NAVIGATION_DEZOOM", 1.0f)) << "the zoom never reached its farthest";
    float left[3], right[3], middle[3], top[3];
    ASSERT_TRUE(Scene()->Pick(4, 300, left));
    ASSERT_TRUE(Scene()->Pick(796, 300, right));
    ASSERT_TRUE(Scene()->Pick(400, 300, middle));
    ASSERT_TRUE(Scene()->Pick(400, 40, top));
    EXPECT_GT(std::hypot(right[0] - left[0], right[1] - left[1]), 400.0f);
    EXPECT_GT(std::hypot(top[0] - middle[0], top[1] - middle[1]), 200.0f);
}

TEST_F(ParkCameraPlayTest, ZoomedInOverTheSeaTheEyeStaysAboveTheWater)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(StepUntilTheCameraRests());
    const gpkLandscape* landscape = Scene()->GetLandscape();
    ASSERT_TRUE(landscape && landscape->GetWater());
    const float water = landscape->GetWater()->GetWaterLevel();
    ASSERT_GT(water, 0.0f) << "the island's sea lies at 0";

    // The deepest sea of the island's edge: the place whose sea bed, all
    // round it within the camera's nearest distance (10), lies lowest.
    const kgHeightmap* map = Scene()->GetHeightmap();
    ASSERT_NE(map, nullptr);
    float sea[2] = {0.0f, 0.0f}, deepest = 1.0e9f;
    for (float y = 24.0f; y <= 1000.0f; y += 16.0f)
        for (float x = 24.0f; x <= 1000.0f; x += 16.0f) {
            float highest = -1.0e9f;
            for (float dy = -16.0f; dy <= 16.0f; dy += 4.0f)
                for (float dx = -16.0f; dx <= 16.0f; dx += 4.0f)
                    highest = std::max(highest, gpkTerrainHeight(map, x + dx, y + dy));
            if (highest < deepest) {
                deepest = highest;
                sea[0] = x;
                sea[1] = y;
            }
        }
    // Nearest, the eye stands 3 above what it looks at: below the water
    // when it rests on the sea bed.
    ASSERT_LT(deepest + 3.0f, water) << "no sea deeper than the camera's nearest height";

    // Scrolled over the sea (as a click on the map does) and zoomed in as
    // far as the zoom goes.
    ParkInterface()->GetRenderView()->GoTo(sea[0], sea[1]);
    ASSERT_TRUE(StepUntilTheCameraRests());
    ASSERT_TRUE(HoldUntilZoom("NAVIGATION_ZOOM", 0.0f)) << "the zoom never reached its nearest";
    const kmVector3 eye = Context().m_Camera.GetPosition();
    EXPECT_LT(std::hypot(eye.x - sea[0], eye.y - sea[1]), 40.0f) << "the camera is not over the sea";
    EXPECT_GT(eye.z, water + 1.0f) << "the eye sinks under the water (" << water << ") to " << eye.z
                                   << " over a sea bed at " << deepest;
}

// The cursor at a screen edge pans the view; with Shift held it turns the
// view at the left and right edges and zooms at the top and bottom ones
// instead, and the view does not pan.
TEST_F(ParkCameraPlayTest, ShiftAtAScreenEdgeTurnsOrZoomsTheViewInsteadOfPanningIt)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(StepUntilTheCameraRests());
    camManager& camera = ParkInterface()->GetCameraManager();
    const port::HWND window = m_Driver.GetApplication()->GetMainWindowHandle();
    const struct {
        const char* edge;
        int x, y;
        bool shift;
        int turn, zoom; // the sign of the change of the angle and of the zoom
    } cases[] = {
        {"left", 0, 300, false, 0, 0},    {"left", 0, 300, true, 1, 0}, {"right", 799, 300, true, -1, 0},
        {"bottom", 400, 599, true, 0, 1}, {"top", 400, 0, true, 0, -1}, {"right", 799, 300, false, 0, 0},
    };
    const auto sign = [](float v) { return v > 1e-4f ? 1 : v < -1e-4f ? -1 : 0; };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "the " << c.edge << " edge" << (c.shift ? " with Shift" : ""));
        const UndrawnFrames undrawn(m_Driver);
        m_Driver.MoveMouse(400, 300);
        if (c.shift) {
            ASSERT_TRUE(port::win32::InjectKey(window, port::DIK_LSHIFT, true));
        }
        ASSERT_TRUE(m_Driver.StepWithoutDrawing(2));
        const camSaveRecord before = camera.GetRecord();
        m_Driver.MoveMouse(c.x, c.y);
        ASSERT_TRUE(m_Driver.StepWithoutDrawing(12));
        m_Driver.MoveMouse(400, 300);
        const camSaveRecord after = camera.GetRecord();
        if (c.shift) {
            ASSERT_TRUE(port::win32::InjectKey(window, port::DIK_LSHIFT, false));
        }
        ASSERT_TRUE(m_Driver.StepWithoutDrawing(2));
        EXPECT_EQ(sign(after.m_RotationGoal[2] - before.m_RotationGoal[2]), c.turn)
            << before.m_RotationGoal[2] << " to " << after.m_RotationGoal[2];
        EXPECT_EQ(sign(after.m_Zoom - before.m_Zoom), c.zoom) << before.m_Zoom << " to " << after.m_Zoom;
        const float panned =
            std::hypot(after.m_LookAtGoal[0] - before.m_LookAtGoal[0], after.m_LookAtGoal[1] - before.m_LookAtGoal[1]);
        if (c.shift)
            EXPECT_LT(panned, 1e-3f) << "the view panned";
        else
            EXPECT_GT(panned, 1.0f) << "the view did not pan";
    }
}
