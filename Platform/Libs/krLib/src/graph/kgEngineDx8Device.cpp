// The engine object's display devices and modes: enumeration of adapters,
// device types, modes and formats into the adapter table, the choice of a
// display setting from the 3-D request, the device's creation and the
// full-screen mode switch.
#include <algorithm>
#include <cstring>

#include "core/krErrorRegistry.h"
#include "graph/kgColorTypeDx8.h"
#include "graph/kgEngineDx8.h"

using namespace port;

namespace {

// BuildTextureFormatList probes these in order and stores the accepted ones in m_TextureFormats,
// which must have room for all twelve.
constexpr D3DFORMAT kTextureFormats[] = {
    D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_X4R4G4B4, D3DFMT_A1R5G5B5,
    D3DFMT_X1R5G5B5, D3DFMT_R5G6B5,   D3DFMT_A8L8,   D3DFMT_A4L4,     D3DFMT_A8,       D3DFMT_L8,
};

// One depth-stencil format with the largest minimum request it can satisfy.
struct DepthCandidate {
    D3DFORMAT format;
    std::int32_t maxDepth;   // taken when the minimum depth bits are at most this
    std::int32_t maxStencil; // and the minimum stencil bits at most this
};
// The order is the preference, as ChooseDepthFormat takes the first that fits. A minimum of 16
// depth and 0 stencil bits starts with D16; 16 and 8 skips D16, D15S1 and D24X8 and arrives at
// D24S8.
constexpr DepthCandidate kDepthCandidates[] = {
    {D3DFMT_D16, 16, 0},   {D3DFMT_D15S1, 15, 1},   {D3DFMT_D24X8, 24, 0},
    {D3DFMT_D24S8, 24, 8}, {D3DFMT_D24X4S4, 24, 4}, {D3DFMT_D32, 32, 0},
};

bool Is16BitFormat(D3DFORMAT f) { return f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_A1R5G5B5; }

} // namespace

// The index is a slot in the adapter table, not Direct3D's adapter number. Null answers a missing
// table or an index out of range, and GetChosenDevice and GetChosenMode pass that null on.
const kgD3DAdapterInfo* kgEngineDx8::GetAdapterInfo(int index) const
{
    return (m_pAdapters && index >= 0 && index < m_NumAdapters) ? &m_pAdapters[index] : nullptr;
}

const kgD3DDeviceInfo* kgEngineDx8::GetChosenDevice() const
{
    const kgD3DAdapterInfo* a = GetAdapterInfo(m_CurrentAdapter);
    if (!a || a->m_CurrentDevice < 0 || a->m_CurrentDevice >= a->m_NumDevices)
        return nullptr;
    return &a->m_Devices[a->m_CurrentDevice];
}

// A result that is not null proves that the current adapter, device and mode indices are all in
// range. OpenDevice relies on this before it indexes the tables directly.
const kgD3DModeInfo* kgEngineDx8::GetChosenMode() const
{
    const kgD3DDeviceInfo* d = GetChosenDevice();
    if (!d || d->m_CurrentMode < 0 || d->m_CurrentMode >= d->m_NumModes)
        return nullptr;
    return &d->m_Modes[d->m_CurrentMode];
}

// Sorts by format value descending, then width and height ascending, then refresh rate descending.
// The searches depend on the last part: among equal modes at 85, 75 and 60 Hz with a limit of 75,
// the first one within the limit is also the fastest allowed.
int kgEngineDx8::CompareModes(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b)
{
    std::int32_t fa = std::int32_t(a.Format), fb = std::int32_t(b.Format);
    if (fa != fb)
        return fa > fb ? -1 : 1;
    if (a.Width != b.Width)
        return a.Width < b.Width ? -1 : 1;
    if (a.Height != b.Height)
        return a.Height < b.Height ? -1 : 1;
    if (a.RefreshRate != b.RefreshRate)
        return a.RefreshRate > b.RefreshRate ? -1 : 1;
    return 0;
}

D3DFORMAT kgEngineDx8::ChooseDepthFormat(std::uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat)
{
    for (const DepthCandidate& c : kDepthCandidates) {
        if (m_Request.m_MinDepthBits > c.maxDepth || m_Request.m_MinStencilBits > c.maxStencil)
            continue;
        // A candidate must pass two checks: that the format exists as a depth-stencil surface
        // under this adapter format, and that it can be paired with a render target of that same
        // format.
        if (FAILED(m_pD3D->CheckDeviceFormat(adapter, type, adapterFormat, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                             c.format)))
            continue;
        if (SUCCEEDED(m_pD3D->CheckDepthStencilMatch(adapter, type, adapterFormat, adapterFormat, c.format)))
            return c.format;
    }
    // ConfirmFormat takes this answer as a reason to reject the whole display format.
    return D3DFMT_UNKNOWN;
}

namespace {

// The adapter's display modes of at least 640 x 400, in CompareModes order,
// and the formats they use (the desktop's first). Answers the count of
// formats; numModes gets the count of modes.
int CollectModes(IDirect3D8* d3d, UINT adapter, D3DFORMAT desktop, D3DDISPLAYMODE* modes, int& numModes,
                 D3DFORMAT* formats)
{
    numModes = 0;
    int numFormats = 0;
    // The desktop format must stay at index 0, because EnumerateAdapter reads confirmed[0] to
    // decide whether the device can run in a window.
    formats[numFormats++] = desktop;
    const UINT modeCount = d3d->GetAdapterModeCount(adapter);
    for (UINT m = 0; m < modeCount; ++m) {
        D3DDISPLAYMODE dm{};
        if (FAILED(d3d->EnumAdapterModes(adapter, m, &dm)))
            continue;
        if (dm.Width < 640 || dm.Height < 400)
            continue;
        modes[numModes++] = dm;
        // When the array is full the count steps back by one, so a further mode overwrites the
        // last slot instead of running past the end. The format list below does the same.
        if (numModes == kgMAX_MODES) {
            krREPORT(krERR_ASSERT_SILENT, "Max modes reached, NumModes = %d", kgMAX_MODES);
            numModes = kgMAX_MODES - 1;
        }
        // Each format is stored once, which lets FillDeviceModes stop at its first match.
        if (std::find(formats, formats + numFormats, dm.Format) == formats + numFormats) {
            formats[numFormats++] = dm.Format;
            if (numFormats == kgMAX_FORMATS) {
                krREPORT(krERR_ASSERT_SILENT, "Max formats reached, NumFormats = %d", kgMAX_FORMATS);
                numFormats = kgMAX_FORMATS - 1;
            }
        }
    }
    // The device mode lists are copied from this array in order, so the sorting here also fixes
    // the order in which ChooseDisplaySetting and ChangeVideoMode search.
    std::sort(modes, modes + numModes,
              [](const D3DDISPLAYMODE& x, const D3DDISPLAYMODE& y) { return kgEngineDx8::CompareModes(x, y) < 0; });
    return numFormats;
}

// The vertex processings to try on a device, the strongest first.
int VertexProcessingTries(const D3DCAPS8& caps, std::uint32_t (&tries)[4])
{
    // The array of four is exactly enough for pure hardware, hardware, mixed and software.
    // Software is added for every device, so there is at least one try.
    int numTries = 0;
    if (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
        if (caps.DevCaps & D3DDEVCAPS_PUREDEVICE)
            tries[numTries++] = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
        tries[numTries++] = D3DCREATE_HARDWARE_VERTEXPROCESSING;
        tries[numTries++] = D3DCREATE_MIXED_VERTEXPROCESSING;
    }
    tries[numTries++] = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    return numTries;
}

// The device's modes: each adapter mode whose format the device confirmed,
// with that format's behaviour and depth format; then the starting mode,
// the last 640 x 480 one, or the first 16-bit 640 x 480 one.
void FillDeviceModes(kgD3DDeviceInfo& di, const D3DDISPLAYMODE* modes, int numModes, const D3DFORMAT* formats,
                     int numFormats, const bool* confirmed, const std::uint32_t* behavior, const D3DFORMAT* depth)
{
    // The formats, confirmed, behavior and depth arrays run in parallel. Modes in a rejected
    // format are left out, so a device that confirmed nothing ends with no modes.
    for (int m = 0; m < numModes && di.m_NumModes < kgMAX_MODES; ++m) {
        for (int f = 0; f < numFormats; ++f) {
            if (!confirmed[f] || formats[f] != modes[m].Format)
                continue;
            kgD3DModeInfo& mi = di.m_Modes[di.m_NumModes++];
            mi.m_Width = modes[m].Width;
            mi.m_Height = modes[m].Height;
            mi.m_Format = modes[m].Format;
            mi.m_Behavior = behavior[f];
            mi.m_DepthStencilFormat = depth[f];
            mi.m_RefreshRate = modes[m].RefreshRate;
            break;
        }
    }
    // A 640 x 480 mode of another format is noted but the loop goes on, so a later 16-bit one can
    // replace it. For a windowed request ChooseDisplaySetting leaves this mode in place, and
    // OpenDevice then takes the depth format from it.
    for (int m = 0; m < di.m_NumModes; ++m) {
        const kgD3DModeInfo& mi = di.m_Modes[m];
        if (mi.m_Width == 640 && mi.m_Height == 480) {
            di.m_CurrentMode = m;
            if (Is16BitFormat(mi.m_Format))
                break;
        }
    }
}

} // namespace

// Answers whether the device can use the format for full-screen display. On success behavior holds
// the strongest accepted vertex processing, and depth a matching format if a depth buffer is
// requested.
bool kgEngineDx8::ConfirmFormat(std::uint32_t adapter, const kgD3DDeviceInfo& di, D3DFORMAT format,
                                std::uint32_t& behavior, D3DFORMAT& depth, bool& hardwareFound)
{
    // The last argument asks about full-screen use, with the same format for display and back
    // buffer.
    if (FAILED(m_pD3D->CheckDeviceType(adapter, di.m_DeviceType, format, format, FALSE)))
        return false;
    // This is set as soon as a HAL device accepts a format, even if a later step rejects it.
    // EnumerateDevices uses it to tell a lack of hardware from other failures.
    if (di.m_DeviceType == D3DDEVTYPE_HAL)
        hardwareFound = true;
    std::uint32_t tries[4];
    const int numTries = VertexProcessingTries(di.m_Caps, tries);
    bool accepted = false;
    // The tries run from strongest to weakest, so the first one accepted is the one to keep.
    for (int i = 0; i < numTries && !accepted; ++i) {
        if (ConfirmDevice(&di.m_Caps, tries[i], format)) {
            behavior = tries[i];
            accepted = true;
        }
    }
    if (!accepted)
        return false;
    // Without a depth buffer request depth keeps the caller's zero, which is D3DFMT_UNKNOWN.
    if (m_Request.m_bUseDepthBuffer) {
        depth = ChooseDepthFormat(adapter, di.m_DeviceType, format);
        if (depth == D3DFMT_UNKNOWN)
            return false;
    }
    return true;
}

void kgEngineDx8::EnumerateAdapter(kgD3DAdapterInfo& ai, std::uint32_t adapter, bool& hardwareFound)
{
    // The slot may still hold an adapter that was passed over for having no usable device, so it
    // is reset first.
    ai = kgD3DAdapterInfo();
    ai.m_AdapterNumber = adapter;
    m_pD3D->GetAdapterIdentifier(adapter, 0, &ai.m_Identifier);
    m_pD3D->GetAdapterDisplayMode(adapter, &ai.m_DesktopMode);

    D3DDISPLAYMODE modes[kgMAX_MODES];
    D3DFORMAT formats[kgMAX_FORMATS];
    int numModes = 0;
    const int numFormats = CollectModes(m_pD3D, adapter, ai.m_DesktopMode.Format, modes, numModes, formats);

    static const D3DDEVTYPE kTypes[2] = {D3DDEVTYPE_HAL, D3DDEVTYPE_REF};
    static const char* const kTypeNames[2] = {"HAL", "REF"};
    for (int t = 0; t < 2; ++t) {
        // The device count moves on only when a device has modes. If HAL yields none, REF reuses
        // the same slot, which is why the slot is cleared here.
        kgD3DDeviceInfo& di = ai.m_Devices[ai.m_NumDevices];
        di = kgD3DDeviceInfo();
        di.m_DeviceType = kTypes[t];
        di.m_pDesc = kTypeNames[t];
        HRESULT hr = m_pD3D->GetDeviceCaps(adapter, di.m_DeviceType, &di.m_Caps);
        if (FAILED(hr)) {
            // D3DERR_NOTAVAILABLE just means that the adapter has no device of this type, so it is
            // skipped without a trace.
            if (hr != D3DERR_NOTAVAILABLE)
                krREPORT(kgERR_TRACE, "GetDeviceCaps() FAILED");
            continue;
        }
        // All three arrays are indexed like formats, and the zeros stand for formats that were not
        // confirmed.
        bool confirmed[kgMAX_FORMATS] = {};
        std::uint32_t behavior[kgMAX_FORMATS] = {};
        D3DFORMAT depth[kgMAX_FORMATS] = {};
        for (int f = 0; f < numFormats; ++f)
            confirmed[f] = ConfirmFormat(adapter, di, formats[f], behavior[f], depth[f], hardwareFound);
        FillDeviceModes(di, modes, numModes, formats, numFormats, confirmed, behavior, depth);
        // Index 0 is the desktop format, which OpenDevice gives to a windowed back buffer. A
        // device that cannot use it is therefore limited to full screen.
        if (confirmed[0] && (di.m_Caps.Caps2 & D3DCAPS2_CANRENDERWINDOWED)) {
            di.m_bCanDoWindowed = true;
            di.m_bWindowed = true;
        }
        if (di.m_NumModes > 0) {
            ++ai.m_NumDevices;
            if (ai.m_NumDevices == kgMAX_DEVICES) {
                krREPORT(krERR_ASSERT_SILENT, "Max devices reached, NumDevices = %d", kgMAX_DEVICES);
                ai.m_NumDevices = kgMAX_DEVICES - 1;
            }
        }
    }
}

// Rebuilds the adapter table from nothing and answers 0 on success. Each failure sets m_LastError
// as well as returning an error code. It must run before ChooseDisplaySetting, which searches the
// table filled here.
std::int32_t kgEngineDx8::EnumerateDevices()
{
    m_NumAdapters = 0;
    if (!m_pD3D || !m_pAdapters) {
        m_LastError = std::uint32_t(kgERR_ENUM_DEVICE);
        return std::int32_t(kgD3DAPPERR_NOCOMPATIBLEDEVICES);
    }
    bool hardwareFound = false;
    UINT adapterCount = m_pD3D->GetAdapterCount();
    // A request of -1 walks all adapters, another value just that one. A number out of range gives
    // an empty walk: with two adapters a request for 2 makes first and last both 2, and the call
    // ends in the error for no devices.
    UINT first = 0, last = adapterCount;
    if (m_Request.m_Adapter != -1) {
        first = UINT(m_Request.m_Adapter);
        last = m_Request.m_Adapter >= 0 && first < adapterCount ? first + 1 : first;
    }
    for (UINT adapter = first; adapter < last; ++adapter) {
        // Slots are filled without gaps, so a slot can differ from the adapter number: if only
        // adapter 1 is requested it lands in slot 0. Calls to Direct3D must use m_AdapterNumber.
        kgD3DAdapterInfo& ai = m_pAdapters[m_NumAdapters];
        EnumerateAdapter(ai, adapter, hardwareFound);
        if (ai.m_NumDevices > 0) {
            ++m_NumAdapters;
            if (m_NumAdapters == kgMAX_ADAPTERS) {
                krREPORT(krERR_ASSERT_SILENT, "Max adapters reached, NumAdapters = %d", kgMAX_ADAPTERS);
                m_NumAdapters = kgMAX_ADAPTERS - 1;
            }
        }
    }

    if (m_NumAdapters == 0) {
        m_LastError = std::uint32_t(kgERR_ENUM_DEVICE);
        return std::int32_t(kgD3DAPPERR_NOCOMPATIBLEDEVICES);
    }
    // The table may hold a usable REF device at this point, so this case gets its own error code.
    if (m_Request.m_DeviceType == D3DDEVTYPE_HAL && !hardwareFound) {
        m_LastError = std::uint32_t(kgERR_SWITCH_TO_REF);
        return std::int32_t(kgD3DAPPERR_NOHARDWAREDEVICE);
    }
    // At least one device must be able to run in a window, even when the request is for full
    // screen.
    bool windowable = false;
    for (int a = 0; a < m_NumAdapters; ++a)
        for (int d = 0; d < m_pAdapters[a].m_NumDevices; ++d)
            windowable = windowable || m_pAdapters[a].m_Devices[d].m_bCanDoWindowed;
    if (!windowable) {
        m_LastError = std::uint32_t(kgERR_ENUM_DEVICE);
        return std::int32_t(kgD3DAPPERR_NOWINDOWABLEDEVICES);
    }
    return 0;
}

// Sets the current adapter, device and, for full screen, mode from the request, and answers false
// when nothing fits. The first full match in table order wins; a mode that fails only the refresh
// limit is kept as a second choice.
bool kgEngineDx8::ChooseDisplaySetting()
{
    int rememberedAdapter = -1, rememberedDevice = -1, rememberedMode = -1;
    for (int a = 0; a < m_NumAdapters; ++a) {
        kgD3DAdapterInfo& ai = m_pAdapters[a];
        for (int d = 0; d < ai.m_NumDevices; ++d) {
            kgD3DDeviceInfo& di = ai.m_Devices[d];
            // A windowed request takes the first device able to run in a window, before the device
            // type or any mode is compared. Its m_CurrentMode stays as FillDeviceModes left it.
            if (m_Request.m_bWindowed && di.m_bCanDoWindowed) {
                m_CurrentAdapter = a;
                ai.m_CurrentDevice = d;
                // The request itself is rewritten because OpenDevice passes m_VertexProcessing
                // from it to CreateDevice, which would refuse hardware processing on a device
                // without it.
                if (m_Request.m_VertexProcessing == std::int32_t(D3DCREATE_HARDWARE_VERTEXPROCESSING) &&
                    !(di.m_Caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT))
                    m_Request.m_VertexProcessing = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
                m_bWindowed = true;
                return true;
            }
            if (std::int32_t(di.m_DeviceType) != m_Request.m_DeviceType)
                continue;
            for (int m = 0; m < di.m_NumModes; ++m) {
                const kgD3DModeInfo& mi = di.m_Modes[m];
                if (std::int32_t(mi.m_Width) != m_Request.m_FullScreenWidth ||
                    std::int32_t(mi.m_Height) != m_Request.m_FullScreenHeight)
                    continue;
                // A software request accepts every mode. Other requests need a bit in common with
                // the stored behaviour, so a hardware request also matches a mode confirmed as
                // pure hardware, which carries the hardware bit too.
                if (m_Request.m_VertexProcessing != std::int32_t(D3DCREATE_SOFTWARE_VERTEXPROCESSING) &&
                    !(mi.m_Behavior & std::uint32_t(m_Request.m_VertexProcessing)))
                    continue;
                // Zero in the request accepts any format.
                if (m_Request.m_BackBufferFormat != 0 && std::int32_t(mi.m_Format) != m_Request.m_BackBufferFormat)
                    continue;
                if (m_Request.m_MaxRefreshRate == 0 || mi.m_RefreshRate <= std::uint32_t(m_Request.m_MaxRefreshRate)) {
                    m_CurrentAdapter = a;
                    ai.m_CurrentDevice = d;
                    di.m_CurrentMode = m;
                    m_bWindowed = m_Request.m_bWindowed != 0;
                    return true;
                }
                // The mode fits except that it is too fast. Later ones overwrite earlier ones, and
                // as rates fall within a format, 100 and 85 Hz against a limit of 75 leave 85, the
                // nearest.
                rememberedAdapter = a;
                rememberedDevice = d;
                rememberedMode = m;
            }
        }
    }
    if (rememberedAdapter < 0)
        return false;
    m_CurrentAdapter = rememberedAdapter;
    m_pAdapters[rememberedAdapter].m_CurrentDevice = rememberedDevice;
    m_pAdapters[rememberedAdapter].m_Devices[rememberedDevice].m_CurrentMode = rememberedMode;
    m_bWindowed = m_Request.m_bWindowed != 0;
    return true;
}

// If the surface cannot be had, m_BackBufferDesc keeps its earlier contents.
void kgEngineDx8::ReadBackBufferDesc()
{
    IDirect3DSurface8* surface = nullptr;
    if (m_pDevice && SUCCEEDED(m_pDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface)) && surface) {
        surface->GetDesc(&m_BackBufferDesc);
        // GetBackBuffer adds a reference. Left unreleased, it would make a later Reset of the
        // device fail.
        surface->Release();
    }
}

// Reads m_Behavior, so OpenDevice must set that first. The pure case is tested before plain
// hardware because it contains the hardware bit as well.
void kgEngineDx8::BuildDeviceDesc()
{
    const kgD3DAdapterInfo& ai = m_pAdapters[m_CurrentAdapter];
    const kgD3DDeviceInfo& di = ai.m_Devices[ai.m_CurrentDevice];
    bool hal = di.m_DeviceType == D3DDEVTYPE_HAL;
    m_DeviceDesc.Assign(di.m_DeviceType == D3DDEVTYPE_REF ? "REF" : hal ? "HAL" : "SW");
    if ((m_Behavior & D3DCREATE_HARDWARE_VERTEXPROCESSING) && (m_Behavior & D3DCREATE_PUREDEVICE))
        m_DeviceDesc.AppendText(hal ? " (pure hw vp)" : " (simulated pure hw vp)");
    else if (m_Behavior & D3DCREATE_HARDWARE_VERTEXPROCESSING)
        m_DeviceDesc.AppendText(hal ? " (hw vp)" : " (simulated hw vp)");
    else if (m_Behavior & D3DCREATE_MIXED_VERTEXPROCESSING)
        m_DeviceDesc.AppendText(hal ? " (mixed vp)" : " (simulated mixed vp)");
    else if (m_Behavior & D3DCREATE_SOFTWARE_VERTEXPROCESSING)
        m_DeviceDesc.AppendText(" (sw vp)");
    if (hal) {
        m_DeviceDesc.AppendText(": ");
        m_DeviceDesc.AppendText(ai.m_Identifier.Description);
    }
}

// Lists the texture formats usable together with the chosen mode's format, translated into the
// engine's own colour types. The count restarts at zero, so a repeated call replaces the list.
void kgEngineDx8::BuildTextureFormatList()
{
    const kgD3DAdapterInfo& ai = m_pAdapters[m_CurrentAdapter];
    const kgD3DDeviceInfo& di = ai.m_Devices[ai.m_CurrentDevice];
    D3DFORMAT modeFormat = di.m_Modes[di.m_CurrentMode].m_Format;
    m_NumTextureFormats = 0;
    for (D3DFORMAT f : kTextureFormats)
        if (SUCCEEDED(
                m_pD3D->CheckDeviceFormat(ai.m_AdapterNumber, di.m_DeviceType, modeFormat, 0, D3DRTYPE_TEXTURE, f)))
            m_TextureFormats[m_NumTextureFormats++] = kgColorTypeDx8::FromD3DFormat(f);
}

// Creates the device from the setting that ChooseDisplaySetting made, then fills in what depends
// on it: capabilities, description, back buffer data, texture formats and video memory.
// m_b3DRunning is set last, once all of these are in place.
HRESULT kgEngineDx8::OpenDevice()
{
    if (!m_pD3D || !GetChosenMode())
        return D3DERR_INVALIDCALL;
    const kgD3DAdapterInfo& ai = m_pAdapters[m_CurrentAdapter];
    const kgD3DDeviceInfo& di = ai.m_Devices[ai.m_CurrentDevice];
    const kgD3DModeInfo& mode = di.m_Modes[di.m_CurrentMode];

    SetWindowLongA(m_hWnd, GWL_STYLE,
                   m_bWindowed ? LONG_PTR(m_SavedStyle) : LONG_PTR(WS_POPUP | WS_VISIBLE | WS_SYSMENU));

    D3DPRESENT_PARAMETERS pp;
    // Fields not set below stay zero, which for the full-screen refresh rate and presentation
    // interval means the default. Windowed devices need exactly that.
    std::memset(&pp, 0, sizeof pp);
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = m_hWnd;
    pp.Windowed = m_Request.m_bWindowed ? TRUE : FALSE;
    pp.EnableAutoDepthStencil = m_Request.m_bUseDepthBuffer ? TRUE : FALSE;
    pp.AutoDepthStencilFormat = mode.m_DepthStencilFormat;
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    pp.MultiSampleType = D3DMULTISAMPLE_NONE;
    // A window takes its client size and the desktop's format, since Direct3D 8 does not convert
    // formats when it presents to a window. Full screen takes everything from the chosen mode.
    if (m_bWindowed) {
        pp.BackBufferWidth = UINT(m_ClientWidth);
        pp.BackBufferHeight = UINT(m_ClientHeight);
        pp.BackBufferFormat = ai.m_DesktopMode.Format;
    } else {
        pp.BackBufferWidth = mode.m_Width;
        pp.BackBufferHeight = mode.m_Height;
        pp.BackBufferFormat = mode.m_Format;
        // Without a refresh limit the rate stays zero and the driver picks it.
        if (m_Request.m_MaxRefreshRate != 0)
            pp.FullScreen_RefreshRateInHz = mode.m_RefreshRate;
    }
    // The interval can be chosen only in full screen. If the device lacks immediate presentation
    // this is reported and the default interval stays, so creation still goes ahead.
    if (!m_Request.m_bVSync && !m_bWindowed) {
        if (di.m_Caps.PresentationIntervals & D3DPRESENT_INTERVAL_IMMEDIATE)
            pp.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        else
            krREPORT(krERR_ASSERT_SILENT, "Impossible to disable the vsync in fullscreen");
    }
    // The vertex processing comes from the request, not from the behaviour stored with the mode;
    // the multithreaded flag is added to it.
    HRESULT hr = m_pD3D->CreateDevice(ai.m_AdapterNumber, di.m_DeviceType, m_hWndFocus,
                                      DWORD(m_Request.m_VertexProcessing) | D3DCREATE_MULTITHREADED, &pp, &m_pDevice);
    if (FAILED(hr)) {
        m_pDevice = nullptr;
        return hr;
    }
    // ChangeVideoMode edits these saved parameters and resets the device with them, so they must
    // match what the device was created with.
    m_PresentParams = pp;
    krREPORT(krERR_TRACE, "Begin3D CreateDevice Success");
    if (m_bWindowed)
        SetWindowPos(m_hWnd, HWND_NOTOPMOST, m_WindowRect.left, m_WindowRect.top,
                     m_WindowRect.right - m_WindowRect.left, m_WindowRect.bottom - m_WindowRect.top, SWP_SHOWWINDOW);
    m_pDevice->GetDeviceCaps(&m_Caps);
    // This has to come before BuildDeviceDesc, which turns these flags into text.
    m_Behavior = std::uint32_t(m_Request.m_VertexProcessing);
    BuildDeviceDesc();
    krREPORT(krERR_TRACE, "Device = %s", m_DeviceDesc.GetText());
    ReadBackBufferDesc();
    krREPORT(krERR_TRACE, "Adapter = %d, Screen = %dx%d %d Hz, ScreenFormat = %d, DepthBufferFormat = %d",
             m_CurrentAdapter, int(m_BackBufferDesc.Width), int(m_BackBufferDesc.Height),
             int(pp.FullScreen_RefreshRateInHz), int(m_BackBufferDesc.Format), int(pp.AutoDepthStencilFormat));
    BuildTextureFormatList();
    GetVideoMemory(&m_VideoMemory, true);
    m_b3DRunning = true;
    return D3D_OK;
}

// Switches the running device to another listed mode by a Reset. On failure it answers false and
// tries to bring the previous mode back. The request, client size and viewports change only after
// success.
bool kgEngineDx8::ChangeVideoMode(std::int32_t width, std::int32_t height, std::int32_t colorType,
                                  std::int32_t depthType, std::int32_t maxRefresh)
{
    kgD3DDeviceInfo* di = const_cast<kgD3DDeviceInfo*>(GetChosenDevice());
    if (!m_pDevice || !di)
        return false;
    D3DFORMAT format = D3DFORMAT(kgColorTypeDx8::ToD3DFormat(colorType));
    D3DFORMAT depth = D3DFORMAT(kgColorTypeDx8::ToD3DDepthFormat(depthType));
    // The caller's limit comes first, then the one in the request; if both are zero there is no
    // limit.
    std::uint32_t limit = std::uint32_t(maxRefresh != 0 ? maxRefresh : m_Request.m_MaxRefreshRate);
    int chosen = -1, above = -1;
    // The search ends at the first mode within the limit, which is the fastest allowed. Modes
    // above it are remembered, the last one winning: with 85, 75 and 60 Hz a limit of 75 gives 75,
    // and a limit of 50 falls back to 60.
    for (int m = 0; m < di->m_NumModes && chosen < 0; ++m) {
        const kgD3DModeInfo& mi = di->m_Modes[m];
        // The depth format must match too. Enumeration stored one depth format for each display
        // format, so a request for a different one finds no mode.
        if (std::int32_t(mi.m_Width) != width || std::int32_t(mi.m_Height) != height || mi.m_Format != format ||
            mi.m_DepthStencilFormat != depth)
            continue;
        if (limit == 0 || mi.m_RefreshRate <= limit)
            chosen = m;
        else
            above = m;
    }
    if (chosen < 0)
        chosen = above;
    // Nothing has been touched yet, so an unknown mode leaves the device running as it was.
    if (chosen < 0)
        return false;
    const kgD3DModeInfo& mode = di->m_Modes[chosen];
    // Kept for the way back, as the members are overwritten before it is known whether Reset
    // accepts them.
    D3DPRESENT_PARAMETERS previous = m_PresentParams;
    m_PresentParams.BackBufferWidth = mode.m_Width;
    m_PresentParams.BackBufferHeight = mode.m_Height;
    m_PresentParams.BackBufferFormat = mode.m_Format;
    m_PresentParams.AutoDepthStencilFormat = mode.m_DepthStencilFormat;
    m_PresentParams.FullScreen_RefreshRateInHz = limit != 0 ? mode.m_RefreshRate : D3DPRESENT_RATE_DEFAULT;
    // Reset fails while resources in the default memory pool still exist, so the device objects
    // must be let go first and restored after it succeeds.
    InvalidateDeviceObjects();
    if (SUCCEEDED(m_pDevice->Reset(&m_PresentParams))) {
        // The index moves only after success, so it keeps naming the mode in use if the switch
        // fails.
        di->m_CurrentMode = chosen;
        ReadBackBufferDesc();
        RestoreDeviceObjects();
        krREPORT(krERR_TRACE, "Change Video Mode :");
        krREPORT(krERR_TRACE, "Screen = %dx%d %d Hz, ScreenFormat = %d, DepthBufferFormat = %d",
                 int(m_BackBufferDesc.Width), int(m_BackBufferDesc.Height),
                 int(m_PresentParams.FullScreen_RefreshRateInHz), int(m_BackBufferDesc.Format),
                 int(m_PresentParams.AutoDepthStencilFormat));
        m_Request.m_FullScreenWidth = width;
        m_Request.m_FullScreenHeight = height;
        m_ClientWidth = width;
        m_ClientHeight = height;
        if (m_pFullScreenViewport)
            m_pFullScreenViewport->Set(0, 0, float(width), float(height), 0.0f, 1.0f);
        if (m_pCurrentViewport)
            m_pCurrentViewport->Set(0, 0, float(width), float(height), 0.0f, 1.0f);
        return true;
    }
    // A failed Reset leaves the device unusable until another one succeeds, so the old parameters
    // are applied again. InvalidateDeviceObjects then runs a second time with no restore in
    // between and must cope with that.
    m_PresentParams = previous;
    InvalidateDeviceObjects();
    if (SUCCEEDED(m_pDevice->Reset(&m_PresentParams))) {
        ReadBackBufferDesc();
        RestoreDeviceObjects();
    } else {
        // In this case the device objects stay released, although m_PresentParams again describes
        // the previous mode.
        krREPORT(krERR_FAILED, "Unable to restore previous video mode");
    }
    // The caller gets false even when the old mode was restored, as the requested one is not in
    // use.
    return false;
}
