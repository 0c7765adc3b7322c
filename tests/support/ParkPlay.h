// The common steps of the play tests that run in a park: the program started
// on its scratch data, the free game opened from the main menu on the first
// island or the first campaign from its menu pages, the way back to the
// menu, and the park's main objects.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "Port/win32/Win32Input.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "overlay_widget/koWidget.h"
#include "support/ParkTick.h"
#include "support/ProgramDriver.h"

class pvwParkInterface;

class ParkPlayFixture : public ::testing::Test {
protected:
    // The index of the design record of that name in its table (a failure
    // and 0 when there is none).
    template <class T>
    static std::int32_t IndexOf(const T& records, const char* name)
    {
        for (int i = 0; i < records.size(); ++i)
            if (records[i].m_Name.IsEqualNoCase(name))
                return i;
        ADD_FAILURE() << "no design " << name;
        return 0;
    }
    // Turns the sound off in the scratch settings before the start, so that
    // no streaming music holds memory or time at the moments a test counts.
    void SilenceSound()
    {
        std::string settings = m_Driver.ReadFile("data/config/tavo.ini");
        const std::size_t sound = settings.find("UseSound=1");
        ASSERT_NE(sound, std::string::npos);
        settings.replace(sound, 10, "UseSound=0");
        m_Driver.WriteFile("data/config/tavo.ini", settings);
    }
    // From the main menu: New game, the first island, Start; steps until
    // the park runs.
    void OpenFreeGame()
    {
        ASSERT_NO_FATAL_FAILURE(ClickFreeGameStart());
        StepUntilMode(vwmMODE_PARK);
        ASSERT_NE(Park(), nullptr);
    }
    void StartAndOpenFreeGame()
    {
        ASSERT_TRUE(m_Driver.Start());
        ASSERT_TRUE(m_Driver.Step(3));
        ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);
        OpenFreeGame();
    }
    // From the main menu: Campaign, the first campaign, Start, and Start on
    // the campaign's page; steps until the park runs.
    void StartAndOpenFirstCampaign()
    {
        ASSERT_TRUE(m_Driver.Start());
        ASSERT_TRUE(m_Driver.Step(3));
        OpenFirstCampaign();
    }
    // The same from the main menu page the program already shows.
    void OpenFirstCampaign()
    {
        ASSERT_NO_FATAL_FAILURE(ClickFirstCampaignStart());
        StepUntilMode(vwmMODE_PARK);
        ASSERT_NE(Park(), nullptr);
    }
    // The clicks of those two, up to the Start that asks for the park.
    void ClickFreeGameStart()
    {
        ASSERT_TRUE(m_Driver.ClickWidget("FREE_GAME_BUTTON"));
        m_Driver.Step(2);
        ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_FREE_GAME);
        ASSERT_TRUE(m_Driver.ClickListLine("ISLAND_LIST", 0));
        ASSERT_TRUE(m_Driver.ClickWidget("FREE_START_BUTTON"));
    }
    void ClickFirstCampaignStart()
    {
        ASSERT_TRUE(m_Driver.ClickWidget("CAMPAIGN_BUTTON"));
        m_Driver.Step(2);
        ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_CAMPAIGN_SELECT);
        ASSERT_TRUE(m_Driver.ClickListLine("CAMPAIGN_LIST", 0));
        ASSERT_TRUE(m_Driver.ClickWidget("CAMPAIGN_START_BUTTON"));
        m_Driver.Step(2);
        ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_CAMPAIGN_INFO);
        ASSERT_TRUE(m_Driver.ClickWidget("CAMPAIGN_INFO_START_BUTTON"));
    }
    // Leaves the park by the options panel's exit and its question, opens the
    // menu's saved games and picks the first line; loading is left to the caller.
    void PickTheFirstSaveFromTheMenu()
    {
        ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_MENU_EXIT_ICON"));
        ASSERT_TRUE(m_Driver.Step(2));
        ASSERT_TRUE(m_Driver.ClickWidget("REQUEST_VALIDATE_ICON"));
        StepUntilMenu();
        ASSERT_TRUE(m_Driver.ClickWidget("LOAD_GAME_BUTTON"));
        m_Driver.Step(2);
        ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_LOAD_GAME);
        ASSERT_TRUE(m_Driver.ClickListLine("LOAD_GAME_NAMES_LIST", 0));
    }
    // Loads the save chosen on the menu's page and holds the game from the
    // loaded park's first frame on (as a player pausing at once would), so
    // that no game time passes before the next save.
    void LoadHeld()
    {
        ASSERT_TRUE(m_Driver.ClickWidget("LOAD_LOAD_BUTTON"));
        for (int i = 0; i < 40 && m_Driver.GetMode() != vwmMODE_PARK; ++i) {
            ASSERT_TRUE(m_Driver.Step(1));
            if (m_Driver.GetApplication()->GetParkApplication())
                Clock()->Pause();
        }
        ASSERT_EQ(m_Driver.GetMode(), vwmMODE_PARK);
        Clock()->Pause();
        ASSERT_TRUE(m_Driver.Step(3));
    }
    // The first byte at which two saves differ; the first's size when they
    // are the same.
    static std::size_t FirstDifference(const std::string& first, const std::string& again)
    {
        std::size_t differs = 0;
        while (differs < first.size() && differs < again.size() && first[differs] == again[differs])
            ++differs;
        return differs;
    }
    // Steps (at most 20 frames) until the program is in the mode.
    void StepUntilMode(std::int32_t mode)
    {
        for (int i = 0; i < 20 && m_Driver.GetMode() != mode; ++i)
            ASSERT_TRUE(m_Driver.Step());
        ASSERT_EQ(m_Driver.GetMode(), mode);
    }
    // Until the menu runs, then two frames for its first page.
    void StepUntilMenu()
    {
        StepUntilMode(vwmMODE_MENU);
        m_Driver.Step(2);
    }

    // One tick of the park's tasks, all but the two that draw, at the
    // largest step the game clock gives (its fastest): the program's frame
    // without drawing and without the real clock.
    void TickPark() { TickParkWithoutDrawing(*m_Driver.GetApplication()->GetScheduler()); }
    // Ticks the park for the game seconds.
    void RunPark(double seconds)
    {
        const int ticks = static_cast<int>(seconds / lpMAX_FRAME_STEP);
        for (int tick = 0; tick < ticks; ++tick)
            TickPark();
    }

    // Frames stepped until the park camera has finished the glide to the
    // park's entrance it makes when a game opens (about sixty frames; the
    // game clock's pause does not stop it): a test that compares pictures a
    // few frames apart starts after it, since while the camera eases in the
    // ground's texels shift on the screen between frames. It rests when the
    // eye moves less than a hundred-thousandth of a unit in a frame: from
    // the near opening view a thousandth still shifts a texel's edge by a
    // pixel here and there. False when it never comes to rest. The frames
    // of the glide are not drawn, the one that finds it at rest is.
    bool StepUntilTheCameraRests()
    {
        const gscGraphicContext& context = *Park()->GetParkScene()->GetGraphicContext();
        kmVector3 last = context.m_Camera.GetPosition();
        for (int frame = 0; frame < 600; ++frame) {
            if (!m_Driver.StepWithoutDrawing())
                return false;
            const kmVector3 eye = context.m_Camera.GetPosition();
            const kmVector3 moved(eye.x - last.x, eye.y - last.y, eye.z - last.z);
            if (moved.Dot(moved) < 1.0e-10f)
                return m_Driver.Step();
            last = eye;
        }
        return false;
    }

    // A dinosaur of the genotype held still in the middle of a new
    // enclosure under the view's centre (ground: the point picked there, cx
    // and cy its cell), with the clock paused, the mouse at rest at (mouseX,
    // mouseY) and the camera settled, so that frames can be compared. Null
    // when a step fails.
    trsDinosaur* PlaceStillUnderTheView(const char* genotypeFile, int mouseX, int mouseY, float* ground,
                                        std::int32_t& cx, std::int32_t& cy)
    {
        if (!Park()->GetParkScene()->Pick(400, 300, ground))
            return nullptr;
        cx = static_cast<std::int32_t>(ground[0]);
        cy = static_cast<std::int32_t>(ground[1]);
        if (!Park()->GetWorld()->CreateFence(0, cx - 40, cy - 40, cx + 40, cy + 40))
            return nullptr;
        saGenotype genotype;
        genotype.LoadFile(genotypeFile);
        trsDinosaur* resident = Park()->GetWorld()->CreateDinosaur(genotype);
        if (!resident || !resident->GetDinosaur())
            return nullptr;
        const float heading[2] = {1.0f, 0.0f};
        resident->GetDinosaur()->SetCell(cx, cy, heading);
        if (!m_Driver.Step(3))
            return nullptr;
        Clock()->Pause();
        m_Driver.MoveMouse(mouseX, mouseY);
        return StepUntilTheCameraRests() ? resident : nullptr;
    }

    // Holds the widget's button down, a frame at a time (not drawn), until
    // reached() answers true or the frames run out, then lets it go and
    // moves the mouse off the view's middle. False when the widget is
    // missing, a frame fails or reached() never answered true.
    template <class Reached>
    bool HoldButtonUntil(const char* name, int frames, Reached reached)
    {
        koWidget* button = m_Driver.FindWidget(name);
        if (!button)
            return false;
        const int x = static_cast<int>(button->GetX() + button->GetWidth() / 2.0f);
        const int y = static_cast<int>(button->GetY() + button->GetHeight() / 2.0f);
        const port::HWND window = m_Driver.GetApplication()->GetMainWindowHandle();
        m_Driver.MoveMouse(x, y);
        port::win32::InjectMouseButton(window, 1, true, x, y);
        bool done = false;
        for (int i = 0; i < frames && !done; ++i) {
            if (!m_Driver.StepWithoutDrawing())
                return false;
            done = reached();
        }
        port::win32::InjectMouseButton(window, 1, false, x, y);
        m_Driver.MoveMouse(400, 120);
        return done;
    }

    // Holds the navigation's zoom button down until the camera's eye is
    // within the distance of the element's position, then lets the view
    // settle for 30 frames. False when a frame fails, the button is missing
    // or the camera never comes that near.
    bool ZoomInUntilNear(const gscElement& element, float distance)
    {
        if (!element.m_pWorldMatrix)
            return false;
        const gscGraphicContext& context = *Park()->GetParkScene()->GetGraphicContext();
        const bool near = HoldButtonUntil("NAVIGATION_ZOOM", 1500, [&] {
            const kmVector3 eye = context.m_Camera.GetPosition();
            const kmVector3 here = element.m_pWorldMatrix->GetPosition();
            const float dx = eye.x - here.x, dy = eye.y - here.y, dz = eye.z - here.z;
            return dx * dx + dy * dy + dz * dz < distance * distance;
        });
        return near && m_Driver.Step(30);
    }

    // The result of every booking so far: the finished periods' totals and
    // the running period's.
    static std::int64_t Booked(const spFinance& f)
    {
        auto net = [](const auto& r) {
            std::int64_t income = static_cast<std::int64_t>(r.m_SalesTotal) + r.m_EntranceTotal;
            for (std::int32_t v : r.m_BuildingIncome)
                income += v;
            const std::int64_t expenses = static_cast<std::int64_t>(r.m_LaboratoryTotal) + r.m_ConstructionTotal +
                                          r.m_PurchaseTotal + r.m_UpkeepTotal + r.m_FoodTotal + r.m_Salaries[0] +
                                          r.m_Salaries[1];
            return income - expenses;
        };
        return net(f.m_Cumulative) + net(f);
    }

    papParkApplication* Park() const { return m_Driver.GetApplication()->GetParkApplication(); }
    pvwParkInterface* ParkInterface() const { return m_Driver.GetController()->GetParkInterface(); }
    lpGameClock* Clock() const { return m_Driver.GetApplication()->GetScheduler()->GetGameClock(); }
    // The park's clock: game seconds into the day, days counted whole.
    double ParkTime() const
    {
        const spParkClock& clock = Park()->GetSimulation()->GetPark()->GetScheduleManager().GetClock();
        return clock.m_Day * 1.0e6 + clock.m_Time;
    }

    ProgramDriver m_Driver;
};
