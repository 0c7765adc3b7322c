/*
 * Holds a picture as tightly packed rows of one colour type with an optional palette, and loads,
 * saves, converts and resizes it. Width is not stored but derived from the row size and colour
 * type, so those two must change together. Conversions go through a compile-time table of row
 * converters, indexed by source and target type, which pass each pixel through 8-bit blue, green,
 * red and alpha. Loading, resizing and most conversions build their result in a local image and
 * move its block over with TakePixels, which lets source and target be the same object. Palettes
 * travel separately from pixels.
 */
#include "graph/kgImageClass.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "Port/fs/PortPath.h"
#include "core/krErrorRegistry.h"
#include "core/krWholeFile.h"
#include "graph/kgColorTypeDx8.h"
#include "graph/kgImageDecoder.h"
#include "math/krArrayStorage.h"

// Last: the library defines TRUE and FALSE as macros.
#include <FreeImage.h>

namespace {

bool s_bFreeImageReady = false;

// Save calls this first; the flag keeps the library from being initialised again on later saves.
void InitFreeImage()
{
    if (!s_bFreeImageReady) {
        FreeImage_Initialise(FALSE);
        s_bFreeImageReady = true;
    }
}

inline std::uint16_t Word(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
inline void PutWord(std::uint8_t* p, unsigned w)
{
    p[0] = std::uint8_t(w);
    p[1] = std::uint8_t(w >> 8);
}

} // namespace

kgImageClass::~kgImageClass() { FreePixels(); }

// A row of 512 bytes in a 16-bit type gives 512 * 8 / 16 = 256 pixels. The product is 64-bit
// because row bytes times 8 can exceed 32 bits. A type without a positive bit count gives 0.
std::uint32_t kgImageClass::GetWidth() const
{
    const std::int32_t bits = kgColorTypeDx8::GetBitsPerPixel(m_ColorType);
    return bits > 0 ? std::uint32_t(std::uint64_t(m_RowBytes) * 8 / std::uint32_t(bits)) : 0;
}

std::uint32_t kgImageClass::GetBytesPerPixel() const
{
    return std::uint32_t(kgColorTypeDx8::GetBitsPerPixel(m_ColorType)) / 8;
}

// Releases the block only when this image owns it; a view merely forgets the caller's memory. The
// empty state counts as owning, and the colour type and palette stay as they are.
void kgImageClass::FreePixels()
{
    if (m_bOwner && m_pPixels)
        krArrayFreeStorage(m_pPixels);
    m_pPixels = nullptr;
    m_RowBytes = m_Rows = 0;
    m_bOwner = true;
}

// The old pixels are gone even when this fails. A size of zero succeeds with no block and with
// both row bytes and rows at 0, so callers must test m_pPixels before copying.
bool kgImageClass::AllocPixels(std::uint32_t rowBytes, std::uint32_t rows)
{
    FreePixels();
    const std::uint64_t bytes = std::uint64_t(rowBytes) * rows;
    if (bytes == 0)
        return true;
    if (bytes > 0x7FFFFFFFu)
        return false;
    void* block = krArrayResizeStorage(nullptr, true, 0, std::size_t(bytes));
    if (!block)
        return false;
    m_pPixels = static_cast<std::uint8_t*>(block);
    m_RowBytes = rowBytes;
    m_Rows = rows;
    m_bOwner = true;
    return true;
}

// Moves the block together with its ownership, leaving the other image empty. Colour type and
// palette are not moved, so the caller must set m_ColorType to match. Without the self test,
// FreePixels would release the very block being taken.
void kgImageClass::TakePixels(kgImageClass& other)
{
    if (&other == this)
        return;
    FreePixels();
    m_pPixels = other.m_pPixels;
    m_RowBytes = other.m_RowBytes;
    m_Rows = other.m_Rows;
    m_bOwner = other.m_bOwner;
    other.m_pPixels = nullptr;
    other.m_RowBytes = other.m_Rows = 0;
    other.m_bOwner = true;
}

void kgImageClass::Clear()
{
    m_Palette.Free();
    FreePixels();
}

// The row size is computed in 64 bits and limited before it is narrowed; AllocPixels then limits
// the whole picture. The colour type changes even when the allocation fails.
bool kgImageClass::Create(std::uint32_t width, std::uint32_t height, std::int32_t colorType)
{
    m_ColorType = colorType;
    const std::uint64_t rowBytes = std::uint64_t(kgColorTypeDx8::GetBitsPerPixel(colorType)) * width / 8;
    if (rowBytes > 0x7FFFFFFFu)
        return false;
    return AllocPixels(std::uint32_t(rowBytes), height);
}

// Wraps existing memory without copying. With owner false the caller must keep that memory alive
// as long as the view is used; with owner true it is released through krArrayFreeStorage and so
// must come from the matching allocator. Null pixels give an empty image.
bool kgImageClass::SetView(void* pixels, std::uint32_t width, std::uint32_t height, std::int32_t colorType, bool owner)
{
    FreePixels();
    m_ColorType = colorType;
    m_pPixels = static_cast<std::uint8_t*>(pixels);
    m_RowBytes = pixels ? width * (std::uint32_t(kgColorTypeDx8::GetBitsPerPixel(colorType)) / 8) : 0;
    m_Rows = pixels ? height : 0;
    m_bOwner = owner;
    return true;
}

// Makes a deep copy, so copying a view yields an image with its own pixels. The self test matters
// because AllocPixels frees the old block before the copy. A failure can leave the colour type and
// palette already replaced.
bool kgImageClass::CopyFrom(const kgImageClass& source)
{
    if (&source == this)
        return true;
    m_ColorType = source.m_ColorType;
    const std::uint32_t entries = source.m_Palette.GetCount();
    // Resize's answer counts only when there are entries; an empty palette is no failure.
    if (!m_Palette.Resize(entries) && entries)
        return false;
    if (entries)
        std::memcpy(m_Palette.GetData(), source.m_Palette.GetData(), entries * 4u);
    if (!AllocPixels(source.m_RowBytes, source.m_Rows))
        return false;
    if (m_pPixels)
        std::memcpy(m_pPixels, source.m_pPixels, std::size_t(m_RowBytes) * m_Rows);
    return true;
}

// ---------------------------------------------------------------- pixel conversion

namespace {

// A pixel as its A8R8G8B8 bytes.
struct Bgra {
    // Decode fills these by position in braces, so changing the order would swap channels. Each
    // holds 0 to 255.
    unsigned b, g, r, a;
};

// A8P8 is read as nothing (refused), P8 through the palette; an index beyond
// the palette reads as black.
constexpr bool Readable(std::int32_t type) { return type >= 0 && type < kgCOLOR_TYPE_COUNT && type != 12; }
// The two palette types are refused as targets, since nothing here builds a palette. Keep this and
// Readable in step with the CanChange methods below.
constexpr bool Writable(std::int32_t type) { return type >= 0 && type < 12; }

template <std::int32_t Type>
inline Bgra Decode(const std::uint8_t* s, [[maybe_unused]] const std::uint32_t* palette,
                   [[maybe_unused]] std::uint32_t paletteCount)
{
    // Short channels are widened by shifting, without filling the low bits: R5G6B5 0xFFFF becomes
    // blue 248, green 252, red 248, and a 4-bit 15 becomes 240. Types without alpha read as
    // opaque.
    const unsigned v = s[0];
    if constexpr (Type == 0) // A8
        return {0, 0, 0, v};
    else if constexpr (Type == 1) // L8
        return {v, v, v, 255};
    else if constexpr (Type == 2) // A8L8
        return {v, v, v, s[1]};
    else if constexpr (Type == 3) { // A4L4
        const unsigned l = (v << 4) & 0xFF;
        return {l, l, l, v & 0xF0};
    } else if constexpr (Type == 4) { // R5G6B5
        const unsigned w = Word(s);
        return {(w << 3) & 0xF8, (w >> 3) & 0xFC, (w >> 8) & 0xF8, 255};
    } else if constexpr (Type == 5 || Type == 6) { // A1R5G5B5, X1R5G5B5
        const unsigned w = Word(s);
        return {(w << 3) & 0xF8, (w >> 2) & 0xF8, (w >> 7) & 0xF8, (Type == 6 || (w & 0x8000)) ? 255u : 0u};
    } else if constexpr (Type == 7 || Type == 8) { // A4R4G4B4, X4R4G4B4
        const unsigned w = Word(s);
        // The value 0xF84C gives blue 0xC0, green 0x40, red 0x80 and, for A4R4G4B4, alpha 0xF0.
        return {(w << 4) & 0xF0, w & 0xF0, (w >> 4) & 0xF0, Type == 8 ? 255u : (w >> 8) & 0xF0};
    } else if constexpr (Type == 9 || Type == 11) // R8G8B8, X8R8G8B8
        return {v, s[1], s[2], 255};
    else if constexpr (Type == kgCOLOR_A8R8G8B8)
        return {v, s[1], s[2], s[3]};
    else { // P8
        // The entry's top byte is ignored, so P8 pixels are opaque.
        const std::uint32_t entry = v < paletteCount ? palette[v] : 0;
        return {entry & 0xFF, (entry >> 8) & 0xFF, (entry >> 16) & 0xFF, 255};
    }
}

template <std::int32_t Type>
inline void Encode(const Bgra& p, std::uint8_t* d)
{
    // Low bits are cut off, not rounded, so a widened channel returns to its original short value.
    // Luminance is the plain mean of the three colours. The one-bit alpha is set only above 128:
    // 128 gives 0 and 129 gives 1. White in R5G6B5 is 31 + 2016 + 63488 = 65535.
    [[maybe_unused]] const unsigned b = p.b, g = p.g, r = p.r, a = p.a;
    [[maybe_unused]] const unsigned l = (b + g + r) / 3;
    if constexpr (Type == 0)
        d[0] = std::uint8_t(a);
    else if constexpr (Type == 1)
        d[0] = std::uint8_t(l);
    else if constexpr (Type == 2) {
        d[0] = std::uint8_t(l);
        d[1] = std::uint8_t(a);
    } else if constexpr (Type == 3)
        d[0] = std::uint8_t((a & 0xF0) | (l >> 4));
    else if constexpr (Type == 4)
        PutWord(d, (b >> 3) + ((g & 0xFC) << 3) + ((r & 0xF8) << 8));
    else if constexpr (Type == 5)
        PutWord(d, (b >> 3) + ((g & 0xF8) << 2) + ((r & 0xF8) << 7) + (a > 128 ? 0x8000 : 0));
    else if constexpr (Type == 6)
        PutWord(d, (b >> 3) + ((g & 0xF8) << 2) + ((r & 0xF8) << 7));
    else if constexpr (Type == 7)
        PutWord(d, (b >> 4) + (g & 0xF0) + ((r & 0xF0) << 4) + ((a & 0xF0) << 8));
    else if constexpr (Type == 8)
        PutWord(d, (b >> 4) + (g & 0xF0) + ((r & 0xF0) << 4));
    else {
        d[0] = std::uint8_t(b);
        d[1] = std::uint8_t(g);
        d[2] = std::uint8_t(r);
        // R8G8B8 stops after three bytes; a fourth would land in the next pixel, or past the row's
        // end.
        if constexpr (Type == kgCOLOR_A8R8G8B8)
            d[3] = std::uint8_t(a);
        else if constexpr (Type == 11)
            d[3] = 0;
    }
}

using RowConverter = void (*)(const std::uint8_t*, std::uint8_t*, std::uint32_t, const std::uint32_t*, std::uint32_t);

// One row of pixels from one colour type into another, each pixel through its
// A8R8G8B8 bytes: the same bytes as converting the whole picture to
// A8R8G8B8 first and then from it.
template <std::int32_t From, std::int32_t To>
void ConvertRow(const std::uint8_t* s, std::uint8_t* d, std::uint32_t width, const std::uint32_t* palette,
                std::uint32_t paletteCount)
{
    const std::uint32_t sourceStep = std::uint32_t(kgColorTypeDx8::GetBitsPerPixel(From)) / 8;
    const std::uint32_t targetStep = std::uint32_t(kgColorTypeDx8::GetBitsPerPixel(To)) / 8;
    for (std::uint32_t x = 0; x < width; ++x, s += sourceStep, d += targetStep)
        Encode<To>(Decode<From>(s, palette, paletteCount), d);
}

// Both types become template arguments, so the format is chosen once through the pointer and not
// again for every pixel.
template <std::int32_t From, std::size_t... To>
constexpr std::array<RowConverter, kgCOLOR_TYPE_COUNT> ConverterRow(std::index_sequence<To...>)
{
    return {(Readable(From) && Writable(std::int32_t(To)) ? &ConvertRow<From, std::int32_t(To)> : nullptr)...};
}

template <std::size_t... From>
constexpr std::array<std::array<RowConverter, kgCOLOR_TYPE_COUNT>, kgCOLOR_TYPE_COUNT>
ConverterTable(std::index_sequence<From...>)
{
    return {ConverterRow<std::int32_t(From)>(std::make_index_sequence<kgCOLOR_TYPE_COUNT>())...};
}

// Indexed by source type, then target type; null where either is refused.
constexpr auto kConverters = ConverterTable(std::make_index_sequence<kgCOLOR_TYPE_COUNT>());

} // namespace

// ---------------------------------------------------------------- files

bool kgImageClass::Load(const char* fileName, std::int32_t colorType)
{
    if (!fileName || !*fileName)
        return false;
    krArray1<std::uint8_t> bytes;
    std::size_t size = 0;
    const krWholeFileResult result = krLoadWholeFile(
        fileName, std::size_t(kMaxFileBytes),
        [](void* buffer, std::size_t n) -> void* {
            auto& room = *static_cast<krArray1<std::uint8_t>*>(buffer);
            // An empty file needs no room, so Resize is not asked. A null answer tells the loader
            // that the buffer could not be made.
            return n == 0 || room.Resize(std::uint32_t(n)) ? room.GetData() : nullptr;
        },
        &bytes, size);
    if (result != krWHOLE_FILE_LOADED)
        return false;
    return LoadFromMemory(bytes.GetData(), size, fileName, colorType);
}

bool kgImageClass::LoadFromMemory(const std::uint8_t* data, std::size_t size, const char* fileName,
                                  std::int32_t colorType)
{
    // The name is required even for data in memory, because the file format is chosen from it.
    if (!fileName || !*fileName || (!data && size))
        return false;
    const kgImageFileFormat format = kgImageFileFormatOf(fileName);
    if (format == kgImageFileFormat::Unknown || size > kMaxFileBytes)
        return false;
    // Decoding goes into a local image, so a file that cannot be decoded leaves this one
    // untouched. A requested colour type that is out of range or has no converter is not an error:
    // the picture keeps its decoded type and the call succeeds, so callers that depend on the type
    // must check it.
    kgImageClass decoded;
    if (!kgDecodeImageFile(format, data, size, fileName, decoded))
        return false;
    const std::int32_t type = decoded.m_ColorType;
    // Asked for another colour type that both types allow, the rows are
    // converted straight from the decoded ones: the bytes the picture would
    // have after loading and then converting.
    const bool convert = colorType != type && colorType >= 0 && colorType < kgCOLOR_TYPE_COUNT &&
                         kConverters[std::size_t(type)][std::size_t(colorType)] != nullptr;
    if (convert) {
        if (!ConvertInto(decoded, colorType))
            return false;
    } else {
        TakePixels(decoded);
        m_ColorType = type;
    }
    // The palette is still in the decoded image, since neither TakePixels nor ConvertInto moves
    // it. It is kept even when the pixels were converted to a type that does not use it.
    const std::uint32_t entries = decoded.m_Palette.GetCount();
    m_Palette.Free();
    if (entries && m_Palette.Resize(entries))
        std::memcpy(m_Palette.GetData(), decoded.m_Palette.GetData(), std::size_t(entries) * 4);
    return true;
}

bool kgImageClass::Save(const char* fileName)
{
    InitFreeImage();
    if (!fileName || !*fileName)
        return false;
    const std::string path = port::fs::Resolve(fileName);
    const FREE_IMAGE_FORMAT fif = FreeImage_GetFIFFromFilename(path.c_str());
    const std::int32_t bits = kgColorTypeDx8::GetBitsPerPixel(m_ColorType);
    // Refuses a file type the library cannot write, or cannot write at this picture's bit depth;
    // no conversion is tried.
    if (fif == FIF_UNKNOWN || bits <= 0 || !FreeImage_FIFSupportsWriting(fif) ||
        !FreeImage_FIFSupportsExportBPP(fif, bits))
        return false;
    const std::uint32_t width = GetWidth();
    FIBITMAP* dib =
        FreeImage_Allocate(int(width), int(m_Rows), bits, kgColorTypeDx8::GetRedMask(m_ColorType),
                           kgColorTypeDx8::GetGreenMask(m_ColorType), kgColorTypeDx8::GetBlueMask(m_ColorType));
    if (!dib)
        return false;
    const std::uint32_t entries = m_Palette.GetCount();
    RGBQUAD* palette = FreeImage_GetPalette(dib);
    // Only the smaller of the two entry counts is copied: 16 entries overwrite the first 64 bytes
    // of a 256-entry palette. Depths without a palette give null here.
    if (entries && palette) {
        const std::uint32_t room = FreeImage_GetColorsUsed(dib);
        std::memcpy(palette, m_Palette.GetData(), std::size_t(entries < room ? entries : room) * 4);
    }
    const std::size_t lineBytes = std::size_t(width) * std::uint32_t(bits / 8);
    // FreeImage stores the bottom row first, hence the reversed row index. Its rows are also
    // padded to 4 bytes, so they are copied one at a time: five 24-bit pixels take 15 bytes in a
    // 16-byte line.
    for (std::uint32_t i = 0; i < m_Rows; ++i)
        std::memcpy(FreeImage_GetScanLine(dib, int(i)), GetRow(m_Rows - 1 - i), lineBytes);
    // The temporary file keeps the target's extension; the format is given
    // explicitly anyway.
    const std::string temporary = path + ".tmp";
    // The picture is written under a temporary name and takes the target's name only when
    // complete, so a failed write leaves an earlier file as it was.
    const bool saved = FreeImage_Save(fif, dib, temporary.c_str(), 0) != 0;
    FreeImage_Unload(dib);
    if (!saved) {
        port::fs::Delete(temporary);
        return false;
    }
    if (!port::fs::Rename(temporary, path, true)) {
        port::fs::Delete(temporary);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- colour types

bool kgImageClass::ConvertInto(const kgImageClass& source, std::int32_t colorType)
{
    // Converts with the source's palette and does not touch this image's own. The colour type is
    // set only once the pixels are ready, so a refusal or failed allocation changes nothing.
    const std::int32_t from = source.m_ColorType;
    if (from < 0 || from >= kgCOLOR_TYPE_COUNT || colorType < 0 || colorType >= kgCOLOR_TYPE_COUNT)
        return false;
    const RowConverter convert = kConverters[std::size_t(from)][std::size_t(colorType)];
    if (!convert)
        return false;
    const std::uint32_t width = source.GetWidth();
    const std::uint32_t rows = source.m_Rows;
    const auto outBytes = std::uint32_t(kgColorTypeDx8::GetRowBytes(colorType, std::int32_t(width)));
    // Converting in place into pixels of the same size needs no new block:
    // each pixel is read before it is written.
    if (&source == this && outBytes == m_RowBytes && m_pPixels) {
        for (std::uint32_t y = 0; y < rows; ++y)
            convert(GetRow(y), GetRow(y), width, m_Palette.GetData(), m_Palette.GetCount());
        m_ColorType = colorType;
        return true;
    }
    // Otherwise the new pixels go to a block of their own, so converting in
    // place reads every source pixel before the result replaces it.
    kgImageClass out;
    if (!out.AllocPixels(outBytes, rows))
        return false;
    if (out.m_pPixels && source.m_pPixels)
        for (std::uint32_t y = 0; y < rows; ++y)
            convert(source.GetRow(y), out.GetRow(y), width, source.m_Palette.GetData(), source.m_Palette.GetCount());
    TakePixels(out);
    m_ColorType = colorType;
    return true;
}

bool kgImageClass::ChangeColorType(const kgImageClass& source, std::int32_t colorType)
{
    // An equal type is a plain copy, palette included. The other paths convert pixels only.
    if (source.m_ColorType == colorType)
        return CopyFrom(source);
    if (colorType == kgCOLOR_A8R8G8B8)
        return ChangeToColorA8R8G8B8(source);
    if (source.m_ColorType == kgCOLOR_A8R8G8B8)
        return ChangeFromColorA8R8G8B8(source, colorType);
    // Every pixel goes through its A8R8G8B8 bytes in one pass, with the
    // refusals of the two steps in their order; a picture without pixels is
    // refused as the second step refuses it.
    if (!CanChangeToColorA8R8G8B8(source.m_ColorType) || !CanChangeFromColorA8R8G8B8(colorType))
        return false;
    // The target still takes the new type and loses its pixels, as in ChangeFromColorA8R8G8B8.
    if (!source.HasPixels()) {
        m_ColorType = colorType;
        FreePixels();
        return false;
    }
    return ConvertInto(source, colorType);
}

// P8 passes, as it can be read through its palette; only type 12 is refused within the range.
// Refusals are reported here, while ConvertInto refuses silently.
bool kgImageClass::CanChangeToColorA8R8G8B8(std::int32_t type)
{
    if (type < 0 || type > 13) {
        krREPORT(krERR_WARNING, "case impossible in ChangeToColorA8R8G8B8");
        return false;
    }
    if (type == 12) {
        krREPORT(krERR_WARNING, "Indexed format with alpha are not implemented");
        return false;
    }
    return true;
}

// Stricter than the opposite direction: both palette types are refused as targets.
bool kgImageClass::CanChangeFromColorA8R8G8B8(std::int32_t colorType)
{
    if (colorType < 0 || colorType > 13) {
        krREPORT(krERR_WARNING, "case impossible in ChangeFromColorA8R8G8B8");
        return false;
    }
    if (colorType == 12 || colorType == 13) {
        krREPORT(krERR_WARNING, "Indexed format are not implemented");
        return false;
    }
    return true;
}

bool kgImageClass::ChangeToColorA8R8G8B8(const kgImageClass& source)
{
    if (!CanChangeToColorA8R8G8B8(source.m_ColorType))
        return false;
    if (source.m_ColorType == kgCOLOR_A8R8G8B8)
        return CopyFrom(source);
    return ConvertInto(source, kgCOLOR_A8R8G8B8);
}

bool kgImageClass::ChangeFromColorA8R8G8B8(const kgImageClass& source, std::int32_t colorType)
{
    if (!CanChangeFromColorA8R8G8B8(colorType))
        return false;
    if (colorType == kgCOLOR_A8R8G8B8)
        return CopyFrom(source);
    // A separate target is emptied before the conversion, so a failure leaves it without pixels
    // but with the requested type. In place, the pixels must survive because they are the source.
    if (&source != this) {
        m_ColorType = colorType;
        FreePixels();
    }
    return source.HasPixels() && ConvertInto(source, colorType);
}

// ---------------------------------------------------------------- size

bool kgImageClass::ChangeSize(const kgImageClass& source, std::uint32_t width, std::uint32_t height)
{
    // Works on an A8R8G8B8 copy: an exact halving of either axis averages pairs, any remaining
    // difference is sampled bilinearly, and the result is converted back to the source's type.
    // From 256 x 100 to 128 x 80, the width is halved first and the second stage changes only the
    // height. Palette types cannot be written back, so they pass only at an unchanged size.
    std::uint32_t w = source.GetWidth();
    std::uint32_t h = source.m_Rows;
    if (w == width && h == height)
        return CopyFrom(source);
    if (width == 0 || height == 0 || w == 0 || h == 0)
        return false;
    kgImageClass t;
    if (!t.ChangeToColorA8R8G8B8(source))
        return false;
    // Kept now because source may be this image, which is rewritten at the end.
    const std::int32_t sourceType = source.m_ColorType;
    if (w == 2 * width) {
        for (std::uint32_t y = 0; y < h; ++y) {
            std::uint8_t* row = t.GetRow(y);
            for (std::uint32_t x = 0; x < width; ++x)
                for (int c = 0; c < 4; ++c)
                    row[x * 4 + c] = std::uint8_t((row[x * 8 + c] + row[x * 8 + 4 + c]) >> 1);
        }
        // rows now hold width pixels at the front; pack them
        kgImageClass packed;
        if (!packed.AllocPixels(width * 4, h))
            return false;
        for (std::uint32_t y = 0; y < h; ++y)
            std::memcpy(packed.GetRow(y), t.GetRow(y), std::size_t(width) * 4);
        // Packing is needed because GetRow and GetWidth follow the row size. The colour type of t
        // stays A8R8G8B8.
        t.TakePixels(packed);
        w = width;
    }
    if (h == 2 * height) {
        for (std::uint32_t y = 0; y < height; ++y) {
            std::uint8_t* out = t.GetRow(y);
            const std::uint8_t* a = t.GetRow(2 * y);
            const std::uint8_t* b = t.GetRow(2 * y + 1);
            // Row y is written no later than rows 2y and 2y + 1 are read; for y = 0 it is the same
            // row as a, where each byte is read before it is replaced.
            for (std::uint32_t i = 0; i < w * 4; ++i)
                out[i] = std::uint8_t((a[i] + b[i]) >> 1);
        }
        kgImageClass packed;
        if (!packed.AllocPixels(w * 4, height))
            return false;
        // The finished rows lie together at the front of the block, so one copy takes them all.
        std::memcpy(packed.m_pPixels, t.m_pPixels, std::size_t(w) * 4 * height);
        t.TakePixels(packed);
        h = height;
    }
    if (w != width || h != height) {
        kgImageClass r;
        if (!r.AllocPixels(width * 4, height))
            return false;
        // Steps are 16.16 fixed point, in 64 bits so that large sizes do not overflow the shift.
        // From 100 to 80 rows the step is 81920, or 1.25 rows: output row 1 starts at source row 1
        // with fraction 16384, a quarter of the way to row 2.
        const std::uint64_t stepX = (std::uint64_t(w) << 16) / width;
        const std::uint64_t stepY = (std::uint64_t(h) << 16) / height;
        std::uint64_t sy = 0;
        for (std::uint32_t j = 0; j < height; ++j, sy += stepY) {
            const std::uint32_t r0 = std::uint32_t(sy >> 16);
            // The second row and column repeat the first at the picture's edge, so nothing past
            // the end is read.
            const std::uint32_t r1 = r0 + 1 < h ? r0 + 1 : r0;
            const std::uint64_t fy = sy & 0xFFFF;
            const std::uint8_t* row0 = t.GetRow(r0 < h ? r0 : h - 1);
            const std::uint8_t* row1 = t.GetRow(r1 < h ? r1 : h - 1);
            std::uint8_t* out = r.GetRow(j);
            std::uint64_t sx = 0;
            for (std::uint32_t i = 0; i < width; ++i, sx += stepX) {
                std::uint32_t c0 = std::uint32_t(sx >> 16);
                if (c0 >= w)
                    c0 = w - 1;
                const std::uint32_t c1 = c0 + 1 < w ? c0 + 1 : c0;
                const std::uint64_t fx = sx & 0xFFFF;
                // The four weights add up to at most 0x10000. On an exact source pixel w00 is
                // 0x10000 and the rest are 0, which copies the pixel unchanged.
                const std::uint64_t w00 = ((0x10000 - fx) * (0x10000 - fy)) >> 16;
                const std::uint64_t w10 = (fx * (0x10000 - fy)) >> 16;
                const std::uint64_t w01 = ((0x10000 - fx) * fy) >> 16;
                const std::uint64_t w11 = (fx * fy) >> 16;
                for (int c = 0; c < 4; ++c) {
                    // Adding 0x8000 rounds to nearest. With all weights at 0x4000 and values 10,
                    // 20, 30 and 40, the sum is 1638400 + 32768, and the shift gives 25. The
                    // largest result is 255, so the byte cannot overflow.
                    const std::uint64_t v = row1[c1 * 4 + c] * w11 + row1[c0 * 4 + c] * w01 + row0[c1 * 4 + c] * w10 +
                                            row0[c0 * 4 + c] * w00 + 0x8000;
                    out[i * 4 + c] = std::uint8_t(v >> 16);
                }
            }
        }
        t.TakePixels(r);
    }
    // Cleared only now, when t no longer needs the source; an earlier failure in resizing leaves
    // this image as it was. The old palette is dropped too.
    Clear();
    return ChangeFromColorA8R8G8B8(t, sourceType);
}
