#include "VIEW/Src/ParkView/pvwParkInterface.h"

#include "CORE/Src/Gameloop/lpScheduler.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "graph/kgEngineDx8.h"
#include "krResident/src/wdKeyMapper.h"

namespace {

// Escape leaves the park for the main menu.
void OnEscape(std::uintptr_t userValue)
{
    reinterpret_cast<pvwParkInterface*>(userValue)->RequestBackToMenu();
}

} // namespace

pvwParkInterface::pvwParkInterface(vwmParkRequests* requests) : m_pRequests(requests) {}

pvwParkInterface::~pvwParkInterface()
{
    // The actions point into this interface.
    if (g_pKeyMapper)
        g_pKeyMapper->ClearActions();
}

bool pvwParkInterface::Init(const pvwParkSetup& setup)
{
    if (m_pRequests)
        *m_pRequests = vwmParkRequests{};
    m_Width = setup.m_Width;
    m_Height = setup.m_Height;
    if (g_pKeyMapper)
        g_pKeyMapper->AddAction(krString("Escape"), &OnEscape, reinterpret_cast<std::uintptr_t>(this));
    return true;
}

void pvwParkInterface::OnIslandLoaded()
{
    m_bIslandLoaded = true;
}

void pvwParkInterface::Shutdown()
{
    m_Outcome = pvwModalPanel{};
    m_CampaignEnd = pvwModalPanel{};
    m_InfoPanels.HidePanel();
    m_MissionPanel.Clear();
    m_Managers = pvwParkManagers{};
    m_bIslandLoaded = false;
}

void pvwParkInterface::Process()
{
    mvwInterfaceInputStep(*this);
}

void pvwParkInterface::Update(float) {}

void pvwParkInterface::Draw()
{
    if (!g_pEngineDx8)
        return;
    if (m_Managers.m_pScene && m_bIslandLoaded) {
        m_Managers.m_pScene->Draw();
    } else {
        g_pEngineDx8->ClearZ(1.0f);
        g_pEngineDx8->Clear();
        g_pEngineDx8->BeginScene();
        g_pEngineDx8->EndScene();
    }
    g_pEngineDx8->Present();
}

void pvwParkInterface::ResetToNeutral()
{
    // No tool, purchase or selection state exists yet; the information
    // panels stay as they are, as they do when a state is left.
}

void pvwParkInterface::SetPause(bool on)
{
    m_bPaused = on;
    if (!m_pScheduler)
        return;
    lpGameClock* clock = m_pScheduler->GetGameClock();
    if (on && !clock->IsPaused())
        clock->Pause();
    else if (!on && clock->IsPaused())
        clock->Resume();
}

void pvwParkInterface::ShowOutcomePanel(const krStringW& text, pvwModalPanel::Closed closed, void* data)
{
    m_Outcome.m_Text.AssignString(text);
    m_Outcome.m_pClosed = closed;
    m_Outcome.m_pData = data;
    m_Outcome.m_bShown = true;
    SetPause(true);
}

void pvwParkInterface::ShowCampaignEndPanel(const krStringW& text, pvwModalPanel::Closed closed, void* data)
{
    m_CampaignEnd.m_Text.AssignString(text);
    m_CampaignEnd.m_pClosed = closed;
    m_CampaignEnd.m_pData = data;
    m_CampaignEnd.m_bShown = true;
    SetPause(true);
}

void pvwParkInterface::ClosePanel(pvwModalPanel& panel)
{
    if (!panel.m_bShown)
        return;
    panel.m_bShown = false;
    SetPause(false);
    // The callback may start the next mission, which may show this panel
    // again: it is taken before it runs.
    const pvwModalPanel::Closed closed = panel.m_pClosed;
    void* data = panel.m_pData;
    panel.m_pClosed = nullptr;
    panel.m_pData = nullptr;
    if (closed)
        closed(data);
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
