#include "video/kvVideoRenderer.h"

#include <cstdlib>
#include <cstring>

#include "Port/d3d8/D3D8.h"
#include "Port/win32/Win32Event.h"
#include "Port/win32/Win32File.h"
#include "graph/kgColorTypeDx8.h"
#include "graph/kgEngineDx8.h"

using namespace port;

kvVideoRenderer::kvVideoRenderer(REFCLSID clsid, LPUNKNOWN outer, HRESULT* result)
    : CBaseVideoRenderer(clsid, outer, result)
{
    // The events are this renderer's own: two renderers (or two running
    // programs) must not share one frame hand-over.
    m_hFrameEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_hLockEvent = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    if (result && SUCCEEDED(*result) && (!m_hFrameEvent || !m_hLockEvent))
        *result = E_OUTOFMEMORY;
}

kvVideoRenderer::~kvVideoRenderer()
{
    if (m_hFrameEvent)
        CloseHandle(m_hFrameEvent);
    if (m_hLockEvent)
        CloseHandle(m_hLockEvent);
}

bool kvVideoRenderer::WaitForFrame(std::uint32_t milliseconds)
{
    return m_hFrameEvent && WaitForSingleObject(m_hFrameEvent, milliseconds) == WAIT_OBJECT_0;
}

void kvVideoRenderer::ReleaseFrame()
{
    SetEvent(m_hLockEvent);
    ResetEvent(m_hFrameEvent);
}

kgTextureID* kvVideoRenderer::GetTileTexture(int, int) { return nullptr; }
kgTextureID* kvVideoRenderer::GetTextureByIndex(int) { return nullptr; }

int kvVideoRenderer::GetTileCount(int* columns, int* rows)
{
    if (columns)
        *columns = 0;
    if (rows)
        *rows = 0;
    return 0;
}

bool kvVideoRenderer::GetTileRect(int, int, float*, float*, float*, float*) { return false; }

bool kvVideoRenderer::ReadFormat(const AM_MEDIA_TYPE* type, int bytesPerPixel)
{
    if (!type || !IsEqualGUID(type->formattype, FORMAT_VideoInfo) || !type->pbFormat ||
        type->cbFormat < sizeof(VIDEOINFOHEADER))
        return false;
    VIDEOINFOHEADER info;
    std::memcpy(&info, type->pbFormat, sizeof(info));
    if (info.bmiHeader.biWidth <= 0 || info.bmiHeader.biHeight == 0 || info.bmiHeader.biWidth > 4096 ||
        std::abs(info.bmiHeader.biHeight) > 4096)
        return false;
    m_VideoWidth = info.bmiHeader.biWidth;
    m_VideoHeight = std::abs(info.bmiHeader.biHeight);
    m_FrameDuration = float(double(info.AvgTimePerFrame) * 0.0001);
    m_BytesPerPixel = bytesPerPixel;
    // Bitmap rows are padded to 4 bytes (24-bit rows of odd widths).
    m_Stride = (bytesPerPixel * m_VideoWidth + 3) & ~3;
    return true;
}

// ---------------------------------------------------------------------------

kvBackBufferRenderer::kvBackBufferRenderer(LPUNKNOWN outer, HRESULT* result)
    : kvVideoRenderer(CLSID_kvBackBufferRenderer, outer, result)
{
    m_Type = 3;
    if (g_pEngineDx8) {
        m_TargetColorType = g_pEngineDx8->GetBackBufferColorType();
        const D3DSURFACE_DESC& desc = g_pEngineDx8->GetBackBufferDesc();
        SetBackBufferSize(int(desc.Width), int(desc.Height));
    }
}

void kvBackBufferRenderer::SetBackBufferSize(int width, int height)
{
    m_BackWidth = width;
    m_BackHeight = height;
}

namespace {

// Bytes per pixel of the subtype this target colour type takes, 0 for none.
int AcceptedBytes(std::int32_t target, const GUID& subtype)
{
    switch (target) {
    case kgCOLOR_R5G6B5:
        return IsEqualGUID(subtype, MEDIASUBTYPE_RGB565) ? 2 : 0;
    case kgCOLOR_A1R5G5B5:
    case kgCOLOR_X1R5G5B5:
        return IsEqualGUID(subtype, MEDIASUBTYPE_RGB555) ? 2 : 0;
    case kgCOLOR_R8G8B8:
        return IsEqualGUID(subtype, MEDIASUBTYPE_RGB24) ? 3 : 0;
    case kgCOLOR_A8R8G8B8:
    case kgCOLOR_X8R8G8B8:
        return IsEqualGUID(subtype, MEDIASUBTYPE_RGB32) ? 4 : 0;
    default:
        return 0;
    }
}

// Centres a video side against the back buffer's: destination, source
// offset and copied length.
void Centre(int video, int back, std::int32_t* dest, std::int32_t* source, std::int32_t* length)
{
    if (video <= back) {
        *dest = (back - video) / 2;
        *source = 0;
        *length = video;
    } else {
        *dest = 0;
        *source = (video - back) / 2;
        *length = back;
    }
}

} // namespace

HRESULT kvBackBufferRenderer::CheckMediaType(const AM_MEDIA_TYPE* type)
{
    if (!type || !IsEqualGUID(type->formattype, FORMAT_VideoInfo))
        return E_INVALIDARG;
    if (!IsEqualGUID(type->majortype, MEDIATYPE_Video))
        return E_FAIL;
    int bytes = AcceptedBytes(m_TargetColorType, type->subtype);
    if (bytes == 0)
        return E_FAIL;
    m_BytesPerPixel = bytes;
    return S_OK;
}

HRESULT kvBackBufferRenderer::SetMediaType(const AM_MEDIA_TYPE* type)
{
    if (!type)
        return E_POINTER;
    int bytes = AcceptedBytes(m_TargetColorType, type->subtype);
    if (bytes == 0 || !ReadFormat(type, bytes))
        return E_FAIL;
    Centre(m_VideoWidth, m_BackWidth, &m_DestX, &m_SourceX, &m_CopyWidth);
    Centre(m_VideoHeight, m_BackHeight, &m_DestY, &m_SourceY, &m_CopyHeight);
    m_Staging.assign(std::size_t(m_CopyWidth) * std::size_t(m_CopyHeight) * std::size_t(bytes), 0);
    return S_OK;
}

HRESULT kvBackBufferRenderer::DoRenderSample(IMediaSample* sample)
{
    if (WaitForSingleObject(m_hLockEvent, 0) != WAIT_OBJECT_0)
        return S_OK; // the main thread holds the previous frame: dropped
    if (!sample)
        return E_POINTER;
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || !data)
        return E_FAIL;
    if (sample->GetActualDataLength() < long(m_Stride) * m_VideoHeight)
        return E_FAIL;
    ResetEvent(m_hLockEvent);
    // Rows arrive bottom-up: the top copied row is row (height - source y - 1).
    const std::size_t rowBytes = std::size_t(m_CopyWidth) * std::size_t(m_BytesPerPixel);
    const BYTE* source = data + std::size_t(m_SourceX) * std::size_t(m_BytesPerPixel) +
                         std::size_t(m_Stride) * std::size_t(m_VideoHeight - m_SourceY - 1);
    std::uint8_t* dest = m_Staging.data();
    for (int y = 0; y < m_CopyHeight; ++y) {
        std::memcpy(dest, source, rowBytes);
        dest += rowBytes;
        source -= m_Stride;
    }
    SetEvent(m_hFrameEvent);
    return S_OK;
}

bool kvBackBufferRenderer::UploadFrame()
{
    if (!g_pEngineDx8 || !g_pEngineDx8->GetDevice() || m_Staging.empty())
        return false;
    IDirect3DSurface8* surface = nullptr;
    if (FAILED(g_pEngineDx8->GetDevice()->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface)) || !surface)
        return false;
    D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    D3DLOCKED_RECT locked{};
    bool ok = int(desc.Width) >= m_DestX + m_CopyWidth && int(desc.Height) >= m_DestY + m_CopyHeight &&
              SUCCEEDED(surface->LockRect(&locked, nullptr, 0));
    if (ok) {
        const std::size_t rowBytes = std::size_t(m_CopyWidth) * std::size_t(m_BytesPerPixel);
        auto* dest = static_cast<std::uint8_t*>(locked.pBits) + std::size_t(m_DestY) * std::size_t(locked.Pitch) +
                     std::size_t(m_DestX) * std::size_t(m_BytesPerPixel);
        const std::uint8_t* source = m_Staging.data();
        for (int y = 0; y < m_CopyHeight; ++y) {
            std::memcpy(dest, source, rowBytes);
            dest += locked.Pitch;
            source += rowBytes;
        }
        surface->UnlockRect();
    }
    surface->Release();
    return ok;
}

int kvBackBufferRenderer::GetTileCount(int* columns, int* rows)
{
    if (columns)
        *columns = 1;
    if (rows)
        *rows = 1;
    return 1;
}

bool kvBackBufferRenderer::GetTileRect(int, int, float* x, float* y, float* width, float* height)
{
    if (x)
        *x = 0.0f;
    if (y)
        *y = 0.0f;
    if (width)
        *width = float(m_BackWidth);
    if (height)
        *height = float(m_BackHeight);
    return true;
}
