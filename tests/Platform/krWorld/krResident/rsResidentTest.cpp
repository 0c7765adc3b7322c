// The resident base: command files reach DoInstruction line by line as
// exact word lists, and text forms follow the conventions: they round-trip,
// and a form of another version or cut short is refused with a report and
// changes nothing.
#include "krResident/src/rsResident.h"

#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "Platform/krWorld/krResident/WorldTestSupport.h"

namespace {

using wdtest::Log;
using wdtest::TestResident;

// Checks the resident base through TestResident, which handles SetCount itself and logs other
// command lines before passing them on. The command tests write a file into the scratch folder,
// run it with LoadTxt and compare the log. The text form tests call WriteTxt and ReadTxt directly,
// with a position that reading moves forward, and capture the error reports that refused input
// must raise.
class rsResidentTest : public wdtest::WorldTest {
protected:
    TestResident* MakeResident()
    {
        // Each call replaces the kept handle. The static cast relies on "rsTest" being the class
        // that SetUp registered as TestResident.
        m_Handle = Create("rsTest");
        return static_cast<TestResident*>(m_Handle.Get());
    }
    std::string WriteFile(const std::string& text)
    {
        const std::string path = (Scratch() / "commands.txt").string();
        // Binary mode keeps "\r\n" and "\n" exactly as the case spells them. The unnamed stream
        // closes at the end of the statement, so the file is complete before LoadTxt opens it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    rsResidentID m_Handle;
};

TEST_F(rsResidentTest, CommandFileLinesReachDoInstructionAsExactWordLists)
{
    struct Case {
        const char* text;
        std::vector<std::string> commands;
    };
    // Comments, blanks and carriage returns yield no words, and a last line without a line feed
    // still runs. "After" shows that the file goes on past both an unknown command and one the
    // class handles.
    const Case cases[] = {
        {"// only a comment\n\n   \t\n// another\n", {}},
        {"Cmd a b // c d\n", {"[Cmd] [a] [b]"}},
        {"Cmd a   \t\nNext\r\nLast x\r\n", {"[Cmd] [a]", "[Next]", "[Last] [x]"}},
        {"Unknown 1\nSetCount 42\nAfter\n", {"[Unknown] [1]", "[After]"}},
        {"NoFinalLineFeed\t9", {"[NoFinalLineFeed] [9]"}},
    };
    TestResident* resident = MakeResident();
    // The log line holds the word "command", the id and then each word in brackets, so the prefix
    // ends in a space.
    const std::string prefix = "command " + std::to_string(resident->GetID()) + " ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The log is shared by all the rows and also records deletions and selections.
        Log().clear();
        ASSERT_TRUE(resident->LoadTxt(krString(WriteFile(c.text).c_str())));
        std::vector<std::string> expected;
        for (const std::string& line : c.commands)
            expected.push_back(prefix + line);
        EXPECT_EQ(Log(), expected);
    }
    // A line the class handles itself does not reach the base.
    EXPECT_EQ(resident->m_Count, 42);
}

TEST_F(rsResidentTest, UnreadableCommandFileIsReportedAndRunsNothing)
{
    TestResident* resident = MakeResident();
    krTestReportCapture reports({krERR_FAILED});
    Log().clear();
    const std::string path = (Scratch() / "missing.txt").string();
    EXPECT_FALSE(resident->LoadTxt(krString(path.c_str())));
    ASSERT_EQ(reports.Count(krERR_FAILED), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "Can't read " + path);
    EXPECT_TRUE(Log().empty());
}

TEST_F(rsResidentTest, TextFormRoundTrips)
{
    TestResident* source = MakeResident();
    source->m_Count = -12;
    source->m_Speed = 2.5f;
    source->m_bFlag = true;
    source->m_Other.Assign("World");
    krString text;
    source->WriteTxt(text);
    // Version, count and speed stand on the first line; the flag and the quoted name follow on the
    // second.
    EXPECT_STREQ(text.GetText(), "0 -12 2.500000\n1 \"World\"");

    // A plain local object: reading a form needs no registered resident.
    TestResident copy;
    int position = 0;
    ASSERT_TRUE(copy.ReadTxt(text, position));
    EXPECT_EQ(position, text.GetLength());
    EXPECT_EQ(copy.m_Count, -12);
    EXPECT_FLOAT_EQ(copy.m_Speed, 2.5f);
    EXPECT_TRUE(copy.m_bFlag);
    EXPECT_STREQ(copy.m_Other.GetText(), "World");

    // A flag is true when the low 8 bits of its value are not 0.
    position = 0;
    ASSERT_TRUE(copy.ReadTxt(krString("0 1 1\n256 \"\""), position));
    // 256 is 0x100, whose low 8 bits are 0. The read before left the flag true, so this false was
    // really stored.
    EXPECT_FALSE(copy.m_bFlag);
}

TEST_F(rsResidentTest, WrongVersionOrTruncatedFormIsRefusedWithAReportAndChangesNothing)
{
    TestResident* source = MakeResident();
    source->m_Count = 7;
    source->m_Speed = 1.25f;
    source->m_bFlag = true;
    source->m_Other.Assign("rsTest0");
    krString full;
    source->WriteTxt(full);
    const std::string form = full.GetText();

    // By row: another version, no number for the version, no number at all, an empty form, and a
    // name without quotes.
    std::vector<std::string> bad = {"1 7 1.250000\n1 \"rsTest0\"", "- 7 1.25 1 \"a\"", "x", "", "0 7 1.25 1 rsTest0"};
    // Every cut of the form ends before the closing quote of its last field.
    for (std::size_t cut = 0; cut < form.size(); ++cut)
        bad.push_back(form.substr(0, cut));

    for (const std::string& text : bad) {
        SCOPED_TRACE("form: " + text);
        // A new target for each form, with a count and a name that none of the forms carry, so any
        // partial write shows.
        TestResident target;
        target.m_Count = 99;
        target.m_Other.Assign("kept");
        krTestReportCapture reports({rsERR_BAD_DATA});
        int position = 0;
        EXPECT_FALSE(target.ReadTxt(krString(text.c_str()), position));
        // A bad version is reported by ReadTxtVersion and a bad later field by ReportBadTxt; both
        // must give one report with the same text.
        ASSERT_EQ(reports.Count(rsERR_BAD_DATA), 1u);
        EXPECT_EQ(reports.Reports()[0].text, "Bad data in rsTest::ReadTxt");
        // ReadTxt collects the fields in locals and assigns them only after the last one parses,
        // so a form cut after "0 7" does not leave 7 here.
        EXPECT_EQ(target.m_Count, 99);
        EXPECT_FALSE(target.m_bFlag);
        EXPECT_STREQ(target.m_Other.GetText(), "kept");
    }
}

} // namespace
