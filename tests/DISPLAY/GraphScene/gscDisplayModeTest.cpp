/*
 * Checks how the display settings act on the engine: texture quality and colour depth chosen from
 * video memory, load hooks that shrink textures, and switching the display mode. The settings live
 * in globals and in an installed load hook, so they affect textures loaded after them, and the
 * fixture resets them after each test. The first two tests call the functions directly, and the
 * later ones start a real device and look at what it loaded. The last also follows a pick ray
 * through the graphic context and tries an engine that cannot reach the requested mode.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include <unistd.h>

#include "APPLI/Src/GameData/ErrorList.h"
#include "DISPLAY/GraphScene/gscDeviceTestSupport.h"
#include "DISPLAY/Src/GraphScene/gscDisplayMode.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgImageClass.h"
#include "graph/kgTextureCtrl.h"
#include "overlay_widget/koGraphicCtrl.h"
#include "support/EngineTest.h"

namespace {

class gscDisplayTest : public EngineTest {
protected:
    void TearDown() override
    {
        // Depth, reduction flag and hook are shared by the whole process, so a changed value would
        // otherwise reach the textures of later tests.
        g_bTextureReduction = true;
        g_TextureDepth = 32;
        kgSetTextureLoadHook(nullptr, 0);
        EngineTest::TearDown();
    }
};

TEST_F(gscDisplayTest, AutomaticQualityFollowsTheVideoMemory)
{
    struct Case {
        std::uint32_t memory;
        std::int32_t quality, depth;
    } cases[] = {{32u << 20, 0, 32},
                 {20u << 20, 0, 16},
                 {10u << 20, 1, 16},
                 {4u << 20, 2, 16},
                 {0u, 2, 16}}; // a GL that reports no memory: the smallest
    for (const Case& c : cases) {
        // The depth goes in and out by reference. It starts at 32 for each case, so a 16
        // afterwards was chosen by the call and not left over from the case before.
        std::int32_t depth = 32;
        EXPECT_EQ(gscChooseAutoTextureQuality(c.memory, depth), c.quality) << c.memory;
        EXPECT_EQ(depth, c.depth) << c.memory;
    }
    gscSetTextureQuality(2);
    EXPECT_EQ(gscGetInstalledTextureQuality(), 2);
    // An unknown quality is ignored and the previous one stays in force.
    gscSetTextureQuality(9); // nothing installed
    EXPECT_EQ(gscGetInstalledTextureQuality(), 2);
}

TEST_F(gscDisplayTest, ReducingHooksShrinkLargeTexturesAndTheirColourTypes)
{
    struct Case {
        bool (*hook)(const char*, int, int*, std::int32_t*, std::int32_t*, std::intptr_t);
        // Each side is judged by itself: halving 32 x 512 keeps the 32 and turns 512 into 256,
        // while the quarter hook takes 64 down to 16.
        std::int32_t w, h, wantW, wantH;
    } cases[] = {{gscTextureHookHalf, 256, 64, 128, 32},
                 {gscTextureHookQuarter, 256, 64, 64, 16},
                 {gscTextureHookHalf, 32, 512, 32, 256},
                 {gscTextureHookFull, 256, 64, 256, 64}};
    std::int32_t depth = 32;
    for (const Case& c : cases) {
        int type = 10;
        std::int32_t w = c.w, h = c.h;
        // The hook returns false even when it changes something, as its results come back through
        // the type, width and height pointers. The last argument carries the address of the depth,
        // so the hook sees the value held at the time of the call.
        EXPECT_FALSE(c.hook("a.tga", 10, &type, &w, &h, reinterpret_cast<std::intptr_t>(&depth)));
        EXPECT_EQ(w, c.wantW);
        EXPECT_EQ(h, c.wantH);
        EXPECT_EQ(type, 10); // depth 32: the colour type stays
    }
    depth = 16;
    // The two arrays pair up by index: at depth 16, types 9 and 11 both become 4, 10 becomes 7,
    // and 5 is kept as it is.
    const int requested[] = {9, 11, 10, 5};
    const int chosen[] = {4, 4, 7, 5};
    for (int i = 0; i < 4; ++i) {
        int type = requested[i];
        std::int32_t w = 64, h = 64;
        gscTextureHookHalf("a.tga", requested[i], &type, &w, &h, reinterpret_cast<std::intptr_t>(&depth));
        EXPECT_EQ(type, chosen[i]) << requested[i];
    }
    // Dynamic textures and a switched-off reduction are left alone.
    int type = 10;
    std::int32_t w = 256, h = 256;
    // The texture's name alone marks it as dynamic here. Size and type come back untouched, so the
    // next call can start from the same 256 x 256 values.
    gscTextureHookQuarter("***DYNAMIC***", 10, &type, &w, &h, reinterpret_cast<std::intptr_t>(&depth));
    EXPECT_EQ(w, 256);
    EXPECT_EQ(type, 10);
    g_bTextureReduction = false;
    gscTextureHookQuarter("a.tga", 10, &type, &w, &h, reinterpret_cast<std::intptr_t>(&depth));
    EXPECT_EQ(w, 256);
}

TEST_F(gscDisplayTest, TheTextureSettingsShrinkAndDeepenTheTexturesTheEngineLoadsAfterwards)
{
    gsctest::Device device;
    ASSERT_TRUE(device.Start(*m_pRegistry));
    // A 256 x 64 picture with alpha, written for the test.
    kgImageClass picture;
    ASSERT_TRUE(picture.Create(256, 64, kgCOLOR_A8R8G8B8));
    // The top byte 0x80 gives each pixel partial alpha, and the lowest byte repeats the column
    // number. The alpha matters because the cases below expect a colour type that still has an
    // alpha channel at depth 16.
    for (std::uint32_t y = 0; y < 64; ++y)
        for (std::uint32_t x = 0; x < 256; ++x)
            reinterpret_cast<std::uint32_t*>(picture.GetRow(y))[x] = 0x80FF8000u | (x & 0xFFu);
    const std::string file = (Scratch() / "stripe.tga").string();
    ASSERT_TRUE(picture.Save(file.c_str()));
    struct Case {
        std::int32_t depth, quality;
        bool reduction;
        std::uint32_t width, height;
        std::int32_t type;
    } cases[] = {
        {32, 0, true, 256, 64, kgCOLOR_A8R8G8B8},
        {16, 0, true, 256, 64, kgCOLOR_A8R8G8B8}, // full size changes nothing, whatever the depth
        {32, 1, true, 128, 32, kgCOLOR_A8R8G8B8},
        {16, 1, true, 128, 32, kgCOLOR_A4R4G4B4},
        {16, 2, true, 64, 16, kgCOLOR_A4R4G4B4},
        {16, 2, false, 256, 64, kgCOLOR_A8R8G8B8}, // the interface's loads: as requested
        // Automatic: the off-screen device's software renderer reports the
        // machine's memory, far above 28 MiB.
        {32, 3, true, 256, 64, kgCOLOR_A8R8G8B8},
    };
    kgVideoMemory memory;
    device.Engine().GetVideoMemory(&memory, false);
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    const std::uint64_t machine = std::uint64_t(pages) * std::uint64_t(pageSize);
    // The reported value has 32 bits, so a machine with more than 4 GiB is held at the largest
    // value and does not wrap round to a small one. The product above is taken in 64 bits for the
    // same reason.
    EXPECT_EQ(memory.m_LocalFree, machine > 0xFFFFFFFFull ? 0xFFFFFFFFu : std::uint32_t(machine));
    EXPECT_GT(memory.m_TextureFree, 0u);
    for (const Case& c : cases) {
        // Settings come before the load, since size and colour type are settled while the image is
        // being loaded.
        gscSetTextureDepth(c.depth);
        gscSetTextureQuality(c.quality);
        g_bTextureReduction = c.reduction;
        // The id lives for one pass of the loop. A picture still held elsewhere would be shared
        // and would show the size of an earlier case.
        kgTextureID texture;
        texture.SetImage(file.c_str(), 1, 1); // a new texture each time
        std::uint32_t w = 0, h = 0;
        texture.GetTextureSize(w, h);
        EXPECT_EQ(w, c.width) << c.depth << " " << c.quality;
        EXPECT_EQ(h, c.height) << c.depth << " " << c.quality;
        EXPECT_EQ(texture.GetColorType(), c.type) << c.depth << " " << c.quality;
        texture.GetImageSize(w, h);
        EXPECT_EQ(w, 256u); // the picture keeps its own size
    }
    {
        // The interface's pictures keep their full size and colour type at
        // any quality: the toolkit turns the reduction off for their load,
        // and on again afterwards.
        gscSetTextureDepth(16);
        gscSetTextureQuality(2);
        // (A file of its own: a picture loaded before would be shared.)
        const std::string own = (Scratch() / "interface.tga").string();
        ASSERT_TRUE(picture.Save(own.c_str()));
        const std::string ini = (Scratch() / "graphics.ini").string();
        // The section name is the key that FindGraphic looks up below. The temporary stream closes
        // at the end of the statement, so the file is complete when it is read.
        std::ofstream(ini) << "[STRIPE]\nFILENAME = " << own << "\nWIDTH = 256\nHEIGHT = 64\n";
        koGraphicCtrl graphics;
        ASSERT_TRUE(graphics.Load(ini.c_str()));
        graphics.LoadGraphicTexture(graphics.FindGraphic("STRIPE"));
        const kgTextureID& texture = graphics.GetGraphic(graphics.FindGraphic("STRIPE"))->m_Texture;
        std::uint32_t w = 0, h = 0;
        texture.GetTextureSize(w, h);
        EXPECT_EQ(w, 256u);
        EXPECT_EQ(h, 64u);
        EXPECT_EQ(texture.GetColorType(), kgCOLOR_A8R8G8B8);
        EXPECT_TRUE(g_bTextureReduction);
    }
    device.Stop();
}

TEST_F(gscDisplayTest, DisplayModeSucceedsWindowedAndReportsAnUnsupportedMode)
{
    gsctest::Device device;
    ASSERT_TRUE(device.Start(*m_pRegistry));
    ErrorList errors("data/config/errors.ini");
    EXPECT_TRUE(gscSetDisplayMode(800, 600, 16, &errors));
    EXPECT_EQ(errors.GetEntryCount(), 0);

    // The context's pick ray through the centre runs along the camera's
    // forward axis.
    gscGraphicContext context{gscViewDesc()};
    context.m_Camera.SetPosition(kmVector3(10.0f, 20.0f, 30.0f));
    context.m_Camera.SetTarget(kmVector3(110.0f, 20.0f, -70.0f));
    context.m_Camera.SetUp(kmVector3(0.0f, 0.0f, 1.0f));
    // The camera has to be in place before the frame begins, because the ray below is expected to
    // follow it.
    context.BeginFrame();
    EXPECT_TRUE(context.m_bViewChanged);
    EXPECT_TRUE(context.m_bShadows);
    EXPECT_FALSE(context.m_bTextureOverride);
    EXPECT_EQ(context.m_CameraDistance, 0.0f);
    const gscPickRay ray = context.GetPickRay(400, 300);
    const float len = std::sqrt(ray.m_Direction[0] * ray.m_Direction[0] + ray.m_Direction[1] * ray.m_Direction[1] +
                                ray.m_Direction[2] * ray.m_Direction[2]);
    // (400, 300) is the centre of the 800 x 600 window. The camera looks along (100, 0, -100),
    // which at length one is (0.7071, 0, -0.7071), or the square root of 0.5. The ray's own
    // direction need not have length one, hence the division.
    EXPECT_NEAR(ray.m_Direction[0] / len, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(ray.m_Direction[1] / len, 0.0f, 1e-4f);
    EXPECT_NEAR(ray.m_Direction[2] / len, -std::sqrt(0.5f), 1e-4f);
    EXPECT_FLOAT_EQ(ray.m_Origin[2], 30.0f);
    device.Stop();

    // A full-screen engine without the mode: six attempts, one entry.
    kgFrameEngine fullScreen;
    fullScreen.m_bWindowed = false;
    EXPECT_FALSE(gscSetDisplayMode(1024, 768, 32, &errors));
    ASSERT_EQ(errors.GetEntryCount(), 1);
    // The error list is optional: without one the failure still shows in the return value.
    EXPECT_FALSE(gscSetDisplayMode(1024, 768, 32, nullptr));
}

} // namespace
