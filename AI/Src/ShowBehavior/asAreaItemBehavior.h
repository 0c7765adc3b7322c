// The ground of an attraction as an item: wandering, moving to a quieter
// part, resting and the victory actions of a show. Its actions start no item
// event and never make the planner busy, so a planner keeps choosing while
// its dinosaur wanders and switches when something scores higher.
#pragma once
#include <cstdint>

#include "AI/Src/ShowBehavior/asElementItemBehavior.h"

class asAreaItemBehavior : public asElementItemBehavior {
public:
    // The ranges are the first two values of the ground action list.
    asAreaItemBehavior(const apPlannerAttraction* attraction, std::int32_t range1, std::int32_t range2);

    void GetPerceptionRanges(std::int32_t& range1, std::int32_t& range2) const override;
    std::int32_t GetItemId() const override { return 0; }
    std::int32_t GetItemClass() const override { return 0; }
    void Update(float step) override;
    // Also wakes a dinosaur whose rest booking is given up while it sleeps
    // (its planner timed out or was released): its sleep is ordered for
    // ever and a resting dinosaur does not plan, so nothing else would
    // ever get it up.
    void UnregisterForAction(apActionPlanner* planner) override;

    void SetRanges(std::int32_t range1, std::int32_t range2)
    {
        m_Range1 = range1;
        m_Range2 = range2;
    }

    // The wander target on one axis of the rectangle [lo, hi]: lo + random
    // modulo (hi - lo - 7) + 4, keeping 4 cells from each side; an axis
    // narrower than 8 cells takes its middle cell without drawing.
    static std::int32_t WanderCoordinate(std::int32_t lo, std::int32_t hi);

private:
    void UpdateBooking(std::size_t index);
    void MoveToQuieterPlace(std::size_t index);

    std::int32_t m_Range1;
    std::int32_t m_Range2;
};
