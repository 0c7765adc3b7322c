// A started engine for the frame, batcher, font and sky-box tests: the
// engine's own small window on the port's Direct3D (SDL off-screen, Mesa),
// the named state sets of data/states, the default font of data/fonte, and a
// clock the test steps for the frame timers and the font ages.
#pragma once
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>

#include "Port/win32/PortWindow.h"
#include "Port/win32/Win32Message.h"
#include "graph/kgEngineDrawCallCtrl.h"
#include "graph/kgEngineFrame.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgFontCtrl.h"
#include "graph/kgFontDx8.h"
#include "graph/kgPrimitiveBatcher.h"
#include "kgEngineTestSupport.h"
#include "kgRecordingDevice.h"
#include "overlay/koWin32Manager.h"
#include "support/VideoStart.h"

class kgFrameEngine : public kgTestEngine {
public:
    using kgEngineDx8::m_pDevice;
};

// The engine's back buffer pixel (x, y) as 0x00RRGGBB; 0xFFFFFFFF when it
// cannot be read. Only that pixel is locked, for reading: tests count
// thousands of pixels a frame, and a lock of the whole buffer reads it all
// back (and a writable one writes it all again).
inline std::uint32_t kgBackBufferPixel(kgEngineDx8& engine, int x, int y)
{
    port::IDirect3DSurface8* surface = nullptr;
    if (port::FAILED(engine.GetDevice()->GetBackBuffer(0, port::D3DBACKBUFFER_TYPE_MONO, &surface)) || !surface)
        return 0xFFFFFFFFu;
    port::D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    std::uint32_t value = 0xFFFFFFFFu;
    port::D3DLOCKED_RECT locked{};
    const port::RECT one{x, y, x + 1, y + 1};
    if (port::SUCCEEDED(surface->LockRect(&locked, &one, port::D3DLOCK_READONLY))) {
        if (desc.Format == port::D3DFMT_X8R8G8B8 || desc.Format == port::D3DFMT_A8R8G8B8)
            value = *static_cast<const std::uint32_t*>(locked.pBits) & 0xFFFFFFu;
        surface->UnlockRect();
    }
    surface->Release();
    return value;
}

// Red, green and blue of two 0x00RRGGBB colours each within the tolerance.
inline ::testing::AssertionResult kgNearColour(std::uint32_t got, std::uint32_t want, int tolerance)
{
    for (int shift : {16, 8, 0}) {
        const int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (a - b > tolerance || b - a > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "got 0x" << (got & 0xFFFFFF) << ", want 0x" << (want & 0xFFFFFF);
    }
    return ::testing::AssertionSuccess();
}

// Destroys the engine, then its window and the window class, and empties the
// message queue.
template <class Engine>
void kgCloseEngineWindow(std::unique_ptr<Engine>& engine)
{
    port::HWND window = engine ? engine->GetWindow() : nullptr;
    engine.reset();
    if (window && port::IsWindow(window))
        port::DestroyWindow(window);
    port::UnregisterClassA("KRLib Example", port::GetModuleHandleA(nullptr));
    if (g_hMainWindow == window)
        g_hMainWindow = nullptr;
    port::MSG msg;
    while (port::PeekMessageA(&msg, nullptr, 0, 0, port::PM_REMOVE)) {
    }
}

class kgFrameTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 64;
    static constexpr std::uint32_t kBackground = 0xFF204060u;

    static std::int64_t& Clock()
    {
        static std::int64_t s_Now = 0;
        return s_Now;
    }
    static std::int64_t ReadClock() { return Clock(); }

    void SetUp() override
    {
        if (!TavoStartVideo())
            GTEST_FAIL() << "no SDL video";
        Clock() = 1000;
        kgEngineSetFrameTimeSource(&ReadClock);
        kgFontDx8::SetTimeSource(&ReadClock);
        m_pEngine = std::make_unique<kgFrameEngine>();
        m_pEngine->CreateCtrls();
        m_pEngine->SetWindowRect(0, 0, kWidth, kHeight);
        if (!m_pEngine->Begin3DInit() || !m_pEngine->Begin3D())
            GTEST_FAIL() << "no device: " << std::hex << m_pEngine->GetErrorKind();
        m_pEngine->GetStateCtrl()->LoadDefaultStates(krString("data/states"));
        m_pEngine->GetDefaultFont()->LoadFile(krString("data/fonte/Font.fnt"));
        m_pEngine->SetBackgroundColor(kgColor(kBackground));
    }

    void TearDown() override
    {
        port::d3d8::SimulateDeviceLost(false);
        kgEngineSetFrameTimeSource(nullptr);
        kgFontDx8::SetTimeSource(nullptr);
        if (m_pEngine)
            m_pEngine->ResetFrameTimers();
        kgCloseEngineWindow(m_pEngine);
    }

    kgPrimitiveBatcher& Batcher() { return *m_pEngine->GetPrimitiveBatcher(); }
    kgEngineStateCtrl& States() { return *m_pEngine->GetStateCtrl(); }
    kgEngineDrawCallCtrl& Calls() { return *m_pEngine->GetDrawCallCtrl(); }
    kgFontDx8& Font() { return *m_pEngine->GetDefaultFont(); }

    void Begin()
    {
        m_pEngine->BeginScene();
        m_pEngine->Clear();
        m_pEngine->ClearZ(1.0f);
    }
    void End() { m_pEngine->EndScene(); }

    std::uint32_t Pixel(int x, int y) { return kgBackBufferPixel(*m_pEngine, x, y); }
    static ::testing::AssertionResult Near(std::uint32_t got, std::uint32_t want, int tolerance = 2)
    {
        return kgNearColour(got, want, tolerance);
    }

    // Swaps a recording device in for the real one while it lives.
    class Recording {
    public:
        explicit Recording(kgFrameEngine& engine) : m_Engine(engine), m_Device(engine.m_pDevice)
        {
            m_Engine.m_pDevice = &m_Device;
        }
        ~Recording() { m_Engine.m_pDevice = m_Device.Real(); }
        kgRecordingDevice* operator->() { return &m_Device; }
        kgRecordingDevice& Get() { return m_Device; }

    private:
        kgFrameEngine& m_Engine;
        kgRecordingDevice m_Device;
    };

    kgScopedInterpreter m_Interpreter;
    std::unique_ptr<kgFrameEngine> m_pEngine;
};
