/*
 * Drives krFile against real files in the fixture's temporary folder and checks return values,
 * stream positions and the raw bytes on disk. Where bytes are compared after writing, the krFile
 * lives in an inner scope, so it is destroyed before ReadBytes opens the same file.
 * krTestReportCapture collects reports for the error codes it is given, which lets a test tell a
 * file that failed to open from one that opened with a complaint. Header expectations are
 * assembled by hand from a marker byte and LE32, independently of the code under test.
 */
#include "core/krFile.h"

#include <gtest/gtest.h>

#include <string>

#include "krFileTestDir.h"
#include "krStringTestReports.h"

namespace {

using krFileTest = krFileTestDir;

// Puts the lowest byte first whatever the host's own order, so LE32(3) is 03 00 00 00. The last
// shift needs no mask: v is unsigned and 32 bits wide, so v >> 24 is at most 0xFF.
std::string LE32(std::uint32_t v)
{
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

TEST_F(krFileTest, VersionedHeaderIsWrittenAndAnotherVersionStillOpens)
{
    {
        krFile file("save.bin", "wb", 3, krFILE_LITTLE_ENDIAN);
        ASSERT_TRUE(file.IsOpen());
        const std::int32_t value = 0x11223344;
        EXPECT_EQ(file.Write(&value, 4, 1), 1u);
    }
    // One marker byte and four version bytes make a header of 5, and the value follows directly,
    // giving 9 bytes in total.
    EXPECT_EQ(ReadBytes("save.bin"), std::string("\x01", 1) + LE32(3) + LE32(0x11223344));

    krTestReportCapture reports({krERR_FILE_READ, krERR_FILE_ENDIAN, krERR_FILE_VERSION});
    krFile same("save.bin", "rb", 3, krFILE_LITTLE_ENDIAN);
    // Opening has already consumed the header, so a caller's first read starts at the payload.
    EXPECT_EQ(same.Tell(), 5);
    EXPECT_EQ(same.GetFileVersion(), 3);
    EXPECT_TRUE(reports.Reports().empty());

    // Another version: reported, yet open after the header.
    krFile other;
    ASSERT_TRUE(other.Open("save.bin", "rb", 4, krFILE_LITTLE_ENDIAN));
    EXPECT_EQ(other.Tell(), 5);
    // The version found in the file is returned, not the one asked for, so a caller can branch on
    // the older layout.
    EXPECT_EQ(other.GetFileVersion(), 3);
    ASSERT_EQ(reports.Count(krERR_FILE_VERSION), 1u);
    // Index 0 is this report because the matching open above left the capture empty.
    EXPECT_EQ(reports.Reports()[0].text, "Unexpected version, version asked was 4, and file save.bin has 3");
    std::int32_t value = 0;
    EXPECT_EQ(other.Read(&value, 4, 1), 1u);
    EXPECT_EQ(value, 0x11223344);
}

TEST_F(krFileTest, DamagedHeadersAreReportedAndTheFileStaysUsable)
{
    krTestReportCapture reports({krERR_FILE_READ, krERR_FILE_ENDIAN, krERR_FILE_VERSION});
    // The marker 02 disagrees with the little-endian order asked for, but the version 7 behind it
    // still matches, so just the byte order is reported.
    WriteBytes("order.bin", std::string("\x02", 1) + LE32(7));
    krFile order("order.bin", "rb", 7, krFILE_LITTLE_ENDIAN);
    EXPECT_TRUE(order.IsOpen());
    EXPECT_EQ(reports.Count(krERR_FILE_ENDIAN), 1u);
    EXPECT_EQ(reports.Count(krERR_FILE_VERSION), 0u);

    // The capture stays active through the whole test; clearing it makes counts and index 0 refer
    // to the next file alone.
    reports.Clear();
    // The marker is good and one of the four version bytes is there, which gives a single read
    // report about the version.
    WriteBytes("short.bin", std::string("\x01\x07", 2)); // truncated version
    krFile truncated("short.bin", "rb", 7, krFILE_LITTLE_ENDIAN);
    EXPECT_TRUE(truncated.IsOpen());
    ASSERT_EQ(reports.Count(krERR_FILE_READ), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "Version number can't be read on file short.bin");

    reports.Clear();
    WriteBytes("empty.bin", "");
    krFile empty("empty.bin", "rb", 7, krFILE_LITTLE_ENDIAN);
    EXPECT_TRUE(empty.IsOpen());
    EXPECT_EQ(reports.Count(krERR_FILE_READ), 2u); // neither byte order nor version
}

TEST_F(krFileTest, TextModesTranslateLineEndsAndCarryNoHeader)
{
    {
        krFile out("notes.txt", "wt", 5, krFILE_LITTLE_ENDIAN); // a version, but text: no header
        ASSERT_TRUE(out.IsOpen());
        // The result counts characters before translation: "a1\nb\n" is 5, although 7 bytes reach
        // the disk.
        EXPECT_EQ(out.Printf("a%d\nb\n", 1), 5);
        // A null format is accepted and writes nothing, as the byte comparison below confirms.
        EXPECT_EQ(out.Printf(nullptr), 0);
    }
    EXPECT_EQ(ReadBytes("notes.txt"), "a1\r\nb\r\n");
    {
        krFile append("notes.txt", "a+t");
        ASSERT_TRUE(append.IsOpen());
        // Counts are in the caller's terms here too: 2 items, while the added "c\r\n" takes 3
        // bytes.
        EXPECT_EQ(append.Write("c\n", 1, 2), 2u);
    }
    EXPECT_EQ(ReadBytes("notes.txt"), "a1\r\nb\r\nc\r\n");

    char buffer[32] = {};
    krFile text("notes.txt", "rt", 5, krFILE_LITTLE_ENDIAN);
    // Asking for more than the file holds returns what there is. The 10 bytes on disk lose three
    // carriage returns, leaving 7; the version passed to the open takes nothing off the front.
    EXPECT_EQ(text.Read(buffer, 1, sizeof(buffer)), 7u);
    EXPECT_EQ(std::string(buffer, 7), "a1\nb\nc\n");

    krFile binary("notes.txt", "rb");
    EXPECT_EQ(binary.Read(buffer, 1, sizeof(buffer)), 10u);
    EXPECT_EQ(std::string(buffer, 10), "a1\r\nb\r\nc\r\n");
}

TEST_F(krFileTest, ReadingFallsBackOnTheDataPathsButWritingNever)
{
    WriteBytes("lib/Models/Tree.bin", "tree");
    WriteBytes("lib2/models/rock.bin", "rock");
    // This folder does not exist, so the search has to go on past a useless entry. The next two
    // entries are one absolute and one relative path.
    m_DataPaths.AddPath("nowhere");
    m_DataPaths.AddPath((m_Dir / "lib").c_str());
    m_DataPaths.AddPath("lib2");

    char buffer[8] = {};
    // Both the separator and the letter case differ from lib/Models/Tree.bin, so the search cannot
    // simply join the strings and open the result.
    krFile tree("MODELS\\tree.BIN", "rb");
    ASSERT_TRUE(tree.IsOpen());
    EXPECT_EQ(tree.Read(buffer, 1, 8), 4u);
    EXPECT_EQ(std::string(buffer, 4), "tree");
    EXPECT_TRUE(krFile("models/rock.bin", "rb").IsOpen());

    // Writing where the folder does not exist fails, and the data file of the
    // same name is left alone.
    krTestReportCapture reports({krERR_FILE_OPEN});
    krFile write;
    EXPECT_FALSE(write.Open("Models/Tree.bin", "wb", 0, krFILE_LITTLE_ENDIAN));
    // Appending counts as writing too: it must not fall back on the data paths, or it would change
    // lib/Models/Tree.bin.
    EXPECT_FALSE(write.Open("Models/Tree.bin", "a+t", 0, krFILE_LITTLE_ENDIAN));
    EXPECT_EQ(ReadBytes("lib/Models/Tree.bin"), "tree");
    ASSERT_EQ(reports.Count(krERR_FILE_OPEN), 2u);
    EXPECT_EQ(reports.Reports()[0].text, "can't open file Models/Tree.bin");
    EXPECT_FALSE(krFile("missing.bin", "rb").IsOpen());
}

TEST_F(krFileTest, ContentsCRCIsWrittenCheckedAndCatchesATamperedByte)
{
    const std::string contents = "0123456789";
    WriteBytes("crc.bin", std::string("\x01", 1) + LE32(1) + contents);
    {
        krFile file("crc.bin", "r+b", 1, krFILE_LITTLE_ENDIAN);
        ASSERT_TRUE(file.IsOpen());
        // Origin 1 is the current position, so the 5 left by the header plus 2 gives 7.
        EXPECT_EQ(file.Seek(2, 1), 0);
        EXPECT_TRUE(file.WriteCRC());
        EXPECT_EQ(file.Tell(), 7); // the position is kept
        // WriteCRC inserts four bytes between header and contents: 5 + 4 + 10 = 19. The old
        // contents move up while the position stays 7 as a number, which now lies inside the CRC.
        EXPECT_EQ(file.GetSize(), 19);
        EXPECT_EQ(file.Tell(), 7);
        EXPECT_TRUE(file.CheckCRC());
        EXPECT_EQ(file.Tell(), 7);
    }
    const std::string bytes = ReadBytes("crc.bin");
    ASSERT_EQ(bytes.size(), 19u);
    EXPECT_EQ(bytes.substr(0, 5), std::string("\x01", 1) + LE32(1));
    EXPECT_EQ(bytes.substr(5, 4), LE32(krComputeCRC32(contents.data(), contents.size())));
    EXPECT_EQ(bytes.substr(9), contents);

    std::string tampered = bytes;
    // Contents start at offset 9, so offset 12 is the '3'. The flipped bit is in the summed data
    // and not in the stored CRC.
    tampered[12] ^= 0x01;
    WriteBytes("crc.bin", tampered);
    EXPECT_FALSE(krFile("crc.bin", "rb", 1, krFILE_LITTLE_ENDIAN).CheckCRC());

    // Unversioned files have their CRC at offset 0.
    WriteBytes("plain.bin", "abc");
    krFile plain("plain.bin", "r+b");
    EXPECT_TRUE(plain.WriteCRC());
    EXPECT_TRUE(plain.CheckCRC());
    // The sum covers the three bytes as they were before the insertion, and is then stored in
    // front of them.
    EXPECT_EQ(ReadBytes("plain.bin"), LE32(0x352441C2) + "abc");
}

TEST_F(krFileTest, CRCChecksRefuseShortFilesAndClosedFiles)
{
    krTestReportCapture reports({krERR_FILE_OPEN, krERR_FILE_READ});
    const std::string header = std::string("\x01", 1) + LE32(1);
    // Bodies of 0 and 3 bytes are both too short to hold a four-byte CRC. The failed check must
    // still leave the position just after the header.
    for (const std::string& body : {std::string(""), std::string("abc")}) {
        WriteBytes("short.bin", header + body);
        krFile file("short.bin", "rb", 1, krFILE_LITTLE_ENDIAN);
        EXPECT_FALSE(file.CheckCRC()) << body.size();
        EXPECT_EQ(file.Tell(), 5);
    }
    // Exactly a CRC and nothing after it: the CRC of no bytes is 0.
    WriteBytes("zero.bin", header + LE32(0));
    EXPECT_TRUE(krFile("zero.bin", "rb", 1, krFILE_LITTLE_ENDIAN).CheckCRC());

    krFile closed;
    // Drops whatever the short files reported, so the count below belongs to the closed file.
    reports.Clear();
    EXPECT_FALSE(closed.WriteCRC());
    EXPECT_FALSE(closed.CheckCRC());
    // The two calls on the closed file produce one report between them.
    ASSERT_EQ(reports.Count(krERR_FILE_OPEN), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "file is not opened");

    // A file opened for writing only cannot be read back for its CRC.
    krFile writeOnly("w.bin", "wb");
    EXPECT_EQ(writeOnly.Write("xyz", 1, 3), 3u);
    EXPECT_FALSE(writeOnly.WriteCRC());
}

TEST_F(krFileTest, ClosedFilesDoNothingAndShortWritesAreReported)
{
    krFile closed;
    char c = 'x';
    EXPECT_FALSE(closed.IsOpen());
    EXPECT_EQ(closed.Write(&c, 1, 1), 0u);
    EXPECT_EQ(closed.Read(&c, 1, 1), 0u);
    // Zero means success for Seek, so on a closed file the answer has to be nonzero, unlike the
    // zero counts around it.
    EXPECT_NE(closed.Seek(0, 0), 0);
    EXPECT_EQ(closed.Printf("x"), 0);
    EXPECT_EQ(closed.GetSize(), 0);
    EXPECT_FALSE(closed.Close());

    krTestReportCapture reports({krERR_FILE_WRITE});
    WriteBytes("r.bin", "abc");
    krFile readOnly("r.bin", "rb");
    // A read-only stream takes no items; the shortfall against the 3 asked for is what triggers
    // the report.
    EXPECT_EQ(readOnly.Write("xyz", 1, 3), 0u);
    ASSERT_EQ(reports.Count(krERR_FILE_WRITE), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "size written = 0, size asked = 3");

    // Reopening closes the first file and takes the new settings.
    EXPECT_TRUE(readOnly.Open("r.bin", "rb", 0, krFILE_LITTLE_ENDIAN));
    EXPECT_EQ(readOnly.GetSize(), 3);
}

// A full disk refuses nothing at Write (the bytes wait in the buffer) and
// fails at the flush of Close: Close must say so, or a caller renames an
// empty file over a good one.
TEST_F(krFileTest, CloseReportsAFlushThatFailed)
{
    krFile full;
    // On Linux this device opens normally and fails writes with a "no space" error, which
    // reproduces a full disk without filling one.
    ASSERT_TRUE(full.Open("/dev/full", "wb"));
    EXPECT_EQ(full.Write("abcd", 1, 4), 4u);
    EXPECT_FALSE(full.Close());

    // The same steps on an ordinary file return true, so the false above comes from the failed
    // flush.
    krFile fine("ok.bin", "wb");
    EXPECT_EQ(fine.Write("abcd", 1, 4), 4u);
    EXPECT_TRUE(fine.Close());
}

} // namespace
