#include "graph/kgDrawCallMerger.h"

#include <cmath>
#include <cstring>

#include "Port/d3d8/D3D8.h"
#include "graph/kgEngineDrawCallCtrl.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgMaterialCtrl.h"
#include "graph/kgVertexCtrl.h"

using namespace port;

namespace {

// The call's buffer: its indexed one, else its plain one.
const kgVB* BufferOf(const kgEngineDrawCall& call)
{
    if (!call.GetVIB().IsEmpty())
        return dynamic_cast<const kgVIB*>(call.GetVIB().GetVB());
    return call.GetVB().GetVB();
}

// Primitives the call draws (a plain buffer's count is its second word).
std::uint32_t PrimitivesOf(const kgEngineDrawCall& call)
{
    return call.GetVIB().IsEmpty() ? call.GetGeometry(1) : call.GetGeometry(3);
}

// The most vertices the call adds to a run: a plain buffer's triangles are
// its vertices; 16-bit indices reach at most 65,536 of an indexed buffer.
std::uint32_t VertexBound(const kgEngineDrawCall& call)
{
    if (call.GetVIB().IsEmpty())
        return PrimitivesOf(call) * 3;
    const kgVB* vb = BufferOf(call);
    return vb->m_VertexCount < 65536u ? vb->m_VertexCount : 65536u;
}

// The matrix turns without scaling or shearing: its normals stay unit
// vectors, as the device's own transform of them leaves them.
bool Rigid(const kmMatrix& m)
{
    const float r[3][3] = {{m._11, m._12, m._13}, {m._21, m._22, m._23}, {m._31, m._32, m._33}};
    auto dot = [&](int a, int b) { return r[a][0] * r[b][0] + r[a][1] * r[b][1] + r[a][2] * r[b][2]; };
    constexpr float kTolerance = 1.0e-4f;
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(dot(a, a) - 1.0f) > kTolerance)
            return false;
        for (int b = a + 1; b < 3; ++b)
            if (std::fabs(dot(a, b)) > kTolerance)
                return false;
    }
    return true;
}

// The matrix that turns a normal as the device turns it under world matrix m
// (row vectors): the inverse transpose of m's upper 3 x 3, which the device
// takes of the whole model-view (the view's part stays with the device: the
// inverse transpose of a product is the product of the two). A rigid matrix
// is its own; false for a matrix that flattens space (its normals have no
// direction to keep).
bool NormalMatrix(const kmMatrix& m, float out[3][3])
{
    const float a[3][3] = {{m._11, m._12, m._13}, {m._21, m._22, m._23}, {m._31, m._32, m._33}};
    if (Rigid(m)) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                out[r][c] = a[r][c];
        return true;
    }
    // Cofactors of a: the inverse transpose is cofactor / determinant.
    float cof[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[r][c] = a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1];
        }
    const float det = a[0][0] * cof[0][0] + a[0][1] * cof[0][1] + a[0][2] * cof[0][2];
    float scale = 0.0f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            scale = std::fmax(scale, std::fabs(a[r][c]));
    if (!std::isfinite(det) || std::fabs(det) <= 1.0e-6f * scale * scale * scale)
        return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r][c] = cof[r][c] / det;
    return true;
}

// Two materials the device cannot tell apart: the same one, or two with the
// same colours and power (every mesh file brings its own, often alike).
bool SameMaterial(const kgMaterialID& a, const kgMaterialID& b)
{
    if (a.GetID() == b.GetID())
        return true;
    const kgMaterial* x = a.GetMaterial();
    const kgMaterial* y = b.GetMaterial();
    if (!x || !y)
        return false;
    D3DMATERIAL8 dx, dy;
    kgMaterialID::ToDevice(*x, &dx);
    kgMaterialID::ToDevice(*y, &dy);
    return std::memcmp(&dx, &dy, sizeof dx) == 0;
}

} // namespace

// A vertex within a ten-thousandth of a side counts as inside: the device's
// own rounding of the transform never moves a pixel then.
bool kgDrawCallMerger::OutsideView(const std::uint8_t* v, std::uint32_t count, std::uint32_t stride,
                                   const kmMatrix& clip)
{
    unsigned common = 0x1Fu;
    for (std::uint32_t i = 0; i < count && common != 0; ++i, v += stride) {
        float p[3];
        std::memcpy(p, v, sizeof p);
        const float x = p[0] * clip._11 + p[1] * clip._21 + p[2] * clip._31 + clip._41;
        const float y = p[0] * clip._12 + p[1] * clip._22 + p[2] * clip._32 + clip._42;
        const float w = p[0] * clip._14 + p[1] * clip._24 + p[2] * clip._34 + clip._44;
        const float ex = 1.0e-4f * (std::fabs(x) + std::fabs(w)), ey = 1.0e-4f * (std::fabs(y) + std::fabs(w));
        common &= (x < -w - ex ? 1u : 0u) | (x > w + ex ? 2u : 0u) | (y < -w - ey ? 4u : 0u) | (y > w + ey ? 8u : 0u) |
                  (w < 0.0f ? 16u : 0u);
    }
    return common != 0;
}

kmMatrix kgDrawCallMerger::ViewProjection(IDirect3DDevice8& device)
{
    D3DMATRIX view, projection;
    device.GetTransform(D3DTS_VIEW, &view);
    device.GetTransform(D3DTS_PROJECTION, &projection);
    const kmMatrix viewMatrix(view), projectionMatrix(projection);
    kmMatrix product;
    D3DXMatrixMultiply(&product, &viewMatrix, &projectionMatrix);
    return product;
}

bool kgDrawCallMerger::IsOutOfView(kgEngineDrawCallCtrl& calls, const kgEngineDrawCall& call, IDirect3DDevice8& device)
{
    const kgVB* vb = BufferOf(call);
    if (call.GetWorldCount() != 1 || call.GetVB().IsEmpty() == call.GetVIB().IsEmpty() || !vb || !vb->m_pVB ||
        !(vb->m_Format & 1) || vb->m_BlendCount != 0 || vb->m_PrimitiveType < kgPT_TRIANGLELIST ||
        vb->m_PrimitiveType > kgPT_TRIANGLEFAN)
        return false;
    const std::uint32_t primitives = PrimitivesOf(call);
    const std::uint32_t count = vb->m_PrimitiveType == kgPT_TRIANGLELIST ? primitives * 3 : primitives + 2;
    const kgVIB* vib = call.GetVIB().IsEmpty() ? nullptr : static_cast<const kgVIB*>(vb);
    if (primitives == 0 || (vib && (!vib->m_pIB || vib->m_IndexFormat != kgINDEX16 ||
                                    std::uint64_t(call.GetGeometry(2)) + count > vib->m_IndexCount)))
        return false;
    BYTE* vertices = nullptr;
    if (vb->m_pVB->Lock(0, 0, &vertices, D3DLOCK_READONLY) != D3D_OK || !vertices)
        return false;
    // The vertices the draw reads: the range the call gives with its indices
    // (every index lies in it: the buffer's whole vertices, or a mesh batch's
    // own span), or its own run.
    const std::uint32_t first = call.GetGeometry(0), span = vib ? call.GetGeometry(1) : count;
    const kmMatrix viewProjection = ViewProjection(device);
    kmMatrix clip;
    D3DXMatrixMultiply(&clip, &calls.GetWorldMatrix(call.GetWorldIndex()), &viewProjection);
    const bool outside = span > 0 && std::uint64_t(first) + span <= vb->m_VertexCount &&
                         OutsideView(vertices + std::size_t(first) * vb->m_Stride, span, vb->m_Stride, clip);
    vb->m_pVB->Unlock();
    return outside;
}

bool kgDrawCallMerger::IsMergeable(kgEngineDrawCallCtrl& calls, const kgEngineDrawCall& call)
{
    if (call.GetWorldCount() != 1 || call.GetVB().IsEmpty() == call.GetVIB().IsEmpty() ||
        call.GetTextureMatrixIndex(0) != -1 || call.GetTextureMatrixIndex(1) != -1)
        return false;
    const std::uint32_t primitives = PrimitivesOf(call);
    if (primitives == 0 || primitives * 3 > kMaxIndices)
        return false;
    const kgVB* vb = BufferOf(call);
    if (!vb || !vb->m_pVB || vb->m_PrimitiveType != kgPT_TRIANGLELIST || vb->m_BlendCount != 0 || !(vb->m_Format & 1))
        return false;
    if (call.GetVIB().IsEmpty()) {
        if (std::uint64_t(call.GetGeometry(0)) + primitives * 3 > vb->m_VertexCount)
            return false;
    } else {
        const kgVIB* vib = static_cast<const kgVIB*>(vb);
        if (!vib->m_pIB || vib->m_IndexFormat != kgINDEX16 ||
            std::uint64_t(call.GetGeometry(2)) + primitives * 3 > vib->m_IndexCount)
            return false;
    }
    // Normals are turned on the processor only by a matrix that keeps space
    // three-dimensional.
    float normalMatrix[3][3];
    if ((vb->m_Format & 0x10) && !NormalMatrix(calls.GetWorldMatrix(call.GetWorldIndex()), normalMatrix))
        return false;
    return true;
}

bool kgDrawCallMerger::SameState(const kgEngineDrawCall& a, const kgEngineDrawCall& b)
{
    for (int s = 0; s < kgEngineDrawCall::kStages; ++s)
        if (a.GetTexture(s).GetID() != b.GetTexture(s).GetID())
            return false;
    for (int l = 0; l < kgEngineDrawCall::kLights; ++l)
        if (a.GetLight(l).GetID() != b.GetLight(l).GetID() || a.IsLightOn(l) != b.IsLightOn(l))
            return false;
    return SameMaterial(a.GetMaterial(), b.GetMaterial()) && a.GetCamera().GetID() == b.GetCamera().GetID() &&
           a.GetViewport().GetID() == b.GetViewport().GetID() && a.GetAmbient() == b.GetAmbient() &&
           a.IsAmbientOn() == b.IsAmbientOn();
}

void kgDrawCallMerger::Gather(kgEngineDrawCallCtrl& calls, const kgEngineDrawCall& call, const kmMatrix& viewProjection)
{
    const kgVB* vb = BufferOf(call);
    const kgVIB* vib = call.GetVIB().IsEmpty() ? nullptr : static_cast<const kgVIB*>(vb);
    const std::uint32_t count = PrimitivesOf(call) * 3;
    const std::uint32_t stride = vb->m_Stride;
    BYTE* vertices = nullptr;
    BYTE* indices = nullptr;
    if (vb->m_pVB->Lock(0, 0, &vertices, D3DLOCK_READONLY) != D3D_OK || !vertices)
        return;
    if (vib && (vib->m_pIB->Lock(0, 0, &indices, D3DLOCK_READONLY) != D3D_OK || !indices)) {
        vb->m_pVB->Unlock();
        return;
    }
    // A plain buffer's triangles are its vertices in order.
    const std::uint16_t* index = vib ? reinterpret_cast<const std::uint16_t*>(indices) + call.GetGeometry(2) : nullptr;
    std::uint32_t low = vib ? 0xFFFFu : call.GetGeometry(0), high = vib ? 0 : low + count - 1;
    for (std::uint32_t k = 0; index && k < count; ++k) {
        low = index[k] < low ? index[k] : low;
        high = index[k] > high ? index[k] : high;
    }
    // An index past the buffer: the device refuses such a call, so its
    // triangles are left out.
    const kmMatrix& w = calls.GetWorldMatrix(call.GetWorldIndex());
    kmMatrix clip;
    if (high < vb->m_VertexCount)
        D3DXMatrixMultiply(&clip, &w, &viewProjection);
    // A call wholly out of view is left out: the run is drawn without it.
    if (high < vb->m_VertexCount && !OutsideView(vertices + std::size_t(low) * stride, high - low + 1, stride, clip)) {
        const std::uint32_t base = m_VertexCount, span = high - low + 1;
        const std::size_t bytes = std::size_t(base + span) * stride;
        if (m_Vertices.size() < bytes)
            m_Vertices.resize(bytes);
        if (m_Indices.size() < m_IndexCount + count)
            m_Indices.resize(m_IndexCount + count);
        float nm[3][3] = {};
        const bool normals = (vb->m_Format & 0x10) != 0 && NormalMatrix(w, nm);
        const std::uint32_t normal = vb->m_OffsetNormal;
        std::uint8_t* o = m_Vertices.data() + std::size_t(base) * stride;
        const std::uint8_t* v = vertices + std::size_t(low) * stride;
        std::memcpy(o, v, std::size_t(span) * stride);
        for (std::uint32_t i = 0; i < span; ++i, o += stride, v += stride) {
            float p[3];
            std::memcpy(p, v, sizeof p);
            const float q[3] = {p[0] * w._11 + p[1] * w._21 + p[2] * w._31 + w._41,
                                p[0] * w._12 + p[1] * w._22 + p[2] * w._32 + w._42,
                                p[0] * w._13 + p[1] * w._23 + p[2] * w._33 + w._43};
            std::memcpy(o, q, sizeof q);
            if (normals) {
                float n[3];
                std::memcpy(n, v + normal, sizeof n);
                const float m[3] = {n[0] * nm[0][0] + n[1] * nm[1][0] + n[2] * nm[2][0],
                                    n[0] * nm[0][1] + n[1] * nm[1][1] + n[2] * nm[2][1],
                                    n[0] * nm[0][2] + n[1] * nm[1][2] + n[2] * nm[2][2]};
                std::memcpy(o + normal, m, sizeof m);
            }
        }
        std::uint16_t* out = m_Indices.data() + m_IndexCount;
        for (std::uint32_t k = 0; k < count; ++k)
            out[k] = std::uint16_t((index ? index[k] : low + k) - low + base);
        m_VertexCount += span;
        m_IndexCount += count;
    }
    if (vib)
        vib->m_pIB->Unlock();
    vb->m_pVB->Unlock();
}

std::int32_t kgDrawCallMerger::RenderRun(kgEngineDrawCallCtrl& calls, const std::int32_t* list, std::int32_t count,
                                         std::int32_t previous, int stages)
{
    IDirect3DDevice8* device = calls.GetEngine().GetDevice();
    if (count < 2 || !list || !device)
        return 0;
    kgEngineDrawCall* first = calls.GetCall(std::uint32_t(list[0]));
    if (!first || !IsMergeable(calls, *first))
        return 0;
    const kgVB* firstBuffer = BufferOf(*first);
    const std::uint32_t format = firstBuffer->m_Format;
    // The run's vertices stay within what 16-bit indices reach.
    std::uint32_t vertices = VertexBound(*first);
    std::int32_t n = 1;
    for (; n < count; ++n) {
        const kgEngineDrawCall* call = calls.GetCall(std::uint32_t(list[n]));
        if (!call || !IsMergeable(calls, *call))
            break;
        const kgVB* buffer = BufferOf(*call);
        if (buffer->m_Format != format || !SameState(*first, *call) || vertices + VertexBound(*call) > kMaxRunVertices)
            break;
        vertices += VertexBound(*call);
    }
    if (n < 2)
        return 0;
    // The run's state goes to the device even when nothing of it is drawn:
    // the call after the run sends only what differs from the run's last.
    const kgEngineDrawCall* before = previous >= 0 ? calls.GetCall(std::uint32_t(previous)) : nullptr;
    const kmMatrix identity;
    first->ApplyState(before, stages, &identity);
    const kmMatrix viewProjection = ViewProjection(*device);
    m_VertexCount = 0;
    m_IndexCount = 0;
    std::uint32_t recorded = 0;
    for (std::int32_t k = 0; k < n; ++k) {
        const kgEngineDrawCall& call = *calls.GetCall(std::uint32_t(list[k]));
        recorded += PrimitivesOf(call);
        Gather(calls, call, viewProjection);
    }
    // The frame's triangle count is what the scene gave, drawn or out of view.
    calls.AddTriangles(recorded);
    if (m_IndexCount == 0)
        return n;
    device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    device->SetVertexShader(firstBuffer->m_FVF);
    device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, m_VertexCount, m_IndexCount / 3, m_Indices.data(),
                                   D3DFMT_INDEX16, m_Vertices.data(), firstBuffer->m_Stride);
    // The device has no stream or index buffer bound after a draw from memory.
    kgVB::ForgetBound();
    return n;
}
