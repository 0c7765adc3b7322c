#include "krResident/src/wdCameraCtrl.h"

#include "core/krErrorRegistry.h"
#include "krResident/src/rsResident.h"
#include "krResident/src/wdNameCtrl.h"

wdCameraCtrl* g_pCameraCtrl = nullptr;

wdCameraCtrl::wdCameraCtrl()
{
    m_EngineCamera.Create();
    g_pCameraCtrl = this;
}

wdCameraCtrl::~wdCameraCtrl()
{
    if (g_pCameraCtrl == this)
        g_pCameraCtrl = nullptr;
}

bool wdCameraCtrl::Write(krStream&) { return false; }

bool wdCameraCtrl::Read(krStream&) { return false; }

void wdCameraCtrl::WriteTxt(krString& text)
{
    text.AppendText("0\"");
    if (g_pNameCtrl)
        text.Append(g_pNameCtrl->GetName(m_ControlledCamera));
    text.AppendChar('"');
}

bool wdCameraCtrl::ReadTxt(const krString& text, int& position)
{
    // The version is a number scan: the quote that follows it without a
    // blank ends it.
    std::int32_t version = -1;
    if (!krString::ReadInt(version, text, position) || version != 0 || text[position - 1] < '0' ||
        text[position - 1] > '9') {
        krREPORT(rsERR_BAD_DATA, "Bad data in wdCameraCtrl::ReadTxt");
        return false;
    }
    krString name;
    // Without a pair of quotes the name is empty (the root) and the position
    // stays.
    name.ReadQuoted(text, position);
    m_ControlledCamera = g_pNameCtrl ? g_pNameCtrl->FindByName(name) : rsResidentID();
    return true;
}

void wdCameraCtrl::AddCamera(const rsResidentID& handle) { m_Cameras.AddUnique(handle); }

void wdCameraCtrl::RemoveCamera(const rsResidentID& handle) { m_Cameras.Remove(handle); }
