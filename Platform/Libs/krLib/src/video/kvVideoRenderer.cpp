/*
 * Receives decoded video frames on the filter graph's streaming thread and makes them visible from
 * the main thread, either as a grid of 16-bit textures or as a centred copy in the back buffer.
 * CheckMediaType and SetMediaType settle the pixel format and lay out the memory that frames are
 * written into. DoRenderSample then fills that memory and sets the frame event, UploadFrame hands
 * it to the device, and ReleaseFrame opens the way for the next frame. The pixel memory has no
 * lock of its own: the two events alone decide which thread may touch it.
 */
#include "video/kvVideoRenderer.h"

#include <cstdlib>
#include <cstring>

#include "Port/d3d8/D3D8.h"
#include "Port/win32/Win32Event.h"
#include "Port/win32/Win32File.h"
#include "core/krString.h"
#include "graph/kgColorTypeDx8.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgTextureCtrl.h"

using namespace port;

kvVideoRenderer::kvVideoRenderer(REFCLSID clsid, LPUNKNOWN outer, HRESULT* result)
    : CBaseVideoRenderer(clsid, outer, result)
{
    // The events are this renderer's own: two renderers (or two running
    // programs) must not share one frame hand-over.
    m_hFrameEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // The lock event starts set, so the first frame can be written before any ReleaseFrame. Both
    // events are manual-reset: a wait that succeeds leaves them set, and they change only where
    // this code sets or resets them.
    m_hLockEvent = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    // A failure already reported by the base class is kept; only a success is turned into out of
    // memory.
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

// The wait does not use the event up, so further calls return true at once until ReleaseFrame
// resets it.
bool kvVideoRenderer::WaitForFrame(std::uint32_t milliseconds)
{
    return m_hFrameEvent && WaitForSingleObject(m_hFrameEvent, milliseconds) == WAIT_OBJECT_0;
}

void kvVideoRenderer::ReleaseFrame()
{
    // This has to come before the lock event is set: from then on the streaming thread may write,
    // and the texture renderer needs its tiles locked by that time.
    PrepareNextFrame();
    SetEvent(m_hLockEvent);
    ResetEvent(m_hFrameEvent);
}

// The base class has no tiles. The back-buffer renderer keeps these two null answers, as it draws
// without textures.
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

// The members are written only after every check has passed, so a refused format leaves the
// earlier sizes in place. The stride rounds up to a multiple of 4: a 24-bit row of 5 pixels has 15
// bytes, and (15 + 3) & ~3 gives 16.
bool kvVideoRenderer::ReadFormat(const AM_MEDIA_TYPE* type, int bytesPerPixel)
{
    if (!type || !IsEqualGUID(type->formattype, FORMAT_VideoInfo) || !type->pbFormat ||
        type->cbFormat < sizeof(VIDEOINFOHEADER))
        return false;
    // The format block is a plain byte buffer, so it is copied into a local structure instead of
    // being read through a cast pointer.
    VIDEOINFOHEADER info;
    std::memcpy(&info, type->pbFormat, sizeof(info));
    if (info.bmiHeader.biWidth <= 0 || info.bmiHeader.biHeight == 0 || info.bmiHeader.biWidth > 4096 ||
        std::abs(info.bmiHeader.biHeight) > 4096)
        return false;
    m_VideoWidth = info.bmiHeader.biWidth;
    m_VideoHeight = std::abs(info.bmiHeader.biHeight);
    // The header counts in units of 100 ns, and the factor turns them into milliseconds: 333667
    // becomes about 33.37.
    m_FrameDuration = float(double(info.AvgTimePerFrame) * 0.0001);
    m_BytesPerPixel = bytesPerPixel;
    // Bitmap rows are padded to 4 bytes (24-bit rows of odd widths).
    m_Stride = (bytesPerPixel * m_VideoWidth + 3) & ~3;
    return true;
}

// ---------------------------------------------------------------------------

namespace {

// The texture colour types a 16-bit subtype can become, in order of choice.
constexpr std::int32_t kFrom565[] = {kgCOLOR_R5G6B5, kgCOLOR_X1R5G5B5, kgCOLOR_A1R5G5B5, kgCOLOR_X4R4G4B4,
                                     kgCOLOR_A4R4G4B4};
// Holds the same five types as kFrom565 in another order. Is16BitTarget searches only kFrom565 and
// ChooseFormat loops to a fixed 5, so a type added to one table must go into the other, into that
// loop bound and into ConvertRow.
constexpr std::int32_t kFrom555[] = {kgCOLOR_X1R5G5B5, kgCOLOR_A1R5G5B5, kgCOLOR_R5G6B5, kgCOLOR_X4R4G4B4,
                                     kgCOLOR_A4R4G4B4};

bool Is16BitTarget(std::int32_t type)
{
    for (std::int32_t t : kFrom565)
        if (t == type)
            return true;
    return false;
}

} // namespace

kvTextureRenderer::kvTextureRenderer(LPUNKNOWN outer, HRESULT* result)
    : kvVideoRenderer(CLSID_kvTextureRenderer, outer, result)
{
    m_Type = 2;
    // Without an engine the limits stay at 256 by 256 and no colour type counts as supported, so
    // ChooseFormat finds nothing until SetTextureLimits is called.
    if (g_pEngineDx8) {
        std::uint32_t supported = 0;
        for (std::int32_t t : kFrom565)
            if (g_pEngineDx8->IsTextureFormatSupported(t))
                supported |= 1u << t;
        int maxWidth = int(g_pEngineDx8->GetMaxTextureWidth());
        int maxHeight = int(g_pEngineDx8->GetMaxTextureHeight());
        SetTextureLimits(maxWidth > 0 ? maxWidth : 256, maxHeight > 0 ? maxHeight : 256, supported);
    }
}

kvTextureRenderer::~kvTextureRenderer() { FreeTiles(); }

void kvTextureRenderer::FreeTiles()
{
    // The tiles are unlocked first, because CloseTiles still reaches them through m_pTiles. With
    // the counts at zero afterwards, the tile getters refuse every index.
    CloseTiles();
    delete[] m_pTiles;
    m_pTiles = nullptr;
    m_Columns = m_Rows = 0;
}

void kvTextureRenderer::SetTextureLimits(int maxWidth, int maxHeight, std::uint32_t supportedColorTypes)
{
    // A limit that is no power of two is taken down to one.
    auto floor2 = [](int n) {
        // A limit of 1000 becomes 512. Anything below 2 gives 1, and the result never exceeds
        // 16384.
        int p = 1;
        while (p * 2 <= n && p < (1 << 14))
            p *= 2;
        return p;
    };
    m_MaxTextureWidth = floor2(maxWidth);
    m_MaxTextureHeight = floor2(maxHeight);
    m_SupportedColorTypes = supportedColorTypes;
}

// Works in two passes. While nothing is chosen, every type is refused, but its subtype is noted;
// after ChooseFormat only the chosen subtype is accepted.
HRESULT kvTextureRenderer::CheckMediaType(const AM_MEDIA_TYPE* type)
{
    if (!type || !IsEqualGUID(type->formattype, FORMAT_VideoInfo))
        return E_INVALIDARG;
    if (!IsEqualGUID(type->majortype, MEDIATYPE_Video))
        return E_FAIL;
    if (m_Chosen) {
        if (!IsEqualGUID(type->subtype, m_ChosenSubtype))
            return E_FAIL;
        // Accepting the type ends the choice, so a later connection starts collecting again. The
        // target colour type stays, as SetMediaType needs it.
        m_OfferCount = 0;
        m_Chosen = false;
        m_BytesPerPixel = 2;
        return S_OK;
    }
    // The first attempt only learns what the decoder can deliver (a subtype
    // offered twice is kept once).
    for (int i = 0; i < m_OfferCount; ++i)
        if (IsEqualGUID(m_Offered[i], type->subtype))
            return E_FAIL;
    // Offers beyond the sixteenth are not remembered. The refusal that follows applies to noted
    // subtypes too, which lets the decoder go on to its next type.
    if (m_OfferCount < kMaxOffers)
        m_Offered[m_OfferCount++] = type->subtype;
    return E_FAIL;
}

void kvTextureRenderer::ChooseFormat()
{
    struct Rule {
        const GUID* subtype;
        const std::int32_t* targets;
    } rules[] = {{&MEDIASUBTYPE_RGB565, kFrom565}, {&MEDIASUBTYPE_RGB555, kFrom555}};
    // The rule order outranks the order of the offers: RGB565 wins over RGB555 if any texture type
    // can take it. With only RGB555 offered and only R5G6B5 supported, the third entry of kFrom555
    // matches and ConvertRow widens the green.
    for (const Rule& rule : rules) {
        for (int i = 0; i < m_OfferCount; ++i) {
            if (!IsEqualGUID(m_Offered[i], *rule.subtype))
                continue;
            for (int t = 0; t < 5; ++t) {
                if (m_SupportedColorTypes & (1u << rule.targets[t])) {
                    m_TargetColorType = rule.targets[t];
                    m_ChosenSubtype = *rule.subtype;
                    m_Chosen = true;
                    return;
                }
            }
        }
    }
    // Nothing fits, so the offers are dropped and the next connection attempt collects afresh.
    m_OfferCount = 0;
    m_Chosen = false;
}

int kvTextureRenderer::HeldWidth(int column) const
{
    // Every column but the last is full. A video 640 wide with tiles of 256 has three columns,
    // holding 256, 256 and 640 - 2 * 256 = 128 pixels.
    return column < m_Columns - 1 ? m_TileWidth : m_VideoWidth - (m_Columns - 1) * m_TileWidth;
}

int kvTextureRenderer::HeldHeight(int row) const
{
    return row < m_Rows - 1 ? m_TileHeight : m_VideoHeight - (m_Rows - 1) * m_TileHeight;
}

HRESULT kvTextureRenderer::SetMediaType(const AM_MEDIA_TYPE* type)
{
    if (!type || !IsEqualGUID(type->majortype, MEDIATYPE_Video))
        return E_FAIL;
    if (!IsEqualGUID(type->subtype, MEDIASUBTYPE_RGB565) && !IsEqualGUID(type->subtype, MEDIASUBTYPE_RGB555))
        return E_FAIL;
    // The target must already be one of the types ConvertRow can write, which is normally settled
    // by ChooseFormat before this call.
    if (!Is16BitTarget(m_TargetColorType) || !ReadFormat(type, 2))
        return E_FAIL;
    m_SourceSubtype = type->subtype;
    // The old grid goes before the new counts are worked out, so locked tiles are released while
    // their array still exists.
    FreeTiles();
    const int maxW = m_MaxTextureWidth, maxH = m_MaxTextureHeight;
    // Rounds up, so a partial column gets a tile of its own: 640 with a limit of 256 gives 895 /
    // 256 = 3.
    m_Columns = m_VideoWidth > maxW ? (m_VideoWidth + maxW - 1) / maxW : 1;
    m_Rows = m_VideoHeight > maxH ? (m_VideoHeight + maxH - 1) / maxH : 1;
    m_TileWidth = int(krNextPowerOfTwo(std::uint32_t(m_VideoWidth < maxW ? m_VideoWidth : maxW)));
    m_TileHeight = int(krNextPowerOfTwo(std::uint32_t(m_VideoHeight < maxH ? m_VideoHeight : maxH)));
    m_pTiles = new kgTextureID[std::size_t(m_Columns) * std::size_t(m_Rows)];
    // Rows from the top, each column by column; the last column and row only
    // as large as the power of two their left-over part needs.
    for (int row = 0; row < m_Rows; ++row) {
        for (int column = 0; column < m_Columns; ++column) {
            const std::uint32_t width = krNextPowerOfTwo(std::uint32_t(HeldWidth(column)));
            const std::uint32_t height = krNextPowerOfTwo(std::uint32_t(HeldHeight(row)));
            kgTextureID& tile = m_pTiles[row * m_Columns + column];
            tile.CreateDynamic(width, height, m_TargetColorType, 1);
            // The device may have given another format: only the 16-bit ones
            // are converted to. (Without an engine no texture is made; the
            // upload then fails.)
            if (!tile.IsEmpty() && tile.GetColorType() != m_TargetColorType) {
                // One target colour type serves the whole grid, so only the first tile may change
                // it. The remaining tiles are then requested in that type, and a differing one
                // makes the whole call fail.
                if (row != 0 || column != 0 || !Is16BitTarget(tile.GetColorType())) {
                    FreeTiles();
                    return E_FAIL;
                }
                m_TargetColorType = tile.GetColorType();
            }
        }
    }
    // A frame can arrive before the first ReleaseFrame because the lock event starts set, so the
    // tiles are locked here already.
    OpenTiles();
    return S_OK;
}

void kvTextureRenderer::OpenTiles()
{
    // A filled m_Open means the tiles are still locked, for instance when ReleaseFrame follows a
    // wait that timed out. Returning here keeps them from being locked twice.
    if (!m_pTiles || !m_Open.empty())
        return;
    // There is one entry for each tile, null at first, so an index into m_Open is the same index
    // into m_pTiles even when some tiles are left out.
    m_Open.assign(std::size_t(m_Columns) * std::size_t(m_Rows), TilePixels{});
    for (int row = 0; row < m_Rows; ++row) {
        for (int column = 0; column < m_Columns; ++column) {
            kgTextureID& tile = m_pTiles[row * m_Columns + column];
            kgImageClass view;
            if (!tile.Lock(0, view))
                continue;
            // DoRenderSample writes the held width and height at two bytes a pixel without
            // checking again, so a view that is smaller or of another pixel size must be turned
            // away here.
            if (int(view.GetWidth()) < HeldWidth(column) || int(view.GetHeight()) < HeldHeight(row) ||
                view.GetBytesPerPixel() != 2) {
                tile.Unlock();
                continue;
            }
            m_Open[std::size_t(row * m_Columns + column)] = {view.GetRow(0), view.GetRowBytes()};
        }
    }
}

// Also false when no tile is open, so a second call for the same frame fails. The lock event is
// unset while a finished frame waits, which keeps the streaming thread out of m_Open as it is
// emptied.
bool kvTextureRenderer::CloseTiles()
{
    if (m_Open.empty())
        return false;
    bool whole = true;
    for (std::size_t i = 0; i < m_Open.size(); ++i) {
        // Tiles without a pointer were never left locked by OpenTiles, so they must not be
        // unlocked. The others are still uploaded even though the result is false.
        if (m_Open[i].m_pBits)
            m_pTiles[i].Unlock();
        else
            whole = false;
    }
    m_Open.clear();
    return whole;
}

bool kvTextureRenderer::ConvertRow(const GUID& subtype, std::int32_t target, const void* from, std::uint16_t* dest,
                                   int count)
{
    const bool from565 = IsEqualGUID(subtype, MEDIASUBTYPE_RGB565);
    if (!from565 && !IsEqualGUID(subtype, MEDIASUBTYPE_RGB555))
        return false;
    // Source and target have the same layout here, so the row is copied as it is, including the
    // unused top bit of RGB555.
    if ((from565 && target == kgCOLOR_R5G6B5) || (!from565 && target == kgCOLOR_X1R5G5B5)) {
        std::memcpy(dest, from, std::size_t(count) * 2);
        return true;
    }
    // Pixels read one by one: the source rows need not be 16-bit aligned.
    const auto* bytes = static_cast<const std::uint8_t*>(from);
    // Puts the pixel together with its low byte first.
    const auto source = [bytes](int i) { return unsigned(bytes[2 * i]) | (unsigned(bytes[2 * i + 1]) << 8); };
    switch (target) {
    case kgCOLOR_A1R5G5B5:
    case kgCOLOR_X1R5G5B5: // from 565: green loses its low bit
        // Only A1R5G5B5 gets here from 555, as X1R5G5B5 was copied above. Setting the top bit
        // makes every pixel opaque.
        if (!from565) {
            for (int i = 0; i < count; ++i)
                dest[i] = std::uint16_t(source(i) | 0x8000);
            return true;
        }
        for (int i = 0; i < count; ++i) {
            const unsigned p = source(i);
            // Blue stays in place while red and green move down one bit; the mask removes the
            // green bit that would land in blue. Full green 0x07E0 becomes 0x03F0, then 0x03E0,
            // and 0x83E0 with the top bit set.
            dest[i] = std::uint16_t((p & 0x001F) | ((p >> 1) & 0x7FE0) | 0x8000);
        }
        return true;
    case kgCOLOR_R5G6B5: // from 555: green gains a low bit (its top bit again)
        for (int i = 0; i < count; ++i) {
            const unsigned p = source(i);
            // Repeating the top green bit at the bottom keeps full green full: 0x03E0 gives 0x07C0
            // from the shift and 0x0020 from the repeated bit, together 0x07E0. Without it the
            // brightest green would fall one step short.
            dest[i] = std::uint16_t((p & 0x001F) | ((p & 0x7FE0) << 1) | ((p >> 4) & 0x0020));
        }
        return true;
    case kgCOLOR_A4R4G4B4:
    case kgCOLOR_X4R4G4B4:
        for (int i = 0; i < count; ++i) {
            const unsigned p = source(i);
            // Each colour keeps its top four bits and alpha is set to full. Red and green sit one
            // bit lower in 555, hence the smaller shifts. Mid grey is 0x8410 in 565 and 0x4210 in
            // 555, and both become 0xF888.
            dest[i] = from565 ? std::uint16_t(((p >> 4) & 0x0F00) | ((p >> 3) & 0x00F0) | ((p >> 1) & 0x000F) | 0xF000)
                              : std::uint16_t(((p >> 3) & 0x0F00) | ((p >> 2) & 0x00F0) | ((p >> 1) & 0x000F) | 0xF000);
        }
        return true;
    default: return false;
    }
}

HRESULT kvTextureRenderer::DoRenderSample(IMediaSample* sample)
{
    // The time-out of zero only tests the event, so the streaming thread is never held up by a
    // slow main thread.
    if (WaitForSingleObject(m_hLockEvent, 0) != WAIT_OBJECT_0)
        return S_OK; // the main thread holds the previous frame: dropped
    if (!sample || !m_pTiles)
        return E_POINTER;
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || !data)
        return E_FAIL;
    // The whole frame must be there, because the copy starts with the last row of the sample.
    if (sample->GetActualDataLength() < long(m_Stride) * m_VideoHeight)
        return E_FAIL;
    // Reset only after the sample has passed its checks: a refused sample leaves the event set, so
    // the next one can still be written. From here on frames are dropped until ReleaseFrame.
    ResetEvent(m_hLockEvent);
    // Each tile's part of the frame, converted straight into the tile. Rows
    // arrive bottom-up: video row y is row (height - y - 1) of the sample.
    for (int row = 0; row < m_Rows && !m_Open.empty(); ++row) {
        for (int column = 0; column < m_Columns; ++column) {
            const TilePixels& tile = m_Open[std::size_t(row * m_Columns + column)];
            // A tile that could not be locked is passed over; CloseTiles later reports the frame
            // as incomplete.
            if (!tile.m_pBits)
                continue;
            const int width = HeldWidth(column), height = HeldHeight(row);
            for (int y = 0; y < height; ++y) {
                const std::size_t videoRow = std::size_t(row) * std::size_t(m_TileHeight) + std::size_t(y);
                const BYTE* source = data + std::size_t(m_Stride) * (std::size_t(m_VideoHeight) - 1 - videoRow) +
                                     std::size_t(column) * std::size_t(m_TileWidth) * 2;
                auto* dest = reinterpret_cast<std::uint16_t*>(tile.m_pBits + std::size_t(y) * tile.m_Pitch);
                ConvertRow(m_SourceSubtype, m_TargetColorType, source, dest, width);
            }
        }
    }
    // Set last, since the main thread unlocks the tiles once it sees this event and their pixel
    // pointers are no longer valid after that.
    SetEvent(m_hFrameEvent);
    return S_OK;
}

// Call once for each frame, after the frame event; the tiles stay unlocked for drawing until
// ReleaseFrame locks them again.
bool kvTextureRenderer::UploadFrame() { return m_pTiles && CloseTiles(); }

kgTextureID* kvTextureRenderer::GetTileTexture(int column, int row)
{
    if (column < 0 || row < 0 || column >= m_Columns || row >= m_Rows)
        return nullptr;
    return GetTextureByIndex(column + row * m_Columns);
}

// The renderer keeps ownership of the texture. The pointer is good only until the next
// SetMediaType or the renderer's destruction, as both delete the tile array.
kgTextureID* kvTextureRenderer::GetTextureByIndex(int index)
{
    if (!m_pTiles || index < 0 || index >= m_Columns * m_Rows)
        return nullptr;
    return &m_pTiles[index];
}

int kvTextureRenderer::GetTileCount(int* columns, int* rows)
{
    if (columns)
        *columns = m_Columns;
    if (rows)
        *rows = m_Rows;
    return m_Columns * m_Rows;
}

// Position and size are in video pixels and cover only the part of the tile that holds picture,
// which can be smaller than its texture. For a video 640 wide in tiles of 256, column 2 starts at
// 512 and is 128 wide.
bool kvTextureRenderer::GetTileRect(int column, int row, float* x, float* y, float* width, float* height)
{
    if (column < 0 || row < 0 || column >= m_Columns || row >= m_Rows)
        return false;
    if (x)
        *x = float(column * m_TileWidth);
    if (y)
        *y = float(row * m_TileHeight);
    if (width)
        *width = float(HeldWidth(column));
    if (height)
        *height = float(HeldHeight(row));
    return true;
}

// ---------------------------------------------------------------------------

kvBackBufferRenderer::kvBackBufferRenderer(LPUNKNOWN outer, HRESULT* result)
    : kvVideoRenderer(CLSID_kvBackBufferRenderer, outer, result)
{
    m_Type = 3;
    // The back buffer's colour type decides which subtype is accepted. Without an engine the size
    // stays 0 by 0, so nothing is staged and UploadFrame returns false.
    if (g_pEngineDx8) {
        m_TargetColorType = g_pEngineDx8->GetBackBufferColorType();
        const D3DSURFACE_DESC& desc = g_pEngineDx8->GetBackBufferDesc();
        SetBackBufferSize(int(desc.Width), int(desc.Height));
    }
}

// The copy rectangle is worked out in SetMediaType, so a new size moves the picture only after the
// next call there, while GetTileRect reports it at once.
void kvBackBufferRenderer::SetBackBufferSize(int width, int height)
{
    m_BackWidth = width;
    m_BackHeight = height;
}

namespace {

// Bytes per pixel of the subtype this target colour type takes, 0 for none.
int AcceptedBytes(std::int32_t target, const GUID& subtype)
{
    // Frames reach the back buffer by plain memory copies, so each target takes only the subtype
    // whose pixels have the same layout.
    switch (target) {
    case kgCOLOR_R5G6B5: return IsEqualGUID(subtype, MEDIASUBTYPE_RGB565) ? 2 : 0;
    case kgCOLOR_A1R5G5B5:
    case kgCOLOR_X1R5G5B5: return IsEqualGUID(subtype, MEDIASUBTYPE_RGB555) ? 2 : 0;
    case kgCOLOR_R8G8B8: return IsEqualGUID(subtype, MEDIASUBTYPE_RGB24) ? 3 : 0;
    case kgCOLOR_A8R8G8B8:
    case kgCOLOR_X8R8G8B8: return IsEqualGUID(subtype, MEDIASUBTYPE_RGB32) ? 4 : 0;
    default: return 0;
    }
}

// Centres a video side against the back buffer's: destination, source
// offset and copied length.
void Centre(int video, int back, std::int32_t* dest, std::int32_t* source, std::int32_t* length)
{
    // A video of 640 against 800 lands at 80 and is copied whole. One of 1024 against 800 starts
    // at 0 and loses 112 pixels on each side.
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

// Needs no collecting pass: the target colour type is known beforehand, so the first matching type
// is accepted.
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
    // Each axis is handled separately, so a video can be cropped in width and still be centred in
    // height.
    Centre(m_VideoWidth, m_BackWidth, &m_DestX, &m_SourceX, &m_CopyWidth);
    Centre(m_VideoHeight, m_BackHeight, &m_DestY, &m_SourceY, &m_CopyHeight);
    // Sized for the visible part only, with no padding between rows, so its row length differs
    // from both the sample's stride and the surface's pitch.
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
    // From here until ReleaseFrame the staging buffer belongs to this one frame, and later samples
    // are dropped.
    ResetEvent(m_hLockEvent);
    // Rows arrive bottom-up: the top copied row is row (height - source y - 1).
    const std::size_t rowBytes = std::size_t(m_CopyWidth) * std::size_t(m_BytesPerPixel);
    // With 560 video rows and a back buffer of 480, the source offset is 40 and copying starts at
    // sample row 519. Stepping back one stride at a time turns the picture the right way up.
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

// Copies the staged frame without changing it, so calling it again for the same frame puts the
// same picture into the back buffer again.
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
    // The surface's present size is checked, not the one stored at construction, so a smaller back
    // buffer gives false instead of a write past its end.
    bool ok = int(desc.Width) >= m_DestX + m_CopyWidth && int(desc.Height) >= m_DestY + m_CopyHeight &&
              SUCCEEDED(surface->LockRect(&locked, nullptr, 0));
    if (ok) {
        const std::size_t rowBytes = std::size_t(m_CopyWidth) * std::size_t(m_BytesPerPixel);
        auto* dest = static_cast<std::uint8_t*>(locked.pBits) + std::size_t(m_DestY) * std::size_t(locked.Pitch) +
                     std::size_t(m_DestX) * std::size_t(m_BytesPerPixel);
        const std::uint8_t* source = m_Staging.data();
        for (int y = 0; y < m_CopyHeight; ++y) {
            std::memcpy(dest, source, rowBytes);
            // The pitch is the surface's own and may be longer than the copied row, so the two
            // pointers advance by different amounts.
            dest += locked.Pitch;
            source += rowBytes;
        }
        surface->UnlockRect();
    }
    // GetBackBuffer added a reference, which must be given back whether or not the copy took
    // place.
    surface->Release();
    return ok;
}

// The back buffer counts as a single tile, though no texture stands behind it.
int kvBackBufferRenderer::GetTileCount(int* columns, int* rows)
{
    if (columns)
        *columns = 1;
    if (rows)
        *rows = 1;
    return 1;
}

// Ignores the column and row and gives the whole back buffer, not the smaller area a centred video
// covers.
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
