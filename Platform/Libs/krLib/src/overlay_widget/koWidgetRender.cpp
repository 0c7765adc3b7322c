/*
 * Runs the widget's custom drawing inside an engine viewport that matches its rectangle and depth
 * range. The widget owns the viewport object from constructor to destructor, and SetDepthRange
 * renews its contents in place.
 */
#include "overlay_widget/koWidgetRender.h"

#include "core/krINI.h"
#include "core/krMem.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgViewPortCtrl.h"
#include "overlay_widget/koViewportScope.h"

koWidgetRender::koWidgetRender()
{
    SetKind(koKIND_RENDER);
    m_pViewport = krNEW(krMEM_SLOT_OVERLAY, kgViewportID);
    if (g_pEngineDx8)
        m_pViewport->Create();
}

koWidgetRender::~koWidgetRender()
{
    krDELETE(m_pViewport);
    m_pViewport = nullptr;
}

void koWidgetRender::CopyFrom(const koWidget& other)
{
    koWidget::CopyFrom(other);
    if (other.GetKind() == koKIND_RENDER) {
        const auto& render = static_cast<const koWidgetRender&>(other);
        // Only the range is copied, since each widget keeps its own viewport; Draw passes the
        // range on at the next frame.
        m_MinZ = render.m_MinZ;
        m_MaxZ = render.m_MaxZ;
    }
}

void koWidgetRender::ReadProperties(krINI& d, const char* sectionName)
{
    koWidget::ReadProperties(d, sectionName);
    const krString section(sectionName);
    const float minimum = d.GetFloat(section.GetText(), "RV_ZMIN", 0.0f);
    const float maximum = d.GetFloat(section.GetText(), "RV_ZMAX", 1.0f);
    SetDepthRange(minimum, maximum);
}

void koWidgetRender::SetDepthRange(float minimum, float maximum)
{
    m_MinZ = minimum;
    m_MaxZ = maximum;
    *m_pViewport = kgViewportID();
    if (g_pEngineDx8)
        m_pViewport->Create();
}

void koWidgetRender::SetSize(float width, float height)
{
    koWidget::SetSize(width, height);
    Refresh();
}

void koWidgetRender::Draw()
{
    DrawSelf();
    // Without an engine or a created viewport the custom drawing still runs, under whatever
    // viewport is in force.
    if (!g_pEngineDx8 || !m_pViewport->GetViewPort()) {
        DrawCustom();
        return;
    }
    // Must exist before Use, because it remembers the viewport in force and puts it back when Draw
    // returns.
    const koViewportScope previous;
    m_pViewport->Set(m_X, m_Y, m_Width, m_Height, m_MinZ, m_MaxZ);
    m_pViewport->Use();
    DrawCustom();
}
