// The park screen as the player meets it in a free game: the gauges show the
// money and the clock runs, the panels show their pictures, the camera keys
// and the navigation buttons move and turn the view, the pause key stops the
// clock, a click on a dinosaur selects it and the camera follows it, and the
// menu button asks before going back to the menu, where Yes leads. Each test
// starts the program once in a process of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SIMU/Src/SimuActor/saGenotype.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "Port/dinput/DInput.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/ParkView/pvwPark3DRenderView.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ParkView/pvwParkStateManager.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "krResident/src/wdSelectCtrl.h"
#include "overlay_widget/koWidget.h"
#include "support/ParkPlay.h"

namespace {

// DirectInput scan code of the P key (the pause key of the key map).
constexpr int kDikP = 0x19;

class ParkViewPlayTest : public ParkPlayFixture {
protected:
    std::string Text(const char* widget) const
    {
        koWidget* w = m_Driver.FindWidget(widget);
        if (!w)
            return "<missing>";
        const krStringW* text = w->GetText();
        return text ? WideToNarrow(*text).GetText() : "";
    }
    std::vector<std::uint32_t> Frame() const
    {
        int width = 0, height = 0;
        return m_Driver.ReadFrame(width, height);
    }
    static int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
    {
        int n = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); i += 7)
            n += (a[i] != b[i]);
        return n;
    }
};

} // namespace

TEST_F(ParkViewPlayTest, TheGaugesRunTheCameraMovesAndThePauseKeyStopsTheClock)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(10));
    // The money of the park and the clock, day 1.
    const spPark* park = Park()->GetSimulation()->GetPark();
    EXPECT_EQ(Text("BUDGET_AMOUNT"), std::to_string(const_cast<spPark*>(park)->GetFinance().m_Balance));
    EXPECT_EQ(Text("PARK_CURRENT_DAY"), "1");
    const std::string time = Text("PARK_CURRENT_TIME");
    ASSERT_EQ(time.size(), 5u) << time;
    EXPECT_EQ(time[2], ':');
    std::string later = time;
    for (int i = 0; i < 600 && later == time; ++i) {
        ASSERT_TRUE(m_Driver.Step());
        later = Text("PARK_CURRENT_TIME");
    }
    EXPECT_NE(later, time) << "the clock on screen does not advance";

    // The navigation panel's picture is on screen: the dark disc between its
    // buttons (12, 24, 18 in the picture).
    {
        int width = 0, height = 0;
        const std::vector<std::uint32_t> frame = m_Driver.ReadFrame(width, height);
        ASSERT_EQ(width, 800);
        const std::uint32_t disc = frame[static_cast<std::size_t>(470 + 62) * width + 640 + 78];
        EXPECT_NEAR(static_cast<int>((disc >> 16) & 0xFF), 12, 6) << std::hex << disc;
        EXPECT_NEAR(static_cast<int>((disc >> 8) & 0xFF), 24, 6) << std::hex << disc;
        EXPECT_NEAR(static_cast<int>(disc & 0xFF), 18, 6) << std::hex << disc;
    }

    // Panning: the point looked at moves to the right and the picture changes.
    camManager& camera = ParkInterface()->GetCameraManager();
    ASSERT_TRUE(m_Driver.Step(30));
    const std::vector<std::uint32_t> before = Frame();
    const camSaveRecord start = camera.GetRecord();
    for (int i = 0; i < 10; ++i)
        m_Driver.PressKey(port::DIK_RIGHT);
    ASSERT_TRUE(m_Driver.Step(30));
    const camSaveRecord panned = camera.GetRecord();
    const float moved =
        std::hypot(panned.m_LookAtGoal[0] - start.m_LookAtGoal[0], panned.m_LookAtGoal[1] - start.m_LookAtGoal[1]);
    EXPECT_GT(moved, 5.0f);
    EXPECT_NEAR(panned.m_RotationGoal[2], start.m_RotationGoal[2], 1e-6f);
    EXPECT_GT(Differing(before, Frame()), 100) << "the view did not change when panned";

    // Turning with the navigation button: the angle grows, the look-at
    // point stays.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(m_Driver.ClickWidget("NAVIGATION_TURNLEFT"));
    ASSERT_TRUE(m_Driver.Step(5));
    const camSaveRecord turned = camera.GetRecord();
    EXPECT_GT(turned.m_RotationGoal[2], panned.m_RotationGoal[2]);
    EXPECT_NEAR(turned.m_LookAtGoal[0], panned.m_LookAtGoal[0], 0.5f);

    // The pause key holds the clock and locks the camera until pressed again.
    m_Driver.PressKey(kDikP);
    ASSERT_TRUE(ParkInterface()->IsPausedByKey());
    const double paused = ParkTime();
    ASSERT_TRUE(m_Driver.Step(30));
    EXPECT_EQ(ParkTime(), paused);
    EXPECT_TRUE(m_Driver.FindWidget("DIALOG_BACKGROUND")->IsVisible());
    m_Driver.PressKey(kDikP);
    EXPECT_FALSE(ParkInterface()->IsPausedByKey());
    ASSERT_TRUE(m_Driver.Step(30));
    EXPECT_GT(ParkTime(), paused);
}

TEST_F(ParkViewPlayTest, AClickedDinosaurIsSelectedAndFollowedAndTheMenuButtonAsksFirst)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(30));
    // A dinosaur standing on the ground under the middle of the view.
    gpkParkScene* scene = Park()->GetParkScene();
    float ground[3];
    ASSERT_TRUE(scene->Pick(400, 300, ground));
    saGenotype genotype;
    genotype.LoadFile("DATA\\Design\\Scenario\\Genotype\\Trike.gen");
    trsDinosaur* dinosaur = Park()->GetWorld()->CreateDinosaur(genotype);
    ASSERT_NE(dinosaur, nullptr);
    ASSERT_NE(dinosaur->GetDinosaur(), nullptr);
    const float heading[2] = {1.0f, 0.0f};
    dinosaur->GetDinosaur()->m_Motion.Place(static_cast<std::int32_t>(ground[0]), static_cast<std::int32_t>(ground[1]),
                                            heading);
    // Held still, so that it is where it was put.
    m_Driver.GetApplication()->GetScheduler()->GetGameClock()->Pause();
    ASSERT_TRUE(m_Driver.Step(2));

    m_Driver.Click(400, 300);
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(ParkInterface()->GetStateManager()->GetCurrentID(), pvwSTATE_DINOSAUR_SELECTED);
    ASSERT_FALSE(g_pSelectCtrl->GetSelection().empty());
    EXPECT_EQ(g_pSelectCtrl->GetSelection().front().GetID(), dinosaur->GetID());
    EXPECT_TRUE(m_Driver.FindWidget("DINO_INFO_PANEL")->IsVisible());
    EXPECT_EQ(ParkInterface()->GetRenderView()->GetFollowTarget().GetID(), dinosaur->GetID());

    // The camera follows it: moved elsewhere, the point looked at goes along.
    // A few running frames carry the new place to its element; the last
    // frame, held still, lets the camera catch up with where it now stands.
    Clock()->Resume();
    const float to[2] = {ground[0] + 40.0f, ground[1] + 30.0f};
    dinosaur->GetDinosaur()->m_Motion.Place(static_cast<std::int32_t>(to[0]), static_cast<std::int32_t>(to[1]),
                                            heading);
    ASSERT_TRUE(m_Driver.Step(3));
    Clock()->Pause();
    ASSERT_TRUE(m_Driver.Step(2));
    const camSaveRecord following = ParkInterface()->GetCameraManager().GetRecord();
    float followed[3];
    ASSERT_TRUE(ParkInterface()->GetRenderView()->GetFollowTarget().GetWorldPosition(followed));
    EXPECT_NEAR(following.m_LookAtGoal[0], followed[0], 1.0f);
    EXPECT_NEAR(following.m_LookAtGoal[1], followed[1], 1.0f);

    m_Driver.GetApplication()->GetScheduler()->GetGameClock()->Resume();
    ASSERT_TRUE(m_Driver.Step(2));

    // The menu button asks first: the question is up and the park goes on.
    ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_MENU_EXIT_ICON"));
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_TRUE(m_Driver.FindWidget("REQUEST_PANEL")->IsVisible());
    EXPECT_EQ(m_Driver.GetMode(), vwmMODE_PARK);
    // Yes: back to the main menu.
    ASSERT_TRUE(m_Driver.ClickWidget("REQUEST_VALIDATE_ICON"));
    for (int i = 0; i < 20 && m_Driver.GetMode() != vwmMODE_MENU; ++i)
        ASSERT_TRUE(m_Driver.Step());
    ASSERT_EQ(m_Driver.GetMode(), vwmMODE_MENU);
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);
}
