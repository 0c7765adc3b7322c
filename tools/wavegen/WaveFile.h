// The RIFF wave file of a mono PCM sound, as the generated sounds are
// written.
#pragma once
#include <cstdint>
#include <vector>

// Samples in -1..1 (clamped) at the rate, 8 bits (unsigned, 128 the middle)
// or 16 bits (signed, little-endian); the data chunk padded to an even size.
std::vector<std::uint8_t> MonoWave(const std::vector<float>& samples, int rate, int bits);

// Appends 16- and 32-bit words little-endian, as the wave and the sound
// sequence files store them.
void PutLE16(std::vector<std::uint8_t>& out, std::uint32_t v);
void PutLE32(std::vector<std::uint8_t>& out, std::uint32_t v);
