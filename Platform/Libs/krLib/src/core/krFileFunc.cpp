/*
 * Splits and rewrites path strings, finds files through the current data-path list, queries,
 * dates, copies and lists them, and loads or saves whole text files. FindDataFile is the step
 * shared by the lookups: GetFileSize, GetFileDate, ListFiles and, when asked, Exists pass their
 * path through it first, while SetFileDate and CopyFile use the path exactly as given. No state is
 * kept here; results depend on the data-path list and the working directory at the time of the
 * call. The path splitters build their result in a local string and move it out last, so the
 * output may be the input string itself.
 */
#include "core/krFileFunc.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Port/fs/PortPath.h"
#include "Port/win32/Win32Date.h"
#include "Port/win32/Win32File.h"
#include "core/krDataPathList.h"
#include "core/krErrorRegistry.h"
#include "core/krFile.h"
#include "core/krWholeFile.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Returns -1 when there is no separator, which GetFileName relies on: -1 + 1 starts its range at 0
// and yields the whole path.
int FindLastSeparator(const krString& path)
{
    const char* text = path.GetText();
    for (int i = path.GetLength() - 1; i >= 0; --i)
        if (IsSeparator(text[i]))
            return i;
    return -1;
}

// Separators do not stop the scan, so in "a.b/c" the dot found is at index 1 and the extension
// comes out as "b/c".
int FindLast(const krString& path, char c)
{
    const char* text = path.GetText();
    for (int i = path.GetLength() - 1; i >= 0; --i)
        if (text[i] == c)
            return i;
    return -1;
}

// Folds only the ASCII letters, whatever the locale; accented bytes compare as they are.
char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The view borrows the string's buffer, so it must not outlive the string or a change to it.
std::string_view View(const krString& s) { return std::string_view(s.GetText(), static_cast<size_t>(s.GetLength())); }

// Sorts a list in case-insensitive order of its texts.
void SortNoCase(krStringList& list)
{
    // Texts that differ only in case compare equal, and std::sort leaves their relative order
    // unspecified.
    std::sort(list.begin(), list.end(),
              [](const krString& a, const krString& b) { return krString::StrCmpI(a.GetText(), b.GetText()) < 0; });
}

} // namespace

// ---------------------------------------------------------------------------
// Paths

void krFileFunc::GetDirectory(krString& out, const krString& path)
{
    // The separator itself is dropped: "a/b/c" gives "a/b", and "/c" gives an empty text rather
    // than "/".
    const int slash = FindLastSeparator(path);
    krString result;
    if (slash < 0)
        result.Assign(".");
    else
        result.AssignRange(path, 0, slash);
    out = std::move(result);
}

void krFileFunc::GetFileName(krString& out, const krString& path)
{
    // A path ending in a separator has an empty file name.
    const int slash = FindLastSeparator(path);
    krString result;
    result.AssignRange(path, slash + 1, path.GetLength());
    out = std::move(result);
}

void krFileFunc::RemoveExtension(krString& out, const krString& path)
{
    const int dot = FindLast(path, '.');
    krString result;
    result.AssignRange(path, 0, dot < 0 ? path.GetLength() : dot);
    out = std::move(result);
}

void krFileFunc::GetExtension(krString& out, const krString& path)
{
    const int dot = FindLast(path, '.');
    krString result;
    if (dot < 0)
        result.Assign("");
    else
        result.AssignRange(path, dot + 1, path.GetLength());
    out = std::move(result);
}

void krFileFunc::SetExtension(krString& path, const krString& extension)
{
    // An unallocated extension is passed on as null, which still leaves the trailing dot: "a.txt"
    // becomes "a.".
    SetExtension(path, extension.IsAllocated() ? extension.GetText() : nullptr);
}

void krFileFunc::SetExtension(krString& path, const char* extension)
{
    krString result;
    RemoveExtension(result, path);
    result.AppendText(".");
    if (extension)
        result.AppendText(extension);
    // The path is replaced last, so an extension pointing into the path's own text is still
    // readable when it is appended.
    path = std::move(result);
}

// ---------------------------------------------------------------------------
// Working directory

void krFileFunc::GetCurrentDir(krString& out)
{
    char buffer[512];
    const port::DWORD n = port::GetCurrentDirectoryA(sizeof(buffer), buffer);
    // On a buffer that is too small the call returns the size it needs, not a copied length, so a
    // count of 512 or more means there is no usable text.
    out.Assign(n > 0 && n < sizeof(buffer) ? buffer : "");
}

bool krFileFunc::SetCurrentDir(const krString& path) { return port::SetCurrentDirectoryA(path.GetText()) != 0; }

// ---------------------------------------------------------------------------
// Data files

void krFileFunc::FindDataFile(krString& out, const krString& path)
{
    // An existing path wins over every data path. Without a current list the loop runs zero times
    // and the path comes back unchanged, so a result does not prove that the file exists.
    if (!port::fs::Exists(View(path))) {
        const krDataPathList* paths = krDataPathList::GetCurrent();
        const int count = paths ? paths->Count() : 0;
        for (int i = 0; i < count; ++i) {
            krString candidate(paths->Get(i));
            candidate.AppendText("/");
            candidate.Append(path);
            if (port::fs::Exists(View(candidate))) {
                out = std::move(candidate);
                return;
            }
        }
    }
    if (&out != &path)
        out = path;
}

bool krFileFunc::Exists(const krString& path, bool useDataPaths)
{
    if (!useDataPaths)
        return port::fs::Exists(View(path));
    krString found;
    FindDataFile(found, path);
    // Tested again because FindDataFile hands back the original path when nothing was found.
    return port::fs::Exists(View(found));
}

std::int64_t krFileFunc::GetFileSize(const krString& path)
{
    krString found;
    FindDataFile(found, path);
    const std::int64_t size = port::fs::Size(View(found));
    // A missing file and an empty one both give 0; callers that must tell them apart need Exists.
    return size < 0 ? 0 : size;
}

krDate krFileFunc::GetFileDate(const krString& path)
{
    if (path.IsEmpty())
        return krDate();
    krString found;
    FindDataFile(found, path);
    // Only a file that can be opened for reading has a date.
    port::HANDLE file = port::CreateFileA(found.GetText(), port::GENERIC_READ, port::FILE_SHARE_READ, nullptr,
                                          port::OPEN_EXISTING, port::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == port::INVALID_HANDLE_VALUE)
        return krDate();
    port::FILETIME creation{}, access{}, write{};
    const bool got = port::GetFileTime(file, &creation, &access, &write) != 0;
    // Closed before the results are checked, so the early return below cannot leak the handle.
    port::CloseHandle(file);
    port::SYSTEMTIME utc{};
    if (!got || !port::FileTimeToSystemTime(&write, &utc))
        return krDate();
    return krDate(utc.wYear, utc.wMonth, utc.wDay, utc.wHour, utc.wMinute, utc.wSecond);
}

bool krFileFunc::SetFileDate(const krString& path, int year, int month, int day, int hour, int minute, int second,
                             int dayNumber)
{
    port::SYSTEMTIME utc{};
    utc.wYear = static_cast<port::WORD>(year);
    utc.wMonth = static_cast<port::WORD>(month);
    // Day 0 is 1999-12-31: (0 + 12) % 7 = 5, Friday with Sunday as 0. The remainder of a negative
    // day is at least -6, so adding 12 keeps the sum positive: day -1 gives 11 % 7 = 4, Thursday.
    utc.wDayOfWeek = static_cast<port::WORD>(((dayNumber % 7) + 12) % 7); // 1999-12-31 was a Friday
    utc.wDay = static_cast<port::WORD>(day);
    utc.wHour = static_cast<port::WORD>(hour);
    utc.wMinute = static_cast<port::WORD>(minute);
    utc.wSecond = static_cast<port::WORD>(second);
    utc.wMilliseconds = 0;
    port::FILETIME write{};
    // The year is tested as the int passed in, because the cast to WORD would have wrapped 67536
    // to 2000.
    if (year < 0 || year > 0xFFFF || !port::SystemTimeToFileTime(&utc, &write))
        return false;
    // OPEN_EXISTING keeps a missing file from being created just to be dated.
    port::HANDLE file = port::CreateFileA(path.GetText(), port::GENERIC_WRITE, port::FILE_SHARE_READ, nullptr,
                                          port::OPEN_EXISTING, port::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == port::INVALID_HANDLE_VALUE)
        return false;
    // Null creation and access times are kept as they are.
    const bool ok = port::SetFileTime(file, nullptr, nullptr, &write) != 0;
    port::CloseHandle(file);
    return ok;
}

bool krFileFunc::CopyFile(const krString& destination, const krString& source)
{
    if (port::CopyFileA(source.GetText(), destination.GetText(), port::FALSE))
        return true;
    krREPORT(krERR_WARNING, "echec de cp(%s,%s)\n", source.GetText(), destination.GetText());
    return false;
}

// ---------------------------------------------------------------------------
// Listing

bool krFileFunc::MatchPattern(const char* pattern, const char* name)
{
    if (!pattern || !name)
        return false;
    // A name without a dot is matched as if it ended with one.
    int length = 0;
    bool hasDot = false;
    for (; name[length]; ++length)
        hasDot = hasDot || name[length] == '.';
    // The implied dot is what lets "readme.*" match "readme", which is read as "readme.".
    const int end = hasDot ? length : length + 1;
    // Positions past the end read as '\0', so the loops below can step forward without leaving the
    // name.
    auto at = [&](int i) { return i < length ? name[i] : i < end ? '.' : '\0'; };

    int n = 0;
    const char* p = pattern;
    // One pass without backtracking. For "*.txt" and "a.txt" the star takes 'a', the name's dot
    // carries the pattern past its own dot, and "txt" is compared letter by letter.
    for (;;) {
        const char c = at(n);
        // A star left over may stand for nothing, so "a.*" accepts "a.".
        if (c == '\0')
            return *p == '\0' || *p == '*';
        // A star never crosses a dot: "*" alone accepts "readme", but for "a.txt" the pattern is
        // used up at the dot and the following 't' fails.
        if (c == '.') {
            // The pattern moves on past its next '.'.
            while (*p && *p != '.')
                ++p;
            if (*p == '.')
                ++p;
            ++n;
            continue;
        }
        if (*p == '*') {
            ++n; // the star takes this character and stays
        } else if (*p == '.') {
            while (at(n) != '\0' && at(n) != '.')
                ++n;
            ++p;
        } else if (*p == '?') {
            ++n;
            ++p;
        } else {
            if (ToLower(*p) != ToLower(c))
                return false; // the pattern's end included
            ++n;
            ++p;
        }
    }
}

void krFileFunc::ListFiles(krStringList& list, const krString& directory, const krString& pattern)
{
    // Emptied before the directory is read, so a directory that cannot be listed leaves an empty
    // list.
    list.clear();
    std::vector<port::fs::DirEntry> entries;
    // Everything is requested with "*" and filtered below, so MatchPattern alone decides which
    // names match.
    if (!port::fs::List(View(directory), "*", &entries))
        return;

    krStringList files;
    krStringList directories;
    for (const port::fs::DirEntry& entry : entries) {
        if (entry.name == "." || entry.name == ".." || !MatchPattern(pattern.GetText(), entry.name.c_str()))
            continue;
        krString listed;
        listed.Assign(directory.GetText());
        listed.AppendText("/");
        listed.AppendText(entry.name.c_str());
        // The kind comes from the listed path as the data paths resolve it;
        // an entry that cannot be queried counts as a file.
        krString found;
        FindDataFile(found, listed);
        if (port::fs::IsDirectory(View(found)))
            directories.push_back(std::move(listed));
        else
            files.push_back(std::move(listed));
    }
    SortNoCase(files);
    SortNoCase(directories);
    list = std::move(files);
    for (krString& d : directories)
        list.push_back(std::move(d));
}

// ---------------------------------------------------------------------------
// Text files

bool LoadTxtFile(krString& text, const char* path)
{
    // The path must not point into this text, whose buffer is released here before the path is
    // used.
    text.Clear();
    // The text's room holds the file and its terminator.
    std::size_t size = 0;
    // The loader calls the lambda with the byte count and gets the text's own buffer to fill, so
    // no second copy is made. A failed reservation returns null.
    const krWholeFileResult result = krLoadWholeFile(
        path, krMAX_WHOLE_FILE_BYTES,
        [](void* buffer, std::size_t n) -> void* {
            krString& room = *static_cast<krString*>(buffer);
            return room.Reserve(static_cast<int>(n) + 1) ? room.GetBuffer() : nullptr;
        },
        &text, size);
    if (result != krWHOLE_FILE_LOADED) {
        // Drops whatever room was reserved before the failure, so the caller never sees partial
        // contents.
        text.Clear();
        return false;
    }
    // Read as text: each CR LF pair is one LF (a lone CR stays).
    char* chars = text.GetBuffer();
    // Compacts in place; kept never passes i, so no unread character is overwritten. "a\r\nb"
    // shrinks from 4 characters to 3, and a CR as the last byte stays.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (chars[i] == '\r' && i + 1 < size && chars[i + 1] == '\n')
            continue;
        chars[kept++] = chars[i];
    }
    text.SetLength(static_cast<int>(kept));
    return true;
}

bool LoadTxtFile(krString& text, const krString& path) { return LoadTxtFile(text, path.GetText()); }

bool SaveTxtFile(const krString& text, const char* path)
{
    // A null path is refused without a report, and errno is left alone.
    if (!path)
        return false;
    // The text as a text-mode file holds it (every LF written as CR LF),
    // written whole through a temporary file: a full disk or a failing flush
    // leaves the previous file as it was.
    std::string bytes;
    const int length = text.GetLength();
    // Room for one line feed in 16 characters, 1700 bytes for 1600; a text with more of them only
    // makes the string grow.
    bytes.reserve(static_cast<std::size_t>(length) + static_cast<std::size_t>(length) / 16);
    for (int i = 0; i < length; ++i) {
        const char c = text.GetText()[i];
        // A CR already before the LF is kept, so "\r\n" is written as "\r\r\n", which LoadTxtFile
        // reads back as "\r\n".
        if (c == '\n')
            bytes.push_back('\r');
        bytes.push_back(c);
    }
    if (!port::fs::WriteWhole(path, bytes.data(), bytes.size())) {
        // Saved at once because reporting may change errno, then restored for the caller.
        const int error = errno;
        krREPORT(krERR_FILE_WRITE, "could not write %s: %s", path, std::strerror(error));
        errno = error;
        return false;
    }
    return true;
}

bool SaveTxtFile(const krString& text, const krString& path) { return SaveTxtFile(text, path.GetText()); }
