// An employee: takes jobs from its home building's job list, walks to the
// job's building, works there and completes the job, and walks home when
// there is nothing to do. Jobs are lunch box refills done through a fence's
// lunch door, inside which the employee walks into the enclosure and back.
#pragma once
#include <cstdint>

#include "AI/Src/ParkBehavior/apHumanBehavior.h"

class saEmployee;

class apEmployeeBehavior : public apHumanBehavior {
public:
    static constexpr std::int32_t kWorkFlagVersion = 43;
    static constexpr std::int32_t kJobValueVersion = 48;

    apEmployeeBehavior(saEmployee* employee, const spList<spBuilding*>* buildings, spBuilding* entrance,
                       apfRoadPath* roads);

    bool Load(krStream& stream, std::int32_t version, bool flag) override;
    bool Save(krStream& stream, bool flag) const override;
    void OnBuildingRemoved(spBuilding* building) override;
    void EnterBuilding(spBuilding* building) override;
    void LeaveBuilding(spBuilding* building) override;
    void Update(float step) override;
    // The building's staff places, not its visitor places, bound employees.
    bool IsFullFor(const spBuilding* building) const override;

    // The held job goes back to the end of the home building's list.
    void RequeueJob();
    void ChooseJob();

    saEmployee* GetEmployee() const { return m_pEmployee; }
    std::int32_t GetWorkFlag() const { return m_WorkFlag; }

protected:
    // An employee never crosses the grass: in a building no road joins it
    // waits for one.
    bool KeepsToTheRoads() const override { return true; }

private:
    void LunchDoorWalk(float step);

    std::int32_t m_WorkFlag = 2;
    saEmployee* m_pEmployee;
};
