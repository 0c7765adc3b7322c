// The menu interface's life cycle and its three scheduler tasks.
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "core/krMem.h"

namespace {

void MenuInterfaceProcess(float, float, void* param) { static_cast<mvwMenuInterface*>(param)->Update(); }

// Passes on the second of the two task times and ignores the first; this picks the Update overload
// that takes a step, while MenuInterfaceProcess calls the one without.
void MenuInterfaceUpdate(float, float realStep, void* param)
{
    static_cast<mvwMenuInterface*>(param)->Update(realStep);
}

void MenuInterfaceDraw(float, float, void* param) { static_cast<mvwMenuInterface*>(param)->Draw(); }

} // namespace

bool vwmInterfaceController::CreateMenuInterface(sdmAudioMenu* audio)
{
    // The interface gets the address of the controller's own request record, so it must not
    // outlive the controller; the destructor deletes it.
    mvwMenuInterface* menu = krNEW(krMEM_SLOT_OVERLAY, mvwMenuInterface, &m_MenuRequests, audio, m_pEngine);
    if (!menu)
        return false;
    // Init runs before the pointer is published, so WindowProc forwards no input to a half-built
    // interface through this assignment.
    menu->Init();
    m_pMenuInterface = menu;
    s_pCurrentInterface = menu;
    m_Mode = vwmMODE_MENU;
    return true;
}

bool vwmInterfaceController::InitMenuInterface(const mvwMenuSetup& setup)
{
    return m_pMenuInterface && m_pMenuInterface->Init(setup);
}

// Call after CreateMenuInterface, otherwise nothing is added. The tasks get the raw pointer, so
// they must no longer run once DestroyMenuInterface has deleted it.
void vwmInterfaceController::RegisterMenuTasks(lpScheduler* scheduler)
{
    if (!scheduler || !m_pMenuInterface)
        return;
    scheduler->AddTask("MenuInterfaceProcess", &MenuInterfaceProcess, m_pMenuInterface);
    scheduler->AddTask("MenuInterfaceUpdate", &MenuInterfaceUpdate, m_pMenuInterface);
    scheduler->AddTask("MenuInterfaceDraw", &MenuInterfaceDraw, m_pMenuInterface);
}

void vwmInterfaceController::CloseMenuInterface()
{
    if (!m_pMenuInterface)
        return;
    // Both back buffers show the menu's last frame while the next mode loads.
    m_pMenuInterface->Draw();
    m_pMenuInterface->Draw();
    m_pMenuInterface->Close();
}

void vwmInterfaceController::DestroyMenuInterface()
{
    if (m_pMenuInterface) {
        if (s_pCurrentInterface == m_pMenuInterface)
            s_pCurrentInterface = nullptr;
        krDELETE(m_pMenuInterface);
        m_pMenuInterface = nullptr;
    }
    // Reached even without a menu interface and clears whichever interface is current, so destroy
    // the menu before creating the park.
    s_pCurrentInterface = nullptr;
    m_Mode = vwmMODE_NONE;
}
