// File access of the design data: whole-file loading, list files and the
// field helpers the record readers share.
#pragma once
#include <cstddef>
#include <cstdint>

#include "APPLI/Src/GameData/pwdArray.h"

class krBinaryReader;
class krString;
class krStringList;

// Largest design file the loaders accept (records are a few kilobytes).
constexpr std::uint32_t pwdMAX_DESIGN_FILE_BYTES = 16u * 1024u * 1024u;
// Largest number of entries a list file or a record list may announce.
constexpr std::int32_t pwdMAX_DESIGN_ENTRIES = 4096;

// Reads the whole file at the path into the buffer (the path may use either
// separator and any case). False, with the buffer empty, when the file cannot
// be opened or read; no report (callers decide what a missing file means).
bool pwdLoadWholeFile(const char* path, pwdArray<std::uint8_t>& buffer);

// Reads a list file as text: CR LF becomes LF, "//" comments and blank lines
// are dropped and the rest is split into lines without their trailing blanks.
// False when the file cannot be read.
bool pwdReadListFile(const char* path, krStringList& lines);
// The same on the bytes of a list file (size at most pwdMAX_DESIGN_FILE_BYTES).
bool pwdSplitListText(const std::uint8_t* data, std::size_t size, krStringList& lines);

// Reads a list count from a list line: a decimal integer 0..maximum.
// Reports and answers false otherwise.
bool pwdParseListCount(const krString& line, const char* path, std::int32_t& count);

// Field helpers: n consecutive fields of one type.
bool pwdReadInts(krBinaryReader& reader, std::int32_t* values, int n);
bool pwdReadFloats(krBinaryReader& reader, float* values, int n);
bool pwdReadStrings(krBinaryReader& reader, krString* names, int n);
// A list of integers: int32 count c, then c int32.
bool pwdReadIntList(krBinaryReader& reader, pwdArray<std::int32_t>& list);
// A list of names: int32 count c, then c strings.
bool pwdReadStringList(krBinaryReader& reader, krStringList& list);
