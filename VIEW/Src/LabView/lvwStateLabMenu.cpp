/*
 * Runs the laboratory's main screen: it keeps up to two patients, left and right, and hands them
 * to the laboratory before opening an operation screen. Rows of the park's dinosaur list arrive
 * through OnPickRow and Pick, which fills the side named by m_SelectedSide; RefreshSide then
 * redraws that side's name, preview and attributes. The Check methods store the patients in the
 * laboratory, record the operation in the shared context and leave for the next state. Enter reads
 * that recorded operation to decide whether the patients are kept, and Exit gives the borrowed
 * list back.
 */
#include "VIEW/Src/LabView/lvwStateLabMenu.h"

#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuPark/spLaboratory.h"
#include "VIEW/Src/BaseView/bvwAttributePanel.h"
#include "VIEW/Src/BaseView/bvwDinoRenderView.h"
#include "VIEW/Src/BaseView/bvwDinosaurListPanel.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "krResident/src/wdSelectCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetButton.h"

namespace {

lvwStateLabMenu* MenuOf(const koWidget* widget) { return static_cast<lvwStateLabMenu*>(bvwBoundObject(widget)); }

// The lights' state events lead through OnLightEvent to SelectSide and back to this function,
// which is why the state is set with the quiet call.
void SetLight(koWidget* light, int state)
{
    if (light && light->GetKind() == koKIND_BUTTON)
        static_cast<koWidgetButton*>(light)->SetStateQuiet(state);
}

} // namespace

lvwStateLabMenu::lvwStateLabMenu(pvwParkContext* park, pvwLabContext* lab, const char* rangesPath,
                                 std::int32_t placementState)
    : lvwStateLab(pvwSTATE_LAB_MENU, "LAB_MENU", park, lab, placementState)
{
    pwdWorldManager* world = park ? park->m_pWorld : nullptr;
    spSimuManager* simulation = park ? park->m_pSimulation : nullptr;
    Bind("SELECT_LAB_BREED", &OnBreed);
    Bind("SELECT_LAB_MODIFY", &OnModify);
    Bind("SELECT_LAB_CLONE", &OnClone);
    Bind("SELECT_LAB_FRIDGE", &OnFridge);
    Bind("CANCEL_LAB_MENU", &OnCancel);
    // Both lights share one event handler, which tells them apart by comparing the widget with
    // m_pLeftLight.
    m_pLeftLight = Bind("LEFT_PATIENT_LIGHT", nullptr, &OnLightEvent);
    m_pRightLight = Bind("RIGHT_PATIENT_LIGHT", nullptr, &OnLightEvent);
    // The patient panels have no click handler of their own from Bind, so the press is hooked
    // directly; clicking anywhere on a panel then selects its side like its light does.
    if (koWidget* panel = Bind("LEFT_PATIENT_PANEL", nullptr))
        panel->CreateCallbacks()->OnButtonDown = &OnPanelDown;
    if (koWidget* panel = Bind("RIGHT_PATIENT_PANEL", nullptr))
        panel->CreateCallbacks()->OnButtonDown = &OnPanelDown;
    BindCenter("DINO_LAB_MAIN_CENTER", "LAB_MAIN_BACKGROUND");

    m_pLeftAttributes = new bvwAttributePanel(simulation, world);
    SetUpAttributes(*m_pLeftAttributes, "LEFT_ATTRIBUTES_", "LEFT_DINO_PRICE", rangesPath);
    m_pRightAttributes = new bvwAttributePanel(simulation, world);
    SetUpAttributes(*m_pRightAttributes, "RIGHT_ATTRIBUTES_", "RIGHT_DINO_PRICE", rangesPath);
    m_pLeftPreview = new bvwDinoRenderView(world, "LEFT_PATIENT_RENDER_VIEW", "LEFT_PATIENT_OFF_PANEL");
    m_pRightPreview = new bvwDinoRenderView(world, "RIGHT_PATIENT_RENDER_VIEW", "RIGHT_PATIENT_OFF_PANEL");
}

lvwStateLabMenu::~lvwStateLabMenu()
{
    delete m_pLeftAttributes;
    delete m_pRightAttributes;
    delete m_pLeftPreview;
    delete m_pRightPreview;
}

void lvwStateLabMenu::Enter()
{
    lvwStateLab::Enter();
    OpenCenter();
    // Drops whatever was selected in the park, so that no selection stays active under the
    // laboratory.
    if (g_pSelectCtrl && !g_pSelectCtrl->GetSelection().empty())
        g_pSelectCtrl->UnselectAll();

    if (spLaboratory* lab = Laboratory()) {
        // The cast to an unsigned type lets one size test catch both ends: a level of -1 becomes a
        // huge number and fails it, just as a level past the table does.
        const auto level = [lab](std::int32_t function) { return static_cast<std::size_t>(lab->GetLevel(function)); };
        Enable(Find("SELECT_LAB_BREED"), lab->IsReproductionAvailable());
        const std::size_t mutation = level(spLAB_MUTATION);
        // Mutation needs a level that has an entry in the table and a beam strength above 0 there.
        Enable(Find("SELECT_LAB_MODIFY"),
               mutation < lab->m_MutationBeamMaxStrength.size() && lab->m_MutationBeamMaxStrength[mutation] > 0);
        const std::size_t cloning = level(spLAB_CLONING);
        // Cloning is offered only when it can succeed: a failure percentage of 99 enables the
        // button and 100 disables it. A negative entry turns into a large unsigned number and
        // disables it too.
        Enable(Find("SELECT_LAB_CLONE"),
               cloning < lab->m_CloningFailurePercentage.size() &&
                   static_cast<std::uint32_t>(lab->m_CloningFailurePercentage[cloning]) < 100u);
    }

    // No information panel stays open under the laboratory; the dinosaur
    // list is the laboratory's own while it runs.
    if (m_pPark && m_pPark->m_pInfoPanels)
        m_pPark->m_pInfoPanels->HidePanel();
    // Kept for Exit, Update and OnPickRow; it is null when the park has no information panels, and
    // each of them checks for that.
    m_pList = m_pPark && m_pPark->m_pInfoPanels ? m_pPark->m_pInfoPanels->GetDinosaurList() : nullptr;
    if (m_pList) {
        m_pList->SetPlacement(1);
        m_pList->Show(true);
        // The menu is passed as the handler's data, and OnPickRow gets it back from the row.
        m_pList->SetRowHandler(&OnPickRow, this);
    }

    // No operation under way means a fresh visit: both sides start empty with the left one
    // selected. Otherwise the patients and the selected side stay as they were.
    if (!m_pLab || m_pLab->m_CurrentOperation == lvwOPERATION_NONE) {
        m_pLeft = nullptr;
        m_pRight = nullptr;
        m_SelectedSide = SIDE_LEFT;
    } else {
        // A patient that left the park meanwhile (the park ran while an egg
        // was being placed) is no patient any more.
        pwdWorldManager* world = m_pPark ? m_pPark->m_pWorld : nullptr;
        // The pointers are only compared with the dinosaurs now in the park and not followed,
        // since a patient that is gone may have been destroyed. Without a world there is nothing
        // to compare with and the patients are kept.
        for (saDinosaur** patient : {&m_pLeft, &m_pRight}) {
            bool found = !world;
            if (world && *patient)
                for (const trsDinosaur* dinosaur : world->GetDinosaurs())
                    found = found || (dinosaur && dinosaur->GetDinosaur() == *patient);
            if (!found)
                *patient = nullptr;
        }
    }
    SetLights();
    RefreshPatients();
}

void lvwStateLabMenu::Exit()
{
    CloseCenter();
    if (m_pList) {
        // The list is shared with the rest of the game, so the handler is removed and the
        // placement put back; a row clicked later must not reach this menu.
        m_pList->SetRowHandler(nullptr, nullptr);
        m_pList->Show(false);
        m_pList->SetPlacement(0);
    }
    lvwStateLab::Exit();
}

void lvwStateLabMenu::Update(float time)
{
    m_pLeftPreview->Update(time);
    m_pRightPreview->Update(time);
    // The rows are refreshed only while the panel can be seen.
    if (m_pList && m_pList->GetPanel() && m_pList->GetPanel()->IsVisible())
        m_pList->Refresh();
}

void lvwStateLabMenu::SetLights()
{
    SetLight(m_pLeftLight, m_SelectedSide == SIDE_LEFT ? koBUTTON_DOWN : koBUTTON_NORMAL);
    SetLight(m_pRightLight, m_SelectedSide == SIDE_RIGHT ? koBUTTON_DOWN : koBUTTON_NORMAL);
}

void lvwStateLabMenu::SelectSide(std::uint8_t side)
{
    m_SelectedSide = side;
    SetLights();
}

void lvwStateLabMenu::Pick(saDinosaur* dinosaur)
{
    // Refusing a dinosaur that is already on either side keeps the two parents distinct for
    // breeding. The selected side does not move on after a pick: choosing A and then B with the
    // left side selected replaces A by B and leaves the right side empty.
    if (!dinosaur || dinosaur == m_pLeft || dinosaur == m_pRight)
        return;
    (m_SelectedSide == SIDE_LEFT ? m_pLeft : m_pRight) = dinosaur;
    RefreshPatients();
    SetLights();
    Play("clic#3");
}

void lvwStateLabMenu::RefreshPatients()
{
    RefreshSide(SIDE_LEFT);
    RefreshSide(SIDE_RIGHT);
}

void lvwStateLabMenu::RefreshSide(std::uint8_t side)
{
    const bool left = side == SIDE_LEFT;
    saDinosaur* patient = left ? m_pLeft : m_pRight;
    bvwDinoRenderView* preview = left ? m_pLeftPreview : m_pRightPreview;
    bvwAttributePanel* attributes = left ? m_pLeftAttributes : m_pRightAttributes;
    koWidget* name = Find(left ? "LEFT_PATIENT_NAME" : "RIGHT_PATIENT_NAME");
    // The attributes come from the patient itself, while the preview is built from its genotype.
    // An empty side has all three displays cleared, so nothing remains of a former patient.
    if (patient) {
        SetWide(name, patient->m_Name);
        preview->Show(patient->m_Genotype);
        attributes->Show(patient);
        Enable(Find(left ? "LEFT_ATTRIBUTES_SELECTION_PANEL" : "RIGHT_ATTRIBUTES_SELECTION_PANEL"), true);
    } else {
        preview->Clear();
        attributes->Hide();
        SetWide(name, krStringW());
    }
}

saDinosaur* lvwStateLabMenu::ChosenPatient() const
{
    // The selected side matters only when both are filled. With a patient on the right alone and
    // the left side selected, the right one is used; with none at all the last line yields null.
    if (m_pLeft && m_pRight)
        return m_SelectedSide == SIDE_LEFT ? m_pLeft : m_pRight;
    return m_pLeft ? m_pLeft : m_pRight;
}

void lvwStateLabMenu::CheckBreeding()
{
    spLaboratory* lab = Laboratory();
    // A missing laboratory ends in the same warning as a missing patient.
    if (m_pLeft && m_pRight && lab) {
        // The parents and the operation are set before Leave, so they are in place when the next
        // screen opens. The recorded operation also makes Enter keep the patients on the way back.
        lab->SetParents(m_pLeft, m_pRight);
        if (m_pLab)
            m_pLab->m_CurrentOperation = lvwOPERATION_BREEDING;
        Leave(pvwSTATE_LAB_BREED);
    } else {
        ShowMessage("&WARNING_TWO_DINOSAURS_REQUIRED");
    }
    Play("clic#10");
}

void lvwStateLabMenu::CheckMutation()
{
    saDinosaur* patient = ChosenPatient();
    spLaboratory* lab = Laboratory();
    if (!patient || !lab) {
        ShowMessage("&WARNING_ONE_DINOSAUR_REQUIRED");
    } else {
        // The mutation screen is given no patient directly; it reads this one back from the
        // laboratory.
        lab->SetMutationPatient(patient);
        if (m_pLab)
            m_pLab->m_CurrentOperation = lvwOPERATION_MUTATION;
        Leave(pvwSTATE_LAB_MODIFY);
    }
    Play("clic#10");
}

void lvwStateLabMenu::CheckCloning()
{
    saDinosaur* patient = ChosenPatient();
    spLaboratory* lab = Laboratory();
    if (!patient || !lab) {
        ShowMessage("&WARNING_ONE_DINOSAUR_REQUIRED");
    } else {
        // Same order as for mutation: source first, then the operation, then the change of screen.
        lab->SetCloneSource(patient);
        if (m_pLab)
            m_pLab->m_CurrentOperation = lvwOPERATION_CLONING;
        Leave(pvwSTATE_LAB_CLONE);
    }
    Play("clic#10");
}

// Records no operation, unlike the Check methods. If none was under way, and none is recorded
// before the return, Enter empties both sides.
void lvwStateLabMenu::OpenFridge() { Leave(pvwSTATE_LAB_FRIDGE); }

void lvwStateLabMenu::Cancel()
{
    ExitLaboratory();
    Play("clic#3");
}

void lvwStateLabMenu::OnBreed(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    // The five button handlers share this form: they act on button 0 only, and do nothing when no
    // menu is bound to the widget.
    if (lvwStateLabMenu* menu = MenuOf(widget); menu && button == 0)
        menu->CheckBreeding();
}

void lvwStateLabMenu::OnModify(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (lvwStateLabMenu* menu = MenuOf(widget); menu && button == 0)
        menu->CheckMutation();
}

void lvwStateLabMenu::OnClone(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (lvwStateLabMenu* menu = MenuOf(widget); menu && button == 0)
        menu->CheckCloning();
}

void lvwStateLabMenu::OnFridge(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (lvwStateLabMenu* menu = MenuOf(widget); menu && button == 0)
        menu->OpenFridge();
}

void lvwStateLabMenu::OnCancel(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (lvwStateLabMenu* menu = MenuOf(widget); menu && button == 0)
        menu->Cancel();
}

void lvwStateLabMenu::OnLightEvent(koWidget* widget, int code, koEventArg, koEventArg, koEventArg, koEventArg)
{
    lvwStateLabMenu* menu = MenuOf(widget);
    if (!menu || code != koEV_BUTTON_STATE)
        return;
    // Any state change of a light selects its side, even a change to normal. SelectSide then sets
    // both lights again, so clicking the lit one cannot leave both dark.
    menu->SelectSide(widget == menu->m_pLeftLight ? SIDE_LEFT : SIDE_RIGHT);
}

void lvwStateLabMenu::OnPanelDown(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    lvwStateLabMenu* menu = MenuOf(widget);
    if (!menu || button != 0)
        return;
    // No pointers to the panels are kept, so the side is told by the widget's name.
    menu->SelectSide(widget->GetName().IsEqualNoCase("LEFT_PATIENT_PANEL") ? SIDE_LEFT : SIDE_RIGHT);
}

void lvwStateLabMenu::OnPickRow(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    // List rows are not bound to the menu like its own widgets; they carry their row number and
    // the data given to SetRowHandler.
    const bvwListRowData* data = bvwGenericListPanel::GetRowData(widget);
    if (!data || !data->m_pData || button != 0)
        return;
    auto* menu = static_cast<lvwStateLabMenu*>(data->m_pData);
    if (!menu->m_pList)
        return;
    // The list may have no dinosaur for the row, and Pick in turn ignores a null one.
    if (trsDinosaur* dinosaur = menu->m_pList->GetItem(data->m_Row))
        menu->Pick(dinosaur->GetDinosaur());
}
