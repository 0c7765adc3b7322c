#include "graph/kgViewPortCtrl.h"

#include "graph/kgEngineDrawCallCtrl.h"
#include "graph/kgEngineDx8.h"

kgViewPortCtrl::kgViewPortCtrl() : kgObjectTable("viewport", &kgViewPortCtrl::DeleteObject) {}

void kgViewPortCtrl::DeleteObject(kgTableObject* object) { krDELETE(static_cast<kgViewPort*>(object)); }

kgObjectTable* kgViewPortTable() { return g_pEngineDx8 ? g_pEngineDx8->GetViewPortCtrl() : nullptr; }

void kgViewportID::Create()
{
    Adopt(krNEW(krMEM_SLOT_GRAPH, kgViewPort), &kgViewPortCtrl::DeleteObject);
}

void kgViewportID::CreateAndSet(float x, float y, float width, float height, float minZ, float maxZ)
{
    Create();
    Set(x, y, width, height, minZ, maxZ);
}

void kgViewportID::Set(float x, float y, float width, float height, float minZ, float maxZ)
{
    kgViewPort* v = GetViewPort();
    if (!v)
        return;
    v->m_X = static_cast<std::int32_t>(x);
    v->m_Y = static_cast<std::int32_t>(y);
    v->m_Width = static_cast<std::int32_t>(width);
    v->m_Height = static_cast<std::int32_t>(height);
    v->m_MinZ = minZ;
    v->m_MaxZ = maxZ;
}

std::int32_t kgViewportID::GetWidth() const
{
    const kgViewPort* v = GetViewPort();
    return v ? v->m_Width : 0;
}

std::int32_t kgViewportID::GetHeight() const
{
    const kgViewPort* v = GetViewPort();
    return v ? v->m_Height : 0;
}

void kgViewportID::Use() const
{
    if (!g_pEngineDx8)
        return;
    if (kgEngineDrawCallCtrl* calls = g_pEngineDx8->GetDrawCallCtrl())
        calls->GetCurrent()->SetViewport(*this);
    g_pEngineDx8->SetCurrentViewport(*this);
}

void kgViewportID::Apply() const
{
    const kgViewPort* v = GetViewPort();
    if (v && g_pEngineDx8)
        g_pEngineDx8->SetViewportOnDevice(*v);
}
