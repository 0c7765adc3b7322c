// The bytes of an uncompressed true-colour Targa file, top row first, as the
// texture generators write them.
#pragma once
#include <cstdint>
#include <vector>

// A header for a width x height picture of 24 bits (BGR) or 32 bits (BGRA,
// 8 alpha bits) per pixel, followed by the pixels, top row first.
std::vector<std::uint8_t> TgaBytes(int width, int height, int bitsPerPixel, const std::vector<std::uint8_t>& pixels);
