/*
 * Lays out, fills, draws and ray-tests Direct3D 8 vertex buffers, with or without an index buffer.
 * A handle looks up its table object and forwards to it; the object computes its layout from the
 * format word, creates its device buffer and comes back locked and zeroed. The setters write
 * through the locked pointer, so the order is create, fill, unlock, then draw. Living buffers are
 * linked in one list, which the table walks to renew discard flags and to rebuild dynamic buffers
 * around a device reset. Two static pointers remember what was bound last, so that repeated draws
 * skip the binding.
 */
#include "graph/kgVertexCtrl.h"

#include <cstring>

#include "Port/d3d8/D3D8.h"
#include "core/krErrorRegistry.h"
#include "graph/kgEngineDrawCallCtrl.h"
#include "graph/kgEngineDx8.h"
#include "math/kmIntersect.h"

namespace {

kgEngineDx8* VertexEngine() { return kgTableEngine<kgVertexCtrl, &kgVertexTable>(); }

} // namespace

using namespace port;

namespace {

// Null while there is no engine, so callers test the result before they use the device.
IDirect3DDevice8* VertexDevice() { return VertexEngine() ? VertexEngine()->GetDevice() : nullptr; }

// The usage bits that may reach CreateVertexBuffer; others in m_Usage are dropped there. 0x200 is
// the dynamic bit that IsDynamic tests.
constexpr std::uint32_t kUsageMask = 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200;

// Copies 12 bytes starting at x, so it relies on x, y and z lying next to each other in kmVector3.
// memcpy spares the raw vertex bytes any alignment requirement.
void ReadVector(const std::uint8_t* p, kmVector3& v) { std::memcpy(&v.x, p, 12); }

} // namespace

// Elements left over after the last whole primitive are ignored: 7 elements make 2 listed
// triangles, or 5 in a strip or fan. The comparisons before the subtractions keep the unsigned
// count from wrapping on short input.
std::uint32_t kgPrimitiveCount(std::int32_t type, std::uint32_t n)
{
    switch (type) {
    case kgPT_POINTLIST: return n;
    case kgPT_LINELIST: return n / 2;
    case kgPT_LINESTRIP: return n ? n - 1 : 0;
    case kgPT_TRIANGLELIST: return n / 3;
    case kgPT_TRIANGLESTRIP:
    case kgPT_TRIANGLEFAN: return n >= 2 ? n - 2 : 0;
    default: krREPORT(krERR_FAILED, "Unknown ePrimitiveType"); return 0;
    }
}

// ---------------------------------------------------------------- kgVB

IDirect3DVertexBuffer8* kgVB::s_pLastVB = nullptr;
// Like s_pLastVB, an address kept for comparison without a reference of its own. It must be
// cleared before the buffer it names is released.
IDirect3DIndexBuffer8* kgVB::s_pLastIB = nullptr;
kgVB* kgVB::s_pFirst = nullptr;

// Links the buffer in at the head of the list, so the frame and reset passes reach it even before
// Create has run.
kgVB::kgVB()
{
    m_pNext = s_pFirst;
    if (s_pFirst)
        s_pFirst->m_pPrev = this;
    s_pFirst = this;
}

kgVB::~kgVB()
{
    // Must run while the object is still whole, as it unlocks and releases the device buffer and
    // clears the bound-buffer cache. For a kgVIB, the derived destructor has already dealt with
    // the index buffer.
    kgVB::ReleaseDevice();
    // Without a predecessor this buffer is the head, so the head pointer moves on instead.
    if (m_pPrev)
        m_pPrev->m_pNext = m_pNext;
    else
        s_pFirst = m_pNext;
    if (m_pNext)
        m_pNext->m_pPrev = m_pPrev;
}

// Makes the next Apply and DrawIndexed bind again, whatever they bound before. Needed whenever the
// device has lost or changed its stream source or indices outside these methods.
void kgVB::ForgetBound()
{
    s_pLastVB = nullptr;
    s_pLastIB = nullptr;
}

// Walks the format word once, advancing a byte offset and building the matching FVF code. Format
// 0x10131 gives position at 0, normal at 12, diffuse at 24 and one two-float texture set at 28,
// for a stride of 36. An absent component still gets an offset, equal to that of the next one, so
// writers must check the format bit and not the offset.
void kgVB::Init()
{
    // Lays the vertex out: position, weights, normal, point size, diffuse,
    // specular, texture sets.
    const std::uint32_t f = m_Format;
    std::uint32_t offset = (f & 1) ? 12 : 16;
    const std::uint32_t blend = (f >> 1) & 7;
    // Codes 0 and 1 mean no blending. Code 4 gives 3 matrices: two stored weights and the index
    // word.
    m_BlendCount = blend >= 2 ? blend - 1 : 0;
    // The XYZBn codes are 2 apart and begin at XYZ + 4, so 3 matrices give 2 + 6 + 2 = 10, which
    // is XYZB3. LASTBETA_UBYTE4 declares the last of those betas to be the four byte indices.
    m_FVF = m_BlendCount ? (D3DFVF_XYZ + 2 * m_BlendCount + 2) | D3DFVF_LASTBETA_UBYTE4
                         : ((f & 1) ? D3DFVF_XYZ : D3DFVF_XYZRHW);
    m_OffsetWeights = offset;
    // One 4-byte slot per matrix: m_BlendCount - 1 weights, then the index word.
    offset += 4 * m_BlendCount;
    m_OffsetNormal = offset;
    if (f & 0x10) {
        m_FVF |= D3DFVF_NORMAL;
        offset += 12;
    }
    m_OffsetPointSize = offset;
    if (f & 0x80) {
        m_FVF |= D3DFVF_PSIZE;
        offset += 4;
    }
    m_OffsetDiffuse = offset;
    if (f & 0x20) {
        m_FVF |= D3DFVF_DIFFUSE;
        offset += 4;
    }
    m_OffsetSpecular = offset;
    if (f & 0x40) {
        m_FVF |= D3DFVF_SPECULAR;
        offset += 4;
    }
    std::uint32_t sets = (f >> 8) & 0xF;
    // The field can hold up to 15, but m_OffsetTexture and the FVF code have room for 8 sets.
    if (sets > 8)
        sets = 8;
    m_FVF |= sets << D3DFVF_TEXCOUNT_SHIFT;
    for (std::uint32_t s = 0; s < 8; ++s) {
        m_OffsetTexture[s] = offset;
        if (s < sets) {
            const std::uint32_t code = (f >> (16 + 2 * s)) & 3;
            offset += 4 * (code + 1);
            // the device's size codes: 1 float 3, 2 floats 0, 3 floats 1, 4 floats 2
            m_FVF |= ((code + 3) & 3) << (16 + 2 * s);
        }
    }
    m_Stride = offset;
}

// The first lock after m_bDiscard is set gives up the old contents, so the device need not wait
// for draws still using them. Later locks promise not to touch vertices already handed to a draw;
// the caller has to keep that promise by writing to fresh ranges. Managed buffers take no flags
// and leave m_bDiscard alone.
std::uint32_t kgVB::NextLockFlags()
{
    if (!IsDynamic())
        return 0;
    if (m_bDiscard) {
        m_bDiscard = false;
        return D3DLOCK_DISCARD;
    }
    return D3DLOCK_NOOVERWRITE;
}

// Needs m_Stride and m_FVF from Init. A missing device or a count of 0 fails without a report; a
// refusal by the device is reported.
bool kgVB::CreateDeviceBuffer()
{
    IDirect3DDevice8* device = VertexDevice();
    if (!device || m_VertexCount == 0)
        return false;
    std::uint32_t usage = m_Usage & kUsageMask;
    if (!usage)
        usage = D3DUSAGE_WRITEONLY;
    // Direct3D 8 does not allow dynamic usage in the managed pool, so those buffers go to the
    // default pool and have to be released before a device reset.
    const HRESULT hr = device->CreateVertexBuffer(m_VertexCount * m_Stride, usage, m_FVF,
                                                  IsDynamic() ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, &m_pVB);
    if (hr != D3D_OK || !m_pVB) {
        m_pVB = nullptr;
        krREPORT(krERR_FAILED, "Unable to create a vertex buffer of %u vertices (format 0x%X)", m_VertexCount,
                 m_Format);
        return false;
    }
    return true;
}

// On success the buffer stays locked, and the caller must unlock it before drawing. On failure the
// object is left for its owner to delete, as kgVertex::Create does.
bool kgVB::Create(std::uint32_t vertexCount, std::uint32_t usage, std::uint32_t format, std::int32_t primitiveType)
{
    m_VertexCount = vertexCount;
    m_Usage = usage;
    m_Format = format;
    m_PrimitiveType = primitiveType;
    // Comes before the device buffer is made, since the buffer's size and FVF are computed here.
    Init();
    m_ID = -1;
    m_RefCount = 1;
    if (!CreateDeviceBuffer())
        return false;
    if (!Lock(0, 0))
        return false;
    std::memset(m_pData, 0, std::size_t(m_VertexCount) * m_Stride);
    return true;
}

bool kgVB::Lock(std::uint32_t first, std::uint32_t count)
{
    // Locks do not nest: a second one is refused until Unlock, and that includes the lock Create
    // leaves behind.
    if (!m_pVB || m_pData)
        return false;
    // With 100 vertices, Lock(40, 0) covers 60. A start at or past the end keeps count at 0 and is
    // refused by the next test.
    if (count == 0)
        count = first < m_VertexCount ? m_VertexCount - first : 0;
    // Comparing with the remainder, after first has been checked, avoids an overflow in first +
    // count.
    if (first >= m_VertexCount || count > m_VertexCount - first) {
        krREPORT(krERR_FAILED, "kgVB::Lock: vertices %u to %u outside a buffer of %u", first, first + count,
                 m_VertexCount);
        return false;
    }
    BYTE* data = nullptr;
    if (m_pVB->Lock(first * m_Stride, count * m_Stride, &data, NextLockFlags()) != D3D_OK || !data)
        return false;
    // Points at vertex first, not at vertex 0. The setters count from here, so after Lock(40, 10)
    // index 0 means vertex 40 and indices from 10 up are ignored.
    m_pData = data;
    m_LockedCount = count;
    return true;
}

void kgVB::Unlock()
{
    if (m_pVB && m_pData)
        m_pVB->Unlock();
    m_pData = nullptr;
    m_LockedCount = 0;
}

// The render states are set on each call, because they are outside the cache; only the FVF and
// stream 0 are skipped for a buffer already bound.
void kgVB::Apply()
{
    IDirect3DDevice8* device = VertexDevice();
    if (!device || !m_pVB)
        return;
    device->SetRenderState(D3DRS_SOFTWAREVERTEXPROCESSING, VertexEngine()->IsSoftwareVertexProcessing() ? 1 : 0);
    // Indexed by matrices minus one, as the last weight is not stored: Direct3D takes it as 1
    // minus the sum of the others. With 3 matrices the entry is D3DVBF_2WEIGHTS.
    static const DWORD kBlend[] = {D3DVBF_0WEIGHTS, D3DVBF_1WEIGHTS, D3DVBF_2WEIGHTS, D3DVBF_3WEIGHTS};
    if (m_BlendCount == 0) {
        device->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, 0);
        device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    } else if (m_BlendCount <= 4) {
        device->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, 1);
        device->SetRenderState(D3DRS_VERTEXBLEND, kBlend[m_BlendCount - 1]);
    } else {
        // Reached for blend codes 6 and 7, which Init turns into 5 and 6 matrices.
        krREPORT(krERR_FAILED, "program error");
    }
    if (m_pVB != s_pLastVB) {
        s_pLastVB = m_pVB;
        // In Direct3D 8 an FVF code passed as the shader handle selects the fixed-function vertex
        // pipeline.
        device->SetVertexShader(m_FVF);
        device->SetStreamSource(0, m_pVB, m_Stride);
    }
}

void kgVB::DrawPrimitive(std::uint32_t startVertex, std::uint32_t primitiveCount)
{
    IDirect3DDevice8* device = VertexDevice();
    if (!device || !m_pVB)
        return;
    Apply();
    device->DrawPrimitive(D3DPRIMITIVETYPE(m_PrimitiveType), startVertex, primitiveCount);
}

// The index methods are virtual, so they can be called through a kgVB pointer. On a buffer without
// indices they report the call and give -1 or false, and GetIndexRange leaves its outputs
// unwritten.
void kgVB::InvalidIndexCall() const { krREPORT(krERR_FAILED, "Invalid Call for VB (only for VIB)"); }
void kgVB::DrawIndexed(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) { InvalidIndexCall(); }
void kgVB::SetIndex(std::uint32_t, std::uint32_t) { InvalidIndexCall(); }
std::int32_t kgVB::GetIndex(std::uint32_t) const
{
    InvalidIndexCall();
    return -1;
}
std::int32_t kgVB::GetIndexCount() const
{
    InvalidIndexCall();
    return -1;
}
void kgVB::GetIndexRange(std::uint32_t*, std::uint32_t*, std::uint32_t, std::uint32_t) const { InvalidIndexCall(); }
bool kgVB::LockVertices(std::uint32_t, std::uint32_t)
{
    InvalidIndexCall();
    return false;
}
void kgVB::UnlockVertices() { InvalidIndexCall(); }

// Can be called repeatedly. It ends an open lock first, so pointers obtained from GetData are no
// longer valid. Layout, counts and usage stay, and RestoreDevice rebuilds the buffer from them.
void kgVB::ReleaseDevice()
{
    if (!m_pVB)
        return;
    if (m_pData)
        m_pVB->Unlock();
    m_pData = nullptr;
    m_LockedCount = 0;
    // a later buffer at the same address must bind again
    if (s_pLastVB == m_pVB)
        s_pLastVB = nullptr;
    m_pVB->Release();
    m_pVB = nullptr;
}

// Does nothing for a buffer that still has its device buffer. The old contents do not come back:
// the vertices are zero until the caller fills them again. The lock for zeroing uses up the
// discard flag, so the next lock of a dynamic buffer appends.
void kgVB::RestoreDevice()
{
    if (m_pVB)
        return;
    if (!CreateDeviceBuffer())
        return;
    if (Lock(0, 0)) {
        std::memset(m_pData, 0, std::size_t(m_VertexCount) * m_Stride);
        Unlock();
    }
}

// As with the other setters, i counts from the start of the locked range, and nothing happens when
// the buffer is unlocked or i is beyond that range.
void kgVB::SetPosition(std::uint32_t i, float x, float y, float z)
{
    if (!InRange(i))
        return;
    const float v[3] = {x, y, z};
    std::memcpy(Vertex(i), v, 12);
}

// For formats with bit 0 clear, whose position takes 16 bytes. In a 12-byte position, rhw would
// land on the component that follows.
void kgVB::SetPositionRHW(std::uint32_t i, float x, float y, float z, float rhw)
{
    if (!InRange(i))
        return;
    const float v[4] = {x, y, z, rhw};
    std::memcpy(Vertex(i), v, 16);
}

void kgVB::SetBlendWeight(std::uint32_t i, std::uint32_t j, float weight)
{
    // With 3 matrices, j may be 0 or 1. The test for at least 2 also keeps m_BlendCount - 1 from
    // wrapping when there is no blending.
    if (InRange(i) && m_BlendCount >= 2 && j < m_BlendCount - 1)
        std::memcpy(Vertex(i) + m_OffsetWeights + 4 * j, &weight, 4);
}

float kgVB::GetBlendWeight(std::uint32_t i, std::uint32_t j) const
{
    float w = 0.0f;
    if (InRange(i) && m_BlendCount >= 2 && j < m_BlendCount - 1)
        std::memcpy(&w, Vertex(i) + m_OffsetWeights + 4 * j, 4);
    return w;
}

// Sets one byte of the index word, which follows the weights: with 3 matrices it starts 8 bytes
// after m_OffsetWeights. The value is cut to 8 bits.
void kgVB::SetBlendIndex(std::uint32_t i, std::uint32_t k, std::uint32_t value)
{
    if (InRange(i) && m_BlendCount && k < 4)
        Vertex(i)[m_OffsetWeights + 4 * (m_BlendCount - 1) + k] = std::uint8_t(value);
}

// Writes the four indices at once; on a little-endian machine, slot 0 is the low byte.
void kgVB::SetBlendIndices(std::uint32_t i, std::uint32_t indices)
{
    if (InRange(i) && m_BlendCount)
        std::memcpy(Vertex(i) + m_OffsetWeights + 4 * (m_BlendCount - 1), &indices, 4);
}

std::uint32_t kgVB::GetBlendIndices(std::uint32_t i) const
{
    std::uint32_t v = 0;
    if (InRange(i) && m_BlendCount)
        std::memcpy(&v, Vertex(i) + m_OffsetWeights + 4 * (m_BlendCount - 1), 4);
    return v;
}

void kgVB::SetNormal(std::uint32_t i, float x, float y, float z)
{
    // Without a normal, m_OffsetNormal is the offset of the next component, which this write would
    // overwrite.
    if (!InRange(i) || !(m_Format & 0x10))
        return;
    const float v[3] = {x, y, z};
    std::memcpy(Vertex(i) + m_OffsetNormal, v, 12);
}

void kgVB::SetDiffuse(std::uint32_t i, std::uint32_t color)
{
    if (InRange(i) && (m_Format & 0x20))
        std::memcpy(Vertex(i) + m_OffsetDiffuse, &color, 4);
}

void kgVB::SetTexCoord(std::uint32_t i, float u, float v, std::uint32_t set)
{
    // The count field can exceed 8, so the set is also checked against the size of
    // m_OffsetTexture.
    if (!InRange(i) || set >= ((m_Format >> 8) & 0xF) || set >= 8)
        return;
    const float uv[2] = {u, v};
    // Writes two floats, so the set needs a size code of 1 or more. Any third or fourth float
    // keeps its value.
    std::memcpy(Vertex(i) + m_OffsetTexture[set], uv, 8);
}

void kgVB::GetBoundingBox(kmVector3* min, kmVector3* max) const
{
    *min = kmVector3(0.0f, 0.0f, 0.0f);
    *max = kmVector3(0.0f, 0.0f, 0.0f);
    if (!m_pData || m_LockedCount == 0)
        return;
    // Covers the locked range, so a partial lock gives the box of that part alone.
    for (std::uint32_t i = 0; i < m_LockedCount; ++i) {
        kmVector3 p;
        ReadVector(Vertex(i), p);
        // Starting from the first vertex, not from the zeros above, keeps the origin out of the
        // box.
        if (i == 0) {
            *min = *max = p;
            continue;
        }
        min->x = p.x < min->x ? p.x : min->x;
        min->y = p.y < min->y ? p.y : min->y;
        min->z = p.z < min->z ? p.z : min->z;
        max->x = p.x > max->x ? p.x : max->x;
        max->y = p.y > max->y ? p.y : max->y;
        max->z = p.z > max->z ? p.z : max->z;
    }
}

// Tests each triangle of the list, strip or fan and keeps the nearest hit. n counts indices, or
// vertices when indices is null. The ray holds its origin in the first three floats. The caller
// sets answer to false and best to a negative value, which stands for no hit yet.
void kgVB::TestTriangles(const std::uint8_t* vertices, const std::uint16_t* indices, std::uint32_t n, kmVector3* hit,
                         kmVector3* normal, bool* answer, float* best, const float* ray) const
{
    auto corner = [&](std::uint32_t k, kmVector3& out) {
        std::uint32_t v = indices ? indices[k] : k;
        // A triangle with an index outside the buffer is skipped, so such an index is never used
        // to read memory.
        if (v >= m_VertexCount)
            return false;
        ReadVector(vertices + std::size_t(v) * m_Stride, out);
        return true;
    };
    auto test = [&](std::uint32_t i0, std::uint32_t i1, std::uint32_t i2) {
        kmVector3 a, b, c, p;
        if (!corner(i0, a) || !corner(i1, b) || !corner(i2, c))
            return;
        const int result = kmIntersectRayTriangle(&p, a, b, c, ray);
        if (result == 0)
            return;
        *answer = true;
        // Results other than 0 and 1 count as an answer but supply no point, so IntersectRay can
        // return true with hit and normal unchanged.
        if (result != 1)
            return;
        const float dx = p.x - ray[0], dy = p.y - ray[1], dz = p.z - ray[2];
        // Squared distances order the hits just as well and save the square root. At equal
        // distance the triangle found first is kept.
        const float d = dx * dx + dy * dy + dz * dz;
        if (*best >= 0.0f && d >= *best)
            return;
        *best = d;
        *hit = p;
        // The normal is the cross product of the edges from a to b and from a to c, so its
        // direction follows the vertex order and its length is twice the triangle's area.
        const kmVector3 e1(b.x - a.x, b.y - a.y, b.z - a.z), e2(c.x - a.x, c.y - a.y, c.z - a.z);
        *normal = kmVector3(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
    };
    switch (m_PrimitiveType) {
    case kgPT_TRIANGLELIST:
        // Adding on the left keeps a short n from wrapping. With n = 7, triangles start at 0 and
        // 3, and the seventh element is ignored.
        for (std::uint32_t k = 0; 3 * k + 2 < n; ++k)
            test(3 * k, 3 * k + 1, 3 * k + 2);
        break;
    case kgPT_TRIANGLESTRIP:
        for (std::uint32_t i = 0; i + 2 < n; ++i)
            test(i, i + 1, i + 2);
        break;
    case kgPT_TRIANGLEFAN:
        for (std::uint32_t i = 2; i < n; ++i)
            test(0, i - 1, i);
        break;
    // Points and lines have no triangles, so they are never hit.
    default: break;
    }
}

// Takes its own lock, so the buffer must be unlocked on entry; otherwise it returns false. On a
// miss hit stays at 15000 on each axis, and normal is not written.
bool kgVB::IntersectRay(kmVector3* hit, kmVector3* normal, const float* ray)
{
    *hit = kmVector3(15000.0f, 15000.0f, 15000.0f);
    if (!Lock(0, 0))
        return false;
    bool answer = false;
    float best = -1.0f;
    TestTriangles(m_pData, nullptr, m_VertexCount, hit, normal, &answer, &best, ray);
    Unlock();
    return answer;
}

// ---------------------------------------------------------------- kgVIB

kgVIB::~kgVIB()
{
    // Frees only the index buffer; the base destructor then frees the vertices and unlinks the
    // object.
    if (m_pIB) {
        if (m_pIndices)
            m_pIB->Unlock();
        if (s_pLastIB == m_pIB)
            s_pLastIB = nullptr;
        m_pIB->Release();
        m_pIB = nullptr;
    }
}

void kgVIB::Init() { kgVB::Init(); }

bool kgVIB::Create(std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t)
{
    krREPORT(krERR_FAILED, "Invalid call for an Index Buffer, choose between VIB or VB !, error if you code like "
                           "this: kgVB* myVB = kgNew (kgVIB) )");
    return false;
}

// Makes the index buffer first, then the vertices through kgVB::Create. Failure at any step
// returns false with whatever was already made still held, for the destructor to release.
bool kgVIB::Create(std::uint32_t vertexCount, std::uint32_t indexCount, std::uint32_t usage, std::uint32_t format,
                   std::uint32_t indexFormat, std::int32_t primitiveType)
{
    if (indexFormat != kgINDEX16) {
        krREPORT(krERR_FAILED, "kgVIB::Create: index format %u replaced by 16-bit indices", indexFormat);
        indexFormat = kgINDEX16;
    }
    m_IndexCount = indexCount;
    m_IndexFormat = indexFormat;
    IDirect3DDevice8* device = VertexDevice();
    // The index buffer is managed even when the vertices are dynamic. It therefore survives a
    // device reset, and ReleaseDevice and RestoreDevice need no version of their own here.
    if (!device || indexCount == 0 ||
        device->CreateIndexBuffer(indexCount * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &m_pIB) !=
            D3D_OK) {
        m_pIB = nullptr;
        krREPORT(krERR_FAILED, "Unable to create an index buffer of %u indices", indexCount);
        return false;
    }
    if (!kgVB::Create(vertexCount, usage, format, primitiveType))
        return false;
    BYTE* data = nullptr;
    if (m_pIB->Lock(0, 0, &data, 0) != D3D_OK || !data)
        return false;
    m_pIndices = reinterpret_cast<std::uint16_t*>(data);
    std::memset(m_pIndices, 0, std::size_t(indexCount) * 2);
    return true;
}

// Takes both locks or neither: if the indices cannot be locked, the vertex lock is undone. It
// fails when the vertices are already locked, but accepts indices that are.
bool kgVIB::LockAll()
{
    if (!kgVB::Lock(0, 0))
        return false;
    if (m_pIB && !m_pIndices) {
        BYTE* data = nullptr;
        if (m_pIB->Lock(0, 0, &data, 0) != D3D_OK || !data) {
            kgVB::Unlock();
            return false;
        }
        m_pIndices = reinterpret_cast<std::uint16_t*>(data);
    }
    return true;
}

// Ends both locks, while UnlockVertices ends the vertex lock alone and leaves the indices open.
void kgVIB::Unlock()
{
    kgVB::Unlock();
    if (m_pIB && m_pIndices)
        m_pIB->Unlock();
    m_pIndices = nullptr;
}

void kgVIB::DrawIndexed(std::uint32_t minIndex, std::uint32_t vertexCount, std::uint32_t startIndex,
                        std::uint32_t primitiveCount)
{
    IDirect3DDevice8* device = VertexDevice();
    if (!device || !m_pVB || !m_pIB)
        return;
    Apply();
    if (m_pIB != s_pLastIB) {
        s_pLastIB = m_pIB;
        // The base vertex is 0, so index values count from the start of the vertex buffer.
        device->SetIndices(m_pIB, 0);
    }
    device->DrawIndexedPrimitive(D3DPRIMITIVETYPE(m_PrimitiveType), minIndex, vertexCount, startIndex, primitiveCount);
}

// Needs the index buffer locked, and keeps the low 16 bits of the value.
void kgVIB::SetIndex(std::uint32_t i, std::uint32_t value)
{
    if (m_pIndices && i < m_IndexCount)
        m_pIndices[i] = std::uint16_t(value);
}

std::int32_t kgVIB::GetIndex(std::uint32_t i) const
{
    // -1 cannot be mistaken for an index, as the stored values run from 0 to 65535.
    return m_pIndices && i < m_IndexCount ? std::int32_t(m_pIndices[i]) : -1;
}

// Gives the lowest vertex used and the span up to the highest, as DrawIndexed takes them. Indices
// 4, 9, 6 in a buffer of 20 vertices give 4 and 6. The indices must be locked.
void kgVIB::GetIndexRange(std::uint32_t* minIndex, std::uint32_t* span, std::uint32_t first, std::uint32_t count) const
{
    // Starting from opposite ends lets the first index set both bounds. If none is read, lo stays
    // above hi in a buffer of two or more vertices, and the span is 0.
    std::uint32_t lo = m_VertexCount ? m_VertexCount - 1 : 0, hi = 0;
    for (std::uint32_t i = first; m_pIndices && i < first + count && i < m_IndexCount; ++i) {
        const std::uint32_t v = m_pIndices[i];
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    *minIndex = lo;
    *span = hi >= lo ? hi - lo + 1 : 0;
}

// Walks the triangles through the indices, so both buffers must be lockable; Unlock then releases
// the two together.
bool kgVIB::IntersectRay(kmVector3* hit, kmVector3* normal, const float* ray)
{
    *hit = kmVector3(15000.0f, 15000.0f, 15000.0f);
    if (!LockAll())
        return false;
    bool answer = false;
    float best = -1.0f;
    TestTriangles(m_pData, m_pIndices, m_IndexCount, hit, normal, &answer, &best, ray);
    Unlock();
    return answer;
}

// ---------------------------------------------------------------- table

kgVertexCtrl::kgVertexCtrl(kgEngineDx8& engine) : kgObjectTable("VB", &kgVertexCtrl::DeleteObject), m_Engine(engine) {}

// Used as the deleter by the table and by both Create handles. Deleting through kgVB relies on its
// virtual destructor to free a kgVIB's indices as well.
void kgVertexCtrl::DeleteObject(kgTableObject* object) { krDELETE(static_cast<kgVB*>(object)); }

// Marks managed buffers too, which has no effect since NextLockFlags does not look at their flag.
// A dynamic buffer must be refilled after its next lock.
void kgVertexCtrl::ResetDiscard()
{
    for (kgVB* vb = kgVB::GetFirst(); vb; vb = vb->GetNext())
        vb->m_bDiscard = true;
}

// Direct3D 8 refuses to reset a device while default-pool resources exist. The objects stay in the
// list, ready for RestoreDynamic.
void kgVertexCtrl::ReleaseDynamic()
{
    for (kgVB* vb = kgVB::GetFirst(); vb; vb = vb->GetNext())
        if (vb->IsDynamic())
            vb->ReleaseDevice();
}

void kgVertexCtrl::RestoreDynamic()
{
    // The reset has cleared the device's bindings, so the cached pointers no longer describe them,
    // even for managed buffers that kept their address.
    kgVB::ForgetBound();
    for (kgVB* vb = kgVB::GetFirst(); vb; vb = vb->GetNext()) {
        vb->m_bDiscard = true;
        if (vb->IsDynamic())
            vb->RestoreDevice();
    }
}

// ---------------------------------------------------------------- handles

bool kgVertex::Create(std::uint32_t vertexCount, std::uint32_t usage, std::uint32_t format, std::int32_t primitiveType)
{
    // A buffer that fails Create is deleted at once and null is adopted, so the result can be read
    // from the handle. On success the caller receives the buffer still locked.
    kgVB* vb = krNEW(krMEM_SLOT_GRAPH_MESHES, kgVB);
    if (vb && !vb->Create(vertexCount, usage, format, primitiveType)) {
        krDELETE(vb);
        vb = nullptr;
    }
    Adopt(vb, &kgVertexCtrl::DeleteObject);
    return !IsEmpty();
}

bool kgVertexIndexed::Create(std::uint32_t vertexCount, std::uint32_t indexCount, std::uint32_t usage,
                             std::uint32_t format, std::uint32_t indexFormat, std::int32_t primitiveType)
{
    kgVIB* vib = krNEW(krMEM_SLOT_GRAPH_MESHES, kgVIB);
    if (vib && !vib->Create(vertexCount, indexCount, usage, format, indexFormat, primitiveType)) {
        krDELETE(vib);
        vib = nullptr;
    }
    Adopt(vib, &kgVertexCtrl::DeleteObject);
    return !IsEmpty();
}

bool kgVertex::Lock(std::uint32_t first, std::uint32_t count)
{
    // The object is looked up afresh on each call. With an empty handle, this and the other
    // forwarders do nothing or return a neutral value such as false, null or 0.
    kgVB* vb = GetVB();
    return vb && vb->Lock(first, count);
}

void kgVertex::Unlock()
{
    if (kgVB* vb = GetVB())
        vb->Unlock();
}

void* kgVertex::GetData() const
{
    kgVB* vb = GetVB();
    return vb ? vb->GetData() : nullptr;
}

void kgVertex::SetPosition(std::uint32_t i, float x, float y, float z)
{
    if (kgVB* vb = GetVB())
        vb->SetPosition(i, x, y, z);
}

void kgVertex::SetPositionRHW(std::uint32_t i, float x, float y, float z, float rhw)
{
    if (kgVB* vb = GetVB())
        vb->SetPositionRHW(i, x, y, z, rhw);
}

void kgVertex::SetBlendWeight(std::uint32_t i, std::uint32_t j, float weight)
{
    if (kgVB* vb = GetVB())
        vb->SetBlendWeight(i, j, weight);
}

float kgVertex::GetBlendWeight(std::uint32_t i, std::uint32_t j) const
{
    kgVB* vb = GetVB();
    return vb ? vb->GetBlendWeight(i, j) : 0.0f;
}

void kgVertex::SetBlendIndex(std::uint32_t i, std::uint32_t k, std::uint32_t value)
{
    if (kgVB* vb = GetVB())
        vb->SetBlendIndex(i, k, value);
}

void kgVertex::SetBlendIndices(std::uint32_t i, std::uint32_t indices)
{
    if (kgVB* vb = GetVB())
        vb->SetBlendIndices(i, indices);
}

std::uint32_t kgVertex::GetBlendIndices(std::uint32_t i) const
{
    kgVB* vb = GetVB();
    return vb ? vb->GetBlendIndices(i) : 0;
}

void kgVertex::SetNormal(std::uint32_t i, float x, float y, float z)
{
    if (kgVB* vb = GetVB())
        vb->SetNormal(i, x, y, z);
}

void kgVertex::SetDiffuse(std::uint32_t i, std::uint32_t color)
{
    if (kgVB* vb = GetVB())
        vb->SetDiffuse(i, color);
}

void kgVertex::SetTexCoord(std::uint32_t i, float u, float v, std::uint32_t set)
{
    if (kgVB* vb = GetVB())
        vb->SetTexCoord(i, u, v, set);
}

void kgVertex::DrawPrimitive(std::uint32_t startVertex, std::uint32_t primitiveCount)
{
    if (kgVB* vb = GetVB())
        vb->DrawPrimitive(startVertex, primitiveCount);
}

std::int32_t kgVertex::GetPrimitiveType() const
{
    kgVB* vb = GetVB();
    // 0 lies outside the primitive types 1 to 6, so it marks an empty handle.
    return vb ? vb->m_PrimitiveType : 0;
}

std::uint32_t kgVertex::GetVertexCount() const
{
    kgVB* vb = GetVB();
    return vb ? vb->m_VertexCount : 0;
}

void kgVertex::GetBoundingBox(kmVector3* min, kmVector3* max) const
{
    // With an empty handle min and max are left as they were, not set to zero.
    if (kgVB* vb = GetVB())
        vb->GetBoundingBox(min, max);
}

bool kgVertex::IntersectRay(kmVector3* hit, kmVector3* normal, const float* ray)
{
    kgVB* vb = GetVB();
    return vb && vb->IntersectRay(hit, normal, ray);
}

bool kgVertexIndexed::LockVertices(std::uint32_t first, std::uint32_t count)
{
    kgVB* vb = GetVB();
    return vb && vb->LockVertices(first, count);
}

void kgVertexIndexed::UnlockVertices()
{
    if (kgVB* vb = GetVB())
        vb->UnlockVertices();
}

bool kgVertexIndexed::LockAll()
{
    // LockAll is not virtual in kgVB, so the cast finds the indexed type, and a plain vertex
    // buffer gives false. This method hides kgVertex::LockAll, which locks the vertices alone.
    kgVIB* vib = dynamic_cast<kgVIB*>(GetVB());
    return vib && vib->LockAll();
}

void kgVertexIndexed::SetIndex(std::uint32_t i, std::uint32_t value)
{
    if (kgVB* vb = GetVB())
        vb->SetIndex(i, value);
}

std::int32_t kgVertexIndexed::GetIndex(std::uint32_t i) const
{
    kgVB* vb = GetVB();
    return vb ? vb->GetIndex(i) : -1;
}

std::int32_t kgVertexIndexed::GetIndexCount() const
{
    kgVB* vb = GetVB();
    return vb ? vb->GetIndexCount() : -1;
}

void kgVertexIndexed::GetIndexRange(std::uint32_t* minIndex, std::uint32_t* span, std::uint32_t first,
                                    std::uint32_t count) const
{
    if (kgVB* vb = GetVB())
        vb->GetIndexRange(minIndex, span, first, count);
}

void kgVertexIndexed::DrawIndexedPrimitive(std::uint32_t minIndex, std::uint32_t vertexCount, std::uint32_t startIndex,
                                           std::uint32_t primitiveCount)
{
    if (kgVB* vb = GetVB())
        vb->DrawIndexed(minIndex, vertexCount, startIndex, primitiveCount);
}

// Records the buffer in the current draw call and draws nothing itself. A strip of 4 vertices is
// recorded as 2 primitives from vertex 0.
void kgVertex::Use() const
{
    const kgVB* vb = GetVB();
    if (kgEngineDrawCallCtrl* calls = kgDrawCalls(); calls && vb)
        calls->GetCurrent()->SetVB(*this, 0, kgPrimitiveCount(vb->m_PrimitiveType, vb->m_VertexCount));
}

// count is in vertices, not primitives: UseRange(6, 12) on a triangle list records 4 triangles
// from vertex 6. The range is not compared with the buffer's size here.
void kgVertex::UseRange(std::uint32_t first, std::uint32_t count) const
{
    const kgVB* vb = GetVB();
    if (kgEngineDrawCallCtrl* calls = kgDrawCalls(); calls && vb)
        calls->GetCurrent()->SetVB(*this, first, kgPrimitiveCount(vb->m_PrimitiveType, count));
}

void kgVertexIndexed::UseIndexed() const
{
    // The index count exists only in kgVIB, hence the cast; on a plain vertex buffer nothing is
    // recorded.
    const kgVIB* vib = dynamic_cast<const kgVIB*>(GetVB());
    if (kgEngineDrawCallCtrl* calls = kgDrawCalls(); calls && vib)
        calls->GetCurrent()->SetVIB(*this, 0, vib->m_VertexCount, 0,
                                    kgPrimitiveCount(vib->m_PrimitiveType, vib->m_IndexCount));
}

// minIndex and vertexCount bound the vertices that the indices refer to, as GetIndexRange returns
// them. indexCount is turned into primitives: 36 indices of a triangle list make 12.
void kgVertexIndexed::UseIndexedRange(std::uint32_t minIndex, std::uint32_t vertexCount, std::uint32_t startIndex,
                                      std::uint32_t indexCount) const
{
    const kgVB* vb = GetVB();
    if (kgEngineDrawCallCtrl* calls = kgDrawCalls(); calls && vb)
        calls->GetCurrent()->SetVIB(*this, minIndex, vertexCount, startIndex,
                                    kgPrimitiveCount(vb->m_PrimitiveType, indexCount));
}
