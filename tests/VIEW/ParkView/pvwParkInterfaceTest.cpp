// The park screen built from the game's own park interface data, without a
// park: the three holds that stop the game (a modal panel, the pause key,
// the laboratory), each resuming only what it stopped, and the dialog
// background that covers the screen under a modal panel.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "CORE/Src/Gameloop/lpScheduler.h"
#include "VIEW/BaseView/bvwTestSupport.h"
#include "VIEW/Src/BaseView/bvwMessagePanel.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ParkView/pvwParkStateManager.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "overlay_widget/koGraphicCtrl.h"
#include "overlay_widget/koWidget.h"

namespace {

// A clock that stands still: no test changes m_Now, so the scheduler built on it reads the same
// time at each call and what a test sees comes from the calls it makes, not from time passing.
class FakeClock : public krClock {
public:
    std::int64_t GetTime() override { return m_Now; }
    std::int64_t m_Now = 1000;
};

// The tasks do no work here. The scheduler only needs something to register under each name, since
// the tests look at a task's enabled flag and not at its effect.
void NoTask(float, float, void*) {}

std::uint32_t Ticks() { return 1000; }

// Tasks that no hold may stop. Holds() checks on each call that they are still enabled, so a hold
// that disables too much fails in whichever test reads it.
const char* const kOtherTasks[] = {"ParkInterfaceProcess", "ParkInterfaceUpdate", "WorldManager", "ParkInterfaceDraw"};

class ParkInterfaceTest : public EngineTest {
protected:
    void SetUp() override
    {
        // The base goes first, because the next line already uses the registry.
        EngineTest::SetUp();
        bvwtest::RecordWarnings(*m_pRegistry);
        koWidgetManager::SetTickSource(&Ticks);
        m_pScheduler = std::make_unique<lpScheduler>(&m_Clock);
        for (const char* task : pvwPAUSED_TASKS)
            m_pScheduler->AddTask(task, &NoTask, nullptr);
        for (const char* task : kOtherTasks)
            m_pScheduler->AddTask(task, &NoTask, nullptr);
        m_pPark = std::make_unique<pvwParkInterface>(&m_Requests, nullptr); // no engine: nothing drawn
        // The qualified name picks the widget manager's own Init, which takes no arguments, and
        // not the Init(setup) called below.
        ASSERT_TRUE(m_pPark->koWidgetManager::Init());
        pvwParkSetup setup;
        setup.m_pTextFile = "DATA\\overlay\\ParkEng.loc";
        setup.m_pGraphicFile = "DATA\\overlay\\ParkGraphicDB.ini";
        setup.m_pDescriptionFile = "DATA\\overlay\\ParkInterface.ini";
        setup.m_pCameraFile = nullptr;
        ASSERT_TRUE(m_pPark->Init(setup));
        m_pPark->SetScheduler(m_pScheduler.get());
        // The tests start from a running clock. Without this the first expected line, "running
        // tasks free", would depend on the state the clock is created in.
        Clock()->Resume();
    }
    void TearDown() override
    {
        // The park goes before the scheduler, because it was handed a raw pointer to it. The tick
        // source is set for the whole widget manager class and not for one object, so it is put
        // back for the tests that follow.
        m_pPark.reset();
        m_pScheduler.reset();
        koWidgetManager::SetTickSource(nullptr);
        EngineTest::TearDown();
    }
    lpGameClock* Clock() { return m_pScheduler->GetGameClock(); }
    // Searches the scheduler's tasks by name. A name that is not registered is reported as a
    // failure and counts as disabled, so a renamed task shows up by name instead of passing
    // unnoticed.
    bool TaskEnabled(const char* name)
    {
        for (int i = 0; i < m_pScheduler->GetTaskCount(); ++i)
            if (std::string(m_pScheduler->GetTask(i)->m_Name.GetText()) == name)
                return m_pScheduler->GetTask(i)->m_bEnabled;
        ADD_FAILURE() << name;
        return false;
    }
    // What the holds decide, in one line: clock, the four tasks, camera,
    // background.
    std::string Holds()
    {
        int enabled = 0;
        // Each enabled task adds 1. The comparison with 4 below relies on pvwPAUSED_TASKS holding
        // four names; if that list changes, the number must change with it.
        for (const char* task : pvwPAUSED_TASKS)
            enabled += TaskEnabled(task);
        for (const char* task : kOtherTasks)
            EXPECT_TRUE(TaskEnabled(task)) << task;
        koWidget* background = m_pPark->FindWidget("DIALOG_BACKGROUND");
        std::string text = Clock()->IsPaused() ? "paused" : "running";
        // No test expects "some-tasks", so a hold that stops or gives back just part of the tasks
        // always fails the comparison.
        text += enabled == 4 ? " tasks" : enabled == 0 ? " no-tasks" : " some-tasks";
        text += m_pPark->GetCameraManager().IsLocked() ? " locked" : " free";
        // A hidden background adds no word, a visible and enabled one adds "covered", and a
        // visible but disabled one adds "shaded". The laboratory's hold therefore reads "paused
        // no-tasks locked", with nothing after it.
        if (background && background->IsVisible())
            text += background->IsEnabled() ? " covered" : " shaded";
        return text;
    }
    // One step of the screen. A state asked for by a button is read back only after this call.
    void Frame() { m_pPark->Update(0.02f); }

    FakeClock m_Clock;
    vwmParkRequests m_Requests;
    std::unique_ptr<lpScheduler> m_pScheduler;
    std::unique_ptr<pvwParkInterface> m_pPark;
};

} // namespace

TEST_F(ParkInterfaceTest, AModalPanelHoldsTheGameAndResumesOnlyTheClockItStopped)
{
    ASSERT_EQ(Holds(), "running tasks free");
    bvwMessagePanel* warning = m_pPark->GetWarningPanel();
    ASSERT_NE(warning, nullptr);
    warning->Show(krStringW(), nullptr, nullptr);
    EXPECT_TRUE(m_pPark->IsPausedByDialog());
    EXPECT_EQ(Holds(), "paused no-tasks locked covered");
    // The icon's release handler is called directly, so closing the panel needs no mouse position
    // or hover.
    bvwMessagePanel::OnIconButtonUp(warning->GetOutcomeIcon(), 0, nullptr);
    EXPECT_EQ(Holds(), "running tasks free");

    // A clock someone else stopped stays stopped when the panel closes.
    Clock()->Pause();
    // The clock is already stopped, so this hold takes the tasks, the camera and the background
    // but does not mark the clock as its own. Its release gives those three back and leaves the
    // clock, hence "paused tasks free".
    m_pPark->SetPause(true);
    EXPECT_FALSE(m_pPark->IsPausedByDialog());
    EXPECT_EQ(Holds(), "paused no-tasks locked covered");
    m_pPark->SetPause(false);
    EXPECT_EQ(Holds(), "paused tasks free");
}

TEST_F(ParkInterfaceTest, ThePauseKeyHoldsTheClockThroughAModalPanelAndIsRefusedWhereItMustNotAct)
{
    m_pPark->OnPauseKey();
    EXPECT_TRUE(m_pPark->IsPausedByKey());
    EXPECT_EQ(Holds(), "paused no-tasks locked covered");
    // A warning opened and closed meanwhile gives the tasks and the camera
    // back, but the clock stays with the key.
    bvwMessagePanel* warning = m_pPark->GetWarningPanel();
    warning->Show(krStringW(), nullptr, nullptr);
    EXPECT_FALSE(m_pPark->IsPausedByDialog());
    bvwMessagePanel::OnIconButtonUp(warning->GetOutcomeIcon(), 0, nullptr);
    EXPECT_EQ(Holds(), "paused tasks free");
    // The second press must resume the clock even though the tasks and the camera were already
    // given back by the warning.
    m_pPark->OnPauseKey();
    EXPECT_FALSE(m_pPark->IsPausedByKey());
    EXPECT_EQ(Holds(), "running tasks free");

    // Refused while a modal panel holds the game and while the mission or
    // the options panel is open.
    m_pPark->SetPause(true);
    m_pPark->OnPauseKey();
    EXPECT_FALSE(m_pPark->IsPausedByKey());
    m_pPark->SetPause(false);
    for (std::int32_t panel : {pvwPANEL_MISSION, pvwPANEL_OPTIONS}) {
        m_pPark->GetInfoPanelController().ShowPanel(panel);
        m_pPark->OnPauseKey();
        EXPECT_FALSE(m_pPark->IsPausedByKey()) << panel;
    }
    // The counterpart to the two refusals: with the budget panel open the key works, so it is the
    // particular panel that blocks it and not just any open panel.
    m_pPark->GetInfoPanelController().ShowPanel(pvwPANEL_BUDGET);
    m_pPark->OnPauseKey();
    EXPECT_TRUE(m_pPark->IsPausedByKey());
}

TEST_F(ParkInterfaceTest, TheLaboratoryHidesTheScreenAndHoldsTheGameUntilItIsLeft)
{
    pvwParkStateManager* states = m_pPark->GetStateManager();
    koWidget* gauges = m_pPark->FindWidget("GAUGE_PANEL");
    ASSERT_NE(gauges, nullptr);
    states->PressButton("OPEN_LABORATORY");
    Frame();
    EXPECT_EQ(states->GetCurrentID(), pvwSTATE_LAB_MENU);
    EXPECT_FALSE(gauges->IsVisible());
    EXPECT_EQ(Holds(), "paused no-tasks locked");
    // A panel shown in the laboratory takes no hold of its own.
    m_pPark->SetPause(true);
    EXPECT_FALSE(m_pPark->IsPausedByDialog());
    m_pPark->SetPause(false);
    EXPECT_EQ(Holds(), "paused no-tasks locked");
    m_pPark->OnPauseKey();
    EXPECT_FALSE(m_pPark->IsPausedByKey());

    // Back in the park through the laboratory menu's leave button.
    koWidget* leave = m_pPark->FindWidget("CANCEL_LAB_MENU");
    ASSERT_NE(leave, nullptr);
    // Goes through the callbacks attached to the widget itself, so the button's wiring is tested
    // along with the state change.
    leave->GetCallbacks()->OnButtonUp(leave, 0, nullptr);
    Frame();
    EXPECT_EQ(states->GetCurrentID(), pvwSTATE_NEUTRAL);
    EXPECT_TRUE(gauges->IsVisible());
    EXPECT_EQ(Holds(), "running tasks free");

    // Entered with the clock held by the key, the laboratory leaves it held.
    m_pPark->OnPauseKey();
    ASSERT_TRUE(m_pPark->IsPausedByKey());
    // Gives the tasks and the camera back while the key keeps the clock. The laboratory is thus
    // entered with only the clock held, and leaving it must not resume that clock.
    m_pPark->SetPause(false);
    states->PressButton("OPEN_LABORATORY");
    Frame();
    EXPECT_EQ(states->GetCurrentID(), pvwSTATE_LAB_MENU);
    leave->GetCallbacks()->OnButtonUp(leave, 0, nullptr);
    Frame();
    EXPECT_EQ(states->GetCurrentID(), pvwSTATE_NEUTRAL);
    EXPECT_TRUE(Clock()->IsPaused());
    EXPECT_TRUE(m_pPark->IsPausedByKey());
}

TEST_F(ParkInterfaceTest, TheModalPanelsLieOnTheScreenWithTheirButtonsOverTheBackground)
{
    m_pPark->AskBackToMenu();
    EXPECT_EQ(Holds(), "paused no-tasks locked covered");
    for (const char* name : {"WARNING_PANEL", "REQUEST_PANEL", "CPGEND_PANEL", "REQUEST_VALIDATE_ICON",
                             "REQUEST_CANCEL_ICON", "WARNING_OUTCOME_ICON", "CPGEND_OUTCOME_ICON"}) {
        koWidget* widget = m_pPark->FindWidget(name);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_GE(widget->GetX(), 0.0f) << name;
        EXPECT_GE(widget->GetY(), 0.0f) << name;
        EXPECT_LE(widget->GetX() + widget->GetWidth(), 800.0f) << name;
        EXPECT_LE(widget->GetY() + widget->GetHeight(), 600.0f) << name;
    }
    // The mouse over Yes: the root hovers the question, not the background.
    koWidget* yes = m_pPark->FindWidget("REQUEST_VALIDATE_ICON");
    // Ten units inside the button's corner, so the point lies on the button and not on its edge.
    m_pPark->OnMouseMove(static_cast<int>(yes->GetX() + 10.0f), static_cast<int>(yes->GetY() + 10.0f));
    // The manager's own Update, without a time step, works out the hover from the mouse position
    // just given. Hover is a chain, root to panel to button, and each link is checked below.
    m_pPark->koWidgetManager::Update();
    EXPECT_EQ(m_pPark->GetRoot()->GetHoveredChild(), m_pPark->FindWidget("REQUEST_PANEL"));
    EXPECT_EQ(m_pPark->FindWidget("REQUEST_PANEL")->GetHoveredChild(), yes);
    bvwMessagePanel::OnIconButtonUp(yes, 0, nullptr);
    EXPECT_EQ(m_Requests.m_bBackToMenu, 1);
    EXPECT_EQ(Holds(), "running tasks free");
}

TEST_F(ParkInterfaceTest, TheScreensPicturesAreDeclaredAndEveryShownFrameLiesInItsPicture)
{
    koGraphicCtrl graphics;
    ASSERT_TRUE(graphics.Load("DATA\\overlay\\ParkGraphicDB.ini"));
    for (const char* name : {"PARK_PANEL_GAUGE", "PARK_PANEL_TIME", "PARK_PANEL_RIGHT", "PARK_PANEL_NAVIGATION",
                             "PARK_BUTTON", "NAV_GOTOP", "NAV_GOBOTTOM", "NAV_GOLEFT", "NAV_GORIGHT", "NAV_TURNLEFT",
                             "NAV_TURNRIGHT", "NAV_ZOOM", "NAV_DEZOOM"}) {
        const int index = graphics.FindGraphic(name);
        const koGraphicRecord* record = graphics.GetGraphic(index);
        ASSERT_NE(record, nullptr) << name;
        // The picture's size from its Targa header.
        std::ifstream file(record->m_FileName.GetText(), std::ios::binary);
        // A Targa header is 18 bytes, with the width in bytes 12 and 13 and the height in 14 and
        // 15, low byte first. Bytes 0 and 1 give 0 | 1 << 8 = 256. A file shorter than the header
        // stops the test before these are used.
        unsigned char header[18] = {};
        ASSERT_TRUE(file.read(reinterpret_cast<char*>(header), sizeof header)) << record->m_FileName.GetText();
        const int width = header[12] | header[13] << 8, height = header[14] | header[15] << 8;
        for (int frame = 0; frame < record->m_NbObjects; ++frame) {
            const koGraphicRect r = koGraphicCtrl::ComputeFrameRect(*record, frame, static_cast<std::uint32_t>(width));
            EXPECT_LE(r.x + r.width, width) << name << " " << frame;
            EXPECT_LE(r.y + r.height, height) << name << " " << frame;
        }
        // A panel's picture is drawn texel for texel on the 800 x 600 screen.
        const std::string panel(name);
        // Searching backwards from position 0 can only match at the start, so this means "begins
        // with" and leaves out PARK_BUTTON and the NAV_ pictures.
        if (panel.rfind("PARK_PANEL_", 0) == 0) {
            // The last branch takes whatever is left, so another PARK_PANEL_ name added to the
            // list would be compared with NAVIGATION_PANEL unless it gets a branch of its own.
            const char* widget = panel == "PARK_PANEL_GAUGE"   ? "GAUGE_PANEL"
                                 : panel == "PARK_PANEL_TIME"  ? "TIME_PANEL"
                                 : panel == "PARK_PANEL_RIGHT" ? "RIGHT_PANEL"
                                                               : "NAVIGATION_PANEL";
            EXPECT_EQ(m_pPark->FindWidget(widget)->GetWidth(), static_cast<float>(record->m_Width)) << name;
            EXPECT_EQ(m_pPark->FindWidget(widget)->GetHeight(), static_cast<float>(record->m_Height)) << name;
        }
    }
    // The tool buttons fit in the right panel, one under the other.
    koWidget* right = m_pPark->FindWidget("RIGHT_PANEL");
    // The lowest edge reached so far, starting at the panel's top. A button at 110 with a height
    // of 30 moves it to 140, and the next must start at 140 or lower down. The names below must
    // therefore stay in their order on the screen.
    float bottom = right->GetY();
    for (const char* name : {"OPEN_CONSTRUCTION", "OPEN_BUILDING", "OPEN_TRANSPORT", "OPEN_PURCHASE", "OPEN_LABORATORY",
                             "OPEN_SELLING", "OPEN_DINO_LIST_PANEL", "OPEN_PADDOCK_LIST_PANEL", "OPEN_SHOW_LIST_PANEL",
                             "OPEN_BUDGET_PANEL", "OPEN_VISITOR_PANEL", "OPEN_OPTIONS", "OPTIONS_MENU_EXIT_ICON"}) {
        koWidget* button = m_pPark->FindWidget(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_GE(button->GetY(), bottom) << name;
        bottom = button->GetY() + button->GetHeight();
        EXPECT_LE(bottom, right->GetY() + right->GetHeight()) << name;
    }
}
