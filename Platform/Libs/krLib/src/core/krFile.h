// The engine's file stream over a C-runtime file (through the port's file
// layer, so "DATA\design\x" finds data/design/x and text modes translate
// CR LF). A file opened with a version number in a binary mode carries a
// five-byte header: the byte-order byte 1 and the int32 version; its contents
// start at offset 5. A file may also carry a CRC-32 of its contents.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "Port/win32/Win32Sync.h"
#include "core/krCRC32.h"
#include "core/krErrorRegistry.h"
#include "core/krStream.h"

// Message kinds of the file layer.
constexpr std::int32_t krERR_FILE_OPEN = krErrKind(0x80000020u);
constexpr std::int32_t krERR_FILE_READ = krErrKind(0x80000022u);
constexpr std::int32_t krERR_FILE_WRITE = krErrKind(0x80000023u);
constexpr std::int32_t krERR_FILE_ENDIAN = krErrKind(0x80000024u);
constexpr std::int32_t krERR_FILE_VERSION = krErrKind(0x80000025u);

constexpr std::uint8_t krFILE_LITTLE_ENDIAN = 1;
constexpr long krFILE_HEADER_SIZE = 5;

class krFile : public krStream {
public:
    // A closed file with these settings.
    explicit krFile(std::int32_t version = 0, std::uint8_t byteOrder = krFILE_LITTLE_ENDIAN);
    // The same, then opened as by Open.
    krFile(const char* name, const char* mode, std::int32_t version = 0, std::uint8_t byteOrder = krFILE_LITTLE_ENDIAN);
    ~krFile() override;
    krFile(const krFile&) = delete;
    krFile& operator=(const krFile&) = delete;

    // Closes any open file and opens the name with the C-runtime mode ("rb",
    // "wb", "r+b", "rt", "wt", "a+t"). A name that cannot be opened for
    // reading is looked up through the data paths; names opened for writing
    // or appending are not (a failed write open must never reach a data file
    // of the same name). With a version and a binary mode the header is
    // written ('w') or read and checked; a header that does not match is
    // reported but the file stays open after its five bytes.
    bool Open(const char* name, const char* mode, std::int32_t version = 0,
              std::uint8_t byteOrder = krFILE_LITTLE_ENDIAN);
    // Closes the file; false when flushing what was written failed (a full
    // disk shows here, not at Write) or no file was open.
    bool Close();
    bool IsOpen() const { return m_pFile != nullptr; }
    // Whether the open file is a regular file: a folder opens for reading
    // too, and its "size" is no number of bytes to read.
    bool IsRegularFile() const;

    std::size_t Write(const void* buffer, std::size_t size, std::size_t count) override;
    std::size_t Read(void* buffer, std::size_t size, std::size_t count) override;
    int Seek(long offset, int origin) override;
    int Printf(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    int VPrintf(const char* format, va_list args);

    // Size in bytes; the position is kept. 0 when closed or when the end
    // cannot be reached.
    long GetSize();
    long Tell();

    // Replaces the contents (after the header) by their CRC-32 and the same
    // contents. The file must be open for reading and writing ("r+b").
    bool WriteCRC();
    // Whether the stored CRC-32 matches the contents that follow it. A file
    // too short to hold a CRC is refused.
    bool CheckCRC();

    std::int32_t GetVersion() const { return m_Version; }
    // The version found in the header by the last Open (0 when none was read).
    std::int32_t GetFileVersion() const { return m_FileVersion; }
    bool HasHeader() const { return m_bHeader; }

private:
    void Lock() { port::EnterCriticalSection(&m_Lock); }
    void Unlock() { port::LeaveCriticalSection(&m_Lock); }
    bool CloseLocked();
    long GetSizeLocked();
    void HandleHeader(const char* name, const char* mode);

    std::FILE* m_pFile = nullptr;
    std::uint8_t m_ByteOrder;
    std::int32_t m_Version;
    std::int32_t m_FileVersion = 0;
    bool m_bHeader = false; // a versioned binary file: contents start at 5
    port::CRITICAL_SECTION m_Lock;
};
