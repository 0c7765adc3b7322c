#include "LandscapeTextures.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "TgaImage.h"

namespace {

constexpr int kTile = 32;
constexpr int kGround = 128;
constexpr int kMapSize = 512;

struct Rgb {
    int r, g, b;
};

const Rgb kGrass{74, 128, 52};
const Rgb kRock{122, 112, 100};
const Rgb kSand{196, 178, 128};
const Rgb kSeabed{40, 92, 120};

// A fixed integer hash: the same noise on every machine.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

int Clamp(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

void Put(std::vector<std::uint8_t>& pixels, Rgb c)
{
    pixels.push_back(static_cast<std::uint8_t>(Clamp(c.b)));
    pixels.push_back(static_cast<std::uint8_t>(Clamp(c.g)));
    pixels.push_back(static_cast<std::uint8_t>(Clamp(c.r)));
}

Rgb Noisy(Rgb c, std::uint32_t x, std::uint32_t y, std::uint32_t seed, int amount)
{
    const int n = static_cast<int>(Hash(x, y, seed) % std::uint32_t(2 * amount + 1)) - amount;
    return Rgb{c.r + n, c.g + n, c.b + n};
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "texgen: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok) {
        std::fprintf(stderr, "texgen: write failed: %s\n", path.c_str());
        return false;
    }
    return true;
}

bool WriteTile(const std::string& path, Rgb base, std::uint32_t seed, int amount)
{
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x)
            Put(pixels, Noisy(base, std::uint32_t(x), std::uint32_t(y), seed, amount));
    return WriteFile(path, TgaBytes(kTile, kTile, 24, pixels));
}

// The kind of ground for a height-map byte and the steepness around it.
Rgb GroundColour(int height, int slope)
{
    if (height < 30)
        return kSeabed;
    if (height < 46)
        return kSand;
    if (height > 120 || slope > 24)
        return kRock;
    return kGrass;
}

// The island's ground picture: one pixel per 4 x 4 samples, rows in the
// file's order (its first row is the island's far edge, as the top row of
// the picture is).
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
    auto at = [&](int x, int y) {
        x = x < 0 ? 0 : (x >= kMapSize ? kMapSize - 1 : x);
        y = y < 0 ? 0 : (y >= kMapSize ? kMapSize - 1 : y);
        return int(map[std::size_t(y) * kMapSize + std::size_t(x)]);
    };
    const int step = kMapSize / kGround;
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < kGround; ++i) {
        for (int c = 0; c < kGround; ++c) {
            const int x = c * step + step / 2;
            const int y = i * step + step / 2;
            const int h = at(x, y);
            const int dx = at(x + step, y) - at(x - step, y);
            const int dy = at(x, y + step) - at(x, y - step);
            const int slope = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
            Rgb colour = Noisy(GroundColour(h, slope), std::uint32_t(c), std::uint32_t(i), 7u, 6);
            // Light from the north-west: brighter on slopes facing it.
            const int shade = (dy - dx) * 2;
            colour = Rgb{colour.r + shade, colour.g + shade, colour.b + shade};
            Put(pixels, colour);
        }
    }
    return WriteFile(path, TgaBytes(kGround, kGround, 24, pixels));
}

} // namespace

bool WriteLandscapeTextures(const char* folder, const char* landscapeFolder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string out = std::string(folder) + "/";
    const std::string land = std::string(landscapeFolder) + "/";
    bool ok = true;
    ok = WriteTile(out + "grass.tga", kGrass, 1u, 10) && ok;
    ok = WriteTile(out + "rock.tga", kRock, 2u, 16) && ok;
    ok = WriteTile(out + "sand.tga", kSand, 3u, 8) && ok;
    // Detail: grey around the middle, added signed to the ground colour.
    ok = WriteTile(out + "detail.tga", Rgb{128, 128, 128}, 4u, 14) && ok;
    for (const char* island : {"isl01"})
        ok = WriteGround(out + island + "_ground.tga", land + island + "/" + island + "_height.raw") && ok;
    return ok;
}
