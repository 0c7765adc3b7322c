// The third campaign as a player meets it, opened from the campaign pages
// by the progress the game writes when the second campaign is won (written
// here in the game's own form into the program's scratch save folder before
// the start). Its first mission is won with what it offers: the store's two
// dinosaurs bought and put in an enclosure dragged with the fence tool, the
// two bred in the laboratory's screens, the egg sent to the fridge and from
// there into the enclosure; the checks find every objective met and the
// second mission begins with the money left and its own budget. There the
// fast, the clever and the hardy contestants it asks for come from its own
// store. Every dinosaur the two missions' stores sell prefers a food the
// mission offers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/GameData/pwdFoodSourceRecord.h"
#include "APPLI/Src/Scenario/snoCampaignManager.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saSimuGenotypeTranslator.h"
#include "SIMU/Src/SimuActor/saVisitorAppeal.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spFridge.h"
#include "SIMU/Src/SimuPark/spLaboratory.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/InfoView/ivwMissionPanel.h"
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
            EXPECT_TRUE(food->m_Available) << mission << ": the store's "
                                           << WideToNarrow(store->GetEntry(i)->m_DisplayName).GetText()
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

    // Clicks the laboratory list's row of the dinosaur.
    void PickInLaboratoryList(const trsDinosaur* dinosaur)
    {
        bvwDinosaurListPanel* list = Screen()->GetInfoPanelController().GetDinosaurList();
        ASSERT_NE(list, nullptr);
        for (std::int32_t row = 0; row < bvwDinosaurListPanel::kRows; ++row)
            if (list->GetItem(row) == dinosaur) {
                koWidget* button = list->GetRowButton(row);
                ASSERT_TRUE(button && button->IsVisible());
                m_Driver.Click(static_cast<int>(button->GetX() + button->GetWidth() / 2.0f),
                               static_cast<int>(button->GetY() + button->GetHeight() / 2.0f));
                ASSERT_TRUE(m_Driver.Step(2));
                return;
            }
        FAIL() << "the dinosaur is not in the list's first page";
    }

    // The park runs at the fastest step until the mission's checks find it
    // won (a game hour at most); then its objectives are all lit and the
    // success is told.
    void RunUntilWon(int objectives)
    {
        const int mostTicks = static_cast<int>(60.0 / lpMAX_FRAME_STEP);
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

TEST_F(CampaignThreePlayTest, TheLaboratoryMissionIsWonByABreedingAndTheStarsStoreSellsItsContestants)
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
    ClickButton("OPEN_LABORATORY");
    ASSERT_EQ(State(), pvwSTATE_LAB_MENU);
    PickInLaboratoryList(stego);
    ClickButton("RIGHT_PATIENT_LIGHT");
    PickInLaboratoryList(compy);
    ClickButton("SELECT_LAB_BREED");
    ASSERT_EQ(State(), pvwSTATE_LAB_BREED);
    const std::int32_t balance = Finance().m_Balance;
    ASSERT_GE(balance, Lab().GetModificationCost()) << "the breeding is beyond the money left";
    ClickButton("VALIDATE_BREED");
    EXPECT_LT(Finance().m_Balance, balance) << "the breeding was not paid";
    std::int32_t slot = 0;
    while (slot < Lab().GetFridge().GetSlotCount() && !Lab().GetFridge().GetSlot(slot)->m_Free)
        ++slot;
    ASSERT_LT(slot, Lab().GetFridge().GetSlotCount()) << "no free slot in the fridge";
    EXPECT_EQ(slot, 2) << "the mission's two eggs are not in the fridge";
    ClickButton("BREED_FRIDGE");
    ASSERT_EQ(State(), pvwSTATE_LAB_FRIDGE);
    ClickButton(("FRIDGE_SLOT" + std::to_string(slot + 1)).c_str());
    ClickButton("FRIDGE_FENCE");
    ASSERT_EQ(State(), pvwSTATE_FENCE_INSERTION);
    const std::size_t before = World()->GetDinosaurs().size();
    const stFence* f = fence->GetFence();
    ClickWorld(static_cast<float>(f->GetX1() + 12), static_cast<float>(f->GetY1() + 12), 1.5f);
    ASSERT_EQ(World()->GetDinosaurs().size(), before + 1) << "the egg was not put down in the enclosure";
    for (int i = 0; i < 400 && State() != pvwSTATE_NEUTRAL; ++i) {
        TickPark();
        ASSERT_TRUE(m_Driver.StepWithoutDrawing(1));
    }
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);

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
    // its store: an ornithomimid and a raptor in the enclosure light the
    // three objectives at the next check.
    trsDinosaur* fast = BuyInto(fence, "Mimus");
    trsDinosaur* clever = BuyInto(fence, "Raptor");
    ASSERT_NE(fast, nullptr);
    ASSERT_NE(clever, nullptr);
    RunPark(6.0);
    ASSERT_TRUE(m_Driver.Step(2));
    for (int row = 2; row < 5; ++row)
        EXPECT_TRUE(Briefing().IsObjectiveMet(row))
            << "objective " << row << " not met: " << WideToNarrow(Briefing().GetObjective(row)).GetText();
}
