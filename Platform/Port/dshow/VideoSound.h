// The sound track of a movie: 16-bit stereo PCM streamed into a looping
// DirectSound buffer used as a ring, written from the graph's streaming
// thread, which waits while the ring is full.
#pragma once
#include <atomic>
#include <cstdint>

#include "Port/dsound/DSound.h"

namespace port::dshow {

constexpr int kVideoSoundRate = 44100;

class VideoSound {
public:
    VideoSound() = default;
    ~VideoSound() { Close(); }
    VideoSound(const VideoSound&) = delete;
    VideoSound& operator=(const VideoSound&) = delete;

    // False when no sound device can be had (the movie then plays silent).
    bool Open();
    void Close();
    bool IsOpen() const { return m_pBuffer != nullptr; }
    // Queues frames (interleaved stereo), waiting for room; gives up when
    // stop becomes true.
    void Write(const std::int16_t* frames, int count, const std::atomic<bool>& stop);
    // Waits until everything queued has been heard, then stops the buffer.
    void Drain(const std::atomic<bool>& stop);
    void Pause();

private:
    // Bytes heard since the start, from the play cursor's progress.
    std::uint64_t Played();

    LPDIRECTSOUND8 m_pDevice = nullptr;
    LPDIRECTSOUNDBUFFER m_pBuffer = nullptr;
    DWORD m_RingBytes = 0;
    std::uint64_t m_Written = 0;
    std::uint64_t m_Played = 0;
    DWORD m_LastCursor = 0;
    bool m_Playing = false;
};

} // namespace port::dshow
