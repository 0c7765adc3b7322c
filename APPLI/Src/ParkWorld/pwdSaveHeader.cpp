/*
 * Reads and writes a save game's header: the version, a reserved integer, then a display name as a
 * byte count and 16-bit characters, low byte first. Read takes the later two fields only from
 * versions that have them and reports why it refuses a stream. Both forms of Read share one
 * parser, while Write puts out all three fields whatever the version.
 */
#include "APPLI/Src/ParkWorld/pwdSaveHeader.h"

#include "APPLI/Src/ParkWorld/pwdStreamIO.h"
#include "core/krErrorRegistry.h"
#include "core/krMemoryStream.h"

bool pwdSaveHeader::ReadDisplayName(krStream& stream, krStringW& name, bool& present)
{
    std::int32_t bytes = 0;
    present = false;
    // The count is checked before the loop because it bounds the writes into the fixed array; an
    // odd count would end in half a character.
    if (!pwdReadInt32(stream, bytes) || bytes < 0 || bytes % 2 != 0 || bytes > 2 * kMaxDisplayName + 2)
        return false;
    // The count includes the file's terminating 0; one more place holds our
    // own 0 after everything read, so the longest name fits whole.
    char16_t characters[kMaxDisplayName + 2];
    const std::size_t count = static_cast<std::size_t>(bytes / 2);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t pair[2];
        if (stream.Read(pair, 1, 2) != 2)
            return false;
        characters[i] = static_cast<char16_t>(pair[0] | (pair[1] << 8));
    }
    // A single character is just the terminator, so it means no name; "Rex" comes as 8 bytes,
    // which makes count 4.
    present = count > 1;
    if (present) {
        characters[count] = 0;
        name.Assign(characters);
    }
    return true;
}

bool pwdSaveHeader::WriteDisplayName(krStream& stream, const krStringW& name)
{
    // Longer names are cut to the limit ReadDisplayName accepts. "Rex" gives a byte count of 8,
    // and the last pass, with i equal to 3, writes the terminator.
    const std::int32_t length = name.GetLength() < kMaxDisplayName ? name.GetLength() : kMaxDisplayName;
    bool ok = pwdWriteInt32(stream, 2 * length + 2);
    const char16_t* text = name.GetText();
    for (std::int32_t i = 0; ok && i <= length; ++i) {
        const char16_t c = i < length ? text[i] : 0;
        const std::uint8_t pair[2] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8)};
        ok = stream.Write(pair, 1, 2) == 2;
    }
    return ok;
}

pwdSaveHeaderResult pwdSaveHeader::Read(krStream& stream, std::int32_t maxVersion)
{
    // Cleared first, and set again only after the last field is read, so a failed read leaves
    // version 0 and no name.
    m_Version = 0;
    m_bNamed = false;
    m_DisplayName.Assign(u"");
    std::int32_t version = 0;
    if (!pwdReadInt32(stream, version) || version < 1) {
        krREPORT(krERR_WARNING, "not a save game of this program");
        return pwdSAVE_HEADER_DAMAGED;
    }
    if (version > maxVersion) {
        krREPORT(krERR_WARNING, "save game of a newer version of the program (version %d, this one reads up to %d)",
                 static_cast<int>(version), static_cast<int>(maxVersion));
        return pwdSAVE_HEADER_NEWER;
    }
    // The value is discarded, but reading it brings the stream to the display name.
    std::int32_t reserved = 0;
    if (version >= kVersionProgress && !pwdReadInt32(stream, reserved)) {
        krREPORT(krERR_WARNING, "save game header cut short");
        return pwdSAVE_HEADER_DAMAGED;
    }
    krStringW name;
    bool named = false;
    if (version >= kVersionDisplayName && !ReadDisplayName(stream, name, named)) {
        krREPORT(krERR_WARNING, "save game display name damaged");
        return pwdSAVE_HEADER_DAMAGED;
    }
    m_Version = version;
    m_bNamed = named;
    if (named)
        m_DisplayName.AssignString(name);
    return pwdSAVE_HEADER_READ;
}

pwdSaveHeaderResult pwdSaveHeader::Read(const std::uint8_t* data, std::size_t size, std::int32_t maxVersion)
{
    krMemoryStream stream(krMemoryStream::Bytes(data, data + size));
    return Read(stream, maxVersion);
}

bool pwdSaveHeader::Write(krStream& stream, std::int32_t version, const krStringW& name)
{
    // The version has to reach both kVersionProgress and kVersionDisplayName, or Read would leave
    // fields written here unread.
    return pwdWriteInt32(stream, version) && pwdWriteInt32(stream, 0) && WriteDisplayName(stream, name);
}
