// Key files and the key translator.
#include "input/kiKeyTranslator.h"

#include <gtest/gtest.h>

#include <string>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "core/krInstruction.h"
#include "core/krMem.h"
#include "input/kiKeyLoad.h"

namespace {

// The path is relative, so these tests need the repository root as their working directory. The
// same text is expected back inside the warning and is also pasted into a command line, where it
// has to count as one word.
constexpr const char* kFixture = "tests/Platform/Libs/krLib/input/fixtures/test.key";

} // namespace

// The samples cover both ends of the 256-entry table. Code 57, the space bar, is among them
// because even it types nothing before a load.
TEST(kiKeyTranslator, StartsEmpty)
{
    kiKeyTranslator translator;
    for (int s : {0, 30, 57, 255}) {
        EXPECT_STREQ(translator.GetName(s).GetText(), "NoName");
        EXPECT_FALSE(translator.IsPrintable(s));
        EXPECT_EQ(translator.GetChar(s), 0);
    }
}

TEST(kiKeyTranslator, LoadsAKeyFileAndSkipsMalformedLines)
{
    // Both kinds are captured, so a failure report would also break the count of one below.
    krTestReportCapture reports{krERR_WARNING, krERR_FAILED};
    kiKeyTranslator translator;
    // A malformed line costs only a warning; Load still returns true.
    ASSERT_TRUE(translator.Load(kFixture));

    // One report for the one malformed line.
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].kind, krERR_WARNING);
    EXPECT_EQ(reports.Reports()[0].text, std::string("Erreur de syntaxe dans le fichier Key: ") + kFixture);

    // A later line overwrites the earlier one; with exactly 7 words the plain
    // character stays and is copied into the other two columns.
    EXPECT_STREQ(translator.GetName(0x1E).GetText(), "LetterA");
    EXPECT_TRUE(translator.IsPrintable(0x1E));
    EXPECT_EQ(translator.GetChar(0x1E), 'a');
    EXPECT_EQ(translator.GetShiftChar(0x1E), 'a');
    EXPECT_EQ(translator.GetAltGrChar(0x1E), 'a');

    // Eight words: shift and alt-gr copy the plain character.
    EXPECT_EQ(translator.GetChar(0x10), 'q');
    EXPECT_EQ(translator.GetShiftChar(0x10), 'q');
    EXPECT_EQ(translator.GetAltGrChar(0x10), 'q');

    // Ten words, led by a tab.
    EXPECT_STREQ(translator.GetName(2).GetText(), "One");
    EXPECT_EQ(translator.GetChar(2), '1');
    EXPECT_EQ(translator.GetShiftChar(2), '!');
    EXPECT_EQ(translator.GetAltGrChar(2), '@');

    // The space bar types a blank whatever its words say.
    EXPECT_STREQ(translator.GetName(57).GetText(), "Space");
    EXPECT_TRUE(translator.IsPrintable(57));
    EXPECT_EQ(translator.GetChar(57), ' ');
    EXPECT_EQ(translator.GetShiftChar(57), ' ');
    EXPECT_EQ(translator.GetAltGrChar(57), ' ');

    // Digits that are not hexadecimal count 0.
    EXPECT_STREQ(translator.GetName(0).GetText(), "Weird");
    EXPECT_FALSE(translator.IsPrintable(0x0E));
    EXPECT_STREQ(translator.GetName(0x1C).GetText(), "NoName");

    // Scancodes are taken modulo 256.
    EXPECT_EQ(translator.GetChar(0x1E + 256), 'a');
    // 2 - 256 is -254 and must wrap to 2. The plain % operator would leave it negative and index
    // before the table.
    EXPECT_STREQ(translator.GetName(2 - 256).GetText(), "One");
}

TEST(kiKeyTranslator, FindByNameIgnoresCase)
{
    krTestReportCapture reports{krERR_WARNING};
    kiKeyTranslator translator;
    ASSERT_TRUE(translator.Load(kFixture));
    EXPECT_EQ(translator.FindByName("lSHIFT"), 0x2A);
    EXPECT_EQ(translator.FindByName("letterA"), 0x1E);
    // 0 means not found, yet it is also the scancode that holds "Weird", so the result alone can't
    // tell the two apart.
    EXPECT_EQ(translator.FindByName("KeyA"), 0); // overwritten
    EXPECT_EQ(translator.FindByName("Nothing"), 0);
    EXPECT_EQ(translator.FindByName(nullptr), 0);
    // The first of many: every unnamed key is "NoName"; 0x00 is "Weird".
    EXPECT_EQ(translator.FindByName("noname"), 1);
}

TEST(kiKeyTranslator, UnreadableFileIsReportedAndChangesNothing)
{
    krTestReportCapture reports{krERR_FAILED, krERR_WARNING};
    kiKeyTranslator translator;
    ASSERT_TRUE(translator.Load(kFixture));
    // The first load has already reported the fixture's malformed line. Without this the count
    // below would be 2.
    reports.Clear();
    EXPECT_FALSE(translator.Load("tests/Platform/Libs/krLib/input/fixtures/missing.key"));
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].kind, krERR_FAILED);
    EXPECT_EQ(reports.Reports()[0].text, "Can't read tests/Platform/Libs/krLib/input/fixtures/missing.key");
    // The names and characters of the earlier load survive, so a table must not be reset before
    // its new file is known to be readable.
    EXPECT_STREQ(translator.GetName(0x1E).GetText(), "LetterA");
    EXPECT_EQ(translator.GetChar(57), ' ');
}

TEST(kiKeyTranslator, GameKeyboardFileLoadsCleanly)
{
    // An empty list of both kinds shows that no line of the shipped file was rejected.
    krTestReportCapture reports{krERR_WARNING, krERR_FAILED};
    kiKeyTranslator translator;
    ASSERT_TRUE(translator.Load("data/config/Keyboard.key"));
    EXPECT_TRUE(reports.Reports().empty());
    EXPECT_EQ(translator.FindByName("F11"), 87);
    EXPECT_EQ(translator.FindByName("escape"), 1);
    // Extended keys sit 0x80 above their base key: 0x1C + 0x80 = 156, and likewise 0x38 gives 184
    // and 0x53 gives 211.
    EXPECT_EQ(translator.FindByName("NUMPADENTER"), 156);
    EXPECT_EQ(translator.FindByName("RMENU"), 184);
    EXPECT_EQ(translator.FindByName("DELETE"), 211);
    EXPECT_EQ(translator.GetChar(0x14), 't');
    EXPECT_EQ(translator.GetShiftChar(0x35), '?');
    // F11 has a name but types no character, so a name alone doesn't make a key printable.
    EXPECT_FALSE(translator.IsPrintable(87));
}

// The kiKeyLoad command fills the global translator.
TEST(kiKeyTranslator, KeyLoadCommandLoadsIntoTheGlobalTranslator)
{
    krInstruction interpreter;
    interpreter.RegisterTable(g_kiKeyLoadCommands);
    // The upper-case spelling finds the command that the line below runs as "kiKeyLoad", so lookup
    // ignores case.
    const krInstructionCmd* command = interpreter.Find("KIKEYLOAD");
    ASSERT_NE(command, nullptr);
    // Minimum and maximum are both 1: the command takes exactly one parameter, the file name.
    EXPECT_EQ(command->m_Min, 1);
    EXPECT_EQ(command->m_Max, 1);
    EXPECT_STREQ(command->m_pDescription, "kiKeyLoad Filename");

    // The command has no translator parameter and fills whatever this global points to. The old
    // pointer is put back at the end, as the local translator dies with the test. Only EXPECT
    // checks stand in between, so a failed one can't skip the restore.
    kiKeyTranslator* saved = g_pKeyTranslator;
    kiKeyTranslator translator;
    g_pKeyTranslator = &translator;
    krTestReportCapture reports{krERR_WARNING};
    EXPECT_TRUE(interpreter.ExecuteLine((std::string("kiKeyLoad ") + kFixture).c_str()));
    EXPECT_STREQ(translator.GetName(0x2A).GetText(), "LShift");
    g_pKeyTranslator = saved;
}
