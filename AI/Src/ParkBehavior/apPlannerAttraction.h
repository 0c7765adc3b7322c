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
    // A show's state: 0 is Not running (a fence is always running).
    virtual std::int32_t GetShowState() const { return 1; }
    // The attraction's bounds rectangle in cells (inclusive).
    virtual void GetRect(std::int32_t& x0, std::int32_t& y0, std::int32_t& x1, std::int32_t& y1) const
    {
        x0 = y0 = 0;
        x1 = y1 = 0;
    }
    // The show's rule object: the dinosaur won the bout.
    virtual bool IsWinner(const class apPlannerDinosaur&) const { return false; }
};
