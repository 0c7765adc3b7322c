#pragma once
#include "AI/Src/ParkBehavior/apActionPlanner.h"

// A dinosaur in its fence: never its own item; a positive score is scaled
// by the design's fence percent.
class apFenceActionPlanner : public apActionPlanner {
public:
    using apActionPlanner::apActionPlanner;
    bool IsExcludedOwner(const apActionPlanner* owner) const override;
    std::int32_t AdjustScore(std::int32_t score, const asActionSlot& slot) const override;
};
