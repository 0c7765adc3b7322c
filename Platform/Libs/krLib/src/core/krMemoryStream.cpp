/*
 * Keeps a byte vector and one position that reading and writing share. Write stores at the
 * position and enlarges the vector when needed, Read copies whole elements, and both move the
 * position on. Seek confines the position to the stored bytes, and Printf goes through Write. A
 * caller must rewind or seek before reading back what it wrote.
 */
#include "core/krMemoryStream.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Port/fs/PortPath.h"
#include "core/krWholeFile.h"

std::size_t krMemoryStream::Write(const void* buffer, std::size_t size, std::size_t count)
{
    if (size == 0 || count == 0 || !buffer)
        return 0;
    const std::size_t bytes = size * count;
    // With 10 bytes stored and the position at 8, writing 4 bytes resizes to 12 and replaces the
    // last two.
    if (m_Position + bytes > m_Bytes.size())
        m_Bytes.resize(m_Position + bytes);
    std::memcpy(m_Bytes.data() + m_Position, buffer, bytes);
    m_Position += bytes;
    return count;
}

std::size_t krMemoryStream::Read(void* buffer, std::size_t size, std::size_t count)
{
    if (size == 0 || !buffer || m_Position >= m_Bytes.size())
        return 0;
    // The division drops a partial element: with 10 bytes left and size 4, two elements are read
    // and 2 bytes remain.
    std::size_t elements = (m_Bytes.size() - m_Position) / size;
    if (elements > count)
        elements = count;
    std::memcpy(buffer, m_Bytes.data() + m_Position, elements * size);
    m_Position += elements * size;
    return elements;
}

int krMemoryStream::Seek(long offset, int origin)
{
    long base = 0;
    if (origin == 1)
        base = static_cast<long>(m_Position);
    else if (origin == 2)
        base = static_cast<long>(m_Bytes.size());
    else if (origin != 0)
        return -1;
    const long target = base + offset;
    if (target < 0 || target > static_cast<long>(m_Bytes.size()))
        return -1;
    m_Position = static_cast<std::size_t>(target);
    return 0;
}

int krMemoryStream::Printf(const char* format, ...)
{
    if (!format)
        return 0;
    char text[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n <= 0)
        return 0;
    // vsnprintf returns the uncut length, so it is limited to the 1023 characters the buffer
    // holds.
    if (n >= static_cast<int>(sizeof text))
        n = static_cast<int>(sizeof text) - 1;
    return static_cast<int>(Write(text, 1, static_cast<std::size_t>(n)));
}

void krMemoryStream::Clear()
{
    m_Bytes.clear();
    m_Position = 0;
}

bool krMemoryStream::ReadFile(const krString& path, std::size_t maxBytes)
{
    Clear();
    if (krLoadWholeFile(path.GetText(), m_Bytes, maxBytes) == krWHOLE_FILE_LOADED)
        return true;
    Clear();
    return false;
}

bool krMemoryStream::WriteFile(const krString& path) const
{
    return port::fs::WriteWhole(path.GetText() ? path.GetText() : "", m_Bytes.data(), m_Bytes.size());
}
