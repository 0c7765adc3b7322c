// The landscape ambience: the park's 960 x 960 units as 15 x 15 audio
// sectors of 64 units. Once a tick the sectors in a disc around the
// listener's sector (its radius follows the largest dinosaur hearing range)
// update their sound sources, and the listener's own sector makes the
// visitors' murmur.
#pragma once
#include <cstdint>
#include <vector>

#include "APPLI/Src/ParkWorld/pwdSectorGrid.h"
#include "SOUND/Src/AudioPark/sdpAudioSector.h"

class sdpAudioLandscape : public pwdAmbienceSectors {
public:
    static constexpr std::int32_t kSide = 15;
    static constexpr std::int32_t kSectorCount = kSide * kSide;

    sdpAudioLandscape(float initialRange, const sdpSoundContext& context);
    ~sdpAudioLandscape() override;
    sdpAudioLandscape(const sdpAudioLandscape&) = delete;
    sdpAudioLandscape& operator=(const sdpAudioLandscape&) = delete;

    pwdAudioSector* GetAudioSector(std::int32_t index) override { return GetSector(index); }
    // The sector of the index, or null outside 0..224.
    sdpAudioSector* GetSector(std::int32_t index) const;
    // The sector holding world point (x, y), clamped to the grid.
    sdpAudioSector* GetSectorAt(float x, float y) const;

    void Update();
    // The camera moved: the next update re-marks the active sectors.
    void SetRecentre() { m_bRecentre = true; }

    void AddRange(float range);
    void RemoveRange(float range);
    float GetLargestRange() const { return m_LargestRange; }
    std::int32_t GetCurrentSector() const { return m_Current; }
    std::int32_t CountActive() const;

    // Marks the filled disc of radius r around (c, d) in an active map of
    // kSectorCount flags (columns and rows outside the grid are skipped).
    static void MarkDisc(std::int32_t c, std::int32_t d, std::int32_t r, std::vector<bool>& active);

private:
    bool m_bRecentre = true;
    float m_LargestRange;
    std::vector<float> m_PreviousRanges;
    std::vector<sdpAudioSector*> m_Sectors;
    std::int32_t m_Previous = 0;
    std::int32_t m_Current = 0;
};
