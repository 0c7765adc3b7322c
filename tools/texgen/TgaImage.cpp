#include "TgaImage.h"

namespace {

void Put16(std::vector<std::uint8_t>& out, unsigned v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

} // namespace

std::vector<std::uint8_t> TgaBytes(int width, int height, int bitsPerPixel, const std::vector<std::uint8_t>& pixels)
{
    std::vector<std::uint8_t> out;
    // no image id, no colour map, type 2 (true colour, uncompressed)
    out.push_back(0);
    out.push_back(0);
    out.push_back(2);
    for (int i = 0; i < 5; ++i)
        out.push_back(0); // colour-map fields (no palette)
    Put16(out, 0);        // x origin
    Put16(out, 0);        // y origin
    Put16(out, unsigned(width));
    Put16(out, unsigned(height));
    out.push_back(std::uint8_t(bitsPerPixel));
    out.push_back(bitsPerPixel == 32 ? 0x28 : 0x20); // top row first, alpha bits
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}
