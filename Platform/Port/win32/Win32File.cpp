/*
 * Implements Win32 file calls on POSIX descriptors and the port's fs functions. Calls that take a
 * path hand it to fs, while open files and directory searches live on the heap behind HANDLEs.
 * Each HANDLE holds a KernelObject pointer, which the typed calls check before use and CloseHandle
 * deletes through its virtual destructor. A search reads its whole listing in FindFirstFileA, and
 * FindNextFileA then steps through that list.
 */
#include "Port/win32/Win32File.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Port/fs/PortFile.h"
#include "Port/fs/PortPath.h"

namespace port {

namespace {

// Owns its descriptor: deleting the object closes the file.
struct FileObject : win32::KernelObject {
    int fd = -1;
    ~FileObject() override
    {
        if (fd >= 0)
            close(fd);
    }
};

// The matches of one search; next is the index of the entry FindNextFileA returns next.
struct FindObject : win32::KernelObject {
    std::vector<fs::DirEntry> entries;
    std::size_t next = 0;
};

FileObject* AsFile(HANDLE handle)
{
    // INVALID_HANDLE_VALUE is not an address, so it must be turned away before the dynamic cast
    // reads the object.
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return dynamic_cast<FileObject*>(static_cast<win32::KernelObject*>(handle));
}

FindObject* AsFind(HANDLE handle)
{
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return dynamic_cast<FindObject*>(static_cast<win32::KernelObject*>(handle));
}

DWORD AttributesOf(const fs::FileInfo& info)
{
    DWORD attributes = 0;
    if (info.isDirectory)
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (info.isReadOnly)
        attributes |= FILE_ATTRIBUTE_READONLY;
    // FILE_ATTRIBUTE_NORMAL stands alone: a read-only directory gives 0x11, a plain writable file
    // 0x80.
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

void FillFindData(const fs::DirEntry& entry, WIN32_FIND_DATAA* data)
{
    // Also clears the reserved fields and the alternate name, which nothing below fills in.
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = AttributesOf(entry.info);
    data->ftCreationTime = win32::FileTimeFromTimespec(entry.info.creation);
    data->ftLastAccessTime = win32::FileTimeFromTimespec(entry.info.lastAccess);
    data->ftLastWriteTime = win32::FileTimeFromTimespec(entry.info.lastWrite);
    const auto size = static_cast<std::uint64_t>(entry.info.size);
    // A size of 0x140000000 bytes (5 GiB) is split into high 1 and low 0x40000000.
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    // Leaves room for the terminator: a name over 259 bytes is cut.
    std::size_t n = std::min<std::size_t>(entry.name.size(), MAX_PATH - 1);
    std::memcpy(data->cFileName, entry.name.data(), n);
    data->cFileName[n] = '\0';
}

bool IsKeptTime(const FILETIME* ft) { return ft->dwLowDateTime == 0xFFFFFFFFu && ft->dwHighDateTime == 0xFFFFFFFFu; }

} // namespace

DWORD GetFileAttributesA(LPCSTR path)
{
    fs::FileInfo info;
    if (!path || !fs::Stat(path, &info))
        return INVALID_FILE_ATTRIBUTES;
    return AttributesOf(info);
}

BOOL DeleteFileA(LPCSTR path) { return path && fs::Delete(path) ? TRUE : FALSE; }

BOOL CopyFileA(LPCSTR existingPath, LPCSTR newPath, BOOL failIfExists)
{
    return existingPath && newPath && fs::Copy(existingPath, newPath, failIfExists != FALSE) ? TRUE : FALSE;
}

BOOL MoveFileA(LPCSTR existingPath, LPCSTR newPath)
{
    return existingPath && newPath && fs::Rename(existingPath, newPath, false) ? TRUE : FALSE;
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES) { return path && fs::MakeDirectory(path) ? TRUE : FALSE; }

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer)
{
    // With a null buffer getcwd allocates the string itself, hence the free below.
    char* cwd = getcwd(nullptr, 0);
    if (!cwd)
        return 0;
    const std::size_t length = std::strlen(cwd);
    DWORD result = 0;
    // For "/srv" (length 4), a buffer of 5 is filled and 4 returned; a buffer of 4 is left alone
    // and 5 returned.
    if (buffer && bufferLength > length) {
        std::memcpy(buffer, cwd, length + 1);
        result = static_cast<DWORD>(length);
    } else {
        result = static_cast<DWORD>(length + 1);
    }
    std::free(cwd);
    return result;
}

BOOL SetCurrentDirectoryA(LPCSTR path)
{
    if (!path || !*path)
        return FALSE;
    // The working directory belongs to the whole process, so this changes how relative paths
    // resolve in every thread.
    return chdir(fs::Resolve(path).c_str()) == 0 ? TRUE : FALSE;
}

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data)
{
    if (!pattern || !data)
        return INVALID_HANDLE_VALUE;
    std::string_view directory, namePattern;
    fs::SplitPath(pattern, &directory, &namePattern);
    // A pattern with no name part, such as one ending in a separator, finds nothing.
    if (namePattern.empty())
        return INVALID_HANDLE_VALUE;
    FindObject* find = new FindObject;
    if (!fs::List(directory, namePattern, &find->entries)) {
        delete find;
        return INVALID_HANDLE_VALUE;
    }
    // Windows lists the directory itself and its parent in every directory but the root.
    std::string dirPath = directory.empty() ? std::string(".") : fs::Resolve(directory);
    // The two dot entries are added here, subject to the same name pattern, and put in front of
    // the listed entries.
    if (dirPath != "/") {
        std::vector<fs::DirEntry> dots;
        for (const char* dot : {".", ".."}) {
            if (!fs::MatchWildcard(namePattern, dot))
                continue;
            fs::DirEntry entry;
            entry.name = dot;
            if (fs::Stat(dirPath + "/" + dot, &entry.info))
                dots.push_back(std::move(entry));
        }
        find->entries.insert(find->entries.begin(), dots.begin(), dots.end());
    }
    if (find->entries.empty()) {
        delete find;
        // The listing itself succeeded, so the reason for failing has to be set by hand.
        errno = ENOENT;
        return INVALID_HANDLE_VALUE;
    }
    FillFindData(find->entries[0], data);
    // Entry 0 has just been handed out, so the next call starts at 1.
    find->next = 1;
    return static_cast<win32::KernelObject*>(find);
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data)
{
    FindObject* find = AsFind(handle);
    // At the end of the list the caller's data keeps the previous entry.
    if (!find || !data || find->next >= find->entries.size())
        return FALSE;
    FillFindData(find->entries[find->next++], data);
    return TRUE;
}

BOOL FindClose(HANDLE handle)
{
    FindObject* find = AsFind(handle);
    // Only search handles are accepted; a file handle gives FALSE and stays open.
    if (!find)
        return FALSE;
    delete find;
    return TRUE;
}

HANDLE CreateFileA(LPCSTR path, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE)
{
    if (!path || !*path)
        return INVALID_HANDLE_VALUE;
    const bool read = (desiredAccess & GENERIC_READ) != 0;
    const bool write = (desiredAccess & GENERIC_WRITE) != 0;
    // With neither access bit set the file is opened for reading, which is enough to query its
    // times and size.
    int flags = write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY;
    switch (creationDisposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
        // Truncating needs write access, so a request without it fails before the file is touched.
        if (!write)
            return INVALID_HANDLE_VALUE;
        flags |= O_TRUNC;
        break;
    default: return INVALID_HANDLE_VALUE;
    }
    const std::string resolved = fs::Resolve(path);
    // Only a file, or a folder when asked for, and never waited on.
    const int fd =
        fs::OpenWithoutWaiting(resolved.c_str(), flags, (flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) != 0);
    if (fd < 0)
        return INVALID_HANDLE_VALUE;
    FileObject* file = new FileObject;
    file->fd = fd;
    return static_cast<win32::KernelObject*>(file);
}

BOOL CloseHandle(HANDLE handle)
{
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return FALSE;
    // The virtual destructor does the work for each kind of object, such as closing a file's
    // descriptor. The handle must not be used again afterwards.
    delete static_cast<win32::KernelObject*>(handle);
    return TRUE;
}

BOOL GetFileTime(HANDLE handle, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite)
{
    FileObject* file = AsFile(handle);
    fs::FileInfo info;
    if (!file || !fs::StatDescriptor(file->fd, &info))
        return FALSE;
    if (creation)
        *creation = win32::FileTimeFromTimespec(info.creation);
    if (lastAccess)
        *lastAccess = win32::FileTimeFromTimespec(info.lastAccess);
    if (lastWrite)
        *lastWrite = win32::FileTimeFromTimespec(info.lastWrite);
    return TRUE;
}

BOOL SetFileTime(HANDLE handle, const FILETIME*, const FILETIME* lastAccess, const FILETIME* lastWrite)
{
    FileObject* file = AsFile(handle);
    if (!file)
        return FALSE;
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = 0;
    // UTIME_OMIT tells futimens to leave a time unchanged. Slot 0 is the last access and slot 1
    // the last write, so a null or kept time simply stays omitted.
    times[0].tv_nsec = times[1].tv_nsec = UTIME_OMIT;
    if (lastAccess && !IsKeptTime(lastAccess))
        times[0] = win32::TimespecFromFileTime(*lastAccess);
    if (lastWrite && !IsKeptTime(lastWrite))
        times[1] = win32::TimespecFromFileTime(*lastWrite);
    return futimens(file->fd, times) == 0 ? TRUE : FALSE;
}

DWORD GetFileSize(HANDLE handle, DWORD* sizeHigh)
{
    FileObject* file = AsFile(handle);
    struct stat st {};
    // On failure sizeHigh is not written.
    if (!file || fstat(file->fd, &st) != 0)
        return INVALID_FILE_SIZE;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (sizeHigh)
        *sizeHigh = static_cast<DWORD>(size >> 32);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

} // namespace port
