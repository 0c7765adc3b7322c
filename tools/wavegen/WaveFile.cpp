/*
 * Builds the whole wave file in memory: the header first, its sizes computed from the sample
 * count, then the clamped samples, with multi-byte numbers going through the little-endian
 * writers.
 */
#include "WaveFile.h"

void PutLE16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutLE32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::vector<std::uint8_t> MonoWave(const std::vector<float>& samples, int rate, int bits)
{
    // Must agree with the loop below, which writes two bytes for any depth but 8.
    const std::uint32_t bytesPerSample = static_cast<std::uint32_t>(bits / 8);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size()) * bytesPerSample;
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes + 1);
    auto put32 = [&out](std::uint32_t v) { PutLE32(out, v); };
    auto put16 = [&out](std::uint32_t v) { PutLE16(out, v); };
    auto tag = [&out](const char* id) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(id[i]));
    };
    tag("RIFF");
    // Counts what follows this field, pad byte included: three 8-bit samples give 36 + 3 + 1 = 40.
    put32(4 + 8 + 16 + 8 + dataBytes + (dataBytes & 1u));
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(static_cast<std::uint32_t>(rate));
    put32(static_cast<std::uint32_t>(rate) * bytesPerSample);
    put16(bytesPerSample);
    put16(static_cast<std::uint32_t>(bits));
    tag("data");
    // Leaves out the pad byte, so that readers don't take it for a sample.
    put32(dataBytes);
    for (float s : samples) {
        const float v = s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s);
        if (bits == 8) {
            // Scaling by 127 stays within a byte: -1 gives 1, 0 gives 128, 1 gives 255.
            out.push_back(static_cast<std::uint8_t>(128 + static_cast<int>(v * 127.0f)));
        } else {
            const int i = static_cast<int>(v * 32767.0f);
            // Negative values go out in two's complement: -1 gives -32767, stored as 0x8001.
            put16(static_cast<std::uint32_t>(i) & 0xFFFFu);
        }
    }
    if (dataBytes & 1u)
        out.push_back(0);
    return out;
}
