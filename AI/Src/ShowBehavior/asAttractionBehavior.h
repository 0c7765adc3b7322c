// The behaviour of a show or a fence: turns the attraction's elements into
// items, keeps one action slot per action an item offers, registers the
// planners of the dinosaurs inside (each dinosaur is an item too, the target
// of the others' attacks) and each tick updates the items, the dinosaurs'
// own items, the ground and the pending encounters.
//
// Nothing outlives what it points at: removing an item removes its slots and
// every candidate and booking on it; unregistering a dinosaur removes its
// item, the encounters aimed at it and its own booking; a planner that goes
// unregisters itself; the behaviour that goes unregisters every planner.
#pragma once
#include <cstdint>
#include <vector>

#include "AI/Src/ParkBehavior/apPlannerHost.h"
#include "AI/Src/ShowBehavior/asActionSlot.h"
#include "AI/Src/ShowBehavior/asActionSource.h"
#include "AI/Src/ShowBehavior/asAreaItemBehavior.h"
#include "AI/Src/ShowBehavior/asEncounterList.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krMemSTL.h"

class apActionPlanner;
class apfDinoPath;
class apPlannerAttraction;
class asDinosaurItemBehavior;
class asElementItemBehavior;
class asItemElement;
class asItemEventSink;
class krStream;
struct apActionDesign;

class asAttractionBehavior : public saIDObject, public apPlannerHost {
public:
    // Version of the saved block this code writes.
    static constexpr std::int32_t kSaveVersion = spSAVE_SHOW_STATISTICS;

    // The attraction, the two action lists, the event sink and the path
    // finder are not owned (the sink and the path finder may be null). A
    // non-zero id is registered, else one is drawn.
    asAttractionBehavior(const apPlannerAttraction* attraction, const asActionSource& groundActions,
                         const asActionSource& dinosaurActions, asItemEventSink* events, apfDinoPath* pathFinder,
                         std::int32_t id);
    // Every item is removed, last first, and every planner unregistered.
    ~asAttractionBehavior() override;
    asAttractionBehavior(const asAttractionBehavior&) = delete;
    asAttractionBehavior& operator=(const asAttractionBehavior&) = delete;

    virtual bool Load(krStream& stream, std::int32_t version, bool flag);
    virtual bool Save(krStream& stream, bool flag) const;
    // The common update (see the source).
    virtual void Update(float step);
    virtual void CheckElementTriggers(asElementItemBehavior& item);

    // An item for the element placed in the attraction, offering the
    // feature's actions (the element and the source are not owned).
    asElementItemBehavior* AddItem(asItemElement* element, const asActionSource& feature);
    // The element at the index was sold: its item goes, later items move
    // down.
    void RemoveItem(std::size_t index);
    void CreateActionSlots(asElementItemBehavior* item, const asActionSource& source);
    void RemoveItemSlots(asElementItemBehavior* item);

    void RegisterParticipant(apActionPlanner* planner) override;
    void UnregisterParticipant(apActionPlanner* planner, bool stop) override;
    void ResetForMainPhase();
    void EnableAllActionSlots();
    void DisableItemActionSlots(const asElementItemBehavior* item);

    std::int32_t GetID() const { return m_Id; }
    std::size_t GetItemCount() const { return m_Items.size(); }
    asElementItemBehavior* GetItem(std::size_t i) const { return i < m_Items.size() ? m_Items[i] : nullptr; }
    std::size_t GetSlotCount() const { return m_Slots.size(); }
    asActionSlot* GetSlot(std::size_t i) const { return i < m_Slots.size() ? m_Slots[i] : nullptr; }
    std::size_t GetParticipantCount() const { return m_Participants.size(); }
    apActionPlanner* GetParticipant(std::size_t i) const
    {
        return i < m_Participants.size() ? m_Participants[i] : nullptr;
    }
    std::size_t GetDinosaurItemCount() const { return m_DinosaurItems.size(); }
    // The dinosaur item of a registered planner, or null.
    asDinosaurItemBehavior* FindDinosaurItem(const apActionPlanner* planner) const;
    asDinosaurItemBehavior* GetDinosaurItem(std::size_t i) const;
    asAreaItemBehavior& GetGroundItem() { return m_Ground; }
    asEncounterList& GetEncounters() { return m_Encounters; }
    const apPlannerAttraction* GetAttraction() const override { return m_pAttraction; }
    apfDinoPath* GetPathFinder() const override { return m_pPathFinder; }

protected:
    // The common update: element items (triggers first), the living
    // dinosaurs' items last first, the ground, the encounters.
    void CommonUpdate(float step);

private:
    // A registered dinosaur's item with its personal copies of the
    // dinosaur actions (one more requirement each: the target's strength).
    struct DinosaurEntry {
        asDinosaurItemBehavior* m_pItem = nullptr;
        apActionDesign* m_pDesigns = nullptr;
        std::int32_t m_Count = 0;
    };

    void RemoveSlotsOf(asItemBehavior* item);
    void DeleteEntry(DinosaurEntry& entry);
    std::int32_t SlotIndex(const asActionSlot* slot) const;
    apActionPlanner* FindParticipant(std::int32_t id) const;
    bool SaveItem(krStream& stream, const asElementItemBehavior& item) const;
    bool LoadItem(krStream& stream, std::int32_t version, asElementItemBehavior* item);

    std::vector<asElementItemBehavior*, krMemSTLAllocator<asElementItemBehavior*>> m_Items;
    std::vector<apActionPlanner*, krMemSTLAllocator<apActionPlanner*>> m_Participants;
    std::vector<asActionSlot*, krMemSTLAllocator<asActionSlot*>> m_Slots;
    std::int32_t m_Id = 0;
    std::vector<DinosaurEntry, krMemSTLAllocator<DinosaurEntry>> m_DinosaurItems;
    asEncounterList m_Encounters;
    asAreaItemBehavior m_Ground;
    apfDinoPath* m_pPathFinder;
    asActionSource m_DinosaurActions;
    asActionSource m_GroundActions;
    const apPlannerAttraction* m_pAttraction;
    asItemEventSink* m_pEvents;
};

// A show's behaviour: updates only while the show runs, and its trigger
// elements book the dinosaurs listed on them.
class asShowBehavior : public asAttractionBehavior {
public:
    using asAttractionBehavior::asAttractionBehavior;
    void Update(float step) override;
    void CheckElementTriggers(asElementItemBehavior& item) override;
};

class asFenceBehavior : public asAttractionBehavior {
public:
    using asAttractionBehavior::asAttractionBehavior;
};
