// Win32 file calls: attributes, delete, copy, move, directories, the working
// directory, directory search, and the times and size of an open file.
// Every path goes through the port's resolver (Port/fs/PortPath.h), so
// "Data\Design\x.txt" finds data/design/x.txt.
#pragma once
#include <cstdint>

#include "Port/win32/Win32Date.h"
#include "Port/win32/Win32Types.h"

namespace port {

constexpr DWORD MAX_PATH = 260;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80; // a file with no other attribute
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
constexpr DWORD FILE_FLAG_BACKUP_SEMANTICS = 0x02000000; // needed to open a directory

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

struct SECURITY_ATTRIBUTES; // never looked at
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14]; // always empty: no short names here
};

// INVALID_FILE_ATTRIBUTES when the path does not exist.
DWORD GetFileAttributesA(LPCSTR path);
BOOL DeleteFileA(LPCSTR path);
// failIfExists TRUE: an existing target fails; FALSE: it is replaced.
// The copy keeps the source's last-write time.
BOOL CopyFileA(LPCSTR existingPath, LPCSTR newPath, BOOL failIfExists);
// Fails when the new path exists (unless it is the same file spelled in
// another case, which renames it to the new spelling).
BOOL MoveFileA(LPCSTR existingPath, LPCSTR newPath);
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES security);
// Length copied (without the terminator) when the buffer is large enough,
// else the size needed (with it); 0 on failure. The path uses '/'.
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);

// The pattern is a directory and a file-name pattern with '*' and '?'
// (FindFirstFile's rules, without case). Entries come in upper-case name
// order, "." and ".." first (not in the root). INVALID_HANDLE_VALUE when the
// directory cannot be read or nothing matches.
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data); // FALSE after the last entry
BOOL FindClose(HANDLE find);

// Opens a file for its times and size (the engine reads and writes files
// through the C runtime). Access, disposition and FILE_FLAG_BACKUP_SEMANTICS
// are honoured; sharing, security and the template are ignored.
HANDLE CreateFileA(LPCSTR path, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
BOOL CloseHandle(HANDLE handle);
// Null pointers skip a time. The creation time is the file system's birth
// time where it keeps one, else the last-write time; setting it is accepted
// and has no effect. A FILETIME of 0xFFFFFFFF:0xFFFFFFFF keeps the time.
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite);
// Low 32 bits of the size; the high ones in *sizeHigh when given.
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);

namespace win32 {
// Objects behind the HANDLEs that CloseHandle closes; other kinds of kernel
// objects derive from it too.
struct KernelObject {
    virtual ~KernelObject() = default;
};
} // namespace win32

} // namespace port
