/*
 * Builds the table first, then compares checksums with known CRC-32 values, including zero-length
 * input and four zero bytes.
 */
#include "core/krCRC32.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(krCRC32, StandardCheckValues)
{
    krBuildCRC32Table(krCRC32_POLYNOMIAL);
    EXPECT_EQ(krComputeCRC32("abc", 3), 0x352441C2u);
    EXPECT_EQ(krComputeCRC32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(krComputeCRC32("", 0), 0u);
    const unsigned char zeros[4] = {};
    EXPECT_EQ(krComputeCRC32(zeros, 4), 0x2144DF1Cu);
}

} // namespace
