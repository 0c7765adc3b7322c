/*
 * Runs the egg fridge screen, where one slot at a time is selected and its egg is shown, sent to
 * an enclosure or sold. The constructor ties the widgets to static handlers, which find the state
 * again through the widget's bound object and call the matching action. m_Selected is the state
 * shared by the actions: ShowSelected, SendToFence and Sell each look the slot up again from it,
 * and -1 means no selection. It outlives Exit, so that Enter can show the same egg when the player
 * comes back from a placement that was not completed.
 */
#include "VIEW/Src/LabView/lvwStateLabFridge.h"

#include <cstdio>

#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spFridge.h"
#include "SIMU/Src/SimuPark/spLaboratory.h"
#include "VIEW/Src/BaseView/bvwAttributePanel.h"
#include "VIEW/Src/BaseView/bvwDinoRenderView.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetButton.h"

namespace {

// Fits only widgets bound to the state itself; the slot buttons are bound to a SlotRecord and go
// through OnSlotEvent instead.
lvwStateLabFridge* FridgeOf(const koWidget* widget) { return static_cast<lvwStateLabFridge*>(bvwBoundObject(widget)); }

} // namespace

lvwStateLabFridge::lvwStateLabFridge(pvwParkContext* park, pvwLabContext* lab, const char* rangesPath,
                                     std::int32_t placementState)
    : lvwStateLab(pvwSTATE_LAB_FRIDGE, "LAB_FRIDGE", park, lab, placementState)
{
    Bind("FRIDGE_EXIT", &OnExit);
    Bind("FRIDGE_BACK", &OnBack);
    Bind("FRIDGE_FENCE", &OnFence);
    Bind("FRIDGE_KILL", &OnKill);
    char name[32];
    // Slots count from 0 in the code and from 1 in the widget names, so m_Records[0] serves
    // "FRIDGE_SLOT1" and m_Records[7] serves "FRIDGE_SLOT8". Each record carries its slot number,
    // since the handler is given just the widget.
    for (std::int32_t i = 0; i < kSlotButtons; ++i) {
        m_Records[i].m_pOwner = this;
        m_Records[i].m_Slot = i;
        std::snprintf(name, sizeof name, "FRIDGE_SLOT%d", static_cast<int>(i + 1));
        m_pSlots[i] = Bind(name, nullptr, &OnSlotEvent, nullptr, &m_Records[i]);
    }
    BindCenter("LAB_FRIDGE_CENTER", "LAB_FRIDGE_BACKGROUND");
    pwdWorldManager* world = park ? park->m_pWorld : nullptr;
    m_pAttributes = new bvwAttributePanel(park ? park->m_pSimulation : nullptr, world);
    SetUpAttributes(*m_pAttributes, "FRIDGE_ATTRIBUTES_", "FRIDGE_DINO_PRICE", rangesPath);
    m_pPreview = new bvwDinoRenderView(world, "FRIDGE_RENDER_VIEW", "FRIDGE_OFF_PANEL");
}

lvwStateLabFridge::~lvwStateLabFridge()
{
    delete m_pPreview;
    delete m_pAttributes;
    // The records are members of this object, so their bindings must go before the memory does.
    for (SlotRecord& record : m_Records)
        bvwUnbindObject(&record);
}

spFridge* lvwStateLabFridge::Fridge() const
{
    spLaboratory* lab = Laboratory();
    return lab ? &lab->GetFridge() : nullptr;
}

void lvwStateLabFridge::Enter()
{
    lvwStateLab::Enter();
    OpenCenter();
    const spFridge* fridge = Fridge();
    const spFridgeSlot* slot = fridge ? fridge->GetSlot(m_Selected) : nullptr;
    // The waiting egg is taken whatever the slot holds, so it is not left for a later visit. With
    // slot 3 selected before the placement, a still occupied slot 3 is shown again; a slot freed
    // meanwhile falls to the branch that clears the selection.
    const bool waited = TakeWaitingEgg();
    if (waited && slot && !slot->m_Free) {
        // Back from FENCE_INSERTION without placing: the same egg.
        ShowSelected();
    } else {
        ClearSelection();
        Enable(Find("FRIDGE_EXIT"), true);
        Enable(Find("FRIDGE_BACK"), true);
    }
    RefreshSlots();
    Play("fridge");
}

void lvwStateLabFridge::Exit()
{
    // m_Selected is deliberately not reset here: Enter needs it to find the egg again.
    CloseCenter();
    m_pPreview->Clear();
    m_pAttributes->Hide();
    lvwStateLab::Exit();
}

void lvwStateLabFridge::Update(float time)
{
    if (m_pPreview->IsShown())
        m_pPreview->Update(time);
}

void lvwStateLabFridge::ClearSelection()
{
    m_Selected = -1;
    m_pPreview->Clear();
    m_pAttributes->Hide();
    SetWide(Find("FRIDGE_EGG_NAME"), krStringW());
    Enable(Find("FRIDGE_FENCE"), false);
    Enable(Find("FRIDGE_KILL"), false);
    // The kind is checked first because the static_cast would not notice a widget of another
    // class.
    for (koWidget* button : m_pSlots)
        if (button && button->GetKind() == koKIND_BUTTON)
            static_cast<koWidgetButton*>(button)->SetStateQuiet(koBUTTON_NORMAL);
}

void lvwStateLabFridge::RefreshSlots()
{
    const spFridge* fridge = Fridge();
    // Without a fridge the count is 0, so every button is hidden and the fridge pointer is not
    // used below. With 5 slots, buttons 0 to 4 are shown, enabled where an egg lies, and buttons 5
    // to 7 are hidden.
    const std::int32_t count = fridge ? fridge->GetSlotCount() : 0;
    for (std::int32_t i = 0; i < kSlotButtons; ++i) {
        koWidget* button = m_pSlots[i];
        if (!button)
            continue;
        if (i < count) {
            button->Show(true);
            button->Enable(!fridge->GetSlot(i)->m_Free);
        } else {
            button->ShowAndEnable(false);
        }
    }
}

void lvwStateLabFridge::SelectSlot(std::int32_t slot)
{
    const spFridge* fridge = Fridge();
    const spFridgeSlot* record = fridge ? fridge->GetSlot(slot) : nullptr;
    // A second press on the selected slot does nothing, so the preview is not rebuilt and no sound
    // is played.
    if (slot == m_Selected || slot >= kSlotButtons || !record || record->m_Free)
        return;
    // Must be set before ShowSelected, which takes the slot from it.
    m_Selected = slot;
    ShowSelected();
    Play("clic#3");
}

void lvwStateLabFridge::ShowSelected()
{
    const spFridge* fridge = Fridge();
    const spFridgeSlot* slot = fridge ? fridge->GetSlot(m_Selected) : nullptr;
    if (!slot)
        return;
    // An egg has no dinosaur in the park, so the attributes are those of the dinosaur the preview
    // builds from the genotype. They are shown only if that succeeded.
    if (m_pPreview->Show(slot->m_Genotype))
        m_pAttributes->Show(m_pPreview->GetDinosaur());
    // The egg's name is the hint text of its slot button, or blank when the button or its hint is
    // absent.
    const koWidget* button = GetSlotButton(m_Selected);
    const krStringW* hint = button ? button->GetHint() : nullptr;
    SetWide(Find("FRIDGE_EGG_NAME"), hint ? *hint : krStringW());
    Enable(Find("FRIDGE_FENCE"), true);
    Enable(Find("FRIDGE_KILL"), m_pLab && m_pLab->m_bEggSaleAllowed);
}

void lvwStateLabFridge::SendToFence()
{
    const spFridge* fridge = Fridge();
    const spFridgeSlot* slot = fridge ? fridge->GetSlot(m_Selected) : nullptr;
    if (!slot || slot->m_Free || !m_pLab)
        return;
    // Passes the address of the genotype inside the fridge slot, along with the slot number; the
    // slot itself is not freed here.
    SendEgg(&slot->m_Genotype, m_Selected);
    Play("clic#3");
}

void lvwStateLabFridge::AskSale()
{
    if (m_Selected < 0 || !m_pLab || !m_pLab->m_bEggSaleAllowed)
        return;
    // Nothing is sold yet: the sale runs from OnSaleValidated once the request is accepted.
    ShowRequest("&REQUEST_SELL_EGG", &OnSaleValidated);
    Play("clic#3");
}

void lvwStateLabFridge::Sell()
{
    spFridge* fridge = Fridge();
    spFinance* finance = Finance();
    // Checked again although AskSale did so, because the player's answer comes later than the
    // question.
    const spFridgeSlot* slot = fridge ? fridge->GetSlot(m_Selected) : nullptr;
    if (!slot || slot->m_Free || !finance)
        return;
    // The price the attribute panel shows for the egg's dinosaur.
    const saDinosaur* dinosaur = m_pPreview->GetDinosaur();
    // The sale is booked before ClearSelection, which clears the preview this dinosaur belongs to.
    if (dinosaur)
        finance->AddSale(dinosaur->GetPhenotype().m_MarketValue);
    // The slot is freed while m_Selected still names it, and RefreshSlots comes last so that the
    // emptied slot's button is disabled.
    fridge->FreeSlot(m_Selected);
    ClearSelection();
    RefreshSlots();
}

void lvwStateLabFridge::LeaveLaboratory()
{
    ExitLaboratory();
    Play("clic#3");
}

void lvwStateLabFridge::BackToMenu()
{
    Leave(pvwSTATE_LAB_MENU);
    Play("clic#3");
}

void lvwStateLabFridge::OnSaleValidated(void* data)
{
    auto* state = static_cast<lvwStateLabFridge*>(data);
    // The answer may arrive after the screen was left, in which case it is ignored.
    if (state && state->IsActive())
        state->Sell();
}

void lvwStateLabFridge::OnExit(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    // This handler and the three after it act on button 0 alone and ignore other mouse buttons.
    if (lvwStateLabFridge* state = FridgeOf(widget); state && button == 0)
        state->LeaveLaboratory();
}

void lvwStateLabFridge::OnBack(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (lvwStateLabFridge* state = FridgeOf(widget); state && button == 0)
        state->BackToMenu();
}

void lvwStateLabFridge::OnFence(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (lvwStateLabFridge* state = FridgeOf(widget); state && button == 0)
        state->SendToFence();
}

void lvwStateLabFridge::OnKill(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (lvwStateLabFridge* state = FridgeOf(widget); state && button == 0)
        state->AskSale();
}

void lvwStateLabFridge::OnSlotEvent(koWidget* widget, int code, koEventArg a, koEventArg, koEventArg, koEventArg)
{
    const auto* record = static_cast<const SlotRecord*>(bvwBoundObject(widget));
    // Only the change to the down state selects; the return to normal that ClearSelection gives
    // the buttons must not.
    if (record && record->m_pOwner && code == koEV_BUTTON_STATE && a == koBUTTON_DOWN)
        record->m_pOwner->SelectSlot(record->m_Slot);
}
