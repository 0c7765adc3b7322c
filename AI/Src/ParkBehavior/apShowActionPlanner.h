#pragma once
#include "AI/Src/ParkBehavior/apActionPlanner.h"

// A contestant in a show: never its own item nor a team mate; a positive
// score is scaled by the design's percent for the show's type.
class apShowActionPlanner : public apActionPlanner {
public:
    using apActionPlanner::apActionPlanner;
    bool IsExcludedOwner(const apActionPlanner* owner) const override;
    std::int32_t AdjustScore(std::int32_t score, const asActionSlot& slot) const override;
};
