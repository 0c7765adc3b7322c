// Writes short MPEG-1 program-stream clips (video, optionally a mono MPEG
// audio track) for the data generators. Encoding is single-threaded and
// bit-exact, so the same pictures and samples give the same bytes.
#pragma once
#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace port::dshow {

class ClipWriter {
public:
    static constexpr int kSoundRate = 32000;

    ClipWriter() = default;
    ~ClipWriter();
    ClipWriter(const ClipWriter&) = delete;
    ClipWriter& operator=(const ClipWriter&) = delete;

    // Width and height even, fps one of MPEG-1's rates (24, 25, 30, ...);
    // the video's target bit rate in bits per second. A quantiser of 2 to
    // 31 codes every picture at that fixed quality instead (2 finest), with
    // the bit rate then the peak the stream is muxed for: each picture's
    // bytes depend only on the pictures before it, so a clip cut short
    // starts with the same video packets as the whole one.
    bool Open(const char* path, int width, int height, int fps, bool withSound, int bitRate = 200000,
              int quantiser = 0);
    // One picture: width x height pixels of 0xRRGGBB, rows top-down.
    bool AddFrame(const std::uint32_t* pixels);
    // Mono samples at kSoundRate; buffered into the encoder's frame size.
    bool AddSound(const std::int16_t* samples, int count);
    // Flushes the encoders and writes the trailer; false on any failure.
    bool Close();

private:
    bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame);
    bool FlushSound(bool final);
    void Free();

    AVFormatContext* m_pFormat = nullptr;
    AVCodecContext* m_pVideo = nullptr;
    AVCodecContext* m_pAudio = nullptr;
    AVStream* m_pVideoStream = nullptr;
    AVStream* m_pAudioStream = nullptr;
    AVFrame* m_pPicture = nullptr;
    AVFrame* m_pSound = nullptr;
    AVPacket* m_pPacket = nullptr;
    SwsContext* m_pScaler = nullptr;
    std::vector<std::int16_t> m_Pending;
    std::int64_t m_FrameCount = 0;
    std::int64_t m_SampleCount = 0;
    int m_Width = 0;
    int m_Height = 0;
    bool m_Ok = false;
};

} // namespace port::dshow
