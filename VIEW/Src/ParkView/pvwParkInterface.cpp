/*
 * Builds, runs and tears down the park screen: the 3-D view, the panels and message lines, the HUD
 * widgets, the cursors, the key actions and the view states. Init creates them in dependency
 * order, OnIslandLoaded adds what needs a terrain, and Shutdown deletes them so that users go
 * before what they point at. Update turns the simulation's flags into messages, refreshes the
 * counters, moves the camera and then lets the current state act; Draw renders the widget tree and
 * flushes the render-state banks. Separate flags remember whether the laboratory, a dialog or the
 * pause key stopped the game clock, so that one does not undo another's pause. Widget callbacks
 * carry no owner and come back through the static running pointer.
 */
#include "VIEW/Src/ParkView/pvwParkInterface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "DISPLAY/Src/GraphPark/gpkLandscape.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphPark/gpkWaterSurface.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuPark/spDefaultNames.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spParkHeightmap.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"
#include "VIEW/Src/BaseView/bvwCursorManager.h"
#include "VIEW/Src/BaseView/bvwMessageLines.h"
#include "VIEW/Src/BaseView/bvwRequestPanel.h"
#include "VIEW/Src/InfoView/ivwFenceListPanel.h"
#include "VIEW/Src/InfoView/ivwOptionsPanel.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/ParkView/pvwPark3DRenderView.h"
#include "VIEW/Src/ParkView/pvwParkObserver.h"
#include "VIEW/Src/ParkView/pvwParkState.h"
#include "VIEW/Src/ParkView/pvwParkStateManager.h"
#include "VIEW/Src/ParkView/pvwStateFenceConstruction.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "graph/kgCameraCtrl.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgLightCtrl.h"
#include "graph/kgMaterialCtrl.h"
#include "graph/kgTextureCtrl.h"
#include "graph/kgVertexCtrl.h"
#include "graph/kgViewPortCtrl.h"
#include "krResident/src/wdKeyMapper.h"
#include "krResident/src/wdSelectCtrl.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koTextCtrl.h"
#include "overlay_widget/koWidget.h"

// Set by Init and cleared by the destructor. The static navigation and exit handlers receive just
// a widget and a button, so this is how they reach the interface.
pvwParkInterface* pvwParkInterface::s_pRunning = nullptr;

// The park audio as the panels' and message lines' sound player.
class pvwParkInterface::Sound : public bvwInterfaceSound {
public:
    explicit Sound(pvwParkInterface* owner) : m_pOwner(owner) {}
    void PlayInterfaceSound(const char* name) override
    {
        // The audio is read from the owner at each sound, so the panels follow a later SetManagers
        // without being told, and stay silent while there is no audio.
        if (m_pOwner->m_Managers.m_pAudio)
            m_pOwner->m_Managers.m_pAudio->PlayInterfaceSound(name);
    }

private:
    pvwParkInterface* m_pOwner;
};

namespace {

// The index is the one UpdateCounters passes to its set(): 0 is the balance, 4 the enclosures, 5
// the time and 6 the day. Reordering the names puts values into the wrong widgets.
const char* const kCounterNames[7] = {"BUDGET_AMOUNT",  "VISITOR_AMOUNT",    "DINO_AMOUNT",     "SHOW_AMOUNT",
                                      "PADDOCK_AMOUNT", "PARK_CURRENT_TIME", "PARK_CURRENT_DAY"};
// The position in this table is the navigation command given to the render view:
// NAVIGATION_TURNLEFT is 4, for example. The eight commands run from 0 to 7, which is why
// pvwNAV_NONE is 8.
const char* const kNavigationButtons[8] = {"NAVIGATION_GOTOP",   "NAVIGATION_GOBOTTOM", "NAVIGATION_GOLEFT",
                                           "NAVIGATION_GORIGHT", "NAVIGATION_TURNLEFT", "NAVIGATION_TURNRIGHT",
                                           "NAVIGATION_ZOOM",    "NAVIGATION_DEZOOM"};
// The position is the key number that BindCameraKeys registers with the action and that
// OnCameraKey receives: CameraRotateLeft gives 4.
const char* const kCameraActions[8] = {"CameraKeyUp",      "CameraKeyDown",     "CameraKeyLeft",  "CameraKeyRight",
                                       "CameraRotateLeft", "CameraRotateRight", "CameraRotateUp", "CameraRotateDown"};
const char* const kLineNames[4] = {"LINE1_MESSAGE", "LINE2_MESSAGE", "LINE3_MESSAGE", "LINE4_MESSAGE"};
const char* const kLineBackgrounds[4] = {"LINE1_BACKGROUND", "LINE2_BACKGROUND", "LINE3_BACKGROUND",
                                         "LINE4_BACKGROUND"};
// How long the message lines rest before an empty line pushes them on, in the unit of Update's
// step.
constexpr float kMessageScroll = 8.0f;

// Each camera action carries its key number in the user value's low bits.
void OnCameraAction(std::uintptr_t key)
{
    // Without a running view the key does nothing.
    if (pvwPark3DRenderView* view = pvwPark3DRenderView::GetRunning())
        view->OnCameraKey(static_cast<int>(key));
}

// Here the user value is the interface's own address, not a key number, so the action has to be
// cleared before the interface is deleted.
void OnPauseAction(std::uintptr_t user) { reinterpret_cast<pvwParkInterface*>(user)->OnPauseKey(); }

// Runs when the player confirms the question put by AskBackToMenu, which passed the interface as
// data. It just raises the request; nothing of the park is deleted from within the panel's
// callback.
void OnReturnValidated(void* data)
{
    pvwParkInterface* park = static_cast<pvwParkInterface*>(data);
    park->RequestBackToMenu();
    if (park->GetManagers().m_pAudio)
        park->GetManagers().m_pAudio->PlayInterfaceSound("clic#3");
}

// A text of the park screen's localised file; null when the file has none.
const krStringW* ParkText(const char* key)
{
    const koTextCtrl* texts = koOverlayWidgetInternalCtrl::GetTextCtrl();
    if (!texts || !key)
        return nullptr;
    const krStringW& text = texts->Find(NarrowToWide(krString(key)));
    // A missing key yields the default text, so the addresses are compared and not the characters:
    // an entry that happens to read like the default still counts as found.
    return &text == &texts->GetDefaultText() ? nullptr : &text;
}

// Null without a simulation manager, and possibly null with one, so callers test the result before
// they use it.
spPark* ParkOf(const pvwParkManagers& managers)
{
    return managers.m_pSimulation ? managers.m_pSimulation->GetPark() : nullptr;
}

} // namespace

void pvwFreeReleasedGraphics()
{
    // The tables the handles use (none without an engine).
    kgObjectTable* tables[] = {kgCameraTable(), kgLightTable(),    kgTextureTable(),
                               kgVertexTable(), kgMaterialTable(), kgViewPortTable()};
    for (kgObjectTable* table : tables)
        if (table)
            table->Purge();
}

pvwParkInterface::pvwParkInterface(vwmParkRequests* requests, kgEngineDx8* engine)
    : m_pRequests(requests), m_pEngine(engine)
{
    m_Text.Reserve(256);
    m_TextW.Reserve(256);
    // Gives GetCameraManager something to refer to before Init and after Shutdown, so that
    // SetPause and ShowHud can lock the camera without asking whether a view exists.
    m_pSpareCamera = new camManager(nullptr, 0.0f, nullptr);
}

pvwParkInterface::~pvwParkInterface()
{
    // The actions point into this interface and its states.
    if (g_pKeyMapper)
        g_pKeyMapper->ClearActions();
    Shutdown();
    // Goes after Shutdown, because GetCameraManager falls back on this camera as soon as the
    // render view is gone.
    delete m_pSpareCamera;
    // Another interface may have run Init since; its registration must then stay.
    if (s_pRunning == this)
        s_pRunning = nullptr;
}

// The states' context and the information panels get their manager pointers in Init. A call after
// that reaches the render view's world and the code that reads m_Managers afresh, so the managers
// belong here before Init.
void pvwParkInterface::SetManagers(const pvwParkManagers& managers)
{
    m_Managers = managers;
    if (m_pRenderView)
        m_pRenderView->SetWorld(managers.m_pWorld);
}

// The render view and the information panels hold the clock pointer themselves, so a new scheduler
// has to be passed on to them. Before Init there is no view yet, and Init hands it the clock.
void pvwParkInterface::SetScheduler(lpScheduler* scheduler)
{
    m_pScheduler = scheduler;
    if (m_pRenderView)
        m_pRenderView->SetGameClock(GetClock());
    m_InfoPanels.SetGameClock(GetClock());
}

lpGameClock* pvwParkInterface::GetClock() const { return m_pScheduler ? m_pScheduler->GetGameClock() : nullptr; }

// Builds the whole screen and returns whether the description file was loaded; the remaining steps
// run either way. The order matters: the message panels are passed to the information panels, and
// CreateStates reads the view, the panels and the cursors, so it comes after them all.
bool pvwParkInterface::Init(const pvwParkSetup& setup)
{
    s_pRunning = this;
    // Clears requests left from an earlier park, such as a return to the menu, which would
    // otherwise still be standing in this one.
    if (m_pRequests)
        *m_pRequests = vwmParkRequests{};
    // A flag left set would make OnPauseKey refuse the key, or resume a clock that this park never
    // paused.
    m_bPausedByLab = m_bPausedByDialog = m_bPausedByKey = 0;
    m_Width = setup.m_Width;
    m_Height = setup.m_Height;
    // The dinosaur portraits: six 64 x 64 render targets, cleared once by an
    // empty pass. The dinosaur list draws into the first five, the
    // information panel and the selected cage into the sixth.
    for (kgRenderTextureID& portrait : m_Portraits) {
        portrait.Create(64, 64, 10, 2);
        portrait.BeginRender();
        portrait.EndRender();
    }

    if (setup.m_pGraphicFile)
        LoadGraphicFile(setup.m_pGraphicFile);
    if (setup.m_pTextFile)
        LoadTextFile(setup.m_pTextFile);
    // Comes after the text file, since ParkText looks the default names up in the texts loaded
    // there.
    if (spPark* park = ParkOf(m_Managers))
        park->GetDefaultNames().LoadDefaultNames(&ParkText);
    MapMouseButton(0, 0);
    MapMouseButton(2, 1);
    const bool loaded = setup.m_pDescriptionFile && Load(setup.m_pDescriptionFile);
    if (koWidget* root = GetRoot())
        root->ApplyAlignment(static_cast<float>(m_Width), static_cast<float>(m_Height), 800.0f, 600.0f);

    // Created empty because the render view takes its pointer at once. The states themselves need
    // the view's highlight and observer, so CreateStates adds them later.
    m_pStates = new pvwParkStateManager();
    m_pRenderView = new pvwPark3DRenderView(m_Managers.m_pAudio, m_Managers.m_pScene, m_Managers.m_pWorld, m_pStates,
                                            GetClock(), setup.m_pCameraFile);

    CreateMessagePanels();
    CreateInfoPanels();
    // The flag keeps the view from being entered twice and tells Shutdown that there is an entry
    // to take out.
    if (g_pResidentObservers && !m_bObserving) {
        g_pResidentObservers->push_back(m_pRenderView);
        m_bObserving = true;
    }
    BindCameraKeys();

    m_pCursors = new bvwCursorManager();
    m_pCursors->AddCursor(bvwCURSOR_MAIN_FILE);
    m_pCursors->AddCursor(bvwCURSOR_INSERT_FENCE_FILE);
    m_pCursors->AddCursor(bvwCURSOR_SELL_FILE);
    m_pCursors->SetCurrent(0);

    CreateStates();
    // m_pClock is the day clock inside the park's schedule manager, read for the time, the day and
    // the day's end. GetClock() is the scheduler's game clock, the one that gets paused and
    // resumed.
    if (spPark* park = ParkOf(m_Managers))
        m_pClock = &park->GetScheduleManager().GetClock();
    FindHudWidgets();
    // Hidden until SetPause needs it; left visible it would take the clicks meant for the park.
    if (m_pDialogBackground)
        m_pDialogBackground->ShowAndEnable(false);
    m_pStates->ShowObjectiveLights(false);
    UpdateCounters();
    OnMouseMove(50, 50);
    return loaded;
}

void pvwParkInterface::CreateMessagePanels()
{
    // The sound player comes first because each panel below receives its pointer; Shutdown deletes
    // it after them for the same reason.
    m_pSound = new Sound(this);
    m_pMessageLines = new bvwMessageLines("MESSAGE_PANEL", kLineNames, kLineBackgrounds, 4, m_pSound);
    m_pWarningPanel = new bvwMessagePanel(this, "WARNING_PANEL", "WARNING_TEXT_ZONE", "WARNING_OUTCOME_ICON", m_pSound);
    m_pRequestPanel = new bvwRequestPanel(this, "REQUEST_PANEL", "REQUEST_TEXT_ZONE", "REQUEST_VALIDATE_ICON",
                                          "REQUEST_CANCEL_ICON", m_pSound);
    m_pCampaignEnd = new bvwMessagePanel(this, "CPGEND_PANEL", "CPGEND_TEXT_ZONE", "CPGEND_OUTCOME_ICON", m_pSound);
    m_pWarningPanel->Hide();
    m_pRequestPanel->Hide();
    m_pCampaignEnd->Hide();
}

void pvwParkInterface::CreateInfoPanels()
{
    m_InfoPanels.HidePanel();
    // The information panels, with the options panel's saves and loads
    // going through this interface's handlers.
    ivwInfoPanelSetup panels;
    panels.m_pWorld = m_Managers.m_pWorld;
    panels.m_pSimulation = m_Managers.m_pSimulation;
    panels.m_pAudio = m_Managers.m_pAudio;
    panels.m_pPortraits = m_Portraits;
    panels.m_pWarningPanel = m_pWarningPanel;
    panels.m_pRequestPanel = m_pRequestPanel;
    m_InfoPanels.Create(panels);
    m_InfoPanels.SetGameClock(GetClock());
    if (ivwOptionsPanel* options = m_InfoPanels.GetOptionsPanel()) {
        // The panel's handlers are plain functions, so the interface travels as the user pointer.
        // SaveToSlot and LoadFromSlot in turn pass the call to whatever handler the owner has set,
        // and do nothing while there is none.
        options->SetSaveHandler([](const char* file, const krStringW& name,
                                   void* park) { static_cast<pvwParkInterface*>(park)->SaveToSlot(file, name); },
                                this);
        options->SetLoadHandler(
            [](const char* path, void* park) { static_cast<pvwParkInterface*>(park)->LoadFromSlot(path); }, this);
    }
}

// The camera's keys, the pause key and the navigation buttons held down.
void pvwParkInterface::BindCameraKeys()
{
    if (g_pKeyMapper) {
        for (int i = 0; i < 8; ++i)
            g_pKeyMapper->AddAction(krString(kCameraActions[i]), &OnCameraAction, static_cast<std::uintptr_t>(i));
        g_pKeyMapper->AddAction(krString("PauseGame"), &OnPauseAction, reinterpret_cast<std::uintptr_t>(this));
    }
    // A button missing from the loaded description is skipped. The eight share one pair of
    // handlers, and OnNavigationDown tells them apart by the widget's name.
    for (const char* name : kNavigationButtons)
        if (koWidget* button = FindWidget(name))
            if (koWidgetCallbacks* callbacks = button->CreateCallbacks()) {
                callbacks->OnButtonDown = &OnNavigationDown;
                callbacks->OnButtonUp = &OnNavigationUp;
            }
}

// The context the park states share, and the states themselves, starting in
// NEUTRAL.
void pvwParkInterface::CreateStates()
{
    // Starts from an empty record, so that a purchase or move left pending in an earlier park
    // cannot carry over.
    m_Context = pvwParkContext{};
    m_Context.m_pHighlight = m_pRenderView->GetHighlight();
    m_Context.m_pObserver = m_pRenderView->GetObserver();
    m_Context.m_pWorld = m_Managers.m_pWorld;
    m_Context.m_pScene = m_Managers.m_pScene;
    m_Context.m_pSimulation = m_Managers.m_pSimulation;
    m_Context.m_pAudio = m_Managers.m_pAudio;
    m_Context.m_pBehaviors = m_Managers.m_pBehaviors;
    m_Context.m_pInfoPanels = &m_InfoPanels;
    m_Context.m_pPortraits = m_Portraits;
    m_Context.m_pMessageLines = m_pMessageLines;
    m_Context.m_pWarningPanel = m_pWarningPanel;
    m_Context.m_pRequestPanel = m_pRequestPanel;
    m_Context.m_pCursors = m_pCursors;
    m_Lab = pvwLabContext{};
    // The mission's tools may have been set before Init, and resetting m_Lab just lost the egg
    // permission, so it is taken again from m_Tools.
    m_Lab.m_bEggSaleAllowed = m_Tools.m_bEggSale ? 1 : 0;
    // The laboratory screens rebuild a mutated dinosaur's animator.
    m_Lab.m_pAnimation = m_Managers.m_pAnimation;
    // The states are given the addresses of both records, not copies of their values. That is how
    // a later change, such as the egg permission set by SetMissionInterface, reaches them.
    m_pStates->AddStates(&m_Context, &m_Lab);
    m_pStates->SetState(pvwSTATE_NEUTRAL);
    // The enclosure state refreshes the enclosure list after a rename.
    if (auto* fences =
            dynamic_cast<pvwStateFenceConstruction*>(m_pStates->GetMachine().FindState(pvwSTATE_FENCE_CONSTRUCTION)))
        fences->SetFenceListPanel(
            [](void* panel) {
                if (panel)
                    static_cast<ivwFenceListPanel*>(panel)->Refresh();
            },
            m_InfoPanels.GetFenceList());
}

void pvwParkInterface::FindHudWidgets()
{
    m_pGaugePanel = FindWidget("GAUGE_PANEL");
    m_pRightPanel = FindWidget("RIGHT_PANEL");
    m_pNavigationPanel = FindWidget("NAVIGATION_PANEL");
    m_pTimePanel = FindWidget("TIME_PANEL");
    m_pDialogBackground = FindWidget("DIALOG_BACKGROUND");
    for (int i = 0; i < 7; ++i) {
        m_pCounters[i] = FindWidget(kCounterNames[i]);
        m_CounterTexts[i][0] = '\0'; // no value is empty: a widget found afresh is given its text
    }
    m_pExitIcon = FindWidget("OPTIONS_MENU_EXIT_ICON");
    if (m_pExitIcon)
        if (koWidgetCallbacks* callbacks = m_pExitIcon->CreateCallbacks())
            callbacks->OnButtonUp = &OnExitButtonUp;
}

// Needs the render view, so it belongs after Init. The terrain is handed over again at each call,
// while the map panel is made once and kept until Shutdown.
void pvwParkInterface::OnIslandLoaded()
{
    spPark* park = ParkOf(m_Managers);
    if (m_pRenderView && park && park->GetHeightmap()) {
        const spParkHeightmap* map = park->GetHeightmap();
        // The landscape's water level is the camera's floor: over the sea
        // the eye and the point it looks at stay above the water surface.
        const gpkLandscape* landscape = m_Managers.m_pScene ? m_Managers.m_pScene->GetLandscape() : nullptr;
        const gpkWaterSurface* water = landscape ? landscape->GetWater() : nullptr;
        // Without a scene, a landscape or water the floor is 0.
        m_pRenderView->SetTerrain(map, map->GetInvSampleSize(), water ? water->GetWaterLevel() : 0.0f);
    }
    if (!m_pMapPanel && m_pRenderView)
        m_pMapPanel =
            new pvwMapPanel(m_pRenderView->GetObserver(),
                            m_Managers.m_pScene ? m_Managers.m_pScene->GetMinimap() : nullptr, m_Managers.m_pAudio);
    // Taken again because the pointer lies inside the park, and Init may have run while there was
    // none.
    if (park)
        m_pClock = &park->GetScheduleManager().GetClock();
}

// Can be called repeatedly: each pointer is nulled after its delete, so the destructor's own call
// finds nothing left to do. The order follows who points at whom, with the render view last among
// the objects.
void pvwParkInterface::Shutdown()
{
    // The actions point into the states and the render view deleted below.
    if (g_pKeyMapper && m_pStates)
        g_pKeyMapper->ClearActions();
    if (m_bObserving && g_pResidentObservers) {
        // The list holds observer base pointers, hence the cast before comparing. It is searched
        // and not assumed, since the entry may already be gone.
        auto it = std::find(g_pResidentObservers->begin(), g_pResidentObservers->end(),
                            static_cast<trsResidentObserver*>(m_pRenderView));
        if (it != g_pResidentObservers->end())
            g_pResidentObservers->erase(it);
    }
    m_bObserving = false;
    // The map panel was given the render view's observer, so it goes before the view.
    delete m_pMapPanel;
    m_pMapPanel = nullptr;
    delete m_pCursors;
    m_pCursors = nullptr;
    delete m_pCampaignEnd;
    m_pCampaignEnd = nullptr;
    delete m_pRequestPanel;
    m_pRequestPanel = nullptr;
    delete m_pWarningPanel;
    m_pWarningPanel = nullptr;
    delete m_pMessageLines;
    m_pMessageLines = nullptr;
    delete m_pSound;
    m_pSound = nullptr;
    // The states work on m_Context, which points at the information panels, the portraits and the
    // view's highlight and observer, so they go before any of those are released.
    delete m_pStates;
    m_pStates = nullptr;
    m_InfoPanels.HidePanel();
    m_InfoPanels.Release();
    m_InfoPanels.GetMissionPanel().Clear();
    for (kgRenderTextureID& portrait : m_Portraits)
        portrait.Release();
    delete m_pRenderView;
    m_pRenderView = nullptr;
    // Drops the pointers to everything just deleted; the record itself outlives Shutdown and is
    // filled again by CreateStates.
    m_Context = pvwParkContext{};
    m_pClock = nullptr;
}

camManager& pvwParkInterface::GetCameraManager()
{
    if (m_pRenderView && m_pRenderView->GetObserver())
        return m_pRenderView->GetObserver()->GetCameraManager();
    return *m_pSpareCamera;
}

void pvwParkInterface::Process() { mvwInterfaceInputStep(*this); }

// Joins the name and the text with no separator, so any space between them has to be in the
// localised text. A name of 5 characters and a text of 20 give 25, with the text starting at index
// 5. A null name leaves the text alone.
void pvwParkInterface::PushMessage(const krStringW* name, const char* key)
{
    // The name, immediately followed by the localised text.
    const krStringW& text = koOverlayWidgetInternalCtrl::GetText(key);
    const int nameLength = name ? name->GetLength() : 0;
    m_TextW.Clear();
    const int length = nameLength + text.GetLength();
    // With nothing to say, or no room for the joined text, an empty line is pushed and the warning
    // still sounds.
    if (length == 0 || !m_TextW.Reserve(length + 1)) {
        m_TextW.Clear();
    } else if (m_TextW.SetLength(length) && m_TextW.GetBuffer()) {
        for (int i = 0; i < nameLength; ++i)
            m_TextW.GetBuffer()[i] = name->GetText()[i];
        for (int i = 0; i < text.GetLength(); ++i)
            m_TextW.GetBuffer()[nameLength + i] = text.GetText()[i];
    }
    if (m_pMessageLines)
        m_pMessageLines->PushMessage(m_TextW);
    if (m_Managers.m_pAudio)
        m_Managers.m_pAudio->PlayInterfaceSound("warning");
}

// Called in each update and idle until the park clock reports the day over. The debt and delivery
// flags are read after EndOfDay, so the warnings tell the state in which the closed day left the
// park.
void pvwParkInterface::CheckDayEnd()
{
    spPark* park = ParkOf(m_Managers);
    if (!park || !m_pClock || !m_pClock->m_DayOver)
        return;
    park->CheckLunchBoxes();
    m_pClock->NewDay();
    park->EndOfDay();
    if (park->GetFinance().m_InTheRed && m_pWarningPanel) {
        m_TextW.AssignString(koOverlayWidgetInternalCtrl::GetText("&WARNING_BANKRUPT_IMMINENT"));
        m_pWarningPanel->Show(m_TextW, nullptr, nullptr);
    }
    for (const stFence* fence : park->m_Fences) {
        // One message for an enclosure, however many of its lunch boxes are waiting; empty box
        // slots are passed over.
        bool unfilled = false;
        for (const stLunchBox* box : fence->m_LunchBoxes)
            unfilled = unfilled || (box && box->m_DeliveryDue);
        if (unfilled)
            PushMessage(&fence->m_Name, "&WARNING_UNFILLED_LUNCHBOXES");
    }
}

void pvwParkInterface::CheckStarvation()
{
    spPark* park = ParkOf(m_Managers);
    if (!park)
        return;
    for (const stFence* fence : park->m_Fences) {
        // The wording depends on the number within one enclosure, not in the park: enclosures with
        // 1, 3 and 0 starving dinosaurs give one singular message, one plural message and none.
        int count = 0;
        for (const saDinosaur* dinosaur : fence->m_Dinosaurs)
            count += (dinosaur && dinosaur->m_Starving) ? 1 : 0;
        if (count == 1)
            PushMessage(&fence->m_Name, "&WARNING_DINOSAUR_STARVING");
        else if (count >= 2)
            PushMessage(&fence->m_Name, "&WARNING_SEVERAL_DINOSAURS_STARVING");
    }
}

void pvwParkInterface::CheckDeaths()
{
    spPark* park = ParkOf(m_Managers);
    if (!park)
        return;
    // The flags decide whether the name lists are told at all; each name then gets a message of
    // its own. Repeating them is prevented by Update, which calls this just after a simulation
    // tick.
    if (park->m_Starved)
        for (const auto& name : park->m_StarvedNames)
            PushMessage(&name, "&WARNING_DINOSAUR_STARVED_TO_DEATH");
    if (park->m_Killed)
        for (const auto& name : park->m_KilledNames)
            PushMessage(&name, "&WARNING_DINOSAUR_KILLED");
}

// Acts when the current state has finished but has not yet been replaced, so Update calls it
// before the state manager's own update. Ids below 5 are laboratory screens: from 5 to 1 enters
// the laboratory, from 3 to 5 leaves it, and from 1 to 3 changes nothing here.
void pvwParkInterface::SwitchLaboratory()
{
    bvwViewState* current = m_pStates ? m_pStates->GetCurrentState() : nullptr;
    if (!current || current->IsActive())
        return;
    const std::int32_t next = current->GetNextID();
    const std::int32_t id = current->GetID();
    lpGameClock* clock = GetClock();
    if (next < pvwSTATE_FIRST_PARK && id >= pvwSTATE_FIRST_PARK) {
        m_Lab.m_ReturnState = pvwSTATE_NEUTRAL;
        ShowHud(false);
        // The flag is set just when the laboratory itself stops the clock. If the clock was
        // already paused, leaving the laboratory does not resume it.
        if (clock && !clock->IsPaused()) {
            m_bPausedByLab = 1;
            clock->Pause();
        }
        EnableTasks(false);
        if (m_Managers.m_pAudio)
            m_Managers.m_pAudio->PlayMusic(true);
    } else if (next >= pvwSTATE_FIRST_PARK && id < pvwSTATE_FIRST_PARK) {
        ShowHud(true);
        if (m_bPausedByLab) {
            m_bPausedByLab = 0;
            if (clock)
                clock->Resume();
        }
        EnableTasks(true);
        // Brings the counters up to date as the HUD returns, so that what changed during the
        // laboratory visit shows at once.
        UpdateCounters();
        if (m_Managers.m_pAudio)
            m_Managers.m_pAudio->PlayMusic(false);
    }
}

void pvwParkInterface::Update(float realStep)
{
    lpGameClock* clock = GetClock();
    // The message timer stands still while the game is paused, so messages stay readable; without
    // a clock the game counts as running.
    if (!clock || !clock->IsPaused()) {
        m_MessageTimer += realStep;
        // The test is strict: with steps of 0.5 the timer stands at exactly 8.0 after 16 updates,
        // and the empty line comes with the 17th.
        if (m_MessageTimer > kMessageScroll) {
            m_MessageTimer = 0.0f;
            if (m_pMessageLines)
                m_pMessageLines->PushMessage(krStringW());
        }
    }
    CheckDayEnd();
    // The simulation's event flags live from its tick to its next one: each
    // event is told in the first update after the tick that raised it, and
    // not again in the frames the game is held.
    if (m_bSimulationNews) {
        CheckStarvation();
        CheckDeaths();
    }
    UpdateCounters();
    if (m_pRenderView)
        m_pRenderView->SetMousePosition(m_Input.x, m_Input.y);
    if (m_pCursors) {
        m_pCursors->Update(realStep);
        m_pCursors->SetPosition(m_Input.x, m_Input.y);
    }
    if (m_pRenderView)
        m_pRenderView->Update(realStep);
    SwitchLaboratory();
    if (m_pStates)
        m_pStates->Update(realStep);
    // The map's click handler just stores the point, and the camera is sent there here, once per
    // frame at most. Clearing the click keeps it from pulling the camera back in the next frame.
    if (m_pMapPanel && m_pMapPanel->IsClicked()) {
        if (m_pRenderView)
            m_pRenderView->GoTo(m_pMapPanel->GetClickedPoint()[0], m_pMapPanel->GetClickedPoint()[1]);
        m_pMapPanel->ClearClick();
    }
    // Whatever this update paused or resumed decides whether the simulation
    // ticks after it in this frame.
    m_bSimulationNews = SimulationRuns();
}

// EnableTasks switches the paused tasks together, so the first of them stands for the whole group.
// Without a scheduler, or when the task is not listed, the simulation is taken to run.
bool pvwParkInterface::SimulationRuns() const
{
    if (!m_pScheduler)
        return true;
    for (int i = 0; i < m_pScheduler->GetTaskCount(); ++i) {
        const lpSchedulerTask* task = m_pScheduler->GetTask(i);
        if (task && std::strcmp(task->m_Name.GetText(), pvwPAUSED_TASKS[0]) == 0)
            return task->m_bEnabled;
    }
    return true;
}

void pvwParkInterface::UpdateCounters()
{
    spPark* park = ParkOf(m_Managers);
    if (!park)
        return;
    // The same size as a cached text, so the memcpy below copies a whole entry; snprintf cuts a
    // longer value and still ends it with a zero.
    char text[sizeof m_CounterTexts[0]];
    auto set = [this, &text](int index) {
        koWidget* counter = m_pCounters[index];
        // This runs every frame, so an unchanged value leaves the widget alone and spares the
        // widening. The cache is written just after the widget is, which keeps the two in step.
        if (!counter || std::strcmp(text, m_CounterTexts[index]) == 0)
            return;
        const krStringW wide = NarrowToWide(krString(text));
        counter->SetText(&wide);
        std::memcpy(m_CounterTexts[index], text, sizeof text);
    };
    // Printed as signed, since the balance can be below zero.
    std::snprintf(text, sizeof text, "%d", park->GetFinance().m_Balance);
    set(0);
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(park->m_Visitors.size()));
    set(1);
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(park->m_Dinosaurs.size()));
    set(2);
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(park->m_Shows.size()));
    set(3);
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(park->m_Fences.size()));
    set(4);
    if (m_pClock) {
        std::int32_t hour = 0, minute = 0, day = 0;
        m_pClock->GetTime(hour, minute, day);
        // Both numbers are padded to two digits: hour 9 and minute 5 give "09:05".
        std::snprintf(text, sizeof text, "%.2d:%.2d", hour, minute);
        set(5);
        // The clock counts days from 0, so the first day is shown as 1.
        std::snprintf(text, sizeof text, "%d", m_pClock->m_Day + 1);
        set(6);
    }
}

void pvwParkInterface::Draw()
{
    if (!m_pEngine)
        return;
    m_pEngine->BeginScene();
    m_pEngine->ClearZ(1.0f);
    m_pEngine->Clear();
    // The park scene is drawn in here too, by the draw handler of the "RENDERVIEW" widget. The
    // cursors follow the widgets, and the banks are flushed before EndScene.
    koWidgetManager::Draw();
    if (m_pCursors)
        m_pCursors->Draw();
    kgEngineStateCtrl* states = m_pEngine->GetStateCtrl();
    auto flushPark = [](std::int32_t key) {
        if (g_pRSIDBank)
            g_pRSIDBank->Flush(key);
    };
    auto flushNamed = [this, states](kgNamedState set) {
        if (states)
            m_pEngine->FlushRenderState(states->GetNamed(set));
    };
    // The order written is the order of flushing and is not numeric; sorting the keys would change
    // what is drawn over what.
    for (std::int32_t key : {3, 10, 4, 5, 6, 11, 0, 9})
        flushPark(key);
    // Opaque sets go before the alpha ones, so that transparent surfaces blend over what is
    // already in the frame.
    for (kgNamedState set : {kgSTATE_SET_TEXTURE_LIGHTED, kgSTATE_SET_TEXTURE_LIGHTED_TWO_SIDED, kgSTATE_SET_TEXTURE,
                             kgSTATE_SET_TEXTURE_TWO_SIDED, kgSTATE_SET_SHAPE, kgSTATE_SET_TEXTURE_ALPHA,
                             kgSTATE_SET_TEXTURE_ALPHA_TWO_SIDED, kgSTATE_SET_TEXTURE_ALPHA_LIGHTED,
                             kgSTATE_SET_TEXTURE_ALPHA_LIGHTED_TWO_SIDED})
        flushNamed(set);
    flushPark(1);
    flushPark(7);
    // The 2-D sets come last, which puts the interface over the park.
    for (kgNamedState set : {kgSTATE_SET_SHAPE_COLOR_2D, kgSTATE_SET_SHAPE_TEXTURE_2D, kgSTATE_SET_SHAPE_ALPHA,
                             kgSTATE_SET_SHAPE_COLOR_ALPHA_2D, kgSTATE_SET_SHAPE_TEXTURE_ALPHA_2D})
        flushNamed(set);
    m_pEngine->EndScene();
    m_pEngine->Present();
    if (m_pRenderView)
        m_pRenderView->EndFrame();
}

void pvwParkInterface::EnableTasks(bool on)
{
    if (!m_pScheduler)
        return;
    for (const char* task : pvwPAUSED_TASKS)
        m_pScheduler->SetTaskEnabled(task, on);
}

void pvwParkInterface::SetPause(bool on)
{
    // The background covers the screen and takes every click that misses
    // the panel (which has the higher priority).
    if (m_pDialogBackground)
        m_pDialogBackground->ShowAndEnable(on);
    // The gauge panel is hidden while the HUD is, as in the laboratory. The clock, the camera lock
    // and the tasks are then held by the laboratory, so a dialog opened there changes nothing but
    // the background.
    if (m_pGaugePanel && !m_pGaugePanel->IsVisible())
        return;
    lpGameClock* clock = GetClock();
    if (on) {
        // A clock that is already stopped is not claimed, so closing the dialog does not resume a
        // pause that someone else began.
        if (clock && !clock->IsPaused()) {
            m_bPausedByDialog = 1;
            clock->Pause();
        }
    } else if (m_bPausedByDialog) {
        m_bPausedByDialog = 0;
        if (clock)
            clock->Resume();
    }
    GetCameraManager().SetLock(on);
    EnableTasks(!on);
}

void pvwParkInterface::OnPauseKey()
{
    // The key may belong to a text being typed, and a pause held by the laboratory or a dialog is
    // not the key's to end.
    if (IsTextEntry() || m_bPausedByLab || m_bPausedByDialog)
        return;
    const std::int32_t panel = m_InfoPanels.GetShownPanel();
    if (panel == pvwPANEL_MISSION || panel == pvwPANEL_OPTIONS)
        return;
    lpGameClock* clock = GetClock();
    if (!m_bPausedByKey) {
        m_bPausedByKey = 1;
        // The clock has to stop before SetPause is called. SetPause then finds it paused and
        // leaves m_bPausedByDialog at 0; in the other order it would set that flag, and the next
        // press of the key would be refused by the test above.
        if (clock)
            clock->Pause();
        m_TextW.AssignString(koOverlayWidgetInternalCtrl::GetText("&PauseGame"));
        if (m_pMessageLines)
            m_pMessageLines->SetMessage(m_TextW);
        SetPause(true);
    } else {
        m_bPausedByKey = 0;
        if (clock)
            clock->Resume();
        if (m_pMessageLines)
            m_pMessageLines->Clear();
        SetPause(false);
    }
}

void pvwParkInterface::ShowHud(bool on)
{
    if (m_pRenderView)
        m_pRenderView->Show(on);
    if (m_pMapPanel)
        m_pMapPanel->Show(on);
    for (koWidget* panel : {m_pGaugePanel, m_pRightPanel, m_pNavigationPanel, m_pTimePanel})
        if (panel)
            panel->ShowAndEnable(on);
    if (m_pMessageLines)
        m_pMessageLines->Show(on);
    // The mission's wish is kept in m_bObjectiveLights, so lights hidden with the HUD come back
    // with it if they were on.
    if (m_pStates)
        m_pStates->ShowObjectiveLights(on && m_bObjectiveLights);
    GetCameraManager().SetLock(!on);
}

void pvwParkInterface::ShowObjectiveLights(bool on)
{
    m_bObjectiveLights = on ? 1 : 0;
    if (m_pStates)
        m_pStates->ShowObjectiveLights(on);
}

void pvwParkInterface::ResetToNeutral()
{
    if (m_pStates) {
        bvwViewState* current = m_pStates->GetCurrentState();
        if (current && current->GetID() != pvwSTATE_NEUTRAL) {
            // A state that has already ended is not made to exit a second time.
            if (current->IsActive())
                current->Exit();
            m_pStates->SetState(pvwSTATE_NEUTRAL);
        }
    }
    if (g_pSelectCtrl)
        g_pSelectCtrl->UnselectAll();
    // Must come before SetPause, which returns early while the gauge panel is hidden and would
    // then leave the dialog's pause standing.
    ShowHud(true);
    SetPause(false);
    m_InfoPanels.HidePanel();
    if (m_pCampaignEnd)
        m_pCampaignEnd->Hide();
    if (m_pWarningPanel)
        m_pWarningPanel->Hide();
    if (m_pRequestPanel)
        m_pRequestPanel->Hide();
    if (m_pMessageLines)
        m_pMessageLines->Clear();
    if (m_pRenderView)
        m_pRenderView->StopNavigation();
}

void pvwParkInterface::SetMissionInterface(const pvwMissionTools& tools)
{
    // Kept because CreateStates resets the laboratory record and reads the egg permission from
    // here.
    m_Tools = tools;
    auto enable = [this](const char* name, bool on) {
        if (koWidget* widget = FindWidget(name))
            widget->Enable(on);
    };
    enable("OPEN_LABORATORY", tools.m_bLaboratory);
    // The construction menu opens if either of its contents is allowed. With fences alone, this
    // button and the fence button work while the kit and the predefined shows stay disabled.
    enable("OPEN_CONSTRUCTION", tools.m_bShow || tools.m_bFence);
    enable("OPEN_CONSTRUCTION_KIT", tools.m_bShow);
    enable("OPEN_CONSTRUCTION_ATTRACTION_PREDEF", tools.m_bShow);
    enable("OPEN_CONSTRUCTION_FENCE", tools.m_bFence);
    enable("OPEN_BUILDING", tools.m_bBuilding);
    enable("OPEN_TRANSPORT", tools.m_bInfrastructure);
    enable("OPEN_PURCHASE", tools.m_bDinoPurchase);
    m_Lab.m_bEggSaleAllowed = tools.m_bEggSale ? 1 : 0;
}

void pvwParkInterface::ShowOutcomePanel(const krStringW& text, pvwModalPanel::Closed closed, void* data)
{
    // The outcome shares the warning panel with the bankruptcy warning, so the two use the same
    // widgets and the later one replaces the earlier.
    if (m_pWarningPanel)
        m_pWarningPanel->Show(text, closed, data);
}

void pvwParkInterface::ShowCampaignEndPanel(const krStringW& text, pvwModalPanel::Closed closed, void* data)
{
    if (m_pCampaignEnd)
        m_pCampaignEnd->Show(text, closed, data);
}

const pvwModalPanel& pvwParkInterface::GetOutcomePanel()
{
    // The record is brought up to date by this call and not in between, so a kept reference shows
    // the panel as it was when last asked.
    m_Outcome.m_bShown = m_pWarningPanel && m_pWarningPanel->IsShown();
    return m_Outcome;
}

const pvwModalPanel& pvwParkInterface::GetCampaignEndPanel()
{
    m_CampaignEndState.m_bShown = m_pCampaignEnd && m_pCampaignEnd->IsShown();
    return m_CampaignEndState;
}

void pvwParkInterface::CloseOutcomePanel()
{
    // Goes through the handler that serves the icon, as a left-button release would, so closing
    // from code takes the same path as closing by hand.
    if (m_pWarningPanel && m_pWarningPanel->IsShown())
        bvwMessagePanel::OnIconButtonUp(m_pWarningPanel->GetOutcomeIcon(), 0, nullptr);
}

void pvwParkInterface::CloseCampaignEndPanel()
{
    if (m_pCampaignEnd && m_pCampaignEnd->IsShown())
        bvwMessagePanel::OnIconButtonUp(m_pCampaignEnd->GetOutcomeIcon(), 0, nullptr);
}

void pvwParkInterface::SetSaveHandler(SaveHandler handler, void* user)
{
    m_pSaveHandler = handler;
    m_pSaveUser = user;
}

void pvwParkInterface::SetLoadHandler(LoadHandler handler, void* user)
{
    m_pLoadHandler = handler;
    m_pLoadUser = user;
}

bool pvwParkInterface::SaveToSlot(const char* fileName, const krStringW& displayName)
{
    if (!m_pSaveHandler || !fileName)
        return false;
    // The handler's outcome is not known here: true means that it was called, not that the park
    // was saved.
    m_pSaveHandler(fileName, displayName, m_pSaveUser);
    return true;
}

bool pvwParkInterface::LoadFromSlot(const char* filePath)
{
    if (!m_pLoadHandler || !filePath)
        return false;
    m_pLoadHandler(filePath, m_pLoadUser);
    return true;
}

void pvwParkInterface::RequestBackToMenu()
{
    if (m_pRequests)
        m_pRequests->m_bBackToMenu = 1;
}

void pvwParkInterface::AskBackToMenu()
{
    // The question already up is not asked again.
    if (m_pRequestPanel && m_pRequestPanel->IsShown())
        return;
    // Without a request panel no question can be put, and the sound is all that happens.
    // Cancelling has no callback, so the game just goes on.
    if (m_pRequestPanel) {
        m_TextW.AssignString(koOverlayWidgetInternalCtrl::GetText("&REQUEST_RETURN_MENU"));
        m_pRequestPanel->Show(m_TextW, &OnReturnValidated, this, nullptr, nullptr);
    }
    if (m_Managers.m_pAudio)
        m_Managers.m_pAudio->PlayInterfaceSound("clic#9");
}

void pvwParkInterface::OnNavigationDown(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    pvwParkInterface* park = s_pRunning;
    if (button != 0 || !park || !park->m_pRenderView || !widget)
        return;
    // The pressed button's place in the table is the command, which the view then holds until the
    // button is released. A widget with another name leaves the current command as it is.
    for (int i = 0; i < 8; ++i)
        if (std::strcmp(widget->GetName().GetText(), kNavigationButtons[i]) == 0)
            park->m_pRenderView->SetNavigation(i);
}

void pvwParkInterface::OnNavigationUp(koWidget* /*widget*/, int button, koWidgetInput* /*input*/)
{
    pvwParkInterface* park = s_pRunning;
    // Stops whatever command is held, without checking which button was released; releases of
    // other mouse buttons are ignored.
    if (button == 0 && park && park->m_pRenderView)
        park->m_pRenderView->StopNavigation();
}

void pvwParkInterface::OnExitButtonUp(koWidget* /*widget*/, int button, koWidgetInput* /*input*/)
{
    if (button == 0 && s_pRunning)
        s_pRunning->AskBackToMenu();
}
