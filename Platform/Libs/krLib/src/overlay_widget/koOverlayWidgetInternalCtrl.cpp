#include "overlay_widget/koOverlayWidgetInternalCtrl.h"

#include "core/krMem.h"
#include "overlay_widget/koTextCtrl.h"

koOverlayWidgetInternalCtrl koOverlayWidgetInternalCtrl::s_Instance;

namespace {
// Answer of a lookup without a text controller. Never allocated, so it
// needs no memory manager when the process ends.
const krStringW kNoText;
} // namespace

void koOverlayWidgetInternalCtrl::Init(koWidgetManager* manager)
{
    Clear();
    s_Instance.m_pManager = manager;
    if (manager)
        s_Instance.m_pTextCtrl = krNEW(krMEM_SLOT_OVERLAY, koTextCtrl);
}

void koOverlayWidgetInternalCtrl::Clear()
{
    krDELETE(s_Instance.m_pTextCtrl);
    s_Instance.m_pTextCtrl = nullptr;
    s_Instance.m_pManager = nullptr;
}

const krStringW& koOverlayWidgetInternalCtrl::GetText(const char* key)
{
    if (!s_Instance.m_pTextCtrl)
        return kNoText;
    const krStringW wideKey = NarrowToWide(krString(key ? key : ""));
    return s_Instance.m_pTextCtrl->Find(wideKey);
}

void koOverlayWidgetInternalCtrl::CopyText(const char* key, krStringW& destination)
{
    const krStringW& text = GetText(key);
    if (text.IsAllocated())
        destination.AssignString(text);
}
