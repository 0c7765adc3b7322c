// Generates the game's videos under data/video/: short, small 640 x 480
// MPEG-1 clips of moving colour bars with a bouncing marker, a title set in
// the game's own font, and a tone. The output is byte-identical from run to run (a test
// regenerates the clips and compares).
//
//   videogen [output folder] [font file]
//
// defaults: data/video and data/fonte/Font.fnt (run from the repository root).
//
// Clips: "intro.mpg" (the intro), "generic.mpg" (the credits) and
// "campaign1.mpg" to "campaign3.mpg" (the endings of the three campaigns).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Port/dshow/ClipWriter.h"

#include "../ToolArgs.h"

namespace {

// The clips are drawn on a 160 x 120 layout and written four times as large:
// the menu copies a video unscaled into the middle of the 800 x 600 back
// buffer, where 640 x 480 fills most of the screen.
constexpr int kScale = 4;
constexpr int kWidth = 160 * kScale;
constexpr int kHeight = 120 * kScale;
constexpr int kFps = 25;
// Video bits per second: the bars and the title band are flat colour, so
// the larger picture costs little more than the small one did.
constexpr int kBitRate = 160000;

struct Clip {
    const char* name;
    int seconds;
    double tone; // Hz
    std::uint32_t marker;
    const char* lines[2]; // title lines, centred; null when unused
};

const Clip kClips[] = {
    {"intro.mpg", 3, 440.0, 0xFFFFFF, {"Tavo Island", nullptr}},
    {"generic.mpg", 2, 660.0, 0xFFD040, {"Tavo Island", "Credits"}},
    {"campaign1.mpg", 2, 550.0, 0x40E0FF, {"Campaign", "complete!"}},
    {"campaign2.mpg", 2, 495.0, 0x80FF60, {"Herds and", "shows!"}},
    {"campaign3.mpg", 2, 587.0, 0xFF8040, {"The island", "is yours!"}},
};

const std::uint32_t kBars[] = {0xC0C0C0, 0xC0C000, 0x00C0C0, 0x00C000, 0xC000C0, 0xC00000, 0x0000C0, 0x101010};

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

void Paint(std::vector<std::uint32_t>& pixels, int frame, const Clip& clip, const Font& font)
{
    // Coordinates of the 160 x 120 layout, each covering kScale x kScale
    // output pixels.
    auto fill = [&](int x0, int y0, int x1, int y1, std::uint32_t colour) {
        for (int y = y0 * kScale; y < y1 * kScale; ++y)
            for (int x = x0 * kScale; x < x1 * kScale; ++x)
                if (x >= 0 && y >= 0 && x < kWidth && y < kHeight)
                    pixels[std::size_t(y * kWidth + x)] = colour;
    };
    const int layoutWidth = kWidth / kScale, layoutHeight = kHeight / kScale;
    const int bar = layoutWidth / 8;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[std::size_t(y * kWidth + x)] = kBars[((x + frame * 2 * kScale) / (bar * kScale)) % 8];
    // A square bouncing along the bottom third.
    const int size = 16;
    const int span = layoutWidth - size;
    int at = (frame * 4) % (2 * span);
    if (at > span)
        at = 2 * span - at;
    fill(at, layoutHeight * 2 / 3, at + size, layoutHeight * 2 / 3 + size, clip.marker);
    // The title on a dark band across the upper half.
    const int lines = clip.lines[1] ? 2 : 1;
    const int line = font.LineHeight();
    const int top = layoutHeight / 3 - lines * line / 2;
    fill(0, top - 4, layoutWidth, top + lines * line + 4, 0x182028);
    for (int i = 0; i < lines; ++i)
        font.Draw(pixels, (kWidth - font.TextWidth(clip.lines[i]) * kScale) / 2, (top + i * line) * kScale,
                  clip.lines[i], kScale);
}

bool Write(const std::string& folder, const Clip& clip, const Font& font)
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
        Paint(pixels, frame, clip, font);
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
                                           "usage: videogen [folder [font.fnt]]\n  writes the videos (default data/video, titles in data/fonte/Font.fnt)\n",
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
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const Clip& clip : kClips) {
        if (!Write(folder, clip, font)) {
            std::fprintf(stderr, "videogen: cannot write %s/%s\n", folder.c_str(), clip.name);
            return 1;
        }
        std::printf("%s/%s\n", folder.c_str(), clip.name);
    }
    return 0;
}
