// A picture in memory: an engine colour type, a palette (P8 pictures only)
// and rows of pixel bytes, top row first, each row exactly width x bytes per
// pixel long. Pictures are loaded by the project's own TGA and BMP reader
// (kgImageDecoder) and saved through FreeImage (the format follows from the
// file name in both directions), and converted between colour types and sizes,
// always through A8R8G8B8 (a conversion between two other types takes each
// pixel through its A8R8G8B8 bytes in one pass). A view describes pixels owned elsewhere (a locked
// texture level) and never frees them.
//
// The source of every conversion may be the image itself.
#pragma once
#include <cstddef>
#include <cstdint>

#include "math/krArray1.h"

enum class kgImageFileFormat;

class kgImageClass {
public:
    // The largest side of a loaded picture: the largest texture the device
    // holds. A file declaring more is refused before its pixels are decoded.
    static constexpr std::uint32_t kMaxSide = 4096;
    // Files above this are refused unread (a 4096 x 4096 picture of 32 bits
    // with its header needs a little over 64 MB).
    static constexpr std::uint64_t kMaxFileBytes = 80ull << 20;
    // Loading without a colour type keeps the file's.
    static constexpr std::int32_t kKeepColorType = -1;

    kgImageClass() = default;
    ~kgImageClass();
    kgImageClass(const kgImageClass&) = delete;
    kgImageClass& operator=(const kgImageClass&) = delete;

    // Colour type and (bits per pixel x width / 8) bytes by height rows; a
    // size of 0 frees the pixels. False only when memory runs out.
    bool Create(std::uint32_t width, std::uint32_t height, std::int32_t colorType);
    // Points the pixel array at memory owned elsewhere (owner false) or hands
    // it to the image (owner true: a block of the array storage). The palette
    // is untouched.
    bool SetView(void* pixels, std::uint32_t width, std::uint32_t height, std::int32_t colorType, bool owner);
    // Reads the file and decodes it as LoadFromMemory does. False (with a
    // reported warning when the file is hostile) when it cannot be read.
    bool Load(const char* fileName, std::int32_t colorType = kKeepColorType);
    // Decodes a picture held in memory; the format follows from the file
    // name's extension (TGA or BMP; other names are refused silently).
    // Refused with a warning: an empty file, a side above kMaxSide, a file shorter than
    // the pixels its header declares, any header field the reader does not
    // take (see kgImageDecoder.h). Given a colour type that the conversions take the file's type
    // to, the rows are converted straight from the decoded ones into the
    // bytes ChangeColorType would give; otherwise the picture keeps the
    // file's type (a conversion after it reports the refusal).
    bool LoadFromMemory(const std::uint8_t* data, std::size_t size, const char* fileName,
                        std::int32_t colorType = kKeepColorType);
    // Written to a temporary file beside the target and renamed over it, so a
    // failed save leaves the previous file; false when anything failed.
    bool Save(const char* fileName);
    bool ChangeColorType(const kgImageClass& source, std::int32_t colorType);
    bool ChangeToColorA8R8G8B8(const kgImageClass& source);
    bool ChangeFromColorA8R8G8B8(const kgImageClass& source, std::int32_t colorType);
    bool ChangeSize(const kgImageClass& source, std::uint32_t width, std::uint32_t height);
    // Frees the palette and the pixels (when owned).
    void Clear();

    std::int32_t GetColorType() const { return m_ColorType; }
    std::uint32_t GetWidth() const;
    std::uint32_t GetHeight() const { return m_Rows; }
    std::uint32_t GetRowBytes() const { return m_RowBytes; }
    std::uint32_t GetBytesPerPixel() const;
    std::uint8_t* GetPixels() { return m_pPixels; }
    const std::uint8_t* GetPixels() const { return m_pPixels; }
    std::uint8_t* GetRow(std::uint32_t y) { return m_pPixels + std::size_t(y) * m_RowBytes; }
    const std::uint8_t* GetRow(std::uint32_t y) const { return m_pPixels + std::size_t(y) * m_RowBytes; }
    bool IsOwner() const { return m_bOwner; }
    // Entries blue, green, red, unused byte from the lowest address.
    krArray1<std::uint32_t>& GetPalette() { return m_Palette; }
    const krArray1<std::uint32_t>& GetPalette() const { return m_Palette; }

private:
    // The file reader sets the colour type a decoded picture's pixels show.
    friend bool kgDecodeImageFile(kgImageFileFormat, const std::uint8_t*, std::size_t, const char*, kgImageClass&);

    // Gives the pixel array rowBytes x rows of fresh owned storage (the old
    // pixels freed when owned). A product of 0 leaves no pixels (true).
    bool AllocPixels(std::uint32_t rowBytes, std::uint32_t rows);
    void FreePixels();
    // Takes the other image's pixel block and dimensions; the other is left
    // without pixels.
    void TakePixels(kgImageClass& other);
    bool CopyFrom(const kgImageClass& source);
    bool HasPixels() const { return m_pPixels && m_RowBytes && m_Rows; }
    // The refusals (with their warnings) of a conversion from a type to
    // A8R8G8B8 and from A8R8G8B8 to a type.
    static bool CanChangeToColorA8R8G8B8(std::int32_t type);
    static bool CanChangeFromColorA8R8G8B8(std::int32_t colorType);
    // This image becomes the source in the colour type (both types valid);
    // the palette is untouched. False only when memory runs out.
    bool ConvertInto(const kgImageClass& source, std::int32_t colorType);

    std::int32_t m_ColorType = 14;
    krArray1<std::uint32_t> m_Palette;
    std::uint8_t* m_pPixels = nullptr;
    std::uint32_t m_RowBytes = 0;
    std::uint32_t m_Rows = 0;
    bool m_bOwner = true;
};
