/*
 * Runs the breeding screen: it has the laboratory combine the two parents, shows the offspring in
 * a preview, lets the player swap allele pairs and turns the paid result into an egg. The
 * offspring lives in the laboratory and its workbench, not here: a choice is written to the
 * workbench, committed, and the screen is then redrawn from the result. Validating pays and shows
 * the egg, which locks the gene panels and opens the ways to an enclosure or the fridge. Whether
 * an egg exists is read from a widget's visibility, so Enter settles that widget on each visit.
 * Widgets find their way back through bound objects, either the state itself or a small record
 * inside it.
 */
#include "VIEW/Src/LabView/lvwStateLabBreeder.h"

#include <cstdio>

#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saLabWorkbench.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spFridge.h"
#include "SIMU/Src/SimuPark/spLaboratory.h"
#include "VIEW/Src/BaseView/bvwAttributePanel.h"
#include "VIEW/Src/BaseView/bvwDinoRenderView.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "core/krErrorRegistry.h"
#include "overlay_widget/koGraphicCtrl.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetGroupBox.h"

namespace {

// Indexed by gene number, so the order has to match the gene numbering of the workbench. The stems
// are parts of widget names: gene 0 gives BREED_HEAD_TYPE_VARIATION_1 and
// BREED_GENE_HEAD_TYPE_FLAG. A gene added without a stem would leave a null pointer here, which
// the constructor would pass to %s.
const char* const kStems[saGENE_COUNT] = {"HEAD_TYPE",
                                          "ARMS_TYPE",
                                          "BODY_TYPE",
                                          "TAIL_TYPE",
                                          "ADORN_HEAD_PLACEMENT",
                                          "ADORN_HEAD_TYPE",
                                          "ADORN_BODY_PLACEMENT",
                                          "ADORN_BODY_TYPE",
                                          "ADORN_TAIL_PLACEMENT",
                                          "ADORN_TAIL_TYPE",
                                          "SKIN_TYPE",
                                          "SKIN_SUBTYPE",
                                          "CARAPACE_TYPE",
                                          "CARAPACE_SUBTYPE",
                                          "DIET",
                                          "AGGRESSIVENESS",
                                          "STAMINA",
                                          "COURAGE"};

// Switch i here and panel i in the next table belong to the same page; m_Page selects from both,
// so the two lists keep one order.
const char* const kSwitches[lvwStateLabBreeder::kPages] = {"BREED_SWITCH_PHYSICAL", "BREED_SWITCH_ADORNMENT",
                                                           "BREED_SWITCH_TEXTURE", "BREED_SWITCH_GENERAL"};
const char* const kPanels[lvwStateLabBreeder::kPages] = {"BREED_GENE_PHYSICAL_PANEL", "BREED_GENE_ADORNMENT_PANEL",
                                                         "BREED_GENE_TEXTURE_PANEL", "BREED_GENE_GENERAL_PANEL"};

// Fits only widgets bound to the state itself. Variation and page buttons are bound to their own
// records, and this cast would misread those.
lvwStateLabBreeder* StateOf(const koWidget* widget) { return static_cast<lvwStateLabBreeder*>(bvwBoundObject(widget)); }

// Presses the button inside its group box, without events.
void Press(koWidget* button)
{
    // The kind is checked first because the casts below are unchecked.
    if (!button || button->GetKind() != koKIND_BUTTON)
        return;
    koWidget* parent = button->GetParentWidget();
    // In a group the box makes the selection, so that the button pressed before is released; a
    // button outside a group just has its own state set.
    if (parent && parent->GetKind() == koKIND_GROUP)
        static_cast<koWidgetGroupBox*>(parent)->SelectButton(static_cast<koWidgetButton*>(button));
    else
        static_cast<koWidgetButton*>(button)->SetStateQuiet(koBUTTON_DOWN);
}

// Looks the icon up by name, so allele 7 uses the graphic LAB_BREED_ALLELE_7, and loads its
// texture so that OnDrawIcons can work from the index alone. Answers -1 without a graphics
// controller; a negative index from a failed look-up is handed back with nothing loaded.
std::int32_t AlleleGraphic(std::int32_t allele)
{
    koGraphicCtrl* graphics = koOverlayWidgetInternalCtrl::GetGraphicCtrl();
    if (!graphics)
        return -1;
    char name[48];
    std::snprintf(name, sizeof name, "LAB_BREED_ALLELE_%d", static_cast<int>(allele));
    const int index = graphics->FindGraphic(name);
    if (index >= 0)
        graphics->LoadGraphicTexture(index);
    return index;
}

} // namespace

const char* lvwStateLabBreeder::GeneStem(std::int32_t gene)
{
    // A gene outside the table gives an empty string, not null, so the answer can be printed
    // without a check.
    return gene >= 0 && gene < saGENE_COUNT ? kStems[gene] : "";
}

lvwStateLabBreeder::lvwStateLabBreeder(pvwParkContext* park, pvwLabContext* lab, const char* rangesPath,
                                       std::int32_t placementState)
    : lvwStateLab(pvwSTATE_LAB_BREED, "LAB_BREED", park, lab, placementState)
{
    // No object is given for these six buttons, so Bind ties them to this state, which is what
    // StateOf expects.
    Bind("BREED_EXIT", &OnExit);
    Bind("BREED_BACK", &OnBack);
    Bind("BREED_FENCE", &OnFence);
    Bind("BREED_FRIDGE", &OnFridge);
    Bind("VALIDATE_BREED", &OnValidate);
    Bind("BREED_GENE_REVERT", &OnRevert);
    char name[96];
    // Each variation button is bound to the address of its own record, so the records are array
    // members that stay in place as long as the state lives. Widget names count from 1 and the
    // index from 0: gene 14 with j = 2 is BREED_DIET_VARIATION_3.
    for (std::int32_t gene = 0; gene < saGENE_COUNT; ++gene) {
        for (std::int32_t j = 0; j < kVariations; ++j) {
            lvwBreedVariation& record = m_Records[gene][j];
            record.m_pOwner = this;
            record.m_Gene = gene;
            record.m_Variation = j;
            std::snprintf(name, sizeof name, "BREED_%s_VARIATION_%d", kStems[gene], static_cast<int>(j + 1));
            m_pVariations[gene][j] = Bind(name, nullptr, &OnVariationEvent, nullptr, &record);
        }
        std::snprintf(name, sizeof name, "BREED_GENE_%s_FLAG", kStems[gene]);
        m_pFlags[gene] = Find(name);
    }
    m_pSelector = Find("BREED_GENE_SELECTION_PANEL");
    for (std::int32_t i = 0; i < kPages; ++i) {
        m_Switches[i].m_pOwner = this;
        m_Switches[i].m_Page = i;
        m_pSwitchButtons[i] = Bind(kSwitches[i], nullptr, &OnSwitchEvent, nullptr, &m_Switches[i]);
        m_pPagePanels[i] = Find(kPanels[i]);
    }
    BindCenter("LAB_BREED_CENTER", "LAB_BREED_BACKGROUND");
    // Without a park the panel and the preview are still created, with null pointers for world and
    // simulation, so the other methods can use m_pAttributes and m_pPreview without a null check.
    pwdWorldManager* world = park ? park->m_pWorld : nullptr;
    m_pAttributes = new bvwAttributePanel(park ? park->m_pSimulation : nullptr, world);
    SetUpAttributes(*m_pAttributes, "BREED_ATTRIBUTES_", "BREED_DINO_PRICE", rangesPath);
    m_pPreview = new bvwDinoRenderView(world, "OFFSPRING_RENDER_VIEW", "OFFSPRING_OFF_PANEL");
}

lvwStateLabBreeder::~lvwStateLabBreeder()
{
    delete m_pAttributes;
    delete m_pPreview;
    // The bindings hold addresses inside this object, so records, page switches and portraits are
    // unbound before the members go; a widget used afterwards would otherwise reach freed memory.
    for (auto& row : m_Records)
        for (lvwBreedVariation& record : row)
            bvwUnbindObject(&record);
    for (PageSwitch& page : m_Switches)
        bvwUnbindObject(&page);
    for (kgRenderTextureID& portrait : m_Portraits)
        bvwUnbindObject(&portrait);
}

// The egg widget's visibility is the screen's only record of an egg, and a missing widget means no
// egg. Validate, SendToFence, StoreInFridge and, through HoldsEgg, the discard question depend on
// it, so showing or hiding BREED_EGG anywhere changes what the player may do.
bool lvwStateLabBreeder::HasEgg() const
{
    const koWidget* egg = Find("BREED_EGG");
    return egg && egg->IsVisible();
}

void lvwStateLabBreeder::Enter()
{
    lvwStateLab::Enter();
    OpenCenter();
    spLaboratory* lab = Laboratory();
    const saDinosaur* first = lab ? lab->GetFirstParent() : nullptr;
    const saDinosaur* second = lab ? lab->GetSecondParent() : nullptr;
    SetWide(Find("BREED_FATHER_NAME"), first ? first->m_Name : krStringW());
    SetWide(Find("BREED_MOTHER_NAME"), second ? second->m_Name : krStringW());
    ShowPortrait(first, m_Portraits[0], Find("BREED_FATHER_SNAPSHOT"));
    ShowPortrait(second, m_Portraits[1], Find("BREED_MOTHER_SNAPSHOT"));

    if (TakeWaitingEgg()) {
        // Back from FENCE_INSERTION without placing: the same egg.
        ShowEgg();
    } else {
        // A fresh start: the gene panels are open, the egg is hidden so that Validate can charge
        // again, and the two ways out stay closed until ShowEgg opens them.
        Enable(Find("VALIDATE_BREED"), true);
        Enable(Find("BREED_MANIPULATION_PANEL"), true);
        Enable(Find("BREED_GENE_MONITOR_PANEL"), true);
        Show(Find("BREED_EGG"), false);
        SetWide(Find("BREED_EGG_NAME"), krStringW());
        Enable(Find("BREED_FENCE"), false);
        Enable(Find("BREED_FRIDGE"), false);
        // Draws a new offspring. This is left out when an egg comes back, because a new cross
        // would replace the result the player has already paid for.
        if (lab)
            lab->CombineParents();
    }
    ShowResult();
    // RefreshVariations enables every button that has an option and RefreshCounter then disables
    // those the limit forbids, so the counter has to come second, here and after each change.
    RefreshVariations();
    m_Page = 0;
    ShowPage();
    RefreshCounter();
    RefreshBudget();
}

void lvwStateLabBreeder::Exit()
{
    CloseCenter();
    // The panel describes the preview's dinosaur, so it is hidden before the preview is cleared.
    m_pAttributes->Hide();
    m_pPreview->Clear();
    lvwStateLab::Exit();
}

void lvwStateLabBreeder::Update(float time) { m_pPreview->Update(time); }

// The attribute panel describes the dinosaur the preview made from the result genotype, not a
// resident of the park. If the preview can't show one, or there is no laboratory, the panel is
// hidden rather than left with an earlier offspring's figures.
void lvwStateLabBreeder::ShowResult()
{
    spLaboratory* lab = Laboratory();
    if (lab && m_pPreview->Show(lab->GetResultGenotype()))
        m_pAttributes->Show(m_pPreview->GetDinosaur());
    else
        m_pAttributes->Hide();
}

// Gives option j of each gene to button j. Buttons past the option count are hidden and lose their
// icons and draw callback: a gene with 2 options uses buttons 0 and 1 and hides 2 and 3.
void lvwStateLabBreeder::RefreshVariations()
{
    spLaboratory* lab = Laboratory();
    if (!lab)
        return;
    saLabWorkbench& bench = lab->GetWorkbench();
    for (std::int32_t gene = 0; gene < saGENE_COUNT; ++gene) {
        const std::int32_t n = bench.GetAlleleCount(gene);
        for (std::int32_t j = 0; j < kVariations; ++j) {
            koWidget* button = m_pVariations[gene][j];
            if (!button)
                continue;
            lvwBreedVariation& record = m_Records[gene][j];
            koWidgetCallbacks* callbacks = button->CreateCallbacks();
            if (j < n) {
                button->ShowAndEnable(true);
                const saGene& pair = bench.GetOption(gene, j);
                record.m_FirstGraphic = AlleleGraphic(pair.m_AlleleA);
                record.m_SecondGraphic = AlleleGraphic(pair.m_AlleleB);
                if (callbacks)
                    callbacks->OnDraw = &OnDrawIcons;
            } else {
                button->ShowAndEnable(false);
                record.m_FirstGraphic = record.m_SecondGraphic = -1;
                if (callbacks)
                    callbacks->OnDraw = nullptr;
            }
        }
        // Marks the workbench's choice on the buttons. The press has to be quiet: an event would
        // reach ChooseVariation, which calls this method again.
        const std::int32_t chosen = bench.GetSelectedAllele(gene);
        if (chosen >= 0 && chosen < kVariations)
            Press(m_pVariations[gene][chosen]);
    }
}

void lvwStateLabBreeder::OnDrawIcons(koWidget* widget)
{
    const auto* record = static_cast<const lvwBreedVariation*>(bvwBoundObject(widget));
    koGraphicCtrl* graphics = koOverlayWidgetInternalCtrl::GetGraphicCtrl();
    if (!record || !graphics)
        return;
    // The two alleles of the pair sit side by side, their left edges 12 units apart: on a button
    // at x 100, y 50 the icons start at x 105 and 117, both at y 55.
    const float z = widget->GetZPriority() - 0.001f;
    const float offsets[2] = {5.0f, 17.0f};
    const std::int32_t icons[2] = {record->m_FirstGraphic, record->m_SecondGraphic};
    for (int k = 0; k < 2; ++k) {
        const koGraphicRecord* icon = graphics->GetGraphic(icons[k]);
        if (!icon)
            continue;
        // Each icon at its own frame's size (both allele graphics are
        // usually the same size, but nothing requires it).
        const koGraphicRect destination{widget->GetX() + offsets[k], widget->GetY() + 5.0f,
                                        static_cast<float>(icon->m_Width), static_cast<float>(icon->m_Height)};
        graphics->DrawGraphic(destination, z, icons[k], false, 0);
    }
}

void lvwStateLabBreeder::RefreshCounter()
{
    spLaboratory* lab = Laboratory();
    if (!lab)
        return;
    saLabWorkbench& bench = lab->GetWorkbench();
    const auto m = static_cast<std::uint32_t>(bench.CountChanges());
    // A level past the end of the table gives a limit of 0, so no unchanged gene can be altered. A
    // negative level ends there too, since the cast turns it into a huge index.
    const auto level = static_cast<std::size_t>(lab->GetLevel(spLAB_GENE_MODIFICATION));
    const std::uint32_t limit = level < lab->m_MaxGeneModifications.size()
                                    ? static_cast<std::uint32_t>(lab->m_MaxGeneModifications[level])
                                    : 0u;
    if (koWidget* stats = Find("BREED_GENE_MODIFICATION_STATS")) {
        char text[48];
        std::snprintf(text, sizeof text, "%d/%d", static_cast<int>(m), static_cast<int>(limit));
        const krStringW wide = NarrowToWide(krString(text));
        stats->SetText(&wide);
    }
    // A gene counts as changed when its selected option differs from the drawn one. At the limit
    // only changed genes stay open: with limit 2 and two changed genes the others are disabled,
    // and putting one back to its drawn pair lowers the count to 1 and opens them again.
    for (std::int32_t gene = 0; gene < saGENE_COUNT; ++gene) {
        const bool changed = bench.GetSelectedAllele(gene) != bench.GetDrawnAllele(gene);
        Show(m_pFlags[gene], changed);
        const std::int32_t n = bench.GetAlleleCount(gene);
        for (std::int32_t j = 0; j < kVariations && j < n; ++j)
            Enable(m_pVariations[gene][j], m < limit || changed);
    }
}

void lvwStateLabBreeder::RefreshBudget()
{
    SetNumber(Find("BREED_TOTAL_BUDGET"), Balance());
    spLaboratory* lab = Laboratory();
    SetNumber(Find("BREED_COST"), lab ? static_cast<std::uint32_t>(lab->GetModificationCost()) : 0u);
}

// Brings switches and panels in line with m_Page, leaving just that page's panel open. The quiet
// press keeps this from coming back through SwitchPage.
void lvwStateLabBreeder::ShowPage()
{
    if (m_Page >= 0 && m_Page < kPages)
        Press(m_pSwitchButtons[m_Page]);
    for (std::int32_t i = 0; i < kPages; ++i)
        ShowAndEnable(m_pPagePanels[i], i == m_Page);
}

// Carries a click through to the offspring. The option is set on the workbench and committed
// before anything is redrawn, because the preview and the cost are read from the laboratory. A
// gene or option out of range changes nothing and makes no sound.
void lvwStateLabBreeder::ChooseVariation(std::int32_t gene, std::int32_t variation)
{
    spLaboratory* lab = Laboratory();
    if (!lab || gene < 0 || gene >= saGENE_COUNT || variation < 0 ||
        variation >= lab->GetWorkbench().GetAlleleCount(gene))
        return;
    lab->GetWorkbench().SetSelectedAllele(gene, variation);
    lab->CommitAlleleEdits();
    ShowResult();
    Play("clic#5");
    RefreshVariations();
    RefreshCounter();
    RefreshBudget();
}

// Returns to the drawn pairs by the same path as a single choice: reset, commit, redraw. The open
// page stays as it was.
void lvwStateLabBreeder::Revert()
{
    spLaboratory* lab = Laboratory();
    if (!lab)
        return;
    lab->GetWorkbench().ResetChoice();
    lab->CommitAlleleEdits();
    ShowResult();
    Play("clic#3");
    RefreshVariations();
    ShowPage();
    RefreshBudget();
    RefreshCounter();
}

void lvwStateLabBreeder::SwitchPage(std::int32_t page)
{
    if (page < 0 || page >= kPages)
        return;
    m_Page = page;
    ShowPage();
    Play("clic#3");
}

void lvwStateLabBreeder::Validate()
{
    spLaboratory* lab = Laboratory();
    spFinance* finance = Finance();
    // An egg on show is already paid for, so a second click must not charge again.
    if (!lab || !finance || HasEgg())
        return;
    const std::int32_t cost = lab->GetModificationCost();
    // HasMoney shows the shortage message itself. The cost is read once, so the amount checked is
    // the amount paid.
    if (!HasMoney(cost))
        return;
    finance->PayLaboratory(cost);
    ShowEgg();
}

// Enter calls this too, for an egg that comes back unplaced, so payment belongs in Validate and
// not here. The budget is redrawn because Validate has just paid.
void lvwStateLabBreeder::ShowEgg()
{
    Enable(Find("VALIDATE_BREED"), false);
    Enable(Find("BREED_MANIPULATION_PANEL"), false);
    Enable(Find("BREED_GENE_MONITOR_PANEL"), false);
    Show(Find("BREED_EGG"), true);
    Enable(Find("BREED_FENCE"), true);
    Enable(Find("BREED_FRIDGE"), true);
    RefreshBudget();
    Play("mixer");
}

// Leaves the egg widget as it is; on the way back Enter decides through TakeWaitingEgg whether the
// egg is offered again.
void lvwStateLabBreeder::SendToFence()
{
    spLaboratory* lab = Laboratory();
    if (!HasEgg() || !lab || !m_pLab)
        return;
    SendEgg(&lab->GetResultGenotype(), -1);
    Play("clic#3");
}

// With a full fridge the egg stays on the screen and a warning is reported. The click sounds in
// either case, even without an egg.
void lvwStateLabBreeder::StoreInFridge()
{
    spLaboratory* lab = Laboratory();
    if (HasEgg() && lab) {
        if (lab->GetFridge().IsFull()) {
            krREPORT(krERR_WARNING, "Fridge is full");
        } else {
            lab->GetFridge().StoreEgg(lab->GetResultGenotype(), lvwEGG_NAME);
            Leave(pvwSTATE_LAB_FRIDGE);
        }
    }
    Play("clic#3");
}

// Runs once the question about the egg is settled, or at once without an egg. An egg left waiting
// would make the next Enter show it instead of drawing a new offspring, so it is dropped first, as
// in DoBack.
void lvwStateLabBreeder::DoLeave()
{
    DropWaitingEgg();
    ExitLaboratory();
}

void lvwStateLabBreeder::DoBack()
{
    DropWaitingEgg();
    Leave(pvwSTATE_LAB_MENU);
}

void lvwStateLabBreeder::LeaveLaboratory() { LeaveAskingAboutEgg(); }

void lvwStateLabBreeder::BackToMenu() { BackAskingAboutEgg(); }

// This handler and the five after it pass button 0 on to the matching action; other buttons, and
// widgets with no bound state, are ignored.
void lvwStateLabBreeder::OnExit(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (lvwStateLabBreeder* state = StateOf(widget); state && button == 0)
        state->LeaveLaboratory();
}

void lvwStateLabBreeder::OnBack(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (lvwStateLabBreeder* state = StateOf(widget); state && button == 0)
        state->BackToMenu();
}

void lvwStateLabBreeder::OnFence(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (lvwStateLabBreeder* state = StateOf(widget); state && button == 0)
        state->SendToFence();
}

void lvwStateLabBreeder::OnFridge(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (lvwStateLabBreeder* state = StateOf(widget); state && button == 0)
        state->StoreInFridge();
}

void lvwStateLabBreeder::OnValidate(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (lvwStateLabBreeder* state = StateOf(widget); state && button == 0)
        state->Validate();
}

void lvwStateLabBreeder::OnRevert(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (lvwStateLabBreeder* state = StateOf(widget); state && button == 0)
        state->Revert();
}

void lvwStateLabBreeder::OnVariationEvent(koWidget* widget, int code, koEventArg a, koEventArg, koEventArg, koEventArg)
{
    // Only the press: the group box puts the other buttons back to normal.
    const auto* record = static_cast<const lvwBreedVariation*>(bvwBoundObject(widget));
    if (record && record->m_pOwner && code == koEV_BUTTON_STATE && a == koBUTTON_DOWN)
        record->m_pOwner->ChooseVariation(record->m_Gene, record->m_Variation);
}

void lvwStateLabBreeder::OnSwitchEvent(koWidget* widget, int code, koEventArg a, koEventArg, koEventArg, koEventArg)
{
    // A release has the same event code with another state value; letting it through would reopen
    // the page the player is leaving.
    const auto* page = static_cast<const PageSwitch*>(bvwBoundObject(widget));
    if (page && page->m_pOwner && code == koEV_BUTTON_STATE && a == koBUTTON_DOWN)
        page->m_pOwner->SwitchPage(page->m_Page);
}
