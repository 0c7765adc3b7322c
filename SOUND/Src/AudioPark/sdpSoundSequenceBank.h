// The dinosaurs' sound sequences: for each of the five body families, per
// animation slot (0..50), the moments at which a named sound plays, read from
// the binary ".seq" sound files of "data/Design/animations".
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/krString.h"

struct sdpSoundEvent {
    float m_Time = 0.0f; // seconds from the start of the slot
    krString m_FirstSound;
    krString m_SecondSound;            // for dinosaurs with the second voice
    std::int32_t m_PitchVariation = 0; // maximum raise in percent minus 1
    float m_MaxDistance = 0.0f;        // before the dinosaur's size scale
    float m_MinDistance = 0.0f;
};

using sdpSoundEventList = std::vector<sdpSoundEvent>;
// One family: exactly kSlotCount event lists once loaded.
using sdpSoundSlotList = std::vector<sdpSoundEventList>;

class sdpSoundSequenceBank {
public:
    static constexpr std::int32_t kFamilyCount = 5;
    static constexpr std::int32_t kSlotCount = 51;
    // Seconds per animation frame.
    static constexpr float kFrameTime = 1.0f / 30.0f;

    sdpSoundSequenceBank();

    // Reads the five family files in family order.
    void Load();
    // Reads one family from the bytes of its file. Bad data (short reads,
    // counts beyond the data, a slot above 50, a string index outside the
    // table) is reported and leaves the family with 51 empty slots and
    // range 0; answers whether the file was taken.
    bool LoadFamily(std::int32_t family, const std::uint8_t* data, std::size_t size, const char* name);

    // The family's slots (empty before loading) and hearing range; family
    // indexes outside 0..4 give the first family.
    const sdpSoundSlotList& GetSlots(std::int32_t family) const { return m_Families[Clamp(family)]; }
    float GetRange(std::int32_t family) const { return m_Ranges[Clamp(family)]; }

    static const char* FileName(std::int32_t family);

private:
    static std::int32_t Clamp(std::int32_t family) { return family < 0 || family >= kFamilyCount ? 0 : family; }

    float m_Ranges[kFamilyCount] = {};
    sdpSoundSlotList m_Families[kFamilyCount];
};
