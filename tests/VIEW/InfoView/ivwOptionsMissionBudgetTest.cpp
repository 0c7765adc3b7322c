// The information panels: the controller keeping one panel open, the rating
// graphics, the mission panel's rows and lights, the options panel's pages,
// saves and clock, and the budget's and visitor statistics' figures, on the
// widgets of the game's own park interface file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CORE/Src/Gameloop/lpScheduler.h"
#include "Platform/Libs/krLib/overlay_widget/koWidgetTestSupport.h"
#include "SIMU/SimuPark/spParkTestSupport.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "VIEW/Src/BaseView/bvwRequestPanel.h"
#include "VIEW/Src/InfoView/ivwBudgetPanel.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/InfoView/ivwMissionPanel.h"
#include "VIEW/Src/InfoView/ivwOptionsPanel.h"
#include "VIEW/Src/InfoView/ivwPanelHelpers.h"
#include "VIEW/Src/InfoView/ivwVisitorStatsPanel.h"
#include "overlay_widget/koGraphicCtrl.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidgetEditText.h"
#include "overlay_widget/koWidgetListBox.h"
#include "overlay_widget/koWidgetProgressBar.h"
#include "overlay_widget/koWidgetScrollBar.h"

namespace {

// A null text gives an empty string, so a widget whose text was taken away compares equal to ""
// just like one with an empty text. The narrow characters are copied into the std::string before
// the temporary conversion result goes away.
std::string Narrow(const krStringW* text) { return text ? std::string(WideToNarrow(*text).GetText()) : std::string(); }
krStringW Wide(const char* text) { return NarrowToWide(krString(text)); }

class FakeClock : public krClock {
public:
    // Real time stands still at 1000. The tests on the game clock built over it look at its pause
    // state and its speed, so no outcome depends on how long a test takes.
    std::int64_t GetTime() override { return 1000; }
};

// ---------------------------------------------------------------------------
// The controller

// A panel that records what the controller asks of it.
class FakePanel : public ivwInfoPanel {
public:
    // The log is shared by all the fake panels of a test, which is what makes the order of calls
    // between two panels visible. It is kept by reference, so it has to outlive the controller
    // that owns the panels; the test declares it first for that reason.
    explicit FakePanel(std::vector<std::string>& log, int number) : m_Log(log), m_Number(number) {}
    bool Show(bool visible) override
    {
        m_Log.push_back((visible ? "show " : "hide ") + std::to_string(m_Number));
        return visible;
    }
    void Update() override { m_Log.push_back("update " + std::to_string(m_Number)); }
    // The panel pointer may be null when the number shown before had no panel behind it. The log
    // marks that case with "(none)" and does not touch the pointer.
    void TakeOver(std::int32_t from, ivwInfoPanel* panel) override
    {
        m_Log.push_back(std::to_string(m_Number) + " takes over " + std::to_string(from) + (panel ? "" : " (none)"));
    }

private:
    std::vector<std::string>& m_Log;
    int m_Number;
};

// Returns the lines as one string and empties the log, so an expectation covers the calls made
// since the previous one. A call whose result is dropped serves just to forget what was logged so
// far.
std::string Joined(std::vector<std::string>& log)
{
    std::string out;
    for (const std::string& line : log)
        out += (out.empty() ? "" : ", ") + line;
    log.clear();
    return out;
}

// The expected strings pin the order of calls: the opening panel takes over first, while the old
// one is still up, then the old one is hidden and the new one shown. Hiding first would leave the
// newcomer nothing to read from the open panel.
TEST(InfoPanelController, KeepsOnePanelOpenAndRefreshesOnlyThatOne)
{
    std::vector<std::string> log;
    ivwInfoPanelController panels;
    EXPECT_EQ(panels.GetShownPanel(), ivwPANEL_NONE);
    for (int number : {1, 3, 4, 5})
        panels.Adopt(number, new FakePanel(log, number));

    EXPECT_TRUE(panels.ShowPanel(5));
    panels.Update();
    EXPECT_EQ(Joined(log), "show 5, update 5");
    // Another panel closes the open one first; the one opening may take
    // over what the closing one shows.
    EXPECT_TRUE(panels.ShowPanel(4));
    panels.Update();
    EXPECT_EQ(Joined(log), "4 takes over 5, hide 5, show 4, update 4");
    // The open one asked for again closes and opens (and refreshes) again.
    EXPECT_TRUE(panels.ShowPanel(4));
    // Reopening the same panel logs no take-over line, since there is no other panel to take
    // anything from.
    EXPECT_EQ(Joined(log), "hide 4, show 4");
    // None: the refresh stops.
    EXPECT_FALSE(panels.ShowPanel(ivwPANEL_NONE));
    panels.Update();
    EXPECT_EQ(Joined(log), "hide 4");
    EXPECT_EQ(panels.GetShownPanel(), ivwPANEL_NONE);

    // Going from none to a panel logs a plain "show 1". The two switches after it check that the
    // take-over works in both directions between the same pair.
    panels.ShowPanel(1);
    panels.ShowPanel(3);
    panels.ShowPanel(1);
    EXPECT_EQ(Joined(log), "show 1, 3 takes over 1, hide 1, show 3, 1 takes over 3, hide 3, show 1");

    // A number without a panel is still recorded, so the buttons toggle.
    panels.ShowPanel(2);
    // Number 2 was left out when the panels were adopted. Panel 1 is hidden and nothing is shown,
    // yet 2 is kept as the shown number.
    EXPECT_EQ(panels.GetShownPanel(), 2);
    EXPECT_EQ(Joined(log), "hide 1");
    // The panel opening for it is told that nothing stood there.
    panels.ShowPanel(5);
    EXPECT_EQ(Joined(log), "5 takes over 2 (none), show 5");
    panels.HidePanel();
    Joined(log);
    // A number outside the panels opens none and is recorded as none.
    for (int outside : {9, 42, -1}) {
        // From the second round on this also checks what the round before recorded. Had 9 been
        // kept as the shown number, the log would start with "5 takes over 9 (none)" instead of
        // "show 5".
        panels.ShowPanel(5);
        panels.ShowPanel(outside);
        EXPECT_EQ(panels.GetShownPanel(), ivwPANEL_NONE) << outside;
        EXPECT_EQ(Joined(log), "show 5, hide 5") << outside;
    }
    // Replacing the open panel closes it; the controller deletes what it
    // owns (the sanitizer would see a leak or a double delete).
    panels.ShowPanel(4);
    // The replacement sits at number 4 but logs as 40, so a call that reached the new panel by
    // mistake could be told from the "hide 4" of the old one.
    panels.Adopt(4, new FakePanel(log, 40));
    EXPECT_EQ(panels.GetShownPanel(), ivwPANEL_NONE);
    EXPECT_EQ(Joined(log), "show 4, hide 4");
    panels.Adopt(ivwPANEL_MISSION, new FakePanel(log, 6));
    // The mission panel belongs to the controller itself, so adopting another panel under its
    // number must leave the lookup pointing at the built-in one.
    EXPECT_EQ(panels.GetPanel(ivwPANEL_MISSION), &panels.GetMissionPanel()) << "the mission panel stays";
}

// The lower bound of a step belongs to that step: 80 still gets the best graphic and 79 the next
// one. The lowest graphic starts at 0, not below 20, so 1 and 19 share a graphic while 0 and -5
// share the one under it.
TEST(InfoPanelHelpers, RatingGraphicsBySixSteps)
{
    const struct {
        std::int32_t value;
        const char* graphic;
    } cases[] = {{100, "FOOD_REALY_GOODSTATE_ACTIF"}, {80, "FOOD_REALY_GOODSTATE_ACTIF"}, {79, "FOOD_GOODSTATE_ACTIF"},
                 {60, "FOOD_GOODSTATE_ACTIF"},        {59, "FOOD_MIDSTATE_ACTIF"},        {40, "FOOD_MIDSTATE_ACTIF"},
                 {20, "FOOD_MID_BADSTATE_ACTIF"},     {19, "FOOD_BADSTATE_ACTIF"},        {1, "FOOD_BADSTATE_ACTIF"},
                 {0, "FOOD_REALY_BADSTATE_ACTIF"},    {-5, "FOOD_REALY_BADSTATE_ACTIF"}};
    for (const auto& c : cases)
        EXPECT_STREQ(ivwRatingGraphicName(c.value), c.graphic) << c.value;
}

// ---------------------------------------------------------------------------
// Panels on the park screen's widgets

class InfoPanelWidgetTest : public kowtest::WidgetTest {
protected:
    // The base set-up has to run first because it provides the manager that the three files are
    // loaded into. A failed ASSERT here makes the test framework skip the test body, so no test
    // runs on a half-loaded interface.
    void SetUp() override
    {
        WidgetTest::SetUp();
        ASSERT_TRUE(Manager().LoadGraphicFile("DATA\\overlay\\ParkGraphicDB.ini"));
        ASSERT_TRUE(Manager().LoadTextFile("DATA\\overlay\\ParkEng.loc"));
        ASSERT_TRUE(Manager().Load("DATA\\overlay\\ParkInterface.ini"));
        m_pClock = std::make_unique<lpGameClock>(&m_RealClock);
        // The tests expect a running clock at the start. On a paused one, a panel would rightly
        // leave the clock paused when it closes, and the pause tests would fail.
        m_pClock->Resume();
    }
    void TearDown() override
    {
        // The game clock holds a pointer to m_RealClock, so it goes first. The member order gives
        // the same sequence should the fixture be destroyed without this call.
        m_pClock.reset();
        WidgetTest::TearDown();
    }
    // A widget counts as shown when it is both visible and enabled. An unknown name fails the test
    // and returns false, so the remaining checks can still run without using a null pointer.
    bool Shown(const char* name)
    {
        koWidget* widget = Find(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget && widget->IsVisible() && widget->IsEnabled();
    }
    bool Shown(const std::string& name) { return Shown(name.c_str()); }
    int Graphic(const char* name) const { return koOverlayWidgetInternalCtrl::GetGraphicCtrl()->FindGraphic(name); }

    FakeClock m_RealClock;
    std::unique_ptr<lpGameClock> m_pClock;
};

TEST_F(InfoPanelWidgetTest, EveryPanelFindsItsWidgets)
{
    // The names the panels look up are all in the park interface file.
    const char* const names[] = {"OPTIONS_PANEL",
                                 "OPTIONS_MENU_PANEL",
                                 "OPTIONS_MENU_OPTIONS_BUTTON",
                                 "OPTIONS_MENU_LOAD_BUTTON",
                                 "OPTIONS_MENU_SAVE_BUTTON",
                                 "OPTIONS_OPTIONS_PANEL",
                                 "OPTIONS_SAVE_PANEL",
                                 "OPTIONS_NAME_SLOT",
                                 "OPTIONS_SAVE_NAMES_LIST",
                                 "OPTIONS_VALIDATE_BUTTON",
                                 "OPTIONS_MUSIC_HS",
                                 "OPTIONS_BRUITAGE_HS",
                                 "OPTIONS_GAMESPEED_HS",
                                 "OPTIONS_UNVALIDATE_BUTTON",
                                 "OPTIONS_OPTIONS_VALIDATE_BUTTON",
                                 "MISSION_PANEL",
                                 "MISSION_PANEL_TITLE",
                                 "MISSION_PANEL_EXPLICATION",
                                 "MISSION_PANEL_TIPS",
                                 "MISSION_PANEL_OUTCOME_OK",
                                 "BUDGET_PANEL",
                                 "BUDGET_TOTAL_LEFT_COST_NUMBER",
                                 "BUDGET_TOTAL_RIGHT_COST_NUMBER",
                                 "BUDGET_TOTAL_PRICE_PANEL_PRICE_ZONE",
                                 "BUDGET_OUTCOME_OK",
                                 "VISITEURS_STATS_PANEL",
                                 "VISITEURS_STATS_OUTCOME_OK"};
    // EXPECT instead of ASSERT lets a single run report every name that is missing, not just the
    // first.
    for (const char* name : names)
        EXPECT_NE(Find(name), nullptr) << name;
    // Six rows with six widgets each, so 36 names are built and looked up, from
    // VISITEURS_STATS_PROFIL1_ICON to VISITEURS_STATS_PROFIL6_REST_STATISFACTION.
    for (int n = 1; n <= 6; ++n)
        for (const char* suffix :
             {"_ICON", "_QUANTITY", "_GAUGE", "_INDICS", "_FOOD_STATISFACTION", "_REST_STATISFACTION"})
            EXPECT_NE(Find(("VISITEURS_STATS_PROFIL" + std::to_string(n) + suffix).c_str()), nullptr) << n << suffix;
    for (const char* graphic :
         {"FOOD_REALY_GOODSTATE_ACTIF", "FOOD_GOODSTATE_ACTIF", "FOOD_MIDSTATE_ACTIF", "FOOD_MID_BADSTATE_ACTIF",
          "FOOD_BADSTATE_ACTIF", "FOOD_REALY_BADSTATE_ACTIF", "NO_PROFIL", "OBJECTIVE_LIGHT_OFF", "OBJECTIVE_LIGHT_ON"})
        EXPECT_GE(Graphic(graphic), 0) << graphic;
    for (const char* key : {"&WARNING_INVALID_FILE_NAME", "&REQUEST_OVERWRITE_FILE"})
        EXPECT_FALSE(koOverlayWidgetInternalCtrl::GetText(key).IsEmpty()) << key;
}

TEST_F(InfoPanelWidgetTest, MissionRowsLightsAndBriefing)
{
    ivwMissionPanel mission;
    mission.SetGameClock(m_pClock.get());
    mission.Bind();
    mission.Clear();
    // The doubled backslash puts a backslash and the letter n into the text, two characters and
    // not a line break. The panel turns that pair into a space and a carriage return, which the
    // description check below spells out and the list box shows as two lines.
    mission.SetBriefing(Wide("Title"), Wide("First line\\nSecond line"), Wide("A tip"));
    mission.AddObjective(Wide("Earn money"));
    mission.AddObjective(Wide("Buy a dinosaur"));

    EXPECT_EQ(Narrow(Find("MISSION_PANEL_TITLE")->GetText()), "Title");
    EXPECT_EQ(Narrow(&mission.GetDescription()), "First line \rSecond line");
    auto* explanation = dynamic_cast<koWidgetListBox*>(Find("MISSION_PANEL_EXPLICATION"));
    ASSERT_NE(explanation, nullptr);
    EXPECT_EQ(explanation->GetLineCount(), 2) << "the line break starts a new line";
    // Rows are numbered from 1 in the widget names, and objectives from 0 in the calls. Two
    // objectives were added, so rows 1 and 2 show their unlit lights and rows 3 to 5 stay hidden,
    // including their lights in the park screen's group.
    for (int row = 1; row <= 5; ++row) {
        const std::string p = "OBJECTIF" + std::to_string(row) + "_PANEL";
        const bool used = row <= 2;
        EXPECT_EQ(Shown(p), used) << row;
        EXPECT_EQ(Shown(p + "_LIGHT_OFF"), used) << row;
        EXPECT_EQ(Shown(p + "_LIGHT2_OFF"), used) << row;
        EXPECT_EQ(Shown("OBJECTIF_PANEL_LIGHT" + std::to_string(row) + "_OFF"), used) << row;
        EXPECT_FALSE(Shown(p + "_LIGHT_ON")) << row;
    }
    EXPECT_EQ(Narrow(Find("OBJECTIF2_PANEL_EXPLICATION")->GetText()), "Buy a dinosaur");

    // Met: the row's three lights turn on, the one in the park screen's
    // objective group included; unmet again turns them back.
    mission.SetObjectiveMet(0);
    for (const char* on : {"OBJECTIF1_PANEL_LIGHT_ON", "OBJECTIF1_PANEL_LIGHT2_ON", "OBJECTIF_PANEL_LIGHT1_ON"})
        EXPECT_TRUE(Shown(on)) << on;
    for (const char* off : {"OBJECTIF1_PANEL_LIGHT_OFF", "OBJECTIF1_PANEL_LIGHT2_OFF", "OBJECTIF_PANEL_LIGHT1_OFF"})
        EXPECT_FALSE(Shown(off)) << off;
    EXPECT_FALSE(Shown("OBJECTIF_PANEL_LIGHT2_ON"));
    mission.SetObjectiveUnmet(0);
    EXPECT_TRUE(Shown("OBJECTIF_PANEL_LIGHT1_OFF"));
    EXPECT_FALSE(Shown("OBJECTIF_PANEL_LIGHT1_ON"));
    // Rows that were not added and a sixth objective change nothing.
    mission.SetObjectiveMet(3);
    mission.SetObjectiveMet(-1);
    EXPECT_FALSE(Shown("OBJECTIF_PANEL_LIGHT4_ON"));
    // Two rows are in use already, so this asks for seven objectives in total. The count must stop
    // at the limit, and the surplus calls must not fail.
    for (int i = 0; i < 5; ++i)
        mission.AddObjective(Wide("More"));
    EXPECT_EQ(mission.GetObjectiveCount(), ivwMissionPanel::kMaxObjectives);

    mission.Clear();
    EXPECT_FALSE(Shown("OBJECTIF1_PANEL"));
    EXPECT_FALSE(Shown("OBJECTIF_PANEL_LIGHT1_OFF"));
    EXPECT_EQ(explanation->GetLineCount(), 0);
}

// A panel may resume the clock only if it was the one that paused it. The test runs the same steps
// through the common base class for both panels, on one shared clock.
TEST_F(InfoPanelWidgetTest, MissionAndOptionsPauseTheClockOnlyWhenItRan)
{
    ivwMissionPanel mission;
    mission.SetGameClock(m_pClock.get());
    mission.Bind();
    // The warning and request panels may be null as long as nothing is saved, which holds for this
    // test.
    ivwOptionsPanel options(nullptr, nullptr);
    options.SetGameClock(m_pClock.get());
    for (ivwInfoPanel* panel : std::initializer_list<ivwInfoPanel*>{&mission, &options}) {
        // Running: paused while up, running again once closed.
        panel->Show(true);
        EXPECT_TRUE(m_pClock->IsPaused());
        panel->Show(false);
        EXPECT_FALSE(m_pClock->IsPaused());
        // Paused by someone else: still paused once closed.
        m_pClock->Pause();
        // The clock is paused already when the panel opens, so the panel has to remember that this
        // pause is not its own. If it resumed regardless on closing, the game would run on under
        // whoever paused it.
        panel->Show(true);
        panel->Show(false);
        EXPECT_TRUE(m_pClock->IsPaused());
        // Undoes the pause made above, so the next panel in the loop starts from a running clock
        // too.
        m_pClock->Resume();
    }
    // Clearing the mission while it is up resumes the clock it paused.
    mission.Show(true);
    mission.Clear();
    EXPECT_FALSE(m_pClock->IsPaused());
    EXPECT_FALSE(mission.HasPausedClock());
    // The options panel opens on its options page whatever page it had.
    options.SetPage(ivwOptionsPanel::kPageLoad);
    EXPECT_TRUE(Shown("OPTIONS_SAVE_PANEL"));
    options.Show(true);
    EXPECT_EQ(options.GetPage(), ivwOptionsPanel::kPageOptions);
    EXPECT_TRUE(Shown("OPTIONS_PANEL"));
    EXPECT_TRUE(Shown("OPTIONS_OPTIONS_PANEL"));
    EXPECT_FALSE(Shown("OPTIONS_SAVE_PANEL"));
    options.Show(false);
    EXPECT_FALSE(Shown("OPTIONS_PANEL"));
}

// Worked cases: 1 of 3 is 33.3 and gives 33, 2 of 3 is 66.7 and gives 67, and 50 percent of 7 is
// 3.5 and gives 4. A range of 0 gives 0 percent instead of a division by zero. Slot numbers are
// padded to three digits in the file name.
TEST(InfoPanelOptions, SliderPositionsAndPercentagesRoundToTheNearest)
{
    EXPECT_EQ(ivwOptionsPanel::PositionToPercent(50, 100), 50);
    EXPECT_EQ(ivwOptionsPanel::PositionToPercent(1, 3), 33);
    EXPECT_EQ(ivwOptionsPanel::PositionToPercent(2, 3), 67);
    EXPECT_EQ(ivwOptionsPanel::PositionToPercent(5, 0), 0);
    EXPECT_EQ(ivwOptionsPanel::PercentToPosition(50, 100), 50);
    EXPECT_EQ(ivwOptionsPanel::PercentToPosition(50, 7), 4);
    EXPECT_EQ(ivwOptionsPanel::PercentToPosition(33, 10), 3);
    EXPECT_STREQ(ivwOptionsPanel::SlotFileName(3).GetText(), "Save/slot003.sav");
}

// What the options panel handed to the application.
std::vector<std::string> g_Handed;
// The handlers are plain functions registered with a null context, so they write to a global list.
// They record the request without writing a file, which means a slot handed out here is still free
// on disk afterwards.
void OnSave(const char* file, const krStringW& name, void*)
{
    g_Handed.push_back("save " + std::string(file) + " " + Narrow(&name));
}
void OnLoad(const char* path, void*) { g_Handed.push_back("load " + std::string(path)); }

class InfoPanelSaveTest : public InfoPanelWidgetTest {
protected:
    void SetUp() override
    {
        InfoPanelWidgetTest::SetUp();
        // The list is global and outlives each test, so it is emptied here; the tests count its
        // entries from zero.
        g_Handed.clear();
        m_Start = std::filesystem::current_path();
        std::filesystem::create_directories(Scratch() / "save");
        // The panel names its saves by a relative path such as Save/slot003.sav, so the working
        // directory has to be the scratch folder. The old directory is remembered first, since
        // tear-down must go back to it for the tests that follow.
        std::filesystem::current_path(Scratch());
        m_pWarning = std::make_unique<bvwMessagePanel>(nullptr, "WARNING_PANEL", "WARNING_TEXT_ZONE",
                                                       "WARNING_OUTCOME_ICON", nullptr);
        m_pRequest = std::make_unique<bvwRequestPanel>(nullptr, "REQUEST_PANEL", "REQUEST_TEXT_ZONE",
                                                       "REQUEST_VALIDATE_ICON", "REQUEST_CANCEL_ICON", nullptr);
        // The options panel is given raw pointers to the two message panels. They are therefore
        // created before it, and tear-down destroys it before them.
        m_pOptions = std::make_unique<ivwOptionsPanel>(m_pWarning.get(), m_pRequest.get());
        m_pOptions->SetSaveHandler(&OnSave, nullptr);
        m_pOptions->SetLoadHandler(&OnLoad, nullptr);
    }
    void TearDown() override
    {
        m_pOptions.reset();
        m_pRequest.reset();
        m_pWarning.reset();
        std::filesystem::current_path(m_Start);
        InfoPanelWidgetTest::TearDown();
    }
    // A save file's header as the game writes it, or any bytes.
    void WriteSave(const char* file, const std::string& bytes)
    {
        // Binary mode keeps the bytes as given, without line-end translation. The stream is a
        // temporary, so the file is flushed and closed by the end of the statement, before the
        // panel reads the folder.
        std::ofstream(Scratch() / "save" / file, std::ios::binary) << bytes;
    }
    // Builds the version, one more integer from version 11 on, the size of the name in bytes, then
    // the name in two-byte characters with its terminator. For "Zoo" at version 53 that is 4 + 4 +
    // 4 + 8 = 20 bytes ahead of the trailing text.
    static std::string Header(const char* name, std::int32_t version = 53)
    {
        std::string out;
        auto int32 = [&out](std::int32_t v) {
            // Writes the lowest byte first whatever the machine's own byte order. The cast to
            // unsigned keeps the shift free of sign bits for negative values.
            for (int i = 0; i < 4; ++i)
                out += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
        };
        int32(version);
        if (version >= 11)
            int32(0);
        const std::string text(name);
        // The size counts bytes, not characters, and includes the two-byte terminator: "Park"
        // gives 2 * 4 + 2 = 10.
        int32(static_cast<std::int32_t>(2 * text.size() + 2));
        for (char c : text + '\0')
            out += std::string{c, '\0'};
        return out + "rest of the save";
    }
    void Type(const char* name)
    {
        const krStringW text = Wide(name);
        // An empty name is passed as a null text, so the panel has to cope with a name slot that
        // has no text at all.
        Find("OPTIONS_NAME_SLOT")->SetText(text.IsEmpty() ? nullptr : &text);
    }

    std::filesystem::path m_Start;
    std::unique_ptr<bvwMessagePanel> m_pWarning;
    std::unique_ptr<bvwRequestPanel> m_pRequest;
    std::unique_ptr<ivwOptionsPanel> m_pOptions;
};

TEST_F(InfoPanelSaveTest, SavingNamesSlotsAndAsksBeforeOverwriting)
{
    WriteSave("slot001.sav", Header("Zoo"));
    // Version 7 lies below 11, so this header lacks the second integer. Reading "Park" correctly
    // from it shows that the panel follows the version when it looks for the name.
    WriteSave("slot002.sav", Header("Park", 7));
    ivwOptionsPanel& options = *m_pOptions;
    options.Show(true);
    options.SetPage(ivwOptionsPanel::kPageSave);
    ASSERT_EQ(options.GetSaveCount(), 2);
    EXPECT_EQ(Narrow(&options.GetSaveName(0)), "Zoo");
    EXPECT_EQ(Narrow(&options.GetSaveName(1)), "Park");
    // On the save page the button is usable without a selected line, because the name can be
    // typed. The load page differs in this.
    EXPECT_TRUE(Shown("OPTIONS_VALIDATE_BUTTON"));

    // No name: the warning, nothing saved.
    Type("");
    options.Validate();
    EXPECT_TRUE(m_pWarning->IsShown());
    EXPECT_TRUE(g_Handed.empty());
    m_pWarning->Hide();

    // The name of a listed save, in other letters: asked first, saved in
    // that save's file once confirmed.
    Type("park");
    options.Validate();
    EXPECT_TRUE(m_pRequest->IsShown());
    EXPECT_TRUE(g_Handed.empty());
    // Stands for a click on the request's confirm icon. Until this call nothing may reach the save
    // handler, as the empty list just above checks.
    bvwMessagePanel::OnIconButtonUp(m_pRequest->GetValidateIcon(), 0, nullptr);
    ASSERT_EQ(g_Handed.size(), 1u);
    // The file is that of the listed "Park", but the name handed on is the one typed, "park", so
    // an overwrite can change the spelling of a save's name.
    EXPECT_EQ(g_Handed[0], "save Save/slot002.sav park");

    // A new name goes after the listed saves.
    Type("Island");
    options.Validate();
    ASSERT_EQ(g_Handed.size(), 2u);
    // Two saves are listed, so the new one gets number 3. The overwrite before it added no line to
    // the list.
    EXPECT_EQ(g_Handed[1], "save Save/slot003.sav Island");
}

TEST_F(InfoPanelSaveTest, NewSavesNeverTakeAListedFileAndOverwritesKeepTheirFile)
{
    // Gaps in the numbers, another file, an unreadable header.
    WriteSave("slot001.sav", Header("Zoo"));
    WriteSave("slot003.sav", Header("Park"));
    // The header claims a name of 0x7FFFFFFF bytes in a file that is only 12 bytes long, so a
    // reader that believed the size would run far past the end. The length is given explicitly
    // because the zero bytes would otherwise cut the string short.
    WriteSave("broken.sav", std::string("\x35\x00\x00\x00\x00\x00\x00\x00\xff\xff\xff\x7f", 12));
    ivwOptionsPanel& options = *m_pOptions;
    options.SetPage(ivwOptionsPanel::kPageSave);
    ASSERT_EQ(options.GetSaveCount(), 3);
    EXPECT_EQ(Narrow(&options.GetSaveName(0)), "") << "a damaged header lists the save without a name";
    // Three listed: slot 4, which is free.
    Type("New");
    // The name is new, so the save is handed over at once without a request. The later
    // confirmation therefore belongs to "PARK" alone.
    options.Validate();
    // Park is the third line but lives in slot003 (not slot 3 by its line).
    Type("PARK");
    options.Validate();
    bvwMessagePanel::OnIconButtonUp(m_pRequest->GetValidateIcon(), 0, nullptr);
    ASSERT_EQ(g_Handed.size(), 2u);
    EXPECT_EQ(g_Handed[0], "save Save/slot004.sav New");
    EXPECT_EQ(g_Handed[1], "save Save/slot003.sav PARK");
    // Two listed saves in slots 2 and 3: a new one passes over slot 3.
    std::filesystem::remove(Scratch() / "save" / "slot001.sav");
    std::filesystem::remove(Scratch() / "save" / "broken.sav");
    WriteSave("slot002.sav", Header("Two"));
    // Setting the page again rereads the folder; without this the list would still hold the
    // removed files.
    options.SetPage(ivwOptionsPanel::kPageSave);
    Type("Other");
    options.Validate();
    ASSERT_EQ(g_Handed.size(), 3u);
    // Two listed saves make 3 the first number tried, but slot003.sav is Park's file, so the
    // search moves on to 4. Taking the count alone would have overwritten Park without asking.
    EXPECT_EQ(g_Handed[2], "save Save/slot004.sav Other");
}

TEST_F(InfoPanelSaveTest, LoadingWaitsForALineAndLoadsTheFileShownThere)
{
    WriteSave("slot001.sav", Header("Zoo"));
    WriteSave("slot002.sav", Header("Park"));
    ivwOptionsPanel& options = *m_pOptions;
    options.Show(true);
    options.SetPage(ivwOptionsPanel::kPageLoad);
    EXPECT_FALSE(Find("OPTIONS_VALIDATE_BUTTON")->IsEnabled());
    // Calls the panel directly, past the disabled button, so the panel itself has to refuse when
    // no line is selected.
    options.Validate();
    EXPECT_TRUE(g_Handed.empty()) << "no line: nothing loaded";
    // The list's selection notification.
    Find("OPTIONS_SAVE_NAMES_LIST")
        ->GetCallbacks()
        ->OnEvent(Find("OPTIONS_SAVE_NAMES_LIST"), koEV_LIST_SELECTION, 1, 0, 0, 0);
    // Lines count from 0, so 1 is the second save, "Park" in slot002.sav.
    EXPECT_EQ(options.GetSelection(), 1);
    EXPECT_TRUE(Find("OPTIONS_VALIDATE_BUTTON")->IsEnabled());
    EXPECT_EQ(Narrow(Find("OPTIONS_NAME_SLOT")->GetText()), "Park");
    // The file the line showed is loaded, even if the folder changed since.
    WriteSave("slot000.sav", Header("Earlier"));
    Find("OPTIONS_VALIDATE_BUTTON")->GetCallbacks()->OnButtonUp(Find("OPTIONS_VALIDATE_BUTTON"), 0, nullptr);
    ASSERT_EQ(g_Handed.size(), 1u);
    EXPECT_EQ(g_Handed[0], "load Save/slot002.sav");
    // -1 drops the selection, which must also disable the button again and clear the name, leaving
    // the page as it was before a line was picked.
    options.SelectLine(-1);
    EXPECT_FALSE(Find("OPTIONS_VALIDATE_BUTTON")->IsEnabled());
    EXPECT_EQ(Narrow(Find("OPTIONS_NAME_SLOT")->GetText()), "");
}

TEST_F(InfoPanelWidgetTest, TheGameSpeedSliderSetsTheClockSpeed)
{
    ivwOptionsPanel options(nullptr, nullptr);
    options.SetGameClock(m_pClock.get());
    auto* speed = dynamic_cast<koWidgetHScrollBar*>(Find("OPTIONS_GAMESPEED_HS"));
    ASSERT_NE(speed, nullptr);
    // Moving the slider is enough to change the clock's speed; no confirmation is involved.
    speed->SetScrollPosition(speed->GetRange() / 2);
    EXPECT_EQ(m_pClock->GetSpeed(), 50);
    speed->SetScrollPosition(speed->GetRange() - 1);
    // The position is one short of the range, so full speed is not quite reached: a range of 100
    // would give 99 percent. The expected value uses the panel's own conversion and so holds for
    // whatever range the interface file sets.
    EXPECT_EQ(m_pClock->GetSpeed(), ivwOptionsPanel::PositionToPercent(speed->GetRange() - 1, speed->GetRange()));
}

// ---------------------------------------------------------------------------
// Budget and visitor statistics on a simulated park

class InfoPanelFiguresTest : public sptest::ParkTest {
protected:
    // The base class here supplies the simulated park, not the widgets, so the fixture builds its
    // own widget manager. The tick source is static and is set before the manager exists;
    // tear-down clears it once the manager is gone.
    void SetUp() override
    {
        sptest::ParkTest::SetUp();
        koWidgetManager::SetTickSource(&Ticks);
        m_pManager = std::make_unique<koWidgetManager>();
        ASSERT_TRUE(m_pManager->Init());
        ASSERT_TRUE(m_pManager->LoadGraphicFile("DATA\\overlay\\ParkGraphicDB.ini"));
        ASSERT_TRUE(m_pManager->LoadTextFile("DATA\\overlay\\ParkEng.loc"));
        ASSERT_TRUE(m_pManager->Load("DATA\\overlay\\ParkInterface.ini"));
    }
    void TearDown() override
    {
        m_pManager.reset();
        koWidgetManager::SetTickSource(nullptr);
        sptest::ParkTest::TearDown();
    }
    static std::uint32_t Ticks() { return 1000; }
    koWidget* Find(const std::string& name) { return m_pManager->FindWidget(name.c_str()); }
    std::string Text(const std::string& name)
    {
        koWidget* widget = Find(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget ? Narrow(widget->GetText()) : std::string();
    }
    // Looks at visibility alone, unlike the check of the same name in the widget fixture, which
    // also wants the widget enabled.
    bool Shown(const std::string& name)
    {
        koWidget* widget = Find(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget && widget->IsVisible();
    }
    int GraphicOf(const std::string& name) { return static_cast<int>(Find(name)->GetLook().GetGraphic()); }
    int Graphic(const char* name) { return koOverlayWidgetInternalCtrl::GetGraphicCtrl()->FindGraphic(name); }

    std::unique_ptr<koWidgetManager> m_pManager;
};

// The amounts booked here spend 7310 and take in 25 + 40 + 60 + 1000 = 1125, so the period ends in
// a loss and the minus sign can be tested.
TEST_F(InfoPanelFiguresTest, TheBudgetShowsThePeriodReportWhenItOpens)
{
    AddEmployee("Keeper");
    AddEmployee("Keeper");
    AddEmployee("Guard");
    spFinance& finance = Park().GetFinance();
    finance.PayFood(120);
    finance.PayFood(30);
    finance.PayDinosaurPurchase(5000);
    finance.PayLaboratory(700);
    finance.PayConstruction(900);
    finance.PayUpkeep(150);
    finance.PayUpkeep(10);
    // The salary goes to staff kind 1, while the table below reads the salaries of kind 0. A panel
    // that mixed up the two kinds would show 400 on the food staff's line.
    finance.PaySalary(400, 1);
    finance.EarnEntrance(25);
    finance.EarnFromBuilding(40, 1);
    finance.EarnFromBuilding(60, 6);
    finance.AddSale(1000);
    // Closes the period, so that the bookings above become the ones the report covers.
    finance.EndPeriod();

    ivwBudgetPanel budget(&Park());
    EXPECT_FALSE(Shown("BUDGET_PANEL"));
    budget.Show(true);
    EXPECT_TRUE(Shown("BUDGET_PANEL"));
    const spFinanceReport& r = finance.ComputeReport();
    const struct {
        const char* widget;
        std::int32_t value;
    } figures[] = {
        {"BUDGET_FOOD_QUANTITY_NUMBER", r.m_FoodCount},
        {"BUDGET_FOOD_QUANTITY_COST_NUMBER", r.m_FoodTotal},
        {"BUDGET_EFFECTIFS_FOOD_COST_NUMBER", r.m_Salaries[0]},
        {"BUDGET_EFFECTIFS_SECU_QUANTITY_NUMBER", r.m_UpkeepCount},
        {"BUDGET_EFFECTIFS_SECU_COST_NUMBER", r.m_UpkeepTotal},
        {"BUDGET_DINOACHAT_QUANTITY_NUMBER", r.m_PurchaseCount},
        {"BUDGET_DINOACHAT_QUANTITY_COST_NUMBER", r.m_PurchaseTotal},
        {"BUDGET_LABOACTION_QUANTITY_COST_NUMBER", r.m_LaboratoryTotal},
        {"BUDGET_CONSTRUCTION_QUANTITY_COST_NUMBER", r.m_ConstructionTotal},
        {"BUDGET_ENTREES_QUANTITY_NUMBER", r.m_EntranceCount},
        {"BUDGET_ENTREES_QUANTITY_COST_NUMBER", r.m_EntranceTotal},
        {"BUDGET_RESTOS_QUANTITY_COST_NUMBER", r.m_BuildingIncome[1]},
        {"BUDGET_GRADINS_QUANTITY_COST_NUMBER", r.m_BuildingIncome[6]},
        {"BUDGET_BARAQUES_QUANTITY_COST_NUMBER", 0},
        {"BUDGET_VENTES_QUANTITY_COST_NUMBER", r.m_SalesTotal},
        {"BUDGET_TOTAL_LEFT_COST_NUMBER", r.m_Expenses},
        {"BUDGET_TOTAL_RIGHT_COST_NUMBER", r.m_Income},
        {"BUDGET_TOTAL_PRICE_PANEL_PRICE_ZONE", r.m_Result},
    };
    for (const auto& f : figures)
        EXPECT_EQ(Text(f.widget), std::to_string(f.value)) << f.widget;
    // The table compares the widgets with the report, so an error in the report itself would match
    // on both sides. These two fixed figures, 120 + 30 and the one booking for building 6, guard
    // against that.
    EXPECT_EQ(r.m_FoodTotal, 150);
    EXPECT_EQ(r.m_BuildingIncome[6], 60);
    // The third line is the buildings' upkeep: two bookings, 160. The
    // security salaries have no line and count in the expenses only.
    EXPECT_EQ(Text("BUDGET_EFFECTIFS_SECU_QUANTITY_NUMBER"), "2");
    EXPECT_EQ(Text("BUDGET_EFFECTIFS_SECU_COST_NUMBER"), "160");
    EXPECT_EQ(Text("BUDGET_TOTAL_LEFT_COST_NUMBER"), std::to_string(150 + 5000 + 700 + 900 + 160 + 400));
    // The staff lines count the park's employees of their kind.
    EXPECT_EQ(Text("BUDGET_EFFECTIFS_FOOD_QUANTITY_NUMBER"), std::to_string(ivwBudgetPanel::CountStaff(Park(), 0)));
    // Two keepers and a guard make three. Adding both kinds also shows that nobody is counted
    // twice or left out.
    EXPECT_EQ(ivwBudgetPanel::CountStaff(Park(), 0) + ivwBudgetPanel::CountStaff(Park(), 1), 3u);
    // Expenses above income: the result has its minus sign.
    ASSERT_LT(r.m_Result, 0);
    EXPECT_EQ(Text("BUDGET_TOTAL_PRICE_PANEL_PRICE_ZONE").substr(0, 1), "-");

    // The figures stay while the panel is open and are computed afresh when
    // it opens again.
    finance.PayFood(1000);
    finance.EndPeriod();
    EXPECT_EQ(Text("BUDGET_FOOD_QUANTITY_COST_NUMBER"), "150");
    budget.Show(false);
    budget.Show(true);
    EXPECT_EQ(Text("BUDGET_FOOD_QUANTITY_COST_NUMBER"), "1000");
}

// Row n stands for profile n - 1. The visitors are spread so that profile 0 has two, profile 1
// none and profile 2 one, which gives a row with averages, an empty row and a row with a negative
// value.
TEST_F(InfoPanelFiguresTest, VisitorStatisticsRowsFollowTheProfiles)
{
    AddProfile(0, 100, 40);
    AddProfile(1, 100, 40);
    AddProfile(2, 100, 40);
    saVisitor* a = AddVisitor(0);
    saVisitor* b = AddVisitor(0);
    saVisitor* c = AddVisitor(2);
    a->m_Needs[saVISITOR_FUN] = 70;
    b->m_Needs[saVISITOR_FUN] = 90;
    // Both visitors get equal values, so the averages are simply 85 and 10. By the rating steps 85
    // takes the best graphic and 10 the one for 1 to 19, and the rest column uses the same FOOD
    // graphics as the food column.
    a->m_Needs[saVISITOR_FOOD] = b->m_Needs[saVISITOR_FOOD] = 85;
    a->m_Needs[saVISITOR_REST] = b->m_Needs[saVISITOR_REST] = 10;
    c->m_Needs[saVISITOR_FUN] = -12;

    ivwVisitorStatsPanel stats(nullptr, &Park());
    EXPECT_FALSE(Shown("VISITEURS_STATS_PANEL"));
    stats.Show(true);
    EXPECT_TRUE(Shown("VISITEURS_STATS_PANEL"));
    // Two visitors averaging 80.
    EXPECT_EQ(Text("VISITEURS_STATS_PROFIL1_QUANTITY"), "2");
    EXPECT_EQ(Text("VISITEURS_STATS_PROFIL1_INDICS"), "80");
    auto* gauge = dynamic_cast<koWidgetProgressBar*>(Find("VISITEURS_STATS_PROFIL1_GAUGE"));
    ASSERT_NE(gauge, nullptr);
    EXPECT_FLOAT_EQ(gauge->GetValue(), 80.0f);
    EXPECT_FLOAT_EQ(gauge->GetMax(), 99.0f);
    EXPECT_EQ(GraphicOf("VISITEURS_STATS_PROFIL1_FOOD_STATISFACTION"), Graphic("FOOD_REALY_GOODSTATE_ACTIF"));
    EXPECT_EQ(GraphicOf("VISITEURS_STATS_PROFIL1_REST_STATISFACTION"), Graphic("FOOD_BADSTATE_ACTIF"));
    // A profile without visitors: its count, nothing else.
    EXPECT_EQ(Text("VISITEURS_STATS_PROFIL2_QUANTITY"), "0");
    for (const char* hidden : {"_GAUGE", "_INDICS", "_FOOD_STATISFACTION", "_REST_STATISFACTION"})
        EXPECT_FALSE(Shown(std::string("VISITEURS_STATS_PROFIL2") + hidden)) << hidden;
    // A negative average: an empty gauge and the figure as it is.
    EXPECT_EQ(Text("VISITEURS_STATS_PROFIL3_INDICS"), "-12");
    // The gauge is held at 0 while the text keeps the -12, so the two widgets of one row may
    // differ on purpose.
    EXPECT_FLOAT_EQ(dynamic_cast<koWidgetProgressBar*>(Find("VISITEURS_STATS_PROFIL3_GAUGE"))->GetValue(), 0.0f);
    // Rows beyond the three profiles: the empty profile and nothing else.
    for (int row = 4; row <= 6; ++row) {
        const std::string p = "VISITEURS_STATS_PROFIL" + std::to_string(row);
        EXPECT_EQ(GraphicOf(p + "_ICON"), Graphic("NO_PROFIL")) << row;
        for (const char* hidden : {"_QUANTITY", "_GAUGE", "_INDICS", "_FOOD_STATISFACTION", "_REST_STATISFACTION"})
            EXPECT_FALSE(Shown(p + hidden)) << p << hidden;
    }
    // Refreshed every frame while open.
    AddVisitor(1);
    // One update has to bring the hidden widgets of row 2 back as well as change its count. This
    // panel follows the park while it is open, whereas the budget keeps its figures until it is
    // reopened.
    stats.Update();
    EXPECT_EQ(Text("VISITEURS_STATS_PROFIL2_QUANTITY"), "1");
    EXPECT_TRUE(Shown("VISITEURS_STATS_PROFIL2_GAUGE"));
}

} // namespace
