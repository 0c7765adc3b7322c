/*
 * Runs an attraction element as something dinosaurs book, walk to and act on. A planner is booked
 * into m_Bookings, and Update then moves the booking through approach, walking, waiting and
 * performing. Approach finds a cell and gives the walk, Start draws the result and sets the
 * actions, and Finish applies the outcome and removes the booking. m_Free is the gate between
 * bookings: Start clears it, and it is set again when the performing one ends. m_Result carries
 * what Start drew over to Finish. Entries leave the list during these steps, so indexes and
 * references into it are short-lived.
 */
#include "AI/Src/ShowBehavior/asElementItemBehavior.h"

#include <algorithm>

#include "AI/Src/ParkBehavior/apActionDesign.h"
#include "AI/Src/ParkBehavior/apActionPlanner.h"
#include "AI/Src/ParkBehavior/apPlannerAttraction.h"
#include "AI/Src/ParkBehavior/apPlannerDinosaur.h"
#include "AI/Src/ShowBehavior/asActionSlot.h"
#include "AI/Src/ShowBehavior/asItemElement.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krErrorRegistry.h"

namespace {

constexpr std::int32_t kTraceKind = 30583;
constexpr std::int32_t kAttributeFoodReserve = 23;
constexpr std::int32_t kKeepAll = 100;           // effect kind: the value is added to what the dinosaur has
constexpr std::int32_t kValueAttackWeights = 29; // 29..33, total in 34
constexpr std::int32_t kActionFirstAttack = 11;
constexpr std::int32_t kActionRest = 27;
constexpr std::int32_t kActionRecover = 36;
// A walk to the item that moves the dinosaur less than this (cells) in that
// many seconds has stalled.
constexpr float kHeadway = 0.25f;
constexpr float kMostStillTime = 10.0f;
// A stalled dinosaur within this many times the farthest distance of its
// booking takes its turn from where it stands.
constexpr float kNearReach = 1.25f;

} // namespace

std::int32_t asDrawAttackIndex(const std::int32_t weights[5], std::int32_t total)
{
    // Drawing from 1 rather than 0 keeps a zero weight from being chosen. With weights 10, 0, 30,
    // 0, 0 and total 40, draws 1 to 10 give index 0 and 11 to 40 give index 2.
    const std::int32_t r = total > 0 ? port::rand() % total + 1 : 0;
    std::int32_t sum = 0;
    for (std::int32_t i = 0; i < 5; ++i) {
        sum += weights[i];
        if (sum >= r)
            return i;
    }
    return 5;
}

std::int32_t asDrawDinosaurAttack(const apPlannerDinosaur& dinosaur, std::int32_t& weight)
{
    std::int32_t weights[5];
    for (std::int32_t i = 0; i < 5; ++i)
        weights[i] = dinosaur.GetValue(kValueAttackWeights + i);
    const std::int32_t index = asDrawAttackIndex(weights, dinosaur.GetValue(kValueAttackWeights + 5));
    // Index 5 lies past the array, so it must not be used to read a weight.
    weight = index < 5 ? weights[index] : 0;
    return index;
}

std::int32_t asRoll(std::int32_t n) { return n > 0 ? port::rand() % n : 0; }

asItemBooking* asElementItemBehavior::FindBooking(const apActionPlanner* planner)
{
    const std::int32_t i = IndexOf(planner);
    return i >= 0 ? &m_Bookings[static_cast<std::size_t>(i)] : nullptr;
}

asElementItemBehavior::asElementItemBehavior(asItemElement* element, const apPlannerAttraction* attraction,
                                             asItemEventSink* events)
    : m_pElement(element), m_pAttraction(attraction), m_pEvents(events)
{
}

asElementItemBehavior::~asElementItemBehavior()
{
    // No planner may keep a booking on an item that is gone.
    UnbookAll();
}

bool asElementItemBehavior::GetReferencePoint(std::int32_t& x, std::int32_t& y) const
{
    if (!m_pElement) {
        x = -1;
        y = -1;
        return false;
    }
    std::int32_t x0, y0, x1, y1;
    m_pElement->GetRect(x0, y0, x1, y1);
    // Integer centre of the rectangle: edges 4 and 7 give 5.
    x = (x0 + x1) / 2;
    y = (y0 + y1) / 2;
    return true;
}

void asElementItemBehavior::GetPerceptionRanges(std::int32_t& range1, std::int32_t& range2) const
{
    range1 = range2 = 0;
    if (m_pElement)
        m_pElement->GetPerceptionRanges(range1, range2);
}

std::int32_t asElementItemBehavior::GetElementIndex() const { return m_pElement ? m_pElement->GetIndex() : -1; }

bool asElementItemBehavior::Admits(const apPlannerDinosaur& dinosaur) const
{
    // The element is asked only when it has an access rule; without a rule, or without an element,
    // the dinosaur is let in.
    return !m_pElement || !m_pElement->HasAccessRule() || m_pElement->Admits(dinosaur);
}

std::int32_t asElementItemBehavior::GetFoodQuantity() const { return m_pElement ? m_pElement->GetFoodQuantity() : 0; }

std::int32_t asElementItemBehavior::GetFoodType() const { return m_pElement ? m_pElement->GetFoodType() : 0; }

std::int32_t asElementItemBehavior::GetItemId() const { return m_pElement ? m_pElement->GetId() : 0; }

std::int32_t asElementItemBehavior::IndexOf(const apActionPlanner* planner) const
{
    for (std::size_t i = 0; i < m_Bookings.size(); ++i)
        if (m_Bookings[i].m_pPlanner == planner)
            return static_cast<std::int32_t>(i);
    return -1;
}

bool asElementItemBehavior::RegisterForAction(apActionPlanner* planner, asActionSlot* slot)
{
    return RegisterForAction(planner, slot, asPHASE_APPROACH, 0);
}

bool asElementItemBehavior::RegisterForAction(apActionPlanner* planner, asActionSlot* slot, std::int32_t phase,
                                              std::uint8_t instant)
{
    // Refusing a second booking keeps one entry per planner, which IndexOf relies on. The design
    // must exist because Approach and StartAction use it without a test.
    if (!planner || !slot || !slot->m_pDesign || IndexOf(planner) >= 0)
        return false;
    asItemBooking b;
    b.m_pSlot = slot;
    b.m_pPlanner = planner;
    // A phase outside the four known ones would match no case in Update and leave the booking
    // stuck, so it falls back to approach.
    b.m_Phase = phase >= asPHASE_APPROACH && phase <= asPHASE_PERFORMING ? phase : asPHASE_APPROACH;
    b.m_Instant = instant ? 1 : 0;
    // Growing the vector can move its entries, so a pointer from FindBooking must not be kept
    // across a new booking.
    m_Bookings.push_back(b);
    apPlannerDinosaur* dino = planner->GetDinosaur();
    if (dino) {
        dino->SetRegisteredItem(GetItemId(), GetItemClass());
        krREPORT(kTraceKind, "RegisterForAction : %d on %d", dino->GetId(), GetItemId());
    }
    return true;
}

void asElementItemBehavior::UnregisterForAction(apActionPlanner* planner)
{
    const std::int32_t i = IndexOf(planner);
    if (i < 0)
        return;
    // Only the performing booking holds the item. Removing one that walks or waits must leave
    // m_Free alone, as another dinosaur may be acting.
    if (m_Bookings[static_cast<std::size_t>(i)].m_Phase == asPHASE_PERFORMING)
        m_Free = 1;
    m_Bookings.erase(m_Bookings.begin() + i);
    planner->ForgetBooking();
    apPlannerDinosaur* dino = planner->GetDinosaur();
    if (dino) {
        dino->SetRegisteredItem(-1, 0);
        krREPORT(kTraceKind, "UnregisterForAction : %d on %d", dino->GetId(), GetItemId());
    }
}

void asElementItemBehavior::UnbookAll()
{
    while (!m_Bookings.empty()) {
        // The planner is copied out because unregistering erases the entry it is read from.
        apActionPlanner* planner = m_Bookings.back().m_pPlanner;
        UnregisterForAction(planner);
        if (planner)
            planner->SetFree();
    }
}

void asElementItemBehavior::ResetBookings()
{
    // Unlike UnbookAll, this tells neither planners nor dinosaurs, so what they hold about their
    // bookings stays as it is.
    m_Free = 1;
    m_Bookings.clear();
}

// Takes each booking at most one phase step per call. Later bookings are looked at first, so among
// several waiting ones the latest gets a free item; there is no first-come order.
void asElementItemBehavior::Update(float step)
{
    // Last first: finishing or failing removes the booking.
    for (std::size_t k = m_Bookings.size(); k-- > 0;) {
        // The steps call into planners, which may drop bookings, so the index is checked against
        // the current size again.
        if (k >= m_Bookings.size())
            continue;
        // This reference may be dead after Approach, Start, Finish or GiveUp, so no branch touches
        // it once it has called one of them.
        asItemBooking& b = m_Bookings[k];
        apPlannerDinosaur* dino = b.m_pPlanner->GetDinosaur();
        if (!dino)
            continue;
        switch (b.m_Phase) {
        case asPHASE_APPROACH: Approach(k); break;
        case asPHASE_WALKING: {
            float fx, fy;
            dino->GetExactPosition(fx, fy);
            // Reach is tested before idleness, so a walk that has ended in the right place leads
            // to the action and not to a new approach.
            if (WithinReach(b, *dino)) {
                if (m_Free)
                    Start(k);
                else
                    b.m_Phase = asPHASE_WAITING;
            } else if (dino->IsMotionIdle()) {
                b.m_Phase = asPHASE_APPROACH;
            } else {
                // A walk that makes no headway: another dinosaur stands in
                // its way and the motion plans afresh on the spot, cycle
                // after cycle, spending its energy. Within a few steps of
                // its place the dinosaur takes its turn from where it stands:
                // it starts at a free item, or stops and waits for a busy
                // one. Farther off it gives the booking up, so that the
                // planner chooses again. (In a show's run the contestants
                // keep at their task.)
                const float moved = (fx - b.m_LastX) * (fx - b.m_LastX) + (fy - b.m_LastY) * (fy - b.m_LastY);
                // Movement is measured from the last noted spot, not from the last update, so slow
                // progress still adds up. At 0.1 cells an update in a straight line the squares
                // are 0.01, 0.04 and 0.09, and the third passes 0.0625 and clears the time.
                // Otherwise the step is added inside the condition below, ahead of the show test,
                // so time is counted in a show too.
                if (moved > kHeadway * kHeadway) {
                    b.m_LastX = fx;
                    b.m_LastY = fy;
                    b.m_StillTime = 0.0f;
                } else if ((b.m_StillTime += step) >= kMostStillTime && !(m_pAttraction && m_pAttraction->IsShow())) {
                    if (!NearReach(b, *dino)) {
                        GiveUp(k);
                    } else if (m_Free) {
                        Start(k);
                    } else {
                        // The walk is replaced by a stop, since the waiting phase no longer looks
                        // at the distance and starts the action wherever the dinosaur is.
                        dino->SetAction(asACTION_STOP, dino->GetCellX(), dino->GetCellY(), 0.0f, 2, 0, 0);
                        b.m_Phase = asPHASE_WAITING;
                    }
                }
            }
            break;
        }
        case asPHASE_WAITING:
            if (m_Free)
                Start(k);
            break;
        case asPHASE_PERFORMING:
            // The outcome is held back until the motion is idle, so its effects come after the
            // action and not with it.
            if (dino->IsMotionIdle())
                Finish(k);
            break;
        default: break;
        }
    }
}

void asElementItemBehavior::SetDistances(asItemBooking& booking, float reach)
{
    // The accepted band runs from 0.8 to 1.2 times the reach, squared so that it compares directly
    // with SquaredDistance. A reach of 5 gives 4 to 6 cells, stored as 16 and 36.
    booking.m_MinDistance = 0.8f * reach * 0.8f * reach;
    booking.m_MaxDistance = 1.2f * reach * 1.2f * reach;
}

float asElementItemBehavior::MeasureReach(asItemBooking& booking) const
{
    const apPlannerDinosaur* dino = booking.m_pPlanner ? booking.m_pPlanner->GetDinosaur() : nullptr;
    // Without a dinosaur or design the booking's distances stay unchanged and the answer is 0.
    if (!dino || !booking.m_pSlot || !booking.m_pSlot->m_pDesign)
        return 0.0f;
    const apActionDesign& design = *booking.m_pSlot->m_pDesign;
    float reach = design.m_Reach;
    switch (design.m_ReachRule) {
    case 1: reach *= dino->GetReachFactor(21); break;
    case 2: reach *= dino->GetReachFactor(22); break;
    // The percentage scales the design's reach: 4 at 150 percent becomes 6.
    case 3: reach *= static_cast<float>(dino->GetReachPercent()) / 100.0f; break;
    // One is added so that size 0 keeps the design's reach instead of reducing it to nothing.
    case 4: reach *= static_cast<float>(dino->GetPhenotypeSize() + 1); break;
    default: break;
    }
    SetDistances(booking, reach);
    return reach;
}

void asElementItemBehavior::Approach(std::size_t index)
{
    asItemBooking& b = m_Bookings[index];
    apActionPlanner* planner = b.m_pPlanner;
    apPlannerDinosaur& dino = *planner->GetDinosaur();
    const apActionDesign& design = *b.m_pSlot->m_pDesign;
    // Measured before any walk is given, because the walking phase judges arrival by the distances
    // this sets.
    const float reach = MeasureReach(b);
    std::int32_t rx, ry, cx, cy;
    GetReferencePoint(rx, ry);
    const auto told = std::find(m_Unreachable.begin(), m_Unreachable.end(), dino.GetId());
    if (!dino.FindApproachCell(rx, ry, reach, cx, cy)) {
        if (told == m_Unreachable.end()) {
            krREPORT(krERR_FAILED, "Dino %d can't reach item to perform %s", dino.GetId(),
                     design.m_pName ? design.m_pName : "");
            m_Unreachable.push_back(dino.GetId());
        }
        // Comes after the last use of the booking and returns at once, because giving up drops it.
        GiveUp(index);
        return;
    }
    if (told != m_Unreachable.end())
        m_Unreachable.erase(told);
    // A dinosaur already in the cell found needs no walk and goes straight to acting or waiting.
    if (cx != dino.GetCellX() || cy != dino.GetCellY()) {
        const std::int32_t walk = dino.GetNeedLevel(apNEED_SECURITY) == 2 ? asACTION_WALK_AFRAID : asACTION_WALK;
        dino.SetAction(walk, cx, cy, 0.0f, 1, 1, 1);
        b.m_Phase = asPHASE_WALKING;
        // A walk given again from the same spot (the last one found its way
        // blocked and stopped) goes on counting the time stood there.
        float fx, fy;
        dino.GetExactPosition(fx, fy);
        // A new booking notes its spot as -1, -1, which is farther than the headway from any
        // position with coordinates of 0 or more, so the first walk starts its count at zero.
        if ((fx - b.m_LastX) * (fx - b.m_LastX) + (fy - b.m_LastY) * (fy - b.m_LastY) > kHeadway * kHeadway) {
            b.m_LastX = fx;
            b.m_LastY = fy;
            b.m_StillTime = 0.0f;
        }
    } else if (m_Free) {
        Start(index);
    } else {
        b.m_Phase = asPHASE_WAITING;
    }
}

float asElementItemBehavior::SquaredDistance(const apPlannerDinosaur& dino) const
{
    std::int32_t rx, ry;
    GetReferencePoint(rx, ry);
    float fx, fy;
    dino.GetExactPosition(fx, fy);
    return (fx - static_cast<float>(rx)) * (fx - static_cast<float>(rx)) +
           (fy - static_cast<float>(ry)) * (fy - static_cast<float>(ry));
}

bool asElementItemBehavior::WithinReach(const asItemBooking& booking, const apPlannerDinosaur& dino) const
{
    // There is a lower limit as well: a dinosaur standing too close is not within reach, and once
    // idle it is sent to approach again.
    const float d = SquaredDistance(dino);
    return d >= booking.m_MinDistance && d <= booking.m_MaxDistance;
}

bool asElementItemBehavior::NearReach(const asItemBooking& booking, const apPlannerDinosaur& dino) const
{
    // Has no lower limit, so too close also counts as near. For a reach of 5 the limit is 1.5625 *
    // 36 = 56.25, or 7.5 cells.
    return SquaredDistance(dino) <= kNearReach * kNearReach * booking.m_MaxDistance;
}

void asElementItemBehavior::GiveUp(std::size_t index)
{
    // Planner and dinosaur are fetched first, since the entry at this index must not be read after
    // the booking is dropped. Both must exist; Update skips bookings without a dinosaur.
    apActionPlanner* planner = m_Bookings[index].m_pPlanner;
    apPlannerDinosaur& dino = *planner->GetDinosaur();
    planner->ApplyDesignPenalty();
    planner->LeaveEncounters();
    planner->DropBooking();
    dino.SetAction(asACTION_STOP, dino.GetCellX(), dino.GetCellY(), 0.0f, 2, 0, 0);
}

void asElementItemBehavior::Start(std::size_t index)
{
    asItemBooking& b = m_Bookings[index];
    b.m_Phase = asPHASE_PERFORMING;
    m_Free = 0;
    std::int32_t rx, ry;
    GetReferencePoint(rx, ry);
    m_Result = StartAction(b, rx, ry);
    // Must come before the instant finish, which sets the planner free; the other way round it
    // would stay busy with no booking left.
    b.m_pPlanner->SetBusy();
    if (b.m_Instant)
        Finish(index);
}

std::int32_t asElementItemBehavior::StartAction(asItemBooking& booking, std::int32_t x, std::int32_t y)
{
    booking.m_Instant = 0;
    const apActionDesign& design = *booking.m_pSlot->m_pDesign;
    apPlannerDinosaur& dino = *booking.m_pPlanner->GetDinosaur();
    std::int32_t result = 0;
    if (design.m_ItemKind == apITEM_ATTACK) {
        std::int32_t weight = 0;
        // Drawn indexes 0 to 5 give action codes 11 to 16.
        const std::int32_t action = kActionFirstAttack + asDrawDinosaurAttack(dino, weight);
        dino.SetAction(action, x, y, dino.GetActionDuration(action), 2, 0, 1);
        // For an attack the result is a strength, not an outcome index: a weight of 30 gives 0 to
        // 29. Finish turns it into an outcome.
        result = asRoll(weight);
    } else {
        // The sum is 64 bits wide and each value is widened before it is multiplied, so large
        // modifiers do not overflow.
        std::int64_t v = 0;
        const std::int32_t na = design.m_RollAttributeCount < apActionDesign::kMaxModifiers
                                    ? design.m_RollAttributeCount
                                    : apActionDesign::kMaxModifiers;
        for (std::int32_t i = 0; i < na; ++i)
            v += static_cast<std::int64_t>(design.m_RollAttributes[i].m_Value) *
                 dino.GetAttribute(design.m_RollAttributes[i].m_Need);
        if (design.m_RandomRange > 0)
            v += port::rand() % design.m_RandomRange;
        const std::int32_t count =
            design.m_OutcomeCount < apActionDesign::kMaxOutcomes ? design.m_OutcomeCount : apActionDesign::kMaxOutcomes;
        // The first outcome whose threshold is not below the sum wins, and the last one catches
        // anything higher. With thresholds 30, 60 and 100, a sum of 60 gives entry 1 and 120 gives
        // entry 2. The entries have to be in ascending order for each to be reachable.
        std::int32_t entry = count > 0 ? count - 1 : 0;
        for (std::int32_t i = 0; i < count; ++i)
            if (design.m_Outcomes[i].m_Threshold >= v) {
                entry = i;
                break;
            }
        result = entry;
        const apActionOutcome* o = count > 0 ? &design.m_Outcomes[entry] : nullptr;
        const std::int32_t codes =
            o ? (o->m_CodeCount < apActionOutcome::kMaxCodes ? o->m_CodeCount : apActionOutcome::kMaxCodes) : 0;
        if (codes <= 0) {
            // With no action to wait for, Start finishes the booking in the same call.
            booking.m_Instant = 1;
        } else {
            // The first code is set as the current action and the rest are queued behind it in
            // their order.
            dino.SetAction(o->m_Codes[0], x, y, dino.GetActionDuration(o->m_Codes[0]), 2, 0, 1);
            for (std::int32_t i = 1; i < codes; ++i)
                dino.QueueAction(o->m_Codes[i], x, y, dino.GetActionDuration(o->m_Codes[i]), 2, 0, 0);
        }
    }
    if (design.m_TriggerType != 0 && m_pEvents)
        m_pEvents->Post(design.m_TriggerType, &dino, this);
    return result;
}

void asElementItemBehavior::Finish(std::size_t index)
{
    // A copy, because unregistering below erases the entry while its planner and slot are still in
    // use.
    asItemBooking b = m_Bookings[index];
    apActionPlanner* planner = b.m_pPlanner;
    apPlannerDinosaur& dino = *planner->GetDinosaur();
    // Replaces the strength roll by an outcome index: 1 when the element accepts the hit, 0 when
    // it does not or there is no element.
    if (b.m_pSlot->m_pDesign->m_ItemKind == apITEM_ATTACK)
        m_Result = m_pElement && m_pElement->AcceptHit(m_Result) ? 1 : 0;
    ApplyOutcome(*b.m_pSlot, *planner, m_Result);
    if (dino.IsExhausted()) {
        // Three rests and then a recovery are queued at the dinosaur's present cell.
        for (std::int32_t i = 0; i < 3; ++i)
            dino.QueueAction(kActionRest, dino.GetCellX(), dino.GetCellY(), dino.GetActionDuration(kActionRest), 2, 0,
                             0);
        dino.QueueAction(kActionRecover, dino.GetCellX(), dino.GetCellY(), dino.GetActionDuration(kActionRecover), 2, 0,
                         0);
    }
    dino.ClearActionLock();
    planner->SetFree();
    UnregisterForAction(planner);
    // Unregistering returns early when the planner is no longer booked here, so the item is freed
    // in either case.
    m_Free = 1;
}

void asElementItemBehavior::ApplyOutcome(const asActionSlot& slot, apActionPlanner& planner, std::int32_t result)
{
    const apActionDesign& design = *slot.m_pDesign;
    apPlannerDinosaur& dino = *planner.GetDinosaur();
    const std::int32_t count =
        design.m_OutcomeCount < apActionDesign::kMaxOutcomes ? design.m_OutcomeCount : apActionDesign::kMaxOutcomes;
    // A result outside the entries (a damaged save) applies nothing.
    if (result < 0 || result >= count)
        return;
    const apActionOutcome& o = design.m_Outcomes[result];
    bool ate = false;
    // Several eating codes in one outcome still take food only once.
    for (std::int32_t i = 0; i < o.m_CodeCount && i < apActionOutcome::kMaxCodes; ++i)
        if (o.m_Codes[i] == asACTION_EAT)
            ate = true;
    if (ate) {
        const std::int32_t received = m_pElement ? m_pElement->TakeFood(dino.GetValue(kValueAttackWeights)) : 0;
        // The food eaten is added to the reserve: all of what it held is kept.
        dino.ApplyEffect(kAttributeFoodReserve, received, 100.0f, kKeepAll, o.m_pName);
    }
    for (std::int32_t i = 0; i < o.m_EffectCount && i < apActionOutcome::kMaxEffects; ++i) {
        const apActionEffect& e = o.m_Effects[i];
        // Eating has already added the amount really received; applying the outcome's own reserve
        // effect too would count the meal twice.
        if (ate && e.m_Attribute == kAttributeFoodReserve)
            continue;
        dino.ApplyEffect(e.m_Attribute, e.m_Value, e.m_Duration, o.m_EffectKind, o.m_pName);
    }
    if (design.m_NotifyElement && m_pElement && m_pElement->HasAccessRule())
        m_pElement->Triggered(dino);
    dino.MarkItemUsed(o.m_DisplayRecord);
    if (o.m_ShowNotification == 2) {
        // The task was done on this element: the show's course and its
        // judge see it there.
        if (m_pElement)
            m_pElement->Reached(dino);
        if (m_pAttraction)
            m_pAttraction->TaskCompleted(dino);
    }
    // This event carries no dinosaur, so the sink has to accept null. The element is not used
    // again here after it is posted.
    if (design.m_ItemKind == apITEM_ATTACK && m_pElement && m_pElement->GetTypeValue() == 2 && m_pEvents)
        m_pEvents->Post(4, nullptr, this);
    planner.ApplyPenalty(o.m_PenaltyPercent, o.m_PenaltyDuration);
}

bool asElementItemBehavior::Save(krStream& stream) const
{
    saStreamWriter w(stream);
    // Load reads these two values in the same order; the bookings are not part of them.
    w.Write(m_Free);
    w.Write(m_Result);
    return !w.IsFailed();
}

bool asElementItemBehavior::Load(krStream& stream, std::int32_t version)
{
    // Older saves hold no such values, so nothing is read from the stream and the present state
    // stays.
    if (version < spSAVE_FENCE_INSIDE)
        return true;
    saStreamReader r(stream);
    // Read into locals first, so that a stream cut short leaves the members as they were.
    std::uint8_t isFree = 1;
    std::int32_t result = 0;
    if (!r.Read(isFree) || !r.Read(result)) {
        krREPORT(krERR_WARNING, "asElementItemBehavior: saved item is cut short");
        return false;
    }
    m_Free = isFree ? 1 : 0;
    m_Result = result;
    return true;
}
