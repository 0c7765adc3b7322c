#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "AI/Src/ParkBehavior/apFenceActionPlanner.h"
#include "AI/Src/ParkBehavior/apShowActionPlanner.h"
#include "AI/Src/ShowBehavior/asAttractionBehavior.h"
#include "AI/Src/ShowBehavior/asDinosaurItemBehavior.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "Port/crt/PortRand.h"
#include "tests/AI/ShowBehavior/asFakeWorld.h"

using asfake::World;

namespace {

// What the three rolls of an attack by A (weights as World sets) on T from
// the front give: the strength b, then the reaction parity.
struct ExpectedAttack {
    std::int32_t result, damage, reaction;
};
ExpectedAttack Expect(std::uint32_t seed)
{
    apfake::Lcg lcg{seed};
    lcg.Next(); // attack index: always 1
    const std::int32_t b = lcg.Next() % 10;
    const std::int32_t reaction = (lcg.Next() & 1) ? 20 : 19;
    // No resistance: h = 0 without a draw.
    if (0 < b)
        return {0, b, reaction};
    return {1, 0, -1};
}

} // namespace

TEST(asAttractionBehavior, BookedDinosaurWalksPerformsAndReceivesTheOutcome)
{
    World w;
    w.t.m_Health = 0;     // keep T out of the way
    w.a.m_Values[29] = 4; // one bite takes 4
    w.pa->Update(0.1f);
    asElementItemBehavior* item = w.behavior->GetItem(0);
    ASSERT_EQ(item->GetBookings().size(), 1u);
    EXPECT_EQ(w.a.m_ItemId, 77);

    w.behavior->Update(0.1f);
    ASSERT_FALSE(w.a.m_Orders.empty());
    EXPECT_EQ(w.a.m_Orders.back(), (apfake::Dinosaur::Order{asACTION_WALK, 20, 12, 1}));
    EXPECT_EQ(item->GetBookings()[0].m_Phase, asPHASE_WALKING);

    w.a.m_X = 20;
    w.a.m_Y = 12;
    w.behavior->Update(0.1f);
    EXPECT_EQ(w.a.m_Orders.back().action, 40);
    EXPECT_EQ(w.a.m_Queued.back().action, asACTION_EAT);
    EXPECT_FALSE(item->IsFree());
    EXPECT_FALSE(w.pa->IsFree());

    w.a.m_Idle = true;
    w.behavior->Update(0.1f);
    EXPECT_EQ(w.a.m_Effects, (std::vector<apfake::Dinosaur::Effect>{{23, 4}, {4, 5}}));
    EXPECT_EQ(w.element.m_Food, 96);
    EXPECT_TRUE(item->GetBookings().empty());
    EXPECT_TRUE(item->IsFree());
    EXPECT_TRUE(w.pa->IsFree());
    EXPECT_EQ(w.pa->GetCurrentIndex(), -1);
    EXPECT_EQ(w.a.m_ItemId, -1);
}

// The whole encounter: A books T, is already within reach, the encounter
// is resolved by the seeded rolls, T reacts, and when both have finished T
// loses the damage and A receives the outcome of the result.
TEST(asAttractionBehavior, AttackResolvesBySeededRolls)
{
    for (std::uint32_t seed : {3u, 99u, 2024u, 7u}) {
        SCOPED_TRACE(seed);
        World w(false);
        w.pa->Update(0.1f);
        asDinosaurItemBehavior* target = w.behavior->FindDinosaurItem(w.pt.get());
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(target->GetBookings().size(), 1u);
        // T may not attack A (its courage is below A's strength).
        w.pt->Update(0.1f);
        EXPECT_EQ(w.pt->GetCurrentIndex(), -1);

        const ExpectedAttack e = Expect(seed);
        port::srand(seed);
        w.behavior->Update(0.1f);
        EXPECT_EQ(w.a.m_Orders.back(), (apfake::Dinosaur::Order{12, 11, 10, 2}));
        EXPECT_EQ(target->GetResult(), e.result);
        EXPECT_EQ(target->m_Damage, e.damage);
        EXPECT_EQ(target->m_Reaction, e.reaction);
        EXPECT_EQ(w.behavior->GetEncounters().m_Counter, 1);
        EXPECT_EQ(w.pa->m_Sequence, 1);

        w.behavior->Update(0.1f); // T starts its reaction
        if (e.reaction >= 0) {
            EXPECT_EQ(w.t.m_Orders.back().action, e.reaction);
            EXPECT_TRUE(w.a.m_Locked);
        }
        w.a.m_Idle = true;
        w.t.m_Idle = true;
        w.behavior->Update(0.1f);
        if (e.result == 0)
            EXPECT_EQ(w.t.m_HealthChanges, std::vector<std::int32_t>{e.damage});
        else
            EXPECT_EQ(w.a.m_HealthChanges, std::vector<std::int32_t>{e.damage});
        EXPECT_EQ(w.a.m_Effects, (std::vector<apfake::Dinosaur::Effect>{{2, e.result + 1}}));
        EXPECT_TRUE(w.behavior->GetEncounters().GetEntries().empty());
        EXPECT_TRUE(target->GetBookings().empty());
        EXPECT_TRUE(target->IsFree());
        EXPECT_TRUE(w.pa->IsFree());
        EXPECT_TRUE(w.pt->IsFree());
        EXPECT_FALSE(w.a.m_Locked);
    }
}

TEST(asAttractionBehavior, RegisteringBuildsItemsSlotsAndCandidates)
{
    World w;
    // Slots: the bite, then one attack per dinosaur; a dinosaur never gets
    // its own.
    EXPECT_EQ(w.behavior->GetSlotCount(), 3u);
    EXPECT_EQ(w.behavior->GetDinosaurItemCount(), 2u);
    EXPECT_EQ(w.pa->GetCandidates().size(), 2u);
    EXPECT_EQ(w.pt->GetCandidates().size(), 2u);
    // The personal copy carries the owner's strength as a requirement.
    const apActionDesign* copy = w.behavior->GetSlot(1)->m_pDesign;
    ASSERT_EQ(copy->m_RequirementCount, 1);
    EXPECT_EQ(copy->m_Requirements[0].m_Value, 1);
    EXPECT_EQ(copy->m_Requirements[0].m_Attribute, 20);
    EXPECT_EQ(copy->m_Requirements[0].m_Sense, 1);
    EXPECT_EQ(w.pa->GetAttraction(), &w.fence);
    EXPECT_EQ(w.a.m_PathChanges, 1);
}

TEST(asAttractionBehavior, RemovingAnItemMidActionLeavesNoBooking)
{
    World w;
    w.t.m_Health = 0;
    w.pa->Update(0.1f);
    w.a.m_X = 20;
    w.a.m_Y = 12;
    w.behavior->Update(0.1f); // on the approach cell: performing at once
    ASSERT_FALSE(w.pa->IsFree());

    w.behavior->RemoveItem(0);
    EXPECT_EQ(w.behavior->GetItemCount(), 0u);
    EXPECT_EQ(w.behavior->GetSlotCount(), 2u);
    EXPECT_TRUE(w.pa->IsFree());
    EXPECT_EQ(w.pa->GetCurrentIndex(), -1);
    EXPECT_EQ(w.a.m_ItemId, -1);
    for (const apFenceActionPlanner* p : {w.pa.get(), w.pt.get()})
        for (const apActionCandidate& c : p->GetCandidates())
            EXPECT_NE(c.m_pItem->GetElementIndex(), 0);
    EXPECT_EQ(w.pa->GetCandidates().size(), 1u);
    w.behavior->Update(0.1f);
    w.pa->Update(0.1f);
}

// T leaves in the middle of the fight (sold, dead, moved): the encounter,
// A's booking on it and A's candidate for it go; A is free again. Then A's
// planner goes while still registered.
TEST(asAttractionBehavior, RemovingAParticipantMidEncounterLeavesNoBooking)
{
    World w(false);
    w.pa->Update(0.1f);
    port::srand(3);
    w.behavior->Update(0.1f);
    ASSERT_EQ(w.behavior->GetEncounters().GetEntries().size(), 1u);
    ASSERT_FALSE(w.pa->IsFree());

    w.behavior->UnregisterParticipant(w.pt.get(), true);
    EXPECT_TRUE(w.behavior->GetEncounters().GetEntries().empty());
    EXPECT_TRUE(w.pa->IsFree());
    EXPECT_EQ(w.pa->GetCurrentIndex(), -1);
    EXPECT_TRUE(w.pa->GetCandidates().empty());
    EXPECT_EQ(w.a.m_ItemId, -1);
    EXPECT_FALSE(w.a.m_Locked);
    EXPECT_EQ(w.behavior->GetParticipantCount(), 1u);
    EXPECT_EQ(w.behavior->GetDinosaurItemCount(), 1u);
    EXPECT_EQ(w.behavior->GetSlotCount(), 1u);
    EXPECT_TRUE(w.pt->IsDetached());
    EXPECT_EQ(w.pt->GetBehavior(), nullptr);
    EXPECT_EQ(w.t.m_Resets, 1);
    EXPECT_EQ(w.t.m_Refreshes, 1);
    EXPECT_EQ(w.t.m_pPath, nullptr);

    // A's planner itself goes while registered.
    w.pa.reset();
    EXPECT_EQ(w.behavior->GetParticipantCount(), 0u);
    EXPECT_EQ(w.behavior->GetDinosaurItemCount(), 0u);
    EXPECT_EQ(w.behavior->GetSlotCount(), 0u);
}

TEST(asAttractionBehavior, RemovingTheBehaviourDetachesItsPlanners)
{
    World w;
    w.pa->Update(0.1f);
    w.behavior.reset();
    for (const apFenceActionPlanner* p : {w.pa.get(), w.pt.get()}) {
        EXPECT_EQ(p->GetBehavior(), nullptr);
        EXPECT_TRUE(p->GetCandidates().empty());
        EXPECT_EQ(p->GetCurrentIndex(), -1);
    }
}

TEST(asAttractionBehavior, NotRunningShowUpdatesNothing)
{
    apfake::Attraction show;
    show.m_Show = true;
    show.m_State = 0;
    apActionDesign attack;
    attack.m_BaseScore = 100;
    attack.m_ItemKind = apITEM_ATTACK;
    asActionSource dinos{0, 0, &attack, 1};
    asShowBehavior behavior(&show, asActionSource{}, dinos, nullptr, nullptr, 0);
    apfake::Dinosaur a, t;
    a.m_X = 10;
    t.m_X = 11;
    a.m_Y = t.m_Y = 10;
    a.m_Values[35] = 1;
    apShowActionPlanner pa(&a, 0), pt(&t, 0);
    behavior.RegisterParticipant(&pa);
    behavior.RegisterParticipant(&pt);
    pa.Update(0.1f);
    asDinosaurItemBehavior* target = behavior.FindDinosaurItem(&pt);
    ASSERT_EQ(target->GetBookings().size(), 1u);
    behavior.Update(0.1f);
    EXPECT_EQ(target->GetBookings()[0].m_Phase, asPHASE_APPROACH);
    EXPECT_TRUE(behavior.GetEncounters().GetEntries().empty());
    show.m_State = 1;
    behavior.Update(0.1f);
    EXPECT_EQ(behavior.GetEncounters().m_Counter, 1);
    behavior.UnregisterParticipant(&pa, false);
    behavior.UnregisterParticipant(&pt, false);
}

TEST(asAttractionBehavior, TriggerElementBooksListedDinosaursInside)
{
    apfake::Attraction show;
    show.m_Show = true;
    apActionDesign step;
    step.m_Automatic = 1;
    step.m_OutcomeCount = 1; // no codes: instant
    asShowBehavior behavior(&show, asActionSource{}, asActionSource{}, nullptr, nullptr, 0);
    apfake::Element tile(5, 5, 8, 8);
    tile.m_Trigger = true;
    asElementItemBehavior* item = behavior.AddItem(&tile, asActionSource{0, 0, &step, 1});
    apfake::Dinosaur a, b;
    a.m_X = a.m_Y = 6;
    b.m_X = b.m_Y = 30;
    tile.m_Listed = {&a, &b};
    tile.m_Marked = {&b}; // outside: the mark is cleared
    apShowActionPlanner pa(&a, 0), pb(&b, 0);
    behavior.RegisterParticipant(&pa);
    behavior.RegisterParticipant(&pb);

    behavior.CheckElementTriggers(*item);
    ASSERT_EQ(item->GetBookings().size(), 1u);
    EXPECT_EQ(item->GetBookings()[0].m_pPlanner, &pa);
    EXPECT_EQ(item->GetBookings()[0].m_Phase, asPHASE_WAITING);
    EXPECT_FALSE(pa.IsFree());
    EXPECT_EQ(tile.m_Marked, (std::vector<const apPlannerDinosaur*>{&a}));

    // The waiting booking starts and, instant, finishes at once.
    item->Update(0.1f);
    EXPECT_TRUE(item->GetBookings().empty());
    EXPECT_TRUE(pa.IsFree());
    behavior.UnregisterParticipant(&pa, false);
    behavior.UnregisterParticipant(&pb, false);
}

TEST(asAttractionBehavior, GroundActions)
{
    apfake::Attraction fence;
    fence.m_Rect[0] = 16;
    fence.m_Rect[1] = 8;
    fence.m_Rect[2] = 47;
    fence.m_Rect[3] = 11; // narrower than 8 cells in y
    apActionDesign designs[3];
    designs[0].m_ItemKind = apITEM_WANDER;
    designs[1].m_ItemKind = apITEM_QUIETER;
    designs[2].m_ItemKind = apITEM_REST;
    for (apActionDesign& d : designs)
        d.m_TimeLimit = 100.0f;
    asFenceBehavior behavior(&fence, asActionSource{100, 100, designs, 3}, asActionSource{}, nullptr, nullptr, 0);
    apfake::Dinosaur d;
    d.m_X = 20;
    d.m_Y = 9;
    apFenceActionPlanner p(&d, 0);
    behavior.RegisterParticipant(&p);
    asAreaItemBehavior& ground = behavior.GetGroundItem();
    ASSERT_EQ(p.GetCandidates().size(), 3u);

    // Wander: x from the seeded roll, y the middle of the narrow side; it walks (52), not runs.
    port::srand(11);
    apfake::Lcg lcg{11};
    const std::int32_t x = 16 + lcg.Next() % (47 - 16 - 7) + 4;
    ASSERT_TRUE(ground.RegisterForAction(&p, behavior.GetSlot(0)));
    behavior.Update(0.1f);
    EXPECT_EQ(d.m_Orders.back(), (apfake::Dinosaur::Order{52, x, 9, 1}));
    EXPECT_TRUE(p.IsFree()); // the ground never makes the planner busy
    d.m_Idle = true;
    behavior.Update(0.1f);
    EXPECT_TRUE(ground.GetBookings().empty());

    // Quieter: nobody else around, so no sector is quieter than its own.
    ASSERT_TRUE(ground.RegisterForAction(&p, behavior.GetSlot(1)));
    behavior.Update(0.1f);
    EXPECT_TRUE(ground.GetBookings().empty());
    EXPECT_EQ(d.m_Orders.back().action, 25);
    // Crowded where it stands: it walks to the first least crowded sector.
    d.m_OwnOthers = 3;
    ASSERT_TRUE(ground.RegisterForAction(&p, behavior.GetSlot(1)));
    behavior.Update(0.1f);
    EXPECT_EQ(d.m_Orders.back(), (apfake::Dinosaur::Order{asACTION_WALK, 20, 7, 1}));
    ground.UnregisterForAction(&p);

    // Rest: lie down, sleep until rested (being calm does not wake it),
    // then wake up with the outcome.
    ASSERT_TRUE(ground.RegisterForAction(&p, behavior.GetSlot(2)));
    behavior.Update(0.1f);
    EXPECT_EQ(d.m_Orders.back().action, 29);
    EXPECT_EQ(d.m_Queued.back().action, 30);
    d.m_Needs[apNEED_SECURITY] = 95;
    behavior.Update(0.1f);
    EXPECT_EQ(d.m_Orders.back().action, 29);
    EXPECT_EQ(ground.GetBookings().size(), 1u);
    d.m_Needs[apNEED_REST] = 95;
    behavior.Update(0.1f);
    EXPECT_EQ(d.m_Orders.back().action, 28);
    EXPECT_TRUE(ground.GetBookings().empty());
    // A rest given up while asleep (the planner timed out) wakes it too: its
    // sleep has no end and a sleeping dinosaur does not plan.
    d.m_Needs[apNEED_REST] = 40;
    ASSERT_TRUE(ground.RegisterForAction(&p, behavior.GetSlot(2)));
    behavior.Update(0.1f);
    EXPECT_EQ(d.m_Orders.back().action, 29);
    ground.UnregisterForAction(&p);
    EXPECT_EQ(d.m_Orders.back().action, 28);
    behavior.UnregisterParticipant(&p, false);
}

// Saved bookings and encounters are re-made in a world rebuilt the same way;
// each layout by its version.
TEST(asAttractionBehavior, SavedBlockOfEachVersion)
{
    // Round trip of the current layout.
    krTestMemoryStream s;
    {
        World w(false);
        w.pa->Update(0.1f);
        port::srand(3);
        w.behavior->Update(0.1f);
        w.behavior->GetSlot(0)->m_Enabled = 0;
        ASSERT_TRUE(w.behavior->Save(s, false));
    }
    {
        World w(false);
        s.Rewind();
        ASSERT_TRUE(w.behavior->Load(s, asAttractionBehavior::kSaveVersion, false));
        EXPECT_EQ(s.Tell(), s.Bytes().size());
        EXPECT_EQ(w.behavior->GetSlot(0)->m_Enabled, 0);
        asDinosaurItemBehavior* target = w.behavior->FindDinosaurItem(w.pt.get());
        ASSERT_EQ(target->GetBookings().size(), 1u);
        EXPECT_EQ(target->GetBookings()[0].m_pPlanner, w.pa.get());
        EXPECT_EQ(target->GetBookings()[0].m_Phase, asPHASE_PERFORMING);
        EXPECT_EQ(w.behavior->GetEncounters().m_Counter, 1);
        ASSERT_EQ(w.behavior->GetEncounters().GetEntries().size(), 1u);
        EXPECT_EQ(w.behavior->GetEncounters().GetEntries()[0].m_pItem, target);
    }

    // Hand-built blocks: slots {A's attack 0, T's attack 1}; one booking of
    // A on T's item in phase 2; one encounter.
    struct Case {
        std::int32_t version;
        bool slotFlags, itemFields, instant, counter;
    };
    for (const Case c :
         {Case{37, false, false, false, false}, Case{41, true, false, false, false}, Case{42, true, true, false, false},
          Case{44, true, true, false, true}, Case{45, true, true, true, true}}) {
        SCOPED_TRACE(c.version);
        krTestMemoryStream b;
        const std::uint8_t one = 1, zero = 0;
        // An item's own fields (from version 42): free, result; a dinosaur
        // item adds x, y, damage, reaction started, reaction.
        auto fields = [&](bool dinosaur) {
            if (!c.itemFields)
                return;
            b.PutBytes(&one, 1);
            b.PutInt32(0);
            if (dinosaur) {
                b.PutInt32(0);
                b.PutInt32(0);
                b.PutBytes("\0\0", 2);
                b.PutBytes(&zero, 1);
                b.PutInt32(-1);
            }
        };
        if (c.slotFlags) {
            b.PutInt32(2);
            b.PutBytes(&one, 1);
            b.PutBytes(&zero, 1);
        }
        b.PutInt32(0); // element items
        b.PutInt32(2); // dinosaur items
        fields(true);
        b.PutInt32(0);
        fields(true);
        b.PutInt32(1);
        b.PutInt32(asPHASE_WAITING);
        b.PutInt32(101);
        b.PutInt32(1);
        if (c.instant)
            b.PutBytes(&zero, 1);
        fields(false); // ground
        b.PutInt32(0);
        if (c.counter)
            b.PutInt32(7);
        b.PutInt32(1);
        b.PutInt32(101);
        b.PutInt32(1);

        World w(false);
        b.Rewind();
        ASSERT_TRUE(w.behavior->Load(b, c.version, false));
        EXPECT_EQ(b.Tell(), b.Bytes().size());
        EXPECT_EQ(w.behavior->GetSlot(1)->m_Enabled, c.slotFlags ? 0 : 1);
        asDinosaurItemBehavior* target = w.behavior->FindDinosaurItem(w.pt.get());
        ASSERT_EQ(target->GetBookings().size(), 1u);
        EXPECT_EQ(target->GetBookings()[0].m_Phase, asPHASE_WAITING);
        EXPECT_EQ(target->GetBookings()[0].m_Instant, c.instant ? 0 : 1);
        EXPECT_EQ(w.behavior->GetEncounters().m_Counter, c.counter ? 7 : 0);
        EXPECT_EQ(w.behavior->GetEncounters().GetEntries().size(), 1u);
    }

    // Versions 38 to 40 read nothing.
    {
        World w(false);
        krTestMemoryStream b;
        b.PutInt32(5);
        b.Rewind();
        EXPECT_TRUE(w.behavior->Load(b, 40, false));
        EXPECT_EQ(b.Tell(), 0u);
    }
}

// An encounter being resolved keeps its place ahead of one that waits, though
// its attacker drew a newer turn: the loaded list holds them in the order
// they were saved in, the planners' turns loaded first as a park loads them.
TEST(asAttractionBehavior, LoadedEncountersKeepTheOrderTheyWereSavedIn)
{
    krTestMemoryStream s;
    {
        World w(false);
        asEncounterList& list = w.behavior->GetEncounters();
        list.Insert(w.behavior->FindDinosaurItem(w.pt.get()), w.pa.get());
        list.Insert(w.behavior->FindDinosaurItem(w.pa.get()), w.pt.get());
        w.pa->m_Sequence = 1;
        ASSERT_TRUE(w.behavior->Save(s, false));
    }
    World w(false);
    w.pa->m_Sequence = 1;
    s.Rewind();
    ASSERT_TRUE(w.behavior->Load(s, asAttractionBehavior::kSaveVersion, false));
    const auto& entries = w.behavior->GetEncounters().GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].m_pPlanner, w.pa.get());
    EXPECT_EQ(entries[0].m_pItem, w.behavior->FindDinosaurItem(w.pt.get()));
    EXPECT_EQ(entries[1].m_pPlanner, w.pt.get());
    EXPECT_EQ(entries[1].m_pItem, w.behavior->FindDinosaurItem(w.pa.get()));
}

// A fence loaded from a save carries on as the saved one would: the frame
// after the load (here one with the game held) leaves what the same frame
// leaves in the fence that was saved, so that a save made then is the same.
// A walk or a wait loaded in the middle still knows how near its dinosaur
// has to be.
TEST(asAttractionBehavior, LoadedBookingCarriesOnAsTheSavedOne)
{
    struct Case {
        const char* name;
        bool withElement;
        // Brings A's booking to where it is saved.
        void (*drive)(World&);
        std::int32_t phase; // of A's booking after the frame
    };
    const Case cases[] = {
        {"walking to the food, arrived within reach", true,
         [](World& w) {
             w.t.m_Health = 0;
             w.pa->Update(0.1f);
             w.behavior->Update(0.1f); // walks to (20, 12)
             w.a.m_X = 20;
             w.a.m_Y = 12;
         },
         asPHASE_PERFORMING},
        {"waiting by its target for the encounter", false,
         [](World& w) {
             w.a.m_X = 5;
             w.pt->SetBusy(); // the encounter waits for T
             w.pa->Update(0.1f);
             w.behavior->Update(0.1f); // walks to (10, 10)
             w.a.m_X = 10;
             w.behavior->Update(0.1f); // within reach: waits
         },
         asPHASE_WAITING},
    };
    auto save = [](World& w) {
        krTestMemoryStream s;
        EXPECT_TRUE(w.pa->Save(s, false) && w.pt->Save(s, false) && w.behavior->Save(s, false));
        return s.Bytes();
    };
    auto frame = [&](World& w) {
        w.pa->Update(0.0f);
        w.pt->Update(0.0f);
        w.behavior->Update(0.0f);
        return save(w);
    };
    auto phaseOfA = [](World& w) {
        for (std::size_t i = 0; i < w.behavior->GetItemCount(); ++i)
            if (const asItemBooking* b = w.behavior->GetItem(i)->FindBooking(w.pa.get()))
                return b->m_Phase;
        if (const asItemBooking* b = w.behavior->FindDinosaurItem(w.pt.get())->FindBooking(w.pa.get()))
            return b->m_Phase;
        return -1;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World saved(c.withElement);
        c.drive(saved);
        krTestMemoryStream s;
        ASSERT_TRUE(saved.pa->Save(s, false) && saved.pt->Save(s, false) && saved.behavior->Save(s, false));

        World loaded(c.withElement);
        for (auto [from, to] : {std::pair{&saved.a, &loaded.a}, std::pair{&saved.t, &loaded.t}}) {
            to->m_X = from->m_X;
            to->m_Y = from->m_Y;
            to->m_Idle = from->m_Idle;
            to->m_Health = from->m_Health;
        }
        s.Rewind();
        ASSERT_TRUE(loaded.pa->Load(s, apActionPlanner::kSaveVersion, false) &&
                    loaded.pt->Load(s, apActionPlanner::kSaveVersion, false) &&
                    loaded.behavior->Load(s, asAttractionBehavior::kSaveVersion, false));

        EXPECT_EQ(frame(loaded), frame(saved));
        EXPECT_EQ(phaseOfA(saved), c.phase);
        EXPECT_EQ(phaseOfA(loaded), c.phase);
    }
}

TEST(asAttractionBehavior, DamagedSavedBlocksAreBounded)
{
    krTestMemoryStream good;
    {
        World w(false);
        w.pa->Update(0.1f);
        port::srand(3);
        w.behavior->Update(0.1f);
        ASSERT_TRUE(w.behavior->Save(good, false));
    }
    // Every cut short block is refused, and what it re-made is consistent.
    for (std::size_t n = 0; n < good.Bytes().size(); ++n) {
        World w(false);
        krTestMemoryStream cut(
            std::vector<unsigned char>(good.Bytes().begin(), good.Bytes().begin() + static_cast<std::ptrdiff_t>(n)));
        EXPECT_FALSE(w.behavior->Load(cut, asAttractionBehavior::kSaveVersion, false)) << n;
        w.behavior->Update(0.1f);
    }
    // Huge counts end with the stream; unknown planners, slots and items
    // are dropped.
    struct Case {
        const char* name;
        std::vector<std::int32_t> words;
        bool ok;
    };
    const Case cases[] = {
        {"slot flags", {0x7FFFFFFF, 0}, false},
        {"negative slot count", {-1}, false},
        {"element items", {0, 0x7FFFFFFF, 0, 0}, false},
        {"bookings", {0, 0, 1, 0x7FFFFFFF, 2, 101, 1}, false},
        {"unknown planner, slot and item",
         {0, 0, 2, 0, 2, 2, 555, 1, 2, 101, 99, 1, 2, 101, 1, 2, 101, -1, 555, 1},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w(false);
        krTestMemoryStream b;
        for (std::int32_t v : c.words)
            b.PutInt32(v);
        b.Rewind();
        // Version 41: items carry no fields of their own.
        EXPECT_EQ(w.behavior->Load(b, 41, false), c.ok);
        for (std::size_t i = 0; i < w.behavior->GetDinosaurItemCount(); ++i)
            EXPECT_TRUE(w.behavior->GetDinosaurItem(i)->GetBookings().empty());
        EXPECT_TRUE(w.behavior->GetEncounters().GetEntries().empty());
    }
}
