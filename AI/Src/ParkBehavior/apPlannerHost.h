// The attraction behaviour an action planner takes part in, as the park
// behaviours see it: a dinosaur's behaviour joins its planner to it and
// makes it leave, the planner asks to leave it when it goes. The show
// behaviours implement it; the park behaviours include none of them.
#pragma once

class apActionPlanner;
class apfDinoPath;
class apPlannerAttraction;

class apPlannerHost {
public:
    // Takes the planner out of the attraction's participants (its bookings
    // given up); stop also stops what its dinosaur does.
    virtual void UnregisterParticipant(apActionPlanner* planner, bool stop) = 0;
    // Adds the planner to the participants (its candidates collected).
    virtual void RegisterParticipant(apActionPlanner* planner) = 0;
    // The attraction the behaviour runs, which the planner is bound to.
    virtual const apPlannerAttraction* GetAttraction() const = 0;
    // The path finder its participants plan their walks with (over the
    // attraction's ground).
    virtual apfDinoPath* GetPathFinder() const = 0;

protected:
    ~apPlannerHost() = default;
};
