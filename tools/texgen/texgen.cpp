// texgen: writes the fall-back picture every unreadable texture file is
// replaced by.
//
//   texgen [output-file]
//
// default: data/texture/noimage.tga (run from the repository root).
//
//   texgen --particles [folder]
//
// writes the particle textures (ParticleTextures.cpp), by default into
// data/particle/.
//
//   texgen --widgets [folder]
//
// writes the widget textures (WidgetTextures.cpp), by default into
// data/overlay/.
//
//   texgen --landscape [folder] [landscape-folder]
//
// writes the landscape textures (LandscapeTextures.cpp), by default into
// data/graphics/textures/landscape/, from the island height maps of
// data/design/landscape/.
//
//   texgen --park [folder]
//
// writes the park display's textures (ParkTextures.cpp: water, clouds, the
// placement helper's looks, the buildings' ground pictures), by default below
// data/graphics/textures/.
//
// The picture is a 64 x 64 uncompressed 24-bit Targa file: a checker board
// of 8 x 8 squares in magenta and black, with a white frame one pixel wide,
// so a missing texture is plain to see on any model. The bytes follow from
// the code alone; a test rebuilds the file and compares.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "DinosaurTextures.h" // --dinosaurs
#include "LandscapeTextures.h"
#include "ParkTextures.h"
#include "ParticleTextures.h"
#include "TgaImage.h"
#include "WidgetTextures.h"

#include "../ToolArgs.h"

namespace {

constexpr int kSize = 64;
constexpr int kSquare = 8;

} // namespace

int main(int argc, char** argv)
{
    if (const int end = ToolCheckArguments(
            argc, argv,
            "usage: texgen [file.tga]\n       texgen --dinosaurs|--particles|--park|--widgets [folder]\n       texgen "
            "--landscape [folder [landscape-folder]]\n  writes the missing-texture picture (default "
            "data/texture/noimage.tga) or, with an option, that set of textures\n",
            2, {"--dinosaurs", "--particles", "--landscape", "--park", "--widgets"});
        end >= 0)
        return end;
    // --dinosaurs [folder]: the dinosaurs' textures (DinosaurTextures.cpp),
    // by default into data/graphics/textures/actors/.
    if (argc > 1 && std::string(argv[1]) == "--dinosaurs")
        return WriteDinosaurTextures(argc > 2 ? argv[2] : "data/graphics/textures/actors") ? 0 : 1;
    if (argc > 1 && std::string(argv[1]) == "--particles")
        return WriteParticleTextures(argc > 2 ? argv[2] : "data/particle") ? 0 : 1;
    if (argc > 1 && std::string(argv[1]) == "--landscape")
        return WriteLandscapeTextures(argc > 2 ? argv[2] : "data/graphics/textures/landscape",
                                      argc > 3 ? argv[3] : "data/design/landscape")
                   ? 0
                   : 1;
    if (argc > 1 && std::string(argv[1]) == "--park")
        return WriteParkTextures(argc > 2 ? argv[2] : "data/graphics/textures") ? 0 : 1;
    if (argc > 1 && std::string(argv[1]) == "--widgets")
        return WriteWidgetTextures(argc > 2 ? argv[2] : "data/overlay") ? 0 : 1;
    const char* path = argc > 1 ? argv[1] : "data/texture/noimage.tga";
    std::vector<std::uint8_t> pixels;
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
            pixels.push_back(b);
            pixels.push_back(g);
            pixels.push_back(r);
        }
    }
    const std::vector<std::uint8_t> out = TgaBytes(kSize, kSize, 24, pixels);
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
