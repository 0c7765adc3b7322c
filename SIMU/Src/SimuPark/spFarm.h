// A farm: a staff roster whose farmers fill the fences' lunch boxes through
// the lunch doors. At every new park hour the farm queues a delivery for
// each served lunch box that wants one in that hour's slot; the farmers'
// behaviours work through the queue.
#pragma once
#include "SIMU/Src/SimuPark/spStaffRoster.h"

class spLunchDoor;
class spParkClock;
class stLunchBox;

// A lunch box with the door it is filled through, and the hour of the
// delivery (0 in the served list).
struct spDelivery {
    stLunchBox* m_pLunchBox = nullptr;
    spLunchDoor* m_pLunchDoor = nullptr;
    std::int32_t m_Hour = 0;
};

class spFarm : public spStaffRoster {
public:
    static constexpr std::size_t kListRoom = 512;

    spFarm(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
           krGrid<std::uint16_t>* occupationGrid, const spVisitorProfileTable* profiles, spParkClock* clock,
           std::int32_t id);

    // The roster, then (version 17 on, world-file flag clear) the served
    // list and the delivery queue (hours from version 20). Entries whose
    // ids name no lunch box or lunch door are reported and dropped.
    bool Load(krStream& stream, std::int32_t version, bool worldFile) override;
    bool Save(krStream& stream, bool worldFile) const override;
    // The base update; at a new hour the deliveries of that hour are
    // queued; a new hour seen with the day over empties the queue (the
    // park's clock reports none then: spPark::EndOfDay empties it).
    void Update(float step) override;

    void AddLunchDoor(stLunchBox* lunchBox, spLunchDoor* lunchDoor);
    // Empties the served list; every farmer drops its task and, unless it
    // is inside a building, stands. A park being loaded keeps its farmers
    // as they were saved (keepStaff): their states are in the save, and
    // their jobs are read back after.
    void ClearLunchDoors(bool keepStaff = false);
    // Every queued delivery of the lunch box is dropped.
    void ForgetLunchBox(const stLunchBox* lunchBox);

    spList<spDelivery> m_Served;
    spList<spDelivery> m_Queue;
    spParkClock* m_pClock = nullptr;

private:
    bool ReadDeliveries(saStreamReader& in, spList<spDelivery>& out, bool withHour, const char* what);
};
