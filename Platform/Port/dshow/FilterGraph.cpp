// The filter graph on FFmpeg: the source filter is an opened container, the
// connection opens the video decoder and a scaler to the renderer's format,
// Run starts the streaming thread that reads, decodes, paces frames on the
// steady clock and hands them to the renderer, and sends the sound to a
// DirectSound streaming buffer.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/imgutils.h>
}

#include "Port/dshow/DShow.h"
#include "Port/dshow/FFmpegLibrary.h"
#include "Port/dshow/VideoSound.h"
#include "Port/fs/PortPath.h"

namespace port {

namespace {

// The FFmpeg functions of a graph whose source opened (SourceFilter::Open
// checks that they are there).
const dshow::FFmpegFunctions& GraphAv() { return *dshow::FFmpeg(); }

} // namespace

// The outer object is ignored, so a renderer cannot be aggregated. The count stays at 0 until
// AddFilter or another holder calls AddRef.
CBaseVideoRenderer::CBaseVideoRenderer(REFCLSID clsid, LPUNKNOWN, HRESULT* result) : m_ClassId(clsid)
{
    if (result)
        *result = S_OK;
}

HRESULT CBaseVideoRenderer::QueryInterface(REFIID riid, void** object)
{
    return com::AnswerQuery(static_cast<IBaseFilter*>(this), riid, IID_IBaseFilter, object);
}
ULONG CBaseVideoRenderer::AddRef() { return m_Refs.fetch_add(1) + 1; }
ULONG CBaseVideoRenderer::Release()
{
    // fetch_sub gives the count before the subtraction, so the holder that takes it from 1 to 0
    // deletes the object. The result is kept in a local because the members are gone by the
    // return.
    ULONG left = m_Refs.fetch_sub(1) - 1;
    if (left == 0)
        delete this;
    return left;
}

namespace {

// Read by every streaming thread at each frame, so a change takes effect from the next wait of
// each running graph.
std::atomic<bool> g_Paced{true};

// A streaming thread as the caller's clock sees it.
struct ClockedStream {
    // Busy means the thread is reading, decoding or rendering and AdvanceVideoClock has to wait
    // for it; Waiting means it is blocked until due; Done means no thread is at work, so the
    // stream holds nobody up.
    enum State { Busy, Waiting, Done };
    State state = Done;
    double due = 0; // the clock time it waits for, when Waiting
};

// The caller's clock (UseVideoClock) and the streams it paces, under its
// mutex: streams wait on moved, AdvanceVideoClock waits on settled.
struct VideoClock {
    // Guards now, the list and the state and due of each listed stream.
    std::mutex mutex;
    std::condition_variable moved;
    std::condition_variable settled;
    // Atomic because WaitUntil tests it before taking the mutex.
    std::atomic<bool> own{false};
    double now = 0;
    // Pointers into the graphs, not owned: Run adds a graph's entry once and the graph's
    // destructor takes it out.
    std::vector<ClockedStream*> streams;
};

// Clock times closer than this are the same: a frame time added up turn by
// turn never quite meets the frame's own time stamp.
constexpr double kClockSlack = 1e-4;

// One clock for all graphs, built on first use, which the language makes thread-safe for a local
// static.
VideoClock& Clock()
{
    static VideoClock s_Clock;
    return s_Clock;
}

// Largest picture accepted from a file: a hostile header must not make the
// scaler allocate gigabytes.
constexpr int kMaxVideoSide = 4096;

// Null text gives an empty string. A surrogate pair is joined first: D83D DE00 becomes 0x10000 +
// (0x3D << 10) + 0x200 = 1F600, written as F0 9F 98 80. A surrogate without its partner is not
// rejected but takes the three-byte branch. Looking at text[1] stays in bounds, since the current
// character is not the terminator.
std::string WideToUtf8(LPCWSTR text)
{
    std::string out;
    for (; text && *text; ++text) {
        char32_t c = *text;
        if (c >= 0xD800 && c <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[1]) - 0xDC00);
            ++text;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The opened container and the indexes of the streams to play. The graph's streaming thread reads
// packets from m_pFormat, so whoever seeks in it or closes it must have stopped that thread.
class SourceFilter final : public com::Object<IBaseFilter> {
public:
    SourceFilter() : com::Object<IBaseFilter>(IID_IBaseFilter) {}
    ~SourceFilter() override
    {
        // The test also covers a failed Open: without an opened container there may be no FFmpeg
        // table for GraphAv to dereference.
        if (m_pFormat)
            GraphAv().avformat_close_input(&m_pFormat);
    }

    HRESULT Open(const std::string& path)
    {
        // Every FFmpeg object of a graph comes from an opened source: past
        // this check the functions are there.
        if (!dshow::FFmpeg())
            return VFW_E_NOT_FOUND;
        // This setting holds for the whole process, not just for this file.
        GraphAv().av_log_set_level(AV_LOG_QUIET);
        // Only a regular file is handed to FFmpeg: it would open a FIFO in
        // the video's place for reading and wait there for a writer, beyond
        // the reach of the program's quit.
        if (!fs::IsRegularFile(path))
            return VFW_E_NOT_FOUND;
        // On failure FFmpeg frees the context and nulls the pointer, so the destructor has nothing
        // left to close.
        if (GraphAv().avformat_open_input(&m_pFormat, path.c_str(), nullptr, nullptr) < 0)
            return VFW_E_NOT_FOUND;
        // Reads some packets ahead, because a container such as an MPEG program stream does not
        // describe its streams fully in a header. The packets read are kept and come out of
        // av_read_frame later.
        if (GraphAv().avformat_find_stream_info(m_pFormat, nullptr) < 0)
            return VFW_E_UNSUPPORTED_STREAM;
        // The two -1 arguments ask for no particular stream and no related one. A missing kind
        // gives a negative error code, which is why the indexes are tested with < 0 throughout.
        m_Video = GraphAv().av_find_best_stream(m_pFormat, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        m_Audio = GraphAv().av_find_best_stream(m_pFormat, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (m_Video < 0 && m_Audio < 0)
            return VFW_E_UNSUPPORTED_STREAM;
        return S_OK;
    }

    AVFormatContext* m_pFormat = nullptr;
    int m_Video = -1;
    int m_Audio = -1;
};

// Lives on the stack for one DoRenderSample call and points into the graph's m_Frame, which the
// next picture overwrites. A renderer must copy what it wants to keep.
class Sample final : public IMediaSample {
public:
    HRESULT GetPointer(BYTE** buffer) override
    {
        if (!buffer)
            return E_POINTER;
        *buffer = m_pData;
        return S_OK;
    }
    long GetActualDataLength() override { return m_Length; }

    BYTE* m_pData = nullptr;
    long m_Length = 0;
};

// One format on offer. The size sets the bit count and the row length told to the renderer, the
// pixel format what the scaler writes, so the two must describe the same layout. RGB555 takes 2
// bytes and is announced as 16 bits.
struct Offer {
    const GUID* subtype;
    int bytesPerPixel;
    AVPixelFormat format;
};
// DIB byte orders: RGB32 is B, G, R, X in memory, RGB24 B, G, R; the 16-bit
// ones are little-endian words.
const Offer kOffers[] = {
    {&MEDIASUBTYPE_RGB32, 4, AV_PIX_FMT_BGR0},
    {&MEDIASUBTYPE_RGB24, 3, AV_PIX_FMT_BGR24},
    {&MEDIASUBTYPE_RGB565, 2, AV_PIX_FMT_RGB565LE},
    {&MEDIASUBTYPE_RGB555, 2, AV_PIX_FMT_RGB555LE},
};

// Calls come in this order: AddSourceFilter, AddFilter, then ConnectVideo and RenderAudio, then
// Run. Run starts Stream on m_Thread, which from then on uses the container, the decoders,
// m_pDecoded and m_Frame without a lock. RemoveFilter, put_CurrentPosition and the destructor
// therefore join the thread before they touch any of these; a new method that changes them must do
// the same.
class FilterGraph final : public IGraphBuilder, public IMediaControl, public IMediaEventEx, public IMediaPosition {
public:
    FilterGraph() = default;
    ~FilterGraph()
    {
        // Must come first: the thread uses everything released below.
        StopThread();
        {
            VideoClock& clock = Clock();
            std::lock_guard<std::mutex> lock(clock.mutex);
            // Without this AdvanceVideoClock would follow a pointer into a deleted graph.
            clock.streams.erase(std::remove(clock.streams.begin(), clock.streams.end(), &m_Clocked),
                                clock.streams.end());
        }
        if (m_pRenderer)
            m_pRenderer->Release();
        if (m_pSource)
            m_pSource->Release();
        CloseDecoders();
    }
    FilterGraph(const FilterGraph&) = delete;
    FilterGraph& operator=(const FilterGraph&) = delete;

    // IUnknown, shared by the four interfaces.
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // IUnknown is answered with the IGraphBuilder base whichever interface is asked, since COM
        // compares objects by that pointer. Each interface is a separate base with its own
        // address, hence the explicit casts.
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IGraphBuilder))
            *object = static_cast<IGraphBuilder*>(this);
        else if (IsEqualGUID(riid, IID_IMediaControl))
            *object = static_cast<IMediaControl*>(this);
        else if (IsEqualGUID(riid, IID_IMediaEventEx))
            *object = static_cast<IMediaEventEx*>(this);
        else if (IsEqualGUID(riid, IID_IMediaPosition))
            *object = static_cast<IMediaPosition*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return m_Refs.fetch_add(1) + 1; }
    ULONG Release() override
    {
        ULONG left = m_Refs.fetch_sub(1) - 1;
        if (left == 0)
            delete this;
        return left;
    }

    // IGraphBuilder.
    HRESULT AddSourceFilter(LPCWSTR file, LPCWSTR, IBaseFilter** filter) override
    {
        if (!file || !filter)
            return E_POINTER;
        *filter = nullptr;
        // A graph takes one source; RemoveFilter makes room for another.
        if (m_pSource)
            return E_UNEXPECTED;
        std::string path = fs::Resolve(WideToUtf8(file));
        auto* source = new SourceFilter();
        HRESULT hr = source->Open(path);
        if (FAILED(hr)) {
            source->Release();
            return hr;
        }
        // The graph keeps the reference the source was created with; the one added next belongs to
        // the caller.
        m_pSource = source;
        source->AddRef();
        *filter = source;
        return S_OK;
    }
    HRESULT AddFilter(IBaseFilter* filter, LPCWSTR) override
    {
        // The cast gives null for a null filter as well as for one that is not a
        // CBaseVideoRenderer, so both are refused here.
        auto* renderer = dynamic_cast<CBaseVideoRenderer*>(filter);
        if (!renderer)
            return E_INVALIDARG;
        if (m_pRenderer)
            return E_UNEXPECTED;
        renderer->AddRef();
        m_pRenderer = renderer;
        return S_OK;
    }
    HRESULT RemoveFilter(IBaseFilter* filter) override
    {
        if (!filter || (filter != m_pRenderer && filter != m_pSource))
            return VFW_E_NOT_FOUND;
        // The thread may be inside DoRenderSample or av_read_frame, so it is joined before the
        // filter goes.
        StopThread();
        if (filter == m_pRenderer) {
            // Without a renderer the negotiated format means nothing, so the video decoder goes
            // too, and a new renderer needs a new ConnectVideo. The sound stays connected.
            CloseVideo();
            m_pRenderer = nullptr;
        } else {
            CloseDecoders();
            m_pSource = nullptr;
        }
        // Drops the graph's reference last, as this may delete the filter.
        filter->Release();
        return S_OK;
    }
    HRESULT ConnectVideo(IBaseFilter* source, IBaseFilter* renderer) override
    {
        if (!source || source != m_pSource || !renderer || renderer != m_pRenderer)
            return E_INVALIDARG;
        // An existing connection counts as success and its format is not negotiated again.
        if (m_pVideo)
            return S_OK;
        if (m_pSource->m_Video < 0)
            return VFW_E_NOT_CONNECTED;
        AVStream* stream = m_pSource->m_pFormat->streams[m_pSource->m_Video];
        const AVCodecParameters* par = stream->codecpar;
        // Besides limiting memory, the bound keeps the int arithmetic for row and picture sizes
        // from overflowing: 4096 x 4096 at 4 bytes is 67108864.
        if (par->width <= 0 || par->height <= 0 || par->width > kMaxVideoSide || par->height > kMaxVideoSide)
            return VFW_E_UNSUPPORTED_STREAM;
        const AVCodec* codec = GraphAv().avcodec_find_decoder(par->codec_id);
        if (!codec)
            return VFW_E_UNSUPPORTED_STREAM;
        m_pVideo = GraphAv().avcodec_alloc_context3(codec);
        if (!m_pVideo || GraphAv().avcodec_parameters_to_context(m_pVideo, par) < 0) {
            CloseVideo();
            return E_OUTOFMEMORY;
        }
        m_pVideo->thread_count = 1;
        if (GraphAv().avcodec_open2(m_pVideo, codec, nullptr) < 0) {
            CloseVideo();
            return VFW_E_UNSUPPORTED_STREAM;
        }
        m_Width = par->width;
        m_Height = par->height;
        AVRational rate = GraphAv().av_guess_frame_rate(m_pSource->m_pFormat, stream, nullptr);
        // At 25 frames a second this is 10000000 x 1 / 25 = 400000 units; at 30000/1001 it is
        // 333666, the fraction cut off. An unknown rate gives 0.
        REFERENCE_TIME perFrame = rate.num > 0 && rate.den > 0 ? REFERENCE_TIME(10000000.0 * rate.den / rate.num) : 0;
        // How long Stream holds the last picture: 0.04 for 25 frames a second, at most 1 second
        // for very slow streams.
        m_FrameSeconds = std::min(1.0, double(perFrame) / 10000000.0);

        // The renderer sees each format in turn; a refusal of all is asked
        // once more (a renderer may choose after seeing the offers).
        const Offer* chosen = nullptr;
        for (int round = 0; round < 2 && !chosen; ++round) {
            for (const Offer& offer : kOffers) {
                // Each offer overwrites m_Type and m_Info, so the pointers a renderer gets in
                // CheckMediaType do not outlast the call with the same contents.
                FillType(offer, perFrame);
                if (SUCCEEDED(m_pRenderer->CheckMediaType(&m_Type))) {
                    chosen = &offer;
                    break;
                }
            }
        }
        if (!chosen) {
            CloseVideo();
            return VFW_E_NO_ACCEPTABLE_TYPES;
        }
        FillType(*chosen, perFrame);
        HRESULT hr = m_pRenderer->SetMediaType(&m_Type);
        if (FAILED(hr)) {
            CloseVideo();
            return hr;
        }
        // Rounds a row up to a multiple of 4 bytes: 162 pixels of RGB24 take 486 bytes and get a
        // stride of 488. FillType uses the same formula for the size it announces, so the two must
        // change together.
        m_Stride = (chosen->bytesPerPixel * m_Width + 3) & ~3;
        m_Frame.assign(std::size_t(m_Stride) * std::size_t(m_Height), 0);
        m_OutFormat = chosen->format;
        m_pDecoded = GraphAv().av_frame_alloc();
        return m_pDecoded ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT RenderAudio(IBaseFilter* source) override
    {
        if (!source || source != m_pSource)
            return E_INVALIDARG;
        if (m_pAudio || m_pSource->m_Audio < 0)
            return S_FALSE;
        const AVCodecParameters* par = m_pSource->m_pFormat->streams[m_pSource->m_Audio]->codecpar;
        const AVCodec* codec = GraphAv().avcodec_find_decoder(par->codec_id);
        if (!codec)
            return S_FALSE;
        m_pAudio = GraphAv().avcodec_alloc_context3(codec);
        // The comma expression sets the thread count after the stream's parameters are copied in
        // and before the codec opens, the last moment at which it counts.
        if (!m_pAudio || GraphAv().avcodec_parameters_to_context(m_pAudio, par) < 0 ||
            (m_pAudio->thread_count = 1, GraphAv().avcodec_open2(m_pAudio, codec, nullptr) < 0)) {
            CloseAudio();
            return S_FALSE;
        }
        AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
        AVChannelLayout in{};
        // A stream that states no channel count is taken as mono. The copied layout may own
        // memory, so it is released once the resampler has been set up with it.
        if (m_pAudio->ch_layout.nb_channels > 0)
            GraphAv().av_channel_layout_copy(&in, &m_pAudio->ch_layout);
        else
            GraphAv().av_channel_layout_default(&in, 1);
        // Whatever the file holds, the sound buffer gets interleaved 16-bit stereo at
        // kVideoSoundRate.
        int ok = GraphAv().swr_alloc_set_opts2(&m_pResampler, &out, AV_SAMPLE_FMT_S16, dshow::kVideoSoundRate, &in,
                                               m_pAudio->sample_fmt, m_pAudio->sample_rate, 0, nullptr);
        GraphAv().av_channel_layout_uninit(&in);
        if (ok < 0 || !m_pResampler || GraphAv().swr_init(m_pResampler) < 0 || !m_Sound.Open()) {
            CloseAudio();
            return S_FALSE;
        }
        // Both decoders share this frame, which works because one thread runs them in turn.
        // ConnectVideo may have allocated it already.
        if (!m_pDecoded)
            m_pDecoded = GraphAv().av_frame_alloc();
        return m_pDecoded ? S_OK : S_FALSE;
    }
    bool HasAudio(IBaseFilter* source) override { return source && source == m_pSource && m_pSource->m_Audio >= 0; }
    HRESULT RenderFile(LPCWSTR, LPCWSTR) override { return E_NOTIMPL; }

    // IMediaControl.
    HRESULT Run() override
    {
        if (!m_pSource || (!m_pVideo && !m_pAudio))
            return VFW_E_NOT_CONNECTED;
        m_Running = true;
        // A thread that is still streaming is left alone. One that has run to its end is still
        // joinable and must be joined first, because assigning to a joinable std::thread ends the
        // program.
        if (m_Thread.joinable()) {
            if (!m_Finished)
                return S_OK;
            m_Thread.join();
        }
        // Both flags are reset before the thread exists, so it cannot see the stop of an earlier
        // run.
        m_Stop = false;
        m_Finished = false;
        {
            // Busy from here: the caller's clock waits for the first frame.
            VideoClock& clock = Clock();
            std::lock_guard<std::mutex> lock(clock.mutex);
            if (std::find(clock.streams.begin(), clock.streams.end(), &m_Clocked) == clock.streams.end())
                clock.streams.push_back(&m_Clocked);
            m_Clocked.state = ClockedStream::Busy;
            m_ClockStart = clock.now;
        }
        m_Thread = std::thread([this] { Stream(); });
        return S_OK;
    }
    HRESULT Stop() override
    {
        // Cleared here but not in StopThread, so that a seek, which also stops the thread, can
        // tell a playing movie from a stopped one. The position is kept and a later Run goes on
        // from there.
        m_Running = false;
        StopThread();
        return S_OK;
    }

    // IMediaEventEx.
    HRESULT GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long timeout) override
    {
        if (!code || !param1 || !param2)
            return E_POINTER;
        std::unique_lock<std::mutex> lock(m_EventMutex);
        // A time-out of 0 only polls. The predicate keeps a spurious wake-up from being taken for
        // an event.
        if (m_Events.empty() && timeout != 0) {
            auto ready = [this] { return !m_Events.empty(); };
            if (timeout < 0)
                m_EventArrived.wait(lock, ready);
            else
                m_EventArrived.wait_for(lock, std::chrono::milliseconds(timeout), ready);
        }
        if (m_Events.empty())
            return E_ABORT;
        *code = m_Events.front();
        *param1 = 0;
        *param2 = 0;
        m_Events.pop_front();
        return S_OK;
    }
    HRESULT FreeEventParams(long, LONG_PTR, LONG_PTR) override { return S_OK; }
    HRESULT SetNotifyWindow(OAHWND window, long message, LONG_PTR instance) override
    {
        // The lock PostEvent holds, so an event is posted with a window, message and instance that
        // belong together. Events queued earlier are not posted again.
        std::lock_guard<std::mutex> lock(m_EventMutex);
        m_NotifyWindow = window;
        m_NotifyMessage = UINT(message);
        m_NotifyInstance = instance;
        return S_OK;
    }

    // IMediaPosition.
    HRESULT get_Duration(REFTIME* length) override
    {
        // FFmpeg counts in microseconds, so 12500000 gives 12.5 seconds. An unknown duration is a
        // negative marker value and comes out as 0, like a missing source.
        if (!length)
            return E_POINTER;
        *length = m_pSource && m_pSource->m_pFormat->duration > 0
                      ? double(m_pSource->m_pFormat->duration) / AV_TIME_BASE
                      : 0.0;
        return S_OK;
    }
    HRESULT put_CurrentPosition(REFTIME time) override
    {
        if (!m_pSource)
            return VFW_E_NOT_CONNECTED;
        // Remembers whether to start again after the seek; StopThread leaves this flag as it is.
        bool running = m_Running;
        StopThread();
        // Negative times count as 0. Time 2.5 becomes 2500000, and in a file whose time stamps
        // start at 500000 the target is 3000000.
        int64_t ts = int64_t(std::max(0.0, time) * AV_TIME_BASE);
        if (m_pSource->m_pFormat->start_time != AV_NOPTS_VALUE)
            ts += m_pSource->m_pFormat->start_time;
        // With stream -1 the times are in AV_TIME_BASE units. The target is also the upper limit,
        // so the reader lands at or before it, where decoding can begin.
        GraphAv().avformat_seek_file(m_pSource->m_pFormat, -1, INT64_MIN, ts, ts, 0);
        // Drops pictures from before the seek and ends the drained state left by the end of the
        // file, in which a decoder takes no more packets.
        if (m_pVideo)
            GraphAv().avcodec_flush_buffers(m_pVideo);
        if (m_pAudio)
            GraphAv().avcodec_flush_buffers(m_pAudio);
        // The requested time, not that of the packet landed on. Pictures before it are then
        // already due in WaitUntil and pass through without a wait.
        m_Position = std::max(0.0, time);
        m_AtEnd = false;
        return running ? Run() : S_OK;
    }
    HRESULT get_CurrentPosition(REFTIME* time) override
    {
        if (!time)
            return E_POINTER;
        *time = m_Position;
        return S_OK;
    }

private:
    // Describes one offer in m_Type and m_Info. They are members because pbFormat points at m_Info
    // and must stay valid while the renderer looks at it.
    void FillType(const Offer& offer, REFERENCE_TIME perFrame)
    {
        m_Info = VIDEOINFOHEADER{};
        m_Info.AvgTimePerFrame = perFrame;
        m_Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        m_Info.bmiHeader.biWidth = m_Width;
        m_Info.bmiHeader.biHeight = m_Height;
        m_Info.bmiHeader.biPlanes = 1;
        m_Info.bmiHeader.biBitCount = WORD(offer.bytesPerPixel * 8);
        m_Info.bmiHeader.biSizeImage = DWORD(((offer.bytesPerPixel * m_Width + 3) & ~3) * m_Height);
        m_Type = AM_MEDIA_TYPE{};
        m_Type.majortype = MEDIATYPE_Video;
        m_Type.subtype = *offer.subtype;
        m_Type.bFixedSizeSamples = TRUE;
        m_Type.lSampleSize = m_Info.bmiHeader.biSizeImage;
        m_Type.formattype = FORMAT_VideoInfo;
        m_Type.cbFormat = sizeof(m_Info);
        m_Type.pbFormat = reinterpret_cast<BYTE*>(&m_Info);
    }

    // A graph whose source never opened holds no FFmpeg object (and may
    // have no FFmpeg to call).
    void CloseVideo()
    {
        if (m_pVideo)
            GraphAv().avcodec_free_context(&m_pVideo);
        if (m_pScaler)
            GraphAv().sws_freeContext(m_pScaler);
        // sws_freeContext takes the pointer by value, so it must be nulled by hand;
        // avcodec_free_context above nulls its own.
        m_pScaler = nullptr;
        m_Frame.clear();
    }
    void CloseAudio()
    {
        if (m_pAudio)
            GraphAv().avcodec_free_context(&m_pAudio);
        if (m_pResampler)
            GraphAv().swr_free(&m_pResampler);
        m_Sound.Close();
    }
    void CloseDecoders()
    {
        CloseVideo();
        CloseAudio();
        // Freed only here, since closing the video or the sound alone leaves the other decoder
        // using the frame.
        if (m_pDecoded)
            GraphAv().av_frame_free(&m_pDecoded);
    }

    // Ends the streaming thread wherever it waits and returns once it is gone. It must not run on
    // that thread itself, from DoRenderSample for instance, as a thread cannot join itself.
    void StopThread()
    {
        {
            // Setting the flag under the mutex closes the gap between the test and the sleep in
            // WaitUntil; otherwise the notification could fall in between and be lost.
            std::lock_guard<std::mutex> lock(m_WaitMutex);
            m_Stop = true;
        }
        m_Wake.notify_all();
        {
            // A stream waiting for the caller's clock sees the stop too.
            std::lock_guard<std::mutex> lock(Clock().mutex);
        }
        // Taking the clock's mutex just before has the same purpose: a stream that tested m_Stop
        // too early is really waiting by now and gets this notification.
        Clock().moved.notify_all();
        if (m_Thread.joinable())
            m_Thread.join();
        m_Sound.Pause();
    }

    void PostEvent(long code)
    {
        std::lock_guard<std::mutex> lock(m_EventMutex);
        // Queued before the message is posted, so a window that reacts at once finds the event in
        // GetEvent.
        m_Events.push_back(code);
        if (m_NotifyWindow)
            PostMessageA(m_NotifyWindow, m_NotifyMessage, 0, m_NotifyInstance);
        m_EventArrived.notify_all();
    }

    // Waits until the stream time t (seconds) is due; false when stopped.
    // One wait never exceeds a second, so broken time stamps cannot stall.
    bool WaitUntil(double t)
    {
        using Clock = std::chrono::steady_clock;
        if (!g_Paced)
            return !m_Stop;
        // Zero or negative for a picture that is already late, which then goes out at once.
        double ahead = std::min(1.0, t - m_Position);
        // Qualified because the alias above hides the function Clock.
        if (port::Clock().own)
            return WaitForCallersClock(t, ahead);
        std::unique_lock<std::mutex> lock(m_WaitMutex);
        // The due time is counted from the start of the run, not from the previous picture, so
        // rendering time does not add up. In a run started at position 10, a picture at 10.4 is
        // due 0.4 seconds after the start. A stamp 500 seconds ahead is cut to one second from now
        // by latest.
        if (ahead > 0) {
            auto due = m_StartClock +
                       std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(t - m_StartPosition));
            auto latest =
                Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(ahead));
            m_Wake.wait_until(lock, std::min(due, latest), [this] { return m_Stop.load(); });
        }
        return !m_Stop;
    }

    // WaitUntil on the caller's clock: the stream says what it waits for,
    // so that AdvanceVideoClock knows when it has settled.
    bool WaitForCallersClock(double t, double ahead)
    {
        VideoClock& clock = port::Clock();
        std::unique_lock<std::mutex> lock(clock.mutex);
        if (ahead > 0) {
            // The same reckoning on the caller's clock: started when the clock read 3.0 at
            // position 0, a picture at 0.04 is due at 3.04.
            m_Clocked.due = std::min(m_ClockStart + (t - m_StartPosition), clock.now + ahead);
            m_Clocked.state = ClockedStream::Waiting;
            clock.settled.notify_all();
            // Ends on a stop, when the caller's clock is switched off, or when the time has come.
            // The slack must match the one in AdvanceVideoClock, or a stream could count as due
            // there and go on sleeping here.
            clock.moved.wait(lock,
                             [&] { return m_Stop.load() || !clock.own || clock.now + kClockSlack >= m_Clocked.due; });
            m_Clocked.state = ClockedStream::Busy;
        }
        return !m_Stop;
    }

    double Seconds(const AVFrame* frame, const AVStream* stream) const
    {
        int64_t pts = frame->best_effort_timestamp;
        // A picture without a time stamp takes the current position and is shown without a wait.
        if (pts == AV_NOPTS_VALUE)
            return m_Position;
        // Time stamps need not begin at 0: with a time base of 1/90000, a start of 45000 and a
        // stamp of 48600, the picture lies at 3600 / 90000 = 0.04 seconds.
        int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        return std::max(0.0, double(pts - start) * av_q2d(stream->time_base));
    }

    // Hands on every picture the decoder has ready, which may be none or several for one packet.
    // False means the stream was stopped, and Stream then leaves its loop.
    bool DeliverVideo()
    {
        const AVStream* stream = m_pSource->m_pFormat->streams[m_pSource->m_Video];
        while (GraphAv().avcodec_receive_frame(m_pVideo, m_pDecoded) >= 0) {
            double t = Seconds(m_pDecoded, stream);
            bool go = WaitUntil(t);
            // Moves only forward, so early pictures after a seek do not pull the reported position
            // back.
            m_Position = std::max(m_Position.load(), t);
            // m_Frame and the renderer's format are fixed at connection, so a picture of another
            // size is dropped, though its time still counts.
            if (go && m_pDecoded->width == m_Width && m_pDecoded->height == m_Height) {
                // Builds the scaler at the first picture and again only if the decoder's pixel
                // format changes. Source and target have the same size, so only the colours are
                // converted.
                m_pScaler = GraphAv().sws_getCachedContext(m_pScaler, m_Width, m_Height,
                                                           AVPixelFormat(m_pDecoded->format), m_Width, m_Height,
                                                           m_OutFormat, SWS_POINT, nullptr, nullptr, nullptr);
                if (m_pScaler) {
                    // Bottom-up rows: start at the last row, negative stride.
                    uint8_t* dst[4] = {m_Frame.data() + std::size_t(m_Stride) * std::size_t(m_Height - 1), nullptr,
                                       nullptr, nullptr};
                    // With 100 rows of 488 bytes, the top row of the picture goes to byte 48312
                    // and the bottom row to byte 0.
                    int dstStride[4] = {-m_Stride, 0, 0, 0};
                    GraphAv().sws_scale(m_pScaler, m_pDecoded->data, m_pDecoded->linesize, 0, m_Height, dst, dstStride);
                    Sample sample;
                    sample.m_pData = m_Frame.data();
                    sample.m_Length = long(m_Frame.size());
                    m_pRenderer->DoRenderSample(&sample);
                }
            }
            GraphAv().av_frame_unref(m_pDecoded);
            if (!go)
                return false;
        }
        return true;
    }

    void DeliverAudio()
    {
        while (GraphAv().avcodec_receive_frame(m_pAudio, m_pDecoded) >= 0) {
            // An upper bound that includes samples the resampler still holds, so the buffer is
            // large enough for the call; the number really written is got. Each sample takes two
            // values, left and right.
            int room = GraphAv().swr_get_out_samples(m_pResampler, m_pDecoded->nb_samples);
            if (room > 0) {
                m_Pcm.resize(std::size_t(room) * 2);
                auto* out = reinterpret_cast<uint8_t*>(m_Pcm.data());
                int got = GraphAv().swr_convert(m_pResampler, &out, room,
                                                const_cast<const uint8_t**>(m_pDecoded->extended_data),
                                                m_pDecoded->nb_samples);
                if (got > 0)
                    m_Sound.Write(m_Pcm.data(), got, m_Stop);
            }
            GraphAv().av_frame_unref(m_pDecoded);
        }
    }

    // The body of the streaming thread: reads packets in file order and gives each to its decoder,
    // so sound and pictures take turns on one thread. It ends at a stop or at the end of the file,
    // and only the latter posts EC_COMPLETE.
    void Stream()
    {
        // The pair of clock and position from which WaitUntil reckons every due time of this run.
        m_StartClock = std::chrono::steady_clock::now();
        m_StartPosition = m_Position;
        AVPacket* packet = GraphAv().av_packet_alloc();
        // A graph run again at the end without a seek reads nothing and goes straight to the
        // completion event.
        bool more = packet && !m_AtEnd;
        while (more && !m_Stop) {
            // Any read error is treated as the end of the file.
            if (GraphAv().av_read_frame(m_pSource->m_pFormat, packet) < 0) {
                // End of the file: drain the decoders.
                if (m_pVideo) {
                    // A null packet tells the decoder that no more will come, so it gives out the
                    // pictures it held back for reordering.
                    GraphAv().avcodec_send_packet(m_pVideo, nullptr);
                    DeliverVideo();
                }
                if (m_pAudio) {
                    GraphAv().avcodec_send_packet(m_pAudio, nullptr);
                    DeliverAudio();
                }
                // The last frame is shown for its time before the clip ends.
                if (m_pVideo && m_FrameSeconds > 0)
                    WaitUntil(m_Position + m_FrameSeconds);
                // A stop during the last pictures does not count as having reached the end, so no
                // completion is posted.
                m_AtEnd = !m_Stop;
                break;
            }
            if (m_pVideo && packet->stream_index == m_pSource->m_Video) {
                // A damaged packet is skipped; frames already decoded still go out.
                GraphAv().avcodec_send_packet(m_pVideo, packet);
                more = DeliverVideo();
            } else if (m_pAudio && packet->stream_index == m_pSource->m_Audio) {
                if (GraphAv().avcodec_send_packet(m_pAudio, packet) >= 0)
                    DeliverAudio();
            }
            GraphAv().av_packet_unref(packet);
        }
        GraphAv().av_packet_free(&packet);
        if (m_AtEnd && !m_Stop) {
            // The sound is drained before the event is posted, and m_Stop is tested again
            // afterwards, as a stop may have come in the meantime.
            m_Sound.Drain(m_Stop);
            if (!m_Stop)
                PostEvent(EC_COMPLETE);
        }
        {
            VideoClock& clock = port::Clock();
            std::lock_guard<std::mutex> lock(clock.mutex);
            // Set after the event is queued, so a caller back from AdvanceVideoClock finds the
            // EC_COMPLETE of a clip that has ended.
            m_Clocked.state = ClockedStream::Done;
        }
        port::Clock().settled.notify_all();
        m_Finished = true;
    }

    // Starts at 1, the reference CreateFilterGraph gives up once it has asked for the interface.
    std::atomic<ULONG> m_Refs{1};
    SourceFilter* m_pSource = nullptr;
    CBaseVideoRenderer* m_pRenderer = nullptr;

    AVCodecContext* m_pVideo = nullptr;
    AVCodecContext* m_pAudio = nullptr;
    AVFrame* m_pDecoded = nullptr;
    SwsContext* m_pScaler = nullptr;
    SwrContext* m_pResampler = nullptr;
    AVPixelFormat m_OutFormat = AV_PIX_FMT_NONE;
    int m_Width = 0;
    int m_Height = 0;
    int m_Stride = 0;
    double m_FrameSeconds = 0; // a frame's time, 0 when the stream does not say
    std::vector<uint8_t> m_Frame;
    std::vector<int16_t> m_Pcm;
    dshow::VideoSound m_Sound;
    AM_MEDIA_TYPE m_Type{};
    VIDEOINFOHEADER m_Info{};

    std::thread m_Thread;
    // Atomic because the stream also reads it outside m_WaitMutex.
    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_Finished{false};
    bool m_Running = false; // between Run and Stop, also after the stream ended
    // Needs no lock: Stream writes it, and put_CurrentPosition does so only after joining the
    // thread.
    bool m_AtEnd = false;
    std::mutex m_WaitMutex;
    std::condition_variable m_Wake;
    std::chrono::steady_clock::time_point m_StartClock;
    double m_StartPosition = 0;
    ClockedStream m_Clocked; // under the caller's clock's mutex
    double m_ClockStart = 0; // the caller's clock when Stream began
    // Atomic because get_CurrentPosition reads it while the stream is moving it.
    std::atomic<double> m_Position{0};

    std::mutex m_EventMutex;
    std::condition_variable m_EventArrived;
    std::deque<long> m_Events;
    HWND m_NotifyWindow = nullptr;
    UINT m_NotifyMessage = 0;
    LONG_PTR m_NotifyInstance = 0;
};

} // namespace

void SetVideoPacing(bool paced) { g_Paced = paced; }

void UseVideoClock(bool own)
{
    VideoClock& clock = Clock();
    {
        std::lock_guard<std::mutex> lock(clock.mutex);
        clock.own = own;
    }
    // Streams waiting on the caller's clock test own again, so none stays blocked on a clock that
    // was switched off.
    clock.moved.notify_all();
}

void AdvanceVideoClock(double seconds)
{
    VideoClock& clock = Clock();
    std::unique_lock<std::mutex> lock(clock.mutex);
    if (!clock.own)
        return;
    // Zero or a negative step leaves the clock where it is, but the call still waits for the
    // streams to settle.
    if (seconds > 0)
        clock.now += seconds;
    clock.moved.notify_all();
    // A stream whose time has come counts as unsettled even before its thread wakes, so the call
    // cannot return ahead of that picture. The wait releases the mutex, which lets the streams go
    // on.
    clock.settled.wait(lock, [&clock] {
        for (const ClockedStream* stream : clock.streams)
            if (stream->state == ClockedStream::Busy ||
                (stream->state == ClockedStream::Waiting && stream->due <= clock.now + kClockSlack))
                return false;
        return true;
    });
}

HRESULT CreateFilterGraph(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    auto* graph = new FilterGraph();
    HRESULT hr = graph->QueryInterface(iid, object);
    // Drops the creation reference: the caller's own reference keeps the graph alive, and for an
    // unknown interface the graph is deleted here with the object left null.
    graph->Release();
    return hr;
}

} // namespace port
