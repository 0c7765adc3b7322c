/*
 * Tests how an action planner picks what a dinosaur does next: it collects candidates from slots,
 * scores them, books the best one's item and later switches, penalises, gives up or saves that
 * choice. The fixture owns designs, items, slots and planners. A slot points to a design and an
 * item, so a test can change either after collection and see the effect at the next Update. Calls
 * run in a fixed order: build the slots, Collect, then Update, and only then read candidates,
 * current index and bookings. The dinosaur, attraction and encounter list are fakes whose fields
 * the tests set directly.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <limits>
#include <memory>

#include "AI/Src/ParkBehavior/apFenceActionPlanner.h"
#include "AI/Src/ParkBehavior/apShowActionPlanner.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "apPlannerFakes.h"

namespace {

// Score that marks a candidate as ineligible. An eligible score has to stay above it, which is why
// the huge modifier case saturates one higher.
constexpr std::int32_t kIneligible = std::numeric_limits<std::int32_t>::min();

// The shared world of the tests. It hands out references to objects it keeps, so a test can wire
// them together and never frees anything itself.
class apActionPlannerTest : public testing::Test {
protected:
    void SetUp() override { saIDProvider::Create(); }
    void TearDown() override
    {
        // Planners go first, while the ID provider still exists. Left to the fixture's destructor,
        // they would be destroyed after TearDown, when the provider is already gone.
        m_Planners.clear();
        saIDProvider::Destroy();
    }

    // The time limit of 10 seconds is far above the usual 0.1 second step, so an action runs out
    // of time only in a test that shortens it.
    apActionDesign& Design(std::int32_t baseScore = 100)
    {
        apActionDesign& d = m_Designs.emplace_back();
        d.m_BaseScore = baseScore;
        d.m_TimeLimit = 10.0f;
        return d;
    }
    apfake::Item& Item(std::int32_t x = 0, std::int32_t y = 0) { return m_Items.emplace_back(x, y); }
    // The leading 1 enables the slot. Only addresses of the design and the item are stored, so
    // both must outlive the slot's use.
    asActionSlot& Slot(apActionDesign& design, apfake::Item& item)
    {
        return m_Slots.emplace_back(asActionSlot{1, &design, &item});
    }
    // Builds a planner of either kind and keeps it in m_Planners. The reference is taken before
    // the move, which empties p but leaves the planner at the same address.
    template <class P>
    P& Planner(apfake::Dinosaur& dino)
    {
        auto p = std::make_unique<P>(&dino, 0);
        P& ref = *p;
        ref.SetAttraction(&m_Attraction);
        ref.SetEncounterList(&m_Encounters);
        m_Planners.push_back(std::move(p));
        return ref;
    }
    // Passes the slots in the order they were made. A candidate's index therefore equals its
    // slot's position, provided no earlier slot was left out. Slots made afterwards are unknown to
    // the planner until AddCandidate.
    void Collect(apActionPlanner& planner)
    {
        std::vector<asActionSlot*> slots;
        for (asActionSlot& s : m_Slots)
            slots.push_back(&s);
        planner.CollectCandidates(slots.data(), slots.size());
    }

    apfake::Dinosaur m_Dino;
    apfake::Attraction m_Attraction;
    apfake::Encounters m_Encounters;
    // Deques, because emplace_back leaves references to existing elements valid. A growing vector
    // would move the elements while slots and tests still point at them.
    std::deque<apActionDesign> m_Designs;
    std::deque<apfake::Item> m_Items;
    std::deque<asActionSlot> m_Slots;
    std::vector<std::unique_ptr<apActionPlanner>> m_Planners;
};

} // namespace

// The score of one candidate from the dinosaur's needs, the distance, the
// crowding and the design. The dinosaur stands at (0, 0) with every need at
// 50 (weights food 15, rest 10, violence 15, security 20).
TEST_F(apActionPlannerTest, ScoreArithmetic)
{
    // One change to the neutral setup and the exact score expected after a single plan. The show
    // flag selects the planner class, since the two scale the sum by different percents.
    struct Case {
        const char* name;
        bool show;
        std::function<void(apActionDesign&, apfake::Dinosaur&, apfake::Item&, apfake::Attraction&)> setup;
        std::int32_t score;
    };
    // Appends a modifier and raises the count with it. The second number is the index into the
    // dinosaur's needs, 0 being food.
    auto modifier = [](apActionDesign& d, std::int32_t value, std::int32_t need) {
        d.m_Modifiers[d.m_ModifierCount++] = {value, need};
    };
    const std::vector<Case> cases = {
        {"base score only", false, [](auto&, auto&, auto&, auto&) {}, 100},
        {"food modifier", false,
         [&](auto& d, auto&, auto&, auto&) {
             // With no base score the result is the modifier's part alone: 50 + 30 stays below 99,
             // so the full 30 points count, 30 x 15 = 450.
             d.m_BaseScore = 0;
             modifier(d, 30, 0);
         },
         450},
        // 70 + 50 > 99: the value is cut to 49.
        {"modifier capped at 99", false,
         [&](auto& d, auto&, auto&, auto&) {
             // The 49 points that remain give 49 x 15 = 735.
             d.m_BaseScore = 0;
             modifier(d, 70, 0);
         },
         735},
        {"hungry dinosaur weighs 300", false,
         [&](auto& d, auto& dino, auto&, auto&) {
             // A need as low as 20 raises the weight of food from 15 to 300, so the same 30 points
             // are worth 30 x 300 = 9000.
             d.m_BaseScore = 0;
             dino.m_Needs[0] = 20;
             modifier(d, 30, 0);
         },
         9000},
        // Squared distance 100 / -50 = -2 security points.
        {"distance", false, [](auto&, auto&, auto& item, auto&) { item.m_X = 10; }, 100 - 40},
        // -25 / 10 = -2 violence points (truncated toward zero).
        {"crowded item out of reach", false,
         [](auto&, auto& dino, auto& item, auto&) {
             // At 7 the squared distance is 49, and 49 / -50 truncates to 0. Distance costs
             // nothing here, and the loss of 2 x 15 = 30 comes from crowding alone.
             item.m_X = 7;
             dino.m_SectorCount = 25;
             dino.m_OwnOthers = 15;
         },
         100 - 30},
        {"crowded item within reach", false,
         [](auto&, auto& dino, auto& item, auto&) {
             // Same counts as in the case before, only nearer. Within reach the crowding drops
             // from two violence points to one, 1 x 15 = 15.
             item.m_X = 1;
             dino.m_SectorCount = 25;
             dino.m_OwnOthers = 15;
         },
         100 - 15},
        // The dinosaur stands in the item's sector: its own 20 of the 25
        // are no crowding, -5 / 10 truncates to nothing.
        {"own danger in the item's sector out of reach", false,
         [](auto&, auto& dino, auto& item, auto&) {
             item.m_X = 7;
             dino.m_SectorCount = 25;
             dino.m_OwnShareThere = 20;
         },
         100},
        {"no reference point: no crowding", false,
         [](auto&, auto& dino, auto& item, auto&) {
             item.m_HasPoint = false;
             dino.m_SectorCount = 90;
         },
         100},
        {"fence percent", false, [](auto& d, auto&, auto&, auto&) { d.m_FencePercent = 50; }, 50},
        {"negative sum not scaled by fence percent", false,
         [](auto& d, auto&, auto&, auto&) {
             // Scaling by 50 % would turn -100 into -50 and so reward a bad candidate. The percent
             // is applied to positive sums only.
             d.m_BaseScore = -100;
             d.m_FencePercent = 50;
         },
         -100},
        {"show type percent", true,
         [](auto& d, auto&, auto&, auto& a) {
             // The attraction's type picks entry 2 of the table: 100 x 250 % = 250. The fence
             // percent of 10 is set to show that a show planner ignores it.
             a.m_Show = true;
             a.m_Type = 2;
             d.m_ShowTypeCount = 3;
             d.m_ShowPercent[2] = 250;
             d.m_FencePercent = 10;
         },
         250},
        {"show type outside the table", true,
         [](auto& d, auto&, auto&, auto& a) {
             // Type 40 lies beyond the 3 entries in use, so the table is not read and the sum
             // stays unscaled.
             a.m_Show = true;
             a.m_Type = 40;
             d.m_ShowTypeCount = 3;
         },
         100},
        // Data that would overflow 32 bits saturates instead, just above the
        // mark of an ineligible candidate.
        {"huge modifier", false,
         [&](auto& d, auto& dino, auto&, auto&) {
             // The needs' part stops at kIneligible + 1 and the base score of 100 is added
             // afterwards, hence the expected sum.
             dino.m_Needs[1] = 10;
             modifier(d, std::numeric_limits<std::int32_t>::min(), 1);
         },
         kIneligible + 1 + 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apfake::Dinosaur dino;
        apfake::Attraction attraction;
        apActionDesign design;
        design.m_BaseScore = 100;
        apfake::Item item(0, 0);
        // The setup has to run before the candidates are collected and scored, so that the plan
        // sees the changed values.
        c.setup(design, dino, item, attraction);
        asActionSlot slot{1, &design, &item};
        asActionSlot* slots[] = {&slot};
        // Declared after the objects it points to, so it is destroyed before them.
        std::unique_ptr<apActionPlanner> planner;
        if (c.show)
            planner = std::make_unique<apShowActionPlanner>(&dino, 0);
        else
            planner = std::make_unique<apFenceActionPlanner>(&dino, 0);
        planner->SetAttraction(&attraction);
        planner->CollectCandidates(slots, 1);
        planner->Update(0.1f);
        // Must stop the test on failure, because the next line reads element 0.
        ASSERT_EQ(planner->GetCandidates().size(), 1u);
        EXPECT_EQ(planner->GetCandidates()[0].m_Score, c.score);
    }
}

// What makes a candidate ineligible (its score is then the lowest value).
TEST_F(apActionPlannerTest, Eligibility)
{
    // Like the case of the score test, but the setup also receives the slot, which can itself be
    // the reason for a refusal.
    struct Case {
        const char* name;
        std::function<void(apActionDesign&, apfake::Dinosaur&, apfake::Item&, asActionSlot&, apfake::Attraction&)>
            setup;
        bool eligible;
    };
    const std::vector<Case> cases = {
        {"plain", [](auto&, auto&, auto&, auto&, auto&) {}, true},
        {"slot disabled", [](auto&, auto&, auto&, auto& s, auto&) { s.m_Enabled = 0; }, false},
        {"element refuses access", [](auto&, auto&, auto& i, auto&, auto&) { i.m_Admits = false; }, false},
        // Squared distance 400, scaled by 50 % to 200: within a range of 200.
        {"within one range after scaling",
         [](auto&, auto& dino, auto& i, auto&, auto&) {
             // The scaled 200 is beyond the first range of 10 but equal to the second. One range
             // is enough, and its limit is inclusive.
             i.m_X = 20;
             i.m_Range1 = 10;
             i.m_Range2 = 200;
             dino.m_DistanceFactor = 50;
         },
         true},
        {"beyond both ranges",
         [](auto&, auto&, auto& i, auto&, auto&) {
             // Unscaled, the squared distance is 400, just one more than the larger range of 399.
             i.m_X = 20;
             i.m_Range1 = 399;
             i.m_Range2 = 10;
         },
         false},
        {"requirement at most met",
         [](auto& d, auto& dino, auto&, auto&, auto&) {
             // A requirement holds a limit, an attribute index and a comparison, 0 for at most and
             // 1 for at least. Attribute 2 equals the limit of 5, which still passes.
             d.m_Requirements[d.m_RequirementCount++] = {5, 2, 0};
             dino.m_Attributes[2] = 5;
         },
         true},
        {"requirement at most failed",
         [](auto& d, auto& dino, auto&, auto&, auto&) {
             d.m_Requirements[d.m_RequirementCount++] = {5, 2, 0};
             dino.m_Attributes[2] = 6;
         },
         false},
        {"requirement at least failed",
         [](auto& d, auto& dino, auto&, auto&, auto&) {
             // The same limit read the other way: 4 is below the 5 needed.
             d.m_Requirements[d.m_RequirementCount++] = {5, 2, 1};
             dino.m_Attributes[2] = 4;
         },
         false},
        {"feeding with food of its diet",
         [](auto& d, auto& dino, auto& i, auto&, auto&) {
             // Feeding needs two things at once, food left in the item and a food type equal to
             // the diet. The next two cases each take one of them away.
             d.m_Feeding = 1;
             i.m_Food = 3;
             i.m_FoodType = 2;
             dino.m_Diet = 2;
         },
         true},
        {"feeding on an empty item",
         [](auto& d, auto& dino, auto& i, auto&, auto&) {
             d.m_Feeding = 1;
             i.m_FoodType = 2;
             dino.m_Diet = 2;
         },
         false},
        {"feeding outside its diet",
         [](auto& d, auto& dino, auto& i, auto&, auto&) {
             d.m_Feeding = 1;
             i.m_Food = 3;
             i.m_FoodType = 1;
             dino.m_Diet = 2;
         },
         false},
        {"victory in a fence", [](auto& d, auto&, auto&, auto&, auto&) { d.m_ItemKind = apITEM_VICTORY; }, false},
        {"victory in a running show",
         [](auto& d, auto&, auto&, auto&, auto& a) {
             // A running show is not enough for a victory action; the attraction must also be in
             // its victory run.
             d.m_ItemKind = apITEM_VICTORY;
             a.m_Show = true;
         },
         false},
        {"victory in the victory run",
         [](auto& d, auto&, auto&, auto&, auto& a) {
             d.m_ItemKind = apITEM_VICTORY;
             a.m_Show = true;
             a.m_VictoryRun = true;
         },
         true},
        {"reactive waits for an obstacle",
         [](auto& d, auto&, auto&, auto&, auto&) { d.m_TriggerType = apTRIGGER_REACTIVE; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apfake::Dinosaur dino;
        apfake::Attraction attraction;
        apActionDesign design;
        // At 20 apart the distance can cost 400 / 50 x 20 = 160 points, more than a base of 100
        // covers. With 1000 an eligible candidate stays above 0 and is also chosen.
        design.m_BaseScore = 1000;
        apfake::Item item(0, 0);
        asActionSlot slot{1, &design, &item};
        // Runs after the slot is built, since one case disables the slot.
        c.setup(design, dino, item, slot, attraction);
        asActionSlot* slots[] = {&slot};
        // A show planner serves all cases. The fence case differs only in that the attraction's
        // show flag is left unset.
        apShowActionPlanner planner(&dino, 0);
        planner.SetAttraction(&attraction);
        planner.CollectCandidates(slots, 1);
        planner.Update(0.1f);
        // Eligibility must agree in three places: the flag, the score and the choice, where -1
        // means nothing was chosen.
        EXPECT_EQ(planner.GetCandidates()[0].m_Eligible, c.eligible ? 1 : 0);
        EXPECT_EQ(planner.GetCandidates()[0].m_Score == kIneligible, !c.eligible);
        EXPECT_EQ(planner.GetCurrentIndex(), c.eligible ? 0 : -1);
    }
}

// The best candidate is booked; ties go to the first; a dead or resting
// dinosaur, or one busy with an action, books nothing.
TEST_F(apActionPlannerTest, ChoiceBooksBestAndRespectsState)
{
    // The indices follow the slots: a is 0, b is 1 and c is 2. b and c tie at 80, so 1 is
    // expected.
    apfake::Item& a = Item();
    apfake::Item& b = Item();
    apfake::Item& c = Item();
    Slot(Design(50), a);
    Slot(Design(80), b);
    Slot(Design(80), c);
    struct Case {
        const char* name;
        std::function<void(apfake::Dinosaur&, apActionPlanner&)> setup;
        std::int32_t chosen;
    };
    const std::vector<Case> cases = {
        {"first of the best", [](auto&, auto&) {}, 1},
        {"dead", [](auto& d, auto&) { d.m_Health = 0; }, -1},
        {"resting", [](auto& d, auto&) { d.m_Resting = true; }, -1},
        {"busy", [](auto&, auto& p) { p.SetBusy(); }, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        apfake::Dinosaur dino;
        apFenceActionPlanner& planner = Planner<apFenceActionPlanner>(dino);
        Collect(planner);
        // The state changes after collection and just before the plan, so the planner has to check
        // it during Update.
        k.setup(dino, planner);
        planner.Update(0.1f);
        EXPECT_EQ(planner.GetCurrentIndex(), k.chosen);
        EXPECT_EQ(b.m_Booked.size(), k.chosen == 1 ? 1u : 0u);
        // The items are shared by all cases. Without this release, b would carry a booking into
        // the next case and the count there would be wrong.
        planner.Release();
        EXPECT_TRUE(b.m_Booked.empty());
    }
    // The same values give the same choice: no random draw.
    apfake::Dinosaur dino;
    apFenceActionPlanner& p1 = Planner<apFenceActionPlanner>(dino);
    apFenceActionPlanner& p2 = Planner<apFenceActionPlanner>(dino);
    Collect(p1);
    Collect(p2);
    // p1 has booked its item by the time p2 plans. Equal indices thus also require that this
    // booking does not turn p2 away.
    p1.Update(0.1f);
    p2.Update(0.1f);
    EXPECT_EQ(p1.GetCurrentIndex(), p2.GetCurrentIndex());
}

// A better candidate takes over the booking; when nothing scores above 0
// the booking is given up and the dinosaur stops.
TEST_F(apActionPlannerTest, SwitchingAndGivingUp)
{
    apfake::Item& a = Item();
    apfake::Item& b = Item();
    // Below 0, so b cannot be chosen yet and the first plan must take a.
    apActionDesign& da = Design(50);
    apActionDesign& db = Design(-10);
    Slot(da, a);
    Slot(db, b);
    apFenceActionPlanner& planner = Planner<apFenceActionPlanner>(m_Dino);
    Collect(planner);
    // Entered by hand, so that the switch has an encounter to leave.
    m_Encounters.m_Entries.push_back(&planner);
    planner.Update(0.1f);
    ASSERT_EQ(planner.GetCurrentIndex(), 0);

    // The design is changed in place. The planner has to score it afresh at each plan, not keep
    // the value from collection.
    db.m_BaseScore = 60;
    planner.Update(0.1f);
    EXPECT_EQ(planner.GetCurrentIndex(), 1);
    EXPECT_TRUE(a.m_Booked.empty());
    EXPECT_EQ(b.m_Booked.size(), 1u);
    // Switching leaves the encounter and frees the action lock.
    EXPECT_TRUE(m_Encounters.m_Entries.empty());
    EXPECT_FALSE(m_Dino.m_Locked);

    // b is left at exactly 0, which does not qualify: a candidate has to score above 0.
    da.m_BaseScore = -5;
    db.m_BaseScore = 0;
    planner.Update(0.1f);
    EXPECT_EQ(planner.GetCurrentIndex(), -1);
    EXPECT_TRUE(b.m_Booked.empty());
    // One stop over the whole test, so neither the first choice nor the switch to b counted as
    // one.
    EXPECT_EQ(m_Dino.m_Stops, 1);
}

// An element in the way opens the reactive actions of that element, which
// are then chosen in a second pass.
TEST_F(apActionPlannerTest, BlockingElementOpensReactiveActions)
{
    // The target scores 500 less 160 for distance, 340; the gate scores 600 less 40, 560. The
    // other item would reach 860 and win if its action were opened too.
    apfake::Item& target = Item(20, 0);
    target.m_Element = 3;
    apfake::Item& gate = Item(10, 0);
    gate.m_Element = 7;
    apfake::Item& other = Item(10, 0);
    other.m_Element = 8;
    Slot(Design(500), target);
    apActionDesign& open = Design(600);
    open.m_TriggerType = apTRIGGER_REACTIVE;
    Slot(open, gate);
    apActionDesign& elsewhere = Design(900);
    elsewhere.m_TriggerType = apTRIGGER_REACTIVE;
    Slot(elsewhere, other);
    // The fake names element 7 as the obstacle, which matches the gate and not the other item.
    m_Dino.m_Blocking = 7;
    apFenceActionPlanner& planner = Planner<apFenceActionPlanner>(m_Dino);
    Collect(planner);
    planner.Update(0.1f);
    EXPECT_EQ(planner.GetCurrentIndex(), 1);
    EXPECT_EQ(gate.m_Booked.size(), 1u);
    // Still ineligible after the second pass, because its element 8 is not the one in the way.
    EXPECT_EQ(planner.GetCandidates()[2].m_Eligible, 0);
}

// Penalties: a timed-out action is scored lower for a while, a full
// candidate is shut out, and expiry rebuilds the factor.
TEST_F(apActionPlannerTest, PenaltiesLowerAndRecover)
{
    apfake::Item& a = Item();
    apfake::Item& b = Item();
    apActionDesign& da = Design(100);
    // Shortened so that a single step of 1 second uses up the whole limit.
    da.m_TimeLimit = 1.0f;
    da.m_PenaltyPercent = 50;
    da.m_PenaltyDuration = 5.0f;
    Slot(da, a);
    Slot(Design(70), b);
    apFenceActionPlanner& planner = Planner<apFenceActionPlanner>(m_Dino);
    Collect(planner);
    planner.Update(0.1f);
    ASSERT_EQ(planner.GetCurrentIndex(), 0);
    // Marks the chosen action as under way, so the next Update finds it running when its time
    // ends.
    planner.SetBusy();
    // Time runs out: penalty 50 %, and b (70) now beats a (50).
    planner.Update(1.0f);
    EXPECT_EQ(planner.GetCandidates()[0].m_PenaltyFactor, 50);
    EXPECT_EQ(planner.GetCandidates()[0].m_Score, 50);
    EXPECT_EQ(planner.GetCurrentIndex(), 1);
    EXPECT_TRUE(a.m_Booked.empty());
    // The penalty expires.
    planner.Release();
    // Five seconds use up the whole penalty. Back at 100, a beats the 70 of b again.
    planner.Update(5.0f);
    EXPECT_EQ(planner.GetCandidates()[0].m_PenaltyFactor, 100);
    EXPECT_EQ(planner.GetCurrentIndex(), 0);

    apActionCandidate c;
    // The timers run from 1 to 10 seconds, so the penalties expire one by one.
    for (std::int32_t i = 0; i < apActionCandidate::kMaxPenalties; ++i)
        c.AddPenalty(90, 1.0f + static_cast<float>(i));
    EXPECT_EQ(c.m_PenaltyFactor, 32); // 100 x 0.9 ten times, truncated each time
    // An eleventh penalty finds the table full. It is not stored, so the count stays at 10, and
    // the factor drops to 0 instead.
    c.AddPenalty(90, 50.0f);
    EXPECT_EQ(c.m_PenaltyFactor, 0);
    EXPECT_EQ(c.m_PenaltyCount, 10);
    // The first expires: the factor is rebuilt from the nine left.
    c.DecayPenalties(1.0f);
    EXPECT_EQ(c.m_PenaltyCount, 9);
    EXPECT_EQ(c.m_PenaltyFactor, 36);
    // Expiry divides the removed percent out; the last one restores 100.
    apActionCandidate lone;
    // 100 x 40 % x 50 % = 20. When the first expires, 20 x 100 / 40 = 50 remains, which is the
    // second penalty alone.
    lone.AddPenalty(40, 1.0f);
    lone.AddPenalty(50, 2.0f);
    EXPECT_EQ(lone.m_PenaltyFactor, 20);
    lone.DecayPenalties(1.0f);
    EXPECT_EQ(lone.m_PenaltyFactor, 50);
    lone.DecayPenalties(1.0f);
    EXPECT_EQ(lone.m_PenaltyFactor, 100);
}

// An interrupted order counts as a failure; a removed item leaves neither a
// booking nor a candidate behind.
TEST_F(apActionPlannerTest, InterruptionAndItemRemoval)
{
    apfake::Item& a = Item();
    apfake::Item& b = Item();
    apActionDesign& da = Design(100);
    // One failure takes a from 100 to 10, below the 30 of b, and 100 seconds keep it there for the
    // rest of the test.
    da.m_PenaltyPercent = 10;
    da.m_PenaltyDuration = 100.0f;
    Slot(da, a);
    Slot(Design(30), b);
    apFenceActionPlanner& planner = Planner<apFenceActionPlanner>(m_Dino);
    Collect(planner);
    planner.Update(0.1f);
    ASSERT_EQ(planner.GetCurrentIndex(), 0);
    planner.SetBusy();
    // Only 0.1 second passes against a limit of 10, so the failure can come only from the
    // interruption.
    m_Dino.m_Interrupted = true;
    planner.Update(0.1f);
    EXPECT_EQ(planner.GetCandidates()[0].m_PenaltyFactor, 10);
    EXPECT_EQ(planner.GetCurrentIndex(), 1);
    EXPECT_EQ(b.m_Booked.size(), 1u);

    // b is the current choice, so removing it must also return the booking and reset the index;
    // otherwise the planner would refer to a candidate that is gone.
    planner.RemoveItem(&b);
    EXPECT_TRUE(b.m_Booked.empty());
    EXPECT_EQ(planner.GetCandidates().size(), 1u);
    EXPECT_EQ(planner.GetCurrentIndex(), -1);
    EXPECT_TRUE(planner.IsFree());
    // Removing an item that is not the current one keeps the choice.
    planner.Update(0.1f);
    // a is still penalised, but its score of 10 is above 0 and it is the only candidate left.
    ASSERT_EQ(planner.GetCurrentIndex(), 0);
    apfake::Item& c = Item();
    Slot(Design(1), c);
    // c was made after Collect, so it is added singly, with the slot just appended.
    planner.AddCandidate(&m_Slots.back(), &c);
    planner.RemoveItem(&c);
    EXPECT_EQ(planner.GetCurrentIndex(), 0);
    EXPECT_EQ(a.m_Booked.size(), 1u);

    // Clearing (the dinosaur leaves) gives up the booking too.
    planner.Clear(true);
    EXPECT_TRUE(a.m_Booked.empty());
    EXPECT_TRUE(planner.GetCandidates().empty());
    EXPECT_TRUE(planner.IsDetached());
    EXPECT_EQ(m_Dino.m_Resets, 1);
}

// Candidates are filtered by the owner of their item at collection. Excluded ones are dropped from
// the list altogether, not kept and marked ineligible.
TEST_F(apActionPlannerTest, ExclusionOfOwnersAndTeamMates)
{
    apfake::Dinosaur mate, rival;
    mate.m_Team = 1;
    rival.m_Team = 2;
    m_Dino.m_Team = 1;
    apShowActionPlanner& self = Planner<apShowActionPlanner>(m_Dino);
    apShowActionPlanner& matePlanner = Planner<apShowActionPlanner>(mate);
    apShowActionPlanner& rivalPlanner = Planner<apShowActionPlanner>(rival);
    apfake::Item& own = Item();
    // The item belongs to the planner that collects, so the dinosaur would be targeting itself.
    own.m_pOwner = &self;
    apfake::Item& mateItem = Item();
    mateItem.m_pOwner = &matePlanner;
    apfake::Item& rivalItem = Item();
    rivalItem.m_pOwner = &rivalPlanner;
    Slot(Design(), own);
    Slot(Design(), mateItem);
    Slot(Design(), rivalItem);
    Collect(self);
    // Of three slots only the rival's survives, so its index is 0 and not its slot position 2.
    ASSERT_EQ(self.GetCandidates().size(), 1u);
    EXPECT_EQ(self.GetCandidates()[0].m_pItem, &rivalItem);
    // Team 5 is no team: two team-less dinosaurs target each other.
    m_Dino.m_Team = 5;
    mate.m_Team = 5;
    // The same pair was excluded as team 1. The planners were not rebuilt, so the team has to be
    // read at the time of the call.
    EXPECT_FALSE(self.IsExcludedOwner(&matePlanner));
    apFenceActionPlanner& fence = Planner<apFenceActionPlanner>(m_Dino);
    // A fence planner refuses itself as owner but accepts another planner.
    EXPECT_TRUE(fence.IsExcludedOwner(&fence));
    EXPECT_FALSE(fence.IsExcludedOwner(&matePlanner));
}

namespace {

// One candidate as it appears in a saved block. Each penalty has its percent and its remaining
// time at the same position in the two lists.
struct Record {
    std::int32_t score, factor;
    std::vector<std::int32_t> percents;
    std::vector<float> timers;
};

// Writes a record in the order Load expects it: score, factor, the percents with their count, then
// the timers with a count of their own. The optional tail adds two zero integers.
void PutRecord(krTestMemoryStream& s, const Record& r, bool withTail)
{
    s.PutInt32(r.score);
    s.PutInt32(r.factor);
    s.PutInt32(static_cast<std::int32_t>(r.percents.size()));
    for (std::int32_t p : r.percents)
        s.PutInt32(p);
    s.PutInt32(static_cast<std::int32_t>(r.timers.size()));
    // Timers go out as the raw four bytes of the float.
    for (float t : r.timers)
        s.PutBytes(&t, 4);
    if (withTail) {
        s.PutInt32(0);
        s.PutInt32(0);
    }
}

} // namespace

// Saved blocks of each version, and damaged ones.
TEST_F(apActionPlannerTest, SavedBlocks)
{
    apfake::Item& a = Item();
    apfake::Item& b = Item();
    Slot(Design(), a);
    Slot(Design(), b);
    // r0 is the record checked after loading: score 7 and one 50 % penalty with 2.5 seconds left,
    // which agrees with its factor of 50.
    const Record r0{7, 50, {50}, {2.5f}};
    const Record r1{-3, 100, {}, {}};
    const Record extra{1, 1, {1}, {1.0f}};
    // Writes what precedes the records: two flag bytes, a time from version 42 on, the sequence
    // number from 44 on, then the candidate count. A version 41 block thus goes straight from the
    // flags to the count.
    auto header = [](krTestMemoryStream& s, std::int32_t version, std::int32_t count) {
        const std::uint8_t flags[2] = {0, 1};
        s.PutBytes(flags, 2);
        if (version >= 42) {
            const float t = 4.0f;
            s.PutBytes(&t, 4);
        }
        if (version >= 44)
            s.PutInt32(9);
        s.PutInt32(count);
    };
    // Expected state after loading. Where a block supplies nothing, these are the values of a
    // fresh candidate: score 0, factor 100, no penalties and index -1.
    struct Case {
        const char* name;
        std::int32_t version;
        std::function<void(krTestMemoryStream&)> write;
        bool ok;
        std::int32_t current;
        std::int32_t score0, factor0, penalties0;
        // Stays 0 for versions that lack it. It is also 0 when the candidate count is negative,
        // although 9 was written: the count is checked before the sequence is taken.
        std::int32_t sequence;
    };
    const std::vector<Case> cases = {
        {"v37", 37,
         [&](auto& s) {
             // This version has no candidate count, so the number of records must come from the
             // two candidates the planner already has.
             s.PutInt32(0);
             PutRecord(s, r0, true);
             PutRecord(s, r1, true);
             s.PutInt32(1);
         },
         true, 1, 7, 50, 1, 0},
        {"v41", 41,
         [&](auto& s) {
             header(s, 41, 2);
             PutRecord(s, r0, true);
             PutRecord(s, r1, true);
             s.PutInt32(0);
         },
         true, 0, 7, 50, 1, 0},
        {"v44 with a record too many", 44,
         [&](auto& s) {
             // The planner has two candidates. The third record must still be read and dropped, or
             // the current index behind it would be read from the wrong place.
             header(s, 44, 3);
             PutRecord(s, r0, true);
             PutRecord(s, r1, true);
             PutRecord(s, extra, true);
             s.PutInt32(1);
         },
         true, 1, 7, 50, 1, 9},
        {"v39 reads nothing", 39, [&](auto& s) { s.PutInt32(123); }, true, -1, 0, 100, 0, 0},
        {"current index out of range", 44,
         [&](auto& s) {
             // Index 5 does not exist among two candidates. It becomes -1 and the load still
             // succeeds.
             header(s, 44, 0);
             s.PutInt32(5);
         },
         true, -1, 0, 100, 0, 9},
        {"penalty count beyond ten", 44,
         [&](auto& s) {
             // The score and factor of 1 are read before the bad count, yet candidate 0 keeps 0
             // and 100: a record is applied only when complete.
             header(s, 44, 1);
             s.PutInt32(1);
             s.PutInt32(1);
             s.PutInt32(0x7FFFFFFF);
         },
         false, -1, 0, 100, 0, 9},
        {"candidate count negative", 44, [&](auto& s) { header(s, 44, -1); }, false, -1, 0, 100, 0, 0},
        {"huge count on a short block", 44,
         [&](auto& s) {
             // The load must fail when the data ends, not trust the count. The one full record
             // read before that stays applied.
             header(s, 44, 0x7FFFFFFF);
             PutRecord(s, r0, true);
         },
         false, -1, 7, 50, 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apfake::Dinosaur dino;
        apFenceActionPlanner& planner = Planner<apFenceActionPlanner>(dino);
        // Load fills candidates that are already there, so they have to be collected first.
        Collect(planner);
        krTestMemoryStream s;
        c.write(s);
        // Writing leaves the stream at its end; Load has to start at the beginning.
        s.Rewind();
        EXPECT_EQ(planner.Load(s, c.version, false), c.ok);
        EXPECT_EQ(planner.GetCurrentIndex(), c.current);
        EXPECT_EQ(planner.GetCandidates()[0].m_Score, c.score0);
        EXPECT_EQ(planner.GetCandidates()[0].m_PenaltyFactor, c.factor0);
        EXPECT_EQ(planner.GetCandidates()[0].m_PenaltyCount, c.penalties0);
        EXPECT_EQ(planner.m_Sequence, c.sequence);
    }

    // Round trip at the current version.
    apfake::Dinosaur dino;
    dino.m_X = 2; // a step away from the items
    dino.m_Y = 1;
    apFenceActionPlanner& saved = Planner<apFenceActionPlanner>(dino);
    Collect(saved);
    // Plans once, so that the block holds a real choice, time left, scores and distances.
    saved.Update(0.1f);
    // Differs from the fresh value of 0, so a lost sequence number would show.
    saved.m_Sequence = 4;
    krTestMemoryStream s;
    ASSERT_TRUE(saved.Save(s, false));
    s.Rewind();
    apFenceActionPlanner& loaded = Planner<apFenceActionPlanner>(dino);
    Collect(loaded);
    ASSERT_TRUE(loaded.Load(s, apActionPlanner::kSaveVersion, false));
    EXPECT_EQ(loaded.GetCurrentIndex(), saved.GetCurrentIndex());
    EXPECT_EQ(loaded.GetTimeLeft(), saved.GetTimeLeft());
    EXPECT_EQ(loaded.m_Sequence, 4);
    EXPECT_EQ(loaded.GetCandidates()[1].m_Score, saved.GetCandidates()[1].m_Score);
    EXPECT_EQ(loaded.IsFree(), saved.IsFree());
    // Saved again, the block is the one loaded (the candidates' distances
    // from the last plan included).
    bool distant = false;
    // Guards the comparison below. If all distances were 0, the bytes could match even when
    // distances were not saved.
    for (const apActionCandidate& c : saved.GetCandidates())
        distant = distant || c.m_Distance > 0;
    EXPECT_TRUE(distant) << "no candidate at a distance to keep";
    krTestMemoryStream again;
    ASSERT_TRUE(loaded.Save(again, false));
    // Compares the whole block and so also covers saved values that have no check of their own
    // above.
    EXPECT_EQ(again.Bytes(), s.Bytes());
}
