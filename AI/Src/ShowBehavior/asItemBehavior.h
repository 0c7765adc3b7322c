// An item of an attraction (an element, a ground place or a dinosaur): what
// a planner asks of it while choosing, and its booking.
#pragma once
#include <cstdint>

class apActionPlanner;
class apPlannerDinosaur;
struct asActionSlot;

class asItemBehavior {
public:
    virtual ~asItemBehavior() = default;

    // The point a dinosaur walks to; false when the item has none.
    virtual bool GetReferencePoint(std::int32_t& x, std::int32_t& y) const = 0;
    virtual void GetPerceptionRanges(std::int32_t& range1, std::int32_t& range2) const = 0;
    // The planner of the dinosaur the item stands for, or null.
    virtual apActionPlanner* GetOwnerPlanner() const { return nullptr; }
    // The element index of an element item, -1 for other items.
    virtual std::int32_t GetElementIndex() const { return -1; }
    // The element's access rule lets the dinosaur act here.
    virtual bool Admits(const apPlannerDinosaur&) const { return true; }
    virtual std::int32_t GetFoodQuantity() const { return 0; }
    virtual std::int32_t GetFoodType() const { return 0; }

    // Booking of an action of the slot by the planner; false when refused.
    virtual bool RegisterForAction(apActionPlanner* planner, asActionSlot* slot) = 0;
    virtual void UnregisterForAction(apActionPlanner* planner) = 0;
};
