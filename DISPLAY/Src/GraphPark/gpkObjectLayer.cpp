/*
 * Decodes an object layer into a design name and a list of placements, from a file or from bytes
 * in memory. The loader limits the file size and passes the bytes to the reader, which checks each
 * length against the bytes left before using it. Both empty the outputs first, so a failure never
 * leaves the previous layer's data behind.
 */
#include "DISPLAY/Src/GraphPark/gpkObjectLayer.h"

#include <cstring>
#include <vector>

#include "core/krErrorRegistry.h"
#include "core/krWholeFile.h"

namespace {
// Moves the read position only on success. The first test keeps size - at from wrapping round when
// the position is past the end.
bool ReadInt32(const std::uint8_t* data, std::size_t size, std::size_t& at, std::int32_t& out)
{
    if (at > size || size - at < 4)
        return false;
    const std::uint32_t v = std::uint32_t(data[at]) | (std::uint32_t(data[at + 1]) << 8) |
                            (std::uint32_t(data[at + 2]) << 16) | (std::uint32_t(data[at + 3]) << 24);
    out = static_cast<std::int32_t>(v);
    at += 4;
    return true;
}

float ReadFloat(const std::uint8_t* p)
{
    // Built from single bytes, so neither the alignment of the data nor the machine's byte order
    // matters.
    const std::uint32_t v =
        std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
    float f;
    std::memcpy(&f, &v, sizeof(f));
    return f;
}
} // namespace

bool gpkReadObjectLayer(const std::uint8_t* data, std::size_t size, const char* source, krString& name,
                        gpkPlacementList& placements)
{
    name.Clear();
    placements.clear();
    const char* what = source ? source : "object layer";
    std::size_t at = 0;
    std::int32_t length = 0;
    if (!data || !ReadInt32(data, size, at, length) || length < 0 || length > gpkOBJECT_LAYER_MAX_NAME ||
        size - at < std::size_t(length)) {
        krREPORT(krERR_WARNING, "Bad data in object layer %s: design name", what);
        return false;
    }
    char buffer[gpkOBJECT_LAYER_MAX_NAME + 1];
    std::memcpy(buffer, data + at, std::size_t(length));
    buffer[length] = '\0';
    at += std::size_t(length);
    std::int32_t count = 0;
    // Dividing the bytes left by the 16 of a placement avoids a product that could overflow. A
    // count of 0 is valid and gives an empty list; bytes after the last placement are ignored.
    if (!ReadInt32(data, size, at, count) || count < 0 || count > gpkOBJECT_LAYER_MAX_PLACEMENTS ||
        (size - at) / 16 < std::size_t(count)) {
        krREPORT(krERR_WARNING, "Bad data in object layer %s: placements", what);
        return false;
    }
    // The name is handed out only after both checks have passed.
    name.Assign(buffer);
    placements.reserve(std::size_t(count));
    for (std::int32_t i = 0; i < count; ++i, at += 16) {
        gpkObjectPlacement p;
        p.m_X = ReadFloat(data + at);
        p.m_Y = ReadFloat(data + at + 4);
        p.m_Scale = ReadFloat(data + at + 8);
        p.m_Angle = ReadFloat(data + at + 12);
        placements.push_back(p);
    }
    return true;
}

bool gpkLoadObjectLayer(const char* fileName, krString& name, gpkPlacementList& placements)
{
    // Needed here as well, because a failed load returns before the reader clears them.
    name.Clear();
    placements.clear();
    // The layer's largest legal size bounds what is read: a longer file is
    // refused (and reported) whole, not cut short.
    constexpr std::size_t kMaxSize = 8 + gpkOBJECT_LAYER_MAX_NAME + 16u * gpkOBJECT_LAYER_MAX_PLACEMENTS;
    std::vector<std::uint8_t> bytes;
    const krWholeFileResult result = krLoadWholeFile(fileName, bytes, kMaxSize);
    if (result != krWHOLE_FILE_LOADED) {
        if (result == krWHOLE_FILE_MISSING)
            krREPORT(krERR_WARNING, "Object layer %s cannot be read", fileName ? fileName : "(none)");
        return false;
    }
    return gpkReadObjectLayer(bytes.data(), bytes.size(), fileName, name, placements);
}
