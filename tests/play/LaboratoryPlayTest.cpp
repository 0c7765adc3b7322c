// The genetics laboratory in a free game, driven through its screens'
// widgets: two dinosaurs of the park are bred into an egg that goes to the
// fridge and from there into an enclosure, where it appears on the spot
// clicked; one is cloned and one mutated until its look changes. Every
// operation is checked against the money it takes. A message over the
// laboratory holds the player's clicks until its OK is pressed. An egg sent
// to an enclosure and left there stays its screen's: a store purchase made
// meanwhile is paid and bought, and the other screens offer no egg they did
// not make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ANIM/Src/AnimActor/aacDinosaurAnimator.h"
#include "ANIM/Src/AnimActor/aacDinosaurLOD.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saLabWorkbench.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spFridge.h"
#include "SIMU/Src/SimuPark/spLaboratory.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "VIEW/Src/BaseView/bvwDinosaurListPanel.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/LabView/lvwStateLabBreeder.h"
#include "VIEW/Src/ParkView/pvwPark3DRenderView.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ParkView/pvwParkStateManager.h"
#include "overlay_widget/koWidget.h"
#include "support/FramePixels.h"
#include "support/ParkPlay.h"
#include "support/ParkViewClicks.h"
#include "support/TextOnScreen.h"

namespace {

// Clicks the laboratory list's row of the dinosaur, on the list's first page.
void ClickLaboratoryListRowOf(ProgramDriver& driver, pvwParkInterface* screen, const trsDinosaur* dinosaur)
{
    bvwDinosaurListPanel* list = screen->GetInfoPanelController().GetDinosaurList();
    ASSERT_NE(list, nullptr);
    for (std::int32_t row = 0; row < bvwDinosaurListPanel::kRows; ++row)
        if (list->GetItem(row) == dinosaur) {
            koWidget* button = list->GetRowButton(row);
            ASSERT_TRUE(button && button->IsVisible());
            driver.Click(static_cast<int>(button->GetX() + button->GetWidth() / 2.0f),
                         static_cast<int>(button->GetY() + button->GetHeight() / 2.0f));
            ASSERT_TRUE(driver.Step(2));
            return;
        }
    FAIL() << "the dinosaur is not in the list's first page";
}

class LaboratoryPlayTest : public ParkPlayFixture {
protected:
    pvwParkInterface* Screen() const { return m_Driver.GetController()->GetParkInterface(); }
    std::int32_t State() const { return Screen()->GetStateManager()->GetCurrentID(); }
    spFinance& Finance() const { return Park()->GetSimulation()->GetPark()->GetFinance(); }
    spLaboratory& Lab() const { return *Park()->GetSimulation()->GetLaboratory(); }
    void Click(const char* widget)
    {
        ASSERT_TRUE(m_Driver.ClickWidget(widget)) << widget;
        ASSERT_TRUE(m_Driver.Step(2));
    }
    // Clicks the laboratory list's row of the dinosaur.
    void PickInList(const trsDinosaur* dinosaur) { ClickLaboratoryListRowOf(m_Driver, Screen(), dinosaur); }
    static std::int32_t IndexOf(const pwdArray<pwdWallRecord>& walls, const char* name)
    {
        for (int i = 0; i < walls.size(); ++i)
            if (walls[i].m_Name.IsEqualNoCase(name))
                return i;
        return 0;
    }
    // What the player sees of a dinosaur's build: its closest level's mesh,
    // tint and adornments.
    static std::string Look(const trsDinosaur* dinosaur)
    {
        const auto* animator = dynamic_cast<const aacDinosaurAnimator*>(dinosaur->GetAnimator());
        const aacDinosaurLOD* level = animator ? animator->GetLevel(0) : nullptr;
        if (!level)
            return "<none>";
        std::string look = std::to_string(level->GetTriangleCount()) + "/" + std::to_string(level->GetTint()) + "/";
        for (std::int32_t point = 0; point < 35; ++point)
            look += level->GetAdornment(point) ? '1' : '0';
        return look;
    }
    static std::string Alleles(const saGenotype& genotype)
    {
        std::string text;
        for (int gene = 0; gene < saGENE_COUNT; ++gene)
            text += std::to_string(genotype[gene].m_AlleleA) + std::to_string(genotype[gene].m_AlleleB) + " ";
        return text;
    }
};

class WaitingEggPlayTest : public ParkViewClickFixture {
protected:
    spLaboratory& Lab() const { return *Park()->GetSimulation()->GetLaboratory(); }
    bool Enabled(const char* widget) const
    {
        const koWidget* w = m_Driver.FindWidget(widget);
        return w && w->IsEnabled();
    }
    // Clicks the laboratory list's row of the dinosaur.
    void PickInList(const trsDinosaur* dinosaur) { ClickLaboratoryListRowOf(m_Driver, Screen(), dinosaur); }
    // A Triceratops and a Stegosaurus bought into a fed enclosure of a new
    // free game.
    void StartWithAPair(trsFence*& home, trsDinosaur*& trike, trsDinosaur*& stego)
    {
        SilenceSound();
        StartAndOpenFreeGame();
        ASSERT_TRUE(m_Driver.Step(5));
        home = FedEnclosure(false);
        ASSERT_NE(home, nullptr);
        trike = Buy(home, "Trike");
        stego = Buy(home, "Stego");
        ASSERT_TRUE(trike && stego);
    }
    // The patient cloned from the laboratory's menu (a certain success at
    // the cloning level; the failure percentage itself is the unit tests'),
    // and the clone taken to be put down in an enclosure.
    void CloneForTheEnclosure(const trsDinosaur* patient)
    {
        Lab().m_CloningFailurePercentage[static_cast<std::size_t>(Lab().GetLevel(spLAB_CLONING))] = 0;
        ClickButton("OPEN_LABORATORY");
        ASSERT_EQ(State(), pvwSTATE_LAB_MENU);
        ASSERT_NO_FATAL_FAILURE(PickInList(patient));
        ClickButton("SELECT_LAB_CLONE");
        ASSERT_EQ(State(), pvwSTATE_LAB_CLONE);
        ClickButton("CLONE_TRIGGER");
        ASSERT_TRUE(Enabled("CLONE_FENCE")) << "no clone";
        ClickButton("CLONE_FENCE");
    }
    // A click inside the enclosure at the offset from its middle puts down
    // the dinosaur the insertion holds: the new dinosaur, once it shows.
    trsDinosaur* PutDown(const trsFence* home, float dx, float dy)
    {
        EXPECT_EQ(State(), pvwSTATE_FENCE_INSERTION);
        const stFence* f = home->GetFence();
        const std::size_t before = World()->GetDinosaurs().size();
        ClickAt(0.5f * float(f->GetX1() + f->GetX2()) + dx, 0.5f * float(f->GetY1() + f->GetY2()) + dy, 1.5f);
        if (World()->GetDinosaurs().size() != before + 1) {
            ADD_FAILURE() << "nothing was put down in the enclosure";
            return nullptr;
        }
        trsDinosaur* placed = World()->GetDinosaurs().back();
        for (int i = 0; i < 400 && State() == pvwSTATE_FENCE_INSERTION; ++i)
            EXPECT_TRUE(m_Driver.StepWithoutDrawing(1));
        EXPECT_EQ(State(), pvwSTATE_NEUTRAL);
        return placed;
    }
    static std::string Alleles(const saGenotype& genotype)
    {
        std::string text;
        for (int gene = 0; gene < saGENE_COUNT; ++gene)
            text += std::to_string(genotype[gene].m_AlleleA) + std::to_string(genotype[gene].m_AlleleB) + " ";
        return text;
    }
};

} // namespace

TEST_F(LaboratoryPlayTest, BreedingCloningAndMutationPayTheirPricesAndTheEggHatchesInAnEnclosure)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(10));
    pwdWorldManager* world = Park()->GetWorld();
    gpkParkScene* scene = Park()->GetParkScene();
    spDinosaurStore* store = Park()->GetSimulation()->GetStore();
    ASSERT_GE(store->GetEntryCount(), 2);

    // An enclosure under the middle of the view and two dinosaurs of the
    // store in it.
    float ground[3];
    ASSERT_TRUE(scene->Pick(400, 300, ground));
    const std::int32_t x1 = static_cast<std::int32_t>(ground[0]) - 35, y1 = static_cast<std::int32_t>(ground[1]) - 35;
    trsFence* fence =
        world->CreateFence(IndexOf(world->GetDesignDataBase()->m_Walls, "FenceWood"), x1, y1, x1 + 70, y1 + 70);
    ASSERT_NE(fence, nullptr);
    trsDinosaur* parents[2] = {};
    for (int i = 0; i < 2; ++i) {
        parents[i] = world->CreateDinosaur(store->GetEntry(i)->m_Genotype);
        ASSERT_NE(parents[i], nullptr);
        saDinosaur* simulated = parents[i]->GetDinosaur();
        float position[2] = {static_cast<float>(x1 + 20 + 30 * i), static_cast<float>(y1 + 35)};
        float heading[2] = {1.0f, 0.0f};
        ASSERT_TRUE(fence->GetFence()->FindPlacement(simulated, position, heading, true));
        fence->GetFence()->AddDinosaur(simulated);
        fence->GetFence()->EnterDinosaur(simulated, position, heading);
    }
    ASSERT_TRUE(m_Driver.Step(3));
    Finance().m_Balance = 200000;

    // The store's species are pure-bred: the first parent carries one head
    // allele of the second, so that the cross offers a choice of heads.
    ASSERT_NE(parents[0]->GetDinosaur()->m_Genotype[saGENE_HEAD].m_AlleleA,
              parents[1]->GetDinosaur()->m_Genotype[saGENE_HEAD].m_AlleleA);
    parents[0]->GetDinosaur()->m_Genotype[saGENE_HEAD].m_AlleleA =
        parents[1]->GetDinosaur()->m_Genotype[saGENE_HEAD].m_AlleleA;

    // ----- breeding: the two parents, one gene changed, validated
    Click("OPEN_LABORATORY");
    ASSERT_EQ(State(), pvwSTATE_LAB_MENU);
    EXPECT_TRUE(m_Driver.FindWidget("DINO_LAB_MAIN_CENTER")->IsVisible());
    PickInList(parents[0]);
    Click("RIGHT_PATIENT_LIGHT");
    PickInList(parents[1]);
    // Each side shows its patient turning, with its gauges.
    for (const char* side : {"LEFT", "RIGHT"}) {
        EXPECT_TRUE(m_Driver.FindWidget((std::string(side) + "_ATTRIBUTES_BEAUTY_GAUGE").c_str())->IsVisible());
        EXPECT_FALSE(m_Driver.FindWidget((std::string(side) + "_PATIENT_OFF_PANEL").c_str())->IsVisible());
    }
    Click("SELECT_LAB_BREED");
    ASSERT_EQ(State(), pvwSTATE_LAB_BREED);
    EXPECT_EQ(Lab().GetFirstParent(), parents[0]->GetDinosaur());
    EXPECT_EQ(Lab().GetSecondParent(), parents[1]->GetDinosaur());
    // The other head than the drawn one: the price grows by both its
    // alleles' rarity prices.
    saLabWorkbench& bench = Lab().GetWorkbench();
    ASSERT_EQ(bench.GetAlleleCount(saGENE_HEAD), 2);
    EXPECT_TRUE(m_Driver.FindWidget("BREED_HEAD_TYPE_VARIATION_2")->IsVisible());
    EXPECT_FALSE(m_Driver.FindWidget("BREED_HEAD_TYPE_VARIATION_3")->IsVisible());
    EXPECT_EQ(Lab().GetModificationCost(), Lab().m_BreedPrice);
    const std::int32_t other = bench.GetSelectedAllele(saGENE_HEAD) == 0 ? 1 : 0;
    Click(("BREED_HEAD_TYPE_VARIATION_" + std::to_string(other + 1)).c_str());
    EXPECT_EQ(bench.GetSelectedAllele(saGENE_HEAD), other);
    EXPECT_EQ(bench.CountChanges(), 1);
    EXPECT_TRUE(m_Driver.FindWidget("BREED_GENE_HEAD_TYPE_FLAG")->IsVisible());
    const std::int32_t breedCost = Lab().GetModificationCost();
    EXPECT_GT(breedCost, Lab().m_BreedPrice);
    std::int32_t balance = Finance().m_Balance;
    Click("VALIDATE_BREED");
    EXPECT_EQ(Finance().m_Balance, balance - breedCost);
    EXPECT_EQ(Finance().m_LaboratoryCount, 1);
    koWidget* egg = m_Driver.FindWidget("BREED_EGG");
    EXPECT_TRUE(egg->IsVisible());
    // The egg covers no text of the screen (the budget's figure stood under
    // it once).
    {
        std::vector<const koWidget*> open{m_Driver.FindWidget("LAB_BREED_CENTER")};
        while (!open.empty()) {
            const koWidget* w = open.back();
            open.pop_back();
            if (!w->IsVisible())
                continue;
            for (krTreeNode* node : w->GetChildren())
                open.push_back(static_cast<const koWidget*>(node));
            if (w == egg || !w->GetText() || w->GetText()->IsEmpty())
                continue;
            const bool apart = w->GetX() >= egg->GetX() + egg->GetWidth() || egg->GetX() >= w->GetX() + w->GetWidth() ||
                               w->GetY() >= egg->GetY() + egg->GetHeight() || egg->GetY() >= w->GetY() + w->GetHeight();
            EXPECT_TRUE(apart) << "the egg lies over " << w->GetName().GetText();
        }
    }
    const std::string offspring = Alleles(Lab().GetResultGenotype());

    // ----- the egg to the fridge, then from the fridge into the enclosure
    std::int32_t slot = 0;
    while (slot < Lab().GetFridge().GetSlotCount() && !Lab().GetFridge().GetSlot(slot)->m_Free)
        ++slot;
    ASSERT_LT(slot, 8) << "no free slot in the fridge";
    const std::string slotButton = "FRIDGE_SLOT" + std::to_string(slot + 1);
    Click("BREED_FRIDGE");
    ASSERT_EQ(State(), pvwSTATE_LAB_FRIDGE);
    EXPECT_EQ(Lab().GetFridge().GetSlot(slot)->m_Free, 0);
    EXPECT_EQ(Alleles(Lab().GetFridge().GetSlot(slot)->m_Genotype), offspring);
    EXPECT_TRUE(m_Driver.FindWidget(slotButton.c_str())->IsEnabled());
    EXPECT_FALSE(m_Driver.FindWidget("FRIDGE_FENCE")->IsEnabled());
    Click(slotButton.c_str());
    EXPECT_TRUE(m_Driver.FindWidget("FRIDGE_FENCE")->IsEnabled());
    Click("FRIDGE_FENCE");
    ASSERT_EQ(State(), pvwSTATE_FENCE_INSERTION);
    EXPECT_FALSE(m_Driver.FindWidget("LAB_FRIDGE_CENTER")->IsVisible());
    const std::vector<trsDinosaur*> before(world->GetDinosaurs().begin(), world->GetDinosaurs().end());
    const std::size_t dinosaurs = before.size();
    // The view brought over the enclosure (as a click on the map does) and
    // clicked inside it away from its middle and from both parents: the
    // egg hatches on the ground clicked.
    Screen()->GetRenderView()->GoTo(x1 + 35.0f, y1 + 35.0f);
    ASSERT_TRUE(StepUntilTheCameraRests());
    int insideX = -1, insideY = -1;
    float clicked[3] = {};
    const auto apart = [](const float* a, float x, float y) { return std::hypot(a[0] - x, a[1] - y); };
    for (int y = 100; y < 500 && insideX < 0; y += 10)
        for (int x = 200; x < 600 && insideX < 0; x += 10) {
            float p[3];
            if (!scene->Pick(x, y, p) || p[0] < x1 + 10.0f || p[0] > x1 + 60.0f || p[1] < y1 + 10.0f ||
                p[1] > y1 + 60.0f || apart(p, x1 + 35.0f, y1 + 35.0f) < 12.0f ||
                apart(p, parents[0]->GetDinosaur()->m_Motion.m_Position[0],
                      parents[0]->GetDinosaur()->m_Motion.m_Position[1]) < 12.0f ||
                apart(p, parents[1]->GetDinosaur()->m_Motion.m_Position[0],
                      parents[1]->GetDinosaur()->m_Motion.m_Position[1]) < 12.0f)
                continue;
            insideX = x;
            insideY = y;
            std::copy(p, p + 3, clicked);
        }
    ASSERT_GE(insideX, 0) << "no spot of the enclosure in view away from its middle and the parents";
    m_Driver.MoveMouse(insideX, insideY);
    ASSERT_TRUE(m_Driver.Step(1));
    m_Driver.Click(insideX, insideY);
    ASSERT_TRUE(m_Driver.Step(1));
    ASSERT_EQ(world->GetDinosaurs().size(), dinosaurs + 1) << "clicked at pixel " << insideX << "," << insideY;
    trsDinosaur* hatched = nullptr;
    for (trsDinosaur* dinosaur : world->GetDinosaurs())
        if (std::find(before.begin(), before.end(), dinosaur) == before.end())
            hatched = dinosaur;
    ASSERT_NE(hatched, nullptr);
    EXPECT_EQ(Alleles(hatched->GetDinosaur()->m_Genotype), offspring);
    EXPECT_TRUE(fence->GetFence()->ContainsDinosaur(hatched->GetDinosaur()));
    const float* at = hatched->GetDinosaur()->m_Motion.m_Position;
    EXPECT_LT(std::hypot(at[0] - clicked[0], at[1] - clicked[1]), 1.5f)
        << "clicked at " << clicked[0] << "," << clicked[1] << ", it hatched at " << at[0] << "," << at[1]
        << " (the parents at " << parents[0]->GetDinosaur()->m_Motion.m_Position[0] << ","
        << parents[0]->GetDinosaur()->m_Motion.m_Position[1] << " and "
        << parents[1]->GetDinosaur()->m_Motion.m_Position[0] << "," << parents[1]->GetDinosaur()->m_Motion.m_Position[1]
        << ")";
    EXPECT_EQ(Lab().GetFridge().GetSlot(slot)->m_Free, 1) << "the placed egg's slot is freed";
    for (int i = 0; i < 400 && State() != pvwSTATE_NEUTRAL; ++i)
        ASSERT_TRUE(m_Driver.Step());
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    ASSERT_NE(hatched->GetSceneElement(), nullptr);
    EXPECT_TRUE(gscElement::Of(hatched->GetSceneElement())->m_bEnabled) << "the hatched dinosaur does not appear";
    EXPECT_EQ(Finance().m_LaboratoryCount, 1) << "placing costs nothing";

    // ----- cloning: a certain success at the cloning level (the failure
    // percentage itself is the unit tests'), paid once, the egg to the
    // fridge
    Finance().m_Balance = 200000;
    Lab().m_CloningFailurePercentage[static_cast<std::size_t>(Lab().GetLevel(spLAB_CLONING))] = 0;
    Click("OPEN_LABORATORY");
    ASSERT_EQ(State(), pvwSTATE_LAB_MENU);
    PickInList(parents[0]);
    Click("SELECT_LAB_CLONE");
    ASSERT_EQ(State(), pvwSTATE_LAB_CLONE);
    balance = Finance().m_Balance;
    Click("CLONE_TRIGGER");
    EXPECT_EQ(Finance().m_Balance, balance - Lab().m_CloningPrice);
    EXPECT_EQ(Lab().m_CloningPrice, 15000);
    EXPECT_FALSE(m_Driver.FindWidget("CLONE_TRIGGER")->IsEnabled());
    Click("CLONE_FRIDGE");
    ASSERT_EQ(State(), pvwSTATE_LAB_FRIDGE);
    EXPECT_EQ(Lab().GetFridge().GetSlot(slot)->m_Free, 0);
    EXPECT_EQ(Alleles(Lab().GetFridge().GetSlot(slot)->m_Genotype), Alleles(parents[0]->GetDinosaur()->m_Genotype));
    Click("FRIDGE_BACK");
    ASSERT_EQ(State(), pvwSTATE_LAB_MENU);

    // ----- mutation: beam 1 until the second parent's look changes, each
    // shot paid
    PickInList(parents[1]);
    Click("SELECT_LAB_MODIFY");
    ASSERT_EQ(State(), pvwSTATE_LAB_MODIFY);
    EXPECT_EQ(Lab().GetMutationPatient(), parents[1]->GetDinosaur());
    const std::string look = Look(parents[1]);
    const std::string genes = Alleles(parents[1]->m_Genotype);
    ASSERT_NE(look, "<none>");
    int shots = 0;
    while (Look(parents[1]) == look && parents[1]->GetDinosaur()->m_RadiationTolerance > 20 && shots < 10) {
        balance = Finance().m_Balance;
        const std::uint32_t health = parents[1]->GetDinosaur()->m_RadiationTolerance;
        Click("MODIFY_BEAM1");
        ++shots;
        EXPECT_EQ(Finance().m_Balance, balance - Lab().GetMutationCost(0)) << shots;
        EXPECT_EQ(parents[1]->GetDinosaur()->m_RadiationTolerance,
                  health - static_cast<std::uint32_t>(Lab().m_RadiationDamage[0]));
        // The reaction locks the screen for a second.
        EXPECT_FALSE(m_Driver.FindWidget("LAB_MODIFY_PANEL")->IsEnabled());
        ASSERT_TRUE(m_Driver.Step(30));
        EXPECT_TRUE(m_Driver.FindWidget("LAB_MODIFY_PANEL")->IsEnabled());
    }
    EXPECT_NE(Look(parents[1]), look) << "no look change after " << shots << " shots";
    EXPECT_NE(Alleles(parents[1]->m_Genotype), genes);
    EXPECT_EQ(Alleles(parents[1]->m_Genotype), Alleles(parents[1]->GetDinosaur()->m_Genotype));
    EXPECT_EQ(Finance().m_LaboratoryCount, 2 + shots);

    // Leaving the laboratory resumes the park with everything in place.
    Click("MODIFY_EXIT");
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    EXPECT_NE(std::find(world->GetDinosaurs().begin(), world->GetDinosaurs().end(), parents[1]),
              world->GetDinosaurs().end());
    EXPECT_FALSE(Clock()->IsPaused());
}

TEST_F(LaboratoryPlayTest, AMessageOverTheLaboratoryHoldsItsClicksUntilItsOkIsPressed)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(10));
    Click("OPEN_LABORATORY");
    ASSERT_EQ(State(), pvwSTATE_LAB_MENU);
    // Breeding without parents: the laboratory says why in a message.
    Click("SELECT_LAB_BREED");
    ASSERT_TRUE(m_Driver.FindWidget("WARNING_PANEL")->IsVisible());
    // The message box hides what lies behind it: the strip between its text
    // and its button is its own colour alone, not the laboratory and the
    // park seen through it.
    {
        const koWidget* box = m_Driver.FindWidget("WARNING_PANEL");
        const koWidget* text = m_Driver.FindWidget("WARNING_TEXT_ZONE");
        const koWidget* ok = m_Driver.FindWidget("WARNING_OUTCOME_ICON");
        ASSERT_TRUE(text && ok);
        const std::vector<std::uint32_t> frame = FrameOf(m_Driver);
        const std::uint32_t fill = box->GetLook().m_BackColor & 0xFFFFFFu;
        int seen = 0, through = 0;
        for (int y = static_cast<int>(text->GetY() + text->GetHeight()) + 1; y < static_cast<int>(ok->GetY()) - 1; ++y)
            for (int x = static_cast<int>(box->GetX()) + 3; x < static_cast<int>(box->GetX() + box->GetWidth()) - 3;
                 ++x) {
                ++seen;
                through += ColourDifference(PixelAt(frame, x, y), fill) > 3;
            }
        EXPECT_GT(seen, 1000);
        EXPECT_EQ(through, 0) << "what lies behind the message shows through its box";
    }
    // While it is up, the laboratory's own buttons take no click.
    Click("CANCEL_LAB_MENU");
    EXPECT_NE(State(), pvwSTATE_NEUTRAL) << "the laboratory was left under its message";
    EXPECT_TRUE(m_Driver.FindWidget("WARNING_PANEL")->IsVisible());
    // Its OK closes it; the laboratory and then the park answer again.
    Click("WARNING_OUTCOME_ICON");
    EXPECT_FALSE(m_Driver.FindWidget("WARNING_PANEL")->IsVisible());
    Click("CANCEL_LAB_MENU");
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    Click("OPEN_OPTIONS");
    EXPECT_TRUE(m_Driver.FindWidget("OPTIONS_PANEL")->IsVisible()) << "the park screen takes no click";
}

// A patient sold while its clone waits to be put down (the player went
// selling instead) is no patient when the laboratory's menu comes back: its
// side is empty, and a dinosaur of the park takes it.
TEST_F(WaitingEggPlayTest, APatientSoldWhileItsCloneWaitsLeavesItsSideEmpty)
{
    trsFence* home = nullptr;
    trsDinosaur *trike = nullptr, *stego = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithAPair(home, trike, stego));

    ASSERT_NO_FATAL_FAILURE(CloneForTheEnclosure(trike));
    ASSERT_EQ(State(), pvwSTATE_FENCE_INSERTION);

    // Selling instead: the patient, after the question.
    ClickButton("OPEN_SELLING");
    ASSERT_EQ(State(), pvwSTATE_SELLING);
    const std::size_t dinosaurs = World()->GetDinosaurs().size();
    const float at[2] = {trike->GetDinosaur()->m_Motion.m_Position[0], trike->GetDinosaur()->m_Motion.m_Position[1]};
    ClickAt(at[0], at[1], 1.5f);
    ClickButton("REQUEST_VALIDATE_ICON");
    ASSERT_EQ(World()->GetDinosaurs().size(), dinosaurs - 1) << "the patient was not sold";
    for (const trsDinosaur* d : World()->GetDinosaurs())
        ASSERT_NE(d, trike);

    // Back to the clone's screen, and from there to the menu, leaving the
    // clone (the screen asks first): the sold patient's side is empty, and
    // the other dinosaur can be picked there.
    ClickButton("OPEN_LABORATORY");
    ASSERT_EQ(State(), pvwSTATE_LAB_CLONE);
    ClickButton("CLONE_BACK");
    ASSERT_TRUE(m_Driver.FindWidget("REQUEST_PANEL")->IsVisible()) << "leaving the clone asked nothing";
    ClickButton("REQUEST_VALIDATE_ICON");
    ASSERT_EQ(State(), pvwSTATE_LAB_MENU);
    EXPECT_TRUE(m_Driver.FindWidget("LEFT_PATIENT_OFF_PANEL")->IsVisible()) << "the sold dinosaur is still a patient";
    ASSERT_NO_FATAL_FAILURE(PickInList(stego));
    EXPECT_FALSE(m_Driver.FindWidget("LEFT_PATIENT_OFF_PANEL")->IsVisible());
}

// A Triceratops cloned and its egg hatched; then the fridge's first egg sent
// to the enclosure, and the store opened from the bar before it is put down:
// the Stegosaurus bought there is paid and put down, and the egg stays in
// its slot. The egg waits for its fridge, where the laboratory button leads
// back (also after the player went on to the construction panel); the
// breeding and cloning screens offer no egg (neither the fridge's nor the
// clone placed before), and the egg is put down from the fridge at last,
// freeing its slot, for nothing.
TEST_F(WaitingEggPlayTest, AnEggLeftForTheStoreStaysItsFridgesAndThePurchaseIsPaid)
{
    trsFence* home = nullptr;
    trsDinosaur *trike = nullptr, *stego = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithAPair(home, trike, stego));

    // The clone.
    ASSERT_NO_FATAL_FAILURE(CloneForTheEnclosure(trike));
    trsDinosaur* clone = PutDown(home, -10.0f, -10.0f);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Alleles(clone->GetDinosaur()->m_Genotype), Alleles(trike->GetDinosaur()->m_Genotype));

    // The fridge's first egg sent to the enclosure; the store instead.
    ClickButton("OPEN_LABORATORY");
    ClickButton("SELECT_LAB_FRIDGE");
    ASSERT_EQ(State(), pvwSTATE_LAB_FRIDGE);
    const spFridgeSlot* slot = Lab().GetFridge().GetSlot(0);
    ASSERT_TRUE(slot && !slot->m_Free) << "the free game's fridge has no egg";
    const std::string egg = Alleles(slot->m_Genotype);
    ClickButton("FRIDGE_SLOT1");
    ClickButton("FRIDGE_FENCE");
    ASSERT_EQ(State(), pvwSTATE_FENCE_INSERTION);
    ClickButton("OPEN_PURCHASE");
    ASSERT_EQ(State(), pvwSTATE_DINOSAUR_PURCHASE);
    spDinosaurStore* store = Park()->GetSimulation()->GetStore();
    std::int32_t entry = -1;
    for (std::int32_t i = 0; i < store->GetEntryCount(); ++i)
        if (std::string(WideToNarrow(store->GetEntry(i)->m_DisplayName).GetText()) == "Stego")
            entry = i;
    ASSERT_GE(entry, 0);
    const std::int32_t price = store->GetEntry(entry)->m_Price;
    const std::string bred = Alleles(store->GetEntry(entry)->m_Genotype);
    ASSERT_NE(bred, egg);
    ASSERT_TRUE(m_Driver.ClickListLine("DINO_ACHAT_SAVE_NAMES_LIST", entry));
    ASSERT_TRUE(m_Driver.Step(1));
    ClickButton("DINO_ACHAT_SAVE_OUTCOME_SAVE");
    const std::int32_t purchases = Finance().m_PurchaseCount;
    const std::int32_t spent = Finance().m_PurchaseTotal;
    const std::int32_t balance = Finance().m_Balance;
    trsDinosaur* bought = PutDown(home, 10.0f, -10.0f);
    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(Alleles(bought->GetDinosaur()->m_Genotype), bred) << "the egg hatched in the purchase's place";
    EXPECT_EQ(std::string(WideToNarrow(bought->GetDinosaur()->m_Name).GetText()).rfind("Stego", 0), 0u);
    EXPECT_EQ(Finance().m_PurchaseCount, purchases + 1);
    EXPECT_EQ(Finance().m_PurchaseTotal, spent + price);
    EXPECT_LE(Finance().m_Balance, balance - price + 1000) << "the price left the balance";
    EXPECT_FALSE(slot->m_Free) << "the egg left the fridge";
    EXPECT_EQ(Alleles(slot->m_Genotype), egg);

    // The laboratory button leads back to the fridge's egg, from the park
    // and from the construction panel the player went to instead of putting
    // the egg down.
    ClickButton("OPEN_LABORATORY");
    ASSERT_EQ(State(), pvwSTATE_LAB_FRIDGE);
    EXPECT_TRUE(Enabled("FRIDGE_FENCE")) << "the egg is not shown";
    ClickButton("FRIDGE_FENCE");
    ASSERT_EQ(State(), pvwSTATE_FENCE_INSERTION);
    ClickButton("OPEN_CONSTRUCTION");
    ASSERT_EQ(State(), pvwSTATE_CONSTRUCTION_MAIN);
    ClickButton("OPEN_LABORATORY");
    ASSERT_EQ(State(), pvwSTATE_LAB_FRIDGE);
    EXPECT_TRUE(Enabled("FRIDGE_FENCE")) << "the egg is not shown";

    // Breeding and cloning start afresh: no egg to send, a crossing to
    // validate and a clone to try, each to be paid.
    ClickButton("FRIDGE_BACK");
    ASSERT_EQ(State(), pvwSTATE_LAB_MENU);
    ASSERT_NO_FATAL_FAILURE(PickInList(trike));
    ClickButton("RIGHT_PATIENT_LIGHT");
    ASSERT_NO_FATAL_FAILURE(PickInList(stego));
    ClickButton("SELECT_LAB_BREED");
    ASSERT_EQ(State(), pvwSTATE_LAB_BREED);
    EXPECT_FALSE(m_Driver.FindWidget("BREED_EGG")->IsVisible()) << "an egg the screen did not make";
    EXPECT_FALSE(Enabled("BREED_FENCE"));
    EXPECT_TRUE(Enabled("VALIDATE_BREED"));
    ClickButton("BREED_BACK");
    ASSERT_EQ(State(), pvwSTATE_LAB_MENU);
    ClickButton("SELECT_LAB_CLONE");
    ASSERT_EQ(State(), pvwSTATE_LAB_CLONE);
    EXPECT_FALSE(Enabled("CLONE_FENCE")) << "an egg the screen did not make";
    EXPECT_TRUE(Enabled("CLONE_TRIGGER"));
    ClickButton("CLONE_EXIT");
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);

    // The egg put down from the fridge: its slot freed, nothing paid.
    ClickButton("OPEN_LABORATORY");
    ASSERT_EQ(State(), pvwSTATE_LAB_MENU);
    ClickButton("SELECT_LAB_FRIDGE");
    ClickButton("FRIDGE_SLOT1");
    ClickButton("FRIDGE_FENCE");
    trsDinosaur* hatched = PutDown(home, -10.0f, 10.0f);
    ASSERT_NE(hatched, nullptr);
    EXPECT_EQ(Alleles(hatched->GetDinosaur()->m_Genotype), egg);
    EXPECT_TRUE(slot->m_Free);
    EXPECT_EQ(Finance().m_PurchaseCount, purchases + 1);
}
