// A dinosaur as the target of other dinosaurs' actions (attacks): its
// bookings are the attackers', and an encounter is resolved by rolls of the
// game's generator: the attack, the target's defence and its resistance.
#pragma once
#include <cstdint>

#include "AI/Src/ShowBehavior/asElementItemBehavior.h"

class asEncounterList;

class asDinosaurItemBehavior : public asElementItemBehavior {
public:
    // The owner is the target dinosaur's planner (not owned).
    asDinosaurItemBehavior(apActionPlanner* owner, const apPlannerAttraction* attraction, asItemEventSink* events);
    // Every encounter aimed at this dinosaur ends with it.
    ~asDinosaurItemBehavior() override;

    bool GetReferencePoint(std::int32_t& x, std::int32_t& y) const override;
    void GetPerceptionRanges(std::int32_t& range1, std::int32_t& range2) const override;
    apActionPlanner* GetOwnerPlanner() const override { return m_pOwner; }
    std::int32_t GetElementIndex() const override { return -1; }
    bool Admits(const apPlannerDinosaur&) const override { return true; }
    std::int32_t GetFoodQuantity() const override;
    std::int32_t GetFoodType() const override { return 11; }
    std::int32_t GetItemId() const override;
    std::int32_t GetItemClass() const override { return 1; }

    // The attackers' bookings: approach, walk, wait and perform (see the
    // source).
    void Update(float step) override;
    // The attacker's reach on this dinosaur: its attack reach on the
    // target's size and both their sizes.
    float MeasureReach(asItemBooking& booking) const override;
    bool Save(krStream& stream) const override;
    bool Load(krStream& stream, std::int32_t version) override;

    // Resolves the attacker's encounter with this dinosaur. Returns the
    // index the target's planner had in the encounter list when it reacts
    // (it leaves the list), else -1.
    std::int32_t ResolveEncounter(apActionPlanner* attacker);

    // The element fields, then x, y, 16-bit damage, byte reaction started,
    // int32 reaction action code; read from version 42 on.
    bool SaveDinosaur(krStream& stream) const { return Save(stream); }
    bool LoadDinosaur(krStream& stream, std::int32_t version) { return Load(stream, version); }

    // The attacker forgets its target when the target goes.
    void OwnerGone() { m_pOwner = nullptr; }

    std::int32_t m_X = 0, m_Y = 0;
    std::int16_t m_Damage = 0;
    std::uint8_t m_ReactionStarted = 0;
    std::int32_t m_Reaction = -1; // action code, -1 for none
    asEncounterList* m_pEncounters = nullptr;

private:
    void UpdateBooking(std::size_t index);
    // The phases of a booking.
    void ApproachTarget(asItemBooking& b, apActionPlanner& planner, apPlannerDinosaur& attacker,
                        apPlannerDinosaur& target);
    void PerformEncounter(asItemBooking& b, apActionPlanner& planner, apPlannerDinosaur& attacker,
                          apPlannerDinosaur& target);
    void FollowWalk(asItemBooking& b, apActionPlanner& planner, apPlannerDinosaur& attacker, apPlannerDinosaur& target);
    // Squared distance between the two dinosaurs' cells.
    static float CellDistance(const apPlannerDinosaur& a, const apPlannerDinosaur& b);

    // The target dinosaur, or null once its planner is gone.
    apPlannerDinosaur* OwnerDinosaur() const;

    apActionPlanner* m_pOwner;
};
