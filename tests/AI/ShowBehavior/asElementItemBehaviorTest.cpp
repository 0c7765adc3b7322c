#include <gtest/gtest.h>

#include <memory>

#include "AI/Src/ParkBehavior/apFenceActionPlanner.h"
#include "AI/Src/ShowBehavior/asElementItemBehavior.h"
#include "AI/Src/ShowBehavior/asItemElement.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "tests/AI/ParkBehavior/apPlannerFakes.h"

namespace {

class FakeElement : public asItemElement {
public:
    void GetRect(std::int32_t& x0, std::int32_t& y0, std::int32_t& x1, std::int32_t& y1) const override
    {
        x0 = 20;
        y0 = 10;
        x1 = 25; // centre (22, 12)
        y1 = 14;
    }
    std::int32_t GetId() const override { return 77; }
    void GetPerceptionRanges(std::int32_t& r1, std::int32_t& r2) const override { r1 = r2 = 100000; }
    std::int32_t GetFoodType() const override { return 3; }
    std::int32_t GetFoodQuantity() const override { return m_Food; }
    std::int32_t TakeFood(std::int32_t amount) override
    {
        const std::int32_t got = amount < m_Food ? amount : m_Food;
        m_Food -= got;
        return got;
    }
    bool AcceptHit(std::int32_t strength) override
    {
        m_Hits.push_back(strength);
        return strength > 3;
    }
    std::int32_t m_Food = 10;
    std::vector<std::int32_t> m_Hits;
};

class Events : public asItemEventSink {
public:
    void Post(std::int32_t kind, apPlannerDinosaur*, asItemBehavior*) override { m_Kinds.push_back(kind); }
    std::vector<std::int32_t> m_Kinds;
};

class asElementItemTest : public testing::Test {
protected:
    void SetUp() override
    {
        saIDProvider::Create();
        m_Design.m_BaseScore = 1000;
        m_Design.m_TimeLimit = 30.0f;
        m_Design.m_Reach = 2.0f;
        m_Design.m_OutcomeCount = 2;
        m_Design.m_Outcomes[0].m_Threshold = 10;
        m_Design.m_Outcomes[0].m_Codes[0] = 40;
        m_Design.m_Outcomes[0].m_Codes[1] = asACTION_EAT;
        m_Design.m_Outcomes[0].m_CodeCount = 2;
        m_Design.m_Outcomes[0].m_Effects[0] = {5, 10.0f, 4};
        m_Design.m_Outcomes[0].m_Effects[1] = {9, 10.0f, 23};
        m_Design.m_Outcomes[0].m_EffectCount = 2;
        m_Design.m_Outcomes[0].m_DisplayRecord = 6;
        m_Design.m_Outcomes[1].m_Threshold = 1000;
        m_Item = std::make_unique<asElementItemBehavior>(&m_Element, &m_Attraction, &m_Events);
        m_Slot = {1, &m_Design, m_Item.get()};
        m_Dino.m_Values[29] = 4; // food taken per bite
        m_Planner = std::make_unique<apFenceActionPlanner>(&m_Dino, 0);
        m_Planner->SetAttraction(&m_Attraction);
        asActionSlot* slots[] = {&m_Slot};
        m_Planner->CollectCandidates(slots, 1);
    }
    // The dinosaur on the item's approach cell, its planner and the item
    // then updated once.
    void ArriveAndUpdate()
    {
        m_Dino.m_X = 20;
        m_Dino.m_Y = 12;
        m_Planner->Update(0.1f);
        m_Item->Update(0.1f);
    }
    void TearDown() override
    {
        m_Planner.reset();
        m_Item.reset();
        saIDProvider::Destroy();
    }

    apfake::Dinosaur m_Dino;
    apfake::Attraction m_Attraction;
    FakeElement m_Element;
    Events m_Events;
    apActionDesign m_Design;
    std::unique_ptr<asElementItemBehavior> m_Item;
    asActionSlot m_Slot;
    std::unique_ptr<apFenceActionPlanner> m_Planner;
};

} // namespace

// Booked, the dinosaur walks to the approach cell, performs the outcome's
// orders at the element and receives its effects; then everything is free.
TEST_F(asElementItemTest, BookedDinosaurWalksPerformsAndReceivesOutcome)
{
    m_Planner->Update(0.1f);
    ASSERT_EQ(m_Planner->GetCurrentIndex(), 0);
    EXPECT_EQ(m_Dino.m_ItemId, 77);
    EXPECT_EQ(m_Dino.m_ItemClass, 2);

    m_Item->Update(0.1f);
    ASSERT_EQ(m_Item->GetBookings().size(), 1u);
    EXPECT_EQ(m_Item->GetBookings()[0].m_Phase, asPHASE_WALKING);
    EXPECT_EQ(m_Dino.m_Orders.back(), (apfake::Dinosaur::Order{asACTION_WALK, 20, 12, 1}));
    // Squared reach bounds 0.8 and 1.2 times the reach of 2.
    EXPECT_FLOAT_EQ(m_Item->GetBookings()[0].m_MinDistance, 2.56f);
    EXPECT_FLOAT_EQ(m_Item->GetBookings()[0].m_MaxDistance, 5.76f);

    // Arrived: the action starts (roll 0 picks the first outcome).
    m_Dino.m_X = 20;
    m_Dino.m_Y = 12;
    m_Item->Update(0.1f);
    EXPECT_EQ(m_Item->GetBookings()[0].m_Phase, asPHASE_PERFORMING);
    EXPECT_FALSE(m_Item->IsFree());
    EXPECT_FALSE(m_Planner->IsFree());
    EXPECT_EQ(m_Dino.m_Orders.back(), (apfake::Dinosaur::Order{40, 22, 12, 2}));
    EXPECT_EQ(m_Dino.m_Queued.back(), (apfake::Dinosaur::Order{asACTION_EAT, 22, 12, 2}));
    // The planner does not choose while busy.
    m_Planner->Update(0.1f);
    EXPECT_EQ(m_Planner->GetCurrentIndex(), 0);

    m_Dino.m_Idle = true;
    m_Item->Update(0.1f);
    // Eating takes 4 from the element into the food reserve; the reserve
    // effect of the entry is then skipped.
    EXPECT_EQ(m_Element.m_Food, 6);
    EXPECT_EQ(m_Dino.m_Effects, (std::vector<apfake::Dinosaur::Effect>{{23, 4}, {4, 5}}));
    EXPECT_EQ(m_Dino.m_Display, 6);
    EXPECT_TRUE(m_Item->GetBookings().empty());
    EXPECT_TRUE(m_Item->IsFree());
    EXPECT_TRUE(m_Planner->IsFree());
    EXPECT_EQ(m_Planner->GetCurrentIndex(), -1);
    EXPECT_EQ(m_Dino.m_ItemId, -1);
    EXPECT_FALSE(m_Dino.m_Locked);
}

// An outcome without orders finishes within the update that starts it; a
// dinosaur on the approach cell of a busy item waits without moving.
TEST_F(asElementItemTest, InstantActionAndWaitingForBusyItem)
{
    m_Design.m_Outcomes[0].m_CodeCount = 0;
    m_Design.m_TriggerType = 2;
    ArriveAndUpdate();
    EXPECT_TRUE(m_Item->GetBookings().empty());
    EXPECT_TRUE(m_Item->IsFree());
    EXPECT_EQ(m_Dino.m_Effects.size(), 2u);
    EXPECT_TRUE(m_Dino.m_Orders.empty());
    EXPECT_EQ(m_Events.m_Kinds, (std::vector<std::int32_t>{2}));

    // A second dinosaur books while the first performs.
    m_Design.m_Outcomes[0].m_CodeCount = 1;
    m_Planner->Update(0.1f);
    m_Item->Update(0.1f);
    ASSERT_FALSE(m_Item->IsFree());
    apfake::Dinosaur other;
    other.m_X = 20;
    other.m_Y = 12;
    apFenceActionPlanner second(&other, 0);
    asActionSlot* slots[] = {&m_Slot};
    second.CollectCandidates(slots, 1);
    second.Update(0.1f);
    m_Item->Update(0.1f);
    ASSERT_EQ(m_Item->GetBookings().size(), 2u);
    EXPECT_EQ(m_Item->GetBookings()[1].m_Phase, asPHASE_WAITING);
    EXPECT_TRUE(other.m_Orders.empty());
    // The first finishes; the waiting one starts next.
    m_Dino.m_Idle = true;
    m_Item->Update(0.1f);
    m_Item->Update(0.1f);
    ASSERT_EQ(m_Item->GetBookings().size(), 1u);
    EXPECT_EQ(m_Item->GetBookings()[0].m_Phase, asPHASE_PERFORMING);
    second.Release();
    EXPECT_TRUE(m_Item->GetBookings().empty());
    EXPECT_TRUE(m_Item->IsFree());
}

// A walk to the item that gains less than a quarter cell in ten seconds
// (other dinosaurs stand in its way): within a quarter beyond the booking's
// farthest distance the dinosaur takes its turn from where it stands, and
// farther off it gives the booking up, so that its planner chooses again; a
// show's contestant keeps at its task. The item's point is (22, 12), the
// farthest distance 2.4 cells.
TEST_F(asElementItemTest, AWalkThatMakesNoHeadwayStartsNearTheItemOrGivesUpFartherOff)
{
    struct Case {
        const char* what;
        std::int32_t x, y;
        bool show;
        bool booked; // the booking is kept
        asBookingPhase phase;
    };
    const Case cases[] = {
        {"near, free item: starts", 20, 14, false, true, asPHASE_PERFORMING},
        {"far off: gives up", 18, 12, false, false, asPHASE_WALKING},
        {"near, in a show: walks on", 20, 14, true, true, asPHASE_WALKING},
        {"far off, in a show: walks on", 18, 12, true, true, asPHASE_WALKING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        apfake::Dinosaur dino;
        dino.m_Values[29] = 4;
        apfake::Attraction attraction;
        attraction.m_Show = c.show;
        asElementItemBehavior item(&m_Element, &attraction, &m_Events);
        asActionSlot slot{1, &m_Design, &item};
        apFenceActionPlanner planner(&dino, 0);
        planner.SetAttraction(&attraction);
        asActionSlot* slots[] = {&slot};
        planner.CollectCandidates(slots, 1);
        planner.Update(0.1f);
        item.Update(0.1f);
        ASSERT_EQ(item.GetBookings().size(), 1u);
        ASSERT_EQ(item.GetBookings()[0].m_Phase, asPHASE_WALKING);
        // Held where it got to, still walking.
        dino.m_X = c.x;
        dino.m_Y = c.y;
        for (int second = 0; second < 10; ++second)
            item.Update(1.0f);
        ASSERT_EQ(item.GetBookings().size(), 1u);
        EXPECT_EQ(item.GetBookings()[0].m_Phase, asPHASE_WALKING) << "before ten seconds";
        item.Update(1.0f);
        ASSERT_EQ(item.GetBookings().size(), c.booked ? 1u : 0u);
        if (c.booked)
            EXPECT_EQ(item.GetBookings()[0].m_Phase, c.phase);
        else
            EXPECT_EQ(dino.m_Orders.back().action, asACTION_STOP);
        planner.Release();
    }
}

// Held up near a busy item, a dinosaur stops and waits for its turn, and
// starts when the item is free.
TEST_F(asElementItemTest, AWalkThatMakesNoHeadwayNearABusyItemStopsAndWaits)
{
    ArriveAndUpdate();
    ASSERT_EQ(m_Item->GetBookings()[0].m_Phase, asPHASE_PERFORMING);
    apfake::Dinosaur other;
    other.m_Values[29] = 4;
    apFenceActionPlanner second(&other, 0);
    second.SetAttraction(&m_Attraction);
    asActionSlot* slots[] = {&m_Slot};
    second.CollectCandidates(slots, 1);
    second.Update(0.1f);
    m_Item->Update(0.1f);
    ASSERT_EQ(m_Item->GetBookings().size(), 2u);
    ASSERT_EQ(m_Item->GetBookings()[1].m_Phase, asPHASE_WALKING);
    other.m_X = 20;
    other.m_Y = 14;
    for (int s = 0; s < 11; ++s)
        m_Item->Update(1.0f);
    ASSERT_EQ(m_Item->GetBookings().size(), 2u);
    EXPECT_EQ(m_Item->GetBookings()[1].m_Phase, asPHASE_WAITING);
    EXPECT_EQ(other.m_Orders.back().action, asACTION_STOP);
    // The first finishes; the waiting one starts where it stands.
    m_Dino.m_Idle = true;
    m_Item->Update(0.1f);
    m_Item->Update(0.1f);
    ASSERT_EQ(m_Item->GetBookings().size(), 1u);
    EXPECT_EQ(m_Item->GetBookings()[0].m_Phase, asPHASE_PERFORMING);
    second.Release();
}

// An unreachable item penalises the choice and stops the dinosaur.
TEST_F(asElementItemTest, UnreachableItemPenalisesAndStops)
{
    m_Design.m_PenaltyPercent = 50;
    m_Design.m_PenaltyDuration = 10.0f;
    m_Dino.m_Unreachable = true;
    m_Planner->Update(0.1f);
    m_Item->Update(0.1f);
    EXPECT_TRUE(m_Item->GetBookings().empty());
    EXPECT_EQ(m_Planner->GetCurrentIndex(), -1);
    EXPECT_EQ(m_Planner->GetCandidates()[0].m_PenaltyFactor, 50);
    EXPECT_EQ(m_Dino.m_Orders.back().action, asACTION_STOP);
}

// A dinosaur that keeps choosing an item it cannot reach is told so once,
// not in every frame, and again only after it has reached the item since.
TEST_F(asElementItemTest, UnreachableItemIsReportedOnceUntilReached)
{
    krTestReportCapture capture({krERR_FAILED});
    m_Dino.m_Unreachable = true;
    for (int frame = 0; frame < 5; ++frame) {
        m_Planner->Update(0.1f);
        m_Item->Update(0.1f);
    }
    EXPECT_EQ(capture.Count(krERR_FAILED), 1u);

    m_Dino.m_Unreachable = false;
    m_Planner->Update(0.1f);
    m_Item->Update(0.1f);
    ASSERT_FALSE(m_Item->GetBookings().empty()) << "the reachable item is booked";
    m_Planner->Release();
    m_Dino.m_Unreachable = true;
    for (int frame = 0; frame < 3; ++frame) {
        m_Planner->Update(0.1f);
        m_Item->Update(0.1f);
    }
    EXPECT_EQ(capture.Count(krERR_FAILED), 2u);
}

// An attack on an element: the attack index and the strength come from the
// game's generator, and the element decides whether the hit counts.
TEST_F(asElementItemTest, AttackResolvesBySeededRolls)
{
    m_Design.m_ItemKind = apITEM_ATTACK;
    m_Design.m_Outcomes[0].m_Codes[1] = 41; // no eating
    const std::int32_t weights[5] = {0, 3, 0, 6, 1};
    for (std::int32_t i = 0; i < 5; ++i)
        m_Dino.m_Values[29 + i] = weights[i];
    m_Dino.m_Values[34] = 10;
    m_Dino.m_X = 20;
    m_Dino.m_Y = 12;
    for (std::uint32_t seed : {1u, 7u, 12345u}) {
        SCOPED_TRACE(seed);
        apfake::Lcg lcg{seed};
        const std::int32_t r = lcg.Next() % 10 + 1;
        std::int32_t index = 0, sum = 0;
        while (index < 4 && (sum += weights[index]) < r)
            ++index;
        const std::int32_t strength = lcg.Next() % weights[index];
        port::srand(seed);
        m_Planner->Update(0.1f);
        m_Item->Update(0.1f);
        ASSERT_FALSE(m_Dino.m_Orders.empty());
        EXPECT_EQ(m_Dino.m_Orders.back().action, 11 + index);
        EXPECT_EQ(m_Item->GetResult(), strength);
        m_Dino.m_Idle = true;
        m_Item->Update(0.1f);
        ASSERT_FALSE(m_Element.m_Hits.empty());
        EXPECT_EQ(m_Element.m_Hits.back(), strength);
        // The element took the hit (strength > 3): outcome 1, else 0.
        EXPECT_EQ(m_Dino.m_Display, strength > 3 ? 0 : 6);
        m_Dino.m_Display = -1;
    }
    // No weights: index 0 and strength 0.
    const std::int32_t none[5] = {};
    EXPECT_EQ(asDrawAttackIndex(none, 0), 0);
}

// Removing the item or the dinosaur mid-action leaves no booking behind.
TEST_F(asElementItemTest, RemovalMidActionLeavesNoBooking)
{
    ArriveAndUpdate();
    ASSERT_EQ(m_Item->GetBookings()[0].m_Phase, asPHASE_PERFORMING);
    // The dinosaur goes: its planner gives the booking up and the item is
    // free again.
    m_Planner.reset();
    EXPECT_TRUE(m_Item->GetBookings().empty());
    EXPECT_TRUE(m_Item->IsFree());

    // The item goes while booked: the planner forgets it.
    m_Planner = std::make_unique<apFenceActionPlanner>(&m_Dino, 0);
    asActionSlot* slots[] = {&m_Slot};
    m_Planner->CollectCandidates(slots, 1);
    m_Planner->Update(0.1f);
    m_Item->Update(0.1f);
    ASSERT_EQ(m_Planner->GetCurrentIndex(), 0);
    m_Planner->RemoveItem(m_Item.get());
    m_Item.reset();
    EXPECT_EQ(m_Planner->GetCurrentIndex(), -1);
    EXPECT_TRUE(m_Planner->GetCandidates().empty());
    EXPECT_TRUE(m_Planner->IsFree());
    m_Planner->Update(0.1f);
}

TEST_F(asElementItemTest, SavedItem)
{
    krTestMemoryStream s;
    ArriveAndUpdate();
    ASSERT_TRUE(m_Item->Save(s));
    asElementItemBehavior loaded(&m_Element, nullptr, nullptr);
    s.Rewind();
    EXPECT_TRUE(loaded.Load(s, 41)); // nothing before 42
    EXPECT_TRUE(loaded.IsFree());
    EXPECT_TRUE(loaded.Load(s, 42));
    EXPECT_FALSE(loaded.IsFree());
    EXPECT_EQ(loaded.GetResult(), 0);
    krTestMemoryStream cut;
    cut.PutBytes("\x01", 1);
    cut.Rewind();
    EXPECT_FALSE(loaded.Load(cut, 44));
    loaded.ResetBookings();
}
