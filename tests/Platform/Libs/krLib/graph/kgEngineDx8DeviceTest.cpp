// 3-D start-up on the port's Direct3D (SDL off-screen, Mesa): the engine's own
// 64 x 64 window, the default device states, a cleared frame read back, the
// emulated device loss, and each start-up failure with its kind and text.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>

#include "Port/win32/PortWindow.h"
#include "Port/win32/Win32Message.h"
#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "graph/kgFontDx8.h"
#include "graph/kgWindowDx8.h"
#include "kgEngineTestSupport.h"
#include "overlay/koWin32Manager.h"
#include "support/VideoStart.h"

using namespace port;

namespace {

// Runs the engine against a real off-screen device. Tests call Start, or Begin3DInit and Begin3D
// apart when they need to change the request in between. Much of the state involved is global
// (simulated loss and refusals, the window class, g_hMainWindow, the message queue), so TearDown
// has to put it back for the next test.
class kgEngineDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The failure macro returns from SetUp at once and leaves m_pEngine null, which is why
        // TearDown tests the pointer.
        if (!TavoStartVideo())
            GTEST_FAIL() << "no SDL video";
        m_pEngine = std::make_unique<kgTestEngine>();
        m_pEngine->CreateCtrls();
        m_pEngine->SetWindowRect(0, 0, 64, 64);
        // Taken before any start, so a test can tell whether the engine's window was added or
        // removed.
        m_TopLevels = win32::Manager().m_TopLevelCount;
    }

    void TearDown() override
    {
        // These switches belong to the port and not to the engine, so they would outlive it and
        // make the next test fail.
        d3d8::SimulateDeviceLost(false);
        d3d8::ClearCreateDeviceRefusals();
        // Read before the engine is destroyed, since afterwards there is nothing left to ask for
        // the handle.
        HWND window = m_pEngine ? m_pEngine->GetWindow() : nullptr;
        m_pEngine.reset();
        // The window may already be gone, for instance when the test destroyed its own, so the
        // handle is checked first.
        if (window && IsWindow(window))
            DestroyWindow(window);
        // A class can be unregistered only once its windows are destroyed, so this comes after
        // DestroyWindow.
        UnregisterClassA("KRLib Example", GetModuleHandleA(nullptr));
        if (g_hMainWindow == window)
            g_hMainWindow = nullptr;
        MSG msg;
        // Empties the queue so that messages left by this test, a WM_QUIT included, do not reach
        // the next one.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // Begin3DInit, then Begin3D on the engine's own window.
    bool Start()
    {
        // Stops at the first failure, which leaves the error kind of that step for the test to
        // print.
        if (!m_pEngine->Begin3DInit())
            return false;
        return m_pEngine->Begin3D();
    }

    DWORD RenderState(D3DRENDERSTATETYPE s)
    {
        // A marker value: if the device does not write a result, the comparison fails visibly
        // instead of passing on a stray zero.
        DWORD v = 0xDEADBEEF;
        m_pEngine->GetDevice()->GetRenderState(s, &v);
        return v;
    }

    kgScopedInterpreter m_Interpreter;
    std::unique_ptr<kgTestEngine> m_pEngine;
    int m_TopLevels = 0;
};

} // namespace

TEST_F(kgEngineDeviceTest, Begin3DOpensTheDeviceOnItsOwnWindowAndBuildsItsHelpers)
{
    ASSERT_TRUE(Start()) << std::hex << m_pEngine->GetErrorKind();
    ASSERT_NE(m_pEngine->GetDevice(), nullptr);
    EXPECT_TRUE(m_pEngine->Is3DRunning());
    EXPECT_TRUE(m_pEngine->IsWindowed());
    // Begin3D was given no window, so the engine's own becomes both the main and the focus window.
    EXPECT_EQ(g_hMainWindow, m_pEngine->GetWindow());
    EXPECT_EQ(m_pEngine->GetFocusWindow(), m_pEngine->GetWindow());
    EXPECT_EQ(m_pEngine->GetClientWidth(), 64);
    EXPECT_EQ(m_pEngine->GetBackBufferDesc().Width, 64u);
    EXPECT_EQ(m_pEngine->GetBackBufferDesc().Height, 64u);
    EXPECT_EQ(m_pEngine->GetBackBufferColorType(),
              kgColorTypeDx8::FromD3DFormat(m_pEngine->GetAdapterInfo(0)->m_DesktopMode.Format));
    EXPECT_EQ(m_pEngine->GetDeviceDesc().GetText(),
              std::string("HAL (sw vp): ") + m_pEngine->GetAdapterInfo(0)->m_Identifier.Description);
    EXPECT_TRUE(m_pEngine->IsSoftwareVertexProcessing());
    EXPECT_TRUE(m_pEngine->IsTextureFormatSupported(kgCOLOR_A8R8G8B8));
    EXPECT_GT(m_pEngine->GetMaxTextureWidth(), 0u);
    // The limit has to be a usable number, neither zero nor all bits set.
    EXPECT_NE(m_pEngine->GetCaps().MaxActiveLights, 0u);
    EXPECT_NE(m_pEngine->GetCaps().MaxActiveLights, 0xFFFFFFFFu);
    // full-screen and current viewports over the whole back buffer
    const kgViewPort* full = m_pEngine->GetFullScreenViewport().GetViewPort();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->m_Width, 64);
    EXPECT_EQ(full->m_Height, 64);
    EXPECT_FLOAT_EQ(full->m_MaxZ, 1.0f);
    EXPECT_EQ(m_pEngine->GetCurrentViewport().GetWidth(), 64);
    // clock, default font, console and batcher
    EXPECT_NE(m_pEngine->GetClock(), nullptr);
    // Checked before use, and the global must be the same font object that the engine hands out.
    ASSERT_NE(g_pDefaultFont, nullptr);
    EXPECT_EQ(g_pDefaultFont, m_pEngine->GetDefaultFont());
    EXPECT_NE(g_pWindowDx8, nullptr);
    EXPECT_NE(m_pEngine->GetPrimitiveBatcher(), nullptr);

    // Ending 3D must clear the globals along with the device, otherwise they would point to
    // released objects.
    m_pEngine->End3D();
    EXPECT_EQ(m_pEngine->GetDevice(), nullptr);
    EXPECT_EQ(m_pEngine->GetD3D(), nullptr);
    EXPECT_EQ(g_pDefaultFont, nullptr);
    EXPECT_EQ(g_pWindowDx8, nullptr);
    EXPECT_FALSE(m_pEngine->Is3DRunning());
}

TEST_F(kgEngineDeviceTest, DefaultDeviceStatesInTheirOrderAndValues)
{
    // The order the states are set in.
    struct S {
        // -1 marks a render state; 0 and above is the texture stage the state belongs to.
        std::int32_t stage;
        std::uint32_t state;
    };
    // Written out independently of the engine's table, so a changed, moved or missing row shows
    // up. Point size appears twice on purpose, as rows 52 and 53.
    const S order[] = {
        {-1, D3DRS_LIGHTING},
        {-1, D3DRS_AMBIENT},
        {-1, D3DRS_ALPHABLENDENABLE},
        {-1, D3DRS_SRCBLEND},
        {-1, D3DRS_DESTBLEND},
        {-1, D3DRS_ALPHATESTENABLE},
        {-1, D3DRS_ALPHAREF},
        {-1, D3DRS_ALPHAFUNC},
        {-1, D3DRS_SPECULARENABLE},
        {-1, D3DRS_FILLMODE},
        {-1, D3DRS_CULLMODE},
        {-1, D3DRS_DITHERENABLE},
        {-1, D3DRS_ZFUNC},
        {-1, D3DRS_ZBIAS},
        {-1, D3DRS_ZENABLE},
        {-1, D3DRS_ZWRITEENABLE},
        {-1, D3DRS_STENCILENABLE},
        {-1, D3DRS_CLIPPING},
        {-1, D3DRS_EDGEANTIALIAS},
        {-1, D3DRS_LASTPIXEL},
        {-1, D3DRS_LINEPATTERN},
        {-1, D3DRS_CLIPPLANEENABLE},
        {-1, D3DRS_VERTEXBLEND},
        {-1, D3DRS_INDEXEDVERTEXBLENDENABLE},
        {-1, D3DRS_FOGENABLE},
        {-1, D3DRS_FOGTABLEMODE},
        {-1, D3DRS_FOGVERTEXMODE},
        {0, D3DTSS_COLOROP},
        {0, D3DTSS_COLORARG1},
        {0, D3DTSS_COLORARG2},
        {0, D3DTSS_ALPHAOP},
        {0, D3DTSS_ALPHAARG1},
        {0, D3DTSS_ALPHAARG2},
        {0, D3DTSS_MINFILTER},
        {0, D3DTSS_MAGFILTER},
        {0, D3DTSS_MIPFILTER},
        {0, D3DTSS_TEXCOORDINDEX},
        {0, D3DTSS_TEXTURETRANSFORMFLAGS},
        {0, D3DTSS_ADDRESSU},
        {0, D3DTSS_ADDRESSV},
        {1, D3DTSS_COLOROP},
        {1, D3DTSS_ALPHAOP},
        {-1, D3DRS_WRAP0},
        {-1, D3DRS_WRAP1},
        {-1, D3DRS_WRAP2},
        {-1, D3DRS_WRAP3},
        {-1, D3DRS_WRAP4},
        {-1, D3DRS_WRAP5},
        {-1, D3DRS_WRAP6},
        {-1, D3DRS_WRAP7},
        {-1, D3DRS_NORMALIZENORMALS},
        {-1, D3DRS_COLORVERTEX},
        {-1, D3DRS_POINTSIZE},
        {-1, D3DRS_POINTSIZE},
        {-1, D3DRS_POINTSIZE_MIN},
        {-1, D3DRS_POINTSIZE_MAX},
        {-1, D3DRS_POINTSPRITEENABLE},
    };
    int count = 0;
    // The table can be read without a device, so its order is checked before Start.
    const kgDeviceStateSetting* table = kgEngineDx8::GetDefaultDeviceStates(count);
    // Fatal, because the loop below indexes both arrays with the same count.
    ASSERT_EQ(count, int(sizeof order / sizeof order[0]));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(table[i].m_Stage, order[i].stage) << i;
        EXPECT_EQ(table[i].m_State, order[i].state) << i;
    }
    EXPECT_EQ(table[52].m_Value, 0u); // point size 0, then 1.0
    // The bits of the float 1.0: Direct3D 8 passes float render states as a DWORD with the same
    // bit pattern.
    EXPECT_EQ(table[53].m_Value, 0x3F800000u);

    ASSERT_TRUE(Start());
    // the device holds the last value set for each
    for (int i = 0; i < count; ++i) {
        DWORD v = 0xDEADBEEF;
        // The sign of the stage decides which device call reads the state back.
        if (table[i].m_Stage < 0)
            m_pEngine->GetDevice()->GetRenderState(D3DRENDERSTATETYPE(table[i].m_State), &v);
        else
            m_pEngine->GetDevice()->GetTextureStageState(DWORD(table[i].m_Stage),
                                                         D3DTEXTURESTAGESTATETYPE(table[i].m_State), &v);
        // Rows 52 and 53 set the same state, so the device keeps the 1.0 of row 53 and comparing
        // it with the 0 of row 52 would fail.
        if (i == 52)
            continue; // overwritten by the next row
        EXPECT_EQ(v, table[i].m_Value) << i;
    }
    // Fixed values, so that a wrong entry in the table cannot pass merely because the device
    // agrees with it.
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), DWORD(D3DCULL_CCW));
    EXPECT_EQ(RenderState(D3DRS_ALPHAREF), 8u);
    // The table has no row for this state, so it is checked apart from the loop.
    EXPECT_EQ(RenderState(D3DRS_SOFTWAREVERTEXPROCESSING), DWORD(TRUE));
}

TEST_F(kgEngineDeviceTest, AClearedFrameReadsBackItsBackgroundColour)
{
    ASSERT_TRUE(Start());
    m_pEngine->SetBackgroundColor(kgColor(10, 200, 30));
    // The clear is issued between BeginScene and EndScene, and the scene flag must follow both
    // calls.
    m_pEngine->BeginScene();
    EXPECT_TRUE(m_pEngine->IsInScene());
    m_pEngine->Clear();
    m_pEngine->EndScene();
    EXPECT_FALSE(m_pEngine->IsInScene());

    IDirect3DSurface8* back = nullptr;
    // The call hands over a reference, which the Release below gives back. The pixels are read
    // before Present, as a back buffer need not keep its contents after it.
    ASSERT_EQ(m_pEngine->GetDevice()->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(back->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The loop reads 32-bit pixels, so any other format has to stop the test here.
    ASSERT_EQ(m_pEngine->GetBackBufferDesc().Format, D3DFMT_X8R8G8B8);
    // Corners, edges and inner points of the 64 x 64 buffer, so a clear of only part of it is
    // noticed.
    for (int y : {0, 31, 63})
        for (int x : {0, 40, 63}) {
            // Pitch counts bytes and may exceed 64 * 4, so the row is found with byte arithmetic
            // before the cast to pixels.
            const std::uint32_t* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch);
            // The top byte is unused in this format and masked off. 10, 200, 30 is 0x0A, 0xC8,
            // 0x1E.
            EXPECT_EQ(row[x] & 0xFFFFFFu, 0x0AC81Eu) << x << "," << y;
        }
    back->UnlockRect();
    back->Release();
    m_pEngine->Present();
}

TEST_F(kgEngineDeviceTest, DeviceLossGoesThroughLostAndNotResetToTheEngineResetPath)
{
    ASSERT_TRUE(Start());
    m_pEngine->CheckDevice();
    EXPECT_TRUE(m_pEngine->IsDeviceUsable());

    d3d8::SimulateDeviceLost(true);
    // Several frames, to show that repeated checks during a loss neither release nor rebuild
    // anything.
    for (int frame = 0; frame < 3; ++frame) {
        m_pEngine->CheckDevice(); // lost: wait, touch nothing
        EXPECT_FALSE(m_pEngine->IsDeviceUsable());
    }
    EXPECT_EQ(m_pEngine->m_Invalidates, 0);
    EXPECT_EQ(m_pEngine->m_Restores, 0);

    d3d8::SimulateDeviceLost(false);
    m_pEngine->CheckDevice(); // not reset: invalidate, reset, restore
    EXPECT_EQ(m_pEngine->m_Invalidates, 1);
    EXPECT_EQ(m_pEngine->m_Restores, 1);
    // The check that performs the reset still reports the device as unusable; only the next one
    // finds it working. The frame of the reset is therefore skipped.
    EXPECT_FALSE(m_pEngine->IsDeviceUsable());
    m_pEngine->CheckDevice();
    EXPECT_TRUE(m_pEngine->IsDeviceUsable());
    // Still one: the check that found the device working did not reset it again.
    EXPECT_EQ(m_pEngine->m_Invalidates, 1);
    EXPECT_EQ(m_pEngine->GetBackBufferDesc().Width, 64u);

    // a minimised window stops the checks
    SendMessageA(m_pEngine->GetWindow(), WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_FALSE(m_pEngine->Is3DRunning());
    d3d8::SimulateDeviceLost(true);
    m_pEngine->CheckDevice();
    // The loss is switched on but not noticed: with 3-D not running, CheckDevice leaves the flag
    // as the last real check set it.
    EXPECT_TRUE(m_pEngine->IsDeviceUsable());
}

TEST_F(kgEngineDeviceTest, ARefusedDeviceFailsWithInit3DAndARetryStartsClean)
{
    ASSERT_TRUE(m_pEngine->Begin3DInit());
    // Collects the message boxes, so their text and caption can be compared.
    kgBoxCapture boxes;
    krTestReportCapture traces({krERR_TRACE});
    // Changed between Begin3DInit and Begin3D, so the device is asked for with this setting.
    m_pEngine->m_Request.m_VertexProcessing = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    // The refusal names hardware vertex processing, so it can stay in force during the software
    // retry below.
    d3d8::RefuseCreateDevice(D3DFMT_UNKNOWN, D3DCREATE_HARDWARE_VERTEXPROCESSING);
    EXPECT_FALSE(m_pEngine->Begin3D());
    EXPECT_EQ(m_pEngine->GetErrorKind(), 0x80000105u);
    // A failed start must undo what it had built: Direct3D, the window and the main window handle.
    EXPECT_EQ(m_pEngine->GetD3D(), nullptr);
    EXPECT_EQ(m_pEngine->GetWindow(), nullptr);
    EXPECT_EQ(win32::Manager().m_TopLevelCount, m_TopLevels); // its window went with it
    EXPECT_EQ(g_hMainWindow, nullptr);
    EXPECT_FALSE(m_pEngine->Is3DRunning());
    ASSERT_EQ(boxes.m_Boxes.size(), 1u);
    EXPECT_EQ(boxes.m_Boxes[0].text, "Unable to create the Direct3D device.\n\nThis program will now exit.");
    // The caption is the engine's name, still at its default here.
    EXPECT_EQ(boxes.m_Boxes[0].caption, "Engine");
    MSG msg;
    // The box says the program will exit, but no quit message may be queued. PM_NOREMOVE only
    // looks.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)); // the program goes on

    // the application falls back to software vertex processing
    m_pEngine->m_Request.m_VertexProcessing = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    // No second Begin3DInit is needed, although the failure had released Direct3D.
    ASSERT_TRUE(m_pEngine->Begin3D());
    EXPECT_NE(m_pEngine->GetDevice(), nullptr);
    EXPECT_EQ(win32::Manager().m_TopLevelCount, m_TopLevels + 1);
    bool traced = false;
    // Other traces may be recorded too, so the text is searched for rather than expected at a
    // fixed place.
    for (const auto& r : traces.Reports())
        traced = traced || r.text == "Begin3D  Success";
    EXPECT_TRUE(traced);
}

TEST_F(kgEngineDeviceTest, OtherStartUpFailuresAndTheirKinds)
{
    kgBoxCapture boxes;
    // no display setting for the request: a mode error, without a box
    ASSERT_TRUE(m_pEngine->Begin3DInit());
    m_pEngine->m_Request.m_bWindowed = 0;
    m_pEngine->m_Request.m_DeviceType = 1;
    // A size that no display mode offers, so the search for a full-screen mode finds nothing.
    m_pEngine->SetFullScreenSize(123, 45);
    EXPECT_FALSE(m_pEngine->Begin3D());
    EXPECT_EQ(m_pEngine->GetErrorKind(), 0x80000103u);
    EXPECT_EQ(m_pEngine->GetD3D(), nullptr);
    EXPECT_TRUE(boxes.m_Boxes.empty());

    // a null window handle: a window error, Direct3D released
    m_pEngine->m_Request.m_bWindowed = 1;
    // A pointer to a null handle differs from passing no pointer: without one the engine opens its
    // own window, while here it must fail.
    HWND none = nullptr;
    EXPECT_FALSE(m_pEngine->Begin3D(&none));
    EXPECT_EQ(m_pEngine->GetErrorKind(), 0x80000104u);
    EXPECT_EQ(m_pEngine->GetD3D(), nullptr);

    // nothing the engine accepts: the enumeration fails with its text
    m_pEngine->m_RefuseAll = true;
    EXPECT_FALSE(m_pEngine->Begin3DInit());
    EXPECT_EQ(m_pEngine->GetErrorKind(), 0x80000102u);
    EXPECT_EQ(m_pEngine->GetD3D(), nullptr);
    // The first box of this test: the mode and window errors above are told by their kind alone.
    ASSERT_EQ(boxes.m_Boxes.size(), 1u);
    EXPECT_EQ(boxes.m_Boxes[0].text, "Could not find any compatible Direct3D\ndevices.\n\nThis program will now exit.");
    EXPECT_EQ(boxes.m_Boxes[0].type, MB_TASKMODAL | MB_SETFOREGROUND | MB_ICONERROR | MB_OK);

    // no Direct3D at all: the version error, with its box, and no object kept
    m_pEngine->m_RefuseAll = false;
    port::d3d8::RefuseDirect3DCreate(true);
    // The result is kept and the refusal lifted before any check, so a failing assertion cannot
    // leave Direct3D refused for later tests.
    const bool started = m_pEngine->Begin3DInit();
    port::d3d8::RefuseDirect3DCreate(false);
    EXPECT_FALSE(started);
    EXPECT_EQ(m_pEngine->GetErrorKind(), 0x80000101u);
    EXPECT_EQ(m_pEngine->GetD3D(), nullptr);
    ASSERT_EQ(boxes.m_Boxes.size(), 2u);
    EXPECT_EQ(boxes.m_Boxes[1].text,
              "Could not initialize Direct3D. You may\nwant to check that the latest version of\n"
              "DirectX is correctly installed on your system.\n\nThis program will now exit.");
}

TEST_F(kgEngineDeviceTest, Begin3DOnTheApplicationsWindow)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "kgEngineTestApp";
    RegisterClassExA(&wc);
    // A popup without borders has a client area of the full 48 x 32, and the back buffer must
    // follow that size instead of the 64 x 64 set in SetUp.
    HWND app = CreateWindowExA(0, "kgEngineTestApp", "app", WS_POPUP | WS_VISIBLE, 0, 0, 48, 32, nullptr, nullptr,
                               wc.hInstance, nullptr);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(m_pEngine->Begin3DInit());
    // With the application's handle the engine uses that window and opens none of its own.
    ASSERT_TRUE(m_pEngine->Begin3D(&app));
    EXPECT_EQ(m_pEngine->GetWindow(), app);
    EXPECT_EQ(m_pEngine->GetBackBufferDesc().Width, 48u);
    EXPECT_EQ(m_pEngine->GetBackBufferDesc().Height, 32u);
    // The device is closed before its window is destroyed, and the class is unregistered last,
    // when no window uses it.
    m_pEngine->End3D();
    DestroyWindow(app);
    UnregisterClassA("kgEngineTestApp", wc.hInstance);
}
