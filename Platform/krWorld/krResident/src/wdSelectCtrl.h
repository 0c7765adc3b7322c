// The selection: the ordered list of selected residents (at most one with
// the operations below). Selecting and unselecting call the residents'
// OnSelect and OnUnselect.
#pragma once
#include "krResident/src/rsResidentID.h"

class wdSelectCtrl {
public:
    // Sets g_pSelectCtrl.
    wdSelectCtrl();
    virtual ~wdSelectCtrl();
    wdSelectCtrl(const wdSelectCtrl&) = delete;
    wdSelectCtrl& operator=(const wdSelectCtrl&) = delete;

    // Unselects everything (OnUnselect in order), then selects the handle
    // alone (OnSelect). Handles that resolve to nothing get no call.
    void Select(const rsResidentID& handle);
    void UnselectAll();
    // Removes the handle from the selection and calls its OnUnselect, also
    // when it was not selected.
    void Unselect(const rsResidentID& handle);
    const rsResidentIDList& GetSelection() const { return m_Selection; }

private:
    rsResidentIDList m_Selection;
};

extern wdSelectCtrl* g_pSelectCtrl;
