// The encounters waiting at an attraction: each entry pairs an attacking
// planner with the dinosaur item of its target, ordered by the attacker's
// encounter sequence number, so that dinosaurs that fought recently wait
// behind the others.
#pragma once
#include <cstdint>
#include <vector>

#include "AI/Src/ParkBehavior/apEncounterQueue.h"
#include "core/krMemSTL.h"

class apActionPlanner;
class asDinosaurItemBehavior;

class asEncounterList : public apEncounterQueue {
public:
    struct Entry {
        asDinosaurItemBehavior* m_pItem;
        apActionPlanner* m_pPlanner;
    };

    virtual ~asEncounterList() = default;
    // The attacker's entry index, or -1.
    std::int32_t IndexOf(const apActionPlanner* planner) const override;
    // The attacker leaves: a target item performing its booking becomes
    // free with the target's planner; both action locks are released and
    // the attacker is free. Returns the entry's index, or -1 (nothing
    // changes) without one.
    std::int32_t Leave(apActionPlanner* planner) override;

    // Once per attacker, after the entries with the same or a lower
    // sequence number.
    void Insert(asDinosaurItemBehavior* item, apActionPlanner* planner);
    // Once per attacker, at the end: a loaded list is rebuilt in the order it
    // was saved in. (An attacker whose encounter is being resolved has drawn
    // a new sequence number but keeps its place ahead of the entries that
    // wait, so the saved order is not the one Insert would give.)
    void Restore(asDinosaurItemBehavior* item, apActionPlanner* planner);
    // Every entry whose target is the item leaves, last first (the target
    // goes).
    void RemoveTarget(const asDinosaurItemBehavior* item);
    // Resolves, in order, every entry whose target item, target planner and
    // attacker are all free.
    void Resolve();

    const std::vector<Entry, krMemSTLAllocator<Entry>>& GetEntries() const { return m_Entries; }
    std::int32_t m_Counter = 0;

private:
    std::vector<Entry, krMemSTLAllocator<Entry>> m_Entries;
};
