// The reader of the picture files the game loads: TGA (colour-mapped, true
// colour and grey, raw and run-length) and uncompressed BMP. Every header
// field is checked against the bytes the file holds and the largest picture
// a texture can take before anything is allocated, and the pixels are decoded
// here, where the sanitizers and the fuzz targets see every read and write.
//
// A decoded picture has the colour type of its depth: 8-bit pictures are P8
// with a 256-entry palette (a grey ramp where the file gives no entries),
// 16-bit ones X1R5G5B5 (a BMP's with 5-6-5 masks R5G6B5), 24-bit ones
// R8G8B8, 32-bit ones A8R8G8B8, or X8R8G8B8 when every alpha byte is 255;
// rows top row first.
#pragma once
#include <cstddef>
#include <cstdint>

class kgImageClass;

enum class kgImageFileFormat { Unknown, Tga, Bmp };

// The format a file name's extension names (any case), Unknown for others.
kgImageFileFormat kgImageFileFormatOf(const char* fileName);

// Decodes the file's bytes into the image (its colour type, palette and
// pixels). False, with one warning naming the file (the name given) and
// what is wrong with it, when the bytes are not a picture of the format that
// fits the limits; the image is then left empty.
bool kgDecodeImageFile(kgImageFileFormat format, const std::uint8_t* data, std::size_t size, const char* name,
                       kgImageClass& image);
