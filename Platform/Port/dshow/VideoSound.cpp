/*
 * Streams PCM through a looping DirectSound buffer and keeps two running byte counts, one of what
 * was queued and one of what was heard. Open makes the device and the buffer and zeroes the
 * counts. Write fills the free room and starts the buffer after its first chunk, and Drain waits
 * until the counts meet. Their difference is the ring's fill level, from which both the free room
 * and the remaining time are worked out.
 */
#include "Port/dshow/VideoSound.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace port::dshow {

namespace {
constexpr DWORD kFrameBytes = 4; // two 16-bit channels
// Half a second of sound in the ring.
constexpr DWORD kRingBytes = kVideoSoundRate / 2 * kFrameBytes;
constexpr auto kPoll = std::chrono::milliseconds(5);
} // namespace

bool VideoSound::Open()
{
    // The pointers are overwritten below, so an earlier device and buffer are released first.
    Close();
    if (FAILED(DirectSoundCreate8(nullptr, &m_pDevice, nullptr)) || !m_pDevice) {
        m_pDevice = nullptr;
        return false;
    }
    // The movie's device is its own: normal level, no window needed.
    if (FAILED(m_pDevice->SetCooperativeLevel(nullptr, DSSCL_NORMAL))) {
        Close();
        return false;
    }
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = kVideoSoundRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = WORD(kFrameBytes);
    format.nAvgBytesPerSec = kVideoSoundRate * kFrameBytes;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS;
    desc.dwBufferBytes = kRingBytes;
    desc.lpwfxFormat = &format;
    if (FAILED(m_pDevice->CreateSoundBuffer(&desc, &m_pBuffer, nullptr)) || !m_pBuffer) {
        m_pBuffer = nullptr;
        Close();
        return false;
    }
    m_RingBytes = kRingBytes;
    // Start from silence so that a late first write loops over nothing.
    void* a = nullptr;
    void* b = nullptr;
    DWORD na = 0, nb = 0;
    if (SUCCEEDED(m_pBuffer->Lock(0, m_RingBytes, &a, &na, &b, &nb, 0))) {
        if (a)
            std::memset(a, 0, na);
        if (b)
            std::memset(b, 0, nb);
        m_pBuffer->Unlock(a, na, b, nb);
    }
    m_Written = m_Played = 0;
    m_LastCursor = 0;
    return true;
}

void VideoSound::Close()
{
    // The buffer is released before the device that made it. The byte counts are left alone, as
    // Open resets them.
    if (m_pBuffer) {
        m_pBuffer->Stop();
        m_pBuffer->Release();
        m_pBuffer = nullptr;
    }
    if (m_pDevice) {
        m_pDevice->Release();
        m_pDevice = nullptr;
    }
    m_Playing = false;
}

std::uint64_t VideoSound::Played()
{
    DWORD play = 0, write = 0;
    if (m_Playing && SUCCEEDED(m_pBuffer->GetCurrentPosition(&play, &write)) && play < m_RingBytes) {
        // The cursor wraps, so the step is taken modulo the ring: in 88200 bytes, going from 88000
        // to 200 is a step of 400. A full lap between two calls goes unseen, so while playing the
        // calls must come less than half a second apart.
        m_Played += (play + m_RingBytes - m_LastCursor) % m_RingBytes;
        m_LastCursor = play;
    }
    // Never report more than was written (the ring loops over old data
    // when the decoder falls behind).
    m_Played = std::min(m_Played, m_Written);
    return m_Played;
}

void VideoSound::Write(const std::int16_t* frames, int count, const std::atomic<bool>& stop)
{
    if (!m_pBuffer || count <= 0)
        return;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(frames);
    DWORD left = DWORD(count) * kFrameBytes;
    while (left > 0 && !stop) {
        DWORD room = m_RingBytes - DWORD(m_Written - Played());
        if (room == 0) {
            // A full ring that is not playing would never drain, so it is started here, and the
            // write is given up if that fails.
            if (!m_Playing) {
                m_Playing = SUCCEEDED(m_pBuffer->Play(0, 0, DSBPLAY_LOOPING));
                if (!m_Playing)
                    return;
            }
            std::this_thread::sleep_for(kPoll);
            continue;
        }
        DWORD chunk = std::min(room, left);
        void* a = nullptr;
        void* b = nullptr;
        DWORD na = 0, nb = 0;
        if (FAILED(m_pBuffer->Lock(DWORD(m_Written % m_RingBytes), chunk, &a, &na, &b, &nb, 0)))
            return;
        if (a)
            std::memcpy(a, bytes, na);
        if (b)
            std::memcpy(b, bytes + na, nb);
        m_pBuffer->Unlock(a, na, b, nb);
        bytes += chunk;
        left -= chunk;
        m_Written += chunk;
        if (!m_Playing)
            m_Playing = SUCCEEDED(m_pBuffer->Play(0, 0, DSBPLAY_LOOPING));
    }
}

// A full ring of 88200 bytes at 176400 bytes a second adds 500 ms to the limit. The buffer is
// paused however the wait ends.
void VideoSound::Drain(const std::atomic<bool>& stop)
{
    if (!m_pBuffer)
        return;
    // The time the queued sound takes, plus a margin, bounds the wait.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000) +
                       std::chrono::milliseconds((m_Written - Played()) * 1000 / (kVideoSoundRate * kFrameBytes));
    while (m_Playing && !stop && Played() < m_Written && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(kPoll);
    Pause();
}

void VideoSound::Pause()
{
    if (m_pBuffer && m_Playing)
        m_pBuffer->Stop();
    m_Playing = false;
}

} // namespace port::dshow
