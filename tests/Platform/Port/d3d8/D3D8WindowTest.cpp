// The Direct3D device on a window of the port's own window code, sized the
// way the game sizes its main window: made at one size, then given its
// client size before the device is made.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>

#include "Platform/Port/win32/Win32WindowTestSupport.h"
#include "Port/d3d8/D3D8.h"
#include "Port/d3d8/D3D8Internal.h"
#include "Port/win32/PortWindow.h"

using namespace port;
using wintest::Log;
using wintest::RunQueue;
using wintest::SeenBy;

namespace {

class D3D8Window : public wintest::WindowFixture {};

TEST_F(D3D8Window, AWindowResizedBeforeItsDeviceIsMadeIsDrawnStraightInto)
{
    HWND hwnd = MakeWindow(100, 50, 320, 200);
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 0, 0, 96, 64, SWP_NOMOVE | SWP_NOZORDER));
    ASSERT_EQ(SeenBy(hwnd, WM_SIZE).size(), 1u);
    EXPECT_EQ(SeenBy(hwnd, WM_SIZE)[0].lParam, MAKELPARAM(96, 64));

    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp;
    std::memset(&pp, 0, sizeof pp);
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = hwnd;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    IDirect3DDevice8* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, hwnd, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device), D3D_OK);
    EXPECT_EQ(pp.BackBufferWidth, 96u);
    EXPECT_EQ(pp.BackBufferHeight, 64u);

    // The window's GL surface has the back buffer's size, so the device
    // draws into the window with no framebuffer of its own and no copy at
    // Present.
    SDL_Window* sdl = hwnd->m_pSdlWindow;
    int drawableW = 0, drawableH = 0;
    SDL_GL_GetDrawableSize(sdl, &drawableW, &drawableH);
    EXPECT_EQ(drawableW, 96);
    EXPECT_EQ(drawableH, 64);
    EXPECT_TRUE(d3d8::IsBackBufferWindow(device));
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    D3DRECT corner{90, 0, 96, 4}; // the top right corner, in the back buffer's rows
    ASSERT_EQ(device->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF20C040, 1.0f, 0), D3D_OK);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    unsigned char inside[4] = {}, outside[4] = {};
    glReadPixels(93, 64 - 1 - 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside);
    glReadPixels(93, 64 - 1 - 6, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, outside);
    EXPECT_EQ(inside[0], 0x20);
    EXPECT_EQ(inside[1], 0xC0);
    EXPECT_EQ(inside[2], 0x40);
    EXPECT_EQ(outside[1], 0);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    // Desktop events and input still reach the window.
    Log().clear();
    ASSERT_TRUE(win32::InjectWindowEvent(hwnd, win32::WindowEvent::FocusGained));
    ASSERT_TRUE(win32::InjectMouseButton(hwnd, 1, true, 12, 8));
    RunQueue();
    EXPECT_EQ(SeenBy(hwnd, WM_ACTIVATE).size(), 1u);
    ASSERT_EQ(SeenBy(hwnd, WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(SeenBy(hwnd, WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(12, 8));

    // Once the device has its context the window is only resized: the
    // device keeps drawing into the same window.
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 0, 0, 80, 48, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_EQ(hwnd->m_pSdlWindow, sdl);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    EXPECT_EQ(device->Release(), 0u);
    d3d->Release();
}

} // namespace
