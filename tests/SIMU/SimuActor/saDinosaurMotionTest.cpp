// The dinosaur's locomotion: orders, turns, transitions, path moves with
// re-planning, collapse and wake-up, blocking.
#include <cmath>
#include <vector>

#include "saDinosaurTestSupport.h"

namespace {

using namespace satest;
using MotionTest = DinoTest;

const float* At(float x, float y)
{
    static float p[8][2];
    static int next = 0;
    float* q = p[next++ & 7];
    q[0] = x;
    q[1] = y;
    return q;
}

// The centre and its four neighbours hold the dinosaur (a footprint of
// radius 1).
bool Holds(const spOccupationGrid& grid, const saDinosaur& d, int x, int y)
{
    const int cells[5][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& c : cells)
        if (grid.At(x + c[0], y + c[1]) != (0x1000 | d.m_SmallIndex))
            return false;
    return true;
}

int CountOwned(const spOccupationGrid& grid, const saDinosaur& d)
{
    int n = 0;
    for (int x = 0; x < grid.GetRows(); ++x)
        for (int y = 0; y < grid.GetColumns(); ++y)
            n += grid.At(x, y) == (0x1000 | d.m_SmallIndex);
    return n;
}

} // namespace

TEST_F(MotionTest, PathWalkAndRunReachTheirTargetOnAnOpenGrid)
{
    MakeGrid(32);
    for (int action : {saMOTION_PATH_WALK, saMOTION_PATH_RUN}) {
        saDinosaur& d = NewDino(5, 5);
        saDinosaurMotion& m = d.GetMotion();
        ASSERT_TRUE(Holds(*m_pGrid, d, 5, 5));
        const int footprint = CountOwned(*m_pGrid, d);
        m.SetAction(m.m_Position, At(15, 5), 0.0f, saMODE_UNTIL_TARGET, action, true, true);
        EXPECT_EQ(m.m_CurrentAction, action == saMOTION_PATH_WALK ? saACTION_WALK : saACTION_RUN);
        const float t = TickUntil(
            d, [&] { return m.m_State == saMOTION_IDLE; }, 30.0f);
        ASSERT_GE(t, 0.0f);
        // 10 cells at 1 or 2 cells per second, then a 0.5 s blend to standing.
        EXPECT_NEAR(t, action == saMOTION_PATH_WALK ? 10.5f : 5.5f, 0.1f);
        EXPECT_EQ(d.m_CellX, 15);
        EXPECT_EQ(d.m_CellY, 5);
        EXPECT_FLOAT_EQ(m.m_Position[0], 15.0f);
        EXPECT_TRUE(Holds(*m_pGrid, d, 15, 5));
        EXPECT_EQ(CountOwned(*m_pGrid, d), footprint); // nothing left behind
        EXPECT_EQ(m.m_PathDestination[0], 0);
        d.ClearFootprintAt(15, 5);
    }

    // Without running speed a path run becomes a path walk; so it does when
    // the running speed is below the walking speed (a bred dinosaur that
    // cannot run has the lower speed bound for its run): it walks where it
    // would run, never slower. A run queued behind another order, and a run
    // given without a path, walk too.
    for (const float running : {0.0f, 0.5f}) {
        saPhenotype slow = m_Phenotype;
        slow.m_RunningSpeed = running;
        saDinosaur& d = NewDino(5, running == 0.0f ? 20 : 26, &slow);
        saDinosaurMotion& m = d.GetMotion();
        m.SetAction(m.m_Position, At(8, m.m_Position[1]), 0.0f, saMODE_UNTIL_TARGET, saMOTION_PATH_RUN, true, true);
        EXPECT_EQ(m.m_CurrentAction, saACTION_WALK) << running;
        m.QueueAction(m.m_Position, At(11, m.m_Position[1]), 0.0f, saMODE_UNTIL_TARGET, saMOTION_PATH_RUN, true, true);
        m.QueueAction(m.m_Position, At(13, m.m_Position[1]), 0.0f, saMODE_UNTIL_TARGET, saACTION_RUN, true, true);
        ASSERT_EQ(m.GetOrderCount(), 3);
        EXPECT_EQ(m.GetOrder(1).m_Action, saMOTION_PATH_WALK) << running;
        EXPECT_EQ(m.GetOrder(2).m_Action, saACTION_WALK) << running;
        // 8 cells at the walking speed of 1 cell a second, and the blend.
        const float t = TickUntil(
            d, [&] { return m.m_State == saMOTION_IDLE; }, 30.0f);
        EXPECT_NEAR(t, 8.5f, 0.6f) << running;
        EXPECT_EQ(d.m_CellX, 13);
    }
}

TEST_F(MotionTest, AWalkBlockedOnItsWayReplansRoundTheObstacle)
{
    MakeGrid(32);
    saDinosaur& d = NewDino(4, 8);
    const int footprint = CountOwned(*m_pGrid, d);
    saDinosaurMotion& m = d.GetMotion();
    m.SetAction(m.m_Position, At(20, 8), 0.0f, saMODE_UNTIL_TARGET, saMOTION_PATH_WALK, true, true);
    TickUntil(
        d, [&] { return d.m_CellX >= 6; }, 5.0f);
    // A wall across the way, open above y = 14.
    for (int y = 0; y <= 13; ++y)
        m_pGrid->At(12, y) = spOccWithCode(0, spOCC_WALL);
    bool alwaysFree = true;
    const float t = TickUntil(
        d,
        [&] {
            alwaysFree = alwaysFree && m_pPath->IsFootprintFree(d, d.m_CellX, d.m_CellY, false);
            return m.m_State == saMOTION_IDLE;
        },
        120.0f);
    ASSERT_GE(t, 0.0f);
    EXPECT_TRUE(alwaysFree);
    EXPECT_EQ(d.m_CellX, 20);
    EXPECT_EQ(d.m_CellY, 8);
    EXPECT_GT(t, 16.0f); // the way round is longer than the straight line
    for (int y = 0; y <= 13; ++y)
        EXPECT_EQ(m_pGrid->At(12, y), 0x7000);
    EXPECT_EQ(CountOwned(*m_pGrid, d), footprint);
}

TEST_F(MotionTest, FacingATargetInsertsTheTurnsItNeeds)
{
    MakeGrid(32);
    struct Case {
        float tx, ty;
        int action;
        int size;
        std::vector<int> turns;
    };
    const Case cases[] = {
        {10.0f, 15.0f, kSniff, 2, {kSwingL, kSwingL}},         // 90 degrees left
        {10.0f, 5.0f, kSniff, 2, {kSwingR, kSwingR}},          // 90 degrees right
        {3.0f, 11.0f, kSniff, 2, {kUTurn}},                    // about 172 degrees
        {19.0f, 15.0f, kSniff, 2, {kSwingL}},                  // about 29 degrees
        {19.0f, 15.0f, saACTION_RUN, 2, {kSwingL}},            // a large runner turns
        {19.0f, 15.0f, saACTION_RUN, 1, {}},                   // a small one does not
        {4.0f, 16.0f, kSniff, 2, {kSwingL, kSwingL, kSwingL}}, // 135 degrees
        {10.5f, 10.0f, kSniff, 2, {}},                         // straight ahead
    };
    for (const Case& c : cases) {
        saPhenotype p = m_Phenotype;
        p.m_SizeCategory = c.size;
        saDinosaur& d = NewDino(10, 10, &p);
        saDinosaurMotion& m = d.GetMotion();
        m.SetAction(m.m_Position, At(c.tx, c.ty), 1.0f, saMODE_TIMED, c.action, false, true);
        ASSERT_EQ(m.GetOrderCount(), static_cast<int>(c.turns.size()) + 1) << c.tx << "," << c.ty;
        for (std::size_t i = 0; i < c.turns.size(); ++i)
            EXPECT_EQ(m.GetOrder(static_cast<int>(i)).m_Action, c.turns[i]) << c.tx << "," << c.ty;
        // A turn made when the order starts is handed to the next tick,
        // which marks the footprint again.
        const bool turned = c.tx != 10.5f; // every case but straight ahead turns
        EXPECT_EQ(m.m_CellChanged, turned ? 1 : 0) << c.tx << "," << c.ty;
        d.m_FootprintCleared = 0;
        d.Tick(0.0f);
        EXPECT_EQ(d.m_FootprintCleared, turned ? 1 : 0) << c.tx << "," << c.ty;
        EXPECT_TRUE(Holds(*m_pGrid, d, 10, 10));
        // Once the turns are done the heading points at the target.
        TickUntil(
            d, [&] { return m.m_CurrentAction == c.action; }, 5.0f);
        const float dx = c.tx - m.m_Position[0];
        const float dy = c.ty - m.m_Position[1];
        const float len = std::sqrt(dx * dx + dy * dy);
        EXPECT_NEAR(m.m_Heading[0], dx / len, 1e-4f) << c.tx << "," << c.ty;
        EXPECT_NEAR(m.m_Heading[1], dy / len, 1e-4f) << c.tx << "," << c.ty;
        d.ClearFootprintAt(d.m_CellX, d.m_CellY);
    }
}

TEST_F(MotionTest, TransitionsBlendExceptBetweenMovements)
{
    MakeGrid(32);
    saDinosaur& d = NewDino(5, 10);
    saDinosaurMotion& m = d.GetMotion();
    // A walk at distance 0 is dropped before it starts.
    m.SetAction(m.m_Position, m.m_Position, 0.0f, saMODE_UNTIL_TARGET, saACTION_WALK, true, false);
    EXPECT_EQ(m.m_State, saMOTION_IDLE);
    EXPECT_EQ(m.GetOrderCount(), 0);

    const float* far = At(30, 10);
    m.QueueAction(m.m_Position, far, 1.0f, saMODE_TIMED, saACTION_WALK, true, false);
    EXPECT_EQ(m.m_State, saMOTION_RUNNING); // from standing to walking: no blend
    m.QueueAction(m.m_Position, far, 1.0f, saMODE_TIMED, saACTION_RUN, true, false);
    m.QueueAction(m.m_Position, far, 1.0f, saMODE_TIMED, kSniff, true, false);
    TickUntil(
        d, [&] { return m.m_CurrentAction == saACTION_RUN; }, 3.0f);
    EXPECT_EQ(m.m_State, saMOTION_RUNNING); // walk to run: no blend
    TickUntil(
        d, [&] { return m.m_State == saMOTION_TRANSITION; }, 3.0f);
    EXPECT_EQ(m.m_CurrentAction, saACTION_RUN); // run to sniff: a 0.5 s blend
    EXPECT_EQ(m.m_NextAction, kSniff);
    const float blend = TickUntil(
        d, [&] { return m.m_CurrentAction == kSniff; }, 3.0f, 0.01f);
    EXPECT_NEAR(blend, 0.5f, 0.015f);
    // Sniff for 1 s, then a blend to standing, then idle.
    EXPECT_GT(TickUntil(
                  d, [&] { return m.m_State == saMOTION_IDLE; }, 3.0f),
              1.4f);
    EXPECT_EQ(m.m_CurrentAction, 0);
}

TEST_F(MotionTest, ActionsCompleteAndReportTheirCycles)
{
    MakeGrid(16);
    saDinosaur& d = NewDino(8, 8);
    saDinosaurMotion& m = d.GetMotion();
    // One cycle (mode 0) of Sniff after a blend from standing.
    m.SetAction(m.m_Position, m.m_Position, 0.0f, saMODE_ONE_CYCLE, kSniff, false, false);
    std::vector<int> completed;
    TickUntil(
        d,
        [&] {
            if (m.m_CompletedAction)
                completed.push_back(m.m_CompletedAction);
            return m.m_State == saMOTION_IDLE;
        },
        5.0f, 0.1f);
    EXPECT_EQ(completed, std::vector<int>({kSniff}));
    EXPECT_FLOAT_EQ(m.m_CompletedFraction, 1.0f);

    // Timed and repeating: 2 s of 0.5 s cycles report four cycles.
    completed.clear();
    m.SetAction(m.m_Position, m.m_Position, 2.0f, saMODE_TIMED, kSniff, true, false);
    TickUntil(
        d,
        [&] {
            if (m.m_CompletedAction)
                completed.push_back(m.m_CompletedAction);
            return m.m_State == saMOTION_IDLE;
        },
        5.0f, 0.1f);
    EXPECT_EQ(completed.size(), 4u);
}

TEST_F(MotionTest, DeathCollapsesTheDinosaurAndHealingWakesIt)
{
    MakeGrid(32);
    saDinosaur& d = NewDino(5, 10);
    saDinosaurMotion& m = d.GetMotion();
    m.SetAction(m.m_Position, At(25, 10), 0.0f, saMODE_UNTIL_TARGET, saMOTION_PATH_WALK, true, true);
    TickUntil(
        d, [] { return false; }, 1.2f);
    d.ChangeHealth(500);
    EXPECT_EQ(d.m_HealthState, saHEALTH_DEAD);
    EXPECT_EQ(d.m_HitPoints, 0);
    // The walk ends with its cycle (0.5 s at most), a 0.5 s blend follows.
    const float toCollapse = TickUntil(
        d, [&] { return m.m_CurrentAction == kCollapse; }, 3.0f, 0.01f);
    EXPECT_GT(toCollapse, 0.45f);
    EXPECT_LT(toCollapse, 1.02f);
    const int x = d.m_CellX;
    const float down = TickUntil(
        d, [&] { return m.m_State == saMOTION_DOWN; }, 10.0f, 0.01f);
    EXPECT_NEAR(down, 5.0f, 0.02f);
    EXPECT_EQ(d.m_CellX, x);

    // An order while down waits behind a wake-up.
    m.SetAction(m.m_Position, m.m_Position, 1.0f, saMODE_TIMED, kSniff, false, false);
    TickUntil(
        d, [] { return false; }, 2.0f);
    EXPECT_EQ(m.m_State, saMOTION_DOWN);
    ASSERT_EQ(m.GetOrderCount(), 3);
    EXPECT_EQ(m.GetOrder(1).m_Action, kWakeup);
    EXPECT_EQ(m.GetOrder(2).m_Action, kSniff);

    d.ApplyEffect(saATTR_HIT_POINTS, 50, 100, 0.0f, nullptr);
    EXPECT_EQ(d.m_HitPoints, 50);
    EXPECT_EQ(d.m_HealthState, saHEALTH_INJURED);
    std::vector<int> actions;
    TickUntil(
        d,
        [&] {
            if (actions.empty() || actions.back() != m.m_CurrentAction)
                actions.push_back(m.m_CurrentAction);
            return m.m_State == saMOTION_IDLE;
        },
        10.0f);
    EXPECT_EQ(actions, std::vector<int>({kCollapse, kWakeup, kSniff, 0}));

    // A collapse with hit points left gets up by itself.
    m.SetAction(m.m_Position, m.m_Position, 2.0f, saMODE_TIMED, kCollapse, false, false);
    actions.clear();
    TickUntil(
        d,
        [&] {
            if (actions.empty() || actions.back() != m.m_CurrentAction)
                actions.push_back(m.m_CurrentAction);
            return m.m_State == saMOTION_IDLE;
        },
        10.0f);
    EXPECT_EQ(actions, std::vector<int>({0, kCollapse, kWakeup, 0}));
}

TEST_F(MotionTest, AnOrderThatCannotStartBlocksUntilTheBehaviourClearsIt)
{
    MakeGrid(32);
    saDinosaur& d = NewDino(5, 10);
    saDinosaurMotion& m = d.GetMotion();
    // A destination inside a wall block.
    for (int x = 18; x <= 22; ++x)
        for (int y = 8; y <= 12; ++y)
            m_pGrid->At(x, y) = spOccWithCode(0, spOCC_WALL);
    m.SetAction(m.m_Position, At(20, 10), 0.0f, saMODE_UNTIL_TARGET, saMOTION_PATH_WALK, true, true);
    EXPECT_EQ(m.m_Blocked, 1);
    EXPECT_EQ(m.m_State, saMOTION_IDLE);
    EXPECT_EQ(m.GetOrderCount(), 0);
    m.SetAction(m.m_Position, m.m_Position, 1.0f, saMODE_TIMED, kSniff, false, false);
    EXPECT_EQ(m.m_State, saMOTION_IDLE);
    EXPECT_EQ(m.GetOrderCount(), 0);

    // The behaviour clears the flag: orders start again.
    m.m_Blocked = 0;
    m.SetAction(m.m_Position, m.m_Position, 1.0f, saMODE_TIMED, kSniff, false, false);
    EXPECT_NE(m.m_State, saMOTION_IDLE);
    // Turning needs a free footprint: a wall inside it blocks the turn.
    saDinosaur& stuck = NewDino(4, 25);
    stuck.m_pOccupationGrid->At(4, 24) = spOccWithCode(0, spOCC_WALL);
    stuck.GetMotion().SetAction(stuck.GetMotion().m_Position, At(4, 30), 1.0f, saMODE_TIMED, kSniff, false, true);
    EXPECT_EQ(stuck.GetMotion().m_Blocked, 1);
}

TEST_F(MotionTest, AnActionThatCarriesTheDinosaurAlongStopsShortOfWhatStandsInItsWay)
{
    // Eating steps forward half a cell a cycle; a wall cell three cells
    // ahead. Carried on, the footprint would reach into the wall and the
    // dinosaur could neither turn nor find a free path from there again.
    constexpr int kEat = 8;
    m_Table.m_Move[kEat].m_Forward = 0.5f;
    MakeGrid(32);
    saDinosaur& d = NewDino(5, 10);
    m_pGrid->At(8, 10) = spOccWithCode(0, spOCC_WALL);
    saDinosaurMotion& m = d.GetMotion();
    m.SetAction(m.m_Position, At(9, 10), 6.0f, saMODE_TIMED, kEat, true, false);
    bool alwaysFree = true;
    TickUntil(
        d,
        [&] {
            alwaysFree = alwaysFree && m_pPath->IsFootprintFree(d, d.m_CellX, d.m_CellY, false);
            return m.m_State == saMOTION_IDLE;
        },
        10.0f);
    EXPECT_TRUE(alwaysFree);
    EXPECT_EQ(d.m_CellX, 6);
    EXPECT_TRUE(Holds(*m_pGrid, d, 6, 10));
    EXPECT_EQ(m_pGrid->At(8, 10), 0x7000);

    // From there it walks away as it could before.
    m.SetAction(m.m_Position, At(2, 10), 0.0f, saMODE_UNTIL_TARGET, saMOTION_PATH_WALK, true, true);
    EXPECT_GE(TickUntil(
                  d, [&] { return m.m_State == saMOTION_IDLE; }, 20.0f),
              0.0f);
    EXPECT_EQ(d.m_CellX, 2);
}

TEST_F(MotionTest, SideOfQuartersTurnedByFortyFiveDegrees)
{
    MakeGrid(16);
    saDinosaur& d = NewDino(8, 8);
    const saDinosaurMotion& m = d.GetMotion();
    struct Case {
        float x, y;
        int side;
    } cases[] = {{13, 8, 0}, {8, 13, 1}, {3, 8, 2}, {8, 3, 3}, {12, 11, 0}, {6, 12, 1}, {4, 11, 2}, {10, 3, 3}};
    for (const Case& c : cases) {
        const float p[2] = {c.x, c.y};
        EXPECT_EQ(m.SideOf(p), c.side) << c.x << "," << c.y;
    }
}

TEST_F(MotionTest, ExploreSniffsWalksThereAndWaits)
{
    MakeGrid(32);
    saDinosaur& d = NewDino(5, 5);
    saDinosaurMotion& m = d.GetMotion();
    port::srand(11);
    const float expectedWait = 5.0f + static_cast<float>(port::rand() % 16);
    port::srand(11);
    m.ExploreTo(At(15, 9));
    ASSERT_EQ(m.GetOrderCount(), 5);
    EXPECT_EQ(m.GetOrder(2).m_Action, saMOTION_PATH_WALK);
    EXPECT_EQ(m.GetOrder(4).m_Action, kWaitSweep);
    EXPECT_FLOAT_EQ(m.GetOrder(4).m_Value, expectedWait);
    std::vector<int> actions;
    const float t = TickUntil(
        d,
        [&] {
            if (actions.empty() || actions.back() != m.m_CurrentAction)
                actions.push_back(m.m_CurrentAction);
            return m.m_State == saMOTION_IDLE;
        },
        60.0f);
    ASSERT_GE(t, 0.0f);
    ASSERT_GE(actions.size(), 4u);
    EXPECT_EQ(actions[1], kSniff);
    EXPECT_EQ(d.m_CellX, 15);
    EXPECT_EQ(d.m_CellY, 9);
    EXPECT_EQ(actions[actions.size() - 2], kWaitSweep);
}

TEST_F(MotionTest, ZeroSpeedsAndDurationsKeepTheCycleFinite)
{
    MakeGrid(16);
    saActionTable table = m_Table;
    table.m_Duration[kSniff] = 0.0f;
    saPhenotype p = m_Phenotype;
    p.m_pActionTable = &table;
    p.m_WalkingSpeed = 0.0f;
    p.m_PartLength[saPART_TRUNK] = 0;
    saDinosaur& d = NewDino(8, 8, &p);
    saDinosaurMotion& m = d.GetMotion();
    for (int action : {int(saACTION_WALK), int(saACTION_RUN), kSniff}) {
        const float c = m.GetCycleDuration(action);
        EXPECT_TRUE(c > 0.0f && std::isfinite(1.0f / c)) << action;
    }
    m.SetAction(m.m_Position, m.m_Position, 0.0f, saMODE_ONE_CYCLE, kSniff, true, false);
    TickUntil(
        d, [&] { return m.m_CurrentAction == kSniff; }, 2.0f);
    EXPECT_TRUE(std::isfinite(m.m_InvDuration));
    EXPECT_TRUE(std::isfinite(m.m_Position[0]));
}
