/*
 * Drives park buildings through creation on the occupation grid, construction, visits, staffing,
 * saving, loading and removal. Record makes the data, Build hands it to spBuilding::Create, and
 * the tests then call Update or PerSecond and read the public fields. Buildings made by Build
 * share the fixture's grid, visitor profiles and clock. The save tests either load one object's
 * stream into a second object or feed in hand-made values, whose order is then the save format.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "AI/Src/Pathfinding/apfOccupancyTest.h"
#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "APPLI/Src/GameData/pwdEmployeeRecord.h"
#include "APPLI/Src/GameData/pwdVisitorRecord.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "SIMU/SimuAttraction/stFenceShowTestSupport.h"
#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuAttraction/stShowStatistics.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuPark/spDefaultNames.h"
#include "SIMU/Src/SimuPark/spEntrance.h"
#include "SIMU/Src/SimuPark/spFarm.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spLunchDoor.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "SIMU/Src/SimuPark/spSeats.h"
#include "SIMU/Src/SimuPark/spSecurityPost.h"
#include "SIMU/Src/SimuPark/spStation.h"

namespace {

struct BuildingDeleter {
    void operator()(spBuilding* b) const { krDELETE(b); }
};
using BuildingPtr = std::unique_ptr<spBuilding, BuildingDeleter>;

class spBuildingTest : public sttest::AttractionTest {
protected:
    void TearDown() override
    {
        // Destroying a building frees its grid cells and takes its places off a bound attraction,
        // so it comes before the base class teardown. Persons go second, because buildings hold
        // pointers to their occupants and staff.
        m_Buildings.clear();
        m_Persons.clear();
        sttest::AttractionTest::TearDown();
    }
    pwdBuildingData& Record(std::int32_t category, std::int32_t width = 3, std::int32_t depth = 2)
    {
        // Each record has its own allocation, so the returned reference stays valid when m_Records
        // grows.
        auto& r = *m_Records.emplace_back(std::make_unique<pwdBuildingData>());
        r.m_Category = category;
        r.m_Width = width;
        r.m_Depth = depth;
        // Tests rely on these values: two occupants fill a building, and construction ends once
        // more than 5 seconds have passed.
        r.m_OccupantCapacity = 2;
        r.m_StaffCapacity = 3;
        r.m_ConstructionTime = 5.0f;
        return r;
    }
    template <class T = spBuilding>
    T* Build(const pwdBuildingData& record, std::int32_t x = 10, std::int32_t y = 20, std::int32_t rotation = 0,
             std::int32_t id = 0)
    {
        m_Buildings.emplace_back(
            spBuilding::Create(x, y, rotation, &record, m_pGrid.get(), nullptr, &m_Profiles, &m_Clock, id));
        // The cast gives null when Create made a class other than T. The fixture keeps ownership,
        // so the pointer is good until m_Buildings drops it.
        return dynamic_cast<T*>(m_Buildings.back().get());
    }
    saVisitor* Visitor(const pwdVisitorData* profile)
    {
        m_Persons.push_back(std::make_unique<saVisitor>(nullptr, nullptr, nullptr, profile, 0, 0));
        return static_cast<saVisitor*>(m_Persons.back().get());
    }
    saEmployee* Employee()
    {
        m_Persons.push_back(std::make_unique<saEmployee>(nullptr, nullptr, nullptr, &m_EmployeeType, 0));
        return static_cast<saEmployee*>(m_Persons.back().get());
    }
    stLunchBox* LunchBox(stFence& fence, std::int32_t x)
    {
        return static_cast<stLunchBox*>(fence.AddElement(x, 2, 0, Feature("LunchBox"), 0));
    }

    // An hour of this clock is 60 units of Advance; the farm test builds its steps on that.
    spParkClock m_Clock{60.0f, 9};
    pwdEmployeeData m_EmployeeType;
    std::vector<std::unique_ptr<pwdBuildingData>> m_Records;
    std::vector<std::unique_ptr<saPerson>> m_Persons;
    std::vector<BuildingPtr> m_Buildings;
};

} // namespace

TEST_F(spBuildingTest, FootprintAndAccessPointsByRotation)
{
    pwdBuildingData& r = Record(pwdBUILDING_SHOP);
    // Access points are fractional offsets in the unrotated footprint. With w = 3 and d = 2,
    // rotation 1 maps (x, y) to (d - 1 - y, x), rotation 2 to (w - 1 - x, d - 1 - y) and rotation
    // 3 to (y, w - 1 - x). Access 1 at rotation 1 is (0.8, 1.7), cut to (0, 1), so it lies at (10,
    // 21).
    r.m_Access1X = 1.7f;
    r.m_Access1Y = 0.2f;
    r.m_Access2X = 2.9f;
    r.m_Access2Y = 1.5f;
    struct Case {
        std::int32_t rotation;
        std::int32_t maxX, maxY;
        std::int32_t a1x, a1y, a2x, a2y;
    };
    // Offset terms are float and truncated toward zero: 1 - 1.5 gives 0.
    const Case cases[] = {
        {0, 12, 21, 11, 20, 12, 21},
        {1, 11, 22, 10, 21, 10, 22},
        {2, 12, 21, 10, 20, 10, 20},
        {3, 11, 22, 10, 20, 11, 20},
    };
    // The offset is truncated before it is added: 10 + (1 - 1.5) is 9.5 and would be cut to 9,
    // outside the footprint, while the table expects 10.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        spBuilding* b = Build(r, 10, 20, c.rotation);
        EXPECT_EQ(b->m_MinX, 10);
        EXPECT_EQ(b->m_MinY, 20);
        EXPECT_EQ(b->m_MaxX, c.maxX);
        EXPECT_EQ(b->m_MaxY, c.maxY);
        EXPECT_EQ(b->m_Access1X, c.a1x);
        EXPECT_EQ(b->m_Access1Y, c.a1y);
        EXPECT_EQ(b->m_Access2X, c.a2x);
        EXPECT_EQ(b->m_Access2Y, c.a2y);
        // Removal frees the cells, so the next rotation is built on empty ground.
        m_Buildings.clear();
    }

    // The footprint's cells are blocked for every dinosaur, slot 0 too; the
    // building's removal frees them and keeps bit 11.
    m_pGrid->At(11, 21) = spOCC_KEEP_BIT;
    spBuilding* b = Build(r, 10, 20, 1);
    EXPECT_EQ(spOccCode(Cell(11, 22)), spOCC_DINOSAUR);
    EXPECT_FALSE(apfOccupancyTest::IsPassable(Cell(11, 22), 0));
    EXPECT_FALSE(apfOccupancyTest::IsPassable(Cell(10, 20), 1));
    // Without the rotation this cell would belong to the footprint.
    EXPECT_EQ(spOccCode(Cell(12, 20)), spOCC_FREE);
    EXPECT_EQ(spBuilding::Find(b->GetID()), b);
    // The id is read first because b dangles once the list is cleared.
    const std::int32_t id = b->GetID();
    m_Buildings.clear();
    EXPECT_EQ(Cell(11, 22), 0);
    EXPECT_EQ(Cell(11, 21), spOCC_KEEP_BIT);
    EXPECT_EQ(spBuilding::Find(id), nullptr);
}

TEST_F(spBuildingTest, ClassesByCategory)
{
    struct Case {
        std::int32_t category;
        bool (*is)(spBuilding*);
    };
    // typeid compares the exact class, so a category meant to give a plain spBuilding fails if it
    // yields a derived one.
    const Case cases[] = {
        {pwdBUILDING_PARK, [](spBuilding* b) { return typeid(*b) == typeid(spBuilding); }},
        {pwdBUILDING_BLACKBOX, [](spBuilding* b) { return typeid(*b) == typeid(spBuilding); }},
        {pwdBUILDING_POINTOFVIEW, [](spBuilding* b) { return typeid(*b) == typeid(spViewPoint); }},
        {pwdBUILDING_SEATS, [](spBuilding* b) { return typeid(*b) == typeid(spSeats); }},
        {pwdBUILDING_SECURITY, [](spBuilding* b) { return typeid(*b) == typeid(spSecurityPost); }},
        {pwdBUILDING_FARM, [](spBuilding* b) { return typeid(*b) == typeid(spFarm); }},
        {pwdBUILDING_STATION, [](spBuilding* b) { return typeid(*b) == typeid(spStation); }},
        {pwdBUILDING_ENTRANCE, [](spBuilding* b) { return typeid(*b) == typeid(spEntrance); }},
        {pwdBUILDING_LUNCHDOOR, [](spBuilding* b) { return typeid(*b) == typeid(spLunchDoor); }},
        {pwdBUILDING_DECORATION, [](spBuilding* b) { return typeid(*b) == typeid(spBuilding); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        // A step of 4 per category keeps the 3-wide footprints apart.
        spBuilding* b = Build(Record(c.category), 4 * c.category, 40);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(c.is(b));
        EXPECT_EQ(b->GetCategory(), c.category);
        EXPECT_EQ(b->m_State, spBUILDING_CONSTRUCTION);
        EXPECT_EQ(b->m_DoorState, spDOOR_IDLE);
        // A station is its own road link; the other categories listed have none.
        EXPECT_EQ(b->GetRoadLink(), c.category == pwdBUILDING_STATION ? b : nullptr);
    }
    EXPECT_EQ(Build<spFarm>(Record(pwdBUILDING_FARM), 0, 50)->m_pClock, &m_Clock);
    EXPECT_EQ(spBuilding::Create(0, 0, 0, nullptr, m_pGrid.get(), nullptr, nullptr, nullptr, 0), nullptr);
}

TEST_F(spBuildingTest, ConstructionEventsAndDoor)
{
    spBuilding* b = Build(Record(pwdBUILDING_RESTAURANT));
    EXPECT_FALSE(b->IsAvailable());
    b->Update(2.5f);
    b->Update(2.5f);
    EXPECT_EQ(b->m_State, spBUILDING_CONSTRUCTION); // exactly 5.0 is not past it
    b->Update(0.5f);
    EXPECT_EQ(b->m_State, spBUILDING_NOMINAL);
    EXPECT_EQ(b->m_Events[spBEVENT_FINISHED], 1);
    EXPECT_EQ(b->m_Events[spBEVENT_STATE_CHANGED], 1);
    EXPECT_TRUE(b->IsAvailable());
    b->Update(0.5f);
    EXPECT_EQ(b->m_Events[spBEVENT_FINISHED], 0);

    // An entered event lives until the next update; a door movement is seen
    // for one update.
    saEmployee* e = Employee();
    // Employees take up occupant places too: with a capacity of 2, the second one fills the
    // building and makes it unavailable.
    EXPECT_EQ(b->Enter(e), 1);
    EXPECT_EQ(b->m_Events[spBEVENT_ENTERED], 1);
    b->m_DoorEvent = 1;
    b->m_DoorState = spDOOR_OPENING;
    b->Update(0.1f);
    EXPECT_EQ(b->m_Events[spBEVENT_ENTERED], 0);
    EXPECT_EQ(b->m_DoorEvent, 0);
    EXPECT_EQ(b->m_DoorState, spDOOR_IDLE);
    b->Enter(Employee());
    EXPECT_TRUE(b->IsFull());
    EXPECT_FALSE(b->IsAvailable());
    b->Leave(e);
    EXPECT_EQ(b->m_Events[spBEVENT_LEFT], 1);
    EXPECT_FALSE(b->IsFull());
    // This counts entries, so leaving does not lower it.
    EXPECT_EQ(b->m_VisitsToday, 2);

    // The entrance is ready at its first update.
    spBuilding* entrance = Build(Record(pwdBUILDING_ENTRANCE), 30, 30);
    entrance->Update(0.0f);
    EXPECT_EQ(entrance->m_State, spBUILDING_NOMINAL);
    // The timer jumps to the full construction time although no time has passed.
    EXPECT_EQ(entrance->m_ConstructionTimer, 5.0f);
    EXPECT_EQ(entrance->m_Events[spBEVENT_FINISHED], 1);
    entrance->Update(0.0f);
    EXPECT_EQ(entrance->m_Events[spBEVENT_FINISHED], 0);
}

TEST_F(spBuildingTest, AdmissionIncomeAndAppeal)
{
    spFinance finance;
    pwdVisitorData profile;
    const float factor = 1.5f;
    std::memcpy(&profile.m_Value8, &factor, sizeof factor);
    profile.m_NeedWeights[saNEED_DANGER] = 2.0f;
    // The profile must be in the table before the shop is built: the interests, one per profile,
    // are checked with no update in between.
    m_Profiles.Add(&profile, 1, 10);

    pwdBuildingData& r = Record(pwdBUILDING_SHOP);
    r.m_AdmissionPrice = 11;
    r.m_Appeal[saNEED_DANGER] = 7.0f;
    r.m_FoodValue = 4;
    spBuilding* shop = Build(r);
    shop->SetFinance(&finance);
    ASSERT_EQ(shop->m_Appeal.m_Interests.size(), 1u);
    EXPECT_EQ(shop->m_Appeal.m_Scores[saNEED_DANGER], 7.0f);
    EXPECT_EQ(shop->m_Appeal.m_FoodValue, 4);
    EXPECT_EQ(shop->m_Appeal.m_Interests[0], saVisitor::ComputeInterest(shop->m_Appeal, profile));
    EXPECT_NE(shop->m_Appeal.m_Interests[0], 0.0f);

    shop->Enter(Visitor(&profile));
    EXPECT_EQ(finance.m_BuildingIncome[pwdBUILDING_SHOP], 16); // 11 x 1.5 truncated
    // Employees enter without paying.
    shop->Enter(Employee());
    EXPECT_EQ(finance.m_BuildingIncome[pwdBUILDING_SHOP], 16);
}

TEST_F(spBuildingTest, StaffRosters)
{
    auto* post = Build<spSecurityPost>(Record(pwdBUILDING_SECURITY));
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->PopEmployee(), nullptr); // empty: refused, reported
    saEmployee* a = Employee();
    saEmployee* b = Employee();
    post->AddEmployee(a);
    post->AddEmployee(b);
    // Joining moves the employee to a cell outside the post's footprint, which spans x 10 to 12
    // and y 20 to 21.
    EXPECT_EQ(a->GetCellX(), 13);
    EXPECT_EQ(a->GetCellY(), 23);

    krTestMemoryStream stream;
    ASSERT_TRUE(post->Save(stream, false));
    auto* copy = Build<spSecurityPost>(Record(pwdBUILDING_SECURITY), 30, 30);
    stream.Rewind();
    // Loading links the same two employees to the copy and makes it their work place. Their order
    // is kept, so the last one added is popped first.
    ASSERT_TRUE(copy->Load(stream, spSAVE_VERSION, false));
    ASSERT_EQ(copy->GetStaffCount(), 2);
    EXPECT_EQ(a->m_pWorkPlace, copy);
    EXPECT_EQ(copy->PopEmployee(), b);
    EXPECT_EQ(copy->PopEmployee(), a);

    // Below version 3 no staff list is read.
    stream.Rewind();
    // The bytes are the same as before; only the version number passed in makes Load leave out the
    // staff.
    auto* old = Build<spSecurityPost>(Record(pwdBUILDING_SECURITY), 40, 40);
    ASSERT_TRUE(old->Load(stream, 2, false));
    EXPECT_EQ(old->GetStaffCount(), 0);
}

TEST_F(spBuildingTest, FarmQueuesDeliveriesAtNewHours)
{
    stFence fence(2, 2, 20, 20, &m_Wall, m_pGrid.get(), &m_Profiles, 0);
    // Only this box gets slot food, so the other one is registered with the farm but never enters
    // its queue.
    stLunchBox* wanted = LunchBox(fence, 4);
    stLunchBox* off = LunchBox(fence, 8);
    wanted->SetSlotFood(1, 0); // served already: still queued
    wanted->SetSlotFood(2, 1);
    auto* door = Build<spLunchDoor>(Record(pwdBUILDING_LUNCHDOOR), 30, 30);
    auto* farm = Build<spFarm>(Record(pwdBUILDING_FARM), 40, 40);
    farm->AddLunchDoor(wanted, door);
    farm->AddLunchDoor(off, door);
    m_Clock.Reset();

    // The clock must advance first, because the farm's Update reacts to the new hour the clock
    // reports.
    auto tick = [&](float step) {
        m_Clock.Advance(step);
        farm->Update(step);
    };
    // Reaching exactly 60 reports nothing; the next step reports hour 1.
    tick(60.0f); // 0 -> 60
    EXPECT_TRUE(farm->m_Queue.empty());
    tick(1.0f); // hour 1 reported
    ASSERT_EQ(farm->m_Queue.size(), 1u);
    EXPECT_EQ(farm->m_Queue[0].m_pLunchBox, wanted);
    EXPECT_EQ(farm->m_Queue[0].m_pLunchDoor, door);
    EXPECT_EQ(farm->m_Queue[0].m_Hour, 1);
    // A further update within the same hour adds no second entry.
    tick(1.0f);
    EXPECT_EQ(farm->m_Queue.size(), 1u);
    tick(60.0f);
    tick(1.0f); // hour 2
    ASSERT_EQ(farm->m_Queue.size(), 2u);
    EXPECT_EQ(farm->m_Queue[1].m_Hour, 2);

    // Saved and loaded, then the day's end empties the queue.
    saEmployee* farmer = Employee();
    farm->AddEmployee(farmer);
    krTestMemoryStream stream;
    ASSERT_TRUE(farm->Save(stream, false));
    auto* copy = Build<spFarm>(Record(pwdBUILDING_FARM), 50, 50);
    stream.Rewind();
    // The saved links become pointers to the same box, door and farmer that the first farm uses.
    ASSERT_TRUE(copy->Load(stream, spSAVE_VERSION, false));
    ASSERT_EQ(copy->m_Served.size(), 2u);
    ASSERT_EQ(copy->m_Queue.size(), 2u);
    EXPECT_EQ(copy->m_Queue[1].m_pLunchBox, wanted);
    EXPECT_EQ(copy->m_Queue[1].m_Hour, 2);
    EXPECT_EQ(farmer->m_pWorkPlace, copy);

    // Forgetting the box drops both of its entries here; the copy has its own queue and keeps
    // them.
    farm->ForgetLunchBox(wanted);
    EXPECT_TRUE(farm->m_Queue.empty());
    copy->m_pClock = &m_Clock;
    // The limit of 12 only stops the loop from hanging if the day never ends.
    for (int i = 0; i < 12 && !m_Clock.m_DayOver; ++i)
        m_Clock.Advance(60.0f);
    m_Clock.Advance(60.0f); // day over: no Advance reports a new hour any more
    // Set by hand, the flag gives Update a new hour with the day over, the case in which waiting
    // deliveries are dropped.
    m_Clock.m_HourChanged = 1;
    copy->Update(0.0f);
    EXPECT_TRUE(copy->m_Queue.empty());

    // The farmer, now on the copy's staff, is put to work on the box. Clearing the lunch doors
    // must end that task, or the farmer would keep pointing at a box the farm no longer serves.
    farmer->m_State = 1;
    farmer->m_pTaskObject = wanted;
    copy->ClearLunchDoors();
    EXPECT_TRUE(copy->m_Served.empty());
    EXPECT_EQ(farmer->m_WorkChanged, 1);
    EXPECT_EQ(farmer->m_pTaskObject, nullptr);
    EXPECT_EQ(farmer->m_State, 0);
}

TEST_F(spBuildingTest, DamagedSavedForms)
{
    stFence fence(2, 2, 20, 20, &m_Wall, m_pGrid.get(), &m_Profiles, 0);
    stLunchBox* box = LunchBox(fence, 4);
    auto* door = Build<spLunchDoor>(Record(pwdBUILDING_LUNCHDOOR), 30, 30);
    spBuilding* shop = Build(Record(pwdBUILDING_SHOP), 40, 40);
    saVisitor* visitor = Visitor(nullptr);

    // Base form: a bad state is replaced; occupant ids naming nothing, a
    // building or a dinosaur are skipped.
    saDinosaur& dino = NewDino();
    krTestMemoryStream base;
    // The base form is state, condition, timer as a float, visits today, visits yesterday,
    // occupant count and the ids. Here state 9 becomes nominal, and of the 4 ids only the
    // visitor's is kept. The load still succeeds.
    for (std::int32_t v : {9, 3})
        base.PutInt32(v);
    const float timer = 1.0f;
    base.PutBytes(&timer, 4);
    for (std::int32_t v : {4, 5, 4, 777, shop->GetID(), dino.GetID(), visitor->GetID()})
        base.PutInt32(v);
    base.Rewind();
    spBuilding* loaded = Build(Record(pwdBUILDING_SHOP), 50, 50);
    ASSERT_TRUE(loaded->Load(base, spSAVE_VERSION, false));
    EXPECT_EQ(loaded->m_State, spBUILDING_NOMINAL);
    EXPECT_EQ(loaded->m_Condition, 3);
    EXPECT_EQ(loaded->m_VisitsYesterday, 5);
    ASSERT_EQ(loaded->m_Occupants.GetCount(), 1);
    EXPECT_EQ(loaded->m_Occupants.Get(0), visitor);

    // Truncated forms and impossible counts are refused.
    struct Case {
        const char* name;
        std::vector<std::int32_t> values;
    };
    // In turn: the stream ends after 3 of the 5 leading values; 3 occupants are announced but one
    // id follows; the count is below zero; the count is the largest int with no ids after it.
    const Case cases[] = {
        {"five values cut", {0, 0, 0}},
        {"occupants cut", {0, 0, 0, 0, 0, 3, visitor->GetID()}},
        {"negative count", {0, 0, 0, 0, 0, -1}},
        {"oversized count", {0, 0, 0, 0, 0, 0x7FFFFFFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        krTestMemoryStream s;
        for (std::int32_t v : c.values)
            s.PutInt32(v);
        s.Rewind();
        EXPECT_FALSE(shop->Load(s, spSAVE_VERSION, false));
    }

    // A world file carries no occupants; a form before version 8 nothing.
    krTestMemoryStream world;
    // The true passed to Load marks a world file: the five leading values are the whole form,
    // without an occupant count.
    for (std::int32_t v : {0, 1, 0, 2, 3})
        world.PutInt32(v);
    world.Rewind();
    EXPECT_TRUE(shop->Load(world, spSAVE_VERSION, true));
    EXPECT_EQ(shop->m_VisitsToday, 2);

    // Lunch door: the box's id, 0 or an id naming no lunch box give none.
    for (std::int32_t id : {box->GetID(), 0, door->GetID(), 4242}) {
        // The same door is loaded each time, the valid box first, so the other ids also show that
        // Load clears an old link. The id follows five base values and an empty occupant list.
        SCOPED_TRACE(id);
        krTestMemoryStream s;
        for (std::int32_t v : {0, 0, 0, 0, 0, 0, id})
            s.PutInt32(v);
        s.Rewind();
        ASSERT_TRUE(door->Load(s, spSAVE_VERSION, false));
        EXPECT_EQ(door->m_pLunchBox, id == box->GetID() ? box : nullptr);
    }

    // Farm entries whose ids name no lunch box or door are dropped; a v19
    // queue entry has no hour.
    auto* farm = Build<spFarm>(Record(pwdBUILDING_FARM), 56, 56);
    krTestMemoryStream farmForm;
    for (std::int32_t v : {0, 0, 0, 0, 0, 0, 0})
        farmForm.PutInt32(v); // base, occupants, staff
    // Two pairs of box and door; the second names the shop as its door and is dropped.
    for (std::int32_t v : {2, box->GetID(), door->GetID(), box->GetID(), shop->GetID()})
        farmForm.PutInt32(v);
    for (std::int32_t v : {1, box->GetID(), door->GetID()})
        farmForm.PutInt32(v);
    farmForm.Rewind();
    ASSERT_TRUE(farm->Load(farmForm, 19, false));
    ASSERT_EQ(farm->m_Served.size(), 1u);
    ASSERT_EQ(farm->m_Queue.size(), 1u);
    EXPECT_EQ(farm->m_Queue[0].m_Hour, 0);
}

TEST_F(spBuildingTest, ViewPointsAndSeatsFollowTheirAttraction)
{
    pwdVisitorData profile;
    profile.m_NeedWeights[saNEED_CUTE] = 1.0f;
    m_Profiles.Add(&profile, 1, 10);
    stShow show(2, 2, 20, 20, &m_Wall, m_pGrid.get(), &m_Profiles, 0);
    // The different values, 40 for the show itself and 25 for its average, reveal which source the
    // seats copied.
    show.m_Appeal.m_Interests.assign(1, 40.0f);
    show.m_pStatistics->m_Average.m_Interests.assign(1, 25.0f);

    pwdBuildingData& r = Record(pwdBUILDING_SEATS);
    r.m_RestValue = 6;
    auto* seats = Build<spSeats>(r, 30, 30);
    seats->Bind(&show);
    EXPECT_EQ(show.m_BoundCapacity, 2);
    // Construction must be over before the cases run, since an unfinished building is unavailable
    // whatever the show does.
    seats->Update(6.0f); // construction over

    struct Case {
        std::int32_t state;
        float interest;
        bool available;
    };
    // The average is used while the show is imminent or evacuating, the show's own interest
    // otherwise. The seats are available in the imminent, main and victory run states.
    const Case cases[] = {
        {stSHOW_NOT_RUNNING, 40.0f, false}, {stSHOW_IMMINENT, 25.0f, true},    {stSHOW_MAIN, 40.0f, true},
        {stSHOW_VICTORY_RUN, 40.0f, true},  {stSHOW_EVACUATION, 25.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        show.m_State = c.state;
        seats->PerSecond();
        ASSERT_EQ(seats->m_Appeal.m_Interests.size(), 1u);
        EXPECT_EQ(seats->m_Appeal.m_Interests[0], c.interest);
        EXPECT_EQ(seats->IsAvailable(), c.available);
        // The rest value comes from the seats' own record and must survive the copying of
        // interests.
        EXPECT_EQ(seats->m_Appeal.m_RestValue, 6);
    }

    // A view point of a fence follows the fence's interests; destroying it
    // unregisters its occupants.
    stFence fence(30, 2, 50, 20, &m_Wall, m_pGrid.get(), &m_Profiles, 0);
    fence.m_Appeal.m_Interests.assign(1, -12.0f);
    auto* view = Build<spViewPoint>(Record(pwdBUILDING_POINTOFVIEW), 40, 40);
    view->Bind(&fence);
    view->PerSecond();
    EXPECT_EQ(view->m_Appeal.m_Interests[0], -12.0f);
    EXPECT_EQ(fence.m_BoundCapacity, 2);
    // The view point was built last, so this destroys it and not the seats, while the fence still
    // exists to be updated.
    m_Buildings.pop_back();
    EXPECT_EQ(fence.m_BoundCapacity, 0);
    // The show is a local and is gone before the fixture destroys the seats, so the link is cut
    // here.
    seats->Unbind();
    EXPECT_EQ(show.m_BoundCapacity, 0);
    EXPECT_FALSE(seats->IsShowRunning());
}

TEST_F(spBuildingTest, DefaultNames)
{
    spDinosaurList dinosaurs;
    spShowList shows;
    spFenceList fences;
    // The lists are passed by address, so dinosaurs and fences added later still count when a name
    // is chosen.
    spDefaultNames names(&dinosaurs, &shows, &fences);
    names.m_DinoBase.Assign(u"Dino");
    names.m_FenceBase.Assign(u"Paddock");
    names.LoadDefaultNames(); // no localised texts: reported, bases kept
    EXPECT_EQ(std::u16string(names.m_DinoBase.GetText()), u"Dino");

    struct Case {
        const char16_t* own;
        std::vector<const char16_t*> present;
        const char16_t* expected;
    };
    // The stem is the dinosaur's own name, or the base Dino if that is empty, followed by a number
    // not yet taken for that stem. Case is ignored: REX1 occupies Rex1, so the result is Rex2.
    // List order does not matter either: rex2, Rex1 and Rex3 lead to Rex4.
    const Case cases[] = {
        {u"Rex", {}, u"Rex1"},      {u"Rex", {u"REX1"}, u"Rex2"}, {u"Rex", {u"rex2", u"Rex1", u"Rex3"}, u"Rex4"},
        {u"", {u"Rex1"}, u"Dino1"}, {u"", {u"dino1"}, u"Dino2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expected, c.expected + std::char_traits<char16_t>::length(c.expected)));
        dinosaurs.clear();
        for (const char16_t* n : c.present) {
            saDinosaur& d = NewDino();
            d.m_Name.Assign(n);
            dinosaurs.push_back(&d);
        }
        saDinosaur& fresh = NewDino();
        fresh.m_Name.Assign(c.own);
        names.NameDinosaur(&fresh);
        EXPECT_EQ(std::u16string(fresh.m_Name.GetText()), c.expected);
    }

    stFence first(2, 2, 20, 20, &m_Wall, m_pGrid.get(), &m_Profiles, 0);
    names.NameFence(&first);
    // The first fence must be listed before the second is named, or Paddock1 would still count as
    // free.
    fences.push_back(&first);
    stFence second(30, 2, 50, 20, &m_Wall, m_pGrid.get(), &m_Profiles, 0);
    names.NameFence(&second);
    EXPECT_EQ(std::u16string(first.m_Name.GetText()), u"Paddock1");
    EXPECT_EQ(std::u16string(second.m_Name.GetText()), u"Paddock2");
}
