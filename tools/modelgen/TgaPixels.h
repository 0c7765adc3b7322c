// The bytes of an uncompressed 32-bit Targa picture (8 alpha bits, top row
// first), as the model generator writes its textures, from a function
// giving each pixel's ARGB colour.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace modelgen {

inline std::vector<std::uint8_t> TgaFromPixels(int width, int height,
                                               const std::function<std::uint32_t(int, int)>& pixel)
{
    std::vector<std::uint8_t> t(18, 0);
    t[2] = 2;                    // uncompressed true colour
    t[12] = std::uint8_t(width); // sizes low byte first
    t[13] = std::uint8_t(width >> 8);
    t[14] = std::uint8_t(height);
    t[15] = std::uint8_t(height >> 8);
    t[16] = 32;
    t[17] = 0x28; // 8 alpha bits, top-left origin
    t.reserve(t.size() + std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = pixel(x, y);
            for (int shift : {0, 8, 16, 24}) // blue, green, red, alpha
                t.push_back(std::uint8_t(c >> shift));
        }
    return t;
}

} // namespace modelgen
