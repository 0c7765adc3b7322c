// Pictures: a TGA or BMP decoded from memory by the project's reader (the
// first byte picks the name: TGA, BMP or TGA with an upper-case extension),
// then put through the conversions a texture goes through: colour
// types, the power-of-two size and the mip chain; decoded again straight into
// a colour type, it must give the bytes of decoding and then converting.
#include "FuzzTarget.h"

#include <cstdlib>
#include <cstring>

#include "graph/kgImageClass.h"

namespace {

std::uint32_t FloorPowerOfTwo(std::uint32_t v)
{
    std::uint32_t p = 1;
    while (p * 2 <= v && p < (1u << 30))
        p *= 2;
    return p;
}

} // namespace

TAVO_FUZZ_TARGET(Image)
{
    if (size < 1)
        return 0;
    static const char* const kNames[] = {"fuzz.tga", "fuzz.bmp", "FUZZ.TGA"};
    const char* name = kNames[data[0] % 3];
    kgImageClass image;
    if (!image.LoadFromMemory(data + 1, size - 1, name))
        return 0;
    std::uint32_t w = FloorPowerOfTwo(image.GetWidth());
    std::uint32_t h = FloorPowerOfTwo(image.GetHeight());
    kgImageClass texture;
    if (!texture.ChangeSize(image, w, h))
        return 0;
    const std::int32_t types[] = {4, 5, 7, 10, 11};
    const std::int32_t type = types[data[0] / 3 % 5];
    kgImageClass converted;
    converted.ChangeColorType(texture, type);
    // Decoded straight into a colour type: the bytes of decoding, then
    // converting, or a fault.
    kgImageClass direct, expected;
    if (!direct.LoadFromMemory(data + 1, size - 1, name, type) || !direct.ChangeColorType(direct, type) ||
        !expected.ChangeColorType(image, type) || direct.GetColorType() != expected.GetColorType() ||
        direct.GetRowBytes() != expected.GetRowBytes() || direct.GetHeight() != expected.GetHeight() ||
        std::memcmp(direct.GetPixels(), expected.GetPixels(), std::size_t(direct.GetRowBytes()) * direct.GetHeight()) !=
            0)
        std::abort();
    while (w > 1 || h > 1) {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        if (!texture.ChangeSize(texture, w, h))
            break;
    }
    return 0;
}
