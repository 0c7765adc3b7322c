// The park's strategy camera: panning, turning and zooming by keys and
// screen edges, the bounds, following and flying to a point, the ground
// under the camera, the lock, the tuning file and the saved record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "VIEW/BaseView/bvwTestSupport.h"
#include "VIEW/Src/Camera/camManager.h"
#include "VIEW/Src/Camera/camSwitcher.h"
#include "core/krMem.h"
#include "core/krMemoryStream.h"
#include "graph/kgHeightmap.h"

namespace {

constexpr float kPi = 3.14159265f;

// The camera takes its shift source as a plain function pointer, which cannot carry test state,
// hence a global. SetUp resets it so that one test's shift does not reach the next.
bool g_Shift = false;
bool Shift() { return g_Shift; }

// A height map of w x h samples, all at the given stored value.
class TestMap : public kgHeightmap {
public:
    TestMap(std::uint32_t w, std::uint32_t h, std::uint16_t value)
    {
        m_Width = w;
        m_Height = h;
        // The width is widened before multiplying, so the element count is not computed in 32
        // bits.
        m_pSamples = krNEW_ARRAY(krMEM_SLOT_DEFAULT, std::uint16_t, static_cast<std::size_t>(w) * h);
        for (std::uint32_t i = 0; i < w * h; ++i)
            m_pSamples[i] = value;
    }
    // Stored samples are in 1/256 of a world unit: 256 reads as height 1 and 2560 as height 10.
    // The coordinates must lie on the map.
    void Set(std::uint32_t x, std::uint32_t y, std::uint16_t value) { *GetCell(x, y) = value; }
};

// The camera reads mouse, lock and keys through pointers to this fixture's members, so a test
// changes them directly and the next Update sees the change. The members therefore have to outlive
// the camera.
class CameraTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        bvwtest::RecordWarnings(*m_pRegistry);
        g_Shift = false;
        m_pCamera = std::make_unique<camSwitcher>(Inputs(), 0.0f, camSettings{});
        // With 800 by 600 pixels the last column is x = 799 and the last row y = 599, which the
        // edge cases below rely on.
        m_pCamera->SetScreenSize(800, 600);
        m_pCamera->SetShiftSource(&Shift);
    }
    void TearDown() override
    {
        // The camera goes before the engine fixture that it was built on is torn down.
        m_pCamera.reset();
        EngineTest::TearDown();
    }
    camInputs Inputs()
    {
        camInputs inputs;
        inputs.m_pMouse = m_Mouse;
        inputs.m_pLock = &m_Lock;
        inputs.m_pKeys = &m_Keys;
        return inputs;
    }
    // The look-at point at (100, 100, 0) and the eye 10 further along x, so
    // that the camera looks toward -x; zoom 0.
    void PlaceLookingTowardMinusX()
    {
        const float lookAt[3] = {100.0f, 100.0f, 0.0f};
        const float eye[3] = {110.0f, 100.0f, 3.0f};
        // SetBoth writes the goal and the current value together, so no easing is left over to
        // disturb the next update.
        m_pCamera->GetLookAtSmoother().SetBoth(lookAt);
        m_pCamera->GetEyeSmoother().SetBoth(eye);
        m_pCamera->SetZoom(0.0f);
    }
    const float* Goal() { return m_pCamera->GetLookAtSmoother().m_Goal; }
    // The flag stays set until someone clears it. Tests that drive a bare camSwitcher call
    // m_Keys.Clear() after the update, while camManager clears its own keys during Update.
    void Press(int key) { m_Keys.m_Keys[key] = 1; }

    // A mouse at (-1, -1) lies outside the screen and touches no edge, so it neither pans nor
    // turns the camera.
    std::int32_t m_Mouse[2] = {-1, -1};
    std::uint8_t m_Lock = 0;
    camKeyFlags m_Keys;
    std::unique_ptr<camSwitcher> m_pCamera;
};

// Reports a position that the test can change between updates, and that is available at each call.
class Target : public camFollowTarget {
public:
    bool GetWorldPosition(float out[3]) const override
    {
        std::memcpy(out, m_Position, sizeof m_Position);
        return true;
    }
    float m_Position[3] = {300.0f, 400.0f, 7.0f};
};

} // namespace

TEST(camRangeTest, InterpolatesWithTheFactorHeldWithinZeroAndOne)
{
    const camRange range{2.0f, 10.0f};
    // Inside the range the result is linear: at 0.25 it is 2 + 0.25 * 8 = 4. Factors of -1 and 3
    // give the ends 2 and 10 instead of running past them.
    const struct {
        float t, expected;
    } cases[] = {{-1.0f, 2.0f}, {0.0f, 2.0f}, {0.25f, 4.0f}, {1.0f, 10.0f}, {3.0f, 10.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(range.Interp(c.t), c.expected) << c.t;

    // Each axis eases by hardness x dt, held within [0, 1].
    camSmoothVector v;
    const float goal[3] = {10.0f, 10.0f, 10.0f};
    v.SetGoal(goal);
    v.m_Hardness[0] = camRange{5.0f, 5.0f};
    v.m_Hardness[1] = camRange{0.0f, 10.0f};
    v.m_Hardness[2] = camRange{1000.0f, 1000.0f};
    // The second argument picks the hardness within each range. At 0.5 the first two axes both get
    // 5, and 5 * 0.1 moves them halfway, from 0 to 5. The third gets 1000 * 0.1 = 100, which is
    // held to 1, so it lands on the goal without overshooting.
    v.Step(0.1f, 0.5f);
    EXPECT_FLOAT_EQ(v.m_Current[0], 5.0f);
    EXPECT_FLOAT_EQ(v.m_Current[1], 5.0f);
    EXPECT_FLOAT_EQ(v.m_Current[2], 10.0f);
}

TEST_F(CameraTest, KeysAndScreenEdgesPanAlongAndAcrossTheViewByTheSpeedOfTheZoom)
{
    // Looking toward -x: forward is (-1, 0), left (0, -1), right (0, 1).
    const struct {
        // A key of -1 means that none is pressed. The row with y = 1 still pans, so the upper edge
        // is wider than a single pixel row; the last two rows, mid-screen and off-screen, must not
        // move anything.
        int key;
        std::int32_t mouseX, mouseY;
        float dx, dy;
    } cases[] = {
        {camKEY_LEFT, -1, -1, 0.0f, -1.0f}, {camKEY_RIGHT, -1, -1, 0.0f, 1.0f}, {camKEY_UP, -1, -1, -1.0f, 0.0f},
        {camKEY_DOWN, -1, -1, 1.0f, 0.0f},  {-1, 0, 300, 0.0f, -1.0f},          {-1, 799, 300, 0.0f, 1.0f},
        {-1, 400, 1, -1.0f, 0.0f},          {-1, 400, 599, 1.0f, 0.0f},         {-1, 400, 300, 0.0f, 0.0f},
        {-1, -1, -1, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // Each case moves the goal, so the camera is put back to (100, 100) before the next one.
        PlaceLookingTowardMinusX();
        if (c.key >= 0)
            Press(c.key);
        m_Mouse[0] = c.mouseX;
        m_Mouse[1] = c.mouseY;
        m_pCamera->Update(0.02f);
        m_Keys.Clear();
        // MoveSpeedMin per frame at zoom 0, whatever the step.
        EXPECT_NEAR(Goal()[0], 100.0f + c.dx, 1e-4f) << c.key << " " << c.mouseX << "," << c.mouseY;
        EXPECT_NEAR(Goal()[1], 100.0f + c.dy, 1e-4f) << c.key << " " << c.mouseX << "," << c.mouseY;
        // Panning must leave the view angle alone, or the directions in the table would change
        // from one case to the next.
        EXPECT_FLOAT_EQ(m_pCamera->GetAngleGoal(), 0.0f);
    }
    // At zoom 1 the step is MoveSpeedMax.
    PlaceLookingTowardMinusX();
    m_pCamera->SetZoom(1.0f);
    Press(camKEY_UP);
    m_pCamera->Update(0.02f);
    // The forward step at zoom 1 is 20 units toward -x: 100 - 20 = 80.
    EXPECT_NEAR(Goal()[0], 80.0f, 1e-3f);
}

TEST_F(CameraTest, WithShiftTheEdgesTurnAndZoomAsTheRotateKeysDo)
{
    const float turn = 0.5f * kPi / 2.0f; // half a second at pi/2 per second
    // The zoom step is the half second times the progress speed at zoom 0.5. That speed is 0.125,
    // midway between 0.05 at zoom 0 and 0.2 at zoom 1, so the zoom changes by 0.0625. Unlike
    // panning, both turning and zooming scale with the time step.
    const struct {
        int key;
        std::int32_t mouseX, mouseY;
        bool shift;
        float angle, zoom;
    } cases[] = {
        {camKEY_ROTATE_LEFT, -1, -1, false, turn, 0.5f},
        {camKEY_ROTATE_RIGHT, -1, -1, false, -turn, 0.5f},
        {camKEY_ROTATE_DOWN, -1, -1, false, 0.0f, 0.5f + 0.5f * 0.125f},
        {camKEY_ROTATE_UP, -1, -1, false, 0.0f, 0.5f - 0.5f * 0.125f},
        {-1, 0, 300, true, turn, 0.5f},
        {-1, 799, 300, true, -turn, 0.5f},
        {-1, 400, 599, true, 0.0f, 0.5f + 0.5f * 0.125f},
        {-1, 400, 0, true, 0.0f, 0.5f - 0.5f * 0.125f},
    };
    for (const auto& c : cases) {
        PlaceLookingTowardMinusX();
        m_pCamera->SetZoom(0.5f);
        // The turn is measured from the goal at the start of the case, so the result does not
        // depend on what earlier cases left behind.
        const float start = m_pCamera->GetAngleGoal();
        g_Shift = c.shift;
        if (c.key >= 0)
            Press(c.key);
        m_Mouse[0] = c.mouseX;
        m_Mouse[1] = c.mouseY;
        m_pCamera->Update(0.5f);
        m_Keys.Clear();
        EXPECT_NEAR(m_pCamera->GetAngleGoal() - start, c.angle, 1e-5f) << c.key << " " << c.mouseX;
        EXPECT_NEAR(m_pCamera->GetZoom(), c.zoom, 1e-5f) << c.key << " " << c.mouseX;
        // Turning and zooming leave the point looked at in place.
        EXPECT_NEAR(Goal()[0], 100.0f, 1e-4f);
        EXPECT_NEAR(Goal()[1], 100.0f, 1e-4f);
    }
}

TEST_F(CameraTest, TheZoomGrowsFasterWhenFarAndStopsAtItsEnds)
{
    // Holds a key for one update of the given length, then releases it, since the bare camera
    // leaves the flags set.
    auto hold = [this](int key, float step) {
        Press(key);
        m_pCamera->Update(step);
        m_Keys.Clear();
    };
    m_pCamera->SetZoom(0.0f);
    hold(camKEY_ROTATE_DOWN, 1.0f);
    // The speed is taken at the zoom before the step: from 0 it is 0.05 per second, so one second
    // gives 0.05.
    EXPECT_NEAR(m_pCamera->GetZoom(), 0.05f, 1e-6f);
    // The speed rises with the zoom, so with steps of 0.1 seconds it takes roughly 90 of them to
    // reach 1. The rest push against the upper end and must not pass it.
    for (int i = 0; i < 200; ++i)
        hold(camKEY_ROTATE_DOWN, 0.1f);
    EXPECT_FLOAT_EQ(m_pCamera->GetZoom(), 1.0f);
    hold(camKEY_ROTATE_UP, 1.0f);
    // From the far end the speed is 0.2 per second, four times that at the near end: 1 - 0.2 =
    // 0.8.
    EXPECT_NEAR(m_pCamera->GetZoom(), 0.8f, 1e-6f);
    m_pCamera->SetZoom(0.0f);
    hold(camKEY_ROTATE_UP, 1.0f);
    // Without the lower limit this step would give -0.05.
    EXPECT_FLOAT_EQ(m_pCamera->GetZoom(), 0.0f);
}

TEST_F(CameraTest, ThePointLookedAtStaysWithinTheBoundsAndTheEyeFollowsIt)
{
    // The first two points lie outside: x = 5000 is held to 1274, and -900 to -250 on both axes.
    // The third lies inside and passes unchanged. Each axis is held on its own, so y = 300
    // survives while x is cut.
    const struct {
        float x, y, ex, ey;
    } cases[] = {
        {5000.0f, 300.0f, 1274.0f, 300.0f}, {-900.0f, -900.0f, -250.0f, -250.0f}, {600.0f, 700.0f, 600.0f, 700.0f}};
    for (const auto& c : cases) {
        // The request takes effect in the next Update, which is why the goal is checked after one.
        m_pCamera->RequestGoTo(c.x, c.y);
        m_pCamera->Update(0.02f);
        EXPECT_FLOAT_EQ(Goal()[0], c.ex);
        EXPECT_FLOAT_EQ(Goal()[1], c.ey);
    }
    // Settled, the eye stands DistanceMin along the view angle from the point
    // and ElevationMin above it.
    m_pCamera->SetZoom(0.0f);
    // Fifteen simulated seconds, enough for the easing to come within the tolerances below.
    for (int i = 0; i < 300; ++i)
        m_pCamera->Update(0.05f);
    EXPECT_NEAR(m_pCamera->GetLookAt()[0], 600.0f, 1e-2f);
    // The view angle is 0, so the distance of 10 lies wholly along x: 600 + 10 = 610, with y
    // unchanged.
    EXPECT_NEAR(m_pCamera->GetEye()[0], 610.0f, 1e-2f);
    EXPECT_NEAR(m_pCamera->GetEye()[1], 700.0f, 1e-2f);
    EXPECT_NEAR(m_pCamera->GetEye()[2], 3.0f, 1e-3f);
    // A settled camera no longer reports movement, even though Update still runs.
    EXPECT_FALSE(m_pCamera->HasMoved());
}

TEST_F(CameraTest, TheGroundUnderTheCameraIsBilinearAndZeroOffTheMap)
{
    // The four samples set below read as heights 1, 2, 3 and 4. The middle of that cell is their
    // mean, 2.5.
    TestMap map(3, 3, 0);
    map.Set(0, 0, 256);
    map.Set(1, 0, 512);
    map.Set(0, 1, 768);
    map.Set(1, 1, 1024);
    // The scale turns world units into samples: (1, 1) at 0.5 is sample position (0.5, 0.5), again
    // 2.5. The huge value and NAN have to be rejected before they become an index, because
    // converting them to an integer is undefined in C++.
    const struct {
        float x, y, scale, expected;
    } cases[] = {
        {0.0f, 0.0f, 1.0f, 1.0f},  {0.5f, 0.0f, 1.0f, 1.5f},  {0.0f, 0.5f, 1.0f, 2.0f}, {0.5f, 0.5f, 1.0f, 2.5f},
        {1.0f, 1.0f, 0.5f, 2.5f},  {-1.5f, 0.5f, 1.0f, 0.0f}, {2.0f, 0.5f, 1.0f, 0.0f}, {0.5f, 2.5f, 1.0f, 0.0f},
        {1e30f, 0.0f, 1.0f, 0.0f}, {NAN, 0.0f, 1.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(camGroundHeight(&map, c.scale, c.x, c.y), c.expected) << c.x << "," << c.y;
    // Without a map the ground counts as height 0.
    EXPECT_FLOAT_EQ(camGroundHeight(nullptr, 1.0f, 0.5f, 0.5f), 0.0f);
}

TEST_F(CameraTest, OverRaisedGroundTheEyeSettlesAboveTheHigherOfGroundAndFloor)
{
    // Ground 10 everywhere (stored 2560), cells of 4 world units.
    TestMap map(300, 300, 2560);
    // With the floor at 0 the ground of 10 wins, and with the floor at 20 the floor wins. The eye
    // settles 3 above whichever is higher: 13 and 23.
    const struct {
        float floor, lookAtZ, eyeZ;
    } cases[] = {{0.0f, 10.0f, 13.0f}, {20.0f, 20.0f, 23.0f}};
    for (const auto& c : cases) {
        m_pCamera->SetHeightmap(&map, 0.25f);
        m_pCamera->SetFloor(c.floor);
        m_pCamera->SetZoom(0.0f);
        // At scale 0.25 this is sample (100, 100), well inside the 300 by 300 map, so the eye
        // beside it is over raised ground as well.
        m_pCamera->RequestGoTo(400.0f, 400.0f);
        for (int i = 0; i < 300; ++i)
            m_pCamera->Update(0.05f);
        EXPECT_NEAR(m_pCamera->GetLookAt()[2], c.lookAtZ, 1e-2f) << c.floor;
        EXPECT_NEAR(m_pCamera->GetEye()[2], c.eyeZ, 1e-2f) << c.floor;
    }
}

TEST_F(CameraTest, AFollowedObjectLeadsUntilTheFirstKeyOrEdgeAndGoToStopsFollowing)
{
    Target target;
    // This test uses the manager's own camera and inputs; the fixture's m_pCamera is not involved.
    camManager manager(nullptr, 0.0f, nullptr);
    camSwitcher& camera = *manager.GetSwitcher();
    camera.SetScreenSize(800, 600);
    // g_Shift is false here, so touching an edge pans rather than turns.
    camera.SetShiftSource(&Shift);
    manager.Follow(&target);
    manager.Update(0.02f);
    EXPECT_FLOAT_EQ(camera.GetLookAtSmoother().m_Goal[0], 300.0f);
    // While following, the height of the goal comes from the object, 7, and not from the ground.
    EXPECT_FLOAT_EQ(camera.GetLookAtSmoother().m_Goal[2], 7.0f);
    target.m_Position[0] = 320.0f;
    manager.Update(0.02f);
    EXPECT_FLOAT_EQ(camera.GetLookAtSmoother().m_Goal[0], 320.0f);

    // An edge scroll drops it; the object then moves on alone.
    manager.SetMousePosition(0, 300);
    manager.Update(0.02f);
    EXPECT_EQ(camera.GetFollowed(), nullptr);
    // The mouse has to leave the edge before the next update, otherwise the goal would go on
    // panning and could not be compared with the kept one.
    manager.SetMousePosition(400, 300);
    target.m_Position[0] = 500.0f;
    const float kept = camera.GetLookAtSmoother().m_Goal[0];
    manager.Update(0.02f);
    EXPECT_FLOAT_EQ(camera.GetLookAtSmoother().m_Goal[0], kept);

    // Go-to: following stops and the point goes to the ground there.
    manager.Follow(&target);
    manager.GoTo(700.0f, 650.0f);
    // Following ends at the call itself, whereas the new point is taken over by the Update after
    // it.
    EXPECT_EQ(camera.GetFollowed(), nullptr);
    manager.Update(0.02f);
    EXPECT_FLOAT_EQ(camera.GetLookAtSmoother().m_Goal[0], 700.0f);
    EXPECT_FLOAT_EQ(camera.GetLookAtSmoother().m_Goal[1], 650.0f);
    // There is no height map and the floor is 0, so the height falls from the object's 7 back to
    // 0.
    EXPECT_FLOAT_EQ(camera.GetLookAtSmoother().m_Goal[2], 0.0f);
}

TEST_F(CameraTest, KeysLastOneFrameOppositeKeysCancelAndTheLockHoldsEverything)
{
    camManager manager(nullptr, 0.0f, nullptr);
    camSwitcher& camera = *manager.GetSwitcher();
    camera.SetScreenSize(800, 600);
    // A manager that has not yet been updated reports a change.
    EXPECT_TRUE(manager.HasChanged());
    // Lets the starting glide die out, so that later differences come from the keys.
    for (int i = 0; i < 300; ++i)
        manager.Update(0.05f);
    const camSaveRecord settled = manager.GetRecord();

    manager.SetKey(camKEY_UP);
    manager.SetKey(camKEY_DOWN);
    // A pressed key counts as a change even though these two cancel each other out in the update
    // that follows.
    EXPECT_TRUE(manager.HasChanged());
    manager.Update(0.05f);
    EXPECT_NEAR(manager.GetRecord().m_LookAtGoal[0], settled.m_LookAtGoal[0], 1e-3f);
    EXPECT_NEAR(manager.GetRecord().m_LookAtGoal[1], settled.m_LookAtGoal[1], 1e-3f);

    manager.SetKey(camKEY_LEFT);
    manager.Update(0.05f);
    const camSaveRecord panned = manager.GetRecord();
    EXPECT_GT(
        std::hypot(panned.m_LookAtGoal[0] - settled.m_LookAtGoal[0], panned.m_LookAtGoal[1] - settled.m_LookAtGoal[1]),
        1.0f);
    // Update consumes the flags, so a key must be set again for each frame in which it is held.
    for (std::uint8_t key : manager.GetKeys().m_Keys)
        EXPECT_EQ(key, 0);
    manager.Update(0.05f);
    // No key was set for this frame, so the goal stays where the single press left it.
    EXPECT_FLOAT_EQ(manager.GetRecord().m_LookAtGoal[1], panned.m_LookAtGoal[1]);
    // The goal has stopped, but the current values are still easing toward it, which counts as
    // movement. This true value is also what the lock has to preserve below.
    EXPECT_TRUE(camera.HasMoved());

    // Locked: nothing moves, and the last moved report stays.
    manager.SetLock(true);
    // Taken while the camera is still easing. The bytewise comparison afterwards shows that the
    // lock stops the easing as well as the keys.
    float eye[3];
    manager.GetEyePosition(eye);
    for (int i = 0; i < 10; ++i) {
        manager.SetKey(camKEY_RIGHT);
        manager.SetKey(camKEY_ROTATE_DOWN);
        manager.Update(0.05f);
    }
    float still[3];
    manager.GetEyePosition(still);
    EXPECT_EQ(std::memcmp(eye, still, sizeof eye), 0);
    EXPECT_FLOAT_EQ(manager.GetRecord().m_Zoom, panned.m_Zoom);
    EXPECT_TRUE(camera.HasMoved());
    EXPECT_FLOAT_EQ(manager.GetRecord().m_LookAtGoal[1], panned.m_LookAtGoal[1]);
}

TEST_F(CameraTest, TheTuningFileGivesEveryValueAndWhatIsMissingReadsAsZero)
{
    const std::string full =
        "[Config1]\nMoveSpeedMin = 2\nMoveSpeedMax = 30\nProgressSpeedMin = 0.1\nProgressSpeedMax = 0.4\n"
        "RotationSpeedMin = 1\nRotationSpeedMax = 3\nElevationMin = 5\nElevationMax = 400\nDistanceMin = 12\n"
        "DistanceMax = 200\nTargetHardnessMin = 7\nTargetHardnessMax = 1\nPositionHardnessMin = 8\n"
        "PositionHardnessMax = 1.5\n";
    // The loaded flag also decides whether the file is written at all. A missing key or section
    // reads as 0 without a warning. A value that is not finite or is too large also becomes 0, but
    // with a warning, and Load still returns true because the file itself could be read.
    const struct {
        const char* name;
        std::string text;
        bool loaded;
        float moveMin, distanceMax, positionMax;
    } cases[] = {
        {"full.ini", full, true, 2.0f, 200.0f, 1.5f},
        {"partial.ini", "[Config1]\nMoveSpeedMin = 4\n", true, 4.0f, 0.0f, 0.0f},
        {"othersection.ini", "[Config2]\nMoveSpeedMin = 4\n", true, 0.0f, 0.0f, 0.0f},
        {"notanumber.ini", "[Config1]\nMoveSpeedMin = nan\nDistanceMax = inf\n", true, 0.0f, 0.0f, 0.0f},
        {"huge.ini", "[Config1]\nMoveSpeedMin = 3\nDistanceMax = 3e38\nPositionHardnessMax = -2e6\n", true, 3.0f, 0.0f,
         0.0f},
        {"missing.ini", "", false, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        const std::string path = (Scratch() / c.name).string();
        if (c.loaded)
            std::ofstream(path, std::ios::binary) << c.text;
        bvwtest::Warnings().clear();
        // Starts from the non-zero defaults, so a 0 afterwards shows that Load overwrites values
        // the file does not give.
        camSettings settings;
        EXPECT_EQ(settings.Load(path.c_str()), c.loaded) << c.name;
        EXPECT_EQ(bvwtest::Warned("camera tuning file cannot be read"), !c.loaded) << c.name;
        EXPECT_EQ(bvwtest::Warned("out of range"),
                  c.name == std::string("notanumber.ini") || c.name == std::string("huge.ini"))
            << c.name;
        EXPECT_FLOAT_EQ(settings.m_MoveSpeedMin, c.moveMin) << c.name;
        EXPECT_FLOAT_EQ(settings.m_DistanceMax, c.distanceMax) << c.name;
        EXPECT_FLOAT_EQ(settings.m_PositionHardnessMax, c.positionMax) << c.name;
    }

    // The switcher takes the file: the larger rotation speed, the ranges.
    const std::string path = (Scratch() / "full.ini").string();
    camSwitcher camera(Inputs(), 0.0f, path.c_str());
    // The file gives 1 and 3 for the rotation speed, and the camera turns at the larger one.
    EXPECT_FLOAT_EQ(camera.GetRotationSpeed(), 3.0f);
    EXPECT_FLOAT_EQ(camera.GetEyeSmoother().m_Hardness[0].m_Min, 8.0f);
    EXPECT_FLOAT_EQ(camera.GetLookAtSmoother().m_Hardness[1].m_Max, 1.0f);
    // The height axis keeps its own hardness of 1000 instead of the file's. With steps of a
    // millisecond or more the factor reaches 1, so the look-at height does not lag behind its
    // goal.
    EXPECT_FLOAT_EQ(camera.GetLookAtSmoother().m_Hardness[2].m_Min, 1000.0f);
    // Without a file the camera stands still.
    camSwitcher still(Inputs(), 0.0f, (Scratch() / "missing.ini").string().c_str());
    still.SetScreenSize(800, 600);
    const float before = still.GetLookAtSmoother().m_Goal[0];
    m_Keys.m_Keys[camKEY_LEFT] = 1;
    m_Keys.m_Keys[camKEY_ROTATE_DOWN] = 1;
    still.Update(0.5f);
    EXPECT_FLOAT_EQ(still.GetLookAtSmoother().m_Goal[0], before);
    // The starting zoom of 0.1 is unchanged, because a progress speed of 0 makes the held key move
    // nothing.
    EXPECT_FLOAT_EQ(still.GetZoom(), 0.1f);
    // The game's own file gives every value (a key missing would read as 0
    // and stop a part of the camera), and the far ends lie beyond the near.
    camSettings game;
    ASSERT_TRUE(game.Load(camSETTINGS_FILE));
    const float values[] = {game.m_MoveSpeedMin,        game.m_MoveSpeedMax,       game.m_ProgressSpeedMin,
                            game.m_ProgressSpeedMax,    game.m_RotationSpeedMin,   game.m_RotationSpeedMax,
                            game.m_ElevationMin,        game.m_ElevationMax,       game.m_DistanceMin,
                            game.m_DistanceMax,         game.m_TargetHardnessMin,  game.m_TargetHardnessMax,
                            game.m_PositionHardnessMin, game.m_PositionHardnessMax};
    for (float v : values)
        EXPECT_GT(v, 0.0f);
    EXPECT_GT(game.m_ElevationMax, game.m_ElevationMin);
    EXPECT_GT(game.m_DistanceMax, game.m_DistanceMin);
    EXPECT_GT(game.m_MoveSpeedMax, game.m_MoveSpeedMin);
}

// A park saved and loaded must save again to the same record, whatever the
// camera was doing: gliding over uneven ground to a point clicked on the
// minimap (the look-at height follows the ground under the point it
// passes), long after such a glide (the point never lands exactly on its
// goal), turning, or following a resident that stands above the ground. A
// camera saved before it ever ran (the campaigns' world files) keeps the
// goals it was built with.
TEST_F(CameraTest, ACameraLoadedBackSavesAgainTheRecordItWasLoadedFrom)
{
    TestMap map(300, 300, 0);
    for (std::uint32_t y = 0; y < 300; ++y)
        for (std::uint32_t x = 0; x < 300; ++x)
            map.Set(x, y, static_cast<std::uint16_t>((x * x * 7 + y * 13) % 6000));
    Target target;
    // Five frames are a sixth of a second, so the camera is saved while still easing; 400 frames
    // are over 13 seconds, long after the glide.
    const struct {
        const char* name;
        int frames;
        bool turn, follow;
    } cases[] = {
        {"mid-glide", 5, false, false},
        {"after the glide", 400, false, false},
        {"mid-turn", 5, true, false},
        {"following", 5, false, true},
    };
    constexpr float kFrame = 1.0f / 30.0f;
    for (const auto& c : cases) {
        camSwitcher camera(Inputs(), 2.0f, camSettings{});
        camera.SetHeightmap(&map, 0.25f);
        if (c.follow)
            camera.SetFollowed(&target);
        else
            camera.RequestGoTo(701.3f, 653.7f);
        for (int i = 0; i < c.frames; ++i) {
            // The keys are cleared after each frame, so the turn key has to be pressed again to
            // keep turning.
            if (c.turn)
                Press(camKEY_ROTATE_LEFT);
            camera.Update(kFrame);
            m_Keys.Clear();
        }
        krMemoryStream first;
        ASSERT_TRUE(camera.Save(first));

        // Loaded into the camera of the same park, which then runs on.
        camSwitcher loaded(Inputs(), 2.0f, camSettings{});
        loaded.SetHeightmap(&map, 0.25f);
        krMemoryStream in(first.GetBytes());
        ASSERT_TRUE(loaded.Load(in, camSAVE_CAMERA));
        // Runs without input, and each later frame must save the same bytes. Checking several
        // frames catches a value that drifts slowly as well as one that jumps on the first update.
        for (int frame = 0; frame < 3; ++frame) {
            loaded.Update(kFrame);
            krMemoryStream again;
            ASSERT_TRUE(loaded.Save(again));
            EXPECT_EQ(again.GetBytes(), first.GetBytes()) << c.name << ", frame " << frame;
        }
        // Loading sets goals and current values alike, so there is nothing left to ease.
        EXPECT_FALSE(loaded.HasMoved()) << c.name;
    }

    // Never updated: its goals must be saved as built and not first moved to the ground or the
    // bounds.
    camSwitcher built(Inputs(), 2.0f, camSettings{});
    built.SetHeightmap(&map, 0.25f);
    krMemoryStream record;
    ASSERT_TRUE(built.Save(record));
    float values[10];
    std::memcpy(values, record.GetBytes().data(), sizeof values);
    // Eye goal first, then look-at goal. The comparison covers these 24 bytes and leaves the other
    // four values of the record unchecked.
    const float goals[6] = {128.0f, 128.0f, 250.0f, 512.0f, 512.0f, 50.0f};
    EXPECT_EQ(std::memcmp(values, goals, sizeof goals), 0);
}

TEST_F(CameraTest, TheSavedRecordLoadsBackAndADamagedOneIsRefusedWithTheCameraKept)
{
    m_pCamera->RequestGoTo(600.0f, 500.0f);
    m_pCamera->SetZoom(0.4f);
    Press(camKEY_ROTATE_LEFT);
    m_pCamera->Update(0.3f);
    m_Keys.Clear();
    krMemoryStream saved;
    ASSERT_TRUE(m_pCamera->Save(saved));
    // Ten little-endian reals: eye goal, look-at goal, zoom, angle goal.
    ASSERT_EQ(saved.GetSize(), 40u);
    float record[10];
    std::memcpy(record, saved.GetBytes().data(), sizeof record);
    // Index 3 begins the look-at goal, index 6 is the zoom and index 9 the angle goal.
    EXPECT_FLOAT_EQ(record[3], 600.0f);
    EXPECT_FLOAT_EQ(record[4], 500.0f);
    EXPECT_FLOAT_EQ(record[6], 0.4f);
    EXPECT_FLOAT_EQ(record[9], m_pCamera->GetAngleGoal());

    // Twelve bytes are the three floats of a vector, compared bit for bit, so even the smallest
    // change to a camera that should have been left alone is noticed.
    auto same = [](camSwitcher& a, camSwitcher& b) {
        return std::memcmp(a.GetEyeSmoother().m_Goal, b.GetEyeSmoother().m_Goal, 12) == 0 &&
               std::memcmp(a.GetEyeSmoother().m_Current, b.GetEyeSmoother().m_Current, 12) == 0 &&
               std::memcmp(a.GetLookAtSmoother().m_Goal, b.GetLookAtSmoother().m_Goal, 12) == 0 &&
               a.GetZoom() == b.GetZoom() && a.GetAngleGoal() == b.GetAngleGoal() && a.GetAngle() == b.GetAngle();
    };
    camSwitcher loaded(Inputs(), 0.0f, camSettings{});
    krMemoryStream in(saved.GetBytes());
    ASSERT_TRUE(loaded.Load(in, camSAVE_CAMERA));
    // Load must consume exactly its 40 bytes, or whatever follows in a save would be read from the
    // wrong place.
    EXPECT_EQ(in.GetPosition(), 40u);
    krMemoryStream again;
    ASSERT_TRUE(loaded.Save(again));
    EXPECT_EQ(again.GetBytes(), saved.GetBytes());
    // Goals and current values both take the record: nothing eases in.
    EXPECT_EQ(std::memcmp(loaded.GetLookAtSmoother().m_Current, loaded.GetLookAtSmoother().m_Goal, 12), 0);
    // The saved camera was still turning. The loaded one stands at the angle that turn was heading
    // for.
    EXPECT_FLOAT_EQ(loaded.GetAngle(), m_pCamera->GetAngleGoal());

    // A save older than the record reads nothing.
    camSwitcher old(Inputs(), 0.0f, camSettings{});
    camSwitcher fresh(Inputs(), 0.0f, camSettings{});
    krMemoryStream oldIn(saved.GetBytes());
    // Succeeds without touching the stream, since an older save holds no camera record and the
    // next bytes belong to something else.
    EXPECT_TRUE(old.Load(oldIn, camSAVE_CAMERA - 1));
    EXPECT_EQ(oldIn.GetPosition(), 0u);
    EXPECT_TRUE(same(old, fresh));

    // Damaged records: cut short, or holding values no camera can have.
    std::vector<krMemoryStream::Bytes> damaged;
    // The cuts fall both between values and inside them: 12 keeps just the eye goal, 24 both
    // goals, 27 breaks the zoom apart, 36 lacks the last value and 39 a single byte.
    for (std::size_t cut : {0u, 3u, 12u, 24u, 27u, 36u, 39u})
        damaged.emplace_back(saved.GetBytes().begin(), saved.GetBytes().begin() + static_cast<long>(cut));
    // Three bad values at three places (eye x, zoom, angle goal) give nine records, sixteen with
    // the seven cuts. The last value is finite, so a check for NAN and infinity alone would let it
    // through.
    for (float bad : {NAN, INFINITY, -1.0e30f}) {
        for (std::size_t at : {0u, 6u, 9u}) {
            krMemoryStream::Bytes bytes = saved.GetBytes();
            std::memcpy(bytes.data() + at * 4, &bad, 4);
            damaged.push_back(bytes);
        }
    }
    for (const krMemoryStream::Bytes& bytes : damaged) {
        // Cleared for each record, so that each one has to raise its own warning.
        bvwtest::Warnings().clear();
        camSwitcher kept(Inputs(), 0.0f, camSettings{});
        krMemoryStream damagedIn(bytes);
        EXPECT_FALSE(kept.Load(damagedIn, camSAVE_CAMERA)) << bytes.size();
        // Compared with a camera that never loaded anything: a refused record must not leave part
        // of its values behind, even when the bad value comes last.
        EXPECT_TRUE(same(kept, fresh)) << bytes.size();
        EXPECT_TRUE(bvwtest::Warned("saved camera record")) << bytes.size();
    }
    // A zoom beyond its range is brought back into it.
    krMemoryStream::Bytes far = saved.GetBytes();
    const float zoom = 7.0f;
    // Byte 24 is the seventh value, the zoom. A moderate excess such as 7 is held to 1 and the
    // record accepted, while -1e30 in the same place is refused above.
    std::memcpy(far.data() + 24, &zoom, 4);
    krMemoryStream farIn(far);
    ASSERT_TRUE(loaded.Load(farIn, camSAVE_CAMERA));
    EXPECT_FLOAT_EQ(loaded.GetZoom(), 1.0f);
}
