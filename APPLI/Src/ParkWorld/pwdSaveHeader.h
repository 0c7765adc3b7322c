// The head of every save game, read by the saved-games page, the in-park
// save list and the application before it touches the running park: the
// save version, from version 11 a reserved word, from version 7 the display
// name (a byte count of 2 x length + 2, then the UTF-16 characters with
// their terminating 0). The player's progress follows; its reader is the
// progress record's own.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/krStream.h"
#include "core/krString.h"

// What reading a header found.
enum pwdSaveHeaderResult {
    pwdSAVE_HEADER_READ,
    // Cut short, a version below 1, a damaged name.
    pwdSAVE_HEADER_DAMAGED,
    // Written by a later version of the program than this one.
    pwdSAVE_HEADER_NEWER,
};

struct pwdSaveHeader {
    // Save versions from which the header holds each part.
    static constexpr std::int32_t kVersionDisplayName = 7;
    static constexpr std::int32_t kVersionProgress = 11;
    // Longest display name a save may hold, in characters.
    static constexpr std::int32_t kMaxDisplayName = 1024;
    // Bytes of the longest header up to the end of the name.
    static constexpr std::size_t kMaxBytes = 12 + 2 * (kMaxDisplayName + 1);

    std::int32_t m_Version = 0;
    // Whether the header holds a name (a count of 0 or 2 holds none).
    bool m_bNamed = false;
    krStringW m_DisplayName;

    // Reads the header up to the progress; the stream is left where the
    // progress starts (when read). A version above maxVersion is refused as
    // newer, without reading on.
    pwdSaveHeaderResult Read(krStream& stream, std::int32_t maxVersion);
    // The same over bytes in memory (the first bytes of a file).
    pwdSaveHeaderResult Read(const std::uint8_t* data, std::size_t size, std::int32_t maxVersion);

    // Writes version, reserved word and name (cut to kMaxDisplayName).
    static bool Write(krStream& stream, std::int32_t version, const krStringW& name);

    // One display name as the header holds it.
    static bool ReadDisplayName(krStream& stream, krStringW& name, bool& present);
    static bool WriteDisplayName(krStream& stream, const krStringW& name);
};
