// A visitor: chooses the next building from its mood, needs, interests,
// the distance and the price, times its show visits, wanders when nothing
// appeals, is changed by what it visited and leaves through the entrance.
#pragma once
#include <cstdint>

#include "AI/Src/ParkBehavior/apHumanBehavior.h"

class saVisitor;
class spParkClock;
#include "AI/Src/ParkBehavior/apVisitorWeights.h"

class apVisitorBehavior : public apHumanBehavior {
public:
    apVisitorBehavior(saVisitor* visitor, const spList<spBuilding*>* buildings, spBuilding* entrance,
                      apfRoadPath* roads, const spParkClock* clock);

    bool Load(krStream& stream, std::int32_t version, bool flag) override;
    bool Save(krStream& stream, bool flag) const override;
    void Update(float step) override;

    void ChooseTarget();
    void Wander();
    // The building's effects on the visitor as it leaves.
    void ApplyBuildingEffects(spBuilding* building);
    // The show in the building can be reached in time for its start.
    bool PassesShowTiming(const spBuilding* building);
    // The choice score of a building (without the openness test).
    float Score(const spBuilding* building);
    // The cell offset from the visitor to the building's own cell (its
    // footprint's corner), as the choice measures distances.
    void OffsetTo(const spBuilding* building, std::int32_t& dx, std::int32_t& dy) const;

    saVisitor* GetVisitor() const { return m_pVisitor; }
    bool IsLeaving() const { return m_Leaving != 0; }
    // The building visited now (or null), kept in the simulation's visitor.
    spBuilding* GetVisited() const;
    void ClearVisited();

private:
    const apVisitorWeights& Weights() const;
    void Handle();
    // The best scored building of the choice; null when none is chosen.
    spBuilding* BestBuilding();

    saVisitor* m_pVisitor;
    const spParkClock* m_pClock;
    std::uint8_t m_Leaving = 0;
    spBuilding* m_pVisited = nullptr;
    spRoadJunctionList m_Scratch;
};
