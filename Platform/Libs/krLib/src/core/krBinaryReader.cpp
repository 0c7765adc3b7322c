/*
 * Decodes integers, floats, counts and strings from a memory block while advancing a single
 * position. Need is the gate: the raw reads ask it for room before they touch the data, and the
 * other reads are built on top of those. Signed and float reads reinterpret the unsigned ones, and
 * ReadString goes through ReadStringView and ReadCount. The position never passes the size, and
 * m_Failed, once set, is never cleared.
 */
#include "core/krBinaryReader.h"

#include <cstring>

#include "core/krErrorRegistry.h"
#include "core/krString.h"

namespace {

// A signed value read as the unsigned one of its width (two's complement).
template <class Signed, class Unsigned>
bool krReadAsSigned(krBinaryReader& reader, bool (krBinaryReader::*readUnsigned)(Unsigned&), Signed& value)
{
    Unsigned v;
    if (!(reader.*readUnsigned)(v))
        return false;
    // Reached only after a successful read, so the caller's value survives a failure. Bytes FE FF
    // read as 0xFFFE and become -2 in 16 bits.
    value = static_cast<Signed>(v);
    return true;
}

} // namespace

// Null data counts as size 0, so a read of one byte or more fails in Need instead of following the
// pointer.
krBinaryReader::krBinaryReader(const void* data, std::size_t size, const char* name)
    : m_pData(static_cast<const std::uint8_t*>(data)), m_Size(data ? size : 0), m_pName(name)
{
}

void krBinaryReader::Fail(const char* what)
{
    if (!m_Failed)
        krREPORT(krERR_WARNING, "%s: %s at offset %zu of %zu", GetName(), what, m_Position, m_Size);
    m_Failed = true;
}

bool krBinaryReader::Need(std::size_t size, const char* what)
{
    if (m_Failed)
        return false;
    // The subtraction cannot wrap because m_Position stays at or below m_Size, while m_Position +
    // size could wrap for a huge size and pass the test.
    if (size > m_Size - m_Position) {
        Fail(what);
        return false;
    }
    return true;
}

bool krBinaryReader::ReadBytes(void* out, std::size_t size)
{
    if (!Need(size, "data is short"))
        return false;
    if (size)
        std::memcpy(out, m_pData + m_Position, size);
    m_Position += size;
    return true;
}

bool krBinaryReader::Skip(std::size_t size)
{
    if (!Need(size, "data is short"))
        return false;
    m_Position += size;
    return true;
}

bool krBinaryReader::ReadUInt8(std::uint8_t& value)
{
    if (!Need(1, "data is short"))
        return false;
    value = m_pData[m_Position++];
    return true;
}

bool krBinaryReader::ReadInt8(std::int8_t& value) { return krReadAsSigned(*this, &krBinaryReader::ReadUInt8, value); }

bool krBinaryReader::ReadUInt16(std::uint16_t& value)
{
    if (!Need(2, "data is short"))
        return false;
    const std::uint8_t* p = m_pData + m_Position;
    value = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    m_Position += 2;
    return true;
}

bool krBinaryReader::ReadInt16(std::int16_t& value)
{
    return krReadAsSigned(*this, &krBinaryReader::ReadUInt16, value);
}

bool krBinaryReader::ReadUInt32(std::uint32_t& value)
{
    if (!Need(4, "data is short"))
        return false;
    const std::uint8_t* p = m_pData + m_Position;
    // Each byte is widened before the shift, since a promoted int shifted by 24 could run into its
    // sign bit.
    value = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
            (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    m_Position += 4;
    return true;
}

bool krBinaryReader::ReadInt32(std::int32_t& value)
{
    return krReadAsSigned(*this, &krBinaryReader::ReadUInt32, value);
}

bool krBinaryReader::ReadFloat(float& value)
{
    std::uint32_t bits;
    if (!ReadUInt32(bits))
        return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool krBinaryReader::ReadCount(std::int32_t& count, std::int32_t maxCount, std::size_t elementBytes)
{
    if (m_Failed)
        return false;
    const std::size_t start = m_Position;
    std::int32_t n;
    if (!ReadInt32(n))
        return false;
    if (n < 0 || n > maxCount) {
        // Step back over the count so that the report gives the count's own offset.
        m_Position = start;
        Fail(n < 0 ? "negative count" : "count above its maximum");
        return false;
    }
    // Dividing avoids the overflow that n * elementBytes could have. With 10 bytes left and
    // elements of 4, 10 / 4 is 2, so a count of 3 is refused; elementBytes 0 skips the test.
    if (elementBytes && static_cast<std::size_t>(n) > GetRemaining() / elementBytes) {
        m_Position = start;
        Fail("count larger than the data left");
        return false;
    }
    count = n;
    return true;
}

bool krBinaryReader::ReadIndex(std::int32_t& index, std::int32_t arraySize)
{
    if (m_Failed)
        return false;
    const std::size_t start = m_Position;
    std::int32_t n;
    if (!ReadInt32(n))
        return false;
    // An index equal to arraySize is refused too, so an arraySize of 0 refuses every index.
    if (n < 0 || n >= arraySize) {
        m_Position = start;
        Fail("index out of range");
        return false;
    }
    index = n;
    return true;
}

bool krBinaryReader::ReadStringView(const char*& text, std::size_t& length, std::int32_t maxLength)
{
    std::int32_t n;
    if (!ReadCount(n, maxLength, 1))
        return false;
    const char* p = reinterpret_cast<const char*>(m_pData + m_Position);
    const void* zero = std::memchr(p, 0, static_cast<std::size_t>(n));
    text = p;
    length = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - p) : static_cast<std::size_t>(n);
    // All n bytes are consumed even when a zero ends the text early: for n = 8 holding "abc" and
    // zeros, length is 3 and the position moves by 8.
    m_Position += static_cast<std::size_t>(n);
    return true;
}

bool krBinaryReader::ReadString(krString& out, std::int32_t maxLength)
{
    const char* text;
    std::size_t length;
    if (!ReadStringView(text, length, maxLength))
        return false;
    const int n = static_cast<int>(length);
    // One more byte for the terminator, which the view lacks.
    if (!out.Reserve(n + 1)) {
        Fail("no memory for a string");
        return false;
    }
    if (n)
        std::memcpy(out.GetBuffer(), text, length);
    out.GetBuffer()[n] = '\0';
    out.SetLength(n);
    return true;
}
