// Recipes of the park display's textures, each an uncompressed Targa file,
// top row first:
//   landscape/water1.tga  64 x 64, 24 bits: deep sea blue with soft swell
//   landscape/water2.tga  64 x 64, 24 bits: light grey ripples that the
//                         water's second stage multiplies over the first
//   sky/clouds1.tga       64 x 64, 32 bits: large clouds, grey on black
//   sky/clouds2.tga       64 x 64, 32 bits: small wisps, light grey
//   focus/pose_valid.tga  16 x 16, 24 bits: green, a lighter frame
//   focus/pose_invalid.tga 16 x 16, 24 bits: red, a lighter frame
//   buildings/ground/paving.tga 16 x 16, 24 bits: the paved court a building
//                         stands on, pale flagstones inside a darker kerb
//   buildings/ground/yard.tga 16 x 16, 24 bits: the farm's yard, beaten
//                         earth strewn with straw inside a kerb of planks
// (The ground pictures are painted over a building's cells in the ground
// texture, one texel a cell: a few texels across, so what shows is a light
// court with a dark rim, not the single stones.)
// The noise wraps around the picture's edges so that tiled textures show
// no seams. Only integer hashing, additions, multiplications and divisions
// are used, so the bytes are the same on every run and every machine.
#include "ParkTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../ToolFile.h"
#include "TgaImage.h"

namespace {

float Hash(int x, int y, std::uint32_t seed)
{
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xFFFFu) / 65536.0f;
}

// Lattice noise in [0, 1) with cells of the given size, wrapping every
// `period` cells.
float Noise(int x, int y, int cell, int period, std::uint32_t seed)
{
    const int ix = x / cell, iy = y / cell;
    float tx = float(x % cell) / float(cell), ty = float(y % cell) / float(cell);
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    const int x0 = ix % period, x1 = (ix + 1) % period, y0 = iy % period, y1 = (iy + 1) % period;
    const float a = Hash(x0, y0, seed), b = Hash(x1, y0, seed);
    const float c = Hash(x0, y1, seed), d = Hash(x1, y1, seed);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

// Two octaves of wrapping noise over a 64-pixel picture.
float Fractal(int x, int y, int cell, std::uint32_t seed)
{
    const int size = 64;
    return 0.65f * Noise(x, y, cell, size / cell, seed) + 0.35f * Noise(x, y, cell / 2, size / (cell / 2), seed + 7);
}

std::uint8_t Byte(float v) { return std::uint8_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

bool Write(const std::string& path, int size, int bits, const std::vector<std::uint8_t>& pixels)
{
    const std::vector<std::uint8_t> bytes = TgaBytes(size, size, bits, pixels);
    return ToolWriteFile(path, bytes.data(), bytes.size());
}

template <class F>
std::vector<std::uint8_t> Make(int size, int channels, F shade)
{
    std::vector<std::uint8_t> pixels;
    pixels.reserve(std::size_t(size) * std::size_t(size) * std::size_t(channels));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float bgra[4] = {0.0f, 0.0f, 0.0f, 255.0f};
            shade(x, y, bgra);
            for (int c = 0; c < channels; ++c)
                pixels.push_back(Byte(bgra[c]));
        }
    }
    return pixels;
}

} // namespace

bool WriteParkTextures(const char* textureFolder)
{
    const std::string root = std::string(textureFolder) + "/";
    bool ok = true;
    // The sea: blue, darker in the troughs of a slow swell.
    ok &= Write(root + "landscape/water1.tga", 64, 24, Make(64, 3, [](int x, int y, float* p) {
                    const float n = Fractal(x, y, 16, 11);
                    p[0] = 140.0f + 40.0f * n; // blue
                    p[1] = 78.0f + 30.0f * n;
                    p[2] = 22.0f + 16.0f * n;
                }));
    // Ripples: near white, so that the second stage only shades the first.
    ok &= Write(root + "landscape/water2.tga", 64, 24, Make(64, 3, [](int x, int y, float* p) {
                    const float n = Fractal(x, y, 8, 23);
                    const float grey = 205.0f + 50.0f * n;
                    p[0] = p[1] = p[2] = grey;
                }));
    // Clouds: their shape as a grey level (black is clear sky), the same in
    // the alpha; the sky's cloud state screens them over the sky box.
    ok &= Write(root + "sky/clouds1.tga", 64, 32, Make(64, 4, [](int x, int y, float* p) {
                    const float n = Fractal(x, y, 16, 31);
                    p[0] = p[1] = p[2] = p[3] = std::clamp((n - 0.38f) * 3.0f, 0.0f, 1.0f) * 235.0f;
                }));
    ok &= Write(root + "sky/clouds2.tga", 64, 32, Make(64, 4, [](int x, int y, float* p) {
                    const float n = Fractal(x, y, 8, 47);
                    p[0] = p[1] = p[2] = p[3] = 170.0f + 85.0f * std::clamp((n - 0.4f) * 2.0f, 0.0f, 1.0f);
                }));
    // The helper's looks: a frame one pixel wide around a flat colour.
    auto look = [](float r, float g, float b) {
        return Make(16, 3, [r, g, b](int x, int y, float* p) {
            const bool edge = x == 0 || y == 0 || x == 15 || y == 15;
            const float lift = edge ? 60.0f : 0.0f;
            p[0] = b + lift;
            p[1] = g + lift;
            p[2] = r + lift;
        });
    };
    ok &= Write(root + "focus/pose_valid.tga", 16, 24, look(40.0f, 190.0f, 60.0f));
    ok &= Write(root + "focus/pose_invalid.tga", 16, 24, look(200.0f, 40.0f, 40.0f));
    // Ground pictures: a kerb two texels wide around the court.
    auto kerb = [](int x, int y) { return x < 2 || y < 2 || x > 13 || y > 13; };
    ok &= Write(root + "buildings/ground/paving.tga", 16, 24, Make(16, 3, [kerb](int x, int y, float* p) {
                    // Flagstones of 4 x 4 texels, every other row half a stone on.
                    const int sx = (x + (y / 4 % 2) * 2) % 4, sy = y % 4;
                    const float grout = (sx == 0 || sy == 0) ? 0.86f : 1.0f;
                    const float n = 0.94f + 0.1f * Hash(x / 4, y / 4, 53);
                    const float f = kerb(x, y) ? 0.55f : grout * n;
                    p[0] = 188.0f * f; // blue
                    p[1] = 204.0f * f;
                    p[2] = 214.0f * f;
                }));
    ok &= Write(root + "buildings/ground/yard.tga", 16, 24, Make(16, 3, [kerb](int x, int y, float* p) {
                    const bool straw = Hash(x, y, 61) > 0.72f;
                    if (kerb(x, y)) {
                        p[0] = 40.0f, p[1] = 70.0f, p[2] = 104.0f; // planks
                    } else if (straw) {
                        p[0] = 92.0f, p[1] = 186.0f, p[2] = 214.0f;
                    } else {
                        const float n = 0.9f + 0.2f * Hash(x, y, 67);
                        p[0] = 78.0f * n, p[1] = 124.0f * n, p[2] = 160.0f * n;
                    }
                }));
    return ok;
}
