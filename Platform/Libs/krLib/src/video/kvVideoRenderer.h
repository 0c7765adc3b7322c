// The engine's own video renderers: the filter graph's streaming thread hands
// them each decoded frame; the main thread waits for a frame and releases it
// through two manual-reset events ("EventFrame": a frame is ready,
// "EventLock": the renderer may write). A frame that arrives while the main
// thread still holds the previous one is dropped.
//
// Neither renderer calls into the device from the streaming thread (the
// OpenGL context belongs to the main thread). The back-buffer renderer puts
// the cropped frame into a buffer of its own there and copies it into the
// back buffer on the main thread (UploadFrame, called when the frame event
// is seen). The texture renderer converts the frame once, straight into its
// tile textures' pixels: the main thread locks the tiles before it lets the
// renderer write (ReleaseFrame) and unlocks them, which hands the pixels to
// the device, when the frame event is seen.
#pragma once
#include <cstdint>
#include <vector>

#include "Port/dshow/DShow.h"

class kgTextureID;

// {71771540-2017-11CF-AE26-0020AFD79767}
constexpr port::CLSID CLSID_kvTextureRenderer = {
    0x71771540, 0x2017, 0x11CF, {0xAE, 0x26, 0x00, 0x20, 0xAF, 0xD7, 0x97, 0x67}};
// {71771540-2017-11CF-AE26-0020AFD79768}
constexpr port::CLSID CLSID_kvBackBufferRenderer = {
    0x71771540, 0x2017, 0x11CF, {0xAE, 0x26, 0x00, 0x20, 0xAF, 0xD7, 0x97, 0x68}};

class kvVideoRenderer : public port::CBaseVideoRenderer {
public:
    kvVideoRenderer(port::REFCLSID clsid, port::LPUNKNOWN outer, port::HRESULT* result);
    ~kvVideoRenderer() override;

    // True when a frame has been written within the time-out (milliseconds).
    bool WaitForFrame(std::uint32_t milliseconds);
    // Lets the renderer write the next frame (after readying what it writes
    // into).
    void ReleaseFrame();
    // Main-thread half of a frame: after the frame event, puts the frame where
    // it belongs. False when it could not.
    virtual bool UploadFrame() { return true; }

    virtual kgTextureID* GetTileTexture(int column, int row);
    virtual kgTextureID* GetTextureByIndex(int index);
    virtual int GetTileCount(int* columns, int* rows);
    virtual bool GetTileRect(int column, int row, float* x, float* y, float* width, float* height);

    std::int32_t GetType() const { return m_Type; }
    std::int32_t GetVideoWidth() const { return m_VideoWidth; }
    std::int32_t GetVideoHeight() const { return m_VideoHeight; }
    std::int32_t GetStride() const { return m_Stride; }
    float GetFrameDuration() const { return m_FrameDuration; }
    std::int32_t GetTargetColorType() const { return m_TargetColorType; }
    void SetTargetColorType(std::int32_t type) { m_TargetColorType = type; }
    std::int32_t GetBytesPerPixel() const { return m_BytesPerPixel; }
    port::HANDLE GetFrameEvent() const { return m_hFrameEvent; }
    port::HANDLE GetLockEvent() const { return m_hLockEvent; }

protected:
    // Reads width, height, frame duration and stride of a video-info format;
    // false when the format is not one.
    bool ReadFormat(const port::AM_MEDIA_TYPE* type, int bytesPerPixel);
    // Main thread, before the renderer may write the next frame.
    virtual void PrepareNextFrame() {}

    std::int32_t m_Type = 0;
    std::int32_t m_Reserved = 0;
    std::int32_t m_VideoWidth = 0;
    std::int32_t m_VideoHeight = 0;
    std::int32_t m_Stride = 0;
    float m_FrameDuration = 0.0f;
    std::int32_t m_TargetColorType = 0;
    std::int32_t m_BytesPerPixel = 0;
    port::HANDLE m_hFrameEvent = nullptr;
    port::HANDLE m_hLockEvent = nullptr;
};

// Frames into a grid of power-of-two dynamic textures of a 16-bit colour type
// (tiles no larger than the device allows). The first connection attempt
// only collects the subtypes the decoder offers; ChooseFormat then picks one
// the textures can hold and the second attempt takes it.
class kvTextureRenderer : public kvVideoRenderer {
public:
    kvTextureRenderer(port::LPUNKNOWN outer, port::HRESULT* result);
    ~kvTextureRenderer() override;

    port::HRESULT CheckMediaType(const port::AM_MEDIA_TYPE* type) override;
    port::HRESULT SetMediaType(const port::AM_MEDIA_TYPE* type) override;
    port::HRESULT DoRenderSample(port::IMediaSample* sample) override;
    bool UploadFrame() override;
    // Picks the subtype and texture colour type from the offers collected;
    // none when no offered subtype fits a supported texture format.
    void ChooseFormat();

    kgTextureID* GetTileTexture(int column, int row) override;
    kgTextureID* GetTextureByIndex(int index) override;
    int GetTileCount(int* columns, int* rows) override;
    bool GetTileRect(int column, int row, float* x, float* y, float* width, float* height) override;

    // The device's limits the tiles and the format choice follow; taken from
    // the engine when the renderer is made. Supported: one bit per colour
    // type (1 << kgCOLOR_...).
    void SetTextureLimits(int maxWidth, int maxHeight, std::uint32_t supportedColorTypes);
    bool HasChosenFormat() const { return m_Chosen; }
    const port::GUID& GetChosenSubtype() const { return m_ChosenSubtype; }
    int GetOfferCount() const { return m_OfferCount; }
    int GetTileWidth() const { return m_TileWidth; }
    int GetTileHeight() const { return m_TileHeight; }

    // One row of 16-bit pixels from the source subtype into the target
    // colour type; the source need not be 16-bit aligned. False for a pair
    // that is not converted.
    static bool ConvertRow(const port::GUID& subtype, std::int32_t target, const void* source, std::uint16_t* dest,
                           int count);

protected:
    void PrepareNextFrame() override { OpenTiles(); }

private:
    void FreeTiles();
    // Main thread: locks every tile and notes where its pixels are, for the
    // streaming thread to write the next frame into; a tile that can't be
    // locked (or is too small) is left out.
    void OpenTiles();
    // Main thread: unlocks the tiles, which uploads what was written; false
    // when a tile was left out.
    bool CloseTiles();
    // Video pixels held by a tile column or row.
    int HeldWidth(int column) const;
    int HeldHeight(int row) const;

    static constexpr int kMaxOffers = 16;
    port::GUID m_Offered[kMaxOffers] = {};
    int m_OfferCount = 0;
    port::GUID m_ChosenSubtype = {};
    bool m_Chosen = false;
    port::GUID m_SourceSubtype = {};
    kgTextureID* m_pTiles = nullptr;
    int m_Columns = 0;
    int m_Rows = 0;
    int m_TileWidth = 0;
    int m_TileHeight = 0;
    int m_MaxTextureWidth = 256;
    int m_MaxTextureHeight = 256;
    std::uint32_t m_SupportedColorTypes = 0;
    // The locked tiles' pixels (null for a tile left out) and row pitches in
    // bytes, in tile order; written by the streaming thread between the two
    // events.
    struct TilePixels {
        std::uint8_t* m_pBits = nullptr;
        std::size_t m_Pitch = 0;
    };
    std::vector<TilePixels> m_Open;
};

class kvBackBufferRenderer : public kvVideoRenderer {
public:
    kvBackBufferRenderer(port::LPUNKNOWN outer, port::HRESULT* result);

    port::HRESULT CheckMediaType(const port::AM_MEDIA_TYPE* type) override;
    port::HRESULT SetMediaType(const port::AM_MEDIA_TYPE* type) override;
    port::HRESULT DoRenderSample(port::IMediaSample* sample) override;
    bool UploadFrame() override;

    int GetTileCount(int* columns, int* rows) override;
    bool GetTileRect(int column, int row, float* x, float* y, float* width, float* height) override;

    std::int32_t GetDestX() const { return m_DestX; }
    std::int32_t GetDestY() const { return m_DestY; }
    std::int32_t GetSourceX() const { return m_SourceX; }
    std::int32_t GetSourceY() const { return m_SourceY; }
    std::int32_t GetCopyWidth() const { return m_CopyWidth; }
    std::int32_t GetCopyHeight() const { return m_CopyHeight; }
    // The back buffer's size the frames are placed against; taken from the
    // engine when the renderer is made.
    void SetBackBufferSize(int width, int height);

private:
    std::int32_t m_DestX = 0;
    std::int32_t m_DestY = 0;
    std::int32_t m_SourceX = 0;
    std::int32_t m_SourceY = 0;
    std::int32_t m_CopyWidth = 0;
    std::int32_t m_CopyHeight = 0;
    int m_BackWidth = 0;
    int m_BackHeight = 0;
    // The cropped frame, rows top-down, written by the streaming thread
    // between the two events.
    std::vector<std::uint8_t> m_Staging;
};
