// The primitive batcher: everything drawn that is not a model. Screen-space
// lines, rectangles, gradients and images, world-space lines, boxes and
// markers, camera-facing billboards, and the vertex space of the bitmap
// fonts. Each primitive writes its vertices behind the previous one in a pool
// of dynamic vertex buffers (so calls recorded in one frame never share
// vertices), chooses one of the engine's named state sets unless the caller
// gave one, records the geometry in the current draw call and commits it.
//
// Screen-space vertices are pre-transformed (x, y, z, rhw 1) in pixels, with
// Direct3D's pixel centres at integer coordinates: edges lie half a pixel
// before them, so rectangles, images and glyphs land on exact pixels.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMem.h"
#include "core/krMemSTL.h"
#include "graph/kgCameraCtrl.h"
#include "graph/kgColor.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgTextureCtrl.h"
#include "graph/kgVertexCtrl.h"
#include "math/kmVector3.h"

// Vertex formats of the engine's format word.
constexpr std::uint32_t kgFORMAT_2D_COLOR = 0x20;       // x y z rhw, diffuse
constexpr std::uint32_t kgFORMAT_2D_TEXTURED = 0x10120; // x y z rhw, diffuse, u v
constexpr std::uint32_t kgFORMAT_3D_COLOR = 0x21;       // x y z, diffuse
constexpr std::uint32_t kgFORMAT_3D_TEXTURED = 0x10121; // x y z, diffuse, u v
constexpr std::uint32_t kgUSAGE_DYNAMIC_WRITEONLY = 0x208;

class kgEngineDx8;

struct kgVertex2D {
    float x, y, z, rhw;
    std::uint32_t diffuse;
};
struct kgVertex2DTex {
    float x, y, z, rhw;
    std::uint32_t diffuse;
    float u, v;
};
struct kgVertex3D {
    float x, y, z;
    std::uint32_t diffuse;
};

// A pool of dynamic vertex buffers refilled every frame.
class kgVertexPool {
public:
    kgVertexPool(std::uint32_t capacity, std::uint32_t format, std::int32_t primitiveType);
    virtual ~kgVertexPool();
    kgVertexPool(const kgVertexPool& other);
    kgVertexPool& operator=(const kgVertexPool& other);

    // Creates one dynamic buffer of the pool's capacity, format and type.
    virtual void CreateBuffer(kgVertex& handle);
    virtual std::uint32_t GetCapacity() const { return m_Capacity; }

    // Reserves count consecutive vertices in one buffer: the buffer, and the
    // first vertex in first. A range that would reach or pass the end of the
    // current buffer starts at the next one (made when missing). The fill
    // position does not move: the caller advances it by what it used.
    kgVertex* Alloc(std::uint32_t& first, std::uint32_t count);
    void Advance(std::uint32_t count) { m_Fill += count; }
    std::uint32_t GetFill() const { return m_Fill; }
    void SetFill(std::uint32_t fill) { m_Fill = fill; }
    int GetBufferCount() const { return static_cast<int>(m_Buffers.size()); }
    const kgVertex& GetBuffer(int index) const { return m_Buffers[static_cast<std::size_t>(index)]; }
    void ResetFrame() { m_Fill = 0; }

private:
    using BufferList = std::vector<kgVertex, krMemSTLAllocator<kgVertex, krMEM_SLOT_GRAPH>>;
    std::uint32_t m_Capacity;
    std::uint32_t m_Format;
    std::int32_t m_PrimitiveType;
    BufferList m_Buffers;
    std::uint32_t m_Fill = 0;
};

class kgPrimitiveBatcher {
public:
    // Texel mode of the image operations: one texel per pixel.
    static constexpr int kTexelMode = 1;

    // Builds the static marker, boxes, pyramid and the billboard quad; the
    // pools start empty. The engine is the one whose state sets it chooses
    // and whose draw calls it records.
    explicit kgPrimitiveBatcher(kgEngineDx8& engine);
    virtual ~kgPrimitiveBatcher();
    // A copy shares the buffers and starts its pools where the original's
    // are.
    kgPrimitiveBatcher(const kgPrimitiveBatcher& other) = default;
    kgPrimitiveBatcher& operator=(const kgPrimitiveBatcher& other) = default;

    // The state set of the next primitive only (the billboard neither uses
    // nor clears it).
    void SetOverrideState(const kgRenderStateID& state) { m_Override = state; }
    const kgRenderStateID& GetOverrideState() const { return m_Override; }

    // 2-D: points in pixels.
    void DrawColorPoly2D(const float* points, float z, std::uint32_t n, kgColor colour, bool filled);
    void DrawShadedPoly2D(const float* points, float z, std::uint32_t n, const kgColor* colours, bool filled);
    void DrawLine2D(const float* p0, const float* p1, float z, kgColor colour);
    void DrawRect2D(const float* p0, const float* p1, float z, kgColor colour, bool filled);
    void DrawGradientRect2D(const float* p0, const float* p1, float z, kgColor left, kgColor right, bool filled);
    void DrawImage2D(const float* p0, const float* p1, float z, const kgTextureID& texture, int texelMode,
                     const kgColor* colours);
    // rect: x, y, width, height.
    void DrawImage2DRect(const float* rect, float z, const kgTextureID& texture, int texelMode, const kgColor* colours);
    // source in texels and destination in pixels: x, y, width, height.
    void DrawImagePart2D(const float* source, const float* dest, float z, const kgTextureID& texture,
                         const kgColor* colours);
    // corners: 4 x (x, y); uv: 4 x (u, v); drawn as a fan in the given order.
    void DrawTexturedQuad2D(const float* corners, float z, const float* uv, const kgTextureID& texture,
                            const kgColor* colours);

    // 3-D.
    std::uint32_t DrawLine3D(const kmVector3& p0, const kmVector3& p1, kgColor colour);
    void DrawMarker();
    void DrawBox();
    void DrawWireBox();
    void DrawWirePyramid();
    void DrawBillboard(const kgCameraID& camera, const kmVector3& position, float width, float height, int mode);

    void ResetFrame();
    // A static 4-vertex strip (x y z, white, u v) with the corners in order
    // and texture coordinates (0, 0), (1, 0), (0, 1), (1, 1).
    static void BuildQuad(kgVertex& out, const kmVector3& c0, const kmVector3& c1, const kmVector3& c2,
                          const kmVector3& c3);

    kgVertexPool& GetFanPool() { return m_Fan2D; }
    kgVertexPool& GetTexturedFanPool() { return m_TexturedFan2D; }
    kgVertexPool& GetLinePool() { return m_Line2D; }
    kgVertexPool& GetTextPool() { return m_Text; }
    kgVertexPool& GetLine3DPool() { return m_Line3D; }

private:
    void ChooseState(kgNamedState named);
    void ChooseState(bool opaque, kgNamedState opaqueSet, kgNamedState alphaSet);
    void DrawPoly2D(const float* points, float z, std::uint32_t n, const kgColor* colours, std::uint32_t step,
                    bool filled);
    void DrawPrebuilt(const kgVertexIndexed& buffer);

    kgEngineDx8* m_pEngine;
    kgRenderStateID m_Override;
    kgVertexIndexed m_Marker;
    kgVertexIndexed m_Box;
    kgVertexIndexed m_WireBox;
    kgVertexIndexed m_WirePyramid;
    kgVertex m_Quad;
    kgVertexPool m_Fan2D;
    kgVertexPool m_TexturedFan2D;
    kgVertexPool m_Line2D;
    kgVertexPool m_Text;
    kgVertexPool m_Line3D;
};
