/*
 * Turns binary sound sequence files into timed sound events, kept per family and per slot. Load
 * walks the five file names, reads each file whole into memory and passes the bytes to LoadFamily,
 * which parses them through a bounds-checked Reader: a 16-byte header, a string table, then
 * records that each fill one slot. A family is emptied before parsing and again on failure, so it
 * ends up with either a whole file's content or 51 empty lists and range 0.
 */
#include "SOUND/Src/AudioPark/sdpSoundSequenceBank.h"

#include <cstring>
#include <string>

#include "core/krErrorRegistry.h"
#include "core/krFile.h"

namespace {

// Indexed by family number, so the order here decides which file fills which family.
const char* const kFiles[sdpSoundSequenceBank::kFamilyCount] = {
    "data/Design/animations/HighQuadrupedSound.seq", "data/Design/animations/LightQuadrupedSound.seq",
    "data/Design/animations/HeavyBipedSound.seq", "data/Design/animations/LightBipedSound.seq",
    "data/Design/animations/LowQuadrupedSound.seq"};

// A sound file is small; anything larger is not one.
constexpr long kMaxFileSize = 4 * 1024 * 1024;

// Little-endian fields read from a byte range; every read checks the rest.
struct Reader {
    // The bytes are borrowed and must outlive the reader. m_At must never pass m_Size, or the
    // unsigned subtraction in Left() would wrap to a huge value.
    const std::uint8_t* m_pData;
    std::size_t m_Size;
    std::size_t m_At = 0;

    std::size_t Left() const { return m_Size - m_At; }
    // Copies all n bytes or none: a failed read leaves the output and the position untouched.
    bool Bytes(void* out, std::size_t n)
    {
        if (Left() < n)
            return false;
        std::memcpy(out, m_pData + m_At, n);
        m_At += n;
        return true;
    }
    // Built byte by byte, so the result does not depend on the machine's byte order: 2C 01 00 00
    // gives 0x12C = 300.
    bool U32(std::uint32_t& v)
    {
        std::uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        v = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
            (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
        return true;
    }
    bool U16(std::uint16_t& v)
    {
        std::uint8_t b[2];
        if (!Bytes(b, 2))
            return false;
        v = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
        return true;
    }
    bool F32(float& v)
    {
        std::uint32_t bits;
        if (!U32(bits))
            return false;
        std::memcpy(&v, &bits, 4);
        return true;
    }
};

} // namespace

sdpSoundSequenceBank::sdpSoundSequenceBank() = default;

const char* sdpSoundSequenceBank::FileName(std::int32_t family) { return kFiles[Clamp(family)]; }

void sdpSoundSequenceBank::Load()
{
    for (std::int32_t family = 0; family < kFamilyCount; ++family) {
        krFile file;
        std::vector<std::uint8_t> bytes;
        // A file that does not open leaves the buffer empty; LoadFamily still runs, reports it and
        // clears the family.
        if (file.Open(kFiles[family], "rb")) {
            const long size = file.GetSize();
            if (size > 0 && size <= kMaxFileSize) {
                bytes.resize(static_cast<std::size_t>(size));
                // Shrinks the buffer to what was really read, so a short read is not parsed as
                // trailing zeros.
                bytes.resize(file.Read(bytes.data(), 1, bytes.size()));
            }
            file.Close();
        }
        LoadFamily(family, bytes.data(), bytes.size(), kFiles[family]);
    }
}

bool sdpSoundSequenceBank::LoadFamily(std::int32_t family, const std::uint8_t* data, std::size_t size, const char* name)
{
    family = Clamp(family);
    m_Ranges[family] = 0.0f;
    sdpSoundSlotList& slots = m_Families[family];
    slots.assign(kSlotCount, sdpSoundEventList());
    if (!name)
        name = "sound sequence";
    // Common exit for a rejected file: it also discards slots already filled by earlier records.
    auto fail = [&](const char* why) {
        krREPORT(krERR_WARNING, "sound sequence file %s: %s; its dinosaurs stay silent", name, why);
        m_Ranges[family] = 0.0f;
        slots.assign(kSlotCount, sdpSoundEventList());
        return false;
    };
    if (!data || size == 0)
        return fail("no data");
    Reader in{data, size};
    float range = 0.0f;
    std::uint32_t records = 0, reserved = 0, strings = 0;
    // The third field is read only to step over its four bytes.
    if (!in.F32(range) || !in.U32(records) || !in.U32(reserved) || !in.U32(strings))
        return fail("truncated header");
    // Each string takes at least its 4-byte length, each record 8 bytes.
    if (strings > in.Left() / 4)
        return fail("string count beyond the data");
    std::vector<krString> table(strings);
    for (std::uint32_t i = 0; i < strings; ++i) {
        std::uint32_t length = 0;
        if (!in.U32(length) || static_cast<std::int32_t>(length) < 0 || length > in.Left())
            return fail("truncated string table");
        const char* text = reinterpret_cast<const char*>(data + in.m_At);
        std::size_t n = 0;
        // The text ends at its first zero byte or at the stored length, whichever comes first.
        while (n < length && text[n] != '\0')
            ++n;
        table[i].Assign(std::string(text, n).c_str());
        // Steps over the full stored length, including bytes after a terminator, to land on the
        // next entry.
        in.m_At += length;
    }
    if (records > in.Left() / 8)
        return fail("record count beyond the data");
    // Records may come in any slot order; a slot named twice keeps the later record's events.
    for (std::uint32_t r = 0; r < records; ++r) {
        std::uint32_t slot = 0, count = 0;
        if (!in.U32(slot) || !in.U32(count))
            return fail("truncated record");
        if (slot >= static_cast<std::uint32_t>(kSlotCount))
            return fail("animation slot above 50");
        // An event takes 16 bytes, four 16-bit fields and two floats, so 40 bytes left admit at
        // most 2 events. This check is also why the field reads below can ignore their results.
        if (count > in.Left() / 16)
            return fail("event count beyond the data");
        sdpSoundEventList events(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint16_t frame = 0, first = 0, second = 0, variation = 0;
            float minimum = 0.0f, maximum = 0.0f;
            in.U16(frame);
            in.U16(first);
            in.U16(second);
            in.U16(variation);
            in.F32(minimum);
            in.F32(maximum);
            if (first >= strings || second >= strings)
                return fail("sound name index outside the table");
            sdpSoundEvent& e = events[i];
            // Frame 45 becomes 45 / 30 = 1.5 seconds.
            e.m_Time = static_cast<float>(frame) * kFrameTime;
            e.m_FirstSound.AssignString(table[first]);
            e.m_SecondSound.AssignString(table[second]);
            e.m_PitchVariation = variation;
            e.m_MaxDistance = maximum;
            e.m_MinDistance = minimum;
        }
        slots[slot] = std::move(events);
    }
    // Stored last, so the range stays 0 until all records have been accepted.
    m_Ranges[family] = range;
    return true;
}
