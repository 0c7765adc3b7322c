/*
 * Plays sounds through the DirectSound wrappers, adding start delays, effects, 3-D parameters and
 * streaming from disk. The flag word steers buffer creation, so its bits must be set before a wave
 * is loaded or opened. Update then runs the start delay and tells when a wave has gone silent
 * without being paused. A streaming wave keeps a ring buffer looping and rewrites one half per
 * Refill, counting played bytes to find the true end of the sound.
 */
#include "sound/ksSoundWave.h"

#include <cstring>

#include "core/krMem.h"
#include "sound/ksSoundDatabase.h"
#include "sound/ksSoundEngine.h"
#include "sound/ksWaveFile.h"

namespace {

// Indexed like m_bOn, so the order here must match the effect numbering of ksSoundEffects.
const port::GUID* const s_EffectClasses[ksSoundEffects::kCount] = {
    &port::GUID_DSFX_STANDARD_CHORUS,  &port::GUID_DSFX_STANDARD_COMPRESSOR, &port::GUID_DSFX_STANDARD_DISTORTION,
    &port::GUID_DSFX_STANDARD_ECHO,    &port::GUID_DSFX_STANDARD_FLANGER,    &port::GUID_DSFX_STANDARD_GARGLE,
    &port::GUID_DSFX_STANDARD_PARAMEQ, &port::GUID_DSFX_WAVES_REVERB,
};

// Without an engine no time passes, so start delays stand still.
std::int32_t ElapsedOfCurrentEngine()
{
    ksSoundEngine* engine = ksSoundInternalCtrl::GetEngine();
    return engine ? engine->GetElapsed() : 0;
}

} // namespace

// ---------------------------------------------------------------------------

bool ksSoundEffects::Apply(ksSoundWave& wave)
{
    // Packs the enabled effects without gaps: with only entries 1 and 3 on, the compressor and the
    // echo land in slots 0 and 1 and count is 2. With none on, the null array removes the buffer's
    // effects.
    port::DSEFFECTDESC descriptions[kCount];
    port::DWORD count = 0;
    for (int i = 0; i < kCount; ++i) {
        if (!m_bOn[i])
            continue;
        port::DSEFFECTDESC& d = descriptions[count++];
        std::memset(&d, 0, sizeof(d));
        d.dwSize = sizeof(d);
        d.guidDSFXClass = *s_EffectClasses[i];
    }
    return wave.GetBuffer()->SetFX(count, count ? descriptions : nullptr);
}

void ksSoundEffects::Release()
{
    for (port::IUnknown*& effect : m_pInterfaces) {
        if (effect) {
            effect->Release();
            effect = nullptr;
        }
    }
}

// ---------------------------------------------------------------------------

ksSoundWave::ksSoundWave()
{
    m_Name.Assign("Default");
    // The back pointer lets code walking a description's list get from the node to its wave.
    m_Link.m_pWave = this;
    m_pBuffer = krNEW(krMEM_SLOT_SOUND, ksSoundWaveHardDx8);
}

// Playback stops and the effect interfaces go before the buffer they belong to. Unlinking a wave
// that is in no list is harmless, since its node points to itself.
ksSoundWave::~ksSoundWave()
{
    if (m_pBuffer && m_pBuffer->GetMainObjectStatus())
        Stop();
    if (m_pEffects) {
        m_pEffects->Release();
        krDELETE(m_pEffects);
        m_pEffects = nullptr;
    }
    if (m_pBuffer)
        m_pBuffer->Release();
    m_Link.Unlink();
    krDELETE(m_pBuffer);
    m_pBuffer = nullptr;
}

bool ksSoundWave::Load(const char* path) { return m_pBuffer && m_pBuffer->Load(path, m_Flags); }

bool ksSoundWave::DuplicateInto(ksSoundWave& target)
{
    if (!m_pBuffer || !target.m_pBuffer || !m_pBuffer->Duplicate(*target.m_pBuffer))
        return false;
    if (m_pDescription && (m_pDescription->m_Flags & ksSOUND_USE_ALL_FX)) {
        if (m_pEffects)
            krDELETE(m_pEffects);
        m_pEffects = krNEW(krMEM_SLOT_SOUND, ksSoundEffects);
        m_Flags |= ksSOUND_USE_ALL_FX;
        if (m_pEffects)
            m_pEffects->Apply(*this);
    }
    target.m_Flags = m_Flags;
    target.m_StartDelayTarget = m_StartDelayTarget;
    // -1 means no delay is pending. The target waits only if the description sets a delay, and
    // then counts from zero whatever this wave's timer shows.
    target.m_StartDelayTimer = -1;
    if (m_pDescription && m_pDescription->m_StartDelay != -1)
        target.SetStartDelay(m_pDescription->m_StartDelay);
    return true;
}

bool ksSoundWave::Play(bool loop)
{
    if (loop)
        m_Flags |= ksSOUND_LOOP;
    else
        m_Flags &= ~ksSOUND_LOOP;
    // A pending delay postpones the start: the loop choice is already stored in the flags, and
    // Update starts the wave later.
    if (m_StartDelayTimer != -1)
        return true;
    m_bHeld = false;
    return m_pBuffer->Play(loop);
}

bool ksSoundWave::Pause()
{
    // Marks the silence as intended, so Update does not report the wave as finished.
    m_bHeld = true;
    return m_pBuffer->Pause();
}

bool ksSoundWave::Stop()
{
    m_bHeld = false;
    return m_pBuffer->Stop();
}

bool ksSoundWave::Rewind() { return m_pBuffer->Rewind(); }

int ksSoundWave::GetBufferBytes()
{
    port::DSBCAPS caps{};
    if (!m_pBuffer->GetCaps(&caps))
        return 0;
    return static_cast<int>(caps.dwBufferBytes);
}

// Returns true once the buffer is silent and the wave is not held by Pause. With a delay of 500
// and 16 elapsed per call, the timer reaches 512 on the 32nd call and the wave starts.
bool ksSoundWave::Update()
{
    if (m_StartDelayTimer != -1) {
        m_StartDelayTimer += ElapsedOfCurrentEngine();
        if (m_StartDelayTimer >= m_StartDelayTarget) {
            // Must be cleared before Play, which would otherwise see a pending delay and return
            // without starting.
            m_StartDelayTimer = -1;
            Play(IsLooping());
        }
    }
    if (m_pBuffer->GetMainObjectStatus())
        return false;
    return !m_bHeld;
}

// Keeps the two location bits exclusive. They are read when a buffer is created, so an existing
// buffer is not affected.
void ksSoundWave::SetMixing(bool software)
{
    if (software) {
        m_Flags |= ksSOUND_LOCK_SOFT;
        m_Flags &= ~ksSOUND_LOCK_HARD;
    } else {
        m_Flags |= ksSOUND_LOCK_HARD;
        m_Flags &= ~ksSOUND_LOCK_SOFT;
    }
}

// Counting begins here, not at Play. Even a delay of 0 postpones the start to the next Update.
void ksSoundWave::SetStartDelay(std::int32_t milliseconds)
{
    m_StartDelayTimer = 0;
    m_StartDelayTarget = milliseconds;
}

void ksSoundWave::SetDescription(ksSoundDescription* description)
{
    // Leaving the old list first keeps a wave in at most one; inserting before the head node then
    // appends it at the tail. A null description leaves it unlinked.
    m_Link.Unlink();
    m_pDescription = description;
    if (description)
        m_Link.InsertBefore(description->m_Waves);
}

// Created on first use and owned by the wave. Changed switches are heard only after ApplyEffects.
ksSoundEffects* ksSoundWave::MakeEffects()
{
    if (!m_pEffects)
        m_pEffects = krNEW(krMEM_SLOT_SOUND, ksSoundEffects);
    return m_pEffects;
}

bool ksSoundWave::ApplyEffects() { return m_pEffects && m_pEffects->Apply(*this); }

// ---------------------------------------------------------------------------

ksSoundWave3D::ksSoundWave3D() { m_p3DBuffer = krNEW(krMEM_SLOT_SOUND, ksSoundWave3DHardDx8); }

// Runs before the base destructor, so the 3-D interface goes before the buffer it came from.
ksSoundWave3D::~ksSoundWave3D()
{
    if (m_p3DBuffer)
        m_p3DBuffer->Release();
    krDELETE(m_p3DBuffer);
    m_p3DBuffer = nullptr;
}

bool ksSoundWave3D::Load(const char* path)
{
    // Set before loading, because the buffer needs 3-D control from its creation for Init to get
    // the interface.
    m_Flags |= ksSOUND_USE_3D;
    const bool loaded = ksSoundWave::Load(path);
    if (loaded && m_p3DBuffer)
        m_p3DBuffer->Init(*m_pBuffer);
    return loaded;
}

void ksSoundWave3D::Get3DParams(ksSound3DParams* out)
{
    if (m_p3DBuffer)
        m_p3DBuffer->Get3DParams(out);
    else
        std::memset(out, 0, sizeof(*out));
}

void ksSoundWave3D::Set3DParams(const ksSound3DParams& params, bool deferred)
{
    if (m_p3DBuffer)
        m_p3DBuffer->Set3DParams(params, deferred);
}

// ---------------------------------------------------------------------------

ksSoundStreamingWave::~ksSoundStreamingWave()
{
    if (m_pBuffer && m_pBuffer->GetMainObjectStatus())
        Stop();
    if (m_pFile) {
        m_pFile->Close();
        krDELETE(m_pFile);
        m_pFile = nullptr;
    }
}

bool ksSoundStreamingWave::Open(const char* path, port::HANDLE event)
{
    // Set before the buffer is created, so that it can signal positions and report an exact
    // cursor.
    m_Flags |= ksSOUND_USE_STREAMING | ksSOUND_POSITION_NOTIFY | ksSOUND_PRECISE_CURSOR;
    if (!m_pFile)
        m_pFile = krNEW(krMEM_SLOT_SOUND, ksStreamingWaveFile);
    if (!m_pFile || !m_pFile->Open(path))
        return false;
    if (!m_pBuffer->CreateStreaming(m_pFile->GetWaveFormat(), m_Flags, event, &m_RingSize, &m_HalfSize))
        return false;
    if (!FillRing(false))
        return false;
    return m_pBuffer->Rewind();
}

void ksSoundStreamingWave::FillSilence(std::uint8_t* part, std::uint32_t bytes) const
{
    // 8-bit PCM is unsigned with its midpoint at 0x80, while wider samples are signed around 0.
    const std::uint8_t value = m_pBuffer->GetFormat().m_BitsPerSample == 8 ? 0x80 : 0x00;
    std::uint32_t word;
    std::memset(&word, value, sizeof(word));
    std::uint32_t i = 0;
    // Whole words first, then the rest: 10 bytes are two words and two single bytes.
    for (; i + 4 <= bytes; i += 4)
        std::memcpy(part + i, &word, 4);
    for (; i < bytes; ++i)
        part[i] = value;
}

// Fills the part completely in either case; false means the data ran out and silence was added.
// With 100000 bytes left for a part of 352800, a looping sound rewinds and reads 252800 more,
// while any other gets 252800 bytes of silence. Data ending exactly at the part's end still
// returns true, and the next call finds the end.
bool ksSoundStreamingWave::ReadPart(std::uint8_t* part, std::uint32_t bytes, bool loop)
{
    std::uint32_t filled = 0;
    bool rewound = false;
    while (filled < bytes) {
        std::uint32_t read = 0;
        const bool ok = m_pFile->Read(part + filled, bytes - filled, &read);
        filled += read;
        if (filled == bytes)
            break;
        // Short: the data has ended (or the file is damaged). A looping sound
        // starts over, unless a fresh start gave nothing.
        if (!ok || !loop || (rewound && read == 0) || !m_pFile->ResetFile()) {
            FillSilence(part + filled, bytes - filled);
            return false;
        }
        rewound = true;
    }
    return true;
}

bool ksSoundStreamingWave::FillRing(bool loop)
{
    m_pBuffer->Restore();
    void* part1 = nullptr;
    void* part2 = nullptr;
    port::DWORD bytes1 = 0;
    port::DWORD bytes2 = 0;
    if (!m_pBuffer->Lock(0, 0, &part1, &bytes1, &part2, &bytes2, port::DSBLOCK_ENTIREBUFFER))
        return false;
    // The ring is always filled from the start of the data. A sound shorter than the ring is
    // padded with silence, and its end is noticed by a later Refill.
    m_pFile->ResetFile();
    ReadPart(static_cast<std::uint8_t*>(part1), bytes1, loop);
    return m_pBuffer->Unlock(part1, bytes1, part2, bytes2);
}

// Meant to run once per notification: the first one signals that half 0 has been played, so
// writing starts at offset 0 and then alternates.
bool ksSoundStreamingWave::Refill(bool loop)
{
    // A restored buffer has lost its samples, so the whole ring is written again instead of one
    // half.
    if (m_pBuffer->Restore()) {
        FillRing(loop);
        return true;
    }
    void* part1 = nullptr;
    void* part2 = nullptr;
    port::DWORD bytes1 = 0;
    port::DWORD bytes2 = 0;
    if (!m_pBuffer->Lock(static_cast<port::DWORD>(m_NextWriteOffset), static_cast<port::DWORD>(m_HalfSize), &part1,
                         &bytes1, &part2, &bytes2, 0))
        return false;
    // The offset is 0 or the half size, so the locked range does not wrap and the first part holds
    // the whole half.
    std::uint8_t* half = static_cast<std::uint8_t*>(part1);
    if (m_bEndReached)
        FillSilence(half, bytes1);
    else if (!ReadPart(half, bytes1, loop))
        m_bEndReached = true;
    m_pBuffer->Unlock(part1, bytes1, part2, bytes2);
    port::DWORD play = 0;
    port::DWORD write = 0;
    if (m_pBuffer->GetCurrentPosition(&play, &write)) {
        const std::int32_t cursor = static_cast<std::int32_t>(play);
        std::int32_t moved = cursor - m_LastPlayCursor;
        // The cursor has wrapped: in a ring of 705600, going from 700000 to 10000 gives -690000 +
        // 705600 = 15600 bytes. Calls must come less than one ring apart, or a full lap goes
        // uncounted.
        if (moved < 0)
            moved += m_RingSize;
        m_BytesPlayed += moved;
        m_LastPlayCursor = cursor;
    }
    // Reading ends well before playing does, so the wave stops only after the cursor has passed
    // all the data; the silence covers the gap.
    if (m_bEndReached && m_BytesPlayed >= m_pFile->GetDataSize())
        Stop();
    m_NextWriteOffset = m_RingSize > 0 ? (m_NextWriteOffset + m_HalfSize) % m_RingSize : 0;
    return true;
}

bool ksSoundStreamingWave::Play(bool loop)
{
    m_pBuffer->Restore();
    m_LastPlayCursor = 0;
    m_BytesPlayed = 0;
    m_NextWriteOffset = 0;
    m_bEndReached = false;
    m_pFile->ResetFile();
    m_pBuffer->Rewind();
    FillRing(loop);
    // The ring has to loop even for a sound played once. That call also sets ksSOUND_LOOP, so the
    // flag is put back to the caller's choice afterwards.
    const bool started = ksSoundWave::Play(true);
    if (loop)
        m_Flags |= ksSOUND_LOOP;
    else
        m_Flags &= ~ksSOUND_LOOP;
    return started;
}
