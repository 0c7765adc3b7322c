// The attraction behaviour an action planner takes part in, as the planner
// sees it: the planner only asks to leave it (when the planner goes). The
// show behaviours implement it; the planner includes none of them.
#pragma once

class apActionPlanner;

class apPlannerHost {
public:
    // Takes the planner out of the attraction's participants (its bookings
    // given up); stop also stops what its dinosaur does.
    virtual void UnregisterParticipant(apActionPlanner* planner, bool stop) = 0;

protected:
    ~apPlannerHost() = default;
};
