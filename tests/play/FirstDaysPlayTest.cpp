// A park's first days in a free game, built as a new player built it: a
// road led on from the entrance, a gift shop and a restaurant on it, an
// enclosure with a lunch box and its lunch door, two herbivores. The park
// runs at the game's fastest step. With no farm to fill the lunch box the
// dinosaurs starve on the first day, and the player must be told so in the
// message lines, first that they are starving, then that they starved to
// death; with a farm and its farmer the lunch box is filled through its
// door, the dinosaurs eat there and live through three days, and each
// evening's report accounts for the money.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AI/Src/ParkBehavior/apBehaviorManager.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuPark/spFarm.h"
#include "APPLI/Src/TavoResident/trsEmployee.h"
#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spLunchDoor.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetListBox.h"
#include "overlay_widget/koWidgetListBoxLine.h"
#include "support/ParkPlay.h"

namespace {

constexpr unsigned kSeed = 20261215u;

class FirstDaysPlayTest : public ParkPlayFixture {
protected:
    void SetUp() override
    {
        SilenceSound();
        StartAndOpenFreeGame();
        ASSERT_TRUE(m_Driver.Step(3));
        Clock()->Pause();
        port::srand(kSeed);
    }

    spPark* SimPark() const { return Park()->GetSimulation()->GetPark(); }
    pwdWorldManager* World() const { return Park()->GetWorld(); }
    pwdDesignDataBase* Design() const { return World()->GetDesignDataBase(); }
    template <class Table>
    std::int32_t IndexOf(const Table& table, const char* name)
    {
        for (int i = 0; i < table.size(); ++i)
            if (table[i].m_Name.IsEqualNoCase(name))
                return i;
        ADD_FAILURE() << "no design " << name;
        return 0;
    }
    // A building put up and paid at its price, as the construction tools do.
    spBuilding* Build(const char* name, std::int32_t x, std::int32_t y)
    {
        const std::int32_t design = IndexOf(Design()->m_Buildings, name);
        trsBuilding* b = World()->CreateBuilding(design, x, y, 0);
        EXPECT_NE(b, nullptr) << name;
        SimPark()->GetFinance().PayConstruction(Design()->m_Buildings[design].m_Data.m_Price);
        return b ? b->GetBuilding() : nullptr;
    }

    // The park of the report: the road on from the entrance (and a back
    // road for the restaurant's supply door), a gift shop and a restaurant,
    // an enclosure with a lunch box inside and its lunch door on the road,
    // hay ordered for every hour of the day, and two herbivores bought.
    void BuildPark()
    {
        spPark* park = SimPark();
        park->GetRoadNetwork().AddRoad(532, 512, 652, 512, true);
        park->GetRoadNetwork().AddRoad(536, 522, 652, 522, true);
        Build("GiftShop", 540, 516);
        Build("Restaurant", 568, 516);

        m_pFence = World()->CreateFence(IndexOf(Design()->m_Walls, "FenceWood"), 540, 448, 600, 508);
        ASSERT_NE(m_pFence, nullptr);
        trsFeaturePlacement box{0, 0, IndexOf(Design()->m_Features, "LunchBox"), 30, 30, 0};
        m_pBox = dynamic_cast<stLunchBox*>(World()->AddFeature(m_pFence, box, true));
        ASSERT_NE(m_pBox, nullptr);
        auto* door = dynamic_cast<spLunchDoor*>(Build("LunchDoor", 624, 516));
        ASSERT_NE(door, nullptr);
        door->m_pLunchBox = m_pBox;
        // A path from the road to the door's access.
        if (!door->m_RoadConnected)
            park->GetRoadNetwork().AddRoad(door->m_Access1X, 512, door->m_Access1X, door->m_Access1Y, true);
        ASSERT_TRUE(door->m_RoadConnected) << "the lunch door is off the road: access " << door->m_Access1X << ","
                                           << door->m_Access1Y << " box " << door->m_MinX << "," << door->m_MinY;
        // Hay, the plant food of the large herbivores, at every hour.
        m_pBox->m_pChosenRecord = stFindFoodRecord(4);
        ASSERT_NE(m_pBox->m_pChosenRecord, nullptr);
        for (std::int32_t hour = 1; hour <= stLunchBox::kSlotCount; ++hour)
            m_pBox->SetSlotFood(hour, saFOOD_LEVEL_FULL);

        stFence* fence = m_pFence->GetFence();
        for (const char* name : {"Trike", "Stego"}) {
            saGenotype g;
            g.LoadFile((std::string("DATA\\Design\\Scenario\\Genotype\\") + name + ".gen").c_str());
            trsDinosaur* dino = World()->CreateDinosaur(g);
            ASSERT_NE(dino, nullptr) << name;
            saDinosaur* d = dino->GetDinosaur();
            fence->AddDinosaur(d);
            float position[2], heading[2];
            ASSERT_TRUE(fence->FindPlacement(d, position, heading, false)) << name;
            fence->EnterDinosaur(d, position, heading);
            m_Dinos.push_back(d);
        }
        Park()->GetBehaviorManager()->JoinAttractionDinosaurs(fence, m_pFence->GetBehavior());
    }
    // The texts of the four message lines, newest first.
    std::string MessageLines() const
    {
        std::string all;
        for (const char* line : {"LINE1_MESSAGE", "LINE2_MESSAGE", "LINE3_MESSAGE", "LINE4_MESSAGE"}) {
            koWidget* w = m_Driver.FindWidget(line);
            if (w && w->GetKind() == koKIND_LIST) {
                auto* list = static_cast<koWidgetListBox*>(w);
                for (int i = 0; i < list->GetLineCount(); ++i)
                    if (koWidget* cell = list->GetLine(i) ? list->GetLine(i)->GetCell(0) : nullptr)
                        if (cell->GetText())
                            all += WideToNarrow(*cell->GetText()).GetText();
            } else if (w && w->GetText()) {
                all += WideToNarrow(*w->GetText()).GetText();
            }
            all += "\n";
        }
        return all;
    }
    bool Shown(const char* widget) const
    {
        koWidget* w = m_Driver.FindWidget(widget);
        return w && w->IsVisible();
    }
    std::string Text(const char* widget) const
    {
        koWidget* w = m_Driver.FindWidget(widget);
        const krStringW* text = w ? w->GetText() : nullptr;
        return text ? WideToNarrow(*text).GetText() : "";
    }
    static std::string Localised(const char* key)
    {
        return WideToNarrow(koOverlayWidgetInternalCtrl::GetText(key)).GetText();
    }

    trsFence* m_pFence = nullptr;
    stLunchBox* m_pBox = nullptr;
    std::vector<saDinosaur*> m_Dinos;
};

} // namespace

TEST_F(FirstDaysPlayTest, WithoutAFarmTheDinosaursStarveAndThePlayerIsTold)
{
    BuildPark();
    spPark* park = SimPark();
    const spParkClock& clock = park->GetScheduleManager().GetClock();
    const std::int32_t firstDay = clock.m_Day;
    const std::string starving = Localised("&WARNING_DINOSAUR_STARVING");
    const std::string several = Localised("&WARNING_SEVERAL_DINOSAURS_STARVING");
    const std::string starved = Localised("&WARNING_DINOSAUR_STARVED_TO_DEATH");
    ASSERT_FALSE(starving.empty());
    bool warnedStarving = false, warnedDeath = false;
    const int mostTicks = static_cast<int>(700.0 / lpMAX_FRAME_STEP);
    for (int tick = 0; tick < mostTicks && clock.m_Day == firstDay && !warnedDeath; ++tick) {
        TickPark();
        const std::string lines = MessageLines();
        warnedStarving = warnedStarving || lines.find(starving) != std::string::npos ||
                         lines.find(several) != std::string::npos;
        warnedDeath = warnedDeath || lines.find(starved) != std::string::npos;
    }
    EXPECT_LT(World()->GetDinosaurs().size(), 2u) << "no dinosaur starved to death on the first day";
    EXPECT_TRUE(warnedStarving) << "the player was not told the dinosaurs starve";
    EXPECT_TRUE(warnedDeath) << "the player was not told a dinosaur starved to death";
}

TEST_F(FirstDaysPlayTest, WithAFarmTheDinosaursEatAtTheLunchBoxAndLiveAndTheDayReportsAddUp)
{
    BuildPark();
    spPark* park = SimPark();
    // The back road joined to the front one, a farm between the restaurant
    // and the lunch door, and one farmer hired for it (the farm panel's
    // hiring steps).
    park->GetRoadNetwork().AddRoad(652, 512, 652, 522, true);
    auto* farm = dynamic_cast<spFarm*>(Build("Farm", 596, 516));
    ASSERT_NE(farm, nullptr);
    // As the construction tools' placement does after a farm.
    park->AssignLunchDoorsToFarms();
    ASSERT_EQ(farm->m_Served.size(), 1u) << "the farm did not take over the lunch door";
    trsEmployee* hired = World()->CreateEmployee(0);
    ASSERT_NE(hired, nullptr);
    farm->AddEmployee(hired->GetEmployee());
    hired->GetEmployee()->AssignWorkPlace(farm);

    // Three park days at the fastest step. Each evening the day's report
    // holds the hay the farmer brought, and from the second day on the
    // money moved by what the report gives as the day's result.
    const spParkClock& clock = park->GetScheduleManager().GetClock();
    spFinance& finance = park->GetFinance();
    const std::int32_t hayPrice = m_pBox->m_pChosenRecord->m_Price;
    const std::string starved = Localised("&WARNING_DINOSAUR_STARVED_TO_DEATH");
    std::vector<int> meals(m_Dinos.size(), 0);
    std::vector<float> lastReserve;
    for (saDinosaur* d : m_Dinos)
        lastReserve.push_back(d->m_FoodReserve);
    float lastFood = m_pBox->m_Food.m_Quantity;
    const std::int32_t firstDay = clock.m_Day;
    std::int32_t day = firstDay;
    std::int32_t balanceAtDayStart = finance.m_Balance;
    int deliveries = 0;
    bool warnedDeath = false;
    const int mostTicks = static_cast<int>(3 * 700.0 / lpMAX_FRAME_STEP);
    for (int tick = 0; tick < mostTicks && clock.m_Day < firstDay + 3; ++tick) {
        TickPark();
        ASSERT_EQ(World()->GetDinosaurs().size(), m_Dinos.size())
            << "a dinosaur died on day " << clock.m_Day << " at " << clock.m_Time << " s";
        ASSERT_FALSE(Shown("WARNING_PANEL")) << "a warning stopped the park on day " << clock.m_Day << ": "
                                              << Text("WARNING_TEXT_ZONE");
        deliveries += m_pBox->m_Food.m_Quantity > lastFood;
        lastFood = m_pBox->m_Food.m_Quantity;
        for (std::size_t i = 0; i < m_Dinos.size(); ++i) {
            meals[i] += m_Dinos[i]->m_FoodReserve > lastReserve[i];
            lastReserve[i] = m_Dinos[i]->m_FoodReserve;
        }
        warnedDeath = warnedDeath || MessageLines().find(starved) != std::string::npos;
        if (clock.m_Day != day) {
            const spFinanceReport& report = finance.ComputeReport();
            // A refill of a box still full pays too, and shows no change.
            EXPECT_GE(report.m_FoodCount, deliveries) << "day " << day;
            EXPECT_EQ(report.m_FoodTotal, report.m_FoodCount * hayPrice) << "day " << day;
            EXPECT_GE(deliveries, 3) << "the farmer hardly filled the lunch box on day " << day;
            if (day != firstDay) {
                EXPECT_EQ(finance.m_Balance - balanceAtDayStart, report.m_Result) << "day " << day;
            }
            EXPECT_GT(finance.m_Balance, 0) << "day " << day;
            // The new day may already have booked something (a visitor
            // arriving in the same tick): the money the day began with is
            // the balance less what its accounts hold so far.
            spFinance sofar = finance;
            sofar.EndPeriod();
            balanceAtDayStart = finance.m_Balance - sofar.ComputeReport().m_Result;
            deliveries = 0;
            day = clock.m_Day;
        }
    }
    EXPECT_EQ(clock.m_Day, firstDay + 3) << "the three days did not pass";
    for (std::size_t i = 0; i < m_Dinos.size(); ++i) {
        EXPECT_GE(meals[i], 9) << "dinosaur " << i << " hardly ate at the lunch box";
        EXPECT_GT(m_Dinos[i]->GetAttribute(saATTR_HIT_POINTS), 0) << "dinosaur " << i;
    }
    EXPECT_FALSE(warnedDeath);
}
