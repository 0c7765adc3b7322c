/*
 * Plans by rating the whole candidate list again on each update while the planner is free. Update
 * ages the penalties, ends a booking that was interrupted or ran out of time, then runs
 * EligibilityPass, ScoringPass and Choose. Choose books the best positive score, or asks for a
 * second scoring when a blocking element's reactive actions were opened. m_Current is an index
 * into m_Candidates and marks the booking, while m_Free tells whether planning may go on, so a
 * booking can still be exchanged until SetBusy. Save and Load pair records with candidates by
 * position.
 */
#include "AI/Src/ParkBehavior/apActionPlanner.h"

#include <limits>

#include "AI/Src/ParkBehavior/apEncounterQueue.h"
#include "AI/Src/ParkBehavior/apPlannerAttraction.h"
#include "AI/Src/ParkBehavior/apPlannerDinosaur.h"
#include "AI/Src/ParkBehavior/apPlannerHost.h"
#include "AI/Src/ShowBehavior/asActionSlot.h"
#include "AI/Src/ShowBehavior/asItemBehavior.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krErrorRegistry.h"

// Rows follow apNeed and columns the need level 0 to 3. A food value of 3 counts 6 at level 0, 45
// at level 1, 900 at level 2 and 3 at level 3.
const std::int32_t g_apNeedWeights[apNEED_COUNT][4] = {
    {2, 15, 300, 1}, // food
    {1, 10, 60, 1},  // rest
    {2, 15, 65, 1},  // violence
    {5, 20, 90, 1},  // security
};

namespace {

// The lowest 32-bit value is reserved as a mark; ClampScore turns it into the value one higher, so
// an eligible candidate ranks above an ineligible one however bad its score is.
constexpr std::int32_t kIneligible = std::numeric_limits<std::int32_t>::min();

// Scores are summed wide and kept above the ineligible mark.
std::int32_t ClampScore(std::int64_t v)
{
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (v <= kIneligible)
        return kIneligible + 1;
    return static_cast<std::int32_t>(v);
}

} // namespace

// A positive id that the provider refuses is replaced by a new one, so m_Id may differ from the id
// passed in. Without a provider the id is kept as given.
apActionPlanner::apActionPlanner(apPlannerDinosaur* dinosaur, std::int32_t id) : m_pDinosaur(dinosaur)
{
    if (g_pIDProvider) {
        if (id > 0 && g_pIDProvider->Register(static_cast<std::uint32_t>(id), this))
            m_Id = id;
        else
            m_Id = static_cast<std::int32_t>(g_pIDProvider->NewID(this));
    } else {
        m_Id = id;
    }
}

apActionPlanner::~apActionPlanner()
{
    // Nothing may keep pointing at a planner that is gone. The attraction
    // clears its planners (Clear) before its own encounter list goes.
    if (m_pBehavior)
        m_pBehavior->UnregisterParticipant(this, false);
    LeaveEncounters();
    DropBooking();
    if (g_pIDProvider && m_Id > 0)
        g_pIDProvider->Remove(static_cast<std::uint32_t>(m_Id), this);
}

void apActionPlanner::SetAttraction(const apPlannerAttraction* attraction)
{
    m_pAttraction = attraction;
    m_Detached = 0;
}

// Appends to the present list without clearing it. The order of the slots becomes the order of the
// candidates, which decides ties in Choose and matches records in Load.
void apActionPlanner::CollectCandidates(asActionSlot* const* slots, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (slots[i])
            AddCandidate(slots[i], slots[i]->m_pItem);
}

void apActionPlanner::AddCandidate(asActionSlot* slot, asItemBehavior* item)
{
    // The later passes use slot, item and design without testing them, so incomplete candidates
    // are kept out here.
    if (!slot || !item || !slot->m_pDesign)
        return;
    const apActionPlanner* owner = item->GetOwnerPlanner();
    if (owner && IsExcludedOwner(owner))
        return;
    apActionCandidate c;
    c.m_pSlot = slot;
    c.m_pItem = item;
    m_Candidates.push_back(c);
}

void apActionPlanner::RemoveItem(const asItemBehavior* item)
{
    if (!item)
        return;
    const apActionCandidate* current = GetCurrent();
    if (current && current->m_pItem == item) {
        LeaveEncounters();
        DropBooking();
        m_Free = 1;
    }
    // The indices shift when candidates are removed, so the booking is found again by its slot. If
    // candidates 0 and 1 go, a current index of 3 becomes 1. After the drop above there is no slot
    // to find and the index stays -1.
    const asActionSlot* currentSlot = GetCurrent() ? GetCurrent()->m_pSlot : nullptr;
    std::size_t w = 0;
    for (std::size_t r = 0; r < m_Candidates.size(); ++r)
        if (m_Candidates[r].m_pItem != item)
            m_Candidates[w++] = m_Candidates[r];
    m_Candidates.resize(w);
    m_Current = -1;
    for (std::size_t i = 0; i < m_Candidates.size(); ++i)
        if (currentSlot && m_Candidates[i].m_pSlot == currentSlot)
            m_Current = static_cast<std::int32_t>(i);
}

// The pointer leads into m_Candidates and is good only until that list changes.
const apActionCandidate* apActionPlanner::GetCurrent() const
{
    if (m_Current < 0 || static_cast<std::size_t>(m_Current) >= m_Candidates.size())
        return nullptr;
    return &m_Candidates[static_cast<std::size_t>(m_Current)];
}

std::int32_t apActionPlanner::AdjustScore(std::int32_t score, const asActionSlot& slot) const
{
    return ClampScore(static_cast<std::int64_t>(score) + slot.m_pDesign->m_BaseScore);
}

std::int32_t apActionPlanner::ScalePositive(std::int32_t score, std::int32_t percent)
{
    // Only positive scores are scaled, because halving -200 would give -100 and so make a bad
    // score better.
    return score <= 0 ? score : ClampScore(static_cast<std::int64_t>(score) * percent / 100);
}

std::int32_t apActionPlanner::NeedTerm(std::int32_t need, std::int32_t value) const
{
    if (!m_pDinosaur || need < 0 || need >= apNEED_COUNT)
        return 0;
    const std::int32_t n = m_pDinosaur->GetNeed(need);
    std::int32_t level = m_pDinosaur->GetNeedLevel(need);
    // A level outside the table is treated as level 3, whose weight is 1 for each need.
    if (level < 0 || level > 3)
        level = 3;
    std::int64_t v = value;
    // With a food need of 90 at level 2, a value of 20 is cut to 9 and the term is 9 x 300 = 2700.
    // Negative values normally pass uncut and lower the score.
    if (v + n > 99)
        v = 99 - n;
    return ClampScore(v * g_apNeedWeights[need][level]);
}

void apActionPlanner::Update(float step)
{
    // Ageing comes before the time check, so a penalty given in this update starts with its full
    // duration.
    for (apActionCandidate& c : m_Candidates)
        c.DecayPenalties(step);
    bool timedOut = false;
    if (m_Current >= 0) {
        m_TimeLeft -= step;
        timedOut = m_TimeLeft <= 0.0f;
    }
    const bool interrupted = m_pDinosaur && m_pDinosaur->TakeInterrupted();
    if (interrupted || timedOut) {
        // The penalty goes to the current candidate, so it has to be applied before DropBooking
        // clears m_Current.
        ApplyDesignPenalty();
        m_Free = 1;
        LeaveEncounters();
        DropBooking();
    }
    // The checks stand after the timeout handling, so a busy or resting dinosaur can still lose
    // its booking, but a new choice waits until it is free, awake and alive.
    if (!m_Free || !m_pDinosaur || m_pDinosaur->IsResting() || m_pDinosaur->GetHealth() <= 0)
        return;
    EligibilityPass();
    ZeroScores();
    ScoringPass();
    // Only the scores are computed again. Another EligibilityPass would close the reactive actions
    // that Choose has just opened. The second result is ignored, which limits an update to two
    // rounds.
    if (Choose()) {
        ZeroScores();
        ScoringPass();
        Choose();
    }
}

// Needs a dinosaur, since m_pDinosaur is used without a test. The limits themselves pass: with
// value 50, sense 0 accepts an attribute of 50 and refuses 51, while sense 1 accepts 50 and
// refuses 49.
bool apActionPlanner::RequirementsMet(const apActionDesign& design, const asItemBehavior& item) const
{
    if (design.m_Feeding && (item.GetFoodQuantity() == 0 || !m_pDinosaur->AcceptsFood(item.GetFoodType())))
        return false;
    const std::int32_t n = design.m_RequirementCount < apActionDesign::kMaxRequirements
                               ? design.m_RequirementCount
                               : apActionDesign::kMaxRequirements;
    for (std::int32_t i = 0; i < n; ++i) {
        const apActionRequirement& r = design.m_Requirements[i];
        const std::int32_t a = m_pDinosaur->GetAttribute(r.m_Attribute);
        if (r.m_Sense == 0 && a > r.m_Value)
            return false;
        if (r.m_Sense == 1 && a < r.m_Value)
            return false;
    }
    return true;
}

void apActionPlanner::EligibilityPass()
{
    const asItemBehavior* lastItem = nullptr;
    bool hasPoint = false;
    std::int32_t px = 0, py = 0, range1 = 0, range2 = 0;
    const std::int32_t dx0 = m_pDinosaur->GetCellX();
    const std::int32_t dy0 = m_pDinosaur->GetCellY();
    for (apActionCandidate& c : m_Candidates) {
        // Neighbouring candidates of the same item share its point and ranges, which are fetched
        // again only when the item changes.
        if (c.m_pItem != lastItem) {
            lastItem = c.m_pItem;
            hasPoint = c.m_pItem->GetReferencePoint(px, py);
            c.m_pItem->GetPerceptionRanges(range1, range2);
        }
        const std::int64_t dx = static_cast<std::int64_t>(px) - dx0;
        const std::int64_t dy = static_cast<std::int64_t>(py) - dy0;
        // Measured before the checks, so ineligible candidates carry a current distance too.
        // Without a reference point, px and py may hold nothing useful and 0 is used instead.
        c.m_Distance = hasPoint ? ClampScore(dx * dx + dy * dy) : 0;
        c.m_Eligible = 0;
        const apActionDesign& design = *c.m_pSlot->m_pDesign;
        if (design.IsReactive() || !c.m_pSlot->m_Enabled)
            continue;
        if (!c.m_pItem->Admits(*m_pDinosaur))
            continue;
        // The factor is a percent on the squared distance: an offset of 3 and 4 cells gives 25,
        // and a factor of 200 makes it 50. The candidate is refused only when that exceeds both
        // ranges, so the larger range decides.
        const std::int64_t scaled = static_cast<std::int64_t>(m_pDinosaur->GetDistanceFactor()) * c.m_Distance / 100;
        if (scaled > range1 && scaled > range2)
            continue;
        if (!RequirementsMet(design, *c.m_pItem))
            continue;
        if (design.m_ItemKind == apITEM_VICTORY &&
            !(m_pAttraction && m_pAttraction->IsShow() && m_pAttraction->IsVictoryRun()))
            continue;
        c.m_Eligible = 1;
    }
}

// ScoringPass adds to the score it finds, so this must run before each scoring or the old result
// would count again.
void apActionPlanner::ZeroScores()
{
    for (apActionCandidate& c : m_Candidates)
        c.m_Score = 0;
}

void apActionPlanner::ScoringPass()
{
    for (apActionCandidate& c : m_Candidates) {
        if (!c.m_Eligible) {
            c.m_Score = kIneligible;
            continue;
        }
        const apActionDesign& design = *c.m_pSlot->m_pDesign;
        std::int64_t sum = c.m_Score;
        const std::int32_t n = design.m_ModifierCount < apActionDesign::kMaxModifiers ? design.m_ModifierCount
                                                                                      : apActionDesign::kMaxModifiers;
        for (std::int32_t i = 0; i < n; ++i)
            sum += NeedTerm(design.m_Modifiers[i].m_Need, design.m_Modifiers[i].m_Value);
        // Distance costs through the security need: a squared distance of 400 gives -8, which at
        // level 1 is -160. Below 50 the integer division leaves no cost.
        sum += NeedTerm(apNEED_SECURITY, c.m_Distance / -50);
        std::int32_t px = 0, py = 0;
        if (c.m_pItem->GetReferencePoint(px, py)) {
            // Others crowd the target's sector; the dinosaur's own danger,
            // once it stands in that sector, is no crowding it shies from
            // (else every heavy dinosaur turned back from its own target).
            std::int32_t crowding = -m_pDinosaur->GetSectorOthers(px, py);
            if (m_pDinosaur->IsWithinReach(px, py))
                crowding += m_pDinosaur->GetOwnSectorOthers();
            sum += NeedTerm(apNEED_VIOLENCE, crowding / 10);
        }
        sum = AdjustScore(ClampScore(sum), *c.m_pSlot);
        // The penalty comes after the base score and applies to positive sums only: a factor of 25
        // turns 400 into 100, while a negative sum stays as it is.
        if (c.m_PenaltyFactor != 100 && sum > 0)
            sum = sum * c.m_PenaltyFactor / 100;
        c.m_Score = ClampScore(sum);
    }
}

// Looks for an element between the dinosaur and the candidate's target and makes that element's
// reactive actions eligible. Returns true only if at least one was opened, which makes Choose ask
// for a new scoring.
bool apActionPlanner::OpenReactive(const apActionCandidate& candidate)
{
    if (!candidate.m_Eligible || candidate.m_pSlot->m_pDesign->IsReactive())
        return false;
    const std::int32_t element = candidate.m_pItem->GetElementIndex();
    std::int32_t x = 0, y = 0;
    if (element < 0 || !candidate.m_pItem->GetReferencePoint(x, y))
        return false;
    // A dinosaur already on the target cell has no way left that could be blocked.
    if (x == m_pDinosaur->GetCellX() && y == m_pDinosaur->GetCellY())
        return false;
    const std::int32_t blocking = m_pDinosaur->FindBlockingElement(x, y);
    if (blocking < 0)
        return false;
    bool opened = false;
    for (apActionCandidate& c : m_Candidates) {
        // Actions that are already eligible are skipped, so the same blocking element does not ask
        // for another round once its actions are open.
        if (c.m_Eligible || c.m_pItem->GetElementIndex() != blocking || !c.m_pSlot->m_pDesign->IsReactive())
            continue;
        if (!RequirementsMet(*c.m_pSlot->m_pDesign, *c.m_pItem))
            continue;
        c.m_Eligible = 1;
        c.m_Score = 0;
        opened = true;
    }
    return opened;
}

void apActionPlanner::Book(std::int32_t index)
{
    apActionCandidate& c = m_Candidates[static_cast<std::size_t>(index)];
    // The item may refuse. m_Current is then left alone, which here means no booking, as Choose
    // calls this only without one or after dropping it.
    if (!c.m_pItem->RegisterForAction(this, c.m_pSlot))
        return;
    m_Current = index;
    m_TimeLeft = c.m_pSlot->m_pDesign->m_TimeLimit;
}

bool apActionPlanner::Choose()
{
    if (m_Candidates.empty())
        return false;
    std::int32_t best = 0;
    // Only a strictly higher score moves the choice, so among equals the lowest index wins.
    for (std::size_t i = 1; i < m_Candidates.size(); ++i)
        if (m_Candidates[i].m_Score > m_Candidates[static_cast<std::size_t>(best)].m_Score)
            best = static_cast<std::int32_t>(i);
    const apActionCandidate& b = m_Candidates[static_cast<std::size_t>(best)];
    if (b.m_Score > 0) {
        if (m_Current < 0) {
            if (OpenReactive(b))
                return true;
            Book(best);
            return false;
        }
        // The current booking also survives a tie: at 120 against 120 it stays, and 121 is needed
        // to replace it.
        if (best == m_Current || b.m_Score <= m_Candidates[static_cast<std::size_t>(m_Current)].m_Score)
            return false;
        if (OpenReactive(b))
            return true;
        // The old booking is given up before the new one is tried, so the planner holds at most
        // one. If the item refuses, it is left with none until a later update.
        LeaveEncounters();
        DropBooking();
        Book(best);
        return false;
    }
    // No candidate scores above 0, so even the current action is no longer worth keeping and the
    // dinosaur is stopped.
    if (m_Current >= 0) {
        LeaveEncounters();
        DropBooking();
        m_pDinosaur->Stop();
    }
    return false;
}

// Gives up the current action without a penalty, so the same candidate can win again at the next
// update.
void apActionPlanner::Release()
{
    LeaveEncounters();
    DropBooking();
    m_Free = 1;
}

// Tells the item first, since the item is reached through m_Current. It leaves m_Free alone, so
// callers that want a new plan set that themselves.
void apActionPlanner::DropBooking()
{
    const apActionCandidate* c = GetCurrent();
    if (c && c->m_pItem)
        c->m_pItem->UnregisterForAction(this);
    m_Current = -1;
    m_TimeLeft = 0.0f;
}

// Does nothing and returns -1 when the planner is not in the list. Otherwise it returns what the
// list's Leave gave, after freeing the planner and clearing the dinosaur's action lock.
std::int32_t apActionPlanner::LeaveEncounters()
{
    if (!m_pEncounters || m_pEncounters->IndexOf(this) < 0)
        return -1;
    const std::int32_t index = m_pEncounters->Leave(this);
    m_Free = 1;
    if (m_pDinosaur)
        m_pDinosaur->ClearActionLock();
    return index;
}

void apActionPlanner::ApplyDesignPenalty()
{
    const apActionCandidate* c = GetCurrent();
    if (c)
        ApplyPenalty(c->m_pSlot->m_pDesign->m_PenaltyPercent, c->m_pSlot->m_pDesign->m_PenaltyDuration);
}

void apActionPlanner::ApplyPenalty(std::int32_t percent, float duration)
{
    // A percent of 100 would change no score but would take one of the candidate's ten penalty
    // places.
    if (percent == 100 || m_Current < 0 || static_cast<std::size_t>(m_Current) >= m_Candidates.size())
        return;
    m_Candidates[static_cast<std::size_t>(m_Current)].AddPenalty(percent, duration);
}

// Detaches the planner from its attraction but keeps its dinosaur, id and behaviour, so
// SetAttraction and a new collection can put it back to use.
void apActionPlanner::Clear(bool stop)
{
    // A booking held past this point would name a planner its item no
    // longer reaches through a candidate.
    DropBooking();
    m_pAttraction = nullptr;
    m_pEncounters = nullptr;
    m_Candidates.clear();
    m_Free = 1;
    if (stop && m_pDinosaur)
        m_pDinosaur->ResetOrders();
    m_Detached = 1;
}

// The order of the writes is the format that Load reads. Slots and items are not written, so the
// same candidates must be collected in the same order before loading.
bool apActionPlanner::Save(krStream& stream, bool) const
{
    saStreamWriter w(stream);
    w.Write(m_Free);
    w.Write(m_Detached);
    w.Write(m_TimeLeft);
    w.Write(m_Sequence);
    w.Write(static_cast<std::int32_t>(m_Candidates.size()));
    for (const apActionCandidate& c : m_Candidates) {
        w.Write(c.m_Score);
        w.Write(c.m_PenaltyFactor);
        w.Write(c.m_PenaltyCount);
        for (std::int32_t i = 0; i < c.m_PenaltyCount; ++i)
            w.Write(c.m_PenaltyPercents[i]);
        // The count is written again because ReadRecord expects one before each array: two
        // penalties are stored as 2, two percents, 2, two timers.
        w.Write(c.m_PenaltyCount);
        for (std::int32_t i = 0; i < c.m_PenaltyCount; ++i)
            w.Write(c.m_PenaltyTimers[i]);
        w.Write(c.m_Distance);
        w.Write(c.m_pSlot && c.m_pSlot->m_pDesign ? c.m_pSlot->m_pDesign->m_ItemKind : 0);
    }
    w.Write(m_Current);
    return !w.IsFailed();
}

namespace {

// One candidate record: score, factor, percents, timers. Counts above the
// most a candidate can hold mark the block as damaged.
bool ReadRecord(saStreamReader& r, apActionCandidate* into)
{
    std::int32_t score = 0, factor = 100, n = 0, m = 0;
    std::int32_t percents[apActionCandidate::kMaxPenalties] = {};
    float timers[apActionCandidate::kMaxPenalties] = {};
    if (!r.Read(score) || !r.Read(factor) || !r.Read(n))
        return false;
    // The count is checked before the array is read, since percents has room for only
    // kMaxPenalties values.
    if (n < 0 || n > apActionCandidate::kMaxPenalties) {
        krREPORT(krERR_WARNING, "apActionPlanner: %d penalties in a saved candidate", n);
        return false;
    }
    if (!r.ReadArray(percents, static_cast<std::size_t>(n)) || !r.Read(m))
        return false;
    if (m < 0 || m > apActionCandidate::kMaxPenalties) {
        krREPORT(krERR_WARNING, "apActionPlanner: %d penalty timers in a saved candidate", m);
        return false;
    }
    if (!r.ReadArray(timers, static_cast<std::size_t>(m)))
        return false;
    // A null target still consumes the record, which keeps the stream in place for what follows.
    if (!into)
        return true;
    into->m_Score = score;
    into->m_PenaltyFactor = factor;
    // A percent needs its timer, so 3 percents with 2 timers give 2 penalties.
    const std::int32_t pairs = n < m ? n : m;
    for (std::int32_t i = 0; i < pairs && into->m_PenaltyCount < apActionCandidate::kMaxPenalties; ++i) {
        into->m_PenaltyPercents[into->m_PenaltyCount] = percents[i];
        into->m_PenaltyTimers[into->m_PenaltyCount] = timers[i];
        ++into->m_PenaltyCount;
    }
    return true;
}

} // namespace

bool apActionPlanner::Load(krStream& stream, std::int32_t version, bool)
{
    // Versions in this gap have no planner block: nothing is read and the planner keeps its state.
    if (version != spSAVE_FIRST_BEHAVIOR_BLOCKS && version < spSAVE_SHOW_PARTICIPANTS)
        return true;
    saStreamReader r(stream);
    std::int32_t current = -1;
    bool ok = true;
    if (version == spSAVE_FIRST_BEHAVIOR_BLOCKS) {
        std::int32_t unused = 0;
        ok = r.Read(unused);
        // This layout has no candidate count, so one record is read for each candidate the planner
        // already holds, followed by two integers that are not used.
        for (std::size_t i = 0; ok && i < m_Candidates.size(); ++i) {
            std::int32_t dropped[2];
            ok = ReadRecord(r, &m_Candidates[i]) && r.ReadArray(dropped, 2);
        }
    } else {
        std::uint8_t isFree = 1, detached = 0;
        float timeLeft = 0.0f;
        std::int32_t sequence = 0, count = 0;
        ok = r.Read(isFree) && r.Read(detached);
        // Fields added by later versions are read only where they exist; otherwise the time left
        // and the sequence become 0.
        if (ok && version >= spSAVE_FENCE_INSIDE)
            ok = r.Read(timeLeft);
        if (ok && version >= spSAVE_BEHAVIOR_SEQUENCE)
            ok = r.Read(sequence);
        ok = ok && r.Read(count);
        if (ok && count < 0) {
            krREPORT(krERR_WARNING, "apActionPlanner: %d saved candidates", count);
            ok = false;
        }
        if (ok) {
            m_Free = isFree ? 1 : 0;
            m_Detached = detached ? 1 : 0;
            m_TimeLeft = timeLeft;
            m_Sequence = sequence;
        }
        // Records past the last candidate are read and dropped; the stream
        // ends a count that promises more than it holds. The distance of the
        // last plan is kept (the next plan measures it again), so that the
        // block saves again as it was; the item kind is only a record.
        for (std::int32_t i = 0; ok && i < count; ++i) {
            apActionCandidate* into = static_cast<std::size_t>(i) < m_Candidates.size()
                                          ? &m_Candidates[static_cast<std::size_t>(i)]
                                          : nullptr;
            std::int32_t distance = 0, kind = 0;
            ok = ReadRecord(r, into) && r.Read(distance) && r.Read(kind);
            if (ok && into)
                into->m_Distance = distance > 0 ? distance : 0;
        }
    }
    ok = ok && r.Read(current);
    if (!ok) {
        krREPORT(krERR_WARNING, "apActionPlanner: saved block of version %d is damaged", version);
        // Fields and candidates taken over before the damage keep their loaded values; only the
        // current choice is reset.
        m_Current = -1;
        return false;
    }
    // An index past the present candidates becomes -1, as GetCurrent and Choose rely on it. Only
    // the index is restored here, without registering at the item.
    m_Current = current >= 0 && static_cast<std::size_t>(current) < m_Candidates.size() ? current : -1;
    return true;
}
