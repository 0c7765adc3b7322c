// In-memory stream for tests: a growable byte vector with a position, plus
// helpers to craft stored records byte by byte.
#pragma once
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/krStream.h"

// Keeps a stream's contents in a byte vector with one position shared by reading, writing and
// seeking. Writes overwrite or extend the vector at that position, and formatted text takes the
// same path, so the write limit holds for it too. To read back what was just written, move the
// position back first, by Rewind or Seek.
class krTestMemoryStream : public krStream {
public:
    krTestMemoryStream() = default;
    explicit krTestMemoryStream(std::vector<unsigned char> bytes) : m_Bytes(std::move(bytes)) {}

    std::size_t Write(const void* buffer, std::size_t size, std::size_t count) override
    {
        if (size == 0)
            return 0;
        std::size_t written = 0;
        const auto* in = static_cast<const unsigned char*>(buffer);
        for (; written < count; ++written) {
            // The limit applies to the end offset of an element, and elements are never split:
            // with limit 10 and size 4, two are stored, the position stays at 8 and 2 is returned.
            if (m_Pos + size > m_WriteLimit)
                break;
            // Grows only when needed, so rewriting earlier bytes keeps the tail; a gap left by
            // seeking past the end is filled with zeros.
            if (m_Pos + size > m_Bytes.size())
                m_Bytes.resize(m_Pos + size);
            std::memcpy(m_Bytes.data() + m_Pos, in + written * size, size);
            m_Pos += size;
        }
        return written;
    }

    std::size_t Read(void* buffer, std::size_t size, std::size_t count) override
    {
        if (size == 0 || m_Pos >= m_Bytes.size())
            return 0;
        // Whole elements only: with 10 bytes left and size 4, two are read and two bytes remain.
        const std::size_t elements = std::min(count, (m_Bytes.size() - m_Pos) / size);
        std::memcpy(buffer, m_Bytes.data() + m_Pos, elements * size);
        m_Pos += elements * size;
        return elements;
    }

    int Seek(long offset, int origin) override
    {
        long base = origin == 0 ? 0 : origin == 1 ? static_cast<long>(m_Pos) : static_cast<long>(m_Bytes.size());
        if (origin < 0 || origin > 2 || base + offset < 0)
            return -1;
        m_Pos = static_cast<std::size_t>(base + offset);
        return 0;
    }

    int Printf(const char* format, ...) override
    {
        if (!format)
            return 0;
        char text[1024];
        va_list args;
        va_start(args, format);
        int n = std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        if (n < 0)
            return 0;
        // vsnprintf returns the untruncated length, so cap it at the 1023 characters the buffer
        // really holds.
        n = std::min<int>(n, sizeof text - 1);
        return static_cast<int>(Write(text, 1, static_cast<std::size_t>(n)));
    }

    void PutInt32(std::int32_t value) { Write(&value, sizeof value, 1); }
    void PutBytes(const void* bytes, std::size_t n) { Write(bytes, 1, n); }
    void Rewind() { m_Pos = 0; }
    std::size_t Tell() const { return m_Pos; }
    const std::vector<unsigned char>& Bytes() const { return m_Bytes; }
    // Writes beyond this many bytes fail (a full disk).
    void SetWriteLimit(std::size_t limit) { m_WriteLimit = limit; }

private:
    std::vector<unsigned char> m_Bytes;
    std::size_t m_Pos = 0;
    std::size_t m_WriteLimit = static_cast<std::size_t>(-1);
};
