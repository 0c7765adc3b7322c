#pragma once
#include <cstdint>

// The attraction a planner is bound to, as the planner sees it.
class apPlannerAttraction {
public:
    virtual ~apPlannerAttraction() = default;
    virtual bool IsShow() const = 0;
    // The show's type (0 when it has none).
    virtual std::int32_t GetShowType() const { return 0; }
    // A show in its victory run.
    virtual bool IsVictoryRun() const { return false; }
    // The dinosaur completed its task in the show.
    virtual void TaskCompleted(class apPlannerDinosaur&) const {}
};
