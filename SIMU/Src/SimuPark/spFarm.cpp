/*
 * Turns the park clock's hour changes into lunch deliveries. AddLunchDoor fills the served list
 * with pairs of lunch box and door; at an hour change Update copies the pairs whose box wants food
 * in that hour's slot into the queue, stamped with the hour. ForgetLunchBox and the end of the day
 * take entries out again. Save writes both lists as IDs and Load turns those back into pointers,
 * so the boxes and doors must exist before the farm is loaded.
 */
#include "SIMU/Src/SimuPark/spFarm.h"

#include <algorithm>

#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuPark/spLunchDoor.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "core/krErrorRegistry.h"

spFarm::spFarm(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
               krGrid<std::uint16_t>* occupationGrid, const spVisitorProfileTable* profiles, spParkClock* clock,
               std::int32_t id)
    : spStaffRoster(x, y, rotation, record, occupationGrid, profiles, id), m_pClock(clock)
{
    m_Served.reserve(kListRoom);
    m_Queue.reserve(kListRoom);
}

void spFarm::AddLunchDoor(stLunchBox* lunchBox, spLunchDoor* lunchDoor)
{
    // Hour 0 means no delivery is due. Each call adds an entry, so a box with two doors is queued
    // once per door.
    m_Served.push_back({lunchBox, lunchDoor, 0});
}

void spFarm::ClearLunchDoors(bool keepStaff)
{
    // The queue is not touched here.
    m_Served.clear();
    if (keepStaff)
        return;
    for (saEmployee* e : m_Staff) {
        if (!e)
            continue;
        e->m_WorkChanged = 1;
        e->m_pTaskObject = nullptr;
        e->m_pTaskTarget = nullptr;
        // State 2 is a farmer inside a building, which keeps its state although its task is gone.
        if (e->m_State != 2)
            e->m_State = 0;
    }
}

void spFarm::ForgetLunchBox(const stLunchBox* lunchBox)
{
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                 [lunchBox](const spDelivery& d) { return d.m_pLunchBox == lunchBox; }),
                  m_Queue.end());
}

void spFarm::Update(float step)
{
    // The base update must run even without a clock or a new hour, hence before the early returns.
    spBuilding::Update(step);
    if (!m_pClock || !m_pClock->m_HourChanged)
        return;
    if (m_pClock->m_DayOver) {
        m_Queue.clear();
        return;
    }
    const std::int32_t hour = m_pClock->CurrentHour();
    // Slots count from 0 and hours from 1: hour 1 reads slot 0, and hour 0 would read before the
    // array.
    if (hour < 1 || hour > stLunchBox::kSlotCount)
        return;
    for (const spDelivery& d : m_Served)
        if (d.m_pLunchBox && d.m_pLunchBox->m_Slots[hour - 1].m_Off == 0)
            m_Queue.push_back({d.m_pLunchBox, d.m_pLunchDoor, hour});
}

bool spFarm::ReadDeliveries(saStreamReader& in, spList<spDelivery>& out, bool withHour, const char* what)
{
    std::int32_t count = 0;
    if (!ReadCount(in, count, what)) {
        krREPORT(krERR_WARNING, "spFarm %d: %s list unreadable", m_Id, what);
        return false;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t boxID = 0, doorID = 0, hour = 0;
        in.Read(boxID);
        in.Read(doorID);
        if (withHour)
            in.Read(hour);
        // Checked before the lookup, since IDs from a short read mean nothing.
        if (in.IsFailed()) {
            krREPORT(krERR_WARNING, "spFarm %d: %s list ends early", m_Id, what);
            return false;
        }
        stLunchBox* box = spFindLunchBox(boxID);
        auto* door = dynamic_cast<spLunchDoor*>(spBuilding::Find(doorID));
        if (!box || !door) {
            krREPORT(krERR_WARNING, "spFarm %d: %s entry (%d, %d) names no lunch box or door, dropped", m_Id, what,
                     boxID, doorID);
            // The entry has been read completely by now, so the next one still starts at the right
            // place.
            continue;
        }
        if (hour < 0 || hour > stLunchBox::kSlotCount) {
            krREPORT(krERR_WARNING, "spFarm %d: %s hour %d refused, 0 used", m_Id, what, hour);
            hour = 0;
        }
        out.push_back({box, door, hour});
    }
    return true;
}

bool spFarm::Load(krStream& stream, std::int32_t version, bool worldFile)
{
    if (!spStaffRoster::Load(stream, version, worldFile))
        return false;
    if (version < spSAVE_VISITORS || worldFile)
        return true;
    saStreamReader in(stream);
    // The served list comes first in the stream; if it fails, the queue is not tried. Queue
    // entries from saves without hours get hour 0.
    return ReadDeliveries(in, m_Served, false, "served") &&
           ReadDeliveries(in, m_Queue, version >= spSAVE_FARM_QUEUE, "queue");
}

bool spFarm::Save(krStream& stream, bool worldFile) const
{
    bool ok = spStaffRoster::Save(stream, worldFile);
    if (worldFile)
        return ok;
    saStreamWriter out(stream);
    out.Write(static_cast<std::int32_t>(m_Served.size()));
    for (const spDelivery& d : m_Served) {
        out.Write(d.m_pLunchBox ? d.m_pLunchBox->GetID() : 0);
        out.Write(d.m_pLunchDoor ? d.m_pLunchDoor->GetID() : 0);
    }
    out.Write(static_cast<std::int32_t>(m_Queue.size()));
    for (const spDelivery& d : m_Queue) {
        out.Write(d.m_pLunchBox ? d.m_pLunchBox->GetID() : 0);
        out.Write(d.m_pLunchDoor ? d.m_pLunchDoor->GetID() : 0);
        out.Write(d.m_Hour);
    }
    return ok && !out.IsFailed();
}
