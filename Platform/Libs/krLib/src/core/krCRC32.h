// CRC-32 of the engine's files: the reflected CRC-32 with the polynomial
// 0xEDB88320 (as in zlib and PNG), table-driven byte by byte.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr std::uint32_t krCRC32_POLYNOMIAL = 0xEDB88320u;

// Fills the 256-entry table for the polynomial; the engine globals call it
// once at start.
void krBuildCRC32Table(std::uint32_t polynomial);

// CRC-32 of the bytes: initial value 0xFFFFFFFF, final complement. Builds
// the table for the standard polynomial when nobody has built it yet.
std::uint32_t krComputeCRC32(const void* buffer, std::size_t length);
