// The engine's file and path operations: splitting and changing paths, the
// working directory, resolving a data file through the data-path list,
// listing a directory with a wildcard, copying, existence, size and dates;
// and the whole-file text reader and writer.
//
// Paths are engine strings; both '/' and '\' separate directories; an
// extension is what follows the last '.'. Every file-system access goes
// through the port's file layer (separators and case resolved as Windows
// would). An unallocated path reads as an empty path.
#pragma once
#include <cstdint>

#include "core/krDate.h"
#include "core/krString.h"

class krFileFunc {
public:
    // The part before the last separator; "." when the path has none.
    static void GetDirectory(krString& out, const krString& path);
    // The part after the last separator; the whole path when it has none.
    static void GetFileName(krString& out, const krString& path);
    // The part before the last '.' of the whole path (the search does not
    // stop at separators); the whole path when it has none.
    static void RemoveExtension(krString& out, const krString& path);
    // The part after the last '.'; empty when there is none.
    static void GetExtension(krString& out, const krString& path);
    // The path without its extension, then '.', then the extension (nothing
    // after the dot for an unallocated extension).
    static void SetExtension(krString& path, const krString& extension);
    static void SetExtension(krString& path, const char* extension);

    // The working directory (at most 511 characters).
    static void GetCurrentDir(krString& out);
    static bool SetCurrentDir(const krString& path);

    // The path itself when it exists; otherwise the first existing data path
    // + '/' + path, in list order; otherwise the path itself.
    static void FindDataFile(krString& out, const krString& path);
    static bool Exists(const krString& path, bool useDataPaths);
    // Size in bytes of the file found by FindDataFile; 0 when it is missing.
    static std::int64_t GetFileSize(const krString& path);
    // Last-write time (UTC) of the file found by FindDataFile; the empty date
    // when the path is empty or the file cannot be opened for reading.
    static krDate GetFileDate(const krString& path);
    // Sets the last-write time to the UTC date and time (milliseconds 0),
    // keeping the other times; the path is used as given. False when the date
    // could not be set (the file missing, or the date refused). The day
    // number only fed the day of the week and changes nothing.
    static bool SetFileDate(const krString& path, int year, int month, int day, int hour, int minute, int second,
                            int dayNumber);
    // Copies source to destination, replacing an existing destination;
    // reports "echec de cp(%s,%s)\n" and returns false on failure.
    static bool CopyFile(const krString& destination, const krString& source);
    // Fills the list (emptied first) with directory + '/' + name for every
    // entry of the directory but "." and ".." whose name matches the pattern,
    // files before directories, each group in case-insensitive order.
    static void ListFiles(krStringList& list, const krString& directory, const krString& pattern);

    // The listing's wildcard match of one name (case-insensitive; a name
    // without a '.' is matched as if it ended with one).
    static bool MatchPattern(const char* pattern, const char* name);
};

// Empties the text (buffer released) and reads the whole file in text mode
// (CR LF read as LF), the name resolved through the data paths when needed.
// False, with the text unallocated, when the file cannot be opened.
bool LoadTxtFile(krString& text, const krString& path);
bool LoadTxtFile(krString& text, const char* path);
// Replaces the file with the text's characters in text mode (LF written as
// CR LF), through a temporary file renamed over it only once every byte was
// written and flushed (port::fs::WriteWhole). False (reported, errno kept)
// when the file was not replaced; the previous file is then untouched.
bool SaveTxtFile(const krString& text, const krString& path);
bool SaveTxtFile(const krString& text, const char* path);
