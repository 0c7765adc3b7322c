// The world's camera controller. It owns the engine camera that camera-facing
// residents (billboards, particle emitters) orient themselves to, keeps the
// list of the world's camera residents, which enter and leave it themselves,
// and names the camera resident it controls in its text form. It does no
// work per frame.
#pragma once

#include "core/krString.h"
#include "graph/kgCameraCtrl.h"
#include "krResident/src/rsResidentID.h"

class krStream;

class wdCameraCtrl {
public:
    // Sets g_pCameraCtrl and creates the engine camera.
    wdCameraCtrl();
    // Clears g_pCameraCtrl.
    virtual ~wdCameraCtrl();
    wdCameraCtrl(const wdCameraCtrl&) = delete;
    wdCameraCtrl& operator=(const wdCameraCtrl&) = delete;

    // No binary form: both answer false.
    virtual bool Write(krStream& stream);
    virtual bool Read(krStream& stream);
    // "0" directly followed by the controlled camera's name in double quotes.
    virtual void WriteTxt(krString& text);
    // Reads the form above (a blank before the quote is accepted); a form
    // without a quoted name makes the root the controlled camera.
    virtual bool ReadTxt(const krString& text, int& position);

    kgCameraID& GetEngineCamera() { return m_EngineCamera; }
    // Adds the handle unless an equal one is there.
    void AddCamera(const rsResidentID& handle);
    // Removes the first equal handle.
    void RemoveCamera(const rsResidentID& handle);
    const rsResidentIDList& GetCameras() const { return m_Cameras; }
    const rsResidentID& GetControlledCamera() const { return m_ControlledCamera; }

private:
    kgCameraID m_EngineCamera;
    rsResidentID m_ControlledCamera;
    rsResidentIDList m_Cameras;
};

extern wdCameraCtrl* g_pCameraCtrl;
