// One action a planner may choose: an attraction's action slot with the
// item offering it, its last score and its penalties.
#pragma once
#include <cstdint>

class asItemBehavior;
struct asActionSlot;

struct apActionCandidate {
    static constexpr std::int32_t kMaxPenalties = 10;

    std::uint8_t m_Eligible = 0;
    std::int32_t m_Score = 0;
    // Squared cell distance to the item's reference point at the last
    // eligibility pass (0 without one).
    std::int32_t m_Distance = 0;
    std::int32_t m_PenaltyFactor = 100;
    std::int32_t m_PenaltyPercents[kMaxPenalties] = {};
    float m_PenaltyTimers[kMaxPenalties] = {};
    std::int32_t m_PenaltyCount = 0;
    asActionSlot* m_pSlot = nullptr;
    asItemBehavior* m_pItem = nullptr;

    void AddPenalty(std::int32_t percent, float duration);
    void DecayPenalties(float step);
};
