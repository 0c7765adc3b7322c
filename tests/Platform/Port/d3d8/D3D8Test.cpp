// The Direct3D 8 port against the real GL backend (SDL off-screen, Mesa):
// every scene is drawn into a small back buffer and its pixels read back.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Port/d3d8/D3D8.h"
#include "Port/d3d8/D3D8Internal.h"
#include "Port/win32/PortWindow.h"
#include "support/VideoStart.h"

using namespace port;

namespace {

// Side of the window and of the windowed back buffer. Pixel() uses it as the row stride, and many
// tests write the number 64 out, so changing it means changing those coordinates too.
constexpr UINT kSize = 64;

// Position already in screen pixels with 1/w, then the colour. The field order and the 20-byte
// size must match kRhwFvf, because the draw calls hand this memory over with nothing but the
// format word and a stride to describe it.
struct RhwVertex {
    float x, y, z, rhw;
    DWORD diffuse;
};
constexpr DWORD kRhwFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// As RhwVertex with one texture coordinate pair at the end, 28 bytes; the pair comes after the
// colour because that is the order the vertex format prescribes.
struct RhwTexVertex {
    float x, y, z, rhw;
    DWORD diffuse;
    float u, v;
};
constexpr DWORD kRhwTexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Vertex in model space with a normal and no colour, so lit draws take their colour from the
// material set on the device.
struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
};
constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL;

// Vertex in model space with its own colour and no normal. It passes through the world, view and
// projection matrices; with those at identity the positions are clip coordinates, -1 to 1 across
// the viewport with y up.
struct ColorVertex {
    float x, y, z;
    DWORD diffuse;
};
constexpr DWORD kColorFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

D3DMATRIX Identity()
{
    D3DMATRIX m;
    std::memset(&m, 0, sizeof m);
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// A float render state's value.
DWORD Bits(float f)
{
    // Render states are passed as DWORDs, so a float travels as its raw bits: 1.0f becomes
    // 0x3F800000. A plain conversion would pass 1 instead.
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

// A quad covering pixels [x0, x1) x [y0, y1) as a strip (edges on D3D's
// half-pixel boundaries, clockwise on screen).
void Quad(RhwVertex v[4], float x0, float y0, float x1, float y1, DWORD color, float z = 0.5f)
{
    // Direct3D 8 puts a pixel's centre on whole coordinates. For x0 = 10 and x1 = 30 the edges are
    // 9.5 and 29.5, so columns 10 to 29 are covered and no centre lies on an edge, where the fill
    // rule would decide.
    v[0] = {x0 - 0.5f, y0 - 0.5f, z, 1.0f, color};
    v[1] = {x1 - 0.5f, y0 - 0.5f, z, 1.0f, color};
    v[2] = {x0 - 0.5f, y1 - 0.5f, z, 1.0f, color};
    v[3] = {x1 - 0.5f, y1 - 0.5f, z, 1.0f, color};
}

void TexQuad(RhwTexVertex v[4], float x0, float y0, float x1, float y1, DWORD color)
{
    // The coordinates run from 0 to 1 over the quad with v = 0 at the top, so the texture's first
    // row appears at the top of the screen. Depth is fixed at 0.5.
    v[0] = {x0 - 0.5f, y0 - 0.5f, 0.5f, 1.0f, color, 0.0f, 0.0f};
    v[1] = {x1 - 0.5f, y0 - 0.5f, 0.5f, 1.0f, color, 1.0f, 0.0f};
    v[2] = {x0 - 0.5f, y1 - 0.5f, 0.5f, 1.0f, color, 0.0f, 1.0f};
    v[3] = {x1 - 0.5f, y1 - 0.5f, 0.5f, 1.0f, color, 1.0f, 1.0f};
}

int Channel(DWORD c, int shift) { return int((c >> shift) & 0xFF); }

::testing::AssertionResult Near(DWORD got, DWORD want, int tolerance)
{
    // Compares red, green and blue one at a time, so that a large error in a low channel is not
    // taken for a small difference of the whole word. The top byte is left out, as it carries no
    // colour in X8R8G8B8.
    for (int s : {16, 8, 0})
        if (std::abs(Channel(got, s) - Channel(want, s)) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "got 0x" << (got & 0xFFFFFF) << ", want 0x" << (want & 0xFFFFFF);
    return ::testing::AssertionSuccess();
}

// Fixture that gives each test its own Direct3D object and device on one window shared by the run.
// Render states therefore start afresh with each test, while the window's size and the d3d8 hooks
// outlive it, which is why TearDown puts those back. The helpers draw with user-pointer vertices
// and read the result by locking the back buffer.
class D3D8Test : public ::testing::Test {
protected:
    // A fatal failure in here skips the test body, but GoogleTest still calls TearDown. The
    // pointers therefore stay null until they are really created, and TearDown checks them.
    void SetUp() override
    {
        // Video stays up for the whole run: the GL driver is then still
        // loaded when leak checking names the owners of its allocations.
        if (!TavoStartVideo())
            GTEST_FAIL() << "no SDL video: " << SDL_GetError();
        // One window for every test, never destroyed, for the same reason.
        // It has the buffers the game's windows have, so the back buffer is
        // the window's own framebuffer wherever the device can draw there.
        static SDL_Window* s_pWindow = [] {
            // SDL reads these attributes when it creates the window, so they have to be set first.
            // 24 depth and 8 stencil bits match the D24S8 depth surface that WindowedParams asks
            // for.
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            return SDL_CreateWindow("d3d8 test", 0, 0, int(kSize), int(kSize), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        }();
        m_Sdl = s_pWindow;
        if (!m_Sdl)
            GTEST_FAIL() << "no OpenGL window: " << SDL_GetError();
        // The device receives the PortWindow and reaches the SDL window through this pointer.
        // CreateDevice refuses a window that has none, as a later test shows.
        m_Window.m_pSdlWindow = m_Sdl;
        m_pD3D = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(m_pD3D, nullptr);
        m_Params = WindowedParams();
        HRESULT hr = m_pD3D->CreateDevice(0, D3DDEVTYPE_HAL, &m_Window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &m_Params,
                                          &m_pDevice);
        if (hr == D3DERR_NOTAVAILABLE)
            GTEST_FAIL() << "no OpenGL context for the device";
        ASSERT_EQ(hr, D3D_OK);
        // The defaults would light the vertices and cull by winding. With these off, a flat quad
        // comes out in its vertex colour. Reset brings the defaults back, so a test that draws
        // after a Reset has to set what it needs again.
        m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE); // tests of depth turn it on
    }

    void TearDown() override
    {
        // Neither hook takes a device, so a test that stopped halfway would leave them in force
        // and the next test would run into them.
        d3d8::SimulateDeviceLost(false);
        d3d8::ClearCreateDeviceRefusals();
        if (m_pDevice) {
            // A remaining count means that something still holds the device, so this catches
            // references that were not given back.
            EXPECT_EQ(m_pDevice->Release(), 0u);
        }
        if (m_pD3D)
            m_pD3D->Release();
        // Tests that Reset to another size or go full screen may have resized the shared window,
        // and a windowed device with no size given takes its own from the window.
        if (m_Sdl)
            SDL_SetWindowSize(m_Sdl, int(kSize), int(kSize));
    }

    // Parameters for a windowed device on m_Window, built anew by each call. CreateDevice writes
    // the size it chose into the struct it was given, so a used struct no longer asks for the
    // window's size.
    D3DPRESENT_PARAMETERS WindowedParams()
    {
        D3DPRESENT_PARAMETERS pp;
        // Zero width and height ask for the window's client size; the back buffer format stays
        // zero too unless a test sets one.
        std::memset(&pp, 0, sizeof pp);
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.hDeviceWindow = &m_Window;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        // Without this flag Direct3D 8 refuses to lock the back buffer, and ReadBack and the lock
        // tests depend on that.
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        return pp;
    }

    // The back buffer's pixels as X8R8G8B8, top row first.
    std::vector<DWORD> ReadBack()
    {
        // Copies row by row because the pitch may be larger than the width times 4. The 4 bytes
        // per pixel make this unfit for a 16-bit back buffer, so tests of those lock the surface
        // themselves. The size comes from the surface, so other back buffer sizes work. The
        // function returns a value and so uses EXPECT, as the ASSERT macros need a void function.
        std::vector<DWORD> pixels;
        IDirect3DSurface8* back = nullptr;
        EXPECT_EQ(m_pDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        // An empty vector tells the caller that there was no picture.
        if (!back)
            return pixels;
        D3DSURFACE_DESC desc;
        back->GetDesc(&desc);
        D3DLOCKED_RECT lr;
        EXPECT_EQ(back->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        pixels.resize(std::size_t(desc.Width) * desc.Height);
        for (UINT y = 0; y < desc.Height; ++y)
            std::memcpy(&pixels[std::size_t(y) * desc.Width], static_cast<BYTE*>(lr.pBits) + std::size_t(y) * lr.Pitch,
                        desc.Width * 4);
        back->UnlockRect();
        back->Release();
        return pixels;
    }

    // Reads the whole back buffer for one pixel, so tests that probe many points call ReadBack
    // once instead. The row stride is kSize, which is right for a 64-pixel-wide back buffer and
    // wrong after a change of width. The 0xDEADBEEF for a failed read is not masked: its top byte
    // keeps it from equalling an expected colour.
    DWORD Pixel(int x, int y)
    {
        std::vector<DWORD> p = ReadBack();
        return p.empty() ? 0xDEADBEEF : p[std::size_t(y) * kSize + std::size_t(x)] & 0xFFFFFF;
    }

    // Draws a flat pre-transformed quad, independent of the matrices. It leaves kRhwFvf as the
    // vertex format, so a test drawing other vertices afterwards has to set its own format again.
    void DrawQuad(float x0, float y0, float x1, float y1, DWORD color, float z = 0.5f)
    {
        RhwVertex v[4];
        Quad(v, x0, y0, x1, y1, color, z);
        m_pDevice->SetVertexShader(kRhwFvf);
        EXPECT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(RhwVertex)), D3D_OK);
    }

    // Clears the window to black and shows the texture's texels over the
    // whole of it, as they are.
    void ShowTexture(IDirect3DTexture8* texture, DWORD clearFlags = D3DCLEAR_TARGET)
    {
        m_pDevice->Clear(0, nullptr, clearFlags, 0xFF000000, 1.0f, 0);
        m_pDevice->SetTexture(0, texture);
        // SELECTARG1 takes the first argument, the texture by default, and ignores the vertex
        // colour. The stage operation and the texture stay set after the call, so the caller
        // unbinds the texture before releasing it.
        m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        RhwTexVertex v[4];
        TexQuad(v, 0, 0, 64, 64, 0xFFFFFFFF);
        m_pDevice->SetVertexShader(kRhwTexFvf);
        m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(RhwTexVertex));
    }
    // Creates a one-level managed texture and fills it from texels, row by row. The first "bytes"
    // bytes of each entry are copied as they lie in memory: on a little-endian machine 0x806040
    // with 3 bytes gives 40 60 80, which is blue, green, red. texels needs w * h entries, and the
    // caller owns the returned reference.
    IDirect3DTexture8* MakeTexture(D3DFORMAT format, UINT w, UINT h, const std::vector<std::uint32_t>& texels,
                                   UINT bytes)
    {
        IDirect3DTexture8* t = nullptr;
        EXPECT_EQ(m_pDevice->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, &t), D3D_OK);
        if (!t)
            return nullptr;
        D3DLOCKED_RECT lr;
        EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x)
                std::memcpy(static_cast<BYTE*>(lr.pBits) + std::size_t(y) * lr.Pitch + x * bytes, &texels[y * w + x],
                            bytes);
        EXPECT_EQ(t->UnlockRect(0), D3D_OK);
        return t;
    }

    SDL_Window* m_Sdl = nullptr;
    PortWindow m_Window;
    IDirect3D8* m_pD3D = nullptr;
    IDirect3DDevice8* m_pDevice = nullptr;
    D3DPRESENT_PARAMETERS m_Params{};
};

// ---------------------------------------------------------------- object

TEST_F(D3D8Test, ObjectReportsOneAdapterModesAndWhatThePortDoes)
{
    // 999 is not D3D_SDK_VERSION, and a mismatch yields null rather than an object.
    EXPECT_EQ(Direct3DCreate8(999), nullptr);
    EXPECT_EQ(m_pD3D->GetAdapterCount(), 1u);
    D3DADAPTER_IDENTIFIER8 id;
    ASSERT_EQ(m_pD3D->GetAdapterIdentifier(0, 0, &id), D3D_OK);
    EXPECT_GT(std::strlen(id.Description), 0u);
    EXPECT_EQ(m_pD3D->GetAdapterIdentifier(1, 0, &id), D3DERR_INVALIDCALL);

    D3DDISPLAYMODE desktop;
    ASSERT_EQ(m_pD3D->GetAdapterDisplayMode(0, &desktop), D3D_OK);
    EXPECT_GT(desktop.Width, 0u);
    EXPECT_TRUE(desktop.Format == D3DFMT_X8R8G8B8 || desktop.Format == D3DFMT_R5G6B5);

    // One list covers both colour depths, so walking it has to meet a 32-bit and a 16-bit format.
    // The index equal to the count is the first invalid one.
    UINT modes = m_pD3D->GetAdapterModeCount(0);
    ASSERT_GT(modes, 0u);
    bool has32 = false, has16 = false;
    for (UINT i = 0; i < modes; ++i) {
        D3DDISPLAYMODE m;
        ASSERT_EQ(m_pD3D->EnumAdapterModes(0, i, &m), D3D_OK);
        EXPECT_GT(m.Width, 0u);
        EXPECT_GT(m.Height, 0u);
        has32 = has32 || m.Format == D3DFMT_X8R8G8B8;
        has16 = has16 || m.Format == D3DFMT_R5G6B5;
    }
    EXPECT_TRUE(has32 && has16);
    D3DDISPLAYMODE m;
    EXPECT_EQ(m_pD3D->EnumAdapterModes(0, modes, &m), D3DERR_INVALIDCALL);

    D3DCAPS8 caps;
    ASSERT_EQ(m_pD3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_TRUE(caps.Caps2 & D3DCAPS2_CANRENDERWINDOWED);
    EXPECT_TRUE(caps.PresentationIntervals & D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_FALSE(caps.DevCaps & D3DDEVCAPS_PUREDEVICE);
    EXPECT_EQ(caps.MaxVertexBlendMatrices, 0u); // the engine skins on the processor
    // With the power-of-two limit absent, sizes such as the 3 x 2 textures of the format test are
    // allowed.
    EXPECT_FALSE(caps.TextureCaps & D3DPTEXTURECAPS_POW2);
    EXPECT_GE(caps.MaxTextureWidth, 1024u);
    EXPECT_GE(caps.MaxActiveLights, 8u);
}

// Asks the Direct3D object which formats work for which use. A format can pass for one use and
// fail for another: L8 is accepted as a texture, but refused as a render target and as a depth
// partner.
TEST_F(D3D8Test, FormatChecksFollowWhatThePortRenders)
{
    struct Case {
        DWORD usage;
        D3DRESOURCETYPE type;
        D3DFORMAT format;
        HRESULT want;
    };
    const Case cases[] = {
        {0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_R5G6B5, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_A4R4G4B4, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_L8, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_A8L8, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_A8, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_P8, D3DERR_NOTAVAILABLE},
        {0, D3DRTYPE_TEXTURE, D3DFMT_A4L4, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_X8R8G8B8, D3D_OK},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_L8, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D16, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24X8, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D32, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D15S1, D3DERR_NOTAVAILABLE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_pD3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.type, c.format), c.want)
            << "format " << c.format;
    // The 16-bit display format and the reference device type are accepted as well; an alpha-only
    // format cannot be displayed and is refused.
    EXPECT_EQ(m_pD3D->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE), D3D_OK);
    EXPECT_EQ(m_pD3D->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE), D3D_OK);
    EXPECT_EQ(m_pD3D->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_A8, D3DFMT_A8, FALSE), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(m_pD3D->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D16), D3D_OK);
    EXPECT_EQ(m_pD3D->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_L8),
              D3DERR_NOTAVAILABLE);
}

TEST_F(D3D8Test, CreateDeviceHonoursTheRefusalHookAndRejectsBadParameters)
{
    // a second device on the same window, refused for one format and behaviour
    d3d8::RefuseCreateDevice(D3DFMT_R5G6B5, D3DCREATE_HARDWARE_VERTEXPROCESSING);
    // The refusal matches the pair of format and behaviour flag. The same format with software
    // vertex processing, further down, gets its device.
    D3DPRESENT_PARAMETERS pp = WindowedParams();
    pp.BackBufferFormat = D3DFMT_R5G6B5;
    IDirect3DDevice8* dev = nullptr;
    EXPECT_EQ(m_pD3D->CreateDevice(0, D3DDEVTYPE_HAL, &m_Window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(dev, nullptr);
    pp = WindowedParams();
    pp.BackBufferFormat = D3DFMT_R5G6B5;
    ASSERT_EQ(m_pD3D->CreateDevice(0, D3DDEVTYPE_REF, &m_Window,
                                   D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &pp, &dev),
              D3D_OK);
    ASSERT_NE(dev, nullptr);
    // windowed with no size: the back buffer takes the window's client size
    EXPECT_EQ(pp.BackBufferWidth, kSize);
    EXPECT_EQ(pp.BackBufferHeight, kSize);
    // a 16-bit back buffer reads back as R5G6B5
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DSURFACE_DESC desc;
    back->GetDesc(&desc);
    EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(back->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::uint16_t texel;
    std::memcpy(&texel, lr.pBits, 2);
    // Red 0xFF keeps its upper five bits in bits 11 to 15, 31 << 11 = 0xF800. The pitch is 64
    // pixels of 2 bytes, 128.
    EXPECT_EQ(texel, 0xF800);
    EXPECT_EQ(lr.Pitch, INT(kSize * 2));
    back->UnlockRect();
    back->Release();
    // Gives up the second device while the fixture's own on the same window stays alive. A count
    // of 0 shows that the surface released before it left no reference behind.
    EXPECT_EQ(dev->Release(), 0u);
    d3d8::ClearCreateDeviceRefusals();

    pp = WindowedParams();
    pp.EnableAutoDepthStencil = TRUE;
    // A colour format cannot serve as a depth buffer, so the parameters themselves are invalid.
    // D3DERR_NOTAVAILABLE, as with the refusal hook, means well-formed parameters that cannot be
    // served.
    pp.AutoDepthStencilFormat = D3DFMT_L8;
    EXPECT_EQ(m_pD3D->CreateDevice(0, D3DDEVTYPE_HAL, &m_Window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev),
              D3DERR_INVALIDCALL);
    pp = WindowedParams();
    // Behaviour flags of 0 choose no kind of vertex processing, and Direct3D requires one.
    EXPECT_EQ(m_pD3D->CreateDevice(0, D3DDEVTYPE_HAL, &m_Window, 0, &pp, &dev), D3DERR_INVALIDCALL);
    PortWindow child; // a window without an SDL window of its own
    pp.hDeviceWindow = &child;
    EXPECT_EQ(m_pD3D->CreateDevice(0, D3DDEVTYPE_HAL, &child, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev),
              D3DERR_INVALIDCALL);
}

// ---------------------------------------------------------------- frames

TEST_F(D3D8Test, ClearFillsTheViewportOrTheRectanglesAndPresentSwaps)
{
    // Scenes do not nest: a second BeginScene before EndScene fails, and the first scene goes on
    // undisturbed.
    EXPECT_EQ(m_pDevice->BeginScene(), D3D_OK);
    EXPECT_EQ(m_pDevice->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF336699, 1.0f, 0), D3D_OK);
    // Right and bottom are exclusive: the rectangle fills columns 10 to 29 and rows 20 to 24,
    // which the probes at (29, 24), (30, 24) and (29, 25) check from both sides.
    D3DRECT r{10, 20, 30, 25};
    EXPECT_EQ(m_pDevice->Clear(1, &r, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    // A Clear without rectangles is limited to the viewport, here columns and rows 40 to 47, so
    // the first background has to survive at (48, 47).
    D3DVIEWPORT8 vp{40, 40, 8, 8, 0.0f, 1.0f};
    ASSERT_EQ(m_pDevice->SetViewport(&vp), D3D_OK);
    EXPECT_EQ(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    EXPECT_EQ(m_pDevice->EndScene(), D3D_OK);
    std::vector<DWORD> p = ReadBack();
    ASSERT_EQ(p.size(), std::size_t(kSize * kSize));
    auto at = [&](int x, int y) { return p[std::size_t(y) * kSize + x] & 0xFFFFFF; };
    EXPECT_EQ(at(0, 0), 0x336699u);
    EXPECT_EQ(at(10, 20), 0xFF0000u);
    EXPECT_EQ(at(29, 24), 0xFF0000u);
    EXPECT_EQ(at(30, 24), 0x336699u);
    EXPECT_EQ(at(29, 25), 0x336699u);
    EXPECT_EQ(at(40, 40), 0x00FF00u);
    EXPECT_EQ(at(47, 47), 0x00FF00u);
    EXPECT_EQ(at(48, 47), 0x336699u);
    EXPECT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // 60 + 8 = 68 reaches past the 64-pixel target. The refusal must leave the earlier viewport in
    // place, hence X is still 40.
    D3DVIEWPORT8 bad{60, 0, 8, 8, 0.0f, 1.0f};
    EXPECT_EQ(m_pDevice->SetViewport(&bad), D3DERR_INVALIDCALL);
    D3DVIEWPORT8 got;
    m_pDevice->GetViewport(&got);
    EXPECT_EQ(got.X, 40u);
}

TEST_F(D3D8Test, BackBufferLockWritesPixelsBack)
{
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(m_pDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    // Two by two pixels, (5, 6) to (6, 7). pBits points at the rectangle's own top left corner,
    // not the surface's, so the first write lands on (5, 6) and the one a pitch and 4 bytes
    // further on (6, 7). Pixel (6, 6) is handed out too but stays black.
    RECT r{5, 6, 7, 8};
    D3DLOCKED_RECT lr;
    ASSERT_EQ(back->LockRect(&lr, &r, 0), D3D_OK);
    DWORD red = 0xFFFF0000, blue = 0xFF0000FF;
    std::memcpy(lr.pBits, &red, 4);
    std::memcpy(static_cast<BYTE*>(lr.pBits) + lr.Pitch + 4, &blue, 4);
    EXPECT_EQ(back->LockRect(&lr, nullptr, 0), D3DERR_INVALIDCALL); // already locked
    // The refused second lock must not end the first: this unlock still succeeds and writes the
    // pixels.
    ASSERT_EQ(back->UnlockRect(), D3D_OK);
    back->Release();
    EXPECT_EQ(Pixel(5, 6), 0xFF0000u);
    EXPECT_EQ(Pixel(6, 7), 0x0000FFu);
    EXPECT_EQ(Pixel(6, 6), 0x000000u);
}

// Written straight into the window, a lock's rectangle changes only its
// own pixels and leaves the drawing state as it was: the next draws still
// blend, test depth and clip to the scissor-free viewport.
TEST_F(D3D8Test, BackBufferLockIntoTheWindowTouchesOnlyItsRectangleAndKeepsTheState)
{
    // The test has a meaning while the device draws straight into the window, so it stops here if
    // that is not the case.
    ASSERT_TRUE(d3d8::IsBackBufferWindow(m_pDevice));
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF101010, 1.0f, 0);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    DrawQuad(0, 0, 64, 64, 0xFF0000FF, 0.5f); // opaque blue, depth 0.5
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(m_pDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    const RECT r{10, 3, 13, 7}; // 3 x 4, off every edge
    D3DLOCKED_RECT lr;
    ASSERT_EQ(back->LockRect(&lr, &r, D3DLOCK_DISCARD), D3D_OK);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) {
            // Each pixel gets a colour made from its place in the rectangle, so a flipped, shifted
            // or sheared copy would show. The largest parts, 40 * 3 + 10 = 130 and 60 * 2 + 5 =
            // 125, stay under 256 and do not spill into the next channel. The last pixel, (12, 6)
            // on screen, becomes 0x827D77.
            const DWORD c = 0x00010000u * DWORD(40 * y + 10) + 0x100u * DWORD(60 * x + 5) + 0x77u; // X byte left 0
            std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * 4, &c, 4);
        }
    ASSERT_EQ(back->UnlockRect(), D3D_OK);
    back->Release();
    const std::vector<DWORD> p = ReadBack();
    ASSERT_EQ(p.size(), std::size_t(kSize * kSize));
    // Checks the whole frame, since a stray write could land anywhere in it. Outside the rectangle
    // the blue of the quad drawn before the lock has to remain.
    for (int y = 0; y < int(kSize); ++y)
        for (int x = 0; x < int(kSize); ++x) {
            const bool inside = x >= 10 && x < 13 && y >= 3 && y < 7;
            const DWORD want =
                inside ? 0x00010000u * DWORD(40 * (y - 3) + 10) + 0x100u * DWORD(60 * (x - 10) + 5) + 0x77u : 0x0000FFu;
            ASSERT_EQ(p[std::size_t(y) * kSize + x] & 0xFFFFFF, want) << "at " << x << ", " << y;
        }
    // Blending and the depth test hold as before the lock.
    DrawQuad(0, 0, 32, 64, 0x80FF0000, 0.25f);  // in front: half red over blue
    DrawQuad(32, 0, 64, 64, 0xFFFFFFFF, 0.75f); // behind: hidden
    // Alpha 0x80 gives red 0x80 and leaves 0x7F of the blue. On the right the white quad at 0.75
    // fails against the 0.5 stored before the lock, so the blue stays, which shows that the depth
    // buffer kept its contents.
    EXPECT_TRUE(Near(Pixel(20, 40), 0x80007F, 2));
    EXPECT_EQ(Pixel(40, 40), 0x0000FFu);
}

// A lock of a back buffer that is the window hands out the rows the
// window's copy is drawn from. What happens to the window while it is held
// must neither lose the rows nor touch them once they are gone: a reset
// drops them; the back buffer leaving the window (another depth surface)
// still gets them; 16-bit rows get there converted.
TEST_F(D3D8Test, BackBufferLocksIntoTheWindowOutliveChangesOfTheWindow)
{
    ASSERT_TRUE(d3d8::IsBackBufferWindow(m_pDevice));
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(m_pDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(back->LockRect(&lr, nullptr, D3DLOCK_DISCARD), D3D_OK);
    // Fills the locked rows with white, which must not turn up later: the Reset comes before the
    // unlock and drops them.
    std::memset(lr.pBits, 0xFF, std::size_t(lr.Pitch) * kSize);
    D3DPRESENT_PARAMETERS pp = WindowedParams();
    ASSERT_EQ(m_pDevice->Reset(&pp), D3D_OK);
    ASSERT_TRUE(d3d8::IsBackBufferWindow(m_pDevice));
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0);
    // The surface obtained before the Reset is still usable. Its unlock succeeds and writes
    // nothing, so the clear colour remains.
    EXPECT_EQ(back->UnlockRect(), D3D_OK);
    EXPECT_EQ(Pixel(0, 0), 0x203040u);

    IDirect3DSurface8* autoDepth = nullptr;
    IDirect3DSurface8* depth = nullptr;
    ASSERT_EQ(m_pDevice->GetDepthStencilSurface(&autoDepth), D3D_OK);
    ASSERT_EQ(m_pDevice->CreateDepthStencilSurface(kSize, kSize, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, &depth), D3D_OK);
    const RECT r{20, 30, 24, 33};
    ASSERT_EQ(back->LockRect(&lr, &r, 0), D3D_OK);
    // No discard flag this time, so the lock has to bring in the current pixels. Of the 4 x 3
    // handed out, one is written, and the other eleven go back as they were read.
    DWORD first = 0;
    std::memcpy(&first, lr.pBits, 4);
    EXPECT_EQ(first & 0xFFFFFF, 0x203040u); // read before it is written
    const DWORD green = 0xFF00FF00;
    std::memcpy(static_cast<BYTE*>(lr.pBits) + 2 * lr.Pitch + 3 * 4, &green, 4);
    // Another depth surface moves the back buffer out of the window while the lock is held, so the
    // unlock has to write into its new storage. Row 2, column 3 of the rectangle is pixel (23,
    // 32).
    ASSERT_EQ(m_pDevice->SetRenderTarget(back, depth), D3D_OK);
    EXPECT_FALSE(d3d8::IsBackBufferWindow(m_pDevice));
    ASSERT_EQ(back->UnlockRect(), D3D_OK);
    EXPECT_EQ(Pixel(23, 32), 0x00FF00u);
    EXPECT_EQ(Pixel(22, 32), 0x203040u);
    EXPECT_EQ(Pixel(24, 32), 0x203040u);
    // Puts the automatic depth surface back so that the device no longer uses the one released
    // after this.
    ASSERT_EQ(m_pDevice->SetRenderTarget(back, autoDepth), D3D_OK);
    back->Release();
    autoDepth->Release();
    depth->Release();

    pp.BackBufferFormat = D3DFMT_R5G6B5;
    ASSERT_EQ(m_pDevice->Reset(&pp), D3D_OK);
    ASSERT_TRUE(d3d8::IsBackBufferWindow(m_pDevice));
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(m_pDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    ASSERT_EQ(back->LockRect(&lr, &r, D3DLOCK_DISCARD), D3D_OK);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const std::uint16_t texel = x == 3 && y == 2 ? 0x001F : 0xF800; // blue in the corner, red elsewhere
            std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * 2, &texel, 2);
        }
    ASSERT_EQ(back->UnlockRect(), D3D_OK);
    ASSERT_EQ(back->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Reads 16-bit texels from the lock directly, because ReadBack and Pixel assume 4 bytes per
    // pixel.
    auto at = [&](int x, int y) {
        std::uint16_t texel = 0;
        std::memcpy(&texel, static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch + x * 2, 2);
        return texel;
    };
    EXPECT_EQ(at(20, 30), 0xF800);
    EXPECT_EQ(at(22, 32), 0xF800);
    EXPECT_EQ(at(23, 32), 0x001F);
    // Just right of the rectangle, and with the next check just above it, the cleared black has to
    // remain.
    EXPECT_EQ(at(24, 32), 0);
    EXPECT_EQ(at(20, 29), 0);
    back->UnlockRect();
    back->Release();
}

// Checks that a quad given in pixel coordinates covers exactly the pixels asked for; the other
// tests rely on this when they probe near an edge.
TEST_F(D3D8Test, PretransformedQuadLandsOnExactPixels)
{
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    DrawQuad(10, 20, 30, 40, 0xFFFFFFFF);
    std::vector<DWORD> p = ReadBack();
    auto at = [&](int x, int y) { return p[std::size_t(y) * kSize + x] & 0xFFFFFF; };
    EXPECT_EQ(at(10, 20), 0xFFFFFFu);
    EXPECT_EQ(at(29, 39), 0xFFFFFFu);
    EXPECT_EQ(at(9, 20), 0u);
    EXPECT_EQ(at(30, 20), 0u);
    EXPECT_EQ(at(10, 19), 0u);
    EXPECT_EQ(at(10, 40), 0u);
    // Counting the lit pixels of the frame covers what the probes do not: 20 columns by 20 rows
    // must give 400, and one more or less means that an edge moved.
    int lit = 0;
    for (DWORD c : p)
        lit += (c & 0xFFFFFF) != 0;
    EXPECT_EQ(lit, 20 * 20);
}

// Draws two triangles of opposite winding under one world matrix, first with one cull mode and
// then with the other, so each triangle is once visible and once culled.
TEST_F(D3D8Test, TransformsPlaceGeometryAndCullFollowsDirect3DWinding)
{
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    D3DMATRIX world = Identity();
    world._41 = 0.5f; // move right by a quarter of the screen
    ASSERT_EQ(m_pDevice->SetTransform(D3DTS_WORLD, &world), D3D_OK);
    D3DMATRIX back;
    // D3DTS_WORLD and D3DTS_WORLDMATRIX(0) name the same matrix, so what was set under one name is
    // read under the other.
    ASSERT_EQ(m_pDevice->GetTransform(D3DTS_WORLDMATRIX(0), &back), D3D_OK);
    EXPECT_EQ(back._41, 0.5f);
    D3DMATRIX id = Identity();
    m_pDevice->SetTransform(D3DTS_VIEW, &id);
    m_pDevice->SetTransform(D3DTS_PROJECTION, &id);
    m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    m_pDevice->SetVertexShader(kColorFvf);
    // clockwise on screen (y up in clip space: top, right-bottom, left-bottom)
    ColorVertex cw[3] = {
        {-0.25f, 0.5f, 0.5f, 0xFFFF0000}, {0.0f, 0.0f, 0.5f, 0xFFFF0000}, {-0.5f, 0.0f, 0.5f, 0xFFFF0000}};
    // Swapping two corners reverses the winding. The copy is moved down by 0.75, to rows 40 to 56,
    // and painted green, so the two triangles do not overlap and can be told apart.
    ColorVertex ccw[3] = {cw[0], cw[2], cw[1]};
    for (ColorVertex& v : ccw)
        v.y -= 0.75f, v.diffuse = 0xFF00FF00;
    EXPECT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(ColorVertex)), D3D_OK);
    EXPECT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, ccw, sizeof(ColorVertex)), D3D_OK);
    // the clockwise triangle, shifted by the world matrix, is centred near
    // clip (0.25, 0.2): pixel (40, 25); the counter-clockwise one is culled
    EXPECT_EQ(Pixel(40, 24), 0xFF0000u);
    // Where the triangle would be without the world matrix: clip x -0.25 is column 24.
    EXPECT_EQ(Pixel(24, 24), 0u);
    std::vector<DWORD> p = ReadBack();
    for (DWORD c : p)
        ASSERT_NE(c & 0xFFFFFF, 0x00FF00u);
    // culling clockwise instead keeps the other one
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(ColorVertex));
    m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, ccw, sizeof(ColorVertex));
    EXPECT_EQ(Pixel(40, 24), 0u);
    EXPECT_EQ(Pixel(40, 50), 0x00FF00u);
}

TEST_F(D3D8Test, TheWindowAndAFramebufferOfTheBackBuffersOwnShowTheSameImage)
{
    // The window's buffers are the back buffer's: the device draws straight
    // into them, the window's bottom row first.
    ASSERT_TRUE(d3d8::IsBackBufferWindow(m_pDevice));
    IDirect3DSurface8* back = nullptr;
    IDirect3DSurface8* autoDepth = nullptr;
    IDirect3DSurface8* depth = nullptr;
    ASSERT_EQ(m_pDevice->GetRenderTarget(&back), D3D_OK);
    ASSERT_EQ(m_pDevice->GetDepthStencilSurface(&autoDepth), D3D_OK);
    ASSERT_EQ(m_pDevice->CreateDepthStencilSurface(kSize, kSize, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, &depth), D3D_OK);
    // A rectangle cleared near the bottom, then in a viewport off the
    // origin a transformed triangle (its culled twin beside it) and a
    // pre-transformed quad.
    auto scene = [&] {
        // This Clear is limited to the current viewport, which is why the scene sets the full
        // viewport again at its end; a second run would otherwise start on leftovers.
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        D3DRECT r{4, 50, 20, 60};
        m_pDevice->Clear(1, &r, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
        // In this viewport clip x -0.5 to 0 becomes columns 16 to 24 and clip y 0.5 to 0 becomes
        // rows 24 to 28, so the probe at (20, 26) is inside the red triangle.
        D3DVIEWPORT8 vp{8, 20, 32, 16, 0.0f, 1.0f};
        ASSERT_EQ(m_pDevice->SetViewport(&vp), D3D_OK);
        D3DMATRIX id = Identity();
        m_pDevice->SetTransform(D3DTS_WORLD, &id);
        m_pDevice->SetTransform(D3DTS_VIEW, &id);
        m_pDevice->SetTransform(D3DTS_PROJECTION, &id);
        m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        m_pDevice->SetVertexShader(kColorFvf);
        ColorVertex cw[3] = {
            {-0.25f, 0.5f, 0.5f, 0xFFFF0000}, {0.0f, 0.0f, 0.5f, 0xFFFF0000}, {-0.5f, 0.0f, 0.5f, 0xFFFF0000}};
        ColorVertex ccw[3] = {cw[0], cw[2], cw[1]};
        for (ColorVertex& v : ccw)
            v.x += 0.75f, v.diffuse = 0xFF00FF00;
        m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(ColorVertex));
        m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, ccw, sizeof(ColorVertex));
        // Pre-transformed positions count from the corner of the target, not of the viewport, so
        // the quad covers columns 10 to 13 and rows 26 to 29. Its corners run clockwise, so the
        // cull mode keeps it.
        DrawQuad(10, 26, 14, 30, 0xFFFFFF00);
        D3DVIEWPORT8 whole{0, 0, kSize, kSize, 0.0f, 1.0f};
        m_pDevice->SetViewport(&whole);
    };
    auto colours = [&] {
        std::vector<DWORD> p = ReadBack();
        for (DWORD& c : p)
            c &= 0xFFFFFF;
        return p;
    };
    scene();
    const std::vector<DWORD> window = colours();
    ASSERT_EQ(window.size(), std::size_t(kSize * kSize));
    auto at = [&](int x, int y) { return window[std::size_t(y) * kSize + x]; };
    EXPECT_EQ(at(4, 50), 0x0000FFu);
    EXPECT_EQ(at(19, 59), 0x0000FFu);
    EXPECT_EQ(at(20, 59), 0u);
    EXPECT_EQ(at(4, 49), 0u);
    EXPECT_EQ(at(20, 26), 0xFF0000u); // clip (-0.25, 0.19) of the viewport
    EXPECT_EQ(at(20, 18), 0u);
    EXPECT_EQ(at(10, 26), 0xFFFF00u);
    EXPECT_EQ(at(13, 29), 0xFFFF00u);
    EXPECT_EQ(at(14, 29), 0u);
    // No green pixel in the frame: storing the picture bottom row first must not turn the winding
    // test round and let the culled triangle through.
    EXPECT_EQ(std::count(window.begin(), window.end(), 0x00FF00u), 0);

    // Another depth surface with the back buffer takes a framebuffer
    // object of its own, which holds what the window showed, and the
    // automatic depth surface what the window's depth held; the same scene
    // then comes out the same there.
    ASSERT_EQ(m_pDevice->SetRenderTarget(back, depth), D3D_OK);
    EXPECT_FALSE(d3d8::IsBackBufferWindow(m_pDevice));
    // Nothing is drawn between the switch and this comparison, so equality shows that the pixels
    // were carried over to the new framebuffer.
    EXPECT_EQ(colours(), window);
    ASSERT_EQ(m_pDevice->SetRenderTarget(back, autoDepth), D3D_OK);
    // Going back to the automatic depth surface does not bring the back buffer back into the
    // window.
    EXPECT_FALSE(d3d8::IsBackBufferWindow(m_pDevice));
    DrawQuad(0, 0, kSize, kSize, 0xFF00FFFF, 0.75f); // behind the triangle, in front of the cleared depth
    // The cyan quad is tested against the depths of the first scene run: 0.75 loses to the
    // triangle's 0.5 and beats the cleared 1.0. Both pixels together show that the window's depth
    // went over to the automatic surface.
    EXPECT_EQ(Pixel(20, 26), 0xFF0000u);
    EXPECT_EQ(Pixel(20, 18), 0x00FFFFu);
    scene();
    EXPECT_EQ(colours(), window);
    EXPECT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    depth->Release();
    autoDepth->Release();
    back->Release();
}

// ---------------------------------------------------------------- lighting, fog, blending

TEST_F(D3D8Test, LitQuadWithPointLightAndMaterialGivesTheComputedColour)
{
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    D3DMATRIX id = Identity();
    m_pDevice->SetTransform(D3DTS_WORLD, &id);
    m_pDevice->SetTransform(D3DTS_VIEW, &id);
    m_pDevice->SetTransform(D3DTS_PROJECTION, &id);
    m_pDevice->SetRenderState(D3DRS_LIGHTING, TRUE);
    // Ambient light of 0x20 reaches each channel in full through the material's ambient 1.0; it is
    // what remains once the light is off.
    m_pDevice->SetRenderState(D3DRS_AMBIENT, 0x00202020);
    D3DMATERIAL8 mat;
    std::memset(&mat, 0, sizeof mat);
    mat.Diffuse = {0.5f, 0.5f, 1.0f, 255.0f};
    mat.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    ASSERT_EQ(m_pDevice->SetMaterial(&mat), D3D_OK);
    D3DLIGHT8 light;
    std::memset(&light, 0, sizeof light);
    // Attenuation0 is the one attenuation term that is not zero, so the light does not weaken with
    // distance, and the range of 100 is far beyond the 2.87 to the corners. That leaves the angle
    // as the thing to compute.
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    light.Position = {0.0f, 0.0f, -2.0f};
    light.Range = 100.0f;
    light.Attenuation0 = 1.0f;
    ASSERT_EQ(m_pDevice->SetLight(0, &light), D3D_OK);
    ASSERT_EQ(m_pDevice->LightEnable(0, TRUE), D3D_OK);
    m_pDevice->SetVertexShader(kLitFvf);
    LitVertex v[4] = {
        {-1, 1, 0.5f, 0, 0, -1}, {1, 1, 0.5f, 0, 0, -1}, {-1, -1, 0.5f, 0, 0, -1}, {1, -1, 0.5f, 0, 0, -1}};
    ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(LitVertex)), D3D_OK);
    // every corner sees the light at (-1,-1,-2.5)/|..|: N.L = 2.5 / sqrt(8.25)
    float ndotl = 2.5f / std::sqrt(8.25f);
    float ambient = float(0x20) / 255.0f;
    // Clamps at 1 and rounds to a byte. N.L is about 0.870, which gives red and green 0.5 * 0.870
    // + 0.125 = 0.561, byte 143, and blue 0.996, byte 254.
    auto byte = [](float f) { return DWORD(std::lround((f > 1.0f ? 1.0f : f) * 255.0f)); };
    DWORD want = (byte(0.5f * ndotl + ambient) << 16) | (byte(0.5f * ndotl + ambient) << 8) | byte(ndotl + ambient);
    // Lighting is computed at the vertices. The light stands over the middle, so the four corners
    // get the same value and the quad is flat: the centre and a pixel near a corner must agree.
    EXPECT_TRUE(Near(Pixel(32, 32), want, 3));
    EXPECT_TRUE(Near(Pixel(2, 60), want, 3));
    // without the light only the ambient part is left
    m_pDevice->LightEnable(0, FALSE);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(LitVertex));
    EXPECT_TRUE(Near(Pixel(32, 32), 0x202020, 2));
}

TEST_F(D3D8Test, TableFogAtKnownDepthBlendsTowardTheFogColour)
{
    struct Case {
        DWORD mode;
        float z;
        float f; // fog factor (1 = no fog)
    };
    // Linear fog gives (0.75 - z) / (0.75 - 0.25), held to 0..1: a factor of 0.5 at z 0.5, 1 at
    // 0.25 and 0 at 0.9. With density 2, EXP gives e^-(2 * 0.5) and EXP2 gives e^-((2 * 0.5)^2),
    // both about 0.37.
    const Case cases[] = {
        {D3DFOG_LINEAR, 0.5f, 0.5f},          {D3DFOG_LINEAR, 0.25f, 1.0f},
        {D3DFOG_LINEAR, 0.9f, 0.0f},          {D3DFOG_EXP, 0.5f, std::exp(-0.5f * 2.0f)},
        {D3DFOG_EXP2, 0.5f, std::exp(-1.0f)},
    };
    m_pDevice->SetRenderState(D3DRS_FOGENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_FOGCOLOR, 0x000000FF);
    m_pDevice->SetRenderState(D3DRS_FOGSTART, Bits(0.25f));
    m_pDevice->SetRenderState(D3DRS_FOGEND, Bits(0.75f));
    m_pDevice->SetRenderState(D3DRS_FOGDENSITY, Bits(2.0f));
    for (const Case& c : cases) {
        m_pDevice->SetRenderState(D3DRS_FOGTABLEMODE, c.mode);
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        // The left half uses pre-transformed vertices and the right half transformed ones at the
        // same depth, because fog taken from the window depth has to treat both alike.
        DrawQuad(0, 0, 32, 64, 0xFFFF0000, c.z);
        // the same depth from untransformed vertices and identity matrices
        D3DMATRIX id = Identity();
        m_pDevice->SetTransform(D3DTS_WORLD, &id);
        m_pDevice->SetTransform(D3DTS_VIEW, &id);
        m_pDevice->SetTransform(D3DTS_PROJECTION, &id);
        ColorVertex v[4] = {
            {0, 1, c.z, 0xFFFF0000}, {1, 1, c.z, 0xFFFF0000}, {0, -1, c.z, 0xFFFF0000}, {1, -1, c.z, 0xFFFF0000}};
        m_pDevice->SetVertexShader(kColorFvf);
        m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ColorVertex));
        // Red vertices fade toward blue fog, so the two channels add up to 255: a factor of 0.5
        // gives red 128 and blue 127.
        DWORD r = DWORD(std::lround(255.0f * c.f)), b = 255 - r;
        EXPECT_TRUE(Near(Pixel(16, 32), (r << 16) | b, 3)) << "mode " << c.mode << " z " << c.z;
        EXPECT_TRUE(Near(Pixel(48, 32), (r << 16) | b, 3)) << "untransformed, mode " << c.mode << " z " << c.z;
    }
}

// Direct3D lights nothing beyond a point or spot light's Range: a light 1.73
// away with a Range of 1.5 leaves only the ambient part (it used to light the
// quad at 0x93 regardless).
TEST_F(D3D8Test, PointAndSpotLightsStopAtTheirRange)
{
    D3DMATRIX id = Identity();
    m_pDevice->SetTransform(D3DTS_WORLD, &id);
    m_pDevice->SetTransform(D3DTS_VIEW, &id);
    m_pDevice->SetTransform(D3DTS_PROJECTION, &id);
    m_pDevice->SetRenderState(D3DRS_LIGHTING, TRUE);
    m_pDevice->SetRenderState(D3DRS_AMBIENT, 0x00101010);
    D3DMATERIAL8 mat;
    std::memset(&mat, 0, sizeof mat);
    mat.Diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
    mat.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    ASSERT_EQ(m_pDevice->SetMaterial(&mat), D3D_OK);
    m_pDevice->SetVertexShader(kLitFvf);
    // a small quad at z 0.5 facing the light straight on, 1.73 away
    LitVertex v[4] = {{-0.1f, 0.1f, 0.5f, 0, 0, -1},
                      {0.1f, 0.1f, 0.5f, 0, 0, -1},
                      {-0.1f, -0.1f, 0.5f, 0, 0, -1},
                      {0.1f, -0.1f, 0.5f, 0, 0, -1}};
    // Puts the light at z 0.5 - 1.73 = -1.23. The ranges in the table, 1.5 and 2.0, lie on either
    // side of this distance.
    const float distance = 1.73f;
    // The quad's corners are 0.1 off in x and y, so the squared distance grows by 0.02 and N.L
    // falls to 0.997. Half of 255 times that is 127, and the ambient 0x10 brings it to 143, 0x8F,
    // in each channel.
    const DWORD lit = 0x10 + DWORD(std::lround(0.5f * 255.0f * distance / std::sqrt(distance * distance + 0.02f)));
    struct Case {
        D3DLIGHTTYPE type;
        float range;
        DWORD want;
    };
    const Case cases[] = {
        {D3DLIGHT_POINT, 1.5f, 0x101010},
        {D3DLIGHT_POINT, 2.0f, lit * 0x010101u},
        {D3DLIGHT_SPOT, 1.5f, 0x101010},
        {D3DLIGHT_SPOT, 2.0f, lit * 0x010101u},
    };
    for (const Case& c : cases) {
        D3DLIGHT8 light;
        std::memset(&light, 0, sizeof light);
        light.Type = c.type;
        light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        light.Position = {0.0f, 0.0f, 0.5f - distance};
        // Direction and the cone angles matter to the spot light. The corners are about 0.08
        // radians off its axis, within the inner half-angle of 0.5, so it shines at full strength
        // and the point light's expected value holds for it too.
        light.Direction = {0.0f, 0.0f, 1.0f};
        light.Range = c.range;
        light.Attenuation0 = 1.0f;
        light.Theta = 1.0f;
        light.Phi = 2.0f;
        ASSERT_EQ(m_pDevice->SetLight(0, &light), D3D_OK);
        ASSERT_EQ(m_pDevice->LightEnable(0, TRUE), D3D_OK);
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(LitVertex)), D3D_OK);
        EXPECT_TRUE(Near(Pixel(32, 32), c.want, 3)) << "type " << c.type << " range " << c.range;
    }
}

// Linear vertex fog runs on the camera-space depth, as Direct3D's does: under
// an orthographic projection clip w is 1 everywhere, but the fog still grows
// with the distance from the camera.
TEST_F(D3D8Test, VertexFogUsesTheCameraSpaceDepth)
{
    D3DMATRIX id = Identity();
    D3DMATRIX ortho = Identity();
    ortho._33 = 0.1f; // camera z 0..10 to depth 0..1
    m_pDevice->SetTransform(D3DTS_WORLD, &id);
    m_pDevice->SetTransform(D3DTS_VIEW, &id);
    m_pDevice->SetTransform(D3DTS_PROJECTION, &ortho);
    m_pDevice->SetRenderState(D3DRS_FOGENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_FOGCOLOR, 0x000000FF);
    // With table fog off, the vertex fog mode set next takes effect.
    m_pDevice->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    m_pDevice->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    m_pDevice->SetRenderState(D3DRS_FOGSTART, Bits(0.0f));
    m_pDevice->SetRenderState(D3DRS_FOGEND, Bits(10.0f));
    m_pDevice->SetVertexShader(kColorFvf);
    for (float z : {2.0f, 5.0f, 8.0f}) {
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        ColorVertex v[4] = {
            {-1, 1, z, 0xFFFF0000}, {1, 1, z, 0xFFFF0000}, {-1, -1, z, 0xFFFF0000}, {1, -1, z, 0xFFFF0000}};
        ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ColorVertex)), D3D_OK);
        // The factor is (10 - z) / 10: z = 2 gives red 204 and blue 51. Fog taken from clip w,
        // which is 1 at the three depths, would give red 230 each time.
        const DWORD r = DWORD(std::lround(255.0f * (10.0f - z) / 10.0f)), b = 255 - r;
        EXPECT_TRUE(Near(Pixel(32, 32), (r << 16) | b, 3)) << "z " << z;
    }
}

// Uses separate quarters of the frame, so the alpha test, the alpha blend and the reverse
// subtraction do not disturb each other's pixels.
TEST_F(D3D8Test, AlphaTestAndBlending)
{
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    m_pDevice->SetRenderState(D3DRS_ALPHAREF, 0x90);
    DrawQuad(0, 0, 32, 32, 0x80FFFFFF); // alpha 0x80 < 0x90: rejected
    EXPECT_EQ(Pixel(16, 16), 0u);
    m_pDevice->SetRenderState(D3DRS_ALPHAREF, 0x80);
    DrawQuad(0, 0, 32, 32, 0x80FFFFFF); // equal passes GREATEREQUAL
    EXPECT_EQ(Pixel(16, 16), 0xFFFFFFu);
    // Off again before blending, or the quad with alpha 0x40 would be rejected.
    m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);

    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    DrawQuad(32, 0, 64, 32, 0xFF0000FF);
    DrawQuad(32, 0, 64, 32, 0x40FF0000); // a quarter of red over blue
    // Alpha 0x40 lets through 0x40 of the red and keeps 0xBF of the blue.
    EXPECT_TRUE(Near(Pixel(40, 16), 0x4000BF, 2));
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    DrawQuad(32, 32, 64, 64, 0xFF808080); // added to black
    // Reverse subtraction takes the source from the destination, 0x80 - 0x20 = 0x60; the plain one
    // would give 0x20 - 0x80, clamped to black.
    m_pDevice->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_REVSUBTRACT);
    DrawQuad(32, 32, 64, 64, 0xFF202020); // 0x80 - 0x20
    EXPECT_TRUE(Near(Pixel(40, 40), 0x606060, 1));
}

// The alpha test keeps its meaning where the device can leave it out (an
// alpha-less texture modulated by opaque vertices cannot fail it): a single
// transparent vertex, a texture with alpha or a translucent texture factor
// still makes fragments fail.
TEST_F(D3D8Test, AlphaTestRejectsWhatFailsItWithAlphaLessTextures)
{
    struct Case {
        const char* name;
        D3DFORMAT format;
        UINT bytes;
        std::uint32_t texel;
        DWORD corner; // vertex 3's colour (the others are opaque white)
        DWORD factor; // stage 1's alpha: 0 current, else the texture factor modulated in
        DWORD near0;  // the colour expected by vertex 0
        DWORD near3;  // ... and by vertex 3
    };
    // Alpha must exceed 0x80 to pass. The X8 row has a zero top byte, which must count as opaque,
    // or vertex 0's corner would vanish too. In the last two rows alpha 0x40 holds over the whole
    // quad, so both corners are rejected.
    const Case cases[] = {
        {"opaque vertices", D3DFMT_R8G8B8, 3, 0x806040, 0xFFFFFFFF, 0, 0x806040, 0x806040},
        {"one transparent vertex", D3DFMT_R8G8B8, 3, 0x806040, 0x00FFFFFF, 0, 0x806040, 0x000000},
        {"one transparent vertex, X8", D3DFMT_X8R8G8B8, 4, 0x00806040, 0x00FFFFFF, 0, 0x806040, 0x000000},
        {"texture with alpha", D3DFMT_A8R8G8B8, 4, 0x40806040, 0xFFFFFFFF, 0, 0x000000, 0x000000},
        {"translucent factor", D3DFMT_R8G8B8, 3, 0x806040, 0xFFFFFFFF, 0x40FFFFFF, 0x000000, 0x000000},
    };
    m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    m_pDevice->SetRenderState(D3DRS_ALPHAREF, 0x80);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_pDevice->SetVertexShader(kRhwTexFvf);
    for (const Case& c : cases) {
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        IDirect3DTexture8* tex = MakeTexture(c.format, 2, 2, std::vector<std::uint32_t>(4, c.texel), c.bytes);
        ASSERT_NE(tex, nullptr);
        m_pDevice->SetTexture(0, tex);
        m_pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, c.factor);
        // A factor of 0 switches stage 1 off, and a disabled colour operation ends the stage
        // chain, so the alpha settings that follow have no effect. Otherwise the stage passes the
        // colour on and multiplies the alpha by the factor's 0x40.
        m_pDevice->SetTextureStageState(1, D3DTSS_COLOROP, c.factor ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE);
        m_pDevice->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
        m_pDevice->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        m_pDevice->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
        m_pDevice->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
        RhwTexVertex v[4];
        TexQuad(v, 0, 0, 64, 64, 0xFFFFFFFF);
        // Vertex 3 is the bottom right corner. The strip's first triangle, made of vertices 0 to
        // 2, stays opaque, so (4, 4) passes; toward vertex 3 the alpha can fall to 0, and then
        // (60, 60) is rejected.
        v[3].diffuse = c.corner;
        ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(RhwTexVertex)), D3D_OK);
        EXPECT_TRUE(Near(Pixel(4, 4), c.near0, 2)) << c.name;
        EXPECT_TRUE(Near(Pixel(60, 60), c.near3, 2)) << c.name;
        // Unbound first so that the device does not refer to the texture when it is released.
        m_pDevice->SetTexture(0, nullptr);
        tex->Release();
    }
    m_pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
}

TEST_F(D3D8Test, DepthAndStencilTests)
{
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
    // The default comparison passes a draw whose depth is less than or equal to the stored one:
    // against this 0.3 the next quad's 0.6 loses and the last one's 0.2 wins.
    DrawQuad(0, 0, 64, 64, 0xFFFF0000, 0.3f);
    DrawQuad(0, 0, 32, 64, 0xFF00FF00, 0.6f);  // behind: hidden
    DrawQuad(32, 0, 64, 64, 0xFF0000FF, 0.2f); // in front: drawn
    EXPECT_EQ(Pixel(16, 16), 0xFF0000u);
    EXPECT_EQ(Pixel(48, 16), 0x0000FFu);

    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
    m_pDevice->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    // First pass: the comparison succeeds everywhere and writes the reference 1 where the clear
    // left 0. The quad is black on black, so it marks the stencil without showing, and white seen
    // later comes from the second pass.
    m_pDevice->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    m_pDevice->SetRenderState(D3DRS_STENCILREF, 1);
    m_pDevice->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    // Both passes draw at depth 0.5. With depth writes off, the marking pass cannot influence the
    // depth test of the second.
    m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    DrawQuad(0, 0, 16, 64, 0xFF000000); // marks the left quarter
    // Second pass: a white quad over the full frame passes where the stencil holds 1, columns 0 to
    // 15, and KEEP leaves the marks alone.
    m_pDevice->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    m_pDevice->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    DrawQuad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_EQ(Pixel(8, 8), 0xFFFFFFu);
    EXPECT_EQ(Pixel(40, 8), 0u);
}

// A background drawn without the depth buffer into a fresh one waits behind
// the opaque surfaces drawn after it, and still ends up wherever they leave
// the frame open, under what blends over it, with its own state, vertices
// and texels.
TEST_F(D3D8Test, BackgroundHeldBehindOpaqueSurfacesKeepsThePicture)
{
    // BehindCount is reached through the port's device class, hence the cast. It tells how many
    // draws are being held back.
    auto* device = static_cast<d3d8::Device*>(m_pDevice);
    D3DMATRIX id = Identity();
    m_pDevice->SetTransform(D3DTS_WORLD, &id);
    m_pDevice->SetTransform(D3DTS_VIEW, &id);
    m_pDevice->SetTransform(D3DTS_PROJECTION, &id);
    // x0..x1 of the screen (-1..1), at depth z, as a strip
    auto quad = [](ColorVertex v[4], float x0, float x1, float z, DWORD color) {
        v[0] = {x0, 1.0f, z, color};
        v[1] = {x1, 1.0f, z, color};
        v[2] = {x0, -1.0f, z, color};
        v[3] = {x1, -1.0f, z, color};
    };
    ColorVertex v[4];
    m_pDevice->SetVertexShader(kColorFvf);
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexBuffer(4 * sizeof(ColorVertex), 0, kColorFvf, D3DPOOL_MANAGED, &vb), D3D_OK);
    BYTE* data = nullptr;
    // Offset and size 0 lock the whole buffer.
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    quad(reinterpret_cast<ColorVertex*>(data), -1.0f, 1.0f, 0.9f, 0xFF0000FF);
    ASSERT_EQ(vb->Unlock(), D3D_OK);

    // The background from a buffer rewritten afterwards, a translucent
    // layer over it (depth-tested, not written, nearer than what follows);
    // the left half covered by an opaque surface, the right half blended
    // over.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(m_pDevice->SetStreamSource(0, vb, sizeof(ColorVertex)), D3D_OK);
    ASSERT_EQ(m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    // Depth testing is still off from SetUp and the depth buffer was just cleared, so this draw
    // can wait.
    EXPECT_EQ(device->BehindCount(), 1u);
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    // Yellow replaces the blue in the buffer while the draw that used it is still waiting. That
    // draw must keep the blue vertices it was issued with.
    quad(reinterpret_cast<ColorVertex*>(data), -1.0f, 1.0f, 0.9f, 0xFFFFFF00);
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // This layer tests the depth but does not write it, so it can wait together with the
    // background and keep its place after it.
    quad(v, -1.0f, 1.0f, 0.3f, 0x80FF0000);
    ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ColorVertex)), D3D_OK);
    EXPECT_EQ(device->BehindCount(), 2u);
    m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    quad(v, -1.0f, 0.0f, 0.5f, 0xFFFFFFFF);
    ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ColorVertex)), D3D_OK);
    EXPECT_EQ(device->BehindCount(), 2u) << "an opaque surface hides them where it draws";
    m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Blending needs the pixels beneath it, so the two held draws have to be carried out before
    // this one, which the count of 0 confirms.
    quad(v, 0.0f, 1.0f, 0.5f, 0x8000FF00);
    ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ColorVertex)), D3D_OK);
    EXPECT_EQ(device->BehindCount(), 0u) << "what blends reads them";
    // The layer at depth 0.3 is nearer than the white surface at 0.5, but it wrote no depth and
    // was issued earlier. Carried out late on its depth alone, it would tint the white.
    EXPECT_EQ(Pixel(16, 32), 0xFFFFFFu) << "painted over the layer in front of it, as drawn after it";
    // Blue 0xFF under half red gives (0x80, 0, 0x7F), and half green over that gives (0x40, 0x80,
    // 0x3F). The yellow written into the buffer later would have left no blue at all.
    EXPECT_TRUE(Near(Pixel(48, 32), 0x40803F, 2)) << "green over the layer over the background as first drawn";
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);

    // A textured background whose texels change before the frame is read,
    // then a clear of the colour alone over it.
    IDirect3DTexture8* tex = MakeTexture(D3DFMT_A8R8G8B8, 1, 1, {0xFF0000FF}, 4);
    ASSERT_NE(tex, nullptr);
    m_pDevice->SetTexture(0, tex);
    // Vertices in model space with a colour and a texture coordinate; the format word passed to
    // SetVertexShader must list the fields in this order.
    struct TexVertex {
        float x, y, z;
        DWORD diffuse;
        float u, v;
    } t[4];
    // Bit 0 of i selects right and bit 1 selects bottom, the strip order of the other quads. The
    // coordinates can stay 0, as the texture has a single texel.
    for (int i = 0; i < 4; ++i)
        t[i] = {i & 1 ? 1.0f : -1.0f, i & 2 ? -1.0f : 1.0f, 0.9f, 0xFFFFFFFF, 0.0f, 0.0f};
    m_pDevice->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, t, sizeof(TexVertex)), D3D_OK);
    EXPECT_EQ(device->BehindCount(), 1u);
    // The texel turns from blue to yellow while the draw is waiting, and the pixel read afterwards
    // must still be the blue it was drawn with.
    m_pDevice->SetTexture(0, nullptr);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    *static_cast<DWORD*>(lr.pBits) = 0xFFFFFF00;
    ASSERT_EQ(tex->UnlockRect(0), D3D_OK);
    EXPECT_EQ(Pixel(32, 32), 0x0000FFu);
    // Once a surface wrote the depth, a background drawn after it paints
    // over it at once.
    m_pDevice->SetTexture(0, tex);
    m_pDevice->SetVertexShader(kColorFvf);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    // This opaque surface writes depth 0.5 in the left half, so the depth buffer is no longer
    // fresh.
    quad(v, -1.0f, 0.0f, 0.5f, 0xFFFF0000);
    ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ColorVertex)), D3D_OK);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    m_pDevice->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, t, sizeof(TexVertex)), D3D_OK);
    EXPECT_EQ(device->BehindCount(), 0u) << "only a fresh depth buffer lets it wait";
    // The yellow background is drawn without a depth test and covers the red surface because it
    // came later.
    EXPECT_EQ(Pixel(16, 32), 0xFFFF00u);
    // Clearing the depth alone is enough to let a background wait again, though the colours of the
    // earlier draws are still in the frame.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, t, sizeof(TexVertex)), D3D_OK);
    EXPECT_EQ(device->BehindCount(), 1u);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    EXPECT_EQ(Pixel(32, 32), 0x00FF00u) << "a clear after it covers it";
    // Table fog reads the window depth: such a background is drawn at once.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    m_pDevice->SetRenderState(D3DRS_FOGENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    m_pDevice->SetRenderState(D3DRS_FOGSTART, Bits(0.0f));
    m_pDevice->SetRenderState(D3DRS_FOGEND, Bits(1.0f));
    m_pDevice->SetRenderState(D3DRS_FOGCOLOR, 0xFFFFFFFF);
    ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, t, sizeof(TexVertex)), D3D_OK);
    EXPECT_EQ(device->BehindCount(), 0u);
    // Fog runs from depth 0 to 1. Red and green are full in both yellow and the white fog, so blue
    // alone tells the mix: 0.9 * 255 is about 0xE6.
    EXPECT_TRUE(Near(Pixel(32, 32), 0xFFFFE6, 2)) << "a tenth of the yellow through the fog at depth 0.9";
    m_pDevice->SetRenderState(D3DRS_FOGENABLE, FALSE);
    tex->Release();
    // The stream slot is emptied before the buffer is released.
    m_pDevice->SetStreamSource(0, nullptr, 0);
    vb->Release();
}

// ---------------------------------------------------------------- textures

TEST_F(D3D8Test, Modulate2XOfTextureAndDiffuse)
{
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    IDirect3DTexture8* tex = MakeTexture(D3DFMT_A8R8G8B8, 2, 2, {0xFF408020, 0xFF408020, 0xFF408020, 0xFF408020}, 4);
    ASSERT_NE(tex, nullptr);
    m_pDevice->SetTexture(0, tex);
    // Doubles the product of texel and vertex colour: red 0x40 * 0x40 / 255 is about 16, twice
    // that 0x20; in the same way green 0x80 gives 0x40 and blue 0x20 gives 0x10.
    m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    RhwTexVertex v[4];
    TexQuad(v, 0, 0, 64, 64, 0xFF404040);
    m_pDevice->SetVertexShader(kRhwTexFvf);
    ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(RhwTexVertex)), D3D_OK);
    EXPECT_TRUE(Near(Pixel(32, 32), 0x204010, 2));
    // the second stage adds the texture factor
    m_pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF100000);
    // Stage 1 reads stage 0's result as CURRENT and adds the factor's red to it, 0x20 + 0x10 =
    // 0x30. Its alpha passes through unchanged.
    m_pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    m_pDevice->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    m_pDevice->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    m_pDevice->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    m_pDevice->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(RhwTexVertex));
    EXPECT_TRUE(Near(Pixel(32, 32), 0x304010, 2));
    m_pDevice->SetTexture(0, nullptr);
    tex->Release();
}

// A second stage after the diffuse colour: what it does to the colour and
// the alpha must reach the picture, a result over 1 is clamped before the
// next stage reads it, and a stage that changes nothing changes nothing.
// The quad is blended by its alpha over black, so the alpha shows too.
TEST_F(D3D8Test, SecondStageClampsPassesAndKeepsItsAlpha)
{
    IDirect3DTexture8* white = MakeTexture(D3DFMT_A8R8G8B8, 2, 2, {~0u, ~0u, ~0u, ~0u}, 4);
    ASSERT_NE(white, nullptr);
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Stage 0 keeps these arguments for the whole table; its colour operation decides whether the
    // factor in argument 2 takes part.
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    // The vertices carry one coordinate pair, so stage 1 is pointed at set 0; by default it would
    // look for set 1.
    m_pDevice->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    m_pDevice->SetVertexShader(kRhwTexFvf);
    struct Case {
        const char* what;
        DWORD op0;           // stage 0: diffuse (arg 1) and factor (arg 2), alpha the diffuse's
        DWORD op1, a1, a2;   // stage 1's colour
        DWORD alphaOp1, aa1; // stage 1's alpha
        bool whiteTexture;   // stage 1 has an opaque white texture, else none
        DWORD result;        // stage 1's result register
        DWORD factor;
        DWORD want; // of the diffuse colour 0xC0604080 (alpha 0xC0: over black, three quarters)
    };
    // In the first row 0x60 + 0xC0 is over 0xFF and becomes 0xFF, times 0xC0 gives 0xC0, and
    // blending with alpha 0xC0 gives about 0x90. Without the clamp red would come out near 0xA3
    // and blue brighter still. Where the colour passes unchanged, three quarters of 0x604080 is
    // 0x483060.
    const Case cases[] = {
        {"a sum over 1 is clamped before the next stage reads it", D3DTOP_ADD, D3DTOP_MODULATE, D3DTA_CURRENT,
         D3DTA_TFACTOR, D3DTOP_DISABLE, 0, false, D3DTA_CURRENT, 0xFFC0C0C0, 0x909090},
        {"white texels pass the colour on", D3DTOP_SELECTARG1, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT,
         D3DTOP_MODULATE, D3DTA_TEXTURE, true, D3DTA_CURRENT, 0, 0x483060},
        {"complemented white texels are black", D3DTOP_SELECTARG1, D3DTOP_MODULATE, D3DTA_CURRENT,
         D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTOP_DISABLE, 0, true, D3DTA_CURRENT, 0, 0x000000},
        {"a stage passing the colour sets its own alpha", D3DTOP_SELECTARG1, D3DTOP_SELECTARG1, D3DTA_CURRENT, 0,
         D3DTOP_SELECTARG1, D3DTA_TFACTOR, false, D3DTA_CURRENT, 0x40000000, 0x181020},
        {"a last result in the temporary register leaves the colour", D3DTOP_SELECTARG1, D3DTOP_MODULATE, D3DTA_CURRENT,
         D3DTA_TFACTOR, D3DTOP_SELECTARG1, D3DTA_TFACTOR, false, D3DTA_TEMP, 0x00000000, 0x483060},
    };
    for (const Case& c : cases) {
        m_pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, c.factor);
        m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, c.op0);
        // Null is set explicitly, so the white texture of one row does not stay bound for the
        // next.
        m_pDevice->SetTexture(1, c.whiteTexture ? white : nullptr);
        m_pDevice->SetTextureStageState(1, D3DTSS_COLOROP, c.op1);
        m_pDevice->SetTextureStageState(1, D3DTSS_COLORARG1, c.a1);
        m_pDevice->SetTextureStageState(1, D3DTSS_COLORARG2, c.a2);
        m_pDevice->SetTextureStageState(1, D3DTSS_ALPHAOP, c.alphaOp1);
        m_pDevice->SetTextureStageState(1, D3DTSS_ALPHAARG1, c.aa1);
        // Writing to the temporary register keeps the stage's result out of CURRENT, which is what
        // reaches the frame. In the last row the factor is 0, so a stage that wrote CURRENT would
        // leave the frame black.
        m_pDevice->SetTextureStageState(1, D3DTSS_RESULTARG, c.result);
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        RhwTexVertex v[4];
        TexQuad(v, 0, 0, 64, 64, 0xC0604080);
        ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(RhwTexVertex)), D3D_OK);
        EXPECT_TRUE(Near(Pixel(32, 32), c.want, 2)) << c.what;
    }
    m_pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_pDevice->SetTextureStageState(1, D3DTSS_RESULTARG, D3DTA_CURRENT);
    m_pDevice->SetTexture(1, nullptr);
    white->Release();
}

// An opaque white texture is drawn without being sampled (it reads as the
// white of a stage without a texture): what the player sees must not change,
// neither while it is white nor once it is written over, nor where it is not
// quite opaque or a border colour is sampled instead.
TEST_F(D3D8Test, OpaqueWhiteTextureModulatesLikeItsTexels)
{
    IDirect3DTexture8* tex = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
    // Rewrites the texture through a lock, so a change from white to another colour and back has
    // to be noticed there. One texture object serves the whole table, which makes the order of its
    // rows matter.
    auto fill = [&](DWORD texel) {
        D3DLOCKED_RECT lr;
        ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < 2; ++y)
            for (UINT x = 0; x < 2; ++x)
                std::memcpy(static_cast<BYTE*>(lr.pBits) + std::size_t(y) * lr.Pitch + x * 4, &texel, 4);
        ASSERT_EQ(tex->UnlockRect(0), D3D_OK);
    };
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // Plays a part in the row with border addressing, where blue times the diffuse 0x604080 leaves
    // 0x000080.
    m_pDevice->SetTextureStageState(0, D3DTSS_BORDERCOLOR, 0xFF0000FF);
    m_pDevice->SetTexture(0, tex);
    m_pDevice->SetVertexShader(kRhwTexFvf);
    struct Case {
        DWORD texel;
        DWORD address;
        float uv;   // added to the quad's texture coordinates
        DWORD want; // of the diffuse colour 0x604080
    };
    // Grey 0x80 halves the diffuse colour, and so does the white texel with alpha 0x80, there
    // through blending over black: the same 0x302040 by two routes. In the last row the
    // coordinates run from 2 to 3, wholly outside the texture.
    const Case cases[] = {
        {0xFFFFFFFF, D3DTADDRESS_WRAP, 0.0f, 0x604080},
        {0xFF808080, D3DTADDRESS_WRAP, 0.0f, 0x302040},   // written over: sampled again
        {0xFFFFFFFF, D3DTADDRESS_WRAP, 0.0f, 0x604080},   // and white again
        {0x80FFFFFF, D3DTADDRESS_WRAP, 0.0f, 0x302040},   // half transparent over black
        {0xFFFFFFFF, D3DTADDRESS_BORDER, 2.0f, 0x000080}, // the blue border, not the texels
    };
    for (const Case& c : cases) {
        fill(c.texel);
        m_pDevice->SetTextureStageState(0, D3DTSS_ADDRESSU, c.address);
        m_pDevice->SetTextureStageState(0, D3DTSS_ADDRESSV, c.address);
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        RhwTexVertex v[4];
        TexQuad(v, 0, 0, 64, 64, 0xFF604080);
        for (RhwTexVertex& vertex : v) {
            vertex.u += c.uv;
            vertex.v += c.uv;
        }
        ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(RhwTexVertex)), D3D_OK);
        EXPECT_TRUE(Near(Pixel(32, 32), c.want, 2)) << std::hex << "texel 0x" << c.texel << " address " << c.address;
    }
    m_pDevice->SetTexture(0, nullptr);
    tex->Release();
}

TEST_F(D3D8Test, TextureFormatsConvertOnUpload)
{
    struct Case {
        D3DFORMAT format;
        UINT bytes;
        std::uint32_t texel;
        DWORD want; // RGB seen by SELECTARG1 of the texture, alpha blended over black
    };
    // Channels with few bits widen to the full range: five ones become 0xFF, and alpha 8 of 15
    // becomes 0x88, which over black darkens the green to 0x88. The X1R5G5B5 texel has its unused
    // top bit at 0 and must still be opaque.
    const Case cases[] = {
        {D3DFMT_R5G6B5, 2, 0xF800, 0xFF0000},       {D3DFMT_R5G6B5, 2, 0x07E0, 0x00FF00},
        {D3DFMT_X1R5G5B5, 2, 0x001F, 0x0000FF},     {D3DFMT_A1R5G5B5, 2, 0x7C00, 0x000000}, // alpha 0: invisible
        {D3DFMT_A4R4G4B4, 2, 0xF0F0, 0x00FF00},     {D3DFMT_A4R4G4B4, 2, 0x80F0, 0x008800}, // alpha 8/15
        {D3DFMT_X8R8G8B8, 4, 0x00123456, 0x123456}, {D3DFMT_L8, 1, 0x80, 0x808080},
        {D3DFMT_A8L8, 2, 0xFF40, 0x404040},         {D3DFMT_A8, 1, 0x80, 0x000000}, // black texel, alpha only
    };
    // Blending over black makes the alpha visible in the picture: a texel with alpha 0 leaves the
    // cleared black.
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    m_pDevice->SetVertexShader(kRhwTexFvf);
    for (const Case& c : cases) {
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        // 3 texels wide so that 1- and 2-byte rows need their padded pitch
        IDirect3DTexture8* tex = MakeTexture(c.format, 3, 2, std::vector<std::uint32_t>(6, c.texel), c.bytes);
        ASSERT_NE(tex, nullptr);
        // The texture must report the format it was created with, even where its texels are
        // converted on the way to GL.
        D3DSURFACE_DESC desc;
        ASSERT_EQ(tex->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Format, c.format);
        EXPECT_EQ(desc.Width, 3u);
        m_pDevice->SetTexture(0, tex);
        RhwTexVertex v[4];
        TexQuad(v, 0, 0, 64, 64, 0xFFFFFFFF);
        m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(RhwTexVertex));
        EXPECT_TRUE(Near(Pixel(32, 32), c.want, 2)) << "format " << c.format;
        m_pDevice->SetTexture(0, nullptr);
        tex->Release();
    }
}

TEST_F(D3D8Test, TextureLevelsPitchAndLockRules)
{
    IDirect3DTexture8* tex = nullptr;
    // A level count of 0 asks for the full chain. Each level halves both sides, with 1 as the
    // lower limit, so the height stops at 1 while the width still shrinks.
    ASSERT_EQ(m_pDevice->CreateTexture(8, 4, 0, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &tex), D3D_OK);
    EXPECT_EQ(tex->GetLevelCount(), 4u); // 8x4, 4x2, 2x1, 1x1
    D3DSURFACE_DESC desc;
    ASSERT_EQ(tex->GetLevelDesc(2, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 2u);
    EXPECT_EQ(desc.Height, 1u);
    EXPECT_EQ(tex->GetLevelDesc(4, &desc), D3DERR_INVALIDCALL);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    // 8 texels of 2 bytes. The level is now locked, so a second lock is refused; once it is
    // unlocked, a second unlock is refused as well.
    EXPECT_EQ(lr.Pitch, 16);
    EXPECT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(tex->UnlockRect(0), D3D_OK);
    EXPECT_EQ(tex->UnlockRect(0), D3DERR_INVALIDCALL);
    // The right edge 9 is past the width of 8. The level is not locked at this point, so the
    // refusal is due to the rectangle.
    RECT outside{0, 0, 9, 1};
    EXPECT_EQ(tex->LockRect(0, &lr, &outside, 0), D3DERR_INVALIDCALL);
    IDirect3DSurface8* level = nullptr;
    // Level 1 is 8 / 2 = 4 texels wide. The surface is a reference of its own and is released
    // before the texture.
    ASSERT_EQ(tex->GetSurfaceLevel(1, &level), D3D_OK);
    ASSERT_EQ(level->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 4u);
    level->Release();
    tex->Release();

    IDirect3DTexture8* target = nullptr;
    // Render targets have to live in the default pool. The same request with D3DPOOL_DEFAULT
    // succeeds, but the texture it gives cannot be locked.
    EXPECT_EQ(m_pDevice->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &target),
              D3DERR_INVALIDCALL);
    ASSERT_EQ(m_pDevice->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target),
              D3D_OK);
    EXPECT_EQ(target->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL);
    target->Release();
    // Agrees with CheckDeviceFormat, which reports this palettized format as not available.
    EXPECT_EQ(m_pDevice->CreateTexture(16, 16, 1, 0, D3DFMT_P8, D3DPOOL_MANAGED, &tex), D3DERR_INVALIDCALL);
}

// A lock hands out what the texture holds: zeros at first, then what the
// last unlock wrote, on every level, also once the bytes have gone to GL
// alone and over repeated locks.
TEST_F(D3D8Test, TextureLocksReadBackWhatWasWritten)
{
    for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_R5G6B5}) {
        IDirect3DTexture8* tex = nullptr;
        ASSERT_EQ(m_pDevice->CreateTexture(8, 4, 0, 0, format, D3DPOOL_MANAGED, &tex), D3D_OK);
        const UINT bytes = format == D3DFMT_A8R8G8B8 ? 4 : 2;
        // Writes a pattern in which each byte depends on its row and column, so swapped rows, a
        // wrong pitch or a short copy would show. It touches the bytes of the texels and leaves
        // out padding that the pitch may add.
        auto fill = [&](UINT level, int seed) {
            D3DSURFACE_DESC desc;
            tex->GetLevelDesc(level, &desc);
            D3DLOCKED_RECT lr;
            ASSERT_EQ(tex->LockRect(level, &lr, nullptr, 0), D3D_OK);
            for (UINT y = 0; y < desc.Height; ++y)
                for (UINT b = 0; b < desc.Width * bytes; ++b)
                    static_cast<BYTE*>(lr.pBits)[y * lr.Pitch + b] = BYTE(seed + 7 * y + 13 * b);
            ASSERT_EQ(tex->UnlockRect(level), D3D_OK);
        };
        // Reads the level through a read-only lock and compares it with the pattern that fill
        // writes for the same seed. It returns a value, so it uses EXPECT, as the ASSERT macros
        // need a void function.
        auto holds = [&](UINT level, int seed) { // -1: zeros
            D3DSURFACE_DESC desc;
            tex->GetLevelDesc(level, &desc);
            D3DLOCKED_RECT lr;
            EXPECT_EQ(tex->LockRect(level, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
            bool same = true;
            for (UINT y = 0; y < desc.Height; ++y)
                for (UINT b = 0; b < desc.Width * bytes; ++b)
                    same = same && static_cast<BYTE*>(lr.pBits)[y * lr.Pitch + b] ==
                                       (seed < 0 ? 0 : BYTE(seed + 7 * y + 13 * b));
            EXPECT_EQ(tex->UnlockRect(level), D3D_OK);
            return same;
        };
        EXPECT_TRUE(holds(0, -1)) << format;
        // Seeds 1, 32, 63 and 94 give the four levels different contents, so a lock that handed
        // out another level's bytes would fail.
        for (UINT level = 0; level < tex->GetLevelCount(); ++level)
            fill(level, int(level) * 31 + 1);
        // The second round locks again after read-only locks, which must not have altered or lost
        // the contents.
        for (int round = 0; round < 2; ++round)
            for (UINT level = 0; level < tex->GetLevelCount(); ++level)
                EXPECT_TRUE(holds(level, int(level) * 31 + 1)) << format << " level " << level << " round " << round;
        fill(1, 99); // written again after its copy came back
        EXPECT_TRUE(holds(1, 99)) << format;
        // Rewriting level 1 must leave level 0 as it was.
        EXPECT_TRUE(holds(0, 1)) << format;
        tex->Release();
    }
}

// The automatic depth surface serves a render-target texture while the
// back buffer is still the window's (its depth then is the window's own).
TEST_F(D3D8Test, AutomaticDepthServesARenderTextureWhileTheBackBufferIsTheWindow)
{
    ASSERT_TRUE(d3d8::IsBackBufferWindow(m_pDevice));
    IDirect3DTexture8* rt = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &rt),
              D3D_OK);
    IDirect3DSurface8* surface = nullptr;
    IDirect3DSurface8* back = nullptr;
    IDirect3DSurface8* autoDepth = nullptr;
    ASSERT_EQ(rt->GetSurfaceLevel(0, &surface), D3D_OK);
    ASSERT_EQ(m_pDevice->GetRenderTarget(&back), D3D_OK);
    // The automatic depth surface is 64 x 64 and the texture 32 x 32; a depth surface larger than
    // its target is allowed.
    ASSERT_EQ(m_pDevice->GetDepthStencilSurface(&autoDepth), D3D_OK);
    ASSERT_EQ(m_pDevice->SetRenderTarget(surface, autoDepth), D3D_OK);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // Leaves depth 0.25 over the whole texture, against which the next two quads are tested, one
    // on each half.
    DrawQuad(0, 0, 32, 32, 0xFF00FF00, 0.25f);
    DrawQuad(0, 0, 16, 32, 0xFFFF0000, 0.75f); // behind the green: hidden
    DrawQuad(16, 0, 32, 32, 0xFF0000FF, 0.1f); // in front
    ASSERT_EQ(m_pDevice->SetRenderTarget(back, autoDepth), D3D_OK);
    // The back buffer was replaced as target for a while but not paired with another depth
    // surface, so it is still the window's.
    EXPECT_TRUE(d3d8::IsBackBufferWindow(m_pDevice));
    // ShowTexture clears the colour alone here, so with the depth test on its quad would be judged
    // against old depths.
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    ShowTexture(rt);
    // The texture is shown at twice its size: pixel 8 reads texel 4 in the left half and pixel 48
    // reads texel 24 in the right half.
    EXPECT_EQ(Pixel(8, 32), 0x00FF00u);
    EXPECT_EQ(Pixel(48, 32), 0x0000FFu);
    m_pDevice->SetTexture(0, nullptr);
    autoDepth->Release();
    back->Release();
    surface->Release();
    rt->Release();
}

TEST_F(D3D8Test, RenderTextureIsDrawnAndReadBackTheRightWayUp)
{
    IDirect3DTexture8* rt = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &rt),
              D3D_OK);
    IDirect3DSurface8* surface = nullptr;
    ASSERT_EQ(rt->GetSurfaceLevel(0, &surface), D3D_OK);
    // The two Get calls return references; they are kept to restore the old targets and released
    // after that.
    IDirect3DSurface8* oldTarget = nullptr;
    IDirect3DSurface8* oldDepth = nullptr;
    ASSERT_EQ(m_pDevice->GetRenderTarget(&oldTarget), D3D_OK);
    ASSERT_EQ(m_pDevice->GetDepthStencilSurface(&oldDepth), D3D_OK);
    IDirect3DSurface8* depth = nullptr;
    ASSERT_EQ(m_pDevice->CreateDepthStencilSurface(32, 32, D3DFMT_D16, D3DMULTISAMPLE_NONE, &depth), D3D_OK);

    ASSERT_EQ(m_pDevice->SetRenderTarget(surface, depth), D3D_OK);
    D3DVIEWPORT8 vp;
    m_pDevice->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 32u); // the viewport follows the new target
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0);
    DrawQuad(0, 0, 16, 16, 0xFFFF0000); // top-left quarter red
    ASSERT_EQ(m_pDevice->SetRenderTarget(oldTarget, oldDepth), D3D_OK);
    oldTarget->Release();
    oldDepth->Release();
    surface->Release();
    depth->Release();

    ShowTexture(rt);
    // The red corner tells the picture's direction: a vertical flip would move it to (8, 40) and a
    // horizontal one to (40, 8).
    EXPECT_EQ(Pixel(8, 8), 0xFF0000u);
    EXPECT_EQ(Pixel(40, 8), 0x00FF00u);
    EXPECT_EQ(Pixel(8, 40), 0x00FF00u);
    m_pDevice->SetTexture(0, nullptr);
    rt->Release();
}

// ---------------------------------------------------------------- device loss

TEST_F(D3D8Test, DeviceLossRunsThroughResetAndRestoresDefaults)
{
    // The managed texture has to survive the Reset, while the dynamic buffer in the default pool
    // has to stand in its way until it is released.
    IDirect3DTexture8* managed = MakeTexture(D3DFMT_A8R8G8B8, 1, 1, {0xFF00FF00}, 4);
    IDirect3DVertexBuffer8* dynamic = nullptr;
    ASSERT_EQ(
        m_pDevice->CreateVertexBuffer(256, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kRhwFvf, D3DPOOL_DEFAULT, &dynamic),
        D3D_OK);
    // Changed from its default so that the Reset can be seen to restore it.
    m_pDevice->SetRenderState(D3DRS_FOGENABLE, TRUE);
    EXPECT_EQ(m_pDevice->TestCooperativeLevel(), D3D_OK);

    // While lost, the device refuses a Reset as well. Once the hook is off it reports that it can
    // be reset, but it does not come back by itself: Present keeps failing until a Reset succeeds.
    d3d8::SimulateDeviceLost(true);
    EXPECT_EQ(m_pDevice->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS pp = WindowedParams();
    EXPECT_EQ(m_pDevice->Reset(&pp), D3DERR_DEVICELOST);
    // drawing while lost succeeds and does nothing
    EXPECT_EQ(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
    d3d8::SimulateDeviceLost(false);
    EXPECT_EQ(m_pDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);

    // a DEFAULT-pool resource still alive makes Reset fail
    EXPECT_EQ(m_pDevice->Reset(&pp), D3DERR_INVALIDCALL);
    // The failed Reset leaves the device waiting for another try.
    EXPECT_EQ(m_pDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    dynamic->Release();
    pp = WindowedParams();
    ASSERT_EQ(m_pDevice->Reset(&pp), D3D_OK);
    EXPECT_EQ(m_pDevice->TestCooperativeLevel(), D3D_OK);
    // Both variables start with the opposite of what is expected, so a GetRenderState that wrote
    // nothing would be noticed. Lighting was switched off in SetUp, and its default is on.
    DWORD fog = 1;
    m_pDevice->GetRenderState(D3DRS_FOGENABLE, &fog);
    EXPECT_EQ(fog, DWORD(FALSE));
    DWORD lighting = 0;
    m_pDevice->GetRenderState(D3DRS_LIGHTING, &lighting);
    EXPECT_EQ(lighting, DWORD(TRUE));

    // the managed texture kept its texels
    m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
    // After a Reset the depth test is at its default again, which is on with an automatic depth
    // surface, so the depth has to be cleared as well for the quad to show.
    ShowTexture(managed, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
    EXPECT_EQ(Pixel(10, 10), 0x00FF00u);
    EXPECT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    m_pDevice->SetTexture(0, nullptr);
    managed->Release();
}

TEST_F(D3D8Test, ResetChangesTheBackBufferSize)
{
    D3DPRESENT_PARAMETERS pp = WindowedParams();
    // An explicit size that differs from the window's. The result is read from the surface
    // description, as Pixel's fixed row stride of 64 would not fit here.
    pp.BackBufferWidth = 32;
    pp.BackBufferHeight = 16;
    ASSERT_EQ(m_pDevice->Reset(&pp), D3D_OK);
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(m_pDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DSURFACE_DESC desc;
    back->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 32u);
    EXPECT_EQ(desc.Height, 16u);
    back->Release();
    // The viewport has to follow to the new back buffer size; nothing in the test sets it.
    D3DVIEWPORT8 vp;
    m_pDevice->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 32u);
    EXPECT_EQ(vp.Height, 16u);
}

// ---------------------------------------------------------------- buffers

TEST_F(D3D8Test, BufferLocksOverTwoFrames)
{
    // Holds two quads. Each frame writes the first with a discard, draws it, then appends and
    // draws the second, the usual way of streaming into a dynamic buffer.
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexBuffer(8 * sizeof(RhwVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kRhwFvf,
                                            D3DPOOL_DEFAULT, &vb),
              D3D_OK);
    D3DVERTEXBUFFER_DESC desc;
    vb->GetDesc(&desc);
    EXPECT_EQ(desc.Size, UINT(8 * sizeof(RhwVertex)));
    EXPECT_EQ(desc.FVF, kRhwFvf);
    m_pDevice->SetVertexShader(kRhwFvf);
    ASSERT_EQ(m_pDevice->SetStreamSource(0, vb, sizeof(RhwVertex)), D3D_OK);
    for (int frame = 0; frame < 2; ++frame) {
        // The colour changes with the frame, so vertices left from the first frame would show in
        // the second.
        DWORD color = frame == 0 ? 0xFFFF0000 : 0xFF00FF00;
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        BYTE* data = nullptr;
        ASSERT_EQ(vb->Lock(0, 4 * sizeof(RhwVertex), &data, D3DLOCK_DISCARD), D3D_OK);
        Quad(reinterpret_cast<RhwVertex*>(data), 0, 0, 32, 32, color);
        ASSERT_EQ(vb->Unlock(), D3D_OK);
        ASSERT_EQ(m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
        // The flag promises not to touch vertices that earlier draws use; the offset of 4 * 20 =
        // 80 bytes starts right after them.
        ASSERT_EQ(vb->Lock(4 * sizeof(RhwVertex), 4 * sizeof(RhwVertex), &data, D3DLOCK_NOOVERWRITE), D3D_OK);
        Quad(reinterpret_cast<RhwVertex*>(data), 32, 32, 64, 64, color | 0x0000FF);
        ASSERT_EQ(vb->Unlock(), D3D_OK);
        ASSERT_EQ(m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
        EXPECT_EQ(Pixel(10, 10), color & 0xFFFFFF) << "frame " << frame;
        // The second quad has blue added to the frame's colour: magenta in the first frame, cyan
        // in the second.
        EXPECT_EQ(Pixel(50, 50), (color | 0xFF) & 0xFFFFFF) << "frame " << frame;
        EXPECT_EQ(Pixel(50, 10), 0u);
        EXPECT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    // past the end of the buffer
    EXPECT_EQ(m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 5, 2), D3DERR_INVALIDCALL);
    BYTE* data = nullptr;
    // Nine vertices are more than the eight the buffer holds. The refused lock counts as no lock,
    // so the unlock after it fails too.
    EXPECT_EQ(vb->Lock(0, 9 * sizeof(RhwVertex), &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);
    m_pDevice->SetStreamSource(0, nullptr, 0);
    vb->Release();
}

// A dynamic buffer rewritten with a discard gets new GL storage while a
// draw the GL has not finished may read the old one: a frame counts as
// finished only once presented and done, never while its draws are being
// sent. Every draw keeps the vertices it was given either way.
TEST_F(D3D8Test, ADiscardAfterADrawOfTheFrameLeavesThatDrawItsVertices)
{
    // CurrentFrame and FrameFinished are reached through the port's device class, which is why the
    // interface pointer is cast.
    auto* device = static_cast<port::d3d8::Device*>(m_pDevice);
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexBuffer(4 * sizeof(RhwVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kRhwFvf,
                                            D3DPOOL_DEFAULT, &vb),
              D3D_OK);
    m_pDevice->SetVertexShader(kRhwFvf);
    ASSERT_EQ(m_pDevice->SetStreamSource(0, vb, sizeof(RhwVertex)), D3D_OK);
    const DWORD colors[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (int frame = 0; frame < 3; ++frame) {
        const std::uint64_t current = device->CurrentFrame();
        EXPECT_FALSE(device->FrameFinished(current)) << "frame " << frame;
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        // The three quads go through the same four vertices of the buffer. If a discard reused
        // storage that a pending draw still reads, the earlier quads would take the last one's
        // place and colour.
        for (int q = 0; q < 3; ++q) {
            BYTE* data = nullptr;
            ASSERT_EQ(vb->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
            const float x = float(20 * q);
            // The colours shift by one with each frame, so storage that came back from an earlier
            // frame with old contents would show: quad 0 is red, then green, then blue.
            Quad(reinterpret_cast<RhwVertex*>(data), x, 0, x + 16, 16, colors[(q + frame) % 3]);
            ASSERT_EQ(vb->Unlock(), D3D_OK);
            ASSERT_EQ(m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
        }
        for (int q = 0; q < 3; ++q)
            EXPECT_EQ(Pixel(20 * q + 8, 8), colors[(q + frame) % 3] & 0xFFFFFF) << "frame " << frame << " quad " << q;
        // Reading the pixels back does not finish the frame, because it has not been presented
        // yet.
        EXPECT_FALSE(device->FrameFinished(current)) << "frame " << frame;
        EXPECT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        EXPECT_EQ(device->CurrentFrame(), current + 1);
        // Waits until GL has carried out its commands. Without it the next check would depend on
        // how fast the driver is.
        glFinish();
        EXPECT_TRUE(device->FrameFinished(current)) << "frame " << frame;
        EXPECT_FALSE(device->FrameFinished(current + 1)) << "frame " << frame;
    }
    m_pDevice->SetStreamSource(0, nullptr, 0);
    vb->Release();
}

TEST_F(D3D8Test, IndexedDrawsUseTheBaseVertexAndRefuseStrayIndices)
{
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexBuffer(8 * sizeof(RhwVertex), 0, kRhwFvf, D3DPOOL_MANAGED, &vb), D3D_OK);
    ASSERT_EQ(m_pDevice->CreateIndexBuffer(12 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
    BYTE* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    RhwVertex* v = reinterpret_cast<RhwVertex*>(data);
    Quad(v, 0, 0, 16, 16, 0xFFFF0000);
    Quad(v + 4, 16, 16, 48, 48, 0xFF0000FF);
    vb->Unlock();
    ASSERT_EQ(ib->Lock(0, 0, &data, 0), D3D_OK);
    // Two sets of two triangles. The first six indices use corners 0 to 3; the second six end in a
    // 9, which the draw starting at index 6 meets.
    const std::uint16_t idx[12] = {0, 1, 2, 2, 1, 3, 0, 1, 2, 2, 1, 9};
    std::memcpy(data, idx, sizeof idx);
    ib->Unlock();
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    m_pDevice->SetVertexShader(kRhwFvf);
    m_pDevice->SetStreamSource(0, vb, sizeof(RhwVertex));
    // The base 4 is added to each index, so 0 to 3 fetch vertices 4 to 7, the blue quad. Pixel (8,
    // 8), where the red one lies, must stay black.
    m_pDevice->SetIndices(ib, 4); // the second quad
    ASSERT_EQ(m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(Pixel(30, 30), 0x0000FFu);
    EXPECT_EQ(Pixel(8, 8), 0u);
    // index 9 past the vertices the buffer holds is refused, not read
    EXPECT_EQ(m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 6, 2), D3DERR_INVALIDCALL);
    // The same indices with base 0 reach the red quad.
    m_pDevice->SetIndices(ib, 0);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(Pixel(8, 8), 0xFF0000u);
    // user-pointer indexed draws check the promised range
    RhwVertex uv[4];
    Quad(uv, 0, 0, 64, 64, 0xFF00FF00);
    const std::uint16_t uidx[6] = {0, 1, 2, 2, 1, 3};
    EXPECT_EQ(
        m_pDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, uidx, D3DFMT_INDEX16, uv, sizeof(RhwVertex)),
        D3D_OK);
    EXPECT_EQ(Pixel(60, 2), 0x00FF00u);
    // Three vertices promised from index 0 on means 0 to 2. The list contains a 3, so the draw is
    // refused although the array does hold four.
    EXPECT_EQ(
        m_pDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 2, uidx, D3DFMT_INDEX16, uv, sizeof(RhwVertex)),
        D3DERR_INVALIDCALL);
    vb->Release();
    ib->Release();
}

TEST_F(D3D8Test, PrimitiveTypesDrawTheirVertexCounts)
{
    struct Case {
        D3DPRIMITIVETYPE type;
        UINT count;
    };
    // one primitive of each type over a 4-vertex fan / strip
    const Case cases[] = {{D3DPT_TRIANGLELIST, 1}, {D3DPT_TRIANGLESTRIP, 2}, {D3DPT_TRIANGLEFAN, 2},
                          {D3DPT_LINELIST, 2},     {D3DPT_LINESTRIP, 3},     {D3DPT_POINTLIST, 4}};
    // The vertices go round a square, and the counts in the table stay within these four: one
    // listed triangle needs three, the other types four. The shapes differ by type, so the test
    // asks for some lit pixels, not for exact ones.
    RhwVertex v[4] = {{10, 10, 0.5f, 1, 0xFFFFFFFF},
                      {50, 10, 0.5f, 1, 0xFFFFFFFF},
                      {50, 50, 0.5f, 1, 0xFFFFFFFF},
                      {10, 50, 0.5f, 1, 0xFFFFFFFF}};
    m_pDevice->SetVertexShader(kRhwFvf);
    for (const Case& c : cases) {
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        ASSERT_EQ(m_pDevice->DrawPrimitiveUP(c.type, c.count, v, sizeof(RhwVertex)), D3D_OK) << c.type;
        int lit = 0;
        for (DWORD p : ReadBack())
            lit += (p & 0xFFFFFF) != 0;
        EXPECT_GT(lit, 0) << "type " << c.type;
    }
    // The primitive types are numbered 1 to 6, so 9 names none.
    EXPECT_EQ(m_pDevice->DrawPrimitiveUP(D3DPRIMITIVETYPE(9), 1, v, sizeof(RhwVertex)), D3DERR_INVALIDCALL);
}

TEST_F(D3D8Test, SoftwareVertexBlendingMixesTwoWorldMatrices)
{
    // One stored weight, then four matrix indices packed in a DWORD. D3DFVF_LASTBETA_UBYTE4 makes
    // the second of the two blend values the indices. The weight of the second matrix is not
    // stored; it is 1 minus the first.
    struct BlendVertex {
        float x, y, z;
        float weight;
        DWORD indices;
        DWORD diffuse;
    };
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    D3DMATRIX id = Identity(), left = Identity(), right = Identity();
    left._41 = -0.5f;
    right._41 = 0.5f;
    m_pDevice->SetTransform(D3DTS_VIEW, &id);
    m_pDevice->SetTransform(D3DTS_PROJECTION, &id);
    // Places 3 and 7 are used rather than 0 and 1, so that a draw which ignored the indices would
    // put the quad elsewhere.
    m_pDevice->SetTransform(D3DTS_WORLDMATRIX(3), &left);
    m_pDevice->SetTransform(D3DTS_WORLDMATRIX(7), &right);
    m_pDevice->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS);
    m_pDevice->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, TRUE);
    m_pDevice->SetVertexShader(D3DFVF_XYZB2 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_DIFFUSE);
    // a small quad at x = 0.5 blended fully by matrix 3 (to x = 0): centre pixel
    const DWORD indices = 3 | (7 << 8);
    BlendVertex v[4] = {{0.4f, 0.1f, 0.5f, 1.0f, indices, 0xFFFF0000},
                        {0.6f, 0.1f, 0.5f, 1.0f, indices, 0xFFFF0000},
                        {0.4f, -0.1f, 0.5f, 1.0f, indices, 0xFFFF0000},
                        {0.6f, -0.1f, 0.5f, 1.0f, indices, 0xFFFF0000}};
    ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(BlendVertex)), D3D_OK);
    EXPECT_EQ(Pixel(32, 32), 0xFF0000u);
    // Column 48 is where the quad would lie at its stored x of 0.5, without the matrix.
    EXPECT_EQ(Pixel(48, 32), 0u);
    // weight 0: all of matrix 7 moves it to x = 1 (right edge)
    for (BlendVertex& b : v)
        b.weight = 0.0f, b.x -= 0.5f, b.diffuse = 0xFF00FF00;
    m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(BlendVertex));
    // The stored x is now -0.1 to 0.1 and matrix 7 adds 0.5, so the quad lies between clip 0.4 and
    // 0.6, around column 48.
    EXPECT_EQ(Pixel(48, 32), 0x00FF00u);
}

} // namespace

namespace {

TEST_F(D3D8Test, FullScreenDeviceRendersAtTheModeSizeAndResetsToAWindow)
{
    // The full-screen device takes over m_pDevice, so TearDown releases it. The null in between
    // covers a CreateDevice that fails.
    m_pDevice->Release();
    m_pDevice = nullptr;
    D3DPRESENT_PARAMETERS pp = WindowedParams();
    pp.Windowed = FALSE;
    // The mode is spelled out, size and format, since a full-screen device does not take its size
    // from the window.
    pp.BackBufferWidth = 640;
    pp.BackBufferHeight = 480;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    ASSERT_EQ(m_pD3D->CreateDevice(0, D3DDEVTYPE_HAL, &m_Window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &m_pDevice),
              D3D_OK);
    D3DDISPLAYMODE mode;
    ASSERT_EQ(m_pDevice->GetDisplayMode(&mode), D3D_OK);
    EXPECT_EQ(mode.Width, 640u);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0), D3D_OK);
    std::vector<DWORD> p = ReadBack();
    ASSERT_EQ(p.size(), std::size_t(640 * 480));
    // The last pixel of the last row. The index uses the real width of 640, since Pixel assumes
    // rows of 64.
    EXPECT_EQ(p[479 * 640 + 639] & 0xFFFFFF, 0x102030u);
    EXPECT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    pp = WindowedParams();
    // The same device goes back to a window without being created again; TearDown then restores
    // the window's size.
    ASSERT_EQ(m_pDevice->Reset(&pp), D3D_OK);
    EXPECT_EQ(m_pDevice->TestCooperativeLevel(), D3D_OK);
}

// ---------------------------------------------------------------- state sent once

// The device sends matrices, lights, material and program constants only
// when they change: every change between two draws of one frame, and a
// pre-transformed draw in between, must still reach the next draw.
TEST_F(D3D8Test, StateChangedBetweenDrawsReachesTheNextDraw)
{
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    D3DMATRIX id = Identity();
    m_pDevice->SetTransform(D3DTS_VIEW, &id);
    m_pDevice->SetTransform(D3DTS_PROJECTION, &id);
    // a unit square around the origin, moved by the world matrix
    ColorVertex square[4] = {{-0.25f, 0.25f, 0.5f, 0xFFFF0000},
                             {0.25f, 0.25f, 0.5f, 0xFFFF0000},
                             {-0.25f, -0.25f, 0.5f, 0xFFFF0000},
                             {0.25f, -0.25f, 0.5f, 0xFFFF0000}};
    m_pDevice->SetVertexShader(kColorFvf);
    D3DMATRIX left = Identity(), right = Identity();
    // The matrices put the square at columns 8 to 24 and 40 to 56. If the second draw kept the
    // first matrix, column 48 would stay black.
    left._41 = -0.5f;
    right._41 = 0.5f;
    m_pDevice->SetTransform(D3DTS_WORLD, &left);
    ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, square, sizeof(ColorVertex)), D3D_OK);
    DrawQuad(28, 0, 36, 8, 0xFF0000FF); // pre-transformed, at the top
    // DrawQuad has left its own vertex format behind. Its draw does not use the world matrix, and
    // that must not keep the matrix set next from reaching the transformed draw.
    m_pDevice->SetVertexShader(kColorFvf);
    m_pDevice->SetTransform(D3DTS_WORLD, &right);
    for (ColorVertex& v : square)
        v.diffuse = 0xFF00FF00;
    ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, square, sizeof(ColorVertex)), D3D_OK);
    EXPECT_EQ(Pixel(16, 32), 0xFF0000u);
    EXPECT_EQ(Pixel(48, 32), 0x00FF00u);
    EXPECT_EQ(Pixel(32, 4), 0x0000FFu);
    EXPECT_EQ(Pixel(32, 32), 0u);

    // Lit: the material, then the light, change between draws.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF404040, 1.0f, 0);
    m_pDevice->SetRenderState(D3DRS_LIGHTING, TRUE);
    D3DLIGHT8 light;
    std::memset(&light, 0, sizeof light);
    // Shines along +z onto normals that point to -z, so N.L is 1 and the square takes the
    // material's diffuse colour in full.
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.Direction = {0.0f, 0.0f, 1.0f};
    m_pDevice->SetLight(0, &light);
    m_pDevice->LightEnable(0, TRUE);
    D3DMATERIAL8 material;
    std::memset(&material, 0, sizeof material);
    material.Diffuse = {1.0f, 0.0f, 0.0f, 1.0f};
    m_pDevice->SetMaterial(&material);
    LitVertex lit[4] = {{-0.25f, 0.25f, 0.5f, 0, 0, -1},
                        {0.25f, 0.25f, 0.5f, 0, 0, -1},
                        {-0.25f, -0.25f, 0.5f, 0, 0, -1},
                        {0.25f, -0.25f, 0.5f, 0, 0, -1}};
    m_pDevice->SetVertexShader(kLitFvf);
    m_pDevice->SetTransform(D3DTS_WORLD, &left);
    // Drawn with the red material on the left. Material and matrix both change before the next
    // draw, so a stale one would show as a wrong colour or place.
    m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, lit, sizeof(LitVertex));
    material.Diffuse = {0.0f, 0.0f, 1.0f, 1.0f};
    m_pDevice->SetMaterial(&material);
    m_pDevice->SetTransform(D3DTS_WORLD, &right);
    m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, lit, sizeof(LitVertex));
    light.Direction = {0.0f, 0.0f, -1.0f}; // now from behind: no diffuse light
    m_pDevice->SetLight(0, &light);
    m_pDevice->SetTransform(D3DTS_WORLD, &id);
    m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, lit, sizeof(LitVertex));
    EXPECT_TRUE(Near(Pixel(16, 32), 0xFF0000, 2));
    EXPECT_TRUE(Near(Pixel(48, 32), 0x0000FF, 2));
    // The grey clear colour makes this black square detectable: without the draw the pixel would
    // be 0x404040. From behind, N.L is negative and counts as 0.
    EXPECT_TRUE(Near(Pixel(32, 32), 0x000000, 2));

    // Program constants: the texture factor of each draw.
    m_pDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // The stage shows the texture factor alone, so the black vertex colour does not matter and a
    // stale factor would colour both halves alike.
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    m_pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFF00);
    DrawQuad(0, 0, 32, 64, 0xFF000000);
    m_pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF00FFFF);
    DrawQuad(32, 0, 64, 64, 0xFF000000);
    EXPECT_EQ(Pixel(16, 32), 0xFFFF00u);
    EXPECT_EQ(Pixel(48, 32), 0x00FFFFu);

    // Reset restores the default states: the next draw is unlit and white
    // vertex colours come through the default stage ops.
    D3DPRESENT_PARAMETERS pp = WindowedParams();
    ASSERT_EQ(m_pDevice->Reset(&pp), D3D_OK);
    // The states SetUp had chosen are back at their defaults. Lighting is on again and can stay
    // so, because pre-transformed vertices are not lit.
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    DrawQuad(0, 0, 64, 64, 0xFF808080);
    EXPECT_EQ(Pixel(32, 32), 0x808080u);
}

// Buffers live in GL: a lock reads back what the last unlock left, a
// rewritten static buffer draws its new contents, and an index written
// later past the vertices is refused by the draws that would read it.
TEST_F(D3D8Test, BuffersReadBackAndDrawWhatWasWrittenLast)
{
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
    // Created write-only, yet the read-only lock further down must return the contents.
    ASSERT_EQ(m_pDevice->CreateVertexBuffer(4 * sizeof(RhwVertex), D3DUSAGE_WRITEONLY, kRhwFvf, D3DPOOL_MANAGED, &vb),
              D3D_OK);
    ASSERT_EQ(m_pDevice->CreateIndexBuffer(12 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
    BYTE* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    Quad(reinterpret_cast<RhwVertex*>(data), 0, 0, 64, 64, 0xFFFF0000);
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    const std::uint16_t idx[12] = {0, 1, 2, 2, 1, 3, 0, 1, 2, 2, 1, 3};
    ASSERT_EQ(ib->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, idx, sizeof idx);
    ASSERT_EQ(ib->Unlock(), D3D_OK);
    m_pDevice->SetVertexShader(kRhwFvf);
    m_pDevice->SetStreamSource(0, vb, sizeof(RhwVertex));
    m_pDevice->SetIndices(ib, 0);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(Pixel(32, 32), 0xFF0000u);

    // rewritten in part: the colour of the first vertex pair only
    ASSERT_EQ(vb->Lock(0, 2 * sizeof(RhwVertex), &data, 0), D3D_OK);
    // Vertices 0 and 1 are the top corners. The lock covers them alone, and the bottom pair has to
    // keep its red.
    reinterpret_cast<RhwVertex*>(data)[0].diffuse = 0xFF00FF00;
    reinterpret_cast<RhwVertex*>(data)[1].diffuse = 0xFF00FF00;
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    ASSERT_EQ(vb->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(reinterpret_cast<RhwVertex*>(data)[1].diffuse, 0xFF00FF00u);
    EXPECT_EQ(reinterpret_cast<RhwVertex*>(data)[3].diffuse, 0xFFFF0000u);
    // Quad put the right edge at 64 - 0.5 = 63.5, so this checks that the part outside the second
    // lock came through unchanged.
    EXPECT_EQ(reinterpret_cast<RhwVertex*>(data)[3].x, 63.5f);
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    // The colour now runs from green at the top to red at the bottom. A pixel centre lies half a
    // row inside the edge, about 2 of 255 levels, well within the tolerance of 8.
    EXPECT_TRUE(Near(Pixel(32, 0), 0x00FF00, 8));  // the top edge: the rewritten vertices
    EXPECT_TRUE(Near(Pixel(32, 63), 0xFF0000, 8)); // the bottom edge: the old ones

    // a stray index written into the second triangle pair
    ASSERT_EQ(ib->Lock(22, 2, &data, 0), D3D_OK);
    // Byte 22 is index 11, the last of the second set. The buffer holds vertices 0 to 3, so 4 is
    // the first one past the end.
    const std::uint16_t stray = 4;
    std::memcpy(data, &stray, 2);
    ASSERT_EQ(ib->Unlock(), D3D_OK);
    // Starting at 6, the draw reads indices 6 to 11 and meets the stray one; the draw starting at
    // 0 reads 0 to 5 and goes through.
    EXPECT_EQ(m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 6, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    m_pDevice->SetStreamSource(0, nullptr, 0);
    m_pDevice->SetIndices(nullptr, 0);
    vb->Release();
    ib->Release();
}

} // namespace

// Draws bind a stage's texture only when it changed since the last draw: a
// texture rewritten between draws, a texture made in place of a released
// one (GL may hand out the same name again) and new sampling states of the
// bound texture all reach the next draw.
TEST_F(D3D8Test, TexturesChangedBetweenDrawsReachTheNextDraw)
{
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // Point sampling returns whole texels, so the expected colours are exact even where
    // neighbouring texels differ.
    m_pDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    m_pDevice->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    m_pDevice->SetVertexShader(kRhwTexFvf);
    RhwTexVertex v[4];
    // Draws a full-height strip with the current texture; uScale stretches u beyond 1 to bring the
    // address mode into play.
    auto draw = [&](float x0, float x1, float uScale) {
        TexQuad(v, x0, 0, x1, 64, 0xFFFFFFFF);
        for (RhwTexVertex& q : v)
            q.u *= uScale;
        EXPECT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(RhwTexVertex)), D3D_OK);
    };
    IDirect3DTexture8* red = MakeTexture(D3DFMT_A8R8G8B8, 2, 2, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000}, 4);
    ASSERT_NE(red, nullptr);
    m_pDevice->SetTexture(0, red);
    // Columns 0 to 15 in red. No pixel is read until the three strips are drawn, so the changes
    // happen between draws of one frame.
    draw(0, 16, 1.0f);
    // rewritten in place: the same texture, new texels
    D3DLOCKED_RECT lr;
    // The texture stays bound during the rewrite and SetTexture is not called again, so the new
    // texels have to be picked up without it. The next strip must be green while this first one
    // stays red.
    ASSERT_EQ(red->LockRect(0, &lr, nullptr, 0), D3D_OK);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[x] = 0xFF00FF00;
    ASSERT_EQ(red->UnlockRect(0), D3D_OK);
    draw(16, 32, 1.0f);
    // released and replaced
    m_pDevice->SetTexture(0, nullptr);
    red->Release();
    IDirect3DTexture8* blue = MakeTexture(D3DFMT_A8R8G8B8, 2, 2, {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF}, 4);
    ASSERT_NE(blue, nullptr);
    m_pDevice->SetTexture(0, blue);
    draw(32, 48, 1.0f);
    EXPECT_EQ(Pixel(8, 32), 0xFF0000u);
    EXPECT_EQ(Pixel(24, 32), 0x00FF00u);
    EXPECT_EQ(Pixel(40, 32), 0x0000FFu);
    m_pDevice->SetTexture(0, nullptr);
    blue->Release();

    // The same texture with new addressing: u runs to 2, so at u = 1.25 a
    // wrapping texture reads its left texel and a clamped one its right.
    IDirect3DTexture8* halves = MakeTexture(D3DFMT_A8R8G8B8, 2, 2, {0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF00FF00}, 4);
    ASSERT_NE(halves, nullptr);
    m_pDevice->SetTexture(0, halves);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // Column 40 has a u of about 1.27; wrapped, that is 0.27, which falls in the left, red texel.
    draw(0, 64, 2.0f);
    EXPECT_EQ(Pixel(40, 32), 0xFF0000u);
    // The address mode alone changes and the texture stays bound. Clamping holds u at the right
    // edge, in the green texel.
    m_pDevice->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    draw(0, 64, 2.0f);
    EXPECT_EQ(Pixel(40, 32), 0x00FF00u);
    m_pDevice->SetTexture(0, nullptr);
    halves->Release();
}
