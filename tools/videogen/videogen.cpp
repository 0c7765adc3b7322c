// Generates the game's videos under data/video/: short 640 x 480 MPEG-1
// clips of the game's own island, flown over: its height map and ground
// texture (made by terraingen and texgen) drawn by a height-field ray caster
// under a sky, with the titles, or the scrolling credits, set in the game's
// own font, and a tone. The output is byte-identical from run to run (a test
// regenerates the clips and compares).
//
//   videogen [output folder] [font file]
//
// defaults: data/video and data/fonte/Font.fnt (run from the repository root);
// the island is read from data/design/landscape/isl01/isl01_height.raw and
// data/graphics/textures/landscape/isl01_ground.tga.
//
// Clips: "intro.mpg" (the intro: a flight towards the island with its name),
// "generic.mpg" (the credits scrolling over a slow flight) and
// "campaign1.mpg" to "campaign3.mpg" (the endings of the three campaigns:
// flights around the island under their closing lines).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Port/dshow/ClipWriter.h"

#include "../ToolArgs.h"

namespace {

// The island is drawn at 320 x 240 and written twice as large: the menu
// copies a video unscaled into the middle of the 800 x 600 back buffer,
// where 640 x 480 fills most of the screen.
constexpr int kScale = 2;
constexpr int kWidth = 320 * kScale;
constexpr int kHeight = 240 * kScale;
constexpr int kFps = 25;
// Video bits per second: enough for the island's slow flights, small files.
constexpr int kBitRate = 64000;

// A flight: the camera circles the island's centre at a distance, turning
// by a rate a second, at a height, looking towards the centre turned by a
// heading offset.
struct Flight {
    double startAngle; // degrees, 0 towards the picture's right edge
    double turnRate;   // degrees a second
    double distance;   // world units from the centre
    double height;     // world units above the sea bed
    double look;       // degrees from the centre direction
};

struct Clip {
    const char* name;
    int seconds;
    double tone; // Hz
    Flight flight;
    const char* lines[2];         // title lines, centred; null when unused
    const char* const* credits;   // scrolling lines, or null
};

const char* const kCredits[] = {"Tavo Island",
                                "",
                                "A dinosaur park on an island of its own",
                                "",
                                "Game design and programming",
                                "the Tavo Island team",
                                "",
                                "Island, models, textures,",
                                "sounds, music and videos",
                                "made by the game's own generators",
                                "",
                                "Font: DejaVu Sans Condensed",
                                "",
                                "Thank you for playing!",
                                nullptr};

const Clip kClips[] = {
    {"intro.mpg", 4, 440.0, {200.0, 9.0, 430.0, 150.0, 0.0}, {"Tavo Island", nullptr}, nullptr},
    {"generic.mpg", 7, 330.0, {90.0, 4.0, 330.0, 170.0, 10.0}, {nullptr, nullptr}, kCredits},
    {"campaign1.mpg", 3, 550.0, {20.0, 12.0, 380.0, 130.0, 0.0}, {"Campaign", "complete!"}, nullptr},
    {"campaign2.mpg", 3, 495.0, {140.0, -12.0, 360.0, 120.0, 0.0}, {"Herds and", "shows!"}, nullptr},
    {"campaign3.mpg", 3, 587.0, {260.0, 12.0, 420.0, 160.0, 0.0}, {"The island", "is yours!"}, nullptr},
};

// The island: heights (512 x 512 bytes, a sample every 2 world units) and
// the ground texture (1024 x 1024, a texel a unit), both with the picture's
// top row first; coordinates here run right (u) and down (v) in world units.
class Island {
public:
    bool Load(const std::string& heights, const std::string& ground)
    {
        std::ifstream h(heights, std::ios::binary), g(ground, std::ios::binary);
        m_Heights.assign(std::istreambuf_iterator<char>(h), {});
        const std::vector<std::uint8_t> tga{std::istreambuf_iterator<char>(g), {}};
        if (m_Heights.size() != std::size_t(kSamples) * kSamples || tga.size() < 18)
            return false;
        const int w = tga[12] | tga[13] << 8, hgt = tga[14] | tga[15] << 8, bits = tga[16];
        const bool topFirst = (tga[17] & 0x20) != 0;
        const std::size_t start = 18u + tga[0];
        if (tga[2] != 2 || w != kTexels || hgt != kTexels || (bits != 24 && bits != 32) ||
            tga.size() < start + std::size_t(w) * hgt * (bits / 8))
            return false;
        m_Ground.resize(std::size_t(kTexels) * kTexels);
        for (int y = 0; y < kTexels; ++y)
            for (int x = 0; x < kTexels; ++x) {
                const std::size_t at = start + (std::size_t(topFirst ? y : kTexels - 1 - y) * kTexels + x) * (bits / 8);
                m_Ground[std::size_t(y) * kTexels + x] = std::uint32_t(tga[at + 2]) << 16 | std::uint32_t(tga[at + 1]) << 8 | tga[at];
            }
        return true;
    }

    // The ground height at (u, v), bilinear; the sea bed outside.
    double Height(double u, double v) const
    {
        const double su = u / 2.0, sv = v / 2.0;
        const int x0 = int(std::floor(su)), y0 = int(std::floor(sv));
        const double fx = su - x0, fy = sv - y0;
        auto at = [&](int x, int y) {
            return x < 0 || y < 0 || x >= kSamples || y >= kSamples ? 4.0 : double(std::uint8_t(m_Heights[std::size_t(y) * kSamples + x]));
        };
        return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) + (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
    }

    // The colour seen at (u, v): the ground texture lit from the upper left,
    // or the sea, darker where it is deeper.
    std::uint32_t Colour(double u, double v) const
    {
        const double h = Height(u, v);
        if (h < kWater) {
            const double deep = (kWater - h) / 12.0;
            const double k = 1.0 - 0.45 * (deep > 1.0 ? 1.0 : deep);
            return Rgb(40 * k + 10, 110 * k + 20, 170 * k + 30);
        }
        const int x = int(u), y = int(v);
        const std::uint32_t c =
            x < 0 || y < 0 || x >= kTexels || y >= kTexels ? 0x808080u : m_Ground[std::size_t(y) * kTexels + x];
        double light = 1.0 + (Height(u - 2.0, v - 2.0) - Height(u + 2.0, v + 2.0)) * 0.06;
        light = light < 0.55 ? 0.55 : (light > 1.35 ? 1.35 : light);
        return Rgb(((c >> 16) & 0xFF) * light, ((c >> 8) & 0xFF) * light, (c & 0xFF) * light);
    }

    static std::uint32_t Rgb(double r, double g, double b)
    {
        auto c = [](double x) { return std::uint32_t(x < 0 ? 0 : (x > 255 ? 255 : std::lround(x))); };
        return c(r) << 16 | c(g) << 8 | c(b);
    }

    static constexpr int kSamples = 512;
    static constexpr int kTexels = 1024;
    static constexpr double kWater = 16.0;

private:
    std::vector<char> m_Heights;
    std::vector<std::uint32_t> m_Ground;
};

// The engine's bitmap font file (written by fontgen), little-endian: version,
// picture width and height, native size, line height, cell width and height,
// glyph count and Unicode values, box count and boxes (left, top, right,
// bottom; right and bottom exclusive), then the picture, one A4R4G4B4 word a
// pixel, whose alpha nibble is the glyph's coverage.
class Font {
public:
    bool Load(const std::string& path)
    {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f)
            return false;
        std::vector<std::uint8_t> bytes;
        std::uint8_t chunk[4096];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof(chunk), f)) > 0;)
            bytes.insert(bytes.end(), chunk, chunk + got);
        std::fclose(f);
        m_At = 0;
        m_pBytes = &bytes;
        std::uint32_t version = 0, lineHeight = 0, unused = 0, count = 0, boxes = 0;
        if (!Read32(version) || version != 1 || !Read32(m_PictureWidth) || !Read32(m_PictureHeight) ||
            !Read32(unused) || !Read32(lineHeight) || !Read32(unused) || !Read32(unused) || !Read32(count))
            return false;
        if (m_PictureWidth == 0 || m_PictureHeight == 0 || m_PictureWidth > 4096 || m_PictureHeight > 4096 ||
            count > 65536)
            return false;
        m_Chars.resize(count);
        for (auto& c : m_Chars)
            if (!Read16(c))
                return false;
        if (!Read32(boxes) || boxes != count)
            return false;
        m_Boxes.resize(count);
        for (auto& box : m_Boxes) {
            if (!Read16(box.left) || !Read16(box.top) || !Read16(box.right) || !Read16(box.bottom))
                return false;
            if (box.right < box.left || box.bottom < box.top || box.right > m_PictureWidth ||
                box.bottom > m_PictureHeight)
                return false;
        }
        m_Picture.resize(std::size_t(m_PictureWidth) * m_PictureHeight);
        for (auto& p : m_Picture)
            if (!Read16(p))
                return false;
        m_LineHeight = int(lineHeight);
        return true;
    }

    int LineHeight() const { return m_LineHeight; }

    int TextWidth(const char* text) const
    {
        int width = 0;
        for (; *text; ++text)
            if (const Box* box = Find(static_cast<unsigned char>(*text)))
                width += box->right - box->left;
        return width;
    }

    // Blends the text in white with a black shadow down-right, each glyph
    // enlarged scale times with its coverage read bilinearly, so that the
    // letters keep smooth edges; (x, y) is the top-left in output pixels.
    void Draw(std::vector<std::uint32_t>& pixels, int x, int y, const char* text, int scale) const
    {
        // The line's coverage at the font's own size, 0..15 a pixel.
        const int width = TextWidth(text), height = m_LineHeight;
        std::vector<int> coverage(std::size_t(width) * std::size_t(height), 0);
        int at = 0;
        for (const char* c = text; *c; ++c) {
            const Box* box = Find(static_cast<unsigned char>(*c));
            if (!box)
                continue;
            for (int gy = box->top; gy < box->bottom && gy - box->top < height; ++gy)
                for (int gx = box->left; gx < box->right; ++gx)
                    coverage[std::size_t(gy - box->top) * std::size_t(width) + std::size_t(at + gx - box->left)] =
                        (m_Picture[std::size_t(gy) * m_PictureWidth + std::size_t(gx)] >> 12) & 15;
            at += box->right - box->left;
        }
        auto cover = [&](int cx, int cy) {
            return cx < 0 || cy < 0 || cx >= width || cy >= height ? 0 : coverage[std::size_t(cy * width + cx)];
        };
        const int shadow = scale > 1 ? scale / 2 : 1;
        for (const auto& [dx, colour] : {std::pair<int, std::uint32_t>{shadow, 0x000000u}, {0, 0xFFFFFFu}}) {
            for (int py = 0; py < height * scale; ++py) {
                for (int px = 0; px < width * scale; ++px) {
                    const int ox = x + dx + px, oy = y + dx + py;
                    if (ox < 0 || oy < 0 || ox >= kWidth || oy >= kHeight)
                        continue;
                    // Texel centres at (i + 0.5) * scale; fixed point in
                    // 1 / (2 scale) steps keeps the result exact.
                    const int fx = 2 * px + 1 - scale, fy = 2 * py + 1 - scale;
                    const int x0 = fx >= 0 ? fx / (2 * scale) : -1, y0 = fy >= 0 ? fy / (2 * scale) : -1;
                    const int tx = fx - x0 * 2 * scale, ty = fy - y0 * 2 * scale;
                    const int n = 2 * scale;
                    const int top = cover(x0, y0) * (n - tx) + cover(x0 + 1, y0) * tx;
                    const int bottom = cover(x0, y0 + 1) * (n - tx) + cover(x0 + 1, y0 + 1) * tx;
                    const unsigned alpha = unsigned((top * (n - ty) + bottom * ty + n * n / 2) / (n * n));
                    if (alpha == 0)
                        continue;
                    std::uint32_t& p = pixels[std::size_t(oy * kWidth + ox)];
                    p = Blend(p, colour, alpha > 15 ? 15 : alpha);
                }
            }
        }
    }

private:
    struct Box {
        std::uint16_t left, top, right, bottom;
    };

    const Box* Find(std::uint16_t c) const
    {
        for (std::size_t i = 0; i < m_Chars.size(); ++i)
            if (m_Chars[i] == c)
                return &m_Boxes[i];
        return nullptr;
    }

    static std::uint32_t Blend(std::uint32_t under, std::uint32_t over, unsigned alpha)
    {
        std::uint32_t out = 0;
        for (int shift : {16, 8, 0}) {
            const unsigned a = (under >> shift) & 0xFF, b = (over >> shift) & 0xFF;
            out |= ((a * (15 - alpha) + b * alpha + 7) / 15) << shift;
        }
        return out;
    }

    bool Read32(std::uint32_t& v)
    {
        if (m_pBytes->size() - m_At < 4)
            return false;
        const std::uint8_t* b = m_pBytes->data() + m_At;
        v = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
        m_At += 4;
        return true;
    }
    bool Read16(std::uint16_t& v)
    {
        if (m_pBytes->size() - m_At < 2)
            return false;
        const std::uint8_t* b = m_pBytes->data() + m_At;
        v = std::uint16_t(b[0] | b[1] << 8);
        m_At += 2;
        return true;
    }

    const std::vector<std::uint8_t>* m_pBytes = nullptr;
    std::size_t m_At = 0;
    std::uint32_t m_PictureWidth = 0;
    std::uint32_t m_PictureHeight = 0;
    int m_LineHeight = 16;
    std::vector<std::uint16_t> m_Chars;
    std::vector<Box> m_Boxes;
    std::vector<std::uint16_t> m_Picture;
};

// Mixes two colours, t of the second.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t)
{
    return Island::Rgb(((a >> 16) & 0xFF) * (1 - t) + ((b >> 16) & 0xFF) * t,
                       ((a >> 8) & 0xFF) * (1 - t) + ((b >> 8) & 0xFF) * t, (a & 0xFF) * (1 - t) + (b & 0xFF) * t);
}

// One frame of the flight over the island: for each column a ray marches
// away from the camera over the height field and paints the ground it
// rises above, nearest first; the sky fills what stays above, and the
// distance fades into the haze of the horizon.
void PaintIsland(std::vector<std::uint32_t>& pixels, double seconds, const Flight& flight, const Island& island)
{
    constexpr int w = kWidth / kScale, h = kHeight / kScale;
    const double pi = 3.14159265358979323846;
    const double angle = (flight.startAngle + flight.turnRate * seconds) * pi / 180.0;
    const double camU = 512.0 + flight.distance * std::cos(angle), camV = 512.0 + flight.distance * std::sin(angle);
    const double heading = angle + pi + flight.look * pi / 180.0;
    const double camH = flight.height;
    const double horizon = h * 0.30, focal = w * 0.9;
    const std::uint32_t haze = 0xB8D0E0u;
    std::vector<std::uint32_t> small(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const double t = double(y) / h;
        for (int x = 0; x < w; ++x)
            small[std::size_t(y) * w + x] = Mix(0x3C78C8u, haze, t < 0.30 ? t / 0.30 : 1.0);
    }
    for (int x = 0; x < w; ++x) {
        const double across = (x - w / 2.0) / focal;
        const double du = std::cos(heading) - across * std::sin(heading);
        const double dv = std::sin(heading) + across * std::cos(heading);
        int lowest = h; // the rows below are painted
        for (double z = 4.0; z < 1100.0 && lowest > 0; z += 1.0 + z / 120.0) {
            const double u = camU + du * z, v = camV + dv * z;
            double ground = island.Height(u, v);
            if (ground < Island::kWater)
                ground = Island::kWater;
            int top = int(std::floor((camH - ground) / z * focal + horizon));
            if (top < 0)
                top = 0;
            if (top >= lowest)
                continue;
            const double fog = z / 1100.0;
            const std::uint32_t colour = Mix(island.Colour(u, v), haze, fog * fog);
            for (int y = top; y < lowest; ++y)
                small[std::size_t(y) * w + x] = colour;
            lowest = top;
        }
    }
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[std::size_t(y) * kWidth + x] = small[std::size_t(y / kScale) * w + x / kScale];
}

// Darkens a band of rows, so that text over the island reads.
void Shade(std::vector<std::uint32_t>& pixels, int y0, int y1, double keep)
{
    for (int y = y0 < 0 ? 0 : y0; y < y1 && y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[std::size_t(y) * kWidth + x] = Mix(pixels[std::size_t(y) * kWidth + x], 0, 1.0 - keep);
}

void Paint(std::vector<std::uint32_t>& pixels, int frame, const Clip& clip, const Font& font, const Island& island)
{
    const double seconds = double(frame) / kFps;
    PaintIsland(pixels, seconds, clip.flight, island);
    const int line = font.LineHeight();
    if (clip.credits) {
        // The credits rise from the middle of the picture at 60 pixels a second,
        // over the island darkened to a third.
        constexpr int kTextScale = 2;
        Shade(pixels, 0, kHeight, 0.35);
        const int rise = int(std::lround(seconds * 60.0));
        for (int i = 0; clip.credits[i]; ++i) {
            const int y = kHeight * 2 / 5 + i * line * kTextScale * 5 / 4 - rise;
            if (y < -line * kTextScale || y >= kHeight)
                continue;
            const char* text = clip.credits[i];
            font.Draw(pixels, (kWidth - font.TextWidth(text) * kTextScale) / 2, y, text, kTextScale);
        }
        return;
    }
    // The title on a darkened band across the upper part.
    constexpr int kTextScale = 4;
    const int lines = clip.lines[1] ? 2 : 1;
    const int top = kHeight / 5;
    Shade(pixels, top - 8, top + lines * line * kTextScale + 8, 0.45);
    for (int i = 0; i < lines; ++i)
        font.Draw(pixels, (kWidth - font.TextWidth(clip.lines[i]) * kTextScale) / 2, top + i * line * kTextScale,
                  clip.lines[i], kTextScale);
}

bool Write(const std::string& folder, const Clip& clip, const Font& font, const Island& island)
{
    // Written beside the target and renamed over it once whole.
    const std::string path = folder + "/" + clip.name;
    const std::string temp = path + ".tmp";
    port::dshow::ClipWriter writer;
    bool ok = writer.Open(temp.c_str(), kWidth, kHeight, kFps, true, kBitRate);
    std::vector<std::uint32_t> pixels(std::size_t(kWidth * kHeight));
    std::vector<std::int16_t> tone(std::size_t(port::dshow::ClipWriter::kSoundRate / kFps));
    const double pi = 3.14159265358979323846;
    std::int64_t sample = 0;
    for (int frame = 0; ok && frame < clip.seconds * kFps; ++frame) {
        Paint(pixels, frame, clip, font, island);
        ok = writer.AddFrame(pixels.data());
        for (auto& s : tone) {
            s = std::int16_t(std::lround(6000.0 * std::sin(2.0 * pi * clip.tone * double(sample) /
                                                            port::dshow::ClipWriter::kSoundRate)));
            ++sample;
        }
        ok = ok && writer.AddSound(tone.data(), int(tone.size()));
    }
    ok = writer.Close() && ok;
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok)
        std::filesystem::remove(temp, ec);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (const int end = ToolCheckArguments(argc, argv,
                                           "usage: videogen [folder [font.fnt]]\n  writes the videos (default data/video, titles in data/fonte/Font.fnt) of the island isl01\n",
                                           2);
        end >= 0)
        return end;
    const std::string folder = argc > 1 ? argv[1] : "data/video";
    const std::string fontPath = argc > 2 ? argv[2] : "data/fonte/Font.fnt";
    Font font;
    if (!font.Load(fontPath)) {
        std::fprintf(stderr, "videogen: cannot read the font %s\n", fontPath.c_str());
        return 1;
    }
    Island island;
    if (!island.Load("data/design/landscape/isl01/isl01_height.raw", "data/graphics/textures/landscape/isl01_ground.tga")) {
        std::fprintf(stderr, "videogen: cannot read the island isl01 (its height map and ground texture)\n");
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const Clip& clip : kClips) {
        if (!Write(folder, clip, font, island)) {
            std::fprintf(stderr, "videogen: cannot write %s/%s\n", folder.c_str(), clip.name);
            return 1;
        }
        std::printf("%s/%s\n", folder.c_str(), clip.name);
    }
    return 0;
}
