/*
 * Keeps a candidate's timed penalties together with the one factor that combines them. AddPenalty
 * multiplies a new percent into the factor, and DecayPenalties divides it out when its timer ends,
 * so scoring reads only m_PenaltyFactor. Percent and timer of a penalty share an index below
 * m_PenaltyCount.
 */
#include "AI/Src/ParkBehavior/apActionCandidate.h"

#include <cstdint>
#include <limits>

namespace {

std::int32_t Saturate(std::int64_t v)
{
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

} // namespace

void apActionCandidate::AddPenalty(std::int32_t percent, float duration)
{
    // A candidate that keeps failing is shut out until a penalty expires.
    if (m_PenaltyCount >= kMaxPenalties) {
        m_PenaltyFactor = 0;
        return;
    }
    m_PenaltyPercents[m_PenaltyCount] = percent;
    m_PenaltyTimers[m_PenaltyCount] = duration;
    ++m_PenaltyCount;
    // Two penalties of 50 take the factor from 100 to 50 and then 25; the 64-bit product cannot
    // overflow before the division.
    m_PenaltyFactor = Saturate(static_cast<std::int64_t>(percent) * m_PenaltyFactor / 100);
}

void apActionCandidate::DecayPenalties(float step)
{
    // Going backwards, the entries shifted into a freed place have already been aged in this step.
    for (std::int32_t i = m_PenaltyCount - 1; i >= 0; --i) {
        m_PenaltyTimers[i] -= step;
        if (m_PenaltyTimers[i] > 0.0f)
            continue;
        const std::int32_t removed = m_PenaltyPercents[i];
        const std::int32_t before = m_PenaltyCount;
        for (std::int32_t k = i; k + 1 < m_PenaltyCount; ++k) {
            m_PenaltyPercents[k] = m_PenaltyPercents[k + 1];
            m_PenaltyTimers[k] = m_PenaltyTimers[k + 1];
        }
        --m_PenaltyCount;
        // With the last penalty gone the factor is set to exactly 100, which drops any rounding
        // left by the integer divisions.
        if (before < 2) {
            m_PenaltyFactor = 100;
        } else if (m_PenaltyFactor != 0 && removed != 0) {
            m_PenaltyFactor = Saturate(static_cast<std::int64_t>(m_PenaltyFactor) * 100 / removed);
        } else {
            // The factor lost track (a full candidate, or a 0 percent):
            // rebuilt from what remains.
            std::int64_t f = 100;
            for (std::int32_t k = 0; k < m_PenaltyCount; ++k)
                f = Saturate(f * m_PenaltyPercents[k] / 100);
            m_PenaltyFactor = static_cast<std::int32_t>(f);
        }
    }
}
