// The engine's own video renderers: the filter graph's streaming thread hands
// them each decoded frame; the main thread waits for a frame and releases it
// through two manual-reset events ("EventFrame": a frame is ready,
// "EventLock": the renderer may write). A frame that arrives while the main
// thread still holds the previous one is dropped.
//
// The back-buffer renderer cannot reach the back buffer from the streaming
// thread (the OpenGL context belongs to the main thread), so it crops the
// frame into a buffer of its own there and copies it into the back buffer on
// the main thread (UploadFrame, called when the frame event is seen).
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
    // Lets the renderer write the next frame.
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
