// The show database: ".shw" templates and their save section.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "APPLI/Src/ParkWorld/pwdShowDataBase.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "support/EngineTest.h"

namespace {

// Puts small template files into the scratch folder, loads them by name through pwdShowDataBase
// and compares the fields of the templates that result. The tests follow two ways in: from text,
// where a field is found by its line number, and from a save stream, where Load must take back
// exactly the bytes Save wrote. One test reads the shipped arena files instead, and the last one
// builds a section by hand to give Load flag blocks of unusual length.
class pwdShowDataBaseTest : public EngineTest {
protected:
    std::string Folder() { return Scratch().string() + "/"; }
    void WriteShw(const std::string& name, const std::string& text)
    {
        // Binary mode keeps the line ends as the test spells them, \r\n or \n. The temporary
        // stream is closed at the end of the statement, so the file is complete before a test
        // loads it.
        std::ofstream(Scratch() / (name + ".shw"), std::ios::binary) << text;
    }
    static krStringList Names(std::initializer_list<const char*> names)
    {
        krStringList list;
        for (const char* n : names)
            list.Add(n);
        return list;
    }
};

TEST_F(pwdShowDataBaseTest, ReadsLinesZeroToEightAfterCommentsAndBlankLines)
{
    WriteShw("a", "// header\r\nKEY_A\r\n\r\n7 // value 1\r\n-3\r\n1\r\n256\r\n0\r\n3\r\n24\r\n16\r\n3\r\n0\r\n0\r\n");
    pwdShowDataBase db(Folder().c_str());
    db.LoadTemplates(Names({"a"}));
    ASSERT_EQ(db.GetCount(), 1);
    const pwdShowTemplate* t = db.GetTemplate(0);
    EXPECT_STREQ(t->m_Path.GetText(), (Folder() + "a.shw").c_str());
    EXPECT_EQ(t->m_Value1, 7);
    EXPECT_EQ(t->m_Value2, -3);
    // A flag is true when the low 8 bits are not 0: 1 and 3 are true, 256 and 0 false.
    EXPECT_EQ(t->m_Flags[0], 1);
    EXPECT_EQ(t->m_Flags[1], 0);
    EXPECT_EQ(t->m_Flags[2], 0);
    EXPECT_EQ(t->m_Flags[3], 1);
    EXPECT_EQ(t->m_Width, 24);
    EXPECT_EQ(t->m_Height, 16);
    // Without a text table the key itself names the template.
    EXPECT_STREQ(WideToNarrow(t->m_DisplayName).GetText(), "KEY_A");
}

TEST_F(pwdShowDataBaseTest, MissingShortAndNonNumericFilesKeepDefaults)
{
    WriteShw("short", "K\n5\n");
    WriteShw("words", "K\nfive\n2\nx\nx\nx\nx\nwide\n9\n");
    pwdShowDataBase db(Folder().c_str());
    // A name whose file is missing still gets a template, so the index of a template stays the
    // index of its name.
    db.LoadTemplates(Names({"missing", "short", "words"}));
    ASSERT_EQ(db.GetCount(), 3);
    EXPECT_STREQ(db.GetTemplate(0)->m_Path.GetText(), (Folder() + "missing.shw").c_str());
    EXPECT_EQ(db.GetTemplate(0)->m_Width, 0);
    EXPECT_EQ(db.GetTemplate(1)->m_Value1, 5);
    EXPECT_EQ(db.GetTemplate(1)->m_Height, 0);
    // A line without a number leaves its field unchanged.
    EXPECT_EQ(db.GetTemplate(2)->m_Value1, 0);
    EXPECT_EQ(db.GetTemplate(2)->m_Value2, 2);
    EXPECT_EQ(db.GetTemplate(2)->m_Width, 0);
    EXPECT_EQ(db.GetTemplate(2)->m_Height, 9);
    // Fewer names than templates leave exactly as many templates as names.
    db.LoadTemplates(Names({"short"}));
    EXPECT_EQ(db.GetCount(), 1);
    db.Clear(true);
    EXPECT_EQ(db.GetCount(), 1);
    db.Clear(false);
    EXPECT_EQ(db.GetCount(), 0);
}

TEST_F(pwdShowDataBaseTest, EveryCommittedTemplateReadsWhole)
{
    // The order matters: the show type in each file must be its place here plus one, so race01 is
    // 1 and capture01 is 6.
    const char* names[] = {"race01", "obstacle01", "fight01", "destruction01", "team01", "capture01"};
    for (int kind = 0; kind < 6; ++kind) {
        krStringList lines;
        const std::string path = std::string("data/design/scenario/show/") + names[kind] + ".shw";
        ASSERT_TRUE(pwdReadShowLines(path.c_str(), lines)) << path;
        pwdShowTemplate t;
        ASSERT_TRUE(pwdParseShowTemplate(lines, t)) << path;
        EXPECT_EQ(t.m_Value1, kind + 1) << path; // the show type of the arena
        // Placement count N, then N lines, the team count M and 2 M lines.
        std::int32_t n = -1, m = -1;
        int p = 0;
        ASSERT_TRUE(krString::ReadInt(n, lines[10], p));
        ASSERT_GT(lines.size(), 11 + n);
        p = 0;
        ASSERT_TRUE(krString::ReadInt(m, lines[11 + n], p));
        EXPECT_EQ(lines.size(), 12 + n + 2 * m) << path;
    }
}

TEST_F(pwdShowDataBaseTest, SaveSectionRoundTripsAndHasTheStoredLayout)
{
    WriteShw("a", "KA\n1\n2\n1\n0\n1\n0\n10\n12\n");
    pwdShowDataBase db(Folder().c_str());
    db.LoadTemplates(Names({"a", "missing"}));
    // An empty path is stored as count 1 and one zero byte.
    const_cast<pwdShowTemplate*>(db.GetTemplate(1))->m_Path.Assign("");

    krTestMemoryStream stream;
    ASSERT_TRUE(db.Save(stream, false));
    const auto& bytes = stream.Bytes();
    // The section starts with the template count at byte 0 and the first path's length at byte 4,
    // so the path's characters begin at byte 8. The length includes the closing zero: five
    // characters of a.shw and the zero make the 6 added to the folder.
    std::int32_t count, pathLength;
    std::memcpy(&count, bytes.data(), 4);
    std::memcpy(&pathLength, bytes.data() + 4, 4);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(pathLength, static_cast<std::int32_t>(Folder().size() + 6));
    EXPECT_EQ(bytes[8 + pathLength - 1], 0);

    // The folder given here plays no part, since the paths come from the stream.
    pwdShowDataBase back("ignored");
    stream.Rewind();
    ASSERT_TRUE(back.Load(stream, 53, false));
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(stream.Tell(), bytes.size());
    const pwdShowTemplate* t = back.GetTemplate(0);
    EXPECT_STREQ(t->m_Path.GetText(), (Folder() + "a.shw").c_str());
    EXPECT_STREQ(WideToNarrow(t->m_DisplayName).GetText(), "KA");
    EXPECT_EQ(t->m_Value1, 1);
    EXPECT_EQ(t->m_Value2, 2);
    EXPECT_EQ(std::memcmp(t->m_Flags, "\1\0\1\0", 4), 0);
    EXPECT_EQ(t->m_Width, 10);
    EXPECT_EQ(t->m_Height, 12);
    EXPECT_STREQ(back.GetTemplate(1)->m_Path.GetText(), "");

    // Gates: a world file neither writes nor reads; version 39 empties the list and reads nothing.
    krTestMemoryStream world;
    ASSERT_TRUE(db.Save(world, true));
    EXPECT_TRUE(world.Bytes().empty());
    EXPECT_TRUE(back.Load(world, 53, true));
    EXPECT_EQ(back.GetCount(), 2);
    stream.Rewind();
    EXPECT_TRUE(back.Load(stream, pwdSAVE_SHOW_TEMPLATES - 1, false));
    EXPECT_EQ(back.GetCount(), 0);
    EXPECT_EQ(stream.Tell(), 0u);

    // Every truncation of the section is refused whole.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        // The part holds the first cut bytes, from none up to all but the last.
        krTestMemoryStream part(std::vector<unsigned char>(bytes.begin(), bytes.begin() + long(cut)));
        pwdShowDataBase partial("x");
        EXPECT_FALSE(partial.Load(part, 53, false)) << cut;
        EXPECT_EQ(partial.GetCount(), 0) << cut;
    }
}

TEST_F(pwdShowDataBaseTest, LongFlagBlocksKeepFourBytesAndHugeOnesAreRefused)
{
    // flagBytes is the length the section claims and present the number of flag bytes really
    // written, so the two can disagree.
    auto section = [](std::int32_t flagBytes, int present) {
        krTestMemoryStream s;
        s.PutInt32(1);
        s.PutInt32(1);
        s.PutBytes("", 1); // empty path
        s.PutInt32(2);
        s.PutBytes("\0\0", 2); // empty display name
        s.PutInt32(9);
        s.PutInt32(flagBytes);
        for (int i = 0; i < present; ++i)
            s.PutBytes("\1", 1);
        s.PutInt32(4);
        s.PutInt32(5);
        s.PutInt32(6);
        s.Rewind();
        return s;
    };
    pwdShowDataBase db("x");
    // Of six flag bytes four are kept, and the other two must still be passed over; otherwise the
    // three numbers after them would be read from the wrong place and Value2 would not be 6.
    krTestMemoryStream longer = section(6, 6);
    ASSERT_TRUE(db.Load(longer, 53, false));
    ASSERT_EQ(db.GetCount(), 1);
    EXPECT_EQ(std::memcmp(db.GetTemplate(0)->m_Flags, "\1\1\1\1", 4), 0);
    EXPECT_EQ(db.GetTemplate(0)->m_Value2, 6);
    // The claimed length is 1073741824 bytes with none present. The refusal also drops the
    // template that the load before it had left in the list.
    krTestMemoryStream huge = section(1 << 30, 0);
    EXPECT_FALSE(db.Load(huge, 53, false));
    EXPECT_EQ(db.GetCount(), 0);
}

} // namespace
