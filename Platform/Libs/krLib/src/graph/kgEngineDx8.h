// The graphics engine object, one per process: given to the tables and batcher it makes; g_pEngineDx8 names it.
// It owns the Direct3D 8 object and device, the 3-D request, the object
// tables and the engine-wide helpers.
//
// Start-up runs in two halves: Begin3DInit creates Direct3D and enumerates
// adapters, devices, display modes and formats into the adapter table;
// Begin3D chooses a display setting from the request, creates or takes the
// window, opens the device, sets the default device states and builds the
// clock, default font, message console, batcher and full-screen viewports.
// Begin3D may be called again after a failure with another request.
#pragma once
#include <cstdint>

#include "Port/d3d8/D3D8.h"
#include "Port/win32/Win32Window.h"
#include "core/krClock.h"
#include "core/krString.h"
#include "core/krErrorRegistry.h"
#include "graph/kgColor.h"
#include "graph/kgColorTypeDx8.h"
#include "graph/kgMaterialCtrl.h"
#include "graph/kgStats.h"
#include "graph/kgViewPortCtrl.h"
#include "graph/kgEngineFrame.h"
#include "math/kmMatrix.h"

class kgCameraCtrl;
class kgImageClass;
class kgRenderStateID;
class kgTextureCtrl;
class kgLightCtrl;
class kgVertexCtrl;
class kgFontCtrl;
class kgFontDx8;
class kgEngineStateCtrl;
class kgEngineDrawCallCtrl;
class kgPrimitiveBatcher;
class kgWindowDx8;
struct kgCamera;
struct kgMaterial;

// Message kinds of the graphics engine.
constexpr std::int32_t kgERR_GRAPH = std::int32_t(0x80000100u);
constexpr std::int32_t kgERR_BAD_VERSION = std::int32_t(0x80000101u);
constexpr std::int32_t kgERR_ENUM_DEVICE = std::int32_t(0x80000102u);
constexpr std::int32_t kgERR_MODE = std::int32_t(0x80000103u);
constexpr std::int32_t kgERR_WINDOW = std::int32_t(0x80000104u);
constexpr std::int32_t kgERR_INIT3D = std::int32_t(0x80000105u);
constexpr std::int32_t kgERR_SWITCH_TO_REF = std::int32_t(0x80000106u);
constexpr std::int32_t kgERR_FONT_DRAW = std::int32_t(0x80000107u);
constexpr std::int32_t kgERR_FONT_INIT = std::int32_t(0x80000108u);
constexpr std::int32_t kgERR_FONT_BUILD = std::int32_t(0x80000109u);
constexpr std::int32_t kgERR_FONT_OPEN = std::int32_t(0x8000010Au);
constexpr std::int32_t kgERR_STATE_OPEN = std::int32_t(0x8000010Bu);
constexpr std::int32_t kgERR_DEVICE_LOST = std::int32_t(0x8000010Cu);
constexpr std::int32_t kgERR_MAX_OPEN = std::int32_t(0x80000120u);
constexpr std::int32_t kgERR_MAX_PARSING = std::int32_t(0x80000121u);
constexpr std::int32_t kgERR_IMAGE = std::int32_t(0x80000140u);
constexpr std::int32_t kgERR_IMAGE_READ = std::int32_t(0x80000141u);
constexpr std::int32_t kgERR_IMAGE_WRITE = std::int32_t(0x80000142u);
constexpr std::int32_t kgERR_IMAGE_OPEN = std::int32_t(0x80000143u);
constexpr std::int32_t kgERR_FPS = std::int32_t(0x80000144u);
constexpr std::int32_t kgERR_TRACE = std::int32_t(0x80000145u);

// Result codes of the enumeration (their texts come from GetErrorText).
constexpr std::uint32_t kgD3DAPPERR_NODIRECT3D = 0x82000001u;
constexpr std::uint32_t kgD3DAPPERR_NOCOMPATIBLEDEVICES = 0x82000003u;
constexpr std::uint32_t kgD3DAPPERR_NOWINDOWABLEDEVICES = 0x82000004u;
constexpr std::uint32_t kgD3DAPPERR_NOHARDWAREDEVICE = 0x82000005u;

// The 3-D request: what the application asks of the display and the device.
struct kgRequest3D {
    std::int32_t m_Adapter = 0;             // -1: enumerate every adapter
    std::int32_t m_DeviceType = 2;          // 1 HAL, 2 REF
    std::int32_t m_VertexProcessing = 0x20; // 0x20 software, 0x40 hardware
    std::uint8_t m_bWindowed = 1;
    std::uint8_t m_bVSync = 1; // 0 asks for immediate presentation in full screen
    std::int32_t m_WindowX = 0;
    std::int32_t m_WindowY = 0;
    std::int32_t m_WindowWidth = 0;
    std::int32_t m_WindowHeight = 0;
    std::int32_t m_FullScreenWidth = 0;
    std::int32_t m_FullScreenHeight = 0;
    std::uint8_t m_bUseDepthBuffer = 1;
    std::int32_t m_MinDepthBits = 16;
    std::int32_t m_MinStencilBits = 0;
    std::int32_t m_BackBufferFormat = 0; // Direct3D format wanted in full screen; 0 any
    std::int32_t m_MaxRefreshRate = 85;  // Hz accepted in full screen; 0 no limit
};

// Enumeration limits.
constexpr int kgMAX_ADAPTERS = 10;
constexpr int kgMAX_DEVICES = 5;
constexpr int kgMAX_MODES = 150;
constexpr int kgMAX_FORMATS = 20;

struct kgD3DModeInfo {
    std::uint32_t m_Width = 0;
    std::uint32_t m_Height = 0;
    port::D3DFORMAT m_Format = port::D3DFMT_UNKNOWN;
    std::uint32_t m_Behavior = 0;
    port::D3DFORMAT m_DepthStencilFormat = port::D3DFMT_UNKNOWN;
    std::uint32_t m_RefreshRate = 0;
};

struct kgD3DDeviceInfo {
    port::D3DDEVTYPE m_DeviceType = port::D3DDEVTYPE_HAL;
    port::D3DCAPS8 m_Caps{};
    const char* m_pDesc = "";
    bool m_bCanDoWindowed = false;
    std::int32_t m_NumModes = 0;
    kgD3DModeInfo m_Modes[kgMAX_MODES];
    std::int32_t m_CurrentMode = 0;
    bool m_bWindowed = false;
    port::D3DMULTISAMPLE_TYPE m_MultiSampleType = port::D3DMULTISAMPLE_NONE;
};

struct kgD3DAdapterInfo {
    std::uint32_t m_AdapterNumber = 0;
    port::D3DADAPTER_IDENTIFIER8 m_Identifier{};
    port::D3DDISPLAYMODE m_DesktopMode{};
    std::int32_t m_NumDevices = 0;
    kgD3DDeviceInfo m_Devices[kgMAX_DEVICES];
    std::int32_t m_CurrentDevice = 0;
};

struct kgVideoMemory {
    std::uint32_t m_LocalFree = 0;
    std::uint32_t m_NonLocalFree = 0;
    std::uint32_t m_TextureFree = 0;
};

using kgWindowCallback = void (*)();

// One default device state: a render state (stage -1) or a texture-stage
// state of a stage.
struct kgDeviceStateSetting {
    std::int32_t m_Stage;
    std::uint32_t m_State;
    std::uint32_t m_Value;
};

class kgEngineDx8 {
public:
    kgEngineDx8();
    virtual ~kgEngineDx8();
    kgEngineDx8(const kgEngineDx8&) = delete;
    kgEngineDx8& operator=(const kgEngineDx8&) = delete;

    // Asked for every creation behaviour tried during the enumeration; the
    // engine accepts everything.
    virtual bool ConfirmDevice(const port::D3DCAPS8* caps, std::uint32_t behavior, port::D3DFORMAT format);
    // Device objects released before a reset and recreated after it.
    virtual void InvalidateDeviceObjects();
    virtual void RestoreDeviceObjects();

    // Tables and command registration; the interpreter must exist.
    void CreateCtrls();
    void SetRequest3DParams(const kgRequest3D& request) { m_Request = request; }
    const kgRequest3D& GetRequest3DParams() const { return m_Request; }
    // Handler body of kgSet3D: adapter, "HAL"/"REF", "SW"/"HW", 16/32.
    void SetRequest3D(std::int32_t adapter, const char* deviceType, const char* vertexProcessing, std::int32_t depth);
    void SetWindowRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void SetFullScreenSize(std::int32_t width, std::int32_t height);
    void GetFullScreenSize(std::int32_t& width, std::int32_t& height) const;

    bool Begin3DInit();
    // With a pointer to a window handle the device opens on that window;
    // without one the engine makes its own window.
    bool Begin3D(port::HWND* window = nullptr);
    void End3D();

    std::uint32_t GetErrorKind() const { return m_LastError; }
    void GetVideoMemory(kgVideoMemory* out, bool query);
    bool ChangeVideoMode(std::int32_t width, std::int32_t height, std::int32_t colorType, std::int32_t depthType,
                         std::int32_t maxRefresh);
    std::uint32_t GetMaxTextureWidth() const { return m_Caps.MaxTextureWidth; }
    std::uint32_t GetMaxTextureHeight() const { return m_Caps.MaxTextureHeight; }
    bool IsTextureFormatSupported(std::int32_t colorType) const;
    // The first usable type of the type's preference row; 14 when none.
    std::int32_t ChooseTextureFormat(std::int32_t colorType) const;
    std::int32_t GetBackBufferColorType() const;
    void SetFrameRateDisplay(bool on) { m_bFrameRateDisplay = on; }
    void SetStatsDisplay(bool on) { m_bStatsDisplay = on; }
    krClock* GetClock() const { return m_pClock; }
    // The text of an error code, with "\n\nThis program will now exit."
    // appended when exitFlag is set.
    static krString GetErrorText(std::uint32_t code, bool exitFlag);
    // The default device states Begin3D sets, in the order it sets them.
    static const kgDeviceStateSetting* GetDefaultDeviceStates(int& count);

    // Display devices and modes.
    std::int32_t EnumerateDevices();
    // EnumerateDevices' steps: one adapter's devices and modes into its
    // record, and whether a device takes a format (with the behaviour and
    // depth format it takes it with).
    void EnumerateAdapter(kgD3DAdapterInfo& adapterInfo, std::uint32_t adapter, bool& hardwareFound);
    bool ConfirmFormat(std::uint32_t adapter, const kgD3DDeviceInfo& deviceInfo, port::D3DFORMAT format,
                       std::uint32_t& behavior, port::D3DFORMAT& depth, bool& hardwareFound);
    // Order of display modes: format descending, width and height
    // ascending, refresh rate descending (negative: a first).
    static int CompareModes(const port::D3DDISPLAYMODE& a, const port::D3DDISPLAYMODE& b);
    port::D3DFORMAT ChooseDepthFormat(std::uint32_t adapter, port::D3DDEVTYPE type, port::D3DFORMAT adapterFormat);
    bool ChooseDisplaySetting();
    port::HRESULT OpenDevice();

    // Engine window.
    bool CreateEngineWindow();
    void ClearWindowClass();

    // The setting commands of the start-up file.
    void RegisterCommands();

    // Frame and device operations used by the handles and the main loop.
    void CheckDevice();
    void BeginScene();
    void EndScene();
    void Clear();
    void ClearZ(float z);
    void Present(const float* source = nullptr, const float* dest = nullptr, port::HWND window = nullptr);
    void SetViewportOnDevice(const kgViewPort& viewport);
    void SetCameraTransforms(const kgCamera& camera);
    void SetCurrentViewport(const kgViewportID& viewport) { *m_pCurrentViewport = viewport; }

    // The recording side of the frame and the end of the frame
    // (kgEngineFrame.cpp; graph/kgEngineFrame.h says what each does): the
    // one way into them.
    void SetRenderState(const kgRenderStateID& state);
    void SetWorldMatrix(const kmMatrix& matrix);
    void SetBlendMatrix(std::uint32_t index, const kmMatrix& matrix);
    bool SetTextureMatrix(std::uint32_t stage, const kmMatrix& matrix);
    void Draw();
    void FlushRenderState(const kgRenderStateID& state);
    void FlushStateSets();
    void SetMaterial(const kgMaterial& material);
    void DrawImage(const kgImageClass& image, std::int32_t x, std::int32_t y);
    bool ConvertImageToBackBuffer(kgImageClass& image);
    // Restarts the timers of the rate, the "FR:" line and the purge (they
    // start again at the next frame end that needs them).
    void ResetFrameTimers() { m_FrameState = kgEngineFrameState(); }
    // Frames per second and milliseconds per frame of the last rate update.
    float GetFramesPerSecond() const { return m_FrameState.m_FramesPerSecond; }
    float GetMsPerFrame() const { return m_FrameState.m_MsPerFrame; }

    // Tables and helpers.
    kgViewPortCtrl* GetViewPortCtrl() const { return m_pViewPortCtrl; }
    kgCameraCtrl* GetCameraCtrl() const { return m_pCameraCtrl; }
    kgMaterialCtrl* GetMaterialCtrl() const { return m_pMaterialCtrl; }
    kgTextureCtrl* GetTextureCtrl() const { return m_pTextureCtrl; }
    kgLightCtrl* GetLightCtrl() const { return m_pLightCtrl; }
    kgVertexCtrl* GetVertexCtrl() const { return m_pVertexCtrl; }
    kgFontCtrl* GetFontCtrl() const { return m_pFontCtrl; }
    kgEngineStateCtrl* GetStateCtrl() const { return m_pStateCtrl; }
    kgEngineDrawCallCtrl* GetDrawCallCtrl() const { return m_pDrawCallCtrl; }
    kgPrimitiveBatcher* GetPrimitiveBatcher() const { return m_pBatcher; }
    kgFontDx8* GetDefaultFont() const { return m_pDefaultFont; }
    const kgViewportID& GetCurrentViewport() const { return *m_pCurrentViewport; }
    const kgViewportID& GetFullScreenViewport() const { return *m_pFullScreenViewport; }
    const kgMaterialID& GetDefaultMaterial(int index) const { return m_pDefaultMaterials[index]; }
    kgStats& GetStats() { return m_Stats; }

    // Device state.
    port::IDirect3D8* GetD3D() const { return m_pD3D; }
    port::IDirect3DDevice8* GetDevice() const { return m_pDevice; }
    const port::D3DCAPS8& GetCaps() const { return m_Caps; }
    const port::D3DSURFACE_DESC& GetBackBufferDesc() const { return m_BackBufferDesc; }
    const port::D3DPRESENT_PARAMETERS& GetPresentParams() const { return m_PresentParams; }
    const krString& GetDeviceDesc() const { return m_DeviceDesc; }
    int GetTextureFormatCount() const { return m_NumTextureFormats; }
    std::int32_t GetTextureFormat(int index) const { return m_TextureFormats[index]; }
    bool IsSoftwareVertexProcessing() const { return m_bSoftwareVP; }
    bool Is3DRunning() const { return m_b3DRunning; }
    bool IsDeviceUsable() const { return m_bDeviceUsable; }
    bool IsWindowed() const { return m_bWindowed; }
    bool IsInScene() const { return m_bInScene; }
    bool IsImmediateDraw() const { return m_bImmediateDraw; }
    void SetImmediateDraw(bool on) { m_bImmediateDraw = on; }
    bool IsFrameRateDisplay() const { return m_bFrameRateDisplay; }
    bool IsStatsDisplay() const { return m_bStatsDisplay; }
    kgColor GetBackgroundColor() const { return m_BackgroundColor; }
    void SetBackgroundColor(kgColor color) { m_BackgroundColor = color; }

    // The adapter table.
    int GetAdapterCount() const { return m_NumAdapters; }
    const kgD3DAdapterInfo* GetAdapterInfo(int index) const;
    int GetChosenAdapter() const { return m_CurrentAdapter; }
    const kgD3DDeviceInfo* GetChosenDevice() const;
    const kgD3DModeInfo* GetChosenMode() const;

    // Engine window state.
    port::HWND GetWindow() const { return m_hWnd; }
    port::HWND GetFocusWindow() const { return m_hWndFocus; }
    std::int32_t GetClientWidth() const { return m_ClientWidth; }
    std::int32_t GetClientHeight() const { return m_ClientHeight; }
    bool IsActive() const { return m_bActive; }
    void SetActivationCallbacks(kgWindowCallback onActivate, kgWindowCallback onDeactivate)
    {
        m_pActivateCallback = onActivate;
        m_pDeactivateCallback = onDeactivate;
    }
    std::int32_t GetMouseX() const { return m_MouseX; }
    std::int32_t GetMouseY() const { return m_MouseY; }
    std::int32_t GetWheelStep() const { return m_WheelStep; }

    // The window procedure's side of the engine (kgWindowProc).
    port::LRESULT HandleWindowMessage(port::HWND window, port::UINT message, port::WPARAM wParam, port::LPARAM lParam);

protected:
    // EndScene's work before the device's EndScene (rate, "FR:" and
    // statistics lines, replay of the state sets) and after it (the
    // once-a-second purge).
    void EndFrameBegin();
    void EndFrameEnd();
    std::int64_t FrameNow() const;
    kgEngineFrameState m_FrameState;

    void CreateDefaultMaterials();
    void SetDefaultDeviceStates();
    void ReadBackBufferDesc();
    void BuildDeviceDesc();
    void BuildTextureFormatList();
    void ReleaseDirect3D();
    // Undoes what a failing Begin3D made: its own window, Direct3D, the
    // running flag.
    void AbandonBegin3D(bool ownWindow);
    void Activate(bool active);

    // Status and frame state.
    std::uint32_t m_LastError = std::uint32_t(kgERR_GRAPH);
    kgColor m_BackgroundColor{0xFF808080u};
    bool m_bInScene = false;
    bool m_bImmediateDraw = false;
    bool m_bDeviceUsable = true;
    std::int32_t m_TriangleCount = 0;
    bool m_bFrameRateDisplay = false;
    bool m_bStatsDisplay = false;
    krString m_FrameRateText;
    krString m_StatsText;

    // Owned objects.
    kgViewPortCtrl* m_pViewPortCtrl = nullptr;
    kgCameraCtrl* m_pCameraCtrl = nullptr;
    kgMaterialCtrl* m_pMaterialCtrl = nullptr;
    kgTextureCtrl* m_pTextureCtrl = nullptr;
    kgLightCtrl* m_pLightCtrl = nullptr;
    kgVertexCtrl* m_pVertexCtrl = nullptr;
    kgFontCtrl* m_pFontCtrl = nullptr;
    kgEngineStateCtrl* m_pStateCtrl = nullptr;
    kgEngineDrawCallCtrl* m_pDrawCallCtrl = nullptr;
    kgViewportID* m_pCurrentViewport = nullptr;
    kgViewportID* m_pFullScreenViewport = nullptr;
    kgMaterialID* m_pDefaultMaterials = nullptr; // 11
    krClockQPC* m_pClock = nullptr;
    kgFontDx8* m_pDefaultFont = nullptr;
    kgPrimitiveBatcher* m_pBatcher = nullptr;
    kgWindowDx8* m_pConsole = nullptr;
    kgStats m_Stats;

    // Direct3D state.
    port::IDirect3D8* m_pD3D = nullptr;
    port::IDirect3DDevice8* m_pDevice = nullptr;
    port::D3DCAPS8 m_Caps{};
    port::D3DSURFACE_DESC m_BackBufferDesc{};
    port::D3DPRESENT_PARAMETERS m_PresentParams{};
    std::int32_t m_TextureFormats[kgCOLOR_TYPE_COUNT] = {};
    int m_NumTextureFormats = 0;
    kgD3DAdapterInfo* m_pAdapters = nullptr; // kgMAX_ADAPTERS entries
    int m_NumAdapters = 0;
    int m_CurrentAdapter = 0;
    bool m_bWindowed = true;
    std::uint32_t m_Behavior = 0;
    krString m_DeviceDesc;
    bool m_bSoftwareVP = true;
    bool m_b3DRunning = false;

    // Window state.
    port::HWND m_hWnd = nullptr;
    port::HWND m_hWndFocus = nullptr;
    std::uint32_t m_SavedStyle = 0;
    port::RECT m_WindowRect{};
    port::RECT m_ClientRect{};
    std::int32_t m_ClientWidth = 0;
    std::int32_t m_ClientHeight = 0;
    bool m_bClassRegistered = false;
    bool m_bAbandoningWindow = false;
    bool m_bActive = true;
    kgWindowCallback m_pActivateCallback = nullptr;
    kgWindowCallback m_pDeactivateCallback = nullptr;
    std::int32_t m_MouseX = 0;
    std::int32_t m_MouseY = 0;
    std::int32_t m_WheelStep = 0;

    // Video memory, measured when the device is made (the GL tells it).
    kgVideoMemory m_VideoMemory;

    kgRequest3D m_Request;
};

// The engine object; null before one is built and after it is destroyed.
extern kgEngineDx8* g_pEngineDx8;
// The engine's name text: the title of its own window and the caption of its
// message box ("Engine" unless kgWindowName changes it).
extern krString* g_pEngineName;

// The engine's start-up message box (kinds 0x80000101 to 0x80000105).
void kgErrorHandlerEngineBox(krErrorInfo* info);
