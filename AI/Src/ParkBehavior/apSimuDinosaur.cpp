/*
 * Answers the planner's questions from the simulated dinosaur's fields and turns its decisions
 * into orders for the dinosaur's motion. Queries read the dinosaur at the moment of the call, so
 * answers can change between two calls. The path finder is the one part with a lifetime: attaching
 * it registers the dinosaur there and hands it to the motion, and the blocking and approach
 * searches report nothing found while none is attached. The sector grid and the attack reach table
 * are optional too, with fixed answers when absent.
 */
#include "AI/Src/ParkBehavior/apSimuDinosaur.h"

#include "AI/Src/ParkBehavior/apActionDesign.h"
#include "AI/Src/Pathfinding/apfDinoPath.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuBase/spSectorGrid.h"

namespace {

// The planner's need order (food, rest, violence, security) in the
// dinosaur's arrays (food, violence, security, rest).
constexpr std::int32_t kNeedIndex[apNEED_COUNT] = {saDNEED_FOOD, saDNEED_REST, saDNEED_VIOLENCE, saDNEED_SECURITY};
constexpr std::uint16_t kElementCode = 6;

// Gives -1 for a need outside the planner's range, so callers must test the result before indexing
// the dinosaur's arrays with it.
std::int32_t NeedIndex(std::int32_t need) { return need >= 0 && need < apNEED_COUNT ? kNeedIndex[need] : -1; }

} // namespace

apSimuDinosaur::apSimuDinosaur(saDinosaur& dinosaur, const spSectorGrid* sectors, const float (*attackReach)[4])
    : m_Dinosaur(dinosaur), m_pSectors(sectors), m_pAttackReach(attackReach)
{
}

// Detaching here takes the dinosaur off the path finder's register and clears the motion's
// pointer, so both the dinosaur and an attached path finder must outlive this adapter.
apSimuDinosaur::~apSimuDinosaur() { SetPathFinder(nullptr); }

std::int32_t apSimuDinosaur::GetNeed(std::int32_t need) const
{
    const std::int32_t i = NeedIndex(need);
    // An unknown need answers 99, the top of the value range, in step with the satisfied level
    // that GetNeedLevel gives for it.
    return i >= 0 ? m_Dinosaur.m_Needs[i] : 99;
}

std::int32_t apSimuDinosaur::GetNeedLevel(std::int32_t need) const
{
    const std::int32_t i = NeedIndex(need);
    return i >= 0 ? m_Dinosaur.m_NeedLevels[i] : saLEVEL_SATISFIED;
}

std::int32_t apSimuDinosaur::GetHealth() const { return m_Dinosaur.m_HitPoints; }

std::int32_t apSimuDinosaur::GetDistanceFactor() const { return m_Dinosaur.m_Phenotype.m_PerceptionDeficit; }

std::int32_t apSimuDinosaur::GetAttribute(std::int32_t code) const { return m_Dinosaur.GetAttribute(code); }

// A food is eaten where the dinosaur's appetite for its type is not 0: a
// plant eater's for the plant foods, a meat eater's for meat and prey. (The
// phenotype's diet values are the same for every type of a diet: they show
// the diet, they choose no food.)
bool apSimuDinosaur::AcceptsFood(std::int32_t foodType) const
{
    constexpr std::int32_t kTypes = sizeof(saDinosaur::m_Appetites) / sizeof(saDinosaur::m_Appetites[0]);
    return foodType >= 0 && foodType < kTypes && m_Dinosaur.m_Appetites[foodType] != 0;
}

std::int32_t apSimuDinosaur::GetCellX() const { return m_Dinosaur.GetPathCellX(); }

std::int32_t apSimuDinosaur::GetCellY() const { return m_Dinosaur.GetPathCellY(); }

bool apSimuDinosaur::IsWithinReach(std::int32_t x, std::int32_t y) const { return m_Dinosaur.IsWithinReach(x, y); }

std::int32_t apSimuDinosaur::GetSectorCount(std::int32_t x, std::int32_t y) const
{
    // Negative cells are turned away before the division into sectors, so the checks below need
    // only the upper bounds.
    if (!m_pSectors || x < 0 || y < 0)
        return 0;
    // Sectors are addressed as their writers (the dinosaurs spreading their
    // danger) address them: x first, then y.
    const std::int32_t sx = spSectorGrid::SectorOf(x), sy = spSectorGrid::SectorOf(y);
    // The x sector is held against the rows and the y sector against the columns, matching the
    // argument order of At; swapping one without the other would break the bounds on a grid that
    // is not square.
    if (sx >= m_pSectors->GetRows() || sy >= m_pSectors->GetColumns())
        return 0;
    return m_pSectors->At(sx, sy).m_DangerTotal;
}

std::int32_t apSimuDinosaur::GetOwnSectorOthers() const
{
    // Value 35 is the dinosaur's own danger, the same quantity the sector totals up: a total of 12
    // with an own danger of 5 leaves 7 for the others.
    return GetSectorCount(GetCellX(), GetCellY()) - GetValue(35);
}

std::int32_t apSimuDinosaur::GetSectorOthers(std::int32_t x, std::int32_t y) const
{
    // The own share is taken off only when both cells are on the map and agree in both sector
    // coordinates. With a danger of 5, a cell in the dinosaur's sector of total 12 gives 7, while
    // a cell in another sector of total 12 gives the full 12.
    const bool own = x >= 0 && y >= 0 && GetCellX() >= 0 && GetCellY() >= 0 &&
                     spSectorGrid::SectorOf(x) == spSectorGrid::SectorOf(GetCellX()) &&
                     spSectorGrid::SectorOf(y) == spSectorGrid::SectorOf(GetCellY());
    return own ? GetOwnSectorOthers() : GetSectorCount(x, y);
}

std::int32_t apSimuDinosaur::GetTeam() const { return m_Dinosaur.m_ShowTeam; }

std::int32_t apSimuDinosaur::FindBlockingElement(std::int32_t x, std::int32_t y) const
{
    std::int32_t index = -1;
    // Without a path finder the way counts as unblocked, the same -1 as when the search finds
    // nothing.
    if (!m_pPath || !m_pPath->FindBlockingCell(m_Dinosaur, GetCellX(), GetCellY(), x, y, kElementCode, index))
        return -1;
    return index;
}

bool apSimuDinosaur::TakeInterrupted()
{
    saDinosaurMotion& m = m_Dinosaur.GetMotion();
    // The flag is read before it is cleared, so one interruption is reported to a single caller
    // and a second call sees false until the motion is blocked again.
    const bool was = m.m_Blocked != 0;
    m.m_Blocked = 0;
    return was;
}

bool apSimuDinosaur::IsResting() const { return m_Dinosaur.m_Motion.m_RestingPose != 0; }

void apSimuDinosaur::Stop() { SetAction(0, GetCellX(), GetCellY(), 0.0f, saMODE_TIMED, 0, 0); }

void apSimuDinosaur::ResetOrders()
{
    m_Dinosaur.GetMotion().Reset();
    // The lock is kept in this adapter and not in the motion, so the motion's reset alone would
    // leave it set.
    m_ActionLock = false;
}

std::int32_t apSimuDinosaur::GetId() const { return m_Dinosaur.GetID(); }

std::int32_t apSimuDinosaur::GetValue(std::int32_t code) const
{
    const saDinosaurDynamic& d = m_Dinosaur;
    switch (code) {
    case 29: return d.m_JawAttack;
    case 30: return d.m_HeadChargeAttack;
    case 31: return d.m_ArmAttack;
    case 32: return d.m_LegAttack;
    case 33: return d.m_TailAttack;
    case 34: return d.m_Attack;
    case 35: return d.m_Danger;
    // Codes 21 and 22 also end here with 0; their fractional values come from GetReachFactor.
    default: return 0;
    }
}

float apSimuDinosaur::GetReachFactor(std::int32_t value) const
{
    const saPhenotype& p = m_Dinosaur.m_Phenotype;
    if (value == 21)
        return p.m_SizeActionFactor;
    if (value == 22)
        return p.m_PartScale[saPART_HEAD];
    return 1.0f;
}

std::int32_t apSimuDinosaur::GetPhenotypeSize() const { return m_Dinosaur.m_Phenotype.m_Radius; }

void apSimuDinosaur::GetExactPosition(float& x, float& y) const
{
    x = m_Dinosaur.m_Motion.m_Position[0];
    y = m_Dinosaur.m_Motion.m_Position[1];
}

bool apSimuDinosaur::FindApproachCell(std::int32_t x, std::int32_t y, float radius, std::int32_t& cx,
                                      std::int32_t& cy) const
{
    apfCell cell{0, 0};
    // The caller's cx and cy are written only on success and keep their old values when this
    // returns false.
    if (!m_pPath || !m_pPath->FindApproachCell(m_Dinosaur, x, y, radius, cell))
        return false;
    cx = cell.x;
    cy = cell.y;
    return true;
}

bool apSimuDinosaur::IsMotionIdle() const
{
    const saDinosaurMotion& m = m_Dinosaur.m_Motion;
    // An idle state alone is not enough, since orders may still be waiting to start.
    return m.m_State == saMOTION_IDLE && m.GetOrderCount() == 0;
}

bool apSimuDinosaur::IsExhausted() const { return m_Dinosaur.m_Energy <= 0.0f; }

float apSimuDinosaur::GetActionDuration(std::int32_t action) const
{
    return m_Dinosaur.m_Motion.GetCycleDuration(action);
}

// The order classes are the motion's modes: 0 one cycle (stop), 1 until
// the target, 2 timed.
void apSimuDinosaur::SetAction(std::int32_t action, std::int32_t x, std::int32_t y, float duration, std::int32_t cls,
                               std::int32_t repeat, std::int32_t face)
{
    const float start[2] = {static_cast<float>(GetCellX()), static_cast<float>(GetCellY())};
    const float target[2] = {static_cast<float>(x), static_cast<float>(y)};
    // The motion takes the mode before the action, the reverse of this method's order. Both are
    // plain integers, so a swap would compile without complaint.
    m_Dinosaur.GetMotion().SetAction(start, target, duration, cls, action, repeat != 0, face != 0);
}

void apSimuDinosaur::QueueAction(std::int32_t action, std::int32_t x, std::int32_t y, float duration, std::int32_t cls,
                                 std::int32_t repeat, std::int32_t face)
{
    // The start is the cell at the time of queueing, not the place where the order now running
    // will end.
    const float start[2] = {static_cast<float>(GetCellX()), static_cast<float>(GetCellY())};
    const float target[2] = {static_cast<float>(x), static_cast<float>(y)};
    m_Dinosaur.GetMotion().QueueAction(start, target, duration, cls, action, repeat != 0, face != 0);
}

void apSimuDinosaur::SetRegisteredItem(std::int32_t id, std::int32_t cls)
{
    // Both numbers are narrowed to 16 bits, so an id or class must lie within -32768 to 32767 to
    // be kept intact.
    m_Dinosaur.m_ItemID = static_cast<std::int16_t>(id);
    m_Dinosaur.m_ItemClass = static_cast<std::int16_t>(cls);
}

void apSimuDinosaur::ApplyEffect(std::int32_t attribute, std::int32_t value, float duration, std::int32_t kind,
                                 const char* name)
{
    // The outcome's effect kind is the percent of the dinosaur's own value
    // kept under the effect: 100 adds the value to it, 0 sets it.
    m_Dinosaur.ApplyEffect(attribute, value, kind, duration, name ? name : "");
}

void apSimuDinosaur::MarkItemUsed(std::int32_t display)
{
    m_ItemUsed = true;
    m_DisplayRecord = display;
}

std::int32_t apSimuDinosaur::GetSizeCategory() const { return m_Dinosaur.m_Phenotype.m_SizeCategory; }

std::int32_t apSimuDinosaur::HitSide(std::int32_t x, std::int32_t y) const
{
    const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
    return m_Dinosaur.m_Motion.SideOf(point);
}

bool apSimuDinosaur::CanPerform(std::int32_t action) const { return m_Dinosaur.m_Motion.CanPerform(action); }

std::int32_t apSimuDinosaur::GetDefenceTotal() const { return m_Dinosaur.m_Phenotype.m_EffectiveAgility; }

std::int32_t apSimuDinosaur::GetResistance() const { return m_Dinosaur.m_Armor; }

std::int32_t apSimuDinosaur::GetPerception() const { return m_Dinosaur.m_Perception; }

std::int32_t apSimuDinosaur::GetFoodValue() const { return m_Dinosaur.m_Phenotype.m_Weight; }

float apSimuDinosaur::GetAttackReach(std::int32_t targetCategory) const
{
    const std::int32_t own = GetSizeCategory();
    // Rows are the dinosaur's own category and columns the target's, so category 2 against 0 reads
    // entry [2][0]. Categories outside 0 to 3, or no table, give a reach of 1.
    if (!m_pAttackReach || own < 0 || own > 3 || targetCategory < 0 || targetCategory > 3)
        return 1.0f;
    return m_pAttackReach[own][targetCategory];
}

void apSimuDinosaur::ChangeHealth(std::int32_t damage) { m_Dinosaur.ChangeHealth(damage); }

std::int32_t apSimuDinosaur::GetCurrentAction() const { return m_Dinosaur.m_Motion.m_CurrentAction; }

std::int32_t apSimuDinosaur::GetNextAction() const { return m_Dinosaur.m_Motion.m_NextAction; }

void apSimuDinosaur::SetPathFinder(apfDinoPath* path)
{
    // Setting the same path finder again must change nothing, or the dinosaur would be
    // unregistered and registered anew.
    if (path == m_pPath)
        return;
    // The old path finder is left before the pointer is replaced, as afterwards nothing here could
    // reach it to unregister.
    if (m_pPath)
        m_pPath->Unregister(&m_Dinosaur);
    m_pPath = path;
    if (m_pPath)
        m_pPath->Register(&m_Dinosaur);
    // The motion is told on detaching as well: it receives null and so does not keep the path
    // finder that was just left.
    m_Dinosaur.GetMotion().SetPathFinder(m_pPath);
}

void apSimuDinosaur::RefreshFootprint()
{
    m_Dinosaur.ReleaseReservedFootprint();
    // The marks are set after the reservation is released, so the cell the dinosaur stands on has
    // the last word.
    m_Dinosaur.MarkFootprintAt(GetCellX(), GetCellY());
}
