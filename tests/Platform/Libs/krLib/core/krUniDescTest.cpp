// Localised descriptions: UTF-16 files of both byte orders, key lookups,
// bad lines reported once per file, reloads under another language.
//
// The description files are written by the tests from readable UTF-8 text:
// converted to UTF-16 code units, then stored little-endian or big-endian,
// with or without a byte-order mark.
#include "core/krUniDesc.h"

#include <gtest/gtest.h>

#include <string>

#include "Platform/Libs/krLib/core/krFileTestDir.h"
#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "core/krInstruction.h"

namespace {

// Decodes one code point per pass: the lead byte gives its top bits and the number of continuation
// bytes, each of which adds six more. The input must be well-formed UTF-8, since neither lead nor
// continuation bytes are checked.
std::u16string FromUtf8(const std::string& text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::uint32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if (c < 0xE0) {
            cp = c & 0x1F;
            extra = 1;
        } else if (c < 0xF0) {
            cp = c & 0x0F;
            extra = 2;
        } else {
            cp = c & 0x07;
            extra = 3;
        }
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += 1 + extra;
        // Code points above the 16-bit range become a surrogate pair: F0 9F A6 96 decodes to
        // 0x1F996, less 0x10000 is 0xF996, which gives D83E and DD96.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

enum class Order { LittleWithMark, BigWithMark, LittleNoMark };

std::string Encode(const std::string& utf8, Order order)
{
    std::string bytes;
    if (order == Order::LittleWithMark)
        bytes = "\xFF\xFE";
    else if (order == Order::BigWithMark)
        bytes = "\xFE\xFF";
    // Both halves are appended as single chars, so the zero bytes of ASCII characters are kept:
    // U+00CE is stored as CE 00, or as 00 CE in big-endian order.
    for (char16_t c : FromUtf8(utf8)) {
        const char low = static_cast<char>(c & 0xFF);
        const char high = static_cast<char>(c >> 8);
        if (order == Order::BigWithMark) {
            bytes += high;
            bytes += low;
        } else {
            bytes += low;
            bytes += high;
        }
    }
    return bytes;
}

// The recipe of the sample file: one entry per line, CR LF and LF endings,
// two bad lines (a key without text, a text never closed), a repeated key in
// another case, and a last line without LF.
const char* const kSample = "TITLE \"\xC3\x8Ele de Tavo \xF0\x9F\xA6\x96\"\r\n"
                            "EMPTY \"\"\n"
                            "  \t \r\n"
                            "Dup \"first\"\n"
                            "KEYONLY\n"
                            "NOCLOSE \"never closed\n"
                            "dup \"second\" words after \"are ignored\"\n"
                            "\tTABBED\t\"a\ttab\"\r\n"
                            "LAST \"no final LF\"";

// Makes a text comparable with a plain literal: each code unit from 0x80 up turns into '?'. A null
// pointer gives an empty string, just as an empty text does, so callers that must tell them apart
// check the pointer first.
std::string Narrow(const krStringW* text)
{
    std::string out;
    if (text)
        for (int i = 0; i < text->GetLength(); ++i)
            out += static_cast<char>((*text)[i] < 0x80 ? (*text)[i] : '?');
    return out;
}

class krUniDescTest : public krFileTestDir {
protected:
    // An ASSERT that fails in here leaves only this helper, and the calling test goes on.
    void CheckSampleEntries(const krUniDesc& store)
    {
        const krStringW* title = store.GetText("title");
        ASSERT_NE(title, nullptr);
        // Compared as UTF-16 code units, since Narrow would turn the accented letter and both
        // surrogates into question marks.
        const std::u16string expected = FromUtf8("\xC3\x8Ele de Tavo \xF0\x9F\xA6\x96");
        EXPECT_EQ(std::u16string(title->GetText(), static_cast<std::size_t>(title->GetLength())), expected);

        struct Case {
            const char* key;
            const char* text; // null: absent
        };
        const Case cases[] = {
            {"EMPTY", ""},           {"DUP", "second"},    {"dup", "second"},    {"TABBED", "a\ttab"},
            {"LAST", "no final LF"}, {"KEYONLY", nullptr}, {"NOCLOSE", nullptr}, {"MISSING", nullptr},
        };
        for (const Case& c : cases) {
            const krStringW* text = store.GetText(c.key);
            if (!c.text) {
                EXPECT_EQ(text, nullptr) << c.key;
                continue;
            }
            ASSERT_NE(text, nullptr) << c.key;
            EXPECT_EQ(Narrow(text), c.text) << c.key;
        }
        ASSERT_NE(store.GetFile(0), nullptr);
        // TITLE, EMPTY, Dup, TABBED and LAST: the second dup replaces the text of the first
        // instead of adding an entry, and the blank line and the two bad ones add none.
        EXPECT_EQ(store.GetFile(0)->GetEntryCount(), 5);
    }

    krTestReportCapture m_Reports{krERR_FAILED, krERR_TRACE, krERR_ASSERT_SILENT};
};

TEST_F(krUniDescTest, BothByteOrdersGiveTheSameEntriesAndBadLinesAreReportedOnce)
{
    WriteBytes("Eng/desc.txt", Encode(kSample, Order::LittleWithMark));
    WriteBytes("Ger/desc.txt", Encode(kSample, Order::BigWithMark));

    krUniDesc store;
    store.SetLanguage("Eng");
    ASSERT_TRUE(store.AddFile("desc.txt", "menu"));
    CheckSampleEntries(store);
    EXPECT_EQ(m_Reports.Count(krERR_ASSERT_SILENT), 0u);
    // Two bad lines, one message for the file.
    ASSERT_EQ(m_Reports.Count(krERR_FAILED), 1u);
    EXPECT_EQ(m_Reports.Reports()[0].text, krUniDesc::kBadLineMessage);
    ASSERT_EQ(m_Reports.Count(krERR_TRACE), 1u);
    // The message comes before the trace that carries the file name and the number of bad lines.
    EXPECT_EQ(m_Reports.Reports()[1].text, "Eng/desc.txt: 2 line(s) without a quoted text");

    m_Reports.Clear();
    // Changing the language reloads the files already added from the new folder, so there is no
    // second AddFile call; the tag given at the first one must survive.
    store.SetLanguage("Ger");
    CheckSampleEntries(store);
    EXPECT_STREQ(store.GetFile(0)->m_Tag.GetText(), "menu");
    // Big-endian data draws a silent assert but still loads, and the assert comes first, ahead of
    // the report on the bad lines.
    ASSERT_EQ(m_Reports.Count(krERR_ASSERT_SILENT), 1u);
    EXPECT_EQ(m_Reports.Reports()[0].text, "LoadTxtFile(): Ger/desc.txt is not in INTEL order");
    EXPECT_EQ(m_Reports.Count(krERR_FAILED), 1u);
}

TEST_F(krUniDescTest, AFileWithoutMarkIsReadFromItsFirstByte)
{
    // The data starts with 41 00, the letter A; a loader that skipped two bytes for a mark
    // regardless would lose the key of the first line.
    WriteBytes("Eng/plain.txt", Encode("A \"1\"\nB \"2\"\n", Order::LittleNoMark));
    krUniDesc store;
    store.SetLanguage("Eng");
    ASSERT_TRUE(store.AddFile("plain.txt", ""));
    EXPECT_EQ(Narrow(store.GetText("A")), "1");
    EXPECT_EQ(Narrow(store.GetText("b")), "2");
    EXPECT_TRUE(m_Reports.Reports().empty());
}

TEST_F(krUniDescTest, TruncatedAndEmptyFilesLoadWhatIsWhole)
{
    // The last character is cut in half and its text never closed: the odd
    // byte is dropped and the unfinished line reported.
    std::string cut = Encode("A \"1\"\nB \"2", Order::LittleWithMark);
    // Of 22 bytes 21 remain: the mark, nine whole characters and the low byte of the final 2.
    cut.pop_back();
    WriteBytes("Eng/cut.txt", cut);
    WriteBytes("Eng/empty.txt", "");
    WriteBytes("Eng/mark.txt", "\xFF\xFE");

    krUniDesc store;
    store.SetLanguage("Eng");
    ASSERT_TRUE(store.AddFile("cut.txt", ""));
    EXPECT_EQ(Narrow(store.GetText("A")), "1");
    EXPECT_EQ(store.GetText("B"), nullptr);
    EXPECT_EQ(m_Reports.Count(krERR_FAILED), 1u);

    m_Reports.Clear();
    // A file without any characters is still a successful load: it takes a slot with zero entries
    // and reports nothing, unlike a file that can't be read.
    ASSERT_TRUE(store.AddFile("empty.txt", ""));
    ASSERT_TRUE(store.AddFile("mark.txt", ""));
    EXPECT_EQ(store.GetFile(1)->GetEntryCount(), 0);
    EXPECT_EQ(store.GetFile(2)->GetEntryCount(), 0);
    EXPECT_TRUE(m_Reports.Reports().empty());
}

TEST_F(krUniDescTest, UnreadableFilesAreReportedAndLeftEmptyOnReload)
{
    WriteBytes("Eng/a.txt", Encode("K \"eng\"\n", Order::LittleWithMark));
    WriteBytes("Eng/b.txt", Encode("L \"eng b\"\n", Order::LittleWithMark));
    WriteBytes("Fra/b.txt", Encode("L \"fra b\"\n", Order::LittleWithMark));

    krUniDesc store;
    store.SetLanguage("Eng");
    EXPECT_FALSE(store.AddFile("missing.txt", ""));
    ASSERT_EQ(m_Reports.Count(krERR_FAILED), 1u);
    EXPECT_EQ(m_Reports.Reports()[0].text, "Can't read Eng/missing.txt");
    ASSERT_TRUE(store.AddFile("a.txt", "first"));
    ASSERT_TRUE(store.AddFile("b.txt", "second"));
    // The refused file took no slot, so a.txt is at index 0 and b.txt at 1.
    EXPECT_EQ(store.GetFileCount(), 2);

    // Fra has no a.txt: that entry becomes empty and stays so, even once
    // the language that has it comes back.
    m_Reports.Clear();
    store.SetLanguage("Fra");
    EXPECT_EQ(store.GetFile(0), nullptr);
    EXPECT_EQ(Narrow(store.GetText("L")), "fra b");
    EXPECT_EQ(m_Reports.Count(krERR_FAILED), 1u);
    store.SetLanguage("Eng");
    EXPECT_EQ(store.GetFile(0), nullptr);
    // The lookup must pass over the empty slot: K was only in a.txt, while L is still found behind
    // it.
    EXPECT_EQ(store.GetText("K"), nullptr);
    EXPECT_EQ(Narrow(store.GetText("L")), "eng b");
    EXPECT_STREQ(store.GetFile(1)->m_Tag.GetText(), "second");
    EXPECT_EQ(store.GetFile(2), nullptr);
    EXPECT_EQ(store.GetFile(-1), nullptr);
}

TEST_F(krUniDescTest, ReadLineReportsEachBadLineItIsGiven)
{
    krUniDesc store;
    krUniDescFile record;
    const std::u16string good = u"KEY \"x\" \"y\"";
    const std::u16string bad = u"KEY \"x";
    EXPECT_TRUE(store.ReadLine(record, krStringW(good.c_str())));
    // A blank line counts as read, though it adds no entry.
    EXPECT_TRUE(store.ReadLine(record, krStringW(u"   ")));
    EXPECT_FALSE(store.ReadLine(record, krStringW(bad.c_str())));
    EXPECT_EQ(m_Reports.Count(krERR_FAILED), 1u);
    ASSERT_NE(record.Find("key"), nullptr);
    EXPECT_EQ(Narrow(record.Find("key")), "x");
    EXPECT_EQ(record.GetEntryCount(), 1);
}

TEST_F(krUniDescTest, SetLanguageCommandOnAnEmptyListChangesOnlyTheLanguage)
{
    krUniDesc store;
    // The command is registered without a store and reaches this one through the global pointer,
    // which therefore points here while the line runs.
    krUniDesc* saved = g_pUniDesc;
    g_pUniDesc = &store;
    krInstruction interpreter;
    krUniDesc::RegisterCommands(interpreter);
    // EXPECT rather than ASSERT, as an early return would skip the restore below and leave the
    // global pointing at a destroyed local.
    EXPECT_TRUE(interpreter.ExecuteLine("krSetLanguage Fra"));
    EXPECT_STREQ(store.GetLanguage().GetText(), "Fra");
    EXPECT_EQ(store.GetFileCount(), 0);
    EXPECT_TRUE(m_Reports.Reports().empty());
    g_pUniDesc = saved;
}

} // namespace
