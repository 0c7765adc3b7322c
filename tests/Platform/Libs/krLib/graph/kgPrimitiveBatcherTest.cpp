// The primitive batcher on the port's Direct3D: the pools' ranges, the state
// set each primitive goes to, the override, the 3-D line and billboard
// matrices, the prebuilt geometry and texel-exact images.
#include "graph/kgColorTypeDx8.h"
#include "graph/kgImageClass.h"
#include "kgFrameTestSupport.h"

using namespace port;

namespace {

class kgBatcherTest : public kgFrameTest {
protected:
    int ListCount(kgNamedState which) { return States().GetState(States().GetNamed(which))->GetDrawCount(); }
    const kmMatrix& WorldOf(std::uint32_t call)
    {
        return Calls().GetWorldMatrix(Calls().GetCall(call)->GetWorldIndex());
    }
};

kgTextureID Texture(std::uint32_t w, std::uint32_t h, std::int32_t type,
                    std::uint32_t (*colour)(std::uint32_t, std::uint32_t))
{
    kgImageClass image;
    image.Create(w, h, kgCOLOR_A8R8G8B8);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            reinterpret_cast<std::uint32_t*>(image.GetRow(y))[x] = colour(x, y);
    kgImageClass converted;
    converted.ChangeColorType(image, type);
    kgTextureID texture;
    texture.SetImageFromImage(converted, 1);
    return texture;
}

std::uint32_t Stripes(std::uint32_t x, std::uint32_t y) { return 0xFF000000u | (x * 4u) << 16 | (y * 8u) << 8 | 0x40; }

} // namespace

TEST_F(kgBatcherTest, PoolRangesNeverCrossABufferEnd)
{
    kgVertexPool& pool = Batcher().GetFanPool();
    std::uint32_t first = 99;
    kgVertex* buffer = pool.Alloc(first, 4);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(pool.GetBufferCount(), 1);
    pool.SetFill(1020);
    EXPECT_EQ(pool.Alloc(first, 3), &pool.GetBuffer(0));
    EXPECT_EQ(first, 1020u);
    EXPECT_EQ(pool.GetFill(), 1020u);
    // Four more would end on the buffer's end: the range moves to a new
    // buffer, made the first time a frame needs it.
    kgVertex* next = pool.Alloc(first, 4);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(pool.GetFill(), 1024u);
    EXPECT_EQ(pool.GetBufferCount(), 2);
    EXPECT_EQ(next, &pool.GetBuffer(1));
    EXPECT_EQ(pool.Alloc(first, 2000), nullptr); // more than a buffer holds

    // A scene start begins every pool again at vertex 0 of its first buffer.
    Begin();
    EXPECT_EQ(pool.GetFill(), 0u);
    const float p0[2] = {1, 1}, p1[2] = {3, 3};
    Batcher().DrawRect2D(p0, p1, 0.5f, kgColor(1, 2, 3), true);
    EXPECT_EQ(pool.GetFill(), 4u);
    EXPECT_EQ(Calls().GetCall(0)->GetGeometry(0), 0u);
    EXPECT_EQ(Calls().GetCall(0)->GetGeometry(1), 2u); // a 4-point fan: 2 triangles
    End();
    EXPECT_EQ(pool.GetBufferCount(), 2);
}

TEST_F(kgBatcherTest, EachPrimitiveGoesToItsStateSetOrToTheOverride)
{
    kgTextureID opaque = Texture(4, 4, kgCOLOR_X8R8G8B8, Stripes);
    kgTextureID alpha = Texture(4, 4, kgCOLOR_A8R8G8B8, Stripes);
    const float p0[2] = {1, 1}, p1[2] = {3, 3};
    Begin();
    Batcher().DrawRect2D(p0, p1, 0.5f, kgColor(255, 0, 0, 0x80), true);
    Batcher().DrawLine2D(p0, p1, 0.5f, kgColor(255, 0, 0));
    const kgColor shades[3] = {kgColor(1, 1, 1), kgColor(2, 2, 2, 254), kgColor(3, 3, 3)};
    const float tri[6] = {0, 0, 4, 0, 0, 4};
    Batcher().DrawShadedPoly2D(tri, 0.5f, 3, shades, true);
    Batcher().DrawImage2D(p0, p1, 0.5f, opaque, 0, nullptr);
    Batcher().DrawImage2D(p0, p1, 0.5f, alpha, 0, nullptr);
    const kgColor faded[4] = {kgColor(9, 9, 9), kgColor(9, 9, 9), kgColor(9, 9, 9, 10), kgColor(9, 9, 9)};
    Batcher().DrawImage2D(p0, p1, 0.5f, opaque, 0, faded);
    Batcher().DrawLine3D(kmVector3(0, 0, 0), kmVector3(1, 1, 1), kgColor(0, 0, 255));
    Batcher().DrawLine3D(kmVector3(0, 0, 0), kmVector3(1, 1, 1), kgColor(0, 0, 255, 3));
    Batcher().DrawBox();
    EXPECT_EQ(ListCount(kgSTATE_SET_SHAPE_COLOR_ALPHA_2D), 2);
    EXPECT_EQ(ListCount(kgSTATE_SET_SHAPE_COLOR_2D), 1);
    EXPECT_EQ(ListCount(kgSTATE_SET_SHAPE_TEXTURE_2D), 1);
    EXPECT_EQ(ListCount(kgSTATE_SET_SHAPE_TEXTURE_ALPHA_2D), 2);
    EXPECT_EQ(ListCount(kgSTATE_SET_SHAPE), 2);
    EXPECT_EQ(ListCount(kgSTATE_SET_SHAPE_ALPHA), 1);

    // The override takes exactly one primitive; a billboard neither uses
    // nor clears it.
    kgCameraID camera;
    camera.Create();
    m_pEngine->SetRenderState(States().GetNamed(kgSTATE_SET_TEXTURE));
    Batcher().SetOverrideState(States().GetNamed(kgSTATE_SET_SKYBOX));
    Batcher().DrawBillboard(camera, kmVector3(0, 0, 0), 1, 1, 0);
    EXPECT_EQ(ListCount(kgSTATE_SET_TEXTURE), 1);
    EXPECT_FALSE(Batcher().GetOverrideState().IsEmpty());
    Batcher().DrawRect2D(p0, p1, 0.5f, kgColor(255, 0, 0), true);
    Batcher().DrawRect2D(p0, p1, 0.5f, kgColor(255, 0, 0), true);
    EXPECT_EQ(ListCount(kgSTATE_SET_SKYBOX), 1);
    EXPECT_EQ(ListCount(kgSTATE_SET_SHAPE_COLOR_2D), 2);
    EXPECT_TRUE(Batcher().GetOverrideState().IsEmpty());
    End();
}

TEST_F(kgBatcherTest, LinesAndBillboardsCarryTheirShapeInTheWorldMatrix)
{
    Begin();
    Batcher().DrawLine3D(kmVector3(1, 2, 3), kmVector3(4, 6, 3), kgColor(0, 255, 0));
    const kmMatrix& line = WorldOf(0);
    const float want[16] = {3, 4, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ((&line._11)[i], want[i]) << i;

    // Mode 1 stands upright along z whatever the camera's tilt: the quad's
    // top edge (corner z = 1) lies height / 2 above the position.
    kgCameraID camera;
    camera.Create();
    camera.SetPosition(kmVector3(10, 10, 10));
    camera.SetTarget(kmVector3(0, 0, 0));
    camera.SetUp(kmVector3(0, 0, 1));
    Batcher().DrawBillboard(camera, kmVector3(5, 6, 7), 4, 2, 1);
    const kmMatrix& board = WorldOf(1);
    EXPECT_FLOAT_EQ(board._31, 0.0f);
    EXPECT_FLOAT_EQ(board._32, 0.0f);
    EXPECT_FLOAT_EQ(board._33, 1.0f);
    EXPECT_FLOAT_EQ(board._43, 7.0f);
    const kmVector3 right = camera.GetRightVector();
    EXPECT_FLOAT_EQ(board._11, -2.0f * right.x);
    EXPECT_FLOAT_EQ(board._12, -2.0f * right.y);
    // Mode 2 turns about the x axis.
    Batcher().DrawBillboard(camera, kmVector3(0, 0, 0), 4, 2, 2);
    EXPECT_FLOAT_EQ(WorldOf(2)._11, 2.0f);
    EXPECT_FLOAT_EQ(WorldOf(2)._12, 0.0f);

    // The prebuilt box: the whole indexed buffer, 12 triangles.
    Batcher().DrawBox();
    const kgEngineDrawCall* box = Calls().GetCall(3);
    EXPECT_FALSE(box->GetVIB().IsEmpty());
    EXPECT_EQ(box->GetGeometry(1), 8u);
    EXPECT_EQ(box->GetGeometry(3), 12u);
    End();
    EXPECT_GE(Calls().GetTriangleCount(), 12);
}

TEST_F(kgBatcherTest, TexelModeImagesMapOneTexelToOnePixel)
{
    kgTextureID texture = Texture(64, 32, kgCOLOR_A8R8G8B8, Stripes);
    Begin();
    const float p0[2] = {0, 0}, p1[2] = {63, 31};
    Batcher().DrawImage2D(p0, p1, 0.5f, texture, kgPrimitiveBatcher::kTexelMode, nullptr);
    // A part of the texture on another rectangle, and a gradient rectangle.
    const float source[4] = {8, 4, 4, 4}, dest[4] = {70, 40, 4, 4};
    Batcher().DrawImagePart2D(source, dest, 0.5f, texture, nullptr);
    const float g0[2] = {70, 10}, g1[2] = {89, 12};
    Batcher().DrawGradientRect2D(g0, g1, 0.5f, kgColor(255, 0, 0), kgColor(0, 0, 255), true);
    End();
    for (int y : {0, 13, 31})
        for (int x : {0, 1, 31, 62, 63})
            EXPECT_TRUE(Near(Pixel(x, y), Stripes(std::uint32_t(x), std::uint32_t(y)) & 0xFFFFFF)) << x << "," << y;
    EXPECT_TRUE(Near(Pixel(64, 5), kBackground & 0xFFFFFF));
    EXPECT_TRUE(Near(Pixel(5, 32), kBackground & 0xFFFFFF));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Near(Pixel(70 + i, 40 + i), Stripes(std::uint32_t(8 + i), std::uint32_t(4 + i)) & 0xFFFFFF)) << i;
    EXPECT_TRUE(Near(Pixel(70, 11), 0xFF0000, 16));
    EXPECT_TRUE(Near(Pixel(89, 11), 0x0000FF, 16));
}
