// Recipes of the particle textures. Each is an uncompressed 32-bit Targa
// file, top row first, white (or nearly) with the shape in its alpha:
//   ParticleDot.tga    32 x 32  a soft round dot (the default effect)
//   ParticleDust.tga   32 x 32  a soft, grainy puff of dust
//   ParticleSmoke.tga  64 x 64  a cloudy puff, its edge broken by noise
//   ParticleSpark.tga  32 x 32  a bright core with four thin rays
//   ParticleDrop.tga   32 x 32  a round drop, bright at its rim and at one spot
//   ParticleRing.tga   64 x 64  a glowing ring (the teleport's flash)
// Only additions, multiplications, divisions and square roots are used, and a
// hash of the pixel's coordinates stands in for randomness, so the bytes are
// the same on every run and every machine.
#include "ParticleTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../ToolFile.h"
#include "TgaImage.h"

namespace {

struct Picture {
    int size;
    std::vector<std::uint8_t> bgra; // size x size pixels, top row first
};

// A value in [0, 1) from the integer coordinates and a seed.
float Hash(int x, int y, std::uint32_t seed)
{
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xFFFFu) / 65536.0f;
}

// Smoothly interpolated lattice noise in [0, 1) with cells of the given size.
float Noise(float x, float y, int cell, std::uint32_t seed)
{
    const float fx = x / float(cell), fy = y / float(cell);
    const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    float tx = fx - float(ix), ty = fy - float(iy);
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    const float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
    const float c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

std::uint8_t Byte(float v) { return std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Fills a picture from a function of (x, y, distance from the centre in
// radii) giving grey level and alpha in [0, 1].
template <class F>
Picture Make(int size, F shade)
{
    Picture p{size, std::vector<std::uint8_t>(std::size_t(size) * std::size_t(size) * 4)};
    const float c = float(size - 1) / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = (float(x) - c) / (float(size) / 2.0f);
            const float dy = (float(y) - c) / (float(size) / 2.0f);
            const float r = std::sqrt(dx * dx + dy * dy);
            float grey = 1.0f, alpha = 0.0f;
            shade(x, y, dx, dy, r, grey, alpha);
            std::uint8_t* px = &p.bgra[(std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4];
            px[0] = px[1] = px[2] = Byte(grey);
            px[3] = Byte(alpha);
        }
    }
    return p;
}

// 1 at the centre, 0 at radius 1 and beyond, with a soft shoulder.
float Falloff(float r)
{
    const float t = std::clamp(1.0f - r * r, 0.0f, 1.0f);
    return t * t;
}

Picture Dot()
{
    return Make(32, [](int, int, float, float, float r, float&, float& a) { a = Falloff(r); });
}

Picture Dust()
{
    return Make(32, [](int x, int y, float, float, float r, float& g, float& a) {
        const float grain = 0.75f + 0.25f * Hash(x, y, 11u);
        a = Falloff(r) * grain * 0.85f;
        g = 0.9f + 0.1f * Hash(x, y, 12u);
    });
}

Picture Smoke()
{
    return Make(64, [](int x, int y, float, float, float r, float& g, float& a) {
        const float n = 0.5f * Noise(float(x), float(y), 16, 21u) + 0.3f * Noise(float(x), float(y), 8, 22u) +
                        0.2f * Noise(float(x), float(y), 4, 23u);
        // the noise pushes the edge in and out
        a = Falloff(r * (0.8f + 0.4f * n)) * (0.6f + 0.4f * n);
        g = 0.8f + 0.2f * n;
    });
}

Picture Spark()
{
    return Make(32, [](int, int, float dx, float dy, float r, float& g, float& a) {
        const float core = Falloff(r * 2.5f);
        const float glow = Falloff(r) * 0.35f;
        const float ax = std::fabs(dx), ay = std::fabs(dy);
        const float rayX = std::clamp(1.0f - ay * 16.0f, 0.0f, 1.0f) * std::clamp(1.0f - ax, 0.0f, 1.0f);
        const float rayY = std::clamp(1.0f - ax * 16.0f, 0.0f, 1.0f) * std::clamp(1.0f - ay, 0.0f, 1.0f);
        a = std::max({core, glow, rayX, rayY});
        g = 1.0f;
    });
}

Picture Drop()
{
    return Make(32, [](int, int, float dx, float dy, float r, float& g, float& a) {
        const float body = std::clamp((0.9f - r) * 8.0f, 0.0f, 1.0f);
        const float rim = std::clamp(1.0f - std::fabs(r - 0.8f) * 10.0f, 0.0f, 1.0f);
        const float hx = dx + 0.35f, hy = dy + 0.35f;
        const float spot = Falloff(std::sqrt(hx * hx + hy * hy) * 4.0f);
        a = body * (0.45f + 0.4f * rim + 0.15f * spot);
        g = 0.8f + 0.2f * std::max(rim, spot);
    });
}

Picture Ring()
{
    return Make(64, [](int, int, float, float, float r, float& g, float& a) {
        const float d = std::fabs(r - 0.7f);
        const float band = std::clamp(1.0f - d * 8.0f, 0.0f, 1.0f);
        const float halo = std::clamp(1.0f - d * 3.0f, 0.0f, 1.0f);
        a = std::max(band * band, halo * halo * 0.4f);
        g = 1.0f;
    });
}

} // namespace

bool WriteParticleTextures(const char* folder)
{
    struct Entry {
        const char* name;
        Picture (*make)();
    };
    static const Entry kEntries[] = {
        {"ParticleDot.tga", Dot},     {"ParticleDust.tga", Dust}, {"ParticleSmoke.tga", Smoke},
        {"ParticleSpark.tga", Spark}, {"ParticleDrop.tga", Drop}, {"ParticleRing.tga", Ring},
    };
    bool ok = true;
    for (const Entry& e : kEntries) {
        const Picture p = e.make();
        const std::vector<std::uint8_t> bytes = TgaBytes(p.size, p.size, 32, p.bgra);
        ok = ToolWriteFile(std::filesystem::path(folder) / e.name, bytes.data(), bytes.size()) && ok;
    }
    return ok;
}
