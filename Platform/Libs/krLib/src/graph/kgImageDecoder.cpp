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

// A file pixel's bytes into the image's pixel bytes: a 16-bit pixel keeps
// its five bits a channel and drops the attribute bit.
inline void PutTgaPixel(const std::uint8_t* from, std::uint8_t* to, std::size_t bytes)
{
    if (bytes == 2) {
        to[0] = from[0];
        to[1] = std::uint8_t(from[1] & 0x7F);
    } else
        std::memcpy(to, from, bytes);
}

bool DecodeTga(krBinaryReader& reader, kgImageClass& image)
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
    std::uint8_t value[4] = {0, 0, 0, 0};
    std::uint32_t left = 0; // pixels still to come in the current packet
    bool repeat = false;
    for (std::uint32_t r = 0; r < h.height; ++r) {
        std::uint8_t* row = image.GetRow(topFirst ? r : h.height - 1 - r);
        // Raw rows left to right are the image's bytes (but for 16 bits).
        if (!runLength && !rightToLeft && pixelBytes != 2) {
            if (!reader.ReadBytes(row, image.GetRowBytes()))
                return false;
            continue;
        }
        for (std::uint32_t c = 0; c < h.width; ++c) {
            if (runLength && left == 0) {
                std::uint8_t head;
                if (!reader.ReadUInt8(head))
                    return false;
                left = (head & 0x7Fu) + 1;
                repeat = (head & 0x80) != 0;
                if (repeat && !reader.ReadBytes(value, pixelBytes))
                    return false;
            }
            if ((!runLength || !repeat) && !reader.ReadBytes(value, pixelBytes))
                return false;
            if (runLength)
                --left;
            PutTgaPixel(value, row + std::size_t(rightToLeft ? h.width - 1 - c : c) * pixelBytes, pixelBytes);
        }
    }
    if (left != 0) {
        reader.Fail("a run-length packet running past the picture's end");
        return false;
    }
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

// Whether every alpha byte of an A8R8G8B8 picture is 255.
bool EveryPixelOpaque(const kgImageClass& image)
{
    const std::size_t bytes = std::size_t(image.GetRowBytes()) * image.GetHeight();
    const std::uint8_t* pixels = image.GetPixels();
    for (std::size_t i = 3; i < bytes; i += 4)
        if (pixels[i] != 255)
            return false;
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
    const bool decoded = format == kgImageFileFormat::Tga   ? DecodeTga(reader, image)
                         : format == kgImageFileFormat::Bmp ? DecodeBmp(reader, image)
                                                            : false;
    if (!decoded)
        image.Clear();
    // A 32-bit picture without transparency is X8R8G8B8 (its bytes kept).
    else if (image.m_ColorType == kgCOLOR_A8R8G8B8 && EveryPixelOpaque(image))
        image.m_ColorType = kgCOLOR_X8R8G8B8;
    return decoded;
}
