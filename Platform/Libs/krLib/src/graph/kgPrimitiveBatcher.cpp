/*
 * Turns simple shapes into vertices and records one engine draw call for each. Rectangles, lines
 * and polygons funnel into DrawPoly2D and the image calls into DrawTexturedQuad2D; these two and
 * DrawLine3D take space from a vertex pool, lock it, write, unlock, pick a state set, draw and
 * then advance the pool. Boxes, marker and pyramid are built once in the constructor and only
 * drawn later, as is the quad behind the billboards. The one-shot override state is shared by the
 * calls that go through ChooseState, so it belongs to whichever of them comes next.
 */
#include "graph/kgPrimitiveBatcher.h"

#include "graph/kgEngineDx8.h"
#include "math/kmMatrix.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

std::uint32_t Opaque(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return kgColor(r, g, b, 255).GetARGB(); }

bool IsOpaque(kgColor c) { return c.GetAlpha() == 255; }

// Fills a static indexed buffer of x y z + diffuse vertices.
void BuildIndexed(kgVertexIndexed& out, const float (*positions)[3], std::uint32_t vertexCount,
                  const std::uint32_t* colours, const std::uint16_t* indices, std::uint32_t indexCount,
                  std::int32_t primitiveType)
{
    // When creation or locking fails the buffer is left unfilled and nothing is reported to the
    // constructor.
    if (!out.Create(vertexCount, indexCount, 0, kgFORMAT_3D_COLOR, kgINDEX16, primitiveType))
        return;
    // Creation may already leave the data mapped, so the lock is taken only when there is no
    // pointer yet.
    if (!out.GetData() && !out.LockAll())
        return;
    auto* v = static_cast<kgVertex3D*>(out.GetData());
    for (std::uint32_t i = 0; v && i < vertexCount; ++i)
        v[i] = {positions[i][0], positions[i][1], positions[i][2], colours[i]};
    // The indices are written while the buffer is still locked; the unlock has to stay last.
    for (std::uint32_t i = 0; i < indexCount; ++i)
        out.SetIndex(i, indices[i]);
    out.Unlock();
}

} // namespace

// ---- vertex pool ----

kgVertexPool::kgVertexPool(std::uint32_t capacity, std::uint32_t format, std::int32_t primitiveType)
    : m_Capacity(capacity), m_Format(format), m_PrimitiveType(primitiveType)
{
}

kgVertexPool::~kgVertexPool() = default;
kgVertexPool::kgVertexPool(const kgVertexPool& other) = default;
kgVertexPool& kgVertexPool::operator=(const kgVertexPool& other) = default;

// Asks GetCapacity() rather than reading m_Capacity, so that a derived pool with another capacity
// gets buffers of the same size that Alloc calculates with.
void kgVertexPool::CreateBuffer(kgVertex& handle)
{
    handle.Create(GetCapacity(), kgUSAGE_DYNAMIC_WRITEONLY, m_Format, m_PrimitiveType);
}

// The fill position counts vertices across all buffers laid end to end: fill / capacity is the
// buffer and fill % capacity the place in it. The returned pointer points into m_Buffers, so a
// later Alloc that adds a buffer can invalidate it; use it before allocating again.
kgVertex* kgVertexPool::Alloc(std::uint32_t& first, std::uint32_t count)
{
    const std::uint32_t capacity = GetCapacity();
    // Keeps the division below from dividing by zero and refuses a run that no single buffer can
    // hold. Callers drop the primitive on null.
    if (capacity == 0 || count > capacity) {
        first = 0;
        return nullptr;
    }
    // The buffer in which the end of the run falls. With capacity 1024, fill 1020 and count 4 this
    // is 1024 / 1024 = 1, so the fill moves to 1024 and the run starts at vertex 0 of the second
    // buffer; the last four vertices of the first stay unused.
    const std::uint32_t k = (m_Fill + count) / capacity;
    if (k < m_Buffers.size()) {
        if (k > m_Fill / capacity)
            m_Fill = k * capacity;
    } else {
        // More than one buffer can be missing: a run of exactly 1024 vertices in an empty pool of
        // capacity 1024 gives k = 1, so buffers 0 and 1 are both made and the run goes into the
        // second.
        while (m_Buffers.size() <= k) {
            m_Buffers.emplace_back();
            CreateBuffer(m_Buffers.back());
            // A buffer that comes out of creation still mapped is unlocked here, because callers
            // lock just their own range.
            if (m_Buffers.back().GetData())
                m_Buffers.back().Unlock();
        }
        m_Fill = k * capacity;
    }
    first = m_Fill % capacity;
    return &m_Buffers[k];
}

// ---- batcher ----

kgPrimitiveBatcher::kgPrimitiveBatcher(kgEngineDx8& engine)
    : m_pEngine(&engine), m_Fan2D(1024, kgFORMAT_2D_COLOR, kgPT_TRIANGLEFAN),
      m_TexturedFan2D(1024, kgFORMAT_2D_TEXTURED, kgPT_TRIANGLEFAN), m_Line2D(1024, kgFORMAT_2D_COLOR, kgPT_LINESTRIP),
      m_Text(2048, kgFORMAT_2D_TEXTURED, kgPT_TRIANGLELIST), m_Line3D(1024, kgFORMAT_3D_COLOR, kgPT_LINESTRIP)
{
    // A closed solid of four triangles over four shared corners, reaching to x = 1 and z = 2. Each
    // corner has its own colour, which makes the orientation readable.
    static const float kMarker[4][3] = {
        {-0.5f, -1.0f, 0.0f}, {-0.5f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f}};
    const std::uint32_t markerColours[4] = {Opaque(255, 0, 0), Opaque(255, 255, 0), Opaque(255, 128, 0),
                                            Opaque(128, 255, 0)};
    static const std::uint16_t kMarkerIndices[12] = {0, 1, 2, 1, 0, 3, 2, 1, 3, 0, 2, 3};
    BuildIndexed(m_Marker, kMarker, 4, markerColours, kMarkerIndices, 12, kgPT_TRIANGLELIST);

    // A unit cube centred on the origin. Corners 0 to 3 go round the lower face and 4 to 7 round
    // the upper one in the same order, so corner i + 4 lies directly above corner i; both index
    // lists below rely on this.
    static const float kBox[8][3] = {{-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                                     {0.5f, -0.5f, -0.5f},  {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f},
                                     {0.5f, 0.5f, 0.5f},    {0.5f, -0.5f, 0.5f}};
    std::uint32_t boxColours[8], redColours[8];
    for (int i = 0; i < 8; ++i) {
        boxColours[i] = Opaque(128, 128, 0);
        redColours[i] = Opaque(255, 0, 0);
    }
    // Two triangles for each of six faces. A side between neighbouring corners i and j is i, j, j
    // + 4 and i, j + 4, i + 4; for i = 3 and j = 0 that gives 3, 0, 4 and 3, 4, 7.
    static const std::uint16_t kBoxIndices[36] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                                  1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    BuildIndexed(m_Box, kBox, 8, boxColours, kBoxIndices, 36, kgPT_TRIANGLELIST);
    // Twelve edges as index pairs: four around the lower face, four around the upper face, then
    // the four uprights.
    static const std::uint16_t kWireBoxIndices[24] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6,
                                                      6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};
    BuildIndexed(m_WireBox, kBox, 8, redColours, kWireBoxIndices, 24, kgPT_LINELIST);
    // The base lies in the plane z = 0 with the tip at z = 1. Only the first five entries of
    // redColours are read for it.
    static const float kPyramid[5][3] = {
        {-0.5f, -0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    static const std::uint16_t kPyramidIndices[16] = {0, 1, 1, 2, 2, 3, 3, 0, 0, 4, 1, 4, 2, 4, 3, 4};
    BuildIndexed(m_WirePyramid, kPyramid, 5, redColours, kPyramidIndices, 16, kgPT_LINELIST);

    // The corners span -1 to 1 in x and z with y = 0, which is why DrawBillboard scales by half
    // the width and half the height.
    BuildQuad(m_Quad, kmVector3(-1.0f, 0.0f, 1.0f), kmVector3(1.0f, 0.0f, 1.0f), kmVector3(-1.0f, 0.0f, -1.0f),
              kmVector3(1.0f, 0.0f, -1.0f));
}

kgPrimitiveBatcher::~kgPrimitiveBatcher() = default;

void kgPrimitiveBatcher::BuildQuad(kgVertex& out, const kmVector3& c0, const kmVector3& c1, const kmVector3& c2,
                                   const kmVector3& c3)
{
    if (!out.Create(4, 0, kgFORMAT_3D_TEXTURED, kgPT_TRIANGLESTRIP))
        return;
    if (!out.GetData() && !out.LockAll())
        return;
    const kmVector3* corners[4] = {&c0, &c1, &c2, &c3};
    static const float kUV[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    for (std::uint32_t i = 0; i < 4; ++i) {
        out.SetPosition(i, corners[i]->x, corners[i]->y, corners[i]->z);
        out.SetDiffuse(i, kWhite);
        out.SetTexCoord(i, kUV[i][0], kUV[i][1], 0);
    }
    out.Unlock();
}

// Belongs between frames: the buffers are kept, and the next primitives write again from vertex 0
// of the first one, over what earlier calls put there.
void kgPrimitiveBatcher::ResetFrame()
{
    m_Fan2D.ResetFrame();
    m_TexturedFan2D.ResetFrame();
    m_Line2D.ResetFrame();
    m_Text.ResetFrame();
    m_Line3D.ResetFrame();
}

void kgPrimitiveBatcher::ChooseState(kgNamedState named)
{
    // The override serves one primitive: it is replaced by an empty id as soon as it is used, and
    // the next call falls back to its named set.
    if (!m_Override.IsEmpty()) {
        m_pEngine->SetRenderState(m_Override);
        m_Override = kgRenderStateID();
        return;
    }
    if (kgEngineStateCtrl* states = m_pEngine->GetStateCtrl())
        m_pEngine->SetRenderState(states->GetNamed(named));
}

void kgPrimitiveBatcher::ChooseState(bool opaque, kgNamedState opaqueSet, kgNamedState alphaSet)
{
    ChooseState(opaque ? opaqueSet : alphaSet);
}

// Draws n points as a triangle fan when filled, otherwise as an open line strip. A fan spreads
// from point 0, so a filled outline should be convex, and a closed outline must repeat its first
// point. A step of 0 reads colours[0] for every vertex, which lets DrawColorPoly2D pass a single
// colour; a step of 1 needs n colours.
void kgPrimitiveBatcher::DrawPoly2D(const float* points, float z, std::uint32_t n, const kgColor* colours,
                                    std::uint32_t step, bool filled)
{
    if (n == 0 || !points || !colours)
        return;
    kgVertexPool& pool = filled ? m_Fan2D : m_Line2D;
    std::uint32_t first = 0;
    kgVertex* buffer = pool.Alloc(first, n);
    bool opaque = true;
    // One vertex with alpha below 255 is enough to choose the blending set for the whole shape.
    for (std::uint32_t i = 0; i < n; ++i)
        opaque = opaque && IsOpaque(colours[i * step]);
    ChooseState(opaque, kgSTATE_SET_SHAPE_COLOR_2D, kgSTATE_SET_SHAPE_COLOR_ALPHA_2D);
    if (!buffer || !buffer->Lock(first, n))
        return;
    // The data pointer refers to the start of the locked range, so writing begins at index 0,
    // while UseRange below needs the position in the whole buffer.
    auto* v = static_cast<kgVertex2D*>(buffer->GetData());
    for (std::uint32_t i = 0; i < n; ++i)
        v[i] = {points[2 * i], points[2 * i + 1], z, 1.0f, colours[i * step].GetARGB()};
    buffer->Unlock();
    buffer->UseRange(first, n);
    m_pEngine->Draw();
    // Alloc only reserves. Without this step the next primitive would get the same range and
    // overwrite vertices that the recorded draw refers to.
    pool.Advance(n);
}

void kgPrimitiveBatcher::DrawColorPoly2D(const float* points, float z, std::uint32_t n, kgColor colour, bool filled)
{
    DrawPoly2D(points, z, n, &colour, 0, filled);
}

void kgPrimitiveBatcher::DrawShadedPoly2D(const float* points, float z, std::uint32_t n, const kgColor* colours,
                                          bool filled)
{
    DrawPoly2D(points, z, n, colours, 1, filled);
}

void kgPrimitiveBatcher::DrawLine2D(const float* p0, const float* p1, float z, kgColor colour)
{
    const float points[4] = {p0[0], p0[1], p1[0], p1[1]};
    DrawColorPoly2D(points, z, 2, colour, false);
}

void kgPrimitiveBatcher::DrawRect2D(const float* p0, const float* p1, float z, kgColor colour, bool filled)
{
    DrawGradientRect2D(p0, p1, z, colour, colour, filled);
}

void kgPrimitiveBatcher::DrawGradientRect2D(const float* p0, const float* p1, float z, kgColor left, kgColor right,
                                            bool filled)
{
    const float x0 = p0[0], y0 = p0[1], x1 = p1[0], y1 = p1[1];
    if (filled) {
        // The fan's edges lie on pixel centres x0 and x1 + 1: Direct3D's
        // fill rule then covers exactly the pixels x0..x1 and y0..y1.
        const float points[8] = {x0, y0, x1 + 1.0f, y0, x1 + 1.0f, y1 + 1.0f, x0, y1 + 1.0f};
        // The colours follow the points clockwise from the top left, so left and right each serve
        // two corners and the blend runs horizontally.
        const kgColor colours[4] = {left, right, right, left};
        DrawPoly2D(points, z, 4, colours, 1, true);
    } else {
        // The outline runs through the pixel centres themselves, so it needs no added 1. The fifth
        // point repeats the first to close the strip.
        const float points[10] = {x0, y0, x1, y0, x1, y1, x0, y1, x0, y0};
        const kgColor colours[5] = {left, right, right, left, left};
        DrawPoly2D(points, z, 5, colours, 1, false);
    }
}

// Both p0 and p1 are pixels inside the image. From x = 10 to 19 the edges are 9.5 and 19.5, ten
// pixels wide; in texel mode on a texture 64 wide, u then ends at 10 / 64 = 0.15625. Without texel
// mode the whole texture is stretched over the rectangle.
void kgPrimitiveBatcher::DrawImage2D(const float* p0, const float* p1, float z, const kgTextureID& texture,
                                     int texelMode, const kgColor* colours)
{
    const float X0 = p0[0] - 0.5f, Y0 = p0[1] - 0.5f, X1 = p1[0] + 0.5f, Y1 = p1[1] + 0.5f;
    const float corners[8] = {X0, Y0, X1, Y0, X1, Y1, X0, Y1};
    float u = 1.0f, v = 1.0f;
    if (texelMode && !texture.IsEmpty()) {
        std::uint32_t width = 0, height = 0;
        texture.GetImageSize(width, height);
        // An empty image has no texel size: the whole texture is used.
        if (width && height) {
            u = (X1 - X0) / static_cast<float>(width);
            v = (Y1 - Y0) / static_cast<float>(height);
        }
    }
    const float uv[8] = {0.0f, 0.0f, u, 0.0f, u, v, 0.0f, v};
    DrawTexturedQuad2D(corners, z, uv, texture, colours);
}

void kgPrimitiveBatcher::DrawImage2DRect(const float* rect, float z, const kgTextureID& texture, int texelMode,
                                         const kgColor* colours)
{
    const float p0[2] = {rect[0], rect[1]};
    // Converts a size to the last pixel included, as DrawImage2D expects: x = 10 with width 10
    // ends at 19.
    const float p1[2] = {rect[0] + rect[2] - 1.0f, rect[1] + rect[3] - 1.0f};
    DrawImage2D(p0, p1, z, texture, texelMode, colours);
}

void kgPrimitiveBatcher::DrawImagePart2D(const float* source, const float* dest, float z, const kgTextureID& texture,
                                         const kgColor* colours)
{
    const float X0 = dest[0] - 0.5f, Y0 = dest[1] - 0.5f;
    const float X1 = dest[0] + dest[2] - 0.5f, Y1 = dest[1] + dest[3] - 0.5f;
    const float corners[8] = {X0, Y0, X1, Y0, X1, Y1, X0, Y1};
    std::uint32_t width = 0, height = 0;
    if (!texture.IsEmpty())
        texture.GetImageSize(width, height);
    // An empty texture or a size of 0 divides by 1 instead of by zero. Normally texels become
    // fractions: a source from 16 with width 32 in a texture 64 wide runs from u = 0.25 to 0.75.
    const float W = width ? static_cast<float>(width) : 1.0f;
    const float H = height ? static_cast<float>(height) : 1.0f;
    const float u0 = source[0] / W, v0 = source[1] / H;
    const float u1 = (source[0] + source[2]) / W, v1 = (source[1] + source[3]) / H;
    const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
    DrawTexturedQuad2D(corners, z, uv, texture, colours);
}

// Null colours mean opaque white at all four corners; otherwise four entries are read.
void kgPrimitiveBatcher::DrawTexturedQuad2D(const float* corners, float z, const float* uv, const kgTextureID& texture,
                                            const kgColor* colours)
{
    std::uint32_t first = 0;
    kgVertex* buffer = m_TexturedFan2D.Alloc(first, 4);
    if (!buffer || !buffer->Lock(first, 4))
        return;
    auto* v = static_cast<kgVertex2DTex*>(buffer->GetData());
    bool opaque = true;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t colour = colours ? colours[i].GetARGB() : kWhite;
        opaque = opaque && (colour >> 24) == 255;
        v[i] = {corners[2 * i], corners[2 * i + 1], z, 1.0f, colour, uv[2 * i], uv[2 * i + 1]};
    }
    buffer->Unlock();
    // Opaque corner colours are not enough: a texture with an alpha channel also needs the
    // blending set.
    if (!texture.IsEmpty() && texture.HasAlpha())
        opaque = false;
    ChooseState(opaque, kgSTATE_SET_SHAPE_TEXTURE_2D, kgSTATE_SET_SHAPE_TEXTURE_ALPHA_2D);
    texture.Use(0);
    buffer->UseRange(first, 4);
    m_pEngine->Draw();
    m_TexturedFan2D.Advance(4);
}

// Returns the pool's fill position, which after a successful draw lies just behind the line's two
// vertices.
std::uint32_t kgPrimitiveBatcher::DrawLine3D(const kmVector3& p0, const kmVector3& p1, kgColor colour)
{
    std::uint32_t first = 0;
    kgVertex* buffer = m_Line3D.Alloc(first, 2);
    if (!buffer || !buffer->Lock(first, 2))
        return m_Line3D.GetFill();
    auto* v = static_cast<kgVertex3D*>(buffer->GetData());
    // Every line stores the same unit segment along x; only the colour differs. From p0 = (2, 3,
    // 4) to p1 = (5, 3, 4), _11 is 3 and _41 is 2, so x = 1 lands on 3 + 2 = 5. The second and
    // third matrix rows have no effect because y and z are 0.
    v[0] = {0.0f, 0.0f, 0.0f, colour.GetARGB()};
    v[1] = {1.0f, 0.0f, 0.0f, colour.GetARGB()};
    buffer->Unlock();
    ChooseState(IsOpaque(colour), kgSTATE_SET_SHAPE, kgSTATE_SET_SHAPE_ALPHA);
    // The line's geometry lives in the world matrix: the first row carries
    // (1, 0, 0) to p1 - p0, the translation carries the origin to p0.
    kmMatrix world;
    world.SetIdentity();
    world._11 = p1.x - p0.x;
    world._12 = p1.y - p0.y;
    world._13 = p1.z - p0.z;
    world._41 = p0.x;
    world._42 = p0.y;
    world._43 = p0.z;
    m_pEngine->SetWorldMatrix(world);
    buffer->UseRange(first, 2);
    m_pEngine->Draw();
    m_Line3D.Advance(2);
    return m_Line3D.GetFill();
}

// Sets no world matrix, so the shape appears under the one the engine holds; the caller has to
// place and scale it first.
void kgPrimitiveBatcher::DrawPrebuilt(const kgVertexIndexed& buffer)
{
    ChooseState(kgSTATE_SET_SHAPE);
    buffer.UseIndexed();
    m_pEngine->Draw();
}

void kgPrimitiveBatcher::DrawMarker() { DrawPrebuilt(m_Marker); }
void kgPrimitiveBatcher::DrawBox() { DrawPrebuilt(m_Box); }
void kgPrimitiveBatcher::DrawWireBox() { DrawPrebuilt(m_WireBox); }
void kgPrimitiveBatcher::DrawWirePyramid() { DrawPrebuilt(m_WirePyramid); }

// Stretches the shared quad over two half axes, W across and V upward. Mode 2 keeps W on the world
// x axis and takes V from the camera, mode 1 takes W from the camera and keeps V on the world z
// axis, and other values take both from the camera. Neither state set nor texture is chosen here,
// so the caller must set them beforehand.
void kgPrimitiveBatcher::DrawBillboard(const kgCameraID& camera, const kmVector3& position, float width, float height,
                                       int mode)
{
    kmVector3 W(0.0f, 0.0f, 0.0f), V(0.0f, 0.0f, 0.0f);
    if (mode == 2) {
        W = kmVector3(-width * 0.5f, 0.0f, 0.0f);
        const kmVector3 up = camera.GetUpVector();
        V = kmVector3(up.x * height * 0.5f, up.y * height * 0.5f, up.z * height * 0.5f);
    } else {
        const kmVector3 right = camera.GetRightVector();
        W = kmVector3(right.x * width * 0.5f, right.y * width * 0.5f, right.z * width * 0.5f);
        if (mode == 1) {
            V = kmVector3(0.0f, 0.0f, height * 0.5f);
        } else {
            const kmVector3 up = camera.GetUpVector();
            V = kmVector3(up.x * height * 0.5f, up.y * height * 0.5f, up.z * height * 0.5f);
        }
    }
    kmMatrix world;
    world.SetIdentity();
    // The quad's x is scaled by -W and its z by V, so corner (-1, 0, 1), which carries texture
    // coordinate (0, 0), lands on position + W + V. The second row can stay as it is because y is
    // 0 at every corner.
    world._11 = -W.x;
    world._12 = -W.y;
    world._13 = -W.z;
    world._31 = V.x;
    world._32 = V.y;
    world._33 = V.z;
    world._41 = position.x;
    world._42 = position.y;
    world._43 = position.z;
    m_pEngine->SetWorldMatrix(world);
    m_Quad.Use();
    m_pEngine->Draw();
}
