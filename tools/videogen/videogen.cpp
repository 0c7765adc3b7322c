// Generates the game's videos under data/video/: short, small MPEG-1 clips
// of moving colour bars with a bouncing marker and a tone. The output is
// byte-identical from run to run.
//
//   videogen [output folder]     (default: data/video)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Port/dshow/ClipWriter.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kFps = 25;

struct Clip {
    const char* name;
    int seconds;
    double tone; // Hz
    std::uint32_t marker;
};

const Clip kClips[] = {
    {"intro.mpg", 3, 440.0, 0xFFFFFF},
    {"generic.mpg", 2, 660.0, 0xFFD040},
};

const std::uint32_t kBars[] = {0xC0C0C0, 0xC0C000, 0x00C0C0, 0x00C000, 0xC000C0, 0xC00000, 0x0000C0, 0x101010};

void Paint(std::vector<std::uint32_t>& pixels, int frame, std::uint32_t marker)
{
    const int bar = kWidth / 8;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[std::size_t(y * kWidth + x)] = kBars[((x + frame * 2) / bar) % 8];
    // A square bouncing along the bottom third.
    const int size = 16;
    const int span = kWidth - size;
    int at = (frame * 4) % (2 * span);
    if (at > span)
        at = 2 * span - at;
    for (int y = kHeight * 2 / 3; y < kHeight * 2 / 3 + size; ++y)
        for (int x = at; x < at + size; ++x)
            pixels[std::size_t(y * kWidth + x)] = marker;
}

bool Write(const std::string& folder, const Clip& clip)
{
    const std::string path = folder + "/" + clip.name;
    port::dshow::ClipWriter writer;
    if (!writer.Open(path.c_str(), kWidth, kHeight, kFps, true))
        return false;
    std::vector<std::uint32_t> pixels(std::size_t(kWidth * kHeight));
    std::vector<std::int16_t> tone(std::size_t(port::dshow::ClipWriter::kSoundRate / kFps));
    const double pi = 3.14159265358979323846;
    std::int64_t sample = 0;
    for (int frame = 0; frame < clip.seconds * kFps; ++frame) {
        Paint(pixels, frame, clip.marker);
        if (!writer.AddFrame(pixels.data()))
            return false;
        for (auto& s : tone) {
            s = std::int16_t(std::lround(6000.0 * std::sin(2.0 * pi * clip.tone * double(sample) /
                                                            port::dshow::ClipWriter::kSoundRate)));
            ++sample;
        }
        if (!writer.AddSound(tone.data(), int(tone.size())))
            return false;
    }
    return writer.Close();
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "data/video";
    for (const Clip& clip : kClips) {
        if (!Write(folder, clip)) {
            std::fprintf(stderr, "videogen: cannot write %s/%s\n", folder.c_str(), clip.name);
            return 1;
        }
        std::printf("%s/%s\n", folder.c_str(), clip.name);
    }
    return 0;
}
