// The widget module's one singleton: the registered widget manager and the
// controllers it owns for the life of one interface (menu or park): widget
// graphics, localised texts and fonts.
#pragma once
#include <cstdint>

#include "core/krString.h"

class koWidget;
class koWidgetManager;
class koGraphicCtrl;
class koTextCtrl;
class koFontCtrl;

class koOverlayWidgetInternalCtrl {
public:
    // Registers the widget manager; when one is given, creates empty
    // graphic, text and font controllers (any previous ones are deleted
    // first).
    static void Init(koWidgetManager* manager);
    // Deletes the font, text and graphic controllers, forgets the manager and
    // frees the scratch string.
    static void Clear();

    static koWidgetManager* GetWidgetManager() { return s_Instance.m_pManager; }
    // Null outside Init .. Clear.
    static koGraphicCtrl* GetGraphicCtrl() { return s_Instance.m_pGraphicCtrl; }
    static koTextCtrl* GetTextCtrl() { return s_Instance.m_pTextCtrl; }
    static koFontCtrl* GetFontCtrl() { return s_Instance.m_pFontCtrl; }
    // The registered manager's widget of that id; null without a manager or
    // for the id -1.
    static koWidget* GetWidget(std::int32_t id);

    // The localised text of an 8-bit key (widened byte by byte). Without a
    // text controller, an empty text. The reference stays valid until the
    // next file is loaded; callers copy the text at once.
    static const krStringW& GetText(const char* key);
    // The same lookup, copied into the destination (nothing is copied when
    // the text found has no buffer).
    static void CopyText(const char* key, krStringW& destination);

private:
    krStringW m_ScratchWide;
    koWidgetManager* m_pManager = nullptr;
    koGraphicCtrl* m_pGraphicCtrl = nullptr;
    koTextCtrl* m_pTextCtrl = nullptr;
    koFontCtrl* m_pFontCtrl = nullptr;

    static koOverlayWidgetInternalCtrl s_Instance;
};
