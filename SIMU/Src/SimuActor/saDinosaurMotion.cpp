/*
 * Plays a dinosaur's list of orders frame by frame, one action after another, and moves its
 * position, cell and heading along. Orders enter through SetAction, which cuts the list short
 * first, or QueueAction, which appends; while an action runs, its order sits at index 0 and the
 * next one at index 1. Update advances the running order or the pause between two actions, and
 * StartNextOrder picks, plans, turns and reserves for the one that follows. Cells are tested
 * through the path finder or the occupation grid. Save and Load share one field list, so both
 * sides keep the same order.
 */
#include "SIMU/Src/SimuActor/saDinosaurMotion.h"

#include <cmath>

#include "AI/Src/Pathfinding/apfDinoPath.h"
#include "AI/Src/Pathfinding/apfOccupancyTest.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saActionTable.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krErrorRegistry.h"

namespace {

// Action codes as they appear in orders and as indices into the action table. The three turns must
// stay consecutive, because IsTurn tests them as the range 3 to 5.
constexpr std::int32_t kSwingL = 3;
constexpr std::int32_t kSwingR = 4;
constexpr std::int32_t kUTurn = 5;
constexpr std::int32_t kBowlAttack = 8;
constexpr std::int32_t kCollapse = 21;
constexpr std::int32_t kChew = 27;
constexpr std::int32_t kWakeup = 28;
constexpr std::int32_t kSleep = 30;
constexpr std::int32_t kWaitSweep = 32;
constexpr std::int32_t kFart = 36;
constexpr std::int32_t kSniff = 39;

// Cosines of 22.5 and 67.5 degrees. TurnTowards compares them with the dot product of two unit
// vectors to find how many 45 degree swings fit best.
constexpr float kCos22 = 0.9238795f;
constexpr float kCos67 = 0.38268343f;
// Sine and cosine of 45 degrees, so both rotations below keep the length of a vector.
constexpr float kHalfRoot2 = 0.70710677f;
// Squared distance under which a walk's target counts as reached.
constexpr float kReached = 0.0001f;

// 45 degrees counter-clockwise.
void RotateLeft(const float in[2], float out[2])
{
    // Both components are read before anything is written, so in and out may be the same array.
    // Example: (1, 0) becomes (0.707, 0.707).
    const float x = in[0];
    const float y = in[1];
    out[0] = (x - y) * kHalfRoot2;
    out[1] = (x + y) * kHalfRoot2;
}

// 45 degrees clockwise.
void RotateRight(const float in[2], float out[2])
{
    // The inverse of RotateLeft, again free to work in place: (0.707, 0.707) goes back to (1, 0),
    // up to rounding.
    const float x = in[0];
    const float y = in[1];
    out[0] = (x + y) * kHalfRoot2;
    out[1] = (y - x) * kHalfRoot2;
}

bool Finite(float v) { return std::isfinite(v); }

} // namespace

// Indexed by size category 0 to 3 in ComputeStep, so it has to point at four floats at least.
// While it is null, the two jump actions get no forward distance.
const float* saDinosaurMotion::s_pGeneralBlock = nullptr;

std::int32_t saRoundCell(float x)
{
    const float r = x + 0.5f;
    // Written as a negated range test so that NaN fails it too. Converting NaN or a value too
    // large for 32 bits to an integer is undefined in C++, hence the 0.
    if (!(r > -1.0e9f && r < 1.0e9f))
        return 0;
    return static_cast<std::int32_t>(r);
}

saDinosaurMotion::saDinosaurMotion(const saPhenotype& phenotype, saDinosaurDynamic& dynamic, saDinosaur& dinosaur)
    : m_Phenotype(phenotype), m_Dynamic(dynamic), m_Dinosaur(dinosaur)
{
}

// True for plain moves and for path moves, which PlanPathMove turns into plain ones before they
// run.
bool saDinosaurMotion::IsMove(std::int32_t action)
{
    return action == saACTION_WALK || action == saACTION_RUN || action == saMOTION_PATH_WALK ||
           action == saMOTION_PATH_RUN;
}

// Replaces a run by a walk for a dinosaur whose running speed is 0 or below its walking speed;
// other actions pass unchanged. With speeds of 2 walking and 1 running, a path run becomes a path
// walk.
std::int32_t saDinosaurMotion::RunOrWalk(std::int32_t action) const
{
    const bool crawls = m_Dynamic.m_RunningSpeed == 0.0f || m_Dynamic.m_RunningSpeed < m_Dynamic.m_WalkingSpeed;
    if (crawls && action == saMOTION_PATH_RUN)
        return saMOTION_PATH_WALK;
    if (crawls && action == saACTION_RUN)
        return saACTION_WALK;
    return action;
}

bool saDinosaurMotion::IsTurn(std::int32_t action) { return action >= kSwingL && action <= kUTurn; }

// Tells whether an action may stand in the order list: a code within the action table or one of
// the two path moves. The loader drops saved orders that fail it.
bool saDinosaurMotion::IsOrderAction(std::int32_t action)
{
    return (action >= 0 && action < saACTION_COUNT) || action == saMOTION_PATH_WALK || action == saMOTION_PATH_RUN;
}

// Heading after a turn action: 45 degrees left, 45 degrees right or reversed. For an action that
// is no turn, the heading is copied as it is.
void saDinosaurMotion::TurnHeading(std::int32_t action, const float in[2], float out[2])
{
    if (action == kSwingL) {
        RotateLeft(in, out);
    } else if (action == kSwingR) {
        RotateRight(in, out);
    } else if (action == kUTurn) {
        out[0] = -in[0];
        out[1] = -in[1];
    } else {
        out[0] = in[0];
        out[1] = in[1];
    }
}

// Drops all orders and puts the motion to rest. Position, heading and the waypoint count are left
// alone, so a caller that wants those fresh sets them too, as Load does. m_LoadFailed is also
// kept, which Load relies on when it sets the flag before calling here.
void saDinosaurMotion::Reset()
{
    m_State = saMOTION_IDLE;
    m_NextAction = m_CurrentAction = m_CompletedAction = 0;
    m_OrderElapsed = m_CycleTime = m_CycleFraction = m_CycleDuration = m_InvDuration = 0.0f;
    m_TransitionProgress = m_TransitionElapsed = m_TransitionLength = m_TransitionRate = 0.0f;
    m_CompletedFraction = 0.0f;
    m_CellChanged = m_Blocked = m_BowlAttack = m_RestingPose = m_ReservationPending = m_Frozen = 0;
    m_MarkRequest.m_Flag = m_ClearRequest.m_Flag = 0;
    m_BestDistance = kFarAway;
    // A valid path with no orders: the first path move still plans afresh unless its destination
    // equals the remembered one.
    m_PathValid = 1;
    m_OrderCount = 0;
}

// Puts the motion on a cell without any test for free space. The dinosaur's own m_CellX and
// m_CellY aren't written here, so the caller keeps the two in step.
void saDinosaurMotion::Place(std::int32_t x, std::int32_t y, const float heading[2])
{
    m_Position[0] = m_SettledPosition[0] = static_cast<float>(x);
    m_Position[1] = m_SettledPosition[1] = static_cast<float>(y);
    m_Heading[0] = heading[0];
    m_Heading[1] = heading[1];
    m_ReportedCell[0] = x;
    m_ReportedCell[1] = y;
    m_ReportedHeading[0] = heading[0];
    m_ReportedHeading[1] = heading[1];
}

// ---------------------------------------------------------------------------
// Orders

bool saDinosaurMotion::AppendOrder(const saMotionOrder& order) { return InsertOrder(m_OrderCount, order); }

// Shifts the orders from index on back by one and puts the new one there. An index outside 0 to
// m_OrderCount appends instead. A full list drops the order and returns false. References into
// m_Orders at or behind index show a different order afterwards.
bool saDinosaurMotion::InsertOrder(std::int32_t index, const saMotionOrder& order)
{
    if (m_OrderCount >= kMaxOrders) {
        krREPORT(krERR_WARNING, "saDinosaurMotion: order list full, action %d dropped", order.m_Action);
        return false;
    }
    if (index < 0 || index > m_OrderCount)
        index = m_OrderCount;
    // Runs from the end so that no order is overwritten before it has been copied.
    for (std::int32_t i = m_OrderCount; i > index; --i)
        m_Orders[i] = m_Orders[i - 1];
    m_Orders[index] = order;
    ++m_OrderCount;
    return true;
}

// Closes the gap by moving later orders forward; an index outside the list does nothing. Later
// indices drop by one, which is how the next order becomes order 0.
void saDinosaurMotion::RemoveOrder(std::int32_t index)
{
    if (index < 0 || index >= m_OrderCount)
        return;
    for (std::int32_t i = index; i + 1 < m_OrderCount; ++i)
        m_Orders[i] = m_Orders[i + 1];
    --m_OrderCount;
}

// Removes moves from index from on whose target is closer than 0.01 cells, and stops at the first
// order that isn't a move or is still farther away. Without this, a walk of no length would be
// started, with no direction to face.
void saDinosaurMotion::DropReachedMoves(std::int32_t from, const float position[2])
{
    while (from < m_OrderCount && IsMove(m_Orders[from].m_Action)) {
        const float dx = m_Orders[from].m_Target[0] - position[0];
        const float dy = m_Orders[from].m_Target[1] - position[1];
        if (dx * dx + dy * dy >= kReached)
            break;
        // The following order slides into the same index, so from doesn't advance.
        RemoveOrder(from);
    }
}

// Appends an order, and starts it at once when nothing is going on. While an action or a
// transition runs, the order waits until StartNextOrder reaches it.
void saDinosaurMotion::QueueAction(const float start[2], const float target[2], float value, std::int32_t mode,
                                   std::int32_t action, bool repeat, bool faceTarget)
{
    action = RunOrWalk(action);
    saMotionOrder order;
    order.m_Target[0] = target[0];
    order.m_Target[1] = target[1];
    order.m_Value = value;
    order.m_Repeat = repeat ? 1 : 0;
    order.m_FaceTarget = faceTarget ? 1 : 0;
    order.m_Action = action;
    order.m_Mode = mode;
    AppendOrder(order);
    if (m_State == saMOTION_IDLE)
        StartNextOrder(start, true);
}

// Replaces what is queued: orders behind the one that runs are dropped, the running one is told to
// end with its cycle, and the new action is appended. The neutral action appends nothing, so with
// it the call simply brings the dinosaur to a stop.
void saDinosaurMotion::SetAction(const float start[2], const float target[2], float value, std::int32_t mode,
                                 std::int32_t action, bool repeat, bool faceTarget)
{
    action = RunOrWalk(action);

    // Keep the running order (and the one a transition leads to).
    const bool between = m_State == saMOTION_TRANSITION && m_CurrentAction != 0 && m_NextAction != 0;
    // During a transition between two actions, order 0 is the old action and order 1 the one being
    // blended in, so both have to stay.
    const std::int32_t keep = between ? 2 : 1;
    if (m_OrderCount > keep)
        m_OrderCount = keep;

    // The running order ends with its cycle.
    if (m_State == saMOTION_RUNNING && m_OrderCount > 0) {
        // A turn keeps its mode because FinishOrder applies the new heading only when the mode
        // isn't saMODE_ONE_CYCLE. In that mode AdvanceOrder also stops calling StepOrder, so a
        // walk cut short finishes its cycle without going further.
        if (!IsTurn(m_Orders[0].m_Action))
            m_Orders[0].m_Mode = saMODE_ONE_CYCLE;
    } else if (m_State == saMOTION_TRANSITION) {
        const std::int32_t i = between ? 1 : 0;
        if (i < m_OrderCount)
            m_Orders[i].m_Mode = saMODE_ONE_CYCLE;
    }

    // A dinosaur that lies asleep or collapsed has to get up before it does anything else, so a
    // wake-up goes in ahead of the new action. It is left out while m_Blocked is set, so the stop
    // that StartNextOrder asks for when blocked appends nothing.
    if ((m_CurrentAction == kSleep || m_CurrentAction == kCollapse) && action != kWakeup && !m_Blocked) {
        QueueAction(start, start, TableDuration(kWakeup), saMODE_TIMED, kWakeup, false, false);
    }

    // Returns after the wake-up has been queued, so a stop given to a sleeper that isn't blocked
    // still wakes it.
    if (action == saACTION_NEUTRAL)
        return;

    QueueAction(start, target, value, mode, action, repeat, faceTarget);
    m_BowlAttack = action == kBowlAttack ? 1 : 0;
}

// Queues a look at a distant point: sniff on the spot, sniff facing the target, walk there by
// path, wait, then wait facing the starting point.
void saDinosaurMotion::ExploreTo(const float target[2])
{
    // Copied because the last order needs the place where the exploration began. It serves there
    // as the point to look back at, not as a place to walk to.
    const float here[2] = {m_Position[0], m_Position[1]};
    const float sniff = TableDuration(kSniff);
    SetAction(here, here, sniff, saMODE_TIMED, kSniff, false, false);

    // Half a second longer than the animation: as the order doesn't repeat, the pose is held at
    // the end of its cycle for that time.
    QueueAction(m_Position, target, sniff + 0.5f, saMODE_TIMED, kSniff, false, true);
    QueueAction(m_Position, target, 0.0f, saMODE_UNTIL_TARGET, saMOTION_PATH_WALK, true, true);

    QueueAction(m_Position, target, TableDuration(kWaitSweep), saMODE_TIMED, kWaitSweep, false, false);
    // Between 5 and 20 seconds in whole steps, so that dinosaurs don't all wait equally long.
    const float wait = 5.0f + static_cast<float>(port::rand() % 16);
    QueueAction(m_Position, here, wait, saMODE_TIMED, kWaitSweep, false, true);
}

// ---------------------------------------------------------------------------
// Steps and tests

float saDinosaurMotion::TableDuration(std::int32_t action) const
{
    const saActionTable* table = m_Phenotype.m_pActionTable;
    if (!table || action < 0 || action >= saACTION_COUNT)
        return 1.0f;
    const float d = table->m_Duration[action];
    return d > 0.0f && Finite(d) ? d : 1.0f;
}

// Length of one animation cycle. For walk and run it follows from the speed, so that the feet
// cover the ground the body moves over; other actions take the table's duration.
float saDinosaurMotion::GetCycleDuration(std::int32_t action) const
{
    const saActionTable* table = m_Phenotype.m_pActionTable;
    float d;
    if ((action == saACTION_WALK || action == saACTION_RUN) && table) {
        const float speed = action == saACTION_WALK ? m_Dynamic.m_WalkingSpeed : m_Dynamic.m_RunningSpeed;
        // The forward move is a percentage of the trunk length. With a trunk of 4, a move of 150
        // and a speed of 3, one cycle covers 6 and lasts 2 seconds.
        d = static_cast<float>(m_Phenotype.m_PartLength[saPART_TRUNK]) * table->m_Move[action].m_Forward * 0.01f /
            speed;
    } else {
        d = TableDuration(action);
    }
    // A speed or a length of 0 gives no usable cycle: one second keeps the
    // inverse finite.
    return d > 0.0f && Finite(d) && Finite(1.0f / d) ? d : 1.0f;
}

// Works out where an action carries the dinosaur in dt, without changing its state or testing
// cells. Walk and run go by speed; other actions spread the displacement of one cycle evenly over
// it, so passing the full duration and its inverse gives the end point of a whole cycle. The
// result tells whether anything moved.
bool saDinosaurMotion::ComputeStep(std::int32_t action, float dt, float invDuration, const float start[2],
                                   float out[2]) const
{
    out[0] = start[0];
    out[1] = start[1];
    const saActionTable* table = m_Phenotype.m_pActionTable;
    const float trunk = static_cast<float>(m_Phenotype.m_PartLength[saPART_TRUNK]);
    float distance = 0.0f;
    if (action == saACTION_WALK) {
        distance = dt * m_Dynamic.m_WalkingSpeed;
    } else if (action == saACTION_RUN) {
        distance = dt * m_Dynamic.m_RunningSpeed;
    } else if (action == saACTION_LJUMPOK || action == saACTION_SOMMERSAULT) {
        const std::int32_t size = m_Phenotype.m_SizeCategory;
        const float general = s_pGeneralBlock && size >= 0 && size < 4 ? s_pGeneralBlock[size] : 0.0f;
        distance = invDuration * general * dt;
    } else if (table && action >= 0 && action < saACTION_COUNT) {
        // dt times invDuration is the share of the cycle that passes. With a trunk of 4, a forward
        // move of 50, a duration of 2 and a dt of 0.5, the step is 4 * 0.5 * 50 * 0.5 * 0.01 =
        // 0.5.
        distance = trunk * invDuration * table->m_Move[action].m_Forward * dt * 0.01f;
    }
    bool moved = false;
    if (distance != 0.0f) {
        out[0] += m_Heading[0] * distance;
        out[1] += m_Heading[1] * distance;
        moved = true;
    }
    if (action != saACTION_WALK && action != saACTION_RUN && table && action >= 0 && action < saACTION_COUNT) {
        // A sideways part goes along the heading turned 90 degrees counter-clockwise, so a
        // positive m_Side with heading (1, 0) moves towards (0, 1). Walk and run have none.
        const float side = invDuration * table->m_Move[action].m_Side * trunk * dt * 0.01f;
        if (side != 0.0f) {
            out[0] += -m_Heading[1] * side;
            out[1] += m_Heading[0] * side;
            moved = true;
        }
    }
    return moved;
}

// Tells whether the dinosaur's whole footprint may stand on a cell. The path finder decides when
// there is one; otherwise the grid is tested here, and with neither of them every cell counts as
// free.
bool saDinosaurMotion::IsFootprintFreeAt(std::int32_t x, std::int32_t y) const
{
    if (m_pPathFinder)
        return m_pPathFinder->IsFootprintFree(m_Dinosaur, x, y, false);
    // Without a path finder: the same cell test on the dinosaur's grid.
    krGrid<std::uint16_t>* grid = m_Dinosaur.m_pOccupationGrid;
    if (!grid)
        return true;
    // The square around the circle must lie on the grid before its cells are visited, so a
    // footprint that sticks out over the edge is refused. A radius below 0 counts as 0 for this
    // test, which still checks the centre cell.
    const std::int32_t r = m_Dinosaur.m_FootprintRadius > 0 ? m_Dinosaur.m_FootprintRadius : 0;
    if (!grid->IsInside(x - r, y - r) || !grid->IsInside(x + r, y + r))
        return false;
    apfOccupancyTest test(m_Dinosaur, grid);
    grid->VisitFilledCircle(x, y, m_Dinosaur.m_FootprintRadius, test);
    return test.m_Result != 0;
}

bool saDinosaurMotion::IsCellFree(std::int32_t x, std::int32_t y) const { return IsFootprintFreeAt(x, y); }

// Tests where one full cycle of the action would end, from the current position and heading. Cells
// passed on the way aren't looked at.
bool saDinosaurMotion::CanPerform(std::int32_t action) const
{
    const float duration = GetCycleDuration(action);
    float to[2];
    ComputeStep(action, duration, 1.0f / duration, m_Position, to);
    return IsFootprintFreeAt(saRoundCell(to[0]), saRoundCell(to[1]));
}

// Quarter around the dinosaur in which a point lies: 0 ahead, 1 left, 2 behind, 3 right. A point
// at the dinosaur's own position gives 0.
std::int32_t saDinosaurMotion::SideOf(const float point[2]) const
{
    const float d0[2] = {point[0] - m_Position[0], point[1] - m_Position[1]};
    float r[2];
    // Turning the offset by 45 degrees makes the borders of the quarters fall on the heading's own
    // axes, so the signs of the dot and cross products are enough. Straight ahead with heading (1,
    // 0), the offset (1, 0) becomes (0.707, 0.707): both are positive, so the answer is 0.
    RotateLeft(d0, r);
    const float d = m_Heading[0] * r[0] + m_Heading[1] * r[1];
    const float c = r[1] * m_Heading[0] - m_Heading[1] * r[0];
    if (d >= 0.0f)
        return c >= 0.0f ? 0 : 3;
    return c >= 0.0f ? 1 : 2;
}

// ---------------------------------------------------------------------------
// Starting orders

void saDinosaurMotion::TurnTowards(const float direction[2], std::int32_t k, float newHeading[2], bool& turnsInserted)
{
    newHeading[0] = m_Heading[0];
    newHeading[1] = m_Heading[1];
    if (m_Heading[0] == direction[0] && m_Heading[1] == direction[1])
        return;
    m_CellChanged = 1;
    const float c = m_Heading[0] * direction[0] + m_Heading[1] * direction[1];
    std::int32_t n = 0;
    // Within 22.5 degrees the heading simply snaps to the direction and no turn is played.
    if (c >= kCos22) {
        newHeading[0] = direction[0];
        newHeading[1] = direction[1];
        return;
    }
    if (c >= kCos67) {
        // The two smallest size category numbers take a bend of up to 67.5 degrees while running,
        // without stopping for a swing.
        const bool run = k < m_OrderCount && m_Orders[k].m_Action == saACTION_RUN;
        if (run && (m_Phenotype.m_SizeCategory == 0 || m_Phenotype.m_SizeCategory == 1)) {
            newHeading[0] = direction[0];
            newHeading[1] = direction[1];
            return;
        }
        n = 1;
    } else if (c >= -kCos67) {
        // Angles from 67.5 to 112.5 degrees take two swings and those up to 157.5 take three.
        // Beyond that n stays 0, which means a U-turn.
        n = 2;
    } else if (c >= -kCos22) {
        n = 3;
    }

    saMotionOrder turn;
    turn.m_Target[0] = m_Position[0];
    turn.m_Target[1] = m_Position[1];
    turn.m_Mode = saMODE_TIMED;
    if (n == 0) {
        turn.m_Action = kUTurn;
        turn.m_Value = TableDuration(kUTurn);
        if (InsertOrder(k, turn))
            turnsInserted = true;
        // The opposite of the wanted direction, since the U-turn negates it when it finishes.
        newHeading[0] = -direction[0];
        newHeading[1] = -direction[1];
        return;
    }
    // Cross product of heading and direction: positive when the direction lies to the left.
    const float s = direction[1] * m_Heading[0] - direction[0] * m_Heading[1];
    turn.m_Action = s >= 0.0f ? kSwingL : kSwingR;
    turn.m_Value = TableDuration(turn.m_Action);
    // Goes back from the wanted direction by n swings. With heading (1, 0) and direction (0, 1), n
    // is 2 and the swing is to the left; two right rotations give (0.707, 0.707) and then (1, 0),
    // so here no correction remains.
    float h[2] = {direction[0], direction[1]};
    for (std::int32_t i = 0; i < n; ++i) {
        float t[2];
        if (s >= 0.0f)
            RotateRight(h, t);
        else
            RotateLeft(h, t);
        h[0] = t[0];
        h[1] = t[1];
        if (InsertOrder(k, turn))
            turnsInserted = true;
    }
    newHeading[0] = h[0];
    newHeading[1] = h[1];
}

// Asks for the cell held for the previous action to be given back. Its data come from
// m_MarkRequest, whose cell and heading outlive the flag that Update clears, so this has to run
// before ReserveOrBlock writes a new request.
void saDinosaurMotion::ReleaseReservation()
{
    if (!m_ReservationPending)
        return;
    m_ClearRequest.m_Flag = 1;
    m_ClearRequest.m_Cell[0] = m_MarkRequest.m_Cell[0];
    m_ClearRequest.m_Cell[1] = m_MarkRequest.m_Cell[1];
    m_ClearRequest.m_Heading[0] = m_MarkRequest.m_Heading[0];
    m_ClearRequest.m_Heading[1] = m_MarkRequest.m_Heading[1];
    m_ReservationPending = 0;
}

// Starts the pause in which one action blends into the next. Update ends it by the elapsed time;
// the progress is merely counted along at its own rate.
void saDinosaurMotion::StartTransition()
{
    m_State = saMOTION_TRANSITION;
    m_TransitionProgress = 0.0f;
    m_TransitionElapsed = 0.0f;
    m_TransitionLength = kTransitionLength;
    m_TransitionRate = 2.0f;
}

// Ends the running order when none follows. With a transition wanted, order 0 stays in the list
// until the blend is over; StartNextOrder then comes here again without one, and the order is
// removed and the motion goes idle.
void saDinosaurMotion::StopAfterRunningOrder(const float position[2], bool transitionWanted)
{
    m_NextAction = 0;
    if (transitionWanted) {
        StartTransition();
        return;
    }
    RemoveOrder(0);
    m_SettledPosition[0] = position[0];
    m_SettledPosition[1] = position[1];
    m_CurrentAction = 0;
    m_State = saMOTION_IDLE;
}

// Chooses what follows the running order and prepares it: path, heading, reservation, then
// transition or start. It often runs twice for one order, first to begin the transition and again
// from Update, with transitionWanted false, to begin the action itself.
void saDinosaurMotion::StartNextOrder(const float positionIn[2], bool transitionWanted)
{
    // The position may be one of this motion's own fields, which change below.
    const float position[2] = {positionIn[0], positionIn[1]};
    // Has to come first: a reservation from an earlier call would otherwise be overwritten and
    // never given back.
    ReleaseReservation();
    m_State = saMOTION_RUNNING;
    // Order 0 still belongs to the running action, if there is one, so the next order is behind
    // it.
    const std::int32_t k = m_CurrentAction != 0 ? 1 : 0;
    DropReachedMoves(k, position);

    if (k >= m_OrderCount) {
        if (m_CurrentAction == 0) {
            m_State = saMOTION_IDLE;
            return;
        }
        StopAfterRunningOrder(position, transitionWanted);
        return;
    }

    const std::int32_t cellX = saRoundCell(position[0]);
    const std::int32_t cellY = saRoundCell(position[1]);
    bool turnsInserted = false;
    saMotionOrder& order = m_Orders[k];
    if (order.m_Action == saMOTION_PATH_WALK || order.m_Action == saMOTION_PATH_RUN)
        PlanPathMove(order);
    if (!m_Blocked)
        FaceOrderTarget(k, position, cellX, cellY, turnsInserted);
    // Reads m_Orders[k] anew instead of using order from above, since turns may have been inserted
    // at k and the first of them is now what starts.
    if (!m_Blocked)
        ReserveFirstStep(m_Orders[k], position, cellX, cellY);

    // No path, no room to turn or no free cell: from rest the whole list is dropped, and after an
    // action the rest of the list is dropped and the dinosaur comes to a stop.
    if (m_Blocked) {
        if (m_CurrentAction == 0) {
            m_State = saMOTION_IDLE;
            m_OrderCount = 0;
            return;
        }
        SetAction(position, position, 0.0f, saMODE_TIMED, saACTION_NEUTRAL, false, false);
        StopAfterRunningOrder(position, transitionWanted);
        return;
    }
    // Inserted turns ask for a transition even when the caller wanted none, because the action
    // blended to so far is no longer the one that comes next.
    BeginNextAction(position, transitionWanted || turnsInserted);
}

// Turns a path move into a plain walk or run to the next waypoint, while m_PathDestination
// remembers the final cell. FinishOrder compares against that cell and queues another path move
// until it is reached. Without a path finder or a waypoint the motion is blocked.
void saDinosaurMotion::PlanPathMove(saMotionOrder& order)
{
    // Plan (or continue) the path and walk to its next waypoint.
    const std::int32_t dx = saRoundCell(order.m_Target[0]);
    const std::int32_t dy = saRoundCell(order.m_Target[1]);
    // The same destination with a valid path goes on with the waypoints already planned; anything
    // else clears them first.
    const bool same = m_PathValid && dx == m_PathDestination[0] && dy == m_PathDestination[1];
    m_PathDestination[0] = dx;
    m_PathDestination[1] = dy;
    bool found = false;
    if (m_pPathFinder) {
        if (!same)
            m_pPathFinder->ClearWaypoints(&m_Dinosaur);
        const apfCell next = m_pPathFinder->NextWaypoint(&m_Dinosaur, dx, dy, m_PathValid != 0, found);
        std::int32_t count = m_pPathFinder->GetWaypointCount(&m_Dinosaur);
        const apfCell* cells = m_pPathFinder->GetWaypoints(&m_Dinosaur);
        if (count < 0 || !cells)
            count = 0;
        // The copy in m_Waypoints has a fixed size, so a longer path is copied up to
        // kMaxWaypoints; the path finder's own list isn't touched.
        if (count > kMaxWaypoints)
            count = kMaxWaypoints;
        for (std::int32_t i = 0; i < count; ++i) {
            m_Waypoints[i][0] = cells[i].x;
            m_Waypoints[i][1] = cells[i].y;
        }
        m_WaypointCount = count;
        if (found) {
            order.m_Target[0] = static_cast<float>(next.x);
            order.m_Target[1] = static_cast<float>(next.y);
        }
    }
    // A replan asked for by StepOrder holds for one call; from here the path counts as valid
    // again.
    m_PathValid = 1;
    if (found)
        order.m_Action = RunOrWalk(order.m_Action == saMOTION_PATH_WALK ? saACTION_WALK : saACTION_RUN);
    else
        m_Blocked = 1;
}

// Turns the dinosaur towards the target of order k where the order asks for it, and sets
// m_NextAction. Turns are left out, as they would otherwise call for turns of their own.
void saDinosaurMotion::FaceOrderTarget(std::int32_t k, const float position[2], std::int32_t cellX, std::int32_t cellY,
                                       bool& turnsInserted)
{
    float newHeading[2] = {m_Heading[0], m_Heading[1]};
    if (m_Orders[k].m_FaceTarget && !IsTurn(m_Orders[k].m_Action) &&
        (m_Orders[k].m_Target[0] != position[0] || m_Orders[k].m_Target[1] != position[1])) {
        float dir[2] = {m_Orders[k].m_Target[0] - position[0], m_Orders[k].m_Target[1] - position[1]};
        const float len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1]);
        if (len > 0.0f && Finite(len)) {
            dir[0] /= len;
            dir[1] /= len;
            if (dir[0] != m_Heading[0] || dir[1] != m_Heading[1])
                TurnTowards(dir, k, newHeading, turnsInserted);
        }
    }
    // Read after TurnTowards, so that an inserted turn and not the original order becomes the next
    // action.
    m_NextAction = m_Orders[k].m_Action;

    if (newHeading[0] != m_Heading[0] || newHeading[1] != m_Heading[1]) {
        // Even a small correction of the heading is taken only where the footprint is free;
        // otherwise the old heading stays and the motion is blocked.
        if (IsFootprintFreeAt(cellX, cellY)) {
            m_Heading[0] = newHeading[0];
            m_Heading[1] = newHeading[1];
        } else {
            m_Blocked = 1;
        }
    }
}

// Holds a cell and heading for the coming action, or blocks the motion when the footprint doesn't
// fit. The request flag lasts until the next Update clears it; m_ReservationPending stays until
// ReleaseReservation.
void saDinosaurMotion::ReserveOrBlock(std::int32_t x, std::int32_t y, const float heading[2])
{
    if (!IsFootprintFreeAt(x, y)) {
        m_Blocked = 1;
        return;
    }
    m_MarkRequest.m_Flag = 1;
    m_MarkRequest.m_Cell[0] = x;
    m_MarkRequest.m_Cell[1] = y;
    m_MarkRequest.m_Heading[0] = heading[0];
    m_MarkRequest.m_Heading[1] = heading[1];
    m_ReservationPending = 1;
}

// Reserves the place the next action will need: for a turn the same cell with the new heading, for
// other actions the cell after one full cycle, if that is a different one. Moves reserve nothing,
// since StepOrder tests each new cell as they reach it.
void saDinosaurMotion::ReserveFirstStep(const saMotionOrder& next, const float position[2], std::int32_t cellX,
                                        std::int32_t cellY)
{
    if (IsTurn(next.m_Action)) {
        float turned[2];
        TurnHeading(next.m_Action, m_Heading, turned);
        ReserveOrBlock(cellX, cellY, turned);
    } else if (!IsMove(next.m_Action) && next.m_Mode != saMODE_ONE_CYCLE) {
        const float duration = GetCycleDuration(next.m_Action);
        float to[2];
        ComputeStep(next.m_Action, duration, 1.0f / duration, position, to);
        const std::int32_t tx = saRoundCell(to[0]);
        const std::int32_t ty = saRoundCell(to[1]);
        if (tx != cellX || ty != cellY)
            ReserveOrBlock(tx, ty, m_Heading);
    }
}

// Either starts a transition or makes m_NextAction the running one. m_State is already
// saMOTION_RUNNING, set by StartNextOrder, and is changed here only for a transition or when there
// is nothing to run.
void saDinosaurMotion::BeginNextAction(const float position[2], bool transitionWanted)
{
    if (m_NextAction == kChew || m_NextAction == kSleep || m_NextAction == kFart)
        m_RestingPose = 1;
    float length = 0.0f;
    if (transitionWanted) {
        length = kTransitionLength;
        // Between two moves, between two turns, or from rest into a move, the next action starts
        // at once without a blend.
        const bool bothMoves = IsMove(m_CurrentAction) && IsMove(m_NextAction);
        const bool fromNothing = m_CurrentAction == 0 && IsMove(m_NextAction);
        const bool bothTurns = IsTurn(m_CurrentAction) && IsTurn(m_NextAction);
        if (bothMoves || fromNothing || bothTurns)
            length = 0.0f;
    }
    if (length > 0.0f) {
        StartTransition();
        return;
    }
    // The old order leaves the list only now, which moves the new one to index 0, where
    // AdvanceOrder expects it.
    if (m_CurrentAction != 0)
        RemoveOrder(0);
    m_CurrentAction = m_NextAction;
    if (m_CurrentAction != 0) {
        m_CycleDuration = GetCycleDuration(m_CurrentAction);
        m_InvDuration = 1.0f / m_CycleDuration;
        m_SettledPosition[0] = position[0];
        m_SettledPosition[1] = position[1];
        m_OrderElapsed = m_CycleTime = m_CycleFraction = 0.0f;
        m_BestDistance = kFarAway;
    } else {
        m_State = saMOTION_IDLE;
    }
}

// ---------------------------------------------------------------------------
// Per-frame step

bool saDinosaurMotion::Update(float dt, std::int32_t& cellX, std::int32_t& cellY, float heading[2])
{
    m_MarkRequest.m_Flag = 0;
    m_ClearRequest.m_Flag = 0;
    m_CellChanged = 0;
    // Remembers the place before the step, as StepOrder writes the new cell straight into the
    // dinosaur.
    m_ReportedCell[0] = m_Dinosaur.m_CellX;
    m_ReportedCell[1] = m_Dinosaur.m_CellY;
    m_ReportedHeading[0] = m_Heading[0];
    m_ReportedHeading[1] = m_Heading[1];
    m_CompletedAction = 0;
    // Tested after the flags are cleared, so a frozen dinosaur doesn't repeat its last requests.
    if (m_Frozen)
        return false;

    if (m_State == saMOTION_RUNNING) {
        AdvanceOrder(dt);
    } else if (m_State == saMOTION_TRANSITION) {
        m_TransitionElapsed += dt;
        m_TransitionProgress += dt * m_TransitionRate;
        if (m_TransitionElapsed >= m_TransitionLength)
            StartNextOrder(m_Position, false);
    } else if (m_State == saMOTION_DOWN) {
        // A dinosaur that is down stays so until it has hit points again, and then goes on with
        // the order behind the collapse.
        if (m_Dinosaur.m_HitPoints > 0) {
            m_RestingPose = 0;
            DropReachedMoves(1, m_Position);
            StartNextOrder(m_Position, true);
        }
    }

    if (!m_CellChanged)
        return false;
    cellX = m_ReportedCell[0];
    cellY = m_ReportedCell[1];
    heading[0] = m_ReportedHeading[0];
    heading[1] = m_ReportedHeading[1];
    m_CellChanged = 0;
    m_ReportedCell[0] = m_Dinosaur.m_CellX;
    m_ReportedCell[1] = m_Dinosaur.m_CellY;
    m_ReportedHeading[0] = m_Heading[0];
    m_ReportedHeading[1] = m_Heading[1];
    return true;
}

// Advances the clock of order 0, steps it and finishes it when done. At the end of a cycle a
// repeating order starts its animation over, while one that doesn't repeat holds its last pose and
// stops moving.
void saDinosaurMotion::AdvanceOrder(float dt)
{
    if (m_OrderCount == 0) {
        // Nothing runs any more (a damaged save): stop.
        m_CurrentAction = 0;
        m_State = saMOTION_IDLE;
        return;
    }
    saMotionOrder& order = m_Orders[0];
    m_CycleTime += dt;
    if (order.m_Mode == saMODE_TIMED)
        m_OrderElapsed += dt;

    // Negated so that a NaN time or duration ends the cycle instead of running on for good.
    const bool cycleEnded = !(m_CycleTime < m_CycleDuration);
    bool step = true;
    if (!cycleEnded) {
        m_CycleFraction = m_CycleTime * m_InvDuration;
    } else if (order.m_Repeat) {
        // A completed cycle is reported in m_CompletedAction although the order goes on. Time past
        // the end is dropped: with a duration of 1 and a time of 1.1, the next cycle starts at 0.
        m_CycleTime = m_CycleFraction = 0.0f;
        m_CompletedFraction = 1.0f;
        m_SettledPosition[0] = m_Position[0];
        m_SettledPosition[1] = m_Position[1];
        m_CompletedAction = m_CurrentAction;
    } else {
        // Reached by a timed order longer than its cycle: with a duration of 2 and a value of 3,
        // the pose stands still for the last second.
        m_CycleFraction = 1.0f;
        step = false;
    }

    const bool move = IsMove(m_CurrentAction);
    if (step && (order.m_Mode == saMODE_UNTIL_TARGET || order.m_Mode == saMODE_TIMED))
        StepOrder(order, dt, move);
    // (A blocked walk's new plan makes the running order end with its cycle.)
    if (IsOrderDone(order, cycleEnded))
        FinishOrder(order, move);
}

// One step of the running action: onto the target when the step reaches it,
// into the next cell when the footprint fits there; a blocked walk replans.
void saDinosaurMotion::StepOrder(const saMotionOrder& order, float dt, bool move)
{
    float to[2];
    ComputeStep(m_CurrentAction, dt, m_InvDuration, m_Position, to);
    if (move) {
        // A step that passes the target on both axes stops on it.
        // (A step at least as long as the way left counts as passing
        // too, so rounding can't carry a diagonal walk past it.)
        const float* t = order.m_Target;
        const float sx = to[0] - m_Position[0];
        const float sy = to[1] - m_Position[1];
        const float lx = t[0] - m_Position[0];
        const float ly = t[1] - m_Position[1];
        const bool passed =
            (m_Position[0] - t[0]) * (to[0] - t[0]) <= 0.0f && (m_Position[1] - t[1]) * (to[1] - t[1]) <= 0.0f;
        if (passed || sx * sx + sy * sy >= lx * lx + ly * ly) {
            // Lands exactly on the target's own values, because IsOrderDone compares them with ==
            // and a walk that came merely close would not end. From (1, 1) to a target at (2, 2),
            // a step to (2.1, 2.1) is cut back to (2, 2).
            to[0] = t[0];
            to[1] = t[1];
        }
    }
    const std::int32_t nx = saRoundCell(to[0]);
    const std::int32_t ny = saRoundCell(to[1]);
    // Within its own cell the dinosaur moves without a test; the footprint is checked when it
    // enters another.
    if (nx == m_Dinosaur.m_CellX && ny == m_Dinosaur.m_CellY) {
        m_Position[0] = to[0];
        m_Position[1] = to[1];
    } else if (IsFootprintFreeAt(nx, ny)) {
        m_Position[0] = to[0];
        m_Position[1] = to[1];
        m_Dinosaur.m_CellX = nx;
        m_Dinosaur.m_CellY = ny;
        m_CellChanged = 1;
    } else if (!move) {
        // An action that only carries the dinosaur along (eating,
        // attacking) is played on the spot when its step would push the
        // footprint into something: moved on, a dinosaur eating at its
        // lunch box ended up overlapping the box, and from there no turn
        // and no path was ever free again, so it starved beside its food.
    } else {
        // Something stands in the way: plan afresh once this cycle ends.
        // A walk given without a path has no destination: its own
        // target serves.
        m_PathValid = 0;
        // A destination of (0, 0) stands for none, here as in FinishOrder.
        const bool none = m_PathDestination[0] == 0 && m_PathDestination[1] == 0;
        const float dest[2] = {none ? order.m_Target[0] : static_cast<float>(m_PathDestination[0]),
                               none ? order.m_Target[1] : static_cast<float>(m_PathDestination[1])};
        // SetAction changes the mode of order 0 to one cycle, and order refers to that same entry,
        // so the IsOrderDone call that follows already sees the new mode.
        SetAction(m_Position, dest, 0.0f, saMODE_UNTIL_TARGET,
                  m_CurrentAction == saACTION_RUN ? saMOTION_PATH_RUN : saMOTION_PATH_WALK, true, true);
    }
}

// One-cycle orders end with the animation, timed ones when their time is up, even in the middle of
// a cycle, and orders with a target when the position equals it exactly.
bool saDinosaurMotion::IsOrderDone(const saMotionOrder& order, bool cycleEnded) const
{
    if (order.m_Mode == saMODE_ONE_CYCLE)
        return cycleEnded;
    if (order.m_Mode == saMODE_TIMED)
        return m_OrderElapsed >= order.m_Value;
    if (order.m_Mode == saMODE_UNTIL_TARGET)
        return m_Position[0] == order.m_Target[0] && m_Position[1] == order.m_Target[1];
    return false;
}

// The running order is done: a path move goes on to its next waypoint, a
// turn takes its new heading, a collapse wakes up or stays down, and the
// next order starts.
void saDinosaurMotion::FinishOrder(const saMotionOrder& order, bool move)
{
    if (order.m_Mode == saMODE_UNTIL_TARGET && move) {
        // A waypoint of a path move reached: on to the next one, or the end.
        const bool atDestination =
            saRoundCell(m_Position[0]) == m_PathDestination[0] && saRoundCell(m_Position[1]) == m_PathDestination[1];
        const bool noDestination = m_PathDestination[0] == 0 && m_PathDestination[1] == 0;
        if (atDestination || noDestination) {
            m_PathDestination[0] = m_PathDestination[1] = 0;
        } else {
            const float dest[2] = {static_cast<float>(m_PathDestination[0]), static_cast<float>(m_PathDestination[1])};
            // m_State is still saMOTION_RUNNING, so the onward move is only appended here;
            // StartNextOrder below picks it up and PlanPathMove finds the next waypoint.
            SetAction(m_Position, dest, 0.0f, saMODE_UNTIL_TARGET,
                      m_CurrentAction == saACTION_RUN ? saMOTION_PATH_RUN : saMOTION_PATH_WALK, true, true);
        }
    }

    // A repeating cycle that ended in this same step has already been reported with a fraction of
    // 1. Otherwise the fraction reached counts: a timed order of 1.5 with a cycle of 2 gives 0.75.
    if (m_CompletedAction == 0) {
        m_CompletedAction = m_CurrentAction;
        m_CompletedFraction = m_CycleFraction;
    }
    // The heading changes when the turn is over, not while it plays. A turn set to end with its
    // cycle leaves the heading as it was.
    if (IsTurn(m_CurrentAction) && m_Orders[0].m_Mode != saMODE_ONE_CYCLE) {
        m_CellChanged = 1;
        float turned[2];
        TurnHeading(m_CurrentAction, m_Heading, turned);
        m_Heading[0] = turned[0];
        m_Heading[1] = turned[1];
    }
    if (m_CurrentAction == kCollapse) {
        if (m_Dinosaur.m_HitPoints <= 0) {
            // With no hit points left no order is started; Update waits in this state until there
            // are some.
            m_State = saMOTION_DOWN;
        } else {
            saMotionOrder wake;
            wake.m_Target[0] = m_Position[0];
            wake.m_Target[1] = m_Position[1];
            wake.m_Value = TableDuration(kWakeup);
            wake.m_Action = kWakeup;
            wake.m_Mode = saMODE_TIMED;
            AppendOrder(wake);
        }
    }
    if (m_State != saMOTION_DOWN) {
        m_RestingPose = 0;
        DropReachedMoves(1, m_Position);
        StartNextOrder(m_Position, true);
    }
}

// ---------------------------------------------------------------------------
// Saved form

template <class IO>
void saDinosaurMotion::SavedFields(IO& io)
{
    io.Field(m_SettledPosition);
    io.Field(m_Position);
    io.Field(m_PathDestination);
    io.Field(m_Heading);
    io.Field(m_OrderElapsed);
    io.Field(m_CycleTime);
    io.Field(m_CycleFraction);
    io.Field(m_CycleDuration);
    io.Field(m_InvDuration);
    io.Field(m_TransitionProgress);
    io.Field(m_TransitionElapsed);
    io.Field(m_TransitionLength);
    io.Field(m_TransitionRate);
    io.Field(m_BestDistance);
    io.Field(m_Value16A);
    io.Field(m_Value16B);
    io.Field(m_CellChanged);
    io.Field(m_ReportedHeading);
    io.Field(m_ReportedCell);
    io.Field(m_Blocked);
    io.Field(m_BowlAttack);
    io.Field(m_RestingPose);
    io.Field(m_ReservationPending);
    // Forms before spSAVE_ALL_WAYPOINTS hold only the first 41 waypoints.
    const std::int32_t stored = io.Has(spSAVE_ALL_WAYPOINTS) ? kMaxWaypoints : 41;
    for (std::int32_t i = 0; i < stored; ++i)
        io.Field(m_Waypoints[i]);
    io.Field(m_WaypointCount);
    io.Field(m_PathValid);
    if constexpr (IO::kLoading) {
        // Checked against the number of waypoints the form holds, not only the array size: an
        // older form with a count of 50 has just 41 entries to back it. A refused count also marks
        // the path invalid, so the next path move plans afresh.
        if (!io.IsFailed() && (m_WaypointCount < 0 || m_WaypointCount > stored)) {
            krREPORT(krERR_WARNING, "saDinosaurMotion: saved waypoint count %d refused", m_WaypointCount);
            m_WaypointCount = 0;
            m_PathValid = 0;
        }
    }
    OrderListFields(io);
    io.Field(m_State);
    io.Field(m_NextAction);
    io.Field(m_CurrentAction);
    io.Field(m_CompletedAction);
    for (saFootprintRequest* q : {&m_MarkRequest, &m_ClearRequest}) {
        io.Field(q->m_Flag);
        io.Field(q->m_Cell);
        io.Field(q->m_Heading);
    }
    io.Field(m_CompletedFraction, spSAVE_COMPLETED_FRACTION);
    io.Field(m_Frozen, spSAVE_FROZEN);
}

// One order's fields, shared by the writer and the reader below. Their sequence is part of the
// saved form too.
template <class IO>
void saDinosaurMotion::OrderFields(IO& io, saMotionOrder& order)
{
    io.Field(order.m_Target);
    io.Field(order.m_Value);
    io.Field(order.m_Repeat);
    io.Field(order.m_FaceTarget);
    io.Field(order.m_Action);
    io.Field(order.m_Mode);
}

// Writes the count and then just the orders in use, so the length of the saved form varies with
// the list.
void saDinosaurMotion::OrderListFields(saFieldWriter& w)
{
    w.Field(m_OrderCount);
    for (std::int32_t i = 0; i < m_OrderCount; ++i)
        OrderFields(w, m_Orders[i]);
}

void saDinosaurMotion::OrderListFields(saFieldReader& r)
{
    // A count out of range leaves the list empty and the load failed; an
    // order the motion can't run is dropped.
    std::int32_t count = 0;
    r.Field(count);
    m_OrderCount = 0;
    if (!r.IsFailed() && (count < 0 || count > kMaxOrders)) {
        krREPORT(krERR_WARNING, "saDinosaurMotion: saved order count %d refused", count);
        m_LoadFailed = true;
        return;
    }
    for (std::int32_t i = 0; !r.IsFailed() && i < count; ++i) {
        saMotionOrder o;
        // The order is read completely before it is judged, so that a dropped one leaves the
        // stream at the start of the next.
        OrderFields(r, o);
        if (r.IsFailed())
            break;
        if (!IsOrderAction(o.m_Action) || o.m_Mode < saMODE_ONE_CYCLE || o.m_Mode > saMODE_TIMED ||
            !Finite(o.m_Target[0]) || !Finite(o.m_Target[1])) {
            krREPORT(krERR_WARNING, "saDinosaurMotion: saved order (action %d, mode %d) dropped", o.m_Action, o.m_Mode);
            continue;
        }
        // Counts kept orders only, so the list has no gaps and can end up shorter than the saved
        // count.
        m_Orders[m_OrderCount++] = o;
    }
}

void saDinosaurMotion::Save(krStream& stream) const
{
    // The writer only reads the fields.
    saFieldWriter w(stream);
    const_cast<saDinosaurMotion*>(this)->SavedFields(w);
}

// Reads the saved motion, or leaves the object as it is when the save is older than spSAVE_MOTION.
// A form that is cut short, has a refused order count or a position off the island leaves the
// dinosaur at rest on its own cell with m_LoadFailed set, so m_CellX and m_CellY have to be loaded
// before this.
void saDinosaurMotion::Load(krStream& stream, std::int32_t version)
{
    m_LoadFailed = false;
    if (version < spSAVE_MOTION)
        return;
    saFieldReader r(stream, version);
    SavedFields(r);
    // Where the dinosaur stands and settles: off the island, the save is
    // refused.
    const bool onIsland = spOccupationGrid::IsIslandPosition(m_Position[0], m_Position[1]) &&
                          spOccupationGrid::IsIslandPosition(m_SettledPosition[0], m_SettledPosition[1]);
    if (!m_LoadFailed && !r.IsFailed() && onIsland) {
        CheckLoadedCodes();
        return;
    }
    if (r.IsFailed())
        krREPORT(krERR_WARNING, "saDinosaurMotion: saved motion cut short");
    else if (!onIsland)
        krREPORT(krERR_WARNING, "saDinosaurMotion: saved position (%g, %g) is not on the island",
                 static_cast<double>(m_Position[0]), static_cast<double>(m_Position[1]));
    // The rest of the form can't be trusted: the dinosaur stands still.
    m_LoadFailed = true;
    const float heading[2] = {0.0f, -1.0f};
    Reset();
    m_WaypointCount = 0;
    // Placed after Reset, which leaves position and heading as they were read from the refused
    // form.
    Place(m_Dinosaur.m_CellX, m_Dinosaur.m_CellY, heading);
}

// Repairs single values of a form that was otherwise accepted, each replaced by a harmless default
// with a warning for all but the cycle times.
void saDinosaurMotion::CheckLoadedCodes()
{
    // Codes that index the action tables, and the state.
    for (std::int32_t* code : {&m_NextAction, &m_CurrentAction, &m_CompletedAction}) {
        if (*code < 0 || *code >= saACTION_COUNT) {
            krREPORT(krERR_WARNING, "saDinosaurMotion: saved action %d refused", *code);
            *code = 0;
        }
    }
    if (m_State < saMOTION_IDLE || m_State > saMOTION_DOWN) {
        krREPORT(krERR_WARNING, "saDinosaurMotion: saved state %d refused", m_State);
        m_State = saMOTION_IDLE;
    }
    // The first test is negated to catch NaN as well as zero and negative values. The duration is
    // worked out anew for a running action and is 0 at rest, where no inverse can be formed.
    if (!(m_CycleDuration > 0.0f) || !Finite(m_CycleDuration) || !Finite(m_InvDuration)) {
        m_CycleDuration = m_CurrentAction != 0 ? GetCycleDuration(m_CurrentAction) : 0.0f;
        m_InvDuration = m_CycleDuration > 0.0f ? 1.0f / m_CycleDuration : 0.0f;
    }
    if (!Finite(m_Position[0]) || !Finite(m_Position[1]) || !Finite(m_Heading[0]) || !Finite(m_Heading[1])) {
        krREPORT(krERR_WARNING, "saDinosaurMotion: saved position refused");
        m_Position[0] = static_cast<float>(m_Dinosaur.m_CellX);
        m_Position[1] = static_cast<float>(m_Dinosaur.m_CellY);
        m_Heading[0] = 0.0f;
        m_Heading[1] = -1.0f;
    }
}
