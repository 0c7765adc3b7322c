#include "overlay_widget/lcFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "overlay_widget/koTextCtrl.h"
#include "support/EngineTest.h"
#include "support/SourceDir.h"

namespace fs = std::filesystem;

namespace {

fs::path FixtureDir() { return TestSourceDir(__FILE__) / "fixtures"; }

enum class Order { LittleWithMark, LittleNoMark, BigWithMark };

// The UTF-16 bytes of a text (given as 8-bit characters plus a few escapes)
// in the byte order asked for.
std::vector<std::uint8_t> Utf16(const std::u16string& text, Order order)
{
    std::vector<std::uint8_t> out;
    if (order == Order::LittleWithMark)
        out = {0xFF, 0xFE};
    if (order == Order::BigWithMark)
        out = {0xFE, 0xFF};
    for (char16_t c : text) {
        const std::uint8_t lo = std::uint8_t(c & 0xFF), hi = std::uint8_t(c >> 8);
        if (order == Order::BigWithMark) {
            out.push_back(hi);
            out.push_back(lo);
        } else {
            out.push_back(lo);
            out.push_back(hi);
        }
    }
    return out;
}

const std::u16string kGood = u"FILE_VERSION=\"12\"\r\n"
                             u"FIELD_ID=\"&A\"\r\n"
                             u"TEXT=\"x<BR>y\"\r\n"
                             u"LAST_MODIFIED=\"today\"\r\n";

std::u16string ToU16(const krStringW& s) { return std::u16string(s.GetText(), std::size_t(s.GetLength())); }

class lcFileTest : public EngineTest {
protected:
    // Parses the bytes from an exactly sized heap block, so that a read past
    // the end is caught by the address sanitizer.
    bool Parse(const std::vector<std::uint8_t>& bytes)
    {
        std::vector<std::uint8_t> exact(bytes);
        exact.shrink_to_fit();
        return m_File.LoadBytes(exact.empty() ? nullptr : exact.data(), exact.size(), "test.loc");
    }
    const lcEntry* Entry(const char16_t* id)
    {
        krStringW key(id);
        const int i = m_File.FindEntry(key);
        return i < 0 ? nullptr : &m_File.GetEntry(i);
    }

    lcFileL m_File{krString("."), krString("test"), krString("loc")};
};

TEST_F(lcFileTest, EveryByteOrderLoadsTheSameRecords)
{
    for (Order order : {Order::LittleWithMark, Order::LittleNoMark, Order::BigWithMark}) {
        SCOPED_TRACE(int(order));
        krTestReportCapture reports({krERR_ASSERT_SILENT, krERR_WARNING});
        ASSERT_TRUE(Parse(Utf16(kGood, order)));
        EXPECT_EQ(m_File.GetVersion(), 12);
        ASSERT_EQ(m_File.GetEntryCount(), 1);
        const lcEntry* a = Entry(u"&a"); // identifiers ignore case
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(ToU16(a->m_Text), u"x\ry");
        // Only the big-endian file is told, with the silent assertion kind.
        EXPECT_EQ(reports.Count(krERR_ASSERT_SILENT), order == Order::BigWithMark ? 1u : 0u);
        EXPECT_EQ(reports.Count(krERR_WARNING), 0u);
        if (order == Order::BigWithMark) {
            EXPECT_EQ(reports.Reports()[0].text, "LoadTxtFile(): test.loc is not in INTEL order");
        }
    }
}

TEST_F(lcFileTest, MalformedFilesAreRefusedWhole)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message; // start of the expected warning, null: none
    };
    std::vector<std::uint8_t> odd = Utf16(kGood, Order::LittleWithMark);
    odd.push_back('x');
    std::vector<std::uint8_t> oddNoMark = Utf16(kGood, Order::LittleNoMark);
    oddNoMark.pop_back();
    const Case cases[] = {
        {"empty", {}, nullptr},
        {"only the mark", {0xFF, 0xFE}, nullptr},
        {"no equals sign", Utf16(u"hello\r\n", Order::LittleWithMark), nullptr},
        {"odd byte count after the mark", odd, "LoadTxtFile(): test.loc has an odd number of bytes"},
        {"odd byte count without mark", oddNoMark, "LoadTxtFile(): test.loc has an odd number of bytes"},
        {"TEXT before the first FIELD_ID", Utf16(u"FILE_VERSION=\"1\"\r\nTEXT=\"x\"\r\n", Order::LittleWithMark),
         "Deux champ TEXT sans un champ FIEL_ID entre, fic(test.loc),ligne(2)"},
        {"LAST_MODIFIED twice",
         Utf16(u"FILE_VERSION=\"1\"\r\nFIELD_ID=\"&A\"\r\nLAST_MODIFIED=\"d\"\r\nLAST_MODIFIED=\"d\"\r\n",
               Order::LittleWithMark),
         "Deux champ LAST_MODIFIED sans un champ FIEL_ID entre, fic(test.loc),ligne(4)"},
        {"record without LAST_MODIFIED",
         Utf16(u"FILE_VERSION=\"1\"\r\nFIELD_ID=\"&A\"\r\nTEXT=\"x\"\r\nFIELD_ID=\"&B\"\r\n", Order::LittleWithMark),
         "Le FIELD_ID &B n'est pas précédé d'un champ LAST_MODIFIED, fic(test.loc), ligne(4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        krTestReportCapture reports({krERR_WARNING});
        EXPECT_FALSE(Parse(c.bytes));
        EXPECT_EQ(m_File.GetEntryCount(), 0);
        EXPECT_EQ(m_File.GetVersion(), 0);
        if (c.message) {
            ASSERT_FALSE(reports.Reports().empty());
            EXPECT_EQ(reports.Reports()[0].text.rfind(c.message, 0), 0u) << reports.Reports()[0].text;
        }
    }
}

// A file whose last line lacks its line feed keeps the records before that
// line, and the line too when its value is quoted whole (with or without its
// CR); a line cut inside its value is dropped. The missing line feed is told.
TEST_F(lcFileTest, LastLineWithoutLineFeedKeepsTheRecords)
{
    const std::u16string first = u"FILE_VERSION=\"3\"\r\nFIELD_ID=\"&A\"\r\nTEXT=\"one\"\r\nLAST_MODIFIED=\"d\"\r\n"
                                 u"FIELD_ID=\"&B\"\r\nLAST_MODIFIED=\"d\"\r\n";
    const struct {
        const char* what;
        std::u16string lastLine;
        const char16_t* textOfB;
    } cases[] = {
        {"quoted, with its CR", u"TEXT=\"two\"\r", u"two"},
        {"quoted, without its CR", u"TEXT=\"two\"", u"two"},
        {"empty value", u"TEXT=\"\"", u""},
        {"cut inside its value", u"TEXT=\"tw", u""},
        {"only its key", u"TEXT=", u""},
        {"no equals sign", u"TEXT", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        krTestReportCapture reports({krERR_WARNING});
        ASSERT_TRUE(Parse(Utf16(first + c.lastLine, Order::LittleWithMark)));
        EXPECT_EQ(m_File.GetVersion(), 3);
        ASSERT_EQ(m_File.GetEntryCount(), 2);
        EXPECT_EQ(ToU16(Entry(u"&A")->m_Text), u"one");
        EXPECT_EQ(ToU16(Entry(u"&B")->m_Text), c.textOfB);
        if (c.lastLine.find(u'=') != std::u16string::npos) {
            ASSERT_EQ(reports.Count(krERR_WARNING), 1u);
            EXPECT_EQ(reports.Reports()[0].text.rfind("Il manque le saut de ligne", 0), 0u);
        }
    }
    // A single line without its line feed is a file of that one line.
    krTestReportCapture reports({krERR_WARNING});
    ASSERT_TRUE(Parse(Utf16(u"FILE_VERSION=\"5\"", Order::LittleNoMark)));
    EXPECT_EQ(m_File.GetVersion(), 5);
}

// FILE_VERSION is optional and may stand anywhere: without it the records
// are kept and the version is 0; after the records it still counts.
TEST_F(lcFileTest, FileVersionIsOptionalAndMayStandAnywhere)
{
    const std::u16string records = u"FIELD_ID=\"&A\"\r\nTEXT=\"x\"\r\nLAST_MODIFIED=\"d\"\r\n";
    krTestReportCapture reports({krERR_WARNING});
    ASSERT_TRUE(Parse(Utf16(records, Order::LittleWithMark)));
    EXPECT_EQ(m_File.GetVersion(), 0);
    ASSERT_NE(Entry(u"&A"), nullptr);
    EXPECT_EQ(ToU16(Entry(u"&A")->m_Text), u"x");
    ASSERT_TRUE(Parse(Utf16(records + u"FILE_VERSION=\"7\"\r\n", Order::LittleWithMark)));
    EXPECT_EQ(m_File.GetVersion(), 7);
    EXPECT_EQ(m_File.GetEntryCount(), 1);
    EXPECT_EQ(reports.Count(krERR_WARNING), 0u);
}

// Four copies of the shipped park texts cost four times one copy, not
// sixteen: the parse examines each character a bounded number of times
// (counted, so the check holds on any machine). The copies repeat every
// identifier: each still fills its first record.
TEST_F(lcFileTest, ParsingCostGrowsWithTheFileNotItsSquare)
{
    std::vector<std::uint8_t> once;
    {
        std::FILE* f = std::fopen("data/overlay/ParkEng.loc", "rb");
        ASSERT_NE(f, nullptr);
        std::uint8_t buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            once.insert(once.end(), buffer, buffer + n);
        std::fclose(f);
    }
    ASSERT_GT(once.size(), 2u);
    ASSERT_EQ(once[0], 0xFF); // little-endian with its mark
    std::vector<std::uint8_t> four(once);
    for (int i = 0; i < 3; ++i)
        four.insert(four.end(), once.begin() + 2, once.end());

    krTestReportCapture reports({krERR_WARNING});
    ASSERT_TRUE(Parse(once));
    const int records = m_File.GetEntryCount();
    const std::uint64_t steps = m_File.GetParseSteps();
    ASSERT_GT(records, 100);
    ASSERT_TRUE(Parse(four));
    EXPECT_EQ(m_File.GetEntryCount(), 4 * records);
    // Only the last line's share differs between one copy and four.
    EXPECT_GE(m_File.GetParseSteps(), 4 * steps - steps / 20);
    EXPECT_LE(m_File.GetParseSteps(), 4 * steps + steps / 20);
}

TEST_F(lcFileTest, QuotesOutOfPlaceAreToldAndTheLineStillRead)
{
    // A line ending in LF alone loses the last character of its value; a
    // line too short for both quotes gives an empty value; both are told.
    krTestReportCapture reports({krERR_WARNING});
    ASSERT_TRUE(Parse(Utf16(u"FILE_VERSION=\"1\"\r\nFIELD_ID=\"&A\"\r\nTEXT=\"abc\"\nLAST_MODIFIED=\"d\"\r\n"
                            u"FIELD_ID=\"&B\"\r\nTEXT=\r\nLAST_MODIFIED=\"d\"\r\n",
                            Order::LittleWithMark)));
    EXPECT_EQ(ToU16(Entry(u"&A")->m_Text), u"ab");
    EXPECT_EQ(ToU16(Entry(u"&B")->m_Text), u"");
    ASSERT_EQ(reports.Count(krERR_WARNING), 2u);
    EXPECT_EQ(reports.Reports()[0].text, "Les Guillemets sont mal placés : ab fic(test.loc),ligne(3)");
}

TEST_F(lcFileTest, RepeatedIdentifierFillsTheFirstRecordAndTimeCodeIsKept)
{
    ASSERT_TRUE(Parse(Utf16(u"FILE_VERSION=\"1\"\r\nTIME_CODE=\"early\"\r\n"
                            u"FIELD_ID=\"&A\"\r\nTEXT=\"one\"\r\nLAST_MODIFIED=\"d\"\r\n"
                            u"FIELD_ID=\"&a\"\r\nLAST_MODIFIED=\"d\"\r\nTIME_CODE=\"12\"\r\nTEXT=\"two\"\r\n",
                            Order::LittleWithMark)));
    ASSERT_EQ(m_File.GetEntryCount(), 2);
    EXPECT_EQ(ToU16(m_File.GetEntry(0).m_Text), u"two");
    EXPECT_EQ(ToU16(m_File.GetEntry(0).m_TimeCode), u"12");
    EXPECT_EQ(ToU16(m_File.GetEntry(1).m_Text), u"");
}

TEST(lcReplaceLineBreaks, OnlyTheUpperCaseMarkBecomesACarriageReturn)
{
    const struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"a<BR>b", u"a\rb"}, {u"<BR>", u"\r"},   {u"<b", u"<b"},     {u"a<br>b", u"a<br>b"},
        {u"<BR><x", u"\r<x"}, {u"x<BR", u"x<BR"}, {u"<<BR>", u"<\r"}, {u"", u""},
    };
    for (const auto& c : cases) {
        krStringW in(c.in);
        EXPECT_EQ(ToU16(lcReplaceLineBreaks(in)), std::u16string(c.out)) << std::string(in.GetLength(), '?');
    }
}

TEST_F(lcFileTest, TextControllerSelectsLoadedFilesAndLooksKeysUpIgnoringCase)
{
    koTextCtrl texts;
    const krString english((FixtureDir() / "TestEng.loc").string().c_str());
    const krString french((FixtureDir() / "TestFra.loc").string().c_str());
    krStringW key(u"&ok");
    EXPECT_EQ(ToU16(texts.Find(key)), u""); // nothing selected yet

    ASSERT_TRUE(texts.SetFile(english));
    EXPECT_EQ(ToU16(texts.Find(key)), u"OK");
    EXPECT_EQ(ToU16(texts.Find(krStringW(u"&TWO_LINES"))), u"First\rSecond");
    EXPECT_EQ(ToU16(texts.Find(krStringW(u"&NOT_THERE"))), u"");

    ASSERT_TRUE(texts.SetFile(french));
    EXPECT_EQ(ToU16(texts.Find(key)), u"D\u2019accord");

    // A file that cannot be read keeps the selection.
    EXPECT_FALSE(texts.SetFile(krString("tests/no/such/file.loc")));
    EXPECT_EQ(ToU16(texts.Find(key)), u"D\u2019accord");

    // Selecting the English path again appends a second copy and selects the
    // first one.
    ASSERT_TRUE(texts.SetFile(english));
    EXPECT_EQ(texts.GetFileCount(), 3);
    EXPECT_EQ(texts.GetSelectedFile(), texts.GetFile(0));
    EXPECT_EQ(ToU16(texts.Find(key)), u"OK");
}

} // namespace
