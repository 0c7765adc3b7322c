// terraingen: writes the landscape of the free-game island isl01: its height
// map and its blocked-cell file.
//
//   terraingen [island-folder]
//
// default: data/design/landscape/isl01 (run from the repository root).
//
// The island is a hilly island surrounded by sea, 1024 x 1024 world units:
//   - "isl01_height.raw": 512 x 512 bytes, one height sample every 2 units,
//     the top row (largest y) first. Heights are in world units: the sea bed
//     lies at 4..16, the water surface at 16, the beach rises from 18 to 40,
//     the land lies at 40 with rolling hills and two mountains on it.
//   - "isl01_blocked.raw": 1024 x 1024 bytes, one per cell of 1 unit, the top
//     row first; 1 marks a cell nothing may stand on (sea, the wet shore and
//     slopes steeper than 4 height units per sample), 0 a usable cell.
// Two plains are kept exactly flat for building: a disc of radius 160 around
// the island's centre, where the park's entrance and first roads go, and a
// disc of radius 90 in the south-west.
//
// It also grows the island's landscape objects, the designs of
// tools/designgen/source/objects.txt: palms along the beaches and on the low
// land, bushes and ferns over the grass, boulders on the hills and the
// mountains. None stands on the sea, the wet shore, a steep slope, the two
// plains or a margin of 24 cells around them (so the entrance, its road and
// the ground a young park builds on stay clear), nor beyond the sector grid
// (960 units). Each design gets its object-layer file "isl01_<layer>.lay"
// (the design's record path as the park reads it, the count, then x, y,
// scale and angle of each object as float32), which islandgen's island file
// names; and as the palms and the boulders are blocking designs (their
// record's third value), the cells of their footprints are blocked in
// "isl01_blocked.raw": walkers go round them and nothing is built on them.
//
// Everything is integer arithmetic on a fixed hash, so the files come out
// byte for byte the same on every machine; a test rebuilds them and compares.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../ToolArgs.h"
#include "../ToolFile.h"

namespace {

constexpr int kSamples = 512;  // height samples per side
constexpr int kSampleSize = 2; // world units per sample
constexpr int kCells = 1024;   // occupation cells per side
constexpr int kCentre = 512;   // the island's centre, world units
constexpr int kWater = 16;     // height of the water surface
constexpr int kPlain = 40;     // height of the land and the plains
constexpr int kBlockedBelow = 20;
constexpr int kSteepStep = 4;

std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    std::uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Smooth value noise 0..65535 at world (x, y) with the given period.
std::int64_t Noise(std::int32_t x, std::int32_t y, std::int32_t period, std::uint32_t seed)
{
    const std::int32_t ix = x / period;
    const std::int32_t iy = y / period;
    // Fractions in 1/1024, eased with 3t^2 - 2t^3.
    std::int64_t fx = static_cast<std::int64_t>(x % period) * 1024 / period;
    std::int64_t fy = static_cast<std::int64_t>(y % period) * 1024 / period;
    fx = fx * fx * (3 * 1024 - 2 * fx) / (1024 * 1024);
    fy = fy * fy * (3 * 1024 - 2 * fy) / (1024 * 1024);
    auto v = [&](std::int32_t cx, std::int32_t cy) { return static_cast<std::int64_t>(Hash(cx, cy, seed) & 0xFFFF); };
    const std::int64_t top = v(ix, iy) * (1024 - fx) + v(ix + 1, iy) * fx;
    const std::int64_t bottom = v(ix, iy + 1) * (1024 - fx) + v(ix + 1, iy + 1) * fx;
    return (top * (1024 - fy) + bottom * fy) / (1024 * 1024);
}

std::int64_t ISqrt(std::int64_t v)
{
    if (v <= 0)
        return 0;
    std::int64_t r = 0;
    std::int64_t bit = std::int64_t{1} << 62;
    while (bit > v)
        bit >>= 2;
    while (bit) {
        if (v >= r + bit) {
            v -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return r;
}

std::int64_t Distance(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy)
{
    const std::int64_t dx = x - cx;
    const std::int64_t dy = y - cy;
    return ISqrt(dx * dx + dy * dy);
}

// 0 inside a flat plain, 256 well outside; a ramp of 48 units between.
std::int64_t PlainMask(std::int32_t x, std::int32_t y)
{
    struct Plain {
        std::int32_t x, y, radius;
    };
    const Plain plains[] = {{kCentre, kCentre, 160}, {330, 330, 90}};
    std::int64_t mask = 256;
    for (const Plain& p : plains) {
        const std::int64_t beyond = Distance(x, y, p.x, p.y) - p.radius;
        const std::int64_t m = beyond <= 0 ? 0 : (beyond >= 48 ? 256 : beyond * 256 / 48);
        if (m < mask)
            mask = m;
    }
    return mask;
}

int HeightAt(std::int32_t x, std::int32_t y)
{
    // Coastline: a circle of radius 400 pushed in and out by up to 90 units.
    const std::int64_t coast = 400 + (Noise(x + 4096, y + 4096, 256, 1) - 32768) * 90 / 32768;
    const std::int64_t inland = coast - Distance(x, y, kCentre, kCentre);
    if (inland < 0) {
        const std::int64_t h = kWater + inland / 8;
        return static_cast<int>(h < 4 ? 4 : h);
    }
    if (inland < 48)
        return static_cast<int>(18 + inland * (kPlain - 18) / 48);

    // Rolling hills from three octaves, only where the sum is high.
    const std::int64_t n = (Noise(x, y, 128, 2) * 4 + Noise(x, y, 64, 3) * 2 + Noise(x, y, 32, 4)) / 7;
    std::int64_t hills = n > 28000 ? (n - 28000) * 110 / 37535 : 0;
    // Two mountains: north and east.
    struct Peak {
        std::int32_t x, y, radius, height;
    };
    const Peak peaks[] = {{520, 800, 120, 150}, {790, 540, 90, 110}};
    for (const Peak& p : peaks) {
        const std::int64_t d = Distance(x, y, p.x, p.y);
        if (d < p.radius)
            hills += (p.radius - d) * p.height / p.radius;
    }
    // Hills fade out toward the beach and vanish on the plains.
    if (inland < 148)
        hills = hills * (inland - 48) / 100;
    hills = hills * PlainMask(x, y) / 256;
    const std::int64_t h = kPlain + hills;
    return static_cast<int>(h > 255 ? 255 : h);
}

// The landscape-object designs: the layer file's name part, the design's
// record path (the park matches it, ignoring case, with the path it read the
// record from), and the footprint and blocking flag of the record
// (objects.txt: Value1, Value2, Value3).
struct ObjectDesign {
    const char* layer;
    const char* record;
    int width, depth;
    bool blocking;
};
enum { kPalm, kBush, kBoulder, kFern, kDesigns };
const ObjectDesign kObjectDesigns[kDesigns] = {
    {"palms", "DATA\\design\\landscape\\objects\\PalmTree.blf", 1, 1, true},
    {"bushes", "DATA\\design\\landscape\\objects\\Bush.blf", 1, 1, false},
    {"boulders", "DATA\\design\\landscape\\objects\\Boulder.blf", 2, 2, true},
    {"ferns", "DATA\\design\\landscape\\objects\\Fern.blf", 1, 1, false},
};
constexpr int kObjectStep = 8;    // cells between two candidate places
constexpr int kObjectJitter = 5;  // a candidate moves by 0 .. 4 cells on each axis
constexpr int kObjectLimit = 960; // the display's sector grid ends here
constexpr int kObjectMargin = 24; // clear ground around a plain, on its ramp

struct ObjectPlace {
    int design;
    int x, y; // the footprint's lowest cell
    std::uint32_t hash;
};

// True when the cell lies on a plain or in the clear margin around it.
bool NearAPlain(int x, int y)
{
    return Distance(x, y, kCentre, kCentre) < 160 + kObjectMargin || Distance(x, y, 330, 330) < 90 + kObjectMargin;
}

void PutInt32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

void PutFloat(std::vector<std::uint8_t>& out, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutInt32(out, bits);
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    if (!ToolWriteFile(path, bytes.data(), bytes.size()))
        return false;
    std::printf("%s\n", path.string().c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (const int end = ToolCheckArguments(
            argc, argv,
            "usage: terraingen [folder]\n  writes the first island's terrain (default data/design/landscape/isl01)\n",
            1);
        end >= 0)
        return end;
    namespace fs = std::filesystem;
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::path("data/design/landscape/isl01");
    std::error_code ec;
    fs::create_directories(folder, ec);

    // Heights by sample, [y][x] with y = 0 the bottom row.
    std::vector<int> heights(static_cast<std::size_t>(kSamples) * kSamples);
    for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
            heights[static_cast<std::size_t>(sy) * kSamples + sx] = HeightAt(sx * kSampleSize, sy * kSampleSize);
    auto height = [&](int sx, int sy) {
        sx = sx < 0 ? 0 : (sx >= kSamples ? kSamples - 1 : sx);
        sy = sy < 0 ? 0 : (sy >= kSamples ? kSamples - 1 : sy);
        return heights[static_cast<std::size_t>(sy) * kSamples + sx];
    };

    std::vector<std::uint8_t> heightFile(static_cast<std::size_t>(kSamples) * kSamples);
    for (int row = 0; row < kSamples; ++row)
        for (int sx = 0; sx < kSamples; ++sx)
            heightFile[static_cast<std::size_t>(row) * kSamples + sx] =
                static_cast<std::uint8_t>(height(sx, kSamples - 1 - row));

    std::vector<std::uint8_t> blockedFile(static_cast<std::size_t>(kCells) * kCells);
    for (int row = 0; row < kCells; ++row) {
        const int y = kCells - 1 - row;
        for (int x = 0; x < kCells; ++x) {
            const int sx = x / kSampleSize;
            const int sy = y / kSampleSize;
            const int h = height(sx, sy);
            int steepest = 0;
            const int around[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& d : around) {
                const int diff = h - height(sx + d[0], sy + d[1]);
                const int step = diff < 0 ? -diff : diff;
                steepest = step > steepest ? step : steepest;
            }
            const bool edge = x < 4 || y < 4 || x >= kCells - 4 || y >= kCells - 4;
            blockedFile[static_cast<std::size_t>(row) * kCells + x] =
                edge || h < kBlockedBelow || steepest > kSteepStep ? 1 : 0;
        }
    }

    // The landscape objects: one candidate place every few cells, moved a
    // little by the hash, takes the design its ground calls for (or none),
    // when its footprint and the ring of cells around it are free ground not
    // yet taken by another object.
    auto freeCell = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < kObjectLimit && y < kObjectLimit &&
               blockedFile[static_cast<std::size_t>(kCells - 1 - y) * kCells + x] == 0 && !NearAPlain(x, y);
    };
    std::vector<std::uint8_t> taken(static_cast<std::size_t>(kCells) * kCells, 0);
    std::vector<ObjectPlace> places;
    for (int gy = 0; gy < kObjectLimit; gy += kObjectStep)
        for (int gx = 0; gx < kObjectLimit; gx += kObjectStep) {
            const std::uint32_t h = Hash(gx, gy, 7);
            const int x = gx + static_cast<int>(h % kObjectJitter);
            const int y = gy + static_cast<int>((h >> 4) % kObjectJitter);
            if (!freeCell(x, y))
                continue;
            const int ground = height(x / kSampleSize, y / kSampleSize);
            const int roll = static_cast<int>((h >> 8) % 100);
            int design = -1;
            if (ground < kPlain) // the beach: palms
                design = roll < 30 ? kPalm : (roll < 36 ? kBush : -1);
            else if (ground < kPlain + 30) // the low land
                design = roll < 10 ? kPalm : (roll < 24 ? kBush : (roll < 36 ? kFern : (roll < 39 ? kBoulder : -1)));
            else // the hills and the mountains
                design = roll < 14 ? kBoulder : (roll < 24 ? kBush : (roll < 30 ? kFern : -1));
            if (design < 0)
                continue;
            const ObjectDesign& d = kObjectDesigns[design];
            bool fits = true;
            for (int cy = y - 1; cy <= y + d.depth && fits; ++cy)
                for (int cx = x - 1; cx <= x + d.width && fits; ++cx)
                    fits = freeCell(cx, cy) && !taken[static_cast<std::size_t>(cy) * kCells + cx];
            if (!fits)
                continue;
            for (int cy = y - 1; cy <= y + d.depth; ++cy)
                for (int cx = x - 1; cx <= x + d.width; ++cx)
                    taken[static_cast<std::size_t>(cy) * kCells + cx] = 1;
            places.push_back({design, x, y, Hash(x, y, 11)});
        }
    // The blocking designs block their footprints.
    for (const ObjectPlace& p : places) {
        const ObjectDesign& d = kObjectDesigns[p.design];
        if (!d.blocking)
            continue;
        for (int cy = p.y; cy < p.y + d.depth; ++cy)
            for (int cx = p.x; cx < p.x + d.width; ++cx)
                blockedFile[static_cast<std::size_t>(kCells - 1 - cy) * kCells + cx] = 1;
    }

    bool ok = WriteFile(folder / "isl01_height.raw", heightFile);
    ok = WriteFile(folder / "isl01_blocked.raw", blockedFile) && ok;
    // One layer file per design: each object stands at its footprint's
    // centre, scaled by 0.8 to 1.25 and turned by a hash of its place.
    for (int design = 0; design < kDesigns; ++design) {
        const ObjectDesign& d = kObjectDesigns[design];
        std::vector<std::uint8_t> layer;
        const std::size_t nameLength = std::strlen(d.record);
        PutInt32(layer, static_cast<std::uint32_t>(nameLength));
        layer.insert(layer.end(), d.record, d.record + nameLength);
        std::uint32_t count = 0;
        for (const ObjectPlace& p : places)
            count += p.design == design;
        PutInt32(layer, count);
        for (const ObjectPlace& p : places) {
            if (p.design != design)
                continue;
            PutFloat(layer, static_cast<float>(p.x) + 0.5f * static_cast<float>(d.width));
            PutFloat(layer, static_cast<float>(p.y) + 0.5f * static_cast<float>(d.depth));
            PutFloat(layer, static_cast<float>(80 + p.hash % 46) / 100.0f);
            PutFloat(layer, static_cast<float>((p.hash >> 8) % 360) * (3.14159265f / 180.0f));
        }
        ok = WriteFile(folder / (std::string("isl01_") + d.layer + ".lay"), layer) && ok;
    }
    return ok ? 0 : 1;
}
