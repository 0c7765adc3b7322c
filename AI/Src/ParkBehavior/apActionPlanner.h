// Chooses what a dinosaur inside an attraction does next: every action the
// attraction's items offer is a candidate, scored from the dinosaur's
// needs, the distance, the crowding and the action's design; the best one
// is booked on its item. Actions that failed or ran out of time are scored
// lower for a while (penalties).
#pragma once
#include <cstdint>
#include <vector>

#include "AI/Src/ParkBehavior/apActionCandidate.h"
#include "AI/Src/ParkBehavior/apActionDesign.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krMemSTL.h"

class krStream;
class apPlannerAttraction;
class apEncounterQueue;
class apPlannerDinosaur;
class apPlannerHost;
class asItemBehavior;
struct asActionSlot;

// Need weights by need and level.
extern const std::int32_t g_apNeedWeights[apNEED_COUNT][4];

class apActionPlanner : public saIDObject {
public:
    // Version of the saved block this code writes.
    static constexpr std::int32_t kSaveVersion = spSAVE_BEHAVIOR_SEQUENCE;

    // A non-zero id is registered, else one is drawn.
    apActionPlanner(apPlannerDinosaur* dinosaur, std::int32_t id);
    ~apActionPlanner() override;
    apActionPlanner(const apActionPlanner&) = delete;
    apActionPlanner& operator=(const apActionPlanner&) = delete;

    virtual bool Load(krStream& stream, std::int32_t version, bool flag);
    virtual bool Save(krStream& stream, bool flag) const;
    // The planner of an item's owner is one this planner never targets.
    virtual bool IsExcludedOwner(const apActionPlanner* owner) const = 0;
    // Adds the design's base score (subclasses scale it).
    virtual std::int32_t AdjustScore(std::int32_t score, const asActionSlot& slot) const;

    void SetAttraction(const apPlannerAttraction* attraction);
    void SetEncounterList(apEncounterQueue* list) { m_pEncounters = list; }
    void CollectCandidates(asActionSlot* const* slots, std::size_t count);
    void AddCandidate(asActionSlot* slot, asItemBehavior* item);
    // Forgets every candidate on the item (the item goes), giving up a
    // booking on it first.
    void RemoveItem(const asItemBehavior* item);
    void Update(float step);
    void Release();
    void DropBooking();
    std::int32_t LeaveEncounters();
    void ApplyDesignPenalty();
    void Clear(bool stop);

    // NeedTerm of the scoring: value capped so that value + need stays
    // within 99, times the weight of the need's level.
    std::int32_t NeedTerm(std::int32_t need, std::int32_t value) const;

    const std::vector<apActionCandidate, krMemSTLAllocator<apActionCandidate>>& GetCandidates() const
    {
        return m_Candidates;
    }
    // Index of the current choice, -1 for none.
    std::int32_t GetCurrentIndex() const { return m_Current; }
    const apActionCandidate* GetCurrent() const;
    apPlannerDinosaur* GetDinosaur() const { return m_pDinosaur; }
    std::int32_t GetID() const { return m_Id; }
    bool IsFree() const { return m_Free != 0; }
    bool IsDetached() const { return m_Detached != 0; }
    float GetTimeLeft() const { return m_TimeLeft; }
    // An item starts carrying out the booked action.
    void SetBusy() { m_Free = 0; }
    void SetFree() { m_Free = 1; }
    // The item dropped the booking itself: no current choice any more.
    void ForgetBooking()
    {
        m_Current = -1;
        m_TimeLeft = 0.0f;
    }
    // A penalty on the current choice (nothing at 100 % or without one).
    void ApplyPenalty(std::int32_t percent, float duration);
    const apPlannerAttraction* GetAttraction() const { return m_pAttraction; }
    // The action's requirements for the item: the feeding check and every
    // requirement triple.
    bool RequirementsMet(const apActionDesign& design, const asItemBehavior& item) const;
    // The attraction behaviour the planner is registered with, or null; a
    // planner that goes unregisters itself there first.
    apPlannerHost* GetBehavior() const { return m_pBehavior; }
    void SetBehavior(apPlannerHost* behavior) { m_pBehavior = behavior; }

    std::int32_t m_Sequence = 0;

protected:
    // A positive score scaled by the percent, kept above the ineligible
    // mark; a score of 0 or less is left as it is.
    static std::int32_t ScalePositive(std::int32_t score, std::int32_t percent);

    const apPlannerAttraction* m_pAttraction = nullptr;

private:
    void EligibilityPass();
    void ScoringPass();
    void ZeroScores();
    // True when a second pass is asked for.
    bool Choose();
    bool OpenReactive(const apActionCandidate& candidate);
    void Book(std::int32_t index);

    std::vector<apActionCandidate, krMemSTLAllocator<apActionCandidate>> m_Candidates;
    std::int32_t m_Current = -1;
    std::uint8_t m_Free = 1;
    std::uint8_t m_Detached = 0;
    std::int32_t m_Id = 0;
    float m_TimeLeft = 0.0f;
    apEncounterQueue* m_pEncounters = nullptr;
    apPlannerDinosaur* m_pDinosaur = nullptr;
    apPlannerHost* m_pBehavior = nullptr;
};
