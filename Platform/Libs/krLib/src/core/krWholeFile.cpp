/*
 * Loads a file in one read. The length is checked against the caller's bound before the callback
 * is asked for room, and size stays 0 unless the whole read succeeds.
 */
#include "core/krWholeFile.h"

#include "core/krErrorRegistry.h"
#include "core/krFile.h"

krWholeFileResult krLoadWholeFile(const char* name, std::size_t maxBytes, krWholeFileRoom room, void* buffer,
                                  std::size_t& size)
{
    size = 0;
    krFile file;
    if (!name || !file.Open(name, "rb"))
        return krWHOLE_FILE_MISSING;
    // A folder (a path whose file name is empty) is no file to read.
    if (!file.IsRegularFile())
        return krWHOLE_FILE_MISSING;
    const long length = file.GetSize();
    if (length < 0)
        return krWHOLE_FILE_MISSING;
    const std::size_t bytes = static_cast<std::size_t>(length);
    if (bytes > maxBytes) {
        krREPORT(krERR_WARNING, "%s: %zu bytes, more than the %zu it may hold", name, bytes, maxBytes);
        return krWHOLE_FILE_TOO_LARGE;
    }
    void* start = room(buffer, bytes);
    // An empty file may get a null start, as an empty vector's data() can be, and still counts as
    // loaded with size 0.
    if (!start && bytes > 0) {
        krREPORT(krERR_WARNING, "%s: no memory for its %zu bytes", name, bytes);
        return krWHOLE_FILE_TOO_LARGE;
    }
    if (bytes > 0 && file.Read(start, 1, bytes) != bytes)
        return krWHOLE_FILE_MISSING;
    size = bytes;
    return krWHOLE_FILE_LOADED;
}
