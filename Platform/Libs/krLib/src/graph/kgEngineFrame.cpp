/*
 * Turns the draws recorded during a frame into device work at its end, and keeps the frame's
 * timers. The matrix setters write into the current draw call, Draw commits that call's index to
 * the current state set, and EndFrameBegin later replays the sets through FlushStateSets in a
 * fixed order. EndFrameBegin has to run while the scene is still open, and EndFrameEnd follows
 * once it is closed to purge tables and age cached text. Both take their time from FrameNow and
 * keep their timers in m_FrameState. DrawImage stays outside this cycle: it writes pixels straight
 * into the back buffer and refuses to run inside a scene.
 */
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

// The intervals are compared strictly: at exactly 1000 ms nothing happens yet, at 1001 ms the step
// runs.
constexpr std::int64_t kRateIntervalMs = 1000;
constexpr std::int64_t kFrameRateLineMs = 10000;
constexpr std::int64_t kPurgeIntervalMs = 1000;

// The tests' clock, for every engine of the process.
kgFrameTimeSource s_pTimeSource = nullptr;

} // namespace

// ---- the process's clock ----

void kgEngineSetFrameTimeSource(kgFrameTimeSource source) { s_pTimeSource = source; }

// ---- the engine's frame operations ----

std::int64_t kgEngineDx8::FrameNow() const
{
    // The process-wide function wins over the engine clock. With neither, time stands at 0 and no
    // interval elapses.
    if (s_pTimeSource)
        return s_pTimeSource();
    return m_pClock ? m_pClock->GetTime() : 0;
}

void kgEngineDx8::SetRenderState(const kgRenderStateID& state)
{
    if (m_pStateCtrl)
        m_pStateCtrl->SetCurrent(state);
}

// The matrix belongs to the draw call being built, so it has to be set before Draw, which moves on
// to the next call.
void kgEngineDx8::SetWorldMatrix(const kmMatrix& matrix)
{
    if (m_pDrawCallCtrl)
        m_pDrawCallCtrl->GetCurrent()->SetWorldMatrix(matrix);
}

void kgEngineDx8::SetBlendMatrix(std::uint32_t index, const kmMatrix& matrix)
{
    if (m_pDrawCallCtrl)
        m_pDrawCallCtrl->GetCurrent()->SetBlendMatrix(index, matrix);
}

// False when there is no draw call controller or when the current call refuses the stage.
bool kgEngineDx8::SetTextureMatrix(std::uint32_t stage, const kmMatrix& matrix)
{
    return m_pDrawCallCtrl && m_pDrawCallCtrl->GetCurrent()->SetTextureMatrix(stage, matrix);
}

void kgEngineDx8::Draw()
{
    kgEngineDrawCallCtrl* calls = m_pDrawCallCtrl;
    if (!calls || !m_pStateCtrl)
        return;
    kgEngineState* state = m_pStateCtrl->GetCurrentState();
    // In immediate mode the call is rendered here with its state applied first. Its index is still
    // added to the set's list below.
    if (m_bImmediateDraw && state) {
        state->Apply();
        calls->Render(static_cast<std::int32_t>(calls->GetCurrentIndex()), -1, state->m_StagesInUse);
    }
    if (state)
        state->AddDrawCall(static_cast<std::int32_t>(calls->GetCurrentIndex()));
    // Moves on even when no state set is current, so the next matrices go to a new call and not
    // into this one.
    calls->Next();
}

void kgEngineDx8::FlushRenderState(const kgRenderStateID& state)
{
    if (m_pStateCtrl)
        m_pStateCtrl->FlushState(state);
}

void kgEngineDx8::FlushStateSets()
{
    kgEngineStateCtrl* states = m_pStateCtrl;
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
    // The order matters because blended pixels mix with what the target already holds: the opaque
    // sets must be there first.
    for (kgNamedState named : kOrder)
        states->FlushState(states->GetNamed(named));
    states->FlushOthers();
}

void kgEngineDx8::EndFrameBegin()
{
    kgEngineFrameState& f = m_FrameState;
    const std::int64_t now = FrameNow();

    ++f.m_FrameCount;
    // The first frame end only starts the interval, so the time before it does not distort the
    // first rate.
    if (!f.m_bRateStarted) {
        f.m_bRateStarted = true;
        f.m_LastRateUpdate = now;
    }
    const std::int64_t elapsed = now - f.m_LastRateUpdate;
    if (elapsed > kRateIntervalMs) {
        // With 61 frames in 1016 ms this gives about 60.04 frames per second and 16.66 ms per
        // frame. The count is at least 1 here, since it was raised above, so the division below is
        // defined.
        f.m_FramesPerSecond = static_cast<float>(f.m_FrameCount) * 1000.0f / static_cast<float>(elapsed);
        f.m_MsPerFrame = static_cast<float>(elapsed) / static_cast<float>(f.m_FrameCount);
        f.m_LastRateUpdate = now;
        f.m_FrameCount = 0;
    }

    if (m_bFrameRateDisplay) {
        // The line's timer starts at the first frame end with the display switched on, so the
        // first line comes more than ten seconds later.
        if (!f.m_bLineStarted) {
            f.m_bLineStarted = true;
            f.m_LastLine = now;
        }
        if (now - f.m_LastLine > kFrameRateLineMs) {
            std::snprintf(f.m_FrameRateText, sizeof f.m_FrameRateText, "%.02f fps %.02f ms  %5d tri",
                          static_cast<double>(f.m_FramesPerSecond), static_cast<double>(f.m_MsPerFrame),
                          m_pDrawCallCtrl ? static_cast<int>(m_pDrawCallCtrl->GetTriangleCount()) : 0);
            krREPORT(kgERR_FPS, "FR: %s", f.m_FrameRateText);
            f.m_LastLine = now;
        }
    }

    if (m_bStatsDisplay) {
        const auto count = [](const kgObjectTable* table) { return table ? table->GetCount() : 0; };
        // Bytes to megabytes: 134217728 >> 20 is 128.
        const unsigned textureMemory = m_pDevice ? m_pDevice->GetAvailableTextureMem() >> 20 : 0;
        std::snprintf(f.m_StatsText, sizeof f.m_StatsText,
                      "Light = %5d Texture = %5d VB = %5d Mat = %5d, Camera = %5d Viewport = %5d TexMem = %3d Mo",
                      count(GetLightCtrl()), count(GetTextureCtrl()), count(GetVertexCtrl()), count(GetMaterialCtrl()),
                      count(GetCameraCtrl()), count(GetViewPortCtrl()), static_cast<int>(textureMemory));
        if (kgFontDx8* font = GetDefaultFont())
            font->DrawText(0.0f, 0.0f, 0.0f, kgColor(255, 255, 255, 255), f.m_StatsText);
    }

    // Stays after the statistics text: anything recorded after this replay would miss the frame's
    // flush.
    FlushStateSets();
}

void kgEngineDx8::EndFrameEnd()
{
    kgEngineFrameState& f = m_FrameState;
    const std::int64_t now = FrameNow();
    if (!f.m_bPurgeStarted) {
        f.m_bPurgeStarted = true;
        f.m_LastPurge = now;
    }
    if (now - f.m_LastPurge <= kPurgeIntervalMs)
        return;
    // A controller that was not created gives a null entry, which the loop skips.
    kgObjectTable* tables[] = {GetCameraCtrl(), GetLightCtrl(),    GetTextureCtrl(),
                               GetVertexCtrl(), GetMaterialCtrl(), GetViewPortCtrl()};
    for (kgObjectTable* table : tables)
        if (table)
            table->Purge();
    if (m_pFontCtrl)
        m_pFontCtrl->AgeCache();
    f.m_LastPurge = now;
}

void kgEngineDx8::SetMaterial(const kgMaterial& material)
{
    IDirect3DDevice8* device = m_pDevice;
    if (!device)
        return;
    D3DMATERIAL8 record;
    kgMaterialID::ToDevice(material, &record);
    device->SetMaterial(&record);
}

bool kgEngineDx8::ConvertImageToBackBuffer(kgImageClass& image)
{
    // The image is both source and destination, so its former format is lost. Afterwards it meets
    // the format test in DrawImage.
    image.ChangeColorType(image, GetBackBufferColorType());
    return true;
}

void kgEngineDx8::DrawImage(const kgImageClass& image, std::int32_t x, std::int32_t y)
{
    IDirect3DDevice8* device = m_pDevice;
    // Rows are copied byte for byte without conversion, so the image must already have the back
    // buffer's colour type.
    if (!device || IsInScene() || image.GetColorType() != GetBackBufferColorType())
        return;
    const D3DSURFACE_DESC& desc = GetBackBufferDesc();
    const std::int32_t screenWidth = static_cast<std::int32_t>(desc.Width);
    const std::int32_t screenHeight = static_cast<std::int32_t>(desc.Height);
    const std::int32_t width = static_cast<std::int32_t>(image.GetWidth());
    const std::int32_t height = static_cast<std::int32_t>(image.GetHeight());
    // Rejecting images wholly off the screen keeps the column and row counts below positive for an
    // image that has a size.
    if (x >= screenWidth || y >= screenHeight || x + width <= 0 || y + height <= 0)
        return;
    // Clipping: a 100 wide image at x = -10 on a 640 wide screen skips 10 columns and copies 90
    // from left 0. At x = 600 it skips none and copies 40.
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
    // Only the rectangle the image covers is locked, and discarded: every
    // pixel of it is written, so the device need not read it back first.
    D3DLOCKED_RECT locked{};
    const RECT area{left, top, left + columns, top + rows};
    if (SUCCEEDED(surface->LockRect(&locked, &area, D3DLOCK_DISCARD))) {
        for (std::int32_t r = 0; r < rows; ++r) {
            // The surface's pitch may be larger than the row's bytes, so each target row is found
            // through Pitch and not through the width.
            auto* to = static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(r) * locked.Pitch;
            const std::uint8_t* from = image.GetRow(static_cast<std::uint32_t>(firstRow + r)) +
                                       static_cast<std::size_t>(firstColumn) * bytesPerPixel;
            std::memcpy(to, from, static_cast<std::size_t>(columns) * bytesPerPixel);
        }
        surface->UnlockRect();
    }
    // GetBackBuffer added a reference. It is given back even when the lock failed, because a held
    // back buffer makes a device reset fail.
    surface->Release();
}
