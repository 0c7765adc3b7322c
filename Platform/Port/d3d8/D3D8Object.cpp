// The Direct3D object: one adapter (the SDL display), its display modes in the
// two formats the port renders to, capabilities that describe what the port
// does, format checks and device creation.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <mutex>
#include <vector>

#include "Port/d3d8/D3D8Internal.h"
#include "Port/win32/PortWindow.h"

namespace port {
namespace d3d8 {

// Static, so one switch covers every device at once; atomic, so it can be flipped from another
// thread without a lock.
std::atomic<bool> Device::s_bSimulatedLoss{false};

namespace {

// One rule for failing CreateDevice. D3DFMT_UNKNOWN in format matches every format and 0 in
// behaviour matches every behaviour, so {D3DFMT_UNKNOWN, 0} refuses all devices.
struct Refusal {
    D3DFORMAT format;
    DWORD behaviour;
};
std::mutex g_RefusalLock;
std::vector<Refusal> g_Refusals;

// Both halves of a rule must match, but one shared behaviour bit is enough. A rule {D3DFMT_R5G6B5,
// D3DCREATE_HARDWARE_VERTEXPROCESSING} stops a 16-bit hardware device and lets a 16-bit software
// one through.
bool IsRefused(D3DFORMAT format, DWORD behaviour)
{
    std::lock_guard<std::mutex> lock(g_RefusalLock);
    for (const Refusal& r : g_Refusals)
        if ((r.format == D3DFMT_UNKNOWN || r.format == format) && (r.behaviour == 0 || (r.behaviour & behaviour)))
            return true;
    return false;
}

// SDL counts only the used bits, so a 32-bit desktop without alpha reports 24; that and anything
// else but 15 or 16 becomes X8R8G8B8.
D3DFORMAT FormatOfBits(int bits) { return bits == 16 || bits == 15 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8; }

class Direct3D8 final : public RefCounted<IDirect3D8> {
public:
    Direct3D8() { Enumerate(); }
    // Gives back the video reference taken in Direct3DCreate8. SDL counts these, so an object
    // built any other way would drop a reference it never took.
    ~Direct3D8() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    UINT GetAdapterCount() override { return 1; }

    HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* id) override
    {
        if (adapter != 0 || !id)
            return D3DERR_INVALIDCALL;
        std::memset(id, 0, sizeof *id);
        std::snprintf(id->Driver, sizeof id->Driver, "%s", "opengl");
        // SDL returns null while no video driver is initialised, and null must not reach the %s.
        const char* driver = SDL_GetCurrentVideoDriver();
        std::snprintf(id->Description, sizeof id->Description, "OpenGL on SDL (%s)", driver ? driver : "no video");
        return D3D_OK;
    }

    // Counts size and format pairs: the three fallback sizes alone give 6 modes.
    UINT GetAdapterModeCount(UINT adapter) override { return adapter == 0 ? UINT(m_Modes.size()) : 0; }

    HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) override
    {
        if (adapter != 0 || !out || mode >= m_Modes.size())
            return D3DERR_INVALIDCALL;
        *out = m_Modes[mode];
        return D3D_OK;
    }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) override
    {
        if (adapter != 0 || !out)
            return D3DERR_INVALIDCALL;
        *out = m_Desktop;
        return D3D_OK;
    }

    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT display, D3DFORMAT backBuffer, BOOL) override
    {
        if (adapter != 0 || (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF))
            return D3DERR_INVALIDCALL;
        if (display != D3DFMT_X8R8G8B8 && display != D3DFMT_R5G6B5)
            return D3DERR_NOTAVAILABLE;
        // D3DFMT_UNKNOWN passes as a back buffer format, meaning "same as the display"; the
        // windowed flag makes no difference to the answer.
        if (backBuffer != D3DFMT_UNKNOWN && !IsRenderTargetFormat(backBuffer))
            return D3DERR_NOTAVAILABLE;
        return D3D_OK;
    }

    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage, D3DRESOURCETYPE resource,
                              D3DFORMAT format) override
    {
        if (adapter != 0 || (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF))
            return D3DERR_INVALIDCALL;
        // Stays false for resource types no branch names, such as volume textures. Depth usage is
        // tested first, so a request with both usage bits is judged as a depth surface only.
        bool ok = false;
        if (usage & D3DUSAGE_DEPTHSTENCIL)
            ok = resource == D3DRTYPE_SURFACE && IsDepthFormat(format);
        else if (usage & D3DUSAGE_RENDERTARGET)
            ok = (resource == D3DRTYPE_SURFACE || resource == D3DRTYPE_TEXTURE) && IsRenderTargetFormat(format);
        else if (resource == D3DRTYPE_TEXTURE || resource == D3DRTYPE_SURFACE)
            ok = IsTextureFormat(format);
        return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT, D3DFORMAT target, D3DFORMAT depth) override
    {
        if (adapter != 0 || (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF))
            return D3DERR_INVALIDCALL;
        // Target and depth formats are judged separately: any supported pair matches, whatever
        // their bit depths.
        return IsRenderTargetFormat(target) && IsDepthFormat(depth) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) override
    {
        if (adapter != 0 || !caps || (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF))
            return D3DERR_INVALIDCALL;
        FillCaps(type, caps);
        return D3D_OK;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD behaviour, D3DPRESENT_PARAMETERS* params,
                         IDirect3DDevice8** out) override
    {
        if (!out)
            return D3DERR_INVALIDCALL;
        *out = nullptr;
        if (adapter != 0 || !params || (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF))
            return D3DERR_INVALIDCALL;
        // Exactly one vertex processing flag must be set. None, or two together such as software
        // and hardware, equals none of the three values and is rejected.
        DWORD vp = behaviour & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                D3DCREATE_MIXED_VERTEXPROCESSING);
        if (vp != D3DCREATE_SOFTWARE_VERTEXPROCESSING && vp != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
            vp != D3DCREATE_MIXED_VERTEXPROCESSING)
            return D3DERR_INVALIDCALL;
        // no pure device: the port keeps every state readable
        if (behaviour & D3DCREATE_PUREDEVICE)
            return D3DERR_NOTAVAILABLE;
        // A windowed caller may leave the format unknown. It is resolved to the desktop format
        // here so that a refusal rule naming a real format still matches; params itself is not
        // changed.
        D3DFORMAT asked = params->BackBufferFormat;
        if (params->Windowed && asked == D3DFMT_UNKNOWN)
            asked = m_Desktop.Format;
        if (IsRefused(asked, behaviour))
            return D3DERR_NOTAVAILABLE;
        // The device window wins over the focus window, which serves only as the fallback.
        HWND window = params->hDeviceWindow ? params->hDeviceWindow : focus;
        if (!window || !window->m_pSdlWindow)
            return D3DERR_INVALIDCALL;
        Device* device = new Device(this, type, window, behaviour);
        HRESULT hr = D3D_OK;
        // Creation has two steps, since the constructor cannot return a result. Create must set hr
        // whenever it returns false, or the caller would get D3D_OK with a null device.
        if (!device->Create(params, &hr)) {
            device->Release();
            return hr;
        }
        *out = device;
        return D3D_OK;
    }

    const D3DDISPLAYMODE& Desktop() const { return m_Desktop; }

private:
    void Enumerate()
    {
        // These values stay in place when SDL cannot describe the desktop.
        m_Desktop = {1024, 768, 60, D3DFMT_X8R8G8B8};
        SDL_DisplayMode dm;
        if (SDL_GetDesktopDisplayMode(0, &dm) == 0 && dm.w > 0 && dm.h > 0) {
            m_Desktop.Width = UINT(dm.w);
            m_Desktop.Height = UINT(dm.h);
            // SDL reports a rate of 0 when it is unspecified; 60 stands in for it.
            m_Desktop.RefreshRate = dm.refresh_rate > 0 ? UINT(dm.refresh_rate) : 60;
            m_Desktop.Format = FormatOfBits(int(SDL_BITSPERPIXEL(dm.format)));
        }
        // Negative on error, in which case the loop does not run and the fallback sizes below are
        // used.
        int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i) {
            if (SDL_GetDisplayMode(0, i, &dm) != 0 || dm.w <= 0 || dm.h <= 0)
                continue;
            AddMode(UINT(dm.w), UINT(dm.h), dm.refresh_rate > 0 ? UINT(dm.refresh_rate) : 60);
        }
        if (m_Modes.empty()) {
            // no real mode list (an off-screen display): offer the classic sizes
            AddMode(640, 480, 60);
            AddMode(800, 600, 60);
            AddMode(1024, 768, 60);
        }
    }

    // Every size is offered in both formats the back buffer can have: the
    // rendering happens in the port's own framebuffer either way.
    void AddMode(UINT w, UINT h, UINT rate)
    {
        for (D3DFORMAT f : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) {
            D3DDISPLAYMODE m{w, h, rate, f};
            // SDL can list a size once per pixel format, and that format is dropped before this
            // call, so repeats are normal. An unspecified rate turned into 60 can also collide
            // with a real 60.
            bool seen = std::any_of(m_Modes.begin(), m_Modes.end(), [&](const D3DDISPLAYMODE& o) {
                return o.Width == w && o.Height == h && o.RefreshRate == rate && o.Format == f;
            });
            if (!seen)
                m_Modes.push_back(m);
        }
    }

    static void FillCaps(D3DDEVTYPE type, D3DCAPS8* caps)
    {
        // Whatever is not set below reads as zero, which tells the caller the feature is absent.
        std::memset(caps, 0, sizeof *caps);
        caps->DeviceType = type;
        caps->AdapterOrdinal = 0;
        caps->Caps2 = D3DCAPS2_CANRENDERWINDOWED;
        caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
        // GL transforms and lights the vertices, but there is no pure device.
        caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
        // Any size (GL 2.0 samples non-power-of-two textures).
        caps->TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
        caps->MaxTextureWidth = 4096;
        caps->MaxTextureHeight = 4096;
        caps->MaxTextureRepeat = 8192;
        // Equal to the largest side, so even a 4096 by 1 strip is within the limits.
        caps->MaxTextureAspectRatio = 4096;
        caps->MaxAnisotropy = 16;
        caps->MaxVertexW = 1.0e10f;
        // Both limits come from kStages, so each blend stage can have its own texture.
        caps->MaxTextureBlendStages = kStages;
        caps->MaxSimultaneousTextures = kStages;
        caps->MaxActiveLights = kMaxLights;
        caps->MaxUserClipPlanes = 0;
        // No vertex blending by the device: skinned meshes are skinned by the
        // engine on the processor.
        caps->MaxVertexBlendMatrices = 0;
        caps->MaxVertexBlendMatrixIndex = 0;
        caps->MaxPointSize = 64.0f;
        caps->MaxPrimitiveCount = 0xFFFFF;
        caps->MaxVertexIndex = 0xFFFFFF;
        caps->MaxStreams = 1;
        caps->MaxStreamStride = 256;
    }

    // Filled only during construction, so the count and the indices stay valid for the object's
    // lifetime; later display changes show up only in a new object.
    std::vector<D3DDISPLAYMODE> m_Modes;
    D3DDISPLAYMODE m_Desktop{};
};

} // namespace

void SimulateDeviceLost(bool lost) { Device::s_bSimulatedLoss = lost; }

// Rules add up and affect later CreateDevice calls only. They cannot be removed singly;
// ClearCreateDeviceRefusals drops them all.
void RefuseCreateDevice(D3DFORMAT format, DWORD behaviourMask)
{
    std::lock_guard<std::mutex> lock(g_RefusalLock);
    g_Refusals.push_back({format, behaviourMask});
}

namespace {
std::atomic<bool> g_bRefuseCreate{false};
} // namespace

void RefuseDirect3DCreate(bool refuse) { g_bRefuseCreate = refuse; }

bool IsBackBufferWindow(IDirect3DDevice8* device)
{
    // The cast is unchecked: the pointer must be null or come from this port's CreateDevice.
    return device && static_cast<Device*>(device)->IsBackBufferWindow();
}

void ClearCreateDeviceRefusals()
{
    std::lock_guard<std::mutex> lock(g_RefusalLock);
    g_Refusals.clear();
}

} // namespace d3d8

IDirect3D8* Direct3DCreate8(UINT sdkVersion)
{
    if (sdkVersion != 120 && sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    // Tested before SDL is started, so a refused call leaves no video reference to give back.
    if (d3d8::g_bRefuseCreate)
        return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    // The new object takes over the video reference and returns it in its destructor, once the
    // last holder has released it.
    return new d3d8::Direct3D8();
}

} // namespace port
