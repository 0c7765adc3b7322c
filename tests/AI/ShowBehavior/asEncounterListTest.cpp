#include <gtest/gtest.h>

#include <memory>

#include "AI/Src/ParkBehavior/apShowActionPlanner.h"
#include "AI/Src/ShowBehavior/asDinosaurItemBehavior.h"
#include "AI/Src/ShowBehavior/asEncounterList.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "tests/AI/ParkBehavior/apPlannerFakes.h"

namespace {

class asEncounterListTest : public testing::Test {
protected:
    void SetUp() override
    {
        saIDProvider::Create();
        m_Attack.m_ItemKind = apITEM_ATTACK;
        // Attacks from behind that the target cannot defend, on a target
        // without resistance: every encounter hits and the target reacts.
        m_Target.m_Side = 2;
        m_Target.m_CanDefend = false;
        for (apfake::Dinosaur* d : {&m_A, &m_B})
            d->m_Values[29] = 1000; // index 0, strength roll 0..999
    }
    void TearDown() override { saIDProvider::Destroy(); }

    apActionDesign m_Attack;
    apfake::Dinosaur m_A, m_B, m_Target;
};

} // namespace

TEST_F(asEncounterListTest, OrderBySequenceThenInsertion)
{
    asEncounterList list;
    apShowActionPlanner p1(&m_A, 0), p2(&m_B, 0), p3(&m_A, 0), p4(&m_B, 0), t(&m_Target, 0);
    asDinosaurItemBehavior item(&t, nullptr, nullptr);
    p3.m_Sequence = 5;
    p4.m_Sequence = 2;
    list.Insert(&item, &p1);
    list.Insert(&item, &p3);
    list.Insert(&item, &p2);
    list.Insert(&item, &p4);
    list.Insert(&item, &p1); // once only
    ASSERT_EQ(list.GetEntries().size(), 4u);
    EXPECT_EQ(list.GetEntries()[0].m_pPlanner, &p1);
    EXPECT_EQ(list.GetEntries()[1].m_pPlanner, &p2);
    EXPECT_EQ(list.GetEntries()[2].m_pPlanner, &p4);
    EXPECT_EQ(list.GetEntries()[3].m_pPlanner, &p3);
    list.RemoveTarget(&item);
    EXPECT_TRUE(list.GetEntries().empty());
}

// Two attackers on one target: the first is resolved and the target, busy
// reacting, makes the second wait; when the first leaves, the target is
// free again and the second is resolved.
TEST_F(asEncounterListTest, EncountersResolveInTurn)
{
    asEncounterList list;
    apShowActionPlanner a(&m_A, 0), b(&m_B, 0), t(&m_Target, 0);
    for (apShowActionPlanner* p : {&a, &b, &t})
        p->SetEncounterList(&list);
    asDinosaurItemBehavior item(&t, nullptr, nullptr);
    asActionSlot slot{1, &m_Attack, &item};
    ASSERT_TRUE(item.RegisterForAction(&a, &slot));
    ASSERT_TRUE(item.RegisterForAction(&b, &slot));
    list.Insert(&item, &a);
    list.Insert(&item, &b);

    port::srand(5);
    list.Resolve();
    EXPECT_EQ(list.m_Counter, 1);
    EXPECT_EQ(a.m_Sequence, 1);
    EXPECT_FALSE(a.IsFree());
    EXPECT_FALSE(item.IsFree());
    EXPECT_FALSE(t.IsFree());
    EXPECT_EQ(b.m_Sequence, 0);
    EXPECT_TRUE(b.IsFree());
    EXPECT_EQ(item.GetBookings()[0].m_Phase, asPHASE_PERFORMING);

    // The first attacker leaves: its target is released.
    m_A.m_Locked = true;
    m_Target.m_Locked = true;
    EXPECT_EQ(a.LeaveEncounters(), 0);
    EXPECT_TRUE(item.IsFree());
    EXPECT_TRUE(t.IsFree());
    EXPECT_FALSE(m_A.m_Locked);
    EXPECT_FALSE(m_Target.m_Locked);
    item.UnregisterForAction(&a);

    list.Resolve();
    EXPECT_EQ(list.m_Counter, 2);
    EXPECT_EQ(b.m_Sequence, 2);
    EXPECT_FALSE(item.IsFree());
    // A planner without an entry leaves nothing.
    EXPECT_EQ(a.LeaveEncounters(), -1);
    list.RemoveTarget(&item);
    EXPECT_TRUE(list.GetEntries().empty());
    EXPECT_TRUE(item.IsFree());
    item.UnbookAll();
    EXPECT_TRUE(item.GetBookings().empty());
}

// A participant or a target that goes mid-encounter leaves no entry and no
// booking behind.
TEST_F(asEncounterListTest, RemovalMidEncounterLeavesNothing)
{
    asEncounterList list;
    apShowActionPlanner t(&m_Target, 0);
    auto item = std::make_unique<asDinosaurItemBehavior>(&t, nullptr, nullptr);
    item->m_pEncounters = &list;
    asActionSlot slot{1, &m_Attack, item.get()};
    asActionSlot* slots[] = {&slot};
    m_Attack.m_BaseScore = 1000;
    {
        apShowActionPlanner a(&m_A, 0);
        a.SetEncounterList(&list);
        a.CollectCandidates(slots, 1);
        a.Update(0.1f);
        ASSERT_EQ(a.GetCurrentIndex(), 0);
        list.Insert(item.get(), &a);
        port::srand(1);
        list.Resolve();
        ASSERT_FALSE(item->IsFree());
    }
    EXPECT_TRUE(list.GetEntries().empty());
    EXPECT_TRUE(item->GetBookings().empty());
    EXPECT_TRUE(item->IsFree());
    EXPECT_TRUE(t.IsFree());

    apShowActionPlanner b(&m_B, 0);
    b.SetEncounterList(&list);
    b.CollectCandidates(slots, 1);
    b.Update(0.1f);
    ASSERT_EQ(b.GetCurrentIndex(), 0);
    list.Insert(item.get(), &b);
    // The target goes first; its attraction then drops the candidates on it.
    const asItemBehavior* gone = item.get();
    item.reset();
    EXPECT_TRUE(list.GetEntries().empty());
    EXPECT_EQ(b.GetCurrentIndex(), -1);
    b.RemoveItem(gone);
    EXPECT_TRUE(b.GetCandidates().empty());
    EXPECT_TRUE(b.IsFree());
}
