#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <vector>

#include "tests/AI/ParkBehavior/apBehaviorTestSupport.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "APPLI/Src/GameData/pwdVisitorRecord.h"
#include "AI/Src/ParkBehavior/apfRoadPath.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuAttraction/stShowStatistics.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuPark/spSeats.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "Port/crt/PortRand.h"

namespace {

class apVisitorBehaviorTest : public aptest::BehaviorTest {
protected:
    void SetUp() override
    {
        BehaviorTest::SetUp();
        m_pVisitor = Visitor();
        m_pShop = Open(AddBuilding(480, 507, 0, "Restaurant"));
    }
    saVisitor& Sim() { return *m_pVisitor->GetVisitor(); }
    apVisitorBehavior* m_pVisitor = nullptr;
    spBuilding* m_pShop = nullptr;
};

TEST_F(apVisitorBehaviorTest, AVisitorRidesFromStationToStation)
{
    spBuilding* a = Open(AddBuilding(600, 600, 0, "Station"));
    spBuilding* b = Open(AddBuilding(700, 650, 0, "Station"));
    saVisitor& v = Sim();
    v.m_Position[0] = static_cast<float>(a->m_Access1X);
    v.m_Position[1] = static_cast<float>(a->m_Access1Y);
    spRoadJunctionList& route = m_pVisitor->GetRoute();
    route.clear();
    route.push_back({a->m_Access1X, a->m_Access1Y, a, nullptr, nullptr});
    route.push_back({b->m_Access2X + 3, b->m_Access2Y, b, nullptr, nullptr});
    route.push_back({b->m_Access2X + 10, b->m_Access2Y, nullptr, nullptr, nullptr});
    const std::int32_t visits = a->m_VisitsToday;
    const spFinance& books = m_pSim->GetPark()->GetFinance();
    const std::int32_t rides = books.m_BuildingIncomeCount[pwdBUILDING_STATION];
    const std::int32_t income = books.m_BuildingIncome[pwdBUILDING_STATION];
    ASSERT_GT(a->GetRecord()->m_AdmissionPrice, 0);
    m_pVisitor->Walk(0.01f);
    // Out at once at the second station's exit, without walking between.
    EXPECT_NEAR(v.m_Position[0], static_cast<float>(b->m_Access2X), 0.05f);
    EXPECT_NEAR(v.m_Position[1], static_cast<float>(b->m_Access2Y), 0.05f);
    EXPECT_EQ(a->m_VisitsToday, visits + 1);
    ASSERT_EQ(route.size(), 2u);
    EXPECT_EQ(route.front().m_pBuilding, b);
    // The ride pays the station's admission at the visitor's price, and
    // the visitor is not left inside.
    EXPECT_EQ(books.m_BuildingIncomeCount[pwdBUILDING_STATION], rides + 1);
    EXPECT_EQ(books.m_BuildingIncome[pwdBUILDING_STATION],
              income + static_cast<std::int32_t>(static_cast<float>(a->GetRecord()->m_AdmissionPrice) *
                                                 spVisitorPriceFactor(v.m_pProfileRecord)));
    EXPECT_EQ(a->m_Occupants.GetCount(), 0);
}

// A station that goes takes every route through it with it, whatever the
// human is doing: walking, it chooses again; idle with a wander planned and
// not yet begun, it plans again.
TEST_F(apVisitorBehaviorTest, SellingAStationDropsEveryRouteThroughIt)
{
    spBuilding* a = Open(AddBuilding(600, 600, 0, "Station"));
    spBuilding* b = Open(AddBuilding(700, 650, 0, "Station"));
    const struct {
        const char* name;
        std::int32_t state;
        std::int32_t result;
        std::int32_t resultAfter;
    } cases[] = {
        {"walking", apHUMAN_WALKING, apRESULT_NONE, apRESULT_FAILURE},
        {"idle with a planned wander", apHUMAN_IDLE, apRESULT_SUCCESS, apRESULT_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_pVisitor->SetState(c.state);
        m_pVisitor->SetResult(c.result);
        m_pVisitor->GetRoute() = {{a->m_Access1X, a->m_Access1Y, a, nullptr, nullptr},
                                  {b->m_Access2X, b->m_Access2Y, b, nullptr, nullptr},
                                  {b->m_Access2X + 10, b->m_Access2Y, nullptr, nullptr, nullptr}};
        m_pVisitor->OnBuildingRemoved(a);
        EXPECT_TRUE(m_pVisitor->GetRoute().empty());
        EXPECT_EQ(m_pVisitor->GetResult(), c.resultAfter);
    }
}

TEST_F(apVisitorBehaviorTest, AStationWaypointAwayFromTheDoorMovesToTheDoor)
{
    spBuilding* a = Open(AddBuilding(600, 600, 0, "Station"));
    spBuilding* b = Open(AddBuilding(700, 650, 0, "Station"));
    saVisitor& v = Sim();
    v.m_Position[0] = static_cast<float>(a->m_Access1X + 2);
    v.m_Position[1] = static_cast<float>(a->m_Access1Y);
    spRoadJunctionList& route = m_pVisitor->GetRoute();
    route = {{a->m_Access1X + 2, a->m_Access1Y, a, nullptr, nullptr},
             {b->m_Access2X, b->m_Access2Y, b, nullptr, nullptr}};
    m_pVisitor->Walk(0.1f);
    ASSERT_EQ(route.size(), 2u);
    EXPECT_EQ(route.front().m_X, a->m_Access1X);
    EXPECT_LT(v.m_Position[0], static_cast<float>(a->m_Access1X + 2));
}

TEST_F(apVisitorBehaviorTest, ALongStepNeverPassesTheWaypoint)
{
    saVisitor& v = Sim();
    v.m_Position[0] = 503.0f;
    v.m_Position[1] = 504.0f;
    m_pVisitor->GetRoute() = {{506, 504, nullptr, nullptr, nullptr}, {506, 520, nullptr, nullptr, nullptr}};
    m_pVisitor->Walk(10.0f);
    EXPECT_EQ(v.m_Position[0], 506.0f);
    m_pVisitor->Walk(0.1f);
    EXPECT_EQ(m_pVisitor->GetRoute().size(), 1u);
}

// A visitor walks its route at its profile's speed (tenths of a cell per
// second), one game step of the fastest frame at a time: it keeps to the
// legs between its waypoints (cutting a corner by no more than the rounding
// that tells it has reached one), never moves further in a step than its
// speed allows, and reaches the shop's door in the time the route's length
// takes at that speed.
TEST_F(apVisitorBehaviorTest, AVisitorFollowsItsRouteToTheDoorAtItsDesignSpeed)
{
    constexpr float kStep = 0.2f;
    std::int32_t doorX = 0, doorY = 0;
    apHumanBehavior::DoorOf(m_pShop, doorX, doorY);
    const float start[2] = {503.0f, 504.0f};
    // Corners round a block, then down to the door.
    const std::vector<std::array<float, 2>> legs = {{start[0], start[1]},
                                                    {520.0f, 504.0f},
                                                    {520.0f, 530.0f},
                                                    {static_cast<float>(doorX), 530.0f},
                                                    {static_cast<float>(doorX), static_cast<float>(doorY)}};
    float length = 0.0f;
    for (std::size_t i = 1; i < legs.size(); ++i)
        length += std::hypot(legs[i][0] - legs[i - 1][0], legs[i][1] - legs[i - 1][1]);
    // The distance of a point from the nearest leg.
    const auto offRoute = [&](float x, float y) {
        float best = 1.0e9f;
        for (std::size_t i = 1; i < legs.size(); ++i) {
            const float ax = legs[i - 1][0], ay = legs[i - 1][1];
            const float dx = legs[i][0] - ax, dy = legs[i][1] - ay;
            const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
            best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
        }
        return best;
    };

    for (const std::int32_t tenths : {4, 11, 20, 80}) {
        SCOPED_TRACE(tenths);
        saVisitor* v = AddVisitor(0);
        ASSERT_NE(v->m_pProfileRecord, nullptr);
        const pwdVisitorData* profile = v->m_pProfileRecord;
        pwdVisitorData design = *profile;
        design.m_Values1To4[0] = tenths;
        v->m_pProfileRecord = &design;
        v->m_Position[0] = start[0];
        v->m_Position[1] = start[1];
        apVisitorBehavior walker(v, &Park().m_Buildings, m_pEntrance, nullptr, nullptr);
        const float speed = 0.1f * static_cast<float>(tenths);
        ASSERT_FLOAT_EQ(walker.GetSpeed(), speed);
        walker.SetDestination(m_pShop);
        walker.SetState(apHUMAN_WALKING);
        for (std::size_t i = 1; i + 1 < legs.size(); ++i)
            walker.GetRoute().push_back({static_cast<std::int32_t>(legs[i][0]), static_cast<std::int32_t>(legs[i][1]),
                                         nullptr, nullptr, nullptr});
        int ticks = 0;
        float worst = 0.0f, longest = 0.0f;
        while (walker.GetState() == apHUMAN_WALKING && ticks < 10000) {
            const float x = v->m_Position[0], y = v->m_Position[1];
            walker.Update(kStep);
            ++ticks;
            longest = std::max(longest, std::hypot(v->m_Position[0] - x, v->m_Position[1] - y));
            worst = std::max(worst, offRoute(v->m_Position[0], v->m_Position[1]));
        }
        ASSERT_EQ(walker.GetState(), apHUMAN_INSIDE) << "not arrived after " << ticks << " steps";
        EXPECT_EQ(walker.GetVisited(), m_pShop);
        EXPECT_LE(worst, 0.75f) << "strayed from the route";
        EXPECT_LE(longest, speed * kStep + 1.0e-3f);
        // The door is reached within about a step and the rounding of each
        // corner of the walk the route's length takes.
        EXPECT_NEAR(static_cast<float>(ticks) * kStep * speed, length, 2.5f + speed * kStep);
        walker.LeaveBuilding(m_pShop);
        v->m_pProfileRecord = profile;
    }
}

TEST_F(apVisitorBehaviorTest, TheScoreFollowsMoodNeedsInterestDistanceAndPrice)
{
    m_Weights.m_Weights[0] = 2.0f;
    m_Weights.m_Weights[1] = 3.0f;
    m_Weights.m_Weights[2] = 4.0f;
    m_Weights.m_Weights[3] = 5.0f;
    m_Weights.m_Weights[4] = 6.0f;
    m_Weights.m_Weights[5] = 10.0f;
    m_Weights.m_Weights[6] = 11.0f; // a random span of 1: no random part
    m_Manager->Init(m_pDesign.get(), &m_Weights);
    saVisitor& v = Sim();
    v.m_Needs[saVISITOR_FUN] = 59;
    v.m_Needs[saVISITOR_REST] = 89;
    v.m_Needs[saVISITOR_FOOD] = 69;
    saVisitorAppeal& appeal = m_pShop->m_Appeal;
    appeal.SetProfileCount(v.m_ProfileIndex + 1);
    appeal.m_Interests[static_cast<std::size_t>(v.m_ProfileIndex)] = 12.0f;
    appeal.m_FunDivisor = 4.0f;
    appeal.m_RestValue = 2;
    appeal.m_FoodValue = 1;
    // The distance runs to the building's own cell, not to its road access.
    const float distance =
        static_cast<float>(std::abs(m_pShop->m_MinX - v.m_CellX) + std::abs(m_pShop->m_MinY - v.m_CellY));
    const float price = static_cast<float>(m_pShop->GetRecord()->m_AdmissionPrice);
    const float expected = 40.0f * 40.0f * 12.0f / 4.0f * 2.0f + 10.0f * 10.0f * 2.0f * 3.0f +
                           30.0f * 30.0f * 1.0f * 4.0f + 10.0f - distance * 6.0f - price * 5.0f;
    EXPECT_FLOAT_EQ(m_pVisitor->Score(m_pShop), expected);
}

// The park's behaviour manager takes the visitor choice weights from the
// design's general parameters; the shipped data holds the values the game
// has always used.
TEST_F(apVisitorBehaviorTest, TheChoiceWeightsComeFromTheDesignsGeneralParameters)
{
    const pwdVisitorChoice shipped = m_pDesign->m_General.m_VisitorChoice;
    const float today[7] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1000.0f};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(shipped.m_Weights[i], today[i]) << i;

    pwdVisitorChoice& design = m_pDesign->m_General.m_VisitorChoice;
    const float weights[7] = {2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 10.0f, 11.0f};
    std::copy(weights, weights + 7, design.m_Weights);
    m_Manager->Init(m_pDesign.get());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(m_Manager->GetWeights().m_Weights[i], weights[i]) << i;
    // The visitors score with them: a random span of 1 leaves the base, 10.
    saVisitor& v = Sim();
    v.m_Needs[saVISITOR_FUN] = v.m_Needs[saVISITOR_REST] = v.m_Needs[saVISITOR_FOOD] = 99;
    const float distance =
        static_cast<float>(std::abs(m_pShop->m_MinX - v.m_CellX) + std::abs(m_pShop->m_MinY - v.m_CellY));
    const float price = static_cast<float>(m_pShop->GetRecord()->m_AdmissionPrice);
    EXPECT_FLOAT_EQ(m_pVisitor->Score(m_pShop), 10.0f - distance * 6.0f - price * 5.0f);
    design = shipped;
}

// Which building a visitor that is not leaving heads for: only one whose
// attraction radius reaches it, measured from the building's own cell (a
// radius of 0 reaches that cell alone), and only among the park's service
// buildings: the entrance is none, and is never chosen so. Every building
// scores the same here, so a reached one is chosen whenever the visitor
// does not draw "no target".
TEST_F(apVisitorBehaviorTest, AVisitorChoosesOnlyABuildingWhoseRadiusReachesIt)
{
    m_Weights = apVisitorWeights{};
    for (float& w : m_Weights.m_Weights)
        w = 0.0f;
    m_Weights.m_Weights[5] = 100.0f;
    m_Weights.m_Weights[6] = 101.0f;
    m_Manager->Init(m_pDesign.get(), &m_Weights);
    std::deque<pwdBuildingData> records;
    const auto setRadius = [&](spBuilding* b, std::int32_t radius) {
        records.push_back(*b->GetRecord());
        records.back().m_Value21 = radius;
        b->m_pRecord = &records.back();
    };
    // (The shipped records are put back before the park goes.)
    const pwdBuildingData* shopRecord = m_pShop->GetRecord();
    const pwdBuildingData* entranceRecord = m_pEntrance->GetRecord();
    const std::int32_t shopX = m_pShop->m_MinX, shopY = m_pShop->m_MinY;
    struct Case {
        const char* what;
        std::int32_t shopRadius, entranceRadius;
        std::int32_t x, y; // the visitor's cell, as an offset from the shop's cell
        bool fromShop;     // it has just left the shop (else it came in by the entrance)
        int chosen;        // 0 none, 1 the shop, 2 the entrance
    };
    const Case cases[] = {
        {"within the radius", 10, 0, 6, 8, false, 1},
        {"just beyond the radius", 9, 0, 6, 8, false, 0},
        {"far beyond", 30, 0, 40, 0, false, 0},
        {"radius 0, elsewhere", 0, 0, 1, 0, false, 0},
        {"radius 0, on its cell", 0, 0, 0, 0, false, 1},
        // Visitors choose among the service buildings: the entrance is none,
        // within reach or not.
        {"the entrance within reach", 0, 60, 3, -1, true, 0},
        {"the entrance out of reach", 0, 0, 3, -1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setRadius(m_pShop, c.shopRadius);
        setRadius(m_pEntrance, c.entranceRadius);
        apVisitorBehavior* visitor = Visitor();
        saVisitor* v = visitor->GetVisitor();
        if (c.fromShop) {
            visitor->EnterBuilding(m_pShop);
            visitor->LeaveBuilding(m_pShop);
            visitor->SetState(apHUMAN_IDLE);
        }
        v->SetPosition(shopX + c.x, shopY + c.y);
        int chosen = 0;
        for (int i = 0; i < 30 && chosen == 0; ++i) {
            visitor->SetDestination(nullptr);
            visitor->ChooseTarget();
            chosen = visitor->GetDestination() == m_pShop ? 1 : visitor->GetDestination() == m_pEntrance ? 2 : 0;
        }
        EXPECT_FALSE(visitor->IsLeaving());
        EXPECT_EQ(chosen, c.chosen);
    }
    m_pShop->m_pRecord = shopRecord;
    m_pEntrance->m_pRecord = entranceRecord;
}

// A visitor chooses only among the buildings joined to a road: never one
// that no road joins. One joined to a road cut off from its own (the two
// roads of the park do not meet) may be its choice, and then the decision
// fails, with no second choice: the visitor wanders until its next one.
// Every building scores the same here.
TEST_F(apVisitorBehaviorTest, AVisitorChoosesOnlyABuildingARoadJoinsAndFailsOnOneCutOffFromItsRoad)
{
    m_Weights = apVisitorWeights{};
    for (float& w : m_Weights.m_Weights)
        w = 0.0f;
    m_Weights.m_Weights[5] = 100.0f;
    m_Weights.m_Weights[6] = 101.0f;
    m_Manager->Init(m_pDesign.get(), &m_Weights);
    // Facing the northern road, and two cells short of the visitor's.
    spBuilding* across = Open(AddBuilding(530, 490, 2, "Restaurant"));
    spBuilding* unjoined = Open(AddBuilding(520, 508, 0, "Restaurant"));
    ASSERT_TRUE(m_pShop->m_RoadConnected);
    ASSERT_TRUE(across->m_RoadConnected);
    ASSERT_FALSE(unjoined->m_RoadConnected);
    apVisitorBehavior* visitor = Visitor();
    int reached = 0, cutOff = 0;
    for (int i = 0; i < 60; ++i) {
        visitor->SetDestination(nullptr);
        visitor->SetResult(apRESULT_NONE);
        visitor->ChooseTarget();
        EXPECT_NE(visitor->GetDestination(), unjoined);
        if (visitor->GetResult() == apRESULT_SUCCESS) {
            ++reached;
            EXPECT_EQ(visitor->GetDestination(), m_pShop);
        } else if (visitor->GetDestination() == across) {
            ++cutOff;
        } else {
            EXPECT_EQ(visitor->GetDestination(), nullptr);
        }
    }
    EXPECT_GT(reached, 10);
    EXPECT_GT(cutOff, 10) << "a choice cut off from the visitor's road is passed over for another";
}

TEST_F(apVisitorBehaviorTest, LeavingABuildingChangesMoodAndNeeds)
{
    struct Case {
        float interest;
        std::int32_t entryMood, mood, expected;
    };
    // Divider 4: a negative interest takes c / d; below the interest the
    // mood rises from its entry value, capped by the interest; else it
    // falls by one.
    for (const Case& c : {Case{-10.0f, 50, 50, 48}, Case{40.0f, 20, 25, 30}, Case{40.0f, 38, 38, 40},
                          Case{40.0f, 50, 60, 59}, Case{-400.0f, 10, 10, -90}}) {
        saVisitor& v = Sim();
        v.m_Needs[saVISITOR_FUN] = c.mood;
        v.m_Snapshot[saVISITOR_FUN] = c.entryMood;
        v.m_Needs[saVISITOR_REST] = 95;
        v.m_Needs[saVISITOR_FOOD] = 10;
        m_pShop->m_Appeal.SetProfileCount(v.m_ProfileIndex + 1);
        m_pShop->m_Appeal.m_Interests[static_cast<std::size_t>(v.m_ProfileIndex)] = c.interest;
        m_pShop->m_Appeal.m_FunDivisor = 4.0f;
        m_pVisitor->ApplyBuildingEffects(m_pShop);
        EXPECT_EQ(v.m_Needs[saVISITOR_FUN], c.expected) << c.interest << " " << c.entryMood;
        const pwdBuildingData* rec = m_pShop->GetRecord();
        EXPECT_EQ(v.m_Needs[saVISITOR_REST], rec->m_RestValue > 0 ? std::min(95 + rec->m_RestValue, 99) : 95);
        EXPECT_EQ(v.m_Needs[saVISITOR_FOOD], rec->m_FoodValue > 0 ? std::min(10 + rec->m_FoodValue, 99) : 10);
    }
}

TEST_F(apVisitorBehaviorTest, ALeavingVisitorFinishesItsStayThenHeadsForTheEntrance)
{
    m_pVisitor->SetDestination(nullptr);
    m_pVisitor->EnterBuilding(m_pShop);
    Sim().m_Leave = 1;
    m_pVisitor->Update(0.1f);
    EXPECT_EQ(m_pVisitor->GetState(), apHUMAN_WALKING);
    EXPECT_FALSE(m_pVisitor->IsLeaving());
    m_pVisitor->Update(0.1f);
    EXPECT_TRUE(m_pVisitor->IsLeaving());
    EXPECT_TRUE(m_pVisitor->GetDestination() == m_pEntrance || Sim().m_Gone);
    // Walked to the entrance door, the visitor has left the park.
    for (int i = 0; i < 2000 && !Sim().m_Gone; ++i)
        m_pVisitor->Update(0.1f);
    EXPECT_TRUE(Sim().m_Gone);
}

// The road to the entrance sold while a leaving visitor walks there: it
// neither walks off the road towards the entrance nor vanishes where it
// stands; it stays on the park's roads, and leaves by the entrance once a
// road joins it again.
TEST_F(apVisitorBehaviorTest, ALeavingVisitorStaysWhileNoRoadJoinsTheEntranceAndLeavesOnceOneDoes)
{
    // A crossing road keeps the northern road joined to the entrance's.
    AddRoad(540, 496, 540, 503);
    // The manager lets five visitors decide in a tick: this one alone here.
    const auto update = [this] {
        g_apVisitorDecisions = 0;
        m_pVisitor->Update(0.1f);
    };
    Sim().m_Leave = 1;
    update();
    ASSERT_TRUE(m_pVisitor->IsLeaving());
    ASSERT_EQ(m_pVisitor->GetDestination(), m_pEntrance);
    spRoadNetwork& roads = Park().GetRoadNetwork();
    ASSERT_GE(roads.RemoveSegment(roads.FindSegmentAt(500, 503), true), 0);
    ASSERT_FALSE(m_pEntrance->m_RoadConnected);
    m_pVisitor->ReplanRoute();
    for (int i = 0; i < 600; ++i) {
        update();
        ASSERT_FALSE(Sim().m_Gone) << "the visitor left by an entrance no road joins, update " << i;
        ASSERT_NE(m_pVisitor->GetDestination(), m_pEntrance) << "update " << i;
    }
    AddRoad(470, 503, 560, 503);
    ASSERT_TRUE(m_pEntrance->m_RoadConnected);
    m_pVisitor->ReplanRoute();
    for (int i = 0; i < 3000 && !Sim().m_Gone; ++i)
        update();
    EXPECT_TRUE(Sim().m_Gone) << "the visitor did not leave once the entrance's road was laid again";
}

// A road changed under the park's walkers: the one on its way and the one
// that has chosen its way but not yet set out (the game held since it
// chose) both plan again; the old way is gone.
TEST_F(apVisitorBehaviorTest, ARoadChangeReplansTheWayOfAVisitorOnItAndOfOneAboutToSetOut)
{
    const struct {
        const char* name;
        std::int32_t state;
        std::int32_t result;
    } cases[] = {
        {"walking", apHUMAN_WALKING, apRESULT_NONE},
        {"its way chosen, not yet set out", apHUMAN_IDLE, apRESULT_SUCCESS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_pVisitor->SetDestination(m_pShop);
        m_pVisitor->SetState(c.state);
        m_pVisitor->SetResult(c.result);
        m_pVisitor->GetRoute() = {{999, 999, nullptr, nullptr, nullptr}};
        m_pVisitor->ReplanRoute();
        const auto& route = m_pVisitor->GetRoute();
        EXPECT_TRUE(std::none_of(route.begin(), route.end(), [](const spRoadJunction& j) { return j.m_X == 999; }))
            << "the old way was kept";
        EXPECT_EQ(m_pVisitor->GetState(), apHUMAN_IDLE);
        EXPECT_EQ(m_pVisitor->GetResult(), apRESULT_SUCCESS) << "no new way to the open shop";
    }
}

TEST_F(apVisitorBehaviorTest, SellingTheBuildingAVisitorIsInPutsItAtTheDoor)
{
    m_pVisitor->EnterBuilding(m_pShop);
    EXPECT_EQ(m_pShop->m_Occupants.GetCount(), 1);
    m_pVisitor->OnBuildingRemoved(m_pShop);
    EXPECT_EQ(m_pVisitor->GetState(), apHUMAN_WALKING);
    EXPECT_EQ(Sim().m_CellX, m_pShop->m_Access1X);
    EXPECT_EQ(Sim().m_CellY, m_pShop->m_Access1Y);
    EXPECT_EQ(m_pShop->m_Occupants.GetCount(), 0);
    EXPECT_EQ(m_pVisitor->GetCurrentBuilding(), nullptr);
}

TEST_F(apVisitorBehaviorTest, TheBlockRoundTripsAndNamesTheVisit)
{
    m_pVisitor->SetDestination(m_pShop);
    m_pVisitor->SetState(apHUMAN_WALKING);
    for (int i = 0; i < 3000 && m_pVisitor->GetState() != apHUMAN_INSIDE; ++i)
        m_pVisitor->Update(0.1f);
    ASSERT_EQ(m_pVisitor->GetState(), apHUMAN_INSIDE);
    EXPECT_EQ(m_pVisitor->GetVisited(), m_pShop);
    krTestMemoryStream out;
    ASSERT_TRUE(m_pVisitor->Save(out, false));
    EXPECT_EQ(out.Bytes().size(), 22u); // with an empty route
    EXPECT_EQ(out.Bytes()[20], 1);
    EXPECT_EQ(out.Bytes()[21], 0) << "not leaving";
    m_pVisitor->ClearVisited();
    krTestMemoryStream in(out.Bytes());
    ASSERT_TRUE(m_pVisitor->Load(in, apHumanBehavior::kRouteVersion, false));
    EXPECT_EQ(m_pVisitor->GetVisited(), m_pShop);
    EXPECT_EQ(Sim().m_pProvider, &m_pShop->m_Appeal);
    krTestMemoryStream again;
    ASSERT_TRUE(m_pVisitor->Save(again, false));
    EXPECT_EQ(again.Bytes(), out.Bytes());
    // Nothing is read below version 17.
    krTestMemoryStream old(out.Bytes());
    EXPECT_TRUE(m_pVisitor->Load(old, 16, false));
    EXPECT_EQ(old.Tell(), 0u);
}

// A walker loaded goes on the way it was going, paused frames after the
// load included: its route (a wander's end is kept nowhere else, a ride
// names its stations) and whether it is on its way out come back with it,
// and the park saves as it was.
// A save of the form before routes still loads: the walker without a
// destination stands and chooses again.
TEST_F(apVisitorBehaviorTest, AWalkerLoadedGoesOnTheWayItWasGoing)
{
    spBuilding* a = Open(AddBuilding(600, 600, 0, "Station"));
    spBuilding* b = Open(AddBuilding(700, 650, 0, "Station"));
    saVisitor& v = Sim();
    v.SetPosition(a->m_Access1X + 6, a->m_Access1Y);
    m_pVisitor->SetDestination(nullptr);
    m_pVisitor->SetState(apHUMAN_WALKING);
    m_pVisitor->SetResult(apRESULT_NONE);
    const spRoadJunctionList route = {{a->m_Access1X, a->m_Access1Y, a, nullptr, nullptr},
                                      {b->m_Access2X, b->m_Access2Y, b, nullptr, nullptr},
                                      {b->m_Access2X + 10, b->m_Access2Y, nullptr, nullptr, nullptr}};
    m_pVisitor->GetRoute() = route;
    m_pVisitor->Update(0.3f);
    ASSERT_EQ(m_pVisitor->GetState(), apHUMAN_WALKING);
    const float heading[2] = {v.m_Direction[0], v.m_Direction[1]};
    ASSERT_EQ(heading[0], -1.0f);

    krTestMemoryStream out;
    ASSERT_TRUE(m_pVisitor->Save(out, false));
    m_pVisitor->GetRoute().clear();
    krTestMemoryStream in(out.Bytes());
    ASSERT_TRUE(m_pVisitor->Load(in, apHumanBehavior::kRouteVersion, false));
    EXPECT_EQ(in.Tell(), out.Bytes().size());
    for (int frame = 0; frame < 3; ++frame)
        m_pVisitor->Update(0.0f);
    EXPECT_EQ(m_pVisitor->GetState(), apHUMAN_WALKING);
    EXPECT_EQ(m_pVisitor->GetRoute(), route);
    EXPECT_EQ(v.m_Direction[0], heading[0]);
    EXPECT_EQ(v.m_Direction[1], heading[1]);
    krTestMemoryStream again;
    ASSERT_TRUE(m_pVisitor->Save(again, false));
    EXPECT_EQ(again.Bytes(), out.Bytes());

    // On its way out, it stays on it: loaded, it does not choose its way
    // out again.
    Sim().m_Leave = 1;
    m_pVisitor->Update(0.1f);
    ASSERT_TRUE(m_pVisitor->IsLeaving());
    krTestMemoryStream leaving;
    ASSERT_TRUE(m_pVisitor->Save(leaving, false));

    // The form before routes: the block without its route nor its leaving
    // flag.
    std::vector<std::uint8_t> old(out.Bytes().begin(), out.Bytes().begin() + 16);
    old.push_back(out.Bytes()[out.Bytes().size() - 2]);
    krTestMemoryStream older(old);
    ASSERT_TRUE(m_pVisitor->Load(older, apHumanBehavior::kRouteVersion - 1, false));
    EXPECT_EQ(older.Tell(), old.size());
    EXPECT_EQ(m_pVisitor->GetState(), apHUMAN_IDLE);
    EXPECT_TRUE(m_pVisitor->GetRoute().empty());
    EXPECT_FALSE(m_pVisitor->IsLeaving());

    krTestMemoryStream stillLeaving(leaving.Bytes());
    ASSERT_TRUE(m_pVisitor->Load(stillLeaving, apHumanBehavior::kRouteVersion, false));
    EXPECT_TRUE(m_pVisitor->IsLeaving());
    m_pVisitor->Update(0.0f);
    krTestMemoryStream leavingAgain;
    ASSERT_TRUE(m_pVisitor->Save(leavingAgain, false));
    EXPECT_EQ(leavingAgain.Bytes(), leaving.Bytes());

    // A route longer than any walk refuses the block.
    std::vector<std::uint8_t> hostile(out.Bytes().begin(), out.Bytes().begin() + 16);
    for (std::uint8_t byte : {0x00, 0x00, 0x00, 0x7F})
        hostile.push_back(byte);
    krTestMemoryStream refused(hostile);
    EXPECT_FALSE(m_pVisitor->Load(refused, apHumanBehavior::kRouteVersion, false));
}

// In frames in which no game time passes (the game held, a park just
// loaded) a visitor neither walks nor decides: one who has just planned a
// wander and stands on its first waypoint keeps it, one standing idle does
// not choose (nor draw a random number), one asked to leave does not set
// out yet. Saved after the held frames, it is saved as before them; the
// first frame with time then moves it on.
TEST_F(apVisitorBehaviorTest, AHeldGameLeavesTheVisitorAsItStands)
{
    saVisitor& v = Sim();
    const struct {
        const char* name;
        std::int32_t state;
        bool route;
        std::int32_t leave;
    } cases[] = {
        {"walking, a wander just planned from where it stands", apHUMAN_WALKING, true, 0},
        {"idle, with nothing chosen", apHUMAN_IDLE, false, 0},
        {"walking, asked to leave the park", apHUMAN_WALKING, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        v.m_Position[0] = 503.275f;
        v.m_Position[1] = 504.02f;
        v.m_Direction[0] = -0.997458f;
        v.m_Direction[1] = -0.0712549f;
        v.m_Leave = c.leave;
        m_pVisitor->SetDestination(nullptr);
        m_pVisitor->SetState(c.state);
        m_pVisitor->SetResult(apRESULT_NONE);
        m_pVisitor->GetRoute().clear();
        if (c.route)
            m_pVisitor->GetRoute() = {{503, 504, nullptr, nullptr, nullptr}, {503, 504, nullptr, nullptr, nullptr}};
        const auto saved = [&] {
            krTestMemoryStream out;
            v.Save(out);
            EXPECT_TRUE(m_pVisitor->Save(out, false));
            return out.Bytes();
        };
        const std::vector<std::uint8_t> before = saved();
        port::srand(11);
        const int draw = port::rand();
        port::srand(11);
        for (int frame = 0; frame < 6; ++frame) {
            g_apVisitorDecisions = 0;
            m_pVisitor->Update(0.0f);
        }
        EXPECT_EQ(saved(), before);
        EXPECT_EQ(port::rand(), draw) << "a held frame drew a random number";
        EXPECT_FALSE(m_pVisitor->IsLeaving());

        g_apVisitorDecisions = 0;
        m_pVisitor->Update(0.1f);
        EXPECT_NE(saved(), before) << "a frame with time left the visitor as it stood";
    }
}

// Visitors keep to the road at a T junction, a road running north from an
// east-west one: starting on any road cell near the crossing and heading
// for cells beside, above, below and beyond the roads, through the junction
// or along one road, or wandering from there, each of them stands on a road
// cell at every step of its walk. A cell just west of the northern road (or
// just north of the east-west one) lies within a road tile's reach of it
// but not on it: a walk from there must first reach the crossing rather
// than cut across the corner.
TEST_F(apVisitorBehaviorTest, VisitorsAtATJunctionKeepToTheRoad)
{
    constexpr std::int32_t kWestEnd = 672, kEastEnd = 832, kRow = 712; // the east-west road
    constexpr std::int32_t kColumn = 752, kTop = 664;                  // the northern road
    ASSERT_NE(AddRoad(kWestEnd, kRow, kEastEnd, kRow), nullptr);
    ASSERT_NE(AddRoad(kColumn, kTop, kColumn, kRow), nullptr);
    const spOccupationGrid& grid = *Park().GetOccupationGrid();
    const auto onRoad = [&](std::int32_t x, std::int32_t y) {
        return grid.IsInside(x, y) && spOccCode(grid.At(x, y)) == spOCC_ROAD;
    };
    // Road cells around the crossing, and the cells the walks head for: off
    // the road on every side of both roads and past their ends.
    std::vector<std::array<std::int32_t, 2>> starts;
    for (std::int32_t y = kRow - 16; y <= kRow + 3; ++y)
        for (std::int32_t x = kColumn - 12; x <= kColumn + 15; ++x)
            if (onRoad(x, y))
                starts.push_back({x, y});
    const std::array<std::int32_t, 2> targets[] = {
        {kColumn - 3, kTop + 10}, {kColumn - 8, kRow - 20}, {kColumn + 6, kRow - 30}, {kColumn + 2, kTop - 6},
        {kColumn - 2, kRow - 1},  {kWestEnd - 5, kRow + 1}, {kEastEnd + 9, kRow + 2}, {kColumn - 20, kRow - 2},
        {kColumn + 30, kRow - 3}, {kColumn - 1, kRow + 8},  {kColumn + 12, kRow + 6}, {kWestEnd + 10, kRow - 10}};

    saVisitor* v = AddVisitor(0);
    apVisitorBehavior walker(v, &Park().m_Buildings, m_pEntrance, m_Manager->GetRoadPath(), nullptr);
    constexpr float kStep = 0.2f;
    int walks = 0, wanders = 0, samples = 0;
    const auto walkFrom = [&](const std::array<std::int32_t, 2>& start, auto&& plan) {
        v->SetPosition(start[0], start[1]);
        walker.SetDestination(nullptr);
        walker.SetState(apHUMAN_WALKING);
        plan();
        if (walker.GetResult() != apRESULT_SUCCESS)
            return false;
        ++walks;
        for (int i = 0; i < 5000 && !walker.GetRoute().empty(); ++i) {
            walker.Walk(kStep);
            ++samples;
            const std::int32_t x = static_cast<std::int32_t>(v->m_Position[0] + 0.5f);
            const std::int32_t y = static_cast<std::int32_t>(v->m_Position[1] + 0.5f);
            if (!onRoad(x, y)) {
                ADD_FAILURE() << "off the road at (" << v->m_Position[0] << ", " << v->m_Position[1]
                              << ") on the way from (" << start[0] << ", " << start[1] << ")";
                return true;
            }
        }
        EXPECT_TRUE(walker.GetRoute().empty()) << "the walk from (" << start[0] << ", " << start[1] << ") never ends";
        return true;
    };
    for (std::size_t s = 0; s < starts.size(); ++s) {
        const auto& start = starts[s];
        for (const auto& target : targets) {
            SCOPED_TRACE(testing::Message() << "to (" << target[0] << ", " << target[1] << ")");
            walkFrom(start, [&] { walker.ComputeRoute(target[0], target[1]); });
            if (HasFailure())
                return;
        }
        // Wandering heads for a random cell of the island; a cell nearer to
        // the fixture's other roads, which the T does not join, gives no
        // route.
        for (unsigned seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(testing::Message() << "wandering, seed " << seed);
            port::srand(seed + 100u * static_cast<unsigned>(s));
            wanders += walkFrom(start, [&] { walker.Wander(); });
            if (HasFailure())
                return;
        }
    }
    EXPECT_GE(walks - wanders, static_cast<int>(starts.size() * std::size(targets))) << "a walk found no route";
    EXPECT_GT(wanders, static_cast<int>(starts.size())) << "hardly a wander on the T";
    EXPECT_GT(samples, 20 * walks) << "the walks hardly moved";
}

// The crowd leaving a show's stand comes out scattered about its door, but
// on the road or the stand, never on the grass beside them, and walks from
// there to the road: also to a junction along the road beside the stand (a
// stand turned twice or three times joins its road three cells back from the
// door), where a straight walk from the far side of the stand would cut the
// grass at its corner.
TEST_F(apVisitorBehaviorTest, VisitorsLeavingAStandComeOutOnTheRoadOrTheStand)
{
    stShow* show = AddShow(520, 520, 540, 540, "ShowArena");
    // A road running north to south, the stand's side along it.
    AddRoad(590, 520, 590, 560);
    const struct {
        std::int32_t x, y, rotation;
    } stands[] = {{520, 507, 0}, {594, 530, 3}};
    const spOccupationGrid& grid = *Park().GetOccupationGrid();
    saVisitor& v = Sim();
    const auto cell = [&](std::int32_t axis) {
        return static_cast<std::int32_t>(std::floor(v.m_Position[axis] + 0.5f));
    };
    for (const auto& at : stands) {
        spBuilding* seats = Open(AddBuilding(at.x, at.y, at.rotation, "Stand", show));
        SCOPED_TRACE(testing::Message() << "a stand turned " << at.rotation << " over (" << seats->m_MinX << ", "
                                        << seats->m_MinY << ") to (" << seats->m_MaxX << ", " << seats->m_MaxY
                                        << "), door (" << seats->m_Access1X << ", " << seats->m_Access1Y
                                        << "), road joined at (" << seats->m_RoadJunction.m_X << ", "
                                        << seats->m_RoadJunction.m_Y << ")");
        ASSERT_TRUE(seats->m_RoadConnected);
        const auto walkway = [&](std::int32_t x, std::int32_t y) {
            return (grid.IsInside(x, y) && spOccCode(grid.At(x, y)) == spOCC_ROAD) ||
                   (x >= seats->m_MinX && x <= seats->m_MaxX && y >= seats->m_MinY && y <= seats->m_MaxY) ||
                   (x == seats->m_Access1X && y == seats->m_Access1Y);
        };
        std::vector<std::array<std::int32_t, 2>> spots;
        for (int i = 0; i < 200; ++i) {
            m_pVisitor->EnterBuilding(seats);
            m_pVisitor->LeaveBuilding(seats);
            ASSERT_TRUE(walkway(cell(0), cell(1)))
                << "out on the grass at (" << v.m_Position[0] << ", " << v.m_Position[1] << ")";
            spots.push_back({cell(0), cell(1)});
            for (int step = 0; step < 500 && !m_pVisitor->GetRoute().empty(); ++step) {
                m_pVisitor->Walk(0.05f);
                ASSERT_TRUE(walkway(cell(0), cell(1)))
                    << "on the grass at (" << v.m_Position[0] << ", " << v.m_Position[1] << ") on the way to the road";
            }
            ASSERT_TRUE(m_pVisitor->GetRoute().empty());
        }
        std::sort(spots.begin(), spots.end());
        spots.erase(std::unique(spots.begin(), spots.end()), spots.end());
        EXPECT_GT(spots.size(), 10u) << "the crowd is not scattered";
    }
}

} // namespace

// A visitor sets out for a scheduled show only when its walk to the seats
// ends no earlier than half the show-timing block's announcement lead
// before the start (nor after it): the window follows the lead of the
// design's general parameters.
TEST_F(apVisitorBehaviorTest, AVisitorSetsOutForAShowWithinHalfTheAnnouncementLead)
{
    stShow* show = AddShow(520, 520, 540, 540, "ShowArena");
    spBuilding* seats = Open(AddBuilding(520, 507, 0, "Stand", show));
    ASSERT_NE(show->m_ScheduleSlot, stSHOW_NOT_SCHEDULED);
    ASSERT_EQ(show->GetShowTiming(), &m_pDesign->GetShowTiming());
    const spParkClock& clock = Park().GetScheduleManager().GetClock();
    const float a = clock.TimeToSlot(show->m_ScheduleSlot);
    spRoadJunctionList route;
    const std::int32_t length = m_Manager->GetRoadPath()->FindRoute(
        Sim().m_CellX, Sim().m_CellY, seats->m_RoadJunction.m_X, seats->m_RoadJunction.m_Y, route);
    ASSERT_GT(length, 0) << "the seats are not on the road";
    const float t = static_cast<float>(length) / m_pVisitor->GetSpeed();
    ASSERT_LT(t, a);
    // The lead, in park seconds, whose half ends exactly at the walk.
    const float edge = 2.0f * (a - t) / clock.ScaleTime(1.0f);
    float& lead = m_pDesign->m_General.m_ShowTiming.m_AnnouncementLead;
    const float shipped = lead;
    const struct {
        float lead;
        bool sets;
    } cases[] = {{0.0f, false}, {edge - 120.0f, false}, {edge + 120.0f, true}, {shipped + 2.0f * edge, true}};
    for (const auto& c : cases) {
        lead = c.lead;
        EXPECT_EQ(m_pVisitor->PassesShowTiming(seats), c.sets) << c.lead;
    }
    lead = shipped;
}

// Of two shows about to start, a visitor sets out for the one whose past
// runs pleased its profile more: the show's own appeal is at rest until its
// run begins, so the choice rates each show by its statistics' average.
TEST_F(apVisitorBehaviorTest, AVisitorChoosesTheShowItsStatisticsRateHigher)
{
    stShow* shows[2] = {AddShow(520, 520, 540, 540, "ShowArena"), AddShow(548, 520, 568, 540, "ShowArena")};
    spBuilding* stands[2] = {Open(AddBuilding(520, 507, 0, "Stand", shows[0])),
                             Open(AddBuilding(546, 507, 0, "Stand", shows[1]))};
    // Only the shows are open, and only the interest term counts.
    m_pShop->m_State = spBUILDING_CONSTRUCTION;
    for (float& w : m_Weights.m_Weights)
        w = 0.0f;
    m_Weights.m_Weights[0] = 1.0f;
    m_Weights.m_Weights[6] = 1.0f; // a random span of 1: no random part
    m_Manager->Init(m_pDesign.get(), &m_Weights);
    apVisitorBehavior* visitor = Visitor(); // on the new route finder
    // Both shows are within reach of the call whatever their slots.
    float& lead = m_pDesign->m_General.m_ShowTiming.m_AnnouncementLead;
    const float shipped = lead;
    lead = 1.0e7f;
    saVisitor& v = *visitor->GetVisitor();
    v.m_Needs[saVISITOR_FUN] = 59;
    const auto pleased = [&](stShow* show, float interest) {
        saVisitorAppeal appeal(1.0f);
        appeal.SetProfileCount(v.m_ProfileIndex + 1);
        appeal.m_Interests[static_cast<std::size_t>(v.m_ProfileIndex)] = interest;
        show->m_pStatistics->StartRun(21.8f);
        for (int i = 0; i < 300; ++i)
            show->m_pStatistics->Update(0.1f, appeal);
        show->m_pStatistics->ComputeAverages();
    };
    const struct {
        float first, second; // the profile's interest in each show's past runs
        int chosen;
    } cases[] = {{30.0f, 10.0f, 0}, {10.0f, 30.0f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " against " << c.second);
        pleased(shows[0], c.first);
        pleased(shows[1], c.second);
        for (int s = 0; s < 2; ++s) {
            ASSERT_EQ(shows[s]->m_Appeal.m_Interests.empty() ? 0.0f : shows[s]->m_Appeal.m_Interests[0], 0.0f)
                << "the show is not at rest";
            ASSERT_TRUE(visitor->PassesShowTiming(stands[s])) << s;
        }
        EXPECT_GT(visitor->Score(stands[c.chosen]), visitor->Score(stands[1 - c.chosen]));
        int chosen[2] = {0, 0};
        for (int i = 0; i < 40; ++i) {
            visitor->SetDestination(nullptr);
            visitor->ChooseTarget();
            for (int s = 0; s < 2; ++s)
                chosen[s] += visitor->GetDestination() == stands[s] ? 1 : 0;
        }
        EXPECT_GT(chosen[c.chosen], 20);
        EXPECT_EQ(chosen[1 - c.chosen], 0);
    }
    lead = shipped;
}
