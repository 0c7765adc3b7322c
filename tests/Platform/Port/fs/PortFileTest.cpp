#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Port/fs/FsTestDir.h"
#include "Port/dsound/MMSystem.h"
#include "Port/fs/PortFile.h"
#include "Port/win32/Win32File.h"

namespace {

// What the Windows runtime reads from these bytes in text mode.
std::string ReadTranslation(const std::string& bytes)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        out += bytes[i];
    }
    return out;
}

// What the Windows runtime writes for these characters in text mode.
std::string WriteTranslation(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Bytes from {x, CR, LF} in a fixed pseudo-random order, so that CR LF pairs
// straddle the stream's internal buffer boundaries somewhere.
std::string MixedBytes(std::size_t size)
{
    std::string s;
    std::uint32_t state = 12345;
    const char alphabet[] = {'x', 'y', '\r', '\n'};
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        s += alphabet[(state >> 16) & 3];
    }
    return s;
}

std::string ReadAll(std::FILE* f, std::size_t chunk)
{
    std::string out;
    std::string buffer(chunk, '\0');
    for (;;) {
        std::size_t n = std::fread(buffer.data(), 1, chunk, f);
        out.append(buffer.data(), n);
        if (n < chunk)
            return out;
    }
}

std::string ReadFileWithMode(const std::string& path, const char* mode)
{
    std::FILE* f = port::fs::Open(path, mode);
    if (!f)
        return "<open failed>";
    std::string s = ReadAll(f, 1000);
    std::fclose(f);
    return s;
}

void WriteFileWithMode(const std::string& path, const char* mode, const std::string& text)
{
    std::FILE* f = port::fs::Open(path, mode);
    ASSERT_NE(f, nullptr) << mode;
    EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
    EXPECT_EQ(std::fclose(f), 0);
}

TEST(PortFile, TextModesTranslateLineEndsAndBinaryModesDoNot)
{
    FsTestDir dir;
    const std::string path = dir.Path("f.txt");
    struct Case {
        const char* write;
        const char* read;
        bool text;
    } cases[] = {
        {"wt", "rt", true}, {"w", "r", true}, {"wb", "rb", false}, {"w+b", "r+b", false}, {"wtc", "rtn", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.write);
        EXPECT_EQ(port::fs::IsTextMode(c.write), c.text);
        WriteFileWithMode(path, c.write, "a\nb\r\nc\r");
        EXPECT_EQ(dir.Read("f.txt"), c.text ? "a\r\nb\r\r\nc\r" : "a\nb\r\nc\r");
        dir.MakeFile("f.txt", "one\r\ntwo\r\r\n\n\r");
        EXPECT_EQ(ReadFileWithMode(path, c.read), c.text ? "one\ntwo\r\n\n\r" : "one\r\ntwo\r\r\n\n\r");
    }
}

TEST(PortFile, TextTranslationHoldsAcrossBufferBoundaries)
{
    FsTestDir dir;
    const std::string bytes = MixedBytes(20011);
    dir.MakeFile("mixed.txt", bytes);
    for (std::size_t chunk : {1u, 7u, 4095u, 4096u, 65536u}) {
        std::FILE* f = port::fs::Open(dir.Path("MIXED.TXT"), "rt");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(ReadAll(f, chunk), ReadTranslation(bytes)) << chunk;
        std::fclose(f);
    }

    // Line by line through fgets.
    std::FILE* f = port::fs::Open(dir.Path("mixed.txt"), "r");
    ASSERT_NE(f, nullptr);
    std::string lines;
    char line[64];
    while (std::fgets(line, sizeof line, f))
        lines += line;
    std::fclose(f);
    EXPECT_EQ(lines, ReadTranslation(bytes));

    // Writing through fprintf and fputc as well as fwrite.
    f = port::fs::Open(dir.Path("out.txt"), "wt");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fprintf(f, "%d\n%s", 42, "end\n");
    std::fputc('\n', f);
    std::fclose(f);
    EXPECT_EQ(dir.Read("out.txt"), WriteTranslation(bytes + "42\nend\n\n"));
}

TEST(PortFile, TextPositionsCountTranslatedCharacters)
{
    FsTestDir dir;
    const std::string bytes = MixedBytes(30000);
    const std::string text = ReadTranslation(bytes);
    dir.MakeFile("t.txt", bytes);
    std::FILE* f = port::fs::Open(dir.Path("t.txt"), "rt");
    ASSERT_NE(f, nullptr);

    ASSERT_EQ(std::fseek(f, 0, SEEK_END), 0);
    EXPECT_EQ(std::ftell(f), static_cast<long>(text.size()));

    // Targets far before the position (re-read from the start), a little
    // before it (stepped back), after it and at the end.
    const long targets[] = {10, 25000, 24990, 24000, 3, 3, 9000, static_cast<long>(text.size()) - 5, 0};
    char buffer[40];
    for (long target : targets) {
        ASSERT_EQ(std::fseek(f, target, SEEK_SET), 0) << target;
        EXPECT_EQ(std::ftell(f), target);
        std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
        EXPECT_EQ(std::string(buffer, n), text.substr(static_cast<std::size_t>(target), sizeof buffer)) << target;
        EXPECT_EQ(std::ftell(f), target + static_cast<long>(n));
    }

    // Reading part of a line, remembering the place and coming back to it.
    ASSERT_EQ(std::fseek(f, 100, SEEK_SET), 0);
    std::fgets(buffer, 8, f);
    long mark = std::ftell(f);
    std::string expected = text.substr(static_cast<std::size_t>(mark), 30);
    std::fread(buffer, 1, 30, f);
    ASSERT_EQ(std::fseek(f, mark, SEEK_SET), 0);
    EXPECT_EQ(std::string(buffer, std::fread(buffer, 1, 30, f)), expected);
    ASSERT_EQ(std::fseek(f, -30, SEEK_CUR), 0);
    EXPECT_EQ(std::ftell(f), mark);
    ASSERT_EQ(std::fseek(f, -4, SEEK_END), 0);
    EXPECT_EQ(ReadAll(f, 10), text.substr(text.size() - 4));
    EXPECT_NE(std::fseek(f, -1, SEEK_SET), 0);
    std::fclose(f);
}

TEST(PortFile, AppendAndUpdateModes)
{
    FsTestDir dir;
    dir.MakeFile("log.txt", "one\r\n");
    std::FILE* f = port::fs::Open(dir.Path("LOG.TXT"), "a+t");
    ASSERT_NE(f, nullptr);
    std::fputs("two\n", f);
    std::fseek(f, 0, SEEK_SET);
    EXPECT_EQ(ReadAll(f, 100), "one\ntwo\n");
    std::fseek(f, 0, SEEK_SET); // writes still go to the end
    std::fprintf(f, "%s\n", "three");
    EXPECT_EQ(std::ftell(f), 14);
    std::fclose(f);
    EXPECT_EQ(dir.Read("log.txt"), "one\r\ntwo\r\nthree\r\n");

    f = port::fs::Open(dir.Path("log.txt"), "at");
    ASSERT_NE(f, nullptr);
    std::fputs("four\n", f);
    std::fclose(f);
    EXPECT_EQ(dir.Read("log.txt"), "one\r\ntwo\r\nthree\r\nfour\r\n");

    // Writing after reading a line in "r+t" lands right after that line and
    // overwrites the bytes there ("X" CR LF over "cd" CR).
    dir.MakeFile("u.txt", "ab\r\ncd\r\n");
    f = port::fs::Open(dir.Path("u.txt"), "r+t");
    ASSERT_NE(f, nullptr);
    char line[16];
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "ab\n");
    std::fseek(f, std::ftell(f), SEEK_SET);
    std::fputs("X\n", f);
    std::fclose(f);
    EXPECT_EQ(dir.Read("u.txt"), "ab\r\nX\r\n\n");

    // Binary update and append touch exactly the bytes asked for.
    dir.MakeFile("b.bin", std::string("\x01\r\n\x02", 4));
    f = port::fs::Open(dir.Path("B.BIN"), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 2, SEEK_SET);
    std::fputc('\n' + 1, f);
    std::fclose(f);
    f = port::fs::Open(dir.Path("b.bin"), "ab");
    ASSERT_NE(f, nullptr);
    std::fputc('\n', f);
    std::fclose(f);
    EXPECT_EQ(dir.Read("b.bin"), std::string("\x01\r\x0b\x02\n", 5));
}

TEST(PortFile, OpenFailures)
{
    FsTestDir dir;
    dir.MakeDir("sub");
    errno = 0;
    EXPECT_EQ(port::fs::Open(dir.Path("x.txt"), "q"), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(port::fs::Open(dir.Path("x.txt"), nullptr), nullptr);
    EXPECT_EQ(port::fs::Open(dir.Path("missing.txt"), "rt"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(port::fs::Open(dir.Path("missing.txt"), "rb"), nullptr);
    EXPECT_EQ(port::fs::Open(dir.Path("SUB"), "rt"), nullptr);
    EXPECT_EQ(port::fs::Open(dir.Path("nodir/x.txt"), "wt"), nullptr);
    EXPECT_EQ(port::fs::Open("", "rb"), nullptr);
    EXPECT_FALSE(dir.Has("x.txt"));
}

// A FIFO in a data file's place: every way the program opens an existing
// file (the C-runtime modes that read, the wave files' mmio, CreateFile for
// a file's date) refuses it at once, and reads none of its bytes. The test
// holds the FIFO's other end, so an open that waits for a writer returns
// here instead of holding the test. A device is no data file either.
TEST(PortFile, AFifoOrDeviceInAFilesPlaceIsRefusedWithoutWaiting)
{
    FsTestDir dir;
    const std::string fifo = dir.Path("isl01_height.raw");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const int held = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(write(held, "bytes", 5), 5);
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        for (const char* mode : {"rb", "r", "rt", "r+b", "r+"}) {
            SCOPED_TRACE(path + " " + mode);
            errno = 0;
            std::FILE* f = port::fs::Open(path, mode);
            EXPECT_EQ(f, nullptr);
            EXPECT_EQ(errno, ENXIO);
            if (f)
                std::fclose(f);
        }
        port::HMMIO wave = port::mmioOpenA(const_cast<char*>(path.c_str()), nullptr, port::MMIO_READ);
        EXPECT_EQ(wave, nullptr) << path;
        if (wave)
            port::mmioClose(wave, 0);
        port::HANDLE file = port::CreateFileA(path.c_str(), port::GENERIC_READ, port::FILE_SHARE_READ, nullptr,
                                              port::OPEN_EXISTING, port::FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(file, port::INVALID_HANDLE_VALUE) << path;
        if (file != port::INVALID_HANDLE_VALUE)
            port::CloseHandle(file);
    }
    char bytes[8];
    EXPECT_EQ(read(held, bytes, sizeof bytes), 5) << "a refused FIFO was read";
    close(held);
    // A file in the same place opens as ever.
    dir.MakeFile("data.raw", "abc");
    EXPECT_EQ(ReadFileWithMode(dir.Path("data.raw"), "rb"), "abc");
}

} // namespace
