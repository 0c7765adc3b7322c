/*
 * Checks path lookup without regard to case, wildcard listing, file operations and whole-file
 * writes against real files in a temporary directory. Each test builds its files through
 * FsTestDir, which uses exact spellings, then calls port::fs with other spellings and reads the
 * result back through FsTestDir, so the lookup under test never confirms itself. The write tests
 * step into WriteWhole through a fault hook that is shared by the whole process and has to be
 * cleared after use. Several tests need a file system that tells upper from lower case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Port/fs/FsTestDir.h"
#include "Port/fs/PortFile.h"
#include "Port/fs/PortPath.h"

namespace {

// Keeps the order of the listing, so comparing the result checks sorting as well as content.
std::vector<std::string> Names(const std::vector<port::fs::DirEntry>& entries)
{
    std::vector<std::string> names;
    for (const auto& e : entries)
        names.push_back(e.name);
    return names;
}

// Backslashes become '/', runs of separators shrink to one and a trailing one is dropped. "." and
// ".." stay in the path as given instead of being folded away, and an empty path stays empty.
TEST(PortPath, ResolveFindsEachComponentWithoutCase)
{
    FsTestDir dir;
    dir.MakeFile("data/design/x.txt", "x");
    const std::string& r = dir.Root();
    struct Case {
        std::string given, expected;
    } cases[] = {
        {r + "/DATA\\Design\\X.txt", r + "/data/design/x.txt"},
        {r + "\\data\\design\\x.txt", r + "/data/design/x.txt"},
        {r + "//Data///DESIGN/", r + "/data/design"},
        {r + "/Data/design/../DESIGN/X.TXT", r + "/data/design/../design/x.txt"},
        {r + "/./DATA/./design/x.txt", r + "/./data/./design/x.txt"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(port::fs::Resolve(c.given), c.expected) << c.given;
}

// The three files differ only in case. "level.TXT" equals none of them, and "LEVEL.TXT" is the
// smallest because upper-case letters sort before lower-case ones byte by byte.
TEST(PortPath, ResolvePrefersTheExactNameThenTheSmallestMatch)
{
    FsTestDir dir;
    dir.MakeFile("maps/level.txt", "lower");
    dir.MakeFile("maps/Level.txt", "mixed");
    dir.MakeFile("maps/LEVEL.TXT", "upper");
    EXPECT_EQ(port::fs::Resolve(dir.Path("maps/level.txt")), dir.Path("maps/level.txt"));
    EXPECT_EQ(port::fs::Resolve(dir.Path("maps/Level.txt")), dir.Path("maps/Level.txt"));
    // No exact entry: whatever order the directory holds them in, the smallest name wins.
    EXPECT_EQ(port::fs::Resolve(dir.Path("MAPS/level.TXT")), dir.Path("maps/LEVEL.TXT"));
}

// Components are matched until one does not exist; from there on the caller's spelling is kept. In
// "Data\NewDir\Sub\f.TXT" only "Data" is found, so only that part changes.
TEST(PortPath, NewFilesKeepTheExistingDirectoriesAndTheGivenName)
{
    FsTestDir dir;
    dir.MakeFile("data/design/x.txt", "x");
    EXPECT_EQ(port::fs::Resolve(dir.Path("DATA\\DESIGN\\New.Txt")), dir.Path("data/design/New.Txt"));
    EXPECT_EQ(port::fs::Resolve(dir.Path("Data\\NewDir\\Sub\\f.TXT")), dir.Path("data/NewDir/Sub/f.TXT"));

    // Open has to apply the same rule, or the file would land in a second directory or fail to
    // open.
    std::FILE* f = port::fs::Open(dir.Path("DATA\\Design\\Saved.DAT"), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("abc", f);
    std::fclose(f);
    EXPECT_EQ(dir.Read("data/design/Saved.DAT"), "abc");

    EXPECT_TRUE(port::fs::MakeDirectory(dir.Path("DATA\\Saves")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path("data/Saves")));
    EXPECT_FALSE(port::fs::MakeDirectory(dir.Path("data\\SAVES"))); // exists already, in another case
    EXPECT_EQ(errno, EEXIST);
}

// The whole name has to be used up: "a?" takes "a" because '?' may match nothing at the end, but
// not "abc", where "c" is left over. "*.*" also takes names without a dot, "*." takes only those,
// and an empty pattern does not match a non-empty name.
TEST(PortPath, WildcardsFollowFindFirstFileWithoutCase)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.ini", "Start.INI", true},
        {"*.INI", "start.ini", true},
        {"*.ini", "start.ini.bak", false},
        {"*.sav", "my.game.sav", true},
        {"*.sav", "save", false},
        {"*", "noext", true},
        {"*", "a.b.c", true},
        {"*.*", "noext", true},
        {"*.*", "a.b.c", true},
        {"*.", "noext", true},
        {"*.", "a.txt", false},
        {"?.txt", "a.txt", true},
        {"?.txt", "ab.txt", false},
        {"??.txt", "a.txt", true}, // '?' takes nothing before a dot
        {"a?", "a", true},
        {"a?", "abc", false},
        {"level??.dat", "LEVEL01.DAT", true},
        {"x*y", "xabcy", true},
        {"x*y", "xabc", false},
        {"exact.txt", "EXACT.TXT", true},
        {"exact.txt", "exact.tx", false},
        {"", "anything", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(port::fs::MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST(PortPath, ListingMatchesWithoutCaseInNameOrder)
{
    FsTestDir dir;
    dir.MakeFile("Config/b.ini", "bb");
    dir.MakeFile("Config/A.INI", "a");
    dir.MakeFile("Config/my.game.ini", "");
    dir.MakeFile("Config/c.txt", "");
    dir.MakeFile("Config/_under.ini", "");
    dir.MakeDir("Config/Sub.ini");

    std::vector<port::fs::DirEntry> entries;
    // The pattern applies to directories too, which is why Sub.ini is in the result.
    ASSERT_TRUE(port::fs::List(dir.Path("CONFIG"), "*.INI", &entries));
    // Upper-case order, as NTFS lists: '_' comes after the letters.
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"A.INI", "b.ini", "my.game.ini", "Sub.ini", "_under.ini"}));
    // The indexes follow the sorted order just checked: 1 is b.ini with its two bytes, 3 is the
    // directory Sub.ini.
    EXPECT_EQ(entries[1].info.size, 2);
    EXPECT_FALSE(entries[1].info.isDirectory);
    EXPECT_TRUE(entries[3].info.isDirectory);

    // The vector still holds the five entries from before; a count of 6 shows that List replaces
    // the contents instead of appending.
    ASSERT_TRUE(port::fs::List(dir.Path("config"), "*", &entries));
    EXPECT_EQ(entries.size(), 6u); // "." and ".." are not listed

    // A failed listing empties the vector as well, so a caller cannot mistake old entries for new
    // ones.
    EXPECT_FALSE(port::fs::List(dir.Path("missing"), "*", &entries));
    EXPECT_TRUE(entries.empty());
}

// The steps build on each other: each one uses the files the earlier ones left, so their order
// matters.
TEST(PortPath, FileOperationsGoThroughTheResolver)
{
    FsTestDir dir;
    dir.MakeFile("data/a.txt", "hello");
    dir.MakeDir("data/Sub");
    const std::string& r = dir.Root();

    EXPECT_TRUE(port::fs::Exists(r + "/DATA/A.TXT"));
    EXPECT_FALSE(port::fs::Exists(r + "/data/none.txt"));
    EXPECT_TRUE(port::fs::IsDirectory(r + "/Data\\sub"));
    EXPECT_EQ(port::fs::Size(r + "/Data\\A.txt"), 5);
    EXPECT_EQ(port::fs::Size(r + "/Data\\none.txt"), -1);
    // A directory has no size here and gives -1, the same as a missing file.
    EXPECT_EQ(port::fs::Size(r + "/Data\\SUB"), -1);

    // Copy: keeps the last-write time, refuses an existing target on request.
    struct stat st {};
    // Sets access and modification time to a fixed moment in the past, so a copy stamped with the
    // current time would be noticed.
    timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.Path("data/a.txt").c_str(), old, 0), 0);
    EXPECT_TRUE(port::fs::Copy(r + "/DATA/A.TXT", r + "/Data/Copy.TXT", false));
    EXPECT_EQ(dir.Read("data/Copy.TXT"), "hello");
    ASSERT_EQ(stat(dir.Path("data/Copy.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    dir.MakeFile("data/b.txt", "other");
    // The existing b.txt counts as the target although the given name is in upper case. The copy
    // after it, with the flag false, replaces the content and keeps the name on disk.
    EXPECT_FALSE(port::fs::Copy(r + "/data/a.txt", r + "/DATA/B.TXT", true));
    EXPECT_EQ(dir.Read("data/b.txt"), "other");
    EXPECT_TRUE(port::fs::Copy(r + "/data/a.txt", r + "/DATA/B.TXT", false));
    EXPECT_EQ(dir.Read("data/b.txt"), "hello");
    EXPECT_FALSE(port::fs::Copy(r + "/data/a.txt", r + "/DATA/A.txt", false)); // onto itself
    // Both names resolve to one file, so emptying the target before reading the source would lose
    // the data.
    EXPECT_EQ(dir.Read("data/a.txt"), "hello");
    EXPECT_FALSE(port::fs::Copy(r + "/data/missing.txt", r + "/data/c.txt", false));
    // A copy whose source is missing must not leave an empty target behind.
    EXPECT_FALSE(dir.Has("data/c.txt"));
    std::vector<port::fs::DirEntry> entries;
    ASSERT_TRUE(port::fs::List(r + "/data", "*", &entries));
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"a.txt", "b.txt", "Copy.TXT", "Sub"})); // no temporaries left

    // Rename: without replace an existing target fails, with replace it is replaced.
    EXPECT_FALSE(port::fs::Rename(r + "/data/a.txt", r + "/DATA/b.TXT", false));
    EXPECT_EQ(errno, EEXIST);
    // New content, because after the copies above a.txt and b.txt both hold "hello" and the rename
    // could not be told apart.
    dir.MakeFile("data/b.txt", "bee");
    EXPECT_TRUE(port::fs::Rename(r + "/data/B.txt", r + "/DATA/copy.txt", true));
    // The replaced target keeps its spelling on disk, Copy.TXT, not the one passed in.
    EXPECT_EQ(dir.Read("data/Copy.TXT"), "bee");
    EXPECT_FALSE(dir.Has("data/b.txt"));
    EXPECT_TRUE(port::fs::Rename(r + "/data/copy.txt", r + "/DATA/Sub/moved.txt", false));
    EXPECT_EQ(dir.Read("data/Sub/moved.txt"), "bee");
    // A change of case only renames the file to the new spelling.
    EXPECT_TRUE(port::fs::Rename(r + "/data/Sub/moved.txt", r + "/data/Sub/MOVED.txt", false));
    EXPECT_EQ(dir.Read("data/Sub/MOVED.txt"), "bee");
    // Has looks for the exact spelling without the resolver, so this shows that the name on disk
    // really changed.
    EXPECT_FALSE(dir.Has("data/Sub/moved.txt"));

    // Delete: files only.
    EXPECT_FALSE(port::fs::Delete(r + "/DATA/SUB"));
    EXPECT_TRUE(port::fs::Delete(r + "/DATA/SUB/moved.TXT"));
    EXPECT_FALSE(dir.Has("data/Sub/MOVED.txt"));
    // Deleting a file that is already gone is reported as a failure.
    EXPECT_FALSE(port::fs::Delete(r + "/DATA/SUB/moved.TXT"));
    // Sub is empty by now, since its only file was deleted just above.
    EXPECT_TRUE(port::fs::RemoveDirectory(r + "/DATA/SUB"));
    EXPECT_FALSE(dir.Has("data/Sub"));
}

} // namespace

namespace {
// Travels through the hook's untyped user pointer and names the one step that is to fail.
struct FaultAt {
    port::fs::WriteStep step;
};
// Returning true makes WriteWhole treat that step as failed; the other steps run normally.
bool FailStep(port::fs::WriteStep step, void* user) { return step == static_cast<FaultAt*>(user)->step; }
} // namespace

// Fails each step of a whole write in turn. The old content has to survive every time, which works
// because the new bytes go to a temporary that takes the target's name only at the end.
TEST(PortPath, WholeWriteReplacesTheFileOrLeavesItAsItWas)
{
    FsTestDir dir;
    dir.MakeFile("Save/slot.sav", "old bytes");
    const std::string target = dir.Path("save/SLOT.sav"); // found without case
    const std::string fresh = "new bytes, longer than the old";

    for (port::fs::WriteStep step :
         {port::fs::WriteStep::CreateTemporary, port::fs::WriteStep::Write, port::fs::WriteStep::Flush,
          port::fs::WriteStep::Close, port::fs::WriteStep::Rename}) {
        FaultAt fault{step};
        // The hook keeps a pointer to the local fault, so it is cleared before this pass of the
        // loop ends. The checks up to then are EXPECTs, which do not leave the loop early.
        port::fs::SetWriteFaultHook(&FailStep, &fault);
        EXPECT_FALSE(port::fs::WriteWhole(target, fresh.data(), fresh.size())) << static_cast<int>(step);
        port::fs::SetWriteFaultHook(nullptr, nullptr);
        EXPECT_EQ(dir.Read("Save/slot.sav"), "old bytes") << static_cast<int>(step);
        // No temporary is left beside the file.
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator(dir.Path("Save")), std::filesystem::directory_iterator()),
            1)
            << static_cast<int>(step);
    }

    ASSERT_TRUE(port::fs::WriteWhole(target, fresh.data(), fresh.size()));
    // Found as Save/slot.sav although the target was spelled save/SLOT.sav: the write keeps the
    // existing names.
    EXPECT_EQ(dir.Read("Save/slot.sav"), fresh);
    // A null pointer is accepted with a size of 0 and yields an empty file.
    ASSERT_TRUE(port::fs::WriteWhole(dir.Path("Save/empty.sav"), nullptr, 0));
    EXPECT_EQ(dir.Read("Save/empty.sav"), "");
    // Missing folders are not created for the write; it fails instead.
    EXPECT_FALSE(port::fs::WriteWhole(dir.Path("missing/folder/x.sav"), "x", 1));
}

// A write killed between writing and renaming leaves its temporary: those
// the program names as its own are removed at start, and nothing else (the
// saves, a player's hidden files of the same shape, folders, FIFOs).
TEST(PortPath, StaleWriteTemporariesAreRemovedAndNothingElse)
{
    FsTestDir dir;
    dir.MakeFile("save/slot001.sav", "save");
    // The name WriteWhole gives its temporary, seen just before the rename.
    static std::string s_Temporary;
    // Static, like the string above it, because a lambda passed as a plain function pointer cannot
    // capture locals.
    static std::string s_Folder;
    s_Folder = dir.Path("save");
    port::fs::SetWriteFaultHook(
        [](port::fs::WriteStep step, void*) {
            // At this step the temporary is complete but not yet renamed, so it can be seen in the
            // folder. The rfind with position 0 is a prefix test.
            if (step == port::fs::WriteStep::Rename)
                for (const auto& entry : std::filesystem::directory_iterator(s_Folder))
                    if (entry.path().filename().string().rfind(".slot001.sav", 0) == 0)
                        s_Temporary = entry.path().filename().string();
            // Never asks for a failure: the hook only watches and the write goes through.
            return false;
        },
        nullptr);
    const bool written = port::fs::WriteWhole(dir.Path("save/slot001.sav"), "save", 4);
    port::fs::SetWriteFaultHook(nullptr, nullptr);
    ASSERT_TRUE(written);
    ASSERT_FALSE(s_Temporary.empty());
    // The successful write renamed its temporary away, so one is put back under the same name to
    // stand for a write that was killed.
    dir.MakeFile("save/" + s_Temporary, "half");
    const std::string marker = port::fs::kTemporaryMarker;
    dir.MakeFile("save/.tavo.dat" + marker + "Zz0000", "half");
    dir.MakeFile("save/.hidden", "keep");
    dir.MakeFile("save/.notes.txt.aB3dE9", "keep"); // a player's own, shaped like mkstemp's
    // From here on each name or entry breaks one condition: seven characters after the marker
    // instead of six, a character that is not a letter or digit, then a folder and a FIFO whose
    // names fit but which are not regular files.
    dir.MakeFile("save/.slot002.sav" + marker + "toolong", "keep");
    dir.MakeFile("save/.slot003.sav" + marker + "ab-def", "keep");
    std::filesystem::create_directories(dir.Path("save/.folder.sav" + marker + "abcdef"));
    ASSERT_EQ(mkfifo(dir.Path("save/.fifo.sav" + marker + "abcdef").c_str(), 0644), 0);

    // The two are the recreated temporary and the .tavo.dat one.
    EXPECT_EQ(port::fs::RemoveWriteTemporaries(dir.Path("save")), 2);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path("save")))
        left.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before comparing.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".fifo.sav" + marker + "abcdef", ".folder.sav" + marker + "abcdef",
                                              ".hidden", ".notes.txt.aB3dE9", ".slot002.sav" + marker + "toolong",
                                              ".slot003.sav" + marker + "ab-def", "slot001.sav"}));
    // A missing folder counts as nothing to remove.
    EXPECT_EQ(port::fs::RemoveWriteTemporaries(dir.Path("missing")), 0);
}

// A second copy of the program starting while the first writes a save must
// leave the first one's temporary alone: the write holds it locked until the
// rename, and so does any other process holding it locked; once nobody holds
// it, it is a leftover like any other.
TEST(PortPath, TemporariesBeingWrittenSurviveAnotherCopysStart)
{
    FsTestDir dir;
    dir.MakeFile("save/auto.sav", "old");
    struct Seen {
        std::string folder;
        // -1 means the hook never reached the check, which keeps it distinct from a real result of
        // 0.
        int removedMidWrite = -1;
        int lockedElsewhere = -1;
    };
    static Seen s_Seen;
    // Restores both results to -1 and sets the folder before the hook can run.
    s_Seen = Seen{dir.Path("save")};
    port::fs::SetWriteFaultHook(
        [](port::fs::WriteStep step, void*) {
            if (step != port::fs::WriteStep::Rename)
                return false;
            // The other copy's start, between the flushed write and the rename.
            s_Seen.removedMidWrite = port::fs::RemoveWriteTemporaries(s_Seen.folder);
            for (const auto& entry : std::filesystem::directory_iterator(s_Seen.folder)) {
                if (entry.path().filename().string().rfind(".auto.sav", 0) != 0)
                    continue;
                // A separate open gets its own open file description, so flock conflicts with the
                // writer's lock even inside the same process.
                const int fd = open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
                // LOCK_NB is essential: the lock's holder is waiting for this hook to return, so a
                // blocking call would never finish. Only EWOULDBLOCK counts as locked; other
                // errors give 0.
                s_Seen.lockedElsewhere = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 1 : 0;
                // Also drops the lock if it was obtained after all.
                close(fd);
            }
            return false;
        },
        nullptr);
    const bool written = port::fs::WriteWhole(dir.Path("save/auto.sav"), "new", 3);
    port::fs::SetWriteFaultHook(nullptr, nullptr);
    EXPECT_TRUE(written) << std::strerror(errno);
    EXPECT_EQ(s_Seen.removedMidWrite, 0);
    EXPECT_EQ(s_Seen.lockedElsewhere, 1);
    // The cleanup in the middle of the write must not have disturbed it: the rename still found
    // its temporary.
    EXPECT_EQ(dir.Read("save/auto.sav"), "new");

    // A temporary another process holds locked (its descriptor here) stays
    // until the lock goes.
    const std::string temporary = "save/.slot001.sav" + std::string(port::fs::kTemporaryMarker) + "Ab12Cd";
    // The name has the full shape of a leftover, with six letters and digits after the marker, so
    // only the lock can protect it.
    dir.MakeFile(temporary, "half");
    const int holder = open(dir.Path(temporary).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    EXPECT_EQ(port::fs::RemoveWriteTemporaries(dir.Path("save")), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.Path(temporary)));
    // Closing the only descriptor of that open releases the flock, as the end of a process would.
    // The same file then counts as a leftover and is removed.
    close(holder);
    EXPECT_EQ(port::fs::RemoveWriteTemporaries(dir.Path("save")), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.Path(temporary)));
}
