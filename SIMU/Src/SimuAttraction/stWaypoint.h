// A waypoint of a show team's course: waypoints of one team are chained in
// placement order; a participant is sent on to the first waypoint of the
// chain whose centre its footprint fits.
#pragma once
#include "SIMU/Src/SimuAttraction/stTile.h"

class stWaypoint : public stTile {
public:
    stWaypoint(std::int32_t x1, std::int32_t y1, std::int32_t rotation, const pwdFeatureRecord* feature,
               krGrid<std::uint16_t>* occupationGrid, std::uint8_t* notifyFlag, std::int32_t id);

    // The tile's form; from version 36 the previous and next waypoints'
    // element ids, resolved by ResolveLinks.
    bool Load(krStream& stream, std::int32_t version) override;
    bool Save(krStream& stream) const override;
    // The tile's, then every flag 1.
    void BeginBout() override;
    // The tile's, then the chain walk from the next waypoint.
    void Reached(saDinosaur* dinosaur) override;
    // Links to waypoints of the owner only; a link that would close a loop
    // is cut.
    void ResolveLinks(const stAttraction& owner) override;

    // The chain walk from this waypoint.
    void SendAlong(saDinosaur* dinosaur);

    stWaypoint* m_pPrevious = nullptr;
    stWaypoint* m_pNext = nullptr;

private:
    static void WalkChain(stWaypoint* first, saDinosaur* dinosaur);
    std::int32_t m_PendingPrevious = 0;
    std::int32_t m_PendingNext = 0;
};
