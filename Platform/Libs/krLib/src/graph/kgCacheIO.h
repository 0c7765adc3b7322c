// Little-endian writers and bounded readers of the model caches' binary
// form (meshes, skeletons, animations): one definition of how a number, a
// string, a vector, a matrix and a counted list are stored.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/krBinaryReader.h"
#include "core/krStream.h"
#include "core/krString.h"
#include "math/kmMatrix.h"
#include "math/kmVector3.h"

namespace kgCacheIO {

inline bool PutBytes(krStream& s, std::uint64_t v, int n)
{
    std::uint8_t b[8];
    for (int i = 0; i < n; ++i)
        b[i] = std::uint8_t(v >> (8 * i));
    return s.Write(b, 1, std::size_t(n)) == std::size_t(n);
}
inline bool PutU8(krStream& s, std::uint8_t v) { return PutBytes(s, v, 1); }
inline bool PutU16(krStream& s, std::uint16_t v) { return PutBytes(s, v, 2); }
inline bool PutU32(krStream& s, std::uint32_t v) { return PutBytes(s, v, 4); }
inline bool PutI64(krStream& s, std::int64_t v) { return PutBytes(s, std::uint64_t(v), 8); }
inline bool PutFloat(krStream& s, float f)
{
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    return PutU32(s, v);
}
inline bool PutVector(krStream& s, const kmVector3& v)
{
    return PutFloat(s, v.x) && PutFloat(s, v.y) && PutFloat(s, v.z);
}
// uint32 length + 1, the characters and a terminating zero.
inline bool PutString(krStream& s, const krString& text)
{
    const std::uint32_t n = std::uint32_t(text.GetLength()) + 1;
    return PutU32(s, n) && s.Write(text.GetText(), 1, n) == n;
}
// Sixteen floats, row by row.
inline bool PutMatrix(krStream& s, const kmMatrix& m)
{
    for (int i = 0; i < 16; ++i)
        if (!PutFloat(s, m.m[i / 4][i % 4]))
            return false;
    return true;
}

inline bool GetI64(krBinaryReader& r, std::int64_t& v)
{
    std::uint32_t lo = 0, hi = 0;
    if (!r.ReadUInt32(lo) || !r.ReadUInt32(hi))
        return false;
    v = std::int64_t(std::uint64_t(hi) << 32 | lo);
    return true;
}
inline bool GetVector(krBinaryReader& r, kmVector3& v)
{
    return r.ReadFloat(v.x) && r.ReadFloat(v.y) && r.ReadFloat(v.z);
}
inline bool GetMatrix(krBinaryReader& r, kmMatrix& m)
{
    for (int i = 0; i < 16; ++i)
        if (!r.ReadFloat(m.m[i / 4][i % 4]))
            return false;
    return true;
}
// A uint32 count of elements of at least elementBytes bytes each, checked
// against what the data can still hold, then the vector sized to it.
template <class V>
bool GetCount(krBinaryReader& r, V& vector, std::size_t elementBytes)
{
    std::int32_t count = 0;
    if (!r.ReadCount(count, 0x7FFFFFFF, elementBytes))
        return false;
    vector.clear();
    vector.resize(std::size_t(count));
    return true;
}

} // namespace kgCacheIO
