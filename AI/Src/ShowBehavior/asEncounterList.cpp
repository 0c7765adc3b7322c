/*
 * Keeps the attackers waiting for an encounter in order and lets them fight when both sides are
 * free. Insert places an attacker by its sequence number, Resolve walks the list and hands ready
 * pairs to the target's item, and Leave takes an attacker out and releases what it held. m_Counter
 * only rises in Resolve, and each resolved attacker takes its new value, which puts it behind the
 * others at its next Insert.
 */
#include "AI/Src/ShowBehavior/asEncounterList.h"

#include "AI/Src/ParkBehavior/apActionPlanner.h"
#include "AI/Src/ParkBehavior/apPlannerDinosaur.h"
#include "AI/Src/ShowBehavior/asDinosaurItemBehavior.h"

std::int32_t asEncounterList::IndexOf(const apActionPlanner* planner) const
{
    for (std::size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].m_pPlanner == planner)
            return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t asEncounterList::Leave(apActionPlanner* planner)
{
    const std::int32_t i = IndexOf(planner);
    if (i < 0)
        return -1;
    asDinosaurItemBehavior* item = m_Entries[static_cast<std::size_t>(i)].m_pItem;
    if (item) {
        const asItemBooking* performing = nullptr;
        for (const asItemBooking& b : item->GetBookings())
            if (b.m_Phase == asPHASE_PERFORMING) {
                performing = &b;
                break;
            }
        // The target is released only if this attacker is the one performing; otherwise another
        // attacker's fight would be broken off.
        if (performing && performing->m_pPlanner == planner) {
            item->SetFree();
            if (apActionPlanner* target = item->GetOwnerPlanner()) {
                target->SetFree();
                if (target->GetDinosaur())
                    target->GetDinosaur()->ClearActionLock();
            }
        }
    }
    if (planner->GetDinosaur())
        planner->GetDinosaur()->ClearActionLock();
    planner->SetFree();
    m_Entries.erase(m_Entries.begin() + i);
    return i;
}

void asEncounterList::Insert(asDinosaurItemBehavior* item, apActionPlanner* planner)
{
    if (!item || !planner || IndexOf(planner) >= 0)
        return;
    auto it = m_Entries.begin();
    // Passing equal numbers keeps arrival order: 3 inserted into 1, 3, 5 goes after the present 3.
    while (it != m_Entries.end() && it->m_pPlanner->m_Sequence <= planner->m_Sequence)
        ++it;
    m_Entries.insert(it, Entry{item, planner});
}

void asEncounterList::Restore(asDinosaurItemBehavior* item, apActionPlanner* planner)
{
    if (!item || !planner || IndexOf(planner) >= 0)
        return;
    m_Entries.push_back(Entry{item, planner});
}

void asEncounterList::RemoveTarget(const asDinosaurItemBehavior* item)
{
    for (std::size_t i = m_Entries.size(); i-- > 0;)
        if (i < m_Entries.size() && m_Entries[i].m_pItem == item)
            Leave(m_Entries[i].m_pPlanner);
}

void asEncounterList::Resolve()
{
    for (std::size_t i = 0; i < m_Entries.size(); ++i) {
        // A copy, because resolving can remove entries and shift the list under a reference.
        const Entry e = m_Entries[i];
        apActionPlanner* target = e.m_pItem->GetOwnerPlanner();
        if (!e.m_pItem->IsFree() || !target || !target->IsFree() || !e.m_pPlanner->IsFree())
            continue;
        // Answers the index of an entry it removed, or a negative number; one before i moves the
        // rest down by one, so i steps back.
        const std::int32_t removed = e.m_pItem->ResolveEncounter(e.m_pPlanner);
        ++m_Counter;
        e.m_pPlanner->m_Sequence = m_Counter;
        // The target's own entry went from before this one: the walk goes
        // on with the entry that followed this one.
        if (removed >= 0 && static_cast<std::size_t>(removed) < i)
            --i;
    }
}
