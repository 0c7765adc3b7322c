// The robot player: from a seed it plays a free game through the park
// screen's own panels, buttons and clicks (nothing a player cannot do),
// choosing at random among what a player does, more often what a player does
// often, with park time run between its actions. While it plays it checks
// what a player takes for granted and reports every breach with the seed
// and the steps that lead to it.
//
// The seed, the park days and whether every step is printed come from the
// environment (TAVO_ROBOT_SEED, TAVO_ROBOT_DAYS, TAVO_ROBOT_TRACE); the
// script tools/robot runs seeds side by side and replays one.
//
// This file: the fixture's start, its steps and breaches, its tolerant
// input, and the tests (a seed's play, and the robot's own bookkeeping).
#include "robot/RobotPlayer.h"

void RobotPlayer::SetUp()
{
    m_Seed = static_cast<unsigned>(RobotEnvInt("TAVO_ROBOT_SEED", 1));
    m_Days = RobotEnvInt("TAVO_ROBOT_DAYS", 1);
    m_Trace = RobotEnvInt("TAVO_ROBOT_TRACE", 0) != 0;
    m_Random.seed(m_Seed);
    // One seed in four plays as a careful player.
    m_Careful = m_Seed % 4 == 0;
    SilenceSound();
    // Even seeds play full screen, as the start commands may ask: there
    // a screen size chosen on the menu's options page sets the display
    // mode. Odd seeds play in the shipped window, where it sets none.
    m_FullScreen = m_Seed % 2 == 0;
    if (m_FullScreen) {
        std::string start = m_Driver.ReadFile("data/config/start.ini");
        const std::size_t at = start.find("kgFullScreen 0");
        ASSERT_NE(at, std::string::npos);
        start[at + 13] = '1';
        m_Driver.WriteFile("data/config/start.ini", start);
    }
    // The free game's page: the first island and one of the three
    // difficulties, then Start.
    ASSERT_TRUE(m_Driver.Start());
    ASSERT_TRUE(m_Driver.Step(3));
    ASSERT_TRUE(m_Driver.ClickWidget("FREE_GAME_BUTTON"));
    m_Driver.Step(2);
    ASSERT_TRUE(m_Driver.ClickListLine("ISLAND_LIST", 0));
    static const char* const kDifficulties[] = {"FREE_EASY_BUTTON", "FREE_MIDDLE_BUTTON", "FREE_HARD_BUTTON"};
    ASSERT_TRUE(m_Driver.ClickWidget(kDifficulties[(m_Seed / 3) % 3]));
    m_Driver.Step(2);
    ASSERT_TRUE(m_Driver.ClickWidget("FREE_START_BUTTON"));
    StepUntilMode(vwmMODE_PARK);
    ASSERT_NE(Park(), nullptr);
    ASSERT_TRUE(m_Driver.Step(3));
    Clock()->Pause();
    port::srand(m_Seed);
    EntranceRoadEnd(m_EX, m_EY);
    ResetWatch();
}

// Records a step of the play (printed at once when tracing).
void RobotPlayer::Log(const std::string& what)
{
    char head[96];
    const papParkApplication* app = Park();
    if (spPark* park = app && app->GetSimulation() ? app->GetSimulation()->GetPark() : nullptr) {
        const spParkClock& clock = park->GetScheduleManager().GetClock();
        std::snprintf(head, sizeof head, "step %zu (day %d, %.0f s, money %lld): ", m_Steps.size() + 1, clock.m_Day,
                      static_cast<double>(clock.m_Time), static_cast<long long>(park->GetFinance().m_Balance));
    } else {
        // On the menu: no park, no park time.
        std::snprintf(head, sizeof head, "step %zu (menu): ", m_Steps.size() + 1);
    }
    m_Steps.push_back(head + what);
    if (m_Trace)
        std::printf("%s\n", m_Steps.back().c_str());
}

// A breach of what a player takes for granted, once per key.
void RobotPlayer::Breach(const std::string& key, const std::string& what)
{
    if (!m_Reported.insert(key).second)
        return;
    std::string report =
        "BREACH seed " + std::to_string(m_Seed) + " at step " + std::to_string(m_Steps.size()) + ": " + what;
    std::printf("%s\n", report.c_str());
    m_Breaches.push_back(report);
    if (!m_Trace && m_Breaches.size() == 1) {
        std::printf("  the steps that lead to it (tools/robot --replay %u --days %d):\n", m_Seed, m_Days);
        for (const std::string& step : m_Steps)
            std::printf("    %s\n", step.c_str());
    }
    std::fflush(stdout);
}

// Whether the widget and every panel it lies on are shown: a click on
// a widget of a hidden panel would land on what lies under it.
bool RobotPlayer::OnScreen(const char* name) const
{
    const krTreeNode* node = m_Driver.FindWidget(name);
    if (!node)
        return false;
    for (; node; node = node->GetParent())
        if (!static_cast<const koWidget*>(node)->IsVisible())
            return false;
    return true;
}

bool RobotPlayer::Press(const char* name)
{
    const UndrawnFrames undrawn(m_Driver);
    const koWidget* widget = OnScreen(name) ? m_Driver.FindWidget(name) : nullptr;
    // An enabled button of the park screen answers a press with something a
    // player sees.
    const bool answers = widget && widget->IsEnabled() && Park() && m_Driver.GetMode() == vwmMODE_PARK;
    const Seen before = answers ? SeenNow() : Seen{};
    if (!widget || !m_Driver.ClickWidget(name)) {
        if (m_Trace)
            std::printf("    (no button %s)\n", name);
        return false;
    }
    const bool running = m_Driver.Step(2);
    if (answers && running && Park())
        CheckAnswered(std::string("the button ") + name, name, before);
    if (m_Trace && Park())
        std::printf("    (pressed %s: state %d, %zu buildings)\n", name, State(), World()->GetBuildings().size());
    return running;
}

// A click on a world point; false when the point is not on the screen.
bool RobotPlayer::TapWorld(float x, float y, float tolerance)
{
    int px = -1, py = -1;
    if (!AimWorld(x, y, px, py, tolerance))
        return false;
    const UndrawnFrames undrawn(m_Driver);
    m_Driver.Click(px, py);
    return m_Driver.Step(1);
}

// The pointer moved over the world point (the view brought to it first when
// it is off the screen or under a panel), as a player points before
// clicking; false when no pixel shows the point.
bool RobotPlayer::AimWorld(float x, float y, int& px, int& py, float tolerance)
{
    // The camera glides after a resident selected a moment ago (it follows
    // it, and on a little once the selection ends): a point aimed at while
    // it glides is carried from under the pointer before the click lands.
    // The player waits for the view to rest before aiming.
    SettleCamera(Screen()->GetRenderView());
    if (std::fabs(x - m_LookX) > 32.0f || std::fabs(y - m_LookY) > 32.0f)
        LookAt(x, y);
    // A point under a panel or off the screen: the player scrolls to it.
    if (!PixelOf(x, y, px, py, tolerance))
        LookAt(x, y);
    if (!PixelOf(x, y, px, py, tolerance)) {
        if (m_Trace)
            std::printf("    (no pixel over %.1f, %.1f)\n", static_cast<double>(x), static_cast<double>(y));
        return false;
    }
    const UndrawnFrames undrawn(m_Driver);
    m_Driver.MoveMouse(px, py);
    return m_Driver.Step(2);
}

// A right click on the 3-D view near the world point, or on any of its
// pixels a panel leaves free (the information panels and lists too: a
// right click on a panel stays there).
void RobotPlayer::RightTap(float x, float y)
{
    std::vector<Rect> panels = CoveringPanels();
    for (const char* name : {"DINO_LIST_PANEL", "DINO_INFO_PANEL", "FENCE_LIST_PANEL", "BUDGET_PANEL", "MISSION_PANEL",
                             "VISITEURS_STATS_PANEL", "OPTIONS_PANEL"})
        if (const koWidget* w = OnScreen(name) ? m_Driver.FindWidget(name) : nullptr)
            panels.push_back(
                {w->GetX() - 2, w->GetY() - 2, w->GetX() + w->GetWidth() + 2, w->GetY() + w->GetHeight() + 2});
    int px = -1, py = -1;
    if (!PixelOf(x, y, px, py, 6.0f) || Covered(panels, px, py)) {
        px = 300;
        py = 300;
        bool found = false;
        for (int sy = 300; sy >= 40 && !found; sy -= 20)
            for (int sx = 300; sx <= 760 && !found; sx += 20)
                for (const int cx : {sx, 600 - sx})
                    if (!found && cx > 0 && !Covered(panels, cx, sy)) {
                        px = cx;
                        py = sy;
                        found = true;
                    }
    }
    const port::HWND window = m_Driver.GetApplication()->GetMainWindowHandle();
    const UndrawnFrames undrawn(m_Driver);
    m_Driver.MoveMouse(px, py);
    m_Driver.Step(1);
    port::win32::InjectMouseButton(window, 3, true, px, py);
    m_Driver.Step(1);
    port::win32::InjectMouseButton(window, 3, false, px, py);
    m_Driver.Step(1);
}

// Closes a refusal the last action earned; its text goes to the log. The
// same box tells of a lost game, which may come up while an action's
// frames run: answered, it starts the park again.
void RobotPlayer::CloseRefusal()
{
    for (int i = 0; i < 3 && Shown("WARNING_PANEL"); ++i) {
        if (AnswerLoss())
            continue;
        Log("  refused: " + Text("WARNING_TEXT_ZONE"));
        Press("WARNING_OUTCOME_ICON");
    }
    if (Shown("REQUEST_PANEL"))
        Press("REQUEST_VALIDATE_ICON");
}

// Back to the park's neutral state the way a player leaves a tool.
void RobotPlayer::BackToNeutral()
{
    CloseRefusal();
    for (int i = 0; i < 6 && State() != pvwSTATE_NEUTRAL; ++i) {
        const std::int32_t state = State();
        if (state <= pvwSTATE_LAB_FRIDGE) {
            for (const char* out : {"BREED_BACK", "CLONE_BACK", "MODIFY_BACK", "FRIDGE_BACK", "CANCEL_LAB_MENU"})
                if (Press(out))
                    break;
        } else if (state == pvwSTATE_SELLING) {
            Press("OPEN_SELLING");
        } else if (state == pvwSTATE_DINOSAUR_PURCHASE) {
            Press("DINO_ACHAT_SAVE_OUTCOME_CANCEL");
        } else if (i % 2 == 1 || !(Press("CONSTRUCTION_BUILDINGS_PUTBACK_BUTTON") || Press("PUTBACK_PANEL_BUTTON"))) {
            RightTap(m_LookX, m_LookY);
        }
        CloseRefusal();
    }
    if (State() != pvwSTATE_NEUTRAL) {
        Log("  could not leave state " + std::to_string(State()));
        Breach("stuck-state-" + std::to_string(State()),
               "no button or click leads back to the park from state " + std::to_string(State()));
    }
}

// The park in the red at two day ends running: the next mission check
// loses the game, and the lost game's box, answered, starts it again.
void RobotPlayer::LoseTheGame()
{
    SimPark()->GetFinance().m_InTheRed = 1;
    SimPark()->GetFinance().m_Bankrupt = 1;
    for (int i = 0; i < 400 && !ParkInterface()->GetOutcomePanel().m_bShown; ++i) {
        TickPark();
        if (i % 20 == 19)
            m_Driver.Step(1);
    }
    ASSERT_TRUE(ParkInterface()->GetOutcomePanel().m_bShown);
    ASSERT_EQ(Text("WARNING_TEXT_ZONE"), Localised("&MISSION_FAILED"));
    BackToNeutral();
    Clock()->Pause();
}

// The careful player's park, begun rich enough for a ready-made show (its
// money typed first), with a dinosaur and the show placed.
void RobotPlayer::BeginCarefulWithAShow()
{
    m_Careful = true;
    m_Seed = 12;
    Begin();
    ASSERT_FALSE(SimPark()->m_Dinosaurs.empty());
    for (int i = 0; i < 4 && World()->GetShows().empty(); ++i)
        PlaceAShow();
    ASSERT_FALSE(World()->GetShows().empty());
}

std::int32_t RobotPlayer::Pick(std::int32_t lo, std::int32_t hi)
{
    return std::uniform_int_distribution<std::int32_t>(lo, hi)(m_Random);
}

// A cell on a road of the park, on the road grid; false with no road.
bool RobotPlayer::RoadPoint(std::int32_t& x, std::int32_t& y, bool& alongX)
{
    const auto& segments = SimPark()->GetRoadNetwork().GetSegments();
    if (segments.empty())
        return false;
    const spRoadSegment* s = PickOf(segments);
    alongX = s->m_Y0 == s->m_Y1;
    const std::int32_t t = Pick(0, 1000);
    x = s->m_X0 + (s->m_X1 - s->m_X0) * t / 1000;
    y = s->m_Y0 + (s->m_Y1 - s->m_Y0) * t / 1000;
    return true;
}

std::uint16_t RobotPlayer::Occupation(std::int32_t x, std::int32_t y) const
{
    const spOccupationGrid* grid = SimPark()->GetOccupationGrid();
    return grid && grid->IsInside(x, y) ? spOccCode(grid->At(x, y)) : spOCC_BLOCKED;
}

std::string RobotPlayer::Cell(const float at[2])
{
    return "(" + std::to_string(static_cast<int>(at[0])) + ", " + std::to_string(static_cast<int>(at[1])) + ")";
}

TEST_F(RobotPlayer, PlaysItsSeedThroughThePanels)
{
    // The park's clock is looked up each time: a load makes the park anew.
    // A lost game starts the park again from its first day: the days
    // played before it still count.
    std::int32_t before = 0, last = 0;
    const auto day = [&] {
        const std::int32_t now = SimPark()->GetScheduleManager().GetClock().m_Day;
        if (now < last)
            before += last - now + 1;
        last = now;
        return before + now;
    };
    last = SimPark()->GetScheduleManager().GetClock().m_Day;
    const std::int32_t firstDay = day();
    Begin();
    const int mostActions = 400 * m_Days;
    int actions = 0;
    while (day() - firstDay < m_Days && actions < mostActions && !HasFatalFailure()) {
        Act();
        CareForThePark();
        ++actions;
        if (day() - firstDay >= m_Days)
            break;
        // Park time between actions, as a player watches the park.
        if (actions % 3 == 0)
            RunTime(std::min(120.0, kRobotDaySeconds / 8));
    }
    std::printf("seed %u: %s, %d days, %zu steps, %zu breaches; %zu dinosaurs (%d starved, %d killed), %zu buildings, "
                "%zu visitors, %zu shows (%d runs), money %d\n",
                m_Seed, m_Careful ? "careful" : "free", day() - firstDay, m_Steps.size(), m_Breaches.size(),
                World()->GetDinosaurs().size(), SimPark()->m_StarvedCount, SimPark()->m_KilledCount,
                World()->GetBuildings().size(), SimPark()->m_Visitors.size(), World()->GetShows().size(), m_ShowRuns,
                SimPark()->GetFinance().m_Balance);
    CheckTheWrittenSettings();
    EXPECT_TRUE(m_Breaches.empty()) << m_Breaches.size() << " breaches (above)";
    // A seed kept for its shows (TAVO_ROBOT_LEAST_RUNS) still runs them.
    EXPECT_GE(m_ShowRuns, RobotEnvInt("TAVO_ROBOT_LEAST_RUNS", 0)) << "show runs begun";
}

// A lost game's box may come up while an action's frames run (the mission
// check runs with the park's tasks): the action's closing of its refusals
// answers it, and the robot follows the park started again from its restart
// point (its money, none of the lost park's dinosaurs) without reporting
// what the lost park held.
TEST_F(RobotPlayer, FollowsTheParkALostGameStartsAgain)
{
    Begin();
    ASSERT_FALSE(SimPark()->m_Dinosaurs.empty());
    // The lost park's dinosaurs watched, and one of its dinosaurs counted
    // as starved: the restart point counts none.
    ++SimPark()->m_StarvedCount;
    Check(0.0);
    const std::int64_t spent = SimPark()->GetFinance().m_Balance;
    ASSERT_NO_FATAL_FAILURE(LoseTheGame());
    EXPECT_NE(SimPark()->GetFinance().m_Balance, spent) << "the park did not start again";
    EXPECT_TRUE(SimPark()->m_Dinosaurs.empty());
    RunTime(10.0);
    EXPECT_TRUE(m_Breaches.empty()) << m_Breaches.size() << " breaches (above)";
    for (const std::string& step : m_Steps)
        EXPECT_EQ(step.find(" starved"), std::string::npos) << step;
}

// A careful player whose park a lost game started again begins it again:
// an enclosure a farmer feeds, and a dinosaur in it.
TEST_F(RobotPlayer, BeginsItsCarefulParkAgainAfterALostGame)
{
    m_Careful = true;
    Begin();
    ASSERT_FALSE(SimPark()->m_Dinosaurs.empty());
    ASSERT_NO_FATAL_FAILURE(LoseTheGame());
    ASSERT_TRUE(SimPark()->m_Dinosaurs.empty());
    Act();
    CareForThePark();
    bool fed = false;
    for (trsFence* f : World()->GetFences())
        fed = fed || Fed(f->GetFence());
    EXPECT_TRUE(fed) << "no enclosure a farmer feeds";
    EXPECT_FALSE(SimPark()->m_Dinosaurs.empty());
    EXPECT_TRUE(m_Breaches.empty()) << m_Breaches.size() << " breaches (above)";
}

// A careful player turns a building's marker until its door faces the road
// and sets it there: whichever way it was to be turned, the building stands
// with its door on the road (a door off the road grid, in a tile the
// building half fills, can never be joined), and its doors and footprint
// lie where the robot foresaw them.
TEST_F(RobotPlayer, PlacesABuildingWithItsDoorOnTheRoad)
{
    m_Careful = true;
    const std::int32_t entrance[2] = {m_EX, m_EY};
    // The toilets (a door off the middle of a long side) every way round,
    // and the farm.
    for (const auto& [kind, turns] : {std::pair{3, 0}, {3, 1}, {3, 2}, {3, 3}, {6, 1}}) {
        SCOPED_TRACE("kind " + std::to_string(kind) + " turned " + std::to_string(turns));
        const std::size_t before = World()->GetBuildings().size();
        PlaceABuilding(kind, turns, entrance);
        ASSERT_EQ(World()->GetBuildings().size(), before + 1) << "not built";
        const spBuilding* b = World()->GetBuildings().back()->GetBuilding();
        EXPECT_TRUE(b->m_RoadConnected) << "its door (" << b->m_Access1X << ", " << b->m_Access1Y
                                        << ") is off the road";
        Shape shape{};
        std::int32_t rotation = 0;
        ASSERT_TRUE(ShapeOf(kind, (1 - b->m_Rotation) & 3, shape, rotation));
        EXPECT_EQ(rotation, b->m_Rotation);
        EXPECT_EQ(b->m_MinX + shape.door1[0], b->m_Access1X);
        EXPECT_EQ(b->m_MinY + shape.door1[1], b->m_Access1Y);
        EXPECT_EQ(b->m_MinX + shape.max[0], b->m_MaxX);
        EXPECT_EQ(b->m_MinY + shape.max[1], b->m_MaxY);
    }
    EXPECT_TRUE(m_Breaches.empty()) << m_Breaches.size() << " breaches (above)";
}

// A lunch box is selected where its model answers the click, also after the
// enclosure list was used (left open, the list would lie over the park and
// take the click): its food is ordered.
TEST_F(RobotPlayer, OrdersFoodAfterTheEnclosureList)
{
    m_Careful = true;
    Begin();
    ASSERT_FALSE(SimPark()->m_Dinosaurs.empty());
    const stFence* fence = nullptr;
    for (trsFence* f : World()->GetFences())
        if (!f->GetFence()->m_Dinosaurs.empty())
            fence = f->GetFence();
    ASSERT_NE(fence, nullptr);
    ASSERT_FALSE(fence->m_LunchBoxes.empty());
    for (int i = 0; i < 2; ++i) {
        ClickEnclosureLine();
        EXPECT_FALSE(Shown("FENCE_LIST_PANEL")) << "the enclosure list was left open";
        EXPECT_TRUE(SelectLunchBox(fence->m_LunchBoxes.front())) << "the box was not selected";
        EXPECT_EQ(State(), pvwSTATE_LUNCHBOX_SELECTED);
        BackToNeutral();
    }
    EXPECT_TRUE(m_Breaches.empty()) << m_Breaches.size() << " breaches (above)";
}

// The people a road's sale left on the grass walk back to a road across it;
// a park saved and loaded while they do brings them back on the grass, and
// the robot still knows them for people walking back, not for people who
// left the roads.
TEST_F(RobotPlayer, KnowsTheStrandedAgainAfterALoad)
{
    Begin();
    spPark* park = SimPark();
    // A visitor walking a road that only that road holds, away from the
    // entrance's road and from the buildings.
    const saVisitor* walker = nullptr;
    std::int32_t x = 0, y = 0;
    for (int tick = 0; tick < 20000 && !walker; ++tick) {
        TickPark();
        for (const saVisitor* v : park->m_Visitors) {
            x = static_cast<std::int32_t>(v->m_Position[0] + 0.5f);
            y = static_cast<std::int32_t>(v->m_Position[1] + 0.5f);
            const spRoadSegment* s = park->GetRoadNetwork().FindSegmentAt(x, y);
            if (v->m_State != apHUMAN_WALKING || !s || s == park->GetRoadNetwork().FindSegmentAt(m_EX, m_EY))
                continue;
            // Nothing else to walk on within a road's width.
            int others = 0;
            for (std::int32_t dx = -4; dx <= 4; ++dx)
                for (std::int32_t dy = -4; dy <= 4; ++dy) {
                    const spRoadSegment* o = park->GetRoadNetwork().FindSegmentAt(x + dx, y + dy);
                    others += o ? o != s : OnWalkwayCell(park, x + dx, y + dy);
                }
            if (others == 0) {
                walker = v;
                break;
            }
        }
    }
    ASSERT_NE(walker, nullptr) << "no visitor walked a road of its own";
    Clock()->Pause();
    SellAt("the road", static_cast<float>(x), static_cast<float>(y));
    // Those on it plan their way again, and set out across the grass.
    std::string first;
    int walking = 0;
    for (int tick = 0; tick < 100 && CountVisitorsOffTheWalkways(first, walking) == 0; ++tick)
        TickPark();
    ASSERT_GT(CountVisitorsOffTheWalkways(first, walking), 0) << "the sale left nobody on the grass";
    SaveAndLoad();
    ASSERT_GT(CountVisitorsOffTheWalkways(first, walking), 0) << "the load brought nobody back on the grass";
    RunTime(10.0);
    EXPECT_TRUE(m_Breaches.empty()) << m_Breaches.size() << " breaches (above)";
}

// The check that every press answers: a press that changed nothing a player
// sees is reported, with the press named, unless it is one of the presses
// the park screen answers with nothing; one that changed anything (here the
// money) is not, nor one of a widget that was not on the screen (a line
// of a list whose panel is closed).
TEST_F(RobotPlayer, ReportsAPressThatChangesNothing)
{
    Seen before = SeenNow();
    CheckAnswered("line 2 of the dinosaur list", "DINO_SNAPSHOT_SLOT2", before);
    CheckAnswered("line 1 of the enclosure list", "FENCE_LIST_PANEL#0", before);
    EXPECT_TRUE(m_Breaches.empty()) << m_Breaches[0];
    CheckAnswered("the button OPEN_BUDGET_PANEL", "OPEN_BUDGET_PANEL", before);
    ASSERT_EQ(m_Breaches.size(), 1u);
    EXPECT_NE(m_Breaches[0].find("pressing the button OPEN_BUDGET_PANEL in state 5 (NEUTRAL) changed nothing"),
              std::string::npos)
        << m_Breaches[0];
    before.money += 1;
    CheckAnswered("the button OPEN_BUDGET_PANEL", "OPEN_BUDGET_PANEL", before);
    EXPECT_EQ(m_Breaches.size(), 1u);
    // The exceptions: by state, and by what a panel shows.
    before = SeenNow();
    EXPECT_EQ(SilentBy("OPEN_LABORATORY", before), nullptr);
    before.state = pvwSTATE_LAB_MENU;
    EXPECT_NE(SilentBy("OPEN_LABORATORY", before), nullptr);
    before.state = pvwSTATE_BUILDING_SELECTED;
    EXPECT_EQ(SilentBy("EFFECTIFS_NUTRI_EFFECTIFS_DOWN1", before), nullptr);
    before.widgets.push_back("EFFECTIFS_NUTRI_EFFECTIFS_INDIC1 10,20 on frame 0/0 \"0\"");
    EXPECT_NE(SilentBy("EFFECTIFS_NUTRI_EFFECTIFS_DOWN1", before), nullptr);
    before.widgets.push_back("SWITCH_CAGE_TEAM2 10,20 on state 2");
    EXPECT_NE(SilentBy("SWITCH_CAGE_TEAM2", before), nullptr);
    EXPECT_EQ(SilentBy("SWITCH_CAGE_TEAM3", before), nullptr);
    // The show list's swap button: silent on a running show's row while no
    // swap is begun; a begun swap is cancelled, which the list shows.
    EXPECT_EQ(SilentBy("ATTRACTION_LIST_PERMUTATION1", before), nullptr);
    before.runningRows.insert(1);
    EXPECT_NE(SilentBy("ATTRACTION_LIST_PERMUTATION1", before), nullptr);
    EXPECT_EQ(SilentBy("ATTRACTION_LIST_PERMUTATION10", before), nullptr);
    EXPECT_EQ(SilentBy("ATTRACTION_LIST_PERMUTATION2", before), nullptr);
    before.widgets.push_back("ATTRACTION_LIST_PERMUTATION3 10,20 on state " + std::to_string(koBUTTON_DOWN));
    EXPECT_EQ(SilentBy("ATTRACTION_LIST_PERMUTATION1", before), nullptr);
}

// A careful player's show runs at its hour; the swap button of its row on
// the show list, pressed while it runs, is answered by nothing a player
// sees (the list cancels the swap and plays its click): no breach, and the
// show keeps its place in the schedule.
TEST_F(RobotPlayer, TakesTheSwapOfARunningShowAsSilent)
{
    ASSERT_NO_FATAL_FAILURE(BeginCarefulWithAShow());
    CareForThePark();
    const stShow* show = World()->GetShows().front()->GetShow();
    ASSERT_TRUE(show->m_Enabled) << "the show was not unlocked: its problem " << show->m_Problem;
    for (int i = 0; i < 30 && show->m_State < stSHOW_AWAITING; ++i)
        RunTime(30.0);
    ASSERT_GE(show->m_State, stSHOW_AWAITING) << "the show did not run";
    const std::int32_t slot = show->m_ScheduleSlot;
    ASSERT_TRUE(Press("OPEN_SHOW_LIST_PANEL"));
    ivwShowListPanel* list = Screen()->GetInfoPanelController().GetShowList();
    ASSERT_EQ(list->ShowInSlot(slot), show);
    PressRow(list->GetRowWidget(slot, ivwShowListPanel::kPermutation), "the swap button of the running show's row");
    EXPECT_EQ(show->m_ScheduleSlot, slot);
    EXPECT_FALSE(list->IsPermutationPending());
    EXPECT_TRUE(m_Breaches.empty()) << m_Breaches.size() << " breaches (above)";
}

// What the robot bought from the store and the show list it may not sell
// back for more than it paid: the ready-made show sold at the park's own
// sell-back factor is no breach; the dinosaur sold at a factor raised past
// any the game's data gives is one, naming what it cost and brought.
TEST_F(RobotPlayer, ReportsASaleForMoreThanWasPaid)
{
    ASSERT_NO_FATAL_FAILURE(BeginCarefulWithAShow());
    Clock()->Pause();
    ASSERT_FALSE(m_PaidForShow.empty()) << "the show bought was not noted";
    ASSERT_FALSE(m_PaidForDinosaur.empty()) << "the dinosaur bought was not noted";
    ASSERT_TRUE(m_Breaches.empty()) << m_Breaches.size() << " breaches (above)";

    const stShow* show = World()->GetShows().front()->GetShow();
    const std::int32_t sales = SimPark()->GetFinance().m_SalesCount;
    SellAt("the show", static_cast<float>(show->GetX1()) + 1.0f,
           0.5f * static_cast<float>(show->GetY1() + show->GetY2()));
    ASSERT_EQ(SimPark()->GetFinance().m_SalesCount, sales + 1) << "the show was not sold";
    EXPECT_TRUE(m_Breaches.empty()) << m_Breaches.size() << " breaches (above)";

    SimPark()->GetFinance().m_SellBackFactor = 100.0f;
    const saDinosaur* dinosaur = SimPark()->m_Dinosaurs.front();
    const std::int32_t id = dinosaur->GetID();
    SellAt("the dinosaur", dinosaur->m_Motion.m_Position[0], dinosaur->m_Motion.m_Position[1]);
    ASSERT_EQ(SimPark()->GetFinance().m_SalesCount, sales + 2) << "the dinosaur was not sold";
    ASSERT_EQ(m_Breaches.size(), 1u);
    EXPECT_NE(m_Breaches[0].find("the dinosaur " + std::to_string(id) + ", bought for"), std::string::npos)
        << m_Breaches[0];
    m_Breaches.clear();
}
