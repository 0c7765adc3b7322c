#include "krResident/src/wdSelectCtrl.h"

#include "krResident/src/rsResident.h"

wdSelectCtrl* g_pSelectCtrl = nullptr;

wdSelectCtrl::wdSelectCtrl() { g_pSelectCtrl = this; }

wdSelectCtrl::~wdSelectCtrl()
{
    if (g_pSelectCtrl == this)
        g_pSelectCtrl = nullptr;
}

void wdSelectCtrl::Select(const rsResidentID& source)
{
    // The handle may be an entry of the selection, which is about to go.
    const rsResidentID handle(source);
    UnselectAll();
    m_Selection.push_back(handle);
    if (rsResident* resident = handle.Get())
        resident->OnSelect();
}

void wdSelectCtrl::UnselectAll()
{
    // The callbacks may select or unselect in turn: they see an empty
    // selection, and this walk runs over the old one.
    rsResidentIDList old;
    old.swap(m_Selection);
    for (const rsResidentID& h : old)
        if (rsResident* resident = h.Get())
            resident->OnUnselect();
}

void wdSelectCtrl::Unselect(const rsResidentID& source)
{
    const rsResidentID handle(source);
    m_Selection.Remove(handle);
    if (rsResident* resident = handle.Get())
        resident->OnUnselect();
}
