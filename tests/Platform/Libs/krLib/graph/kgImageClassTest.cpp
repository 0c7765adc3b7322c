// Images: the conversion table through A8R8G8B8 and back, conversion in
// place, resizing, TGA and BMP files saved through FreeImage and read by the
// project's own reader (every shape the formats give, the hostile ones
// refused), the shipped pictures, and the fall-back picture rebuilt by its
// generator.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "graph/kgImageClass.h"

namespace fs = std::filesystem;

namespace {

// A 1 x 1 image of a type holding the given bytes.
void One(kgImageClass& image, std::int32_t type, std::vector<std::uint8_t> bytes)
{
    ASSERT_TRUE(image.Create(1, 1, type));
    ASSERT_EQ(image.GetRowBytes(), bytes.size());
    std::memcpy(image.GetPixels(), bytes.data(), bytes.size());
}

std::uint32_t Argb(const kgImageClass& image, std::uint32_t x = 0, std::uint32_t y = 0)
{
    std::uint32_t v;
    std::memcpy(&v, image.GetRow(y) + 4 * x, 4);
    return v;
}

TEST(kgImageClass, ToA8R8G8B8FollowsTheConversionTable)
{
    struct Case {
        std::int32_t type;
        std::vector<std::uint8_t> bytes;
        std::uint32_t argb;
    };
    const Case cases[] = {
        {0, {0x80}, 0x80000000u},                    // A8
        {1, {0x40}, 0xFF404040u},                    // L8
        {2, {0x30, 0x90}, 0x90303030u},              // A8L8
        {3, {0xA7}, 0xA0707070u},                    // A4L4
        {4, {0xFF, 0xFF}, 0xFFF8FCF8u},              // R5G6B5
        {5, {0x1F, 0x80}, 0xFF0000F8u},              // A1R5G5B5, bit 15 set
        {5, {0x1F, 0x00}, 0x000000F8u},              // A1R5G5B5, bit 15 clear
        {6, {0xE0, 0x03}, 0xFF00F800u},              // X1R5G5B5
        {7, {0x21, 0x43}, 0x40302010u},              // A4R4G4B4
        {8, {0x21, 0x43}, 0xFF302010u},              // X4R4G4B4
        {9, {0x01, 0x02, 0x03}, 0xFF030201u},        // R8G8B8
        {11, {0x01, 0x02, 0x03, 0x00}, 0xFF030201u}, // X8R8G8B8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        kgImageClass source, out;
        One(source, c.type, c.bytes);
        ASSERT_TRUE(out.ChangeToColorA8R8G8B8(source));
        EXPECT_EQ(out.GetColorType(), 10);
        EXPECT_EQ(Argb(out), c.argb);
        // in place gives the same
        ASSERT_TRUE(source.ChangeToColorA8R8G8B8(source));
        EXPECT_EQ(Argb(source), c.argb);
    }
    kgImageClass p8, out;
    One(p8, 13, {1});
    ASSERT_TRUE(p8.GetPalette().Resize(2));
    p8.GetPalette()[1] = 0x00112233u;
    ASSERT_TRUE(out.ChangeToColorA8R8G8B8(p8));
    EXPECT_EQ(Argb(out), 0xFF112233u);
    p8.GetRow(0)[0] = 9; // beyond the palette: black, never a stray read
    ASSERT_TRUE(out.ChangeToColorA8R8G8B8(p8));
    EXPECT_EQ(Argb(out), 0xFF000000u);

    krTestReportCapture capture({krERR_WARNING});
    kgImageClass a8p8;
    One(a8p8, 12, {0, 0});
    EXPECT_FALSE(out.ChangeToColorA8R8G8B8(a8p8));
    EXPECT_EQ(capture.Reports().at(0).text, "Indexed format with alpha are not implemented");
}

TEST(kgImageClass, FromA8R8G8B8FollowsTheConversionTable)
{
    struct Case {
        std::int32_t type;
        std::uint32_t argb;
        std::vector<std::uint8_t> bytes;
    };
    // the pixel blue 30, green 60, red 90 has luminance 60
    const Case cases[] = {
        {0, 0xA75A3C1Eu, {0xA7}},        {1, 0xA75A3C1Eu, {60}},
        {2, 0xA75A3C1Eu, {60, 0xA7}},    {3, 0xA75A3C1Eu, {0xA3}},
        {4, 0xFFFFFFFFu, {0xFF, 0xFF}},  {5, 0x80FFFFFFu, {0xFF, 0x7F}}, // alpha 128: bit 15 clear
        {5, 0x81FFFFFFu, {0xFF, 0xFF}},                                  // alpha 129: set
        {6, 0xFF0000FFu, {0x1F, 0x00}},  {7, 0x40302010u, {0x21, 0x43}},
        {8, 0x40302010u, {0x21, 0x03}},  {9, 0xFF030201u, {1, 2, 3}},
        {11, 0xFF030201u, {1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        kgImageClass source, out;
        ASSERT_TRUE(source.Create(1, 1, 10));
        std::memcpy(source.GetPixels(), &c.argb, 4);
        ASSERT_TRUE(out.ChangeFromColorA8R8G8B8(source, c.type));
        ASSERT_EQ(out.GetRowBytes(), c.bytes.size());
        EXPECT_EQ(std::vector<std::uint8_t>(out.GetPixels(), out.GetPixels() + c.bytes.size()), c.bytes);
        ASSERT_TRUE(source.ChangeColorType(source, c.type)); // in place
        EXPECT_EQ(std::vector<std::uint8_t>(source.GetPixels(), source.GetPixels() + c.bytes.size()), c.bytes);
    }
    krTestReportCapture capture({krERR_WARNING});
    kgImageClass source, out;
    ASSERT_TRUE(source.Create(1, 1, 10));
    EXPECT_FALSE(out.ChangeFromColorA8R8G8B8(source, 13));
    EXPECT_FALSE(out.ChangeFromColorA8R8G8B8(source, 14));
    ASSERT_EQ(capture.Reports().size(), 2u);
    EXPECT_EQ(capture.Reports()[0].text, "Indexed format are not implemented");
    EXPECT_EQ(capture.Reports()[1].text, "case impossible in ChangeFromColorA8R8G8B8");
}

// Between two types other than A8R8G8B8 the conversion runs in one pass: it
// must give the bytes of the two steps through an A8R8G8B8 image, into
// another image and in place, and refuse what they refuse.
TEST(kgImageClass, ConversionBetweenOtherTypesEqualsTheTwoStepsThroughA8R8G8B8)
{
    // 5 x 3 pixels of varied bytes (every bit pattern of the low byte occurs
    // across the types), and a palette shorter than the indices.
    std::vector<std::uint8_t> bytes(5 * 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 97 + 13);
    const auto make = [&](kgImageClass& image, std::int32_t type) {
        ASSERT_TRUE(image.Create(5, 3, type));
        std::memcpy(image.GetPixels(), bytes.data(), std::size_t(image.GetRowBytes()) * 3);
        ASSERT_TRUE(image.GetPalette().Resize(200));
        for (std::uint32_t i = 0; i < 200; ++i)
            image.GetPalette()[i] = i * 0x01030507u;
    };
    const auto pixels = [](const kgImageClass& image) {
        return std::vector<std::uint8_t>(image.GetPixels(),
                                         image.GetPixels() + std::size_t(image.GetRowBytes()) * image.GetHeight());
    };
    for (std::int32_t from : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13}) {
        for (std::int32_t to : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}) {
            if (from == to)
                continue;
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            kgImageClass source, argb, expected;
            make(source, from);
            ASSERT_TRUE(argb.ChangeToColorA8R8G8B8(source));
            ASSERT_TRUE(expected.ChangeFromColorA8R8G8B8(argb, to));

            kgImageClass out;
            ASSERT_TRUE(out.ChangeColorType(source, to));
            EXPECT_EQ(out.GetColorType(), to);
            EXPECT_EQ(out.GetRowBytes(), expected.GetRowBytes());
            EXPECT_EQ(out.GetHeight(), 3u);
            EXPECT_EQ(pixels(out), pixels(expected));

            ASSERT_TRUE(source.ChangeColorType(source, to));
            EXPECT_EQ(source.GetColorType(), to);
            EXPECT_EQ(pixels(source), pixels(expected));
            EXPECT_EQ(source.GetPalette().GetCount(), 200u); // the palette is left as it was
        }
    }

    krTestReportCapture capture({krERR_WARNING});
    kgImageClass a8p8, l8, out;
    ASSERT_TRUE(a8p8.Create(2, 2, 12));
    ASSERT_TRUE(l8.Create(2, 2, 1));
    EXPECT_FALSE(out.ChangeColorType(a8p8, 13)); // the source is refused first
    EXPECT_FALSE(out.ChangeColorType(l8, 13));
    EXPECT_FALSE(out.ChangeColorType(l8, 14));
    ASSERT_EQ(capture.Reports().size(), 3u);
    EXPECT_EQ(capture.Reports()[0].text, "Indexed format with alpha are not implemented");
    EXPECT_EQ(capture.Reports()[1].text, "Indexed format are not implemented");
    EXPECT_EQ(capture.Reports()[2].text, "case impossible in ChangeFromColorA8R8G8B8");
    EXPECT_EQ(l8.GetColorType(), 1); // a refused conversion leaves the source alone
    EXPECT_NE(l8.GetPixels(), nullptr);
}

TEST(kgImageClass, ResizeHalvesAveragesAndResamples)
{
    // 4 x 2 to 2 x 1: a 2 x 2 box filter
    kgImageClass image;
    ASSERT_TRUE(image.Create(4, 2, 10));
    const std::uint32_t px[8] = {0xFF000000u, 0xFF040404u, 0xFF101010u, 0xFF303030u,
                                 0xFF080808u, 0xFF0C0C0Cu, 0xFF202020u, 0xFF101010u};
    std::memcpy(image.GetPixels(), px, sizeof px);
    kgImageClass half;
    ASSERT_TRUE(half.ChangeSize(image, 2, 1));
    EXPECT_EQ(Argb(half, 0), 0xFF060606u); // ((0+4)/2 + (8+12)/2) / 2
    EXPECT_EQ(Argb(half, 1), 0xFF1C1C1Cu); // ((16+48)/2 + (32+16)/2) / 2

    // 1 x 1 to 4 x 4: sixteen copies
    kgImageClass dot, big;
    One(dot, 9, {10, 20, 30});
    ASSERT_TRUE(big.ChangeSize(dot, 4, 4));
    EXPECT_EQ(big.GetColorType(), 9);
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(std::vector<std::uint8_t>(big.GetRow(y) + 3 * x, big.GetRow(y) + 3 * x + 3),
                      (std::vector<std::uint8_t>{10, 20, 30}));

    // 3 x 1 to 2 x 1: bilinear, first pixel sampled exactly
    kgImageClass row, two;
    ASSERT_TRUE(row.Create(3, 1, 1));
    row.GetRow(0)[0] = 0;
    row.GetRow(0)[1] = 90;
    row.GetRow(0)[2] = 180;
    ASSERT_TRUE(two.ChangeSize(row, 2, 1));
    EXPECT_EQ(two.GetRow(0)[0], 0);
    EXPECT_EQ(two.GetRow(0)[1], 135); // at 1.5

    // the same size copies the palette too
    kgImageClass p8, copy;
    One(p8, 13, {0});
    ASSERT_TRUE(p8.GetPalette().Resize(1));
    p8.GetPalette()[0] = 0x123456u;
    ASSERT_TRUE(copy.ChangeSize(p8, 1, 1));
    ASSERT_EQ(copy.GetPalette().GetCount(), 1u);
    EXPECT_EQ(copy.GetPalette()[0], 0x123456u);
}

class kgImageFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Dir = fs::temp_directory_path() / ("kgImageTest_" + std::to_string(::getpid()));
        fs::create_directories(m_Dir);
    }
    void TearDown() override { fs::remove_all(m_Dir); }
    // A picture of the type with every byte different (step, offset); a grey
    // one also gets a palette, since it is written as P8.
    static void Patterned(kgImageClass& image, std::uint32_t width, std::uint32_t height, std::int32_t type,
                          std::uint32_t step, std::uint32_t offset, std::uint32_t paletteStep)
    {
        ASSERT_TRUE(image.Create(width, height, type));
        for (std::uint32_t i = 0; i < image.GetRowBytes() * height; ++i)
            image.GetPixels()[i] = std::uint8_t(step * i + offset);
        if (type == 1) {
            ASSERT_TRUE(image.GetPalette().Resize(256));
            for (std::uint32_t i = 0; i < 256; ++i)
                image.GetPalette()[i] = i * paletteStep;
        }
    }
    fs::path m_Dir;
};

TEST_F(kgImageFileTest, TgaSaveAndLoadRoundTripsTopRowFirst)
{
    struct Case {
        std::int32_t type;
        std::int32_t loadedAs;
    };
    const Case cases[] = {{9, 9}, {10, 10}, {1, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        kgImageClass image;
        // a grey picture is written with a grey palette and loads as P8
        ASSERT_NO_FATAL_FAILURE(Patterned(image, 3, 2, c.type, 17, 3, 0x010101u));
        const std::string path = (m_Dir / ("picture" + std::to_string(c.type) + ".tga")).string();
        ASSERT_TRUE(image.Save(path.c_str()));
        EXPECT_FALSE(fs::exists(path + ".tmp"));
        kgImageClass loaded;
        ASSERT_TRUE(loaded.Load(path.c_str()));
        EXPECT_EQ(loaded.GetColorType(), c.loadedAs);
        EXPECT_EQ(loaded.GetWidth(), 3u);
        EXPECT_EQ(loaded.GetHeight(), 2u);
        EXPECT_EQ(0, std::memcmp(loaded.GetPixels(), image.GetPixels(), image.GetRowBytes() * 2));
    }
    kgImageClass image, untouched;
    ASSERT_TRUE(untouched.Create(1, 1, 9));
    EXPECT_FALSE(untouched.Load((m_Dir / "missing.tga").c_str()));
    EXPECT_EQ(untouched.GetColorType(), 9);
    ASSERT_TRUE(image.Create(2, 2, 9));
    EXPECT_FALSE(image.Save((m_Dir / "no/such/dir/x.tga").c_str()));
    EXPECT_FALSE(image.Save((m_Dir / "x.unknownformat").c_str()));
}

// An empty picture file (a copy cut short, a disk that filled up) is
// refused with the reader's warning naming it, as any other damaged one;
// a name that is no TGA or BMP is still refused silently.
TEST_F(kgImageFileTest, EmptyPicturesAreRefusedWithAWarningNamingThem)
{
    for (const char* name : {"empty.tga", "empty.bmp", "EMPTY.TGA"}) {
        SCOPED_TRACE(name);
        const std::string path = (m_Dir / name).string();
        std::ofstream(path, std::ios::binary).close();
        krTestReportCapture reports({krERR_WARNING});
        kgImageClass image;
        EXPECT_FALSE(image.Load(path.c_str()));
        ASSERT_EQ(reports.Count(krERR_WARNING), 1u);
        EXPECT_NE(reports.Reports()[0].text.find(path), std::string::npos) << reports.Reports()[0].text;
        EXPECT_EQ(image.GetPixels(), nullptr);
    }
    krTestReportCapture reports({krERR_WARNING});
    kgImageClass image;
    EXPECT_FALSE(image.LoadFromMemory(nullptr, 0, "menu_bg_main.tga"));
    EXPECT_EQ(reports.Count(krERR_WARNING), 1u);
    EXPECT_FALSE(image.LoadFromMemory(nullptr, 0, "readme.txt"));
    EXPECT_EQ(reports.Count(krERR_WARNING), 1u);
}

// Loaded into a colour type, a picture holds what loading and then
// converting it gives: rows converted straight from the file's (top row
// first), the palette of a P8 file; a type the conversions refuse leaves the
// file's type, silently, to the conversion after it, which reports it.
TEST_F(kgImageFileTest, LoadingIntoAColourTypeEqualsLoadingThenConverting)
{
    struct File {
        std::int32_t type; // saved from; grey is written as P8
        const char* name;
    };
    const File files[] = {{9, "rgb.tga"}, {10, "argb.tga"}, {1, "grey.tga"}, {9, "rgb.bmp"}};
    krTestReportCapture capture({krERR_WARNING});
    for (const File& file : files) {
        kgImageClass image;
        ASSERT_NO_FATAL_FAILURE(Patterned(image, 5, 3, file.type, 29, 7, 0x01020301u));
        const std::string path = (m_Dir / file.name).string();
        ASSERT_TRUE(image.Save(path.c_str()));
        for (std::int32_t type : {4, 5, 7, 9, 10, 11, 13}) {
            SCOPED_TRACE(testing::Message() << file.name << " into " << type);
            kgImageClass expected, direct;
            ASSERT_TRUE(expected.Load(path.c_str()));
            expected.ChangeColorType(expected, type);
            ASSERT_TRUE(direct.Load(path.c_str(), type));
            direct.ChangeColorType(direct, type);
            EXPECT_EQ(direct.GetColorType(), expected.GetColorType());
            ASSERT_EQ(direct.GetRowBytes(), expected.GetRowBytes());
            ASSERT_EQ(direct.GetHeight(), 3u);
            EXPECT_EQ(0, std::memcmp(direct.GetPixels(), expected.GetPixels(), std::size_t(direct.GetRowBytes()) * 3));
            EXPECT_EQ(direct.GetPalette().GetCount(), expected.GetPalette().GetCount());
        }
    }
    const std::size_t before = capture.Reports().size();
    kgImageClass direct;
    ASSERT_TRUE(direct.Load((m_Dir / "rgb.tga").c_str(), 13));
    EXPECT_EQ(direct.GetColorType(), 9);
    EXPECT_EQ(capture.Reports().size(), before);
    EXPECT_FALSE(direct.ChangeColorType(direct, 13));
    ASSERT_EQ(capture.Reports().size(), before + 1);
    EXPECT_EQ(capture.Reports().back().text, "Indexed format are not implemented");
}

// An 18-byte TGA header: image type, width, height, bits per pixel.
std::vector<std::uint8_t> TgaHeader(std::uint8_t imageType, std::uint16_t width, std::uint16_t height,
                                    std::uint8_t bits)
{
    std::vector<std::uint8_t> h(18, 0);
    h[2] = imageType;
    h[12] = std::uint8_t(width);
    h[13] = std::uint8_t(width >> 8);
    h[14] = std::uint8_t(height);
    h[15] = std::uint8_t(height >> 8);
    h[16] = bits;
    h[17] = bits == 32 ? 0x28 : 0x20; // top row first (and 8 alpha bits)
    return h;
}

// Hostile headers are refused before anything is decoded: a side beyond the
// largest texture, or a file shorter than the pixels it declares. The two
// first are the shapes that used to cost gigabytes.
TEST(kgImageClass, HostileHeadersAreRefusedWithAWarning)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* name;
    };
    std::vector<std::uint8_t> huge24 = TgaHeader(2, 16384, 60434, 24);
    huge24.resize(27, 0);
    std::vector<std::uint8_t> rle32 = TgaHeader(10, 2082, 53248, 32);
    while (rle32.size() < 397) // packets repeating one pixel 128 times
        for (std::uint8_t b : {std::uint8_t(0xFF), std::uint8_t(1), std::uint8_t(2), std::uint8_t(3), std::uint8_t(4)})
            rle32.push_back(b);
    rle32.resize(397);
    std::vector<std::uint8_t> wide = TgaHeader(11, kgImageClass::kMaxSide + 1, 1, 8); // run-length grey
    for (int i = 0; i < 32; ++i) // 32 runs of 128 and one of 1: 4097 pixels
        wide.insert(wide.end(), {0xFF, 0x80});
    wide.insert(wide.end(), {0x80, 0x80});
    std::vector<std::uint8_t> cutHeader = TgaHeader(10, 3, 2, 24);
    cutHeader[0] = 46; // an identification field that is not there either
    cutHeader.resize(17);
    std::vector<std::uint8_t> runPast = TgaHeader(10, 2, 2, 24);
    runPast.insert(runPast.end(), {0x82, 1, 2, 3, 0x81, 4, 5, 6}); // 3 + 2 pixels of 4
    std::vector<std::uint8_t> truncated = TgaHeader(2, 4, 4, 24);
    truncated.resize(18 + 4 * 4 * 3 - 1, 0x55);
    // A BMP of 64 x 64 at 24 bits with the pixel data cut off.
    std::vector<std::uint8_t> bmp(54, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[10] = 54;
    bmp[14] = 40;
    bmp[18] = 64;
    bmp[22] = 64;
    bmp[26] = 1;
    bmp[28] = 24;
    const Case cases[] = {
        {"27-byte TGA of 16384 x 60434", huge24, "a.tga"},
        {"397-byte run-length TGA of 2082 x 53248", rle32, "a.tga"},
        {"run-length TGA one pixel wider than a texture", wide, "a.tga"},
        {"TGA one byte short", truncated, "a.tga"},
        {"TGA cut inside its header", cutHeader, "a.tga"},
        {"run-length TGA whose last run passes the picture's end", runPast, "a.tga"},
        {"BMP without its pixels", bmp, "a.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        krTestReportCapture reports({krERR_WARNING});
        kgImageClass image;
        EXPECT_FALSE(image.LoadFromMemory(c.bytes.data(), c.bytes.size(), c.name));
        EXPECT_EQ(reports.Count(krERR_WARNING), 1u);
        EXPECT_EQ(image.GetPixels(), nullptr);
    }
}

// A 2 x 2 BMP: depth, compression, palette entries (all there) and planes,
// with every pixel row there too.
std::vector<std::uint8_t> Bmp(std::uint16_t bits, std::uint32_t compression, std::uint32_t colours,
                              std::uint16_t planes = 1)
{
    auto put = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    const std::uint32_t offset = 54 + 4 * colours;
    const std::uint32_t rowBytes = (2 * bits + 31) / 32 * 4;
    std::vector<std::uint8_t> b(offset + 2 * rowBytes, 0x11);
    b[0] = 'B';
    b[1] = 'M';
    put(b, 2, std::uint32_t(b.size()), 4);
    put(b, 6, 0, 4);
    put(b, 10, offset, 4);
    put(b, 14, 40, 4);
    put(b, 18, 2, 4);
    put(b, 22, 2, 4);
    put(b, 26, planes, 2);
    put(b, 28, bits, 2);
    put(b, 30, compression, 4);
    put(b, 34, 0, 4);
    put(b, 38, 2835, 4);
    put(b, 42, 2835, 4);
    put(b, 46, colours, 4);
    put(b, 50, 0, 4);
    return b;
}

// TGA and BMP header fields the system's decoder would take on trust are
// refused before it sees them; the valgrind finding first: a run-length
// true-colour TGA declaring a colour map of 0-bit entries.
TEST(kgImageClass, TgaHeadersTheDecoderWouldTrustAreRefused)
{
    // A 2 x 2 picture whose pixels are all there, raw or as one run.
    auto picture = [](std::uint8_t type, std::uint8_t bits) {
        std::vector<std::uint8_t> tga = TgaHeader(type, 2, 2, bits);
        const std::size_t pixelBytes = (bits + 7u) / 8;
        if (type >= 9)
            tga.push_back(0x83);
        tga.resize(tga.size() + pixelBytes * (type >= 9 ? 1 : 4), 9);
        return tga;
    };
    // A colour map of length entries of entryBits, starting at first.
    auto withMap = [](std::vector<std::uint8_t> tga, std::uint8_t mapType, std::uint16_t first, std::uint16_t length,
                      std::uint8_t entryBits) {
        tga[1] = mapType;
        tga[3] = std::uint8_t(first);
        tga[4] = std::uint8_t(first >> 8);
        tga[5] = std::uint8_t(length);
        tga[6] = std::uint8_t(length >> 8);
        tga[7] = entryBits;
        tga.insert(tga.begin() + 18, std::size_t(length) * ((entryBits + 7u) / 8), 0x40);
        return tga;
    };
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } refused[] = {
        {"run-length true colour, map of 0-bit entries", withMap(picture(10, 24), 1, 0, 4, 0)},
        {"true colour, map of 8-bit entries", withMap(picture(2, 24), 0, 0, 3, 8)},
        {"colour-mapped without a map", picture(1, 8)},
        {"colour-mapped, map past 256 entries", withMap(picture(1, 8), 1, 200, 100, 24)},
        {"colour-mapped, 16-bit indices", withMap(picture(1, 16), 1, 0, 2, 24)},
        {"true colour of 12 bits", picture(2, 12)},
        {"grey of 16 bits", picture(3, 16)},
        {"image type 0 (no picture)", picture(0, 24)},
        {"image type 32 (Huffman)", picture(32, 24)},
        {"no rows", TgaHeader(2, 4, 0, 24)},
        {"BMP of 8 bits with 1000 palette entries", Bmp(8, 0, 1000)},
        {"BMP of 7 bits", Bmp(7, 0, 0)},
        {"BMP of 24 bits, run-length of 8", Bmp(24, 1, 0)},
        {"BMP compressed as JPEG", Bmp(24, 4, 0)},
        {"BMP of 0 planes", Bmp(24, 0, 0, 0)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        krTestReportCapture reports({krERR_WARNING});
        kgImageClass image;
        EXPECT_FALSE(image.LoadFromMemory(c.bytes.data(), c.bytes.size(), c.bytes[0] == 'B' ? "a.bmp" : "a.tga"));
        EXPECT_EQ(reports.Count(krERR_WARNING), 1u);
    }
    // The sound shapes beside them still load.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } loaded[] = {
        {"colour-mapped with a full palette", withMap(picture(1, 8), 1, 0, 256, 24)},
        {"run-length colour-mapped, 16-bit entries", withMap(picture(9, 8), 1, 0, 4, 16)},
        {"true colour carrying a map it does not use", withMap(picture(2, 24), 1, 0, 2, 32)},
        {"run-length grey", picture(11, 8)},
        {"16-bit true colour", picture(2, 16)},
        {"BMP of 8 bits with a full palette", Bmp(8, 0, 256)},
        {"BMP of 24 bits", Bmp(24, 0, 0)},
    };
    for (const auto& c : loaded) {
        SCOPED_TRACE(c.what);
        kgImageClass image;
        EXPECT_TRUE(image.LoadFromMemory(c.bytes.data(), c.bytes.size(), c.bytes[0] == 'B' ? "a.bmp" : "a.tga"));
        EXPECT_EQ(image.GetWidth(), 2u);
    }
}

TEST(kgImageClass, ExactSizedFilesStillLoad)
{
    // run-length: one packet of 4 pixels then a raw packet of 2
    std::vector<std::uint8_t> rle = TgaHeader(10, 3, 2, 24);
    rle.insert(rle.end(), {0x83, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9});
    kgImageClass image;
    ASSERT_TRUE(image.LoadFromMemory(rle.data(), rle.size(), "x.tga"));
    EXPECT_EQ(image.GetWidth(), 3u);
    EXPECT_EQ(image.GetHeight(), 2u);
    EXPECT_EQ(image.GetRow(1)[0], 1);
    EXPECT_EQ(image.GetRow(1)[5], 6);

    // the largest side a texture can have, uncompressed and exactly long enough
    std::vector<std::uint8_t> edge = TgaHeader(3, kgImageClass::kMaxSide, 1, 8);
    edge.resize(edge.size() + kgImageClass::kMaxSide, 7);
    ASSERT_TRUE(image.LoadFromMemory(edge.data(), edge.size(), "x.tga"));
    EXPECT_EQ(image.GetWidth(), kgImageClass::kMaxSide);
}

// The pixel bytes of row y of a loaded picture.
std::vector<std::uint8_t> PictureRow(const kgImageClass& image, std::uint32_t y)
{
    return std::vector<std::uint8_t>(image.GetRow(y), image.GetRow(y) + image.GetRowBytes());
}

// A run-length picture decodes to the pixels of its uncompressed twin, at
// every depth and in every row order: runs and raw packets of 1 to 128
// pixels, many running on into the next row, some ending on a row's end.
TEST(kgImageClass, RunLengthTgaDecodesAsItsUncompressedTwin)
{
    constexpr std::uint16_t kWidth = 37, kHeight = 11;
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (std::uint8_t bits : {8, 16, 24, 32}) {
        const std::size_t pixelBytes = bits / 8u;
        // The file's pixels and packets: a run repeats one pixel, a raw
        // packet holds pixels of their own.
        std::vector<std::uint8_t> pixels, packets;
        std::size_t count = 0;
        for (int segment = 0; count < std::size_t(kWidth) * kHeight; ++segment) {
            const std::size_t lengths[] = {1, 2, 36, 37, 38, 127, 128, 1 + next(128)};
            std::size_t n = segment == 0 ? kWidth : lengths[next(8)]; // the first ends on a row's end
            n = std::min(n, std::size_t(kWidth) * kHeight - count);
            const bool run = next(2) == 0;
            packets.push_back(std::uint8_t((run ? 0x80 : 0) | (n - 1)));
            std::vector<std::uint8_t> value(pixelBytes);
            for (std::size_t i = 0; i < n; ++i) {
                if (i == 0 || !run)
                    for (std::uint8_t& b : value)
                        b = std::uint8_t(next(256));
                if (i == 0 || !run)
                    packets.insert(packets.end(), value.begin(), value.end());
                pixels.insert(pixels.end(), value.begin(), value.end());
            }
            count += n;
        }
        for (std::uint8_t order : {0x00, 0x10, 0x20, 0x30}) {
            SCOPED_TRACE(testing::Message() << int(bits) << " bits, descriptor " << int(order));
            const std::uint8_t raw = bits == 8 ? 3 : 2;
            std::vector<std::uint8_t> plain = TgaHeader(raw, kWidth, kHeight, bits);
            std::vector<std::uint8_t> packed = TgaHeader(std::uint8_t(raw + 8), kWidth, kHeight, bits);
            plain[17] = packed[17] = std::uint8_t(order | (bits == 32 ? 8 : 0));
            plain.insert(plain.end(), pixels.begin(), pixels.end());
            packed.insert(packed.end(), packets.begin(), packets.end());
            kgImageClass expected, image;
            ASSERT_TRUE(expected.LoadFromMemory(plain.data(), plain.size(), "a.tga"));
            ASSERT_TRUE(image.LoadFromMemory(packed.data(), packed.size(), "a.tga"));
            EXPECT_EQ(image.GetColorType(), expected.GetColorType());
            ASSERT_EQ(image.GetRowBytes(), kWidth * pixelBytes);
            for (std::uint32_t y = 0; y < kHeight; ++y)
                ASSERT_EQ(PictureRow(image, y), PictureRow(expected, y)) << "row " << y;
            // Its last packet cut by a byte: refused, with one warning.
            packed.pop_back();
            krTestReportCapture reports({krERR_WARNING});
            EXPECT_FALSE(image.LoadFromMemory(packed.data(), packed.size(), "a.tga"));
            EXPECT_EQ(reports.Count(krERR_WARNING), 1u);
        }
    }
}

// What the TGA reader makes of the format's shapes: rows bottom first unless
// the descriptor says top first, right to left when it says so, colour maps
// of 15-bit entries widened, a 32-bit picture without transparency as
// X8R8G8B8; and the shapes that overflowed the system library's decoder.
TEST(kgImageClass, TgaReaderDecodesTheFormatsShapes)
{
    auto withDescriptor = [](std::uint8_t descriptor) {
        std::vector<std::uint8_t> tga = TgaHeader(2, 2, 2, 24);
        tga[17] = descriptor;
        // file order: pixels 1, 2 then 3, 4
        tga.insert(tga.end(), {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4});
        return tga;
    };
    const struct {
        std::uint8_t descriptor;
        std::vector<std::uint8_t> top, bottom;
    } orientations[] = {
        {0x00, {3, 3, 3, 4, 4, 4}, {1, 1, 1, 2, 2, 2}}, // bottom row first
        {0x20, {1, 1, 1, 2, 2, 2}, {3, 3, 3, 4, 4, 4}}, // top row first
        {0x30, {2, 2, 2, 1, 1, 1}, {4, 4, 4, 3, 3, 3}}, // top first, right to left
        {0x10, {4, 4, 4, 3, 3, 3}, {2, 2, 2, 1, 1, 1}}, // bottom first, right to left
    };
    for (const auto& o : orientations) {
        SCOPED_TRACE(int(o.descriptor));
        const std::vector<std::uint8_t> tga = withDescriptor(o.descriptor);
        kgImageClass image;
        ASSERT_TRUE(image.LoadFromMemory(tga.data(), tga.size(), "a.tga"));
        EXPECT_EQ(PictureRow(image, 0), o.top);
        EXPECT_EQ(PictureRow(image, 1), o.bottom);
    }

    // A colour-mapped run-length picture with a map of two 15-bit entries
    // from index 3: white and pure blue 16 (16 x 255 / 31 = 131).
    std::vector<std::uint8_t> mapped = TgaHeader(9, 1, 2, 8);
    mapped[1] = 1;
    mapped[3] = 3;
    mapped[5] = 2;
    mapped[7] = 15;
    mapped.insert(mapped.end(), {0xFF, 0x7F, 0x10, 0x00, 0x01, 3, 4});
    kgImageClass image;
    ASSERT_TRUE(image.LoadFromMemory(mapped.data(), mapped.size(), "a.TGA"));
    EXPECT_EQ(image.GetColorType(), 13);
    ASSERT_EQ(image.GetPalette().GetCount(), 256u);
    EXPECT_EQ(image.GetPalette()[3], 0xFFFFFFu);
    EXPECT_EQ(image.GetPalette()[4], 0x000083u);
    EXPECT_EQ(image.GetPalette()[5], 0x050505u); // not in the map: the grey ramp
    EXPECT_EQ(PictureRow(image, 0), std::vector<std::uint8_t>{3});

    // 32 bits: transparent somewhere or nowhere.
    for (std::uint8_t alpha : {std::uint8_t(255), std::uint8_t(254)}) {
        std::vector<std::uint8_t> tga = TgaHeader(2, 2, 1, 32);
        tga.insert(tga.end(), {1, 2, 3, 255, 4, 5, 6, alpha});
        ASSERT_TRUE(image.LoadFromMemory(tga.data(), tga.size(), "a.tga"));
        EXPECT_EQ(image.GetColorType(), alpha == 255 ? 11 : 10);
        EXPECT_EQ(PictureRow(image, 0), (std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, alpha}));
    }

    // 1 x 255 at 16 bits in two runs, six bytes of pixels: 128 rows of one
    // colour, then 127 of another (the attribute bit dropped).
    std::vector<std::uint8_t> tall = TgaHeader(10, 1, 255, 16);
    tall[17] = 0x20;
    tall.insert(tall.end(), {0xFF, 0x11, 0x22, 0xFE, 0x33, 0xC4});
    ASSERT_TRUE(image.LoadFromMemory(tall.data(), tall.size(), "a.tga"));
    EXPECT_EQ(image.GetColorType(), 6);
    EXPECT_EQ(PictureRow(image, 127), (std::vector<std::uint8_t>{0x11, 0x22}));
    EXPECT_EQ(PictureRow(image, 128), (std::vector<std::uint8_t>{0x33, 0x44}));

    // A footer naming an extension area and a thumbnail past the file's end:
    // the reader never looks at them.
    std::vector<std::uint8_t> footed = TgaHeader(2, 1, 1, 24);
    footed.insert(footed.end(), {0x10, 0x20, 0x30});
    const char signature[] = "TRUEVISION-XFILE.";
    footed.insert(footed.end(), {0x00, 0xF0, 0xFF, 0x7F, 0, 0, 0, 0});
    footed.insert(footed.end(), signature, signature + sizeof signature);
    ASSERT_TRUE(image.LoadFromMemory(footed.data(), footed.size(), "a.tga"));
    EXPECT_EQ(PictureRow(image, 0), (std::vector<std::uint8_t>{0x10, 0x20, 0x30}));

    // A colour-map length where the map type says there is no map: refused
    // (the bytes it would cover are pixels or a map, nothing says which).
    std::vector<std::uint8_t> mapless = TgaHeader(11, 1, 2, 8);
    mapless[5] = 1;
    mapless[7] = 16;
    mapless.insert(mapless.end(), {0xFF, 0xAB, 0x9F, 0x44});
    krTestReportCapture reports({krERR_WARNING});
    EXPECT_FALSE(image.LoadFromMemory(mapless.data(), mapless.size(), "a.tga"));
    EXPECT_EQ(reports.Count(krERR_WARNING), 1u);
}

// The BMP reader: rows bottom first or (a negative height) top first, an
// 8-bit palette of fewer entries than 256 over the grey ramp, 16 bits as
// 5-5-5 or, with its masks, 5-6-5; a depth or compression it does not take
// refused with a warning.
TEST(kgImageClass, BmpReaderDecodesUncompressedPictures)
{
    std::vector<std::uint8_t> rgb = Bmp(24, 0, 0);
    for (std::size_t i = 54; i < rgb.size(); ++i) // rows of 8 bytes: 6 of pixels, 2 of padding
        rgb[i] = std::uint8_t(i - 54);
    kgImageClass image;
    ASSERT_TRUE(image.LoadFromMemory(rgb.data(), rgb.size(), "a.bmp"));
    EXPECT_EQ(image.GetColorType(), 9);
    EXPECT_EQ(PictureRow(image, 0), (std::vector<std::uint8_t>{8, 9, 10, 11, 12, 13}));
    rgb[25] = rgb[24] = rgb[23] = 0xFF; // height -2
    rgb[22] = 0xFE;
    ASSERT_TRUE(image.LoadFromMemory(rgb.data(), rgb.size(), "a.bmp"));
    EXPECT_EQ(PictureRow(image, 0), (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5}));

    std::vector<std::uint8_t> indexed = Bmp(8, 0, 2);
    indexed[54] = 0x33;     // entry 0
    indexed[58 + 1] = 0x44; // entry 1
    ASSERT_TRUE(image.LoadFromMemory(indexed.data(), indexed.size(), "a.bmp"));
    EXPECT_EQ(image.GetColorType(), 13);
    ASSERT_EQ(image.GetPalette().GetCount(), 256u);
    EXPECT_EQ(image.GetPalette()[0], 0x11111133u);
    EXPECT_EQ(image.GetPalette()[1], 0x11114411u);
    EXPECT_EQ(image.GetPalette()[2], 0x020202u);

    // 16 bits with the masks of 5-6-5 after the 40-byte header.
    std::vector<std::uint8_t> masked = Bmp(16, 3, 3); // three "entries": the masks
    const std::uint32_t masks[] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(masked.data() + 54, masks, sizeof masks);
    masked[46] = 0;
    ASSERT_TRUE(image.LoadFromMemory(masked.data(), masked.size(), "a.bmp"));
    EXPECT_EQ(image.GetColorType(), 4);
    EXPECT_EQ(PictureRow(image, 0), (std::vector<std::uint8_t>{0x11, 0x11, 0x11, 0x11}));
    std::vector<std::uint8_t> plain16 = Bmp(16, 0, 0);
    ASSERT_TRUE(image.LoadFromMemory(plain16.data(), plain16.size(), "a.bmp"));
    EXPECT_EQ(image.GetColorType(), 6);

    std::vector<std::uint8_t> negativeWidth = Bmp(24, 0, 0);
    negativeWidth[21] = 0xFF;
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } refused[] = {
        {"4 bits", Bmp(4, 0, 16)},
        {"1 bit", Bmp(1, 0, 2)},
        {"8-bit run-length", Bmp(8, 1, 256)},
        {"16 bits masked as 4-4-4", Bmp(16, 3, 3)},
        {"a negative width", negativeWidth},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        krTestReportCapture reports({krERR_WARNING});
        EXPECT_FALSE(image.LoadFromMemory(c.bytes.data(), c.bytes.size(), "a.bmp"));
        EXPECT_EQ(reports.Count(krERR_WARNING), 1u);
    }
}

// Every picture the game ships is read without a warning, as a colour type
// the textures take.
TEST(kgImageClass, EveryShippedPictureLoads)
{
    krTestReportCapture reports({krERR_WARNING});
    int pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator("data")) {
        std::string extension = entry.path().extension().string();
        for (char& c : extension)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (extension != ".tga" && extension != ".bmp")
            continue;
        SCOPED_TRACE(entry.path().string());
        kgImageClass image;
        ASSERT_TRUE(image.Load(entry.path().string().c_str()));
        EXPECT_TRUE(image.GetColorType() == 9 || image.GetColorType() == 10 || image.GetColorType() == 11);
        ++pictures;
    }
    EXPECT_GT(pictures, 0);
    EXPECT_EQ(reports.Count(krERR_WARNING), 0u);
}

TEST(kgImageClass, FallBackPictureLoadsAndItsGeneratorRebuildsIt)
{
    kgImageClass image;
    ASSERT_TRUE(image.Load("Data/Texture/NoImage.tga")); // any spelling of the data tree
    EXPECT_EQ(image.GetColorType(), 9);
    EXPECT_EQ(image.GetWidth(), 64u);
    EXPECT_EQ(image.GetHeight(), 64u);
    EXPECT_EQ(image.GetRow(0)[0], 255);       // white frame
    EXPECT_EQ(image.GetRow(1)[3 * 1 + 1], 0); // magenta square: no green

    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    ASSERT_NE(tools, nullptr) << "TAVO_TOOLS_DIR is not set (CTest sets it)";
    const fs::path out = fs::temp_directory_path() / ("noimage_" + std::to_string(::getpid()) + ".tga");
    const std::string command = std::string("\"") + tools + "/texgen\" \"" + out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto bytes = [](const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(f), {});
    };
    EXPECT_EQ(bytes(out), bytes("data/texture/noimage.tga"));
    fs::remove(out);
}

} // namespace
