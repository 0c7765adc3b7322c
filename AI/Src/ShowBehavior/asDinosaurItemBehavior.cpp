/*
 * Plays the target side of a dinosaur attack. Each tick Update moves the attackers' bookings
 * through their phases: approach, walk, wait, then queue in the encounter list. ResolveEncounter
 * settles a fight in one go, storing result, damage and reaction; later ticks of PerformEncounter
 * play that stored outcome out and apply it. Those stored fields belong to the target, not to the
 * booking, so they describe one encounter at a time. Dropping a booking can erase it from
 * m_Bookings, so the phase methods do not touch it after that.
 */
#include "AI/Src/ShowBehavior/asDinosaurItemBehavior.h"

#include "AI/Src/ParkBehavior/apActionPlanner.h"
#include "AI/Src/ParkBehavior/apPlannerDinosaur.h"
#include "AI/Src/ShowBehavior/asEncounterList.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krErrorRegistry.h"

asDinosaurItemBehavior::asDinosaurItemBehavior(apActionPlanner* owner, const apPlannerAttraction* attraction,
                                               asItemEventSink* events)
    : asElementItemBehavior(nullptr, attraction, events), m_pOwner(owner)
{
}

asDinosaurItemBehavior::~asDinosaurItemBehavior()
{
    // Takes this item out of the encounter list, which would otherwise keep a pointer to a deleted
    // target.
    if (m_pEncounters)
        m_pEncounters->RemoveTarget(this);
}

apPlannerDinosaur* asDinosaurItemBehavior::OwnerDinosaur() const
{
    // Null once OwnerGone has run; callers must test it, and the getters then fall back to 0 or
    // -1.
    return m_pOwner ? m_pOwner->GetDinosaur() : nullptr;
}

bool asDinosaurItemBehavior::GetReferencePoint(std::int32_t& x, std::int32_t& y) const
{
    const apPlannerDinosaur* d = OwnerDinosaur();
    if (!d) {
        x = y = -1;
        return false;
    }
    x = d->GetCellX();
    y = d->GetCellY();
    return true;
}

void asDinosaurItemBehavior::GetPerceptionRanges(std::int32_t& range1, std::int32_t& range2) const
{
    const apPlannerDinosaur* d = OwnerDinosaur();
    range1 = d ? d->GetPerception() : 0;
    range2 = 50;
}

std::int32_t asDinosaurItemBehavior::GetFoodQuantity() const
{
    const apPlannerDinosaur* d = OwnerDinosaur();
    return d ? d->GetFoodValue() : 0;
}

std::int32_t asDinosaurItemBehavior::GetItemId() const
{
    const apPlannerDinosaur* d = OwnerDinosaur();
    return d ? d->GetId() : 0;
}

// Draws the attack, then rolls it against defence and resistance. Nothing is changed unless the
// attacker holds a booking here and both dinosaurs exist. Only the action is started and the
// outcome stored; health changes later, in PerformEncounter.
std::int32_t asDinosaurItemBehavior::ResolveEncounter(apActionPlanner* attacker)
{
    asItemBooking* booking = FindBooking(attacker);
    apPlannerDinosaur* target = OwnerDinosaur();
    if (!booking || !target || !attacker->GetDinosaur())
        return -1;
    apPlannerDinosaur& a = *attacker->GetDinosaur();
    booking->m_Phase = asPHASE_PERFORMING;
    SetBusy();
    attacker->SetBusy();

    std::int32_t weight = 0;
    const std::int32_t index = asDrawDinosaurAttack(a, weight);
    std::int32_t action;
    // Index 0 picks the action by size category: 9 against a smaller target, 10 against a larger
    // one, 11 for equals. Indices 1 to 4 give actions 12 to 15, and higher ones give 51.
    if (index == 0) {
        const std::int32_t mine = a.GetSizeCategory();
        const std::int32_t theirs = target->GetSizeCategory();
        action = mine > theirs ? 9 : (mine < theirs ? 10 : 11);
    } else {
        action = index <= 4 ? 11 + index : 51;
    }
    a.SetAction(action, target->GetCellX(), target->GetCellY(), a.GetActionDuration(action), 2, 0, 1);
    const std::int32_t b = asRoll(weight);

    const std::int32_t side = target->HitSide(a.GetCellX(), a.GetCellY());
    std::int32_t defence = -1, reaction = -1, e = -1;
    // Sides 1 to 3 index both tables, so their first entry is never read. Side 2, for example,
    // gives defence 24 and reaction 18. The defence is rolled only if the target can perform it;
    // otherwise e stays -1. Any other side allows no defence and picks reaction 19 or 20 at
    // random.
    if (side >= 1 && side <= 3) {
        static const std::int32_t kDefence[4] = {0, 22, 24, 23};
        static const std::int32_t kReaction[4] = {0, 20, 18, 19};
        defence = kDefence[side];
        reaction = kReaction[side];
        if (target->CanPerform(defence))
            e = asRoll(target->GetDefenceTotal());
    } else {
        reaction = (port::rand() & 1) ? 20 : 19;
    }

    // Ties favour the target. With b = 30: e = 30 is a successful defence (result 2, no damage,
    // the defence becomes the reaction); e = 12 with h = 18 is a hit (result 0, damage 12); e = 12
    // with h = 45 turns it on the attacker (result 1, damage 15, no reaction).
    if (e < b) {
        const std::int32_t h = asRoll(target->GetResistance());
        if (h < b) {
            m_Result = 0;
            m_Damage = static_cast<std::int16_t>(b - h);
        } else {
            m_Result = 1;
            m_Damage = static_cast<std::int16_t>(h - b);
            target->Stop();
            reaction = -1;
        }
    } else {
        m_Result = 2;
        m_Damage = 0;
        reaction = defence;
    }
    m_Reaction = reaction;
    m_ReactionStarted = 0;
    if (reaction < 0)
        return -1;
    // A reacting target gives up its own attack: it leaves the encounter list before its booking
    // is dropped, and is then marked busy for the reaction.
    const std::int32_t left = m_pOwner->LeaveEncounters();
    m_pOwner->DropBooking();
    m_pOwner->SetBusy();
    return left;
}

bool asDinosaurItemBehavior::Save(krStream& stream) const
{
    if (!asElementItemBehavior::Save(stream))
        return false;
    saStreamWriter w(stream);
    w.Write(m_X);
    w.Write(m_Y);
    w.Write(m_Damage);
    w.Write(m_ReactionStarted);
    w.Write(m_Reaction);
    return !w.IsFailed();
}

bool asDinosaurItemBehavior::Load(krStream& stream, std::int32_t version)
{
    // Older saves hold no block for this item, so nothing is read and the current values stay.
    if (version < spSAVE_FENCE_INSIDE)
        return true;
    if (!asElementItemBehavior::Load(stream, version))
        return false;
    // Read in the order Save writes, into locals first, so a short stream leaves this class's own
    // fields unchanged.
    saStreamReader r(stream);
    std::int32_t x = 0, y = 0, reaction = -1;
    std::int16_t damage = 0;
    std::uint8_t started = 0;
    if (!r.Read(x) || !r.Read(y) || !r.Read(damage) || !r.Read(started) || !r.Read(reaction)) {
        krREPORT(krERR_WARNING, "asDinosaurItemBehavior: saved item is cut short");
        return false;
    }
    m_X = x;
    m_Y = y;
    m_Damage = damage;
    m_ReactionStarted = started ? 1 : 0;
    m_Reaction = reaction;
    return true;
}

float asDinosaurItemBehavior::CellDistance(const apPlannerDinosaur& a, const apPlannerDinosaur& b)
{
    // The square root is never taken: cells (2,3) and (5,7) give 9 + 16 = 25. The booking's
    // distance bounds are compared with this value directly, so they must be squared as well.
    const float dx = static_cast<float>(a.GetCellX() - b.GetCellX());
    const float dy = static_cast<float>(a.GetCellY() - b.GetCellY());
    return dx * dx + dy * dy;
}

void asDinosaurItemBehavior::Update(float)
{
    apPlannerDinosaur* target = OwnerDinosaur();
    if (target) {
        m_X = target->GetCellX();
        m_Y = target->GetCellY();
    }
    // Last first: a finished or failed booking is removed.
    for (std::size_t k = m_Bookings.size(); k-- > 0;)
        if (k < m_Bookings.size())
            UpdateBooking(k);
}

void asDinosaurItemBehavior::UpdateBooking(std::size_t index)
{
    asItemBooking& b = m_Bookings[index];
    apActionPlanner* planner = b.m_pPlanner;
    apPlannerDinosaur* attacker = planner ? planner->GetDinosaur() : nullptr;
    apPlannerDinosaur* target = OwnerDinosaur();
    if (!attacker)
        return;
    if (!target) {
        // The target is gone: nothing left to act on.
        planner->LeaveEncounters();
        planner->DropBooking();
        return;
    }
    switch (b.m_Phase) {
    case asPHASE_APPROACH: ApproachTarget(b, *planner, *attacker, *target); break;
    case asPHASE_PERFORMING: PerformEncounter(b, *planner, *attacker, *target); break;
    case asPHASE_WALKING:
    case asPHASE_WAITING: FollowWalk(b, *planner, *attacker, *target); break;
    default: break;
    }
}

float asDinosaurItemBehavior::MeasureReach(asItemBooking& booking) const
{
    const apPlannerDinosaur* attacker = booking.m_pPlanner ? booking.m_pPlanner->GetDinosaur() : nullptr;
    const apPlannerDinosaur* target = OwnerDinosaur();
    if (!attacker || !target)
        return 0.0f;
    // The reach also sets the booking's minimum and maximum distance, which ApproachTarget and
    // FollowWalk test against.
    const float g = attacker->GetAttackReach(target->GetSizeCategory()) +
                    static_cast<float>(attacker->GetPhenotypeSize() + target->GetPhenotypeSize());
    SetDistances(booking, g);
    return g;
}

// Finds a cell in reach of the target: there, the booking waits for its
// encounter; elsewhere the attacker walks to it. No such cell drops the
// booking.
void asDinosaurItemBehavior::ApproachTarget(asItemBooking& b, apActionPlanner& planner, apPlannerDinosaur& attacker,
                                            apPlannerDinosaur& target)
{
    const float g = MeasureReach(b);
    std::int32_t cx = 0, cy = 0;
    if (!attacker.FindApproachCell(target.GetCellX(), target.GetCellY(), g, cx, cy)) {
        planner.ApplyDesignPenalty();
        planner.LeaveEncounters();
        planner.DropBooking();
        attacker.SetAction(asACTION_STOP, attacker.GetCellX(), attacker.GetCellY(), 0.0f, 2, 0, 0);
        return;
    }
    const float d = CellDistance(attacker, target);
    const bool onCell = cx == attacker.GetCellX() && cy == attacker.GetCellY();
    if (onCell || (d >= b.m_MinDistance && d <= b.m_MaxDistance)) {
        // The phase stays at approach here, so this branch runs again next tick; m_Instant stops
        // the booking from being queued twice.
        if (!b.m_Instant && m_pEncounters) {
            m_pEncounters->Insert(this, &planner);
            b.m_Instant = 1;
        }
    } else {
        const std::int32_t walk = attacker.GetNeedLevel(apNEED_SECURITY) == 2 ? asACTION_WALK_AFRAID : asACTION_WALK;
        attacker.SetAction(walk, cx, cy, 0.0f, 1, 1, 1);
        b.m_Phase = asPHASE_WALKING;
    }
}

// The encounter under way: the target's reaction, then, once both stand
// still, the outcome, and everyone is set free.
void asDinosaurItemBehavior::PerformEncounter(asItemBooking& b, apActionPlanner& planner, apPlannerDinosaur& attacker,
                                              apPlannerDinosaur& target)
{
    // The reaction waits until the attacker's own action is under way. The attacker is then locked
    // until the target is seen performing the reaction, or its planner is free.
    if (m_Reaction >= 0 && !m_ReactionStarted) {
        const std::int32_t a = attacker.GetCurrentAction();
        if ((a >= 9 && a <= 15) || a == 48) {
            target.SetAction(m_Reaction, target.GetCellX(), target.GetCellY(), target.GetActionDuration(m_Reaction), 2,
                             0, 0);
            m_ReactionStarted = 1;
            attacker.SetActionLock();
        }
    } else if (m_Reaction >= 0 && m_ReactionStarted) {
        if ((m_pOwner && m_pOwner->IsFree()) || target.GetCurrentAction() == m_Reaction)
            attacker.ClearActionLock();
    }
    // Without a reaction, only the attacker has to come to rest.
    if (!attacker.IsMotionIdle() || (m_Reaction >= 0 && !target.IsMotionIdle()))
        return;
    // Result 0 applies the stored damage to the target, result 1 to the attacker, and result 2 to
    // neither.
    if (m_Result == 0)
        target.ChangeHealth(m_Damage);
    else if (m_Result == 1)
        attacker.ChangeHealth(m_Damage);
    const asActionSlot* slot = b.m_pSlot;
    ApplyOutcome(*slot, planner, m_Result);
    m_Reaction = -1;
    m_ReactionStarted = 0;
    if (m_pEncounters && m_pEncounters->IndexOf(&planner) >= 0)
        planner.LeaveEncounters();
    // Leaving frees the target when it reacted (its planner was made
    // busy for the reaction); a target that was not drawn in keeps
    // whatever it is doing.
    planner.DropBooking();
    planner.SetFree();
    attacker.ClearActionLock();
    // Undoes the SetBusy that ResolveEncounter made on this item.
    SetFree();
}

// Walking to the cell or waiting there: in reach, the booking waits for its
// encounter; out of reach, a waiting booking is dropped and an arrived walk
// approaches again.
void asDinosaurItemBehavior::FollowWalk(asItemBooking& b, apActionPlanner& planner, apPlannerDinosaur& attacker,
                                        apPlannerDinosaur& target)
{
    // While the attacker's planner is busy, its distance is not judged and the phase stays as it
    // is.
    if (!planner.IsFree())
        return;
    const float d = CellDistance(attacker, target);
    const bool inside = d >= b.m_MinDistance && d <= b.m_MaxDistance;
    if (!inside) {
        if (b.m_Phase == asPHASE_WAITING) {
            planner.LeaveEncounters();
            planner.DropBooking();
        } else if (attacker.IsMotionIdle()) {
            // Arrived where the target no longer is: approach again.
            b.m_Phase = asPHASE_APPROACH;
        }
    } else if (b.m_Phase == asPHASE_WALKING) {
        // Coming into reach ends the walk early, even before the chosen cell, and queues the
        // booking once, since the phase changes with it.
        b.m_Phase = asPHASE_WAITING;
        attacker.SetAction(asACTION_STOP, attacker.GetCellX(), attacker.GetCellY(), 0.0f, 0, 0, 0);
        if (m_pEncounters)
            m_pEncounters->Insert(this, &planner);
    }
}
