/*
 * Runs the file helpers of krFileFunc on small files in a test directory, and its path helpers on
 * plain strings. The file tests write their files with WriteBytes, then ask for them with
 * different case or backslashes, because names are resolved regardless of both. Some also add
 * folders to m_DataPaths, which are searched for files that the current directory lacks. Text
 * files are converted between CR LF on disk and LF in memory.
 */
#include "core/krFileFunc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "krFileTestDir.h"
#include "krStringTestReports.h"

namespace {

using krFileFuncTest = krFileTestDir;

// Turns the list into standard strings so that one comparison checks content, count and order.
std::vector<std::string> Texts(const krStringList& list)
{
    std::vector<std::string> out;
    for (const krString& s : list)
        out.emplace_back(s.GetText());
    return out;
}

TEST(krFileFuncPaths, SplitAndChange)
{
    using Op = void (*)(krString&, const krString&);
    // The three functions share one signature, result first and path second, so a single loop can
    // run them all. A path without a folder gives "." as its directory, and so does a null one.
    // RemoveExtension looks at the whole path: the dot in "backup.old/readme" belongs to the
    // folder, and the result is "backup".
    const struct {
        Op op;
        const char* path;
        const char* result;
    } cases[] = {
        {&krFileFunc::GetDirectory, "data/config/start.ini", "data/config"},
        {&krFileFunc::GetDirectory, "start.ini", "."},
        {&krFileFunc::GetDirectory, "DATA\\design\\x.txt", "DATA\\design"},
        {&krFileFunc::GetDirectory, nullptr, "."},
        {&krFileFunc::GetFileName, "data/config/start.ini", "start.ini"},
        {&krFileFunc::GetFileName, "start.ini", "start.ini"},
        {&krFileFunc::GetFileName, "a\\b/c", "c"},
        {&krFileFunc::RemoveExtension, "backup.old/readme", "backup"},
        {&krFileFunc::RemoveExtension, "model.x", "model"},
        {&krFileFunc::RemoveExtension, "model", "model"},
        {&krFileFunc::GetExtension, "model.x", "x"},
        {&krFileFunc::GetExtension, "a.b.mesh", "mesh"},
        {&krFileFunc::GetExtension, "model", ""},
        {&krFileFunc::GetExtension, nullptr, ""},
    };
    for (const auto& c : cases) {
        const krString path(c.path);
        // Starts with other text, so an expected empty result proves that the old content was
        // overwritten.
        krString out("old");
        c.op(out, path);
        EXPECT_STREQ(out.GetText(), c.result) << (c.path ? c.path : "(null)");
        EXPECT_STREQ(path.GetText(), c.path ? c.path : ""); // the input is unchanged
    }
    // The result may be the input itself.
    krString same("data/config/start.ini");
    krFileFunc::GetDirectory(same, same);
    EXPECT_STREQ(same.GetText(), "data/config");

    krString model("model.x");
    // SetExtension replaces the old extension, or adds a dot and the new one if there is none.
    // With an empty extension the dot stays, as in "model.".
    krFileFunc::SetExtension(model, "mesh");
    EXPECT_STREQ(model.GetText(), "model.mesh");
    krString bare("model");
    krFileFunc::SetExtension(bare, krString("mesh"));
    EXPECT_STREQ(bare.GetText(), "model.mesh");
    krString none("model.x");
    krFileFunc::SetExtension(none, krString()); // unallocated extension
    EXPECT_STREQ(none.GetText(), "model.");
}

TEST(krFileFuncPaths, WildcardMatch)
{
    // A star doesn't match across a dot, so "*.*" refuses "my.game.sav" while "*.*.*" accepts it,
    // and "*" alone takes only names without a dot. A name that has no dot counts as having an
    // empty extension: "*.*" matches "sub" and "b." matches "b". A question mark stands for one
    // character, letter case is ignored, and an empty pattern matches nothing.
    const struct {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.sav", "b.sav", true},
        {"*.sav", "A.SAV", true},
        {"*.sav", "c.txt", false},
        {"*.sav", "my.game.sav", false},
        {"*.*", "my.game.sav", false},
        {"*.*.*", "my.game.sav", true},
        {"*.*", "c.txt", true},
        {"*.*", "sub", true},
        {"*", "sub", true},
        {"*", "c.txt", false},
        {"", "sub", false},
        {"", "c.txt", false},
        {"slot*.*", "SLOT001.sav", true},
        {"slot*.*", "slot", true},
        {"slot*.*", "other.sav", false},
        {"?.sav", "b.sav", true},
        {"?.sav", "bb.sav", false},
        {"b.sav", "B.SAV", true},
        {"b.sav", "b.savx", false},
        {"b.", "b", true},
        {"ab.txt", "abc.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(krFileFunc::MatchPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(krFileFuncTest, ListFilesPutsFilesFirstInCaseInsensitiveOrder)
{
    for (const char* name : {"save/b.sav", "save/A.SAV", "save/c.txt", "save/my.game.sav", "save/README",
                             "save/sub/x.sav", "save/Zed.d/y"})
        WriteBytes(name, "x");

    krStringList list;
    // ListFiles must drop this entry, since it replaces the list instead of adding to it.
    list.Add("stale");
    // The folder on disk is "save", but the results keep the caller's spelling "Save".
    // "my.game.sav" is missing because of its second dot.
    krFileFunc::ListFiles(list, krString("Save"), krString("*.sav"));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Save/A.SAV", "Save/b.sav"}));

    // Files come first, then folders, each group sorted without regard to case: README follows
    // c.txt, and sub precedes Zed.d. Files inside sub are not listed.
    krFileFunc::ListFiles(list, krString("Save"), krString("*.*"));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Save/A.SAV", "Save/b.sav", "Save/c.txt", "Save/README",
                                                     "Save/sub", "Save/Zed.d"}));
    krFileFunc::ListFiles(list, krString("save"), krString("*"));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"save/README", "save/sub"}));
    krFileFunc::ListFiles(list, krString("save"), krString(""));
    EXPECT_TRUE(list.empty());
    krFileFunc::ListFiles(list, krString("missing"), krString("*.*"));
    EXPECT_TRUE(list.empty());
}

TEST_F(krFileFuncTest, DataFilesExistenceAndSize)
{
    WriteBytes("lib/Design/params.bgd", "12345");
    WriteBytes("local.txt", "ab");
    // The file isn't in this folder, so the search has to go on to the next data path.
    m_DataPaths.AddPath("elsewhere");
    m_DataPaths.AddPath("lib");

    krString found;
    // The result joins the data path and the name exactly as asked for, including its case and
    // backslash. A file in the current directory is returned without a prefix, and a name found
    // nowhere comes back unchanged.
    krFileFunc::FindDataFile(found, krString("DESIGN\\Params.bgd"));
    EXPECT_STREQ(found.GetText(), "lib/DESIGN\\Params.bgd");
    krFileFunc::FindDataFile(found, krString("local.txt"));
    EXPECT_STREQ(found.GetText(), "local.txt");
    krFileFunc::FindDataFile(found, krString("nothing.txt"));
    EXPECT_STREQ(found.GetText(), "nothing.txt");

    // The second argument decides whether the data paths are searched too. This file lies only
    // under lib, so it is found with true and not with false.
    EXPECT_TRUE(krFileFunc::Exists(krString("design/params.bgd"), true));
    EXPECT_FALSE(krFileFunc::Exists(krString("design/params.bgd"), false));
    EXPECT_TRUE(krFileFunc::Exists(krString("LOCAL.TXT"), false));
    // GetFileSize searches the data paths as well. Its 0 for a missing file can't be told from the
    // size of an empty one.
    EXPECT_EQ(krFileFunc::GetFileSize(krString("design/params.bgd")), 5);
    EXPECT_EQ(krFileFunc::GetFileSize(krString("local.txt")), 2);
    EXPECT_EQ(krFileFunc::GetFileSize(krString("nothing.txt")), 0);
}

TEST_F(krFileFuncTest, FileDatesAreSetAndReadInUTC)
{
    WriteBytes("Models/tree.bin", "x");
    const krString path("models/TREE.bin");
    // The last argument is the day number belonging to the date, 783 for 2002-02-21.
    ASSERT_TRUE(krFileFunc::SetFileDate(path, 2002, 2, 21, 13, 45, 7, 783));
    const krDate date = krFileFunc::GetFileDate(path);
    EXPECT_EQ(date, krDate(2002, 2, 21, 13, 45, 7));
    EXPECT_EQ(date.m_Year, 2002);
    EXPECT_EQ(date.m_Month, 2);
    EXPECT_EQ(date.m_Day, 21);
    EXPECT_EQ(date.m_Hour, 13);
    EXPECT_EQ(date.m_DayNumber, 783);

    // Failures are failures: a missing file, a date that does not exist.
    EXPECT_FALSE(krFileFunc::SetFileDate(krString("missing.bin"), 2002, 2, 21, 13, 45, 7, 783));
    EXPECT_FALSE(krFileFunc::SetFileDate(path, 2002, 13, 1, 0, 0, 0, 0));
    // The rejected month 13 must leave the earlier date on the file.
    EXPECT_EQ(krFileFunc::GetFileDate(path), date);

    // The empty date for an empty path, a missing file and a folder.
    for (const char* p : {"", "missing.bin", "Models"}) {
        const krDate none = krFileFunc::GetFileDate(krString(p));
        EXPECT_EQ(none.m_Year, 0) << p;
        EXPECT_EQ(none.m_DayNumber, 0) << p;
    }
}

TEST_F(krFileFuncTest, CopyFileTakesTheDestinationFirstAndReplaces)
{
    WriteBytes("src.txt", "new");
    WriteBytes("dst.txt", "old");
    EXPECT_TRUE(krFileFunc::CopyFile(krString("dst.txt"), krString("src.txt")));
    EXPECT_EQ(ReadBytes("dst.txt"), "new");
    EXPECT_EQ(ReadBytes("src.txt"), "new");

    krTestReportCapture reports({krERR_WARNING});
    // A failed copy returns false and sends one warning, whose text names the source before the
    // destination, the reverse of the argument order.
    EXPECT_FALSE(krFileFunc::CopyFile(krString("out.txt"), krString("missing.txt")));
    ASSERT_EQ(reports.Count(krERR_WARNING), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "echec de cp(missing.txt,out.txt)\n");
}

TEST_F(krFileFuncTest, CurrentDirectoryFollowsTheResolver)
{
    WriteBytes("Data/Config/start.ini", "x");
    krString start;
    krFileFunc::GetCurrentDir(start);
    // Compares the directories themselves rather than their spelling, so a symbolic link in the
    // temporary path makes no difference.
    EXPECT_TRUE(std::filesystem::equivalent(start.GetText(), m_Dir));
    EXPECT_TRUE(krFileFunc::SetCurrentDir(krString("DATA\\config")));
    // Found without a folder in its name, which shows that relative names now start from
    // Data/Config.
    EXPECT_TRUE(krFileFunc::Exists(krString("start.ini"), false));
    EXPECT_FALSE(krFileFunc::SetCurrentDir(krString("nowhere")));
    // The path from GetCurrentDir can be handed back to SetCurrentDir to return to the start, even
    // from a subfolder.
    EXPECT_TRUE(krFileFunc::SetCurrentDir(start));
}

TEST_F(krFileFuncTest, TextFilesReadAndWriteWithCrLf)
{
    WriteBytes("lib/two.txt", "line1\r\nline2\r\n");
    m_DataPaths.AddPath("lib");
    krString text;
    // The file is reached through the data path although its name is written in another case. Its
    // 14 bytes become 12 characters, since each of the two lines loses its CR.
    ASSERT_TRUE(LoadTxtFile(text, "TWO.txt"));
    EXPECT_STREQ(text.GetText(), "line1\nline2\n");
    EXPECT_EQ(text.GetLength(), 14 - 2);

    // An empty file loads successfully as an allocated string of length 0. A missing one returns
    // false and leaves the string unallocated, even though it held a result before.
    WriteBytes("empty.txt", "");
    ASSERT_TRUE(LoadTxtFile(text, krString("empty.txt")));
    EXPECT_TRUE(text.IsAllocated());
    EXPECT_EQ(text.GetLength(), 0);

    EXPECT_FALSE(LoadTxtFile(text, "missing.txt"));
    EXPECT_FALSE(text.IsAllocated());

    EXPECT_TRUE(SaveTxtFile(krString("a\nb"), "out.txt"));
    EXPECT_EQ(ReadBytes("out.txt"), "a\r\nb");
    // An unallocated string is saved as an empty file, and that counts as success.
    EXPECT_TRUE(SaveTxtFile(krString(), krString("blank.txt")));
    EXPECT_EQ(ReadBytes("blank.txt"), "");
    // SaveTxtFile doesn't create missing folders, so it fails here.
    EXPECT_FALSE(SaveTxtFile(krString("x"), "no/such/dir/out.txt"));
}

} // namespace
