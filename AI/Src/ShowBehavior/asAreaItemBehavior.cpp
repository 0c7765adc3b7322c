/*
 * Runs the bookings on an attraction's ground as small state machines. The approach phase orders a
 * motion and moves the booking to performing; later updates wait for the motion to end, or for the
 * rest need, and then release the booking. The releases go through UnregisterForAction, which also
 * orders a sleeper's wake-up. A release may shorten the booking list, so a booking reference must
 * not be used after it.
 */
#include "AI/Src/ShowBehavior/asAreaItemBehavior.h"

#include <limits>

#include "AI/Src/ParkBehavior/apActionDesign.h"
#include "AI/Src/ParkBehavior/apActionPlanner.h"
#include "AI/Src/ParkBehavior/apPlannerAttraction.h"
#include "AI/Src/ParkBehavior/apPlannerDinosaur.h"
#include "AI/Src/ShowBehavior/asActionSlot.h"
#include "Port/crt/PortRand.h"

namespace {

constexpr std::int32_t kActionStandAside = 25;
constexpr std::int32_t kActionWakeUp = 28;
constexpr std::int32_t kActionLieDown = 29;
constexpr std::int32_t kActionSleep = 30;
// Close to the largest finite float, so a duration of this length does not run out in practice.
constexpr float kForever = 3.4e38f;
// The motion's order to walk (not run) to a target along a planned path: a
// wandering dinosaur strolls; running there would spend its energy in a few
// seconds and send it back to sleep for most of its time.
constexpr std::int32_t kActionPathWalk = 52;

} // namespace

asAreaItemBehavior::asAreaItemBehavior(const apPlannerAttraction* attraction, std::int32_t range1, std::int32_t range2)
    : asElementItemBehavior(nullptr, attraction, nullptr), m_Range1(range1), m_Range2(range2)
{
}

void asAreaItemBehavior::GetPerceptionRanges(std::int32_t& range1, std::int32_t& range2) const
{
    range1 = m_Range1;
    range2 = m_Range2;
}

std::int32_t asAreaItemBehavior::WanderCoordinate(std::int32_t lo, std::int32_t hi)
{
    // With lo 10 and hi 29 the range is 12, so the draw gives 14 to 25, 4 cells from either side.
    const std::int32_t range = hi - lo - 7;
    // Also keeps the modulo from dividing by zero: lo 10 and hi 17 give range 0 and cell 13.
    if (range <= 0)
        return lo + (hi - lo) / 2;
    return lo + port::rand() % range + 4;
}

void asAreaItemBehavior::Update(float)
{
    // Going from the last booking down keeps the indices still to come valid when one is released.
    // The size is tested again because one update may remove more than its own booking.
    for (std::size_t k = m_Bookings.size(); k-- > 0;)
        if (k < m_Bookings.size())
            UpdateBooking(k);
}

void asAreaItemBehavior::UnregisterForAction(apActionPlanner* planner)
{
    const std::int32_t i = IndexOf(planner);
    apPlannerDinosaur* dino = planner ? planner->GetDinosaur() : nullptr;
    bool wake = false;
    if (i >= 0 && dino) {
        // Decided before the base call, which gives up the booking read here. Only the performing
        // phase counts, since lying down is ordered on entering it, and a wake-up already running
        // or queued is not ordered twice.
        const asItemBooking& b = m_Bookings[static_cast<std::size_t>(i)];
        wake = b.m_Phase == asPHASE_PERFORMING && b.m_pSlot && b.m_pSlot->m_pDesign &&
               b.m_pSlot->m_pDesign->m_ItemKind == apITEM_REST && dino->GetCurrentAction() != kActionWakeUp &&
               dino->GetNextAction() != kActionWakeUp;
    }
    asElementItemBehavior::UnregisterForAction(planner);
    if (wake)
        dino->SetAction(kActionWakeUp, dino->GetCellX(), dino->GetCellY(), dino->GetActionDuration(kActionWakeUp), 2, 0,
                        0);
}

void asAreaItemBehavior::UpdateBooking(std::size_t index)
{
    asItemBooking& b = m_Bookings[index];
    apActionPlanner* planner = b.m_pPlanner;
    apPlannerDinosaur* dino = planner ? planner->GetDinosaur() : nullptr;
    if (!dino || !b.m_pSlot || !b.m_pSlot->m_pDesign)
        return;
    const apActionDesign& design = *b.m_pSlot->m_pDesign;
    const std::int32_t x = dino->GetCellX();
    const std::int32_t y = dino->GetCellY();
    switch (design.m_ItemKind) {
    case apITEM_WANDER:
        if (b.m_Phase == asPHASE_APPROACH) {
            std::int32_t x0, y0, x1, y1;
            if (m_pAttraction)
                m_pAttraction->GetRect(x0, y0, x1, y1);
            else
                x0 = y0 = x1 = y1 = 0;
            const std::int32_t tx = WanderCoordinate(x0, x1);
            const std::int32_t ty = WanderCoordinate(y0, y1);
            dino->SetAction(kActionPathWalk, tx, ty, 0.0f, 1, 1, 1);
            b.m_Phase = asPHASE_PERFORMING;
        } else if (b.m_Phase == asPHASE_PERFORMING && dino->IsMotionIdle()) {
            // The outcome comes before the release because the slot is read through the booking.
            ApplyOutcome(*b.m_pSlot, *planner, 0);
            UnregisterForAction(planner);
        }
        break;
    case apITEM_QUIETER:
        if (b.m_Phase == asPHASE_APPROACH) {
            // This may release the booking, so b is not touched afterwards.
            MoveToQuieterPlace(index);
        } else if (b.m_Phase == asPHASE_PERFORMING && dino->IsMotionIdle()) {
            ApplyOutcome(*b.m_pSlot, *planner, 0);
            UnregisterForAction(planner);
        }
        break;
    case apITEM_REST:
        if (b.m_Phase == asPHASE_APPROACH) {
            dino->SetAction(kActionLieDown, x, y, dino->GetActionDuration(kActionLieDown), 2, 0, 0);
            // Sleep is queued behind lying down and has no end of its own; the release below ends
            // it through the wake-up.
            dino->QueueAction(kActionSleep, x, y, kForever, 2, 1, 0);
            b.m_Phase = asPHASE_PERFORMING;
        } else if (b.m_Phase == asPHASE_PERFORMING && dino->GetCurrentAction() != kActionWakeUp &&
                   dino->GetNextAction() != kActionWakeUp && dino->GetNeedLevel(apNEED_REST) == 3) {
            // It sleeps until rested. (Waking as soon as it is calm would get
            // it up again right after lying down, before sleep gave back any
            // energy: it would lie down and get up for ever, rooted to the
            // spot, while its rest need kept falling.)
            ApplyOutcome(*b.m_pSlot, *planner, 0);
            UnregisterForAction(planner); // which orders the wake-up
        }
        break;
    case apITEM_VICTORY:
        if (b.m_Phase == asPHASE_APPROACH) {
            // Outcome entry 0 holds the winner's action, entry 1 everyone else's. If the entry has
            // no code, no motion is ordered, but the booking still moves on and is released once
            // the motion is idle.
            const std::int32_t entry = m_pAttraction && m_pAttraction->IsWinner(*dino) ? 0 : 1;
            if (entry < design.m_OutcomeCount && entry < apActionDesign::kMaxOutcomes &&
                design.m_Outcomes[entry].m_CodeCount > 0)
                dino->SetAction(design.m_Outcomes[entry].m_Codes[0], x, y, kForever, 2, 1, 0);
            b.m_Phase = asPHASE_PERFORMING;
        } else if (b.m_Phase == asPHASE_PERFORMING && dino->IsMotionIdle()) {
            UnregisterForAction(planner);
        }
        break;
    default: break;
    }
}

void asAreaItemBehavior::MoveToQuieterPlace(std::size_t index)
{
    asItemBooking& b = m_Bookings[index];
    apActionPlanner* planner = b.m_pPlanner;
    apPlannerDinosaur& dino = *planner->GetDinosaur();
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (m_pAttraction)
        m_pAttraction->GetRect(x0, y0, x1, y1);
    // The first least crowded sector, rows outer.
    std::int32_t best = std::numeric_limits<std::int32_t>::max();
    // Sectors are 8 by 8 cells, so cell 20 lies in sector 2, whose centre is cell 20.
    std::int32_t sx = x0 >> 3, sy = y0 >> 3;
    for (std::int32_t py = y0 >> 3; py <= (y1 >> 3); ++py)
        for (std::int32_t px = x0 >> 3; px <= (x1 >> 3); ++px) {
            const std::int32_t count = dino.GetSectorCount(px * 8, py * 8);
            if (count < best) {
                best = count;
                sx = px;
                sy = py;
            }
        }
    // Sectors at the edge can have their centre outside the rectangle. With lo 14 and hi 41,
    // centre 12 becomes 18, centre 44 becomes 37 and centre 20 stays.
    auto clampAxis = [](std::int32_t c, std::int32_t lo, std::int32_t hi) {
        if (c >= hi)
            return hi - 4;
        if (c <= lo)
            return lo + 4;
        return c;
    };
    const std::int32_t tx = clampAxis(8 * sx + 4, x0, x1);
    const std::int32_t ty = clampAxis(8 * sy + 4, y0, y1);
    const std::int32_t others = dino.GetOwnSectorOthers();
    std::int32_t target = dino.GetSectorCount(tx, ty);
    // A target within reach has the others of the dinosaur's own sector taken off its count. With
    // 3 others and a count of 5 it compares 2 with 3 and walks; out of reach, 5 against 3 makes it
    // stay. Equal numbers also make it stay.
    if (dino.IsWithinReach(tx, ty))
        target -= others;
    if (target < others) {
        dino.SetAction(asACTION_WALK, tx, ty, 0.0f, 1, 1, 1);
        b.m_Phase = asPHASE_PERFORMING;
        return;
    }
    // No better place: the booking ends without an outcome, and a dinosaur already standing aside
    // does not get the order again.
    UnregisterForAction(planner);
    if (dino.GetCurrentAction() != kActionStandAside)
        dino.SetAction(kActionStandAside, dino.GetCellX(), dino.GetCellY(), dino.GetActionDuration(kActionStandAside),
                       2, 0, 0);
}
