/*
 * Converts saved integers to and from bytes, least significant first. The reader and the writer
 * each keep a failure flag that stays set, so a caller can chain many fields and test once at the
 * end. In the reader, Fail is what sets that flag.
 */
#include "APPLI/Src/TavoResident/trsResidentForm.h"

#include "core/krErrorRegistry.h"

bool trsFormReader::ReadInt32(std::int32_t& value, const char* what)
{
    if (m_Failed)
        return false;
    std::uint8_t bytes[4];
    // Reads m_Stream directly, not through the reader's own Read, so the report names this field
    // instead of a nested part.
    if (m_Stream.Read(bytes, 1, 4) != 4) {
        Fail(what);
        return false;
    }
    // Bytes 34 12 00 00 give 0x1234, and four FF bytes give -1. Widening to unsigned first keeps
    // the shift by 24 clear of the sign bit.
    value = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
        (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24));
    return true;
}

bool trsFormReader::ReadCount(std::int32_t& count, std::int32_t maxCount, const char* what)
{
    // The local leaves count untouched when the value is out of range.
    std::int32_t value = 0;
    if (!ReadInt32(value, what))
        return false;
    if (value < 0 || value > maxCount) {
        Fail(what);
        return false;
    }
    count = value;
    return true;
}

void trsFormReader::Fail(const char* what)
{
    if (!m_Failed)
        krREPORT(krERR_WARNING, "Bad data in %s (%s): the saved resident is not loaded", m_pClassName, what);
    m_Failed = true;
}

std::size_t trsFormReader::Write(const void*, std::size_t, std::size_t) { return 0; }

std::size_t trsFormReader::Read(void* buffer, std::size_t size, std::size_t count)
{
    if (m_Failed)
        return 0;
    const std::size_t n = m_Stream.Read(buffer, size, count);
    if (n != count)
        Fail("a nested part");
    return n;
}

int trsFormReader::Seek(long, int) { return -1; }

int trsFormReader::Printf(const char*, ...) { return 0; }

void trsFormWriter::WriteInt32(std::int32_t value)
{
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    if (!m_Failed && m_Stream.Write(bytes, 1, 4) != 4)
        m_Failed = true;
}
