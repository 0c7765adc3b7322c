// What a check of a data file found wrong with it, so that a damaged file
// stops what needs it with a message naming the file and its fault instead of
// a park built from half of it. The content checks read the file whole
// (bounded) and hand the bytes to a check of the loader concerned; files of
// a fixed size or only needed present are checked by their size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/krString.h"

enum gdtFileFault : std::int32_t {
    gdtFILE_SOUND = 0,
    gdtFILE_MISSING,     // not there, not a file, or not readable
    gdtFILE_EMPTY,       // no bytes at all
    gdtFILE_CUT_SHORT,   // ends inside what it announced
    gdtFILE_WRONG_SIZE,  // a fixed-size file of another size
    gdtFILE_BAD_CONTENT, // bytes that are not what the file holds
    gdtFILE_TOO_LARGE,   // larger than any file of its kind
};

// A damaged file: its path as the game names it, and the fault.
struct gdtFileProblem {
    krString m_File;
    gdtFileFault m_Fault = gdtFILE_SOUND;

    bool IsSound() const { return m_Fault == gdtFILE_SOUND; }
};

// The fault in English words, as the fatal-error boxes show it ("is cut
// short").
const char* gdtFileFaultWords(gdtFileFault fault);

// The menu text key of the fault, for a message in the player's language
// ("&FILE_FAULT_CUT_SHORT").
const char* gdtFileFaultKey(gdtFileFault fault);

// The same fault said of a video ("&VIDEO_FAULT_MISSING"): in French the
// words agree with "vidéo", a feminine noun, where a file's are masculine.
const char* gdtVideoFaultKey(gdtFileFault fault);

// Reads the file whole into bytes: gdtFILE_SOUND when it was read, else
// missing, empty or too large (above maxBytes; nothing is allocated then).
gdtFileFault gdtReadDataFile(const char* path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes);

// A check of a file's bytes (a loader's content check).
using gdtContentCheck = gdtFileFault (*)(const std::uint8_t* data, std::size_t size);

// Reads the file whole (gdtReadDataFile) and checks its bytes: the fault of
// the file, gdtFILE_SOUND when there is none.
gdtFileFault gdtCheckDataFile(const char* path, std::size_t maxBytes, gdtContentCheck check);

// The file's size without reading it: gdtFILE_SOUND when it is a readable
// file of 1..maxBytes bytes, else missing, empty or too large.
gdtFileFault gdtSizeOfDataFile(const char* path, std::size_t maxBytes, std::size_t& size);

// Whether the file has the size every file of its kind has: a file of
// another size is gdtFILE_WRONG_SIZE (shorter: cut short).
gdtFileFault gdtCheckFixedSizeFile(const char* path, std::size_t size);

// Why a bounded read of a file's bytes stopped at the position: cut short
// when less than a field is left, or when the int32 there is a count of
// 0..maxCount that runs past the end; bad content when it is a count no
// file of the kind holds.
gdtFileFault gdtFaultOfStoppedRead(const std::uint8_t* data, std::size_t size, std::size_t position,
                                   std::int32_t maxCount);
