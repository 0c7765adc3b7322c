#include "LandscapeTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../ToolFile.h"
#include "../ToolNoise.h"
#include "TgaImage.h"

namespace {

constexpr int kTile = 32;
// The detail texture: tiled every 16 world units over the ground, so 128
// texels give eight per unit, sharp under the camera at its nearest.
constexpr int kDetail = 128;
// The ground picture: one pixel per world unit of the 1024-unit island, the
// resolution at which the park's road and building layers are painted into
// the ground texture.
constexpr int kGround = 1024;
constexpr int kMapSize = 512;
// Heights of the island in world units (the height map's bytes): the water
// surface lies at 16, the land at 40.
constexpr double kWaterLevel = 16.0;

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) { return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(Rgb c, double s) { return Rgb{c.r * s, c.g * s, c.b * s}; }

const Rgb kGrass{74, 128, 52};
const Rgb kRock{122, 112, 100};
const Rgb kSand{196, 178, 128};

// The ground's own colours, from the deep sea bed up to the rocks.
const Rgb kDeepBed{30, 76, 96};
const Rgb kShallowBed{92, 132, 118};
const Rgb kWetSand{168, 148, 104};
const Rgb kDrySand{212, 194, 146};
const Rgb kLushGrass{62, 118, 44};
const Rgb kMeadow{92, 140, 56};
const Rgb kDryGrass{142, 146, 76};
const Rgb kEarth{118, 96, 64};
const Rgb kStone{128, 120, 110};
const Rgb kDarkStone{88, 84, 80};

using toolnoise::Fractal;
using toolnoise::SmoothStep;
using toolnoise::Unit;

int Clamp(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// One pixel with an ordered-free dither: a hashed offset of under one step
// before rounding, so smooth gradients carry no bands.
void Put(std::vector<std::uint8_t>& pixels, Rgb c, std::uint32_t x, std::uint32_t y)
{
    const double d = Unit(x, y, 977u) - 0.5;
    pixels.push_back(std::uint8_t(Clamp(int(std::floor(c.b + 0.5 + d)))));
    pixels.push_back(std::uint8_t(Clamp(int(std::floor(c.g + 0.5 + d)))));
    pixels.push_back(std::uint8_t(Clamp(int(std::floor(c.r + 0.5 + d)))));
}

bool WriteTga(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels)
{
    const std::vector<std::uint8_t> bytes = TgaBytes(width, height, 24, pixels);
    return ToolWriteFile(path, bytes.data(), bytes.size());
}

// A small tile of one ground kind: its colour with a soft grain.
bool WriteTile(const std::string& path, Rgb base, std::uint32_t seed, double amount)
{
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            const double n = (Fractal(x, y, kTile, 4, 3, seed) - 0.5) * 2.0 * amount;
            Put(pixels, Rgb{base.r + n, base.g + n, base.b + n}, std::uint32_t(x), std::uint32_t(y));
        }
    return WriteTga(path, kTile, kTile, pixels);
}

// The detail texture, added signed to the ground picture (grey 128 changes
// nothing): clumps of a few texels and fine grain over a slow swell, so
// grass, sand and the roads show a surface close up. It repeats seamlessly.
bool WriteDetail(const std::string& path)
{
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < kDetail; ++y)
        for (int x = 0; x < kDetail; ++x) {
            const double swell = Fractal(x, y, kDetail, 4, 2, 41u) - 0.5;
            const double clumps = Fractal(x, y, kDetail, 16, 2, 43u) - 0.5;
            const double grain = Unit(std::uint32_t(x), std::uint32_t(y), 47u) - 0.5;
            const double v = 128.0 + swell * 24.0 + clumps * 40.0 + grain * 22.0;
            Put(pixels, Rgb{v, v, v}, std::uint32_t(x), std::uint32_t(y));
        }
    return WriteTga(path, kDetail, kDetail, pixels);
}

// The island's ground picture, one pixel per world unit, rows in the height
// file's order (its first row is the island's far edge, as the top row of
// the picture is). Heights are read bilinearly between the samples, so the
// shores and slopes run smoothly; the kind of ground blends from sea bed to
// sand, grass and rock by height and steepness, with shore lines and grass
// tones broken up by noise, and the slopes lit from the north-west.
bool WriteGround(const std::string& path, const std::string& heightFile)
{
    std::vector<std::uint8_t> map(std::size_t(kMapSize) * kMapSize);
    std::FILE* f = std::fopen(heightFile.c_str(), "rb");
    if (!f || std::fread(map.data(), 1, map.size(), f) != map.size()) {
        if (f)
            std::fclose(f);
        std::fprintf(stderr, "texgen: cannot read %s\n", heightFile.c_str());
        return false;
    }
    std::fclose(f);
    auto sample = [&](int x, int y) {
        x = x < 0 ? 0 : (x >= kMapSize ? kMapSize - 1 : x);
        y = y < 0 ? 0 : (y >= kMapSize ? kMapSize - 1 : y);
        return double(map[std::size_t(y) * kMapSize + std::size_t(x)]);
    };
    // The height under a ground pixel's centre.
    constexpr int step = kGround / kMapSize;
    auto height = [&](double c, double i) {
        const double u = (c + 0.5) / step - 0.5, v = (i + 0.5) / step - 0.5;
        const double fu = std::floor(u), fv = std::floor(v);
        const int x = int(fu), y = int(fv);
        const double tu = u - fu, tv = v - fv;
        const double top = sample(x, y) + (sample(x + 1, y) - sample(x, y)) * tu;
        const double bottom = sample(x, y + 1) + (sample(x + 1, y + 1) - sample(x, y + 1)) * tu;
        return top + (bottom - top) * tv;
    };
    std::vector<std::uint8_t> pixels;
    pixels.reserve(std::size_t(kGround) * kGround * 3);
    for (int i = 0; i < kGround; ++i) {
        for (int c = 0; c < kGround; ++c) {
            const double h = height(c, i);
            // Height change per world unit, over a few samples so that the
            // whole-unit steps of the height map leave no ripples; x grows to
            // the east, the rows run southwards.
            const double dx = (height(c + 6, i) - height(c - 6, i)) / 12.0;
            const double dy = (height(c, i - 6) - height(c, i + 6)) / 12.0;
            const double slope = std::sqrt(dx * dx + dy * dy);
            const double broad = Fractal(c, i, kGround, 8, 4, 11u); // patches of tens of units
            const double fine = Fractal(c, i, kGround, 64, 3, 13u); // tufts of a few units
            const double shore = (Fractal(c, i, kGround, 32, 2, 17u) - 0.5) * 3.0;

            // Under water: the bed darkens with depth.
            Rgb colour = Mix(kDeepBed, kShallowBed, SmoothStep(4.0, kWaterLevel, h));
            // The beach: wet sand at the water line, dry sand above it.
            const Rgb sand = Mix(kWetSand, kDrySand, SmoothStep(kWaterLevel + 1.0, kWaterLevel + 6.0, h + shore));
            colour = Mix(colour, sand, SmoothStep(kWaterLevel - 2.0, kWaterLevel + 0.5, h + shore * 0.5));
            // Grass from the top of the beach, in tones that vary by patch.
            Rgb grass = Mix(kLushGrass, kMeadow, SmoothStep(0.3, 0.7, broad));
            grass = Mix(grass, kDryGrass, SmoothStep(0.62, 0.82, broad) * 0.7);
            grass = Scale(grass, 0.9 + 0.2 * fine);
            colour = Mix(colour, grass, SmoothStep(33.0, 39.0, h + shore * 2.0));
            // Bare earth on the first slopes, stone on steep ones and on the
            // mountain tops.
            const double rocky = std::max(SmoothStep(0.9, 1.6, slope + (fine - 0.5) * 0.4),
                                          SmoothStep(100.0, 130.0, h + (broad - 0.5) * 20.0));
            colour = Mix(colour, kEarth, SmoothStep(0.45, 0.9, slope) * 0.6 * (1.0 - rocky));
            colour = Mix(colour, Mix(kStone, kDarkStone, fine), rocky);
            // Light from the north-west.
            const double light = 1.0 + std::max(-0.35, std::min(0.35, (dx - dy) * 0.22));
            colour = Scale(colour, light);
            Put(pixels, colour, std::uint32_t(c), std::uint32_t(i));
        }
    }
    return WriteTga(path, kGround, kGround, pixels);
}

} // namespace

bool WriteLandscapeTextures(const char* folder, const char* landscapeFolder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string out = std::string(folder) + "/";
    const std::string land = std::string(landscapeFolder) + "/";
    bool ok = true;
    ok = WriteTile(out + "grass.tga", kGrass, 1u, 10.0) && ok;
    ok = WriteTile(out + "rock.tga", kRock, 2u, 16.0) && ok;
    ok = WriteTile(out + "sand.tga", kSand, 3u, 8.0) && ok;
    ok = WriteDetail(out + "detail.tga") && ok;
    for (const char* island : {"isl01"})
        ok = WriteGround(out + island + "_ground.tga", land + island + "/" + island + "_height.raw") && ok;
    return ok;
}
