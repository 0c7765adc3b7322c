// A lunch door: the door in a fence's wall through which a farmer fills the
// lunch box it serves. Behaviours open and close it (door event and state).
#pragma once
#include "SIMU/Src/SimuPark/spBuilding.h"

class stLunchBox;

class spLunchDoor : public spBuilding {
public:
    // No sector grid.
    spLunchDoor(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
                krGrid<std::uint16_t>* occupationGrid, const spVisitorProfileTable* profiles, std::int32_t id);

    // The base form, then (version 3 on) the lunch box id: 0, or an id that
    // names no lunch box, gives none.
    bool Load(krStream& stream, std::int32_t version, bool worldFile) override;
    bool Save(krStream& stream, bool worldFile) const override;

    stLunchBox* m_pLunchBox = nullptr;
};

// The lunch box registered under the id, or null.
stLunchBox* spFindLunchBox(std::int32_t id);
