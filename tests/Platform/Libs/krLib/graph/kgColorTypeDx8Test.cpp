/*
 * Checks the lookup tables that translate engine colour types to Direct3D formats and back,
 * together with their pixel sizes, channel masks and row sizes. Values outside the tables must
 * give a fixed replacement and leave one report each. The last test pins the memory layout of a
 * colour, which has to match a Direct3D colour word.
 */
#include <gtest/gtest.h>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "graph/kgColor.h"
#include "graph/kgColorTypeDx8.h"

TEST(kgColorTypeDx8, MapsEveryTypeBothWaysWithItsBitsAndMasks)
{
    kgColorTypeDx8::InitTables();
    struct Row {
        std::int32_t type;
        std::uint32_t format;
        std::int32_t bits;
    };
    // The formats must be distinct, since the loop also maps each one back to its type.
    const Row rows[] = {{0, 28, 8},  {1, 50, 8},  {2, 51, 16}, {3, 52, 8},   {4, 23, 16},  {5, 25, 16},  {6, 24, 16},
                        {7, 26, 16}, {8, 30, 16}, {9, 20, 24}, {10, 21, 32}, {11, 22, 32}, {12, 40, 16}, {13, 41, 8}};
    for (const Row& r : rows) {
        EXPECT_EQ(kgColorTypeDx8::ToD3DFormat(r.type), r.format) << r.type;
        EXPECT_EQ(kgColorTypeDx8::FromD3DFormat(r.format), r.type) << r.format;
        EXPECT_EQ(kgColorTypeDx8::GetBitsPerPixel(r.type), r.bits) << r.type;
    }
    EXPECT_EQ(kgColorTypeDx8::GetAlphaMask(kgCOLOR_A1R5G5B5), 0x8000u);
    EXPECT_EQ(kgColorTypeDx8::GetRedMask(kgCOLOR_R5G6B5), 0xF800u);
    EXPECT_EQ(kgColorTypeDx8::GetGreenMask(kgCOLOR_X1R5G5B5), 0x03E0u);
    EXPECT_EQ(kgColorTypeDx8::GetBlueMask(kgCOLOR_A4R4G4B4), 0x000Fu);
    EXPECT_EQ(kgColorTypeDx8::GetAlphaMask(kgCOLOR_A8R8G8B8), 0xFF000000u);
    // The top byte of X8R8G8B8 is unused, so its alpha mask is empty although the pixel is as wide
    // as A8R8G8B8.
    EXPECT_EQ(kgColorTypeDx8::GetAlphaMask(kgCOLOR_X8R8G8B8), 0u);
    // rows of a 10 x 10 image
    EXPECT_EQ(kgColorTypeDx8::GetRowBytes(kgCOLOR_A8L8, 10), 20);
    // 10 pixels of 3 bytes, with no padding to a multiple of 4, which would give 32.
    EXPECT_EQ(kgColorTypeDx8::GetRowBytes(kgCOLOR_R8G8B8, 10), 30);
}

TEST(kgColorTypeDx8, UnknownValuesAreReportedAndReplaced)
{
    krTestReportCapture reports({krERR_FAILED});
    EXPECT_EQ(kgColorTypeDx8::FromD3DFormat(1), kgCOLOR_A8R8G8B8);
    // 14 is one past the last type, 13. The replacement 21 is the format of type 10, A8R8G8B8, the
    // same fallback as in the other direction.
    EXPECT_EQ(kgColorTypeDx8::ToD3DFormat(14), 21u);
    // Valid depth indices end at 7. The replacement 80 is also what index 2 gives.
    EXPECT_EQ(kgColorTypeDx8::ToD3DDepthFormat(8), 80u);
    ASSERT_EQ(reports.Reports().size(), 3u);
    EXPECT_EQ(reports.Reports()[0].text, "Unknown format : 1");
    EXPECT_EQ(reports.Reports()[1].text, "Wrong Format : 14");
    EXPECT_EQ(reports.Reports()[2].text, "Wrong Format : 8");

    const std::uint32_t depths[] = {0, 73, 80, 70, 71, 75, 77, 79};
    for (int d = 0; d < 8; ++d)
        EXPECT_EQ(kgColorTypeDx8::ToD3DDepthFormat(d), depths[d]);
    // Still three reports: valid indices stay silent, including 0, whose format is 0.
    EXPECT_EQ(reports.Reports().size(), 3u);
}

TEST(kgColor, HoldsOneDirect3DColourWord)
{
    kgColor c(0x12, 0x34, 0x56, 0x78);
    // The arguments come as red, green, blue, alpha, but alpha lands in the top byte of the word.
    EXPECT_EQ(c.GetARGB(), 0x78123456u);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&c);
    EXPECT_EQ(bytes[0], 0x56); // blue at the lowest address
    EXPECT_EQ(bytes[3], 0x78);
}
