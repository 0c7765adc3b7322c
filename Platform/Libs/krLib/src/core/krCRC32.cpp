/*
 * Computes a CRC-32 one byte at a time from a shared table, which is built on first use if need
 * be.
 */
#include "core/krCRC32.h"

namespace {
std::uint32_t g_CRC32Table[256];
bool g_bCRC32TableBuilt = false;
} // namespace

void krBuildCRC32Table(std::uint32_t polynomial)
{
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (c >> 1) ^ polynomial : c >> 1;
        g_CRC32Table[i] = c;
    }
    g_bCRC32TableBuilt = true;
}

std::uint32_t krComputeCRC32(const void* buffer, std::size_t length)
{
    // A table built earlier for another polynomial also sets the flag and is used as it stands.
    if (!g_bCRC32TableBuilt)
        krBuildCRC32Table(krCRC32_POLYNOMIAL);
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i)
        crc = g_CRC32Table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}
