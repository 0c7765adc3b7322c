// The pictures of the menu generator: 8-bit BGR or BGRA pictures, colour
// mixing, the run-length Targa encoder and a small deterministic random
// generator, shared by the menu's and the park screen's pictures.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

namespace menupic {

struct Rgb {
    int r, g, b;
};

// A picture of 8-bit BGR or BGRA pixels, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<std::uint8_t> pixels;

    Picture(int w, int h, int c) : width(w), height(h), channels(c), pixels(std::size_t(w) * h * c, 0) {}

    void Set(int x, int y, Rgb colour, int alpha = 255)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * channels];
        p[0] = std::uint8_t(colour.b);
        p[1] = std::uint8_t(colour.g);
        p[2] = std::uint8_t(colour.r);
        if (channels == 4)
            p[3] = std::uint8_t(alpha);
    }
    void Fill(int x0, int y0, int x1, int y1, Rgb colour, int alpha = 255)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                Set(x, y, colour, alpha);
    }
};

inline Rgb Mix(Rgb a, Rgb b, double t)
{
    return Rgb{int(std::lround(a.r + (b.r - a.r) * t)), int(std::lround(a.g + (b.g - a.g) * t)),
               int(std::lround(a.b + (b.b - a.b) * t))};
}

inline Rgb Scale(Rgb a, double f)
{
    auto c = [f](int v) {
        const long s = std::lround(v * f);
        return int(s < 0 ? 0 : (s > 255 ? 255 : s));
    };
    return Rgb{c(a.r), c(a.g), c(a.b)};
}

// Run-length Targa (type 10), top-left origin; packets never cross a row.
inline std::vector<std::uint8_t> EncodeTga(const Picture& picture)
{
    std::vector<std::uint8_t> out(18, 0);
    out[2] = 10;
    out[12] = std::uint8_t(picture.width & 0xFF);
    out[13] = std::uint8_t(picture.width >> 8);
    out[14] = std::uint8_t(picture.height & 0xFF);
    out[15] = std::uint8_t(picture.height >> 8);
    out[16] = std::uint8_t(picture.channels * 8);
    out[17] = std::uint8_t(0x20 | (picture.channels == 4 ? 8 : 0));
    const int c = picture.channels;
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = &picture.pixels[std::size_t(y) * picture.width * c];
        auto same = [&](int a, int b) {
            for (int k = 0; k < c; ++k)
                if (row[a * c + k] != row[b * c + k])
                    return false;
            return true;
        };
        int x = 0;
        while (x < picture.width) {
            int run = 1;
            while (x + run < picture.width && run < 128 && same(x, x + run))
                ++run;
            if (run >= 2) {
                out.push_back(std::uint8_t(0x80 | (run - 1)));
                out.insert(out.end(), row + x * c, row + (x + 1) * c);
                x += run;
                continue;
            }
            int raw = 1;
            while (x + raw < picture.width && raw < 128 && !(x + raw + 1 < picture.width && same(x + raw, x + raw + 1)))
                ++raw;
            out.push_back(std::uint8_t(raw - 1));
            out.insert(out.end(), row + x * c, row + (x + raw) * c);
            x += raw;
        }
    }
    return out;
}

// A small deterministic generator (no dependence on the C library's rand).
struct Random {
    std::uint32_t state;
    explicit Random(std::uint32_t seed) : state(seed ? seed : 1u) {}
    std::uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    double Unit() { return (Next() & 0xFFFFFF) / double(0x1000000); }
};

} // namespace menupic
