#include "Port/fs/PortPath.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace port::fs {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
unsigned char UpperAscii(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Splits on both separators, dropping empty components.
void SplitComponents(std::string_view path, std::vector<std::string_view>* out)
{
    std::size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && IsSeparator(path[i]))
            ++i;
        std::size_t start = i;
        while (i < path.size() && !IsSeparator(path[i]))
            ++i;
        if (i > start)
            out->push_back(path.substr(start, i - start));
    }
}

void Append(std::string* out, std::string_view component)
{
    if (!out->empty() && out->back() != '/')
        out->push_back('/');
    out->append(component);
}

// Finds the entry of the directory equal to name without case; when several
// match, the smallest in byte order. False when none matches or the directory
// cannot be read.
bool FindNoCase(const std::string& directory, std::string_view name, std::string* match)
{
    DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        std::string_view entryName(entry->d_name);
        if (entryName == "." || entryName == "..")
            continue;
        if (!NamesEqualNoCase(entryName, name))
            continue;
        if (!found || entryName < std::string_view(*match)) {
            match->assign(entryName);
            found = true;
        }
    }
    closedir(dir);
    return found;
}

timespec ToTimespec(const statx_timestamp& t)
{
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(t.tv_sec);
    ts.tv_nsec = static_cast<long>(t.tv_nsec);
    return ts;
}

bool StatAt(int dirFd, const char* path, int flags, FileInfo* info)
{
    struct statx sx {};
    if (statx(dirFd, path, flags, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return false;
    if (info) {
        info->isDirectory = S_ISDIR(sx.stx_mode);
        info->isReadOnly = (sx.stx_mode & S_IWUSR) == 0;
        info->size = info->isDirectory ? 0 : static_cast<std::int64_t>(sx.stx_size);
        info->lastWrite = ToTimespec(sx.stx_mtime);
        info->lastAccess = ToTimespec(sx.stx_atime);
        info->creation = (sx.stx_mask & STATX_BTIME) ? ToTimespec(sx.stx_btime) : info->lastWrite;
    }
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Renames without replacing an existing target. Where the file system cannot
// say so atomically, a check before the rename does.
bool RenameNoReplace(const char* from, const char* to)
{
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat st {};
    if (lstat(to, &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(from, to) == 0;
}

// mkstemp's pattern of a temporary file beside the target: hidden, named
// after the target and marked as this program's own.
std::string TemporaryPattern(std::string_view directory, std::string_view name)
{
    std::string temporary(directory);
    Append(&temporary, ".");
    temporary.append(name);
    temporary.append(kTemporaryMarker);
    temporary.append("XXXXXX");
    return temporary;
}

// Creates the temporary of a write from mkstemp's pattern (the name is filled
// in) and locks it for as long as the write runs: another copy of the program
// starting meanwhile removes only the temporaries nobody holds locked
// (RemoveWriteTemporaries). The lock sits on a second descriptor of the same
// open file (*lockFd), which the writer closes only after the rename, so
// closing the written descriptor to learn its errors keeps the lock. A remover
// that took the lock between mkstemp and flock has unlinked the file by the
// time the lock is ours: that name is given up and another one made.
int CreateLockedTemporary(std::string* pattern, int* lockFd)
{
    const std::string model = *pattern;
    for (int attempt = 0; attempt < 8; ++attempt) {
        *pattern = model;
        const int fd = mkostemp(pattern->data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        int err = 0;
        while (flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                err = errno;
                break;
            }
        }
        struct stat st {};
        if (err == 0 && fstat(fd, &st) == 0 && st.st_nlink == 0) {
            close(fd); // removed under us before the lock was ours
            continue;
        }
        // A file system without locks still writes; the age rule of the
        // remover protects such a temporary instead.
        *lockFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (*lockFd < 0) {
            err = errno;
            unlink(pattern->c_str());
            close(fd);
            errno = err;
            return -1;
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
}

void ReleaseTemporaryLock(int lockFd)
{
    if (lockFd >= 0)
        close(lockFd);
}

bool Faulted(WriteStep step);

bool CopyResolved(const std::string& src, const std::string& dst, bool failIfExists)
{
    int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat srcStat {};
    int statErr = fstat(in, &srcStat) != 0 ? errno : 0;
    if (statErr != 0 || !S_ISREG(srcStat.st_mode)) {
        int err = statErr != 0 ? statErr : (S_ISDIR(srcStat.st_mode) ? EISDIR : EINVAL);
        close(in);
        errno = err;
        return false;
    }
    struct stat dstStat {};
    if (stat(dst.c_str(), &dstStat) == 0) {
        int err = 0;
        if (failIfExists)
            err = EEXIST;
        else if (S_ISDIR(dstStat.st_mode))
            err = EISDIR;
        else if (SameFile(srcStat, dstStat))
            err = EBUSY; // Windows refuses to copy a file onto itself
        if (err) {
            close(in);
            errno = err;
            return false;
        }
    }

    std::string_view dstDir, dstName;
    SplitPath(dst, &dstDir, &dstName);
    std::string temp = TemporaryPattern(dstDir, dstName);
    int lockFd = -1;
    int out = Faulted(WriteStep::CreateTemporary) ? -1 : CreateLockedTemporary(&temp, &lockFd);
    if (out < 0) {
        int err = errno;
        close(in);
        errno = err;
        return false;
    }

    bool ok = !Faulted(WriteStep::Write);
    char buffer[16384];
    while (ok) {
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (!WriteAll(out, buffer, static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
    }
    if (ok) {
        fchmod(out, srcStat.st_mode & 07777);
        timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_NOW;
        times[1] = srcStat.st_mtim; // the copy keeps the source's last-write time
        futimens(out, times);
    }
    // On the disk before it replaces the target, as a whole write.
    ok = ok && !Faulted(WriteStep::Flush) && fsync(out) == 0;
    int err = errno;
    if (ok && Faulted(WriteStep::Close)) {
        ok = false;
        err = errno;
    }
    if (close(out) != 0 && ok) {
        ok = false;
        err = errno;
    }
    close(in);
    if (ok && (Faulted(WriteStep::Rename) ||
               !(failIfExists ? RenameNoReplace(temp.c_str(), dst.c_str()) : rename(temp.c_str(), dst.c_str()) == 0))) {
        ok = false;
        err = errno;
    }
    if (!ok)
        unlink(temp.c_str());
    ReleaseTemporaryLock(lockFd);
    if (!ok)
        errno = err;
    return ok;
}

} // namespace

std::string Resolve(std::string_view path)
{
    if (path.empty())
        return {};
    const bool absolute = IsSeparator(path[0]);
    std::vector<std::string_view> components;
    SplitComponents(path, &components);

    std::string normal = absolute ? "/" : "";
    for (std::string_view c : components)
        Append(&normal, c);
    struct stat st {};
    if (normal.empty() || lstat(normal.c_str(), &st) == 0)
        return normal;

    std::string out = absolute ? "/" : "";
    std::string candidate;
    std::string match;
    for (std::size_t i = 0; i < components.size(); ++i) {
        std::string_view c = components[i];
        candidate = out;
        Append(&candidate, c);
        if (c == "." || c == ".." || lstat(candidate.c_str(), &st) == 0) {
            out.swap(candidate);
            continue;
        }
        if (FindNoCase(out, c, &match)) {
            Append(&out, match);
            continue;
        }
        // Nothing of that name here: the rest of the path is new, kept as given.
        for (; i < components.size(); ++i)
            Append(&out, components[i]);
        break;
    }
    return out;
}

void SplitPath(std::string_view path, std::string_view* directory, std::string_view* name)
{
    std::size_t cut = path.find_last_of("/\\");
    if (cut == std::string_view::npos) {
        *directory = std::string_view();
        *name = path;
        return;
    }
    // A root separator stays with the directory.
    *directory = path.substr(0, cut == 0 ? 1 : cut);
    *name = path.substr(cut + 1);
}

bool NamesEqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

int CompareNamesForListing(std::string_view a, std::string_view b)
{
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char ca = UpperAscii(static_cast<unsigned char>(a[i]));
        unsigned char cb = UpperAscii(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

bool MatchWildcard(std::string_view pattern, std::string_view name)
{
    // The pattern becomes tokens as FindFirstFile reads it: '*' before a '.'
    // stops at the name's last dot, '?' may take nothing at a dot or at the
    // end, a '.' before a wildcard or at the end may match the name's end.
    enum Kind : char { Literal, Star, StarToLastDot, QuestionMark, DotOrEnd };
    struct Token {
        Kind kind;
        char c;
    };
    if (pattern == "*.*")
        pattern = "*";
    std::vector<Token> tokens;
    tokens.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (c == '?')
            tokens.push_back({QuestionMark, c});
        else if (c == '*')
            tokens.push_back({next == '.' ? StarToLastDot : Star, c});
        else if (c == '.' && (next == '\0' || next == '?' || next == '*'))
            tokens.push_back({DotOrEnd, c});
        else
            tokens.push_back({Literal, LowerAscii(c)});
    }
    if (tokens.empty())
        return false;

    const std::size_t n = name.size();
    const std::size_t lastDot = name.rfind('.');
    // match[t][j]: tokens from t on match the name from j on (computed backwards).
    const std::size_t width = n + 1;
    std::vector<char> match((tokens.size() + 1) * width, 0);
    auto at = [&](std::size_t t, std::size_t j) -> char& { return match[t * width + j]; };
    at(tokens.size(), n) = 1;
    for (std::size_t t = tokens.size(); t-- > 0;) {
        for (std::size_t j = n + 1; j-- > 0;) {
            const Token& tk = tokens[t];
            bool ok = false;
            switch (tk.kind) {
            case Literal: ok = j < n && LowerAscii(name[j]) == tk.c && at(t + 1, j + 1); break;
            case Star: ok = at(t + 1, j) || (j < n && at(t, j + 1)); break;
            case StarToLastDot: ok = at(t + 1, j) || (j < n && j != lastDot && at(t, j + 1)); break;
            case QuestionMark: ok = (j == n || name[j] == '.') ? at(t + 1, j) : at(t + 1, j + 1); break;
            case DotOrEnd: ok = j == n ? at(t + 1, j) : (name[j] == '.' && at(t + 1, j + 1)); break;
            }
            at(t, j) = ok ? 1 : 0;
        }
    }
    return at(0, 0) != 0;
}

bool Stat(std::string_view path, FileInfo* info)
{
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    std::string resolved = Resolve(path);
    return StatAt(AT_FDCWD, resolved.c_str(), 0, info);
}

bool StatDescriptor(int fd, FileInfo* info) { return StatAt(fd, "", AT_EMPTY_PATH, info); }

bool Exists(std::string_view path) { return Stat(path, nullptr); }

bool IsDirectory(std::string_view path)
{
    FileInfo info;
    return Stat(path, &info) && info.isDirectory;
}

bool IsRegularFile(std::string_view path)
{
    if (path.empty())
        return false;
    const std::string resolved = Resolve(path);
    struct stat st {};
    return stat(resolved.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::int64_t Size(std::string_view path)
{
    FileInfo info;
    if (!Stat(path, &info) || info.isDirectory)
        return -1;
    return info.size;
}

bool Delete(std::string_view path)
{
    std::string resolved = Resolve(path);
    struct stat st {};
    if (lstat(resolved.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    return !resolved.empty() && unlink(resolved.c_str()) == 0;
}

bool MakeDirectory(std::string_view path)
{
    std::string resolved = Resolve(path);
    return !resolved.empty() && mkdir(resolved.c_str(), 0777) == 0;
}

bool RemoveDirectory(std::string_view path)
{
    std::string resolved = Resolve(path);
    return !resolved.empty() && rmdir(resolved.c_str()) == 0;
}

bool Rename(std::string_view from, std::string_view to, bool replace)
{
    std::string src = Resolve(from);
    std::string dst = Resolve(to);
    if (src.empty() || dst.empty()) {
        errno = ENOENT;
        return false;
    }
    struct stat srcStat {
    }, dstStat{};
    if (lstat(src.c_str(), &srcStat) != 0)
        return false;
    if (lstat(dst.c_str(), &dstStat) == 0 && SameFile(srcStat, dstStat)) {
        // The target names the source itself, spelled otherwise: a change of
        // case only. Give it the new spelling in the source's directory.
        std::string_view dir, ignored, newName;
        SplitPath(dst, &dir, &ignored);
        SplitPath(to, &ignored, &newName);
        std::string target(dir);
        Append(&target, newName);
        return rename(src.c_str(), target.c_str()) == 0;
    }
    bool ok = replace ? rename(src.c_str(), dst.c_str()) == 0 : RenameNoReplace(src.c_str(), dst.c_str());
    if (!ok && errno == EXDEV && S_ISREG(srcStat.st_mode)) {
        if (!CopyResolved(src, dst, !replace))
            return false;
        return unlink(src.c_str()) == 0;
    }
    return ok;
}

bool Copy(std::string_view from, std::string_view to, bool failIfExists)
{
    std::string src = Resolve(from);
    std::string dst = Resolve(to);
    if (src.empty() || dst.empty()) {
        errno = ENOENT;
        return false;
    }
    return CopyResolved(src, dst, failIfExists);
}

namespace {
WriteFaultHook s_WriteFaultHook = nullptr;
void* s_pWriteFaultUser = nullptr;

bool Faulted(WriteStep step)
{
    if (!s_WriteFaultHook)
        return false;
    errno = 0;
    if (s_WriteFaultHook(step, s_pWriteFaultUser)) {
        // The cause the hook gave (a full disk, a read-only folder), else
        // an input/output error.
        if (errno == 0)
            errno = EIO;
        return true;
    }
    return false;
}
} // namespace

void SetWriteFaultHook(WriteFaultHook hook, void* user)
{
    s_WriteFaultHook = hook;
    s_pWriteFaultUser = user;
}

bool WriteWhole(std::string_view path, const void* data, std::size_t size)
{
    const std::string target = Resolve(path);
    if (target.empty()) {
        errno = ENOENT;
        return false;
    }
    std::string_view directory, name;
    SplitPath(target, &directory, &name);
    std::string temporary = TemporaryPattern(directory, name);
    if (Faulted(WriteStep::CreateTemporary))
        return false;
    int lockFd = -1;
    const int out = CreateLockedTemporary(&temporary, &lockFd);
    if (out < 0)
        return false;
    fchmod(out, 0644);
    bool ok = !Faulted(WriteStep::Write) && WriteAll(out, static_cast<const char*>(data), size);
    ok = ok && !Faulted(WriteStep::Flush) && fsync(out) == 0;
    int err = errno;
    const bool closeFaulted = ok && Faulted(WriteStep::Close);
    const int faultError = errno;
    if (close(out) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (closeFaulted) {
        ok = false;
        err = faultError;
    }
    if (ok && (Faulted(WriteStep::Rename) || rename(temporary.c_str(), target.c_str()) != 0)) {
        ok = false;
        err = errno;
    }
    if (!ok)
        unlink(temporary.c_str());
    ReleaseTemporaryLock(lockFd);
    if (!ok)
        errno = err;
    return ok;
}

int RemoveWriteTemporaries(std::string_view directory)
{
    // A temporary of this program: '.', the target's name, the marker, then
    // mkstemp's six letters or digits. A player's own hidden file of a
    // similar shape (".notes.txt.backup") is no temporary of ours.
    auto isTemporary = [](std::string_view name) {
        const std::string_view marker(kTemporaryMarker);
        if (name.size() < 2 + marker.size() + 6 || name[0] != '.' ||
            name.substr(name.size() - 6 - marker.size(), marker.size()) != marker)
            return false;
        for (std::size_t i = name.size() - 6; i < name.size(); ++i)
            if (!std::isalnum(static_cast<unsigned char>(name[i])))
                return false;
        return true;
    };
    std::vector<DirEntry> entries;
    if (!List(directory, "*", &entries))
        return 0;
    const std::string folder = directory.empty() ? std::string(".") : Resolve(directory);
    int removed = 0;
    for (const DirEntry& entry : entries) {
        if (!isTemporary(entry.name))
            continue;
        const std::string path = folder + "/" + entry.name;
        // Opened without following a link and without waiting (a FIFO of
        // that name would wait for a writer), then checked to be a file.
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {
        }, now{};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            continue;
        }
        // A copy of the program that is writing the temporary holds it
        // locked: it is left alone. Without locks on this file system, only a
        // temporary untouched for well past any write is taken as left over.
        bool stale = false;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            stale = true;
        else if (errno != EWOULDBLOCK && errno != EINTR)
            stale = time(nullptr) - st.st_mtim.tv_sec > kTemporaryStaleSeconds;
        // Still the file that was locked (not one made since under the name).
        if (stale && lstat(path.c_str(), &now) == 0 && SameFile(st, now) && unlink(path.c_str()) == 0)
            ++removed;
        close(fd);
    }
    return removed;
}

bool List(std::string_view directory, std::string_view pattern, std::vector<DirEntry>* entries)
{
    entries->clear();
    std::string dirPath = directory.empty() ? std::string(".") : Resolve(directory);
    int dirFd = open(dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return false;
    DIR* dir = fdopendir(dirFd);
    if (!dir) {
        close(dirFd);
        return false;
    }
    while (dirent* entry = readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name == "." || name == ".." || !MatchWildcard(pattern, name))
            continue;
        DirEntry e;
        e.name.assign(name);
        // A dangling link is still listed, described by the link itself.
        if (!StatAt(dirFd, entry->d_name, 0, &e.info))
            StatAt(dirFd, entry->d_name, AT_SYMLINK_NOFOLLOW, &e.info);
        entries->push_back(std::move(e));
    }
    closedir(dir);
    std::sort(entries->begin(), entries->end(),
              [](const DirEntry& a, const DirEntry& b) { return CompareNamesForListing(a.name, b.name) < 0; });
    return true;
}

} // namespace port::fs
