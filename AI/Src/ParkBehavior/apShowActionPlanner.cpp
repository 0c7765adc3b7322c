/*
 * Narrows which items a show contestant may choose by their owner, and reweights the base
 * planner's scores by the type of show it is bound to.
 */
#include "AI/Src/ParkBehavior/apShowActionPlanner.h"

#include "AI/Src/ParkBehavior/apPlannerAttraction.h"
#include "AI/Src/ParkBehavior/apPlannerDinosaur.h"
#include "AI/Src/ShowBehavior/asActionSlot.h"

namespace {
constexpr std::int32_t kNoTeam = 5;
}

bool apShowActionPlanner::IsExcludedOwner(const apActionPlanner* owner) const
{
    if (owner == this)
        return true;
    if (!owner || !GetDinosaur() || !owner->GetDinosaur())
        return false;
    const std::int32_t team = GetDinosaur()->GetTeam();
    // Dinosaurs without a team all report 5, so equal values alone would wrongly make them mates.
    return team != kNoTeam && team == owner->GetDinosaur()->GetTeam();
}

std::int32_t apShowActionPlanner::AdjustScore(std::int32_t score, const asActionSlot& slot) const
{
    const std::int32_t type = m_pAttraction ? m_pAttraction->GetShowType() : 0;
    return ScalePositive(apActionPlanner::AdjustScore(score, slot), slot.m_pDesign->ShowPercent(type));
}
