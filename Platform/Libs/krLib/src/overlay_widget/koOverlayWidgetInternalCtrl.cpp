/*
 * Holds the state of the widget module in one static instance: the registered manager, which is
 * only pointed to, and the graphic, text and font controllers, which are created and deleted here.
 * Init runs Clear first, so it can be called again for the next interface. Lookups made without a
 * manager or a text controller answer null or an empty text, so callers need no check of their
 * own.
 */
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"

#include "core/krMem.h"
#include "overlay_widget/koFontCtrl.h"
#include "overlay_widget/koGraphicCtrl.h"
#include "overlay_widget/koTextCtrl.h"
#include "overlay_widget/koWidgetManager.h"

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
    if (manager) {
        s_Instance.m_pGraphicCtrl = krNEW(krMEM_SLOT_OVERLAY, koGraphicCtrl);
        s_Instance.m_pTextCtrl = krNEW(krMEM_SLOT_OVERLAY, koTextCtrl);
        s_Instance.m_pFontCtrl = krNEW(krMEM_SLOT_OVERLAY, koFontCtrl);
    }
}

void koOverlayWidgetInternalCtrl::Clear()
{
    // Each pointer is nulled after its deletion, because Clear also runs at the start of the next
    // Init and would otherwise delete the same controller twice.
    krDELETE(s_Instance.m_pFontCtrl);
    s_Instance.m_pFontCtrl = nullptr;
    krDELETE(s_Instance.m_pTextCtrl);
    s_Instance.m_pTextCtrl = nullptr;
    krDELETE(s_Instance.m_pGraphicCtrl);
    s_Instance.m_pGraphicCtrl = nullptr;
    s_Instance.m_pManager = nullptr;
    s_Instance.m_ScratchWide.Clear();
}

koWidget* koOverlayWidgetInternalCtrl::GetWidget(std::int32_t id)
{
    koWidgetManager* manager = s_Instance.m_pManager;
    return manager && id != -1 ? manager->GetWidget(id) : nullptr;
}

const krStringW& koOverlayWidgetInternalCtrl::GetText(const char* key)
{
    if (!s_Instance.m_pTextCtrl)
        return kNoText;
    s_Instance.m_ScratchWide = NarrowToWide(krString(key ? key : ""));
    return s_Instance.m_pTextCtrl->Find(s_Instance.m_ScratchWide);
}

void koOverlayWidgetInternalCtrl::CopyText(const char* key, krStringW& destination)
{
    const krStringW& text = GetText(key);
    // An unknown key yields a default text that has a buffer, so the destination is emptied;
    // without a text controller the destination keeps what it held.
    if (text.IsAllocated())
        destination.AssignString(text);
}
