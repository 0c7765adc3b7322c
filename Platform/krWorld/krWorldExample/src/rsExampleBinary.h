// The binary form shared by the example residents: one 32-bit marker value
// and nothing else. Writing puts the marker and answers false; reading takes
// a 32-bit value, ignores it and answers false.
#pragma once
#include <cstdint>

#include "core/krStream.h"

inline bool rsWriteExampleMarker(krStream& stream, std::int32_t marker)
{
    stream.Write(&marker, sizeof marker, 1);
    return false;
}

inline bool rsReadExampleMarker(krStream& stream)
{
    std::int32_t ignored = 0;
    stream.Read(&ignored, sizeof ignored, 1);
    return false;
}
