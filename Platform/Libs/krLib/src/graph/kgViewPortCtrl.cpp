/*
 * Creates, fills and selects viewports that live in an engine-wide table and are reached through
 * ID handles. A handle needs Create or CreateAndSet first, because Set writes into the object
 * behind it and does nothing when there is none. Use only records the choice in the draw call and
 * the engine, while Apply goes straight to the device.
 */
#include "graph/kgViewPortCtrl.h"

#include "graph/kgEngineDrawCallCtrl.h"
#include "graph/kgEngineDx8.h"

namespace {

kgEngineDx8* ViewPortEngine() { return kgTableEngine<kgViewPortCtrl, &kgViewPortTable>(); }

} // namespace

kgViewPortCtrl::kgViewPortCtrl(kgEngineDx8& engine)
    : kgObjectTable("viewport", &kgViewPortCtrl::DeleteObject), m_Engine(engine)
{
}

void kgViewPortCtrl::DeleteObject(kgTableObject* object) { krDELETE(static_cast<kgViewPort*>(object)); }

// The handle gets the same deleter as the table, so the object is freed as a kgViewPort by either
// route.
void kgViewportID::Create() { Adopt(krNEW(krMEM_SLOT_GRAPH, kgViewPort), &kgViewPortCtrl::DeleteObject); }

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
    // A width of 639.9 becomes 639 and an x of -0.5 becomes 0.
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
    if (!ViewPortEngine())
        return;
    // Without draw call control the engine's current viewport is still updated below.
    if (kgEngineDrawCallCtrl* calls = ViewPortEngine()->GetDrawCallCtrl())
        calls->GetCurrent()->SetViewport(*this);
    ViewPortEngine()->SetCurrentViewport(*this);
}

void kgViewportID::Apply() const
{
    const kgViewPort* v = GetViewPort();
    if (v && ViewPortEngine())
        ViewPortEngine()->SetViewportOnDevice(*v);
}
