// DirectSound on OpenAL Soft: the device and buffer rules the engine relies
// on, and streaming notifications on the loopback device, whose output the
// test renders itself.
#include "Port/dsound/DSound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Port/win32/Win32Event.h"
#include "Port/win32/Win32File.h"

namespace {

using namespace port;

// The loopback device and the buffers played here share this rate, so one rendered frame moves a
// playing buffer by one frame and byte positions can be worked out by hand.
constexpr DWORD kRate = 22050;

// Derives the block size and byte rate from the other fields so that they agree: mono 16-bit at
// 22050 Hz gives a 2-byte block and 44100 bytes per second.
WAVEFORMATEX Pcm(WORD channels, WORD bits, DWORD rate = kRate)
{
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.wBitsPerSample = bits;
    f.nSamplesPerSec = rate;
    f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    f.nAvgBytesPerSec = f.nBlockAlign * rate;
    return f;
}

class DSoundTest : public ::testing::Test {
protected:
    // The loopback device has to be selected before DirectSoundCreate8, since the choice takes
    // effect at creation. A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(dsound::UseLoopbackDevice(kRate, 1)) << "no OpenAL loopback device";
        ASSERT_EQ(DirectSoundCreate8(nullptr, &m_pDevice, nullptr), DS_OK);
        ASSERT_EQ(m_pDevice->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    }
    // The device is null when SetUp stopped early. The two dsound switches outlive the fixture
    // object, so they are put back for tests that run later without it.
    void TearDown() override
    {
        if (m_pDevice)
            m_pDevice->Release();
        dsound::UseDefaultDevice();
        dsound::RefuseDirectSoundCreate(false);
    }
    // Hands back the result code unchecked, so a test can expect a refusal as well as a success.
    HRESULT Create(DWORD flags, DWORD bytes, WAVEFORMATEX* format, LPDIRECTSOUNDBUFFER* out)
    {
        DSBUFFERDESC d{};
        d.dwSize = sizeof(d);
        d.dwFlags = flags;
        d.dwBufferBytes = bytes;
        d.lpwfxFormat = format;
        return m_pDevice->CreateSoundBuffer(&d, out, nullptr);
    }

    // Owned by the fixture: filled in SetUp, released in TearDown.
    LPDIRECTSOUND8 m_pDevice = nullptr;
};

TEST_F(DSoundTest, BufferRules)
{
    WAVEFORMATEX mono16 = Pcm(1, 16);
    WAVEFORMATEX floats = Pcm(1, 32);
    // Replaced after Pcm has filled in the sizes, so the 4-byte block still fits the 32-bit
    // samples.
    floats.wFormatTag = 3;
    WAVEFORMATEX bits24 = Pcm(1, 24);
    WAVEFORMATEX lowRate = Pcm(1, 16, 50);
    const struct {
        const char* m_pName;
        DWORD m_Flags;
        DWORD m_Bytes;
        WAVEFORMATEX* m_pFormat;
        HRESULT m_Result;
    } cases[] = {
        {"static mono16", DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME, 400, &mono16, DS_OK},
        {"float samples", DSBCAPS_STATIC, 400, &floats, DSERR_BADFORMAT},
        {"24-bit", DSBCAPS_STATIC, 400, &bits24, DSERR_BADFORMAT},
        {"rate below 100 Hz", DSBCAPS_STATIC, 400, &lowRate, DSERR_BADFORMAT},
        {"no format", DSBCAPS_STATIC, 400, nullptr, DSERR_INVALIDPARAM},
        {"too small", DSBCAPS_STATIC, 2, &mono16, DSERR_INVALIDPARAM},
        {"hardware and software", DSBCAPS_LOCHARDWARE | DSBCAPS_LOCSOFTWARE, 400, &mono16, DSERR_INVALIDPARAM},
        {"primary with a size", DSBCAPS_PRIMARYBUFFER, 400, nullptr, DSERR_INVALIDPARAM},
        {"primary", DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, nullptr, DS_OK},
    };
    for (const auto& c : cases) {
        // Null again on each pass, so a pointer from an earlier case cannot satisfy the check
        // below.
        LPDIRECTSOUNDBUFFER buffer = nullptr;
        EXPECT_EQ(Create(c.m_Flags, c.m_Bytes, c.m_pFormat, &buffer), c.m_Result) << c.m_pName;
        // The out pointer has to be set exactly when creation succeeds; a refusal leaves it null.
        EXPECT_EQ(buffer != nullptr, c.m_Result == DS_OK) << c.m_pName;
        if (buffer)
            buffer->Release();
    }

    LPDIRECTSOUNDBUFFER buffer = nullptr;
    ASSERT_EQ(Create(DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME, 400, &mono16, &buffer), DS_OK);
    // A lock across the end comes in two parts, the second from the start.
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0;
    DWORD n2 = 0;
    // 200 bytes from offset 300 in a 400-byte buffer: 300 to 399 form the first part, 0 to 99 the
    // second.
    ASSERT_EQ(buffer->Lock(300, 200, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 100u);
    EXPECT_EQ(n2, 100u);
    // Both parts point into one contiguous block, so the second pointer is the buffer's start and
    // the first lies 300 bytes after it.
    EXPECT_EQ(static_cast<char*>(p1) - static_cast<char*>(p2), 300);
    EXPECT_EQ(buffer->Unlock(p1, n1, p2, n2), DS_OK);
    // Offset 400 is one past the last byte and is refused even though a lock may wrap; so is a
    // length of 401, one more than the whole buffer.
    EXPECT_EQ(buffer->Lock(400, 4, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(0, 401, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    // Controls the buffer was not made with are refused; values out of range too.
    EXPECT_EQ(buffer->SetFrequency(11025), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(buffer->SetVolume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetVolume(-10000), DS_OK);
    // The lowest accepted volume must be true silence, not merely a very small gain.
    EXPECT_EQ(dsound::GetSourceGain(buffer), 0.0f);
    void* other = nullptr;
    // The extra interfaces depend on the creation flags, and this buffer had neither
    // DSBCAPS_CTRL3D nor DSBCAPS_CTRLPOSITIONNOTIFY.
    EXPECT_EQ(buffer->QueryInterface(IID_IDirectSound3DBuffer, &other), E_NOINTERFACE);
    EXPECT_EQ(buffer->QueryInterface(IID_IDirectSoundNotify, &other), E_NOINTERFACE);
    // A duplicate shares the samples and keeps its own position.
    LPDIRECTSOUNDBUFFER copy = nullptr;
    ASSERT_EQ(m_pDevice->DuplicateSoundBuffer(buffer, &copy), DS_OK);
    DSBCAPS caps{};
    caps.dwSize = sizeof(caps);
    ASSERT_EQ(copy->GetCaps(&caps), DS_OK);
    EXPECT_EQ(caps.dwBufferBytes, 400u);
    ASSERT_EQ(copy->SetCurrentPosition(200), DS_OK);
    // Starts at 1 so that reading 0 proves the call wrote it.
    DWORD position = 1;
    ASSERT_EQ(buffer->GetCurrentPosition(&position, nullptr), DS_OK);
    EXPECT_EQ(position, 0u);
    copy->Release();
    buffer->Release();
}

// Plays a two-half ring the way a streaming engine does: wait for a half to finish, refill it
// while the other plays, and hear the new samples on the next round. Time moves only through
// RenderLoopback, so no step depends on the wall clock.
TEST_F(DSoundTest, StreamingRingSignalsEachHalf)
{
    WAVEFORMATEX mono16 = Pcm(1, 16);
    // In bytes: 2205 samples of 2 bytes make 4410, and the ring is 8820.
    constexpr DWORD kHalf = 2 * 2205; // a tenth of a second
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    ASSERT_EQ(
        Create(DSBCAPS_STATIC | DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GETCURRENTPOSITION2, 2 * kHalf, &mono16, &buffer),
        DS_OK);
    void* object = nullptr;
    ASSERT_EQ(buffer->QueryInterface(IID_IDirectSoundNotify, &object), DS_OK);
    auto* notify = static_cast<LPDIRECTSOUNDNOTIFY>(object);
    // Auto-reset and initially unsignalled. Both positions share it, so a wait tells that some
    // half ended, not which one.
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // Each position is the last byte of its half, 4409 and 8819. Offset 8820 equals the buffer
    // size and is already outside.
    const DSBPOSITIONNOTIFY positions[2] = {{kHalf - 1, event}, {2 * kHalf - 1, event}};
    const DSBPOSITIONNOTIFY beyond[1] = {{2 * kHalf, event}};
    EXPECT_EQ(notify->SetNotificationPositions(1, beyond), DSERR_INVALIDPARAM);
    ASSERT_EQ(notify->SetNotificationPositions(2, positions), DS_OK);
    // The positions stay in force after this interface is released; the waits below rely on it.
    notify->Release();

    // First half 1000, second half 2000.
    void* p1 = nullptr;
    DWORD n1 = 0;
    // With DSBLOCK_ENTIREBUFFER the length of 0 is ignored. A lock from offset 0 cannot wrap, so
    // no second part is asked for.
    ASSERT_EQ(buffer->Lock(0, 0, &p1, &n1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    auto* samples = static_cast<std::int16_t*>(p1);
    for (DWORD i = 0; i < n1 / 2; ++i)
        samples[i] = static_cast<std::int16_t>(i < kHalf / 2 ? 1000 : 2000);
    ASSERT_EQ(buffer->Unlock(p1, n1, nullptr, 0), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

    // 2205 + 256 = 2461 samples end at byte 4922, past the first position at 4409 and well short
    // of the second at 8819.
    std::vector<SHORT> out(kHalf / 2 + 256);
    ASSERT_EQ(dsound::RenderLoopback(out.data(), static_cast<DWORD>(out.size())), out.size());
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT); // auto-reset
    DWORD cursor = 0;
    ASSERT_EQ(buffer->GetCurrentPosition(&cursor, nullptr), DS_OK);
    EXPECT_GE(cursor, kHalf);
    // The upper bound leaves slack above 4922 instead of demanding an exact cursor.
    EXPECT_LT(cursor, kHalf + 2048);

    // The first half is written again with 3000 while the second plays; the
    // ring then comes round to the new samples.
    void* p2 = nullptr;
    DWORD n2 = 0;
    ASSERT_EQ(buffer->Lock(0, kHalf, &p1, &n1, &p2, &n2, 0), DS_OK);
    samples = static_cast<std::int16_t*>(p1);
    for (DWORD i = 0; i < n1 / 2; ++i)
        samples[i] = 3000;
    ASSERT_EQ(buffer->Unlock(p1, n1, p2, n2), DS_OK);
    // Here kHalf counts samples: 4410 of them are one full round of the ring.
    std::vector<SHORT> next(kHalf);
    ASSERT_EQ(dsound::RenderLoopback(next.data(), static_cast<DWORD>(next.size())), next.size());
    // This round crosses both positions, but an auto-reset event holds one signal at most, so a
    // single wait is expected to succeed.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    // Rendering resumed at ring sample 2461, so the ring wraps at output index 4410 - 2461 = 1949.
    // Index 1805 is still in the 2000 half and index 2605 is in the rewritten one; the tolerance
    // of 60 allows for small mixing differences.
    EXPECT_NEAR(next[kHalf / 2 - 400], 2000, 60);
    EXPECT_NEAR(next[kHalf / 2 + 400], 3000, 60);
    DWORD status = 0;
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    ASSERT_EQ(buffer->Stop(), DS_OK);
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    // Stopping clears the looping flag along with the playing flag.
    EXPECT_EQ(status, 0u);
    buffer->Release();
    CloseHandle(event);
}

TEST(DSoundDeviceTest, NoDeviceIsNoDriver)
{
    dsound::RefuseDirectSoundCreate(true);
    // A non-null start value shows that a failed creation sets the out pointer to null.
    LPDIRECTSOUND8 device = reinterpret_cast<LPDIRECTSOUND8>(1);
    EXPECT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(device, nullptr);
    // There is no fixture here to undo the refusal, and it would make later creations fail.
    dsound::RefuseDirectSoundCreate(false);
}

// A default device opened ahead serves the next creation; a creation that
// asks for a loopback device closes it and gets the loopback one; while
// creation is refused nothing is opened ahead and the refusal holds.
TEST(DSoundDeviceTest, DeviceOpenedAheadServesTheNextCreationUnlessAHookSaysOtherwise)
{
    dsound::OpenDefaultDeviceAhead();
    dsound::OpenDefaultDeviceAhead(); // the one opening already is kept
    LPDIRECTSOUND8 device = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DS_OK);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    WAVEFORMATEX format = Pcm(1, 16, kRate);
    DSBUFFERDESC d{};
    d.dwSize = sizeof(d);
    d.dwBufferBytes = 4096;
    d.lpwfxFormat = &format;
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&d, &buffer, nullptr), DS_OK);
    EXPECT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    buffer->Release();
    device->Release();

    // Opened ahead again so that the loopback request arrives while a default device is waiting to
    // be used.
    dsound::OpenDefaultDeviceAhead();
    ASSERT_TRUE(dsound::UseLoopbackDevice(kRate, 1));
    ASSERT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DS_OK);
    std::vector<SHORT> out(256);
    // Getting the full 256 samples shows that the creation took the loopback device rather than
    // the one opened ahead.
    EXPECT_EQ(dsound::RenderLoopback(out.data(), static_cast<DWORD>(out.size())), out.size());
    device->Release();
    dsound::UseDefaultDevice();

    dsound::RefuseDirectSoundCreate(true);
    dsound::OpenDefaultDeviceAhead();
    EXPECT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DSERR_NODRIVER);
    dsound::RefuseDirectSoundCreate(false);
}

} // namespace
