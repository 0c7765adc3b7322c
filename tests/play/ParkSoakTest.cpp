// Ten park days of a free game with dinosaurs in a fence, a keeper, a show,
// a restaurant and a shop, visitors coming through the entrance: the
// program's own park tasks run in their order at the largest step the game
// clock gives (its fastest), without drawing. Nothing may crash, the money
// must add up to the bookings, the visitor count keep within the park's
// limit, spectators must pay at the show's stand, and a second run from the same start and seed must save the same
// bytes as the first.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "AI/Src/ParkBehavior/apBehaviorManager.h"
#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "core/krMem.h"
#include "support/ParkPlay.h"

namespace {

constexpr unsigned kSeed = 20261214u;
// Game seconds of a park day, and the days run.
constexpr double kDaySeconds = 660.0;
constexpr int kDays = 10;

class ParkSoakTest : public ParkPlayFixture {
protected:
    // The free game, held still until the test steps it itself.
    void OpenStillFreeGame()
    {
        OpenFreeGame();
        Clock()->Pause();
    }
    void BackToMenu()
    {
        ParkInterface()->RequestBackToMenu();
        StepUntilMenu();
    }
    spPark* SimPark() const { return Park()->GetSimulation()->GetPark(); }
    std::string SaveAs(const char* fileName)
    {
        EXPECT_TRUE(ParkInterface()->SaveToSlot(fileName, NarrowToWide(krString("Soak"))));
        return m_Driver.ReadFile((std::string("save/") + fileName).c_str());
    }

    saGenotype Genotype(const char* name)
    {
        saGenotype g;
        g.LoadFile((std::string("DATA\\Design\\Scenario\\Genotype\\") + name + ".gen").c_str());
        return g;
    }

    // The park the soak runs on, built along the free game's entrance road
    // as the construction tools would: the road led on east, a fence with
    // four dinosaurs and its view point north of it, a show arena with a
    // judge, two cages and a stand beside the fence, a restaurant, a gift
    // shop, a snack bar and toilets south of it, and a keeper.
    void Build()
    {
        pwdWorldManager* world = Park()->GetWorld();
        pwdDesignDataBase* design = world->GetDesignDataBase();
        spPark* park = SimPark();
        park->GetRoadNetwork().AddRoad(532, 512, 652, 512, true);
        // The restaurant's supply door opens on a back road.
        park->GetRoadNetwork().AddRoad(536, 522, 652, 522, true);

        trsFence* fence = world->CreateFence(IndexOf(design->m_Walls, "FenceWood"), 540, 448, 600, 507);
        ASSERT_NE(fence, nullptr);
        trsBuilding* view = world->CreateBoundBuilding(IndexOf(design->m_Buildings, "ViewPoint"), 566, 508, 2, fence);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->GetBuilding()->m_RoadConnected) << "the view point's door is off the road";
        const char* const species[] = {"Trike", "Compy", "Mimus", "Anky"};
        for (const char* name : species) {
            trsDinosaur* dino = world->CreateDinosaur(Genotype(name));
            ASSERT_NE(dino, nullptr);
            saDinosaur* d = dino->GetDinosaur();
            fence->GetFence()->AddDinosaur(d);
            float position[2], heading[2];
            ASSERT_TRUE(fence->GetFence()->FindPlacement(d, position, heading, false)) << name;
            fence->GetFence()->EnterDinosaur(d, position, heading);
        }
        Park()->GetBehaviorManager()->JoinAttractionDinosaurs(fence->GetFence(), fence->GetBehavior());

        trsShow* show = world->CreateShow(IndexOf(design->m_Walls, "ShowArena"), 610, 448, 650, 507);
        ASSERT_NE(show, nullptr);
        trsFeaturePlacement judge{0, 0, IndexOf(design->m_Features, "Judge"), 5, 5, 0};
        trsFeaturePlacement cage0{0, 0, IndexOf(design->m_Features, "Cage"), 10, 10, 0};
        trsFeaturePlacement cage1{0, 0, IndexOf(design->m_Features, "Cage"), 25, 10, 0};
        ASSERT_NE(world->AddFeature(show, judge, true), nullptr);
        auto* c0 = dynamic_cast<stCage*>(world->AddFeature(show, cage0, true));
        auto* c1 = dynamic_cast<stCage*>(world->AddFeature(show, cage1, true));
        ASSERT_TRUE(c0 && c1);
        stShow* s = show->GetShow();
        s->SetCageTeam(c0, 0);
        s->SetCageTeam(c1, 1);
        s->AssignDinosaur(world->GetDinosaurs()[0]->GetDinosaur(), c0);
        s->AssignDinosaur(world->GetDinosaurs()[1]->GetDinosaur(), c1);
        s->RequestStart(1);
        trsBuilding* stand = world->CreateBoundBuilding(IndexOf(design->m_Buildings, "Stand"), 626, 508, 2, show);
        ASSERT_NE(stand, nullptr);
        EXPECT_TRUE(stand->GetBuilding()->m_RoadConnected) << "the stand's door is off the road";

        const char* const shops[] = {"Restaurant", "GiftShop", "SnackBar", "Toilets"};
        for (int i = 0; i < 4; ++i)
            ASSERT_NE(world->CreateBuilding(IndexOf(design->m_Buildings, shops[i]), 540 + 28 * i, 516, 0), nullptr);
        ASSERT_NE(world->CreateEmployee(IndexOf(design->m_Employees, "Keeper")), nullptr);
    }

    // What a run ends with.
    struct Outcome {
        std::string saved;
        std::int32_t days = 0;
        std::int32_t mostVisitors = 0;
        std::int32_t entered = 0;
        std::int64_t spent = 0;
        // Admissions paid at the show's stand.
        std::int32_t spectators = 0;
        std::int64_t showIncome = 0;
        // Visitors met during the run that had gone by its end.
        std::int32_t left = 0;
        std::int64_t balanceChange = 0;
        std::int64_t booked = 0;
    };

    // Runs the park's tasks, all but the two that draw, at a fixed step
    // for the given park days; the park's figures are checked every game
    // minute. Ends with the park saved.
    Outcome RunDays(const char* saveName)
    {
        Outcome out;
        spPark* park = SimPark();
        const spFinance& money = park->GetFinance();
        const std::int64_t balance = money.m_Balance;
        const std::int64_t booked = Booked(money);
        const std::int32_t firstDay = park->GetScheduleManager().GetClock().m_Day;
        // The day changes on the tick after the clock reached the day's end;
        // a little more than ten days' ticks is the most a run may take.
        const int mostTicks = static_cast<int>(kDays * kDaySeconds / lpMAX_FRAME_STEP) + 100;
        const spParkClock& clock = park->GetScheduleManager().GetClock();
        // The visitors met in the park, by id.
        std::set<std::int32_t> seen;
        for (int tick = 0; tick < mostTicks && clock.m_Day - firstDay < kDays; ++tick) {
            TickPark();
            if (tick % 300 != 0)
                continue;
            for (const saVisitor* v : park->m_Visitors)
                if (!v->m_Gone)
                    seen.insert(v->m_Id);
            const auto visitors = static_cast<std::int32_t>(park->m_Visitors.size());
            EXPECT_LE(visitors, spPark::kMaxVisitors) << "tick " << tick;
            out.mostVisitors = std::max(out.mostVisitors, visitors);
        }
        out.days = clock.m_Day - firstDay;
        out.entered = money.m_Cumulative.m_EntranceCount + money.m_EntranceCount;
        for (std::int32_t v : money.m_Cumulative.m_BuildingIncome)
            out.spent += v;
        out.spectators = money.m_Cumulative.m_BuildingIncomeCount[pwdBUILDING_SEATS] +
                         money.m_BuildingIncomeCount[pwdBUILDING_SEATS];
        out.showIncome = static_cast<std::int64_t>(money.m_Cumulative.m_BuildingIncome[pwdBUILDING_SEATS]) +
                         money.m_BuildingIncome[pwdBUILDING_SEATS];
        std::int32_t present = 0;
        for (const saVisitor* v : park->m_Visitors)
            if (!v->m_Gone)
                present += seen.count(v->m_Id) ? 1 : 0;
        out.left = static_cast<std::int32_t>(seen.size()) - present;
        out.balanceChange = money.m_Balance - balance;
        out.booked = Booked(money) - booked;
        out.saved = SaveAs(saveName);
        return out;
    }
};

} // namespace

TEST_F(ParkSoakTest, TenDaysRunTwiceFromOneSeedSaveTheSameBytes)
{
    // Silent, so that no streaming music holds memory at the moments counted.
    SilenceSound();
    ASSERT_TRUE(m_Driver.Start());
    ASSERT_TRUE(m_Driver.Step(3));

    Outcome runs[2];
    std::uint32_t blocks[2] = {}, bytes[2] = {};
    for (int run = 0; run < 2; ++run) {
        OpenStillFreeGame();
        port::srand(kSeed);
        Build();
        runs[run] = RunDays(run == 0 ? "soak1.sav" : "soak2.sav");
        BackToMenu();
        blocks[run] = g_pMem->GetBlockCount();
        bytes[run] = g_pMem->GetCurrentBytes();
    }
    for (const Outcome& o : runs) {
        EXPECT_EQ(o.days, kDays);
        EXPECT_GT(o.entered, 0) << "visitors came in";
        EXPECT_GT(o.mostVisitors, 0);
        EXPECT_GT(o.spent, 0) << "visitors paid in the shops";
        EXPECT_GT(o.spectators, 0) << "visitors watched the show";
        EXPECT_GT(o.showIncome, 0) << "the show's spectators paid";
        EXPECT_GT(o.left, 0) << "visitors went home";
        EXPECT_EQ(o.balanceChange, o.booked) << "the money moved as booked";
    }
    EXPECT_TRUE(runs[0].saved == runs[1].saved) << "two runs from one seed differ";
    EXPECT_LE(blocks[1], blocks[0] + 32);
    EXPECT_LE(bytes[1], bytes[0] + 4096);
}
