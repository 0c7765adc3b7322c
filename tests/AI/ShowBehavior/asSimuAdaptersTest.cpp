#include <gtest/gtest.h>

#include "AI/Src/ParkBehavior/apActionDesign.h"
#include "AI/Src/ParkBehavior/apFenceActionPlanner.h"
#include "AI/Src/ParkBehavior/apSimuDinosaur.h"
#include "AI/Src/ShowBehavior/asActionSlot.h"
#include "AI/Src/ShowBehavior/asElementItemBehavior.h"
#include "AI/Src/ShowBehavior/asSimuAttraction.h"
#include "AI/Src/ShowBehavior/asSimuElement.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stBait.h"
#include "SIMU/Src/SimuAttraction/stJudge.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuAttraction/stTile.h"
#include "SIMU/SimuAttraction/stFenceShowTestSupport.h"

namespace {

class asSimuAdaptersTest : public sttest::AttractionTest {};

} // namespace

// A fence's elements as items' elements: rectangle, id and index, the food
// of a lunch box, and hits that count only beyond the armour.
TEST_F(asSimuAdaptersTest, ElementsAndFenceAnswerFromTheSimulation)
{
    stFence fence(10, 10, 25, 25, &m_Wall, m_pGrid.get(), &m_Profiles, 0);
    pwdFeatureRecord* rockFeature = Feature("Rock", 2, 2);
    rockFeature->m_Data.m_Destructible = 1;
    rockFeature->m_Data.m_Armour = 3;
    stElement* rock = fence.AddElement(3, 3, 0, rockFeature, 0);
    auto* box = static_cast<stLunchBox*>(fence.AddElement(1, 5, 0, Feature("LunchBox"), 0));
    ASSERT_TRUE(rock && box);

    asSimuElement r(*rock, 40, 50);
    std::int32_t x0, y0, x1, y1;
    r.GetRect(x0, y0, x1, y1);
    EXPECT_EQ(x0, rock->m_X1);
    EXPECT_EQ(y1, rock->m_Y2);
    EXPECT_EQ(r.GetId(), rock->GetID());
    EXPECT_EQ(r.GetIndex(), rock->m_Index);
    std::int32_t r1, r2;
    r.GetPerceptionRanges(r1, r2);
    EXPECT_EQ(r1, 40);
    EXPECT_EQ(r2, 50);
    EXPECT_EQ(r.GetFoodQuantity(), 0); // a rock holds no food
    EXPECT_EQ(r.TakeFood(5), 0);
    EXPECT_FALSE(r.AcceptHit(3)); // within the armour
    EXPECT_FALSE(r.AcceptHit(0));
    EXPECT_TRUE(r.AcceptHit(5));

    asSimuElement b(*box, 0, 0);
    box->m_Food.m_Quantity = 12.0f;
    EXPECT_EQ(b.GetFoodQuantity(), 12);

    asSimuAttraction a(fence);
    EXPECT_FALSE(a.IsShow());
    EXPECT_FALSE(a.IsVictoryRun());
    EXPECT_EQ(a.GetShowState(), 1); // a fence always runs
    a.GetRect(x0, y0, x1, y1);
    EXPECT_EQ(x0, 10);
    EXPECT_EQ(y0, 10);
    EXPECT_EQ(x1, 25);
    EXPECT_EQ(y1, 25);
}

// A show's bait as an item's element: it admits the bout's participants
// while it is open and nobody took it; the one that completes its task on
// it takes it, which uses it up, and the bait judge then names that
// contestant's team the winner. A plain element restricts nobody.
TEST_F(asSimuAdaptersTest, ABaitAdmitsTheBoutsContestantsUntilOneTakesItAndWins)
{
    stShow show(10, 10, 40, 40, &m_Wall, m_pGrid.get(), &m_Profiles, 0);
    pwdFeatureRecord* baitFeature = Feature("StaticBait");
    baitFeature->m_Data.m_SingleUse = 1;
    auto* bait = static_cast<stBait*>(show.AddElement(20, 20, 0, baitFeature, 0));
    stElement* rock = show.AddElement(5, 5, 0, Feature("Rock", 2, 2), 0);
    show.AddElement(2, 2, 0, JudgeFeature(1), 0);
    ASSERT_TRUE(bait && rock && show.m_pJudge);
    saDinosaur& first = NewDino(1, 1, 14, 14);
    saDinosaur& second = NewDino(1, 1, 34, 34);
    saDinosaur& outsider = NewDino(1, 1, 24, 14);
    first.m_ShowTeam = 0;
    second.m_ShowTeam = 1;
    show.m_Participants.push_back(&first);
    show.m_Participants.push_back(&second);
    bait->RegisterParticipant(&first);
    bait->RegisterParticipant(&second);
    bait->BeginBout();
    apSimuDinosaur p1(first, nullptr, nullptr), p2(second, nullptr, nullptr), p3(outsider, nullptr, nullptr);

    asSimuElement item(*bait, 400, 100);
    EXPECT_TRUE(item.HasAccessRule());
    EXPECT_FALSE(item.Admits(p1)) << "a bait is closed until the main phase";
    bait->OpenBait();
    EXPECT_TRUE(item.IsListed(p1));
    EXPECT_TRUE(item.Admits(p1));
    EXPECT_TRUE(item.Admits(p2));
    EXPECT_FALSE(item.Admits(p3)) << "only the bout's contestants";
    EXPECT_EQ(item.GetTypeValue(), 0);

    item.Reached(p1);
    EXPECT_EQ(bait->m_pTaker, &first);
    EXPECT_TRUE(item.IsMarked(p1));
    EXPECT_FALSE(item.Admits(p2)) << "taken";
    EXPECT_EQ(item.GetTypeValue(), 2) << "a single-use bait taken is used up";

    asSimuAttraction view(show);
    EXPECT_EQ(view.GetShowType(), 1);
    EXPECT_FALSE(view.IsWinner(p1));
    ASSERT_TRUE(show.m_pJudge->IsVictory());
    EXPECT_TRUE(view.IsWinner(p1));
    EXPECT_FALSE(view.IsWinner(p2));

    asSimuElement plain(*rock, 0, 0);
    EXPECT_FALSE(plain.HasAccessRule());
    EXPECT_TRUE(plain.Admits(p3));
}

// A teleport admits a contestant until it has sent that contestant away:
// its mark lasts the bout, so a contestant cannot ride the same teleport
// over and over, and the next bout admits it again.
TEST_F(asSimuAdaptersTest, ATeleportSendsAContestantAwayOncePerBout)
{
    stShow show(10, 10, 40, 40, &m_Wall, m_pGrid.get(), &m_Profiles, 0);
    stElement* pad = show.AddElement(8, 8, 0, Feature("Teleport", 2, 2), 0);
    stElement* other = show.AddElement(20, 20, 0, Feature("Teleport", 2, 2), 0);
    auto* teleport = dynamic_cast<stTile*>(pad);
    ASSERT_TRUE(teleport && other);
    saDinosaur& rider = NewDino(1, 1, 18, 18);
    saDinosaur& rival = NewDino(1, 1, 34, 34);
    teleport->RegisterParticipant(&rider);
    teleport->RegisterParticipant(&rival);
    teleport->BeginBout();
    apSimuDinosaur p1(rider, nullptr, nullptr), p2(rival, nullptr, nullptr);

    asSimuElement item(*pad, 0, 0);
    EXPECT_TRUE(item.Admits(p1));
    item.Triggered(p1);
    EXPECT_TRUE(item.IsMarked(p1));
    EXPECT_FALSE(item.Admits(p1)) << "used in this bout";
    EXPECT_TRUE(item.Admits(p2)) << "another contestant still may";
    EXPECT_TRUE(item.KeepsMarks()) << "stepping off does not clear it";

    teleport->BeginBout();
    EXPECT_TRUE(item.Admits(p1)) << "a new bout";
}

// A tile is of the trigger kind when its feature's action set holds an
// automatic action (the set's flag), and only then; a plain element of such
// a feature keeps no list of admitted dinosaurs, so nothing books on it by
// stepping in.
TEST_F(asSimuAdaptersTest, AnElementIsOfTheTriggerKindWhenItsFeaturesActionSetSaysSo)
{
    stShow show(10, 10, 40, 40, &m_Wall, m_pGrid.get(), &m_Profiles, 0);
    const struct {
        const char* kind;
        std::uint8_t flag;
        bool trigger;
        bool list;
    } cases[] = {{"Tile", 1, true, true},
                 {"Tile", 0, false, true},
                 {"Waypoint", 1, true, true},
                 {"StaticBait", 1, true, true},
                 {"Rock", 1, true, false}};
    std::int32_t x = 12;
    for (const auto& c : cases) {
        pwdFeatureRecord* feature = Feature(c.kind, 1, 1, 2);
        feature->m_ActionSet.m_Flag = c.flag;
        feature->m_Data.m_WaypointTeam = 1;
        stElement* element = show.AddElement(x, 12, 0, feature, 0);
        x += 3;
        ASSERT_NE(element, nullptr) << c.kind;
        asSimuElement item(*element, 0, 0);
        EXPECT_EQ(item.IsTriggerKind(), c.trigger) << c.kind << " flag " << int(c.flag);
        EXPECT_EQ(item.KeepsAdmittedList(), c.list) << c.kind;
    }
    // An element whose feature is gone is of no kind.
    stElement* orphan = show.AddElement(30, 30, 0, Feature("Tile", 1, 1, 2), 0);
    ASSERT_NE(orphan, nullptr);
    orphan->m_pFeature = nullptr;
    EXPECT_FALSE(asSimuElement(*orphan, 0, 0).IsTriggerKind());
}

// The admitted list a trigger books from: a bait lists the bout's
// contestants only while it is open and nobody took it, as it admits them,
// so that a contestant stepping onto a closed or taken bait is not booked
// on taking it.
TEST_F(asSimuAdaptersTest, ABaitListsTheContestantsOnlyWhileItIsOpenAndUntaken)
{
    stShow show(10, 10, 40, 40, &m_Wall, m_pGrid.get(), &m_Profiles, 0);
    auto* bait = static_cast<stBait*>(show.AddElement(20, 20, 0, Feature("StaticBait", 1, 1, 2), 0));
    ASSERT_NE(bait, nullptr);
    saDinosaur& first = NewDino(1, 1, 14, 14);
    saDinosaur& second = NewDino(1, 1, 34, 34);
    bait->RegisterParticipant(&first);
    bait->RegisterParticipant(&second);
    bait->BeginBout();
    apSimuDinosaur p1(first, nullptr, nullptr), p2(second, nullptr, nullptr);
    asSimuElement item(*bait, 0, 0);

    EXPECT_FALSE(item.IsListed(p1)) << "closed until the main phase";
    bait->OpenBait();
    EXPECT_TRUE(item.IsListed(p1));
    EXPECT_TRUE(item.IsListed(p2));
    item.Reached(p1);
    EXPECT_FALSE(item.IsListed(p2)) << "taken";
    bait->CloseBait();
    bait->OpenBait();
    EXPECT_TRUE(item.IsListed(p2)) << "closed and opened again for the next bout";
}

// An outcome that completes the contestant's task reaches the show, which
// marks the contestant; while the show awaits its contestants a mark means
// that one has entered its cage, so a task done then marks nothing.
TEST_F(asSimuAdaptersTest, AnOutcomeThatCompletesATaskReachesTheShow)
{
    stShow show(10, 10, 40, 40, &m_Wall, m_pGrid.get(), &m_Profiles, 0);
    saDinosaur& racer = NewDino(1, 1, 14, 14);
    saDinosaur& rival = NewDino(1, 1, 34, 34);
    show.m_Participants.push_back(&rival);
    show.m_Participants.push_back(&racer);
    apSimuDinosaur dino(racer, nullptr, nullptr);
    asSimuAttraction view(show);
    asElementItemBehavior item(nullptr, &view, nullptr);
    apActionDesign design;
    design.m_OutcomeCount = 2;
    design.m_Outcomes[1].m_ShowNotification = 2;
    asActionSlot slot{1, &design, &item};
    apFenceActionPlanner planner(&dino, 0);

    const struct {
        std::int32_t state;
        std::int32_t outcome;
        std::uint8_t marked;
    } cases[] = {{stSHOW_MAIN, 1, 1}, {stSHOW_MAIN, 0, 0}, {stSHOW_VICTORY_RUN, 1, 1}, {stSHOW_AWAITING, 1, 0}};
    for (const auto& c : cases) {
        show.m_State = c.state;
        show.m_ReadyFlags.assign(2, 0);
        item.ApplyOutcome(slot, planner, c.outcome);
        EXPECT_EQ(show.m_ReadyFlags[1], c.marked) << "state " << c.state << ", outcome " << c.outcome;
        EXPECT_EQ(show.m_ReadyFlags[0], 0) << "the rival did nothing";
    }
}
