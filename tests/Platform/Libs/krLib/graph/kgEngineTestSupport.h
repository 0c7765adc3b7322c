// Helpers of the graphics engine tests: an engine whose protected state the
// tests can reach, a scoped interpreter for the setting commands, and a
// Direct3D object whose adapters, modes and formats a test describes.
#pragma once
#include <cstring>
#include <vector>

#include "Port/d3d8/D3D8.h"
#include "core/krInstruction.h"
#include "graph/kgEngineDx8.h"

// The using lines make protected members of the engine public for the tests. The overrides add
// counters and switches, which a test sets before the call it checks.
class kgTestEngine : public kgEngineDx8 {
public:
    using kgEngineDx8::BuildTextureFormatList;
    using kgEngineDx8::m_b3DRunning;
    using kgEngineDx8::m_bWindowed;
    using kgEngineDx8::m_pAdapters;
    using kgEngineDx8::m_pD3D;
    using kgEngineDx8::m_Request;

    // Stands in for the engine's own decision and does not call it. The call is counted before any
    // refusal, so m_ConfirmCalls gives the number of candidates offered and not of those accepted;
    // caps and format play no part.
    bool ConfirmDevice(const port::D3DCAPS8* caps, std::uint32_t behavior, port::D3DFORMAT format) override
    {
        ++m_ConfirmCalls;
        if (m_RefuseAll)
            return false;
        // Zero means no restriction. Otherwise the whole value must match, so a behaviour with one
        // more bit set is refused.
        if (m_OnlyBehavior && behavior != m_OnlyBehavior)
            return false;
        return true;
    }
    void InvalidateDeviceObjects() override
    {
        // Counted first, then passed on, so the engine still does its real work.
        ++m_Invalidates;
        kgEngineDx8::InvalidateDeviceObjects();
    }
    void RestoreDeviceObjects() override
    {
        ++m_Restores;
        kgEngineDx8::RestoreDeviceObjects();
    }

    int m_ConfirmCalls = 0;
    bool m_RefuseAll = false;
    std::uint32_t m_OnlyBehavior = 0;
    int m_Invalidates = 0;
    int m_Restores = 0;
};

// Makes a fresh interpreter current for the lifetime of the object.
class kgScopedInterpreter {
public:
    // Both members are ready before the body runs, so the global pointer gets a finished
    // interpreter.
    kgScopedInterpreter() : m_pPrevious(g_pInstruction) { g_pInstruction = &m_Interpreter; }
    // Runs before m_Interpreter is destroyed, so the global pointer is not left on a dead object.
    // Nested scopes must end in reverse order for the right one to come back.
    ~kgScopedInterpreter() { g_pInstruction = m_pPrevious; }
    krInstruction& Get() { return m_Interpreter; }

private:
    krInstruction m_Interpreter;
    krInstruction* m_pPrevious;
};

// A Direct3D object described by the test. Device types offered per
// adapter, their caps, display modes, the formats accepted as display and
// back-buffer formats, as depth-stencil formats and as textures.
class kgFakeD3D final : public port::IDirect3D8 {
public:
    // A new adapter has a HAL device, no reference device, no modes and no texture formats. With
    // an empty texture list every format asked for as a texture is refused.
    struct Adapter {
        port::D3DDISPLAYMODE desktop{1024, 768, 60, port::D3DFMT_X8R8G8B8};
        std::vector<port::D3DDISPLAYMODE> modes;
        bool hal = true;
        bool ref = false;
        port::D3DCAPS8 caps{};
        std::vector<port::D3DFORMAT> displayFormats{port::D3DFMT_X8R8G8B8, port::D3DFMT_R5G6B5};
        std::vector<port::D3DFORMAT> depthFormats{port::D3DFMT_D16, port::D3DFMT_D24S8};
        std::vector<port::D3DFORMAT> textureFormats;
    };

    // Starts with one adapter. Those a test adds itself have zero caps until it calls DefaultCaps
    // on them.
    kgFakeD3D()
    {
        m_Adapters.resize(1);
        DefaultCaps(m_Adapters[0]);
    }
    // Clears all caps first, so changes made by a test must come after this call.
    static void DefaultCaps(Adapter& a)
    {
        std::memset(&a.caps, 0, sizeof a.caps);
        a.caps.Caps2 = port::D3DCAPS2_CANRENDERWINDOWED;
        a.caps.DevCaps = port::D3DDEVCAPS_HWTRANSFORMANDLIGHT;
        a.caps.MaxTextureWidth = 2048;
        a.caps.MaxTextureHeight = 2048;
    }

    std::vector<Adapter> m_Adapters;

    port::HRESULT QueryInterface(port::REFIID, void** object) override
    {
        *object = nullptr;
        return port::E_NOINTERFACE;
    }
    // The count starts at 1 and is only a number here: reaching 0 deletes nothing.
    port::ULONG AddRef() override { return ++m_Refs; }
    port::ULONG Release() override { return --m_Refs; } // owned by the test
    port::UINT GetAdapterCount() override { return port::UINT(m_Adapters.size()); }
    // The description is written even for an index past the list; the result tells the two cases
    // apart.
    port::HRESULT GetAdapterIdentifier(port::UINT a, port::DWORD, port::D3DADAPTER_IDENTIFIER8* id) override
    {
        std::memset(id, 0, sizeof *id);
        std::snprintf(id->Description, sizeof id->Description, "fake adapter %u", a);
        return a < m_Adapters.size() ? port::D3D_OK : port::D3DERR_INVALIDCALL;
    }
    // The index is used without a range check here and in the calls below, so callers must keep it
    // under GetAdapterCount.
    port::UINT GetAdapterModeCount(port::UINT a) override { return port::UINT(m_Adapters[a].modes.size()); }
    port::HRESULT EnumAdapterModes(port::UINT a, port::UINT m, port::D3DDISPLAYMODE* out) override
    {
        *out = m_Adapters[a].modes[m];
        return port::D3D_OK;
    }
    port::HRESULT GetAdapterDisplayMode(port::UINT a, port::D3DDISPLAYMODE* out) override
    {
        *out = m_Adapters[a].desktop;
        return port::D3D_OK;
    }
    // Only the display format decides; device type, back-buffer format and windowed mode are
    // ignored.
    port::HRESULT CheckDeviceType(port::UINT a, port::D3DDEVTYPE, port::D3DFORMAT display, port::D3DFORMAT,
                                  port::BOOL) override
    {
        return Has(m_Adapters[a].displayFormats, display) ? port::D3D_OK : port::D3DERR_NOTAVAILABLE;
    }
    port::HRESULT CheckDeviceFormat(port::UINT a, port::D3DDEVTYPE, port::D3DFORMAT, port::DWORD usage,
                                    port::D3DRESOURCETYPE, port::D3DFORMAT format) override
    {
        // The depth-stencil usage bit selects the list, so one format can be good for depth and
        // refused as a texture.
        const auto& list =
            (usage & port::D3DUSAGE_DEPTHSTENCIL) ? m_Adapters[a].depthFormats : m_Adapters[a].textureFormats;
        return Has(list, format) ? port::D3D_OK : port::D3DERR_NOTAVAILABLE;
    }
    port::HRESULT CheckDepthStencilMatch(port::UINT, port::D3DDEVTYPE, port::D3DFORMAT, port::D3DFORMAT,
                                         port::D3DFORMAT) override
    {
        return port::D3D_OK;
    }
    port::HRESULT GetDeviceCaps(port::UINT a, port::D3DDEVTYPE type, port::D3DCAPS8* caps) override
    {
        const Adapter& ad = m_Adapters[a];
        // Only HAL and REF can be switched off; other device types get the caps. On refusal the
        // caller's structure is left as it was.
        if ((type == port::D3DDEVTYPE_HAL && !ad.hal) || (type == port::D3DDEVTYPE_REF && !ad.ref))
            return port::D3DERR_NOTAVAILABLE;
        *caps = ad.caps;
        // Set after the copy, so one stored record serves every device type.
        caps->DeviceType = type;
        return port::D3D_OK;
    }
    // Always refuses, so tests can follow the choice of a device but not its use.
    port::HRESULT CreateDevice(port::UINT, port::D3DDEVTYPE, port::HWND, port::DWORD, port::D3DPRESENT_PARAMETERS*,
                               port::IDirect3DDevice8** out) override
    {
        *out = nullptr;
        return port::D3DERR_NOTAVAILABLE;
    }

private:
    static bool Has(const std::vector<port::D3DFORMAT>& list, port::D3DFORMAT f)
    {
        for (port::D3DFORMAT x : list)
            if (x == f)
                return true;
        return false;
    }
    port::ULONG m_Refs = 1;
};

#include <string>

#include "Port/win32/Win32MessageBox.h"

// Records the message boxes shown while it lives; every box answers as a
// headless box would.
class kgBoxCapture {
public:
    struct Box {
        std::string text;
        std::string caption;
        port::UINT type;
    };
    // The hook keeps this address, and the destructor sets no hook instead of the previous one, so
    // only one capture should live at a time.
    kgBoxCapture() { port::win32::SetMessageBoxHook(&kgBoxCapture::Hook, this); }
    ~kgBoxCapture() { port::win32::SetMessageBoxHook(nullptr, nullptr); }
    std::vector<Box> m_Boxes;

private:
    // Static because it is passed as a plain function pointer; the object comes back through user.
    static int Hook(port::LPCSTR text, port::LPCSTR caption, port::UINT type, void* user)
    {
        // A null text or caption is stored as an empty string, as a std::string cannot be built
        // from null.
        static_cast<kgBoxCapture*>(user)->m_Boxes.push_back({text ? text : "", caption ? caption : "", type});
        return port::win32::HeadlessAnswer(type);
    }
};
