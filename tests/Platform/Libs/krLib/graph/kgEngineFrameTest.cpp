// The frame cycle on the port's Direct3D: the replay of the state sets in
// their fixed order with only the changes between calls sent, immediate
// drawing, a frame of rectangles, lines, images and text read back from the
// back buffer, the once-a-second purge, a device loss in a run of frames, the
// frame-rate line and the direct copy of an image.
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "core/krFile.h"
#include "graph/kgColorTypeDx8.h"
#include "graph/kgImageClass.h"
#include "graph/kgMaterialCtrl.h"
#include "kgFrameTestSupport.h"

using namespace port;

namespace {

// A texture of w x h A8R8G8B8 texels, texel (x, y) = colour(x, y).
template <class F>
kgTextureID MakeTexture(std::uint32_t w, std::uint32_t h, F colour)
{
    // The image is local and gone on return, so the texture has to hold its own texels. Rows are
    // reached through GetRow, which makes no assumption about how far apart they lie.
    kgImageClass image;
    image.Create(w, h, kgCOLOR_A8R8G8B8);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            reinterpret_cast<std::uint32_t*>(image.GetRow(y))[x] = colour(x, y);
    kgTextureID texture;
    texture.SetImageFromImage(image, 1);
    return texture;
}

// Gives each texel of a 4 x 4 texture its own colour, so that a shifted or mirrored image shows
// up. Texel (1, 2) has red 60, green 120 and, the sum being odd, full blue: 0xFF3C78FF.
// Coordinates above 4 would overflow their colour byte.
std::uint32_t Checker(std::uint32_t x, std::uint32_t y)
{
    return 0xFF000000u | ((x * 60u) << 16) | ((y * 60u) << 8) | ((x + y) % 2 ? 0xFFu : 0x00u);
}

// The alpha nibbles of the pixels of glyph c of the default font file, row
// by row, and the size of its box.
std::vector<int> GlyphMask(char c, int& width, int& height)
{
    krFile file;
    std::vector<int> mask;
    // A file that cannot be opened gives an empty mask and leaves width and height untouched, so
    // callers test the mask first.
    if (!file.Open("data/fonte/Font.fnt", "rb"))
        return mask;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.GetSize()));
    file.Read(bytes.data(), 1, bytes.size());
    // Values are copied out with memcpy because an offset in the byte buffer need not be aligned
    // for its type.
    auto i32 = [&](std::size_t at) {
        std::int32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    };
    auto u16 = [&](std::size_t at) {
        std::uint16_t v;
        std::memcpy(&v, &bytes[at], 2);
        return v;
    };
    const std::int32_t W = i32(4), n = i32(28);
    for (std::int32_t i = 0; i < n; ++i) {
        // The cast keeps a character above 127 from turning negative and missing its 16-bit code.
        if (u16(32 + 2 * std::size_t(i)) != std::uint8_t(c))
            continue;
        // The boxes start at 36 + 2n and take 8 bytes each, and the pixels follow at 36 + 10n.
        // With n = 100, box 3 is at byte 260 and the first pixel at 1036.
        const std::size_t box = 36 + 2 * std::size_t(n) + 8 * std::size_t(i);
        // Right and bottom are exclusive, so the differences are the size directly.
        const int left = u16(box), top = u16(box + 2), right = u16(box + 4), bottom = u16(box + 6);
        width = right - left;
        height = bottom - top;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const std::uint16_t p = u16(36 + 2 * (5 * std::size_t(n) + std::size_t(y) * W + x));
                // The top four bits of the 16-bit pixel are its alpha, from 0 to 15.
                mask.push_back(p >> 12);
            }
    }
    return mask;
}

// Index of the n-th call of a name in a recording (-1 when missing).
int IndexOf(const kgRecordingDevice& device, const char* name, int nth = 0)
{
    // The count goes down only on a matching name, since the comparison before it short-circuits.
    // With nth = 2, two matches are passed over and the third is returned.
    for (std::size_t i = 0; i < device.m_Calls.size(); ++i)
        if (device.m_Calls[i].m_Name == name && nth-- == 0)
            return int(i);
    return -1;
}

// Counts strictly between the two positions, leaving out the calls at both ends. A negative arg
// matches any argument.
int CountBetween(const kgRecordingDevice& device, int from, int to, const char* name, long arg = -1)
{
    int n = 0;
    for (int i = from + 1; i < to; ++i) {
        const kgRecordingDevice::Call& call = device.m_Calls[std::size_t(i)];
        n += call.m_Name == name && (arg < 0 || call.m_Arg == static_cast<unsigned long>(arg));
    }
    return n;
}

// Adds a glyph check to the frame fixture. The tests record drawing through Batcher and Font
// between Begin and End, then either inspect the device calls with a Recording or read the pixels
// back.
class kgEngineFrame : public kgFrameTest {
protected:
    // The glyph drawn in white at (x, y) at the native size: each pixel the
    // background blended with white by the glyph's alpha.
    void ExpectGlyph(char c, int x0, int y0)
    {
        int w = 0, h = 0;
        const std::vector<int> mask = GlyphMask(c, w, h);
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_FALSE(mask.empty());
        int inked = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int alpha = mask[std::size_t(y * w + x)];
                // Counts the covered pixels, because a blank mask would expect nothing but
                // background and match a glyph that was never drawn.
                inked += alpha > 0;
                std::uint32_t want = 0;
                for (int shift : {16, 8, 0}) {
                    const int bg = int((kBackground >> shift) & 0xFF);
                    // Alpha 0 keeps the background and 15 gives white. A channel of 40 at alpha 5
                    // becomes 40 + 215 * 5 / 15 = 111, and the tolerance of 4 below absorbs
                    // differences in rounding.
                    want |= std::uint32_t(bg + (255 - bg) * alpha / 15) << shift;
                }
                EXPECT_TRUE(Near(Pixel(x0 + x, y0 + y), want, 4)) << c << " at " << x << "," << y;
            }
        EXPECT_GT(inked, 10);
    }
};

} // namespace

TEST_F(kgEngineFrame, StateSetsReplayInTheFixedOrderSendingOnlyWhatChanges)
{
    kgTextureID a = MakeTexture(4, 4, Checker);
    kgTextureID b = MakeTexture(4, 4, [](std::uint32_t, std::uint32_t) { return 0xFF00FF00u; });
    const float r0[4] = {0, 0, 4, 4};
    const float r1[4] = {8, 0, 4, 4};
    const float r2[4] = {16, 0, 4, 4};
    const float p0[2] = {30, 30}, p1[2] = {40, 40};

    Begin();
    // Recorded against the replay order: text, images, rectangle, box.
    Font().DrawText(0, 50, 0, kgColor(255, 255, 255), "A");
    Batcher().DrawImage2DRect(r0, 0.5f, a, 1, nullptr);
    Batcher().DrawImage2DRect(r1, 0.5f, a, 1, nullptr);
    Batcher().DrawImage2DRect(r2, 0.5f, b, 1, nullptr);
    Batcher().DrawRect2D(p0, p1, 0.5f, kgColor(255, 0, 0), true);
    kmMatrix world;
    world.SetIdentity();
    m_pEngine->SetWorldMatrix(world);
    Batcher().DrawBox();
    const std::uint32_t recorded = Calls().GetCurrentIndex();
    // One entry for each draw: the text, three images, the rectangle and the box.
    EXPECT_EQ(recorded, 6u);
    {
        // Opened after the recording is done, so the log holds only what the replay in End sends.
        Recording device(*m_pEngine);
        End();
        const kgRecordingDevice& log = device.Get();
        // Shape (the box), ShapeColor2D (the rectangle), ShapeTexture2D (the
        // images), Font (the text).
        const int box = IndexOf(log, "DrawIndexedPrimitive");
        // The box is the only indexed draw. The plain ones are numbered in replay order: rectangle
        // 0, images 1 to 3, text 4.
        const int rect = IndexOf(log, "DrawPrimitive", 0);
        const int image0 = IndexOf(log, "DrawPrimitive", 1);
        const int image1 = IndexOf(log, "DrawPrimitive", 2);
        const int image2 = IndexOf(log, "DrawPrimitive", 3);
        const int text = IndexOf(log, "DrawPrimitive", 4);
        ASSERT_GE(box, 0);
        // Finding the fifth plain draw implies that the four before it exist, so those indices
        // need no check of their own.
        ASSERT_GE(text, 0);
        EXPECT_LT(box, rect);
        // The primitive types confirm the numbering: a fan for the filled rectangle and a triangle
        // list for the text, although the text was recorded first.
        EXPECT_EQ(log.m_Calls[std::size_t(rect)].m_Arg, unsigned(D3DPT_TRIANGLEFAN));
        EXPECT_EQ(log.m_Calls[std::size_t(text)].m_Arg, unsigned(D3DPT_TRIANGLELIST));
        EXPECT_EQ(log.Count("DrawPrimitive"), 5u);
        // The second image of the same texture sends no texture, viewport or
        // material; the third changes the texture only.
        EXPECT_EQ(CountBetween(log, image0, image1, "SetTexture"), 0);
        EXPECT_EQ(CountBetween(log, image0, image1, "SetViewport"), 0);
        EXPECT_EQ(CountBetween(log, image0, image1, "SetMaterial"), 0);
        EXPECT_EQ(CountBetween(log, image1, image2, "SetTexture"), 1);
        // Every call sets its world state again.
        EXPECT_GE(CountBetween(log, image0, image1, "SetRenderState", D3DRS_INDEXEDVERTEXBLENDENABLE), 1);
    }
    // The lists are empty after the replay.
    EXPECT_EQ(States().GetState(States().GetNamed(kgSTATE_SET_SHAPE_TEXTURE_2D))->GetDrawCount(), 0);
}

TEST_F(kgEngineFrame, ImmediateModeDrawsAtTheCommitAndReplaysNothing)
{
    m_pEngine->SetImmediateDraw(true);
    const float p0[2] = {2, 2}, p1[2] = {5, 5};
    Begin();
    {
        Recording device(*m_pEngine);
        Batcher().DrawRect2D(p0, p1, 0.5f, kgColor(0, 255, 0), true);
        EXPECT_EQ(device->Count("DrawPrimitive"), 1u);
        End();
        // Still one: End must not draw the rectangle a second time from the list that was filled
        // as well.
        EXPECT_EQ(device->Count("DrawPrimitive"), 1u);
    }
    EXPECT_TRUE(Near(Pixel(3, 3), 0x00FF00));
    // The list was filled all the same, and the next scene start empties it.
    EXPECT_EQ(States().GetState(States().GetNamed(kgSTATE_SET_SHAPE_COLOR_2D))->GetDrawCount(), 1);
    m_pEngine->BeginScene();
    EXPECT_EQ(States().GetState(States().GetNamed(kgSTATE_SET_SHAPE_COLOR_2D))->GetDrawCount(), 0);
    m_pEngine->EndScene();
}

TEST_F(kgEngineFrame, RectanglesLinesImagesAndTextLandOnExactPixels)
{
    const std::uint32_t bg = kBackground & 0xFFFFFF;
    kgTextureID image = MakeTexture(4, 4, Checker);
    Begin();
    // The corners are inclusive. From 10 to 19 the rectangle covers ten pixels, and 9 and 20 must
    // show background.
    const float a0[2] = {10, 10}, a1[2] = {19, 19};
    Batcher().DrawRect2D(a0, a1, 0.5f, kgColor(255, 0, 0), true);
    // The same primitive again in the frame, elsewhere: both keep their
    // own vertices until the replay.
    const float b0[2] = {30, 10}, b1[2] = {33, 13};
    Batcher().DrawRect2D(b0, b1, 0.5f, kgColor(0, 255, 0), true);
    const float c0[2] = {40, 10}, c1[2] = {49, 19};
    // The last argument false draws only the outline: the edge pixels are blue and the middle at
    // (45, 15) keeps the background.
    Batcher().DrawRect2D(c0, c1, 0.5f, kgColor(0, 0, 255), false);
    const float l0[2] = {2, 30}, l1[2] = {30, 30};
    Batcher().DrawLine2D(l0, l1, 0.5f, kgColor(255, 255, 0));
    // Position and size here, unlike the two corners of a rectangle: columns 60 to 63 are covered
    // and 64 is not.
    const float rect[4] = {60, 10, 4, 4};
    Batcher().DrawImage2DRect(rect, 0.5f, image, 1, nullptr);
    Font().DrawText(60, 40, 0.5f, kgColor(255, 255, 255), "H");
    End();

    EXPECT_TRUE(Near(Pixel(10, 10), 0xFF0000));
    EXPECT_TRUE(Near(Pixel(19, 19), 0xFF0000));
    EXPECT_TRUE(Near(Pixel(9, 10), bg));
    EXPECT_TRUE(Near(Pixel(10, 9), bg));
    EXPECT_TRUE(Near(Pixel(20, 19), bg));
    EXPECT_TRUE(Near(Pixel(19, 20), bg));
    EXPECT_TRUE(Near(Pixel(30, 10), 0x00FF00));
    EXPECT_TRUE(Near(Pixel(33, 13), 0x00FF00));
    EXPECT_TRUE(Near(Pixel(34, 13), bg));
    EXPECT_TRUE(Near(Pixel(45, 10), 0x0000FF));
    EXPECT_TRUE(Near(Pixel(40, 15), 0x0000FF));
    EXPECT_TRUE(Near(Pixel(45, 15), bg));
    EXPECT_TRUE(Near(Pixel(15, 30), 0xFFFF00));
    EXPECT_TRUE(Near(Pixel(15, 31), bg));
    // Drawn at its own size, the image must put each texel on exactly one pixel, with no blending
    // between neighbours.
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
            EXPECT_TRUE(Near(Pixel(60 + int(x), 10 + int(y)), Checker(x, y) & 0xFFFFFF)) << x << "," << y;
    EXPECT_TRUE(Near(Pixel(59, 10), bg));
    EXPECT_TRUE(Near(Pixel(64, 13), bg));

    ExpectGlyph('H', 60, 40);
}

TEST_F(kgEngineFrame, PurgeRunsOnceASecondAndAgesTheTextCache)
{
    kgMaterialCtrl* materials = m_pEngine->GetMaterialCtrl();
    Begin();
    End(); // the purge timer starts now (1000)
    kgMaterialID material;
    material.CreateAmbientDiffuse(kgColor(1, 1, 1), kgColor(2, 2, 2));
    const std::int32_t id = material.GetID();
    // Giving up the last handle does not delete the object at once; the controller keeps it until
    // a purge.
    material.Release();
    ASSERT_NE(materials->GetObject(id), nullptr);

    // Only 400 ms after the timer started, so this frame must not purge. It also marks the text
    // line as used at 1400.
    Clock() = 1400;
    Begin();
    Font().DrawTextW(0, 0, 0.5f, kgColor(255, 255, 255), u"Cached", 0);
    End();
    EXPECT_NE(materials->GetObject(id), nullptr);
    EXPECT_EQ(m_pEngine->GetFontCtrl()->GetUsedLineCount(), 1);

    // 1001 ms after the start the purge is due: the released material goes, and the text line has
    // been idle for 601 ms.
    Clock() = 2001;
    Begin();
    End();
    EXPECT_EQ(materials->GetObject(id), nullptr);
    EXPECT_EQ(m_pEngine->GetFontCtrl()->GetUsedLineCount(), 0); // unused since 1400
    // The line no longer counts as used, but its texture is kept.
    EXPECT_FALSE(m_pEngine->GetFontCtrl()->GetLine(0).m_Texture.IsEmpty());
}

TEST_F(kgEngineFrame, DeviceLostInARunOfFramesComesBackWithTexturesAndBuffers)
{
    const std::uint32_t bg = kBackground & 0xFFFFFF;
    kgTextureID image = MakeTexture(4, 4, Checker);
    auto frame = [&]() {
        Begin();
        const float a0[2] = {10, 10}, a1[2] = {19, 19};
        Batcher().DrawRect2D(a0, a1, 0.5f, kgColor(255, 0, 0), true);
        const float rect[4] = {60, 10, 4, 4};
        Batcher().DrawImage2DRect(rect, 0.5f, image, 1, nullptr);
        Font().DrawText(60, 40, 0.5f, kgColor(255, 255, 255), "H");
        End();
        m_pEngine->Present();
    };
    // Several good frames come first, so that the loss hits a running engine with its texture and
    // buffers in use.
    for (int i = 0; i < 3; ++i) {
        m_pEngine->CheckDevice();
        ASSERT_TRUE(m_pEngine->IsDeviceUsable());
        frame();
    }
    d3d8::SimulateDeviceLost(true);
    for (int i = 0; i < 3; ++i) {
        m_pEngine->CheckDevice();
        EXPECT_FALSE(m_pEngine->IsDeviceUsable());
    }
    // While the device stays lost nothing is invalidated; that waits until a reset is possible.
    EXPECT_EQ(m_pEngine->m_Invalidates, 0);
    d3d8::SimulateDeviceLost(false);
    m_pEngine->CheckDevice(); // resettable: reset now, usable at the next check
    EXPECT_EQ(m_pEngine->m_Invalidates, 1);
    EXPECT_EQ(m_pEngine->m_Restores, 1);
    m_pEngine->CheckDevice();
    ASSERT_TRUE(m_pEngine->IsDeviceUsable());
    // The frame uses the same texture handle and font as before the loss, and the test reloads
    // nothing, so the engine must have brought their contents back.
    frame();
    EXPECT_TRUE(Near(Pixel(10, 10), 0xFF0000));
    EXPECT_TRUE(Near(Pixel(20, 20), bg));
    for (std::uint32_t x = 0; x < 4; ++x)
        EXPECT_TRUE(Near(Pixel(60 + int(x), 11), Checker(x, 1) & 0xFFFFFF)) << x;
    ExpectGlyph('H', 60, 40);
}

TEST_F(kgEngineFrame, FrameRateLineEveryTenSecondsAndStatisticsInTheFontSet)
{
    krTestReportCapture reports({kgERR_FPS});
    m_pEngine->SetFrameRateDisplay(true);
    // The first frame at 1000 starts the interval. At 11000 exactly 10000 ms have passed and no
    // line is due yet; 11001 brings the first and restarts the interval, so 15000 adds none and
    // 21002, 10001 ms later, brings the second.
    const std::int64_t times[] = {1000, 1500, 2100, 11000, 11001, 15000, 21002};
    int lines[std::size(times)];
    for (std::size_t i = 0; i < std::size(times); ++i) {
        Clock() = times[i];
        Begin();
        End();
        // A running total, so an unchanged number means that the frame wrote no line.
        lines[i] = int(reports.Reports().size());
    }
    EXPECT_EQ(lines[3], 0);
    EXPECT_EQ(lines[4], 1);
    EXPECT_EQ(lines[5], 1);
    EXPECT_EQ(lines[6], 2);
    ASSERT_EQ(reports.Reports().size(), 2u);
    // Searching backwards from position 0 can only match at the start, which makes this a test of
    // the prefix.
    EXPECT_EQ(reports.Reports()[0].text.rfind("FR: ", 0), 0u);
    EXPECT_NE(reports.Reports()[0].text.find(" fps "), std::string::npos);
    EXPECT_GT(m_pEngine->GetFramesPerSecond(), 0.0f);

    m_pEngine->SetStatsDisplay(true);
    Begin();
    {
        Recording device(*m_pEngine);
        End();
        // The test draws nothing in this scene, so a triangle list can only come from the engine's
        // own text.
        EXPECT_GE(device->Count("DrawPrimitive", D3DPT_TRIANGLELIST), 1u);
    }
}

TEST_F(kgEngineFrame, DrawImageCopiesTheVisiblePartOutsideAScene)
{
    const std::int32_t type = m_pEngine->GetBackBufferColorType();
    // The pixels below are written as 32-bit values in the type of the back buffer, so another
    // type ends the test here.
    if (type != kgCOLOR_X8R8G8B8 && type != kgCOLOR_A8R8G8B8)
        GTEST_FAIL() << "back buffer of type " << type;
    kgImageClass image;
    image.Create(16, 2, type);
    for (std::uint32_t y = 0; y < 2; ++y)
        for (std::uint32_t x = 0; x < 16; ++x)
            reinterpret_cast<std::uint32_t*>(image.GetRow(y))[x] = 0xFF000000u | (x * 16u) << 16 | (y * 100u);
    // An empty frame fills the back buffer with plain background to compare against.
    Begin();
    End();
    // Ten columns fall off the left edge. Column 10 (red 160, 0xA0) lands at x = 0 and column 15
    // (0xF0) at x = 5, with blue 100 (0x64) in the second row. The tolerance is 0 because texels
    // are copied, not blended.
    m_pEngine->DrawImage(image, -10, 5);
    EXPECT_TRUE(Near(Pixel(0, 5), 0xA00000, 0)); // the eleventh column at 0
    EXPECT_TRUE(Near(Pixel(5, 6), 0xF00064, 0)); // the last column
    EXPECT_TRUE(Near(Pixel(6, 5), kBackground & 0xFFFFFF, 0));
    // Starts just past the right edge, so no column is visible and the call has nothing to copy.
    m_pEngine->DrawImage(image, kWidth, 20);
    m_pEngine->DrawImage(image, kWidth - 4, kHeight - 1); // clipped right and below
    // Four columns and one row remain: column 3 (red 48, 0x30) is in the corner and column 0,
    // black, three pixels to its left.
    EXPECT_TRUE(Near(Pixel(kWidth - 1, kHeight - 1), 0x300000, 0));
    EXPECT_TRUE(Near(Pixel(kWidth - 4, kHeight - 1), 0x000000, 0));
    // Around the copied pixels the frame stays as it was drawn.
    EXPECT_TRUE(Near(Pixel(kWidth - 5, kHeight - 1), kBackground & 0xFFFFFF, 0));
    EXPECT_TRUE(Near(Pixel(kWidth - 1, kHeight - 2), kBackground & 0xFFFFFF, 0));

    // Inside a scene nothing is copied.
    m_pEngine->BeginScene();
    m_pEngine->DrawImage(image, 40, 30);
    m_pEngine->EndScene();
    EXPECT_TRUE(Near(Pixel(40, 30), kBackground & 0xFFFFFF, 0));
}

TEST_F(kgEngineFrame, DeviceMaterialFromTheMaterialColours)
{
    kgMaterial material;
    material.m_Diffuse = kgColor(255, 128, 0);
    m_pEngine->SetMaterial(material);
    D3DMATERIAL8 out{};
    m_pEngine->GetDevice()->GetMaterial(&out);
    // The factor is slightly above 1/256: 255 gives 0.99613, where 1/256 would give 0.99609 and
    // 1/255 exactly 1. The tolerance is tight enough to tell these apart.
    EXPECT_NEAR(out.Diffuse.r, 0.99613f, 1e-5f);
    EXPECT_NEAR(out.Diffuse.g, 0.50002f, 1e-5f);
    EXPECT_EQ(out.Diffuse.b, 0.0f);
}

TEST_F(kgEngineFrame, FlushingOneSetReplaysItAtOnceAndEmptiesIt)
{
    const float p0[2] = {2, 2}, p1[2] = {5, 5};
    Begin();
    Recording device(*m_pEngine);
    Batcher().DrawRect2D(p0, p1, 0.5f, kgColor(0, 0, 255), true);
    // Outside immediate mode the rectangle is only recorded, so nothing reaches the device before
    // the flush.
    EXPECT_EQ(device->Count("DrawPrimitive"), 0u);
    m_pEngine->FlushRenderState(States().GetNamed(kgSTATE_SET_SHAPE_COLOR_2D));
    EXPECT_EQ(device->Count("DrawPrimitive"), 1u);
    EXPECT_EQ(States().GetState(States().GetNamed(kgSTATE_SET_SHAPE_COLOR_2D))->GetDrawCount(), 0);
    End();
    // The flush emptied the set, so End finds nothing in it to draw again.
    EXPECT_EQ(device->Count("DrawPrimitive"), 1u);
}
