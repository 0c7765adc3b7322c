/*
 * Builds a show arena from its elements, assigns dinosaurs to its cages and drives the show's run.
 * Each element stands in m_Elements, and the special kinds also in a typed list or pointer that
 * the run works with. Changes to elements, cages or contestants end in Validate, which switches an
 * incomplete show off. Requests such as Start only set flags; Update takes them up and steps the
 * state from awaiting through opening, main and victory run to evacuation and upkeep. The ready
 * flags run parallel to the participants, so both must change together. Load and Save share field
 * templates that fix one stream order.
 */
#include "SIMU/Src/SimuAttraction/stShow.h"

#include <algorithm>
#include <cmath>

#include "APPLI/Src/GameData/pwdFeatureRecord.h"
#include "APPLI/Src/GameData/pwdGeneralParams.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuAttraction/stAnimalBait.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stParkReferences.h"
#include "SIMU/Src/SimuAttraction/stShowStatistics.h"
#include "SIMU/Src/SimuAttraction/stStaticBait.h"
#include "SIMU/Src/SimuAttraction/stTeleport.h"
#include "SIMU/Src/SimuAttraction/stWaypoint.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"

namespace {

// Indexed by the state value, so the order must follow the state constants.
const char* const kStateNames[stSHOW_STATE_COUNT] = {
    "Not running", "Imminent start", "Awaiting contestants", "Opening cages",
    "Main",        "VictoryRun",     "Evacuation",           "Upkeep",
};
const char* const kValidityNames[3] = {"Incomplete", "Damaged", "Valid"};

template <class T, class U>
bool Contains(const stList<T>& list, const U* value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Removes the first entry equal to the value; false when there is none.
template <class T, class U>
bool RemoveFromShow(stList<T>& list, const U* value)
{
    const auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

// The entry of the list that is the element, or null (no cast of an
// element of another class).
template <class T>
T* FindIn(const stList<T*>& list, const stElement* element)
{
    // The typed entry is converted to the base for the comparison, which holds even where the base
    // part does not start at the same address.
    for (T* entry : list)
        if (static_cast<const stElement*>(entry) == element)
            return entry;
    return nullptr;
}

// A NaN run time or duration would make the comparison in UpdateMain false for good, and the run
// would not end by its time.
float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

} // namespace

const char* stShowStateName(std::int32_t state)
{
    // An unknown state gives an empty string, not null, so the result can be printed directly.
    return state >= 0 && state < stSHOW_STATE_COUNT ? kStateNames[state] : "";
}

const char* stShowValidityName(std::int32_t validity)
{
    return validity >= 0 && validity < 3 ? kValidityNames[validity] : "";
}

stShow::stShow(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const pwdWallData* wallRecord,
               krGrid<std::uint16_t>* occupationGrid, const spVisitorProfileTable* profiles, std::int32_t id)
    : stAttraction(x1, y1, x2, y2, wallRecord, occupationGrid, profiles, id)
{
    // The show works without statistics when this allocation fails, which is why each later use
    // tests the pointer.
    m_pStatistics = krNEW(krMEM_SLOT_DEFAULT, stShowStatistics, profiles);
    if (!m_pStatistics)
        krREPORT(krERR_WARNING, "Show %d: no memory for the statistics", m_Id);
    // Reserving saves reallocations while the arena is built; it sets no limit, as push_back grows
    // past it.
    m_Elements.reserve(64);
    m_Cages.reserve(64);
    m_Tiles.reserve(64);
    m_Teleports.reserve(64);
    m_Contestants.reserve(64);
    m_Participants.reserve(64);
    m_Eliminated.reserve(64);
    m_PendingEliminations.reserve(64);
    m_ReadyFlags.reserve(64);
    for (auto& team : m_TeamWaypoints)
        team.reserve(10);
    m_Notify = 1;
    // A new arena is checked as every change to it is: what it lacks (its
    // cages, before anything) is its problem from the start, the one the
    // show list tells and the one a load of it finds again.
    Validate();
}

stShow::~stShow()
{
    krDELETE(m_pStatistics);
    m_pStatistics = nullptr;
}

std::int32_t stShow::GetJudgeKind() const
{
    // Kind 0 stands for no judge or a judge without a feature record; Validate asks for a bait
    // with kinds 1 and 2 only.
    return m_pJudge && m_pJudge->m_pFeature ? m_pJudge->m_pFeature->m_Data.m_JudgeParam : 0;
}

// ---------------------------------------------------------------------------
// Elements

stElement* stShow::AddElement(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdFeatureRecord* feature,
                              std::int32_t id)
{
    if (!feature) {
        krREPORT(krERR_WARNING, "Show %d: element without feature record refused", m_Id);
        return nullptr;
    }
    // The caller's position is relative to the arena's first corner: with m_X1 = 20, an x of 3
    // becomes cell 23.
    const std::int32_t ax = m_X1 + x;
    const std::int32_t ay = m_Y1 + y;
    krGrid<std::uint16_t>* grid = m_pOccupationGrid;
    std::uint8_t* notify = &m_Notify;
    stElement* element = nullptr;

    if (feature->IsKind("Cage")) {
        auto* cage = krNEW(krMEM_SLOT_DEFAULT, stCage, ax, ay, rotation, feature, grid, notify, id);
        if (cage)
            m_Cages.push_back(cage);
        element = cage;
    } else if (feature->IsKind("Tile")) {
        auto* tile = krNEW(krMEM_SLOT_DEFAULT, stTile, ax, ay, rotation, feature, grid, notify, id);
        if (tile)
            m_Tiles.push_back(tile);
        element = tile;
    } else if (feature->IsKind("StaticBait") || feature->IsKind("AnimalBait")) {
        stBait* bait = nullptr;
        if (feature->IsKind("StaticBait")) {
            auto* food = krNEW(krMEM_SLOT_DEFAULT, stStaticBait, ax, ay, rotation, feature, grid, notify, id);
            if (food)
                food->m_Food.SetFinance(m_pFinance);
            bait = food;
        } else
            bait = krNEW(krMEM_SLOT_DEFAULT, stAnimalBait, ax, ay, rotation, feature, grid, notify, id);
        if (bait)
            m_Baits.push_back(bait);
        element = bait;
    } else if (feature->IsKind("Waypoint")) {
        auto* waypoint = krNEW(krMEM_SLOT_DEFAULT, stWaypoint, ax, ay, rotation, feature, grid, notify, id);
        // Records number the teams from 1, the lists here from 0: team 3 uses m_TeamWaypoints[2].
        // A record with 0 gives -1, so the waypoint joins no course but still becomes an element
        // of the show.
        const std::int32_t team = feature->m_Data.m_WaypointTeam - 1;
        if (waypoint) {
            if (team >= 0 && team < kTeamCount) {
                stList<stWaypoint*>& chain = m_TeamWaypoints[team];
                // The list order and the previous and next links describe the same course, so a
                // new waypoint is linked behind the last one before it is appended.
                if (!chain.empty()) {
                    chain.back()->m_pNext = waypoint;
                    waypoint->m_pPrevious = chain.back();
                }
                chain.push_back(waypoint);
            } else {
                // A waypoint of no team guides nobody.
                krREPORT(krERR_WARNING, "Show %d: waypoint of team %d outside 1 to 4 joins no course", m_Id, team + 1);
            }
        }
        element = waypoint;
    } else if (feature->IsKind("Teleport")) {
        auto* teleport = krNEW(krMEM_SLOT_DEFAULT, stTeleport, ax, ay, rotation, feature, grid, notify, id);
        if (teleport) {
            // Every teleport is linked with every other in both directions. The newcomer joins the
            // list after the loop, so it is not linked to itself.
            for (stTeleport* other : m_Teleports) {
                other->Link(teleport);
                teleport->Link(other);
            }
            m_Teleports.push_back(teleport);
        }
        element = teleport;
    } else if (feature->IsKind("Judge")) {
        m_JudgePlaced = 1;
        stJudge* judge = stJudge::Create(ax, ay, rotation, feature, grid, notify, id);
        if (judge) {
            // The judge gets the addresses of the lists, not copies, so it sees cages,
            // participants and baits that change later.
            judge->SetShowLists(&m_Cages, &m_Participants, &m_Baits);
            m_pJudge = judge;
        }
        element = judge;
    } else {
        // A plain element is told its index at construction: the current size is the position the
        // push_back below will give it.
        element = krNEW(krMEM_SLOT_DEFAULT, stElement, static_cast<std::int16_t>(m_Elements.size()), ax, ay, rotation,
                        feature, grid, notify, id);
    }

    // The typed lists were extended only for a non-null element, so nothing has to be undone here.
    if (!element) {
        krREPORT(krERR_WARNING, "Show %d: no memory for an element", m_Id);
        return nullptr;
    }
    element->Reset();
    m_Elements.push_back(element);
    // Checked last, because the new element may be the cage, bait, judge or further team that was
    // missing.
    Validate();
    return element;
}

void stShow::RemoveElement(std::int32_t index)
{
    const std::int32_t count = static_cast<std::int32_t>(m_Elements.size());
    if (index < 0 || index >= count) {
        krREPORT(krERR_WARNING, "Show %d: no element %d to remove", m_Id, index);
        return;
    }
    stElement* element = m_Elements[static_cast<std::size_t>(index)];
    // The element is found in its list by address, so an element whose kind
    // name does not match its class cannot leave a stale entry behind.
    if (stCage* cage = FindIn(m_Cages, element)) {
        // Losing the cage ends the occupant's place as a contestant. It stays in m_Participants if
        // a run has begun; ReleaseCagelessParticipants deals with it while the show is awaiting.
        if (cage->m_pOccupant)
            RemoveFromShow(m_Contestants, cage->m_pOccupant);
        RemoveFromShow(m_Cages, cage);
    } else if (stTile* tile = FindIn(m_Tiles, element)) {
        RemoveFromShow(m_Tiles, tile);
    } else if (stBait* bait = FindIn(m_Baits, element)) {
        RemoveFromShow(m_Baits, bait);
    } else if (stTeleport* teleport = FindIn(m_Teleports, element)) {
        // The partners must drop their links before the teleport is deleted, or they would keep a
        // pointer to freed memory.
        for (stTeleport* other : m_Teleports)
            other->Unlink(teleport);
        RemoveFromShow(m_Teleports, teleport);
    } else if (m_pJudge && static_cast<stElement*>(m_pJudge) == element) {
        m_pJudge = nullptr;
    } else {
        // What is left is a waypoint or a plain element. A plain element, or a waypoint of no
        // team, is found in no chain and needs no unlinking.
        for (auto& chain : m_TeamWaypoints)
            if (stWaypoint* waypoint = FindIn(chain, element)) {
                UnlinkWaypoint(waypoint);
                break;
            }
    }
    // The element leaves all lists before it is deleted, and Validate runs after that, so the
    // check does not meet a dead pointer.
    m_Elements.erase(m_Elements.begin() + index);
    krDELETE(element);
    Validate();
    // Removing the last element moves no other. Otherwise the later ones slide down: of five
    // elements, removing index 1 turns 2, 3 and 4 into 1, 2 and 3, and their stored indices must
    // follow.
    if (index != count - 1)
        for (std::size_t i = 0; i < m_Elements.size(); ++i)
            m_Elements[i]->SetIndex(static_cast<std::int16_t>(i));
}

void stShow::UnlinkWaypoint(stWaypoint* waypoint)
{
    if (!waypoint)
        return;
    for (auto& chain : m_TeamWaypoints) {
        const auto it = std::find(chain.begin(), chain.end(), waypoint);
        if (it == chain.end())
            continue;
        // Taken before the erase; a waypoint alone in its chain has no neighbours to join.
        const bool joined = chain.size() >= 2;
        chain.erase(it);
        if (joined) {
            stWaypoint* previous = waypoint->m_pPrevious;
            stWaypoint* next = waypoint->m_pNext;
            // The neighbours are joined across the gap: with A, B, C and B removed, A's next
            // becomes C and C's previous becomes A. At either end one side is null, and the
            // remaining neighbour takes over that null.
            if (previous)
                previous->m_pNext = next;
            if (next)
                next->m_pPrevious = previous;
        }
        break;
    }
    waypoint->m_pPrevious = nullptr;
    waypoint->m_pNext = nullptr;
}

void stShow::CollectRejectingElements(std::int32_t judgeKind, stList<std::uint8_t>& output) const
{
    // The positions of the elements that refuse this judge kind are appended; what the output
    // already holds stays.
    for (std::size_t i = 0; i < m_Elements.size(); ++i)
        if (!m_Elements[i]->Accepts(judgeKind))
            output.push_back(static_cast<std::uint8_t>(i));
}

// ---------------------------------------------------------------------------
// Contestants and participants

bool stShow::OwnsCage(const stCage* cage) const { return cage && Contains(m_Cages, cage); }

// The dinosaur must not be null, as null would match the empty cages. The loop does not stop at
// the first hit, so no second cage can keep it.
void stShow::EmptyCagesOf(const saDinosaur* dinosaur)
{
    for (stCage* cage : m_Cages)
        if (cage->m_pOccupant == dinosaur)
            cage->ClearOccupant();
}

bool stShow::IsDinosaurAssigned(const saDinosaur* dinosaur) const
{
    return dinosaur && Contains(m_Contestants, dinosaur);
}

void stShow::AssignDinosaur(saDinosaur* dinosaur, stCage* cage)
{
    if (!dinosaur || !OwnsCage(cage)) {
        krREPORT(krERR_WARNING, "Show %d: a dinosaur can only be assigned to a cage of the show", m_Id);
        return;
    }
    // A dinosaur that is already a contestant is being moved: it leaves its old cage and its old
    // entry first, so it is neither listed twice nor shown in two cages.
    if (RemoveFromShow(m_Contestants, dinosaur)) {
        EmptyCagesOf(dinosaur);
        Validate();
    }
    m_Contestants.push_back(dinosaur);
    cage->SetOccupant(dinosaur);
    Validate();
}

// Ends the place as a contestant but leaves m_Participants alone; a participant still awaited then
// counts as cageless and is released by Update.
void stShow::UnassignDinosaur(saDinosaur* dinosaur)
{
    if (!dinosaur)
        return;
    RemoveFromShow(m_Contestants, dinosaur);
    EmptyCagesOf(dinosaur);
    Validate();
}

stCage* stShow::FindCageOf(const saDinosaur* dinosaur) const
{
    if (!dinosaur)
        return nullptr;
    for (stCage* cage : m_Cages)
        if (cage->m_pOccupant == dinosaur)
            return cage;
    return nullptr;
}

void stShow::SetCageTeam(stCage* cage, std::int32_t team)
{
    // Teams run from 0 to kTeamCount - 1 here, unlike the waypoint records. Participants get a
    // changed team when ApplyTeam next runs, at the start of a bout or after a load.
    if (!OwnsCage(cage) || team < 0 || team >= kTeamCount) {
        krREPORT(krERR_WARNING, "Show %d: team %d refused for the cage", m_Id, team);
        return;
    }
    cage->m_Team = team;
    Validate();
}

void stShow::MarkArrived(const saDinosaur* dinosaur)
{
    // The lists may differ in length, for instance before BeginBout has dealt out the flags; a
    // participant without a flag is passed over.
    const std::size_t n = std::min(m_Participants.size(), m_ReadyFlags.size());
    for (std::size_t i = 0; i < n; ++i)
        if (m_Participants[i] == dinosaur)
            m_ReadyFlags[i] = 1;
}

void stShow::RemoveParticipant(saDinosaur* dinosaur)
{
    // This is how participants leave one by one; UpdateEvacuation waits for the list to become
    // empty through such calls.
    const auto it = std::find(m_Participants.begin(), m_Participants.end(), dinosaur);
    if (!dinosaur || it == m_Participants.end())
        return;
    // The ready flags follow the participants position by position.
    const std::size_t position = static_cast<std::size_t>(it - m_Participants.begin());
    // With participants A, B, C and flags 1, 0, 1, removing B must leave 1, 1 for A and C;
    // otherwise C would inherit B's 0 and be awaited again.
    if (position < m_ReadyFlags.size())
        m_ReadyFlags.erase(m_ReadyFlags.begin() + static_cast<std::ptrdiff_t>(position));
    m_Participants.erase(it);
    dinosaur->EndEffect();
    RemoveFromShow(m_Eliminated, dinosaur);
    // Nor may a pending elimination keep the dinosaur that has gone.
    RemoveFromShow(m_PendingEliminations, dinosaur);
}

// Only queues the dinosaur, so the call does not touch the eliminated list itself. UpdateMain
// carries the queue out, and BeginBout discards anything left from the bout before.
void stShow::EliminateParticipant(saDinosaur* dinosaur)
{
    if (dinosaur && Contains(m_Participants, dinosaur) && !Contains(m_PendingEliminations, dinosaur))
        m_PendingEliminations.push_back(dinosaur);
}

// ---------------------------------------------------------------------------
// Requests

void stShow::RequestStart(std::uint8_t mode)
{
    // Stores the mode without beginning a run; that takes Start. A later Validate that finds a
    // problem sets the mode back to 0.
    m_Notify = 1;
    m_Enabled = mode;
}

void stShow::AnnounceImminent()
{
    m_Notify = 1;
    m_Imminent = 1;
    // The notice lasts until the next Update, the state until a run starts. In this state Update
    // looks at the start request alone, not at a test run request.
    m_State = stSHOW_IMMINENT;
}

void stShow::Start(float duration)
{
    // Update takes the request when the show is not running or imminent. The duration applies at
    // once, even to a run under way, since UpdateMain compares against it in each frame.
    m_StartRequest = 1;
    m_RunDuration = duration;
}

void stShow::StartTestRun(float duration)
{
    m_TestRunRequest = 1;
    m_RunDuration = duration;
}

// ---------------------------------------------------------------------------
// Validation

bool stShow::Validate()
{
    // The first lack found is the one told: an arena with neither cage nor judge reports the cage.
    // m_Problem is written only when there is one, so for a valid show it still holds an older
    // value.
    m_Validity = stSHOW_VALID;
    std::int32_t problem = -1;
    if (m_Cages.empty()) {
        problem = stPROBLEM_NO_CAGE;
    } else if (m_Contestants.empty()) {
        problem = stPROBLEM_NO_CONTESTANT;
    } else if (!m_pJudge) {
        problem = stPROBLEM_NO_JUDGE;
    } else {
        // Counts the different teams among the cages, occupied or not. Cages of teams 0, 0 and 2
        // make two teams and pass; two cages of team 1 make one and do not.
        bool seen[kTeamCount] = {};
        std::int32_t teams = 0;
        for (const stCage* cage : m_Cages)
            if (cage->m_Team >= 0 && cage->m_Team < kTeamCount && !seen[cage->m_Team]) {
                seen[cage->m_Team] = true;
                ++teams;
            }
        const std::int32_t kind = GetJudgeKind();
        if (teams < 2)
            problem = stPROBLEM_ONE_TEAM;
        else if ((kind == 1 || kind == 2) && m_Baits.empty())
            problem = stPROBLEM_NO_BAIT;
    }
    if (problem >= 0) {
        m_Problem = problem;
        m_Validity = stSHOW_INCOMPLETE;
    }
    // A valid show is not switched on here; it is merely left as it was.
    if (m_Validity != stSHOW_VALID)
        m_Enabled = 0;
    return m_Validity == stSHOW_VALID;
}

// ---------------------------------------------------------------------------
// The run

void stShow::ResetElements()
{
    // Runs before a test run, between bouts and in the upkeep; an ordinary start does not call it.
    for (stElement* element : m_Elements)
        element->Reset();
}

void stShow::StartRun()
{
    m_RunTime = 0.0f;
    m_BoutsPlayed = 0;
    m_Started = 1;
    // Cleared for both kinds of run; for a test run Update sets it again after this call.
    m_TestRun = 0;
    m_ReadyFlags.clear();
    for (saDinosaur* d : m_Participants)
        d->EndEffect();
    // BeginBout also serves the later bouts, so what belongs to the whole run, such as the run
    // time and the bout count, is reset here and not there.
    BeginBout();
    m_Appeal.Reset(0.0f);
    if (m_pStatistics)
        m_pStatistics->StartRun(m_RunDuration);
}

void stShow::BeginBout()
{
    m_Notify = 1;
    // Drops the request that led here, or the show would start over once it is back in the not
    // running state.
    m_StartRequest = 0;
    m_State = stSHOW_AWAITING;
    m_Eliminated.clear();
    m_PendingEliminations.clear();
    // One flag for each participant, all down: everyone must be reported through MarkArrived again
    // before the cages open, also in a later bout.
    m_ReadyFlags.assign(m_Participants.size(), 0);
    for (saDinosaur* d : m_Participants) {
        for (stTile* tile : m_Tiles)
            tile->RegisterParticipant(d);
        for (stTeleport* teleport : m_Teleports)
            teleport->RegisterParticipant(d);
        for (stBait* bait : m_Baits)
            bait->RegisterParticipant(d);
    }
    // The cages hand out the teams, so this must come before the loop below, which reads
    // m_ShowTeam to pick the waypoints.
    for (stCage* cage : m_Cages)
        cage->ApplyTeam();
    for (saDinosaur* d : m_Participants) {
        const std::int32_t team = d->m_ShowTeam;
        // A participant without a valid team is registered with no waypoint.
        if (team < 0 || team >= kTeamCount)
            continue;
        for (stWaypoint* waypoint : m_TeamWaypoints[team])
            waypoint->RegisterParticipant(d);
    }
    for (stElement* element : m_Elements)
        element->BeginBout();
}

void stShow::EndRun()
{
    m_Notify = 1;
    m_Ended = 1;
    // The participants stay listed; the evacuation ends when they have been removed or its time
    // limit has passed.
    m_State = stSHOW_EVACUATION;
    m_EvacuationTime = 0.0f;
    if (m_pStatistics)
        m_pStatistics->EndRun(m_BoundSets);
}

void stShow::Eliminate(saDinosaur* dinosaur)
{
    // UpdateMain reports a fallen dinosaur again in each frame. Without this test it would be
    // listed repeatedly and the notice raised every time.
    if (Contains(m_Eliminated, dinosaur))
        return;
    m_Eliminated.push_back(dinosaur);
    m_Notify = 1;
    m_ParticipantOut = 1;
}

void stShow::UpdateAppeal(float timeStep) { UpdateAppealFromMembers(timeStep, m_Participants); }

// The notices of the last update were read: they are cleared.
void stShow::ClearNotices()
{
    m_Notify = 0;
    m_JudgePlaced = 0;
    m_Imminent = 0;
    m_Started = 0;
    m_NewBout = 0;
    m_MainBegun = 0;
    m_Spare = 0;
    m_Ended = 0;
    m_ParticipantOut = 0;
    m_Victory = 0;
}

// The cages stand open: the baits open and each team sets off along its
// waypoints.
void stShow::BeginMain()
{
    m_Notify = 1;
    m_MainBegun = 1;
    m_State = stSHOW_MAIN;
    for (stBait* bait : m_Baits)
        bait->OpenBait();
    for (saDinosaur* d : m_Participants) {
        // A team with an empty course, or a participant without a valid team, gets no waypoint to
        // follow.
        const std::int32_t team = d->m_ShowTeam;
        if (team >= 0 && team < kTeamCount && !m_TeamWaypoints[team].empty())
            m_TeamWaypoints[team].front()->SendAlong(d);
    }
}

// A participant whose cage was taken from it before it entered (its
// occupant unassigned or the cage sold in the frame the run began) has no
// cage to enter: it is out of the bout, sent home as an eliminated one is,
// and the bout goes on with those left instead of awaiting it for ever.
void stShow::ReleaseCagelessParticipants()
{
    const std::size_t n = std::min(m_Participants.size(), m_ReadyFlags.size());
    for (std::size_t i = 0; i < n; ++i) {
        saDinosaur* d = m_Participants[i];
        // Eliminating it, rather than removing it, keeps the participants and their flags in step
        // while the loop runs.
        if (!m_ReadyFlags[i] && !FindCageOf(d) && !Contains(m_Eliminated, d))
            Eliminate(d);
    }
}

// Every participant is in its cage, or out of the bout.
bool stShow::AllParticipantsReady() const
{
    // An eliminated participant counts as ready: flags 1, 0, 1 pass once the second is out. No
    // flags at all also pass, so a run without participants opens its cages at once.
    for (std::size_t i = 0; i < m_ReadyFlags.size(); ++i)
        if (m_ReadyFlags[i] != 1 && !(i < m_Participants.size() && Contains(m_Eliminated, m_Participants[i])))
            return false;
    return true;
}

// The bout: the fallen are eliminated; the run ends with its time, the bout
// with the judge's victory.
void stShow::UpdateMain()
{
    // Having no hit points left is not enough; the dinosaur must also have reached the down motion
    // before it counts as out.
    for (saDinosaur* d : m_Participants)
        if (d->m_HitPoints <= 0 && d->GetMotion().m_State == saMOTION_DOWN)
            Eliminate(d);
    for (saDinosaur* d : m_PendingEliminations)
        Eliminate(d);
    m_PendingEliminations.clear();
    // The time is tested before the victory, so a victory in the frame in which the time runs out
    // ends the run and is not counted as a bout.
    if (m_RunTime >= m_RunDuration) {
        EndRun();
    } else if (m_pJudge && m_pJudge->IsVictory()) {
        ++m_BoutsPlayed;
        // Undoes the opening done by BeginMain, so the baits are shut during the victory run.
        for (stBait* bait : m_Baits)
            bait->CloseBait();
        m_Notify = 1;
        m_Victory = 1;
        m_State = stSHOW_VICTORY_RUN;
        m_VictoryTime = 0.0f;
    }
}

// The participants leave the arena; the upkeep follows when they have gone,
// or when they never do.
void stShow::UpdateEvacuation(float timeStep)
{
    // The normal way out: RemoveParticipant has emptied the list.
    if (m_Participants.empty()) {
        m_Notify = 1;
        m_State = stSHOW_UPKEEP;
        return;
    }
    m_EvacuationTime += timeStep;
    if (m_EvacuationTime > kEvacuationTimeLimit) {
        // Nobody took these participants out of the arena; they may no
        // longer exist, so they are only dropped from the run's lists.
        krREPORT(krERR_WARNING, "Show %d: %d participants never left the arena; the run ends without them", m_Id,
                 static_cast<int>(m_Participants.size()));
        m_Participants.clear();
        m_Eliminated.clear();
        m_PendingEliminations.clear();
        m_ReadyFlags.clear();
        m_Notify = 1;
        m_State = stSHOW_UPKEEP;
    }
}

void stShow::Update(float timeStep)
{
    // Clearing comes first, so notices raised during this update stay readable until the next one.
    // It depends on m_Notify alone, so whoever raises a notice must raise that flag too.
    if (m_Notify)
        ClearNotices();
    // The elements move on before the state is examined, so the opening state below sees the cages
    // as they stand in this frame.
    for (stElement* element : m_Elements)
        element->Update(timeStep);

    // Relies on the four states being consecutive. Waiting and victory runs use up run time too:
    // with a duration of 120 and 15 spent waiting, 105 remain. The limit itself is tested in the
    // main state only.
    if (m_State >= stSHOW_AWAITING && m_State <= stSHOW_VICTORY_RUN) {
        m_RunTime += timeStep;
        UpdateAppeal(timeStep);
        if (m_pStatistics)
            m_pStatistics->Update(timeStep, m_Appeal);
    }

    switch (m_State) {
    case stSHOW_NOT_RUNNING:
        // A test run goes before an ordinary start; a start request made at the same time is
        // dropped by BeginBout.
        if (m_TestRunRequest) {
            m_TestRunRequest = 0;
            ResetElements();
            StartRun();
            // Must follow StartRun, which clears the flag.
            m_TestRun = 1;
        } else if (m_StartRequest) {
            StartRun();
        }
        break;
    case stSHOW_IMMINENT:
        if (m_StartRequest)
            StartRun();
        break;
    case stSHOW_AWAITING:
        // Comes before the readiness test, so a missing cage does not hold the show up for another
        // frame.
        ReleaseCagelessParticipants();
        if (AllParticipantsReady()) {
            for (stCage* cage : m_Cages)
                cage->Open();
            m_State = stSHOW_OPENING;
        }
        break;
    case stSHOW_OPENING:
        // Waits for the slowest cage; with no cages left the test holds at once and the bout
        // begins.
        if (std::all_of(m_Cages.begin(), m_Cages.end(),
                        [](const stCage* cage) { return cage->m_CageState == stCAGE_OPEN; }))
            BeginMain();
        break;
    case stSHOW_MAIN: UpdateMain(); break;
    case stSHOW_VICTORY_RUN: {
        m_VictoryTime += timeStep;
        // Without timing data the victory run ends at the first update with a positive time step.
        const float duration = m_pShowTiming ? m_pShowTiming->m_VictoryDuration : 0.0f;
        if (m_VictoryTime > duration) {
            // With m_Bouts = 3, the counts 1 and 2 lead to another bout and 3 ends the run. The
            // run time carries on through all of them.
            if (m_BoutsPlayed < m_Bouts) {
                ResetElements();
                BeginBout();
                m_NewBout = 1;
            } else {
                EndRun();
            }
        }
        break;
    }
    case stSHOW_EVACUATION: UpdateEvacuation(timeStep); break;
    case stSHOW_UPKEEP:
        // The upkeep takes a single update: the arena is reset and the show can be started again
        // from the next one.
        ResetElements();
        m_Appeal.Reset(0.0f);
        m_Notify = 1;
        m_State = stSHOW_NOT_RUNNING;
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Saved form

bool stShow::ReadDinosaurs(saStreamReader& reader, const char* what, stDinosaurList& out, stList<std::int32_t>* skipped)
{
    // Reads a count and then ids, which are looked up at once, so the dinosaurs must already be
    // findable when the show is loaded. An unknown id is no failure; false means that the stream
    // or the count is unusable, and entries read until then stay in the list.
    std::int32_t count = 0;
    if (!reader.Read(count))
        return false;
    // Checked before the loop, so a damaged count cannot drive it through a huge number of reads.
    if (count < 0 || count > kMaxSavedEntries) {
        krREPORT(krERR_WARNING, "Show %d: impossible count of %s (%d)", m_Id, what, count);
        return false;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t id = 0;
        if (!reader.Read(id))
            return false;
        saDinosaur* d = stFindDinosaur(id);
        if (!d || Contains(out, d)) {
            krREPORT(krERR_WARNING, "Show %d: saved id %d among %s names no dinosaur (or repeats one), skipped", m_Id,
                     id, what);
            // Records the position in the saved list, not in the shortened one, because the ready
            // flags were saved by that position.
            if (skipped)
                skipped->push_back(i);
            continue;
        }
        out.push_back(d);
    }
    return true;
}

stShow::SavedRun stShow::CurrentRun() const
{
    // The values are given by position, so their order must match the member order of SavedRun.
    return {m_ReadyFlags, m_BoutsPlayed, m_RunTime,  m_RunDuration, m_VictoryTime,  m_Bouts,       m_TestRun,
            m_State,      m_Enabled,     m_Validity, m_Problem,     m_ScheduleSlot, m_StartRequest};
}

bool stShow::ReadyFlagsField(saFieldReader& reader, stList<std::uint8_t>& ready) const
{
    ready.clear();
    // An older save holds no flags, and the list stays empty.
    if (!reader.Has(spSAVE_SHOW_PARTICIPANTS))
        return true;
    std::int32_t n = 0;
    if (!reader.Read(n))
        return false;
    if (n < 0 || n > kMaxSavedEntries) {
        krREPORT(krERR_WARNING, "Show %d: impossible count of ready flags (%d)", m_Id, n);
        return false;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        std::uint8_t flag = 0;
        if (!reader.Read(flag))
            return false;
        // Any non-zero byte becomes 1, as AllParticipantsReady compares with exactly 1.
        ready.push_back(flag != 0 ? 1 : 0);
    }
    return true;
}

bool stShow::ReadyFlagsField(saFieldWriter& writer, stList<std::uint8_t>& ready) const
{
    // The same layout as the reading overload above: a 32-bit count, then one byte for each flag.
    writer.Write(static_cast<std::int32_t>(ready.size()));
    for (std::uint8_t flag : ready)
        writer.Write(flag);
    return true;
}

template <class IO>
bool stShow::RunFields(IO& io, SavedRun& run) const
{
    // The order of these calls is the order in the stream, for reading and writing alike; moving
    // one shifts everything behind it. The fields go through a separate SavedRun, so a read that
    // fails halfway leaves the show's own values untouched.
    if (!ReadyFlagsField(io, run.m_ReadyFlags))
        return false;
    io.Field(run.m_BoutsPlayed);
    io.Field(run.m_RunTime);
    io.Field(run.m_RunDuration);
    io.Field(run.m_VictoryTime, spSAVE_SHOW_VICTORY_TIME);
    io.Field(run.m_Bouts, spSAVE_VISITORS);
    io.Field(run.m_TestRun, spSAVE_SHOW_PARTICIPANTS);
    io.Field(run.m_State, spSAVE_SHOW_PARTICIPANTS);
    io.Field(run.m_Enabled, spSAVE_VISITORS);
    io.Field(run.m_Validity, spSAVE_VISITORS);
    io.Field(run.m_Problem, spSAVE_VISITORS);
    io.Field(run.m_ScheduleSlot);
    // Set by the schedule at the end of a park update and taken by the
    // show's next one: a save in between keeps it, or the loaded show would
    // not start.
    io.Field(run.m_StartRequest, spSAVE_SHOW_START_REQUEST);
    return !io.IsFailed();
}

void stShow::KeepLoadedRun(const SavedRun& run)
{
    // The values are kept, each checked against its range.
    m_ReadyFlags = run.m_ReadyFlags;
    m_BoutsPlayed = std::max(run.m_BoutsPlayed, 0);
    m_RunTime = Finite(run.m_RunTime);
    m_RunDuration = Finite(run.m_RunDuration);
    m_VictoryTime = Finite(run.m_VictoryTime);
    m_Bouts = run.m_Bouts;
    if (m_Bouts < 1) {
        krREPORT(krERR_WARNING, "Show %d: saved bout count %d, 1 taken", m_Id, m_Bouts);
        m_Bouts = 1;
    }
    m_TestRun = run.m_TestRun != 0 ? 1 : 0;
    m_State = run.m_State;
    // An unknown state would match no case in Update and leave the show stuck.
    if (m_State < 0 || m_State >= stSHOW_STATE_COUNT) {
        krREPORT(krERR_WARNING, "Show %d: saved state %d unknown, not running", m_Id, m_State);
        m_State = stSHOW_NOT_RUNNING;
    }
    // Mode and validity are taken as saved, because Load ends with Validate, which works the
    // validity out again and clears the mode of an incomplete show.
    m_Enabled = run.m_Enabled;
    m_Validity = run.m_Validity;
    // An unknown problem gets a value inside the range; Validate replaces it if the loaded show
    // does lack something.
    m_Problem = run.m_Problem < 0 || run.m_Problem >= stPROBLEM_COUNT ? stPROBLEM_NO_JUDGE : run.m_Problem;
    m_StartRequest = run.m_StartRequest != 0 ? 1 : 0;
    m_ScheduleSlot = run.m_ScheduleSlot;
    // The upper bound itself is allowed, since it is the value for a show that is not scheduled.
    if (m_ScheduleSlot < 0 || m_ScheduleSlot > stSHOW_NOT_SCHEDULED) {
        krREPORT(krERR_WARNING, "Show %d: saved schedule slot %d unknown, not scheduled", m_Id, m_ScheduleSlot);
        m_ScheduleSlot = stSHOW_NOT_SCHEDULED;
    }
}

bool stShow::DinosaurListField(saFieldReader& reader, const char* what, stDinosaurList& list,
                               stList<std::int32_t>* skipped)
{
    return ReadDinosaurs(reader, what, list, skipped);
}

bool stShow::DinosaurListField(saFieldWriter& writer, const char*, stDinosaurList& list, stList<std::int32_t>*)
{
    // Dinosaurs are saved by id, count first, in the form ReadDinosaurs expects.
    writer.Write(static_cast<std::int32_t>(list.size()));
    for (const saDinosaur* d : list)
        writer.Write(d->GetID());
    return true;
}

template <class IO>
bool stShow::ListFields(IO& io)
{
    // Only a load empties the lists; a save passes through the same code and must leave them
    // whole.
    if constexpr (IO::kLoading)
        m_Contestants.clear();
    bool ok = DinosaurListField(io, "contestants", m_Contestants, nullptr);
    // Older saves end their lists after the contestants.
    if (!ok || !io.Has(spSAVE_SHOW_PARTICIPANTS))
        return ok;
    stList<std::int32_t> skipped;
    if constexpr (IO::kLoading) {
        m_Participants.clear();
        m_Eliminated.clear();
        m_PendingEliminations.clear();
    }
    ok = DinosaurListField(io, "participants", m_Participants, &skipped);
    // Flags are erased from the back, so the earlier positions stay right: with 1 and 3 skipped, 3
    // goes first and then 1. If the sizes do not add up, the flags cannot be matched and none is
    // erased.
    if constexpr (IO::kLoading) {
        // A participant skipped takes its ready flag along.
        if (m_ReadyFlags.size() == m_Participants.size() + skipped.size())
            for (auto it = skipped.rbegin(); it != skipped.rend(); ++it)
                m_ReadyFlags.erase(m_ReadyFlags.begin() + *it);
        // While the show is awaiting, each participant needs a flag that MarkArrived can set;
        // added ones start at 0.
        if (m_State == stSHOW_AWAITING && m_ReadyFlags.size() != m_Participants.size())
            m_ReadyFlags.resize(m_Participants.size(), 0);
    }
    ok = ok && DinosaurListField(io, "eliminated participants", m_Eliminated, nullptr);
    return ok && DinosaurListField(io, "pending eliminations", m_PendingEliminations, nullptr);
}

bool stShow::Load(krStream& stream, std::int32_t version, bool worldFile)
{
    if (!stAttraction::Load(stream, version)) {
        // Each way out of the load ends in Validate, as even a partial load may have changed what
        // the show has.
        Validate();
        return false;
    }
    saFieldReader reader(stream, version);
    // Starting from the current values means that a field the reader leaves alone keeps a usable
    // one.
    SavedRun run = CurrentRun();
    if (!RunFields(reader, run)) {
        krREPORT(krERR_WARNING, "Show %d: saved form ends early or is damaged", m_Id);
        Validate();
        return false;
    }
    // Must come before the lists: ListFields corrects the loaded ready flags and looks at the
    // loaded state.
    KeepLoadedRun(run);
    bool ok = ListFields(reader);
    // The contestants' show teams are not part of their saved form: a run
    // under way gets them back from the cages as its bout gave them, or its
    // judge would find no team left to win and team mates would fight.
    if (ok && m_State >= stSHOW_AWAITING && m_State <= stSHOW_EVACUATION)
        for (stCage* cage : m_Cages)
            cage->ApplyTeam();
    if (ok && m_pStatistics)
        ok = m_pStatistics->Load(stream, version, worldFile);
    // The sample interval is not part of the statistics' saved form: the run
    // under way gives it back, or a loaded run would take a sample in every
    // frame, held ones included.
    if (ok && m_pStatistics)
        m_pStatistics->ResumeRun(m_RunDuration);
    if (!ok)
        krREPORT(krERR_WARNING, "Show %d: saved lists end early or are damaged", m_Id);
    Validate();
    return ok;
}

bool stShow::Save(krStream& stream, bool worldFile) const
{
    bool ok = stAttraction::Save(stream);
    saFieldWriter writer(stream);
    // A copy, because the shared template takes its fields by non-const reference for the reader's
    // sake.
    SavedRun run = CurrentRun();
    RunFields(writer, run);
    // The writer only reads the lists.
    const_cast<stShow*>(this)->ListFields(writer);
    ok = !writer.IsFailed() && ok;
    // The call stands before ok, so the statistics are written even when an earlier part failed.
    if (m_pStatistics)
        ok = m_pStatistics->Save(stream, worldFile) && ok;
    return ok;
}
