#include "graph/kgImageDecoder.h"

#include <cstring>

#include "core/krBinaryReader.h"
#include "core/krString.h"
#include "graph/kgColorTypeDx8.h"
#include "graph/kgImageClass.h"

namespace {

// A 5-bit channel widened to 8 bits (31 is 255).
inline std::uint32_t WidenFiveBits(std::uint32_t v) { return v * 255 / 31; }

// A 15- or 16-bit colour-map entry (x1r5g5b5, little-endian) as a palette
// entry: blue, green, red, an unused byte.
inline std::uint32_t PaletteEntryOfWord(std::uint32_t w)
{
    return WidenFiveBits(w & 0x1F) | (WidenFiveBits((w >> 5) & 0x1F) << 8) | (WidenFiveBits((w >> 10) & 0x1F) << 16);
}

// Whether the declared sides fit a texture; otherwise the reader is failed.
bool DecodedSidesFit(krBinaryReader& reader, std::uint32_t width, std::uint32_t height)
{
    if (width == 0 || height == 0) {
        reader.Fail("a picture without pixels");
        return false;
    }
    if (width > kgImageClass::kMaxSide || height > kgImageClass::kMaxSide) {
        reader.Fail("a picture larger than the largest texture (4096 x 4096)");
        return false;
    }
    return true;
}

// The picture's pixels, sized once its header has been checked.
bool CreateDecodedPixels(krBinaryReader& reader, kgImageClass& image, std::uint32_t width, std::uint32_t height,
                         std::int32_t colorType)
{
    if (!image.Create(width, height, colorType) || !image.GetPixels()) {
        reader.Fail("no memory for the pixels");
        return false;
    }
    return true;
}

// An 8-bit picture's 256-entry palette, a grey ramp until the file's
// entries replace some of it.
bool CreateGreyPalette(krBinaryReader& reader, kgImageClass& image)
{
    krArray1<std::uint32_t>& palette = image.GetPalette();
    if (!palette.Resize(256)) {
        reader.Fail("no memory for the palette");
        return false;
    }
    for (std::uint32_t i = 0; i < 256; ++i)
        palette[i] = i * 0x010101u;
    return true;
}

// ---------------------------------------------------------------- TGA

struct TgaHeader {
    std::uint8_t idBytes = 0, mapType = 0, imageType = 0;
    std::uint16_t mapFirst = 0, mapLength = 0;
    std::uint8_t mapEntryBits = 0;
    std::uint16_t width = 0, height = 0;
    std::uint8_t depth = 0, descriptor = 0;
};

bool ReadTgaHeader(krBinaryReader& reader, TgaHeader& h)
{
    std::uint16_t origin;
    return reader.ReadUInt8(h.idBytes) && reader.ReadUInt8(h.mapType) && reader.ReadUInt8(h.imageType) &&
           reader.ReadUInt16(h.mapFirst) && reader.ReadUInt16(h.mapLength) && reader.ReadUInt8(h.mapEntryBits) &&
           reader.ReadUInt16(origin) && reader.ReadUInt16(origin) && reader.ReadUInt16(h.width) &&
           reader.ReadUInt16(h.height) && reader.ReadUInt8(h.depth) && reader.ReadUInt8(h.descriptor);
}

// What is wrong with the header's fields, null when nothing is: an image
// type with no pixels or of no known kind, a colour map where the map type
// says there is none, colour-map entries of no known size, a colour-mapped
// picture whose indices are not bytes or whose map does not fit the 256
// entries they index, a depth the image type does not have.
const char* TgaHeaderFault(const TgaHeader& h)
{
    const unsigned kind = h.imageType & 7u;
    if ((h.imageType != kind && h.imageType != kind + 8) || kind < 1 || kind > 3)
        return "an image type without pixels or of no known kind";
    if (h.mapType > 1)
        return "a colour-map type that is not a TGA's";
    if (h.mapType == 0 && h.mapLength != 0)
        return "a colour-map length without a colour map";
    const unsigned entryBits = h.mapEntryBits;
    if (h.mapType == 1 && entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32)
        return "colour-map entries of no known size";
    if (kind == 1 && (h.mapType != 1 || h.mapLength == 0 || h.depth != 8 || h.mapFirst + h.mapLength > 256u))
        return "a colour map that does not fit its byte indices";
    if (kind == 2 && h.depth != 15 && h.depth != 16 && h.depth != 24 && h.depth != 32)
        return "a true-colour pixel depth of no known size";
    if (kind == 3 && h.depth != 8)
        return "a grey pixel depth other than 8 bits";
    return nullptr;
}

// An 8-bit picture's 256-entry palette: a grey ramp, with the colour map's
// entries in their places for a colour-mapped one.
bool ReadTgaPalette(krBinaryReader& reader, const TgaHeader& h, kgImageClass& image)
{
    const bool mapped = (h.imageType & 7u) == 1;
    const std::size_t entryBytes = h.mapType == 1 ? (h.mapEntryBits + 7u) / 8 : 0;
    if (!mapped) {
        // A map a true-colour or grey picture carries is not used.
        if (!reader.Skip(std::size_t(h.mapLength) * entryBytes))
            return false;
        if (h.depth != 8)
            return true;
    }
    if (!CreateGreyPalette(reader, image))
        return false;
    krArray1<std::uint32_t>& palette = image.GetPalette();
    for (std::uint32_t i = 0; mapped && i < h.mapLength; ++i) {
        std::uint8_t e[4] = {0, 0, 0, 0};
        if (!reader.ReadBytes(e, entryBytes))
            return false;
        palette[h.mapFirst + i] = entryBytes == 2 ? PaletteEntryOfWord(std::uint32_t(e[0] | (e[1] << 8)))
                                                  : std::uint32_t(e[0] | (e[1] << 8) | (e[2] << 16));
    }
    return true;
}

// n copies of a pixel of Bytes bytes from out on.
template <std::size_t Bytes>
inline void FillTgaRun(std::uint8_t* out, const std::uint8_t* value, std::size_t n)
{
    if constexpr (Bytes == 1)
        std::memset(out, value[0], n);
    else
        for (std::size_t i = 0; i < n; ++i, out += Bytes)
            std::memcpy(out, value, Bytes);
}

inline void FillTgaRun(std::uint8_t* out, const std::uint8_t* value, std::size_t n, std::size_t pixelBytes)
{
    switch (pixelBytes) {
    case 1: FillTgaRun<1>(out, value, n); break;
    case 2: FillTgaRun<2>(out, value, n); break;
    case 3: FillTgaRun<3>(out, value, n); break;
    default: FillTgaRun<4>(out, value, n); break;
    }
}

// A run-length TGA's packets into the rows, bottom or top row first as the
// file has them: a packet may run on into the next row. Every packet is
// checked against the bytes the file holds before it is read, so the
// pixels are copied a packet at a time (a run filled, a raw packet copied
// whole) instead of a pixel at a time through the reader.
bool DecodeTgaRunLength(krBinaryReader& reader, const std::uint8_t* data, const TgaHeader& h, std::size_t pixelBytes,
                        bool topFirst, kgImageClass& image)
{
    const std::uint8_t* const start = data + reader.GetPosition();
    const std::uint8_t* const end = data + reader.GetSize();
    const std::uint8_t* p = start;
    const std::size_t rowBytes = std::size_t(h.width) * pixelBytes;
    std::uint8_t value[4] = {0, 0, 0, 0};
    std::size_t left = 0; // pixels still to come in the current packet
    bool repeat = false;
    const char* fault = nullptr;
    for (std::uint32_t r = 0; r < h.height && !fault; ++r) {
        std::uint8_t* out = image.GetRow(topFirst ? r : h.height - 1 - r);
        std::uint8_t* const rowEnd = out + rowBytes;
        while (out < rowEnd) {
            if (left == 0) {
                if (p == end) {
                    fault = "data is short";
                    break;
                }
                const std::uint8_t head = *p++;
                left = (head & 0x7Fu) + 1;
                repeat = (head & 0x80) != 0;
                if (repeat) {
                    if (std::size_t(end - p) < pixelBytes) {
                        fault = "data is short";
                        break;
                    }
                    std::memcpy(value, p, pixelBytes);
                    p += pixelBytes;
                }
            }
            const std::size_t room = std::size_t(rowEnd - out) / pixelBytes;
            const std::size_t n = left < room ? left : room;
            const std::size_t bytes = n * pixelBytes;
            if (repeat)
                FillTgaRun(out, value, n, pixelBytes);
            else {
                if (std::size_t(end - p) < bytes) {
                    fault = "data is short";
                    break;
                }
                std::memcpy(out, p, bytes);
                p += bytes;
            }
            out += bytes;
            left -= n;
        }
    }
    // The reader moves past what was read, so a fault names its offset.
    reader.Skip(std::size_t(p - start));
    if (!fault && left != 0)
        fault = "a run-length packet running past the picture's end";
    if (fault) {
        reader.Fail(fault);
        return false;
    }
    return true;
}

// A decoded row in the file's pixel order as the image has it: a 16-bit
// pixel keeps its five bits a channel and drops the attribute bit, and a row
// stored right to left is turned round.
void FinishTgaRow(std::uint8_t* row, std::uint32_t width, std::size_t pixelBytes, bool rightToLeft)
{
    if (pixelBytes == 2)
        for (std::uint32_t c = 0; c < width; ++c)
            row[2 * std::size_t(c) + 1] &= 0x7F;
    if (!rightToLeft)
        return;
    std::uint8_t swap[4];
    for (std::size_t a = 0, b = std::size_t(width) - 1; a < b; ++a, --b) {
        std::memcpy(swap, row + a * pixelBytes, pixelBytes);
        std::memcpy(row + a * pixelBytes, row + b * pixelBytes, pixelBytes);
        std::memcpy(row + b * pixelBytes, swap, pixelBytes);
    }
}

bool DecodeTga(krBinaryReader& reader, const std::uint8_t* data, kgImageClass& image)
{
    TgaHeader h;
    if (!ReadTgaHeader(reader, h))
        return false;
    if (const char* fault = TgaHeaderFault(h)) {
        reader.Fail(fault);
        return false;
    }
    if (!DecodedSidesFit(reader, h.width, h.height) || !reader.Skip(h.idBytes) || !ReadTgaPalette(reader, h, image))
        return false;
    const std::size_t pixelBytes = (h.depth + 7u) / 8;
    const std::uint64_t pixels = std::uint64_t(h.width) * h.height;
    const bool runLength = h.imageType >= 9;
    // The fewest bytes that can hold the pixels: all of them raw, one packet
    // of a pixel for 128 run-length.
    const std::uint64_t least = runLength ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
    if (least > reader.GetRemaining()) {
        reader.Fail("fewer bytes than the pixels its header declares");
        return false;
    }
    const std::int32_t colorType = pixelBytes == 1 ? 13 : pixelBytes == 2 ? 6 : pixelBytes == 3 ? 9 : kgCOLOR_A8R8G8B8;
    if (!CreateDecodedPixels(reader, image, h.width, h.height, colorType))
        return false;
    // File rows run bottom to top unless the descriptor says top first, and
    // right to left when it says so.
    const bool topFirst = (h.descriptor & 0x20) != 0;
    const bool rightToLeft = (h.descriptor & 0x10) != 0;
    if (runLength) {
        if (!DecodeTgaRunLength(reader, data, h, pixelBytes, topFirst, image))
            return false;
    } else
        for (std::uint32_t r = 0; r < h.height; ++r)
            if (!reader.ReadBytes(image.GetRow(topFirst ? r : h.height - 1 - r), image.GetRowBytes()))
                return false;
    if (pixelBytes == 2 || rightToLeft)
        for (std::uint32_t r = 0; r < h.height; ++r)
            FinishTgaRow(image.GetRow(r), h.width, pixelBytes, rightToLeft);
    return true;
}

// ---------------------------------------------------------------- BMP

// The colour type of a BMP's pixels, or -1 for a kind the reader does not
// take: 8-bit with a palette, 16-bit as 5-5-5 or (with masks) 5-6-5, 24-bit
// and 32-bit (with masks only as blue, green, red bytes), none compressed.
std::int32_t BmpColorType(unsigned bits, std::uint32_t compression, const std::uint32_t masks[3])
{
    const bool plain = compression == 0;
    const bool masked = compression == 3;
    auto masksAre = [masks](std::uint32_t r, std::uint32_t g, std::uint32_t b) {
        return masks[0] == r && masks[1] == g && masks[2] == b;
    };
    if (bits == 8 && plain)
        return 13;
    if (bits == 16 && (plain || (masked && masksAre(0x7C00, 0x03E0, 0x001F))))
        return 6;
    if (bits == 16 && masked && masksAre(0xF800, 0x07E0, 0x001F))
        return 4;
    if (bits == 24 && plain)
        return 9;
    if (bits == 32 && (plain || (masked && masksAre(0xFF0000, 0xFF00, 0xFF))))
        return kgCOLOR_A8R8G8B8;
    return -1;
}

bool DecodeBmp(krBinaryReader& reader, kgImageClass& image)
{
    std::uint8_t magic[2];
    std::uint32_t fileBytes, reserved, offset, headerBytes, compression, imageBytes, coloursUsed, important;
    std::int32_t width, height, resolution;
    std::uint16_t planes, bits;
    if (!reader.ReadBytes(magic, 2) || !reader.ReadUInt32(fileBytes) || !reader.ReadUInt32(reserved) ||
        !reader.ReadUInt32(offset) || !reader.ReadUInt32(headerBytes))
        return false;
    if (magic[0] != 'B' || magic[1] != 'M') {
        reader.Fail("no BMP signature");
        return false;
    }
    if (headerBytes < 40) {
        reader.Fail("an information header of no known size");
        return false;
    }
    if (!reader.ReadInt32(width) || !reader.ReadInt32(height) || !reader.ReadUInt16(planes) ||
        !reader.ReadUInt16(bits) || !reader.ReadUInt32(compression) || !reader.ReadUInt32(imageBytes) ||
        !reader.ReadInt32(resolution) || !reader.ReadInt32(resolution) || !reader.ReadUInt32(coloursUsed) ||
        !reader.ReadUInt32(important))
        return false;
    // The colour masks follow the 40 bytes of the header (inside a longer one).
    std::uint32_t masks[3] = {0, 0, 0};
    if (compression == 3 &&
        !(reader.ReadUInt32(masks[0]) && reader.ReadUInt32(masks[1]) && reader.ReadUInt32(masks[2])))
        return false;
    // The palette follows the header (and masks after a header of 40 bytes).
    const std::uint64_t paletteAt = 14 + std::uint64_t(headerBytes) + (headerBytes == 40 && compression == 3 ? 12 : 0);
    if (paletteAt < reader.GetPosition() || paletteAt > reader.GetSize()) {
        reader.Fail("an information header that does not hold its masks or passes the file's end");
        return false;
    }
    reader.Skip(std::size_t(paletteAt) - reader.GetPosition());
    if (planes != 1) {
        reader.Fail("a plane count other than 1");
        return false;
    }
    const std::int32_t colorType = BmpColorType(bits, compression, masks);
    if (colorType < 0) {
        reader.Fail("a depth or compression the reader does not take (8, 16, 24 or 32 bits, uncompressed)");
        return false;
    }
    if (bits == 8 && coloursUsed > 256) {
        reader.Fail("more palette entries than its pixels can index");
        return false;
    }
    // A negative height: rows top first.
    const bool topFirst = height < 0;
    const std::uint32_t rows = topFirst ? std::uint32_t(0) - std::uint32_t(height) : std::uint32_t(height);
    if (!DecodedSidesFit(reader, width < 0 ? 0u : std::uint32_t(width), rows))
        return false;
    if (bits == 8) {
        if (!CreateGreyPalette(reader, image))
            return false;
        const std::uint32_t entries = coloursUsed ? coloursUsed : 256;
        for (std::uint32_t i = 0; i < entries; ++i)
            if (!reader.ReadUInt32(image.GetPalette()[i]))
                return false;
    }
    if (offset < reader.GetPosition() || offset > reader.GetSize()) {
        reader.Fail("pixels that start inside the headers or past the file's end");
        return false;
    }
    reader.Skip(offset - reader.GetPosition());
    const std::size_t rowBytes = std::size_t(width) * (bits / 8u);
    const std::size_t padding = (4 - rowBytes % 4) % 4;
    // Every row with its padding to 4 bytes, the last one's padding aside.
    if (std::uint64_t(rowBytes + padding) * rows - padding > reader.GetRemaining()) {
        reader.Fail("fewer bytes than the pixels its header declares");
        return false;
    }
    if (!CreateDecodedPixels(reader, image, std::uint32_t(width), rows, colorType))
        return false;
    for (std::uint32_t r = 0; r < rows; ++r)
        if (!reader.ReadBytes(image.GetRow(topFirst ? r : rows - 1 - r), rowBytes) ||
            (r + 1 < rows && !reader.Skip(padding)))
            return false;
    return true;
}

// Whether every alpha byte of an A8R8G8B8 picture is 255: the alpha bytes
// of a block of pixels are and-ed together (a loop the compiler vectorises),
// and the scan stops at the first block with a transparent pixel.
bool EveryPixelOpaque(const kgImageClass& image)
{
    const std::size_t pixelCount = std::size_t(image.GetRowBytes()) / 4 * image.GetHeight();
    const std::uint8_t* alpha = image.GetPixels() + 3;
    constexpr std::size_t kBlock = 256;
    for (std::size_t at = 0; at < pixelCount; at += kBlock) {
        const std::size_t n = pixelCount - at < kBlock ? pixelCount - at : kBlock;
        std::uint8_t all = 255;
        for (std::size_t i = 0; i < n; ++i)
            all &= alpha[4 * (at + i)];
        if (all != 255)
            return false;
    }
    return true;
}

} // namespace

kgImageFileFormat kgImageFileFormatOf(const char* fileName)
{
    if (!fileName)
        return kgImageFileFormat::Unknown;
    const char* dot = std::strrchr(fileName, '.');
    const char* extension = dot ? dot + 1 : "";
    if (krString::StrCmpI(extension, "tga") == 0 || krString::StrCmpI(extension, "targa") == 0)
        return kgImageFileFormat::Tga;
    if (krString::StrCmpI(extension, "bmp") == 0)
        return kgImageFileFormat::Bmp;
    return kgImageFileFormat::Unknown;
}

bool kgDecodeImageFile(kgImageFileFormat format, const std::uint8_t* data, std::size_t size, const char* name,
                       kgImageClass& image)
{
    image.Clear();
    krBinaryReader reader(data, size, name);
    // An empty file (a copy cut short, a full disk) is named as any other
    // damaged picture is.
    if (size == 0 && format != kgImageFileFormat::Unknown) {
        reader.Fail("an empty file");
        return false;
    }
    const bool decoded = format == kgImageFileFormat::Tga   ? DecodeTga(reader, data, image)
                         : format == kgImageFileFormat::Bmp ? DecodeBmp(reader, image)
                                                            : false;
    if (!decoded)
        image.Clear();
    // A 32-bit picture without transparency is X8R8G8B8 (its bytes kept).
    else if (image.m_ColorType == kgCOLOR_A8R8G8B8 && EveryPixelOpaque(image))
        image.m_ColorType = kgCOLOR_X8R8G8B8;
    return decoded;
}
