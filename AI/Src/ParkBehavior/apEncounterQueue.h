// The encounters an attacking action planner waits in, as the planner sees
// them: it asks whether it waits there and leaves. The show behaviours'
// encounter list implements it.
#pragma once
#include <cstdint>

class apActionPlanner;

class apEncounterQueue {
public:
    // The attacker's entry index, or -1.
    virtual std::int32_t IndexOf(const apActionPlanner* planner) const = 0;
    // The attacker leaves; the entry's index, or -1 without one.
    virtual std::int32_t Leave(apActionPlanner* planner) = 0;

protected:
    ~apEncounterQueue() = default;
};
