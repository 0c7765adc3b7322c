// texgen: writes the fall-back picture every unreadable texture file is
// replaced by.
//
//   texgen [output-file]
//
// default: data/texture/noimage.tga (run from the repository root).
//
// The picture is a 64 x 64 uncompressed 24-bit Targa file: a checker board
// of 8 x 8 squares in magenta and black, with a white frame one pixel wide,
// so a missing texture is plain to see on any model. The bytes follow from
// the code alone; a test rebuilds the file and compares.
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSize = 64;
constexpr int kSquare = 8;

void Put16(std::vector<std::uint8_t>& out, unsigned v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

} // namespace

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "data/texture/noimage.tga";
    std::vector<std::uint8_t> out;
    // header: no image id, no colour map, type 2 (true colour, uncompressed)
    out.push_back(0);
    out.push_back(0);
    out.push_back(2);
    for (int i = 0; i < 5; ++i)
        out.push_back(0); // colour-map specification
    Put16(out, 0);        // x origin
    Put16(out, 0);        // y origin
    Put16(out, kSize);
    Put16(out, kSize);
    out.push_back(24);   // bits per pixel
    out.push_back(0x20); // top row first, no alpha bits
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            std::uint8_t b, g, r;
            if (x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1) {
                b = g = r = 255;
            } else if (((x / kSquare) + (y / kSquare)) % 2 == 0) {
                b = 255;
                g = 0;
                r = 255;
            } else {
                b = g = r = 0;
            }
            out.push_back(b);
            out.push_back(g);
            out.push_back(r);
        }
    }
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        std::fprintf(stderr, "texgen: cannot write %s\n", path);
        return 1;
    }
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    if (std::fclose(f) != 0 || !ok) {
        std::fprintf(stderr, "texgen: write failed: %s\n", path);
        return 1;
    }
    return 0;
}
