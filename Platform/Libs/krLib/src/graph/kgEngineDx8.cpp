// The engine object: construction, tables, the 3-D request, 3-D start-up and
// its error texts, the texture-format choice.
#include "graph/kgEngineDx8.h"

#include <cstdio>
#include <cstring>

#include "Port/d3d8/D3D8.h"
#include "Port/win32/Win32MessageBox.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "graph/kgCameraCtrl.h"
#include "graph/kgColorTypeDx8.h"
#include "graph/kgEngineDrawCallCtrl.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgFontCtrl.h"
#include "graph/kgFontDx8.h"
#include "graph/kgLightCtrl.h"
#include "graph/kgPrimitiveBatcher.h"
#include "graph/kgTextureCtrl.h"
#include "graph/kgVertexCtrl.h"
#include "graph/kgWindowDx8.h"
#include "overlay/koWin32Manager.h"

using namespace port;

// Builds the graphics engine, starts and stops its 3-D side and supplies the fallbacks and error
// texts used on the way. The constructor publishes the object in g_pEngineDx8, sets up the memory
// slots and registers the error kinds; CreateCtrls then makes the object tables, which the handles
// reach through that same global. The setters write into m_Request, Begin3DInit enumerates the
// hardware, and Begin3D opens the device and builds what draws on it. A failing start releases
// Direct3D, so a later Begin3D can create it again. End3D takes down what Begin3D built, and the
// destructor runs it before deleting the tables.
kgEngineDx8* g_pEngineDx8 = nullptr;
krString* g_pEngineName = nullptr;

namespace {

// Sizes both the colour table and the handle array made from it, so a new colour needs this count
// raised as well. GetDefaultMaterial does not check its index: valid values are 0 to 10.
constexpr int kDefaultMaterialCount = 11;

// Texture-format preference rows, by colour type asked for: the types tried in
// order when the asked type is not usable (14 ends a row).
constexpr std::int8_t kTexturePreference[kgCOLOR_TYPE_COUNT][kgCOLOR_TYPE_COUNT] = {
    /* A8 */ {3, 2, 7, 10, 14},
    /* L8 */ {2, 4, 6, 5, 3, 8, 7, 9, 11, 10, 13, 12, 14},
    /* A8L8 */ {7, 3, 10, 14},
    /* A4L4 */ {7, 2, 10, 14},
    /* R5G6B5 */ {6, 5, 8, 7, 9, 11, 10, 13, 12, 14},
    /* A1R5G5B5 */ {7, 10, 12, 14},
    /* X1R5G5B5 */ {5, 8, 7, 9, 11, 10, 13, 12, 14},
    /* A4R4G4B4 */ {10, 14},
    /* X4R4G4B4 */ {7, 4, 6, 5, 9, 11, 10, 13, 12, 14},
    /* R8G8B8 */ {11, 10, 4, 6, 5, 8, 7, 13, 12, 14},
    /* A8R8G8B8 */ {7, 14},
    /* X8R8G8B8 */ {9, 10, 4, 6, 5, 8, 7, 13, 12, 14},
    /* A8P8 */ {7, 10, 14},
    /* P8 */ {4, 6, 5, 8, 7, 9, 11, 10, 14},
};

// Holds no alpha; CreateDefaultMaterials gives each colour an alpha of 255.
struct DefaultMaterial {
    std::uint8_t r, g, b;
};
constexpr DefaultMaterial kDefaultMaterials[kDefaultMaterialCount] = {
    {255, 255, 255}, {0, 0, 0},     {128, 128, 128}, {255, 128, 128}, {128, 255, 128}, {128, 128, 255},
    {255, 255, 0},   {0, 255, 255}, {255, 0, 255},   {255, 200, 0},   {150, 130, 99},
};

// Direct3D 8 takes float render states as the raw bits of the float in a 32-bit integer.
// FloatBits(1.0f) is 0x3F800000; an ordinary cast would pass 1, which read back as a float is
// almost zero.
constexpr std::uint32_t FloatBits(float f) { return __builtin_bit_cast(std::uint32_t, f); }

constexpr std::int32_t RS = -1; // a render state, not a stage state
// Applied from top to bottom, so the later of two rows for one state wins: D3DRS_POINTSIZE ends at
// 1.0f. Alpha reference 8 with GREATEREQUAL has no effect until alpha testing is switched on, and
// then drops pixels whose alpha is below 8. MODULATE2X doubles texture times diffuse, so a diffuse
// value of 128 leaves the texture about as it is (2 * 128 / 255 is roughly 1). Disabling stage 1
// ends the texture cascade after stage 0.
constexpr kgDeviceStateSetting kDefaultStates[] = {
    {RS, D3DRS_LIGHTING, TRUE},
    {RS, D3DRS_AMBIENT, 0},
    {RS, D3DRS_ALPHABLENDENABLE, TRUE},
    {RS, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {RS, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {RS, D3DRS_ALPHATESTENABLE, FALSE},
    {RS, D3DRS_ALPHAREF, 8},
    {RS, D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
    {RS, D3DRS_SPECULARENABLE, FALSE},
    {RS, D3DRS_FILLMODE, D3DFILL_SOLID},
    {RS, D3DRS_CULLMODE, D3DCULL_CCW},
    {RS, D3DRS_DITHERENABLE, FALSE},
    {RS, D3DRS_ZFUNC, D3DCMP_LESS},
    {RS, D3DRS_ZBIAS, 0},
    {RS, D3DRS_ZENABLE, D3DZB_TRUE},
    {RS, D3DRS_ZWRITEENABLE, TRUE},
    {RS, D3DRS_STENCILENABLE, FALSE},
    {RS, D3DRS_CLIPPING, TRUE},
    {RS, D3DRS_EDGEANTIALIAS, FALSE},
    {RS, D3DRS_LASTPIXEL, FALSE},
    {RS, D3DRS_LINEPATTERN, 0},
    {RS, D3DRS_CLIPPLANEENABLE, 0},
    {RS, D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
    {RS, D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
    {RS, D3DRS_FOGENABLE, FALSE},
    {RS, D3DRS_FOGTABLEMODE, D3DFOG_NONE},
    {RS, D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR},
    {0, D3DTSS_COLOROP, D3DTOP_MODULATE2X},
    {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_MINFILTER, D3DTEXF_LINEAR},
    {0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR},
    {0, D3DTSS_MIPFILTER, D3DTEXF_NONE},
    {0, D3DTSS_TEXCOORDINDEX, 0},
    {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    {0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP},
    {0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP},
    {1, D3DTSS_COLOROP, D3DTOP_DISABLE},
    {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
    {RS, D3DRS_WRAP0, 0},
    {RS, D3DRS_WRAP1, 0},
    {RS, D3DRS_WRAP2, 0},
    {RS, D3DRS_WRAP3, 0},
    {RS, D3DRS_WRAP4, 0},
    {RS, D3DRS_WRAP5, 0},
    {RS, D3DRS_WRAP6, 0},
    {RS, D3DRS_WRAP7, 0},
    {RS, D3DRS_NORMALIZENORMALS, TRUE},
    {RS, D3DRS_COLORVERTEX, TRUE},
    {RS, D3DRS_POINTSIZE, 0},
    {RS, D3DRS_POINTSIZE, FloatBits(1.0f)},
    {RS, D3DRS_POINTSIZE_MIN, FloatBits(1.0f)},
    {RS, D3DRS_POINTSIZE_MAX, FloatBits(1.0f)},
    {RS, D3DRS_POINTSPRITEENABLE, FALSE},
};

// One registration for the constructor's loop: an error kind, the name it is listed under and the
// function that handles its reports.
struct KindRow {
    std::int32_t kind;
    const char* name;
    krErrorHandler handler;
};

} // namespace

// ---------------------------------------------------------------------------
// Construction and destruction

kgEngineDx8::kgEngineDx8()
{
    // The table lookups below and the destructor's first test go by this pointer, so the engine
    // built last is the one they see.
    g_pEngineDx8 = this;
    // The slots are configured before the krNEW calls further down allocate from krMEM_SLOT_GRAPH.
    // Without a memory manager this step is skipped.
    if (g_pMem) {
        g_pMem->SetAllocator(krMEM_SLOT_GRAPH, "Graph", 256, 64, 0);
        g_pMem->SetAllocator(krMEM_SLOT_GRAPH_MESHES, "Graph meshes", 0, 64, 64);
        g_pMem->SetAllocator(krMEM_SLOT_GRAPH_FONTS, "Graph fonts", 0, 64, 64);
        g_pMem->SetAllocator(krMEM_SLOT_GRAPH_IMAGES, "Graph images", 0, 64, 64);
    }
    m_FrameRateText.Reserve(256);
    m_StatsText.Reserve(256);
    // A name that already exists is kept, so text set before the engine was built survives.
    if (!g_pEngineName)
        g_pEngineName = krNEW(krMEM_SLOT_GRAPH, krString, "Engine");
    m_pAdapters = krNEW_ARRAY(krMEM_SLOT_GRAPH, kgD3DAdapterInfo, kgMAX_ADAPTERS);
    // No device exists yet, so this stores zero for each amount in m_VideoMemory.
    GetVideoMemory(&m_VideoMemory, true);

    // The five kinds from kgERR_BAD_VERSION to kgERR_INIT3D concern a failed start and open a
    // message box. The frame rate has a handler of its own, and the remaining kinds go to the
    // debug output without interrupting the program.
    static const KindRow kKinds[] = {
        {kgERR_GRAPH, "Graph Error", &krErrorHandlerDebugOutput},
        {kgERR_BAD_VERSION, "Bad version", &kgErrorHandlerEngineBox},
        {kgERR_ENUM_DEVICE, "Enum device error", &kgErrorHandlerEngineBox},
        {kgERR_MODE, "Mode error", &kgErrorHandlerEngineBox},
        {kgERR_WINDOW, "Window error", &kgErrorHandlerEngineBox},
        {kgERR_INIT3D, "Init3D error", &kgErrorHandlerEngineBox},
        {kgERR_SWITCH_TO_REF, "Switch to REF", &krErrorHandlerDebugOutput},
        {kgERR_FONT_DRAW, "Font draw error", &krErrorHandlerDebugOutput},
        {kgERR_FONT_INIT, "Font init error", &krErrorHandlerDebugOutput},
        {kgERR_FONT_BUILD, "Font build error", &krErrorHandlerDebugOutput},
        {kgERR_FONT_OPEN, "Font open file", &krErrorHandlerDebugOutput},
        {kgERR_STATE_OPEN, "State open file", &krErrorHandlerDebugOutput},
        {kgERR_DEVICE_LOST, "Device lost error", &krErrorHandlerDebugOutput},
        {kgERR_MAX_OPEN, "Max open file", &krErrorHandlerDebugOutput},
        {kgERR_MAX_PARSING, "Max parsing error", &krErrorHandlerDebugOutput},
        {kgERR_IMAGE, "Image error", &krErrorHandlerDebugOutput},
        {kgERR_IMAGE_READ, "Image read error", &krErrorHandlerDebugOutput},
        {kgERR_IMAGE_WRITE, "Image write error", &krErrorHandlerDebugOutput},
        {kgERR_IMAGE_OPEN, "Image open error", &krErrorHandlerDebugOutput},
        {kgERR_TRACE, "Trace", &krErrorHandlerDebugOutput},
        {kgERR_FPS, "FPS", &kgErrorHandlerFrameRate},
    };
    if (g_pErrorRegistry)
        for (const KindRow& row : kKinds)
            g_pErrorRegistry->Register(row.kind, row.name, row.handler);
}

kgEngineDx8::~kgEngineDx8()
{
    // An engine that the global does not name leaves here, before it can delete g_pEngineName or
    // clear the global that another engine is using.
    if (g_pEngineDx8 != this)
        return;
    // Runs while the tables still exist, so the batcher, console and default font go before the
    // tables do. It also clears m_pDevice, so the table destructors that follow find GetDevice()
    // null.
    End3D();
    krDELETE(m_pFontCtrl);
    krDELETE(m_pDrawCallCtrl);
    krDELETE(m_pStateCtrl);
    krDELETE(m_pVertexCtrl);
    krDELETE(m_pLightCtrl);
    krDELETE(m_pTextureCtrl);
    // These handles refer to entries of the material table, so they are deleted before
    // m_pMaterialCtrl. The two viewport handles below go before m_pViewPortCtrl for the same
    // reason.
    krDELETE_ARRAY(m_pDefaultMaterials);
    krDELETE(m_pMaterialCtrl);
    krDELETE(m_pCameraCtrl);
    krDELETE(m_pCurrentViewport);
    krDELETE(m_pFullScreenViewport);
    krDELETE(m_pViewPortCtrl);
    // g_pEngineDx8 stays set until the last line, so the table lookups still read these members.
    // Once they are cleared, a lookup such as kgFontTable() gives null instead of a deleted table.
    m_pFontCtrl = nullptr;
    m_pDrawCallCtrl = nullptr;
    m_pStateCtrl = nullptr;
    m_pVertexCtrl = nullptr;
    m_pLightCtrl = nullptr;
    m_pTextureCtrl = nullptr;
    m_pDefaultMaterials = nullptr;
    m_pMaterialCtrl = nullptr;
    m_pCameraCtrl = nullptr;
    m_pCurrentViewport = nullptr;
    m_pFullScreenViewport = nullptr;
    m_pViewPortCtrl = nullptr;
    krDELETE(g_pEngineName);
    g_pEngineName = nullptr;
    krDELETE_ARRAY(m_pAdapters);
    m_pAdapters = nullptr;
    g_pEngineDx8 = nullptr;
}

// ---------------------------------------------------------------------------
// Where the handles find the engine's tables (and, through them, the engine
// each table was given when it was made): null while there is no engine.

kgObjectTable* kgViewPortTable() { return g_pEngineDx8 ? g_pEngineDx8->GetViewPortCtrl() : nullptr; }
// The result is also null while an engine exists but CreateCtrls has not yet made this table,
// since the table members start out null.
kgObjectTable* kgCameraTable() { return g_pEngineDx8 ? g_pEngineDx8->GetCameraCtrl() : nullptr; }
kgObjectTable* kgMaterialTable() { return g_pEngineDx8 ? g_pEngineDx8->GetMaterialCtrl() : nullptr; }
kgObjectTable* kgTextureTable() { return g_pEngineDx8 ? g_pEngineDx8->GetTextureCtrl() : nullptr; }
kgObjectTable* kgLightTable() { return g_pEngineDx8 ? g_pEngineDx8->GetLightCtrl() : nullptr; }
kgObjectTable* kgVertexTable() { return g_pEngineDx8 ? g_pEngineDx8->GetVertexCtrl() : nullptr; }
kgFontCtrl* kgFontTable() { return g_pEngineDx8 ? g_pEngineDx8->GetFontCtrl() : nullptr; }
kgEngineStateCtrl* kgStateTable() { return g_pEngineDx8 ? g_pEngineDx8->GetStateCtrl() : nullptr; }
kgEngineDrawCallCtrl* kgDrawCalls() { return g_pEngineDx8 ? g_pEngineDx8->GetDrawCallCtrl() : nullptr; }

void kgEngineDx8::CreateCtrls()
{
    // A second call (the game's engine builds its tables before the library
    // start-up does) keeps the tables it has.
    if (m_pViewPortCtrl)
        return;
    // This member doubles as the mark that the tables were built: it is the one the test above
    // looks at, so it has to be set on the first pass.
    m_pViewPortCtrl = krNEW(krMEM_SLOT_GRAPH, kgViewPortCtrl, *this);
    // The two handles are just allocated here. They get their table entries and sizes in Begin3D,
    // once the device can tell its viewport.
    m_pCurrentViewport = krNEW(krMEM_SLOT_GRAPH, kgViewportID);
    m_pFullScreenViewport = krNEW(krMEM_SLOT_GRAPH, kgViewportID);
    m_pCameraCtrl = krNEW(krMEM_SLOT_GRAPH, kgCameraCtrl, *this);
    m_pMaterialCtrl = krNEW(krMEM_SLOT_GRAPH_IMAGES, kgMaterialCtrl, *this);
    // Has to follow the line that sets m_pMaterialCtrl, because material handles find their table
    // through kgMaterialTable(), which reads that member.
    CreateDefaultMaterials();
    m_pTextureCtrl = krNEW(krMEM_SLOT_GRAPH_IMAGES, kgTextureCtrl, *this);
    m_pLightCtrl = krNEW(krMEM_SLOT_GRAPH, kgLightCtrl, *this);
    m_pVertexCtrl = krNEW(krMEM_SLOT_GRAPH_MESHES, kgVertexCtrl, *this);
    m_pFontCtrl = krNEW(krMEM_SLOT_GRAPH_FONTS, kgFontCtrl, *this);
    RegisterCommands();
    ClearWindowClass();
    m_pStateCtrl = krNEW(krMEM_SLOT_GRAPH, kgEngineStateCtrl, *this);
    if (m_pStateCtrl)
        m_pStateCtrl->RegisterCommands();
    m_pDrawCallCtrl = krNEW(krMEM_SLOT_GRAPH, kgEngineDrawCallCtrl, *this);
}

void kgEngineDx8::CreateDefaultMaterials()
{
    m_pDefaultMaterials = krNEW_ARRAY(krMEM_SLOT_GRAPH, kgMaterialID, kDefaultMaterialCount);
    if (!m_pDefaultMaterials)
        return;
    const kgColor black(0, 0, 0, 255);
    for (int i = 0; i < kDefaultMaterialCount; ++i) {
        kgColor c(kDefaultMaterials[i].r, kDefaultMaterials[i].g, kDefaultMaterials[i].b, 255);
        // The row's colour fills the first two colour arguments and opaque black the other two.
        // Index 3, for example, passes (255, 128, 128, 255) twice.
        m_pDefaultMaterials[i].Create(c, c, black, 0.0f, black);
    }
}

bool kgEngineDx8::ConfirmDevice(const D3DCAPS8*, std::uint32_t, D3DFORMAT) { return true; }

// ---------------------------------------------------------------------------
// The 3-D request

void kgEngineDx8::SetRequest3D(std::int32_t adapter, const char* deviceType, const char* vertexProcessing,
                               std::int32_t depth)
{
    // An unknown word of the start-up file leaves the previous value (any
    // back-buffer format for a depth): the 3-D start-up goes on with it, so
    // the note goes to the silent kind and no box stops the start.
    m_Request.m_Adapter = adapter;
    // A null word is replaced so that the comparisons and the %s of the report get a real string.
    const char* type = deviceType ? deviceType : "";
    // The stored numbers equal Direct3D's own device type values, 1 for HAL and 2 for REF.
    if (krString::StrCmpI(type, "REF") == 0)
        m_Request.m_DeviceType = 2;
    else if (krString::StrCmpI(type, "HAL") == 0)
        m_Request.m_DeviceType = 1;
    else
        krREPORT(krERR_ASSERT_SILENT, "SetRequest3D Failed: DeviceType unknown : %s", type);
    const char* vp = vertexProcessing ? vertexProcessing : "";
    if (krString::StrCmpI(vp, "SW") == 0)
        m_Request.m_VertexProcessing = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    else if (krString::StrCmpI(vp, "HW") == 0)
        m_Request.m_VertexProcessing = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    else
        krREPORT(krERR_ASSERT_SILENT, "SetRequest3D Failed: VertexProcessing unknown : %s", vp);
    // Each call puts the depth settings back to a 16-bit depth buffer without stencil, overwriting
    // what SetRequest3DParams may have stored. Windowed mode, vertical sync, sizes and the refresh
    // limit are left as they were.
    m_Request.m_bUseDepthBuffer = 1;
    m_Request.m_MinDepthBits = 16;
    m_Request.m_MinStencilBits = 0;
    // Cleared before the test so that an unknown depth does not keep the format of an earlier
    // call: after 32 and then 24, the request holds 0, which accepts any format.
    m_Request.m_BackBufferFormat = 0;
    if (depth == 32)
        m_Request.m_BackBufferFormat = D3DFMT_X8R8G8B8;
    else if (depth == 16)
        m_Request.m_BackBufferFormat = D3DFMT_R5G6B5;
    else
        krREPORT(krERR_ASSERT_SILENT, "SetRequest3D Failed: Depth unknown : %d", depth);
}

void kgEngineDx8::SetWindowRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    // These values are only recorded in the request; an open window is not moved or resized here.
    m_Request.m_WindowX = x;
    m_Request.m_WindowY = y;
    m_Request.m_WindowWidth = width;
    m_Request.m_WindowHeight = height;
}

void kgEngineDx8::SetFullScreenSize(std::int32_t width, std::int32_t height)
{
    m_Request.m_FullScreenWidth = width;
    m_Request.m_FullScreenHeight = height;
}

void kgEngineDx8::GetFullScreenSize(std::int32_t& width, std::int32_t& height) const
{
    width = m_Request.m_FullScreenWidth;
    height = m_Request.m_FullScreenHeight;
}

// ---------------------------------------------------------------------------
// 3-D start-up

krString kgEngineDx8::GetErrorText(std::uint32_t code, bool exitFlag)
{
    const char* text;
    // Takes both message kinds and enumeration codes, whose values do not overlap (0x80000104
    // against 0x82000003). The kinds are signed constants and need the cast to match the unsigned
    // code. kgERR_BAD_VERSION and kgERR_MODE have no case and would get the generic text, which is
    // why Begin3DInit asks for kgD3DAPPERR_NODIRECT3D instead.
    switch (code) {
    case std::uint32_t(kgERR_WINDOW): text = "Unable to create the main window."; break;
    case std::uint32_t(kgERR_INIT3D): text = "Unable to create the Direct3D device."; break;
    case kgD3DAPPERR_NODIRECT3D:
        text = "Could not initialize Direct3D. You may\nwant to check that the latest version of\n"
               "DirectX is correctly installed on your system.";
        break;
    case kgD3DAPPERR_NOCOMPATIBLEDEVICES: text = "Could not find any compatible Direct3D\ndevices."; break;
    case kgD3DAPPERR_NOWINDOWABLEDEVICES:
        text = "This program cannot run in a desktop\nwindow with the current display settings.\n"
               "Please change your desktop settings to a\n16- or 32-bit display mode and re-run this\n"
               "program.";
        break;
    case kgD3DAPPERR_NOHARDWAREDEVICE:
        text = "No hardware-accelerated Direct3D devices were found.\nCheck if your videocard driver is up to "
               "date and supports DirectX 8.0 \n.";
        break;
    default: text = "Generic application error.\n"; break;
    }
    krString out(text);
    if (exitFlag)
        out.AppendText("\n\nThis program will now exit.");
    return out;
}

void kgEngineDx8::ReleaseDirect3D()
{
    // The device goes before the Direct3D object that created it. Both pointers are cleared, so a
    // repeated call does nothing and the next start creates Direct3D afresh.
    if (m_pDevice) {
        m_pDevice->Release();
        m_pDevice = nullptr;
    }
    if (m_pD3D) {
        m_pD3D->Release();
        m_pD3D = nullptr;
    }
}

bool kgEngineDx8::Begin3DInit()
{
    krREPORT(krERR_TRACE, "Begin3D Start");
    if (!m_pD3D)
        m_pD3D = Direct3DCreate8(120);
    if (!m_pD3D) {
        m_LastError = std::uint32_t(kgERR_BAD_VERSION);
        krREPORT(kgERR_BAD_VERSION, "%s", GetErrorText(kgD3DAPPERR_NODIRECT3D, true).GetText());
        return false;
    }
    krREPORT(krERR_TRACE, "Begin3D Direct3DCreate8 Success");
    std::int32_t result = EnumerateDevices();
    // The enumeration codes have their top bit set, so as signed numbers they are negative:
    // 0x82000003 arrives as -2113929213. The cast below turns it back into the code that
    // GetErrorText knows.
    if (result < 0) {
        ReleaseDirect3D();
        krREPORT(kgERR_ENUM_DEVICE, "%s", GetErrorText(std::uint32_t(result), true).GetText());
        return false;
    }
    return true;
}

void kgEngineDx8::AbandonBegin3D(bool ownWindow)
{
    ReleaseDirect3D();
    m_b3DRunning = false;
    // A window supplied by the caller is left alone, and m_hWnd goes on naming it.
    if (!ownWindow || !m_hWnd)
        return;
    // The window this attempt made goes with it, so the next attempt makes a
    // fresh one instead of leaving one more window behind.
    HWND window = m_hWnd;
    // The focus window may be a different one that the caller supplied, so it is forgotten only if
    // it is the window being destroyed. The global main window gets the same test.
    if (m_hWndFocus == window)
        m_hWndFocus = nullptr;
    if (g_hMainWindow == window)
        g_hMainWindow = nullptr;
    m_hWnd = nullptr;
    // The application goes on with another attempt: this window's end is not
    // the end of the program, so its destruction posts no quit message.
    m_bAbandoningWindow = true;
    // DestroyWindow delivers its messages to the window procedure before it returns, so the flag
    // must be up before the call and may drop right after it.
    DestroyWindow(window);
    m_bAbandoningWindow = false;
}

bool kgEngineDx8::Begin3D(HWND* window)
{
    krREPORT(krERR_TRACE, "Begin3D Start");
    // Normally Begin3DInit has left the object here. After a failed attempt it is gone, and this
    // line lets a retry work without enumerating again, as the adapter table is kept.
    if (!m_pD3D)
        m_pD3D = Direct3DCreate8(120);
    if (!m_pD3D) {
        m_LastError = std::uint32_t(kgERR_BAD_VERSION);
        return false;
    }
    // This failure, like a missing Direct3D above or a null window handle below, shows no message.
    // The caller learns of it from the false result and GetErrorKind().
    if (!ChooseDisplaySetting()) {
        ReleaseDirect3D();
        m_LastError = std::uint32_t(kgERR_MODE);
        return false;
    }
    // Becomes true only when CreateEngineWindow succeeded, so a failing OpenDevice destroys the
    // engine's own window and never the caller's.
    bool ownWindow = false;
    if (window) {
        if (!*window) {
            // No window to open the device on: a window error, and Direct3D
            // goes so that a retry starts clean.
            AbandonBegin3D(false);
            m_LastError = std::uint32_t(kgERR_WINDOW);
            return false;
        }
        m_hWnd = *window;
        // A focus window chosen earlier is kept; the device window serves as the focus window only
        // when there is none.
        if (!m_hWndFocus)
            m_hWndFocus = m_hWnd;
        m_SavedStyle = std::uint32_t(GetWindowLongA(m_hWnd, GWL_STYLE));
        GetWindowRect(m_hWnd, &m_WindowRect);
        GetClientRect(m_hWnd, &m_ClientRect);
        m_ClientWidth = m_ClientRect.right - m_ClientRect.left;
        m_ClientHeight = m_ClientRect.bottom - m_ClientRect.top;
    } else {
        if (!CreateEngineWindow()) {
            AbandonBegin3D(true);
            m_LastError = std::uint32_t(kgERR_WINDOW);
            krREPORT(kgERR_WINDOW, "%s", GetErrorText(std::uint32_t(kgERR_WINDOW), true).GetText());
            return false;
        }
        ownWindow = true;
    }
    if (OpenDevice() < 0) {
        // Clean-up comes before the report because the registered handler opens a box that blocks
        // until it is answered; by then the window and Direct3D are already gone.
        AbandonBegin3D(ownWindow);
        m_LastError = std::uint32_t(kgERR_INIT3D);
        krREPORT(kgERR_INIT3D, "%s", GetErrorText(std::uint32_t(kgERR_INIT3D), true).GetText());
        return false;
    }
    krREPORT(krERR_TRACE, "Begin3D CreateEngineWindow Success");

    // Neither all bits set nor 0 is usable as a number of lights, so both become 4, while a
    // reported 8 stays 8. The change is made in the engine's copy, so GetCaps() returns the
    // corrected value.
    if (m_Caps.MaxActiveLights == 0xFFFFFFFFu || m_Caps.MaxActiveLights == 0)
        m_Caps.MaxActiveLights = 4;
    SetDefaultDeviceStates();
    // Follows the behaviour the device was opened with, not the one requested: flag 0x20 in
    // m_Behavior gives true, while 0x40 alone gives false.
    m_bSoftwareVP = (m_Behavior & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0;
    m_pDevice->SetRenderState(D3DRS_SOFTWAREVERTEXPROCESSING, m_bSoftwareVP ? TRUE : FALSE);

    m_pClock = krNEW(krMEM_SLOT_GRAPH, krClockQPC);
    m_pDefaultFont = krNEW(krMEM_SLOT_GRAPH_FONTS, kgFontDx8);
    if (m_pDefaultFont)
        m_pDefaultFont->Set("Tahoma", 256, 1, 3);
    // A second pointer to the same font, without ownership. End3D has to clear it when the font is
    // deleted.
    g_pDefaultFont = m_pDefaultFont;
    if (m_pFontCtrl)
        m_pFontCtrl->SetCacheSize(1024, 32);
    m_pConsole = krNEW(krMEM_SLOT_GRAPH, kgWindowDx8);
    m_pBatcher = krNEW(krMEM_SLOT_GRAPH, kgPrimitiveBatcher, *this);

    // The handles exist only if CreateCtrls ran first; otherwise this part is skipped and the
    // start still succeeds. Both receive the device's viewport, so a new 800 by 600 device gives
    // 0, 0, 800, 600 with depth 0 to 1.
    if (m_pFullScreenViewport && m_pCurrentViewport) {
        m_pFullScreenViewport->Create();
        m_pCurrentViewport->Create();
        D3DVIEWPORT8 vp{};
        m_pDevice->GetViewport(&vp);
        float x = float(vp.X), y = float(vp.Y), w = float(vp.Width), h = float(vp.Height);
        m_pCurrentViewport->Set(x, y, w, h, vp.MinZ, vp.MaxZ);
        m_pFullScreenViewport->Set(x, y, w, h, vp.MinZ, vp.MaxZ);
    }
    krREPORT(krERR_TRACE, "Begin3D  Success");
    return true;
}

void kgEngineDx8::End3D()
{
    m_b3DRunning = false;
    // Cleared ahead of the deletions so that the global never points at a deleted font. The
    // objects then go in the reverse of the order in which Begin3D made them, with the device
    // last.
    g_pDefaultFont = nullptr;
    krDELETE(m_pBatcher);
    m_pBatcher = nullptr;
    krDELETE(m_pConsole);
    m_pConsole = nullptr;
    krDELETE(m_pDefaultFont);
    m_pDefaultFont = nullptr;
    krDELETE(m_pClock);
    m_pClock = nullptr;
    ReleaseDirect3D();
    // Windows refuses to unregister a class while one of its windows exists, and End3D does not
    // destroy the window. The flag therefore drops only on success, and a later End3D tries again.
    if (m_bClassRegistered && UnregisterClassA("KRLib Example", GetModuleHandleA(nullptr)))
        m_bClassRegistered = false;
}

const kgDeviceStateSetting* kgEngineDx8::GetDefaultDeviceStates(int& count)
{
    // Taken from the table itself, so added rows are counted without further change. The returned
    // pointer refers to static data that the caller must not free.
    count = int(sizeof kDefaultStates / sizeof kDefaultStates[0]);
    return kDefaultStates;
}

void kgEngineDx8::SetDefaultDeviceStates()
{
    // Needs an open device, as m_pDevice is used without a test; Begin3D calls this after
    // OpenDevice has succeeded.
    for (const kgDeviceStateSetting& s : kDefaultStates) {
        if (s.m_Stage == RS)
            m_pDevice->SetRenderState(D3DRENDERSTATETYPE(s.m_State), s.m_Value);
        else
            m_pDevice->SetTextureStageState(DWORD(s.m_Stage), D3DTEXTURESTAGESTATETYPE(s.m_State), s.m_Value);
    }
}

void kgEngineDx8::GetVideoMemory(kgVideoMemory* out, bool query)
{
    if (!out)
        return;
    // Without a query the caller gets the stored figures, which may be older than the device's
    // present state.
    if (!query) {
        *out = m_VideoMemory;
        return;
    }
    // No DirectDraw here: the device's GL tells the video memory, once the
    // device is made (before it, every amount is 0, as without DirectDraw).
    // The memory outside the video card is not told apart and stays 0.
    *out = kgVideoMemory();
    if (!m_pDevice)
        return;
    const std::uint64_t local = port::d3d8::GetVideoMemory(m_pDevice);
    // The amount is a 64-bit number and the field has 32 bits, so it is capped instead of cut: 6
    // GiB becomes 0xFFFFFFFF, where a plain cast would leave 2 GiB.
    out->m_LocalFree = local > 0xFFFFFFFFull ? 0xFFFFFFFFu : std::uint32_t(local);
    out->m_TextureFree = m_pDevice->GetAvailableTextureMem();
}

// ---------------------------------------------------------------------------
// Texture formats

bool kgEngineDx8::IsTextureFormatSupported(std::int32_t colorType) const
{
    // The search stops at the count and not at the array's end, because unused entries are 0 and 0
    // is itself a colour type (A8).
    for (int i = 0; i < m_NumTextureFormats; ++i)
        if (m_TextureFormats[i] == colorType)
            return true;
    return false;
}

std::int32_t kgEngineDx8::ChooseTextureFormat(std::int32_t colorType) const
{
    // Keeps the value within the table's rows before it is used as an index.
    if (colorType < 0 || colorType >= kgCOLOR_TYPE_COUNT)
        return kgCOLOR_NONE;
    // No row contains the type it belongs to, so a caller should try IsTextureFormatSupported with
    // the wanted type first. With only 7 and 10 supported, asking for type 0 passes over 3 and 2
    // and returns 7.
    for (std::int8_t candidate : kTexturePreference[colorType]) {
        // This test must come before the support check: entries after the end mark are filled with
        // 0, which would otherwise be tried as type A8.
        if (candidate == kgCOLOR_NONE)
            break;
        if (IsTextureFormatSupported(candidate))
            return candidate;
    }
    return kgCOLOR_NONE;
}

std::int32_t kgEngineDx8::GetBackBufferColorType() const
{
    return kgColorTypeDx8::FromD3DFormat(m_BackBufferDesc.Format);
}

// ---------------------------------------------------------------------------
// The engine message box

void kgErrorHandlerEngineBox(krErrorInfo* info)
{
    if (!info)
        return;
    // The lock covers only the debug output. It is released before the message box, which can stay
    // open for any length of time and would keep other threads out of the registry.
    if (g_pErrorRegistry)
        g_pErrorRegistry->Lock();
    krErrorDebugOutput(info->m_pFile, info->m_Line, info->m_pName, info->m_Text);
    if (g_pErrorRegistry)
        g_pErrorRegistry->Unlock();
    char text[512];
    char caption[256];
    // The message goes in as an argument and not as the format, so percent signs in it are
    // harmless. Text beyond 511 characters is cut off.
    std::snprintf(text, sizeof text, "%s", info->m_Text);
    if (info->m_pAssertion) {
        std::snprintf(caption, sizeof caption, "Assertion failed : %s", info->m_pAssertion);
        MessageBoxA(GetActiveWindow(), text, caption,
                    MB_TASKMODAL | MB_SETFOREGROUND | MB_ICONINFORMATION | MB_RETRYCANCEL);
    } else {
        // The name is missing if its allocation failed or the engine has been destroyed, so the
        // caption then falls back to a fixed word.
        std::snprintf(caption, sizeof caption, "%s", g_pEngineName ? g_pEngineName->GetText() : "Engine");
        MessageBoxA(GetActiveWindow(), text, caption, MB_TASKMODAL | MB_SETFOREGROUND | MB_ICONERROR | MB_OK);
    }
}
