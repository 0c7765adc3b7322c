// Little-endian int32 reading and writing on an engine stream, for the world
// manager's and the show database's save sections.
#pragma once
#include <cstdint>

#include "core/krStream.h"

inline bool pwdWriteInt32(krStream& stream, std::int32_t value)
{
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    return stream.Write(bytes, 1, 4) == 4;
}

// False, with the value untouched, on a short read.
inline bool pwdReadInt32(krStream& stream, std::int32_t& value)
{
    std::uint8_t bytes[4];
    if (stream.Read(bytes, 1, 4) != 4)
        return false;
    value = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
        (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24));
    return true;
}
