/*
 * Adapts the shared action planner to life in the fence through two overrides.
 */
#include "AI/Src/ParkBehavior/apFenceActionPlanner.h"

#include "AI/Src/ShowBehavior/asActionSlot.h"

bool apFenceActionPlanner::IsExcludedOwner(const apActionPlanner* owner) const { return owner == this; }

std::int32_t apFenceActionPlanner::AdjustScore(std::int32_t score, const asActionSlot& slot) const
{
    // The base adjustment comes first, so the percent applies to its result.
    return ScalePositive(apActionPlanner::AdjustScore(score, slot), slot.m_pDesign->m_FencePercent);
}
