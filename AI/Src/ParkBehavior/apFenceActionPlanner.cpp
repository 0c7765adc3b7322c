#include "AI/Src/ParkBehavior/apFenceActionPlanner.h"

#include "AI/Src/ShowBehavior/asActionSlot.h"

bool apFenceActionPlanner::IsExcludedOwner(const apActionPlanner* owner) const
{
    return owner == this;
}

std::int32_t apFenceActionPlanner::AdjustScore(std::int32_t score, const asActionSlot& slot) const
{
    const std::int64_t s = apActionPlanner::AdjustScore(score, slot);
    if (s <= 0)
        return static_cast<std::int32_t>(s);
    const std::int64_t scaled = s * slot.m_pDesign->m_FencePercent / 100;
    return static_cast<std::int32_t>(scaled > 0x7FFFFFFF ? 0x7FFFFFFF : (scaled < -0x7FFFFFFF ? -0x7FFFFFFF : scaled));
}
