// The engine's current viewport kept for a stretch of drawing: a widget that
// draws through a viewport of its own (a 3-D view, a preview, a texture
// rendered meanwhile) hands back the one it found when the scope ends.
#pragma once
#include "graph/kgViewPortCtrl.h"

class koViewportScope {
public:
    // Keeps the current viewport; with `screen` set, the whole back buffer
    // becomes current for the stretch.
    explicit koViewportScope(bool screen = false);
    ~koViewportScope();
    koViewportScope(const koViewportScope&) = delete;
    koViewportScope& operator=(const koViewportScope&) = delete;

private:
    kgViewportID m_Previous;
    bool m_Kept = false;
};
