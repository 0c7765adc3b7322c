/*
 * Wraps a C stream with a lock, an optional header and a checksum over the contents. Open closes
 * any earlier stream, falls back to the data paths when reading, and then writes or checks the
 * header. The public calls take the lock themselves, while the methods ending in Locked expect the
 * caller to hold it. Without an open stream the calls return 0, -1 or false. WriteCRC and CheckCRC
 * are a pair: the first puts four bytes between header and contents, the second compares them.
 */
#include "core/krFile.h"

#include <sys/stat.h>

#include <cstring>

#include "Port/fs/PortFile.h"
#include "core/krFileFunc.h"
#include "core/krMem.h"
#include "core/krString.h"

namespace {

// Holds the file's lock for a scope.
class krFileLock {
public:
    explicit krFileLock(port::CRITICAL_SECTION* cs) : m_pCs(cs) { port::EnterCriticalSection(m_pCs); }
    ~krFileLock() { port::LeaveCriticalSection(m_pCs); }
    krFileLock(const krFileLock&) = delete;
    krFileLock& operator=(const krFileLock&) = delete;

private:
    port::CRITICAL_SECTION* m_pCs;
};

// Only the first letter counts, so "r+" is treated as reading: it searches the data paths and
// expects a header that is already there.
bool ModeWrites(const char* mode) { return mode && (mode[0] == 'w' || mode[0] == 'a'); }
bool ModeIsBinary(const char* mode) { return mode && !std::strchr(mode, 't'); }

// Low byte first whatever the host's own order: 0x12345678 is stored as 78 56 34 12. The header
// version and the checksum both use this form.
void PutUInt32(std::uint8_t* out, std::uint32_t v)
{
    out[0] = static_cast<std::uint8_t>(v);
    out[1] = static_cast<std::uint8_t>(v >> 8);
    out[2] = static_cast<std::uint8_t>(v >> 16);
    out[3] = static_cast<std::uint8_t>(v >> 24);
}

std::uint32_t GetUInt32(const std::uint8_t* in)
{
    return std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 | std::uint32_t(in[2]) << 16 | std::uint32_t(in[3]) << 24;
}

} // namespace

krFile::krFile(std::int32_t version, std::uint8_t byteOrder) : m_ByteOrder(byteOrder), m_Version(version)
{
    port::InitializeCriticalSection(&m_Lock);
}

krFile::krFile(const char* name, const char* mode, std::int32_t version, std::uint8_t byteOrder)
    : krFile(version, byteOrder)
{
    // The delegated constructor has already set up the lock that Open takes. The result is not
    // kept here, and a failed open leaves an object without a stream.
    Open(name, mode, version, byteOrder);
}

krFile::~krFile()
{
    {
        // The inner scope releases the lock before it is deleted below.
        krFileLock lock(&m_Lock);
        CloseLocked();
    }
    port::DeleteCriticalSection(&m_Lock);
}

bool krFile::CloseLocked()
{
    // False when nothing was open or when fclose fails. The pointer is dropped in both cases,
    // because a stream must not be used again after fclose.
    const bool closed = m_pFile && std::fclose(m_pFile) == 0;
    m_pFile = nullptr;
    m_bHeader = false;
    return closed;
}

bool krFile::Close()
{
    krFileLock lock(&m_Lock);
    return CloseLocked();
}

bool krFile::Open(const char* name, const char* mode, std::int32_t version, std::uint8_t byteOrder)
{
    krFileLock lock(&m_Lock);
    // The earlier file is closed even when the new name or mode turns out to be null.
    CloseLocked();
    m_Version = version;
    m_ByteOrder = byteOrder;
    m_FileVersion = 0;
    if (!name || !mode)
        return false;

    m_pFile = port::fs::Open(name, mode);
    krString resolved(name);
    if (!m_pFile && !ModeWrites(mode)) {
        // Reading: try the data paths.
        krFileFunc::FindDataFile(resolved, resolved);
        m_pFile = port::fs::Open(resolved.GetText(), mode);
    }
    if (!m_pFile) {
        krREPORT(krERR_FILE_OPEN, "can't open file %s", resolved.GetText());
        return false;
    }
    // Version 0 means a file without a header, and text modes do not get one either. Header
    // problems are reported but do not make Open fail.
    if (m_Version != 0 && ModeIsBinary(mode))
        HandleHeader(resolved.GetText(), mode);
    return true;
}

void krFile::HandleHeader(const char* name, const char* mode)
{
    m_bHeader = true;
    if (ModeWrites(mode)) {
        std::uint8_t header[krFILE_HEADER_SIZE];
        header[0] = m_ByteOrder;
        PutUInt32(header + 1, static_cast<std::uint32_t>(m_Version));
        // The order byte and the version go out separately, so that each failure has its own
        // message.
        if (std::fwrite(header, 1, 1, m_pFile) != 1)
            krREPORT(krERR_FILE_WRITE, "Little Endian can't be write on file %s", name);
        else if (std::fwrite(header + 1, 4, 1, m_pFile) != 1)
            krREPORT(krERR_FILE_WRITE, "Version number can't be write on file %s", name);
        m_FileVersion = m_Version;
        return;
    }
    std::uint8_t order = 0;
    if (std::fread(&order, 1, 1, m_pFile) != 1) {
        krREPORT(krERR_FILE_READ, "Little Endian can't be read on file %s", name);
    } else if (order != m_ByteOrder) {
        // A different order byte is only reported. Reading goes on, and the version is decoded low
        // byte first all the same.
        krREPORT(krERR_FILE_ENDIAN, "Unexpected Endian mode, file %s endian mode is %d", name, int(order));
    }
    std::uint8_t version[4];
    if (std::fread(version, 4, 1, m_pFile) != 1) {
        krREPORT(krERR_FILE_READ, "Version number can't be read on file %s", name);
        // m_FileVersion keeps the 0 that Open gave it.
        return;
    }
    m_FileVersion = static_cast<std::int32_t>(GetUInt32(version));
    if (m_FileVersion != m_Version)
        krREPORT(krERR_FILE_VERSION, "Unexpected version, version asked was %d, and file %s has %d", m_Version, name,
                 m_FileVersion);
}

std::size_t krFile::Write(const void* buffer, std::size_t size, std::size_t count)
{
    krFileLock lock(&m_Lock);
    if (!m_pFile || !buffer || size == 0 || count == 0)
        return 0;
    // Counts are in elements of the given size, not in bytes: if 6 of 10 four-byte elements fit,
    // the result is 6 and the shortfall is reported.
    const std::size_t written = std::fwrite(buffer, size, count, m_pFile);
    if (written < count)
        krREPORT(krERR_FILE_WRITE, "size written = %d, size asked = %d", static_cast<int>(written),
                 static_cast<int>(count));
    return written;
}

std::size_t krFile::Read(void* buffer, std::size_t size, std::size_t count)
{
    krFileLock lock(&m_Lock);
    if (!m_pFile || !buffer || size == 0 || count == 0)
        return 0;
    // A short count is returned without a report, since it is also how the end of the file shows.
    return std::fread(buffer, size, count, m_pFile);
}

int krFile::Seek(long offset, int origin)
{
    krFileLock lock(&m_Lock);
    if (!m_pFile)
        return -1;
    // Offsets count from the real start of the file, so a header, if there is one, lies at
    // position 0.
    return std::fseek(m_pFile, offset, origin);
}

int krFile::VPrintf(const char* format, va_list args)
{
    krFileLock lock(&m_Lock);
    if (!m_pFile || !format)
        return 0;
    const int n = std::vfprintf(m_pFile, format, args);
    // An output error counts as nothing printed, so callers never see a negative length.
    return n < 0 ? 0 : n;
}

int krFile::Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = VPrintf(format, args);
    va_end(args);
    return n;
}

long krFile::Tell()
{
    krFileLock lock(&m_Lock);
    return m_pFile ? std::ftell(m_pFile) : -1;
}

// Measures by seeking to the end and then back to where the stream stood. The header is included
// in the size. The caller holds the lock.
long krFile::GetSizeLocked()
{
    if (!m_pFile)
        return 0;
    const long position = std::ftell(m_pFile);
    if (std::fseek(m_pFile, 0, SEEK_END) != 0)
        return 0;
    const long size = std::ftell(m_pFile);
    std::fseek(m_pFile, position < 0 ? 0 : position, SEEK_SET);
    return size < 0 ? 0 : size;
}

bool krFile::IsRegularFile() const
{
    struct stat st {};
    return m_pFile && fstat(fileno(m_pFile), &st) == 0 && S_ISREG(st.st_mode);
}

long krFile::GetSize()
{
    krFileLock lock(&m_Lock);
    return GetSizeLocked();
}

// Moves the contents up by four bytes to make room for their checksum: 100 bytes after the header
// become 4 + 100. The stream must allow both reading and writing. The header is not part of the
// checksum, and a second call would add another one in front of the first.
bool krFile::WriteCRC()
{
    krFileLock lock(&m_Lock);
    if (!m_pFile) {
        krREPORT(krERR_FILE_OPEN, "file is not opened");
        return false;
    }
    const long position = std::ftell(m_pFile);
    const long header = m_bHeader ? krFILE_HEADER_SIZE : 0;
    const long n = GetSizeLocked() - header;
    // Negative when the file is shorter than its header.
    if (n < 0 || position < 0)
        return false;

    void* contents = nullptr;
    // Empty contents need no buffer; the checksum is then taken over zero bytes.
    if (n > 0) {
        contents = krALLOC(static_cast<std::size_t>(n), 1, krMEM_SLOT_DEFAULT, krMEM_RAW);
        if (!contents)
            return false;
    }
    bool ok = std::fseek(m_pFile, header, SEEK_SET) == 0 &&
              (n == 0 || std::fread(contents, 1, static_cast<std::size_t>(n), m_pFile) == static_cast<std::size_t>(n));
    if (ok) {
        std::uint8_t crc[4];
        PutUInt32(crc, krComputeCRC32(contents, static_cast<std::size_t>(n)));
        // A seek separates the reading from the writing of an update stream.
        ok = std::fseek(m_pFile, header, SEEK_SET) == 0 && std::fwrite(crc, 4, 1, m_pFile) == 1 &&
             (n == 0 || std::fwrite(contents, 1, static_cast<std::size_t>(n), m_pFile) == static_cast<std::size_t>(n));
        if (!ok)
            krREPORT(krERR_FILE_WRITE, "size written = %d, size asked = %d", 0, static_cast<int>(n + 4));
    }
    std::fseek(m_pFile, position, SEEK_SET);
    if (contents)
        krFREE(contents, krMEM_RAW);
    return ok;
}

bool krFile::CheckCRC()
{
    krFileLock lock(&m_Lock);
    if (!m_pFile)
        return false;
    const long position = std::ftell(m_pFile);
    const long header = m_bHeader ? krFILE_HEADER_SIZE : 0;
    const long n = GetSizeLocked() - header;
    // Exactly 4 bytes are enough: a checksum followed by empty contents.
    if (n < 4 || position < 0) {
        krREPORT(krERR_FILE_READ, "file too short for a CRC: %ld bytes after the header", n < 0 ? 0L : n);
        return false;
    }
    const std::size_t length = static_cast<std::size_t>(n - 4);
    void* contents = nullptr;
    if (length > 0) {
        contents = krALLOC(length, 1, krMEM_SLOT_DEFAULT, krMEM_RAW);
        if (!contents) {
            std::fseek(m_pFile, position, SEEK_SET);
            return false;
        }
    }
    bool result = false;
    std::uint8_t stored[4];
    // The contents follow the stored checksum directly, so one seek serves both reads. A failed
    // read leaves the result false, just as a mismatch does.
    if (std::fseek(m_pFile, header, SEEK_SET) == 0 && std::fread(stored, 4, 1, m_pFile) == 1 &&
        (length == 0 || std::fread(contents, 1, length, m_pFile) == length))
        result = krComputeCRC32(contents, length) == GetUInt32(stored);
    // Puts the caller's position back whatever the outcome, so a check can be made in the middle
    // of reading.
    std::fseek(m_pFile, position, SEEK_SET);
    if (contents)
        krFREE(contents, krMEM_RAW);
    return result;
}
