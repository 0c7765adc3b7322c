#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "SIMU/SimuPark/spParkTestSupport.h"
#include "SIMU/Src/SimuActor/saDinosaurMotion.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuActor/saSimuGenotypeTranslator.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuAttraction/stParkReferences.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuPark/spEnclosureManager.h"
#include "SIMU/Src/SimuPark/spFarm.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spLaboratory.h"
#include "SIMU/Src/SimuPark/spLunchDoor.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuPark/spRoadSegment.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "SIMU/Src/SimuBase/spSectorGrid.h"
#include "SIMU/Src/SimuPark/spViewPoint.h"

namespace {

using sptest::ParkTest;

struct BuiltPark {
    spBuilding* entrance = nullptr;
    spBuilding* farm = nullptr;
    spBuilding* lunchDoor = nullptr;
    spBuilding* viewPoint = nullptr;
    stFence* fence = nullptr;
    stShow* show = nullptr;
    stLunchBox* lunchBox = nullptr;
    std::vector<saDinosaur*> dinosaurs;
    std::vector<saEmployee*> employees;
};

class spParkTest : public ParkTest {
protected:
    // Every sector's danger total, sector by sector.
    std::vector<std::int32_t> Dangers()
    {
        std::vector<std::int32_t> totals;
        const spSectorGrid& grid = *Park().GetSectorGrid();
        for (std::int32_t x = 0; x < grid.GetRows(); ++x)
            for (std::int32_t y = 0; y < grid.GetColumns(); ++y)
                totals.push_back(grid.At(x, y).m_DangerTotal);
        return totals;
    }
    // The island's central plain: two roads, the entrance on one of them,
    // service buildings, a fence with three herbivores, a lunch box, its
    // door and a farm with a keeper, a fight show with two cages, its seats
    // and a view point on the fence.
    BuiltPark Build()
    {
        BuiltPark p;
        AddProfile(0, 100, 40);
        AddProfile(1, 100, 40);
        AddRoad(470, 496, 560, 496);
        AddRoad(470, 503, 560, 503);
        p.fence = AddFence(520, 530, 570, 580, "FenceWood");
        p.show = AddShow(400, 520, 460, 580, "ShowArena");
        p.lunchBox = static_cast<stLunchBox*>(AddFeature(p.fence, 5, 5, "LunchBox"));
        AddFeature(p.show, 5, 5, "Judge");
        auto* cage0 = static_cast<stCage*>(AddFeature(p.show, 10, 10, "Cage"));
        auto* cage1 = static_cast<stCage*>(AddFeature(p.show, 20, 10, "Cage"));
        p.employees.push_back(AddEmployee("Keeper"));
        p.employees.push_back(AddEmployee("Guard"));
        p.entrance = AddBuilding(500, 503, 0, "Entrance");
        AddBuilding(480, 507, 0, "Restaurant");
        AddBuilding(520, 507, 0, "Toilets");
        p.farm = AddBuilding(440, 507, 0, "Farm");
        AddBuilding(600, 507, 0, "SecurityPost");
        p.lunchDoor = AddBuilding(515, 540, 0, "LunchDoor");
        p.viewPoint = AddBuilding(575, 540, 0, "ViewPoint", p.fence);
        AddBuilding(465, 540, 0, "Stand", p.show);
        for (const char* g : {"Trike", "Anky", "Stego"}) {
            saDinosaur* d = AddDinosaur(g);
            p.dinosaurs.push_back(d);
            p.fence->AddDinosaur(d);
            float position[2], heading[2];
            EXPECT_TRUE(p.fence->FindPlacement(d, position, heading, false)) << g;
            p.fence->EnterDinosaur(d, position, heading);
        }
        static_cast<spStaffRoster*>(p.farm)->AddEmployee(p.employees[0]);
        p.employees[0]->AssignWorkPlace(p.farm);
        static_cast<spLunchDoor*>(p.lunchDoor)->m_pLunchBox = p.lunchBox;
        Park().AssignLunchDoorsToFarms();
        p.show->SetCageTeam(cage0, 0);
        p.show->SetCageTeam(cage1, 1);
        p.show->AssignDinosaur(p.dinosaurs[0], cage0);
        p.show->AssignDinosaur(p.dinosaurs[1], cage1);
        p.show->RequestStart(1);
        EXPECT_TRUE(p.show->Validate());
        return p;
    }

    // A fight in the show's 10:00 slot: a Triceratops (team 0) against an
    // Ankylosaurus (team 1), both fed for the day and at home in one fence.
    struct FightPark {
        stFence* fence = nullptr;
        stShow* show = nullptr;
        saDinosaur* fighters[2] = {};
    };
    FightPark BuildFight()
    {
        FightPark f;
        f.fence = AddFence(520, 530, 570, 580, "FenceWood");
        f.show = AddShow(400, 520, 460, 580, "ShowArena");
        AddFeature(f.show, 5, 5, "FightJudge");
        const char* genotypes[2] = {"Trike", "Anky"};
        for (int i = 0; i < 2; ++i) {
            auto* cage = static_cast<stCage*>(AddFeature(f.show, 10 + 10 * i, 10, "Cage"));
            saDinosaur* d = AddDinosaur(genotypes[i]);
            d->m_FoodReserve = 100000.0f;
            f.fence->AddDinosaur(d);
            float position[2], heading[2];
            EXPECT_TRUE(f.fence->FindPlacement(d, position, heading, false));
            f.fence->EnterDinosaur(d, position, heading);
            f.show->SetCageTeam(cage, i);
            f.show->AssignDinosaur(d, cage);
            f.fighters[i] = d;
        }
        f.show->RequestStart(1);
        EXPECT_TRUE(f.show->Validate());
        return f;
    }

    template <class List, class T>
    static bool Listed(const List& list, const T* item)
    {
        return std::find(list.begin(), list.end(), item) != list.end();
    }

    // The same fight in the simulation a save was read back into.
    FightPark Reload(const FightPark& f)
    {
        const std::vector<unsigned char> saved = SaveSimulation(false);
        const std::int32_t ids[2] = {f.fighters[0]->GetID(), f.fighters[1]->GetID()};
        const std::vector<sptest::Step> recipe = m_Objects;
        Replay(recipe);
        m_Objects = recipe;
        krTestMemoryStream in(saved);
        EXPECT_TRUE(m_pSim->Load(in, spSAVE_VERSION, false));
        FightPark g;
        g.fence = Park().m_Fences.front();
        g.show = Park().m_Shows.front();
        for (saDinosaur* d : Park().m_Dinosaurs)
            for (int i = 0; i < 2; ++i)
                if (d->GetID() == ids[i])
                    g.fighters[i] = d;
        EXPECT_TRUE(g.fighters[0] && g.fighters[1]);
        return g;
    }

    // The entrance fee a visitor of the profile pays: the entrance's price
    // as the design data gives it, times the profile's factor.
    std::int32_t Fee(const pwdVisitorData* profile)
    {
        const spBuilding* entrance = Park().GetEntrance();
        const std::int32_t price = entrance && entrance->GetRecord() ? entrance->GetRecord()->m_AdmissionPrice : 0;
        return static_cast<std::int32_t>(static_cast<double>(price) *
                                         static_cast<double>(spVisitorPriceFactor(profile)));
    }

    static long FirstDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
    {
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (a[i] != b[i])
                return static_cast<long>(i);
        return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
    }

    std::vector<unsigned char> SaveSimulation(bool worldFile)
    {
        krTestMemoryStream out;
        EXPECT_TRUE(m_pSim->Save(out, worldFile));
        return out.Bytes();
    }

    // What a park day brought, counted frame by frame.
    struct ParkDay {
        int arrived = 0, died = 0, frames = 0, startedHour = -1, delivered = 0;
        std::int64_t fees = 0;
        float eaten = 0.0f;
        bool killedSeen = false;
    };

    // Runs the park to the end of its day in frames of the given length,
    // doing the behaviours' share: the farmer brings the queued deliveries
    // (but misses the fifth hour's), hungry dinosaurs eat from the box. The
    // victim is dealt a fatal blow at the 2000th frame.
    void LiveTheDay(BuiltPark& p, saDinosaur* victim, float frame, ParkDay& day)
    {
        spPark& park = Park();
        auto* farm = static_cast<spFarm*>(p.farm);
        spParkClock& clock = park.GetScheduleManager().GetClock();
        const krStringW victimName = victim->m_Name;
        while (!clock.m_DayOver && day.frames < 20000) {
            const std::size_t before = park.m_Visitors.size();
            m_pSim->Tick(frame);
            ++day.frames;
            if (day.frames == 1) {
                EXPECT_EQ(park.GetSectorGrid()->m_Recounted, 1); // the first update counts a second
            }
            if (p.show->m_Started && day.startedHour < 0)
                day.startedHour = clock.CurrentHour();
            if (day.frames == 2000) {
                ASSERT_TRUE(std::find(park.m_Dinosaurs.begin(), park.m_Dinosaurs.end(), victim) !=
                            park.m_Dinosaurs.end());
                victim->ChangeHealth(100000);
            }
            if (park.m_Killed && !day.killedSeen) {
                day.killedSeen = true;
                ASSERT_EQ(park.m_KilledNames.size(), 1u);
                EXPECT_TRUE(krStringW::EqualNoCase(park.m_KilledNames[0], victimName));
                EXPECT_EQ(park.m_Deaths[0], victim);
                EXPECT_TRUE(park.m_Events);
            }
            for (const spDelivery& d : farm->m_Queue)
                if (d.m_Hour != 5) {
                    d.m_pLunchBox->Deliver(d.m_Hour);
                    ++day.delivered;
                }
            farm->m_Queue.clear();
            for (saDinosaur* d : p.fence->m_Dinosaurs)
                if (d->m_FoodReserve < 1500.0f) {
                    const float food = p.lunchBox->m_Food.Consume(20.0f);
                    d->m_FoodReserve += food;
                    day.eaten += food;
                }
            WorldManager(&day.arrived, &day.died);
            for (std::size_t i = before; i < park.m_Visitors.size(); ++i)
                day.fees += Fee(park.m_Visitors[i]->m_pProfileRecord);
        }
    }
};

TEST_F(spParkTest, ModuleReferencesArePublishedAndWithdrawn)
{
    EXPECT_EQ(saDinosaurMotion::GetGeneralParameterBlock(), m_pDesign->GetGeneralTable());
    // The attractions the park adds are given the show timing and, like its
    // buildings, the park's finances.
    stFence* fence = AddFence(520, 530, 570, 580, "FenceWood");
    stShow* show = AddShow(400, 520, 460, 580, "ShowArena");
    EXPECT_EQ(fence->GetShowTiming(), &m_pDesign->GetShowTiming());
    EXPECT_EQ(show->GetShowTiming(), &m_pDesign->GetShowTiming());
    EXPECT_EQ(fence->GetFinance(), &Park().GetFinance());
    EXPECT_EQ(show->GetFinance(), &Park().GetFinance());
    EXPECT_EQ(AddBuilding(480, 507, 0, "Restaurant")->m_pFinance, &Park().GetFinance());
    EXPECT_EQ(g_WallCode, 7);
    EXPECT_EQ(g_ElementCode, 6);
    EXPECT_EQ(g_RoadCode, 4);
    EXPECT_EQ(Park().GetFinance().m_SellBackFactor, 1.0f);
    EXPECT_EQ(Park().GetFinance().m_Balance, 0);
    // The grids of the island: blocked terrain at the shore, the centre free.
    spOccupationGrid* grid = Park().GetOccupationGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(spOccCode(grid->At(0, 0)), spOCC_BLOCKED);
    EXPECT_EQ(spOccCode(grid->At(512, 512)), spOCC_FREE);
    EXPECT_EQ(Park().GetSectorGrid()->GetRows(), 128);
    EXPECT_GT(Park().TerrainHeight(512, 512), 20.0f);

    m_pSim->Shutdown();
    EXPECT_EQ(saDinosaurMotion::GetGeneralParameterBlock(), nullptr);
    EXPECT_EQ(g_pIDProvider, nullptr);
}

// The shipped station placed beside a road with its front towards it, in
// each of the four turns the transport panel gives it, on ground the
// placement test lets a player use: it joins the road by one junction on the
// road along its front, and its two access points lie on road cells.
TEST_F(spParkTest, TheShippedStationJoinsTheRoadAlongItsFrontInEveryRotation)
{
    const pwdBuildingData* design = Building("Station");
    ASSERT_NE(design, nullptr);
    struct Case {
        std::int32_t rotation;
        std::int32_t road[4]; // from the case's corner
        std::int32_t station[2];
    };
    const Case cases[] = {
        {0, {0, 0, 20, 0}, {4, 4}},
        {1, {8, 0, 8, 20}, {5, 4}},
        {2, {0, 8, 20, 8}, {4, 5}},
        {3, {0, 0, 0, 20}, {4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        const std::int32_t bx = 600 + 40 * c.rotation, by = 600;
        const spRoadSegment* road = AddRoad(bx + c.road[0], by + c.road[1], bx + c.road[2], by + c.road[3]);
        ASSERT_NE(road, nullptr);
        const std::int32_t x = bx + c.station[0], y = by + c.station[1];
        ASSERT_EQ(Park().CheckBuildingPlacement(x, y, c.rotation, design->m_Width, design->m_Depth), 0);
        spBuilding* station = AddBuilding(x, y, c.rotation, "Station");
        ASSERT_NE(station, nullptr);
        EXPECT_EQ(station->m_RoadConnected, 1);
        EXPECT_EQ(station->m_RoadJunction.m_pOwner, road);
        for (const auto& access : {std::array<std::int32_t, 2>{station->m_Access1X, station->m_Access1Y},
                                   std::array<std::int32_t, 2>{station->m_Access2X, station->m_Access2Y}})
            EXPECT_TRUE(road->ContainsCell(access[0], access[1])) << access[0] << "," << access[1];
        int junctions = 0;
        for (const spRoadJunction& j : road->m_Junctions)
            junctions += j.m_pBuilding == station ? 1 : 0;
        EXPECT_EQ(junctions, 1);
    }
}

TEST_F(spParkTest, AWholeParkDay)
{
    BuiltPark p = Build();
    spPark& park = Park();
    ASSERT_TRUE(p.entrance->m_RoadConnected);
    EXPECT_EQ(park.m_ServiceCapacity, 30 + 6 + 10 + 20);
    EXPECT_EQ(park.m_Farms.size(), 1u);
    ASSERT_EQ(static_cast<spFarm*>(p.farm)->m_Served.size(), 1u);
    EXPECT_EQ(static_cast<spFarm*>(p.farm)->m_Served[0].m_pLunchBox, p.lunchBox);
    EXPECT_EQ(p.show->m_ScheduleSlot, 1);
    // Hay every hour; the box starts full.
    p.lunchBox->m_pChosenRecord = &m_pDesign->FindFoodSource(4)->m_Data;
    for (int slot = 1; slot <= stLunchBox::kSlotCount; ++slot)
        p.lunchBox->SetSlotFood(slot, saFOOD_LEVEL_FULL);
    p.lunchBox->Deliver(1);
    spParkClock& clock = park.GetScheduleManager().GetClock();
    const float frame = 0.1f;
    saDinosaur* victim = p.dinosaurs[2];
    ParkDay day;
    ASSERT_NO_FATAL_FAILURE(LiveTheDay(p, victim, frame, day));
    const int arrived = day.arrived, died = day.died, frames = day.frames;
    const std::int64_t fees = day.fees;
    ASSERT_TRUE(clock.m_DayOver);
    // 11 park hours at 60 park seconds per game second.
    EXPECT_NEAR(frames * frame, 660.0f, 1.0f);
    EXPECT_GT(arrived, 50);
    EXPECT_LE(static_cast<int>(park.m_Visitors.size()), 2 * park.m_ServiceCapacity + 2);
    EXPECT_EQ(day.startedHour, 1); // slot 1: 10:00
    EXPECT_EQ(day.delivered, 9);
    EXPECT_GT(park.GetFinance().m_FoodTotal, 0);
    EXPECT_GT(day.eaten, 0.0f);
    EXPECT_TRUE(day.killedSeen);
    // The victim was killed; others may have starved when the box ran dry.
    EXPECT_GE(died, 1);
    EXPECT_EQ(park.m_Dinosaurs.size(), 3u - static_cast<std::size_t>(died));
    EXPECT_EQ(park.m_KilledCount, 1);
    EXPECT_EQ(park.m_StarvedCount, died - 1);
    EXPECT_FALSE(p.fence->ContainsDinosaur(victim));

    // The day change as the park interface runs it.
    park.CheckLunchBoxes();
    EXPECT_EQ(p.lunchBox->m_Slots[0].m_Served, 1);
    clock.NewDay();
    std::int64_t upkeep = 0;
    for (const spBuilding* b : park.m_Buildings)
        upkeep += b->GetRecord()->m_RunningCost;
    std::int64_t tickets = 0;
    for (const saVisitor* v : park.m_Visitors)
        tickets += Fee(v->m_pProfileRecord);
    p.entrance->m_VisitsToday = 7;
    // A delivery the farmer did not get to that day goes with it.
    auto* farm = static_cast<spFarm*>(p.farm);
    farm->m_Queue.push_back({p.lunchBox, nullptr, 10});
    park.EndOfDay();
    EXPECT_TRUE(farm->m_Queue.empty());
    const spFinanceReport& report = park.GetFinance().m_LastPeriod;
    EXPECT_EQ(report.m_Salaries[0], 300 + 400);
    EXPECT_EQ(report.m_Salaries[1], 0);
    EXPECT_EQ(report.m_UpkeepTotal, upkeep);
    EXPECT_EQ(report.m_UpkeepCount, static_cast<std::int32_t>(park.m_Buildings.size()));
    EXPECT_EQ(report.m_EntranceTotal, fees + tickets);
    EXPECT_EQ(report.m_EntranceCount, arrived + static_cast<int>(park.m_Visitors.size()));
    EXPECT_EQ(p.entrance->m_VisitsYesterday, 7);
    EXPECT_EQ(p.entrance->m_VisitsToday, 0);
    EXPECT_EQ(clock.m_Day, 1);
    EXPECT_TRUE(park.m_Events);
    EXPECT_EQ(p.lunchBox->m_Slots[0].m_Served, 0);
}

TEST_F(spParkTest, SavesRoundTripAndRefuseWhatTheyCannotRead)
{
    BuiltPark p = Build();
    for (saDinosaur* d : p.dinosaurs)
        d->m_FoodReserve = 100000.0f; // nobody starves before the save
    for (int i = 0; i < 900; ++i) {   // 90 s: visitors, the show announced
        m_pSim->Tick(0.1f);
        WorldManager();
    }
    m_pSim->Tick(1.0f);          // a recount: the sectors hold the dinosaurs as they stand
    p.employees[0]->m_State = 1; // the farmer walks: loaded, he walks on
    for (int i = 0; i < 3; ++i)
        AddVisitor(i % 2);
    p.fence->m_Name.Assign(u"Paddock");
    ASSERT_GT(Park().m_Visitors.size(), 3u);
    const auto dangers = [this] { return Dangers(); };
    const std::vector<std::int32_t> danger = dangers();
    ASSERT_GT(*std::max_element(danger.begin(), danger.end()), 0);
    const std::vector<unsigned char> saved = SaveSimulation(false);
    const std::vector<unsigned char> world = SaveSimulation(true);
    EXPECT_LT(world.size(), saved.size());
    const std::vector<sptest::Step> recipe = m_Objects;

    // A save read back into the same objects saves the same bytes.
    Replay(recipe);
    {
        krTestMemoryStream in(saved);
        ASSERT_TRUE(m_pSim->Load(in, spSAVE_VERSION, false));
        EXPECT_EQ(in.Tell(), saved.size());
    }
    EXPECT_EQ(FirstDifference(SaveSimulation(false), saved), -1);
    EXPECT_EQ(Park().m_Fences[0]->m_Name.GetLength(), 7);
    // The sectors' danger, which the save does not hold, is counted again
    // as it was: the dinosaurs choosing before the next recount read it.
    EXPECT_EQ(dangers(), danger);

    // The world-file form: no visitors, finances or schedule; the park's
    // own run-time state stays as it is.
    Replay(recipe);
    Park().GetFinance().m_Balance = 1234;
    {
        krTestMemoryStream in(world);
        ASSERT_TRUE(m_pSim->Load(in, spSAVE_VERSION, true));
        EXPECT_EQ(in.Tell(), world.size());
    }
    EXPECT_EQ(Park().GetFinance().m_Balance, 1234);
    EXPECT_EQ(FirstDifference(SaveSimulation(true), world), -1);

    // Cut anywhere, the section is refused.
    for (std::size_t cut : {std::size_t{3}, saved.size() / 5, saved.size() / 2, saved.size() - 1}) {
        SCOPED_TRACE(cut);
        Replay(recipe);
        krTestMemoryStream in(std::vector<unsigned char>(saved.begin(), saved.begin() + cut));
        EXPECT_FALSE(m_pSim->Load(in, spSAVE_VERSION, false));
    }

    // A saved id that names no object of the park refuses the save.
    for (sptest::Step::Kind kind : {sptest::Step::DINOSAUR, sptest::Step::VISITOR, sptest::Step::BUILDING}) {
        int skip = -1;
        for (std::size_t i = 0; i < recipe.size() && skip < 0; ++i)
            if (recipe[i].kind == kind)
                skip = static_cast<int>(i);
        ASSERT_GE(skip, 0);
        Replay(recipe, skip);
        krTestMemoryStream in(saved);
        EXPECT_FALSE(m_pSim->Load(in, spSAVE_VERSION, false)) << kind;
    }
}

TEST_F(spParkTest, AParkHeldAfterItRanReadsTheSectorsALoadOfItsSaveCounts)
{
    BuiltPark p = Build();
    for (saDinosaur* d : p.dinosaurs)
        d->m_FoodReserve = 100000.0f;
    m_pSim->Tick(1.0f); // a recount
    const auto dangers = [this] { return Dangers(); };
    const std::vector<std::int32_t> counted = dangers();
    // The dinosaur walks on into other sectors before the next recount,
    // then the game is held.
    saDinosaur* walker = p.dinosaurs.front();
    ASSERT_GT(walker->m_Danger, 0);
    walker->m_CellX += 24;
    walker->m_CellY += 24;
    m_pSim->Tick(0.0f);
    m_pSim->Tick(0.0f);
    const std::vector<std::int32_t> held = dangers();
    EXPECT_NE(held, counted);
    const std::vector<unsigned char> saved = SaveSimulation(false);

    const std::vector<sptest::Step> recipe = m_Objects;
    Replay(recipe);
    krTestMemoryStream in(saved);
    ASSERT_TRUE(m_pSim->Load(in, spSAVE_VERSION, false));
    EXPECT_EQ(dangers(), held);
    m_pSim->Tick(0.0f);
    EXPECT_EQ(dangers(), held);
    EXPECT_EQ(FirstDifference(SaveSimulation(false), saved), -1);
}

// An empty park section of an old version, written field by field.
std::vector<unsigned char> EmptySection(std::int32_t version, bool worldFile, std::int32_t starvedCount)
{
    krTestMemoryStream out;
    saStreamWriter w(out);
    w.Write(std::int32_t{0}); // roads
    w.Write(std::int32_t{0}); // dinosaurs
    if (version >= 3) {
        w.Write(std::int32_t{0}); // animals
        w.Write(std::int32_t{0}); // employees
        if ((version < 6 || version >= 17) && (!worldFile || version <= 23))
            w.Write(std::int32_t{0}); // visitors
        w.Write(std::int32_t{0});     // buildings
    }
    w.Write(std::int32_t{0}); // fences
    w.Write(std::int32_t{0}); // shows
    if (version >= 36)
        for (int i = 0; i < 3; ++i)
            w.Write(std::int32_t{0}); // transfer lists
    if ((!worldFile || version <= 23) && version >= 14) {
        w.Write(std::uint8_t{1});
        w.Write(std::uint8_t{0});
        w.Write(std::uint16_t{0xBEEF});
        w.Write(starvedCount);
        w.Write(std::int32_t{2});
    }
    return out.Bytes();
}

TEST_F(spParkTest, OlderSectionsReadTheirOwnParts)
{
    struct Case {
        std::int32_t version;
        bool worldFile;
        bool block;
    };
    // World files: 16 has no visitor part, 20 carries one (dropped), 30 has
    // neither visitors nor finances nor the block; 5 reads visitors.
    const Case cases[] = {{16, true, true},  {20, true, true}, {23, true, true},
                          {30, true, false}, {5, true, false}, {2, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Start();
        const std::vector<unsigned char> bytes = EmptySection(c.version, c.worldFile, 9);
        krTestMemoryStream in(bytes);
        ASSERT_TRUE(Park().Load(in, c.version, c.worldFile));
        EXPECT_EQ(in.Tell(), bytes.size());
        EXPECT_EQ(Park().m_StarvedCount, c.block ? 9 : 0);
        EXPECT_EQ(Park().m_Starved, c.block ? 1 : 0);
    }
    // The visitors a world file of version 20 still carries are read and
    // dropped.
    Start();
    AddProfile(0, 1, 1);
    saVisitor* v = AddVisitor(0);
    krTestMemoryStream visitor;
    v->Save(visitor);
    krTestMemoryStream in;
    saStreamWriter w(in);
    for (int i = 0; i < 4; ++i)
        w.Write(std::int32_t{0}); // roads, dinosaurs, animals, employees
    w.Write(std::int32_t{1});
    w.Write(std::int32_t{4242});
    in.Write(visitor.Bytes().data(), 1, visitor.Bytes().size() - 16); // no snapshot before version 25
    for (int i = 0; i < 3; ++i)
        w.Write(std::int32_t{0}); // buildings, fences, shows
    w.WriteArray("\0\0\0\0\5\0\0\0\6\0\0\0", 12);
    in.Rewind();
    const std::size_t visitors = Park().m_Visitors.size();
    ASSERT_TRUE(Park().Load(in, 25, false) == false); // a save of 25 would want finances
    in.Rewind();
    ASSERT_TRUE(Park().Load(in, 20, true));
    EXPECT_EQ(Park().m_Visitors.size(), visitors);
    EXPECT_EQ(Park().m_StarvedCount, 5);

    // Impossible counts are refused.
    krTestMemoryStream bad;
    saStreamWriter b(bad);
    b.Write(std::int32_t{0});
    b.Write(std::int32_t{-1});
    EXPECT_FALSE(Park().Load(bad, spSAVE_VERSION, false));
}

TEST_F(spParkTest, ArrivalsNeedAnOpenConnectedEntranceAndRoom)
{
    spPark& park = Park();
    AddProfile(0, 100, 1000);
    const auto attempts = [&](int n) {
        int queued = 0;
        for (int i = 0; i < n; ++i) {
            Park().m_Arrivals.clear();
            Park().GenerateArrivals(5.01f);
            queued += static_cast<int>(Park().m_Arrivals.size());
        }
        return queued;
    };
    // A timer of exactly 5.0 is no attempt yet.
    park.GenerateArrivals(5.0f);
    EXPECT_EQ(park.m_ArrivalTimer, 5.0f);
    EXPECT_EQ(attempts(20), 0); // no entrance
    spBuilding* entrance = AddBuilding(500, 503, 0, "Entrance");
    EXPECT_FALSE(entrance->m_RoadConnected);
    EXPECT_EQ(attempts(20), 0); // not on a road
    AddRoad(470, 496, 560, 496);
    AddRoad(470, 503, 560, 503);
    park.GetRoadNetwork().ConnectBuilding(entrance);
    ASSERT_TRUE(entrance->m_RoadConnected);
    EXPECT_GT(attempts(1), 0); // no service building: room for one visitor (0 > 1 fails)
    AddVisitor(0);
    AddVisitor(0);
    EXPECT_EQ(attempts(20), 0); // 2 > 2 x 0 + 1

    // Service capacity 6 (toilets): arrivals until the park holds 14.
    AddBuilding(520, 507, 0, "Toilets");
    ASSERT_EQ(park.m_ServiceCapacity, 6);
    EXPECT_GT(attempts(20), 0);
    while (park.m_Visitors.size() < 14)
        AddVisitor(0);
    EXPECT_EQ(attempts(50), 0);
    // A profile with maximum 0 never comes, whatever its weight.
    Start();
    AddProfile(0, 1000, 0);
    AddRoad(470, 496, 560, 496);
    AddRoad(470, 503, 560, 503);
    AddBuilding(500, 503, 0, "Entrance");
    AddBuilding(480, 507, 0, "Restaurant");
    EXPECT_EQ(attempts(100), 0);
}

// Over one park day, on a clock the test steps, the arrivals follow the
// visitors' rating of the park: a profile's weight is the larger of its base
// weight and its visitors' average fun; an attempt every 5 s (strictly more)
// picks the profile with that weight in 100 per profile and lets a visitor in
// when the profile's count is below maximum x weight / 100 and a draw below
// the maximum lies above the count. With one profile of maximum 40 and 5
// visitors in, an attempt lets one in with a chance of weight / 100 x 34 / 40;
// the day's count must lie within four standard deviations of that.
TEST_F(spParkTest, OverADayVisitorsArriveAtTheRateTheirRatingGives)
{
    struct Case {
        std::int32_t baseWeight, rating;
        double chance; // of an arrival per attempt
    };
    const Case cases[] = {
        {20, 10, 0.20 * 34.0 / 40.0}, // rated below the base weight: the base weight counts
        {20, 60, 0.60 * 34.0 / 40.0},
        {20, 95, 0.95 * 34.0 / 40.0},
        {10, 5, 0.0}, // limit 40 x 10 / 100 = 4, and 5 are in: nobody comes
    };
    constexpr float kStep = 0.25f; // exact in binary: an attempt every 21 steps (5.25 s)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rating);
        Start();
        spPark& park = Park();
        AddProfile(0, c.baseWeight, 40);
        AddRoad(470, 496, 560, 496);
        AddRoad(470, 503, 560, 503);
        AddBuilding(500, 503, 0, "Entrance");
        AddBuilding(480, 507, 0, "Restaurant"); // room for 61 visitors
        ASSERT_TRUE(park.GetEntrance()->m_RoadConnected);
        for (int i = 0; i < 5; ++i)
            AddVisitor(0)->m_Needs[saVISITOR_FUN] = c.rating;

        spParkClock clock(60.0f, 9);
        int attempts = 0, arrivals = 0;
        while (!clock.m_DayOver) {
            clock.Advance(kStep);
            park.GenerateArrivals(kStep);
            attempts += park.m_ArrivalTimer == 0.0f;
            for (std::int32_t profile : park.m_Arrivals)
                arrivals += profile == 0;
            park.m_Arrivals.clear();
        }
        // Eleven park hours of 60 game seconds.
        EXPECT_EQ(attempts, static_cast<int>(11 * 60 / (21 * kStep)));
        const double mean = attempts * c.chance;
        const double deviation = std::sqrt(attempts * c.chance * (1.0 - c.chance));
        EXPECT_NEAR(arrivals, mean, 4.0 * deviation + 0.5) << attempts << " attempts";
    }
}

TEST_F(spParkTest, DeadDinosaursInFencesAreReported)
{
    spPark& park = Park();
    stFence* fence = AddFence(520, 530, 570, 580, "FenceWood");
    saDinosaur* starved = AddDinosaur("Trike");
    saDinosaur* moving = AddDinosaur("Anky");
    for (saDinosaur* d : {starved, moving}) {
        fence->AddDinosaur(d);
        d->m_HitPoints = 0;
    }
    starved->m_FoodReserve = 0.0f;
    const float position[2] = {540.0f, 540.0f};
    park.GetEnclosureManager().Reposition(moving, position);
    for (int i = 1; i <= 3; ++i) {
        m_pSim->Tick(0.01f);
        EXPECT_EQ(park.m_StarvedCount, i);
        EXPECT_EQ(park.m_KilledCount, 0);
        ASSERT_EQ(park.m_Deaths.size(), 1u);
        EXPECT_EQ(park.m_Deaths[0], starved);
        EXPECT_EQ(park.m_StarvedNames.size(), 1u);
        EXPECT_EQ(park.m_Starved, 1);
    }
    // Removal clears the laboratory's selections and the dinosaur's cells.
    float heading[2];
    float spot[2];
    ASSERT_TRUE(fence->FindPlacement(starved, spot, heading, false));
    fence->EnterDinosaur(starved, spot, heading);
    const std::int32_t x = starved->m_CellX, y = starved->m_CellY;
    EXPECT_EQ(spOccCode(park.GetOccupationGrid()->At(x, y)), spOCC_DINOSAUR);
    m_pSim->GetLaboratory()->SetParents(starved, moving);
    m_pSim->GetLaboratory()->SetCloneSource(starved);
    m_pSim->RemoveDinosaur(starved);
    EXPECT_EQ(m_pSim->GetLaboratory()->GetFirstParent(), nullptr);
    EXPECT_EQ(m_pSim->GetLaboratory()->GetSecondParent(), moving);
    EXPECT_EQ(m_pSim->GetLaboratory()->GetCloneSource(), nullptr);
    EXPECT_EQ(spOccCode(park.GetOccupationGrid()->At(x, y)), spOCC_FREE);
    EXPECT_TRUE(park.m_Deaths.empty());
    EXPECT_FALSE(fence->ContainsDinosaur(starved));
}

// A fighter knocked out in the arena is judged by its show, not by its
// fence: it collapses for its 5 s, is eliminated, the fight ends on its
// rival's victory and it comes home with a fifth of its hit points. A save
// taken while it lies there or while it is on its way home plays on alike.
// Back home, a knock-out kills as before.
TEST_F(spParkTest, AFighterKnockedOutInTheArenaComesHomeBadlyHurt)
{
    enum SaveAt { NO_SAVE, COLLAPSING, ON_THE_WAY_HOME };
    for (SaveAt saveAt : {NO_SAVE, COLLAPSING, ON_THE_WAY_HOME}) {
        SCOPED_TRACE(saveAt);
        Start();
        FightPark f = BuildFight();
        const float frame = 0.1f;
        for (int i = 0; i < 2000 && f.show->m_State != stSHOW_MAIN; ++i) {
            m_pSim->Tick(frame);
            WorldManager();
        }
        ASSERT_EQ(f.show->m_State, stSHOW_MAIN);
        for (int i = 0; i < 100; ++i) { // ten seconds into the main phase
            m_pSim->Tick(frame);
            WorldManager();
        }
        ASSERT_EQ(f.show->m_State, stSHOW_MAIN);
        ASSERT_FALSE(Listed(f.fence->m_Inside, f.fighters[0]));

        saDinosaur* down = f.fighters[0];
        const std::int32_t fifth = down->GetPhenotype().m_HitPoints / 5;
        down->ChangeHealth(down->m_HitPoints);
        EXPECT_EQ(down->m_HealthState, saHEALTH_DEAD);

        float t = 0.0f, eliminatedAt = -1.0f, victoryAt = -1.0f, homeAt = -1.0f;
        bool saved = saveAt == NO_SAVE;
        const auto allHome = [&] {
            return Listed(f.fence->m_Inside, f.fighters[0]) && Listed(f.fence->m_Inside, f.fighters[1]);
        };
        while (t < 60.0f && (!allHome() || f.show->m_State != stSHOW_NOT_RUNNING)) {
            m_pSim->Tick(frame);
            t += frame;
            if (t < frame * 1.5f) {
                const saDinosaurMotion& motion = down->GetMotion();
                EXPECT_TRUE(motion.m_CurrentAction == 21 || motion.m_NextAction == 21) // "Collapse"
                    << motion.m_CurrentAction << " " << motion.m_NextAction;
            }
            spPark& park = Park();
            ASSERT_TRUE(park.m_Deaths.empty()) << "at " << t << " s";
            EXPECT_EQ(park.m_Killed, 0);
            WorldManager();
            ASSERT_TRUE(Listed(park.m_Dinosaurs, down));
            if (f.show->m_ParticipantOut) {
                EXPECT_LT(eliminatedAt, 0.0f) << "eliminated twice";
                eliminatedAt = t;
                EXPECT_EQ(down->GetMotion().m_State, saMOTION_DOWN);
                EXPECT_EQ(f.show->m_Eliminated.size(), 1u);
                EXPECT_TRUE(Listed(f.show->m_Eliminated, down));
            }
            if (f.show->m_Victory) {
                victoryAt = t;
                EXPECT_EQ(f.show->m_pJudge->m_WinningTeam, 1);
                EXPECT_EQ(f.show->m_pJudge->m_Winners.size(), 1u);
                EXPECT_TRUE(Listed(f.show->m_pJudge->m_Winners, f.fighters[1]));
            }
            if (Listed(f.fence->m_Entered, down)) {
                homeAt = t;
                EXPECT_EQ(down->m_HitPoints, fifth);
                EXPECT_EQ(down->m_HealthState, saHEALTH_BADLY_HURT);
            }
            if (!saved && (saveAt == COLLAPSING ? t >= 1.0f : eliminatedAt >= 0.0f && t >= eliminatedAt + 1.0f)) {
                saved = true;
                f = Reload(f);
                down = f.fighters[0];
                ASSERT_TRUE(down);
                EXPECT_EQ(down->m_HitPoints, 0);
            }
        }
        EXPECT_TRUE(saved);
        // The collapse lasts 5 s; the eliminated fighter leaves the arena
        // within the 4 s of its way home, and the last one standing wins.
        EXPECT_GE(eliminatedAt, 5.0f - frame / 2);
        EXPECT_LE(eliminatedAt, 6.0f);
        EXPECT_GT(victoryAt, eliminatedAt);
        EXPECT_LE(victoryAt, eliminatedAt + 4.0f);
        EXPECT_NEAR(homeAt, eliminatedAt + 4.0f, frame * 1.5f);
        ASSERT_EQ(f.show->m_State, stSHOW_NOT_RUNNING);
        ASSERT_TRUE(allHome());
        EXPECT_EQ(Park().m_KilledCount, 0);

        // At home, a knock-out is the fence's: the dinosaur dies.
        down->ChangeHealth(down->m_HitPoints);
        m_pSim->Tick(frame);
        EXPECT_EQ(Park().m_KilledCount, 1);
        ASSERT_EQ(Park().m_Deaths.size(), 1u);
        EXPECT_EQ(Park().m_Deaths[0], down);
    }
}

TEST_F(spParkTest, PlacementTests)
{
    spPark& park = Park();
    AddFence(520, 530, 570, 580, "FenceWood");
    AddBuilding(500, 500, 0, "Entrance");
    struct Case {
        const char* what;
        std::int32_t result;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"free flat area", park.CheckAreaPlacement(450, 450, 8), spPLACE_FREE},
        {"area over a building", park.CheckAreaPlacement(498, 498, 4), spPLACE_OCCUPIED},
        {"area on blocked shore", park.CheckAreaPlacement(0, 0, 4), spPLACE_OCCUPIED},
        {"area inside the fence", park.CheckAreaPlacement(530, 540, 4), spPLACE_IN_ATTRACTION},
        {"area touching the fence wall", park.CheckAreaPlacement(520, 540, 4), spPLACE_OCCUPIED},
        {"enclosure free", park.CheckEnclosurePlacement(420, 420, 480, 480, 2), spPLACE_FREE},
        {"enclosure too narrow", park.CheckEnclosurePlacement(380, 380, 390, 440, 2), spPLACE_TOO_SMALL},
        {"enclosure inside the fence", park.CheckEnclosurePlacement(522, 532, 560, 570, 1), spPLACE_IN_ATTRACTION},
        {"building free", park.CheckBuildingPlacement(450, 450, 1, 6, 3), spPLACE_FREE},
        {"building over the entrance", park.CheckBuildingPlacement(503, 499, 0, 2, 2), spPLACE_OCCUPIED},
        {"building inside the fence", park.CheckBuildingPlacement(530, 540, 0, 2, 2), spPLACE_IN_ATTRACTION},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;

    // Flatness: a hill outside the central plain.
    bool found = false;
    for (int x = 100; x < 900 && !found; x += 16)
        for (int y = 100; y < 900 && !found; y += 16)
            if (park.CheckAreaPlacement(x, y, 8) == spPLACE_NOT_FLAT)
                found = true;
    EXPECT_TRUE(found);
}

TEST_F(spParkTest, RemovalsLeaveNoReferenceBehind)
{
    BuiltPark p = Build();
    spPark& park = Park();
    // A second farm nearer the lunch box takes the door; removing it gives
    // the door back to the first.
    spBuilding* near = AddBuilding(580, 560, 0, "Farm");
    EXPECT_EQ(static_cast<spFarm*>(near)->m_Served.size(), 0u);
    park.AssignLunchDoorsToFarms();
    EXPECT_EQ(static_cast<spFarm*>(near)->m_Served.size(), 1u);
    EXPECT_EQ(static_cast<spFarm*>(p.farm)->m_Served.size(), 0u);
    m_pSim->RemoveBuilding(near);
    EXPECT_EQ(static_cast<spFarm*>(p.farm)->m_Served.size(), 1u);
    // The keeper loses the farm it works for.
    p.employees[0]->AssignWorkPlace(p.farm);
    m_pSim->RemoveBuilding(p.farm);
    EXPECT_EQ(p.employees[0]->m_pWorkPlace, nullptr);
    EXPECT_TRUE(park.m_Farms.empty());

    // A dinosaur that runs in the show without a cage goes with nothing of
    // the show left pointing at it.
    saDinosaur* runner = AddDinosaur("Trike");
    p.show->m_Participants.push_back(runner);
    p.show->m_ReadyFlags.push_back(0);
    // It was lunging: the cells its step had reserved ahead of it go with
    // it, as do those it stands on.
    spOccupationGrid& grid = *park.GetOccupationGrid();
    const float east[2] = {1.0f, 0.0f};
    runner->MoveToCell(430, 560, east);
    const std::int32_t ax = runner->m_CellX + 6, ay = runner->m_CellY;
    saDinosaurMotion& lunge = runner->GetMotion();
    runner->MarkFootprintAt(ax, ay);
    lunge.m_ReservationPending = 1;
    lunge.m_MarkRequest.m_Cell[0] = ax;
    lunge.m_MarkRequest.m_Cell[1] = ay;
    const std::int32_t sx = runner->m_CellX, sy = runner->m_CellY;
    ASSERT_EQ(spOccCode(grid.GetLine(ax)[ay]), spOCC_DINOSAUR);
    ASSERT_EQ(spOccCode(grid.GetLine(sx)[sy]), spOCC_DINOSAUR);
    m_pSim->RemoveDinosaur(runner);
    EXPECT_TRUE(std::find(p.show->m_Participants.begin(), p.show->m_Participants.end(), runner) ==
                p.show->m_Participants.end());
    EXPECT_EQ(p.show->m_ReadyFlags.size(), p.show->m_Participants.size());
    EXPECT_EQ(spOccCode(grid.GetLine(ax)[ay]), spOCC_FREE) << "the reserved cells stay blocked";
    EXPECT_EQ(spOccCode(grid.GetLine(sx)[sy]), spOCC_FREE);

    // The fence goes: its view point is unbound, the lunch door forgets the
    // lunch box, the attraction lists shrink.
    const std::int32_t value = park.GetAttractionValue(p.fence);
    EXPECT_EQ(value, p.fence->GetValue() + p.viewPoint->GetRecord()->m_Price);
    m_pSim->RemoveFence(p.fence);
    EXPECT_EQ(static_cast<spViewPoint*>(p.viewPoint)->m_pAttraction, nullptr);
    EXPECT_EQ(static_cast<spLunchDoor*>(p.lunchDoor)->m_pLunchBox, nullptr);
    EXPECT_EQ(park.m_Attractions.size(), 1u);
    m_pSim->RemoveShow(p.show);
    EXPECT_EQ(park.GetScheduleManager().GetSchedule().GetSlot(1), nullptr);
    EXPECT_TRUE(park.m_Attractions.empty());

    // The entrance and the service buildings.
    const std::int32_t capacity = park.m_ServiceCapacity;
    spBuilding* restaurant = park.m_ServiceBuildings[0];
    m_pSim->RemoveBuilding(restaurant);
    EXPECT_EQ(park.m_ServiceCapacity, capacity - 30);
    m_pSim->RemoveBuilding(p.entrance);
    EXPECT_EQ(park.GetEntrance(), nullptr);
    // Nothing the park does not hold is removed.
    saDinosaur* standalone = m_pSim->CreateStandaloneDinosaur(p.dinosaurs[0]->m_Genotype);
    m_pSim->RemoveDinosaur(standalone);
    EXPECT_EQ(park.m_Dinosaurs.size(), 3u);
    krDELETE(standalone);
}

TEST_F(spParkTest, NewProfilesReachEveryAppealAndTheAverages)
{
    spPark& park = Park();
    stFence* fence = AddFence(520, 530, 570, 580, "FenceWood");
    saDinosaur* d = AddDinosaur("Trike");
    EXPECT_TRUE(d->m_Appeal[0].m_Interests.empty()); // no profile yet
    spBuilding* restaurant = AddBuilding(480, 507, 0, "Restaurant");
    AddProfile(0, 10, 20);
    AddProfile(2, 10, 20);
    EXPECT_EQ(d->m_Appeal[0].m_Interests.size(), 2u);
    EXPECT_EQ(d->m_Appeal[2].m_Interests.size(), 2u);
    EXPECT_FLOAT_EQ(d->m_Appeal[0].m_Interests[1], saVisitor::ComputeInterest(d->m_Appeal[0], *Profile(2)));
    EXPECT_EQ(restaurant->m_Appeal.m_Interests.size(), 2u);
    EXPECT_EQ(fence->m_Appeal.m_Interests.size(), 2u);
    EXPECT_EQ(park.GetSectorGrid()->At(3, 3).m_ProfileValues.size(), 2u);
    // A dinosaur made now gets its interests at once.
    saDinosaur* later = AddDinosaur("Anky");
    EXPECT_EQ(later->m_Appeal[0].m_Interests.size(), 2u);

    saVisitor* a = AddVisitor(0);
    saVisitor* b = AddVisitor(0);
    saVisitor* c = AddVisitor(1);
    a->m_Needs[saVISITOR_FUN] = 10;
    b->m_Needs[saVISITOR_FUN] = 21;
    c->m_Needs[saVISITOR_FOOD] = 50;
    std::int32_t averages[3][spAVERAGE_PROFILES];
    park.GetVisitorAverages(averages);
    EXPECT_EQ(averages[0][0], 15);
    EXPECT_EQ(averages[1][0], 99);
    EXPECT_EQ(averages[2][1], 50);
    EXPECT_EQ(averages[0][2], 0);
    m_pSim->RemoveVisitor(c);
    EXPECT_EQ(m_pSim->GetProfiles()->m_VisitorCounts[1], 0);
    // Visitor profiles beyond the room of the averages write nothing there.
    for (int i = 0; i < 6; ++i)
        AddProfile(i % 3, 1, 1);
    AddVisitor(7);
    park.GetVisitorAverages(averages);
    EXPECT_EQ(averages[0][0], 15);
}

TEST_F(spParkTest, ClearParkKeepsBlockedTerrain)
{
    BuiltPark p = Build();
    (void)p;
    spOccupationGrid* grid = Park().GetOccupationGrid();
    EXPECT_EQ(spOccCode(grid->At(480, 496)), spOCC_ROAD);
    m_pSim->ClearPark();
    EXPECT_TRUE(Park().GetRoadNetwork().GetSegments().empty());
    EXPECT_EQ(spOccCode(grid->At(0, 0)), spOCC_BLOCKED);
    for (int x = 380; x < 620; ++x)
        for (int y = 480; y < 600; ++y)
            ASSERT_EQ(grid->At(x, y), 0) << x << "," << y;
}

} // namespace
