/*
 * Exercises krINI on small documents written into the temporary folder, and on a pair of
 * checked-in fixtures. Loading parses sections and reads the files named under [#INCLUDE] into
 * documents of their own; a lookup then leaves its answer or the default in a value text that
 * GetValueText returns. The tests pin down which places a lookup searches, how text becomes
 * numbers and lists, and what happens with missing files, loops and overlong chains. The last
 * tests cover the shifted form of a document, which loads the same way as the plain one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/krINI.h"
#include "krFileTestDir.h"
#include "krStringTestReports.h"
#include "support/SourceDir.h"

namespace {

namespace fs = std::filesystem;

// The source folder of this test, where the checked-in fixtures live.
fs::path FixtureDir() { return TestSourceDir(__FILE__) / "fixtures" / "ini"; }

class krINITest : public krFileTestDir {
protected:
    // A document exercising every lookup rule, with includes FILE0 and FILE2
    // (no FILE1), FILE0 having an include of its own in its own folder.
    void WriteLookupDocuments()
    {
        // The odd lines here are each matched by rows of the table in LookupRules, so the two have
        // to change together. The second [A] and the unclosed [broken both leave B as the current
        // section, which is why the keys after them are expected under B.
        WriteBytes("main.ini", "; comment before anything\n"
                               "orphan = before any section\n"
                               "[A]\n"
                               "plain = value\n"
                               "  spaced   =   padded value   \n"
                               "quoted = \"a ; b  c\"\n"
                               "halfquoted = \"abc\n"
                               "trailing = 12 ; comment\n"
                               "semi = x;y\n"
                               "equals = k=v\n"
                               "noequals line\n"
                               "Case = upper\n"
                               "dup = first\n"
                               "dup = second\n"
                               "[B]   ; comment after a header\n"
                               "onlyB = b\n"
                               "both = fromB\n"
                               "[A]\n"
                               "afterRepeat = stillB\n"
                               "[broken\n"
                               "brokenKey = stillB too\n"
                               "[#DEFAULT]\n"
                               "both = fromDefault\n"
                               "defOnly = fromDefault\n"
                               "[#INCLUDE]\n"
                               "FILE0 = sub/inc0.ini\n"
                               "FILE2 = inc2.ini\n");
        // This include uses CR LF where the main document uses LF. The values expected from it
        // carry no carriage return, so the parser has to drop it.
        WriteBytes("sub/inc0.ini", "[A]\r\n"
                                   "inc0Key = from inc0\r\n"
                                   "plain = shadowed\r\n"
                                   "[#DEFAULT]\r\n"
                                   "incDefault = never\r\n"
                                   "[#INCLUDE]\r\n"
                                   "FILE0 = deeper.ini\r\n");
        // The including file names this one without a folder, so it is found only if names are
        // resolved from the folder of the file that includes them.
        WriteBytes("sub/deeper.ini", "[A]\ndeepKey = from deeper\n");
        WriteBytes("inc2.ini", "[A]\ninc2Key = from inc2\n");
    }
};

TEST_F(krINITest, LookupRules)
{
    WriteLookupDocuments();
    krINI ini;
    ASSERT_TRUE(ini.Load("main.ini"));
    EXPECT_TRUE(ini.IsLoaded());

    struct Case {
        const char* section;
        const char* key;
        const char* value; // null: a miss
    };
    // An answer can come from the asked section, from the same section down the chain of first
    // includes, or from the document's own "#DEFAULT". No key here is held by both of the last
    // two, so the table does not settle their order.
    const Case cases[] = {
        {"A", "plain", "value"},         // the section beats an include
        {"A", "spaced", "padded value"}, // key and value trimmed
        {"A", "quoted", "a ; b  c"},     // quotes keep blanks and ';'
        {"A", "halfquoted", "ab"},       // a leading quote takes the last character too
        {"A", "trailing", "12"},         // blank before a comment trimmed
        {"A", "semi", "x"},              // ';' starts a comment even without a blank
        {"A", "equals", "k=v"},          // the first '=' splits
        {"A", "noequals line", nullptr}, // a line without '=' is ignored
        {"A", "Case", "upper"},
        {"A", "case", nullptr},  // keys are case-sensitive
        {"a", "plain", nullptr}, // section names are case-sensitive
        {"A", "dup", "second"},  // a key given twice keeps the later value
        {"B", "both", "fromB"},  // the section beats "#DEFAULT"
        {"A", "both", "fromDefault"},
        {"A", "defOnly", "fromDefault"},
        {"Nowhere", "defOnly", "fromDefault"}, // "#DEFAULT" answers a missing section too
        {"B", "afterRepeat", "stillB"},        // a repeated header leaves the current section
        {"A", "afterRepeat", nullptr},
        {"B", "brokenKey", "stillB too"}, // a header without ']' is ignored
        {"A", "orphan", nullptr},         // lines before the first header go nowhere
        {"A", "inc0Key", "from inc0"},    // FILE0 is searched
        {"A", "deepKey", "from deeper"},  // ... and its own FILE0, relative to it
        {"A", "inc2Key", nullptr},        // FILE2 is not read after a gap at FILE1
        {"B", "inc0Key", nullptr},        // includes answer only the asked section
        {"A", "incDefault", nullptr},     // ... not their "#DEFAULT"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        // The result tells a hit from a miss, and on a miss the default becomes the value text.
        // Reading the text alone could not tell the two apart.
        EXPECT_EQ(ini.Get(c.section, c.key, "dflt"), c.value != nullptr);
        EXPECT_STREQ(ini.GetValueText(), c.value ? c.value : "dflt");
    }

    EXPECT_EQ(ini.GetSectionCount(), 4); // A, B, #DEFAULT, #INCLUDE
    // Just the direct include is counted; deeper.ini belongs to the list of sub/inc0.ini.
    EXPECT_EQ(ini.GetIncludeCount(), 1);
    // An index past the end gives null, so callers can probe without asking for the count.
    EXPECT_EQ(ini.GetInclude(1), nullptr);
    EXPECT_TRUE(ini.GetInclude(0)->IsLoaded());
    // FindValue and GetLocalValue look only in the document's own section.
    EXPECT_FALSE(ini.FindValue("A", "defOnly"));
    EXPECT_FALSE(ini.FindValue("A", "inc0Key"));
    ASSERT_TRUE(ini.FindValue("A", "quoted"));
    EXPECT_STREQ(ini.GetValueText(), "a ; b  c");
    // Filled beforehand to show that a miss leaves the caller's string as it was.
    krString local("untouched");
    EXPECT_FALSE(ini.GetLocalValue("B", "defOnly", local));
    EXPECT_STREQ(local.GetText(), "untouched");
    EXPECT_TRUE(ini.GetLocalValue("B", "onlyB", local));
    EXPECT_STREQ(local.GetText(), "b");
}

TEST_F(krINITest, AKeyOnlyInTheSecondIncludeIsReachedOnlyThroughGetInclude)
{
    WriteBytes("doc.ini", "[#INCLUDE]\nFILE0 = first.ini\nFILE1 = second.ini\n");
    WriteBytes("first.ini", "[S]\na = 1\n");
    WriteBytes("second.ini", "[S]\nb = 2\n");
    krINI ini;
    ASSERT_TRUE(ini.Load("doc.ini"));
    // Both includes are loaded and listed, even though lookups go down the first one alone.
    ASSERT_EQ(ini.GetIncludeCount(), 2);
    EXPECT_EQ(ini.GetInt("S", "a", -1), 1);
    // The key exists in second.ini, yet the default comes back, because the search does not move
    // on to FILE1.
    EXPECT_EQ(ini.GetInt("S", "b", -1), -1);
    EXPECT_EQ(ini.GetInclude(1)->GetInt("S", "b", -1), 2);
}

TEST_F(krINITest, SectionOrderSpecialSectionsAndIncludeNames)
{
    WriteLookupDocuments();
    // Taken before loading, since includes in other folders are read during Load and the working
    // directory must be unchanged afterwards.
    const fs::path before = fs::current_path();
    krINI ini;
    // The second argument asks for section names to be kept in file order; GetSectionName depends
    // on it.
    ASSERT_TRUE(ini.Load("main.ini", true));
    EXPECT_TRUE(ini.IsOrderKept());
    const char* order[] = {"A", "B", "#DEFAULT", "#INCLUDE"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(ini.GetSectionName(i), order[i]);
    EXPECT_EQ(ini.GetSectionName(4), nullptr);
    EXPECT_EQ(ini.GetSectionName(-1), nullptr);
    // The include was parsed with the parent's setting.
    EXPECT_STREQ(ini.GetInclude(0)->GetSectionName(0), "A");

    EXPECT_TRUE(ini.IsSpecialSection("#DEFAULT"));
    EXPECT_FALSE(ini.IsSpecialSection("A"));
    // A leading '#' is not enough: the section also has to exist in the document.
    EXPECT_FALSE(ini.IsSpecialSection("#MISSING"));

    krStringList names;
    EXPECT_EQ(ini.GetIncludeNames(names, false), 1);
    ASSERT_EQ(names.size(), 1);
    // Emptied so that the size below reflects the second call alone.
    names.clear();
    // The result counts the document's own includes, while the list also receives the nested
    // names: 1 is returned and two names are stored.
    EXPECT_EQ(ini.GetIncludeNames(names, true), 1);
    ASSERT_EQ(names.size(), 2);
    EXPECT_STREQ(names[0].GetText(), "sub/inc0.ini");
    // Names are given as written in the including file, so the sub/ folder is not put in front.
    EXPECT_STREQ(names[1].GetText(), "deeper.ini");

    // Loading without keeping the order keeps no names.
    krINI plain;
    ASSERT_TRUE(plain.Load("main.ini"));
    EXPECT_FALSE(plain.IsOrderKept());
    // Without kept order there are no names to return, although the count of 4 is still known.
    EXPECT_EQ(plain.GetSectionName(0), nullptr);
    EXPECT_EQ(plain.GetSectionCount(), 4);

    // Clear empties everything, the working directory is back where it was.
    EXPECT_EQ(fs::current_path(), before);
    ini.Clear();
    EXPECT_FALSE(ini.IsLoaded());
    EXPECT_EQ(ini.GetSectionCount(), 0);
    EXPECT_EQ(ini.GetIncludeCount(), 0);
    EXPECT_TRUE(ini.GetFileName().IsEmpty());
}

TEST_F(krINITest, TypedGettersListsAndMisses)
{
    WriteBytes("values.ini", "[V]\n"
                             "one = 1\nthree = 3\ntwo = 2\nzero = 0\nyes = yes\n"
                             "neg = \t-42abc\nhuge = 99999999999\nlow = -99999999999\n"
                             "real = 2.5\nexp = -1e2\nword = abc\n"
                             "ints = 1 2\t -3 x7\nfloats = 0.5 1e2 -2\nwords = alpha  beta \"g h\"\n");
    krINI ini;
    ASSERT_TRUE(ini.Load("values.ini"));

    struct BoolCase {
        const char* key;
        bool expected;
    };
    for (const BoolCase& c : {BoolCase{"one", true}, BoolCase{"three", true}, BoolCase{"two", false},
                              BoolCase{"zero", false}, BoolCase{"yes", false}}) {
        // The default is the opposite of the expected answer, so a key that was not found would
        // fail the check. The results fit a test of the integer's lowest bit: 3 is true, 2 is
        // false, and "yes" has no digits, counts as 0 and is false.
        EXPECT_EQ(ini.GetBool("V", c.key, !c.expected), c.expected) << c.key;
    }
    EXPECT_TRUE(ini.GetBool("V", "missing", true));

    // Parsing skips the tab in front and stops at the first character that is not a digit, so
    // "\t-42abc" gives -42.
    EXPECT_EQ(ini.GetInt("V", "neg", 0), -42);
    // Values beyond the range of int are clamped to its ends instead of wrapping round.
    EXPECT_EQ(ini.GetInt("V", "huge", 0), INT_MAX);
    EXPECT_EQ(ini.GetInt("V", "low", 0), INT_MIN);
    // The key exists, so the default 7 is not used; text that is no number gives 0.
    EXPECT_EQ(ini.GetInt("V", "word", 7), 0);
    EXPECT_EQ(ini.GetInt("V", "missing", 7), 7);
    EXPECT_FLOAT_EQ(ini.GetFloat("V", "real", 0.0f), 2.5f);
    EXPECT_FLOAT_EQ(ini.GetFloat("V", "exp", 0.0f), -100.0f);
    EXPECT_FLOAT_EQ(ini.GetFloat("V", "word", 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(ini.GetFloat("V", "missing", 1.5f), 1.5f);

    // Starts with a stray element to show that the list is emptied before it is filled.
    krINI::IntList ints{99};
    EXPECT_EQ(ini.GetIntList("V", "ints", ints), 4);
    // Blanks and tabs both separate items. "x7" starts with a letter, so it becomes 0 and still
    // takes its place in the list.
    EXPECT_EQ(ints, (krINI::IntList{1, 2, -3, 0}));
    krINI::FloatList floats;
    ASSERT_EQ(ini.GetFloatList("V", "floats", floats), 3);
    EXPECT_FLOAT_EQ(floats[1], 100.0f);
    EXPECT_FLOAT_EQ(floats[2], -2.0f);
    krStringList words;
    ASSERT_EQ(ini.GetStringList("V", "words", words), 4);
    // Quotes do not group words in a list: "g h" is split at its blank into two items, which makes
    // four in all.
    EXPECT_STREQ(words[2].GetText(), "\"g");
    // A missing list is empty and leaves "NULL" in the value buffer.
    EXPECT_EQ(ini.GetIntList("V", "missing", ints), 0);
    EXPECT_TRUE(ints.empty());
    EXPECT_STREQ(ini.GetValueText(), "NULL");
}

// The callback is a plain function without a context argument, so misses are collected in static
// members. These outlive a test and have to be cleared before use.
struct MissRecord {
    static inline krINI* s_pDocument = nullptr;
    static inline std::vector<std::string> s_Misses;
    static void Callback(krINI* document, const char* section, const char* key)
    {
        s_pDocument = document;
        s_Misses.push_back(std::string(section) + "/" + key);
    }
};

TEST_F(krINITest, MissingKeyCallbackAndMissingFiles)
{
    // FILE0 names a file that does not exist. Numbering goes on to FILE1 all the same, since the
    // key itself is present; a missing key is what ends it.
    WriteBytes("doc.ini", "[S]\nkey = 1\n[#INCLUDE]\nFILE0 = absent.ini\nFILE1 = present.ini\n");
    WriteBytes("present.ini", "[T]\nk = v\n");
    krINI ini;
    ASSERT_TRUE(ini.Load("doc.ini"));
    // An include that cannot be read stays in the list, empty.
    ASSERT_EQ(ini.GetIncludeCount(), 2);
    EXPECT_FALSE(ini.GetInclude(0)->IsLoaded());
    EXPECT_STREQ(ini.GetInclude(0)->GetFileName().GetText(), "absent.ini");
    EXPECT_TRUE(ini.GetInclude(1)->IsLoaded());

    MissRecord::s_Misses.clear();
    // Set after loading, so what is recorded comes from the lookups below.
    ini.SetMissingKeyCallback(&MissRecord::Callback);
    EXPECT_EQ(ini.GetInt("S", "key", 0), 1);
    EXPECT_EQ(ini.GetInt("S", "nokey", 5), 5);
    // A null default is allowed and leaves an empty value text.
    EXPECT_FALSE(ini.Get("X", "y", nullptr));
    EXPECT_STREQ(ini.GetValueText(), "");
    // The successful lookup left no entry, and each of the two failed ones left exactly one.
    EXPECT_EQ(MissRecord::s_Misses, (std::vector<std::string>{"S/nokey", "X/y"}));
    EXPECT_EQ(MissRecord::s_pDocument, &ini);

    krINI missing;
    EXPECT_FALSE(missing.Load("nothere.ini"));
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_EQ(missing.GetSectionCount(), 0);
    // A document that failed to load still answers lookups with the default.
    EXPECT_EQ(missing.GetInt("S", "key", 3), 3);
}

TEST_F(krINITest, DocumentsFoundThroughDataPathsReadTheirIncludesBesideThem)
{
    WriteBytes("data/cfg/doc.ini", "[#INCLUDE]\nFILE0 = inc.ini\n");
    WriteBytes("data/cfg/inc.ini", "[S]\nk = beside\n");
    // cfg/doc.ini does not exist below the working directory, so it can be opened only through
    // this entry. Its include is named without a folder and lies in data/cfg, so it has to be
    // sought beside the document that was found.
    m_DataPaths.AddPath("data");
    krINI ini;
    ASSERT_TRUE(ini.Load("cfg/doc.ini"));
    EXPECT_EQ(ini.GetIncludeCount(), 1);
    ASSERT_TRUE(ini.Get("S", "k"));
    EXPECT_STREQ(ini.GetValueText(), "beside");
}

// Documents that include themselves, directly or through a chain, are
// refused instead of read without end.
TEST_F(krINITest, IncludeLoopsAreRefused)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> files; // name, contents
        int expectedReports;
    };
    // In the third case b.ini, read from sub/, names ./../sub/../A.INI. That goes up, into sub, up
    // again and ends at a.ini in other letters, so the comparison has to use the resolved path and
    // ignore case. In the diamond d.ini is reached twice but never from within itself, so a check
    // that refused every file already seen would be wrong.
    const Case cases[] = {
        {"itself", {{"a.ini", "[S]\na = 1\n[#INCLUDE]\nFILE0 = a.ini\n"}}, 1},
        {"chain of three",
         {{"a.ini", "[S]\na = 1\n[#INCLUDE]\nFILE0 = b.ini\n"},
          {"b.ini", "[S]\nb = 2\n[#INCLUDE]\nFILE0 = c.ini\n"},
          {"c.ini", "[S]\nc = 3\n[#INCLUDE]\nFILE0 = a.ini\n"}},
         1},
        {"other spelling through a folder",
         {{"a.ini", "[S]\na = 1\n[#INCLUDE]\nFILE0 = sub/b.ini\n"},
          {"sub/b.ini", "[S]\nb = 2\n[#INCLUDE]\nFILE0 = ./../sub/../A.INI\n"}},
         1},
        // Two includes reaching one shared file is no loop.
        {"diamond",
         {{"a.ini", "[S]\na = 1\n[#INCLUDE]\nFILE0 = b.ini\nFILE1 = c.ini\n"},
          {"b.ini", "[S]\nb = 2\n[#INCLUDE]\nFILE0 = d.ini\n"},
          {"c.ini", "[S]\nc = 3\n[#INCLUDE]\nFILE0 = d.ini\n"},
          {"d.ini", "[S]\nd = 4\n"}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, contents] : c.files)
            WriteBytes(name, contents);
        const fs::path before = fs::current_path();
        // Created afresh in each round, so the count belongs to one case.
        krTestReportCapture reports({krERR_WARNING});
        krINI ini;
        ASSERT_TRUE(ini.Load("a.ini"));
        EXPECT_EQ(static_cast<int>(reports.Count(krERR_WARNING)), c.expectedReports);
        if (c.expectedReports) {
            EXPECT_NE(reports.Reports()[0].text.find("include refused"), std::string::npos);
        }
        // Refusing an include further down does not spoil the document itself; its own keys remain
        // readable.
        EXPECT_EQ(ini.GetInt("S", "a", 0), 1);
        // The walk down the first includes ends.
        EXPECT_EQ(ini.GetInt("S", "missing", -1), -1);
        EXPECT_EQ(fs::current_path(), before);
        // The cases reuse the same names, so files left behind could be picked up by a later case.
        for (const auto& file : c.files)
            fs::remove(file.first);
    }
}

TEST_F(krINITest, OverlongIncludeChainsStop)
{
    // Eight files more than the limit make sure that the limit ends the chain, and not the final
    // include, which names a file that is never written.
    const int files = krINI_MAX_INCLUDE_DEPTH + 8;
    for (int i = 0; i < files; ++i)
        WriteBytes("f" + std::to_string(i) + ".ini",
                   "[S]\nk" + std::to_string(i) + " = 1\n[#INCLUDE]\nFILE0 = f" + std::to_string(i + 1) + ".ini\n");
    krTestReportCapture reports({krERR_WARNING});
    krINI ini;
    ASSERT_TRUE(ini.Load("f0.ini"));
    // The refusal stops the descent, so a single warning covers all the files left unread.
    EXPECT_EQ(reports.Count(krERR_WARNING), 1u);
    int depth = 0;
    // The walk ends at a document without includes or at an include that was not loaded, so it
    // works whether or not the refused one is kept in the list.
    for (const krINI* doc = &ini; doc->GetIncludeCount() > 0 && doc->GetInclude(0)->IsLoaded();
         doc = doc->GetInclude(0))
        ++depth;
    // The main document counts towards the limit but not towards depth, hence one less.
    EXPECT_EQ(depth, krINI_MAX_INCLUDE_DEPTH - 1);
}

TEST_F(krINITest, ShiftedTwinReadsAsItsPlainForm)
{
    const fs::path plainPath = FixtureDir() / "twin_plain.ini";
    const fs::path shiftedPath = FixtureDir() / "twin_shifted.ini";
    const std::string plainBytes = ReadBytes(plainPath);
    const std::string shiftedBytes = ReadBytes(shiftedPath);
    ASSERT_FALSE(plainBytes.empty());
    // The top bit of the first byte tells the two forms apart: clear in plain text, set in shifted
    // text.
    EXPECT_EQ(static_cast<unsigned char>(plainBytes[0]) & 0x80, 0);
    // Shifting replaces bytes one for one, so the length has to stay the same.
    ASSERT_EQ(shiftedBytes.size(), plainBytes.size());
    EXPECT_NE(static_cast<unsigned char>(shiftedBytes[0]) & 0x80, 0);

    krINI plain;
    krINI shifted;
    ASSERT_TRUE(plain.Load(plainPath.string().c_str(), true));
    ASSERT_TRUE(shifted.Load(shiftedPath.string().c_str(), true));
    ASSERT_EQ(shifted.GetSectionCount(), plain.GetSectionCount());
    // A fixed number keeps the equality above from holding merely because both documents came out
    // empty.
    EXPECT_EQ(plain.GetSectionCount(), 3);
    for (int i = 0; i < plain.GetSectionCount(); ++i)
        EXPECT_STREQ(shifted.GetSectionName(i), plain.GetSectionName(i));

    const std::pair<const char*, const char*> keys[] = {
        {"Window", "Title"},  {"Window", "Width"},      {"Window", "Height"}, {"Window", "Fullscreen"},
        {"Window", "Scale"},  {"Sound", "Volume"},      {"Sound", "Music"},   {"Sound", "Language"},
        {"Window", "Volume"}, {"#DEFAULT", "Language"}, {"Sound", "Absent"},
    };
    for (const auto& [section, key] : keys) {
        SCOPED_TRACE(std::string(section) + "/" + key);
        const bool found = plain.Get(section, key, "-");
        EXPECT_EQ(shifted.Get(section, key, "-"), found);
        // Checked on misses too, where both documents must show the default "-".
        EXPECT_STREQ(shifted.GetValueText(), plain.GetValueText());
    }
    ASSERT_TRUE(shifted.Get("Window", "Title"));
    EXPECT_STREQ(shifted.GetValueText(), "Tavo Island ; test");
    EXPECT_EQ(shifted.GetInt("Sound", "Volume", 0), 80);
    EXPECT_EQ(shifted.GetInt("Window", "Height", 0), 600);

    // The checked-in shifted file is what the tool makes of the plain one.
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    // An unset variable fails the test instead of skipping it, so the comparison with the tool's
    // output cannot drop out unnoticed.
    if (!tools)
        GTEST_FAIL() << "TAVO_TOOLS_DIR is not set";
    const fs::path out = m_Dir / "regenerated.ini";
    // The paths are quoted because they may contain blanks, and the tool's own output is thrown
    // away; its exit status decides.
    const std::string command = std::string("\"") + tools + "/inishift\" \"" + plainPath.string() + "\" \"" +
                                out.string() + "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Compared byte for byte, so a change to the shift or to the plain fixture means that the
    // shifted fixture has to be regenerated.
    EXPECT_EQ(ReadBytes(out), shiftedBytes);
}

TEST(krINIShift, ShiftAndUnshiftAreInverseAndOnlyHighFirstBytesAreUnshifted)
{
    krString text("[S]\nk = v\n");
    // The result says whether the text was changed. '[' has its top bit clear, so the text is
    // taken as plain.
    EXPECT_FALSE(krINI::Unshift(text)); // plain text stays as it is
    EXPECT_STREQ(text.GetText(), "[S]\nk = v\n");
    krINI::Shift(text);
    // Both sides are cast to unsigned char because the sum can exceed 127, which a signed char
    // would show as a negative number.
    EXPECT_EQ(static_cast<unsigned char>(text[0]), static_cast<unsigned char>('[' + krINI_SHIFT_OFFSET));
    for (int i = 0; i < text.GetLength(); ++i)
        EXPECT_NE(text[i], '\n'); // no line ends survive in the shifted form
    EXPECT_TRUE(krINI::Unshift(text));
    EXPECT_STREQ(text.GetText(), "[S]\nk = v\n");
    krString empty;
    // An empty text has no first byte to judge by and counts as plain.
    EXPECT_FALSE(krINI::Unshift(empty));
}

} // namespace
