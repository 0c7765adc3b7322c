// The laboratory screens on the park interface's own widgets and the
// shipped laboratory file, over a simulation without a world (no previews):
// what each operation costs and when money is missing, the cloning test
// against the failure percentage, mutation damage and death, the menu's
// buttons following the upgrade levels, the fridge's slot buttons, and the
// laboratory's pictures.
// (Placing eggs in a running park is the laboratory play test's.)
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Port/crt/PortRand.h"
#include "SIMU/SimuPark/spParkTestSupport.h"
#include "SIMU/Src/SimuActor/saLabWorkbench.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spFridge.h"
#include "SIMU/Src/SimuPark/spLaboratory.h"
#include "VIEW/Src/LabView/lvwStateLabBreeder.h"
#include "VIEW/Src/LabView/lvwStateLabCloner.h"
#include "VIEW/Src/LabView/lvwStateLabFridge.h"
#include "VIEW/Src/LabView/lvwStateLabMenu.h"
#include "VIEW/Src/LabView/lvwStateLabModifier.h"
#include "overlay_widget/koGraphicCtrl.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetManager.h"
#include "overlay_widget/koWidgetProgressBar.h"

namespace {

// Drives the laboratory states by hand, through Enter, an action, Update and Exit, and checks the
// effect in three places: the finance totals, the laboratory's own data and the widgets. The
// states share the m_Park and m_Lab contexts, so what one screen leaves there, such as the current
// operation, is what the next one finds. The widgets must be loaded and the simulation connected
// before a state is entered, which SetUp takes care of. Messages are compared through their text
// keys, so the expected words come from the loaded text file.
class LabScreensTest : public sptest::ParkTest {
protected:
    void SetUp() override
    {
        ParkTest::SetUp();
        koWidgetManager::SetTickSource(&Ticks);
        m_pManager = std::make_unique<koWidgetManager>();
        ASSERT_TRUE(m_pManager->Init());
        ASSERT_TRUE(m_pManager->LoadGraphicFile("DATA\\overlay\\ParkGraphicDB.ini"));
        ASSERT_TRUE(m_pManager->LoadTextFile("DATA\\overlay\\ParkEng.loc"));
        ASSERT_TRUE(m_pManager->Load("DATA\\overlay\\ParkInterface.ini"));
        // The states get at the laboratory and the money through this context while the tests read
        // them from m_pSim, so both have to be the same simulation.
        m_Park.m_pSimulation = m_pSim.get();
        // A round starting balance that covers the operations; the tests work out what was paid
        // from it.
        Finance().m_Balance = 100000;
    }
    void TearDown() override
    {
        m_pManager.reset();
        koWidgetManager::SetTickSource(nullptr);
        ParkTest::TearDown();
    }
    static std::uint32_t Ticks() { return 1000; }
    spFinance& Finance() { return Park().GetFinance(); }
    spLaboratory& Lab() { return *m_pSim->GetLaboratory(); }
    koWidget* Find(const char* name)
    {
        koWidget* widget = m_pManager->FindWidget(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    bool Enabled(const char* name)
    {
        koWidget* widget = Find(name);
        return widget && widget->IsEnabled();
    }
    std::string Text(const char* name)
    {
        koWidget* widget = Find(name);
        const krStringW* text = widget ? widget->GetText() : nullptr;
        // The returned std::string is built while the temporary narrow string still exists, so no
        // pointer into it is left over.
        return text ? WideToNarrow(*text).GetText() : "";
    }
    static std::string Narrow(const krStringW& text) { return WideToNarrow(text).GetText(); }
    std::string Key(const char* key) { return Narrow(koOverlayWidgetInternalCtrl::GetText(key)); }

    std::unique_ptr<koWidgetManager> m_pManager;
    pvwParkContext m_Park;
    pvwLabContext m_Lab;
};

} // namespace

TEST_F(LabScreensTest, TheMoneyCheckPassesAnExactBalanceAndEveryOperationPaysItsPriceOnce)
{
    lvwStateLabCloner cloner(&m_Park, &m_Lab, lvwATTRIBUTE_RANGE_FILE, pvwSTATE_FENCE_INSERTION);
    // The balance stands exactly on the limit: a price of 500 passes and 501, one more than there
    // is, fails.
    Finance().m_Balance = 500;
    EXPECT_TRUE(cloner.HasMoney(500));
    // Checked before the failing call, because that call sets the message.
    EXPECT_TRUE(cloner.GetMessage().IsEmpty());
    EXPECT_FALSE(cloner.HasMoney(501));
    EXPECT_EQ(Narrow(cloner.GetMessage()), Key("&WARNING_NOT_ENOUGH_MONEY"));

    // Breeding: the base price with no gene changed, then the rarity prices
    // of both alleles of every changed gene.
    saDinosaur* rex = AddDinosaur("Rex");
    saDinosaur* trike = AddDinosaur("Trike");
    // The species are pure-bred: a Rex carrying one Trike head allele gives
    // the cross two head pairs to choose from.
    rex->m_Genotype[saGENE_HEAD].m_AlleleA = trike->m_Genotype[saGENE_HEAD].m_AlleleA;
    Lab().SetParents(rex, trike);
    lvwStateLabBreeder breeder(&m_Park, &m_Lab, lvwATTRIBUTE_RANGE_FILE, pvwSTATE_FENCE_INSERTION);
    breeder.Enter();
    EXPECT_EQ(Lab().GetModificationCost(), Lab().m_BreedPrice);
    EXPECT_EQ(Text("BREED_COST"), std::to_string(Lab().m_BreedPrice));
    saLabWorkbench& bench = Lab().GetWorkbench();
    std::int32_t gene = 0;
    // Looks for the first gene with at least two alleles to choose from. Without one, gene ends at
    // saGENE_COUNT, and the assertion below stops the test before that is used as an index.
    while (gene < saGENE_COUNT && bench.GetAlleleCount(gene) < 2)
        ++gene;
    ASSERT_LT(gene, saGENE_COUNT) << "the cross offers no choice";
    // Picks an allele that differs from the selected one: 1 if 0 is selected, otherwise 0. Both
    // exist, since the gene has at least two. Choosing the selected allele again would change
    // nothing and leave the cost at the base price.
    const std::int32_t other = bench.GetSelectedAllele(gene) == 0 ? 1 : 0;
    breeder.ChooseVariation(gene, other);
    EXPECT_TRUE(Find((std::string("BREED_GENE_") + lvwStateLabBreeder::GeneStem(gene) + "_FLAG").c_str())->IsVisible());
    // One gene has been changed, hence the 1 before the slash; the limit after it is entry 3 of
    // the laboratory's table.
    EXPECT_EQ(Text("BREED_GENE_MODIFICATION_STATS"), "1/" + std::to_string(Lab().m_MaxGeneModifications[3]));
    const std::int32_t cost = Lab().GetModificationCost();
    EXPECT_GT(cost, Lab().m_BreedPrice);

    // Not enough: nothing booked, still choosing.
    Finance().m_Balance = cost - 1;
    breeder.Validate();
    EXPECT_EQ(Finance().m_LaboratoryCount, 0);
    EXPECT_FALSE(breeder.HasEgg());
    EXPECT_TRUE(Enabled("VALIDATE_BREED"));
    // Enough: paid once; the egg is shown and cannot be paid again.
    Finance().m_Balance = 100000;
    breeder.Validate();
    EXPECT_TRUE(breeder.HasEgg());
    EXPECT_EQ(Finance().m_Balance, 100000 - cost);
    EXPECT_EQ(Finance().m_LaboratoryCount, 1);
    EXPECT_FALSE(Enabled("VALIDATE_BREED"));
    EXPECT_TRUE(Enabled("BREED_FENCE"));
    // A second call with the egg already there must book nothing, so the count below stays at 1
    // although the balance would allow another payment.
    breeder.Validate();
    EXPECT_EQ(Finance().m_LaboratoryCount, 1);

    // Mutation: each beam's own price per shot.
    rex->m_RadiationTolerance = 1000;
    Lab().SetMutationPatient(rex);
    lvwStateLabModifier modifier(&m_Park, &m_Lab, lvwATTRIBUTE_RANGE_FILE, pvwSTATE_FENCE_INSERTION);
    modifier.Enter();
    std::int32_t balance = Finance().m_Balance;
    for (std::int32_t beam = 0; beam < 3; ++beam) {
        modifier.Shoot(beam);
        // The expected balance is worked out from the one before this shot, so a beam charged
        // twice or at another beam's price shows up at its own index.
        EXPECT_EQ(Finance().m_Balance, balance - Lab().GetMutationCost(beam)) << beam;
        balance = Finance().m_Balance;
        // Lets the reaction to the shot run out; the panel is locked until then, and the next shot
        // should start from a quiet screen.
        modifier.Update(2.0f);
    }
    // One breeding and three shots make four bookings.
    EXPECT_EQ(Finance().m_LaboratoryCount, 4);
    // Pins the third beam's price in the shipped laboratory file, so a change of that data has to
    // be followed here.
    EXPECT_EQ(Lab().GetMutationCost(2), 9000);
}

TEST_F(LabScreensTest, CloningFailsByTheFailurePercentageOfItsLevelAndEachAttemptIsPaid)
{
    saDinosaur* patient = AddDinosaur("Stego");
    Lab().SetCloneSource(patient);
    lvwStateLabCloner cloner(&m_Park, &m_Lab, lvwATTRIBUTE_RANGE_FILE, pvwSTATE_FENCE_INSERTION);
    lvwStateLabMenu menu(&m_Park, &m_Lab, lvwATTRIBUTE_RANGE_FILE, pvwSTATE_FENCE_INSERTION);
    // One failure percentage, whether the menu then offers cloning, and the set of results that
    // twenty attempts must produce.
    struct Case {
        std::int32_t failure;
        bool menuButton;
        std::set<bool> outcomes;
    };
    // At 0 each attempt succeeds. At 20 both results have to turn up within the twenty seeds. At
    // 99 these seeds give failures only, although a success is not ruled out by the percentage
    // itself. At 100 the menu button is off and no attempt is made. The middle two rows depend on
    // the random sequence, so another generator, or an extra draw before the cloning test, can
    // change their outcome.
    const Case cases[] = {{0, true, {true}}, {20, true, {true, false}}, {99, true, {false}}, {100, false, {}}};
    for (const Case& c : cases) {
        // Set before the menu is entered, because the button's state is checked right after Enter.
        Lab().m_CloningFailurePercentage[3] = c.failure;
        menu.Enter();
        EXPECT_EQ(Enabled("SELECT_LAB_CLONE"), c.menuButton) << c.failure;
        menu.Exit();
        if (!c.menuButton)
            continue;
        // Twenty seeds, one attempt each: the outcomes the percentage allows
        // and only those, every attempt paid.
        std::set<bool> seen;
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            // Seeding right before the attempt makes its result repeatable, whatever the earlier
            // attempts drew.
            port::srand(seed);
            const std::int32_t attempts = Finance().m_LaboratoryCount;
            const std::int32_t balance = Finance().m_Balance;
            cloner.Enter();
            cloner.TryClone();
            seen.insert(cloner.HasEgg());
            EXPECT_EQ(Finance().m_LaboratoryCount, attempts + 1);
            // The price is due whether or not the attempt succeeds, so this stands outside the
            // branch below.
            EXPECT_EQ(Finance().m_Balance, balance - Lab().m_CloningPrice);
            if (cloner.HasEgg()) {
                EXPECT_TRUE(cloner.GetEggGenotype().IsSameAs(patient->m_Genotype));
                // With an egg waiting the trigger is off, so it cannot be paid for again; after a
                // failure it stays on for another try.
                EXPECT_FALSE(Enabled("CLONE_TRIGGER"));
            } else {
                EXPECT_EQ(Narrow(cloner.GetMessage()), Key("&WARNING_CLONING_FAILED"));
                EXPECT_TRUE(Enabled("CLONE_TRIGGER"));
            }
            cloner.Exit();
            // Refilled after each attempt, so that the money cannot run out during the loop and
            // turn a paid attempt into a refused one.
            Finance().m_Balance = 100000;
        }
        // Comparing sets asks for two things at once: each expected result was seen at least once,
        // and no other one was.
        EXPECT_EQ(seen, c.outcomes) << c.failure;
    }

    // Storing the egg in the fridge leaves the patient as it was.
    Lab().m_CloningFailurePercentage[3] = 0;
    cloner.Enter();
    cloner.TryClone();
    ASSERT_TRUE(cloner.HasEgg());
    cloner.StoreInFridge();
    EXPECT_EQ(cloner.GetNextID(), pvwSTATE_LAB_FRIDGE);
    ASSERT_NE(Lab().GetFridge().GetSlot(0), nullptr);
    // The first egg goes to slot 0, and a 0 in m_Free marks that slot as taken.
    EXPECT_EQ(Lab().GetFridge().GetSlot(0)->m_Free, 0);
    EXPECT_TRUE(Lab().GetFridge().GetSlot(0)->m_Genotype.IsSameAs(patient->m_Genotype));
}

TEST_F(LabScreensTest, MutationDamagesTheHealthUntilADamageAtLeastTheHealthKills)
{
    saDinosaur* patient = AddDinosaur("Raptor");
    Lab().SetMutationPatient(patient);
    lvwStateLabModifier modifier(&m_Park, &m_Lab, lvwATTRIBUTE_RANGE_FILE, pvwSTATE_FENCE_INSERTION);
    // Beam 1 does 20: health 50 -> 30 -> 10, then the next shot kills.
    patient->m_RadiationTolerance = 50;
    // Index 0 belongs to the beam the screen calls 1; Shoot counts from 0 as well.
    Lab().m_RadiationDamage[0] = 20;
    modifier.Enter();
    EXPECT_TRUE(Enabled("MODIFY_BEAM1"));
    EXPECT_TRUE(Enabled("MODIFY_BEAM3"));
    auto* health = static_cast<koWidgetProgressBar*>(Find("MODIFY_HEALTH"));
    EXPECT_EQ(health->GetValue(), 50.0f);
    for (std::uint32_t expected : {30u, 10u}) {
        modifier.Shoot(0);
        EXPECT_EQ(patient->m_RadiationTolerance, expected);
        EXPECT_EQ(health->GetValue(), static_cast<float>(expected));
        EXPECT_TRUE(modifier.IsReacting());
        EXPECT_FALSE(Enabled("LAB_MODIFY_PANEL")) << "locked during the reaction";
        // Two seconds are enough to end the reaction, which unlocks the panel for the next round.
        modifier.Update(2.0f);
        EXPECT_TRUE(Enabled("LAB_MODIFY_PANEL"));
    }
    // Damage exactly equal to the health kills, and changes nothing else.
    Lab().m_RadiationDamage[0] = 10;
    modifier.Shoot(0);
    // The fatal shot leaves the stored health at 10, while the bar is drawn at 0. The two differ
    // from here on, so the bar cannot be used to read the patient's health.
    EXPECT_EQ(patient->m_RadiationTolerance, 10u);
    EXPECT_TRUE(modifier.IsDying());
    EXPECT_EQ(health->GetValue(), 0.0f);
    EXPECT_EQ(Narrow(modifier.GetMessage()), Key("&WARNING_DINO_KILLED_BY_MUTATION"));
    // The same wait that ends a reaction turns dying into dead. The panel is unlocked again, but
    // the back button and the beam stay off.
    modifier.Update(2.0f);
    EXPECT_TRUE(modifier.IsDead());
    EXPECT_TRUE(Enabled("LAB_MODIFY_PANEL"));
    EXPECT_FALSE(Enabled("MODIFY_BACK"));
    EXPECT_FALSE(Enabled("MODIFY_BEAM1"));
    // The dead patient can only leave the laboratory (no more paid shots).
    const std::int32_t paid = Finance().m_LaboratoryCount;
    modifier.Shoot(0);
    // Refused for a dead patient, so the state stays active instead of naming the menu as its
    // successor.
    modifier.BackToMenu();
    EXPECT_TRUE(modifier.IsActive());
    EXPECT_EQ(Finance().m_LaboratoryCount, paid);
    // LeaveLaboratory goes to the state stored here, so it has to be set before the call.
    m_Lab.m_ReturnState = pvwSTATE_NEUTRAL;
    modifier.LeaveLaboratory();
    EXPECT_EQ(modifier.GetNextID(), pvwSTATE_NEUTRAL);
    EXPECT_EQ(Lab().GetMutationPatient(), nullptr);

    // A patient with no health left dies with a beam of no damage.
    Lab().SetMutationPatient(patient);
    patient->m_RadiationTolerance = 0;
    // Damage 0 against health 0 still counts as damage at least equal to the health, so the shot
    // kills.
    Lab().m_RadiationDamage[0] = 0;
    modifier.Enter();
    modifier.Shoot(0);
    EXPECT_TRUE(modifier.IsDying());

    // The beams follow the laboratory's strength; the sound follows the beam.
    Lab().m_MutationBeamMaxStrength[3] = 2;
    modifier.Enter();
    EXPECT_TRUE(Enabled("MODIFY_BEAM2"));
    EXPECT_FALSE(Enabled("MODIFY_BEAM3"));
    EXPECT_EQ(lvwStateLabModifier::BeamSound(0, 32767), 1);
    // For the middle beam the sound changes at the very top of the range: 32766 still gives 2 and
    // 32767 gives 3.
    EXPECT_EQ(lvwStateLabModifier::BeamSound(1, 32766), 2);
    EXPECT_EQ(lvwStateLabModifier::BeamSound(1, 32767), 3);
    EXPECT_EQ(lvwStateLabModifier::BeamSound(2, 32767), 5);
}

TEST_F(LabScreensTest, TheMenuChoosesThePatientsAndTheFridgeShowsItsSlots)
{
    saDinosaur* left = AddDinosaur("Rex");
    saDinosaur* right = AddDinosaur("Trike");
    lvwStateLabMenu menu(&m_Park, &m_Lab, lvwATTRIBUTE_RANGE_FILE, pvwSTATE_FENCE_INSERTION);
    menu.Enter();
    // With neither side filled the check refuses and the menu stays active, showing the reason.
    menu.CheckBreeding();
    EXPECT_TRUE(menu.IsActive());
    EXPECT_EQ(Narrow(menu.GetMessage()), Key("&WARNING_TWO_DINOSAURS_REQUIRED"));
    menu.Pick(left);
    menu.Pick(left);
    EXPECT_EQ(menu.GetPatient(lvwStateLabMenu::SIDE_RIGHT), nullptr) << "a patient is not picked twice";
    menu.SelectSide(lvwStateLabMenu::SIDE_RIGHT);
    menu.Pick(right);
    // Both set: mutation takes the selected side's.
    menu.CheckMutation();
    // Both sides hold a dinosaur here, so the result shows that the selected side decides and not
    // the first one filled.
    EXPECT_EQ(Lab().GetMutationPatient(), right);
    EXPECT_EQ(menu.GetNextID(), pvwSTATE_LAB_MODIFY);
    EXPECT_EQ(m_Lab.m_CurrentOperation, lvwOPERATION_MUTATION);
    // Back from the operation: the patients and the side are kept.
    menu.Enter();
    EXPECT_EQ(menu.GetPatient(lvwStateLabMenu::SIDE_LEFT), left);
    EXPECT_EQ(menu.GetSelectedSide(), lvwStateLabMenu::SIDE_RIGHT);
    menu.OpenFridge();
    // A visit to the fridge does not count as an operation, so the last one remains in the shared
    // context.
    EXPECT_EQ(m_Lab.m_CurrentOperation, lvwOPERATION_MUTATION);
    // Cancel forgets everything.
    menu.Enter();
    menu.Cancel();
    // Resetting the operation goes with dropping the patients: the Enter that follows finds the
    // left side empty, while after the mutation it found it filled.
    EXPECT_EQ(m_Lab.m_CurrentOperation, lvwOPERATION_NONE);
    EXPECT_EQ(Lab().GetMutationPatient(), nullptr);
    menu.Enter();
    EXPECT_EQ(menu.GetPatient(lvwStateLabMenu::SIDE_LEFT), nullptr);

    // A fridge of three slots, one egg: buttons 1-3 shown, only the egg's
    // enabled; selecting it enables placing, selling only when allowed.
    Lab().GetFridge().Resize(3);
    Lab().GetFridge().StoreEgg(left->m_Genotype, "Dino");
    lvwStateLabFridge fridge(&m_Park, &m_Lab, lvwATTRIBUTE_RANGE_FILE, pvwSTATE_FENCE_INSERTION);
    for (std::uint8_t allowed : {1, 0}) {
        // The permission is set before Enter, and the same egg is looked at once with the sale
        // allowed and once without.
        m_Lab.m_bEggSaleAllowed = allowed;
        fridge.Enter();
        EXPECT_EQ(fridge.GetSelectedSlot(), -1);
        // The screen has more buttons than the fridge has slots: 0 to 2 are visible, 3 to 7
        // hidden, and only 0 holds an egg and can be pressed.
        for (std::int32_t i = 0; i < 8; ++i) {
            EXPECT_EQ(fridge.GetSlotButton(i)->IsVisible(), i < 3) << i;
            EXPECT_EQ(fridge.GetSlotButton(i)->IsEnabled(), i == 0) << i;
        }
        EXPECT_FALSE(Enabled("FRIDGE_FENCE"));
        fridge.SelectSlot(1);
        EXPECT_EQ(fridge.GetSelectedSlot(), -1) << "an empty slot is not selected";
        fridge.SelectSlot(0);
        EXPECT_EQ(fridge.GetSelectedSlot(), 0);
        EXPECT_EQ(Text("FRIDGE_EGG_NAME"), Key("&LAB_FRIDGE_EGG_1"));
        EXPECT_TRUE(Enabled("FRIDGE_FENCE"));
        EXPECT_EQ(Enabled("FRIDGE_KILL"), allowed != 0);
        fridge.Exit();
    }
    // Sold: the slot is free, nothing selected.
    m_Lab.m_bEggSaleAllowed = 1;
    fridge.Enter();
    fridge.SelectSlot(0);
    fridge.Sell();
    EXPECT_EQ(Lab().GetFridge().GetSlot(0)->m_Free, 1);
    EXPECT_EQ(fridge.GetSelectedSlot(), -1);
    // The button goes off along with the slot it stands for, so the sold egg cannot be selected
    // again.
    EXPECT_FALSE(fridge.GetSlotButton(0)->IsEnabled());
    EXPECT_FALSE(Enabled("FRIDGE_KILL"));
}

TEST_F(LabScreensTest, TheLaboratoryPicturesLieInsideTheirFile)
{
    // A control of its own, loaded from the same file, reads the picture records without going
    // through the widgets.
    koGraphicCtrl graphics;
    ASSERT_TRUE(graphics.Load("DATA\\overlay\\ParkGraphicDB.ini"));
    // The background and sixteen allele pictures, numbered from 0, make seventeen names.
    std::vector<std::string> names = {"LAB_BACKGROUND"};
    for (int allele = 0; allele < 16; ++allele)
        names.push_back("LAB_BREED_ALLELE_" + std::to_string(allele));
    for (const std::string& name : names) {
        const koGraphicRecord* record = graphics.GetGraphic(graphics.FindGraphic(name.c_str()));
        // Stops at a missing record, since the lines below read through the pointer.
        ASSERT_NE(record, nullptr) << name;
        std::ifstream file(record->m_FileName.GetText(), std::ios::binary);
        unsigned char header[18] = {};
        ASSERT_TRUE(file.read(reinterpret_cast<char*>(header), sizeof header)) << record->m_FileName.GetText();
        // The file starts with the 18-byte TGA header, which holds width and height as 16-bit
        // numbers with the low byte first. Bytes 0x20 and 0x03 give 0x20 + 0x300 = 800.
        const int width = header[12] | header[13] << 8, height = header[14] | header[15] << 8;
        const koGraphicRect r = koGraphicCtrl::ComputeFrameRect(*record, 0, static_cast<std::uint32_t>(width));
        // Right and bottom edges may touch the picture's border but not pass it; a rectangle
        // beyond it would ask for pixels the file does not have.
        EXPECT_LE(r.x + r.width, width) << name;
        EXPECT_LE(r.y + r.height, height) << name;
    }
    // Each screen's background widget names the picture.
    for (const char* background : {"LAB_MAIN_BACKGROUND", "LAB_BREED_BACKGROUND", "LAB_MODIFY_BACKGROUND",
                                   "LAB_CLONE_BACKGROUND", "LAB_FRIDGE_BACKGROUND"}) {
        koWidget* widget = Find(background);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->GetLook().HasGraphic()) << background;
    }
}
