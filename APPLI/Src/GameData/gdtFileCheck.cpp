/*
 * Maps the outcome of opening, sizing or reading a data file to one fault code, and a fault code
 * to words or text keys. gdtCheckDataFile loads the bytes through gdtReadDataFile and hands sound
 * ones to the caller's check, while gdtCheckFixedSizeFile needs only the length from
 * gdtSizeOfDataFile. gdtFaultOfStoppedRead judges bytes already in memory. No state is kept
 * between calls.
 */
#include "APPLI/Src/GameData/gdtFileCheck.h"

#include <iterator>

#include "core/krBinaryReader.h"
#include "core/krFile.h"
#include "core/krWholeFile.h"

namespace {

// The fault's English words and its text keys: said of a file, and said of
// a video (whose French noun is feminine, so the words agree with it).
struct gdtFaultText {
    const char* m_Words;
    const char* m_Key;
    const char* m_VideoKey;
};

// Indexed by the value of gdtFileFault, so the rows must keep the order of the enum.
constexpr gdtFaultText kFileFaultTexts[] = {
    {"is sound", "", ""},
    {"is missing or cannot be read", "&FILE_FAULT_MISSING", "&VIDEO_FAULT_MISSING"},
    {"is empty", "&FILE_FAULT_EMPTY", "&VIDEO_FAULT_EMPTY"},
    {"is cut short", "&FILE_FAULT_CUT_SHORT", "&VIDEO_FAULT_CUT_SHORT"},
    {"does not have the size of its kind", "&FILE_FAULT_WRONG_SIZE", "&VIDEO_FAULT_WRONG_SIZE"},
    {"does not hold what a file of its kind holds", "&FILE_FAULT_BAD_CONTENT", "&VIDEO_FAULT_BAD_CONTENT"},
    {"is too large for its kind", "&FILE_FAULT_TOO_LARGE", "&VIDEO_FAULT_TOO_LARGE"},
};

const gdtFaultText& FaultText(gdtFileFault fault)
{
    // A negative value turns into a huge index here, so the single comparison below catches it
    // too.
    const auto index = static_cast<std::size_t>(fault);
    return index < std::size(kFileFaultTexts) ? kFileFaultTexts[index] : kFileFaultTexts[gdtFILE_BAD_CONTENT];
}

} // namespace

const char* gdtFileFaultWords(gdtFileFault fault) { return FaultText(fault).m_Words; }

const char* gdtFileFaultKey(gdtFileFault fault) { return FaultText(fault).m_Key; }

const char* gdtVideoFaultKey(gdtFileFault fault) { return FaultText(fault).m_VideoKey; }

gdtFileFault gdtReadDataFile(const char* path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    const krWholeFileResult result = krLoadWholeFile(path, bytes, maxBytes);
    if (result == krWHOLE_FILE_TOO_LARGE)
        return gdtFILE_TOO_LARGE;
    // Every other failure to load counts as missing, whatever its cause.
    if (result != krWHOLE_FILE_LOADED)
        return gdtFILE_MISSING;
    return bytes.empty() ? gdtFILE_EMPTY : gdtFILE_SOUND;
}

gdtFileFault gdtCheckDataFile(const char* path, std::size_t maxBytes, gdtContentCheck check)
{
    std::vector<std::uint8_t> bytes;
    const gdtFileFault read = gdtReadDataFile(path, maxBytes, bytes);
    // An empty or unloaded file never reaches the check; with a null check the result of the read
    // stands.
    return read == gdtFILE_SOUND && check ? check(bytes.data(), bytes.size()) : read;
}

gdtFileFault gdtSizeOfDataFile(const char* path, std::size_t maxBytes, std::size_t& size)
{
    size = 0;
    krFile file;
    if (!path || !file.Open(path, "rb") || !file.IsRegularFile())
        return gdtFILE_MISSING;
    const long length = file.GetSize();
    if (length < 0)
        return gdtFILE_MISSING;
    // Set before the limit is tested, so the caller gets the real length even with
    // gdtFILE_TOO_LARGE.
    size = static_cast<std::size_t>(length);
    if (size > maxBytes)
        return gdtFILE_TOO_LARGE;
    return size == 0 ? gdtFILE_EMPTY : gdtFILE_SOUND;
}

gdtFileFault gdtCheckFixedSizeFile(const char* path, std::size_t size)
{
    std::size_t found = 0;
    // The wanted size serves as the limit: with 100 wanted, 120 bytes give wrong size, 60 cut
    // short and 0 empty.
    const gdtFileFault fault = gdtSizeOfDataFile(path, size, found);
    if (fault == gdtFILE_TOO_LARGE)
        return gdtFILE_WRONG_SIZE;
    if (fault != gdtFILE_SOUND)
        return fault;
    return found < size ? gdtFILE_CUT_SHORT : gdtFILE_SOUND;
}

gdtFileFault gdtFaultOfStoppedRead(const std::uint8_t* data, std::size_t size, std::size_t position,
                                   std::int32_t maxCount)
{
    // Testing the position first keeps the unsigned subtraction from wrapping round.
    if (position > size || size - position < 4)
        return gdtFILE_CUT_SHORT;
    std::int32_t count = 0;
    krBinaryReader(data + position, size - position).ReadInt32(count);
    if (count < 0 || count > maxCount)
        return gdtFILE_BAD_CONTENT;
    // The count is weighed at one byte an item. With size 20 and position 8, 8 bytes follow the
    // count: 10 items run past the end, while 5 would fit, so the content is at fault.
    return static_cast<std::size_t>(count) > size - position - 4 ? gdtFILE_CUT_SHORT : gdtFILE_BAD_CONTENT;
}
