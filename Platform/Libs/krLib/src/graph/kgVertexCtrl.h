// Vertex and index buffers: kgVB (vertices) and kgVIB (vertices and 16-bit
// indices) in the engine's VB table, handed out through kgVertex and
// kgVertexIndexed handles.
//
// A buffer describes its vertices with the engine's vertex-format word:
//   bit 0        1: untransformed x, y, z; 0: transformed x, y, z, rhw
//   bits 1-3     blend code c: 2 to 5 give c - 1 matrices per vertex, stored
//                as c - 2 float weights and a word of four 8-bit indices
//   0x10 normal, 0x80 point size, 0x20 diffuse, 0x40 specular
//   bits 8-11    number of texture-coordinate sets
//   bits 16+2s   size code of set s (floats - 1)
// The components lie in the vertex in the order position, weights, normal,
// point size, diffuse, specular, texture sets. Dynamic buffers (usage 0x200)
// live in the device's default pool: they discard on their first lock of a
// frame, append without overwriting afterwards, and are rebuilt after a
// device reset. The others are managed by the device.
#pragma once
#include <cstdint>

#include "graph/kgObjectTable.h"
#include "math/kmVector3.h"

class kgEngineDx8;

namespace port {
struct IDirect3DVertexBuffer8;
struct IDirect3DIndexBuffer8;
} // namespace port

enum ePrimitiveType : std::int32_t {
    kgPT_POINTLIST = 1,
    kgPT_LINELIST = 2,
    kgPT_LINESTRIP = 3,
    kgPT_TRIANGLELIST = 4,
    kgPT_TRIANGLESTRIP = 5,
    kgPT_TRIANGLEFAN = 6,
};

constexpr std::uint32_t kgINDEX16 = 101;

// Primitives made of n elements; "Unknown ePrimitiveType" and 0 for a type
// outside 1 to 6.
std::uint32_t kgPrimitiveCount(std::int32_t type, std::uint32_t n);

class kgVB : public kgTableObject {
public:
    kgVB();
    virtual ~kgVB();

    virtual void Init();
    // Locks vertices first .. first + count - 1 (count 0: up to the last).
    // A range outside the buffer is refused (false).
    virtual bool Lock(std::uint32_t first, std::uint32_t count);
    virtual void Unlock();
    // The first hit of the ray (origin, direction) nearest to its origin,
    // and the (unnormalised) normal of its triangle.
    virtual bool IntersectRay(kmVector3* hit, kmVector3* normal, const float* ray);
    // Binds the buffer: vertex processing and blending states, then the FVF
    // and stream 0 unless the buffer is the last one bound.
    virtual void Apply();
    virtual void DrawIndexed(std::uint32_t minIndex, std::uint32_t vertexCount, std::uint32_t startIndex,
                             std::uint32_t primitiveCount);
    virtual void DrawPrimitive(std::uint32_t startVertex, std::uint32_t primitiveCount);
    virtual void SetIndex(std::uint32_t i, std::uint32_t value);
    virtual std::int32_t GetIndex(std::uint32_t i) const;
    virtual std::int32_t GetIndexCount() const;
    virtual void GetIndexRange(std::uint32_t* minIndex, std::uint32_t* span, std::uint32_t first,
                               std::uint32_t count) const;
    virtual bool LockVertices(std::uint32_t first, std::uint32_t count);
    virtual void UnlockVertices();
    virtual void ReleaseDevice();
    virtual void RestoreDevice();

    // Creates the device buffer, returned locked over its whole length with
    // every byte 0. False when the device refuses it (reported).
    bool Create(std::uint32_t vertexCount, std::uint32_t usage, std::uint32_t format, std::int32_t primitiveType);

    void* GetData() const { return m_pData; }
    void SetPosition(std::uint32_t i, float x, float y, float z);
    void SetPositionRHW(std::uint32_t i, float x, float y, float z, float rhw);
    void SetBlendWeight(std::uint32_t i, std::uint32_t j, float weight);
    float GetBlendWeight(std::uint32_t i, std::uint32_t j) const;
    void SetBlendIndex(std::uint32_t i, std::uint32_t k, std::uint32_t value);
    void SetBlendIndices(std::uint32_t i, std::uint32_t indices);
    std::uint32_t GetBlendIndices(std::uint32_t i) const;
    void SetNormal(std::uint32_t i, float x, float y, float z);
    void SetDiffuse(std::uint32_t i, std::uint32_t color);
    void SetTexCoord(std::uint32_t i, float u, float v, std::uint32_t set);
    // Over the positions of every vertex; (0,0,0) twice for no vertex. The
    // buffer must be locked from vertex 0.
    void GetBoundingBox(kmVector3* min, kmVector3* max) const;

    bool IsDynamic() const { return (m_Usage & 0x200) != 0; }
    bool IsLocked() const { return m_pData != nullptr; }
    port::IDirect3DVertexBuffer8* GetDeviceBuffer() const { return m_pVB; }

    // Every buffer alive, for the table's frame and device-loss passes.
    static kgVB* GetFirst() { return s_pFirst; }
    kgVB* GetNext() const { return m_pNext; }
    // The last buffers bound to the device are forgotten.
    static void ForgetBound();

    std::uint32_t m_VertexCount = 0;
    std::int32_t m_PrimitiveType = kgPT_TRIANGLESTRIP;
    std::uint32_t m_Format = 0;
    std::uint32_t m_Usage = 0;
    port::IDirect3DVertexBuffer8* m_pVB = nullptr;
    std::uint8_t* m_pData = nullptr;
    std::uint32_t m_LockedCount = 0;
    std::uint32_t m_FVF = 0;
    std::uint32_t m_Stride = 0;
    std::uint32_t m_BlendCount = 0;
    std::uint32_t m_OffsetWeights = 0;
    std::uint32_t m_OffsetNormal = 0;
    std::uint32_t m_OffsetPointSize = 0;
    std::uint32_t m_OffsetDiffuse = 0;
    std::uint32_t m_OffsetSpecular = 0;
    std::uint32_t m_OffsetTexture[8] = {};
    bool m_bDiscard = true;

protected:
    bool CreateDeviceBuffer();
    // The lock flags of the next vertex lock (uses up the discard flag).
    std::uint32_t NextLockFlags();
    std::uint8_t* Vertex(std::uint32_t i) const { return m_pData + std::size_t(i) * m_Stride; }
    bool InRange(std::uint32_t i) const { return m_pData && i < m_LockedCount; }
    void InvalidIndexCall() const;
    void TestTriangles(const std::uint8_t* vertices, const std::uint16_t* indices, std::uint32_t n, kmVector3* hit,
                       kmVector3* normal, bool* answer, float* best, const float* ray) const;

    static port::IDirect3DVertexBuffer8* s_pLastVB;
    static port::IDirect3DIndexBuffer8* s_pLastIB;

private:
    static kgVB* s_pFirst;
    kgVB* m_pPrev = nullptr;
    kgVB* m_pNext = nullptr;
};

class kgVIB : public kgVB {
public:
    kgVIB() = default;
    ~kgVIB() override;

    void Init() override;
    void Unlock() override;
    bool IntersectRay(kmVector3* hit, kmVector3* normal, const float* ray) override;
    void DrawIndexed(std::uint32_t minIndex, std::uint32_t vertexCount, std::uint32_t startIndex,
                     std::uint32_t primitiveCount) override;
    void SetIndex(std::uint32_t i, std::uint32_t value) override;
    std::int32_t GetIndex(std::uint32_t i) const override;
    std::int32_t GetIndexCount() const override { return std::int32_t(m_IndexCount); }
    void GetIndexRange(std::uint32_t* minIndex, std::uint32_t* span, std::uint32_t first,
                       std::uint32_t count) const override;
    bool LockVertices(std::uint32_t first, std::uint32_t count) override { return kgVB::Lock(first, count); }
    void UnlockVertices() override { kgVB::Unlock(); }

    // Refused on an indexed buffer: it needs its index count.
    bool Create(std::uint32_t vertexCount, std::uint32_t usage, std::uint32_t format, std::int32_t primitiveType);
    // Both buffers are returned locked and zero-filled. Indices are 16-bit:
    // another format code is reported and replaced by 101.
    bool Create(std::uint32_t vertexCount, std::uint32_t indexCount, std::uint32_t usage, std::uint32_t format,
                std::uint32_t indexFormat, std::int32_t primitiveType);
    // The whole vertex buffer (by the lock rule) and the whole index buffer.
    bool LockAll();

    port::IDirect3DIndexBuffer8* m_pIB = nullptr;
    std::uint16_t* m_pIndices = nullptr;
    std::uint32_t m_IndexCount = 0;
    std::uint32_t m_IndexFormat = kgINDEX16;
};

class kgVertexCtrl : public kgObjectTable {
public:
    explicit kgVertexCtrl(kgEngineDx8& engine);
    // The engine that made the table.
    kgEngineDx8& GetEngine() const { return m_Engine; }
    kgVB* Get(std::int32_t id) const { return static_cast<kgVB*>(GetObject(id)); }
    static void DeleteObject(kgTableObject* object);

    // Every buffer discards its contents at its next lock.
    void ResetDiscard();
    // Dynamic buffers give up their device buffers before a device reset ...
    void ReleaseDynamic();
    // ... and get new, zero-filled ones after it, keeping their ids.
    void RestoreDynamic();

private:
    kgEngineDx8& m_Engine;
};

kgObjectTable* kgVertexTable();

class kgVertex : public kgIDHandle<&kgVertexTable> {
public:
    kgVertex() = default;

    // False (and an empty handle) when the device refuses the buffer.
    bool Create(std::uint32_t vertexCount, std::uint32_t usage, std::uint32_t format, std::int32_t primitiveType);
    void Release() { ReleaseID(); }
    bool Lock(std::uint32_t first, std::uint32_t count);
    bool LockAll() { return Lock(0, 0); }
    void Unlock();
    void* GetData() const;
    void SetPosition(std::uint32_t i, float x, float y, float z);
    void SetPositionRHW(std::uint32_t i, float x, float y, float z, float rhw);
    void SetBlendWeight(std::uint32_t i, std::uint32_t j, float weight);
    float GetBlendWeight(std::uint32_t i, std::uint32_t j) const;
    void SetBlendIndex(std::uint32_t i, std::uint32_t k, std::uint32_t value);
    void SetBlendIndices(std::uint32_t i, std::uint32_t indices);
    std::uint32_t GetBlendIndices(std::uint32_t i) const;
    void SetNormal(std::uint32_t i, float x, float y, float z);
    void SetDiffuse(std::uint32_t i, std::uint32_t color);
    void SetTexCoord(std::uint32_t i, float u, float v, std::uint32_t set);
    void DrawPrimitive(std::uint32_t startVertex, std::uint32_t primitiveCount);
    // The geometry of the draw call being recorded: the whole buffer, or
    // count vertices from first.
    void Use() const;
    void UseRange(std::uint32_t first, std::uint32_t count) const;
    std::int32_t GetPrimitiveType() const;
    std::uint32_t GetVertexCount() const;
    void GetBoundingBox(kmVector3* min, kmVector3* max) const;
    bool IntersectRay(kmVector3* hit, kmVector3* normal, const float* ray);
    kgVB* GetVB() const { return static_cast<kgVB*>(GetObject()); }
};

class kgVertexIndexed : public kgVertex {
public:
    bool Create(std::uint32_t vertexCount, std::uint32_t indexCount, std::uint32_t usage, std::uint32_t format,
                std::uint32_t indexFormat, std::int32_t primitiveType);
    bool LockVertices(std::uint32_t first, std::uint32_t count);
    void UnlockVertices();
    bool LockAll();
    void SetIndex(std::uint32_t i, std::uint32_t value);
    std::int32_t GetIndex(std::uint32_t i) const;
    std::int32_t GetIndexCount() const;
    void GetIndexRange(std::uint32_t* minIndex, std::uint32_t* span, std::uint32_t first, std::uint32_t count) const;
    void UseIndexed() const;
    void UseIndexedRange(std::uint32_t minIndex, std::uint32_t vertexCount, std::uint32_t startIndex,
                         std::uint32_t indexCount) const;
    void DrawIndexedPrimitive(std::uint32_t minIndex, std::uint32_t vertexCount, std::uint32_t startIndex,
                              std::uint32_t primitiveCount);
};
