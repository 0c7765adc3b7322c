// The world's light list: the handles of the light residents, in the order
// they were registered. Lights enter it themselves when they receive their
// id and leave it when they are unregistered. One list serves the world,
// reached through g_pLightCtrl; the application decides when the lights are
// put into draw calls.
#pragma once

#include "krResident/src/rsResidentID.h"

class wdLightCtrl {
public:
    // Sets g_pLightCtrl.
    wdLightCtrl();
    // Clears g_pLightCtrl.
    virtual ~wdLightCtrl();
    wdLightCtrl(const wdLightCtrl&) = delete;
    wdLightCtrl& operator=(const wdLightCtrl&) = delete;

    // Appends the handle unless an equal one is there.
    void AddLight(const rsResidentID& handle);
    // Removes the first equal handle, if any.
    void RemoveLight(const rsResidentID& handle);
    const rsResidentIDList& GetLights() const { return m_Lights; }

private:
    rsResidentIDList m_Lights;
};

extern wdLightCtrl* g_pLightCtrl;
