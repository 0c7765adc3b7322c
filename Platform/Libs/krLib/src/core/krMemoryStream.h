// A stream over bytes in memory: writes append at the position (growing the
// buffer), reads take what lies between the position and the end. Save games
// are built in one before the file is replaced, and read from one after the
// whole file was read, so a failing disk never meets a half-written park and
// a damaged file is known to be damaged before the running park is touched.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"
#include "core/krStream.h"
#include "core/krString.h"

class krMemoryStream : public krStream {
public:
    using Bytes = std::vector<std::uint8_t, krMemSTLAllocator<std::uint8_t>>;

    krMemoryStream() = default;
    explicit krMemoryStream(Bytes bytes) : m_Bytes(std::move(bytes)) {}

    std::size_t Write(const void* buffer, std::size_t size, std::size_t count) override;
    std::size_t Read(void* buffer, std::size_t size, std::size_t count) override;
    // Positions outside 0 .. the size fail.
    int Seek(long offset, int origin) override;
    int Printf(const char* format, ...) override __attribute__((format(printf, 2, 3)));

    const Bytes& GetBytes() const { return m_Bytes; }
    std::size_t GetSize() const { return m_Bytes.size(); }
    std::size_t GetPosition() const { return m_Position; }
    void Rewind() { m_Position = 0; }
    void Clear();

    // Replaces the contents with the whole file (through the whole-file
    // loader: the data paths, any case), position 0. False, leaving the
    // stream empty, when the file cannot be read or is larger than maxBytes
    // (a hostile size never becomes an allocation; reported).
    bool ReadFile(const krString& path, std::size_t maxBytes);
    // Replaces the file with the contents through a temporary file renamed
    // over it, so an interrupted write leaves the old file whole. False when
    // the file was not replaced.
    bool WriteFile(const krString& path) const;

private:
    Bytes m_Bytes;
    std::size_t m_Position = 0;
};
