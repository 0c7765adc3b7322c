#include "AttractionGround.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "../ToolFile.h"
#include "../ToolNoise.h"
#include "TgaPixels.h"

namespace modelgen {
namespace {

// An uncompressed 32-bit TGA, top-left origin, from a pixel function (ARGB).
bool WriteImage(const std::filesystem::path& path, int w, int h, const std::function<std::uint32_t(int, int)>& pixel)
{
    const std::vector<std::uint8_t> t = TgaFromPixels(w, h, pixel);
    return ToolWriteFile(path, t.data(), t.size());
}

using toolnoise::Fractal;
using toolnoise::SmoothStep;
using toolnoise::Unit;

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) { return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

std::uint32_t Channel(double v, double dither)
{
    const int c = int(std::floor(v + 0.5 + dither));
    return std::uint32_t(c < 0 ? 0 : (c > 255 ? 255 : c));
}

// ARGB with a hashed dither of under one step, so soft tones carry no bands.
std::uint32_t Pack(Rgb c, double alpha, int x, int y)
{
    const double d = Unit(std::uint32_t(x), std::uint32_t(y), 977u) - 0.5;
    return Channel(alpha, 0.0) << 24 | Channel(c.r, d) << 16 | Channel(c.g, d) << 8 | Channel(c.b, d);
}

constexpr int kGrass = 128;
constexpr int kOverlay = 128;
constexpr int kQuarter = kOverlay / 2;

// Tended grass, a little lusher than the island's meadows so the enclosure
// reads as its own ground. The tile repeats every 12 units, so it holds no
// shape larger than a unit, which the eye would find again and again: fine
// clumps, dry blades and grain give the surface at the camera's nearest,
// and the overlay gives the whole enclosure its larger patches.
std::uint32_t GrassTexel(int x, int y)
{
    const Rgb lush{58, 110, 40}, meadow{80, 128, 50}, dry{132, 136, 72}, earth{112, 90, 60};
    const double tone = Fractal(x, y, kGrass, 16, 2, 11u);
    const double clumps = Fractal(x, y, kGrass, 32, 2, 13u);
    const double grain = Unit(std::uint32_t(x), std::uint32_t(y), 19u);
    Rgb c = Mix(lush, meadow, tone);
    if (Unit(std::uint32_t(x), std::uint32_t(y), 17u) > 0.9)
        c = Mix(c, dry, 0.5);
    const double shade = 0.82 + 0.26 * clumps + 0.1 * (grain - 0.5);
    c = Rgb{c.r * shade, c.g * shade, c.b * shade};
    // Specks of earth between the blades.
    if (Unit(std::uint32_t(x), std::uint32_t(y), 23u) > 0.97)
        c = Mix(c, earth, 0.6);
    return Pack(c, 255.0, x, y);
}

// One texel of the overlay: trampled earth, shown where its alpha says. Each
// quarter is stretched over a whole attraction, so its edge is the foot of
// the walls: a worn track runs all along it, and bare patches, their places
// different in each quarter, break up the grass inside.
std::uint32_t OverlayTexel(int x, int y)
{
    const int qx = x / kQuarter, qy = y / kQuarter;
    const int lx = x % kQuarter, ly = y % kQuarter;
    const std::uint32_t seed = 31u + std::uint32_t(qx + 2 * qy) * 7u;
    const double edge = std::fmin(std::fmin(lx + 0.5, kQuarter - lx - 0.5), std::fmin(ly + 0.5, kQuarter - ly - 0.5));
    const double track = 1.0 - SmoothStep(1.0, 4.0, edge);
    const double patches = SmoothStep(0.6, 0.74, Fractal(lx, ly, kQuarter, 4, 3, seed));
    const double grain = Unit(std::uint32_t(x), std::uint32_t(y), 37u);
    const double shown = std::fmax(track * 0.9, patches * 0.75) * (0.85 + 0.15 * grain);
    const Rgb earth{122, 98, 66}, darkEarth{92, 74, 52};
    const Rgb c = Mix(earth, darkEarth, Fractal(lx, ly, kQuarter, 8, 2, seed + 3u) * 0.8 + 0.2 * grain);
    return Pack(c, shown * 255.0, x, y);
}

} // namespace

bool WriteAttractionGround(const std::filesystem::path& folder)
{
    bool ok = WriteImage(folder / "ground_fence.tga", kGrass, kGrass, GrassTexel);
    ok = WriteImage(folder / "ground_arena.tga", 8, 8,
                    [](int x, int y) { return ((x + y * 3) % 5) == 0 ? 0xFFC8AC78u : 0xFFD8BC88u; }) &&
         ok;
    ok = WriteImage(folder / "overlay.tga", kOverlay, kOverlay, OverlayTexel) && ok;
    return ok;
}

} // namespace modelgen
