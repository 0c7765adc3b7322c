/*
 * Runs the park's behaviours in one fixed sequence per tick: fences, shows, queued item events,
 * dinosaurs, visitors, employees. Changes the simulation has flagged on a fence or show become
 * join and leave calls just before that attraction's behaviour updates. Items post events into a
 * queue that the next event pass resolves against the behaviours still listed, so a posted pointer
 * is compared before it is used. Each show or fence behaviour has a parts record holding its view,
 * path finder and item elements, which are built together and torn down in a set order. Removal
 * first cuts the links to a behaviour, then deletes it. The order of the lists matters, because
 * saved blocks carry no key here and are matched by position.
 */
#include "AI/Src/ParkBehavior/apBehaviorManager.h"

#include <algorithm>

#include "AI/Src/ParkBehavior/apActionDesignTable.h"
#include "AI/Src/ParkBehavior/apDinosaurBehavior.h"
#include "AI/Src/ParkBehavior/apEmployeeBehavior.h"
#include "AI/Src/ParkBehavior/apFenceActionPlanner.h"
#include "AI/Src/ParkBehavior/apShowActionPlanner.h"
#include "AI/Src/ParkBehavior/apSimuDinosaur.h"
#include "AI/Src/ParkBehavior/apVisitorBehavior.h"
#include "AI/Src/ParkBehavior/apfRoadPath.h"
#include "AI/Src/ShowBehavior/asAttractionBehavior.h"
#include "AI/Src/ShowBehavior/asElementItemBehavior.h"
#include "AI/Src/ShowBehavior/asSimuAttraction.h"
#include "AI/Src/ShowBehavior/asSimuElement.h"
#include "APPLI/Src/GameData/pwdActionSet.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/GameData/pwdFeatureRecord.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuAttraction/stTeleport.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuPark/spEnclosureManager.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"

namespace {

// Starting capacities, not limits: the lists grow past them when needed.
constexpr std::size_t kDinosaurRoom = 64;
constexpr std::size_t kEventRoom = 64;
constexpr std::int32_t kTeleportTries = 5;
// Orders given to the dinosaurs by the item events.
constexpr std::int32_t kActionStop = 0;
constexpr std::int32_t kActionReact = 7;
constexpr std::int32_t kActionReactNearby = 18;
constexpr std::int32_t kClassInPlace = 2;

// Compares addresses only, so it may be asked about a pointer whose object is already gone.
template <class T, class List>
bool Contains(const List& list, const T* value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Removes the first match and keeps the order of the rest, which saving and loading by position
// depend on. A value that is not in the list changes nothing.
template <class T, class List>
void Erase(List& list, T* value)
{
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end())
        list.erase(it);
}

} // namespace

apBehaviorManager::apBehaviorManager(spSimuManager* simulation) : m_pSimulation(simulation)
{
    m_Dinosaurs.reserve(kDinosaurRoom);
    m_Events.reserve(kEventRoom);
    m_Running.reserve(kEventRoom);
}

apBehaviorManager::~apBehaviorManager() { Shutdown(); }

// Run this before visitors and employees are added, because they are handed the road path pointer
// current at that moment. A second call replaces the path finder but keeps the action table, since
// existing attraction behaviours were built from sources taken from it.
void apBehaviorManager::Init(const pwdDesignDataBase* design, const apVisitorWeights* weights)
{
    spPark* park = m_pSimulation ? m_pSimulation->GetPark() : nullptr;
    if (m_pRoadPath)
        krDELETE(m_pRoadPath);
    // Without a park the path finder is still created, over a null network.
    m_pRoadPath = krNEW(krMEM_SLOT_DEFAULT, apfRoadPath, park ? &park->GetRoadNetwork() : nullptr);
    if (!m_pActions)
        m_pActions = krNEW(krMEM_SLOT_DEFAULT, apActionDesignTable);
    m_pDesign = design;
    // The weights given, else those of the design's general parameters.
    if (weights)
        m_Weights = *weights;
    else if (design)
        m_Weights = design->m_General.m_VisitorChoice;
    else
        m_Weights = apVisitorWeights{};
    // The global points into this object, so changing m_Weights changes what its readers see, and
    // Shutdown has to withdraw it before the object goes.
    g_pVisitorWeights = &m_Weights;
}

// Dinosaurs go before shows and fences, so their leave calls still reach living attraction
// behaviours. The shared helpers go last, after the behaviours that were given them.
void apBehaviorManager::Shutdown()
{
    // Each Remove call takes its behaviour out of the list, which is what ends these loops.
    // Working from the back means no other entry has to move.
    while (!m_Visitors.empty())
        RemoveVisitor(m_Visitors.back());
    while (!m_Employees.empty())
        RemoveEmployee(m_Employees.back());
    while (!m_Dinosaurs.empty())
        RemoveDinosaur(m_Dinosaurs.back());
    while (!m_Shows.empty())
        RemoveShow(m_Shows.back());
    while (!m_Fences.empty())
        RemoveFence(m_Fences.back());
    m_Events.clear();
    m_Running.clear();
    if (m_pRoadPath) {
        krDELETE(m_pRoadPath);
        m_pRoadPath = nullptr;
    }
    // Show, fence and item behaviours were built with sources from this table, so it is deleted
    // only after they are gone.
    if (m_pActions) {
        krDELETE(m_pActions);
        m_pActions = nullptr;
    }
    // Withdrawn only if it is still ours: another manager may have published its own weights
    // since.
    if (g_pVisitorWeights == &m_Weights)
        g_pVisitorWeights = nullptr;
}

// ---------------------------------------------------------------------------
// Tick

void apBehaviorManager::Tick(float step)
{
    // Fences: leavers first, then newcomers, then the updates.
    for (asFenceBehavior* b : m_Fences) {
        // The cast holds because m_Fences is filled only by AddFence, which stores an stFence in
        // the parts. PartsOf finds a record for each listed fence, as RemoveFence unlists the
        // behaviour before its parts are deleted.
        auto* fence = static_cast<stFence*>(PartsOf(b)->m_pAttraction);
        // Leavers are handled for the whole list before any newcomer. A dinosaur that moved from
        // fence A to fence B since the last tick has thus left A before it joins B, whichever
        // fence comes first in m_Fences.
        if (fence->m_Notify && !fence->m_Left.empty())
            ReleaseFenceLeavers(fence, b);
    }
    // Newcomers join in the order they came in, the order the fence keeps
    // them in (and saves), so that a load joins them in the same order.
    for (asFenceBehavior* b : m_Fences) {
        auto* fence = static_cast<stFence*>(PartsOf(b)->m_pAttraction);
        // The inner search looks only at the entries before the current one and returns the
        // current position when there is no earlier equal. With entries D1, D2, D1 the first two
        // join and the third is skipped, so a dinosaur listed twice joins once, at its first
        // place.
        if (fence->m_Notify && !fence->m_Entered.empty())
            for (auto it = fence->m_Entered.begin(); it != fence->m_Entered.end(); ++it)
                if (std::find(fence->m_Entered.begin(), it, *it) == it)
                    if (apDinosaurBehavior* d = FindDinosaurBehavior(*it))
                        d->JoinFence(fence, b);
    }
    for (asFenceBehavior* b : m_Fences)
        b->Update(step);

    // Cleared after the fence updates and before the shows, events and dinosaurs run, so a mark
    // set in those later steps lasts until this point of the next tick.
    for (apDinosaurBehavior* d : m_Dinosaurs)
        d->GetSimuDinosaur().m_ItemUsed = false;

    for (asShowBehavior* b : m_Shows) {
        auto* show = static_cast<stShow*>(PartsOf(b)->m_pAttraction);
        // Joins and leaves are applied first, so the update below already works with the show's
        // current contestants.
        if (show->m_Notify)
            ShowChanged(show, b);
        b->Update(step);
    }

    // Runs after the shows and before the dinosaurs: an action ordered by an event is in place
    // when its dinosaur updates in this same tick. Events posted during the dinosaur updates wait
    // for the next tick.
    if (!m_Events.empty())
        ProcessItemEvents();

    for (apDinosaurBehavior* d : m_Dinosaurs)
        d->Update(step);

    // A count per tick, so it restarts before the first visitor updates.
    g_apVisitorDecisions = 0;
    // A visitor marked as gone stays listed, and so still counts in a save, until RemoveVisitor is
    // called; it just no longer updates.
    for (apVisitorBehavior* v : m_Visitors)
        if (!v->GetVisitor()->m_Gone)
            v->Update(step);

    for (apEmployeeBehavior* e : m_Employees)
        e->Update(step);
}

// Walks the behaviours rather than the fence's list, so a leaver listed twice leaves once and one
// without a behaviour is passed over silently.
void apBehaviorManager::ReleaseFenceLeavers(stFence* fence, asFenceBehavior* behavior)
{
    for (apDinosaurBehavior* d : m_Dinosaurs)
        if (Contains(fence->m_Left, d->GetDinosaur()))
            d->LeaveFence(behavior);
}

void apBehaviorManager::ReleaseShowContestants(stShow* show, asShowBehavior* behavior)
{
    for (saDinosaur* dino : show->m_Participants) {
        apDinosaurBehavior* d = FindDinosaurBehavior(dino);
        if (!d) {
            krREPORT(krERR_WARNING, "apBehaviorManager: show %d contestant without behaviour", show->GetID());
            continue;
        }
        // Those eliminated earlier are still among the participants but have already left; the
        // test keeps them from leaving twice.
        if (!d->GetShowPlanner().IsDetached())
            d->LeaveShow(behavior);
    }
}

// The flags are handled in the order join, main phase, elimination, end. If several are set at
// once, a contestant is therefore joined before it can be released.
void apBehaviorManager::ShowChanged(stShow* show, asShowBehavior* behavior)
{
    // A participant out of the bout before it began (it lost its cage) is
    // on its way home, not joined again.
    if (show->m_NewBout || show->m_State == stSHOW_AWAITING)
        for (apDinosaurBehavior* d : m_Dinosaurs)
            if (Contains(show->m_Participants, d->GetDinosaur()) && !Contains(show->m_Eliminated, d->GetDinosaur()))
                d->JoinShow(show, behavior);
    if (show->m_MainBegun) {
        behavior->ResetForMainPhase();
        behavior->EnableAllActionSlots();
    }
    // m_Eliminated is walked whole each time, including dinosaurs put out on earlier ticks. The
    // detached test below lets only those still bound to the show leave.
    if (show->m_ParticipantOut) {
        for (saDinosaur* dino : show->m_Eliminated) {
            apDinosaurBehavior* d = FindDinosaurBehavior(dino);
            if (!d) {
                krREPORT(krERR_WARNING, "apBehaviorManager: show %d eliminated a dinosaur without behaviour",
                         show->GetID());
                continue;
            }
            if (!d->GetShowPlanner().IsDetached())
                d->LeaveShow(behavior);
        }
    }
    if (show->m_Ended)
        ReleaseShowContestants(show, behavior);
}

// ---------------------------------------------------------------------------
// Item events

void apBehaviorManager::Post(std::int32_t kind, apPlannerDinosaur* dinosaur, asItemBehavior* item)
{
    // The event keeps bare pointers and owns nothing. The behaviour holding the item is looked up
    // now, so that RunEvent can later check that this behaviour still exists before asking it for
    // its items.
    apItemEvent e;
    e.m_Kind = kind;
    e.m_pDinosaur = dinosaur;
    e.m_pItem = item;
    for (AttractionParts* p : m_Parts) {
        for (std::size_t i = 0; i < p->m_pBehavior->GetItemCount(); ++i)
            if (p->m_pBehavior->GetItem(i) == item)
                e.m_pBehavior = p->m_pBehavior;
        // The first behaviour that holds the item is taken. If none does, the event is queued
        // anyway, and RunEvent then finds no item for it.
        if (e.m_pBehavior)
            break;
    }
    m_Events.push_back(e);
}

void apBehaviorManager::ProcessItemEvents()
{
    // Events posted while these run wait for the next tick.
    m_Running.swap(m_Events);
    // Post appends to m_Events only, so the list walked here cannot be reallocated by an event
    // that posts another.
    for (const apItemEvent& e : m_Running)
        RunEvent(e);
    // Clearing keeps the capacity, and the next swap hands this storage back to the queue.
    m_Running.clear();
}

// Looks up the posting dinosaur and the item first, then lets each kind decide what it can't do
// without. The withdrawal needs no dinosaur, the reactions need one that is in a show, and the
// teleport needs both dinosaur and item.
void apBehaviorManager::RunEvent(const apItemEvent& event)
{
    // The event's pointers are only compared until they are found among the
    // living behaviours and items: what went since it was posted is not
    // touched.
    apDinosaurBehavior* owner = nullptr;
    for (apDinosaurBehavior* d : m_Dinosaurs)
        if (&d->GetSimuDinosaur() == event.m_pDinosaur)
            owner = d;
    apSimuDinosaur* source = owner ? &owner->GetSimuDinosaur() : nullptr;
    asElementItemBehavior* item = nullptr;
    // PartsOf only compares the pointer with the registered records, which makes it the test for a
    // living behaviour. It has to come before GetItemCount, the first call made through that
    // pointer.
    if (event.m_pBehavior && PartsOf(event.m_pBehavior))
        for (std::size_t i = 0; i < event.m_pBehavior->GetItemCount(); ++i)
            if (event.m_pBehavior->GetItem(i) == event.m_pItem)
                item = event.m_pBehavior->GetItem(i);
    switch (event.m_Kind) {
    case apEVENT_CONTESTANTS_REACT:
    case apEVENT_NEARBY_REACT: {
        stShow* show = owner ? owner->GetShow() : nullptr;
        if (!show)
            return;
        // These stay zero for the contestants' reaction, which has no distance test.
        std::int32_t cx = 0, cy = 0, range = 0;
        if (event.m_Kind == apEVENT_NEARBY_REACT) {
            if (!item || !item->GetElement())
                return;
            std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0, r1 = 0;
            item->GetElement()->GetRect(x0, y0, x1, y1);
            // Only the second of the two ranges is used; the first is read because the call
            // returns both.
            item->GetElement()->GetPerceptionRanges(r1, range);
            // Centre of the item's rectangle in whole cells, with the fraction dropped: edges 3
            // and 6 give 4.
            cx = (x0 + x1) / 2;
            cy = (y0 + y1) / 2;
        }
        const std::int32_t action = event.m_Kind == apEVENT_CONTESTANTS_REACT ? kActionReact : kActionReactNearby;
        for (saDinosaur* dino : show->m_Participants) {
            // The dinosaur that set off the event doesn't react to itself.
            if (source && dino == &source->GetDinosaur())
                continue;
            apDinosaurBehavior* d = FindDinosaurBehavior(dino);
            // A contestant whose show planner is busy keeps what it is doing; only free ones take
            // the order.
            if (!d || !d->GetShowPlanner().IsFree())
                continue;
            apSimuDinosaur& s = d->GetSimuDinosaur();
            const std::int32_t x = s.GetCellX(), y = s.GetCellY();
            if (event.m_Kind == apEVENT_NEARBY_REACT) {
                const std::int64_t dx = x - cx, dy = y - cy;
                // The range is compared with the squared distance, without a root. An offset of 3
                // and 4 cells gives 25, which is inside a range of 26 but outside one of 25, as
                // the limit itself is excluded. The offsets are held in 64 bits because their
                // squares could overflow 32.
                if (dx * dx + dy * dy >= range)
                    continue;
            }
            // The target is the dinosaur's own cell, so it reacts where it stands.
            s.SetAction(action, x, y, s.GetActionDuration(action), kClassInPlace, 0, 0);
        }
        return;
    }
    case apEVENT_TELEPORT: {
        if (!source || !owner || !item || !event.m_pBehavior)
            return;
        // Both casts give null when the type doesn't match, so an item whose element is no
        // teleport ends at the check below.
        auto* element = dynamic_cast<asSimuElement*>(item->GetElement());
        auto* teleport = element ? dynamic_cast<stTeleport*>(&element->GetElement()) : nullptr;
        AttractionParts* parts = PartsOf(event.m_pBehavior);
        // The test for links also protects the draw below, where a count of zero would be a
        // division by zero.
        if (!teleport || teleport->m_Links.empty() || !parts || !parts->m_pPath)
            return;
        saDinosaur& dino = source->GetDinosaur();
        const std::int32_t n = static_cast<std::int32_t>(teleport->m_Links.size());
        // Each try draws afresh, so the same tile can come up more than once. If no try finds
        // room, the event is dropped: the item isn't triggered and the dinosaur stays where it is.
        for (std::int32_t attempt = 0; attempt < kTeleportTries; ++attempt) {
            const stTeleport* tile = teleport->m_Links[static_cast<std::size_t>(port::rand() % n)];
            const std::int32_t x = (tile->m_X1 + tile->m_X2) / 2;
            const std::int32_t y = (tile->m_Y1 + tile->m_Y2) / 2;
            // Tested for this dinosaur at the centre of the tile, since a tile that has room for
            // one may not have it for another.
            if (!parts->m_pPath->IsFootprintFree(dino, x, y, true))
                continue;
            // Triggered only once a destination is known, so a failed search doesn't set the item
            // off.
            element->Triggered(*source);
            // The stop is ordered at the current cell, before the move is requested, and only when
            // the show planner is free.
            if (owner->GetShowPlanner().IsFree())
                source->SetAction(kActionStop, source->GetCellX(), source->GetCellY(), 0.0f, kClassInPlace, 0, 0);
            // The park's teleport service moves it (with the effect and the
            // sound the display and audio play for a transfer); a dinosaur
            // already being teleported is left alone there.
            if (spPark* park = m_pSimulation ? m_pSimulation->GetPark() : nullptr) {
                const float to[2] = {static_cast<float>(x), static_cast<float>(y)};
                park->GetEnclosureManager().Reposition(&dino, to);
            }
            return;
        }
        return;
    }
    case apEVENT_ITEM_WITHDRAWN:
        // New use is shut off first, then existing bookings are dropped. The item itself stays
        // registered until UnregisterItem or the removal of its attraction.
        if (event.m_pBehavior && item)
            event.m_pBehavior->DisableItemActionSlots(item);
        if (item)
            item->UnbookAll();
        return;
    default: krREPORT(krERR_WARNING, "apBehaviorManager: item event of kind %d ignored", event.m_Kind); return;
    }
}

// ---------------------------------------------------------------------------
// Factories

apDinosaurBehavior* apBehaviorManager::AddDinosaur(saDinosaur* dinosaur, std::int32_t id, std::int32_t showPlannerId,
                                                   std::int32_t fencePlannerId)
{
    // Only the dinosaur is required. Without a park the behaviour is still created, with a null
    // grid and reach table, unlike visitors and employees, which are refused.
    if (!dinosaur)
        return nullptr;
    spPark* park = m_pSimulation ? m_pSimulation->GetPark() : nullptr;
    const float(*reach)[4] = nullptr;
    // The start of the general parameters is read as rows of four floats, so this depends on the
    // layout of that record.
    if (park && park->GetGeneralParameters())
        reach = reinterpret_cast<const float(*)[4]>(park->GetGeneralParameters());
    auto* b = krNEW(krMEM_SLOT_DEFAULT, apDinosaurBehavior, dinosaur, id, showPlannerId, fencePlannerId,
                    park ? park->GetSectorGrid() : nullptr, reach);
    m_Dinosaurs.push_back(b);
    return b;
}

void apBehaviorManager::RemoveDinosaur(apDinosaurBehavior* behavior)
{
    if (!behavior || !Contains(m_Dinosaurs, behavior))
        return;
    // The planners know the behaviours they are registered with, also when
    // the attraction was since taken away.
    if (apPlannerHost* f = behavior->GetFencePlanner().GetBehavior())
        behavior->LeaveFence(f);
    if (apPlannerHost* s = behavior->GetShowPlanner().GetBehavior())
        behavior->LeaveShow(s);
    // Kind 0 marks an event for removal, and the sweep below drops the marked ones while keeping
    // the order of the rest. With events from A, B, A queued, removing A leaves just B's. Kind 0
    // must therefore stay unused as a real event kind.
    for (apItemEvent& e : m_Events)
        if (e.m_pDinosaur == &behavior->GetSimuDinosaur())
            e.m_Kind = 0;
    m_Events.erase(std::remove_if(m_Events.begin(), m_Events.end(), [](const apItemEvent& e) { return e.m_Kind == 0; }),
                   m_Events.end());
    // The address was needed for the comparisons above, so the behaviour is unlisted and deleted
    // only now.
    Erase(m_Dinosaurs, behavior);
    krDELETE(behavior);
}

// Creates the table on demand, so an attraction or item can be added even if Init has not run yet.
asActionSource apBehaviorManager::SourceOf(const pwdActionSet& set)
{
    if (!m_pActions)
        m_pActions = krNEW(krMEM_SLOT_DEFAULT, apActionDesignTable);
    return m_pActions->Get(set);
}

// Builds the view, bounds and path finder before the behaviour, whose constructor takes them. The
// record owns these objects but not the attraction, which is only pointed to.
apBehaviorManager::AttractionParts* apBehaviorManager::NewParts(stAttraction* attraction, const pwdActionSet& general,
                                                                const pwdActionSet& attack, std::int32_t id, bool show)
{
    spPark* park = m_pSimulation ? m_pSimulation->GetPark() : nullptr;
    auto* p = krNEW(krMEM_SLOT_DEFAULT, AttractionParts);
    p->m_pAttraction = attraction;
    p->m_pView = krNEW(krMEM_SLOT_DEFAULT, asSimuAttraction, *attraction);
    // The attraction's corners may come in either order, so they are sorted here: corners (9,2)
    // and (4,7) give the bounds 4, 2, 9, 7.
    p->m_Bounds = {
        std::min(attraction->GetX1(), attraction->GetX2()), std::min(attraction->GetY1(), attraction->GetY2()),
        std::max(attraction->GetX1(), attraction->GetX2()), std::max(attraction->GetY1(), attraction->GetY2())};
    // The park's occupation grid is preferred; without a park the attraction's own is used.
    krGrid<std::uint16_t>* grid =
        park ? static_cast<krGrid<std::uint16_t>*>(park->GetOccupationGrid()) : attraction->m_pOccupationGrid;
    // The path finder is given the address of m_Bounds. That address stays valid because the
    // record has its own allocation and m_Parts stores pointers, so growing the list doesn't move
    // it.
    p->m_pPath = krNEW(krMEM_SLOT_DEFAULT, apfDinoPath, grid, &p->m_Bounds);
    const asActionSource ground = SourceOf(general);
    const asActionSource dinos = SourceOf(attack);
    if (show)
        p->m_pBehavior = krNEW(krMEM_SLOT_DEFAULT, asShowBehavior, p->m_pView, ground, dinos, this, p->m_pPath, id);
    else
        p->m_pBehavior = krNEW(krMEM_SLOT_DEFAULT, asFenceBehavior, p->m_pView, ground, dinos, this, p->m_pPath, id);
    // Registered last: PartsOf cannot find the behaviour while it is still being constructed.
    m_Parts.push_back(p);
    return p;
}

// Never reads through the argument, so it also serves to ask whether a pointer still names a
// registered behaviour.
apBehaviorManager::AttractionParts* apBehaviorManager::PartsOf(const asAttractionBehavior* behavior)
{
    for (AttractionParts* p : m_Parts)
        if (p->m_pBehavior == behavior)
            return p;
    return nullptr;
}

asShowBehavior* apBehaviorManager::AddShow(stShow* show, const pwdActionSet& general, const pwdActionSet& attack,
                                           std::int32_t id)
{
    if (!show)
        return nullptr;
    // NewParts returns the base type; the cast fits because passing true made it create an
    // asShowBehavior.
    auto* b = static_cast<asShowBehavior*>(NewParts(show, general, attack, id, true)->m_pBehavior);
    m_Shows.push_back(b);
    return b;
}

asFenceBehavior* apBehaviorManager::AddFence(stFence* fence, const pwdActionSet& general, const pwdActionSet& attack,
                                             std::int32_t id)
{
    if (!fence)
        return nullptr;
    // Passing false made NewParts create an asFenceBehavior, which is what the cast relies on.
    auto* b = static_cast<asFenceBehavior*>(NewParts(fence, general, attack, id, false)->m_pBehavior);
    m_Fences.push_back(b);
    return b;
}

void apBehaviorManager::DetachAttraction(asAttractionBehavior* behavior)
{
    // The caller has already taken the behaviour out of m_Shows or m_Fences. The parts record
    // remains until the end, as it is needed to find the view, path finder and elements.
    AttractionParts* p = PartsOf(behavior);
    if (!p)
        return;
    // The dinosaurs inside leave: nothing keeps pointing at a behaviour, a
    // view or a path finder that goes.
    for (apDinosaurBehavior* d : m_Dinosaurs) {
        if (d->GetShowPlanner().GetBehavior() == behavior)
            d->LeaveShow(behavior);
        if (d->GetFencePlanner().GetBehavior() == behavior)
            d->LeaveFence(behavior);
        // Catches a planner that still points at the view after the leave calls above, or that was
        // bound to the view but not to this behaviour. The view is cleared first; if the
        // dinosaur's state still places it in a show, it leaves with no behaviour named.
        if (d->GetShowPlanner().GetAttraction() == p->m_pView) {
            d->GetShowPlanner().SetAttraction(nullptr);
            if (d->GetState() == apPLACE_SHOW)
                d->LeaveShow(nullptr);
        }
        if (d->GetFencePlanner().GetAttraction() == p->m_pView) {
            d->GetFencePlanner().SetAttraction(nullptr);
            if (d->GetState() == apPLACE_FENCE)
                d->LeaveFence(nullptr);
        }
    }
    // Queued events naming this behaviour are marked and swept, as in RemoveDinosaur.
    for (apItemEvent& e : m_Events)
        if (e.m_pBehavior == behavior)
            e.m_Kind = 0;
    m_Events.erase(std::remove_if(m_Events.begin(), m_Events.end(), [](const apItemEvent& e) { return e.m_Kind == 0; }),
                   m_Events.end());
    // Taking the last item each time leaves the indices of the remaining ones unchanged.
    while (behavior->GetItemCount() > 0)
        behavior->RemoveItem(behavior->GetItemCount() - 1);
    // The behaviour goes first, because it was built on the view and path finder and its items on
    // the elements. The record goes last, as the path finder was given the address of its bounds.
    krDELETE(behavior);
    for (asSimuElement* e : p->m_Elements)
        krDELETE(e);
    krDELETE(p->m_pPath);
    krDELETE(p->m_pView);
    Erase(m_Parts, p);
    krDELETE(p);
}

void apBehaviorManager::RemoveShow(asShowBehavior* behavior)
{
    // Null, or a behaviour that is not listed, is ignored, so a second removal does nothing.
    if (!behavior || !Contains(m_Shows, behavior))
        return;
    // Unlisted before the detach, so FindAttractionBehavior no longer returns it while it is being
    // taken apart.
    Erase(m_Shows, behavior);
    DetachAttraction(behavior);
}

void apBehaviorManager::RemoveFence(asFenceBehavior* behavior)
{
    if (!behavior || !Contains(m_Fences, behavior))
        return;
    Erase(m_Fences, behavior);
    DetachAttraction(behavior);
}

// Does nothing unless the behaviour is registered and both element and feature are given.
void apBehaviorManager::RegisterItem(asAttractionBehavior* behavior, stElement* element,
                                     const pwdFeatureRecord* feature)
{
    AttractionParts* p = PartsOf(behavior);
    if (!p || !element || !feature)
        return;
    auto* simu = krNEW(krMEM_SLOT_DEFAULT, asSimuElement, *element, feature->m_ActionSet.m_ValueA,
                       feature->m_ActionSet.m_ValueB);
    // The wrapper is kept only if the behaviour accepts the item. Adding it to m_Elements after a
    // refusal would shift that list against the items, and UnregisterItem uses one index for both.
    if (!behavior->AddItem(simu, SourceOf(feature->m_ActionSet))) {
        krDELETE(simu);
        return;
    }
    p->m_Elements.push_back(simu);
}

void apBehaviorManager::UnregisterItem(asAttractionBehavior* behavior, std::int32_t index)
{
    AttractionParts* p = PartsOf(behavior);
    // The index is checked against the element list, which runs parallel to the behaviour's items.
    if (!p || index < 0 || static_cast<std::size_t>(index) >= p->m_Elements.size())
        return;
    // Fetched before the removal, as its address is needed to find the queued events that name it.
    asItemBehavior* item = behavior->GetItem(static_cast<std::size_t>(index));
    for (apItemEvent& e : m_Events)
        if (e.m_pItem == item)
            e.m_Kind = 0;
    m_Events.erase(std::remove_if(m_Events.begin(), m_Events.end(), [](const apItemEvent& e) { return e.m_Kind == 0; }),
                   m_Events.end());
    // The item goes before the element it was created on.
    behavior->RemoveItem(static_cast<std::size_t>(index));
    krDELETE(p->m_Elements[static_cast<std::size_t>(index)]);
    // Later elements move down to close the gap: after removing index 1 of three, the former index
    // 2 is found at 1. The list has to keep matching the behaviour's item order.
    p->m_Elements.erase(p->m_Elements.begin() + index);
}

apVisitorBehavior* apBehaviorManager::AddVisitor(saVisitor* visitor)
{
    spPark* park = m_pSimulation ? m_pSimulation->GetPark() : nullptr;
    // A park is required here, because the buildings, entrance and clock passed on below all come
    // from it.
    if (!visitor || !park)
        return nullptr;
    auto* b = krNEW(krMEM_SLOT_DEFAULT, apVisitorBehavior, visitor, &park->m_ServiceBuildings, park->GetEntrance(),
                    m_pRoadPath, &park->GetScheduleManager().GetClock());
    m_Visitors.push_back(b);
    return b;
}

void apBehaviorManager::RemoveVisitor(apVisitorBehavior* behavior)
{
    if (!behavior || !Contains(m_Visitors, behavior))
        return;
    Erase(m_Visitors, behavior);
    krDELETE(behavior);
}

apEmployeeBehavior* apBehaviorManager::AddEmployee(saEmployee* employee)
{
    spPark* park = m_pSimulation ? m_pSimulation->GetPark() : nullptr;
    if (!employee || !park)
        return nullptr;
    // Employees are given the park's whole building list, where visitors get only the service
    // buildings, and no clock.
    auto* b =
        krNEW(krMEM_SLOT_DEFAULT, apEmployeeBehavior, employee, &park->m_Buildings, park->GetEntrance(), m_pRoadPath);
    m_Employees.push_back(b);
    return b;
}

void apBehaviorManager::RemoveEmployee(apEmployeeBehavior* behavior)
{
    if (!behavior || !Contains(m_Employees, behavior))
        return;
    // Both calls need a living behaviour, so they come before the delete. LeaveBuilding is made
    // only in the inside state, with the building the employee is in.
    behavior->RequeueJob();
    if (behavior->GetState() == apHUMAN_INSIDE)
        behavior->LeaveBuilding(behavior->GetCurrentBuilding());
    Erase(m_Employees, behavior);
    krDELETE(behavior);
}

// ---------------------------------------------------------------------------
// Queries and park changes

apDinosaurBehavior* apBehaviorManager::FindDinosaurBehavior(const saDinosaur* dinosaur) const
{
    for (apDinosaurBehavior* d : m_Dinosaurs)
        if (d->GetDinosaur() == dinosaur)
            return d;
    return nullptr;
}

// Searches only listed behaviours, so one whose removal has begun is not found even though its
// parts still exist.
asAttractionBehavior* apBehaviorManager::FindAttractionBehavior(const stAttraction* attraction) const
{
    for (asShowBehavior* b : m_Shows)
        for (const AttractionParts* p : m_Parts)
            if (p->m_pBehavior == b && p->m_pAttraction == attraction)
                return b;
    for (asFenceBehavior* b : m_Fences)
        for (const AttractionParts* p : m_Parts)
            if (p->m_pBehavior == b && p->m_pAttraction == attraction)
                return b;
    return nullptr;
}

void apBehaviorManager::JoinShowContestants(stShow* show, asShowBehavior* behavior)
{
    if (!show)
        return;
    // Only the participants the run held when it was saved: a bout joins
    // them as it begins, and the run lets each eliminated one go, and all
    // of them as it ends. A show the schedule has announced or started
    // lists its participants before its bout joins them, and an evacuating
    // show lists them until they are out of the arena: joined again, they
    // would stay in the arena's behaviour after the run.
    if (show->m_State < stSHOW_AWAITING || show->m_State > stSHOW_VICTORY_RUN)
        return;
    // Joins in the order of m_Dinosaurs, as ShowChanged does when a bout begins, so a load and a
    // live start give the same order.
    for (apDinosaurBehavior* d : m_Dinosaurs)
        if (Contains(show->m_Participants, d->GetDinosaur()) && !Contains(show->m_Eliminated, d->GetDinosaur()))
            d->JoinShow(show, behavior);
}

// Reads the dinosaurs already inside, whereas Tick joins from the list of those that have just
// entered.
void apBehaviorManager::JoinAttractionDinosaurs(stFence* fence, asFenceBehavior* behavior)
{
    if (!fence)
        return;
    // In the order the fence holds them, the order they joined in before the
    // save: the fence's dinosaur items, and the candidates of every planner,
    // come out in the order they had.
    for (saDinosaur* dinosaur : fence->m_Inside)
        if (apDinosaurBehavior* d = FindDinosaurBehavior(dinosaur))
            d->JoinFence(fence, behavior);
}

void apBehaviorManager::ReplanHumanRoutes()
{
    for (apVisitorBehavior* v : m_Visitors)
        v->ReplanRoute();
    for (apEmployeeBehavior* e : m_Employees)
        e->ReplanRoute();
}

void apBehaviorManager::OnBuildingRemoved(spBuilding* building)
{
    if (!building)
        return;
    for (apVisitorBehavior* v : m_Visitors) {
        v->OnBuildingRemoved(building);
        // The provider pointer may refer to the appeal stored inside the building, so it cannot
        // outlive the building. Either link is enough to clear the visit.
        if (v->GetVisited() == building || v->GetVisitor()->m_pProvider == &building->m_Appeal)
            v->ClearVisited();
    }
    for (apEmployeeBehavior* e : m_Employees)
        e->OnBuildingRemoved(building);
}

// ---------------------------------------------------------------------------
// Saved section

template <class Behavior>
bool apBehaviorManager::SaveList(krStream& stream, bool flag, const List<Behavior*>& list) const
{
    saStreamWriter w(stream);
    // The count comes ahead of the blocks so that LoadList can compare it with its own list before
    // reading any of them.
    w.Write(static_cast<std::int32_t>(list.size()));
    if (w.IsFailed())
        return false;
    for (const Behavior* b : list)
        if (!b->Save(stream, flag))
            return false;
    return true;
}

template <class Behavior>
bool apBehaviorManager::LoadList(krStream& stream, std::int32_t version, bool flag, List<Behavior*>& list,
                                 const char* what)
{
    saStreamReader r(stream);
    std::int32_t count = 0;
    if (!r.Read(count)) {
        krREPORT(krERR_WARNING, "Behaviours: the saved %s count is missing", what);
        return false;
    }
    // The save belongs to the world loaded with it: one block per behaviour
    // of the list. Any other count is a damaged section.
    if (count != static_cast<std::int32_t>(list.size())) {
        krREPORT(krERR_WARNING, "Behaviours: %d saved %s for %d in the park, section refused", count, what,
                 static_cast<int>(list.size()));
        return false;
    }
    // Blocks are matched by position alone, so the list must have the order it had when saved. A
    // damaged block stops the reading; behaviours read before it keep what they loaded.
    for (Behavior* b : list) {
        if (!b->Load(stream, version, flag)) {
            krREPORT(krERR_WARNING, "Behaviours: a saved %s block is damaged, section refused", what);
            return false;
        }
    }
    return true;
}

// The chained conditions fix the order of the lists in the stream and stop at the first that
// fails. Load has to read them in this same order.
bool apBehaviorManager::Save(krStream& stream, bool worldFile) const
{
    return SaveList(stream, worldFile, m_Dinosaurs) && SaveList(stream, worldFile, m_Employees) &&
           SaveList(stream, worldFile, m_Fences) && SaveList(stream, worldFile, m_Shows) &&
           (worldFile || SaveList(stream, false, m_Visitors));
}

bool apBehaviorManager::Load(krStream& stream, std::int32_t version, bool worldFile)
{
    // Such a stream holds no section to read, so nothing is consumed and the result is success.
    // Version 16 is skipped for either kind of file; version 20 is read from an ordinary save but
    // skipped for a world file.
    if (version < kFirstVersion || (worldFile && version < kWorldFileVersion))
        return true;
    // Stops at the first list that is refused, since the position in the stream can't be relied on
    // after that. Lists read earlier stay loaded.
    return LoadList(stream, version, worldFile, m_Dinosaurs, "dinosaurs") &&
           LoadList(stream, version, worldFile, m_Employees, "employees") &&
           LoadList(stream, version, worldFile, m_Fences, "fences") &&
           LoadList(stream, version, worldFile, m_Shows, "shows") &&
           (worldFile || LoadList(stream, version, false, m_Visitors, "visitors"));
}
