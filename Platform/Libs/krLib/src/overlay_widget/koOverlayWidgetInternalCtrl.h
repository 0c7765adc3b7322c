// The widget module's one singleton: the registered widget manager and the
// controllers it owns for the life of one interface (menu or park).
//
// Stand-in: it owns only the localised-text controller, and the key lookups
// through it. The graphic and font controllers come with the interface
// toolkit.
#pragma once
#include "core/krString.h"

class koWidgetManager;
class koTextCtrl;

class koOverlayWidgetInternalCtrl {
public:
    // Registers the widget manager; when one is given, creates an empty text
    // controller (any previous one is deleted first).
    static void Init(koWidgetManager* manager);
    // Deletes the text controller and forgets the manager.
    static void Clear();

    static koWidgetManager* GetWidgetManager() { return s_Instance.m_pManager; }
    // Null outside Init .. Clear.
    static koTextCtrl* GetTextCtrl() { return s_Instance.m_pTextCtrl; }

    // The localised text of an 8-bit key (widened byte by byte). Without a
    // text controller, an empty text. The reference stays valid until the
    // controller changes; callers copy the text at once.
    static const krStringW& GetText(const char* key);
    // The same lookup, copied into the destination (nothing is copied when
    // the text found has no buffer).
    static void CopyText(const char* key, krStringW& destination);

private:
    koWidgetManager* m_pManager = nullptr;
    koTextCtrl* m_pTextCtrl = nullptr;

    static koOverlayWidgetInternalCtrl s_Instance;
};
