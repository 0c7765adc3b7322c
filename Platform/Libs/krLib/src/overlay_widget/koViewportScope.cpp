/*
 * Saves the current viewport on construction and restores it on destruction; without an engine or
 * device nothing is kept or restored.
 */
#include "overlay_widget/koViewportScope.h"

#include "graph/kgEngineDx8.h"

koViewportScope::koViewportScope(bool screen)
{
    if (!g_pEngineDx8 || !g_pEngineDx8->GetDevice())
        return;
    m_Previous = g_pEngineDx8->GetCurrentViewport();
    m_Kept = true;
    if (screen)
        g_pEngineDx8->GetFullScreenViewport().Use();
}

koViewportScope::~koViewportScope()
{
    if (!m_Kept || !g_pEngineDx8)
        return;
    // An empty id has no viewport to use, so it is only recorded as current again.
    if (m_Previous.GetViewPort())
        m_Previous.Use();
    else
        g_pEngineDx8->SetCurrentViewport(m_Previous);
}
