// The engine's colour types: pixel formats named by small integers of their
// own, mapped to and from Direct3D 8 formats, with bits per pixel and channel
// masks per type. The engine's depth-buffer types map to Direct3D depth
// formats. Every conversion answers with a usable value: an unknown input is
// reported and replaced by the 32-bit type or format with alpha (D16 for
// depth).
#pragma once
#include <cstdint>

enum kgColorType : std::int32_t {
    kgCOLOR_A8 = 0,
    kgCOLOR_L8 = 1,
    kgCOLOR_A8L8 = 2,
    kgCOLOR_A4L4 = 3,
    kgCOLOR_R5G6B5 = 4,
    kgCOLOR_A1R5G5B5 = 5,
    kgCOLOR_X1R5G5B5 = 6,
    kgCOLOR_A4R4G4B4 = 7,
    kgCOLOR_X4R4G4B4 = 8,
    kgCOLOR_R8G8B8 = 9,
    kgCOLOR_A8R8G8B8 = 10,
    kgCOLOR_X8R8G8B8 = 11,
    kgCOLOR_A8P8 = 12,
    kgCOLOR_P8 = 13,
    kgCOLOR_NONE = 14,
};
constexpr int kgCOLOR_TYPE_COUNT = 14;
constexpr int kgDEPTH_TYPE_COUNT = 8;

class kgColorTypeDx8 {
public:
    // The start-up call that makes the per-type tables ready. The tables are
    // constant data built with the program, so this has nothing left to do
    // and every lookup works before it too.
    static void InitTables();

    static std::int32_t FromD3DFormat(std::uint32_t format);
    static std::uint32_t ToD3DFormat(std::int32_t colorType);
    static std::uint32_t ToD3DDepthFormat(std::int32_t depthType);

    // 0 for a type outside the table.
    static std::int32_t GetBitsPerPixel(std::int32_t colorType);
    static std::uint32_t GetAlphaMask(std::int32_t colorType);
    static std::uint32_t GetRedMask(std::int32_t colorType);
    static std::uint32_t GetGreenMask(std::int32_t colorType);
    static std::uint32_t GetBlueMask(std::int32_t colorType);
    // width x bits per pixel / 8.
    static std::int32_t GetRowBytes(std::int32_t colorType, std::int32_t width);
};
