// The RIFF wave file of a mono PCM sound, as the generated sounds are
// written.
#pragma once
#include <cstdint>
#include <vector>

// Samples in -1..1 (clamped) at the rate, 8 bits (unsigned, 128 the middle)
// or 16 bits (signed, little-endian); the data chunk padded to an even size.
std::vector<std::uint8_t> MonoWave(const std::vector<float>& samples, int rate, int bits);
