#include "graph/kgEngineFrame.h"

#include <cstring>

#include "core/krErrorRegistry.h"
#include "graph/kgCameraCtrl.h"
#include "graph/kgColorTypeDx8.h"
#include "graph/kgEngineDrawCallCtrl.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgFontCtrl.h"
#include "graph/kgFontDx8.h"
#include "graph/kgImageClass.h"
#include "graph/kgLightCtrl.h"
#include "graph/kgMaterialCtrl.h"
#include "graph/kgTextureCtrl.h"
#include "graph/kgVertexCtrl.h"

using namespace port;

namespace {

constexpr std::int64_t kRateIntervalMs = 1000;
constexpr std::int64_t kFrameRateLineMs = 10000;
constexpr std::int64_t kPurgeIntervalMs = 1000;

// The frame cycle's process-wide state: the rate measurement and the two
// timers, each started at the first frame end that needs it.
struct FrameState {
    kgFrameTimeSource m_pTimeSource = nullptr;
    std::int32_t m_FrameCount = 0;
    bool m_bRateStarted = false;
    std::int64_t m_LastRateUpdate = 0;
    float m_FramesPerSecond = 0.0f;
    float m_MsPerFrame = 0.0f;
    bool m_bLineStarted = false;
    std::int64_t m_LastLine = 0;
    bool m_bPurgeStarted = false;
    std::int64_t m_LastPurge = 0;
    char m_FrameRateText[256] = {};
    char m_StatsText[256] = {};
};

FrameState& Frame()
{
    static FrameState s_State;
    return s_State;
}

std::int64_t Now()
{
    FrameState& f = Frame();
    if (f.m_pTimeSource)
        return f.m_pTimeSource();
    if (g_pEngineDx8 && g_pEngineDx8->GetClock())
        return g_pEngineDx8->GetClock()->GetTime();
    return 0;
}

kgEngineStateCtrl* States() { return g_pEngineDx8 ? g_pEngineDx8->GetStateCtrl() : nullptr; }

} // namespace

void kgEngineSetFrameTimeSource(kgFrameTimeSource source) { Frame().m_pTimeSource = source; }

void kgEngineResetFrameTimers()
{
    FrameState& f = Frame();
    f.m_FrameCount = 0;
    f.m_bRateStarted = false;
    f.m_bLineStarted = false;
    f.m_bPurgeStarted = false;
    f.m_FramesPerSecond = 0.0f;
    f.m_MsPerFrame = 0.0f;
}

float kgEngineGetFramesPerSecond() { return Frame().m_FramesPerSecond; }
float kgEngineGetMsPerFrame() { return Frame().m_MsPerFrame; }

void kgEngineSetRenderState(const kgRenderStateID& state)
{
    if (kgEngineStateCtrl* states = States())
        states->SetCurrent(state);
}

void kgEngineSetWorldMatrix(const kmMatrix& matrix)
{
    if (kgEngineDrawCallCtrl* calls = kgDrawCalls())
        calls->GetCurrent()->SetWorldMatrix(matrix);
}

void kgEngineSetBlendMatrix(std::uint32_t index, const kmMatrix& matrix)
{
    if (kgEngineDrawCallCtrl* calls = kgDrawCalls())
        calls->GetCurrent()->SetBlendMatrix(index, matrix);
}

bool kgEngineSetTextureMatrix(std::uint32_t stage, const kmMatrix& matrix)
{
    kgEngineDrawCallCtrl* calls = kgDrawCalls();
    return calls && calls->GetCurrent()->SetTextureMatrix(stage, matrix);
}

void kgEngineDraw()
{
    kgEngineDrawCallCtrl* calls = kgDrawCalls();
    kgEngineStateCtrl* states = States();
    if (!calls || !states)
        return;
    kgEngineState* state = states->GetCurrentState();
    if (g_pEngineDx8->IsImmediateDraw() && state) {
        state->Apply();
        calls->Render(static_cast<std::int32_t>(calls->GetCurrentIndex()), -1, state->m_StagesInUse);
    }
    if (state)
        state->AddDrawCall(static_cast<std::int32_t>(calls->GetCurrentIndex()));
    calls->Next();
}

void kgEngineFlushRenderState(const kgRenderStateID& state)
{
    if (kgEngineStateCtrl* states = States())
        states->FlushState(state);
}

void kgEngineFlushStateSets()
{
    kgEngineStateCtrl* states = States();
    if (!states)
        return;
    // Opaque sets first, then those with alpha, the Font set last of the
    // named ones so that text lies over everything of the frame.
    static const kgNamedState kOrder[] = {
        kgSTATE_SET_SKYBOX,
        kgSTATE_SET_TEXTURE,
        kgSTATE_SET_TEXTURE_LIGHTED,
        kgSTATE_SET_SHAPE,
        kgSTATE_SET_SHAPE_COLOR_2D,
        kgSTATE_SET_SHAPE_TEXTURE_2D,
        kgSTATE_SET_TEXTURE_ALPHA,
        kgSTATE_SET_TEXTURE_ALPHA_LIGHTED,
        kgSTATE_SET_SHAPE_COLOR_ALPHA_2D,
        kgSTATE_SET_SHAPE_TEXTURE_ALPHA_2D,
        kgSTATE_SET_SHAPE_ALPHA,
        kgSTATE_SET_FONT,
    };
    for (kgNamedState named : kOrder)
        states->FlushState(states->GetNamed(named));
    states->FlushOthers();
}

void kgEngineEndFrameBegin()
{
    if (!g_pEngineDx8)
        return;
    FrameState& f = Frame();
    const std::int64_t now = Now();

    ++f.m_FrameCount;
    if (!f.m_bRateStarted) {
        f.m_bRateStarted = true;
        f.m_LastRateUpdate = now;
    }
    const std::int64_t elapsed = now - f.m_LastRateUpdate;
    if (elapsed > kRateIntervalMs) {
        f.m_FramesPerSecond = static_cast<float>(f.m_FrameCount) * 1000.0f / static_cast<float>(elapsed);
        f.m_MsPerFrame = static_cast<float>(elapsed) / static_cast<float>(f.m_FrameCount);
        f.m_LastRateUpdate = now;
        f.m_FrameCount = 0;
    }

    kgEngineDrawCallCtrl* calls = kgDrawCalls();
    if (g_pEngineDx8->IsFrameRateDisplay()) {
        if (!f.m_bLineStarted) {
            f.m_bLineStarted = true;
            f.m_LastLine = now;
        }
        if (now - f.m_LastLine > kFrameRateLineMs) {
            std::snprintf(f.m_FrameRateText, sizeof f.m_FrameRateText, "%.02f fps %.02f ms  %5d tri",
                          static_cast<double>(f.m_FramesPerSecond), static_cast<double>(f.m_MsPerFrame),
                          calls ? static_cast<int>(calls->GetTriangleCount()) : 0);
            krREPORT(kgERR_FPS, "FR: %s", f.m_FrameRateText);
            f.m_LastLine = now;
        }
    }

    if (g_pEngineDx8->IsStatsDisplay()) {
        const auto count = [](const kgObjectTable* table) { return table ? table->GetCount() : 0; };
        IDirect3DDevice8* device = g_pEngineDx8->GetDevice();
        const unsigned textureMemory = device ? device->GetAvailableTextureMem() >> 20 : 0;
        std::snprintf(f.m_StatsText, sizeof f.m_StatsText,
                      "Light = %5d Texture = %5d VB = %5d Mat = %5d, Camera = %5d Viewport = %5d TexMem = %3d Mo",
                      count(g_pEngineDx8->GetLightCtrl()), count(g_pEngineDx8->GetTextureCtrl()),
                      count(g_pEngineDx8->GetVertexCtrl()), count(g_pEngineDx8->GetMaterialCtrl()),
                      count(g_pEngineDx8->GetCameraCtrl()), count(g_pEngineDx8->GetViewPortCtrl()),
                      static_cast<int>(textureMemory));
        if (kgFontDx8* font = g_pEngineDx8->GetDefaultFont())
            font->DrawText(0.0f, 0.0f, 0.0f, kgColor(255, 255, 255, 255), f.m_StatsText);
    }

    kgEngineFlushStateSets();
}

void kgEngineEndFrameEnd()
{
    if (!g_pEngineDx8)
        return;
    FrameState& f = Frame();
    const std::int64_t now = Now();
    if (!f.m_bPurgeStarted) {
        f.m_bPurgeStarted = true;
        f.m_LastPurge = now;
    }
    if (now - f.m_LastPurge <= kPurgeIntervalMs)
        return;
    kgObjectTable* tables[] = {g_pEngineDx8->GetCameraCtrl(), g_pEngineDx8->GetLightCtrl(),
                               g_pEngineDx8->GetTextureCtrl(), g_pEngineDx8->GetVertexCtrl(),
                               g_pEngineDx8->GetMaterialCtrl(), g_pEngineDx8->GetViewPortCtrl()};
    for (kgObjectTable* table : tables)
        if (table)
            table->Purge();
    if (kgFontCtrl* fonts = g_pEngineDx8->GetFontCtrl())
        fonts->AgeCache();
    f.m_LastPurge = now;
}

void kgEngineSetMaterial(const kgMaterial& material)
{
    IDirect3DDevice8* device = g_pEngineDx8 ? g_pEngineDx8->GetDevice() : nullptr;
    if (!device)
        return;
    D3DMATERIAL8 record;
    kgMaterialID::ToDevice(material, &record);
    device->SetMaterial(&record);
}

bool kgEngineConvertImageToBackBuffer(kgImageClass& image)
{
    if (!g_pEngineDx8)
        return false;
    image.ChangeColorType(image, g_pEngineDx8->GetBackBufferColorType());
    return true;
}

void kgEngineDrawImage(const kgImageClass& image, std::int32_t x, std::int32_t y)
{
    IDirect3DDevice8* device = g_pEngineDx8 ? g_pEngineDx8->GetDevice() : nullptr;
    if (!device || g_pEngineDx8->IsInScene() || image.GetColorType() != g_pEngineDx8->GetBackBufferColorType())
        return;
    const D3DSURFACE_DESC& desc = g_pEngineDx8->GetBackBufferDesc();
    const std::int32_t screenWidth = static_cast<std::int32_t>(desc.Width);
    const std::int32_t screenHeight = static_cast<std::int32_t>(desc.Height);
    const std::int32_t width = static_cast<std::int32_t>(image.GetWidth());
    const std::int32_t height = static_cast<std::int32_t>(image.GetHeight());
    if (x >= screenWidth || y >= screenHeight || x + width <= 0 || y + height <= 0)
        return;
    const std::int32_t firstColumn = x < 0 ? -x : 0;
    const std::int32_t firstRow = y < 0 ? -y : 0;
    const std::int32_t left = x < 0 ? 0 : x;
    const std::int32_t top = y < 0 ? 0 : y;
    const std::int32_t columns = (width - firstColumn < screenWidth - left) ? width - firstColumn : screenWidth - left;
    const std::int32_t rows = (height - firstRow < screenHeight - top) ? height - firstRow : screenHeight - top;
    const std::uint32_t bytesPerPixel = image.GetBytesPerPixel();

    IDirect3DSurface8* surface = nullptr;
    if (FAILED(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface)) || !surface)
        return;
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(surface->LockRect(&locked, nullptr, 0))) {
        for (std::int32_t r = 0; r < rows; ++r) {
            auto* to = static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(top + r) * locked.Pitch +
                       static_cast<std::size_t>(left) * bytesPerPixel;
            const std::uint8_t* from =
                image.GetRow(static_cast<std::uint32_t>(firstRow + r)) + static_cast<std::size_t>(firstColumn) * bytesPerPixel;
            std::memcpy(to, from, static_cast<std::size_t>(columns) * bytesPerPixel);
        }
        surface->UnlockRect();
    }
    surface->Release();
}
