/*
 * Turns engine settings, wave files and streaming formats into DirectSound objects and forwards
 * playback, effect and 3-D calls to them. The device must be set up first: loading, streaming,
 * duplicating and the listener fetch it through the current engine and give up when there is none.
 * New buffers come from SetNewSoundBuffer, copies from DuplicateSoundBuffer, and secondary ones
 * are exchanged for their version-8 interface before use. Each wrapper owns its COM reference and
 * drops the old one before taking another.
 */
#include "sound/ksSoundEngineHardDx8.h"

#include <cstring>

#include "Port/com/Com.h"
#include "core/krErrorRegistry.h"
#include "overlay/koCOM.h"
#include "sound/ksError.h"
#include "sound/ksSoundEngine.h"

using namespace port;

namespace {

// The device of the current engine, or null.
ksSoundEngineHardDx8* CurrentDevice()
{
    ksSoundEngine* engine = ksSoundInternalCtrl::GetEngine();
    // Looked up afresh on each call, so no wrapper stores a device pointer that could outlive the
    // engine.
    return engine ? engine->GetDevice() : nullptr;
}

// Answers whether the call succeeded, so callers can chain it after a null test with &&: without a
// buffer the DirectSound call is not made and nothing is reported.
bool Check(HRESULT hr, const char* context)
{
    if (SUCCEEDED(hr))
        return true;
    ksError::Error(hr, context);
    return false;
}

// Nulling the pointer makes a second release harmless, which the destructors and the Init methods
// rely on.
template <class T>
void ReleaseInterface(T*& object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

// The version-8 interface of a new buffer, null (reported) when it has none;
// the buffer's own reference is released either way.
LPDIRECTSOUNDBUFFER8 ToBuffer8(LPDIRECTSOUNDBUFFER buffer)
{
    void* version8 = nullptr;
    const HRESULT hr = buffer->QueryInterface(IID_IDirectSoundBuffer8, &version8);
    // QueryInterface added a reference of its own, so the version-8 pointer keeps the buffer alive
    // after this.
    buffer->Release();
    if (!Check(hr, "ksSoundWaveHardDx8::QueryInterface () : QueryInterface"))
        return nullptr;
    return static_cast<LPDIRECTSOUNDBUFFER8>(version8);
}

} // namespace

// ---------------------------------------------------------------------------
// Device

bool ksSoundEngineHardDx8::Init(const ksSoundEngineSetup& setup)
{
    // A repeated Init starts with nothing held. A failure further down keeps what was acquired
    // until the next Init or Release.
    Release();
    if (!ksSoundLibraries::IsLoaded() && !ksSoundLibraries::Load()) {
        krREPORT(krERR_ASSERT_SILENT, "ksSoundEngineHardDx8::Init (): hardware NOT PRESENT or NOT INSTALLED");
        return false;
    }
    // The flag is set only after success, because CoUninitialize must be paired with a successful
    // initialisation.
    if (setup.m_InitCOM) {
        if (!koCOM::Initialize())
            return false;
        m_bComInitialised = true;
    }
    // No sound device at all: the libraries are linked in here, so the
    // missing hardware shows at the device's creation.
    if (FAILED(DirectSoundCreate8(nullptr, &m_pDevice, nullptr))) {
        m_pDevice = nullptr;
        krREPORT(krERR_ASSERT_SILENT, "ksSoundEngineHardDx8::Init (): hardware NOT PRESENT or NOT INSTALLED");
        return false;
    }
    // Comes before the primary buffer, since the level decides whether its format may be changed:
    // SetFormat needs at least the priority level.
    if (FAILED(m_pDevice->SetCooperativeLevel(setup.m_hWindow, static_cast<DWORD>(setup.m_CooperativeLevel))))
        return false;
    // Zero bytes with a format takes the SetFormat path of SetNewSoundBuffer, which also records
    // the format in m_PrimaryFormat.
    LPDIRECTSOUNDBUFFER primary = nullptr;
    if (!SetNewSoundBuffer(DSBCAPS_PRIMARYBUFFER, 0, &setup.m_PrimaryFormat, &primary))
        return false;
    InitCaps();
    if (!Check(primary->Play(0, 0, DSBPLAY_LOOPING), "ksSoundEngineHardDx8::Init() : pDSBPrimary->Play ()")) {
        primary->Release();
        return false;
    }
    primary->Release();
    return true;
}

// The device goes before CoUninitialize, since a COM interface must not be touched, not even
// released, once COM is closed.
void ksSoundEngineHardDx8::Release()
{
    ReleaseInterface(m_pDevice);
    if (m_bComInitialised) {
        CoUninitialize();
        m_bComInitialised = false;
    }
}

void ksSoundEngineHardDx8::InitCaps()
{
    if (!m_pDevice)
        return;
    DSCAPS caps{};
    // DirectSound checks a record by its size, so dwSize has to be filled in before the call.
    caps.dwSize = sizeof(caps);
    Check(m_pDevice->GetCaps(&caps), "ksSoundEngineHardDx8::InitCaps () : GetCaps");
    DWORD speakers = 0;
    Check(m_pDevice->GetSpeakerConfig(&speakers), "ksSoundEngineHardDx8::InitCaps () : GetSpeakerConfig");
}

// On failure *out stays null; on success the caller owns the reference. The size decides how the
// format is applied: above zero it is part of the description, at zero it is set on the finished
// buffer, because DirectSound accepts neither size nor format in a primary buffer's description. A
// null format with zero bytes, as the listener passes, leaves m_PrimaryFormat alone.
bool ksSoundEngineHardDx8::SetNewSoundBuffer(DWORD flags, DWORD bytes, const ksWaveFormat* format,
                                             LPDIRECTSOUNDBUFFER* out)
{
    *out = nullptr;
    if (!m_pDevice)
        return false;
    WAVEFORMATEX wave{};
    if (format) {
        wave.wFormatTag = WAVE_FORMAT_PCM;
        wave.nChannels = static_cast<WORD>(format->m_Channels);
        wave.nSamplesPerSec = static_cast<DWORD>(format->m_SamplesPerSec);
        wave.wBitsPerSample = static_cast<WORD>(format->m_BitsPerSample);
        // A frame holds one sample per channel: 2 channels of 16 bits give 2 x 2 = 4 bytes, and
        // 44100 frames a second give 176400 bytes a second.
        wave.nBlockAlign = static_cast<WORD>(wave.nChannels * (wave.wBitsPerSample / 8));
        wave.nAvgBytesPerSec = wave.nBlockAlign * wave.nSamplesPerSec;
        wave.cbSize = 0;
        if (flags & DSBCAPS_PRIMARYBUFFER)
            m_PrimaryFormat = *format;
    }
    DSBUFFERDESC description{};
    description.dwSize = sizeof(description);
    description.dwFlags = flags;
    description.dwBufferBytes = bytes;
    description.lpwfxFormat = bytes > 0 && format ? &wave : nullptr;
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    if (!Check(m_pDevice->CreateSoundBuffer(&description, &buffer, nullptr),
               "ksSoundEngineHardDx8::SetNewSoundBuffer () : CreateSoundBuffer"))
        return false;
    if (bytes == 0 && format &&
        !Check(buffer->SetFormat(&wave), "ksSoundEngineHardDx8::SetNewSoundBuffer () : SetFormat")) {
        buffer->Release();
        return false;
    }
    *out = buffer;
    return true;
}

// Locking the whole buffer from offset 0 cannot wrap, so the first part covers it all and is the
// only one written. A buffer larger than size keeps its old contents beyond it.
bool ksSoundEngineHardDx8::CopyToSoundBuffer(LPDIRECTSOUNDBUFFER buffer, const void* data, DWORD size)
{
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    HRESULT hr = buffer->Lock(0, 0, &part1, &bytes1, &part2, &bytes2, DSBLOCK_ENTIREBUFFER);
    if (FAILED(hr) || bytes1 < size) {
        ksError::Error(FAILED(hr) ? hr : DSERR_BUFFERTOOSMALL, "ksSoundEngineHardDx8::CopyToSoundBuffer () : Lock");
        // A lock that succeeded but proved too small must still be undone before leaving.
        if (SUCCEEDED(hr))
            buffer->Unlock(part1, bytes1, part2, bytes2);
        return false;
    }
    std::memcpy(part1, data, size);
    return Check(buffer->Unlock(part1, bytes1, part2, bytes2), "ksSoundEngineHardDx8::CopyToSoundBuffer () : Unlock");
}

// ---------------------------------------------------------------------------
// Secondary buffer

void ksSoundWaveHardDx8::Release() { ReleaseInterface(m_pBuffer); }

// Streaming and effects pick the base flags and the other bits add to them; DSBCAPS_STATIC is used
// only without effects. For example, ksSOUND_USE_VOLUME with ksSOUND_USE_STEREO gives
// DSBCAPS_STATIC, DSBCAPS_CTRLVOLUME and DSBCAPS_CTRLPAN. These capabilities are fixed at
// creation, so a control call on a buffer made without its flag fails.
DWORD ksSoundWaveHardDx8::MakeBufferFlags(std::uint32_t sound)
{
    const bool streaming = (sound & ksSOUND_USE_STREAMING) != 0;
    const bool effects = (sound & ksSOUND_USE_ALL_FX) != 0;
    DWORD flags;
    if (streaming && effects)
        flags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_CTRLFX;
    else if (streaming)
        flags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_STATIC;
    else if (effects)
        flags = DSBCAPS_CTRLFX;
    else
        flags = DSBCAPS_STATIC;
    if (sound & ksSOUND_PRECISE_CURSOR)
        flags |= DSBCAPS_GETCURRENTPOSITION2;
    if (sound & ksSOUND_POSITION_NOTIFY)
        flags |= DSBCAPS_CTRLPOSITIONNOTIFY;
    if (sound & ksSOUND_USE_3D)
        flags |= DSBCAPS_CTRL3D | DSBCAPS_MUTE3DATMAXDISTANCE;
    if (sound & ksSOUND_USE_VOLUME)
        flags |= DSBCAPS_CTRLVOLUME;
    if (sound & ksSOUND_USE_FREQUENCY)
        flags |= DSBCAPS_CTRLFREQUENCY;
    if (sound & ksSOUND_USE_STEREO)
        flags |= DSBCAPS_CTRLPAN;
    if (sound & ksSOUND_LOCK_HARD)
        flags |= DSBCAPS_LOCHARDWARE;
    if (sound & ksSOUND_LOCK_SOFT)
        flags |= DSBCAPS_LOCSOFTWARE;
    return flags;
}

bool ksSoundWaveHardDx8::Load(const char* path, std::uint32_t soundFlags)
{
    // The old buffer goes first, so a failed load leaves the wave without one.
    Release();
    ksSoundEngineHardDx8* device = CurrentDevice();
    if (!device)
        return false;
    ksWaveFile file;
    if (!file.Load(path))
        return false;
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    if (!device->SetNewSoundBuffer(MakeBufferFlags(soundFlags), static_cast<DWORD>(file.GetDataSize()),
                                   &file.GetFormat(), &buffer))
        return false;
    // ToBuffer8 uses up the reference in buffer even when it fails, so buffer must not be touched
    // after this.
    m_pBuffer = ToBuffer8(buffer);
    if (!m_pBuffer)
        return false;
    if (!device->CopyToSoundBuffer(m_pBuffer, file.GetData(), static_cast<DWORD>(file.GetDataSize()))) {
        Release();
        return false;
    }
    m_Format = file.GetFormat();
    m_DataSize = file.GetDataSize();
    return true;
}

// The sizes are written out even when a later step fails. The flags must include
// ksSOUND_USE_STREAMING or ksSOUND_POSITION_NOTIFY, or the buffer cannot take notification
// positions.
bool ksSoundWaveHardDx8::CreateStreaming(const WAVEFORMATEX& format, std::uint32_t soundFlags, HANDLE event,
                                         std::int32_t* ringSize, std::int32_t* halfSize)
{
    Release();
    const std::int32_t align = format.nBlockAlign;
    // Formed in 64 bits so the product cannot overflow before the division. With 4-byte frames at
    // 44100 Hz a half is 4 x 44100 x 4 / 2 = 352800 bytes and the ring 705600. A half holds whole
    // frames, so a refill does not split one.
    std::int32_t half = static_cast<std::int32_t>((static_cast<std::int64_t>(align) * format.nSamplesPerSec * 4) / 2);
    if (align > 0)
        half -= half % align;
    *halfSize = half;
    *ringSize = 2 * half;
    ksSoundEngineHardDx8* device = CurrentDevice();
    if (!device || half <= 0)
        return false;
    const ksWaveFormat record{format.nChannels, static_cast<std::int32_t>(format.nSamplesPerSec),
                              format.wBitsPerSample};
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    if (!device->SetNewSoundBuffer(MakeBufferFlags(soundFlags), static_cast<DWORD>(2 * half), &record, &buffer))
        return false;
    m_pBuffer = ToBuffer8(buffer);
    if (!m_pBuffer)
        return false;
    m_Format = record;
    void* notifyObject = nullptr;
    HRESULT hr = m_pBuffer->QueryInterface(IID_IDirectSoundNotify, &notifyObject);
    if (!Check(hr, "ksSoundWaveHardDx8::QueryInterface () : QueryInterface"))
        return false;
    LPDIRECTSOUNDNOTIFY notify = static_cast<LPDIRECTSOUNDNOTIFY>(notifyObject);
    // Both positions signal the same event, so it does not tell which half has ended;
    // ksSoundStreamingWave tracks that with its next write offset. For a half of 352800 the
    // positions are 352799 and 705599.
    const DSBPOSITIONNOTIFY positions[2] = {{static_cast<DWORD>(half - 1), event},
                                            {static_cast<DWORD>(2 * half - 1), event}};
    hr = notify->SetNotificationPositions(2, positions);
    notify->Release();
    return SUCCEEDED(hr);
}

// Gives target a buffer with its own cursor and controls over the same sample memory. If
// duplication fails, target has the copied format and size but no buffer.
bool ksSoundWaveHardDx8::Duplicate(ksSoundWaveHardDx8& target)
{
    ksSoundEngineHardDx8* device = CurrentDevice();
    if (!m_pBuffer || !device || !device->GetDevice())
        return false;
    target.Release();
    target.m_Format = m_Format;
    target.m_DataSize = m_DataSize;
    LPDIRECTSOUNDBUFFER copy = nullptr;
    if (!Check(device->GetDevice()->DuplicateSoundBuffer(m_pBuffer, &copy),
               "ksSoundWaveHardDx8::Duplicate () : DuplicateSoundBuffer"))
        return false;
    target.m_pBuffer = ToBuffer8(copy);
    return target.m_pBuffer != nullptr;
}

// A missing buffer and a failed query both count as not playing.
bool ksSoundWaveHardDx8::GetMainObjectStatus()
{
    if (!m_pBuffer)
        return false;
    DWORD status = 0;
    if (!Check(m_pBuffer->GetStatus(&status), "ksSoundWaveHardDx8::GetMainObjectStatus () : GetStatus"))
        return false;
    return (status & DSBSTATUS_PLAYING) != 0;
}

// Starts at the current cursor, so it resumes after Pause and begins at the start after Stop.
bool ksSoundWaveHardDx8::Play(bool loop)
{
    return m_pBuffer && Check(m_pBuffer->Play(0, 0, loop ? DSBPLAY_LOOPING : 0), "ksSoundWaveHardDx8::Play () : Play");
}

// DirectSound's own Stop leaves the cursor in place; the rewind is what sets this apart from
// Pause.
bool ksSoundWaveHardDx8::Stop()
{
    if (!m_pBuffer || !Check(m_pBuffer->Stop(), "ksSoundWaveHardDx8::Stop () : Stop"))
        return false;
    return Rewind();
}

bool ksSoundWaveHardDx8::Rewind()
{
    return m_pBuffer && Check(m_pBuffer->SetCurrentPosition(0), "ksSoundWaveHardDx8::Rewind () : SetCurrentPosition");
}

bool ksSoundWaveHardDx8::Pause()
{
    return m_pBuffer && Check(m_pBuffer->Stop(), "ksSoundWaveHardDx8::Pause () : Pause");
}

// True only when the buffer was lost and is back, which tells the caller to write its samples
// again. False covers an intact, a missing and an unrestorable buffer alike.
bool ksSoundWaveHardDx8::Restore()
{
    if (!m_pBuffer)
        return false;
    DWORD status = 0;
    if (!Check(m_pBuffer->GetStatus(&status), "ksSoundWaveHardDx8::Restore () : GetStatus"))
        return false;
    if (!(status & DSBSTATUS_BUFFERLOST))
        return false;
    // The port's buffers are never lost; a lost buffer would be restored by
    // the call below, which answers at once here.
    for (;;) {
        const HRESULT hr = m_pBuffer->Restore();
        if (SUCCEEDED(hr))
            return true;
        if (hr != DSERR_BUFFERLOST) {
            ksError::Error(hr, "ksSoundWaveHardDx8::Restore () : Restore");
            return false;
        }
    }
}

// A range running past the buffer's end comes back as two parts, the second starting at offset 0.
// Unlock needs the same pointers.
bool ksSoundWaveHardDx8::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                              DWORD flags)
{
    return m_pBuffer && Check(m_pBuffer->Lock(offset, bytes, part1, bytes1, part2, bytes2, flags),
                              "ksSoundWaveHardDx8::Lock () : Lock");
}

bool ksSoundWaveHardDx8::Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2)
{
    return m_pBuffer &&
           Check(m_pBuffer->Unlock(part1, bytes1, part2, bytes2), "ksSoundWaveHardDx8::Unlock () : Unlock");
}

// Sets dwSize itself, so callers may pass a zeroed record; caps must not be null even when there
// is no buffer.
bool ksSoundWaveHardDx8::GetCaps(DSBCAPS* caps)
{
    caps->dwSize = sizeof(DSBCAPS);
    return m_pBuffer && Check(m_pBuffer->GetCaps(caps), "ksSoundWaveHardDx8::GetCaps () : GetCaps");
}

bool ksSoundWaveHardDx8::GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor)
{
    return m_pBuffer && Check(m_pBuffer->GetCurrentPosition(playCursor, writeCursor),
                              "ksSoundWaveHardDx8::GetCurrentPosition () : GetCurrentPosition");
}

bool ksSoundWaveHardDx8::SetVolumeInPercent(std::int8_t percent)
{
    // Gives 0 for 100, -50 x 60 = -3000 for 50 and -5940 for 1. Zero is a separate case because
    // the formula would stop at -6000, short of DirectSound's minimum. Above 100 the result would
    // exceed its maximum of 0.
    const LONG volume = percent == 0 ? DSBVOLUME_MIN : (static_cast<LONG>(percent) - 100) * 60;
    return m_pBuffer && Check(m_pBuffer->SetVolume(volume), "ksSoundWaveHardDx8::SetVolumeInPercent () : SetVolume");
}

bool ksSoundWaveHardDx8::SetFrequency(DWORD hertz)
{
    return m_pBuffer && Check(m_pBuffer->SetFrequency(hertz), "ksSoundWaveHardDx8::SetFrequency () : SetFrequency");
}

// Replaces the buffer's whole effect set; count 0 with null effects removes it. The buffer must
// have been created with ksSOUND_USE_ALL_FX.
bool ksSoundWaveHardDx8::SetFX(DWORD count, DSEFFECTDESC* effects)
{
    return m_pBuffer && Check(m_pBuffer->SetFX(count, effects, nullptr), "ksSoundWaveHardDx8::SetFX () : SetFX");
}

// ---------------------------------------------------------------------------
// Listener and 3-D buffer

bool ksListenerHardDx8::Init()
{
    Release();
    ksSoundEngine* engine = ksSoundInternalCtrl::GetEngine();
    if (!engine || !engine->IsInitialised() || !engine->GetDevice())
        return false;
    LPDIRECTSOUNDBUFFER primary = nullptr;
    if (!engine->GetDevice()->SetNewSoundBuffer(DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, nullptr, &primary))
        return false;
    void* listener = nullptr;
    const HRESULT hr = primary->QueryInterface(IID_IDirectSound3DListener, &listener);
    // The listener interface holds its own reference, so this one can go before the result is
    // examined.
    primary->Release();
    if (!Check(hr, "ksListenerHardDx8::Init() : QueryInterface"))
        return false;
    m_pListener = static_cast<LPDIRECTSOUND3DLISTENER>(listener);
    return true;
}

void ksListenerHardDx8::Release() { ReleaseInterface(m_pListener); }

void ksListenerHardDx8::Get3DParams(ksListener3DParams* out)
{
    DS3DLISTENER record{};
    record.dwSize = sizeof(record);
    if (!m_pListener ||
        !Check(m_pListener->GetAllParameters(&record), "ksListenerHardDx8::Get3DParams () : GetAllParameters")) {
        // Clears whatever a failed query left behind, so the caller gets zeros.
        std::memset(&record, 0, sizeof(record));
    }
    // The engine's record lacks the leading 4-byte size word, so 60 bytes are copied from offset
    // 4. Both records must keep the same field order.
    std::memcpy(out, reinterpret_cast<const std::uint8_t*>(&record) + sizeof(DWORD), sizeof(ksListener3DParams));
}

void ksListenerHardDx8::Set3DParams(const ksListener3DParams& params, bool deferred)
{
    if (!m_pListener)
        return;
    DS3DLISTENER record{};
    record.dwSize = sizeof(record);
    std::memcpy(reinterpret_cast<std::uint8_t*>(&record) + sizeof(DWORD), &params, sizeof(ksListener3DParams));
    // Deferred settings wait for the listener's next commit, so several changes can take effect
    // together.
    Check(m_pListener->SetAllParameters(&record, deferred ? DS3D_DEFERRED : DS3D_IMMEDIATE),
          "ksListenerHardDx8::Set3DParams () : SetAllParameters");
}

// The wave's buffer must have been made with ksSOUND_USE_3D, or the query fails. The interface
// stays tied to that buffer, so Init must run again after the wave loads another, as
// ksSoundWave3D::Load does.
bool ksSoundWave3DHardDx8::Init(ksSoundWaveHardDx8& wave)
{
    Release();
    if (!wave.GetBuffer())
        return false;
    void* buffer = nullptr;
    if (!Check(wave.GetBuffer()->QueryInterface(IID_IDirectSound3DBuffer, &buffer),
               "ksSoundWave3DHardDx8::Init () : QueryInterface"))
        return false;
    m_p3DBuffer = static_cast<LPDIRECTSOUND3DBUFFER>(buffer);
    return true;
}

void ksSoundWave3DHardDx8::Release() { ReleaseInterface(m_p3DBuffer); }

// Skips the size word as the listener does, and gives zeros when there is no interface or the
// query fails.
void ksSoundWave3DHardDx8::Get3DParams(ksSound3DParams* out)
{
    DS3DBUFFER record{};
    record.dwSize = sizeof(record);
    if (!m_p3DBuffer ||
        !Check(m_p3DBuffer->GetAllParameters(&record), "ksSoundWave3DHardDx8::Get3DParams () : GetAllParameters")) {
        std::memset(&record, 0, sizeof(record));
    }
    std::memcpy(out, reinterpret_cast<const std::uint8_t*>(&record) + sizeof(DWORD), sizeof(ksSound3DParams));
}

void ksSoundWave3DHardDx8::Set3DParams(const ksSound3DParams& params, bool deferred)
{
    if (!m_p3DBuffer)
        return;
    DS3DBUFFER record{};
    record.dwSize = sizeof(record);
    std::memcpy(reinterpret_cast<std::uint8_t*>(&record) + sizeof(DWORD), &params, sizeof(ksSound3DParams));
    Check(m_p3DBuffer->SetAllParameters(&record, deferred ? DS3D_DEFERRED : DS3D_IMMEDIATE),
          "ksSoundWave3DHardDx8::Set3DParams () : SetAllParameters");
}
