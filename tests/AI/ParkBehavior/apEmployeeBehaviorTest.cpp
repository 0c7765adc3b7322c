#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "tests/AI/ParkBehavior/apBehaviorTestSupport.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "APPLI/Src/GameData/pwdEmployeeRecord.h"
#include "APPLI/Src/GameData/pwdVisitorRecord.h"
#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuPark/spFarm.h"
#include "SIMU/Src/SimuPark/spLunchDoor.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"

namespace {

class apEmployeeBehaviorTest : public aptest::BehaviorTest {
protected:
    void SetUp() override
    {
        BehaviorTest::SetUp();
        m_pFence = AddFence(520, 530, 570, 580, "FenceWood");
        m_pBox = static_cast<stLunchBox*>(AddFeature(m_pFence, 5, 5, "LunchBox"));
        m_pFarm = static_cast<spFarm*>(Open(AddBuilding(440, 507, 0, "Farm")));
        m_pClosedDoor = static_cast<spLunchDoor*>(AddBuilding(515, 540, 0, "LunchDoor"));
        m_pOpenDoor = static_cast<spLunchDoor*>(Open(AddBuilding(515, 560, 0, "LunchDoor")));
        m_pOpenDoor->m_pLunchBox = m_pBox;
        // Their road access on the road below the entrance: joined to it.
        for (spBuilding* b : {static_cast<spBuilding*>(m_pFarm), static_cast<spBuilding*>(m_pOpenDoor),
                              static_cast<spBuilding*>(m_pClosedDoor)})
            b->m_RoadConnected = 1;
        m_pFarm->m_RoadJunction.m_X = 475;
        m_pFarm->m_RoadJunction.m_Y = 504;
        m_pOpenDoor->m_RoadJunction.m_X = 530;
        m_pOpenDoor->m_RoadJunction.m_Y = 504;
        m_pClosedDoor->m_RoadJunction.m_X = 520;
        m_pClosedDoor->m_RoadJunction.m_Y = 504;
        m_pKeeper = AddEmployee("Keeper");
        m_pKeeper->AssignWorkPlace(m_pFarm);
        m_pKeeper->m_Position[0] = 503.0f;
        m_pKeeper->m_Position[1] = 504.0f;
        m_pBehavior = m_Manager->AddEmployee(m_pKeeper);
    }
    void Hold(spLunchDoor* door, std::int32_t slot)
    {
        m_pKeeper->m_pTaskObject = m_pBox;
        m_pKeeper->m_pTaskTarget = static_cast<spBuilding*>(door);
        m_pKeeper->m_TaskParameter = slot;
    }

    // A keeper keeps to the roads (the tests below).
    enum class Farm { kOffTheRoad, kRoadSold, kRoadBehind };
    void KeepToTheRoads(Farm kind)
    {
        const bool soldWhileInside = kind == Farm::kRoadSold;
        const std::int32_t farmY = kind == Farm::kOffTheRoad ? 512 : 507;
        AddRoad(556, 496, 556, 503);
        auto* door = static_cast<spLunchDoor*>(Open(AddBuilding(540, 492, 1, "LunchDoor")));
        door->m_pLunchBox = m_pBox;
        auto* farm = static_cast<spFarm*>(Open(AddBuilding(520, farmY, 0, "Farm")));
        ASSERT_TRUE(door->m_RoadConnected);
        ASSERT_EQ(farm->m_RoadConnected, kind == Farm::kOffTheRoad ? 0 : 1);
        saEmployee* keeper = AddEmployee("Keeper");
        farm->AddEmployee(keeper);
        keeper->AssignWorkPlace(farm);
        apEmployeeBehavior* behavior = m_Manager->AddEmployee(keeper);
        if (kind == Farm::kRoadBehind) {
            // A road behind the farm, two cells off, joined to the others: he
            // stands at the back of his farm, nearer to it than to his door.
            AddRoad(470, 514, 560, 514);
            AddRoad(556, 503, 556, 514);
            keeper->m_Position[1] = 512.0f;
        }
        spRoadNetwork& roads = Park().GetRoadNetwork();
        if (soldWhileInside) {
            behavior->EnterBuilding(farm);
            ASSERT_GE(roads.RemoveSegment(roads.FindSegmentAt(500, 503), true), 0);
            ASSERT_FALSE(farm->m_RoadConnected);
        }
        m_pBox->SetSlotFood(2, 1);
        m_pBox->ClearServed();
        farm->m_Queue = {{m_pBox, door, 2}};
        const spOccupationGrid* grid = Park().GetOccupationGrid();
        // Where a walking keeper may stand: a road, or a building's footprint
        // or doors.
        const auto onWalkway = [&] {
            const auto x = static_cast<std::int32_t>(keeper->m_Position[0] + 0.5f);
            const auto y = static_cast<std::int32_t>(keeper->m_Position[1] + 0.5f);
            if (grid->IsInside(x, y) && spOccCode(grid->At(x, y)) == g_RoadCode)
                return true;
            for (const spBuilding* b : Park().m_Buildings)
                if (apHumanBehavior::Holds(b, x, y))
                    return true;
            return false;
        };
        for (int i = 0; i < 600 && kind != Farm::kRoadBehind; ++i) {
            behavior->Update(0.1f);
            if (behavior->GetState() == apHUMAN_WALKING) {
                ASSERT_TRUE(onWalkway()) << "update " << i << " at (" << keeper->m_Position[0] << ", "
                                         << keeper->m_Position[1] << ")";
            }
        }
        // The job waited, and so did he, at his farm.
        EXPECT_EQ(farm->m_Queue.size() + (keeper->m_pTaskObject ? 1u : 0u), 1u);
        EXPECT_TRUE(apHumanBehavior::Holds(farm, keeper->m_CellX, keeper->m_CellY))
            << "(" << keeper->m_CellX << ", " << keeper->m_CellY << ")";

        // A road to the farm's door: he walks it to the lunch door and fills
        // the slot, on the roads all the way.
        if (kind == Farm::kRoadSold)
            AddRoad(470, 503, 560, 503);
        else if (kind == Farm::kOffTheRoad)
            AddRoad(522, 503, 522, 508);
        ASSERT_TRUE(farm->m_RoadConnected);
        for (int i = 0; i < 5000 && !m_pBox->m_Slots[1].m_Served; ++i) {
            behavior->Update(0.1f);
            if (behavior->GetState() == apHUMAN_WALKING) {
                ASSERT_TRUE(onWalkway()) << "update " << i << " at (" << keeper->m_Position[0] << ", "
                                         << keeper->m_Position[1] << ")";
            }
        }
        EXPECT_EQ(m_pBox->m_Slots[1].m_Served, 1);
    }

    stFence* m_pFence = nullptr;
    stLunchBox* m_pBox = nullptr;
    spFarm* m_pFarm = nullptr;
    spLunchDoor* m_pClosedDoor = nullptr;
    spLunchDoor* m_pOpenDoor = nullptr;
    saEmployee* m_pKeeper = nullptr;
    apEmployeeBehavior* m_pBehavior = nullptr;
};

TEST_F(apEmployeeBehaviorTest, AJobWhoseBuildingIsClosedKeepsItsPlace)
{
    m_pFarm->m_Queue = {{m_pBox, m_pClosedDoor, 1}, {m_pBox, m_pOpenDoor, 2}};
    m_pBehavior->Update(0.1f);
    EXPECT_EQ(m_pKeeper->m_pTaskTarget, static_cast<spBuilding*>(m_pOpenDoor));
    EXPECT_EQ(m_pKeeper->m_TaskParameter, 2);
    EXPECT_EQ(m_pBehavior->GetDestination(), m_pOpenDoor);
    EXPECT_EQ(m_pBehavior->GetState(), apHUMAN_WALKING);
    ASSERT_EQ(m_pFarm->m_Queue.size(), 1u);
    EXPECT_EQ(m_pFarm->m_Queue[0].m_pLunchDoor, m_pClosedDoor);
}

// In a frame in which no game time passes (the game held, a park just
// loaded) the keeper neither chooses a job nor walks: saved then, he is
// saved as he stood.
TEST_F(apEmployeeBehaviorTest, AHeldGameLeavesTheKeeperAsHeStands)
{
    m_pFarm->m_Queue = {{m_pBox, m_pOpenDoor, 2}};
    m_pKeeper->m_WorkChanged = 1;
    m_pBehavior->Update(0.0f);
    EXPECT_EQ(m_pKeeper->m_WorkChanged, 0) << "the change is taken, as a load takes it";
    EXPECT_EQ(m_pBehavior->GetState(), apHUMAN_IDLE);
    EXPECT_EQ(m_pBehavior->GetDestination(), nullptr);
    EXPECT_EQ(m_pFarm->m_Queue.size(), 1u);

    m_pBehavior->Update(0.1f);
    ASSERT_EQ(m_pBehavior->GetState(), apHUMAN_WALKING);
    const spRoadJunctionList route = m_pBehavior->GetRoute();
    const float at[2] = {m_pKeeper->m_Position[0], m_pKeeper->m_Position[1]};
    // Where his route begins: a frame with time would take the waypoint off.
    const std::int32_t cell[2] = {static_cast<std::int32_t>(at[0] + 0.5f), static_cast<std::int32_t>(at[1] + 0.5f)};
    m_pBehavior->GetRoute().insert(m_pBehavior->GetRoute().begin(), {cell[0], cell[1], nullptr, nullptr, nullptr});
    const spRoadJunctionList held = m_pBehavior->GetRoute();
    for (int frame = 0; frame < 3; ++frame)
        m_pBehavior->Update(0.0f);
    EXPECT_EQ(m_pBehavior->GetState(), apHUMAN_WALKING);
    EXPECT_EQ(m_pBehavior->GetRoute(), held);
    EXPECT_EQ(m_pKeeper->m_Position[0], at[0]);
    EXPECT_EQ(m_pKeeper->m_Position[1], at[1]);
    m_pBehavior->Update(0.1f);
    EXPECT_EQ(m_pBehavior->GetRoute(), route);
}

TEST_F(apEmployeeBehaviorTest, AHeldJobThatCannotStartGoesToTheEndOfTheList)
{
    m_pFarm->m_Queue = {{m_pBox, m_pOpenDoor, 3}};
    Hold(m_pClosedDoor, 1);
    m_pBehavior->Update(0.1f);
    EXPECT_EQ(m_pKeeper->m_pTaskObject, nullptr);
    ASSERT_EQ(m_pFarm->m_Queue.size(), 2u);
    EXPECT_EQ(m_pFarm->m_Queue[1].m_pLunchDoor, m_pClosedDoor);
    EXPECT_EQ(m_pFarm->m_Queue[1].m_Hour, 1);
    // The list is tried in the next update.
    m_pBehavior->Update(0.1f);
    EXPECT_EQ(m_pKeeper->m_pTaskTarget, static_cast<spBuilding*>(m_pOpenDoor));
    EXPECT_EQ(m_pFarm->m_Queue.size(), 1u);
}

TEST_F(apEmployeeBehaviorTest, RemovingAnEmployeeWithAJobPutsTheJobBack)
{
    m_pBehavior->EnterBuilding(m_pOpenDoor);
    Hold(m_pOpenDoor, 4);
    m_Manager->RemoveEmployee(m_pBehavior);
    ASSERT_EQ(m_pFarm->m_Queue.size(), 1u);
    EXPECT_EQ(m_pFarm->m_Queue[0].m_pLunchBox, m_pBox);
    EXPECT_EQ(m_pFarm->m_Queue[0].m_Hour, 4);
    EXPECT_EQ(m_pOpenDoor->m_Occupants.GetCount(), 0);
}

TEST_F(apEmployeeBehaviorTest, ADeliveryWalksIntoTheEnclosureAndFillsTheSlot)
{
    m_pBox->SetSlotFood(2, 1);
    m_pBox->ClearServed();
    m_pFarm->m_Queue = {{m_pBox, m_pOpenDoor, 2}};
    bool opened = false, closing = false, carried = true;
    for (int i = 0; i < 5000 && !m_pBox->m_Slots[1].m_Served; ++i) {
        m_pBehavior->Update(0.1f);
        // On the job the keeper's activity is the refill, with the design's
        // tool for it (the food crate, tool 0).
        const saEmployeeActivity* activity = m_pKeeper->GetActivity();
        if (m_pKeeper->m_pTaskObject)
            carried = carried && activity && activity->m_Kind == saACTIVITY_REFILL && activity->m_pToolRecord &&
                      activity->m_pToolRecord->m_Tool == 0;
        if (m_pBehavior->GetState() == apHUMAN_INSIDE && m_pBehavior->GetWorkFlag() == 0)
            opened = m_pOpenDoor->m_DoorState == spDOOR_OPENING;
        if (m_pBehavior->GetWorkFlag() == 1)
            closing = m_pOpenDoor->m_DoorState == spDOOR_CLOSING;
    }
    EXPECT_TRUE(opened);
    EXPECT_TRUE(closing);
    EXPECT_EQ(m_pBox->m_Slots[1].m_Served, 1);
    EXPECT_EQ(m_pKeeper->m_pTaskObject, nullptr);
    EXPECT_EQ(m_pBehavior->GetWorkFlag(), 2);
    EXPECT_TRUE(carried);
    // Done, it goes home empty-handed.
    ASSERT_NE(m_pKeeper->GetActivity(), nullptr);
    EXPECT_EQ(m_pKeeper->GetActivity()->m_Kind, saACTIVITY_GO_HOME);
    ASSERT_NE(m_pKeeper->GetActivity()->m_pToolRecord, nullptr);
    EXPECT_EQ(m_pKeeper->GetActivity()->m_pToolRecord->m_Tool, -1);
}

TEST_F(apEmployeeBehaviorTest, ASaveOfVersion47LoadsNoJob)
{
    Hold(m_pOpenDoor, 5);
    krTestMemoryStream out;
    ASSERT_TRUE(m_pBehavior->Save(out, false));
    krTestMemoryStream in(out.Bytes());
    ASSERT_TRUE(m_pBehavior->Load(in, apHumanBehavior::kRouteVersion, false));
    EXPECT_EQ(m_pKeeper->m_pTaskObject, m_pBox);
    EXPECT_EQ(m_pKeeper->m_TaskParameter, 5);

    // Version 47: the block without the route (after the human's first 16
    // bytes) and without the value; the job is dropped.
    const std::size_t route = 4 + 12 * m_pBehavior->GetRoute().size();
    std::vector<unsigned char> old(out.Bytes().begin(), out.Bytes().begin() + 16);
    old.insert(old.end(), out.Bytes().begin() + 16 + static_cast<std::ptrdiff_t>(route), out.Bytes().end() - 4);
    krTestMemoryStream in47(old);
    m_pKeeper->m_WorkChanged = 1;
    ASSERT_TRUE(m_pBehavior->Load(in47, 47, false));
    EXPECT_EQ(in47.Tell(), old.size());
    EXPECT_EQ(m_pKeeper->m_pTaskObject, nullptr);
    EXPECT_EQ(m_pKeeper->m_WorkChanged, 0);

    // Without a job, a value a finished job left is not saved: the block
    // saves again as it was loaded.
    m_pKeeper->m_TaskParameter = 10;
    krTestMemoryStream idle;
    ASSERT_TRUE(m_pBehavior->Save(idle, false));
    krTestMemoryStream inIdle(idle.Bytes());
    ASSERT_TRUE(m_pBehavior->Load(inIdle, apHumanBehavior::kRouteVersion, false));
    krTestMemoryStream idleAgain;
    ASSERT_TRUE(m_pBehavior->Save(idleAgain, false));
    EXPECT_EQ(idleAgain.Bytes(), idle.Bytes());
}

TEST_F(apEmployeeBehaviorTest, LosingTheHomeBuildingLeavesTheEmployeeIdle)
{
    m_Manager->OnBuildingRemoved(m_pFarm);
    EXPECT_EQ(m_pKeeper->m_pWorkPlace, nullptr);
    m_pBehavior->Update(0.1f);
    EXPECT_EQ(m_pBehavior->GetState(), apHUMAN_IDLE);
    EXPECT_EQ(m_pBehavior->GetResult(), apRESULT_NONE);
}

} // namespace

// Humans walk at their design's speed (tenths of a cell per second); a
// design without a usable speed falls back to the common pace.
TEST_F(apEmployeeBehaviorTest, HumansWalkAtTheirDesignsSpeed)
{
    ASSERT_NE(m_pKeeper->m_pType, nullptr);
    ASSERT_GT(m_pKeeper->m_pType->m_Values[0], 0);
    EXPECT_FLOAT_EQ(m_pBehavior->GetSpeed(), 0.1f * static_cast<float>(m_pKeeper->m_pType->m_Values[0]));
    apVisitorBehavior* visitor = Visitor();
    const saVisitor* v = visitor->GetVisitor();
    ASSERT_NE(v->m_pProfileRecord, nullptr);
    EXPECT_FLOAT_EQ(visitor->GetSpeed(), 0.1f * static_cast<float>(v->m_pProfileRecord->m_Values1To4[0]));

    const struct {
        std::int32_t tenths;
        bool design;
        float speed;
    } cases[] = {{11, true, 1.1f},
                 {0, true, apHumanBehavior::kWalkSpeed},
                 {-4, true, apHumanBehavior::kWalkSpeed},
                 {30, false, apHumanBehavior::kWalkSpeed}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(apHumanBehavior::SpeedOf(c.tenths, c.design), c.speed) << c.tenths;
}

// The shipped walkers keep the paces a player expects: children run ahead
// of their parents, seniors are the slowest visitors, and the visitors walk
// at several paces; of the staff, guards (who answer alarms) are quicker
// than keepers, and keepers than technicians. Every pace is a walk, not a
// crawl or a sprint.
TEST_F(apEmployeeBehaviorTest, TheShippedWalkersPaceByProfileAndTrade)
{
    std::map<std::string, float> pace;
    std::set<float> visitorPaces;
    float slowestVisitor = 1.0e9f;
    for (int t = 0; t < m_pDesign->m_VisitorTypes.size(); ++t)
        for (int a = 0; a < m_pDesign->m_VisitorTypes[t].m_Appearances.size(); ++a) {
            const pwdVisitorRecord& r = m_pDesign->m_VisitorTypes[t].m_Appearances[a];
            const float speed = apHumanBehavior::SpeedOf(r.m_Data.m_Values1To4[0], true);
            pace[r.m_Name.GetText()] = speed;
            visitorPaces.insert(speed);
            slowestVisitor = std::min(slowestVisitor, speed);
        }
    for (int e = 0; e < m_pDesign->m_Employees.size(); ++e) {
        const pwdEmployeeRecord& r = m_pDesign->m_Employees[e];
        pace[r.m_Name.GetText()] = apHumanBehavior::SpeedOf(r.m_Data.m_Values[0], true);
    }
    for (const char* name : {"FamilyFather", "ChildBoy", "ChildGirl", "SeniorMan", "Keeper", "Guard", "Technician"})
        ASSERT_TRUE(pace.count(name)) << name;
    for (const auto& [name, speed] : pace) {
        EXPECT_GE(speed, 1.0f) << name;
        EXPECT_LE(speed, 3.0f) << name;
    }
    EXPECT_GT(pace["ChildBoy"], pace["FamilyFather"]);
    EXPECT_GT(pace["ChildGirl"], pace["FamilyFather"]);
    EXPECT_LT(pace["SeniorMan"], pace["FamilyFather"]);
    EXPECT_EQ(pace["SeniorMan"], slowestVisitor);
    EXPECT_GE(visitorPaces.size(), 5u);
    EXPECT_GT(pace["Guard"], pace["Keeper"]);
    EXPECT_GT(pace["Keeper"], pace["Technician"]);
}

// A keeper whose round from the farm to the lunch door and back takes
// longer than a park hour falls behind the farm's hourly list, and works
// it off at the door: every hour he was asked for is delivered before the
// evening's list is done, none is dropped or started twice. The park hour
// is the test's own clock, shorter than his round.
TEST_F(apEmployeeBehaviorTest, AKeeperSlowerThanTheHoursDeliversEveryHourHeWasAskedFor)
{
    m_pOpenDoor->m_pLunchBox = m_pBox;
    m_pFarm->AddLunchDoor(m_pBox, m_pOpenDoor);
    m_pBox->m_pChosenRecord = stFindFoodRecord(4);
    for (std::int32_t slot = 1; slot <= stLunchBox::kSlotCount; ++slot)
        m_pBox->SetSlotFood(slot, 0);
    m_pBox->ClearServed();

    // A park hour of 20 game seconds; the round is some 110 road cells.
    constexpr float kStep = 0.1f;
    spParkClock clock(3600.0f / 20.0f, 9);
    clock.Reset();
    m_pFarm->m_pClock = &clock;
    const float round = 110.0f / m_pBehavior->GetSpeed();
    ASSERT_GT(round, 20.0f) << "the keeper is not slower than the test's hours";

    int queued = 0, delivered = 0;
    std::size_t lastQueue = 0;
    const void* heldJob = nullptr;
    float homeStay = 0.0f;
    for (int i = 0; i < 20000 && !(clock.m_DayOver && m_pFarm->m_Queue.empty() && !m_pKeeper->m_pTaskObject); ++i) {
        clock.Advance(kStep);
        m_pFarm->Update(kStep);
        queued += static_cast<int>(m_pFarm->m_Queue.size() > lastQueue ? m_pFarm->m_Queue.size() - lastQueue : 0);
        m_pBehavior->Update(kStep);
        lastQueue = m_pFarm->m_Queue.size();
        delivered += heldJob && !m_pKeeper->m_pTaskObject;
        heldJob = m_pKeeper->m_pTaskObject;
        if (m_pBehavior->GetState() == apHUMAN_INSIDE && m_pBehavior->GetCurrentBuilding() == m_pFarm)
            homeStay = std::max(homeStay, m_pBehavior->GetTimeInside());
    }
    EXPECT_TRUE(clock.m_DayOver);
    EXPECT_EQ(queued, stLunchBox::kSlotCount);
    EXPECT_EQ(delivered, stLunchBox::kSlotCount);
    for (std::int32_t slot = 1; slot <= stLunchBox::kSlotCount; ++slot)
        EXPECT_EQ(m_pBox->m_Slots[slot - 1].m_Served, 1) << "hour " << slot << " was not delivered";
    EXPECT_TRUE(m_pFarm->m_Queue.empty());
    // Between rounds he pauses at home for the farm's own stay.
    EXPECT_GT(homeStay, 0.0f) << "the keeper never went home";
    EXPECT_LE(homeStay, apHumanBehavior::StayOf(m_pFarm) + kStep);
    m_pFarm->m_pClock = nullptr;
}

// A building's stay is its design's, 0 included: a human leaves such a
// building at its next update. Only a building without a design takes the
// common stay; a stay below 0 or not a number counts as 0.
TEST_F(apEmployeeBehaviorTest, TheStayInABuildingIsItsDesigns)
{
    const pwdBuildingData* farm = m_pFarm->GetRecord();
    ASSERT_NE(farm, nullptr);
    EXPECT_FLOAT_EQ(apHumanBehavior::StayOf(m_pFarm), farm->m_Value11);
    EXPECT_FLOAT_EQ(apHumanBehavior::StayOf(nullptr), apHumanBehavior::kDefaultStay);
    const struct {
        float value;
        float stay;
    } cases[] = {{8.0f, 8.0f}, {0.0f, 0.0f}, {-3.0f, 0.0f}, {std::nanf(""), 0.0f}};
    for (const auto& c : cases) {
        pwdBuildingData record = *farm;
        record.m_Value11 = c.value;
        record.m_Category = 0;
        spBuilding building(300, 300, 0, &record, nullptr, nullptr, nullptr, 0);
        EXPECT_FLOAT_EQ(apHumanBehavior::StayOf(&building), c.stay) << c.value;
    }

    // The keeper comes out of a building of stay 0 at the next update.
    pwdBuildingData record = *farm;
    record.m_Value11 = 0.0f;
    spBuilding shed(300, 300, 0, &record, nullptr, nullptr, nullptr, 0);
    shed.m_State = spBUILDING_NOMINAL;
    m_pBehavior->EnterBuilding(&shed);
    m_pBehavior->Update(0.1f);
    EXPECT_EQ(m_pBehavior->GetState(), apHUMAN_WALKING);
    EXPECT_EQ(shed.m_Occupants.GetCount(), 0);
}
// A keeper keeps to the roads: from a farm no road joins (hired into one
// built off the road, or whose road was sold while he was in it) he takes
// no job across the grass but waits at his farm, and sets out once a road
// joins it again. The job's lunch door stands on the northern road, which a
// crossing joins to the southern one; the farm faces north, its door at
// (524, farmY - 1).
TEST_F(apEmployeeBehaviorTest, AKeeperHiredIntoAFarmBuiltOffTheRoadWaitsThereForARoad)
{
    KeepToTheRoads(Farm::kOffTheRoad);
}

TEST_F(apEmployeeBehaviorTest, AKeeperInAFarmWhoseRoadIsSoldWaitsThereForARoad) { KeepToTheRoads(Farm::kRoadSold); }

// The nearest road lies behind the farm, across the grass: he goes out by
// the farm's door.
TEST_F(apEmployeeBehaviorTest, AKeeperLeavesHisFarmByItsDoorWhenTheNearestRoadIsAcrossTheGrass)
{
    KeepToTheRoads(Farm::kRoadBehind);
}
