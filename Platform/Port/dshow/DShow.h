// DirectShow as the engine uses it: a filter graph that opens one movie file,
// decodes its video (and plays its sound) on a streaming thread of its own,
// with media control, events and position, and the base video renderer the
// engine's own renderers derive from. Decoding rests on FFmpeg; the sound goes
// out through the port's DirectSound.
//
// The graph is reduced to what the engine builds: one source filter, one
// renderer connected to the source's video, the source's audio rendered to
// the default sound output. Pins are not modelled; ConnectVideo and
// RenderAudio stand for connecting the first pins and rendering the upstream
// audio pin.
#pragma once
#include <atomic>
#include <cstdint>

#include "Port/com/Com.h"
#include "Port/win32/Win32Message.h"

namespace port {

using REFERENCE_TIME = long long; // 100-nanosecond units
using LPCWSTR = const WCHAR*;
using OAHWND = HWND;
using OAEVENT = LONG_PTR;
using REFTIME = double; // seconds

constexpr HRESULT VFW_E_INVALIDMEDIATYPE = static_cast<HRESULT>(0x80040200u);
constexpr HRESULT VFW_E_NO_ACCEPTABLE_TYPES = static_cast<HRESULT>(0x80040207u);
constexpr HRESULT VFW_E_NOT_FOUND = static_cast<HRESULT>(0x80040216u);
constexpr HRESULT VFW_E_CANNOT_CONNECT = static_cast<HRESULT>(0x80040217u);
constexpr HRESULT VFW_E_NOT_CONNECTED = static_cast<HRESULT>(0x80040209u);
constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = static_cast<HRESULT>(0x80040265u);
constexpr HRESULT VFW_E_NO_AUDIO_HARDWARE = static_cast<HRESULT>(0x80040256u);

// Event codes.
constexpr long EC_COMPLETE = 0x01;
constexpr long EC_ERRORABORT = 0x03;

// Media types, subtypes and the format type (documented values).
constexpr GUID MEDIATYPE_Video = {0x73646976, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr GUID MEDIATYPE_Audio = {0x73647561, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr GUID FORMAT_VideoInfo = {0x05589F80, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
constexpr GUID MEDIASUBTYPE_RGB565 = {0xE436EB7B, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr GUID MEDIASUBTYPE_RGB555 = {0xE436EB7C, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr GUID MEDIASUBTYPE_RGB24 = {0xE436EB7D, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr GUID MEDIASUBTYPE_RGB32 = {0xE436EB7E, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr GUID CLSID_FilterGraph = {0xE436EBB3, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

constexpr IID IID_IGraphBuilder = {0x56A868A9, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IMediaControl = {0x56A868B1, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IMediaEventEx = {0x56A868C0, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IMediaPosition = {0x56A868B2, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr IID IID_IBaseFilter = {0x56A86895, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // positive: rows bottom-up
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct VIDEOINFOHEADER {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate;
    DWORD dwBitErrorRate;
    REFERENCE_TIME AvgTimePerFrame; // 0 when unknown
    BITMAPINFOHEADER bmiHeader;
};

struct AM_MEDIA_TYPE {
    GUID majortype;
    GUID subtype;
    BOOL bFixedSizeSamples;
    BOOL bTemporalCompression;
    ULONG lSampleSize;
    GUID formattype;
    IUnknown* pUnk;
    ULONG cbFormat;
    BYTE* pbFormat;
};

// One decoded frame handed to a renderer: bottom-up rows of the connected
// format, each row bytes-per-pixel x width bytes rounded up to 4.
struct IMediaSample {
    virtual HRESULT GetPointer(BYTE** buffer) = 0;
    virtual long GetActualDataLength() = 0;

protected:
    ~IMediaSample() = default;
};

struct IBaseFilter : IUnknown {};

// The base video renderer: the graph offers the decoder's formats to
// CheckMediaType (RGB32, RGB24, RGB565, RGB555 in that order, then once more
// in the same order when the first round found none), calls SetMediaType with
// the one accepted and DoRenderSample for each frame on its streaming thread.
// Created with no reference; the graph holds one from AddFilter to
// RemoveFilter (or its own end), so the last Release frees the renderer.
class CBaseVideoRenderer : public IBaseFilter {
public:
    CBaseVideoRenderer(REFCLSID clsid, LPUNKNOWN outer, HRESULT* result);
    virtual ~CBaseVideoRenderer() = default;
    CBaseVideoRenderer(const CBaseVideoRenderer&) = delete;
    CBaseVideoRenderer& operator=(const CBaseVideoRenderer&) = delete;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    virtual HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT SetMediaType(const AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT DoRenderSample(IMediaSample* sample) = 0;

    const CLSID& GetClassId() const { return m_ClassId; }

private:
    std::atomic<ULONG> m_Refs{0};
    CLSID m_ClassId;
};

struct IGraphBuilder : IUnknown {
    // Opens the file (container and streams); the source filter is returned
    // with a reference. VFW_E_NOT_FOUND for a missing file,
    // VFW_E_UNSUPPORTED_STREAM for a file with neither video nor sound.
    virtual HRESULT AddSourceFilter(LPCWSTR file, LPCWSTR name, IBaseFilter** filter) = 0;
    virtual HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) = 0;
    virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
    // Connects the source's video to a renderer added before (format offers
    // as told at CBaseVideoRenderer). VFW_E_NOT_CONNECTED without a video
    // stream, VFW_E_NO_ACCEPTABLE_TYPES when the renderer refuses every format.
    virtual HRESULT ConnectVideo(IBaseFilter* source, IBaseFilter* renderer) = 0;
    // Renders the source's sound to the default output; S_FALSE when the file
    // has none or no sound device is there (the movie then plays silent).
    virtual HRESULT RenderAudio(IBaseFilter* source) = 0;
    // Whether the source has a sound stream (the upstream "auds" pin).
    virtual bool HasAudio(IBaseFilter* source) = 0;
    // Playing in the graph's own window is not offered: E_NOTIMPL.
    virtual HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) = 0;
};

struct IMediaControl : IUnknown {
    virtual HRESULT Run() = 0;
    virtual HRESULT Stop() = 0;
};

struct IMediaEventEx : IUnknown {
    // E_ABORT when no event is queued within the time-out (milliseconds; a
    // negative one waits for ever).
    virtual HRESULT GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long timeout) = 0;
    virtual HRESULT FreeEventParams(long code, LONG_PTR param1, LONG_PTR param2) = 0;
    // Each queued event posts the message (wParam 0, lParam = instance data)
    // to the window; a null window posts nothing.
    virtual HRESULT SetNotifyWindow(OAHWND window, long message, LONG_PTR instance) = 0;
};

struct IMediaPosition : IUnknown {
    virtual HRESULT get_Duration(REFTIME* length) = 0;
    virtual HRESULT put_CurrentPosition(REFTIME time) = 0;
    virtual HRESULT get_CurrentPosition(REFTIME* time) = 0;
};

// A new filter graph (what CoCreateInstance(CLSID_FilterGraph, ...) gives on
// Windows), with one reference, asked for iid.
HRESULT CreateFilterGraph(REFIID iid, void** object);

// Whether streaming threads wait for each frame's time (the default). Off,
// frames go out as fast as they decode: for tools and fuzzing, never the game.
void SetVideoPacing(bool paced);

// A clock of the caller's for the pacing of every graph (tests), in place
// of the steady clock: a frame comes due only once AdvanceVideoClock has
// moved the clock to its time, and AdvanceVideoClock returns only when every
// running graph has handed over the frames then due and waits for a later
// one (or has ended), so what a video shows depends on the clock alone, not
// on how fast the machine runs. Off by default.
void UseVideoClock(bool own);
void AdvanceVideoClock(double seconds);

} // namespace port
