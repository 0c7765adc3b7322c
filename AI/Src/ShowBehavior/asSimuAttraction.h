// A simulated show or fence as the behaviours see it: its bounds, a show's
// state, type (its judge's kind), victory run and winners.
#pragma once
#include <cstdint>

#include "AI/Src/ParkBehavior/apPlannerAttraction.h"

class stAttraction;
class stShow;

class asSimuAttraction : public apPlannerAttraction {
public:
    // A show when the attraction is one (then its state gates the update).
    explicit asSimuAttraction(stAttraction& attraction);

    bool IsShow() const override { return m_pShow != nullptr; }
    bool IsVictoryRun() const override;
    std::int32_t GetShowState() const override;
    std::int32_t GetShowType() const override;
    bool IsWinner(const apPlannerDinosaur& dinosaur) const override;
    // A contestant completed its task: the show marks it (its ready flag),
    // except while it awaits its contestants, when the flag tells that the
    // contestant has entered its cage.
    void TaskCompleted(apPlannerDinosaur& dinosaur) const override;
    void GetRect(std::int32_t& x0, std::int32_t& y0, std::int32_t& x1, std::int32_t& y1) const override;

    stAttraction& GetAttraction() const { return m_Attraction; }

private:
    stAttraction& m_Attraction;
    stShow* m_pShow;
};
