// An attraction element as an item: takes the planners' bookings, brings
// each booked dinosaur within reach, starts the action when the element is
// free and applies the outcome when the dinosaur has finished.
#pragma once
#include <cstdint>
#include <vector>

#include "AI/Src/ShowBehavior/asItemBehavior.h"
#include "core/krMemSTL.h"

class asItemElement;
class asItemEventSink;
class apPlannerAttraction;
class krStream;
struct apActionDesign;

enum asBookingPhase : std::int32_t {
    asPHASE_APPROACH = 0,
    asPHASE_WALKING = 1,
    asPHASE_WAITING = 2,
    asPHASE_PERFORMING = 3
};

struct asItemBooking {
    float m_MinDistance = 0.0f; // squared
    float m_MaxDistance = 0.0f;
    std::uint8_t m_Instant = 0;
    asActionSlot* m_pSlot = nullptr;
    std::int32_t m_Phase = asPHASE_APPROACH;
    apActionPlanner* m_pPlanner = nullptr;
    // While walking: where the dinosaur last stood and how long it has stood
    // there (not saved: a loaded walk starts counting afresh).
    float m_LastX = -1.0f, m_LastY = -1.0f;
    float m_StillTime = 0.0f;
};

// Action codes the items give.
constexpr std::int32_t asACTION_STOP = 0;
constexpr std::int32_t asACTION_EAT = 8;
constexpr std::int32_t asACTION_WALK_AFRAID = 52;
constexpr std::int32_t asACTION_WALK = 53;

class asElementItemBehavior : public asItemBehavior {
public:
    // The element is not owned; the attraction and the event sink may be
    // null.
    asElementItemBehavior(asItemElement* element, const apPlannerAttraction* attraction, asItemEventSink* events);
    ~asElementItemBehavior() override;
    asElementItemBehavior(const asElementItemBehavior&) = delete;
    asElementItemBehavior& operator=(const asElementItemBehavior&) = delete;

    bool GetReferencePoint(std::int32_t& x, std::int32_t& y) const override;
    void GetPerceptionRanges(std::int32_t& range1, std::int32_t& range2) const override;
    std::int32_t GetElementIndex() const override;
    bool Admits(const apPlannerDinosaur& dinosaur) const override;
    std::int32_t GetFoodQuantity() const override;
    std::int32_t GetFoodType() const override;
    virtual std::int32_t GetItemId() const;
    virtual std::int32_t GetItemClass() const { return 2; }

    bool RegisterForAction(apActionPlanner* planner, asActionSlot* slot) override;
    // A booking that starts in the phase given (a trigger books straight
    // into waiting) with its instant flag.
    bool RegisterForAction(apActionPlanner* planner, asActionSlot* slot, std::int32_t phase, std::uint8_t instant);
    void UnregisterForAction(apActionPlanner* planner) override;
    // Sets the booking's distances (squared) from how near its action has
    // to bring the dinosaur and answers that reach. The approach measures
    // them; they are not saved, so a loaded booking is measured again.
    virtual float MeasureReach(asItemBooking& booking) const;
    // Every booking given up, last first (the item is withdrawn).
    void UnbookAll();
    void ResetBookings();
    virtual void Update(float step);

    // Byte free, int32 result; read from version 42 on.
    virtual bool Save(krStream& stream) const;
    virtual bool Load(krStream& stream, std::int32_t version);
    asItemElement* GetElement() const { return m_pElement; }

    // The start of the slot's action: returns the outcome index, or the
    // strength roll of an attack; sets the booking's instant flag for an
    // outcome without action codes.
    std::int32_t StartAction(asItemBooking& booking, std::int32_t x, std::int32_t y);
    void ApplyOutcome(const asActionSlot& slot, apActionPlanner& planner, std::int32_t result);

    bool IsFree() const { return m_Free != 0; }
    void SetBusy() { m_Free = 0; }
    void SetFree() { m_Free = 1; }
    asItemBooking* FindBooking(const apActionPlanner* planner);
    std::int32_t GetResult() const { return m_Result; }
    const std::vector<asItemBooking, krMemSTLAllocator<asItemBooking>>& GetBookings() const { return m_Bookings; }

protected:
    void Start(std::size_t index);
    void Finish(std::size_t index);
    void Approach(std::size_t index);
    // The booking is given up: the planner gets its design penalty, leaves
    // the encounters and drops the booking, and the dinosaur stops.
    void GiveUp(std::size_t index);
    // Squared distance from the dinosaur's exact position to the reference
    // point.
    float SquaredDistance(const apPlannerDinosaur& dino) const;
    // The distances of a booking whose dinosaur has to come within reach.
    static void SetDistances(asItemBooking& booking, float reach);
    // The dinosaur stands within the booking's distances of the reference
    // point; near them (a few steps beyond the farthest).
    bool WithinReach(const asItemBooking& booking, const apPlannerDinosaur& dino) const;
    bool NearReach(const asItemBooking& booking, const apPlannerDinosaur& dino) const;
    std::int32_t IndexOf(const apActionPlanner* planner) const;

    std::uint8_t m_Free = 1;
    std::int32_t m_Result = 0;
    std::vector<asItemBooking, krMemSTLAllocator<asItemBooking>> m_Bookings;
    // The dinosaurs told they cannot reach the item: a dinosaur that keeps
    // choosing it is told once, not every frame, until it reaches it again.
    std::vector<std::int32_t, krMemSTLAllocator<std::int32_t>> m_Unreachable;
    asItemElement* m_pElement;
    const apPlannerAttraction* m_pAttraction;
    asItemEventSink* m_pEvents;
};

// The attack index drawn with five weights and their total: the first
// index whose running sum reaches random modulo total + 1 (0 when the
// total is 0), 5 when a total above the weights' sum is never reached.
std::int32_t asDrawAttackIndex(const std::int32_t weights[5], std::int32_t total);
// The attack the dinosaur draws with its five attack weights (values 29 to
// 33, their total value 34): the index as above, and the weight of the
// drawn attack (0 for index 5).
std::int32_t asDrawDinosaurAttack(const apPlannerDinosaur& dinosaur, std::int32_t& weight);
// Random modulo n, 0 when n is not positive (a zero total or value in the
// data must not divide by zero).
std::int32_t asRoll(std::int32_t n);
