// The park interface's life cycle.
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "core/krMem.h"

pvwParkInterface* vwmInterfaceController::CreateParkInterface()
{
    pvwParkInterface* park = krNEW(krMEM_SLOT_OVERLAY, pvwParkInterface, &m_ParkRequests, m_pEngine);
    if (!park)
        return nullptr;
    // As with the menu, Init comes first and only then can WindowProc reach the interface.
    park->Init();
    m_pParkInterface = park;
    s_pCurrentInterface = park;
    m_Mode = vwmMODE_PARK;
    return park;
}

void vwmInterfaceController::DestroyParkInterface()
{
    if (m_pParkInterface) {
        // Cleared ahead of the delete so that a message arriving during destruction finds no
        // current interface.
        if (s_pCurrentInterface == m_pParkInterface)
            s_pCurrentInterface = nullptr;
        krDELETE(m_pParkInterface);
        m_pParkInterface = nullptr;
    }
    // Unconditional: a call without a park interface still ends in mode 2.
    s_pCurrentInterface = nullptr;
    m_Mode = vwmMODE_NONE;
}
