// Live sounds. A wave is one DirectSound buffer (through its wrapper) with
// what the engine keeps around it: its handle, name and description, a start
// delay, a held flag that keeps a stopped sound alive, and optional standard
// effects. ksSoundWave plays a whole file from memory and can share its
// buffer; ksSoundWave3D adds the buffer's 3-D side; ksSoundStreamingWave
// plays a file through a ring of two halves refilled on notifications.
#pragma once
#include <cstdint>

#include "Port/win32/Win32Types.h"
#include "core/krString.h"
#include "sound/ksSoundEngineHardDx8.h"
#include "sound/ksSoundTypes.h"

class ksSoundDescription;
class ksSoundWave;
class ksStreamingWaveFile;

using ksSoundHandle = std::uint32_t;
constexpr ksSoundHandle ksSOUND_HANDLE_NONE = 0xFFFFFFFFu;

// The standard effects of a wave: chorus, compressor, distortion, echo,
// flanger, gargle, parametric equaliser, reverb, in this order.
class ksSoundEffects {
public:
    static constexpr int kCount = 8;

    ksSoundEffects() = default;
    ~ksSoundEffects() { Release(); }
    ksSoundEffects(const ksSoundEffects&) = delete;
    ksSoundEffects& operator=(const ksSoundEffects&) = delete;

    void EnableChorus() { m_bOn[0] = 1; }
    bool IsOn(int index) const { return index >= 0 && index < kCount && m_bOn[index] != 0; }
    // Sets one effect description per effect that is on, in table order, on
    // the wave's buffer in one call.
    bool Apply(ksSoundWave& wave);
    void Release();

private:
    std::uint8_t m_bOn[kCount] = {};
    port::IUnknown* m_pInterfaces[kCount] = {};
};

class ksSoundWave {
public:
    ksSoundWave();
    virtual ~ksSoundWave();
    ksSoundWave(const ksSoundWave&) = delete;
    ksSoundWave& operator=(const ksSoundWave&) = delete;

    // Stores loop in the LOOP bit; with a start delay pending only that, and
    // true. Otherwise clears held and starts the buffer.
    virtual bool Play(bool loop);
    // Held, stopped where it is (Play resumes there).
    virtual bool Pause();
    // Not held, stopped and rewound.
    virtual bool Stop();

    // The whole file into a new static buffer made with the wave's flags.
    bool Load(const char* path);
    // Shares this wave's sample data with the target (see the description's
    // later waves).
    bool DuplicateInto(ksSoundWave& target);
    bool Rewind();
    bool SetVolumeInPercent(std::int8_t percent) { return m_pBuffer->SetVolumeInPercent(percent); }
    bool SetFrequency(std::uint32_t hertz) { return m_pBuffer->SetFrequency(hertz); }
    const ksWaveFormat& GetFormat() const { return m_pBuffer->GetFormat(); }
    // The buffer's size from its capabilities, 0 when they cannot be read.
    int GetBufferBytes();
    bool IsLooping() const { return (m_Flags & ksSOUND_LOOP) != 0; }
    // Once a frame: serves the start delay; true when the wave is finished
    // (not playing and not held).
    bool Update();

    void SetFlags(std::uint32_t flags) { m_Flags = flags; }
    std::uint32_t GetFlags() const { return m_Flags; }
    void SetMixing(bool software);
    void SetStartDelay(std::int32_t milliseconds);
    std::int32_t GetStartDelayTimer() const { return m_StartDelayTimer; }
    void SetDescription(ksSoundDescription* description);
    ksSoundDescription* GetDescription() const { return m_pDescription; }
    void SetName(const krString& name) { m_Name = name; }
    const krString& GetName() const { return m_Name; }
    void SetHandle(ksSoundHandle handle) { m_Handle = handle; }
    ksSoundHandle GetHandle() const { return m_Handle; }
    void SetHeld(bool held) { m_bHeld = held; }
    bool IsHeld() const { return m_bHeld; }
    ksSoundEffects* GetEffects() const { return m_pEffects; }
    // Makes an effect set with every effect off when the wave has none.
    ksSoundEffects* MakeEffects();
    bool ApplyEffects();
    ksSoundWaveHardDx8* GetBuffer() const { return m_pBuffer; }
    bool IsPlaying() { return m_pBuffer->GetMainObjectStatus(); }

protected:
    std::uint32_t m_Flags = 0;
    bool m_bHeld = false;
    ksSoundHandle m_Handle = ksSOUND_HANDLE_NONE;
    ksSoundEffects* m_pEffects = nullptr;
    ksSoundWaveHardDx8* m_pBuffer = nullptr;
    krString m_Name;
    ksSoundDescription* m_pDescription = nullptr;
    std::int32_t m_StartDelayTimer = -1;
    std::int32_t m_StartDelayTarget = -1;
    ksSoundWaveLink m_Link;
};

class ksSoundWave3D : public ksSoundWave {
public:
    ksSoundWave3D();
    ~ksSoundWave3D() override;

    // Sets USE_3D, loads like a plain wave and takes the buffer's 3-D side.
    bool Load(const char* path);
    void Get3DParams(ksSound3DParams* out);
    void Set3DParams(const ksSound3DParams& params, bool deferred);

private:
    ksSoundWave3DHardDx8* m_p3DBuffer = nullptr;
};

class ksSoundStreamingWave : public ksSoundWave {
public:
    ksSoundStreamingWave() = default;
    ~ksSoundStreamingWave() override;

    bool Play(bool loop) override;

    bool Open(const char* path, port::HANDLE event);
    // The half just played gets the next part of the file (or silence).
    bool Refill(bool loop);

    std::int32_t GetRingSize() const { return m_RingSize; }
    std::int32_t GetHalfSize() const { return m_HalfSize; }
    std::int32_t GetBytesPlayed() const { return m_BytesPlayed; }
    bool IsEndReached() const { return m_bEndReached; }

private:
    bool FillRing(bool loop);
    // Reads into the part from the file, rewinding it with loop; the rest is
    // silence. False when the file ended without loop.
    bool ReadPart(std::uint8_t* part, std::uint32_t bytes, bool loop);
    void FillSilence(std::uint8_t* part, std::uint32_t bytes) const;

    std::int32_t m_RingSize = 0;
    std::int32_t m_LastPlayCursor = 0;
    std::int32_t m_BytesPlayed = 0;
    std::int32_t m_HalfSize = 0;
    std::int32_t m_NextWriteOffset = 0;
    bool m_bEndReached = false;
    ksStreamingWaveFile* m_pFile = nullptr;
};
