// A park's first days in a free game, built as a new player builds it,
// with clicks on the park screen's tools: the road dragged on from the
// entrance, a gift shop and a restaurant chosen on the construction panel
// and placed on it, an enclosure dragged corner to corner with a lunch box
// set into its west wall, a road to the lunch door, two dinosaurs bought in
// the store and placed in the enclosure, a food chosen on the lunch box's
// panel and ordered full for every hour of the day.
// The park runs at the game's fastest step. With no farm to fill the lunch
// box the dinosaurs starve on the first day, and the player must be told so
// in the message lines, first that they are starving, then that they
// starved to death. With a farm placed with the road tool and a farmer hired
// on its panel the lunch box is filled through its door, the dinosaurs eat
// there and live through three days, each evening's report accounts for the
// money, the visitors keep to the roads and buildings, and by the third
// evening the money pays for a first show. That holds for every food the
// panel offers: each plant food with two large herbivores, each meat food
// with two carnivores, one case of the table each (the program starts once
// per process, so every case is a test of its own). A box of the other diet's
// food feeds nobody: plant eaters beside meat, a meat eater beside hay, go
// hungry until the player chooses their own food on the box's panel. With the cheapest
// dinosaurs of the store fed so, a click on the lunch box's side next to one
// eating there opens the lunch box, and a click on its body the dinosaur.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/ParkWorld/pwdShowDataBase.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "DISPLAY/Src/GraphBuilding/gpkAnimatedBuilding.h"
#include "DISPLAY/Src/GraphBuilding/gpkBuilding.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saActionTable.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spFarm.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spLunchDoor.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ParkView/pvwParkState.h"
#include "VIEW/Src/ParkView/pvwSelectionHighlight.h"
#include "VIEW/Src/ParkView/pvwStatePredefinedShow.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "support/FramePixels.h"
#include "support/ParkPlay.h"
#include "support/ParkViewClicks.h"

namespace {

constexpr unsigned kSeed = 20261215u;

// A food of the lunch box's panel and the two dinosaurs of the store it is
// meant for, named by their genotype files.
struct FoodCase {
    const char* name;
    const char* button;       // its button on the lunch box's panel
    std::int32_t key;         // the food-source design's key
    const char* dinosaurs[3]; // up to three, the rest null
};
constexpr const char* kHerbivores[2] = {"Trike.gen", "Stego.gen"};
// Two of a kind: a hungry Rex may kill a Raptor put in with it, and
// two Rexes leave no money for the farm.
constexpr const char* kCarnivores[2] = {"Raptor.gen", "Raptor.gen"};
constexpr FoodCase kFoods[] = {
    {"grass", "FOOD_DISTRIBUTION_TYPE_GRASS", 0, {kHerbivores[0], kHerbivores[1]}},
    {"ferns", "FOOD_DISTRIBUTION_TYPE_FERNS", 1, {kHerbivores[0], kHerbivores[1]}},
    {"fruit", "FOOD_DISTRIBUTION_TYPE_FRUIT", 2, {kHerbivores[0], kHerbivores[1]}},
    {"grain", "FOOD_DISTRIBUTION_TYPE_GRAIN", 3, {kHerbivores[0], kHerbivores[1]}},
    {"hay", "FOOD_DISTRIBUTION_TYPE_HAY", 4, {kHerbivores[0], kHerbivores[1]}},
    {"meat", "FOOD_DISTRIBUTION_TYPE_MEAT", 5, {kCarnivores[0], kCarnivores[1]}},
    {"fish", "FOOD_DISTRIBUTION_TYPE_FISH", 6, {kCarnivores[0], kCarnivores[1]}},
    {"goat", "FOOD_DISTRIBUTION_TYPE_GOAT", 7, {kCarnivores[0], kCarnivores[1]}},
    {"pig", "FOOD_DISTRIBUTION_TYPE_PIG", 8, {kCarnivores[0], kCarnivores[1]}},
    {"carcass", "FOOD_DISTRIBUTION_TYPE_CARCASS", 9, {kCarnivores[0], kCarnivores[1]}},
};

// An enclosure dragged corner to corner north of the first road, in cells
// from the road's start: its west and east sides, its north side (above the
// road) and its south side; the lunch box set into its west wall that many
// cells below the wall's north end.
struct EnclosureCase {
    std::int32_t west, east, north, south, boxBelowNorth;
};
constexpr EnclosureCase kSquareEnclosure{8, 72, 76, 12, 22};

class FirstDaysPlayTest : public ParkViewClickFixture {
protected:
    void SetUp() override
    {
        SilenceSound();
        StartAndOpenFreeGame();
        ASSERT_TRUE(m_Driver.Step(3));
        Clock()->Pause();
        port::srand(kSeed);
        EntranceRoadEnd(m_EX, m_EY);
    }

    // The store's line that sells the genotype file, -1 when none does.
    std::int32_t StoreLine(const char* genotype) const
    {
        const spDinosaurStore* store = Park()->GetSimulation()->GetStore();
        for (std::int32_t i = 0; i < store->GetEntryCount(); ++i) {
            const std::string path = store->GetEntry(i)->m_GenotypePath.GetText();
            if (path.size() >= std::strlen(genotype) &&
                path.compare(path.size() - std::strlen(genotype), std::string::npos, genotype) == 0)
                return i;
        }
        return -1;
    }

    // The park of the report, built with the park screen's tools: the road
    // on from the entrance, a gift shop and a restaurant on it (unless
    // m_Shops says otherwise), an enclosure
    // with a lunch box whose door a short road joins to the first, the two
    // dinosaurs of the food bought in the store, the food ordered for every
    // hour of the day.
    // With ownFood false the food is the other diet's (the player's mistake).
    void BuildPark(const FoodCase& food = kFoods[0], const EnclosureCase& enclosure = kSquareEnclosure,
                   bool ownFood = true)
    {
        const std::int32_t ex = m_EX, ey = m_EY;
        DragRoad({{ex, ey}, {ex + 120, ey}});

        if (m_Shops) {
            ClickButton("OPEN_BUILDING");
            ASSERT_EQ(State(), pvwSTATE_BUILDING_CONSTRUCTION);
            PlaceBuilding("CONSTRUCTION_SOUVENIRS_BUTTON", "BUILD_GIFTSHOP_BUTTON", ex + 8, ey + 4);
            PlaceBuilding("CONSTRUCTION_BUILDINGS_BUTTON", "BUILD_RESTAURANT_BUTTON", ex + 36, ey + 4);
            ClickButton("CONSTRUCTION_BUILDINGS_PUTBACK_BUTTON");
            ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
        }

        // The enclosure dragged corner to corner north of the road, its lunch
        // box set into its west wall with the lunch door outside.
        ClickButton("OPEN_CONSTRUCTION");
        ClickButton("OPEN_CONSTRUCTION_FENCE");
        ASSERT_EQ(State(), pvwSTATE_FENCE_CONSTRUCTION);
        const float midX = 0.5f * static_cast<float>(2 * ex + enclosure.west + enclosure.east);
        const float midY = 0.5f * static_cast<float>(2 * ey - enclosure.north - enclosure.south);
        LookAt(midX, midY);
        ClickWorld(static_cast<float>(ex + enclosure.west), static_cast<float>(ey - enclosure.north), 1.5f);
        ClickWorld(static_cast<float>(ex + enclosure.east), static_cast<float>(ey - enclosure.south), 1.5f);
        ASSERT_EQ(World()->GetFences().size(), 1u) << "no enclosure";
        m_pFence = World()->GetFences().front();
        stFence* fence = m_pFence->GetFence();
        ClickButton("FENCE_LUNCHBOX_BUTTON");
        ClickWorld(static_cast<float>(fence->GetX1() + 2), static_cast<float>(fence->GetY1() + enclosure.boxBelowNorth),
                   1.5f);
        ASSERT_FALSE(Shown("WARNING_PANEL")) << Text("WARNING_TEXT_ZONE");
        m_pDoor = dynamic_cast<spLunchDoor*>(World()->GetBuildings().back()->GetBuilding());
        ASSERT_NE(m_pDoor, nullptr) << "no lunch door";
        m_pBox = m_pDoor->m_pLunchBox;
        ASSERT_NE(m_pBox, nullptr) << "no lunch box";
        // An empty enclosure's box holds the first food, a plant food.
        ASSERT_NE(m_pBox->m_pChosenRecord, nullptr);
        EXPECT_LE(m_pBox->m_pChosenRecord->m_Key, 4) << "a new lunch box holds " << m_pBox->m_pChosenRecord->m_Key;
        // The right button leaves the lunch boxes, then the enclosure.
        for (int i = 0; i < 3 && State() != pvwSTATE_NEUTRAL; ++i)
            RightClickAt(static_cast<float>(ex + 40), static_cast<float>(ey - 44));
        ASSERT_EQ(State(), pvwSTATE_NEUTRAL);

        // A road from the first one up along the wall to the lunch door's
        // access.
        DragRoad({{m_pDoor->m_Access1X / 4 * 4, ey}, {m_pDoor->m_Access1X / 4 * 4, m_pDoor->m_Access1Y / 4 * 4}});
        EXPECT_TRUE(m_pDoor->m_RoadConnected) << "the lunch door is off the road";

        // The two dinosaurs bought in the store and placed in the enclosure.
        for (const char* genotype : food.dinosaurs) {
            if (!genotype)
                continue;
            const std::int32_t line = StoreLine(genotype);
            ASSERT_GE(line, 0) << "the store sells no " << genotype;
            const std::size_t before = World()->GetDinosaurs().size();
            ClickButton("OPEN_PURCHASE");
            ASSERT_EQ(State(), pvwSTATE_DINOSAUR_PURCHASE);
            {
                const UndrawnFrames undrawn(m_Driver);
                ASSERT_TRUE(m_Driver.ClickListLine("DINO_ACHAT_SAVE_NAMES_LIST", line));
                ASSERT_TRUE(m_Driver.Step(2));
            }
            ClickButton("DINO_ACHAT_SAVE_OUTCOME_SAVE");
            ASSERT_EQ(State(), pvwSTATE_FENCE_INSERTION);
            ClickWorld(0.5f * static_cast<float>(fence->GetX1() + fence->GetX2()),
                       0.5f * static_cast<float>(fence->GetY1() + fence->GetY2()), 1.5f);
            ASSERT_EQ(World()->GetDinosaurs().size(), before + 1) << genotype << " was not placed";
            m_Dinos.push_back(World()->GetDinosaurs().back()->GetDinosaur());
            EXPECT_EQ(m_Dinos.back()->GetPhenotype().m_Diet == (food.key > 4 ? 1 : 0), ownFood)
                << genotype << (ownFood ? " does not eat " : " eats ") << food.name;
            // Its arrival runs on the park's clock (and nobody looks at it).
            for (int i = 0; i < 100 && State() != pvwSTATE_NEUTRAL; ++i) {
                TickPark();
                ASSERT_TRUE(m_Driver.StepWithoutDrawing(1));
            }
            ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
        }

        // The food chosen for the lunch box and ordered for every hour.
        const float boxX = 0.5f * static_cast<float>(m_pBox->m_X1 + m_pBox->m_X2 + 1);
        const float boxY = 0.5f * static_cast<float>(m_pBox->m_Y1 + m_pBox->m_Y2 + 1);
        ClickWorld(boxX + 0.5f, boxY, 1.0f);
        ASSERT_EQ(State(), pvwSTATE_LUNCHBOX_SELECTED);
        ASSERT_TRUE(Shown("FOOD_DISTRIBUTION_PANEL"));
        ClickButton(food.button);
        for (std::int32_t hour = 1; hour <= stLunchBox::kSlotCount; ++hour)
            if (m_pBox->m_Slots[hour - 1].m_Off == 1)
                ClickButton(("FOOD_DISTRIBUTION_TIME_BUTTON" + std::to_string(hour)).c_str());
        ASSERT_NE(m_pBox->m_pChosenRecord, nullptr);
        EXPECT_EQ(m_pBox->m_pChosenRecord->m_Key, food.key) << food.name << " was not chosen";
        for (std::int32_t hour = 1; hour <= stLunchBox::kSlotCount; ++hour)
            EXPECT_NE(m_pBox->m_Slots[hour - 1].m_Off, 1) << "hour " << hour << " not ordered";
        RightClickAt(static_cast<float>(ex + 40), static_cast<float>(ey - 44));
        ASSERT_TRUE(m_Driver.Step(1));
        ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    }

    // A farm placed with the road tool on the first road, east of the
    // restaurant, and (unless told not to) one farmer hired on its panel.
    spFarm* BuildFarm(bool hire = true)
    {
        auto* farm = PlaceFarm(static_cast<float>(m_EX + 64), static_cast<float>(m_EY + 4));
        if (!farm)
            return nullptr;
        // Its panel opens on a click once it is built.
        UntilBuilt(farm, 1000);
        if (hire)
            HireFarmer(farm);
        return farm;
    }

    // One farmer hired on the farm's panel, opened with a click on it.
    void HireFarmer(const spFarm* farm)
    {
        const float farmX = 0.5f * static_cast<float>(farm->m_MinX + farm->m_MaxX + 1);
        const float farmY = 0.5f * static_cast<float>(farm->m_MinY + farm->m_MaxY + 1);
        ClickWorld(farmX, farmY, 1.0f);
        EXPECT_EQ(State(), pvwSTATE_BUILDING_SELECTED);
        EXPECT_TRUE(Shown("EFFECTIFS_NUTRI_PANEL"));
        const std::size_t staff = World()->GetEmployees().size();
        ClickButton("EFFECTIFS_NUTRI_EFFECTIFS_UP1");
        EXPECT_EQ(World()->GetEmployees().size(), staff + 1) << "no farmer hired";
        RightClickAt(farmX + 10.0f, farmY);
        EXPECT_EQ(State(), pvwSTATE_NEUTRAL);
    }

    // The texts of the four message lines, newest first. They are read
    // every tick, so the lines are looked up once.
    std::string MessageLines()
    {
        static const char* const kLines[] = {"LINE1_MESSAGE", "LINE2_MESSAGE", "LINE3_MESSAGE", "LINE4_MESSAGE"};
        std::string all;
        for (int i = 0; i < 4; ++i) {
            if (!m_pLines[i])
                m_pLines[i] = m_Driver.FindWidget(kLines[i]);
            all += TextOf(m_pLines[i]) + "\n";
        }
        return all;
    }

    void LiveThreeDaysOn(const FoodCase& food);
    void HungryBesideTheOtherDietsFood(const FoodCase& other, const FoodCase& own);
    void LiveFiveDaysOn(const FoodCase& food, const EnclosureCase& enclosure = kSquareEnclosure);

    std::int32_t m_EX = 0, m_EY = 0;
    // Whether the park gets its gift shop and restaurant before the
    // enclosure: a player buying two Rexes has no money left for the farm
    // after them, and builds the shops later.
    bool m_Shops = true;
    trsFence* m_pFence = nullptr;
    spLunchDoor* m_pDoor = nullptr;
    stLunchBox* m_pBox = nullptr;
    std::vector<saDinosaur*> m_Dinos;
    std::array<koWidget*, 4> m_pLines{};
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
        warnedStarving =
            warnedStarving || lines.find(starving) != std::string::npos || lines.find(several) != std::string::npos;
        warnedDeath = warnedDeath || lines.find(starved) != std::string::npos;
    }
    EXPECT_LT(World()->GetDinosaurs().size(), 2u) << "no dinosaur starved to death on the first day";
    EXPECT_TRUE(warnedStarving) << "the player was not told the dinosaurs starve";
    EXPECT_TRUE(warnedDeath) << "the player was not told a dinosaur starved to death";
    // Where it fell, the death shows.
    EXPECT_GE(EffectsStarted("death.ini"), 1u) << "the death started no effect";
    EXPECT_GT(EffectParticles("death.ini"), 0) << "the death's effect has no particle to show";
}

// A farm left without a farmer for the first day queues every hour's
// delivery and nobody makes them; at the day's close they go with the day.
// The farmer hired the next morning brings that day's food: the first
// hour's is brought (his round from this farm takes more than a park
// hour), and no hour is served before it has come (a delivery left over
// from the day before would be made, and paid, ahead of the day's own).
TEST_F(FirstDaysPlayTest, TheDeliveriesADayLeftUndoneGoWithIt)
{
    BuildPark();
    if (HasFatalFailure())
        return;
    spFarm* farm = BuildFarm(false);
    ASSERT_NE(farm, nullptr);
    ASSERT_EQ(farm->m_Served.size(), 1u) << "the farm did not take over the lunch door";
    ASSERT_EQ(farm->GetStaffCount(), 0);
    const spParkClock& clock = SimPark()->GetScheduleManager().GetClock();
    const std::int32_t firstDay = clock.m_Day;
    const int dayTicks = static_cast<int>(700.0 / lpMAX_FRAME_STEP);
    std::size_t queued = 0;
    for (int tick = 0; tick < dayTicks && clock.m_Day == firstDay; ++tick) {
        queued = farm->m_Queue.size();
        TickPark();
    }
    ASSERT_EQ(clock.m_Day, firstDay + 1) << "the first day did not end";
    EXPECT_EQ(queued, static_cast<std::size_t>(stLunchBox::kSlotCount)) << "the day did not queue every hour";
    EXPECT_TRUE(farm->m_Queue.empty()) << farm->m_Queue.size() << " deliveries of the day before are still queued";

    HireFarmer(farm);
    ASSERT_EQ(farm->GetStaffCount(), 1);
    std::string early;
    for (int tick = 0; tick < dayTicks && clock.m_Day == firstDay + 1 && clock.CurrentHour() < 4; ++tick) {
        TickPark();
        for (std::int32_t hour = clock.CurrentHour() + 1; hour <= stLunchBox::kSlotCount && early.empty(); ++hour)
            if (m_pBox->m_Slots[hour - 1].m_Served)
                early = "hour " + std::to_string(hour) + " was served in hour " + std::to_string(clock.CurrentHour());
    }
    EXPECT_EQ(clock.CurrentHour(), 4);
    EXPECT_TRUE(early.empty()) << early;
    EXPECT_EQ(m_pBox->m_Slots[0].m_Served, 1) << "the first hour's food was not brought by the fourth hour";
}

// The park with the food and a farm with its farmer, run three days.
void FirstDaysPlayTest::LiveThreeDaysOn(const FoodCase& food)
{
    BuildPark(food);
    if (HasFatalFailure())
        return;
    spPark* park = SimPark();
    spFarm* farm = BuildFarm();
    ASSERT_NE(farm, nullptr);
    ASSERT_EQ(farm->m_Served.size(), 1u) << "the farm did not take over the lunch door";
    ASSERT_EQ(farm->GetStaffCount(), 1);
    // The lunch box stays where the enclosure tool set it, in the west wall:
    // both dinosaurs eat there, side by side. Herbivores keep the peace;
    // carnivores now and then come to blows when they are starving, and heal
    // from them.
    // Each evening's figures are printed for the record: the meals so far
    // (the ticks in which a dinosaur's reserve rose), the day's lowest
    // reserve of each as a percent of its weight, the deaths and the money.
    // Three park days at the fastest step. Each evening the day's report
    // holds the food the farmer brought, and from the second day on the
    // money moved by what the report gives as the day's result.
    const spParkClock& clock = park->GetScheduleManager().GetClock();
    spFinance& finance = park->GetFinance();
    const std::int32_t foodPrice = m_pBox->m_pChosenRecord->m_Price;
    const std::string starved = Localised("&WARNING_DINOSAUR_STARVED_TO_DEATH");
    const std::string killed = Localised("&WARNING_DINOSAUR_KILLED");
    ASSERT_FALSE(killed.empty());
    std::vector<int> meals(m_Dinos.size(), 0);
    std::vector<float> lastReserve, lowest;
    for (saDinosaur* d : m_Dinos) {
        lastReserve.push_back(d->m_FoodReserve);
        lowest.push_back(100.0f);
    }
    float lastFood = m_pBox->m_Food.m_Quantity;
    const std::int32_t firstDay = clock.m_Day;
    std::int32_t day = firstDay;
    std::int32_t balanceAtDayStart = finance.m_Balance;
    int deliveries = 0;
    bool warnedDeath = false, warnedKilled = false;
    // The visitors of the three days walk on the roads and into the
    // buildings, never across the grass beside them.
    int walking = 0, offWalkways = 0;
    std::string stray;
    // The lunch door's leaf swings open for the farmer bringing the food and
    // shut after him: its model plays the door's clip forward to its end and
    // back to its start.
    // The park is ticked here without its scene, so the door's graphics get
    // the scene's step of every frame from the test.
    gpkBuilding* doorDrawn = nullptr;
    for (const trsBuilding* b : World()->GetBuildings())
        if (b->GetBuilding() == m_pDoor)
            doorDrawn = dynamic_cast<gpkBuilding*>(b->GetSceneElement());
    ASSERT_NE(doorDrawn, nullptr) << "the lunch door is not drawn";
    const gpkAnimatedBuilding* doorModel = doorDrawn->GetModel(0);
    const float doorOpen = float(doorModel->GetSampleCount()) - 1.0f;
    ASSERT_GT(doorOpen, 0.0f) << "the lunch door has no clip to open by";
    int doorOpened = 0, doorShut = 0;
    std::int32_t doorWas = doorModel->GetDoorState();
    const int mostTicks = static_cast<int>(3 * 700.0 / lpMAX_FRAME_STEP);
    for (int tick = 0; tick < mostTicks && clock.m_Day < firstDay + 3; ++tick) {
        TickPark();
        doorDrawn->Update(lpMAX_FRAME_STEP);
        if (doorModel->GetDoorState() == gpkDOOR_REST && doorWas != gpkDOOR_REST) {
            doorOpened += doorWas == gpkDOOR_OPENING && doorModel->GetTime() == doorOpen;
            doorShut += doorWas == gpkDOOR_CLOSING && doorModel->GetTime() == 0.0f;
        }
        doorWas = doorModel->GetDoorState();
        ASSERT_EQ(World()->GetDinosaurs().size(), m_Dinos.size())
            << food.name << ": a dinosaur died on day " << clock.m_Day << " at " << clock.m_Time << " s; starved "
            << park->m_StarvedCount << " killed " << park->m_KilledCount << " deliveries " << deliveries << " meals "
            << meals[0] << "," << meals[1] << " balance " << finance.m_Balance;
        ASSERT_FALSE(Shown("WARNING_PANEL"))
            << "a warning stopped the park on day " << clock.m_Day << ": " << Text("WARNING_TEXT_ZONE");
        offWalkways += CountVisitorsOffTheWalkways(stray, walking);
        deliveries += m_pBox->m_Food.m_Quantity > lastFood;
        lastFood = m_pBox->m_Food.m_Quantity;
        for (std::size_t i = 0; i < m_Dinos.size(); ++i) {
            meals[i] += m_Dinos[i]->m_FoodReserve > lastReserve[i];
            lastReserve[i] = m_Dinos[i]->m_FoodReserve;
            const float weight = m_Dinos[i]->GetPhenotype().m_WeightReal;
            if (weight > 0.0f)
                lowest[i] = std::min(lowest[i], 100.0f * m_Dinos[i]->m_FoodReserve / weight);
        }
        const std::string lines = MessageLines();
        warnedDeath = warnedDeath || lines.find(starved) != std::string::npos;
        warnedKilled = warnedKilled || lines.find(killed) != std::string::npos;
        if (clock.m_Day != day) {
            // The new day may already have booked something (a visitor
            // arriving in the same tick): what its accounts hold so far is
            // not the ended day's.
            spFinance sofar = finance;
            sofar.EndPeriod();
            const std::int32_t newDay = sofar.ComputeReport().m_Result;
            const spFinanceReport& report = finance.ComputeReport();
            // A refill of a box still full pays too, and shows no change.
            EXPECT_GE(report.m_FoodCount, deliveries) << "day " << day;
            EXPECT_EQ(report.m_FoodTotal, report.m_FoodCount * foodPrice) << "day " << day;
            EXPECT_GE(deliveries, 3) << "the farmer hardly filled the lunch box on day " << day;
            if (day != firstDay) {
                EXPECT_EQ(finance.m_Balance - newDay - balanceAtDayStart, report.m_Result) << "day " << day;
            }
            EXPECT_GT(finance.m_Balance, 0) << "day " << day;
            std::printf("first days, %s: evening %d: meals %d/%d, lowest reserve %.0f%%/%.0f%%, deaths %d, money %d, "
                        "deliveries %d\n",
                        food.name, day - firstDay + 1, meals[0], meals[1], static_cast<double>(lowest[0]),
                        static_cast<double>(lowest[1]), park->m_StarvedCount + park->m_KilledCount,
                        finance.m_Balance - newDay, deliveries);
            lowest.assign(lowest.size(), 100.0f);
            balanceAtDayStart = finance.m_Balance - newDay;
            deliveries = 0;
            day = clock.m_Day;
        }
    }
    EXPECT_EQ(clock.m_Day, firstDay + 3) << "the three days did not pass";
    EXPECT_GE(doorOpened, 9) << "the lunch door hardly opened for the farmer";
    EXPECT_GE(doorShut, 9) << "the lunch door hardly shut behind the farmer";
    for (std::size_t i = 0; i < m_Dinos.size(); ++i) {
        EXPECT_GE(meals[i], 9) << food.name << ": dinosaur " << i << " hardly ate at the lunch box";
        EXPECT_GT(m_Dinos[i]->GetAttribute(saATTR_HIT_POINTS), 0) << "dinosaur " << i;
    }
    EXPECT_FALSE(warnedDeath);
    EXPECT_FALSE(warnedKilled);
    EXPECT_GT(walking, 10000) << "hardly a visitor walked";
    EXPECT_EQ(offWalkways, 0) << "of " << walking << " walking visitors seen, first " << stray;

    // By the end of the third day the money pays for the cheapest of the
    // ready-made shows the park offers, at the price their panel lists and
    // the placement pays.
    pwdShowDataBase* shows = World()->GetShowDataBase();
    ASSERT_GT(shows->GetCount(), 0);
    std::int32_t cheapest = pvwStatePredefinedShow::PriceOf(*shows->GetTemplate(0));
    for (int i = 1; i < shows->GetCount(); ++i)
        cheapest = std::min(cheapest, pvwStatePredefinedShow::PriceOf(*shows->GetTemplate(i)));
    EXPECT_GE(finance.m_Balance, cheapest) << "no show can be afforded after three days";
}

// A lunch box filled with the other diet's food feeds nobody: its dinosaurs
// grow hungry beside it, its food within their sight, and never take a bite.
// The player sees it on their panels, chooses their own food on the lunch
// box's panel, and with the farmer's next delivery they eat.
void FirstDaysPlayTest::HungryBesideTheOtherDietsFood(const FoodCase& other, const FoodCase& own)
{
    BuildPark(other, kSquareEnclosure, false);
    if (HasFatalFailure())
        return;
    ASSERT_NE(BuildFarm(), nullptr);
    const std::size_t n = m_Dinos.size();
    std::vector<int> meals(n, 0);
    std::vector<float> lastReserve(n);
    for (std::size_t i = 0; i < n; ++i)
        lastReserve[i] = m_Dinos[i]->m_FoodReserve;
    const auto countMeals = [&] {
        for (std::size_t i = 0; i < n; ++i) {
            meals[i] += m_Dinos[i]->m_FoodReserve > lastReserve[i];
            lastReserve[i] = m_Dinos[i]->m_FoodReserve;
        }
    };
    // The park runs until the box holds the food and every dinosaur's hunger
    // is pressing (the planner then weighs food above all else), and half a
    // park hour more.
    const auto allHungry = [&] {
        return std::all_of(m_Dinos.begin(), m_Dinos.end(),
                           [](const saDinosaur* d) { return d->m_NeedLevels[saDNEED_FOOD] == 2; });
    };
    const int hourTicks = static_cast<int>(70.0 / lpMAX_FRAME_STEP);
    int hungryBesideFood = -1;
    for (int tick = 0; tick < 10 * hourTicks && hungryBesideFood < hourTicks / 2; ++tick) {
        TickPark();
        ASSERT_EQ(World()->GetDinosaurs().size(), n)
            << "a dinosaur died beside the " << other.name << ": starved " << SimPark()->m_StarvedCount << " killed "
            << SimPark()->m_KilledCount;
        countMeals();
        if (hungryBesideFood >= 0 || (allHungry() && m_pBox->m_Food.m_Quantity > 0.0f))
            ++hungryBesideFood;
    }
    EXPECT_EQ(hungryBesideFood, hourTicks / 2) << "the dinosaurs were never hungry beside a box of " << other.name;
    ASSERT_NE(m_pBox->m_pChosenRecord, nullptr);
    EXPECT_EQ(m_pBox->m_pChosenRecord->m_Key, other.key);
    EXPECT_GT(m_pBox->m_Food.m_Quantity, 0.0f) << "the " << other.name << " was eaten";
    for (std::size_t i = 0; i < n; ++i)
        EXPECT_EQ(meals[i], 0) << other.dinosaurs[i] << " ate " << other.name;

    // Their own food chosen on the lunch box's panel.
    ClickWorld(0.5f * static_cast<float>(m_pBox->m_X1 + m_pBox->m_X2 + 1) + 0.5f,
               0.5f * static_cast<float>(m_pBox->m_Y1 + m_pBox->m_Y2 + 1), 1.0f);
    ASSERT_EQ(State(), pvwSTATE_LUNCHBOX_SELECTED);
    ClickButton(own.button);
    EXPECT_EQ(m_pBox->m_pChosenRecord->m_Key, own.key) << own.name << " was not chosen";
    RightClickAt(static_cast<float>(m_EX + 40), static_cast<float>(m_EY - 44));
    ASSERT_TRUE(m_Driver.Step(1));
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    for (int tick = 0; tick < 3 * hourTicks && std::count(meals.begin(), meals.end(), 0) > 0; ++tick) {
        TickPark();
        ASSERT_EQ(World()->GetDinosaurs().size(), n)
            << "a dinosaur died waiting for its " << own.name << ": starved " << SimPark()->m_StarvedCount << " killed "
            << SimPark()->m_KilledCount << " after " << tick * lpMAX_FRAME_STEP << " s";
        countMeals();
    }
    EXPECT_EQ(m_pBox->m_Food.m_pRecord, m_pBox->m_pChosenRecord) << "the " << own.name << " was not brought";
    for (std::size_t i = 0; i < n; ++i)
        EXPECT_GT(meals[i], 0) << other.dinosaurs[i] << " did not eat its " << own.name;
}

// A lunch box set into the wall of an enclosure of meat eaters holds meat,
// and the next hour's delivery is ordered: the Raptor eats from it with no
// food chosen. (The first box, set into the empty enclosure, holds grass.)
TEST_F(FirstDaysPlayTest, ANewLunchBoxInAMeatEatersEnclosureHoldsMeat)
{
    BuildPark({"meat", "FOOD_DISTRIBUTION_TYPE_MEAT", 5, {"Raptor.gen"}});
    if (HasFatalFailure())
        return;
    stFence* fence = m_pFence->GetFence();
    ASSERT_EQ(fence->GetDietMajority(), stDIET_CARNIVORES);
    // The enclosure chosen with a click on its ground, a lunch box set into
    // its east wall.
    const float midY = 0.5f * static_cast<float>(fence->GetY1() + fence->GetY2());
    LookAt(static_cast<float>(fence->GetX2()), midY);
    ClickWorld(static_cast<float>(fence->GetX2() - 6), static_cast<float>(fence->GetY2() - 6), 1.5f);
    ASSERT_EQ(State(), pvwSTATE_FENCE_CONSTRUCTION);
    ClickButton("FENCE_LUNCHBOX_BUTTON");
    ClickWorld(static_cast<float>(fence->GetX2() - 2), midY, 1.5f);
    ASSERT_FALSE(Shown("WARNING_PANEL")) << Text("WARNING_TEXT_ZONE");
    ASSERT_EQ(fence->m_LunchBoxes.size(), 2u) << "no second lunch box";
    stLunchBox* box = fence->m_LunchBoxes.back();
    ASSERT_NE(box->m_pChosenRecord, nullptr);
    EXPECT_GT(box->m_pChosenRecord->m_Key, 4) << "a meat eaters' lunch box holds " << box->m_pChosenRecord->m_Key;
    EXPECT_TRUE(std::any_of(std::begin(box->m_Slots), std::end(box->m_Slots), [](const stLunchSlot& slot) {
        return slot.m_Off == 0;
    })) << "no delivery ordered";
}

TEST_F(FirstDaysPlayTest, PlantEatersGoHungryBesideABoxOfMeatAndEatTheirHay)
{
    HungryBesideTheOtherDietsFood({"meat", "FOOD_DISTRIBUTION_TYPE_MEAT", 5, {kHerbivores[0], kHerbivores[1]}},
                                  kFoods[4]);
}
// One: two hungry Raptors come to blows, and one may kill the other before
// the meat comes.
TEST_F(FirstDaysPlayTest, ACarnivoreGoesHungryBesideABoxOfHayAndEatsItsMeat)
{
    HungryBesideTheOtherDietsFood({"hay", "FOOD_DISTRIBUTION_TYPE_HAY", 4, {"Raptor.gen"}}, kFoods[5]);
}

TEST_F(FirstDaysPlayTest, GrassKeepsTwoLargeHerbivoresAlive) { LiveThreeDaysOn(kFoods[0]); }
TEST_F(FirstDaysPlayTest, FernsKeepTwoLargeHerbivoresAlive) { LiveThreeDaysOn(kFoods[1]); }
TEST_F(FirstDaysPlayTest, FruitKeepsTwoLargeHerbivoresAlive) { LiveThreeDaysOn(kFoods[2]); }
TEST_F(FirstDaysPlayTest, GrainKeepsTwoLargeHerbivoresAlive) { LiveThreeDaysOn(kFoods[3]); }
TEST_F(FirstDaysPlayTest, HayKeepsTwoLargeHerbivoresAlive) { LiveThreeDaysOn(kFoods[4]); }
TEST_F(FirstDaysPlayTest, MeatKeepsTwoCarnivoresAlive) { LiveThreeDaysOn(kFoods[5]); }
TEST_F(FirstDaysPlayTest, FishKeepsTwoCarnivoresAlive) { LiveThreeDaysOn(kFoods[6]); }
TEST_F(FirstDaysPlayTest, GoatsKeepTwoCarnivoresAlive) { LiveThreeDaysOn(kFoods[7]); }
TEST_F(FirstDaysPlayTest, PigsKeepTwoCarnivoresAlive) { LiveThreeDaysOn(kFoods[8]); }
TEST_F(FirstDaysPlayTest, CarcassesKeepTwoCarnivoresAlive) { LiveThreeDaysOn(kFoods[9]); }

// Two Compsognathus, the cheapest dinosaurs of the store, fed meat at the
// lunch box. While one eats there (the park stopped), a click on the side of
// the box next to it, clear of its body, opens the lunch box; a click on its
// body opens the dinosaur.
TEST_F(FirstDaysPlayTest, AClickBesideACompyEatingAtTheLunchBoxOpensTheBoxAndOneOnItsBodyTheDinosaur)
{
    const FoodCase compys{"meat", "FOOD_DISTRIBUTION_TYPE_MEAT", 5, {"Compy.gen", "Compy.gen"}};
    BuildPark(compys);
    if (HasFatalFailure())
        return;
    ASSERT_NE(BuildFarm(), nullptr);
    const float x0 = static_cast<float>(m_pBox->m_X1), x1 = static_cast<float>(m_pBox->m_X2 + 1);
    const float y0 = static_cast<float>(m_pBox->m_Y1), y1 = static_cast<float>(m_pBox->m_Y2 + 1);
    // The distance on the ground from a point to the box's cells.
    const auto fromBox = [&](float x, float y) {
        const float dx = x < x0 ? x0 - x : (x > x1 ? x - x1 : 0.0f);
        const float dy = y < y0 ? y0 - y : (y > y1 ? y - y1 : 0.0f);
        return std::hypot(dx, dy);
    };
    // The park runs (one day at most) until a Compy eats beside the box.
    const spParkClock& clock = SimPark()->GetScheduleManager().GetClock();
    const std::int32_t firstDay = clock.m_Day;
    std::vector<float> reserves;
    for (saDinosaur* d : m_Dinos)
        reserves.push_back(d->m_FoodReserve);
    saDinosaur* eater = nullptr;
    const int mostTicks = static_cast<int>(700.0 / lpMAX_FRAME_STEP);
    for (int tick = 0; tick < mostTicks && clock.m_Day == firstDay && !eater; ++tick) {
        TickPark();
        for (std::size_t i = 0; i < m_Dinos.size(); ++i) {
            const float* at = m_Dinos[i]->m_Motion.m_Position;
            if (m_Dinos[i]->m_FoodReserve > reserves[i] && fromBox(at[0], at[1]) < 3.0f)
                eater = m_Dinos[i];
            reserves[i] = m_Dinos[i]->m_FoodReserve;
        }
    }
    ASSERT_NE(eater, nullptr) << "no Compy ate at the lunch box on the first day";
    trsDinosaur* compy = nullptr;
    for (trsDinosaur* d : World()->GetDinosaurs())
        if (d->GetDinosaur() == eater)
            compy = d;
    ASSERT_NE(compy, nullptr);
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    LookAt(0.5f * (x0 + x1), 0.5f * (y0 + y1));
    float place[3];
    ASSERT_TRUE(pvwResidentPosition(compy, nullptr, place));
    const float radius = static_cast<float>(eater->GetFootprintRadius());

    // The box's side next to the Compy: the point of the box nearest it
    // that lies clear of its footprint (its body is drawn within it).
    float bx = -1.0f, by = -1.0f, best = 1.0e9f;
    for (float y = y0 + 0.25f; y <= y1 - 0.25f; y += 0.25f)
        for (float x = x0 + 0.25f; x <= x1 - 0.25f; x += 0.25f) {
            const float d = std::hypot(x - place[0], y - place[1]);
            if (d >= radius + 0.5f && d < best) {
                best = d;
                bx = x;
                by = y;
            }
        }
    ASSERT_GE(bx, 0.0f) << "no side of the box clear of the Compy";
    EXPECT_LT(best, 4.0f) << "the Compy eats " << best << " cells from the box";
    ClickWorld(bx, by, 0.3f);
    EXPECT_EQ(State(), pvwSTATE_LUNCHBOX_SELECTED)
        << "a click " << best << " cells from the Compy did not open the box";
    EXPECT_TRUE(Shown("FOOD_DISTRIBUTION_PANEL"));
    RightClickAt(0.5f * (x0 + x1) + 12.0f, 0.5f * (y0 + y1));
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);

    // Its body, a little above the ground where it stands, the camera at
    // rest over it.
    LookAt(place[0], place[1]);
    const kmVector3 body(place[0], place[1], place[2] + 0.3f);
    float px = 0.0f, py = 0.0f;
    ASSERT_TRUE(ProjectToPicture(*Park()->GetParkScene()->GetGraphicContext(), body, px, py));
    {
        const UndrawnFrames undrawn(m_Driver);
        m_Driver.MoveMouse(static_cast<int>(px), static_cast<int>(py));
        ASSERT_TRUE(m_Driver.Step(2));
        m_Driver.Click(static_cast<int>(px), static_cast<int>(py));
        ASSERT_TRUE(m_Driver.Step(1));
    }
    ASSERT_TRUE(m_Driver.Step(1));
    EXPECT_EQ(State(), pvwSTATE_DINOSAUR_SELECTED);
    EXPECT_EQ(pvwFirstSelected(), compy) << "the click on the Compy's body did not select it";
}

// Every species the store sells, bought into an enclosure with its lunch box,
// its food ordered for every hour and a farmer, lives five park days with
// food to spare (its reserve, after the first day, at least a tenth of its
// weight): alone, and in the mixes a new player makes, where the plant eaters
// take turns at the one box. Each evening's
// figures are printed for the record. A dinosaur booked to eat at the box
// reaches it and bites, waits for its turn, or gives the booking up and
// chooses again: none strides on the spot for long, its way blocked, booked
// there (spending its energy until it must sleep while it starves).
void FirstDaysPlayTest::LiveFiveDaysOn(const FoodCase& food, const EnclosureCase& enclosure)
{
    BuildPark(food, enclosure);
    if (HasFatalFailure())
        return;
    spPark* park = SimPark();
    spFarm* farm = BuildFarm();
    ASSERT_NE(farm, nullptr);
    ASSERT_EQ(farm->GetStaffCount(), 1);
    const spParkClock& clock = park->GetScheduleManager().GetClock();
    const std::int32_t boxId = m_pBox->GetID();
    const std::size_t n = m_Dinos.size();
    std::vector<float> lastReserve(n), lowest(n, 100.0f), lowestAfterFirst(n, 100.0f), booked(n, 0.0f),
        longestBooked(n, 0.0f), stillX(n, 0.0f), stillY(n, 0.0f);
    std::vector<int> meals(n, 0), starving(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        lastReserve[i] = m_Dinos[i]->m_FoodReserve;
    const std::int32_t firstDay = clock.m_Day;
    std::int32_t day = firstDay;
    const int mostTicks = static_cast<int>(5 * 700.0 / lpMAX_FRAME_STEP);
    for (int tick = 0; tick < mostTicks && clock.m_Day < firstDay + 5; ++tick) {
        TickPark();
        ASSERT_EQ(World()->GetDinosaurs().size(), n)
            << food.name << ": a dinosaur died on day " << clock.m_Day - firstDay + 1 << " at " << clock.m_Time
            << " s; starved " << park->m_StarvedCount << " killed " << park->m_KilledCount;
        ASSERT_FALSE(Shown("WARNING_PANEL"))
            << "a warning stopped the park on day " << clock.m_Day << ": " << Text("WARNING_TEXT_ZONE");
        for (std::size_t i = 0; i < n; ++i) {
            saDinosaur* d = m_Dinos[i];
            const bool ate = d->m_FoodReserve > lastReserve[i];
            meals[i] += ate;
            starving[i] += d->m_FoodReserve <= 0.0f && lastReserve[i] > 0.0f;
            lastReserve[i] = d->m_FoodReserve;
            const float weight = d->GetPhenotype().m_WeightReal;
            const float percent = weight > 0.0f ? 100.0f * d->m_FoodReserve / weight : 0.0f;
            lowest[i] = std::min(lowest[i], percent);
            if (clock.m_Day > firstDay)
                lowestAfterFirst[i] = std::min(lowestAfterFirst[i], percent);
            // Booked at the box, walking or running on the spot.
            const float* at = d->m_Motion.m_Position;
            const bool striding =
                d->m_Motion.m_CurrentAction == saACTION_WALK || d->m_Motion.m_CurrentAction == saACTION_RUN;
            const bool still = std::hypot(at[0] - stillX[i], at[1] - stillY[i]) < 0.25f;
            booked[i] = d->m_ItemID == boxId && striding && still ? booked[i] + lpMAX_FRAME_STEP : 0.0f;
            if (!still) {
                stillX[i] = at[0];
                stillY[i] = at[1];
            }
            longestBooked[i] = std::max(longestBooked[i], booked[i]);
        }
        if (clock.m_Day != day) {
            std::printf("five days, %s:", food.name);
            for (std::size_t i = 0; i < n; ++i)
                std::printf(" [%s meals %d lowest %.0f%% hp %d energy %.0f stuck %.0f s]", food.dinosaurs[i], meals[i],
                            static_cast<double>(lowest[i]), m_Dinos[i]->m_HitPoints,
                            static_cast<double>(m_Dinos[i]->m_Energy), static_cast<double>(longestBooked[i]));
            std::printf(" evening %d money %d\n", day - firstDay + 1, park->GetFinance().m_Balance);
            lowest.assign(n, 100.0f);
            day = clock.m_Day;
        }
    }
    EXPECT_EQ(clock.m_Day, firstDay + 5) << "the five days did not pass";
    for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(food.dinosaurs[i]);
        EXPECT_EQ(starving[i], 0) << "its reserve ran out";
        EXPECT_GE(lowestAfterFirst[i], 10.0f) << "it lived from hand to mouth";
        EXPECT_LT(longestBooked[i], 30.0f) << "booked at the box, it strode on the spot";
        EXPECT_GT(m_Dinos[i]->GetAttribute(saATTR_HIT_POINTS), 0);
    }
}

TEST_F(FirstDaysPlayTest, ATriceratopsLivesFiveDaysOnHay)
{
    LiveFiveDaysOn({"hay", "FOOD_DISTRIBUTION_TYPE_HAY", 4, {"Trike.gen"}});
}
TEST_F(FirstDaysPlayTest, AStegosaurusLivesFiveDaysOnHay)
{
    LiveFiveDaysOn({"hay", "FOOD_DISTRIBUTION_TYPE_HAY", 4, {"Stego.gen"}});
}
TEST_F(FirstDaysPlayTest, AnAnkylosaurusLivesFiveDaysOnHay)
{
    LiveFiveDaysOn({"hay", "FOOD_DISTRIBUTION_TYPE_HAY", 4, {"Anky.gen"}});
}
TEST_F(FirstDaysPlayTest, ABrachiosaurusLivesFiveDaysOnFerns)
{
    LiveFiveDaysOn({"ferns", "FOOD_DISTRIBUTION_TYPE_FERNS", 1, {"Brachio.gen"}});
}
TEST_F(FirstDaysPlayTest, AnOrnithomimusLivesFiveDaysOnGrass)
{
    LiveFiveDaysOn({"grass", "FOOD_DISTRIBUTION_TYPE_GRASS", 0, {"Mimus.gen"}});
}
TEST_F(FirstDaysPlayTest, ACompsognathusLivesFiveDaysOnMeat)
{
    LiveFiveDaysOn({"meat", "FOOD_DISTRIBUTION_TYPE_MEAT", 5, {"Compy.gen"}});
}
TEST_F(FirstDaysPlayTest, ARaptorLivesFiveDaysOnMeat)
{
    LiveFiveDaysOn({"meat", "FOOD_DISTRIBUTION_TYPE_MEAT", 5, {"Raptor.gen"}});
}
TEST_F(FirstDaysPlayTest, ARexLivesFiveDaysOnCarcasses)
{
    LiveFiveDaysOn({"carcass", "FOOD_DISTRIBUTION_TYPE_CARCASS", 9, {"Rex.gen"}});
}
TEST_F(FirstDaysPlayTest, ATriceratopsAStegosaurusAndAnAnkylosaurusLiveFiveDaysOnHay)
{
    LiveFiveDaysOn({"hay", "FOOD_DISTRIBUTION_TYPE_HAY", 4, {"Trike.gen", "Stego.gen", "Anky.gen"}});
}
TEST_F(FirstDaysPlayTest, ABrachiosaurusAStegosaurusAndAnOrnithomimusLiveFiveDaysOnHay)
{
    LiveFiveDaysOn({"hay", "FOOD_DISTRIBUTION_TYPE_HAY", 4, {"Brachio.gen", "Stego.gen", "Mimus.gen"}});
}

// A long narrow enclosure, 72 cells by 24 over its walls (16 across inside,
// the narrowest a player can build), the lunch box in its short west wall:
// two large plant eaters of a kind share the box at the end of that lane,
// each passing the other wherever that one lies down.
constexpr EnclosureCase kNarrowEnclosure{8, 80, 36, 12, 8};
TEST_F(FirstDaysPlayTest, TwoAnkylosaurusLiveFiveDaysOnHayInANarrowEnclosure)
{
    LiveFiveDaysOn({"hay", "FOOD_DISTRIBUTION_TYPE_HAY", 4, {"Anky.gen", "Anky.gen"}}, kNarrowEnclosure);
}
TEST_F(FirstDaysPlayTest, TwoTriceratopsLiveFiveDaysOnHayInANarrowEnclosure)
{
    LiveFiveDaysOn({"hay", "FOOD_DISTRIBUTION_TYPE_HAY", 4, {"Trike.gen", "Trike.gen"}}, kNarrowEnclosure);
}
TEST_F(FirstDaysPlayTest, TwoStegosaurusLiveFiveDaysOnHayInANarrowEnclosure)
{
    LiveFiveDaysOn({"hay", "FOOD_DISTRIBUTION_TYPE_HAY", 4, {"Stego.gen", "Stego.gen"}}, kNarrowEnclosure);
}

// The smallest square enclosure that holds two of the largest dinosaurs (64
// of its room each): 48 cells across inside, 56 over its walls, the lunch box
// in its west wall. The pair takes turns at the one box, each passing the
// other wherever that one lies down. Each pair gets the food the store
// names for it, the richest of its diet: a pair of the largest burns about
// 34000 a day, and the farmer makes one full refill about every second park
// hour (his round takes longer than an hour), five a day, so a box of ferns
// (6720) keeps them just short of their need, one of hay (9600) with food to
// spare.
constexpr EnclosureCase kSquareForTwoLargest{8, 64, 68, 12, 20};
TEST_F(FirstDaysPlayTest, TwoBrachiosaurusLiveFiveDaysOnHayAtOneLunchBox)
{
    LiveFiveDaysOn({"hay", "FOOD_DISTRIBUTION_TYPE_HAY", 4, {"Brachio.gen", "Brachio.gen"}}, kSquareForTwoLargest);
}
TEST_F(FirstDaysPlayTest, TwoRexesLiveFiveDaysOnCarcassesAtOneLunchBox)
{
    m_Shops = false;
    LiveFiveDaysOn({"carcass", "FOOD_DISTRIBUTION_TYPE_CARCASS", 9, {"Rex.gen", "Rex.gen"}}, kSquareForTwoLargest);
}
