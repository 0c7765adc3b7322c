// The third campaign as a player meets it, opened from the campaign pages
// by the progress the game writes when the second campaign is won (written
// here in the game's own form into the program's scratch save folder before
// the start), its missions played in order with what each offers and the
// money each leaves to the next. The laboratory mission: the store's two
// dinosaurs bought and put in an enclosure dragged with the fence tool, the
// two bred in the laboratory's screens, the egg sent to the fridge and from
// there into the enclosure. The stars mission: its store's ornithomimid and
// raptor bought, the two bred, and the two crosses sent into the cages of
// the fight pit placed from the list of ready-made shows, which runs at the
// hour it is given on the show list. Each is won when the checks find every
// objective met, and the success begins the next mission with the money
// left and its own budget. The last mission is not lost at its first check:
// a restaurant on the entrance road, a second enclosure with a lunch box on
// a road led on from it, a farm whose farmer fills the box with meat, its
// tyrannosaur bought into the enclosure and crossed with the stars
// mission's ornithomimid, a gift shop the entrance fees pay for and the
// camera zoomed out to 200 win it once its forty visitors have come. Every
// dinosaur a mission's store sells prefers a food the mission offers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/GameData/pwdFoodSourceRecord.h"
#include "APPLI/Src/ParkWorld/pwdShowDataBase.h"
#include "APPLI/Src/Scenario/snoCampaignManager.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saSimuGenotypeTranslator.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spFridge.h"
#include "SIMU/Src/SimuPark/spLaboratory.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "SIMU/Src/SimuPark/spLunchDoor.h"
#include "SIMU/Src/SimuPark/spFarm.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/InfoView/ivwMissionPanel.h"
#include "VIEW/Src/InfoView/ivwShowListPanel.h"
#include "VIEW/Src/ParkView/pvwStateConstructionRules.h"
#include "support/ParkViewClicks.h"

namespace {

class CampaignThreePlayTest : public ParkViewClickFixture {
protected:
    ivwMissionPanel& Briefing() { return Screen()->GetMissionPanel(); }
    bool BriefingShown() { return Screen()->GetInfoPanelController().GetShownPanel() == ivwPANEL_MISSION; }
    spLaboratory& Lab() const { return *Park()->GetSimulation()->GetLaboratory(); }

    // The campaign pages: Campaign, the third campaign's line, Start, and
    // Start on its page; steps until the park runs.
    void OpenThirdCampaign()
    {
        ASSERT_TRUE(m_Driver.ClickWidget("CAMPAIGN_BUTTON"));
        m_Driver.Step(2);
        ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_CAMPAIGN_SELECT);
        ASSERT_TRUE(m_Driver.ClickListLine("CAMPAIGN_LIST", 2));
        ASSERT_TRUE(m_Driver.ClickWidget("CAMPAIGN_START_BUTTON"));
        m_Driver.Step(2);
        ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_CAMPAIGN_INFO);
        ASSERT_TRUE(m_Driver.ClickWidget("CAMPAIGN_INFO_START_BUTTON"));
        StepUntilMode(vwmMODE_PARK);
        ASSERT_NE(Park(), nullptr);
    }

    // The briefing the mission opens with: its title and objectives, none
    // met; closed with its OK.
    void ReadAndCloseBriefing(const char* title, int objectives)
    {
        for (int i = 0; i < 10 && !BriefingShown(); ++i)
            ASSERT_TRUE(m_Driver.Step(1));
        ASSERT_TRUE(BriefingShown());
        EXPECT_EQ(WideToNarrow(Briefing().GetTitle()).GetText(), Localised(title));
        ASSERT_EQ(Briefing().GetObjectiveCount(), objectives);
        for (int row = 0; row < objectives; ++row)
            EXPECT_FALSE(Briefing().IsObjectiveMet(row)) << title << " objective " << row;
        ASSERT_TRUE(m_Driver.ClickWidget("MISSION_PANEL_OUTCOME_OK"));
        ASSERT_TRUE(m_Driver.Step(2));
        ASSERT_FALSE(BriefingShown());
    }

    // Every line of the store: its dinosaur's preferred food is a food the
    // mission offers.
    void ExpectTheStoresFoodsOffered(const char* mission)
    {
        const spDinosaurStore* store = Park()->GetSimulation()->GetStore();
        saSimuGenotypeTranslator* translator = Park()->GetSimulation()->GetTranslator();
        ASSERT_NE(translator, nullptr);
        ASSERT_GT(store->GetEntryCount(), 0) << mission;
        for (std::int32_t i = 0; i < store->GetEntryCount(); ++i) {
            saPhenotype p;
            translator->ComputePhenotype(store->GetEntry(i)->m_Genotype, p);
            ASSERT_GE(p.m_FoodSourceIndex, 0);
            ASSERT_LT(p.m_FoodSourceIndex, Design()->m_FoodSourceList.size());
            const pwdFoodSourceRecord* food = Design()->m_FoodSourceList[p.m_FoodSourceIndex];
            ASSERT_NE(food, nullptr);
            EXPECT_TRUE(food->m_Available)
                << mission << ": the store's " << WideToNarrow(store->GetEntry(i)->m_DisplayName).GetText()
                << " prefers " << food->m_Name.GetText() << ", which is not offered";
        }
    }

    // The store's line of that name bought and put down in the enclosure;
    // its arrival runs on the park's clock.
    trsDinosaur* BuyInto(trsFence* fence, const char* species)
    {
        trsDinosaur* bought = Buy(fence, species);
        for (int i = 0; i < 100 && State() != pvwSTATE_NEUTRAL; ++i) {
            TickPark();
            EXPECT_TRUE(m_Driver.StepWithoutDrawing(1));
        }
        EXPECT_EQ(State(), pvwSTATE_NEUTRAL);
        return bought;
    }

    // Clicks the laboratory list's row of the dinosaur, the list scrolled
    // up to its top and then down to it.
    void PickInLaboratoryList(const trsDinosaur* dinosaur)
    {
        bvwDinosaurListPanel* list = Screen()->GetInfoPanelController().GetDinosaurList();
        ASSERT_NE(list, nullptr);
        for (int page = 0; page < 20 && m_Driver.FindWidget("DINO_SCROLL_UP")->IsEnabled(); ++page)
            ClickButton("DINO_SCROLL_UP");
        for (int page = 0; page < 20; ++page) {
            for (std::int32_t row = 0; row < bvwDinosaurListPanel::kRows; ++row)
                if (list->GetItem(row) == dinosaur) {
                    koWidget* button = list->GetRowButton(row);
                    ASSERT_TRUE(button && button->IsVisible());
                    m_Driver.Click(static_cast<int>(button->GetX() + button->GetWidth() / 2.0f),
                                   static_cast<int>(button->GetY() + button->GetHeight() / 2.0f));
                    ASSERT_TRUE(m_Driver.Step(2));
                    return;
                }
            if (!m_Driver.FindWidget("DINO_SCROLL_DOWN")->IsEnabled())
                break;
            ClickButton("DINO_SCROLL_DOWN");
        }
        FAIL() << "the dinosaur is not in the laboratory's list";
    }

    // The two parents bred in the laboratory's screens, the first on the
    // left, as the draw gives; the egg sent to the fridge and from there
    // into the enclosure. The hatched dinosaur, null when a step failed.
    trsDinosaur* BreedInto(trsFence* fence, const trsDinosaur* left, const trsDinosaur* right)
    {
        ClickButton("OPEN_LABORATORY");
        EXPECT_EQ(State(), pvwSTATE_LAB_MENU);
        PickInLaboratoryList(left);
        ClickButton("RIGHT_PATIENT_LIGHT");
        PickInLaboratoryList(right);
        ClickButton("SELECT_LAB_BREED");
        EXPECT_EQ(State(), pvwSTATE_LAB_BREED);
        const std::int32_t balance = Finance().m_Balance;
        EXPECT_GE(balance, Lab().GetModificationCost()) << "the breeding is beyond the money left";
        ClickButton("VALIDATE_BREED");
        EXPECT_LT(Finance().m_Balance, balance) << "the breeding was not paid";
        std::int32_t slot = 0;
        while (slot < Lab().GetFridge().GetSlotCount() && !Lab().GetFridge().GetSlot(slot)->m_Free)
            ++slot;
        ClickButton("BREED_FRIDGE");
        EXPECT_EQ(State(), pvwSTATE_LAB_FRIDGE);
        if (slot >= Lab().GetFridge().GetSlotCount() || Lab().GetFridge().GetSlot(slot)->m_Free) {
            ADD_FAILURE() << "the egg is not in the fridge";
            return nullptr;
        }
        ClickButton(("FRIDGE_SLOT" + std::to_string(slot + 1)).c_str());
        ClickButton("FRIDGE_FENCE");
        EXPECT_EQ(State(), pvwSTATE_FENCE_INSERTION);
        const std::size_t before = World()->GetDinosaurs().size();
        const stFence* f = fence->GetFence();
        ClickWorld(static_cast<float>(f->GetX1() + 12), static_cast<float>(f->GetY1() + 12), 1.5f);
        if (World()->GetDinosaurs().size() != before + 1) {
            ADD_FAILURE() << "the egg was not put down in the enclosure: " << Text("WARNING_TEXT_ZONE");
            return nullptr;
        }
        trsDinosaur* hatched = World()->GetDinosaurs().back();
        for (int i = 0; i < 400 && State() != pvwSTATE_NEUTRAL; ++i) {
            TickPark();
            EXPECT_TRUE(m_Driver.StepWithoutDrawing(1));
        }
        EXPECT_EQ(State(), pvwSTATE_NEUTRAL);
        return hatched;
    }

    // The ready-made show of the type chosen from the construction panel's
    // list and placed on the first free ground found near the entrance, on the marker's
    // grid; null when none was placed.
    stShow* PlaceReadyMadeShow(std::int32_t type, std::int32_t ex, std::int32_t ey)
    {
        const int chosen = ReadyMadeShowLine(type);
        if (chosen < 0)
            return nullptr;
        const pwdShowTemplate* shape = World()->GetShowDataBase()->GetTemplate(chosen);
        const std::int32_t wall = pvwConstruction::WallSize(*Design(), IndexOf(Design()->m_Walls, "ShowArena"));
        float ground[2] = {-1.0f, -1.0f};
        for (std::int32_t dy = -200; dy <= 200 && ground[0] < 0.0f; dy += 8)
            for (std::int32_t dx = -200; dx <= 200 && ground[0] < 0.0f; dx += 8) {
                const float g[2] = {static_cast<float>((ex + dx) / wall * wall),
                                    static_cast<float>((ey + dy) / wall * wall)};
                pvwConstruction::Cell low, high;
                pvwConstruction::ShowCorners(g, shape->m_Width, shape->m_Height, wall, 0, low, high);
                if (SimPark()->CheckEnclosurePlacement(low.x - 4, low.y - 4, high.x + 4, high.y + 4, wall) == 0) {
                    ground[0] = g[0];
                    ground[1] = g[1];
                }
            }
        if (ground[0] < 0.0f) {
            ADD_FAILURE() << "no free ground for the show";
            return nullptr;
        }
        const std::size_t before = World()->GetShows().size();
        LookAt(ground[0], ground[1]);
        PlaceReadyMadeShowAt(chosen, ground[0], ground[1]);
        for (int i = 0; i < 4 && State() != pvwSTATE_NEUTRAL; ++i)
            RightClickAt(ground[0], ground[1]);
        EXPECT_EQ(State(), pvwSTATE_NEUTRAL);
        if (World()->GetShows().size() != before + 1) {
            ADD_FAILURE() << "the show was not placed";
            return nullptr;
        }
        return World()->GetShows().back()->GetShow();
    }

    // Clicks a widget of the show list's rows.
    void ClickRowWidget(koWidget* w)
    {
        ASSERT_TRUE(w && w->IsVisible());
        const UndrawnFrames undrawn(m_Driver);
        m_Driver.Click(static_cast<int>(w->GetX() + w->GetWidth() / 2.0f),
                       static_cast<int>(w->GetY() + w->GetHeight() / 2.0f));
        ASSERT_TRUE(m_Driver.Step(2));
    }

    // On the show list: the show moved to the next hour's empty row with the
    // swap buttons, and unlocked.
    void ScheduleNextHourAndUnlock(const stShow* show)
    {
        const std::int32_t hour = SimPark()->GetScheduleManager().GetClock().CurrentHour();
        ClickButton("OPEN_SHOW_LIST_PANEL");
        ivwShowListPanel* list = Screen()->GetInfoPanelController().GetShowList();
        ASSERT_NE(list, nullptr);
        std::int32_t from = 0, to = 0;
        for (std::int32_t row = 1; row <= ivwShowListPanel::kRows; ++row) {
            if (list->ShowInSlot(row) == show)
                from = row;
            if (!to && row > hour && !list->ShowInSlot(row))
                to = row;
        }
        ASSERT_GT(from, 0) << "the show is not on the show list";
        ASSERT_GT(to, 0) << "no free hour left in the day";
        ClickRowWidget(list->GetRowWidget(from, ivwShowListPanel::kPermutation));
        ClickRowWidget(list->GetRowWidget(to, ivwShowListPanel::kPermutation));
        ASSERT_EQ(list->ShowInSlot(to), show);
        ClickRowWidget(list->GetRowWidget(to, ivwShowListPanel::kUnlock));
        EXPECT_TRUE(show->m_Enabled);
        ClickButton("OPEN_SHOW_LIST_PANEL");
    }

    // A farm chosen with the road tool and placed beside the road at the
    // cell, and that many farmers hired on its panel once it is built.
    spFarm* BuildFarm(std::int32_t x, std::int32_t y, int farmers)
    {
        auto* farm = PlaceFarm(static_cast<float>(x), static_cast<float>(y));
        if (!farm)
            return nullptr;
        EXPECT_TRUE(farm->m_RoadConnected) << "the farm is off the road";
        UntilBuilt(farm);
        const float farmX = 0.5f * static_cast<float>(farm->m_MinX + farm->m_MaxX + 1);
        const float farmY = 0.5f * static_cast<float>(farm->m_MinY + farm->m_MaxY + 1);
        ClickWorld(farmX, farmY, 1.0f);
        EXPECT_EQ(State(), pvwSTATE_BUILDING_SELECTED);
        for (int i = 0; i < farmers; ++i)
            ClickButton("EFFECTIFS_NUTRI_EFFECTIFS_UP1");
        EXPECT_EQ(Text("EFFECTIFS_NUTRI_EFFECTIFS_INDIC1"), std::to_string(farmers));
        RightClickAt(farmX + 10.0f, farmY);
        EXPECT_EQ(State(), pvwSTATE_NEUTRAL);
        return farm;
    }

    // The lunch box's food chosen on its panel and ordered for every hour.
    void OrderFood(stLunchBox* box, const char* button)
    {
        const float boxX = 0.5f * static_cast<float>(box->m_X1 + box->m_X2 + 1);
        const float boxY = 0.5f * static_cast<float>(box->m_Y1 + box->m_Y2 + 1);
        ClickWorld(boxX, boxY, 1.0f);
        ASSERT_EQ(State(), pvwSTATE_LUNCHBOX_SELECTED);
        ASSERT_TRUE(Shown("FOOD_DISTRIBUTION_PANEL"));
        ClickButton(button);
        for (std::int32_t hour = 1; hour <= stLunchBox::kSlotCount; ++hour)
            if (box->m_Slots[hour - 1].m_Off == 1)
                ClickButton(("FOOD_DISTRIBUTION_TIME_BUTTON" + std::to_string(hour)).c_str());
        for (std::int32_t hour = 1; hour <= stLunchBox::kSlotCount; ++hour)
            EXPECT_NE(box->m_Slots[hour - 1].m_Off, 1) << "hour " << hour << " not ordered";
        for (int i = 0; i < 4 && State() != pvwSTATE_NEUTRAL; ++i)
            RightClickAt(boxX + 4.0f, boxY + 4.0f);
        ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    }

    // The park runs at the fastest step until the bank holds the money (at
    // most two game days), as a player waits for the entrance fees.
    void RunUntilMoney(std::int32_t money)
    {
        const int mostTicks = static_cast<int>(2.0 * 700.0 / lpMAX_FRAME_STEP);
        for (int tick = 0; tick < mostTicks && Finance().m_Balance < money; ++tick)
            TickPark();
        ASSERT_GE(Finance().m_Balance, money) << "the park did not earn the money";
    }

    // The park runs at the fastest step until the mission's checks find it
    // won (a game hour at most); then its objectives are all lit and the
    // success is told.
    void RunUntilWon(int objectives, double seconds = 60.0)
    {
        const int mostTicks = static_cast<int>(seconds / lpMAX_FRAME_STEP);
        for (int tick = 0; tick < mostTicks && !Screen()->GetOutcomePanel().m_bShown; ++tick)
            TickPark();
        ASSERT_TRUE(m_Driver.Step(2));
        for (int row = 0; row < objectives; ++row)
            EXPECT_TRUE(Briefing().IsObjectiveMet(row))
                << "objective " << row << " not met: " << WideToNarrow(Briefing().GetObjective(row)).GetText();
        ASSERT_TRUE(Shown("WARNING_PANEL")) << "the win was not reported; money " << Finance().m_Balance;
        EXPECT_EQ(Text("WARNING_TEXT_ZONE"), Localised("&MISSION_DONE"));
    }
};

} // namespace

TEST_F(CampaignThreePlayTest, EachMissionIsPlayedWithWhatItOffers)
{
    SilenceSound();
    // The progress of a player who has won the second campaign: three
    // campaigns open.
    m_Driver.WriteFile("save/tavo.dat", std::string("\x03\x00\x00\x00", 4));
    ASSERT_TRUE(m_Driver.Start());
    ASSERT_TRUE(m_Driver.Step(3));
    ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);
    ASSERT_NO_FATAL_FAILURE(OpenThirdCampaign());
    snoCampaignManager* campaign = Park()->GetCampaignManager();
    ASSERT_EQ(campaign->GetCampaignIndex(), 2);
    ASSERT_EQ(campaign->GetMissionIndex(), 0);
    ASSERT_NO_FATAL_FAILURE(ReadAndCloseBriefing("&C3M1_TITLE", 4));
    ExpectTheStoresFoodsOffered("laboratory");
    // The campaign's money and the mission's.
    EXPECT_EQ(Finance().m_Balance, 12000 + 9000);

    // An enclosure dragged corner to corner north of the entrance road.
    std::int32_t ex = 0, ey = 0;
    ASSERT_NO_FATAL_FAILURE(EntranceRoadEnd(ex, ey));
    ClickButton("OPEN_CONSTRUCTION");
    ClickButton("OPEN_CONSTRUCTION_FENCE");
    ASSERT_EQ(State(), pvwSTATE_FENCE_CONSTRUCTION);
    LookAt(static_cast<float>(ex + 40), static_cast<float>(ey - 44));
    ClickWorld(static_cast<float>(ex + 8), static_cast<float>(ey - 76), 1.5f);
    ClickWorld(static_cast<float>(ex + 72), static_cast<float>(ey - 12), 1.5f);
    ASSERT_EQ(World()->GetFences().size(), 1u) << "no enclosure";
    trsFence* fence = World()->GetFences().front();
    for (int i = 0; i < 3 && State() != pvwSTATE_NEUTRAL; ++i)
        RightClickAt(static_cast<float>(ex + 40), static_cast<float>(ey - 44));
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);

    // The whole store: its stegosaur (decorated) and its compsognathus.
    trsDinosaur* stego = BuyInto(fence, "Stego");
    trsDinosaur* compy = BuyInto(fence, "Compy");
    ASSERT_NE(stego, nullptr);
    ASSERT_NE(compy, nullptr);
    EXPECT_EQ(Park()->GetSimulation()->GetStore()->GetEntryCount(), 0);

    // The laboratory: the stegosaur on the left, the compsognathus on the
    // right, bred as drawn; the egg to the fridge, which holds the
    // mission's two eggs already, and from there into the enclosure.
    EXPECT_FALSE(Lab().GetFridge().GetSlot(0)->m_Free);
    EXPECT_FALSE(Lab().GetFridge().GetSlot(1)->m_Free);
    trsDinosaur* cross = BreedInto(fence, stego, compy);
    ASSERT_NE(cross, nullptr);

    ASSERT_NO_FATAL_FAILURE(RunUntilWon(4));
    const std::int32_t left = Finance().m_Balance;
    EXPECT_GT(left, 0);

    // Closing the success panel begins the second mission with what was
    // left and its own budget.
    ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
    ASSERT_TRUE(m_Driver.Step(2));
    for (int i = 0; i < 20 && campaign->GetMissionIndex() == 0; ++i)
        TickPark();
    ASSERT_EQ(campaign->GetMissionIndex(), 1);
    ASSERT_NO_FATAL_FAILURE(ReadAndCloseBriefing("&C3M2_TITLE", 5));
    ExpectTheStoresFoodsOffered("stars");
    EXPECT_EQ(Finance().m_Balance, left + 8000);

    // The fast contestant, the clever one and the hardy carnivore come from
    // its store: an ornithomimid and a raptor, bought into the enclosure.
    trsDinosaur* fast = BuyInto(fence, "Mimus");
    trsDinosaur* clever = BuyInto(fence, "Raptor");
    ASSERT_NE(fast, nullptr);
    ASSERT_NE(clever, nullptr);
    // The scientists and the blase want unconventional contestants: the
    // raptor crossed with the ornithomimid joins the first mission's cross
    // in the cages of the fight pit, the ready-made show the money left
    // buys, placed from the construction panel's list, given the next hour
    // on the show list and unlocked there.
    trsDinosaur* fighter = BreedInto(fence, clever, fast);
    ASSERT_NE(fighter, nullptr);
    stShow* pit = PlaceReadyMadeShow(3, ex, ey);
    ASSERT_NE(pit, nullptr);
    ASSERT_EQ(pit->m_Cages.size(), 2u);
    const trsDinosaur* contestants[2] = {cross, fighter};
    for (int k = 0; k < 2; ++k) {
        const stCage* cage = pit->m_Cages[static_cast<std::size_t>(k)];
        LookAt(0.5f * float(cage->m_X1 + cage->m_X2 + 1), 0.5f * float(cage->m_Y1 + cage->m_Y2 + 1));
        ASSERT_NO_FATAL_FAILURE(AssignOnCagePanel(cage, contestants[k], -1));
    }
    ASSERT_NO_FATAL_FAILURE(ScheduleNextHourAndUnlock(pit));
    // The checks find the mission won once the show has run: a park hour
    // to its start and its run.
    ASSERT_NO_FATAL_FAILURE(RunUntilWon(5, 300.0));

    // The last mission: forty visitors, the island's fame kept, and
    // three objectives this park meets with what the mission offers. It is
    // not lost at its first check (it asked to keep one kind of visitor at
    // 40 on average, which a park of two visitors at 26 and 29 has not).
    const std::int32_t leftByStars = Finance().m_Balance;
    ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
    ASSERT_TRUE(m_Driver.Step(2));
    for (int i = 0; i < 20 && campaign->GetMissionIndex() == 1; ++i)
        TickPark();
    ASSERT_EQ(campaign->GetMissionIndex(), 2);
    ASSERT_NO_FATAL_FAILURE(ReadAndCloseBriefing("&C3M3_TITLE", 5));
    ExpectTheStoresFoodsOffered("fullpark");
    EXPECT_EQ(Finance().m_Balance, leftByStars + 32000);
    // The visitors come only to a park whose service buildings take them:
    // first a restaurant on the entrance road.
    ClickButton("OPEN_BUILDING");
    ASSERT_NE(PlaceBuilding("CONSTRUCTION_BUILDINGS_BUTTON", "BUILD_RESTAURANT_BUTTON", ex - 28, ey + 4), nullptr);
    ClickButton("CONSTRUCTION_BUILDINGS_PUTBACK_BUTTON");
    // Its tyrannosaur is large and agile enough; crossed with the stars
    // mission's ornithomimid it is the large, calm and clever biped
    // carnivore. The first enclosure is full: a second one dragged on free
    // ground near the entrance takes the two, with a lunch box in its south
    // wall, on a road led on from the entrance's.
    std::int32_t ax = -1, ay = -1, wall = 0;
    FreeSquareNearEntrance("FenceWood", 64, ax, ay, wall);
    ASSERT_GE(ax, 0) << "no free ground for a second enclosure";
    ClickButton("OPEN_CONSTRUCTION");
    ClickButton("OPEN_CONSTRUCTION_FENCE");
    ASSERT_EQ(State(), pvwSTATE_FENCE_CONSTRUCTION);
    LookAt(static_cast<float>(ax + 32), static_cast<float>(ay + 32));
    ClickWorld(static_cast<float>(ax), static_cast<float>(ay), 1.5f);
    ClickWorld(static_cast<float>(ax + 64), static_cast<float>(ay + 64), 1.5f);
    ASSERT_EQ(World()->GetFences().size(), 2u) << "no second enclosure";
    trsFence* second = World()->GetFences().back();
    const stFence* sf = second->GetFence();
    ClickButton("FENCE_LUNCHBOX_BUTTON");
    ClickWorld(static_cast<float>(sf->GetX1() + 22), static_cast<float>(sf->GetY2() - 2), 1.5f);
    EXPECT_FALSE(Shown("WARNING_PANEL")) << Text("WARNING_TEXT_ZONE");
    auto* door = dynamic_cast<spLunchDoor*>(World()->GetBuildings().back()->GetBuilding());
    ASSERT_TRUE(door && door->m_pLunchBox) << "no lunch box";
    for (int i = 0; i < 3 && State() != pvwSTATE_NEUTRAL; ++i)
        RightClickAt(static_cast<float>(ax + 32), static_cast<float>(ay + 32));
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    ASSERT_EQ(door->m_Access1Y / 4 * 4, ey) << "the lunch door's access is off the entrance road's line";
    DragRoad({{ex, ey}, {door->m_Access1X / 4 * 4 + 8, ey}});
    EXPECT_TRUE(door->m_RoadConnected) << "the lunch door is off the road";
    // A farm on that road and its farmer fill the box with meat every hour.
    ASSERT_NE(BuildFarm(ex + 8, ey + 4, 1), nullptr);
    // The second enclosure's box, its door finished, opens its panel at
    // the first click on it.
    EXPECT_EQ(door->m_State, spBUILDING_NOMINAL);
    ASSERT_NO_FATAL_FAILURE(OrderFood(door->m_pLunchBox, "FOOD_DISTRIBUTION_TYPE_MEAT"));
    trsDinosaur* rex = BuyInto(second, "Rex");
    ASSERT_NE(rex, nullptr);
    trsDinosaur* calm = BreedInto(second, rex, fast);
    ASSERT_NE(calm, nullptr);
    // Once the entrance fees pay for it, a gift shop on the same road.
    ASSERT_NO_FATAL_FAILURE(RunUntilMoney(6000));
    ClickButton("OPEN_BUILDING");
    ASSERT_NE(PlaceBuilding("CONSTRUCTION_SOUVENIRS_BUTTON", "BUILD_GIFTSHOP_BUTTON", ex + 36, ey + 4), nullptr);
    ClickButton("CONSTRUCTION_BUILDINGS_PUTBACK_BUTTON");
    // The island seen from high above: the navigation's zoom-out held down
    // until the camera stands 200 high; the camera left there, the park
    // runs until its forty visitors are counted with the rest, and the
    // mission is won.
    float eye[3] = {};
    EXPECT_TRUE(HoldButtonUntil("NAVIGATION_DEZOOM", 600,
                                [&] {
                                    Park()->GetCameraPosition(eye);
                                    return eye[2] >= 200.0f;
                                }))
        << "the camera rose to " << eye[2] << " only";
    ASSERT_NO_FATAL_FAILURE(RunUntilWon(5, 2.0 * 700.0));
    std::printf("the last mission won with %zu visitors and %zu dinosaurs\n", SimPark()->m_Visitors.size(),
                World()->GetDinosaurs().size());
}
