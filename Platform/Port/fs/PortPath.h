// Windows file-name rules on a case-sensitive POSIX file system.
//
// Every path the program hands to the file system goes through Resolve:
// - '\' and '/' both separate directories; repeated separators collapse and a
//   trailing separator is dropped;
// - each component is looked up as spelled first; when no entry has exactly
//   that name, the directory is searched for a case-insensitive (ASCII) match,
//   and when several entries match, the smallest name in byte order wins, so
//   the choice does not depend on the order of the directory;
// - from the first component that matches nothing on, the rest of the path is
//   kept as given: a new file created through the result lands in the existing
//   directories, spelled as they are on disk, under the name it was given.
//
// Wildcards follow FindFirstFile's rules, without case: '*' takes any run of
// characters, '?' any one character (or none at the end of the name or before
// a '.'), "*." lists the names without a dot, "*.*" lists everything.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace port::fs {

// The path as the file system knows it (see above). An empty path stays empty.
std::string Resolve(std::string_view path);

// Splits a path into its directory (everything before the last separator; ""
// when there is none) and its last component.
void SplitPath(std::string_view path, std::string_view* directory, std::string_view* name);

// Case-insensitive comparison of two names (ASCII letters only, as the data
// tree's names are ASCII); the order used for listings is the upper-case
// order, as NTFS keeps its directories, with byte order breaking ties.
bool NamesEqualNoCase(std::string_view a, std::string_view b);
int CompareNamesForListing(std::string_view a, std::string_view b);

// FindFirstFile's wildcard match of one name against one pattern, without case.
bool MatchWildcard(std::string_view pattern, std::string_view name);

struct FileInfo {
    bool isDirectory = false;
    bool isReadOnly = false; // the owner cannot write it
    std::int64_t size = 0;   // 0 for a directory
    timespec lastWrite{};
    timespec lastAccess{};
    timespec creation{}; // birth time where the file system keeps one, else the last write
};

struct DirEntry {
    std::string name; // as spelled on disk
    FileInfo info;
};

// Queries through the resolver. Stat follows symbolic links.
bool Stat(std::string_view path, FileInfo* info);
bool StatDescriptor(int fd, FileInfo* info); // an open file, no path involved
bool Exists(std::string_view path);
bool IsDirectory(std::string_view path);
// Whether the path names a regular file (after links). Files a program keeps
// (saves) are opened only when they are: opening a FIFO for reading waits for
// a writer forever, and a device or directory is no file to parse.
bool IsRegularFile(std::string_view path);
std::int64_t Size(std::string_view path); // -1 when the path is missing or a directory

// File operations through the resolver; true on success, errno set otherwise.
bool Delete(std::string_view path);        // files only, as DeleteFile
bool MakeDirectory(std::string_view path); // fails when it exists
bool RemoveDirectory(std::string_view path);
// Renames a file or directory. With replace false an existing target fails
// (as MoveFile); with replace true an existing file is replaced atomically.
// A file moved to another file system is copied then deleted.
bool Rename(std::string_view from, std::string_view to, bool replace);
// Copies a regular file: the copy is written to a temporary file beside the
// target, flushed to the disk and renamed over it, so a failed copy never
// leaves a half target.
// The copy keeps the source's last-write time and permissions (as CopyFile).
// With failIfExists an existing target fails; copying a file onto itself fails.
bool Copy(std::string_view from, std::string_view to, bool failIfExists);

// Replaces a file's contents with the given bytes so that the old file
// survives anything that stops the write half-way: the bytes go to a
// temporary file beside the target, are flushed to the disk, and only then is
// the temporary renamed over the target. False (errno set) when any step
// failed; the target is then as it was and no temporary is left behind.
bool WriteWhole(std::string_view path, const void* data, std::size_t size);

// What names a temporary file of WriteWhole and Copy, between the target's
// name and mkstemp's six characters: ".<name>.tavo-temp-XXXXXX".
constexpr const char* kTemporaryMarker = ".tavo-temp-";

// Removes from the directory the temporary files of WriteWhole and Copy that
// a process killed between writing and renaming one left behind (regular
// files named as above; a player's own hidden files stay); the number
// removed. Run at start, before anything writes there. A temporary another
// running copy of the program is writing stays: WriteWhole and Copy hold
// their temporary locked (flock) until it is renamed, and only one that can
// be locked at once is removed. Where the file system has no locks, only a
// temporary last written kTemporaryStaleSeconds ago or earlier goes.
int RemoveWriteTemporaries(std::string_view directory);
constexpr long kTemporaryStaleSeconds = 3600;

// The steps of WriteWhole and Copy, in order, as a fault hook sees them.
enum class WriteStep { CreateTemporary, Write, Flush, Close, Rename };
// A hook that makes a step of WriteWhole or Copy fail as if the disk had refused it
// (or the process had died there): answering true fails the step, with the
// errno the hook set (ENOSPC for a full disk...) or EIO when it set none. Tests
// install one to check that an interrupted write leaves the old file; null
// removes it.
using WriteFaultHook = bool (*)(WriteStep step, void* user);
void SetWriteFaultHook(WriteFaultHook hook, void* user);

// Lists the entries of a directory whose names match the wildcard pattern,
// "." and ".." left out, sorted as CompareNamesForListing. False (and an empty
// list) when the directory cannot be read.
bool List(std::string_view directory, std::string_view pattern, std::vector<DirEntry>* entries);

} // namespace port::fs
