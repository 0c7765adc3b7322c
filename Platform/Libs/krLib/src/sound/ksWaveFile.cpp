/*
 * Turns RIFF WAVE files into PCM samples in two separate ways that share only the small helpers at
 * the top. The static way runs from Load to Parse, which walks the chunks of a file image in
 * memory and copies the samples out. The streaming way keeps the file open: Open has ReadMMIO
 * fetch the format, ResetFile enters the data chunk, Read hands out piece after piece and
 * ResetFile starts over. ResetFile searches inside m_RiffChunk, so ReadMMIO must have filled it
 * first. Once reading has begun, m_DataChunk.cksize is the count of bytes still to come, while
 * m_DataSize keeps the full size.
 */
#include "sound/ksWaveFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/krFile.h"
#include "core/krMem.h"
#include "sound/ksError.h"

namespace {

// Puts the little-endian value together byte by byte, so neither the alignment of p nor the host's
// byte order matters. Bytes 44 AC 00 00 (hex) give 68 + 44032 = 44100.
std::uint32_t Read32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

bool IsId(const std::uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// What the device plays: PCM, 1 or 2 channels of 8 or 16 bits, a rate the
// buffers accept and a block size that matches.
bool IsSupportedPcm(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t blockAlign,
                    std::uint16_t bits)
{
    // The block size must equal channels times bytes per sample, for instance 2 * (16 / 8) = 4 for
    // 16-bit stereo. ksWaveFormat has no field for it, so Parse later works it out again from the
    // other two.
    return tag == port::WAVE_FORMAT_PCM && (channels == 1 || channels == 2) && (bits == 8 || bits == 16) &&
           rate >= port::DSBFREQUENCY_MIN && rate <= port::DSBFREQUENCY_MAX && blockAlign == channels * (bits / 8);
}

} // namespace

bool ksSoundLibraries::Load() { return true; }
bool ksSoundLibraries::IsLoaded() { return true; }

void ksWaveFile::Free()
{
    krDELETE_ARRAY(m_pData);
    m_pData = nullptr;
    m_DataSize = 0;
    m_Format = ksWaveFormat{};
}

bool ksWaveFile::Load(const char* path)
{
    // Comes before the path check, so a failed load leaves the object empty and not with the
    // previous sound.
    Free();
    krFile file;
    if (!path)
        return false;
    if (!file.Open(path, "rb")) {
        krREPORT(ksERR_SOUND, "ksWaveFile::Load () : %s : cannot be opened", path);
        return false;
    }
    const long size = file.GetSize();
    if (size <= 0 || size > ksWAVE_MAX_FILE_BYTES) {
        krREPORT(ksERR_SOUND, "ksWaveFile::Load () : %s : size %ld refused", path, size);
        return false;
    }
    std::uint8_t* image = krNEW_ARRAY(krMEM_SLOT_SOUND, std::uint8_t, static_cast<std::size_t>(size) + 1);
    if (!image)
        return false;
    const bool read = file.Read(image, 1, static_cast<std::size_t>(size)) == static_cast<std::size_t>(size);
    file.Close();
    // Parse runs only on a complete image. It copies the samples into a block of its own, so the
    // image can be deleted right after.
    const bool ok = read && Parse(image, static_cast<std::size_t>(size), path);
    krDELETE_ARRAY(image);
    // Parse has already reported its own refusals; only the failed read still needs a message.
    if (!read)
        krREPORT(ksERR_SOUND, "ksWaveFile::Load () : %s : read failed", path);
    return ok;
}

bool ksWaveFile::Parse(const std::uint8_t* image, std::size_t size, const char* name)
{
    // Parse is public and can be called without Load, so it drops the old samples itself.
    Free();
    if (!name)
        name = "";
    // A format chunk may have been accepted before a later chunk is refused, so the format is
    // reset here. The sample block needs no care: it is allocated last, after the other checks.
    auto refuse = [&](const char* why) {
        krREPORT(ksERR_SOUND, "ksWaveFile::Load () : %s : %s", name, why);
        m_Format = ksWaveFormat{};
        return false;
    };
    // The size field at offset 4 is not looked at; the limits below come from the real size of the
    // image. The length test comes first because the id tests read up to byte 11.
    if (!image || size < 12 || !IsId(image, "RIFF") || !IsId(image + 8, "WAVE"))
        return refuse("not a RIFF WAVE file");
    std::size_t position = 12;
    bool haveFormat = false;
    for (;;) {
        // position never passes size, since a chunk is skipped only when it fits in room. The
        // unsigned subtraction therefore cannot wrap, and with 8 bytes left the chunk header can
        // be read.
        if (size - position < 8)
            return refuse("no data chunk");
        const std::uint8_t* chunk = image + position;
        const std::uint32_t chunkSize = Read32(chunk + 4);
        const std::size_t room = size - position - 8;
        if (IsId(chunk, "fmt ")) {
            // The 16 bytes are the fixed PCM part of the chunk; the reads below go no further than
            // byte 23 of the chunk, header included. A longer chunk is accepted and its extra
            // bytes are skipped below.
            if (chunkSize < 16 || chunkSize > room)
                return refuse("truncated format chunk");
            const std::uint16_t tag = Read16(chunk + 8);
            const std::uint16_t channels = Read16(chunk + 10);
            const std::uint32_t rate = Read32(chunk + 12);
            const std::uint16_t blockAlign = Read16(chunk + 20);
            const std::uint16_t bits = Read16(chunk + 22);
            if (!IsSupportedPcm(tag, channels, rate, blockAlign, bits))
                return refuse("not a supported PCM format");
            m_Format.m_Channels = channels;
            m_Format.m_SamplesPerSec = static_cast<std::int32_t>(rate);
            m_Format.m_BitsPerSample = bits;
            haveFormat = true;
        } else if (IsId(chunk, "data")) {
            if (!haveFormat)
                return refuse("data before the format");
            if (chunkSize > room)
                return refuse("data chunk runs past the end of the file");
            // haveFormat guarantees 1 or 2 channels and 8 or 16 bits here, so this is 1, 2 or 4
            // and not computed from the -1 defaults.
            const std::size_t blockAlign =
                static_cast<std::size_t>(m_Format.m_Channels) * (m_Format.m_BitsPerSample / 8);
            if (chunkSize < blockAlign)
                return refuse("no samples");
            // The extra byte holds the closing 0 and is not counted in m_DataSize.
            m_pData = krNEW_ARRAY(krMEM_SLOT_SOUND, std::uint8_t, std::size_t(chunkSize) + 1);
            if (!m_pData)
                return refuse("out of memory");
            std::memcpy(m_pData, chunk + 8, chunkSize);
            m_pData[chunkSize] = 0;
            m_DataSize = static_cast<std::int32_t>(chunkSize);
            return true;
        }
        // Any other chunk (LIST, fact, cue ...) is skipped with its pad byte.
        const std::size_t skip = std::size_t(chunkSize) + (chunkSize & 1u);
        if (skip > room)
            return refuse("chunk runs past the end of the file");
        // Chunks start on even offsets: a chunk of 5 bytes has a skip of 6, and position moves on
        // by 14 with the header.
        position += 8 + skip;
    }
}

// ---------------------------------------------------------------------------

bool ksStreamingWaveFile::Open(const char* path)
{
    Close();
    port::MMIOINFO info{};
    // MMIO_ALLOCBUF asks for buffered I/O. Read depends on it, because it copies straight out of
    // that buffer.
    m_hFile = port::mmioOpenA(const_cast<char*>(path), &info, port::MMIO_READ | port::MMIO_ALLOCBUF);
    if (!m_hFile) {
        char context[512];
        std::snprintf(context, sizeof context, "ksStreamingWaveFile::Open () : mmioOpen : %s", path ? path : "");
        ksError::MmError(info.wErrorRet, context);
        return false;
    }
    if (!ReadMMIO()) {
        krREPORT(ksERR_SOUND, "ksStreamingWaveFile::Open () : %s : not a RIFF WAVE file with a format", path);
        Close();
        return false;
    }
    if (!IsSupportedPcm(m_Format.wFormatTag, m_Format.nChannels, m_Format.nSamplesPerSec, m_Format.nBlockAlign,
                        m_Format.wBitsPerSample)) {
        krREPORT(ksERR_SOUND, "ksStreamingWaveFile::Open () : %s : not a supported PCM format", path);
        Close();
        return false;
    }
    if (!ResetFile()) {
        krREPORT(ksERR_SOUND, "ksStreamingWaveFile::Open () : %s : no data chunk", path);
        Close();
        return false;
    }
    m_DataSize = static_cast<std::int32_t>(m_DataChunk.cksize);
    // Seeking to the end gives the file's length, to hold the chunk's claimed size against. It
    // also loses the place in the data chunk, which is why the function ends with another
    // ResetFile.
    const port::LONG end = port::mmioSeek(m_hFile, 0, SEEK_END);
    // The sum is made in long long, so a large offset plus a large size cannot wrap round and seem
    // to fit. The first test keeps the size within the signed m_DataSize.
    if (m_DataChunk.cksize > 0x7FFFFFFFu || end < 0 ||
        static_cast<long long>(m_DataChunk.dwDataOffset) + m_DataChunk.cksize > end ||
        m_DataChunk.cksize < m_Format.nBlockAlign) {
        krREPORT(ksERR_SOUND, "ksStreamingWaveFile::Open () : %s : data chunk runs past the end of the file", path);
        Close();
        return false;
    }
    return ResetFile();
}

// Enters the RIFF chunk, then finds and reads the format chunk inside it. m_RiffChunk stays filled
// as the parent for ResetFile's search.
bool ksStreamingWaveFile::ReadMMIO()
{
    m_Format = port::WAVEFORMATEX{};
    if (port::MMRESULT r = port::mmioDescend(m_hFile, &m_RiffChunk, nullptr, 0)) {
        ksError::MmError(r, "ksStreamingWaveFile::ReadMMIO () : mmioDescend");
        return false;
    }
    if (m_RiffChunk.ckid != port::FOURCC_RIFF || m_RiffChunk.fccType != port::mmioFOURCC('W', 'A', 'V', 'E'))
        return false;
    port::MMCKINFO format{};
    format.ckid = port::mmioFOURCC('f', 'm', 't', ' ');
    if (port::MMRESULT r = port::mmioDescend(m_hFile, &format, &m_RiffChunk, port::MMIO_FINDCHUNK)) {
        ksError::MmError(r, "ksStreamingWaveFile::ReadMMIO () : mmioDescend (2)");
        return false;
    }
    if (format.cksize < 16)
        return false;
    std::uint8_t pcm[16];
    if (port::mmioRead(m_hFile, reinterpret_cast<port::HPSTR>(pcm), 16) != 16) {
        ksError::MmError(port::MMIOERR_CANNOTREAD, "ksStreamingWaveFile::ReadMMIO () : mmioRead");
        return false;
    }
    const std::uint16_t tag = Read16(pcm);
    // With another tag m_Format stays zeroed and the function still succeeds; Open then refuses it
    // as an unsupported format, not as a broken file.
    if (tag == port::WAVE_FORMAT_PCM) {
        m_Format.wFormatTag = tag;
        m_Format.nChannels = Read16(pcm + 2);
        m_Format.nSamplesPerSec = Read32(pcm + 4);
        m_Format.nAvgBytesPerSec = Read32(pcm + 8);
        m_Format.nBlockAlign = Read16(pcm + 12);
        m_Format.wBitsPerSample = Read16(pcm + 14);
        m_Format.cbSize = 0;
    }
    if (port::MMRESULT r = port::mmioAscend(m_hFile, &format, 0)) {
        ksError::MmError(r, "ksStreamingWaveFile::ReadMMIO () : mmioAscend");
        return false;
    }
    return true;
}

bool ksStreamingWaveFile::ResetFile()
{
    if (!m_hFile)
        return false;
    // dwDataOffset points at the form type "WAVE", and 4 more bytes lead to the first chunk. With
    // the RIFF chunk at the start of the file that is 8 + 4 = 12. Searching from there works
    // wherever the last read stopped.
    if (port::mmioSeek(m_hFile, static_cast<port::LONG>(m_RiffChunk.dwDataOffset + 4), SEEK_SET) < 0) {
        ksError::MmError(port::MMIOERR_CANNOTSEEK, "ksStreamingWaveFile::ResetFile () : mmioSeek");
        return false;
    }
    m_DataChunk = port::MMCKINFO{};
    m_DataChunk.ckid = port::mmioFOURCC('d', 'a', 't', 'a');
    // The descent fills in cksize again, which Read has counted down, and leaves the file at the
    // first sample.
    if (port::MMRESULT r = port::mmioDescend(m_hFile, &m_DataChunk, &m_RiffChunk, port::MMIO_FINDCHUNK)) {
        ksError::MmError(r, "ksStreamingWaveFile::ResetFile () : mmioDescend");
        return false;
    }
    return true;
}

bool ksStreamingWaveFile::Read(std::uint8_t* buffer, std::uint32_t wanted, std::uint32_t* read)
{
    if (read)
        *read = 0;
    if (!m_hFile || (!buffer && wanted > 0))
        return false;
    // info is a local copy of the buffer's state. The loop moves its pointers, and mmioSetInfo
    // must hand them back or the next read would start at the old place.
    port::MMIOINFO info{};
    if (port::MMRESULT r = port::mmioGetInfo(m_hFile, &info, 0)) {
        ksError::MmError(r, "ksStreamingWaveFile::Read () : mmioGetInfo");
        return false;
    }
    // With 300 bytes left, a request for 1000 gets 300, and the next one gets 0 and still returns
    // true.
    const std::uint32_t n = wanted < m_DataChunk.cksize ? wanted : m_DataChunk.cksize;
    m_DataChunk.cksize -= n;
    std::uint32_t copied = 0;
    bool ok = true;
    while (copied < n) {
        if (info.pchNext == info.pchEndRead) {
            // The buffer is used up: mmioAdvance refills it from the file and resets pchNext and
            // pchEndRead.
            port::MMRESULT r = port::mmioAdvance(m_hFile, &info, port::MMIO_READ);
            if (r != port::MMSYSERR_NOERROR) {
                ksError::MmError(r, "ksStreamingWaveFile::Read () : mmioAdvance");
                ok = false;
                break;
            }
            if (info.pchNext == info.pchEndRead) {
                // The file ends inside its data chunk.
                ksError::MmError(port::MMIOERR_CANNOTREAD, "ksStreamingWaveFile::Read () : mmioAdvance");
                ok = false;
                break;
            }
        }
        const std::uint32_t chunk =
            std::min<std::uint32_t>(n - copied, static_cast<std::uint32_t>(info.pchEndRead - info.pchNext));
        std::memcpy(buffer + copied, info.pchNext, chunk);
        info.pchNext += chunk;
        copied += chunk;
    }
    // After an error nothing more is offered: further reads give 0 bytes until ResetFile sets the
    // size again.
    if (!ok)
        m_DataChunk.cksize = 0;
    if (port::MMRESULT r = port::mmioSetInfo(m_hFile, &info, 0)) {
        ksError::MmError(r, "ksStreamingWaveFile::Read () : mmioSetInfo");
        return false;
    }
    // After an error in the loop this still tells how many bytes reached the buffer before it.
    if (read)
        *read = copied;
    return ok;
}

void ksStreamingWaveFile::Close()
{
    if (!m_hFile)
        return;
    if (port::MMRESULT r = port::mmioClose(m_hFile, 0))
        ksError::MmError(r, "ksStreamingWaveFile::Close () : mmioClose");
    // Cleared even when mmioClose reports an error, so the handle is not closed a second time.
    m_hFile = nullptr;
}
