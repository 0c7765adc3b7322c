/*
 * Loads design files whole, turns list files into clean lines and reads repeated fields for the
 * record readers. pwdReadListFile joins the first two steps, while pwdSplitListText also works
 * alone on bytes already in memory. The field helpers stop at the first failed read and return
 * false, so what was read before it stays in the output.
 */
#include "APPLI/Src/GameData/pwdDesignFile.h"

#include "core/krWholeFile.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/krBinaryReader.h"
#include "core/krErrorRegistry.h"
#include "core/krString.h"
#include "Port/fs/PortPath.h"

bool pwdLoadWholeFile(const char* path, pwdArray<std::uint8_t>& buffer)
{
    buffer.Clear();
    std::size_t size = 0;
    const krWholeFileResult result = krLoadWholeFile(
        path, pwdMAX_DESIGN_FILE_BYTES,
        [](void* array, std::size_t n) -> void* {
            // The lambda captures nothing, so the buffer reaches it through the untyped pointer
            // passed along below.
            pwdArray<std::uint8_t>& bytes = *static_cast<pwdArray<std::uint8_t>*>(array);
            return bytes.Resize(static_cast<int>(n)) ? bytes.begin() : nullptr;
        },
        &buffer, size);
    if (result != krWHOLE_FILE_LOADED)
        buffer.Clear();
    return result == krWHOLE_FILE_LOADED;
}

bool pwdReadListFile(const char* path, krStringList& lines)
{
    lines.clear();
    pwdArray<std::uint8_t> buffer;
    if (!pwdLoadWholeFile(path, buffer))
        return false;
    return pwdSplitListText(buffer.begin(), static_cast<std::size_t>(buffer.size()), lines);
}

bool pwdSplitListText(const std::uint8_t* data, std::size_t size, krStringList& lines)
{
    lines.clear();
    // Text mode: CR LF arrives as LF; a zero byte ends the text.
    krString text;
    // One extra byte holds the closing zero. Characters are only copied or dropped, so n never
    // exceeds size.
    if (!text.Reserve(static_cast<int>(size) + 1))
        return false;
    char* out = text.GetBuffer();
    int n = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\0')
            break;
        // Only a CR directly before an LF is dropped; a lone CR is kept.
        if (c == '\r' && i + 1 < size && data[i + 1] == '\n')
            continue;
        out[n++] = c;
    }
    out[n] = '\0';
    text.SetLength(n);
    // Comments go first, so that a line holding nothing else becomes blank and is removed too.
    // Otherwise it would be taken for the count or a name.
    text.StripComments("//");
    text.RemoveBlankLines();
    if (!lines.SplitLines(text, 0))
        return false;
    // A comment after a name leaves the blanks before it: they are not part
    // of the name.
    for (krString& line : lines)
        line.TrimRight();
    return true;
}

bool pwdParseListCount(const krString& line, const char* path, std::int32_t& count)
{
    int position = 0;
    std::int32_t value = 0;
    if (!krString::ReadInt(value, line, position)) {
        krREPORT(krERR_WARNING, "%s: the first line holds no record count", path);
        return false;
    }
    if (value < 0 || value > pwdMAX_DESIGN_ENTRIES) {
        krREPORT(krERR_WARNING, "%s: record count %d outside 0..%d", path, value, pwdMAX_DESIGN_ENTRIES);
        return false;
    }
    // The output is set only after both tests, so a refused line leaves the caller's value
    // unchanged.
    count = value;
    return true;
}

bool pwdReadInts(krBinaryReader& reader, std::int32_t* values, int n)
{
    for (int i = 0; i < n; ++i)
        if (!reader.ReadInt32(values[i]))
            return false;
    return true;
}

bool pwdReadFloats(krBinaryReader& reader, float* values, int n)
{
    for (int i = 0; i < n; ++i)
        if (!reader.ReadFloat(values[i]))
            return false;
    return true;
}

bool pwdReadStrings(krBinaryReader& reader, krString* names, int n)
{
    for (int i = 0; i < n; ++i)
        if (!reader.ReadString(names[i]))
            return false;
    return true;
}

bool pwdReadIntList(krBinaryReader& reader, pwdArray<std::int32_t>& list)
{
    std::int32_t count;
    // The 4 is the size in bytes of one stored entry.
    if (!reader.ReadCount(count, pwdMAX_DESIGN_ENTRIES, 4))
        return false;
    if (!list.Resize(count)) {
        reader.Fail("no memory for a list");
        return false;
    }
    // For a count of 0 the loop does not run, so the empty list's pointer is not used.
    return pwdReadInts(reader, list.begin(), count);
}

bool pwdReadStringList(krBinaryReader& reader, krStringList& list)
{
    // The smallest stored string is its int32 length.
    std::int32_t count;
    if (!reader.ReadCount(count, pwdMAX_DESIGN_ENTRIES, 4))
        return false;
    // The reads themselves have succeeded here, so the reader must be told of the memory failure
    // explicitly.
    if (!list.resize(count)) {
        reader.Fail("no memory for a name list");
        return false;
    }
    for (krString& name : list)
        if (!reader.ReadString(name))
            return false;
    return true;
}
