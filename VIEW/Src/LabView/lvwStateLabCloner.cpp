/*
 * Runs the cloning screen: the player pays for an attempt that may fail, and a success gives an
 * egg with the patient's genotype. TryClone checks the money, pays and asks the laboratory for the
 * outcome; ShowEgg then raises the egg flag and opens the ways to an enclosure or the fridge. The
 * egg is the pair m_bEgg and m_Egg, which outlasts Exit so that Enter can show it again when it
 * comes back unplaced. The patient is not kept here but asked from the laboratory each time.
 */
#include "VIEW/Src/LabView/lvwStateLabCloner.h"

#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spFridge.h"
#include "SIMU/Src/SimuPark/spLaboratory.h"
#include "VIEW/Src/BaseView/bvwAttributePanel.h"
#include "VIEW/Src/BaseView/bvwDinoRenderView.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "core/krErrorRegistry.h"
#include "overlay_widget/koWidget.h"

namespace {

lvwStateLabCloner* ClonerOf(const koWidget* widget) { return static_cast<lvwStateLabCloner*>(bvwBoundObject(widget)); }

} // namespace

lvwStateLabCloner::lvwStateLabCloner(pvwParkContext* park, pvwLabContext* lab, const char* rangesPath,
                                     std::int32_t placementState)
    : lvwStateLab(pvwSTATE_LAB_CLONE, "LAB_CLONE", park, lab, placementState)
{
    // The trigger alone gets a hover handler, which shows the price while the pointer is over it.
    Bind("CLONE_TRIGGER", &OnTrigger, nullptr, &OnTriggerHover);
    Bind("CLONE_EXIT", &OnExit);
    Bind("CLONE_BACK", &OnBack);
    Bind("CLONE_FENCE", &OnFence);
    Bind("CLONE_FRIDGE", &OnFridge);
    BindCenter("LAB_CLONE_CENTER", "LAB_CLONE_BACKGROUND");
    pwdWorldManager* world = park ? park->m_pWorld : nullptr;
    m_pAttributes = new bvwAttributePanel(park ? park->m_pSimulation : nullptr, world);
    SetUpAttributes(*m_pAttributes, "CLONE_ATTRIBUTES_", "CLONE_DINO_PRICE", rangesPath);
    m_pPreview = new bvwDinoRenderView(world, "CLONE_OFFSPRING_VIEW", "CLONE_OFF_PANEL");
}

lvwStateLabCloner::~lvwStateLabCloner()
{
    // The snapshot widget may still refer to this member, so the binding is removed before the
    // member goes.
    bvwUnbindObject(&m_Portrait);
    delete m_pPreview;
    delete m_pAttributes;
}

// Null without a laboratory, so callers check the answer before using it.
saDinosaur* lvwStateLabCloner::Patient() const
{
    spLaboratory* lab = Laboratory();
    return lab ? lab->GetCloneSource() : nullptr;
}

void lvwStateLabCloner::Enter()
{
    lvwStateLab::Enter();
    OpenCenter();
    saDinosaur* patient = Patient();
    SetWide(Find("CLONE_FATHER_NAME"), patient ? patient->m_Name : krStringW());
    ShowPortrait(patient, m_Portrait, Find("CLONE_FATHER_SNAPSHOT"));
    SetNumber(Find("CLONE_TOTAL_BUDGET"), Balance());
    // Back from FENCE_INSERTION without placing: the same egg. An egg this
    // screen made before and that was placed or stored is no longer offered.
    const bool waited = TakeWaitingEgg();
    if (waited && m_bEgg) {
        ShowEgg();
        return;
    }
    // Forgets any older egg; with the flag still set TryClone would refuse each new attempt.
    m_bEgg = 0;
    Enable(Find("CLONE_FENCE"), false);
    Enable(Find("CLONE_FRIDGE"), false);
    Enable(Find("CLONE_TRIGGER"), true);
    Enable(Find("CLONE_BACK"), true);
    Enable(Find("CLONE_EXIT"), true);
    m_pAttributes->Hide();
}

void lvwStateLabCloner::Exit()
{
    // The egg flag and genotype are left alone here, since Enter needs both when the player
    // returns without placing the egg.
    CloseCenter();
    m_pPreview->Clear();
    m_pAttributes->Hide();
    lvwStateLab::Exit();
}

void lvwStateLabCloner::Update(float time)
{
    if (m_bEgg)
        m_pPreview->Update(time);
}

void lvwStateLabCloner::ShowPrice(bool on)
{
    spLaboratory* lab = Laboratory();
    koWidget* cost = Find("CLONE_COST");
    if (on && lab)
        SetNumber(cost, lab->m_CloningPrice);
    else
        SetWide(cost, krStringW());
}

void lvwStateLabCloner::TryClone()
{
    spLaboratory* lab = Laboratory();
    spFinance* finance = Finance();
    saDinosaur* patient = Patient();
    // An egg in hand blocks another attempt, so it can't be overwritten or paid for twice.
    if (lab && finance && patient && !m_bEgg) {
        const std::int32_t price = lab->m_CloningPrice;
        if (HasMoney(price)) {
            // Payment comes before the outcome, so a failure costs the full price: a balance of
            // 500 and a price of 200 leave 300 either way. After a failure the trigger stays
            // enabled for another try.
            finance->PayLaboratory(price);
            SetNumber(Find("CLONE_TOTAL_BUDGET"), Balance());
            if (lab->CloneSucceeds()) {
                // The egg gets its own genotype, which SendToFence and StoreInFridge use without
                // going back to the patient.
                m_Egg.Copy(patient->m_Genotype);
                ShowEgg();
            } else {
                ShowMessage("&WARNING_CLONING_FAILED");
            }
        }
    }
    Play("clonage");
}

// Serves a new clone and one that came back unplaced, so it neither pays nor copies; m_Egg must be
// filled before the call.
void lvwStateLabCloner::ShowEgg()
{
    m_bEgg = 1;
    Enable(Find("CLONE_TRIGGER"), false);
    Enable(Find("CLONE_FENCE"), true);
    Enable(Find("CLONE_FRIDGE"), true);
    m_pPreview->Show(m_Egg);
    // The patient's own attributes (the egg is its exact copy).
    if (saDinosaur* patient = Patient())
        m_pAttributes->Show(patient);
}

void lvwStateLabCloner::SendToFence()
{
    if (!m_bEgg || !m_pLab)
        return;
    SendEgg(&m_Egg, -1);
    Play("clic#3");
}

void lvwStateLabCloner::StoreInFridge()
{
    spLaboratory* lab = Laboratory();
    if (m_bEgg && lab) {
        // A full fridge leaves the egg and its flag as they are, so the player can still send it
        // to an enclosure.
        if (lab->GetFridge().IsFull()) {
            krREPORT(krERR_WARNING, "Fridge is full");
        } else {
            lab->GetFridge().StoreEgg(m_Egg, lvwEGG_NAME);
            m_bEgg = 0;
            Leave(pvwSTATE_LAB_FRIDGE);
        }
    }
    Play("clic#3");
}

void lvwStateLabCloner::DoLeave()
{
    // The flag and the waiting egg are separate records of the same egg, so both are cleared, here
    // and in DoBack.
    m_bEgg = 0;
    DropWaitingEgg();
    ExitLaboratory();
}

void lvwStateLabCloner::DoBack()
{
    m_bEgg = 0;
    DropWaitingEgg();
    Leave(pvwSTATE_LAB_MENU);
}

void lvwStateLabCloner::LeaveLaboratory() { LeaveAskingAboutEgg(); }

void lvwStateLabCloner::BackToMenu() { BackAskingAboutEgg(); }

void lvwStateLabCloner::OnTrigger(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (lvwStateLabCloner* state = ClonerOf(widget); state && button == 0)
        state->TryClone();
}

// Hover on shows the price and hover off clears it; no button is involved.
void lvwStateLabCloner::OnTriggerHover(koWidget* widget, bool on)
{
    if (lvwStateLabCloner* state = ClonerOf(widget))
        state->ShowPrice(on);
}

void lvwStateLabCloner::OnExit(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (lvwStateLabCloner* state = ClonerOf(widget); state && button == 0)
        state->LeaveLaboratory();
}

void lvwStateLabCloner::OnBack(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (lvwStateLabCloner* state = ClonerOf(widget); state && button == 0)
        state->BackToMenu();
}

void lvwStateLabCloner::OnFence(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (lvwStateLabCloner* state = ClonerOf(widget); state && button == 0)
        state->SendToFence();
}

void lvwStateLabCloner::OnFridge(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (lvwStateLabCloner* state = ClonerOf(widget); state && button == 0)
        state->StoreInFridge();
}
