// C-runtime file opening with the Windows C runtime's modes.
//
// Open resolves the path (PortPath.h) and returns a plain FILE*, so engine
// code goes on with fread, fwrite, fgets, fprintf/vfprintf, fseek, ftell and
// fclose exactly as it would on Windows; nothing else has to change.
//
// Modes: 'r', 'w' or 'a' first, then any of '+', 'b', 't' (other letters the
// Windows runtime knows, such as 'c', 'n', 'S', 'R', 'T', 'D', are ignored).
// Without 'b' the file is in text mode, as with the Windows runtime's default:
// - reading turns every CR LF into LF (a lone CR stays);
// - writing turns every LF into CR LF.
// Binary modes reach the bytes untouched ("rb", "wb", "r+b", "ab", ...).
//
// A text-mode FILE* is a glibc custom stream (fopencookie) over the file
// descriptor. Its positions (ftell, fseek) count the characters the program
// sees, that is after translation: the text read so far, or written so far.
// Seeking forward reads through the file; seeking backward re-reads it from
// the start (or steps back through the last few kilobytes), so a text file is
// best read in one pass, as the engine does. Positions past the end count one
// byte each. fileno() of a text-mode stream is -1. The Windows runtime's
// handling of Ctrl-Z as an end of file in text mode is not reproduced.
#pragma once
#include <cstdio>
#include <string_view>

namespace port::fs {

// Opens the resolved path with the open() flags (O_CLOEXEC added) without
// waiting: a FIFO in a file's place would hold open() until some writer came,
// and a device or socket is no file to read. Only a regular file, or a folder
// when folderToo, is kept; anything else is closed with ENXIO. The
// descriptor, blocking again, or -1 with errno set.
int OpenWithoutWaiting(const char* resolved, int flags, bool folderToo);

// Opens the resolved path. Null, with errno set, when the mode is not a
// C-runtime mode (EINVAL) or the file cannot be opened. A mode that reads an
// existing file ('r', "r+") opens only a regular file or a folder: a FIFO,
// device or socket in its place is refused at once (ENXIO), never waited on.
std::FILE* Open(std::string_view path, const char* mode);

// Whether a mode text asks for text mode (no 'b').
bool IsTextMode(const char* mode);

} // namespace port::fs
