// RIFF/WAVE files of PCM samples: ksWaveFile reads a whole file for a static
// buffer through the engine's file class; ksStreamingWaveFile reads one piece
// by piece through the multimedia file I/O calls for a streamed buffer.
//
// Both refuse what the device could not play or what the file cannot hold:
// a format other than PCM with 1 or 2 channels of 8 or 16 bits, a "data"
// chunk before any "fmt " chunk or without one, and chunk sizes that run past
// the end of the file. Refusals are reported under the sound kind.
#pragma once
#include <cstdint>

#include "Port/dsound/DSound.h"
#include "Port/dsound/MMSystem.h"

// The format record handed to the device layer.
struct ksWaveFormat {
    std::int32_t m_Channels = -1;
    std::int32_t m_SamplesPerSec = -1;
    std::int32_t m_BitsPerSample = -1;
};

// Wave files larger than this are refused (sounds are short; longer music is
// streamed).
constexpr long ksWAVE_MAX_FILE_BYTES = 64L * 1024 * 1024;

// The run-time libraries of the sound engine. The port is linked in, so they
// are always there; a machine without a sound device is told by the device
// creation instead (the device layer then reports the missing hardware).
class ksSoundLibraries {
public:
    static bool Load();
    static bool IsLoaded();
};

class ksWaveFile {
public:
    ksWaveFile() = default;
    ~ksWaveFile() { Free(); }
    ksWaveFile(const ksWaveFile&) = delete;
    ksWaveFile& operator=(const ksWaveFile&) = delete;

    // Reads the whole file: true with the format and the sample bytes.
    bool Load(const char* path);
    void Free();
    const ksWaveFormat& GetFormat() const { return m_Format; }
    // The sample bytes, followed by one 0 byte; null when empty.
    const std::uint8_t* GetData() const { return m_pData; }
    std::int32_t GetDataSize() const { return m_DataSize; }

    // The chunk walk over a file image (Load's work after reading the file).
    bool Parse(const std::uint8_t* image, std::size_t size, const char* name);

private:
    ksWaveFormat m_Format;
    std::uint8_t* m_pData = nullptr;
    std::int32_t m_DataSize = 0;
};

class ksStreamingWaveFile {
public:
    ksStreamingWaveFile() = default;
    ~ksStreamingWaveFile() { Close(); }
    ksStreamingWaveFile(const ksStreamingWaveFile&) = delete;
    ksStreamingWaveFile& operator=(const ksStreamingWaveFile&) = delete;

    bool Open(const char* path);
    // Back to the first sample; the remaining size is full again.
    bool ResetFile();
    // At most wanted bytes of samples, fewer at the end of the data (0 there,
    // with true). False on a read error or a file shorter than its data chunk.
    bool Read(std::uint8_t* buffer, std::uint32_t wanted, std::uint32_t* read);
    void Close();
    bool IsOpen() const { return m_hFile != nullptr; }

    const port::WAVEFORMATEX& GetWaveFormat() const { return m_Format; }
    std::int32_t GetDataSize() const { return m_DataSize; }
    std::uint32_t GetRemaining() const { return m_DataChunk.cksize; }

private:
    bool ReadMMIO();

    port::WAVEFORMATEX m_Format{};
    port::HMMIO m_hFile = nullptr;
    port::MMCKINFO m_DataChunk{};
    port::MMCKINFO m_RiffChunk{};
    std::int32_t m_DataSize = 0;
};
