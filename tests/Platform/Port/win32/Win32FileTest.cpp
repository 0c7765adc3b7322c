/*
 * Runs the port's file functions on a scratch directory and compares the results with what is
 * really on disk. Paths are often given with backslashes and in a different case from the names on
 * disk, so nearly every check also covers finding the existing entry regardless of spelling.
 * Searches, attributes, copies, moves, the current directory, file times and the ways of opening a
 * file are covered in turn. Handles are closed by the test or helper that opened them, except
 * where opening is expected to fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "Platform/Port/fs/FsTestDir.h"
#include "Port/win32/Win32Date.h"
#include "Port/win32/Win32File.h"

namespace {

// Holds copies of the fields, since one find record is reused for each match.
struct Found {
    std::string name;
    port::DWORD attributes;
    port::DWORD size;
};

// Runs a whole search and returns its matches in the order reported. A search that cannot start
// gives an empty list, so callers that must tell failure from no match call FindFirstFileA
// themselves.
std::vector<Found> FindAll(const std::string& pattern)
{
    std::vector<Found> found;
    port::WIN32_FIND_DATAA data;
    port::HANDLE h = port::FindFirstFileA(pattern.c_str(), &data);
    if (h == port::INVALID_HANDLE_VALUE)
        return found;
    // FindFirstFileA has already filled in the first match, so it is stored before the next one is
    // asked for.
    do {
        found.push_back({data.cFileName, data.dwFileAttributes, data.nFileSizeLow});
        EXPECT_EQ(data.nFileSizeHigh, 0u);
        EXPECT_EQ(data.cAlternateFileName[0], '\0');
    } while (port::FindNextFileA(h, &data));
    EXPECT_FALSE(port::FindNextFileA(h, &data)); // stays at the end
    EXPECT_TRUE(port::FindClose(h));
    return found;
}

std::vector<std::string> NamesOf(const std::vector<Found>& found)
{
    std::vector<std::string> names;
    for (const Found& f : found)
        names.push_back(f.name);
    return names;
}

TEST(Win32File, FindFirstAndNextListMatchesWithoutCase)
{
    FsTestDir dir;
    // The sizes 5, 1 and 0 differ, so a size reported for the wrong file would show.
    dir.MakeFile("Save/b.sav", "12345");
    dir.MakeFile("Save/A.SAV", "1");
    dir.MakeFile("Save/c.txt", "");
    dir.MakeDir("Save/sub");

    std::vector<Found> saves = FindAll(dir.Path("SAVE\\*.Sav"));
    // The comparison includes the order, and it is fatal because the lines below index into the
    // list.
    ASSERT_EQ(NamesOf(saves), (std::vector<std::string>{"A.SAV", "b.sav"}));
    EXPECT_EQ(saves[0].size, 1u);
    EXPECT_EQ(saves[1].size, 5u);
    EXPECT_EQ(saves[1].attributes, port::FILE_ATTRIBUTE_NORMAL);

    // As on Windows, *.* also matches names without a dot, such as sub, and the two dot entries
    // come first.
    std::vector<Found> all = FindAll(dir.Path("save\\*.*"));
    ASSERT_EQ(NamesOf(all), (std::vector<std::string>{".", "..", "A.SAV", "b.sav", "c.txt", "sub"}));
    EXPECT_TRUE(all[0].attributes & port::FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(all[5].attributes & port::FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(all[5].size, 0u);

    // A pattern without wildcards still reports the name as spelled on disk.
    EXPECT_EQ(NamesOf(FindAll(dir.Path("Save/C.TXT"))), (std::vector<std::string>{"c.txt"}));
    // The question mark stands for one character, which fits both A and b.
    EXPECT_EQ(NamesOf(FindAll(dir.Path("Save/?.sav"))), (std::vector<std::string>{"A.SAV", "b.sav"}));

    port::WIN32_FIND_DATAA data;
    // No match, a missing directory and a path with nothing after the slash all fail in the same
    // way.
    EXPECT_EQ(port::FindFirstFileA(dir.Path("save/*.none").c_str(), &data), port::INVALID_HANDLE_VALUE);
    EXPECT_EQ(port::FindFirstFileA(dir.Path("missing/*").c_str(), &data), port::INVALID_HANDLE_VALUE);
    EXPECT_EQ(port::FindFirstFileA(dir.Path("save/").c_str(), &data), port::INVALID_HANDLE_VALUE);
    EXPECT_FALSE(port::FindClose(port::INVALID_HANDLE_VALUE));
}

TEST(Win32File, AttributesDeleteCopyMoveAndDirectories)
{
    FsTestDir dir;
    dir.MakeFile("Data/a.txt", "alpha");
    // Differs from the name on disk in both case and separator, so each use of it goes through the
    // name lookup.
    const std::string a = dir.Path("DATA\\A.TXT");

    EXPECT_EQ(port::GetFileAttributesA(a.c_str()), port::FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(port::GetFileAttributesA(dir.Path("data").c_str()), port::FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(port::GetFileAttributesA(dir.Path("data/none").c_str()), port::INVALID_FILE_ATTRIBUTES);
    // Without write permission the result is exactly READONLY; the NORMAL flag is not combined
    // with it.
    chmod(dir.Path("Data/a.txt").c_str(), 0444);
    EXPECT_EQ(port::GetFileAttributesA(a.c_str()), port::FILE_ATTRIBUTE_READONLY);
    chmod(dir.Path("Data/a.txt").c_str(), 0644);

    // CopyFile's flag: TRUE refuses an existing target, FALSE replaces it.
    EXPECT_TRUE(port::CopyFileA(a.c_str(), dir.Path("data\\b.txt").c_str(), port::TRUE));
    EXPECT_EQ(dir.Read("Data/b.txt"), "alpha");
    // New contents make it visible whether a copy was refused (beta stays) or carried out (alpha
    // returns).
    dir.MakeFile("Data/b.txt", "beta");
    EXPECT_FALSE(port::CopyFileA(a.c_str(), dir.Path("data\\B.TXT").c_str(), port::TRUE));
    EXPECT_EQ(dir.Read("Data/b.txt"), "beta");
    EXPECT_TRUE(port::CopyFileA(a.c_str(), dir.Path("data\\B.TXT").c_str(), port::FALSE));
    EXPECT_EQ(dir.Read("Data/b.txt"), "alpha");
    EXPECT_FALSE(port::CopyFileA(dir.Path("data/none").c_str(), dir.Path("data/c.txt").c_str(), port::FALSE));

    // MoveFile never replaces.
    EXPECT_FALSE(port::MoveFileA(a.c_str(), dir.Path("DATA/b.txt").c_str()));
    EXPECT_TRUE(port::MoveFileA(a.c_str(), dir.Path("DATA/c.txt").c_str()));
    EXPECT_EQ(dir.Read("Data/c.txt"), "alpha");
    EXPECT_FALSE(dir.Has("Data/a.txt"));

    // The existing parent is found as Data, while the new last part keeps the spelling given,
    // Saves.
    EXPECT_TRUE(port::CreateDirectoryA(dir.Path("DATA\\Saves").c_str(), nullptr));
    // A name that differs only in case counts as already there.
    EXPECT_FALSE(port::CreateDirectoryA(dir.Path("data\\saves").c_str(), nullptr));
    EXPECT_TRUE(dir.Has("Data/Saves"));
    // DeleteFile does not remove directories, and deleting the same file a second time fails.
    EXPECT_FALSE(port::DeleteFileA(dir.Path("DATA\\SAVES").c_str()));
    EXPECT_TRUE(port::DeleteFileA(dir.Path("DATA\\C.TXT").c_str()));
    EXPECT_FALSE(port::DeleteFileA(dir.Path("DATA\\C.TXT").c_str()));
    EXPECT_FALSE(dir.Has("Data/c.txt"));
}

TEST(Win32File, CurrentDirectoryIsSetThroughTheResolver)
{
    // The current directory belongs to the whole process, so it is saved here and put back before
    // the scratch directory goes away.
    char saved[4096];
    ASSERT_GT(port::GetCurrentDirectoryA(sizeof saved, saved), 0u);
    FsTestDir dir;
    dir.MakeDir("Work/Data");
    ASSERT_TRUE(port::SetCurrentDirectoryA(dir.Path("WORK").c_str()));
    char now[4096];
    // On success the length leaves out the terminating null; with too small a buffer the result
    // includes it. A path of 20 characters gives 20 here and 21 for the buffer of 3 below.
    port::DWORD length = port::GetCurrentDirectoryA(sizeof now, now);
    EXPECT_EQ(std::string(now), dir.Path("Work"));
    EXPECT_EQ(length, std::strlen(now));
    EXPECT_EQ(port::GetCurrentDirectoryA(3, now), length + 1); // too small: the size needed
    // A relative name is found only if the process really moved to Work.
    EXPECT_EQ(port::GetFileAttributesA("DATA"), port::FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(port::SetCurrentDirectoryA("missing"));
    ASSERT_TRUE(port::SetCurrentDirectoryA(saved));
}

TEST(Win32File, LastWriteTimeRoundTripsAndKeepsTheAccessTime)
{
    FsTestDir dir;
    dir.MakeFile("Cache/model.bin", std::string(300, 'm'));
    // The first entry is the access time, the second the modification time. The extra half second
    // shows whether fractions of a second survive.
    const timespec kAccess[2] = {{1234567890, 500000000}, {1234567890, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.Path("Cache/model.bin").c_str(), kAccess, 0), 0);

    port::HANDLE h =
        port::CreateFileA(dir.Path("CACHE\\MODEL.BIN").c_str(), port::GENERIC_READ | port::GENERIC_WRITE,
                          port::FILE_SHARE_READ, nullptr, port::OPEN_EXISTING, port::FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, port::INVALID_HANDLE_VALUE);
    // Starts at a value other than zero, so the check below proves that the call wrote it.
    port::DWORD high = 7;
    EXPECT_EQ(port::GetFileSize(h, &high), 300u);
    EXPECT_EQ(high, 0u);

    // The weekday, 4 for Thursday, has to be right because the date read back is compared byte by
    // byte, weekday included.
    const port::SYSTEMTIME when = {2002, 2, 4, 21, 12, 34, 56, 0};
    port::FILETIME write{};
    ASSERT_TRUE(port::SystemTimeToFileTime(&when, &write));
    // The null pointers leave the creation and access times alone; the access time is checked
    // below.
    ASSERT_TRUE(port::SetFileTime(h, nullptr, nullptr, &write));

    port::FILETIME created{}, accessed{}, written{};
    ASSERT_TRUE(port::GetFileTime(h, &created, &accessed, &written));
    EXPECT_EQ(port::win32::FileTimeValue(written), port::win32::FileTimeValue(write));
    // The access time set above, moved from 1970 to 1601 and counted in ticks: 12879041490 seconds
    // and a half give 128790414905000000.
    EXPECT_EQ(port::win32::FileTimeValue(accessed), (1234567890ULL + 11644473600ULL) * 10000000ULL + 5000000ULL);
    port::SYSTEMTIME back{};
    ASSERT_TRUE(port::FileTimeToSystemTime(&written, &back));
    EXPECT_EQ(std::memcmp(&back, &when, sizeof back), 0);
    EXPECT_TRUE(port::CloseHandle(h));

    // Asks the system directly, so a mistake made equally in setting and reading the time would
    // still be noticed.
    struct stat st {};
    ASSERT_EQ(stat(dir.Path("Cache/model.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1014294896); // 2002-02-21 12:34:56 UTC
    EXPECT_EQ(st.st_atim.tv_sec, 1234567890);

    // The search sees the same time.
    port::WIN32_FIND_DATAA data;
    port::HANDLE find = port::FindFirstFileA(dir.Path("cache/*.bin").c_str(), &data);
    ASSERT_NE(find, port::INVALID_HANDLE_VALUE);
    EXPECT_EQ(port::win32::FileTimeValue(data.ftLastWriteTime), port::win32::FileTimeValue(write));
    port::FindClose(find);

    // Opening for reading only still reads the times; missing files fail.
    h = port::CreateFileA(dir.Path("cache/model.bin").c_str(), port::GENERIC_READ, 0, nullptr, port::OPEN_EXISTING, 0,
                          nullptr);
    ASSERT_NE(h, port::INVALID_HANDLE_VALUE);
    // Times that are not wanted may be passed as null.
    EXPECT_TRUE(port::GetFileTime(h, nullptr, nullptr, &written));
    EXPECT_EQ(port::win32::FileTimeValue(written), port::win32::FileTimeValue(write));
    port::CloseHandle(h);
    EXPECT_EQ(port::CreateFileA(dir.Path("cache/none.bin").c_str(), port::GENERIC_READ, 0, nullptr, port::OPEN_EXISTING,
                                0, nullptr),
              port::INVALID_HANDLE_VALUE);
    EXPECT_EQ(
        port::CreateFileA(dir.Path("cache").c_str(), port::GENERIC_READ, 0, nullptr, port::OPEN_EXISTING, 0, nullptr),
        port::INVALID_HANDLE_VALUE); // a directory needs FILE_FLAG_BACKUP_SEMANTICS
    EXPECT_FALSE(port::GetFileTime(port::INVALID_HANDLE_VALUE, nullptr, nullptr, &written));
}

TEST(Win32File, CreateFileDispositions)
{
    FsTestDir dir;
    // Three bytes long, so the size after opening tells whether the contents were kept.
    dir.MakeFile("f.bin", "old");
    const std::string f = dir.Path("F.BIN");
    // The caller has to close a handle that this returns.
    auto open = [](const std::string& path, port::DWORD disposition) {
        return port::CreateFileA(path.c_str(), port::GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr);
    };
    // CREATE_NEW must fail although the case differs: F.BIN is the existing f.bin.
    EXPECT_EQ(open(f, port::CREATE_NEW), port::INVALID_HANDLE_VALUE);
    // OPEN_ALWAYS keeps the three bytes of an existing file, while TRUNCATE_EXISTING below leaves
    // none.
    port::HANDLE h = open(f, port::OPEN_ALWAYS);
    ASSERT_NE(h, port::INVALID_HANDLE_VALUE);
    EXPECT_EQ(port::GetFileSize(h, nullptr), 3u);
    port::CloseHandle(h);
    h = open(f, port::TRUNCATE_EXISTING);
    ASSERT_NE(h, port::INVALID_HANDLE_VALUE);
    EXPECT_EQ(port::GetFileSize(h, nullptr), 0u);
    port::CloseHandle(h);
    h = open(dir.Path("New.bin"), port::CREATE_ALWAYS);
    ASSERT_NE(h, port::INVALID_HANDLE_VALUE);
    port::CloseHandle(h);
    EXPECT_TRUE(dir.Has("New.bin"));
    // An unknown disposition must fail before anything is created on disk.
    EXPECT_EQ(open(dir.Path("other.bin"), 99), port::INVALID_HANDLE_VALUE);
    EXPECT_FALSE(dir.Has("other.bin"));
}

} // namespace
