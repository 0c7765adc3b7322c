/*
 * Ties the planners of an attraction's participants to the action slots of its elements, its
 * ground and the participants themselves. A new slot is offered to the registered planners, and
 * planners forget an item before its slots are deleted. Each step updates the element items, then
 * the dinosaur items, then the ground, and resolves encounters last. Saved data names slots and
 * items by position and planners by id, so items and participants must be rebuilt in the same
 * order before Load.
 */
#include "AI/Src/ShowBehavior/asAttractionBehavior.h"

#include "AI/Src/ParkBehavior/apActionDesign.h"
#include "AI/Src/ParkBehavior/apActionPlanner.h"
#include "AI/Src/ParkBehavior/apPlannerAttraction.h"
#include "AI/Src/ParkBehavior/apPlannerDinosaur.h"
#include "AI/Src/ShowBehavior/asDinosaurItemBehavior.h"
#include "AI/Src/ShowBehavior/asElementItemBehavior.h"
#include "AI/Src/ShowBehavior/asItemElement.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"

namespace {

// The personal copy of a dinosaur action: only a dinosaur whose courage
// (attribute 20) is at least the target's strength (its value 35) may act.
constexpr std::int32_t kValueStrength = 35;
constexpr std::int32_t kAttributeCourage = 20;

} // namespace

asAttractionBehavior::asAttractionBehavior(const apPlannerAttraction* attraction, const asActionSource& groundActions,
                                           const asActionSource& dinosaurActions, asItemEventSink* events,
                                           apfDinoPath* pathFinder, std::int32_t id)
    : m_Ground(attraction, groundActions.m_Range1, groundActions.m_Range2), m_pPathFinder(pathFinder),
      m_DinosaurActions(dinosaurActions), m_GroundActions(groundActions), m_pAttraction(attraction), m_pEvents(events)
{
    // A positive id is kept if the provider accepts it for this object; otherwise the provider
    // hands out a new one. Without a provider the given id is stored unchecked.
    if (g_pIDProvider) {
        if (id > 0 && g_pIDProvider->Register(static_cast<std::uint32_t>(id), this))
            m_Id = id;
        else
            m_Id = static_cast<std::int32_t>(g_pIDProvider->NewID(this));
    } else {
        m_Id = id;
    }
    // The ground's slots are made first and so take the lowest slot indices, which saved bookings
    // rely on.
    CreateActionSlots(&m_Ground, groundActions);
}

asAttractionBehavior::~asAttractionBehavior()
{
    // Participants leave first, while the items and slots their planners point to still exist.
    // Each call erases the planner it is given, which is what ends the loop.
    while (!m_Participants.empty())
        UnregisterParticipant(m_Participants.back(), false);
    while (!m_Items.empty())
        RemoveItem(m_Items.size() - 1);
    // The ground is a member, so only its bookings and slots are removed. No participant is left
    // at this point that would have to forget it.
    m_Ground.UnbookAll();
    RemoveSlotsOf(&m_Ground);
    if (g_pIDProvider && m_Id > 0)
        g_pIDProvider->Remove(static_cast<std::uint32_t>(m_Id), this);
}

asElementItemBehavior* asAttractionBehavior::AddItem(asItemElement* element, const asActionSource& feature)
{
    // On failed allocation nothing has been recorded yet. Otherwise the list owns the item until
    // RemoveItem deletes it; the element is not deleted here.
    asElementItemBehavior* item = krNEW(krMEM_SLOT_DEFAULT, asElementItemBehavior, element, m_pAttraction, m_pEvents);
    if (!item)
        return nullptr;
    m_Items.push_back(item);
    CreateActionSlots(item, feature);
    return item;
}

void asAttractionBehavior::RemoveItem(std::size_t index)
{
    if (index >= m_Items.size())
        return;
    asElementItemBehavior* item = m_Items[index];
    // Planners, bookings and slots still point to the item, so they are cleared before it is
    // deleted.
    RemoveItemSlots(item);
    m_Items.erase(m_Items.begin() + static_cast<std::ptrdiff_t>(index));
    krDELETE(item);
}

void asAttractionBehavior::CreateActionSlots(asElementItemBehavior* item, const asActionSource& source)
{
    if (!item || !source.m_pDesigns)
        return;
    for (std::int32_t i = 0; i < source.m_Count; ++i) {
        asActionSlot* slot = krNEW(krMEM_SLOT_DEFAULT, asActionSlot);
        // Slots made before a failed allocation stay in use; the remaining designs get none.
        if (!slot)
            return;
        slot->m_Enabled = 1;
        // The slot points into the source's array, which therefore has to outlive it. For a
        // dinosaur item that is the personal copy, which UnregisterParticipant frees only after
        // the slots.
        slot->m_pDesign = &source.m_pDesigns[i];
        slot->m_pItem = item;
        m_Slots.push_back(slot);
        for (apActionPlanner* p : m_Participants)
            p->AddCandidate(slot, item);
    }
}

void asAttractionBehavior::RemoveItemSlots(asElementItemBehavior* item)
{
    if (!item)
        return;
    // Every planner forgets the item (a booking on it is given up first),
    // and so does every booking the item still holds.
    for (apActionPlanner* p : m_Participants)
        p->RemoveItem(item);
    item->UnbookAll();
    // Deleted last, because candidates and bookings hold pointers to these slots.
    RemoveSlotsOf(item);
}

void asAttractionBehavior::RemoveSlotsOf(asItemBehavior* item)
{
    // Compacts the list in place and keeps the order: with slots A B A C and A's item leaving, B
    // moves to 0, C to 1, and the size becomes 2. Indices of later slots shift down, so an index
    // must not be kept across a removal.
    std::size_t w = 0;
    for (std::size_t r = 0; r < m_Slots.size(); ++r) {
        if (m_Slots[r]->m_pItem == item)
            krDELETE(m_Slots[r]);
        else
            m_Slots[w++] = m_Slots[r];
    }
    m_Slots.resize(w);
}

void asAttractionBehavior::RegisterParticipant(apActionPlanner* planner)
{
    // Registering twice does nothing; a planner that belongs to another attraction leaves that one
    // first, so it takes part in one at a time.
    if (!planner || planner->GetBehavior() == this)
        return;
    if (planner->GetBehavior())
        planner->GetBehavior()->UnregisterParticipant(planner, false);
    apPlannerDinosaur* dino = planner->GetDinosaur();
    m_Participants.push_back(planner);
    planner->SetBehavior(this);
    planner->SetAttraction(m_pAttraction);
    // Hands over the slots that exist so far. Those of the planner's own item are made below and
    // are offered through CreateActionSlots, which is why the planner is already in the
    // participant list.
    if (planner->GetCandidates().empty())
        planner->CollectCandidates(m_Slots.data(), m_Slots.size());

    DinosaurEntry entry;
    const std::int32_t n =
        m_DinosaurActions.m_pDesigns && m_DinosaurActions.m_Count > 0 ? m_DinosaurActions.m_Count : 0;
    if (n > 0)
        entry.m_pDesigns = krNEW_ARRAY(krMEM_SLOT_DEFAULT, apActionDesign, static_cast<std::size_t>(n));
    // If the copy could not be allocated the count is 0, and the dinosaur still gets an item, only
    // without actions.
    entry.m_Count = entry.m_pDesigns ? n : 0;
    // The strength is read once, here, and written into the copies; a later change of the value
    // does not reach them.
    const std::int32_t strength = dino ? dino->GetValue(kValueStrength) : 0;
    for (std::int32_t i = 0; i < entry.m_Count; ++i) {
        apActionDesign& d = entry.m_pDesigns[i];
        d = m_DinosaurActions.m_pDesigns[i];
        if (d.m_RequirementCount < 0)
            d.m_RequirementCount = 0;
        // A full list gives up its last requirement, so the strength condition still gets in: the
        // count drops to one below the maximum and the line after the check fills that place
        // again.
        if (d.m_RequirementCount >= apActionDesign::kMaxRequirements) {
            krREPORT(krERR_WARNING, "asAttractionBehavior: action %s has no room for the strength requirement",
                     d.m_pName ? d.m_pName : "");
            d.m_RequirementCount = apActionDesign::kMaxRequirements - 1;
        }
        d.m_Requirements[d.m_RequirementCount++] = {strength, kAttributeCourage, 1};
    }
    entry.m_pItem = krNEW(krMEM_SLOT_DEFAULT, asDinosaurItemBehavior, planner, m_pAttraction, m_pEvents);
    if (entry.m_pItem) {
        entry.m_pItem->m_pEncounters = &m_Encounters;
        // The list's copy shares the pointers and owns them from here on. Slots may point into the
        // design array, since it stays where it is when the list grows.
        m_DinosaurItems.push_back(entry);
        asActionSource personal;
        personal.m_pDesigns = entry.m_pDesigns;
        personal.m_Count = entry.m_Count;
        CreateActionSlots(entry.m_pItem, personal);
    } else {
        // Without an item the designs are of no use and are freed. The planner remains a
        // participant, but others have no item through which to act on it.
        DeleteEntry(entry);
    }
    planner->SetEncounterList(&m_Encounters);
    planner->m_Sequence = 0;
    if (dino)
        dino->SetPathFinder(m_pPathFinder);
}

void asAttractionBehavior::DeleteEntry(DinosaurEntry& entry)
{
    if (entry.m_pItem)
        krDELETE(entry.m_pItem);
    if (entry.m_pDesigns)
        krDELETE_ARRAY(entry.m_pDesigns);
    // Emptied so that a second call would find nothing to delete.
    entry = DinosaurEntry{};
}

void asAttractionBehavior::UnregisterParticipant(apActionPlanner* planner, bool stop)
{
    std::size_t at = m_Participants.size();
    for (std::size_t i = 0; i < m_Participants.size(); ++i)
        if (m_Participants[i] == planner)
            at = i;
    // A planner that does not take part here is left untouched.
    if (at == m_Participants.size())
        return;
    apPlannerDinosaur* dino = planner->GetDinosaur();
    if (dino)
        dino->RefreshFootprint();

    for (std::size_t i = 0; i < m_DinosaurItems.size(); ++i) {
        DinosaurEntry& e = m_DinosaurItems[i];
        if (e.m_pItem->GetOwnerPlanner() != planner)
            continue;
        // Nobody attacks a dinosaur that left, and nothing books it.
        m_Encounters.RemoveTarget(e.m_pItem);
        e.m_pItem->UnbookAll();
        planner->LeaveEncounters();
        RemoveItemSlots(e.m_pItem);
        // The reference points into the list and would mean the next entry after the erase, so the
        // pointers are copied out first. The objects are deleted last, once no slot refers to
        // them.
        DinosaurEntry gone = e;
        m_DinosaurItems.erase(m_DinosaurItems.begin() + static_cast<std::ptrdiff_t>(i));
        DeleteEntry(gone);
        break;
    }
    // Also needed for a planner that has no dinosaur item, which the loop above passes by.
    planner->LeaveEncounters();
    planner->DropBooking();
    // A booking the planner holds without it being its current choice (a
    // trigger's) goes too.
    for (asElementItemBehavior* item : m_Items)
        item->UnregisterForAction(planner);
    for (DinosaurEntry& e : m_DinosaurItems)
        e.m_pItem->UnregisterForAction(planner);
    m_Ground.UnregisterForAction(planner);
    // Erased only now, because RemoveItemSlots above goes through the participants and the leaving
    // planner has to forget its own item too.
    m_Participants.erase(m_Participants.begin() + static_cast<std::ptrdiff_t>(at));
    planner->Clear(stop);
    planner->SetBehavior(nullptr);
    // Only this attraction's path finder goes: a contestant leaves its
    // enclosure (the transfer's midpoint) after its show has taken it, and
    // comes back to the enclosure before the show lets it go.
    if (dino && dino->GetPathFinder() == m_pPathFinder)
        dino->SetPathFinder(nullptr);
}

void asAttractionBehavior::ResetForMainPhase()
{
    // Releasing the planners comes first, so that the loop below mostly meets bookings that are
    // not a planner's current choice. That loop covers the element items only.
    for (apActionPlanner* p : m_Participants)
        p->Release();
    for (asElementItemBehavior* item : m_Items) {
        // Bookings nobody tracks as a choice (a trigger's) release their
        // planner; then the item is clean.
        for (const asItemBooking& b : item->GetBookings())
            if (b.m_pPlanner)
                b.m_pPlanner->SetFree();
        item->ResetBookings();
    }
}

void asAttractionBehavior::EnableAllActionSlots()
{
    for (asActionSlot* s : m_Slots)
        s->m_Enabled = 1;
}

void asAttractionBehavior::DisableItemActionSlots(const asElementItemBehavior* item)
{
    // The slots are switched off but stay in the list, so slot indices do not change and
    // EnableAllActionSlots can bring them back.
    for (asActionSlot* s : m_Slots)
        if (s->m_pItem == item)
            s->m_Enabled = 0;
}

asDinosaurItemBehavior* asAttractionBehavior::FindDinosaurItem(const apActionPlanner* planner) const
{
    // Null for a planner that is not registered here, or whose item could not be allocated.
    for (const DinosaurEntry& e : m_DinosaurItems)
        if (e.m_pItem->GetOwnerPlanner() == planner)
            return e.m_pItem;
    return nullptr;
}

asDinosaurItemBehavior* asAttractionBehavior::GetDinosaurItem(std::size_t i) const
{
    return i < m_DinosaurItems.size() ? m_DinosaurItems[i].m_pItem : nullptr;
}

void asAttractionBehavior::Update(float step) { CommonUpdate(step); }

// Does nothing for a plain attraction; asShowBehavior has a version that books dinosaurs standing
// on trigger elements.
void asAttractionBehavior::CheckElementTriggers(asElementItemBehavior&) {}

void asAttractionBehavior::CommonUpdate(float step)
{
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        // Triggers are checked before the item's update, so a booking made by one gets its first
        // update in the same step.
        CheckElementTriggers(*m_Items[i]);
        m_Items[i]->Update(step);
    }
    for (std::size_t i = m_DinosaurItems.size(); i-- > 0;) {
        asDinosaurItemBehavior* item = m_DinosaurItems[i].m_pItem;
        const apActionPlanner* owner = item->GetOwnerPlanner();
        // Bookings on a dinosaur without health, or on an item without an owner, do not advance.
        if (owner && owner->GetDinosaur() && owner->GetDinosaur()->GetHealth() > 0)
            item->Update(step);
    }
    m_Ground.Update(step);
    // Last, so that it works on what the items have done to the encounter list in this step.
    m_Encounters.Resolve();
}

void asShowBehavior::Update(float step)
{
    // In show state 0 the whole step is skipped: no triggers, no bookings, no encounters. Without
    // an attraction the update runs.
    if (GetAttraction() && GetAttraction()->GetShowState() == 0)
        return;
    CommonUpdate(step);
}

void asShowBehavior::CheckElementTriggers(asElementItemBehavior& item)
{
    asItemElement* element = item.GetElement();
    if (!element || !element->IsTriggerKind() || !element->KeepsAdmittedList())
        return;
    std::int32_t x0, y0, x1, y1;
    element->GetRect(x0, y0, x1, y1);
    for (std::size_t s = 0; s < GetSlotCount(); ++s) {
        asActionSlot* slot = GetSlot(s);
        // Only this item's automatic slots are triggered by standing on the element; its other
        // slots are left for planners to choose.
        if (slot->m_pItem != &item || !slot->m_pDesign->m_Automatic)
            continue;
        for (std::size_t k = 0; k < GetParticipantCount(); ++k) {
            apActionPlanner* p = GetParticipant(k);
            apPlannerDinosaur* dino = p->GetDinosaur();
            if (!dino)
                continue;
            const std::int32_t x = dino->GetCellX(), y = dino->GetCellY();
            // The rectangle's bounds are inclusive: with x0 4 and x1 6 the columns 4, 5 and 6 are
            // inside.
            const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
            // A listed dinosaur without a mark can set off the trigger. One that is marked or not
            // listed is reported as having left once it is outside, unless the element keeps its
            // marks.
            if (element->IsListed(*dino) && !element->IsMarked(*dino)) {
                if (inside && p->IsFree() && p->RequirementsMet(*slot->m_pDesign, item)) {
                    // A free planner can still hold a choice, since ground actions never make it
                    // busy, so that is given up before the new booking.
                    p->LeaveEncounters();
                    p->DropBooking();
                    // The dinosaur already stands on the element, so the booking skips the
                    // approach and starts waiting. Planner and element are told only if the item
                    // accepted it.
                    if (item.RegisterForAction(p, slot, asPHASE_WAITING, 0)) {
                        p->SetBusy();
                        element->Triggered(*dino);
                    }
                }
            } else if (!element->KeepsMarks() && !inside) {
                element->Left(*dino);
            }
        }
    }
}

std::int32_t asAttractionBehavior::SlotIndex(const asActionSlot* slot) const
{
    for (std::size_t i = 0; i < m_Slots.size(); ++i)
        if (m_Slots[i] == slot)
            return static_cast<std::int32_t>(i);
    // Also what gets saved for a booking whose slot is not in the list; LoadItem drops such a
    // booking.
    return -1;
}

apActionPlanner* asAttractionBehavior::FindParticipant(std::int32_t id) const
{
    for (apActionPlanner* p : m_Participants)
        if (p->GetID() == id)
            return p;
    return nullptr;
}

bool asAttractionBehavior::SaveItem(krStream& stream, const asElementItemBehavior& item) const
{
    // The item's own data comes first, then the number of bookings, then phase, planner id, slot
    // index and instant flag for each. LoadItem reads in exactly this order.
    if (!item.Save(stream))
        return false;
    saStreamWriter w(stream);
    w.Write(static_cast<std::int32_t>(item.GetBookings().size()));
    for (const asItemBooking& b : item.GetBookings()) {
        w.Write(b.m_Phase);
        w.Write(b.m_pPlanner ? b.m_pPlanner->GetID() : 0);
        w.Write(SlotIndex(b.m_pSlot));
        w.Write(b.m_Instant);
    }
    return !w.IsFailed();
}

bool asAttractionBehavior::Save(krStream& stream, bool) const
{
    saStreamWriter w(stream);
    // The block holds slot flags, element items, dinosaur items, the ground, the encounter counter
    // and the encounters. Load depends on this order, so a change here needs the matching read and
    // a version check there.
    w.Write(static_cast<std::int32_t>(m_Slots.size()));
    for (const asActionSlot* s : m_Slots)
        w.Write(s->m_Enabled);
    w.Write(static_cast<std::int32_t>(m_Items.size()));
    // SaveItem uses a writer of its own, so a failure so far is caught before handing the stream
    // over.
    if (w.IsFailed())
        return false;
    for (const asElementItemBehavior* item : m_Items)
        if (!SaveItem(stream, *item))
            return false;
    w.Write(static_cast<std::int32_t>(m_DinosaurItems.size()));
    if (w.IsFailed())
        return false;
    for (const DinosaurEntry& e : m_DinosaurItems)
        if (!SaveItem(stream, *e.m_pItem))
            return false;
    if (!SaveItem(stream, m_Ground))
        return false;
    w.Write(m_Encounters.m_Counter);
    const auto& entries = m_Encounters.GetEntries();
    w.Write(static_cast<std::int32_t>(entries.size()));
    for (const asEncounterList::Entry& e : entries) {
        w.Write(e.m_pPlanner->GetID());
        // The target is saved as its position among the dinosaur items; -1 means it was not found,
        // and Load drops that encounter.
        std::int32_t index = -1;
        for (std::size_t i = 0; i < m_DinosaurItems.size(); ++i)
            if (m_DinosaurItems[i].m_pItem == e.m_pItem)
                index = static_cast<std::int32_t>(i);
        w.Write(index);
    }
    return !w.IsFailed();
}

bool asAttractionBehavior::LoadItem(krStream& stream, std::int32_t version, asElementItemBehavior* item)
{
    // False means that the data could not be read. A booking that merely no longer fits is skipped
    // after its fields were read, so the stream stays in step for the next one.
    if (!item->Load(stream, version))
        return false;
    saStreamReader r(stream);
    std::int32_t count = 0;
    if (!r.Read(count))
        return false;
    if (count < 0) {
        krREPORT(krERR_WARNING, "asAttractionBehavior: %d saved bookings", count);
        return false;
    }
    // Each booking is re-made only when its planner and its slot (one of
    // this item's) are known; the reads end with the stream.
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t phase = 0, id = 0, slotIndex = -1;
        // Saves older than the instant flag do not contain it, and their bookings count as
        // instant.
        std::uint8_t instant = 1;
        if (!r.Read(phase) || !r.Read(id) || !r.Read(slotIndex))
            return false;
        if (version >= spSAVE_SHOW_STATISTICS && !r.Read(instant))
            return false;
        apActionPlanner* planner = FindParticipant(id);
        asActionSlot* slot = slotIndex >= 0 && static_cast<std::size_t>(slotIndex) < m_Slots.size()
                                 ? m_Slots[static_cast<std::size_t>(slotIndex)]
                                 : nullptr;
        // The slot has to belong to this very item. A scratch item owns none, so its bookings are
        // read and dropped here.
        if (!planner || !slot || slot->m_pItem != item || phase < asPHASE_APPROACH || phase > asPHASE_PERFORMING) {
            krREPORT(krERR_WARNING, "asAttractionBehavior: saved booking of planner %d on slot %d dropped", id,
                     slotIndex);
            continue;
        }
        // A walk or a wait loaded in the middle needs the distances its
        // approach measured: they are measured again.
        if (item->RegisterForAction(planner, slot, phase, instant ? 1 : 0))
            item->MeasureReach(*item->FindBooking(planner));
    }
    return true;
}

bool asAttractionBehavior::Load(krStream& stream, std::int32_t version, bool)
{
    // Blocks exist in one early version and again from spSAVE_SHOW_PARTICIPANTS on. For the
    // versions without one nothing is read and loading counts as successful.
    if (version != spSAVE_FIRST_BEHAVIOR_BLOCKS && version < spSAVE_SHOW_PARTICIPANTS)
        return true;
    saStreamReader r(stream);
    bool ok = true;
    // The early version's block has no slot flags and starts with the items.
    if (version >= spSAVE_SHOW_PARTICIPANTS) {
        std::int32_t n = 0;
        ok = r.Read(n) && n >= 0;
        for (std::int32_t i = 0; ok && i < n; ++i) {
            std::uint8_t enabled = 1;
            ok = r.Read(enabled);
            // Flags beyond the current slots are read but not used, which keeps the stream in
            // step.
            if (ok && static_cast<std::size_t>(i) < m_Slots.size())
                m_Slots[static_cast<std::size_t>(i)]->m_Enabled = enabled ? 1 : 0;
        }
    }
    // Items past the rebuilt lists are read into scratch items and dropped.
    std::int32_t count = 0;
    // Once ok is false the remaining reads are skipped and control falls through to the warning at
    // the end. What was applied before that stays in place.
    ok = ok && r.Read(count) && count >= 0;
    for (std::int32_t i = 0; ok && i < count; ++i) {
        // With 3 saved items and 2 rebuilt ones, the third goes through the scratch item, so the
        // dinosaur items after it are read from the right position.
        if (static_cast<std::size_t>(i) < m_Items.size()) {
            ok = LoadItem(stream, version, m_Items[static_cast<std::size_t>(i)]);
        } else {
            asElementItemBehavior scratch(nullptr, nullptr, nullptr);
            ok = LoadItem(stream, version, &scratch);
        }
    }
    ok = ok && r.Read(count) && count >= 0;
    for (std::int32_t i = 0; ok && i < count; ++i) {
        if (static_cast<std::size_t>(i) < m_DinosaurItems.size()) {
            ok = LoadItem(stream, version, m_DinosaurItems[static_cast<std::size_t>(i)].m_pItem);
        } else {
            asDinosaurItemBehavior scratch(nullptr, nullptr, nullptr);
            ok = LoadItem(stream, version, &scratch);
        }
    }
    ok = ok && LoadItem(stream, version, &m_Ground);
    // Older saves have no counter, and the current value is kept.
    if (ok && version >= spSAVE_BEHAVIOR_SEQUENCE)
        ok = r.Read(m_Encounters.m_Counter);
    ok = ok && r.Read(count) && count >= 0;
    for (std::int32_t i = 0; ok && i < count; ++i) {
        std::int32_t id = 0, index = -1;
        ok = r.Read(id) && r.Read(index);
        if (!ok)
            break;
        apActionPlanner* planner = FindParticipant(id);
        asDinosaurItemBehavior* item = index >= 0 ? GetDinosaurItem(static_cast<std::size_t>(index)) : nullptr;
        // An encounter is restored only if both sides are known, the target is not the planner's
        // own item, and the planner is not in the list yet, so a planner gets one encounter at
        // most from a save.
        if (planner && item && item->GetOwnerPlanner() != planner && m_Encounters.IndexOf(planner) < 0)
            m_Encounters.Restore(item, planner);
        else
            krREPORT(krERR_WARNING, "asAttractionBehavior: saved encounter of planner %d on item %d dropped", id,
                     index);
    }
    if (!ok) {
        krREPORT(krERR_WARNING, "asAttractionBehavior: saved block of version %d is damaged", version);
        return false;
    }
    return true;
}
