/*
 * Translates between the engine's colour type numbers and Direct3D format numbers through one
 * constant table whose index is the colour type. Lookups by type check the range and index the
 * table; the lookup by format searches it. The format conversions report an unknown input and
 * return a fallback, while the bit and mask queries quietly return 0.
 */
#include "graph/kgColorTypeDx8.h"

#include "core/krErrorRegistry.h"

namespace {

// The rows are filled by position, so the field order must match them. A mask of 0 means no bits
// are given for that channel: X8R8G8B8 has 32 bits but no alpha mask.
struct TypeRow {
    std::uint32_t format;
    std::int32_t bits;
    std::uint32_t alpha, red, green, blue;
};

// Indexed by colour type.
// clang-format off
constexpr TypeRow kTypes[kgCOLOR_TYPE_COUNT] = {
    {28, 8, 0, 0, 0, 0},                               // A8
    {50, 8, 0, 0, 0, 0},                               // L8
    {51, 16, 0, 0, 0, 0},                              // A8L8
    {52, 8, 0, 0, 0, 0},                               // A4L4
    {23, 16, 0, 0xF800, 0x07E0, 0x001F},               // R5G6B5
    {25, 16, 0x8000, 0x7C00, 0x03E0, 0x001F},          // A1R5G5B5
    {24, 16, 0, 0x7C00, 0x03E0, 0x001F},               // X1R5G5B5
    {26, 16, 0xF000, 0x0F00, 0x00F0, 0x000F},          // A4R4G4B4
    {30, 16, 0, 0x0F00, 0x00F0, 0x000F},               // X4R4G4B4
    {20, 24, 0, 0xFF0000, 0x00FF00, 0x0000FF},         // R8G8B8
    {21, 32, 0xFF000000u, 0xFF0000, 0x00FF00, 0x0000FF}, // A8R8G8B8
    {22, 32, 0, 0xFF0000, 0x00FF00, 0x0000FF},         // X8R8G8B8
    {40, 16, 0, 0, 0, 0},                              // A8P8
    {41, 8, 0, 0, 0, 0},                               // P8
};
// clang-format on

// Indexed by depth type: none, D15S1, D16, D16_LOCKABLE, D32, D24S8, D24X8, D24X4S4.
constexpr std::uint32_t kDepth[kgDEPTH_TYPE_COUNT] = {0, 73, 80, 70, 71, 75, 77, 79};

// kgCOLOR_NONE is 14, equal to the count, and so falls outside the table.
bool ValidType(std::int32_t t) { return t >= 0 && t < kgCOLOR_TYPE_COUNT; }

} // namespace

void kgColorTypeDx8::InitTables() {}

// No format appears in two rows, so each type converted by ToD3DFormat comes back as itself.
std::int32_t kgColorTypeDx8::FromD3DFormat(std::uint32_t format)
{
    for (int t = 0; t < kgCOLOR_TYPE_COUNT; ++t)
        if (kTypes[t].format == format)
            return t;
    krREPORT(krERR_FAILED, "Unknown format : %d", static_cast<int>(format));
    return kgCOLOR_A8R8G8B8;
}

std::uint32_t kgColorTypeDx8::ToD3DFormat(std::int32_t colorType)
{
    if (ValidType(colorType))
        return kTypes[colorType].format;
    krREPORT(krERR_FAILED, "Wrong Format : %d", colorType);
    // The format in the A8R8G8B8 row, the same fallback FromD3DFormat uses.
    return 21;
}

std::uint32_t kgColorTypeDx8::ToD3DDepthFormat(std::int32_t depthType)
{
    // Depth type 0 means no depth buffer and returns 0 without a report.
    if (depthType >= 0 && depthType < kgDEPTH_TYPE_COUNT)
        return kDepth[depthType];
    krREPORT(krERR_FAILED, "Wrong Format : %d", depthType);
    return 80;
}

std::int32_t kgColorTypeDx8::GetBitsPerPixel(std::int32_t colorType)
{
    return ValidType(colorType) ? kTypes[colorType].bits : 0;
}

std::uint32_t kgColorTypeDx8::GetAlphaMask(std::int32_t colorType)
{
    return ValidType(colorType) ? kTypes[colorType].alpha : 0;
}

std::uint32_t kgColorTypeDx8::GetRedMask(std::int32_t colorType)
{
    return ValidType(colorType) ? kTypes[colorType].red : 0;
}

std::uint32_t kgColorTypeDx8::GetGreenMask(std::int32_t colorType)
{
    return ValidType(colorType) ? kTypes[colorType].green : 0;
}

std::uint32_t kgColorTypeDx8::GetBlueMask(std::int32_t colorType)
{
    return ValidType(colorType) ? kTypes[colorType].blue : 0;
}

// The multiplication comes first, and every bit count in the table is a multiple of 8, so nothing
// is lost: 3 pixels of R8G8B8 take 3 * 24 / 8 = 9 bytes. No padding is added, and a type outside
// the table gives 0.
std::int32_t kgColorTypeDx8::GetRowBytes(std::int32_t colorType, std::int32_t width)
{
    return width * GetBitsPerPixel(colorType) / 8;
}
