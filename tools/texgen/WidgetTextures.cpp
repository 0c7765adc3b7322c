// Recipes of the widget textures. Each is an uncompressed 32-bit Targa file,
// top row first, opaque:
//   widget_buttons.tga  128 x 32  the frames of a button, 32 x 16 each, in
//       the order the graphics files declare with SKIP_LIST 1 3: row 0
//       disabled, disabled and down, normal, normal and hovered; row 1 down,
//       down and hovered. Each cell is one flat colour inside a one-pixel
//       bevel, light at the top and left for a raised button, dark for a
//       pressed one.
//   widget_gauge.tga     64 x 16  a gauge filling from red on the left to
//       green on the right, with a dark one-pixel frame.
// Integer arithmetic only, so the bytes are the same on every machine.
#include "WidgetTextures.h"

#include <cstdint>
#include <string>
#include <vector>

#include "../ToolFile.h"
#include "TgaImage.h"

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

struct Picture {
    int width;
    int height;
    std::vector<std::uint8_t> bgra; // top row first

    Picture(int w, int h) : width(w), height(h), bgra(std::size_t(w) * std::size_t(h) * 4, 255) {}
    void Set(int x, int y, Rgb c)
    {
        std::uint8_t* p = &bgra[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
        p[3] = 255;
    }
};

constexpr Rgb kLight{240, 240, 240};
constexpr Rgb kDark{16, 16, 16};

// One button cell: flat colour, bevel raised or pressed.
void Cell(Picture& p, int x0, int y0, int w, int h, Rgb face, bool pressed)
{
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Rgb c = face;
            const bool topLeft = x == 0 || y == 0;
            const bool bottomRight = x == w - 1 || y == h - 1;
            if (topLeft)
                c = pressed ? kDark : kLight;
            else if (bottomRight)
                c = pressed ? kLight : kDark;
            p.Set(x0 + x, y0 + y, c);
        }
    }
}

Picture Buttons()
{
    constexpr int kCellW = 32, kCellH = 16;
    struct Frame {
        Rgb face;
        bool pressed;
    };
    // In texture order: frames 0, 2, 4, 5, then 6, 7.
    const Frame frames[6] = {
        {{128, 128, 128}, false}, // 0 disabled
        {{80, 80, 80}, true},     // 2 disabled, down
        {{40, 80, 200}, false},   // 4 normal
        {{90, 140, 250}, false},  // 5 normal, hovered
        {{40, 160, 60}, true},    // 6 down
        {{100, 220, 120}, true},  // 7 down, hovered
    };
    Picture p(128, 32);
    for (int i = 0; i < 6; ++i)
        Cell(p, (i % 4) * kCellW, (i / 4) * kCellH, kCellW, kCellH, frames[i].face, frames[i].pressed);
    // The two cells right of the second row stay unused: mid grey.
    for (int y = 16; y < 32; ++y)
        for (int x = 64; x < 128; ++x)
            p.Set(x, y, Rgb{96, 96, 96});
    return p;
}

Picture Gauge()
{
    Picture p(64, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (x == 0 || y == 0 || x == 63 || y == 15) {
                p.Set(x, y, Rgb{32, 32, 32});
                continue;
            }
            const int t = (x - 1) * 255 / 61; // 0 at the left, 255 at the right
            p.Set(x, y, Rgb{std::uint8_t(255 - t), std::uint8_t(t), 32});
        }
    }
    return p;
}

} // namespace

bool WriteWidgetTextures(const char* folder)
{
    const std::string dir = folder && *folder ? folder : "data/overlay";
    bool ok = true;
    const std::pair<const char*, Picture> pictures[] = {{"widget_buttons.tga", Buttons()},
                                                        {"widget_gauge.tga", Gauge()}};
    for (const auto& [name, picture] : pictures) {
        const std::vector<std::uint8_t> bytes = TgaBytes(picture.width, picture.height, 32, picture.bgra);
        ok = ToolWriteFile(std::filesystem::path(dir) / name, bytes.data(), bytes.size()) && ok;
    }
    return ok;
}
