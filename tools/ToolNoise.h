// Noise of the texture generators: a fixed integer hash and value noise over
// a wrapping lattice, computed the same way on every machine so that
// regenerated pictures come out byte for byte as committed.
#pragma once
#include <cmath>
#include <cstdint>

namespace toolnoise {

// A fixed integer hash: the same noise on every machine.
inline std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// 0..1 from the hash.
inline double Unit(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    return double(Hash(x, y, seed) & 0xFFFFu) / 65535.0;
}

inline double SmoothStep(double e0, double e1, double x)
{
    double t = (x - e0) / (e1 - e0);
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return t * t * (3.0 - 2.0 * t);
}

// Value noise on a lattice of the period's cells, wrapping at the period so
// that a tile made from it repeats without a seam; x and y in lattice cells.
inline double ValueNoise(double x, double y, int period, std::uint32_t seed)
{
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    const double tx = SmoothStep(0.0, 1.0, x - fx), ty = SmoothStep(0.0, 1.0, y - fy);
    auto at = [&](int a, int b) {
        a = ((a % period) + period) % period;
        b = ((b % period) + period) % period;
        return Unit(std::uint32_t(a), std::uint32_t(b), seed);
    };
    const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
    const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

// Octaves of value noise over a square of the size in pixels, each octave
// twice as fine and half as strong; about 0..1. The coarsest octave has the
// cells given, so the whole repeats over the size.
inline double Fractal(int px, int py, int size, int cells, int octaves, std::uint32_t seed)
{
    double sum = 0.0, weight = 0.0, amplitude = 1.0;
    for (int o = 0; o < octaves; ++o, cells *= 2, amplitude *= 0.5) {
        const double scale = double(cells) / double(size);
        sum += amplitude * ValueNoise(px * scale, py * scale, cells, seed + std::uint32_t(o) * 101u);
        weight += amplitude;
    }
    return sum / weight;
}

} // namespace toolnoise
