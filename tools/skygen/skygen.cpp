// Makes the six face pictures of the island's day sky box: a clear sky in
// flat bands from a pale horizon to a deeper zenith, a sun with a halo, a few
// flat cumulus clouds whose undersides grey gradually towards their base,
// and the sea below the horizon.
// Every texel takes the mean colour of the directions it shows through the
// cube (four by four samples), so the faces meet without seams and the
// clouds' and bands' edges are smooth. A face is 512 texels wide: a 90
// degree face on the park's screen then puts about two pixels on a texel,
// where 128 texels showed blocks from a low camera looking along the
// horizon. Files are 24-bit run-length Targa pictures, top row first; the
// banded, flat-shaded art keeps them small.
//
// Face layout (that of the engine's sky box: corners in strip order, the
// first corner at the picture's top-left, the second at its top-right, the
// third at its bottom-left):
//   front  x = -1     back   x = +1     left  y = +1
//   right  y = -1     top    z = +1     bottom z = -1
//
// Usage: skygen [folder]; default data/skybox/day (run from the repository
// root). Only +, -, x, / and square roots enter the colours, so a run gives
// the same bytes wherever IEEE floats are.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "../ToolArgs.h"
#include "../ToolFile.h"

namespace {

constexpr int kSize = 512;
// Samples a texel along each of its sides.
constexpr int kSamples = 4;
constexpr int kFaces = 6;

struct Vec {
    float x, y, z;
};

Vec Add(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Mul(Vec a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Normalise(Vec a)
{
    const float length = std::sqrt(Dot(a, a));
    return length > 0.0f ? Mul(a, 1.0f / length) : a;
}

struct Colour {
    std::uint8_t r, g, b;
    bool operator==(const Colour& o) const { return r == o.r && g == o.g && b == o.b; }
};

Colour Mix(Colour a, Colour b, float t)
{
    auto channel = [t](std::uint8_t p, std::uint8_t q) {
        return std::uint8_t(float(p) + (float(q) - float(p)) * t + 0.5f);
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

const char* const kFaceNames[kFaces] = {"front", "bottom", "top", "back", "left", "right"};

// The first three corners of each face, in strip order.
const Vec kCorners[kFaces][3] = {
    {{-1, -1, 1}, {-1, 1, 1}, {-1, -1, -1}},  // front
    {{-1, -1, -1}, {-1, 1, -1}, {1, -1, -1}}, // bottom
    {{1, -1, 1}, {1, 1, 1}, {-1, -1, 1}},     // top
    {{1, 1, 1}, {1, -1, 1}, {1, 1, -1}},      // back
    {{-1, 1, 1}, {1, 1, 1}, {-1, 1, -1}},     // left
    {{1, -1, 1}, {-1, -1, 1}, {1, -1, -1}},   // right
};

constexpr Colour kHorizon{214, 230, 240};
constexpr Colour kZenith{62, 118, 196};
// The sea's blues are the island's water seen from above, so that from a
// high camera the sky box's sea meets the water plane's edge without a band.
constexpr Colour kSeaNear{22, 74, 136};
constexpr Colour kSeaFar{30, 88, 150};
constexpr Colour kSun{255, 248, 220};
constexpr Colour kHalo{250, 236, 190};
constexpr Colour kCloud{246, 247, 250};
constexpr Colour kCloudShade{196, 204, 216};
// Half the height of the band (in sine of the elevation) over which a
// cloud's underside goes from white to its shade.
constexpr float kShadeBand = 0.04f;

// One puff of a cloud: a cap of the sky around a direction.
struct Puff {
    Vec m_Centre;
    float m_Cos;  // cosine of the cap's angular radius
    float m_Base; // sine of the elevation below which its cloud is in shade
};

// A small linear congruential generator: the same puffs on every run.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : m_State(seed) {}
    // 0 to 1 inclusive, in steps of 1/65535.
    float Next()
    {
        m_State = m_State * 1664525u + 1013904223u;
        return float(m_State >> 16) / 65535.0f;
    }

private:
    std::uint32_t m_State;
};

std::vector<Puff> MakeClouds()
{
    std::vector<Puff> puffs;
    Lcg lcg(20261214u);
    const int clouds = 9;
    for (int c = 0; c < clouds; ++c) {
        // A cloud centre spread around the horizon, low in the sky.
        const float ax = lcg.Next() * 2.0f - 1.0f, ay = lcg.Next() * 2.0f - 1.0f;
        const float height = 0.12f + lcg.Next() * 0.3f;
        const Vec centre = Normalise({ax, ay, height});
        const int count = 4 + int(lcg.Next() * 4.0f);
        // The whole cloud's underside is shaded below one level, so that its
        // puffs read as one flat-bottomed cumulus and not as stacked balls,
        // each with its own shaded cap.
        const std::size_t first = puffs.size();
        float lowest = 1.0f;
        for (int p = 0; p < count; ++p) {
            const Vec offset = {(lcg.Next() - 0.5f) * 0.22f, (lcg.Next() - 0.5f) * 0.22f, lcg.Next() * 0.06f};
            const float radius = 0.05f + lcg.Next() * 0.05f; // about the sine of the angle
            const Vec at = Normalise(Add(centre, offset));
            lowest = std::min(lowest, at.z);
            puffs.push_back({at, 1.0f - radius * radius * 0.5f, 0.0f});
        }
        for (std::size_t p = first; p < puffs.size(); ++p)
            puffs[p].m_Base = lowest;
    }
    return puffs;
}

Colour SkyColour(Vec direction, const std::vector<Puff>& puffs)
{
    const Vec d = Normalise(direction);
    const float e = d.z; // sine of the elevation
    if (e < 0.0f) {
        // The sea: four bands, lighter towards the horizon.
        const float t = std::floor((1.0f + e) * 4.0f) / 4.0f;
        return Mix(kSeaNear, kSeaFar, t * t);
    }
    const Vec sun = Normalise({0.55f, -0.62f, 0.48f});
    const float toSun = Dot(d, sun);
    if (toSun > 0.9985f)
        return kSun;
    for (const Puff& puff : puffs) {
        const float c = Dot(d, puff.m_Centre);
        if (c > puff.m_Cos) {
            // The underside darkens gradually through a band around the
            // cloud's base: a hard line there read as a seam across the sky.
            const float t = std::clamp((puff.m_Base + kShadeBand - e) / (2.0f * kShadeBand), 0.0f, 1.0f);
            return Mix(kCloud, kCloudShade, t);
        }
    }
    if (toSun > 0.992f)
        return kHalo;
    // Twelve flat bands from the horizon up to the zenith.
    const float band = std::floor(std::sqrt(e) * 12.0f) / 12.0f;
    return Mix(kHorizon, kZenith, band);
}

std::vector<Colour> Face(int face, const std::vector<Puff>& puffs)
{
    std::vector<Colour> pixels;
    pixels.reserve(std::size_t(kSize) * kSize);
    const Vec c0 = kCorners[face][0];
    const Vec du = Sub(kCorners[face][1], c0), dv = Sub(kCorners[face][2], c0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            int sum[3] = {0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float u = (float(x * kSamples + sx) + 0.5f) / float(kSize * kSamples);
                    const float v = (float(y * kSamples + sy) + 0.5f) / float(kSize * kSamples);
                    const Colour c = SkyColour(Add(c0, Add(Mul(du, u), Mul(dv, v))), puffs);
                    sum[0] += c.r;
                    sum[1] += c.g;
                    sum[2] += c.b;
                }
            constexpr int n = kSamples * kSamples;
            pixels.push_back({std::uint8_t((sum[0] + n / 2) / n), std::uint8_t((sum[1] + n / 2) / n),
                              std::uint8_t((sum[2] + n / 2) / n)});
        }
    return pixels;
}

// Run-length Targa (type 10), 24 bits, top row first; packets never cross a
// row.
std::vector<std::uint8_t> TgaRle(const std::vector<Colour>& pixels)
{
    std::vector<std::uint8_t> out = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    out.push_back(std::uint8_t(kSize & 0xFF));
    out.push_back(std::uint8_t(kSize >> 8));
    out.push_back(std::uint8_t(kSize & 0xFF));
    out.push_back(std::uint8_t(kSize >> 8));
    out.push_back(24);
    out.push_back(0x20); // top-left origin
    auto put = [&out](Colour c) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
    };
    for (int y = 0; y < kSize; ++y) {
        const Colour* row = &pixels[std::size_t(y) * kSize];
        int x = 0;
        while (x < kSize) {
            int run = 1;
            while (x + run < kSize && run < 128 && row[x + run] == row[x])
                ++run;
            if (run > 1) {
                out.push_back(std::uint8_t(0x80 | (run - 1)));
                put(row[x]);
                x += run;
                continue;
            }
            // A raw packet up to the next pair of equal pixels.
            int raw = 1;
            while (x + raw < kSize && raw < 128 && !(x + raw + 1 < kSize && row[x + raw] == row[x + raw + 1]))
                ++raw;
            out.push_back(std::uint8_t(raw - 1));
            for (int i = 0; i < raw; ++i)
                put(row[x + i]);
            x += raw;
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (const int end = ToolCheckArguments(
            argc, argv, "usage: skygen [folder]\n  writes the sky box's faces (default data/skybox/day)\n", 1);
        end >= 0)
        return end;
    const std::filesystem::path folder = argc > 1 ? argv[1] : "data/skybox/day";
    const std::vector<Puff> puffs = MakeClouds();
    bool ok = true;
    for (int face = 0; face < kFaces; ++face) {
        const std::vector<std::uint8_t> bytes = TgaRle(Face(face, puffs));
        ok = ToolWriteFile(folder / (std::string(kFaceNames[face]) + ".tga"), bytes.data(), bytes.size()) && ok;
    }
    return ok ? 0 : 1;
}
