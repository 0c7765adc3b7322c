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
    return team != kNoTeam && team == owner->GetDinosaur()->GetTeam();
}

std::int32_t apShowActionPlanner::AdjustScore(std::int32_t score, const asActionSlot& slot) const
{
    const std::int64_t s = apActionPlanner::AdjustScore(score, slot);
    if (s <= 0)
        return static_cast<std::int32_t>(s);
    const std::int32_t type = m_pAttraction ? m_pAttraction->GetShowType() : 0;
    const std::int64_t scaled = s * slot.m_pDesign->ShowPercent(type) / 100;
    return static_cast<std::int32_t>(scaled > 0x7FFFFFFF ? 0x7FFFFFFF : (scaled < -0x7FFFFFFF ? -0x7FFFFFFF : scaled));
}
