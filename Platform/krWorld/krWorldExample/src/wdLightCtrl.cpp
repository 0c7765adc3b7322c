/*
 * Keeps a duplicate-free list of light handles behind a global pointer.
 */
#include "krWorldExample/src/wdLightCtrl.h"

wdLightCtrl* g_pLightCtrl = nullptr;

wdLightCtrl::wdLightCtrl() { g_pLightCtrl = this; }

wdLightCtrl::~wdLightCtrl()
{
    // A controller built later keeps the global.
    if (g_pLightCtrl == this)
        g_pLightCtrl = nullptr;
}

void wdLightCtrl::AddLight(const rsResidentID& handle) { m_Lights.AddUnique(handle); }

void wdLightCtrl::RemoveLight(const rsResidentID& handle) { m_Lights.Remove(handle); }
