// The one loader of whole files: every file the engine and the game parse
// is read at once into memory through it, then parsed with the bounded
// reader (krBinaryReader). The file is opened as krFile opens it for reading
// (design paths with '\' and any case, then the data-path list), and a file
// larger than the caller's bound is refused before anything is allocated,
// so a damaged or hostile file never asks for a huge buffer.
#pragma once
#include <cstddef>

// Bound of a whole file when the caller names none.
constexpr std::size_t krMAX_WHOLE_FILE_BYTES = 64u * 1024u * 1024u;

enum krWholeFileResult {
    krWHOLE_FILE_LOADED,
    // Missing, unreadable or read short: not reported (the caller names the
    // file in its own words).
    krWHOLE_FILE_MISSING,
    // Larger than the bound, or no memory for it: reported here.
    krWHOLE_FILE_TOO_LARGE,
};

// The buffer's side: asked once for room for the size, it answers the start
// of that room (null when it has none).
using krWholeFileRoom = void* (*)(void* buffer, std::size_t size);

// Reads the named file into the buffer; size gets the bytes read (0 unless
// loaded).
krWholeFileResult krLoadWholeFile(const char* name, std::size_t maxBytes, krWholeFileRoom room, void* buffer,
                                  std::size_t& size);

// The same into a vector-like buffer (resize, data), left empty unless
// loaded.
template <class Bytes>
krWholeFileResult krLoadWholeFile(const char* name, Bytes& out, std::size_t maxBytes = krMAX_WHOLE_FILE_BYTES)
{
    std::size_t size = 0;
    const krWholeFileResult result = krLoadWholeFile(
        name, maxBytes,
        [](void* buffer, std::size_t n) -> void* {
            Bytes& bytes = *static_cast<Bytes*>(buffer);
            bytes.resize(n);
            return bytes.data();
        },
        &out, size);
    out.resize(size);
    return result;
}
