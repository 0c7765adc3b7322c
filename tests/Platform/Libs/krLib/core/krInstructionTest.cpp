/*
 * Checks how krInstruction turns lines of text into handler calls, covering parameter limits,
 * trace texts, clashing names, command files with includes and the help listing. The handlers in
 * Calls append what they receive to one static list, and the tests compare that list and the
 * captured debug output with the expected ones. The fixture gives each test a new interpreter
 * filled from s_Table and points Calls at it, so that a handler can run a nested file on the same
 * interpreter. The list outlives a single run and has to be cleared before each one that is
 * compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/krFileFunc.h"
#include "core/krInstruction.h"
#include "krFileTestDir.h"
#include "krStringTestReports.h"
#include "support/DebugCapture.h"

namespace {

using Words = std::vector<std::string>;

// The search goes on one character after each hit, so overlapping hits count as well: "aa" is
// found twice in "aaa".
std::size_t CountOf(const std::string& text, const std::string& needle)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

// Every call of a test handler: which handler and the words it received.
struct Calls {
    // Handlers receive nothing but the words, so the record and the interpreter have to be static.
    // Word 0 is the command name as it was typed.
    static inline std::vector<std::pair<std::string, Words>> s_List;
    // Set only between SetUp and TearDown; Include dereferences it without a check.
    static inline krInstruction* s_pInterpreter = nullptr;

    static void Add(const char* handler, const krStringList& words)
    {
        // Copied into std::string so that the record does not depend on the interpreter's word
        // list and compares with ==.
        Words copy;
        for (const krString& w : words)
            copy.emplace_back(w.GetText());
        s_List.emplace_back(handler, copy);
    }
    static void Record(const krStringList& words) { Add("Record", words); }
    static void Other(const krStringList& words) { Add("Other", words); }
    // Runs the command file named by word 1, as the start-up's include
    // command does.
    static void Include(const krStringList& words)
    {
        // Recorded before the nested file runs, so the list keeps the order of the calls: Include
        // first, then the commands of its file.
        Add("Include", words);
        // Word 1 exists because the table row asks for exactly one parameter.
        s_pInterpreter->ExecuteFile(words[1]);
    }
};

// The two numbers are the least and the most parameters, not counting the command name; -1 sets no
// upper limit. kgBkColor with 1 to 3 thus takes two to four words. The last row has no handler and
// gives no command.
const krInstructionEntry s_Table[] = {
    {"kgBkColor", &Calls::Record, 1, 3, "Background colour : kgBkColor r g b"},
    {"One", &Calls::Record, 1, 1, "exactly one"},
    {"Any", &Calls::Record, 0, -1, ""},
    {"Include", &Calls::Include, 1, 1, "run a command file"},
    {"averyveryverylongcommandname", &Calls::Record, 1, 2, "desc"},
    {"krEndOfList", nullptr, 0, -1, ""},
};

// Repeats a name of s_Table in other letter case but with limits 0 and 0. A call without
// parameters, which the row in s_Table refuses, therefore shows that the new limits came along
// with the new handler.
const krInstructionEntry s_OtherTable[] = {
    {"KGBKCOLOR", &Calls::Other, 0, 0, "other module's colour"},
    {"EndOfList", nullptr, 0, -1, ""},
};

class krInstructionTest : public krFileTestDir {
protected:
    void SetUp() override
    {
        krFileTestDir::SetUp();
        Calls::s_List.clear();
        m_Interpreter.RegisterTable(s_Table);
        Calls::s_pInterpreter = &m_Interpreter;
    }
    void TearDown() override
    {
        // The interpreter dies with the fixture while this pointer is static, so it must not keep
        // the old address.
        Calls::s_pInterpreter = nullptr;
        krFileTestDir::TearDown();
    }

    krInstruction m_Interpreter;
};

TEST_F(krInstructionTest, LinesAreDispatchedOrRefusedWithTheirTraces)
{
    struct Case {
        const char* line;
        bool called;
        Words words;       // received by the handler when called
        const char* trace; // the trace text, or null for none
    };
    // Handlers get the words with their letter case kept, while the parameter traces give the name
    // in lower case. An unknown command is traced with its whole line, double blank included. Tabs
    // and line ends separate words just as blanks do.
    const Case cases[] = {
        {"KGBKCOLOR 1 2 3", true, {"KGBKCOLOR", "1", "2", "3"}, nullptr},
        {"kgbkcolor", false, {}, "Not enough parameters for kgbkcolor: 0 parameters entered, 1 required"},
        {"One a b c", false, {}, "Too much parameters for one: 3 parameters entered, max 1"},
        {"\tone\tx\r\n", true, {"one", "x"}, nullptr},
        {"any", true, {"any"}, nullptr},
        {"Any 1 2 3 4 5 6 7 8 9 10 11 12",
         true,
         {"Any", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"},
         nullptr},
        {"Any \"a b\"", true, {"Any", "\"a", "b\""}, nullptr}, // no quoting
        {"  \t ", false, {}, nullptr},
        {"", false, {}, nullptr},
        {"nope x  y", false, {}, "Code inconnu: nope x  y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Calls::s_List.clear();
        // A capture for each case, so that the trace of one line cannot count for the next.
        DebugCapture debug;
        // The result tells whether a handler ran. A blank line gives false just like a refused
        // one; only the missing trace tells them apart.
        EXPECT_EQ(m_Interpreter.ExecuteLine(c.line), c.called);
        if (c.called) {
            ASSERT_EQ(Calls::s_List.size(), 1u);
            EXPECT_EQ(Calls::s_List[0].second, c.words);
        } else {
            EXPECT_TRUE(Calls::s_List.empty());
        }
        if (c.trace) {
            // The newline after the text pins its end, so a longer message would not match.
            EXPECT_NE(debug.Text().find("Trace ->\n " + std::string(c.trace) + "\n"), std::string::npos)
                << debug.Text();
        } else {
            EXPECT_EQ(debug.Text(), "");
        }
    }
    EXPECT_FALSE(m_Interpreter.ExecuteLine(static_cast<const char*>(nullptr)));
}

TEST_F(krInstructionTest, ALaterTableTakesAClashingNameAndTheClashIsReported)
{
    // Taken before the clash: the new row replaces the old one, so the number must stay the same.
    const int count = m_Interpreter.GetCommandCount();
    {
        DebugCapture debug;
        m_Interpreter.RegisterTable(s_OtherTable);
        EXPECT_NE(debug.Text().find("Command kgbkcolor registered twice"), std::string::npos) << debug.Text();
    }
    EXPECT_EQ(m_Interpreter.GetCommandCount(), count);
    ASSERT_NE(m_Interpreter.Find("KgBkColor"), nullptr);
    EXPECT_EQ(m_Interpreter.Find("kgbkcolor")->m_pHandler, &Calls::Other);
    EXPECT_TRUE(m_Interpreter.ExecuteLine("kgBkColor"));
    ASSERT_EQ(Calls::s_List.size(), 1u);
    EXPECT_EQ(Calls::s_List[0].first, "Other");

    // The same row registered again is no clash.
    DebugCapture debug;
    m_Interpreter.RegisterTable(s_OtherTable);
    // Row 1 is One, which s_Table still holds. Row 0 would not do here, as its name now belongs to
    // s_OtherTable.
    m_Interpreter.Register(s_Table[1]);
    EXPECT_EQ(debug.Text(), "");
    EXPECT_EQ(m_Interpreter.GetCommandCount(), count);
}

TEST_F(krInstructionTest, CommandFileSkipsCommentsAndBlankLinesAndGoesOnAfterFailures)
{
    // Line ends are mixed on purpose, and the last line has none. Of the ten lines, four are
    // comments or blank, four reach a handler and two are refused: One with two parameters, and
    // nope.
    WriteBytes("commands.txt", "// header comment\r\n"
                               "   \r\n"
                               "\r\n"
                               "kgBkColor 1 2 3   // trailing comment\r\n"
                               "\t// indented comment\n"
                               "One a b   \n"
                               "Any \"quoted text\"\n"
                               "nope\n"
                               "Any http://x\n"
                               "Any last-line");
    DebugCapture debug;
    // True although two lines fail: the result does not reflect refused commands.
    EXPECT_TRUE(m_Interpreter.ExecuteFile("commands.txt"));
    const std::vector<std::pair<std::string, Words>> expected = {
        {"Record", {"kgBkColor", "1", "2", "3"}},
        {"Record", {"Any", "\"quoted", "text\""}},
        {"Record", {"Any", "http:"}}, // "//" starts a comment wherever it stands
        {"Record", {"Any", "last-line"}},
    };
    EXPECT_EQ(Calls::s_List, expected);
    const std::string& text = debug.Text();
    EXPECT_NE(text.find("Too much parameters for one: 2 parameters entered, max 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Code inconnu: nope\n"), std::string::npos) << text;
    // Only those two lines were reported.
    EXPECT_EQ(CountOf(text, "Trace ->"), 2u) << text;
}

TEST_F(krInstructionTest, UnreadableCommandFileIsReportedAsAFailure)
{
    krTestReportCapture reports({krERR_FAILED});
    EXPECT_FALSE(m_Interpreter.ExecuteFile("missing.txt"));
    ASSERT_EQ(reports.Count(krERR_FAILED), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "Can't read missing.txt");
    EXPECT_TRUE(Calls::s_List.empty());
}

// A command file that runs itself through an include, directly or through
// another file, is refused instead of running without end; the including
// file goes on.
TEST_F(krInstructionTest, CommandFilesRunningThemselvesAreRefused)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> files;
        std::vector<std::string> ran; // word 1 of each Any call, in order
        std::size_t refusals;
    };
    // In the second case start.txt runs s1 and then sub/b.txt, which runs b and asks for
    // ./START.TXT. That counts as start.txt despite the prefix and the capitals, so it is refused
    // once, and start.txt goes on with s2. The name is also not taken relative to the folder sub.
    const Case cases[] = {
        {"itself", {{"start.txt", "Any before\nInclude start.txt\nAny after\n"}}, {"before", "after"}, 1},
        {"through another file",
         {{"start.txt", "Any s1\nInclude sub/b.txt\nAny s2\n"}, {"sub/b.txt", "Any b\nInclude ./START.TXT\n"}},
         {"s1", "b", "s2"},
         1},
        // The same file run twice one after the other is no loop.
        {"twice in a row", {{"start.txt", "Include c.txt\nInclude c.txt\n"}, {"c.txt", "Any c\n"}}, {"c", "c"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, contents] : c.files)
            WriteBytes(name, contents);
        for (int run = 0; run < 2; ++run) { // a refusal leaves nothing behind
            Calls::s_List.clear();
            DebugCapture debug;
            // The outer file still succeeds, as the Include handler drops the result of the nested
            // run.
            EXPECT_TRUE(m_Interpreter.ExecuteFile("start.txt"));
            std::vector<std::string> ran;
            // Include calls are recorded too, even one whose file is then refused, so only the Any
            // calls show which lines ran.
            for (const auto& [handler, words] : Calls::s_List)
                if (words[0] == "Any")
                    ran.push_back(words[1]);
            EXPECT_EQ(ran, c.ran);
            EXPECT_EQ(CountOf(debug.Text(), "runs itself through an include"), c.refusals) << debug.Text();
        }
        // Keeps the files of one case from being found by the next.
        for (const auto& file : c.files)
            std::filesystem::remove(file.first);
    }
}

TEST_F(krInstructionTest, HelpListsEveryCommandInLowerCaseSortedWithAlignedColumns)
{
    krString help;
    m_Interpreter.BuildHelp(help);
    // Names are padded to 20 characters and descriptions start at column 32. The 28-character name
    // overruns both: with " (1,2) " it reaches column 35, and its description follows after a
    // single blank. An empty description leaves the padding at the end of the line.
    const std::string expected = "any                  (0,-1)     \n"
                                 "averyveryverylongcommandname (1,2) desc\n"
                                 "include              (1,1)      run a command file\n"
                                 "kgbkcolor            (1,3)      Background colour : kgBkColor r g b\n"
                                 "one                  (1,1)      exactly one\n";
    EXPECT_EQ(help.GetText(), expected);

    // SaveHelp writes the same listing; a file that cannot be opened is skipped.
    m_Interpreter.SaveHelp("intruction.txt");
    krString saved;
    ASSERT_TRUE(LoadTxtFile(saved, "intruction.txt"));
    EXPECT_EQ(std::string(saved.GetText()), expected);
    m_Interpreter.SaveHelp("no/such/folder/help.txt");
    EXPECT_FALSE(std::filesystem::exists("no/such/folder/help.txt"));
}

TEST(krInstructionHelp, ALineWithLimitsZeroAndUnboundedAndNoDescriptionIs33Characters)
{
    const krInstructionEntry table[] = {
        {"help", &Calls::Record, 0, -1, ""},
        {"krEndOfList", nullptr, 0, -1, ""},
    };
    krInstruction interpreter;
    interpreter.RegisterTable(table);
    krString help;
    interpreter.BuildHelp(help);
    // "help" and 16 blanks, " (0,-1) ", 4 blanks to column 32, LF.
    EXPECT_EQ(help.GetLength(), 33);
    EXPECT_STREQ(help.GetText(), "help                 (0,-1)     \n");

    krInstruction empty;
    // The string still holds the line built above, so this also shows that BuildHelp replaces the
    // text instead of appending to it.
    empty.BuildHelp(help);
    EXPECT_STREQ(help.GetText(), "");
}

} // namespace
