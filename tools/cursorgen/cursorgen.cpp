// Makes the pictures of the game's mouse cursors: small flat-shaded 32 x 32
// images with an alpha channel, a few animation frames each, written as
// run-length Targa files (32 bits, top row first). The mouse point is each
// picture's top-left corner, where every arrow has its tip.
//
//   arrow0..3.tga   the main cursor: a white arrow with a black rim over
//                   which a pale gold gleam sweeps
//   insert0..3.tga  the fence-insertion cursor: the arrow with a green
//                   down-pointing marker bobbing below and right of it
//   sell0..3.tga    the selling cursor: the arrow with a gold coin turning
//                   beside it
//
// Usage: cursorgen [folder]; default data/graphics/cursors (run from the
// repository root). The cursor description files beside the pictures are
// written by hand.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../ToolArgs.h"
#include "../ToolFile.h"

namespace {

constexpr int kSize = 32;
constexpr int kFrames = 4;

struct Colour {
    std::uint8_t r, g, b, a;
};

constexpr Colour kClear{0, 0, 0, 0};
constexpr Colour kBlack{0, 0, 0, 255};
constexpr Colour kWhite{255, 255, 255, 255};
constexpr Colour kGleam{255, 236, 150, 255};
constexpr Colour kGreen{60, 200, 70, 255};
constexpr Colour kDarkGreen{20, 90, 30, 255};
constexpr Colour kGold{240, 190, 40, 255};
constexpr Colour kDarkGold{150, 100, 10, 255};

class Picture {
public:
    Picture() : m_Pixels(kSize * kSize, kClear) {}
    void Set(int x, int y, Colour c)
    {
        if (x >= 0 && y >= 0 && x < kSize && y < kSize)
            m_Pixels[std::size_t(y * kSize + x)] = c;
    }
    Colour Get(int x, int y) const { return m_Pixels[std::size_t(y * kSize + x)]; }

private:
    std::vector<Colour> m_Pixels;
};

// A shape given by an inside test of a pixel's centre.
template <class Inside, class Fill>
void DrawShape(Picture& picture, Inside inside, Fill fill, Colour rim)
{
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (!inside(x, y))
                continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            picture.Set(x, y, edge ? rim : fill(x, y));
        }
}

bool InPolygon(const float* points, int count, float px, float py)
{
    bool in = false;
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const float xi = points[2 * i], yi = points[2 * i + 1];
        const float xj = points[2 * j], yj = points[2 * j + 1];
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
            in = !in;
    }
    return in;
}

// The arrow, tip at (0, 0): 21 pixels tall.
constexpr float kArrow[] = {0, 0, 0, 19, 4, 15, 8, 23, 12, 22, 8, 14, 15, 14};

bool InArrow(int x, int y) { return InPolygon(kArrow, 7, float(x) + 0.5f, float(y) + 0.5f); }

// The arrow with a gleam band across it; gleam < 0 gives none.
void DrawArrow(Picture& picture, int gleam)
{
    DrawShape(
        picture, InArrow,
        [gleam](int x, int y) {
            const int d = x + y - gleam;
            return gleam >= 0 && d >= 0 && d < 4 ? kGleam : kWhite;
        },
        kBlack);
}

Picture Arrow(int frame)
{
    Picture p;
    DrawArrow(p, 4 + frame * 7);
    return p;
}

Picture Insert(int frame)
{
    static const int kBob[kFrames] = {0, 1, 2, 1};
    Picture p;
    DrawArrow(p, -1);
    const float top = 15.0f + float(kBob[frame]);
    // A down-pointing marker: a stem and a head.
    const float marker[] = {20, top, 26, top, 26, top + 6, 30, top + 6, 23, top + 13, 16, top + 6, 20, top + 6};
    DrawShape(
        p, [&](int x, int y) { return InPolygon(marker, 7, float(x) + 0.5f, float(y) + 0.5f); },
        [](int, int) { return kGreen; }, kDarkGreen);
    return p;
}

Picture Sell(int frame)
{
    // Half widths of the turning coin.
    static const float kHalfWidth[kFrames] = {6.0f, 4.0f, 1.5f, 4.0f};
    Picture p;
    DrawArrow(p, -1);
    const float cx = 23.0f, cy = 22.0f, ry = 6.5f, rx = kHalfWidth[frame];
    DrawShape(
        p,
        [&](int x, int y) {
            const float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
            return dx * dx + dy * dy <= 1.0f;
        },
        [](int, int) { return kGold; }, kDarkGold);
    return p;
}

// Run-length Targa, 32 bits, top row first; runs never cross a row.
std::vector<std::uint8_t> TgaRle(const Picture& picture)
{
    std::vector<std::uint8_t> out = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, kSize, 0, kSize, 0, 32, 0x28};
    auto put = [&out](Colour c) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(c.a);
    };
    auto same = [](Colour a, Colour b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    for (int y = 0; y < kSize; ++y) {
        int x = 0;
        while (x < kSize) {
            int run = 1;
            while (x + run < kSize && run < 128 && same(picture.Get(x + run, y), picture.Get(x, y)))
                ++run;
            if (run > 1) {
                out.push_back(std::uint8_t(0x80 | (run - 1)));
                put(picture.Get(x, y));
                x += run;
                continue;
            }
            // A raw packet up to the next pair of equal pixels.
            int raw = 1;
            while (x + raw < kSize && raw < 128 &&
                   !(x + raw + 1 < kSize && same(picture.Get(x + raw, y), picture.Get(x + raw + 1, y))))
                ++raw;
            out.push_back(std::uint8_t(raw - 1));
            for (int i = 0; i < raw; ++i)
                put(picture.Get(x + i, y));
            x += raw;
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (const int end = ToolCheckArguments(
            argc, argv,
            "usage: cursorgen [folder]\n  writes the mouse cursors' frames (default data/graphics/cursors)\n", 1);
        end >= 0)
        return end;
    const std::filesystem::path folder = argc > 1 ? argv[1] : "data/graphics/cursors";
    struct Set {
        const char* m_pName;
        Picture (*m_pMake)(int);
    };
    const Set sets[] = {{"arrow", Arrow}, {"insert", Insert}, {"sell", Sell}};
    bool ok = true;
    for (const Set& set : sets)
        for (int frame = 0; frame < kFrames; ++frame) {
            const std::vector<std::uint8_t> bytes = TgaRle(set.m_pMake(frame));
            const std::string name = std::string(set.m_pName) + std::to_string(frame) + ".tga";
            ok = ToolWriteFile(folder / name, bytes.data(), bytes.size()) && ok;
        }
    return ok ? 0 : 1;
}
