// The DirectSound layer of the sound engine: the only code that calls
// DirectSound. Four wrappers hold one interface each (the device with its
// primary buffer, a secondary buffer, the 3-D listener, the 3-D side of a
// buffer) and report every failing call through ksError with the names of
// the wrapper operation and of the call. The device is reached by the other
// wrappers through the current engine (ksSoundInternalCtrl).
#pragma once
#include <cstdint>

#include "Port/dsound/DSound.h"
#include "sound/ksSoundTypes.h"
#include "sound/ksWaveFile.h"

struct ksSoundEngineSetup;

class ksSoundEngineHard {
public:
    virtual ~ksSoundEngineHard() = default;
    virtual bool Init(const ksSoundEngineSetup& setup) = 0;
    virtual void Release() = 0;
};

class ksSoundWaveHard {
public:
    virtual ~ksSoundWaveHard() = default;
    virtual bool Init() = 0;
    virtual void Release() = 0;

    const ksWaveFormat& GetFormat() const { return m_Format; }
    std::int32_t GetDataSize() const { return m_DataSize; }

protected:
    ksWaveFormat m_Format;
    std::int32_t m_DataSize = 0;
};

class ksListenerHard {
public:
    virtual ~ksListenerHard() = default;
    virtual bool Init() = 0;
    virtual void Release() = 0;
};

class ksSoundWaveHardDx8;

class ksSoundWave3DHard {
public:
    virtual ~ksSoundWave3DHard() = default;
    virtual bool Init(ksSoundWaveHardDx8& wave) = 0;
    virtual void Release() = 0;
};

class ksSoundEngineHardDx8 : public ksSoundEngineHard {
public:
    ksSoundEngineHardDx8() = default;
    ~ksSoundEngineHardDx8() override { Release(); }
    ksSoundEngineHardDx8(const ksSoundEngineHardDx8&) = delete;
    ksSoundEngineHardDx8& operator=(const ksSoundEngineHardDx8&) = delete;

    bool Init(const ksSoundEngineSetup& setup) override;
    void Release() override;
    // Reads the device capabilities and speaker configuration; only failures
    // are reported.
    void InitCaps();
    // A buffer with the flags and size; the PCM format of the record when one
    // is given (a primary buffer, 0 bytes, gets it through SetFormat).
    bool SetNewSoundBuffer(port::DWORD flags, port::DWORD bytes, const ksWaveFormat* format,
                           port::LPDIRECTSOUNDBUFFER* out);
    bool CopyToSoundBuffer(port::LPDIRECTSOUNDBUFFER buffer, const void* data, port::DWORD size);

    port::LPDIRECTSOUND8 GetDevice() const { return m_pDevice; }
    const ksWaveFormat& GetPrimaryFormat() const { return m_PrimaryFormat; }

private:
    port::LPDIRECTSOUND8 m_pDevice = nullptr;
    ksWaveFormat m_PrimaryFormat;
    bool m_bComInitialised = false;
};

class ksSoundWaveHardDx8 : public ksSoundWaveHard {
public:
    ksSoundWaveHardDx8() = default;
    ~ksSoundWaveHardDx8() override { Release(); }
    ksSoundWaveHardDx8(const ksSoundWaveHardDx8&) = delete;
    ksSoundWaveHardDx8& operator=(const ksSoundWaveHardDx8&) = delete;

    bool Init() override { return true; }
    void Release() override;

    // DirectSound buffer flags of the engine's sound flags.
    static port::DWORD MakeBufferFlags(std::uint32_t soundFlags);

    bool Load(const char* path, std::uint32_t soundFlags);
    // A ring of two halves of two seconds each, notifying the event at the
    // last byte of each half.
    bool CreateStreaming(const port::WAVEFORMATEX& format, std::uint32_t soundFlags, port::HANDLE event,
                         std::int32_t* ringSize, std::int32_t* halfSize);
    bool Duplicate(ksSoundWaveHardDx8& target);
    bool GetMainObjectStatus();
    bool Play(bool loop);
    bool Stop();
    bool Rewind();
    bool Pause();
    bool Restore();
    bool Lock(port::DWORD offset, port::DWORD bytes, void** part1, port::DWORD* bytes1, void** part2,
              port::DWORD* bytes2, port::DWORD flags);
    bool Unlock(void* part1, port::DWORD bytes1, void* part2, port::DWORD bytes2);
    bool GetCaps(port::DSBCAPS* caps);
    bool GetCurrentPosition(port::DWORD* playCursor, port::DWORD* writeCursor);
    // 0 is silence (-10000), otherwise (percent - 100) x 60 hundredths of a
    // decibel.
    bool SetVolumeInPercent(std::int8_t percent);
    bool SetFrequency(port::DWORD hertz);
    bool SetFX(port::DWORD count, port::DSEFFECTDESC* effects);

    port::LPDIRECTSOUNDBUFFER8 GetBuffer() const { return m_pBuffer; }

private:
    port::LPDIRECTSOUNDBUFFER8 m_pBuffer = nullptr;
};

class ksListenerHardDx8 : public ksListenerHard {
public:
    ksListenerHardDx8() = default;
    ~ksListenerHardDx8() override { Release(); }
    ksListenerHardDx8(const ksListenerHardDx8&) = delete;
    ksListenerHardDx8& operator=(const ksListenerHardDx8&) = delete;

    bool Init() override;
    void Release() override;
    void Get3DParams(ksListener3DParams* out);
    void Set3DParams(const ksListener3DParams& params, bool deferred);

private:
    port::LPDIRECTSOUND3DLISTENER m_pListener = nullptr;
};

class ksSoundWave3DHardDx8 : public ksSoundWave3DHard {
public:
    ksSoundWave3DHardDx8() = default;
    ~ksSoundWave3DHardDx8() override { Release(); }
    ksSoundWave3DHardDx8(const ksSoundWave3DHardDx8&) = delete;
    ksSoundWave3DHardDx8& operator=(const ksSoundWave3DHardDx8&) = delete;

    bool Init(ksSoundWaveHardDx8& wave) override;
    void Release() override;
    void Get3DParams(ksSound3DParams* out);
    void Set3DParams(const ksSound3DParams& params, bool deferred);

private:
    port::LPDIRECTSOUND3DBUFFER m_p3DBuffer = nullptr;
};
