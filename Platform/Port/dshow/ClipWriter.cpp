/*
 * Encodes 32-bit pictures and optional 16-bit mono sound into an MPEG file through FFmpeg. Open
 * sets up the encoders, the pixel converter and the file; AddFrame and AddSound then feed them,
 * both sending packets through Encode; Close drains the encoders, writes the trailer and frees
 * everything. Sound waits in m_Pending until a whole encoder frame is available. The steps share
 * m_Ok: once adding a picture or sound fails, it stays false until a new Open succeeds, and Close
 * reports the failure.
 */
#include "Port/dshow/ClipWriter.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Port/dshow/FFmpegLibrary.h"

namespace port::dshow {

namespace {

// Called only once FFmpeg() has answered the functions (Open checks it; a
// writer that never opened holds nothing to free).
const FFmpegFunctions& ClipAv() { return *FFmpeg(); }

} // namespace

ClipWriter::~ClipWriter() { Free(); }

void ClipWriter::Free()
{
    // A writer that never opened holds nothing (and may have no FFmpeg).
    if (!m_pFormat && !m_pVideo && !m_pAudio && !m_pPicture && !m_pSound && !m_pPacket && !m_pScaler) {
        m_pVideoStream = m_pAudioStream = nullptr;
        m_Pending.clear();
        m_Ok = false;
        return;
    }
    if (m_pFormat) {
        // avformat_free_context does not close the output file, so that has to happen while the
        // context still exists.
        if (m_pFormat->pb)
            ClipAv().avio_closep(&m_pFormat->pb);
        ClipAv().avformat_free_context(m_pFormat);
        m_pFormat = nullptr;
    }
    // These calls take the pointer's address, accept a null pointer and reset it, so a half-built
    // writer is freed the same way.
    ClipAv().avcodec_free_context(&m_pVideo);
    ClipAv().avcodec_free_context(&m_pAudio);
    ClipAv().av_frame_free(&m_pPicture);
    ClipAv().av_frame_free(&m_pSound);
    ClipAv().av_packet_free(&m_pPacket);
    ClipAv().sws_freeContext(m_pScaler);
    m_pScaler = nullptr;
    m_pVideoStream = m_pAudioStream = nullptr;
    m_Pending.clear();
    m_Ok = false;
}

// A false result can leave some objects allocated; m_Ok is still false then, and the next Open,
// Close or the destructor frees them.
bool ClipWriter::Open(const char* path, int width, int height, int fps, bool withSound, int bitRate, int quantiser)
{
    Free();
    if (!FFmpeg())
        return false;
    ClipAv().av_log_set_level(AV_LOG_ERROR);
    // Sizes must be even because YUV 4:2:0 halves the colour planes both ways. A quantiser of 0
    // selects coding by bit rate, 2 to 31 a fixed quality.
    if (width <= 0 || height <= 0 || (width & 1) || (height & 1) || fps <= 0 || bitRate <= 0 || quantiser < 0 ||
        quantiser == 1 || quantiser > 31)
        return false;
    m_Width = width;
    m_Height = height;
    m_FrameCount = m_SampleCount = 0;
    if (ClipAv().avformat_alloc_output_context2(&m_pFormat, nullptr, "mpeg", path) < 0 || !m_pFormat)
        return false;
    m_pFormat->flags |= AVFMT_FLAG_BITEXACT;

    const AVCodec* video = ClipAv().avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
    m_pVideoStream = video ? ClipAv().avformat_new_stream(m_pFormat, nullptr) : nullptr;
    m_pVideo = video ? ClipAv().avcodec_alloc_context3(video) : nullptr;
    if (!m_pVideoStream || !m_pVideo)
        return false;
    m_pVideo->width = width;
    m_pVideo->height = height;
    m_pVideo->time_base = AVRational{1, fps};
    m_pVideo->framerate = AVRational{fps, 1};
    m_pVideo->pix_fmt = AV_PIX_FMT_YUV420P;
    m_pVideo->gop_size = fps;
    m_pVideo->max_b_frames = 0;
    m_pVideo->bit_rate = bitRate;
    m_pVideo->thread_count = 1;
    m_pVideo->flags |= AV_CODEC_FLAG_BITEXACT;
    AVDictionary* videoOptions = nullptr;
    if (quantiser > 0) {
        // Fixed quality, each macroblock's coding chosen by its cost in bits
        // and error, its coefficients by trellis search: edges stay sharp.
        m_pVideo->flags |= AV_CODEC_FLAG_QSCALE;
        // FFmpeg wants lambda units here: quantiser 4 becomes 4 x 118 = 472.
        m_pVideo->global_quality = quantiser * FF_QP2LAMBDA;
        m_pVideo->gop_size = 2 * fps;
        ClipAv().av_dict_set(&videoOptions, "mbd", "rd", 0);
        ClipAv().av_dict_set(&videoOptions, "trellis", "1", 0);
    }
    const int opened = ClipAv().avcodec_open2(m_pVideo, video, &videoOptions);
    // avcodec_open2 leaves unused options in the dictionary, so it is freed before the result is
    // tested, on success and failure alike.
    ClipAv().av_dict_free(&videoOptions);
    if (opened < 0 || ClipAv().avcodec_parameters_from_context(m_pVideoStream->codecpar, m_pVideo) < 0)
        return false;
    m_pVideoStream->time_base = m_pVideo->time_base;

    if (withSound) {
        const AVCodec* audio = ClipAv().avcodec_find_encoder(AV_CODEC_ID_MP2);
        m_pAudioStream = audio ? ClipAv().avformat_new_stream(m_pFormat, nullptr) : nullptr;
        m_pAudio = audio ? ClipAv().avcodec_alloc_context3(audio) : nullptr;
        if (!m_pAudioStream || !m_pAudio)
            return false;
        m_pAudio->sample_fmt = AV_SAMPLE_FMT_S16;
        m_pAudio->sample_rate = kSoundRate;
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        ClipAv().av_channel_layout_copy(&m_pAudio->ch_layout, &mono);
        m_pAudio->bit_rate = 32000;
        m_pAudio->time_base = AVRational{1, kSoundRate};
        m_pAudio->thread_count = 1;
        m_pAudio->flags |= AV_CODEC_FLAG_BITEXACT;
        if (ClipAv().avcodec_open2(m_pAudio, audio, nullptr) < 0 ||
            ClipAv().avcodec_parameters_from_context(m_pAudioStream->codecpar, m_pAudio) < 0)
            return false;
        m_pAudioStream->time_base = m_pAudio->time_base;
        m_pSound = ClipAv().av_frame_alloc();
        if (!m_pSound)
            return false;
        m_pSound->format = AV_SAMPLE_FMT_S16;
        m_pSound->sample_rate = kSoundRate;
        ClipAv().av_channel_layout_copy(&m_pSound->ch_layout, &mono);
        // The encoder sets frame_size while opening, so the buffer can be sized only now.
        m_pSound->nb_samples = m_pAudio->frame_size;
        if (ClipAv().av_frame_get_buffer(m_pSound, 0) < 0)
            return false;
    }

    m_pPicture = ClipAv().av_frame_alloc();
    m_pPacket = ClipAv().av_packet_alloc();
    if (!m_pPicture || !m_pPacket)
        return false;
    m_pPicture->format = AV_PIX_FMT_YUV420P;
    m_pPicture->width = width;
    m_pPicture->height = height;
    if (ClipAv().av_frame_get_buffer(m_pPicture, 0) < 0)
        return false;
    m_pScaler = ClipAv().sws_getContext(width, height, AV_PIX_FMT_BGR0, width, height, AV_PIX_FMT_YUV420P,
                                        SWS_POINT | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!m_pScaler)
        return false;
    // Opened after the encoders and buffers, so that a failure above leaves an existing file at
    // this path untouched.
    if (ClipAv().avio_open(&m_pFormat->pb, path, AVIO_FLAG_WRITE) < 0)
        return false;
    AVDictionary* options = nullptr;
    ClipAv().av_dict_set(&options, "fflags", "bitexact", 0);
    // A mux rate above the encoders' overshoot keeps the pack clock behind
    // the decoding times (no buffer underflow in players).
    const std::string muxRate = std::to_string(std::max<std::int64_t>(1000000, 2 * std::int64_t(bitRate) + 64000));
    // A bit rate of 400000 gives 864000, so the floor of 1000000 applies; 1000000 gives 2064000.
    // The 64-bit sum keeps doubling a large rate from overflowing.
    ClipAv().av_dict_set(&options, "muxrate", muxRate.c_str(), 0);
    int hr = ClipAv().avformat_write_header(m_pFormat, &options);
    ClipAv().av_dict_free(&options);
    m_Ok = hr >= 0;
    return m_Ok;
}

// Sends one frame, or null to drain the encoder, then writes every packet that is ready. One frame
// may yield no packet or several.
bool ClipWriter::Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame)
{
    if (ClipAv().avcodec_send_frame(codec, frame) < 0)
        return false;
    for (;;) {
        int hr = ClipAv().avcodec_receive_packet(codec, m_pPacket);
        // EAGAIN means the encoder wants another frame, and EOF that it is fully drained; both are
        // normal ends.
        if (hr == AVERROR(EAGAIN) || hr == AVERROR_EOF)
            return true;
        if (hr < 0)
            return false;
        // The muxer may have changed the stream's time base in avformat_write_header, so the
        // encoder's times must be converted.
        ClipAv().av_packet_rescale_ts(m_pPacket, codec->time_base, stream->time_base);
        m_pPacket->stream_index = stream->index;
        if (ClipAv().av_interleaved_write_frame(m_pFormat, m_pPacket) < 0)
            return false;
    }
}

bool ClipWriter::AddFrame(const std::uint32_t* pixels)
{
    // The encoder may still hold the last picture's buffer, and drawing into it would alter that
    // picture; av_frame_make_writable copies it if so.
    if (!m_Ok || !pixels || ClipAv().av_frame_make_writable(m_pPicture) < 0)
        return m_Ok = false;
    // 0xRRGGBB words are B, G, R, 0 bytes in little-endian memory.
    const std::uint8_t* src[4] = {reinterpret_cast<const std::uint8_t*>(pixels), nullptr, nullptr, nullptr};
    // Rows are read without padding between them, so pixels has to hold m_Width x m_Height words.
    int srcStride[4] = {m_Width * 4, 0, 0, 0};
    ClipAv().sws_scale(m_pScaler, src, srcStride, 0, m_Height, m_pPicture->data, m_pPicture->linesize);
    m_pPicture->pts = m_FrameCount++;
    // At a fixed quantiser the encoder takes each picture's quality from
    // the picture itself.
    m_pPicture->quality = m_pVideo->global_quality;
    return m_Ok = Encode(m_pVideo, m_pVideoStream, m_pPicture);
}

bool ClipWriter::FlushSound(bool final)
{
    const int size = m_pAudio->frame_size;
    std::size_t used = 0;
    // With a frame size of 1152 and 3000 samples waiting, two frames go out and 696 samples stay.
    // A final flush sends those too, padded with 456 zeros.
    while (m_Pending.size() - used >= std::size_t(size) || (final && used < m_Pending.size())) {
        if (ClipAv().av_frame_make_writable(m_pSound) < 0)
            return false;
        std::size_t take = std::min(std::size_t(size), m_Pending.size() - used);
        auto* out = reinterpret_cast<std::int16_t*>(m_pSound->data[0]);
        std::memcpy(out, m_Pending.data() + used, take * sizeof(std::int16_t));
        std::fill(out + take, out + size, std::int16_t(0));
        used += take;
        m_pSound->pts = m_SampleCount;
        m_SampleCount += size;
        if (!Encode(m_pAudio, m_pAudioStream, m_pSound))
            return false;
    }
    m_Pending.erase(m_Pending.begin(), m_Pending.begin() + std::ptrdiff_t(used));
    return true;
}

bool ClipWriter::AddSound(const std::int16_t* samples, int count)
{
    if (!m_Ok || !m_pAudio || !samples || count < 0)
        return m_Ok = false;
    m_Pending.insert(m_Pending.end(), samples, samples + count);
    return m_Ok = FlushSound(false);
}

bool ClipWriter::Close()
{
    bool ok = m_Ok;
    // Leftover sound goes in before the null frame, since an encoder takes no more input once
    // draining. The trailer must come after the last packet.
    if (ok && m_pAudio)
        ok = FlushSound(true) && Encode(m_pAudio, m_pAudioStream, nullptr);
    if (ok)
        ok = Encode(m_pVideo, m_pVideoStream, nullptr);
    if (ok)
        ok = ClipAv().av_write_trailer(m_pFormat) >= 0;
    // Runs on failure too, so the writer can be opened again; a second Close returns false.
    Free();
    return ok;
}

} // namespace port::dshow
