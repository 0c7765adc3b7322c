// What an element item needs of the attraction element it stands for.
#pragma once
#include <cstdint>

class apPlannerDinosaur;

class asItemElement {
public:
    virtual ~asItemElement() = default;
    virtual void GetRect(std::int32_t& x0, std::int32_t& y0, std::int32_t& x1, std::int32_t& y1) const = 0;
    virtual std::int32_t GetId() const = 0;
    virtual std::int32_t GetIndex() const { return -1; }
    // The first two values of the element's feature design.
    virtual void GetPerceptionRanges(std::int32_t& range1, std::int32_t& range2) const = 0;
    // Lunch boxes and static baits answer from their food record, other
    // elements from their food source.
    virtual std::int32_t GetFoodType() const { return 0; }
    virtual std::int32_t GetFoodQuantity() const { return 0; }
    // Takes up to the amount; returns what was received.
    virtual std::int32_t TakeFood(std::int32_t) { return 0; }
    virtual bool AcceptHit(std::int32_t strength) = 0;
    // The access rule with its flag set.
    virtual bool HasAccessRule() const { return false; }
    virtual bool Admits(const apPlannerDinosaur&) const { return true; }
    virtual void Triggered(apPlannerDinosaur&) {}
    // The dinosaur completed the task the element sets it in a show (took
    // a bait, reached a waypoint, caught the prey).
    virtual void Reached(apPlannerDinosaur&) {}
    // 2: a bait used up by an attack.
    virtual std::int32_t GetTypeValue() const { return 0; }

    // Triggers: an element of the trigger kind that keeps a list of
    // admitted dinosaurs books the listed ones on its automatic actions when
    // they step inside its rectangle.
    virtual bool IsTriggerKind() const { return false; }
    virtual bool KeepsAdmittedList() const { return false; }
    virtual bool IsListed(const apPlannerDinosaur&) const { return false; }
    // The dinosaur triggered the element since it last left its rectangle.
    virtual bool IsMarked(const apPlannerDinosaur&) const { return false; }
    // The rule keeps the marks when a dinosaur leaves.
    virtual bool KeepsMarks() const { return false; }
    // Clears the dinosaur's mark.
    virtual void Left(apPlannerDinosaur&) {}
};

// Receives the item events an action posts when it starts (and the
// withdrawal of a used-up bait).
class asItemEventSink {
public:
    virtual ~asItemEventSink() = default;
    virtual void Post(std::int32_t kind, apPlannerDinosaur* dinosaur, class asItemBehavior* item) = 0;
};
