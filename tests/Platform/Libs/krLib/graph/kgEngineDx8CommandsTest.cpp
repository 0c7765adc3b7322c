// The engine setting commands as the start-up file gives them.
#include <gtest/gtest.h>

#include <memory>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "kgEngineTestSupport.h"

namespace {

// Feeds command lines to the interpreter and reads the result from the engine's request, with no
// device opened. The engine is created after the interpreter and destroyed before it.
class kgEngineCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pEngine = std::make_unique<kgTestEngine>();
        m_pEngine->CreateCtrls();
    }
    // A fatal assertion in a helper returns only from the helper: the test continues after a
    // rejected line, and the streamed text names that line.
    void Run(const char* line) { ASSERT_TRUE(m_Interpreter.Get().ExecuteLine(line)) << line; }
    const kgRequest3D& Request() { return m_pEngine->GetRequest3DParams(); }

    kgScopedInterpreter m_Interpreter;
    std::unique_ptr<kgTestEngine> m_pEngine;
};

} // namespace

TEST_F(kgEngineCommandsTest, ConstructionDefaults)
{
    const kgRequest3D& r = Request();
    EXPECT_EQ(r.m_Adapter, 0);
    // 2 is what kgSet3D stores for "REF", and the 0x20 below is what it stores for "sw".
    EXPECT_EQ(r.m_DeviceType, 2);
    EXPECT_EQ(r.m_VertexProcessing, 0x20);
    EXPECT_EQ(r.m_bWindowed, 1);
    EXPECT_EQ(r.m_bVSync, 1);
    EXPECT_EQ(r.m_MinDepthBits, 16);
    EXPECT_EQ(r.m_MaxRefreshRate, 85);
    EXPECT_EQ(m_pEngine->GetBackgroundColor().GetARGB(), 0xFF808080u);
    EXPECT_EQ(m_pEngine->GetErrorKind(), 0x80000100u);
    EXPECT_STREQ(g_pEngineName->GetText(), "Engine");
    // the eleven default materials
    const kgMaterial* m10 = m_pEngine->GetDefaultMaterial(10).GetMaterial();
    // Index 10 is the last of the eleven. The pointer is checked here because the lines below read
    // through it.
    ASSERT_NE(m10, nullptr);
    EXPECT_EQ(m10->m_Diffuse.GetARGB(), 0xFF968263u);
    EXPECT_EQ(m10->m_Ambient.GetARGB(), 0xFF968263u);
    EXPECT_EQ(m10->m_Specular.GetARGB(), 0xFF000000u);
    EXPECT_EQ(m_pEngine->GetDefaultMaterial(1).GetMaterial()->m_Diffuse.GetARGB(), 0xFF000000u);
    // Exactly the default materials: nothing else may have entered the table during construction.
    EXPECT_EQ(m_pEngine->GetMaterialCtrl()->GetCount(), 11);
    // the setting commands are registered with their limits
    const krInstructionCmd* full = m_Interpreter.Get().Find("kgfullscreen");
    ASSERT_NE(full, nullptr);
    // At most two arguments: the on/off number and the optional quoted word.
    EXPECT_EQ(full->m_Max, 2);
    EXPECT_STREQ(m_Interpreter.Get().Find("kgWindowName")->m_pDescription, "krWindowName Name_without_space");
}

TEST_F(kgEngineCommandsTest, WindowFullScreenAndColourCommands)
{
    Run("kgWindow 10,300,800,600");
    Run("kgFullScreenSize 1024,768");
    Run("kgBkColor 255,0,0");
    EXPECT_EQ(Request().m_WindowX, 10);
    EXPECT_EQ(Request().m_WindowY, 300);
    EXPECT_EQ(Request().m_WindowWidth, 800);
    EXPECT_EQ(Request().m_WindowHeight, 600);
    std::int32_t w = 0, h = 0;
    m_pEngine->GetFullScreenSize(w, h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    // With three arguments alpha becomes 255. The optional fourth argument sets it, so 128 gives
    // 0x80 in the top byte.
    EXPECT_EQ(m_pEngine->GetBackgroundColor().GetARGB(), 0xFFFF0000u);
    Run("kgBkColor 255,0,0,128");
    EXPECT_EQ(m_pEngine->GetBackgroundColor().GetARGB(), 0x80FF0000u);

    // The command says full screen but the request stores windowed, so the value is inverted: 0
    // gives m_bWindowed = 1.
    Run("kgFullScreen 0");
    EXPECT_EQ(Request().m_bWindowed, 1);
    EXPECT_EQ(Request().m_bVSync, 1);
    // The quoted word clears vertical sync in the same command that leaves windowed mode.
    Run("kgFullScreen 1,\"novsync\"");
    EXPECT_EQ(Request().m_bWindowed, 0);
    EXPECT_EQ(Request().m_bVSync, 0);
    // Text after the number without a comma does not make the line fail; the 0 still takes effect.
    Run("kgFullScreen 0 ignored");
    EXPECT_EQ(Request().m_bWindowed, 1);
    EXPECT_EQ(Request().m_bVSync, 0); // never switched back on here

    Run("kgWindowName My_Park");
    EXPECT_STREQ(g_pEngineName->GetText(), "My_Park");
}

TEST_F(kgEngineCommandsTest, TruthValuesUseTheLowByte)
{
    struct Case {
        const char* line;
        bool frameRate, stats, immediate;
    };
    // The rows run in order on one engine, so flags carry over: stats stays true after kgStats 1.
    // Only the low byte counts: 256 is 0x100 with low byte 0, hence false, while 513 is 0x201 with
    // low byte 1, hence true.
    const Case cases[] = {
        {"kgFR 2", true, false, false},   {"kgFR 256", false, false, false},     {"kgFrameRate 1", true, false, false},
        {"kgStats 1", true, true, false}, {"kgDebugDraw 513", true, true, true}, {"kgDebugDraw 0", true, true, false},
    };
    for (const Case& c : cases) {
        Run(c.line);
        EXPECT_EQ(m_pEngine->IsFrameRateDisplay(), c.frameRate) << c.line;
        EXPECT_EQ(m_pEngine->IsStatsDisplay(), c.stats) << c.line;
        EXPECT_EQ(m_pEngine->IsImmediateDraw(), c.immediate) << c.line;
    }
}

TEST_F(kgEngineCommandsTest, Set3DReadsItsQuotedWordsAndKeepsWhatItDoesNotKnow)
{
    krTestReportCapture reports({krERR_FAILED, krERR_ASSERT_SILENT, krERR_ASSERT});
    // The words are matched without regard to case: "hal" and "REF" are both known, as are "HW"
    // and "sw".
    Run("kgSet3D 1,\"hal\",\"HW\",32");
    EXPECT_EQ(Request().m_Adapter, 1);
    EXPECT_EQ(Request().m_DeviceType, 1);
    EXPECT_EQ(Request().m_VertexProcessing, 0x40);
    // The last argument is a depth in bits, stored as a Direct3D format: 32 gives 22 (X8R8G8B8)
    // and 16 gives 23 (R5G6B5).
    EXPECT_EQ(Request().m_BackBufferFormat, 22);
    Run("kgSet3D -1,\"REF\",\"sw\",16");
    EXPECT_EQ(Request().m_Adapter, -1);
    EXPECT_EQ(Request().m_DeviceType, 2);
    EXPECT_EQ(Request().m_VertexProcessing, 0x20);
    EXPECT_EQ(Request().m_BackBufferFormat, 23);
    EXPECT_TRUE(reports.Reports().empty());

    // unknown words are noted silently, never in a box: the old values stay
    // and depth 24 asks for any format
    m_pEngine->m_Request.m_MinDepthBits = 24;
    Run("kgSet3D 0,\"GPU\",\"XX\",24");
    EXPECT_EQ(Request().m_DeviceType, 2);
    EXPECT_EQ(Request().m_VertexProcessing, 0x20);
    EXPECT_EQ(Request().m_BackBufferFormat, 0);
    EXPECT_EQ(Request().m_MinDepthBits, 16);
    // One report for each of the two words and one for the depth. A bad argument does not stop the
    // ones after it from being read.
    ASSERT_EQ(reports.Count(krERR_ASSERT_SILENT), 3u);
    EXPECT_EQ(reports.Count(krERR_FAILED), 0u);
    EXPECT_EQ(reports.Reports()[0].text, "SetRequest3D Failed: DeviceType unknown : GPU");
    EXPECT_EQ(reports.Reports()[1].text, "SetRequest3D Failed: VertexProcessing unknown : XX");
    EXPECT_EQ(reports.Reports()[2].text, "SetRequest3D Failed: Depth unknown : 24");

    reports.Clear();
    Run("kgSet3D 0,HAL,SW,16"); // no quotes: both words empty
    EXPECT_EQ(reports.Count(krERR_ASSERT_SILENT), 3u);
    // The expected text ends right after the colon and space because the word that follows is
    // empty.
    EXPECT_EQ(reports.Reports()[0].text, "SetRequest3D Failed: DeviceType unknown : ");
}
