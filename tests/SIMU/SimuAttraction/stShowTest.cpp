/*
 * Drives a show through building, validation, its runs and its saved forms. Elements, contestants
 * and cage teams decide whether it is valid; a start request is then taken by the next Update,
 * which moves the show from awaiting its participants to opening the cages, the main part, a
 * victory run or the end of time, evacuation and upkeep. Most steps depend on repeated Update
 * calls, as a request or an arrival takes effect only there. The participants, their ready flags
 * and the lists of eliminated and pending dinosaurs must stay in step, both when one leaves and
 * when a form is loaded.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "APPLI/Src/GameData/pwdGeneralParams.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "SIMU/Src/SimuAttraction/stAnimalBait.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stParkReferences.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuAttraction/stShowStatistics.h"
#include "SIMU/Src/SimuAttraction/stTeleport.h"
#include "SIMU/Src/SimuAttraction/stWaypoint.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "stFenceShowTestSupport.h"

namespace {

using sttest::CountOf;

class stShowTest : public sttest::AttractionTest {
protected:
    void SetUp() override
    {
        AttractionTest::SetUp();
        // The length is fixed here because the run test counts its updates against it.
        m_Timing.m_VictoryDuration = 2.0f;
    }

    std::unique_ptr<stShow> NewShow()
    {
        // The show's corner is cell (10, 10) and elements are placed relative to it, so one added
        // at (2, 2) starts on grid cell (12, 12).
        auto show = std::make_unique<stShow>(10, 10, 40, 40, &m_Wall, m_pGrid.get(), &m_Profiles, 0);
        // The show gets the address of the fixture's timing, which outlives the shows that the
        // tests hold as locals.
        show->SetShowTiming(&m_Timing);
        return show;
    }

    // Two cages of teams 0 and 1 holding A and B, a judge of the kind and,
    // when asked, an animal bait; A and B take part in the run.
    struct Arena {
        std::unique_ptr<stShow> show;
        stCage* cages[2] = {};
        stBait* bait = nullptr;
        saDinosaur* a = nullptr;
        saDinosaur* b = nullptr;
    };
    Arena NewArena(int judgeKind, bool withBait)
    {
        Arena arena;
        arena.show = NewShow();
        stShow& show = *arena.show;
        pwdFeatureRecord* cage = Feature("Cage", 2, 2);
        arena.cages[0] = static_cast<stCage*>(show.AddElement(2, 2, 0, cage, 0));
        arena.cages[1] = static_cast<stCage*>(show.AddElement(6, 2, 0, cage, 0));
        show.AddElement(15, 15, 0, JudgeFeature(judgeKind), 0);
        if (withBait)
            arena.bait = static_cast<stBait*>(show.AddElement(20, 20, 0, Feature("AnimalBait"), 0));
        arena.a = &NewDino();
        arena.b = &NewDino();
        show.AssignDinosaur(arena.a, arena.cages[0]);
        show.AssignDinosaur(arena.b, arena.cages[1]);
        // The first cage is left on team 0, the team of a new cage, so A and B stand for different
        // teams and a team check passes.
        show.SetCageTeam(arena.cages[1], 1);
        // Filled by hand, in contestant order: A is participant 0 and B is participant 1, which
        // also fixes the order of their ready flags.
        show.m_Participants = show.m_Contestants;
        return arena;
    }

    // Runs a started show from "Awaiting contestants" into "Main": the
    // participants arrive, the cages open over three steps of 0.4 s.
    static void IntoMain(stShow& show)
    {
        // A failed ASSERT leaves only this helper, not the calling test, so the first failure
        // reported is the one to look at.
        ASSERT_EQ(show.m_State, stSHOW_AWAITING);
        // The marks must be set before the Update that reads them. Marking one that has arrived
        // already does no harm; the first bout of the three-bout test does so.
        for (saDinosaur* d : show.m_Participants)
            show.MarkArrived(d);
        show.Update(0.1f);
        ASSERT_EQ(show.m_State, stSHOW_OPENING);
        show.Update(0.4f);
        show.Update(0.4f);
        ASSERT_EQ(show.m_State, stSHOW_OPENING);
        // The cages are still opening after 0.8 s and open at 1.2 s. With the 0.1 s before, this
        // helper adds 1.3 s to the run time.
        show.Update(0.4f);
        ASSERT_EQ(show.m_State, stSHOW_MAIN);
        ASSERT_EQ(show.m_MainBegun, 1);
    }

    pwdShowTiming m_Timing;
};

TEST_F(stShowTest, StateAndValidityNames)
{
    // The strings stand in the order of the state numbers 0 to 7. The number after the last must
    // give an empty string, not a null pointer, which EXPECT_STREQ would tell apart.
    const char* const states[] = {"Not running", "Imminent start", "Awaiting contestants", "Opening cages",
                                  "Main",        "VictoryRun",     "Evacuation",           "Upkeep"};
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(stShowStateName(i), states[i]);
    EXPECT_STREQ(stShowStateName(8), "");
    EXPECT_STREQ(stShowValidityName(0), "Incomplete");
    EXPECT_STREQ(stShowValidityName(1), "Damaged");
    EXPECT_STREQ(stShowValidityName(2), "Valid");
}

TEST_F(stShowTest, ValidationCodes)
{
    // A new arena lacks its cages from the start (the show list says so,
    // and a load of it finds the same).
    EXPECT_EQ(NewShow()->m_Problem, stPROBLEM_NO_CAGE);
    struct Case {
        const char* what;
        std::vector<int> cageTeams;
        int contestants;
        int judgeKind; // 0: no judge
        bool bait;
        int problem; // -1: valid
    };
    // The cases fix which problem is named when several apply: a missing cage goes before missing
    // contestants, and these before a missing judge. Teams are counted by cages, not by occupants:
    // {0, 3} with one contestant passes the team check and fails only for want of a bait.
    const Case cases[] = {
        {"empty arena", {}, 0, 3, true, stPROBLEM_NO_CAGE},
        {"no contestant", {0, 1}, 0, 0, false, stPROBLEM_NO_CONTESTANT},
        {"no judge", {0, 1}, 2, 0, false, stPROBLEM_NO_JUDGE},
        {"one team", {2, 2}, 2, 3, false, stPROBLEM_ONE_TEAM},
        {"bait judge without bait", {0, 1}, 2, 1, false, stPROBLEM_NO_BAIT},
        {"kind 2 without bait", {0, 3}, 1, 2, false, stPROBLEM_NO_BAIT},
        {"bait judge and bait", {0, 1}, 2, 1, true, -1},
        {"team judge", {3, 0}, 1, 3, false, -1},
        {"time judge", {1, 2, 2}, 1, 5, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto show = NewShow();
        pwdFeatureRecord* cage = Feature("Cage", 2, 2);
        std::vector<stCage*> cages;
        for (std::size_t i = 0; i < c.cageTeams.size(); ++i) {
            // Cages two cells wide stand three apart, at 2, 5 and 8, so they do not overlap.
            cages.push_back(static_cast<stCage*>(show->AddElement(2 + 3 * static_cast<int>(i), 2, 0, cage, 0)));
            show->SetCageTeam(cages.back(), c.cageTeams[i]);
        }
        for (int i = 0; i < c.contestants; ++i)
            show->AssignDinosaur(&NewDino(), cages[static_cast<std::size_t>(i)]);
        if (c.judgeKind)
            show->AddElement(15, 15, 0, JudgeFeature(c.judgeKind), 0);
        if (c.bait)
            show->AddElement(20, 20, 0, Feature("StaticBait"), 0);
        // The request comes before Validate so that there is an enabled flag for an invalid show
        // to lose.
        show->RequestStart(1);
        const bool valid = show->Validate();
        EXPECT_EQ(valid, c.problem < 0);
        EXPECT_EQ(show->m_Validity, valid ? stSHOW_VALID : stSHOW_INCOMPLETE);
        if (!valid) {
            EXPECT_EQ(show->m_Problem, c.problem);
        }
        // Only a valid show stays enabled.
        EXPECT_EQ(show->m_Enabled, valid ? 1 : 0);
    }

    // The bait makes a bait judge's show valid; the last problem stays.
    auto arena = NewArena(1, false);
    EXPECT_EQ(arena.show->m_Problem, stPROBLEM_NO_BAIT);
    // No Validate call follows: adding an element checks the show again by itself. Since m_Problem
    // keeps its old value, it means something only while m_Validity is not valid.
    arena.show->AddElement(20, 20, 0, Feature("AnimalBait"), 0);
    EXPECT_EQ(arena.show->m_Validity, stSHOW_VALID);
    EXPECT_EQ(arena.show->m_Problem, stPROBLEM_NO_BAIT);
    EXPECT_EQ(arena.show->GetJudgeKind(), 1);
}

TEST_F(stShowTest, ElementsJoinTheListsOfTheirKind)
{
    auto show = NewShow();
    // The names "CAGE" and "tile" are in another case than elsewhere in these tests, yet must
    // still pick the right kind of element.
    stElement* cage = show->AddElement(2, 2, 1, Feature("CAGE", 3, 2), 0);
    show->AddElement(5, 5, 0, Feature("tile"), 0);
    show->AddElement(6, 6, 0, Feature("StaticBait"), 0);
    show->AddElement(7, 7, 0, Feature("AnimalBait"), 0);
    stElement* w[4];
    // The feature's team number counts from 1 and the show's lists from 0: 2 goes to list 1, and
    // the 4 below goes to list 3.
    for (int i = 0; i < 3; ++i)
        w[i] = show->AddElement(10 + i, 2, 0, WaypointFeature(2), 0);
    w[3] = show->AddElement(14, 2, 0, WaypointFeature(4), 0);
    stElement* t[3];
    for (int i = 0; i < 3; ++i)
        t[i] = show->AddElement(10 + i, 8, 0, Feature("Teleport"), 0);
    show->Update(0.0f);
    stElement* judge = show->AddElement(20, 20, 0, JudgeFeature(3), 0);
    stElement* rock = show->AddElement(22, 22, 0, Feature("Rock"), 0);

    // The cage is 3 by 2 and turned once, so its 3 cells run along Y: from 12 to 14, the last cell
    // included.
    EXPECT_EQ(cage->m_X1, 12);
    EXPECT_EQ(cage->m_Y2, 14);
    EXPECT_EQ(show->m_Cages.size(), 1u);
    EXPECT_EQ(show->m_Tiles.size(), 1u);
    EXPECT_EQ(show->m_Baits.size(), 2u);
    EXPECT_EQ(show->m_Teleports.size(), 3u);
    EXPECT_EQ(static_cast<stElement*>(show->m_pJudge), judge);
    EXPECT_EQ(show->m_JudgePlaced, 1);
    // The judge works on the show's own lists, not on copies, so later changes to cages and
    // participants reach it without another call.
    EXPECT_EQ(show->m_pJudge->m_pCages, &show->m_Cages);
    EXPECT_EQ(show->m_pJudge->m_pParticipants, &show->m_Participants);
    // Indices follow the order of adding, across all kinds: cage, tile, two baits, four waypoints,
    // three teleports and the judge take 0 to 11.
    EXPECT_EQ(rock->m_Index, 12);
    // Waypoints chain per team in placement order.
    ASSERT_EQ(show->m_TeamWaypoints[1].size(), 3u);
    ASSERT_EQ(show->m_TeamWaypoints[3].size(), 1u);
    auto* w0 = static_cast<stWaypoint*>(w[0]);
    auto* w1 = static_cast<stWaypoint*>(w[1]);
    auto* w2 = static_cast<stWaypoint*>(w[2]);
    EXPECT_EQ(w0->m_pNext, w1);
    EXPECT_EQ(w2->m_pPrevious, w1);
    EXPECT_EQ(static_cast<stWaypoint*>(w[3])->m_pPrevious, nullptr);
    // Every teleport is linked with every other one.
    for (stElement* e : t)
        EXPECT_EQ(static_cast<stTeleport*>(e)->m_Links.size(), 2u);

    // Removing the middle waypoint joins its neighbours; a teleport leaves
    // the others; the judge leaves the show without judge.
    show->RemoveElement(show->IndexOfElement(w1));
    EXPECT_EQ(w0->m_pNext, w2);
    EXPECT_EQ(w2->m_pPrevious, w0);
    EXPECT_EQ(show->m_TeamWaypoints[1].size(), 2u);
    stTeleport* t0 = static_cast<stTeleport*>(t[0]);
    show->RemoveElement(show->IndexOfElement(t[1]));
    EXPECT_EQ(t0->m_Links.size(), 1u);
    EXPECT_EQ(show->m_Teleports.size(), 2u);
    show->RemoveElement(show->IndexOfElement(judge));
    EXPECT_EQ(show->m_pJudge, nullptr);
    // The elements are numbered by their new positions.
    for (std::size_t i = 0; i < show->m_Elements.size(); ++i)
        EXPECT_EQ(show->m_Elements[i]->m_Index, static_cast<int>(i));

    // A waypoint of no team (9 - 1 = 8) joins no course.
    DebugCapture capture;
    show->AddElement(30, 30, 0, WaypointFeature(9), 0);
    EXPECT_NE(capture.Text().find("joins no course"), std::string::npos);
    // Neither a null feature nor an index past the end may change the show or crash; the first
    // gives back null.
    EXPECT_EQ(show->AddElement(30, 30, 0, nullptr, 0), nullptr);
    show->RemoveElement(99);
}

TEST_F(stShowTest, RemovingTheFirstOfThreeRenumbersAndRemarks)
{
    auto show = NewShow();
    for (int i = 0; i < 3; ++i)
        show->AddElement(2 + 2 * i, 2, 0, Feature("Rock"), 0);
    // A cell holds the kind of its occupant above bit 12 and the element's index below. The index
    // is part of the mark, so a removal has to rewrite the cells of the elements that move down.
    EXPECT_EQ(Cell(14, 12), (spOCC_ELEMENT << 12) | 1);
    show->RemoveElement(0);
    ASSERT_EQ(show->m_Elements.size(), 2u);
    EXPECT_EQ(show->m_Elements[0]->m_Index, 0);
    EXPECT_EQ(show->m_Elements[1]->m_Index, 1);
    EXPECT_EQ(spOccCode(Cell(12, 12)), spOCC_FREE);
    EXPECT_EQ(Cell(14, 12), (spOCC_ELEMENT << 12) | 0);
    EXPECT_EQ(Cell(16, 12), (spOCC_ELEMENT << 12) | 1);
}

TEST_F(stShowTest, RejectingElementsAreCollected)
{
    auto show = NewShow();
    pwdFeatureRecord* rock = Feature("Rock");
    // The list names the judge kinds an element accepts: the rock takes 1 and 2, the tile only 3.
    // An empty list, like the cage's, accepts them all.
    rock->m_Data.m_JudgeKinds.Resize(2);
    rock->m_Data.m_JudgeKinds[0] = 1;
    rock->m_Data.m_JudgeKinds[1] = 2;
    pwdFeatureRecord* tile = Feature("Tile");
    tile->m_Data.m_JudgeKinds.Resize(1);
    tile->m_Data.m_JudgeKinds[0] = 3;
    show->AddElement(2, 2, 0, Feature("Cage", 2, 2), 0); // 0: a cage takes every judge
    show->AddElement(6, 6, 0, rock, 0);                  // 1
    show->AddElement(8, 8, 0, tile, 0);                  // 2
    show->AddElement(9, 9, 0, JudgeFeature(3), 0);       // 3
    struct Case {
        int kind;
        std::vector<std::uint8_t> rejecting;
    };
    // Kinds 0 and 6 are in neither list, so both elements reject them. The results are element
    // indices in ascending order, and the judge at index 3 is not among them.
    const Case cases[] = {{0, {1, 2}}, {1, {2}}, {3, {1}}, {6, {1, 2}}};
    for (const Case& c : cases) {
        stList<std::uint8_t> out;
        show->CollectRejectingElements(c.kind, out);
        EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.end()), c.rejecting) << c.kind;
    }
}

TEST_F(stShowTest, ContestantsAndCages)
{
    auto show = NewShow();
    pwdFeatureRecord* feature = Feature("Cage", 2, 2);
    auto* c1 = static_cast<stCage*>(show->AddElement(2, 2, 0, feature, 0));
    auto* c2 = static_cast<stCage*>(show->AddElement(6, 2, 0, feature, 0));
    saDinosaur& a = NewDino();
    show->AssignDinosaur(&a, c1);
    EXPECT_TRUE(show->IsDinosaurAssigned(&a));
    EXPECT_EQ(show->FindCageOf(&a), c1);
    // Assigned again: it leaves the first cage.
    show->AssignDinosaur(&a, c2);
    EXPECT_EQ(show->m_Contestants.size(), 1u);
    EXPECT_EQ(c1->m_pOccupant, nullptr);
    EXPECT_EQ(show->FindCageOf(&a), c2);
    show->UnassignDinosaur(&a);
    EXPECT_FALSE(show->IsDinosaurAssigned(&a));
    EXPECT_EQ(c2->m_pOccupant, nullptr);
    // Unassigning checks the show again: the cages are there but no contestant is left, and that
    // is reported before the missing judge.
    EXPECT_EQ(show->m_Problem, stPROBLEM_NO_CONTESTANT);

    // Removing a cage drops its occupant from the contestants.
    show->AssignDinosaur(&a, c1);
    show->RemoveElement(show->IndexOfElement(c1));
    EXPECT_FALSE(show->IsDinosaurAssigned(&a));

    // A cage of another show, or a team outside 0 to 3, is refused.
    auto other = NewShow();
    auto* foreign = static_cast<stCage*>(other->AddElement(2, 2, 0, feature, 0));
    DebugCapture capture;
    show->AssignDinosaur(&a, foreign);
    EXPECT_FALSE(show->IsDinosaurAssigned(&a));
    show->SetCageTeam(c2, 4);
    show->SetCageTeam(c2, -1);
    EXPECT_EQ(c2->m_Team, 0);
    EXPECT_EQ(CountOf(capture.Text(), "refused"), 2);
}

// ---------------------------------------------------------------------------
// The run

TEST_F(stShowTest, ARunOfThreeBoutsWonEachTime)
{
    Arena arena = NewArena(1, true);
    stShow& show = *arena.show;
    ASSERT_TRUE(show.Validate());
    show.m_Bouts = 3;
    show.RequestStart(1);
    show.Update(0.1f);

    // The announcement changes the state at once, whereas its flag lasts until the next Update
    // lowers it.
    show.AnnounceImminent();
    EXPECT_EQ(show.m_State, stSHOW_IMMINENT);
    EXPECT_EQ(show.m_Imminent, 1);
    show.Update(0.1f);
    EXPECT_EQ(show.m_State, stSHOW_IMMINENT);
    EXPECT_EQ(show.m_Imminent, 0);

    // Start leaves only a request with the duration; the Update after it changes the state, starts
    // the statistics and gives each participant the team of its cage.
    show.Start(100.0f);
    show.Update(0.1f);
    EXPECT_EQ(show.m_State, stSHOW_AWAITING);
    EXPECT_EQ(show.m_Started, 1);
    EXPECT_EQ(show.m_StartRequest, 0);
    EXPECT_EQ(show.m_pStatistics->m_RunIndex, 0);
    EXPECT_EQ(arena.a->m_ShowTeam, 0);
    EXPECT_EQ(arena.b->m_ShowTeam, 1);

    // Not every participant has arrived yet.
    show.MarkArrived(arena.a);
    show.Update(0.1f);
    EXPECT_EQ(show.m_State, stSHOW_AWAITING);
    EXPECT_EQ(show.m_Started, 0);

    int victories = 0;
    for (int bout = 1; bout <= 3; ++bout) {
        SCOPED_TRACE(bout);
        // Works for each bout because the end of a victory run puts the show back to awaiting with
        // cleared ready flags.
        IntoMain(show);
        EXPECT_EQ(arena.bait->m_Closed, 0);
        // The bait is registered once per participant, bout after bout.
        EXPECT_EQ(arena.bait->m_Participants.size(), 2u);
        show.Update(0.1f);
        EXPECT_EQ(show.m_State, stSHOW_MAIN);

        // B wins the second bout, so the winning team has to change from 0 to 1 and back; a value
        // left from the bout before would show.
        arena.bait->Reached(bout == 2 ? arena.b : arena.a);
        show.Update(0.1f);
        ASSERT_EQ(show.m_State, stSHOW_VICTORY_RUN);
        ++victories;
        EXPECT_EQ(show.m_Victory, 1);
        EXPECT_TRUE(show.IsVictoryRun());
        EXPECT_EQ(show.m_BoutsPlayed, bout);
        EXPECT_EQ(show.m_pJudge->m_WinningTeam, bout == 2 ? 1 : 0);
        EXPECT_EQ(arena.bait->m_Closed, 1);

        // The victory run lasts more than 2 s.
        show.Update(1.0f);
        show.Update(1.0f);
        EXPECT_EQ(show.m_State, stSHOW_VICTORY_RUN);
        // The first two updates add up to 2.0 s, which does not exceed the limit; the third, at
        // 3.0 s, ends the victory run.
        show.Update(1.0f);
        if (bout < 3) {
            EXPECT_EQ(show.m_State, stSHOW_AWAITING);
            EXPECT_EQ(show.m_NewBout, 1);
            // One flag per participant, all down again, so that the next bout waits for both to
            // return to their cages.
            EXPECT_EQ(show.m_ReadyFlags, (stList<std::uint8_t>{0, 0}));
        }
    }
    EXPECT_EQ(victories, 3);
    EXPECT_EQ(show.m_State, stSHOW_EVACUATION);
    EXPECT_EQ(show.m_Ended, 1);

    // The arena empties as the participants are taken out.
    show.Update(0.1f);
    EXPECT_EQ(show.m_State, stSHOW_EVACUATION);
    // Taking the participants out is left to the caller; the show only watches its list and moves
    // on at the first Update that finds it empty.
    show.RemoveParticipant(arena.a);
    show.RemoveParticipant(arena.b);
    show.Update(0.1f);
    EXPECT_EQ(show.m_State, stSHOW_UPKEEP);
    show.Update(0.1f);
    EXPECT_EQ(show.m_State, stSHOW_NOT_RUNNING);
    // The bait must forget its participants and the appeal must drop to 0, or the next run would
    // begin with leftovers of this one.
    EXPECT_EQ(arena.bait->m_Participants.size(), 0u);
    EXPECT_EQ(show.m_Appeal.m_Scores[0], 0.0f);
}

TEST_F(stShowTest, TheTimeRunsOutWithoutVictory)
{
    Arena arena = NewArena(4, false);
    stShow& show = *arena.show;
    // Nobody takes part: the cages open at once.
    show.m_Participants.clear();
    show.Start(5.0f);
    // The first Update takes the start and the second finds no one to wait for; an empty list
    // counts as everyone having arrived.
    show.Update(0.5f);
    EXPECT_EQ(show.m_State, stSHOW_AWAITING);
    EXPECT_TRUE(show.m_ReadyFlags.empty());
    show.Update(0.5f);
    EXPECT_EQ(show.m_State, stSHOW_OPENING);
    int updates = 0;
    bool victory = false;
    // The limit of 100 updates makes a show that does not end fail the test instead of hanging it.
    while (show.m_State != stSHOW_EVACUATION && updates < 100) {
        show.Update(0.5f);
        // Collected on each pass, so that a victory flag raised during just one update would still
        // be noticed.
        victory = victory || show.m_Victory;
        ++updates;
    }
    EXPECT_EQ(show.m_State, stSHOW_EVACUATION);
    EXPECT_FALSE(victory);
    EXPECT_EQ(show.m_Ended, 1);
    EXPECT_GE(show.m_RunTime, 5.0f);
    EXPECT_EQ(show.m_BoutsPlayed, 0);
    // The statistics ended the run: sampled, averaged, flag down.
    EXPECT_GT(show.m_pStatistics->m_SampleCount, 0);
    EXPECT_EQ(show.m_pStatistics->m_Sampled, 0);
    // No one to wait for.
    show.Update(0.5f);
    EXPECT_EQ(show.m_State, stSHOW_UPKEEP);
}

TEST_F(stShowTest, ATestRunStartsFromScratch)
{
    auto show = NewShow();
    pwdFeatureRecord* rock = Feature("Rock");
    rock->m_Data.m_Destructible = 1;
    stElement* e = show->AddElement(5, 5, 0, rock, 0);
    ASSERT_TRUE(e->TakeDamage(3));
    EXPECT_EQ(e->m_HitPoints, 7);
    // The arena has no cage and stays invalid, which must not keep a test run from starting.
    EXPECT_FALSE(show->Validate());

    show->StartTestRun(10.0f);
    EXPECT_FLOAT_EQ(show->m_RunDuration, 10.0f);
    show->Update(0.1f);
    EXPECT_EQ(show->m_State, stSHOW_AWAITING);
    EXPECT_EQ(show->m_TestRun, 1);
    EXPECT_EQ(show->m_TestRunRequest, 0);
    EXPECT_EQ(show->m_Started, 1);
    // Starting the test run repairs the elements: the rock goes from 7 back to its full 10 hit
    // points.
    EXPECT_EQ(e->m_HitPoints, 10);
    // The flag stays through the run's frames.
    show->Update(0.1f);
    EXPECT_EQ(show->m_TestRun, 1);
}

TEST_F(stShowTest, ParticipantsAreEliminated)
{
    Arena arena = NewArena(4, false);
    stShow& show = *arena.show;
    saDinosaur& c = NewDino();
    saDinosaur& outsider = NewDino();
    // C has no cage, yet is not thrown out for it: IntoMain marks it as arrived before the show
    // next checks whom it awaits.
    show.m_Participants.push_back(&c);
    show.Start(100.0f);
    show.Update(0.1f);
    IntoMain(show);

    // Down without hit points: out.
    arena.a->m_HitPoints = 0;
    arena.a->GetMotion().m_State = saMOTION_DOWN;
    show.EliminateParticipant(arena.b);
    show.EliminateParticipant(arena.b);
    show.EliminateParticipant(&outsider);
    EXPECT_EQ(show.m_PendingEliminations, stDinosaurList{arena.b});
    show.Update(0.1f);
    // Those found down come first, then the queue, hence A before B although B was named earlier.
    EXPECT_EQ(show.m_Eliminated, (stDinosaurList{arena.a, arena.b}));
    EXPECT_TRUE(show.m_PendingEliminations.empty());
    EXPECT_EQ(show.m_ParticipantOut, 1);
    show.Update(0.1f);
    // A is still down with no hit points and must not be entered a second time; the flag for a
    // participant going out lasts one update.
    EXPECT_EQ(show.m_Eliminated.size(), 2u);
    EXPECT_EQ(show.m_ParticipantOut, 0);

    // Taken out of the arena: no longer eliminated nor pending.
    show.EliminateParticipant(&c);
    show.RemoveParticipant(arena.b);
    show.RemoveParticipant(&c);
    show.RemoveParticipant(&outsider);
    EXPECT_EQ(show.m_Participants, stDinosaurList{arena.a});
    EXPECT_EQ(show.m_Eliminated, stDinosaurList{arena.a});
    EXPECT_TRUE(show.m_PendingEliminations.empty());
    // The ready flags run parallel to the participants, so each removal has to take its flag
    // along. Only A's is left.
    EXPECT_EQ(show.m_ReadyFlags.size(), 1u);
}

// A participant whose cage is taken from it before it has entered (its
// occupant unassigned, or the cage sold, as the run began) is out of the
// bout: the show opens the cages on the others instead of awaiting it for
// ever, and lets it go home as an eliminated one. One that has entered and
// then loses its cage is not waited for either, and stays in the bout.
TEST_F(stShowTest, AParticipantThatLostItsCageIsNotAwaited)
{
    for (const bool arrived : {false, true}) {
        SCOPED_TRACE(arrived ? "entered its cage first" : "not yet in its cage");
        Arena arena = NewArena(4, false);
        stShow& show = *arena.show;
        show.Start(100.0f);
        show.Update(0.1f);
        ASSERT_EQ(show.m_State, stSHOW_AWAITING);
        if (arrived)
            show.MarkArrived(arena.a);
        // Empties A's cage after the start has been taken, so A is a participant without a cage,
        // with or without its ready flag.
        show.UnassignDinosaur(arena.a);
        show.Update(0.1f);
        EXPECT_EQ(show.m_State, stSHOW_AWAITING) << "the participant in its cage was not awaited";
        // Only the ready flag makes the difference: without it A is eliminated in this update,
        // with it A stays in the bout.
        EXPECT_EQ(show.m_Eliminated, arrived ? stDinosaurList{} : stDinosaurList{arena.a});
        EXPECT_EQ(show.m_ParticipantOut, arrived ? 0 : 1);
        // B is now the last one to wait for, so its arrival alone has to open the cages.
        show.MarkArrived(arena.b);
        show.Update(0.1f);
        EXPECT_EQ(show.m_State, stSHOW_OPENING) << "the show awaits a participant without a cage";
        EXPECT_EQ(show.m_Eliminated.size(), arrived ? 0u : 1u) << "eliminated twice";
        // Taken home, it leaves the run.
        show.RemoveParticipant(arena.a);
        EXPECT_EQ(show.m_Participants, stDinosaurList{arena.b});
        EXPECT_TRUE(show.m_Eliminated.empty());
    }
}

TEST_F(stShowTest, EvacuationDoesNotWaitForever)
{
    Arena arena = NewArena(4, false);
    stShow& show = *arena.show;
    // The duration is shorter than the 1.3 s that IntoMain takes. Time running out does not stop
    // the show before the main part, so the first Update there ends it.
    show.Start(0.5f);
    show.Update(0.1f);
    IntoMain(show);
    show.Update(0.1f);
    ASSERT_EQ(show.m_State, stSHOW_EVACUATION);

    // Nobody takes the participants out.
    DebugCapture capture;
    // Thirty updates of 1 s are still within the time allowed for leaving; the one after them
    // makes the show give up and clear its list of participants itself.
    for (int i = 0; i < 30; ++i)
        show.Update(1.0f);
    EXPECT_EQ(show.m_State, stSHOW_EVACUATION);
    EXPECT_EQ(show.m_Participants.size(), 2u);
    show.Update(1.0f);
    EXPECT_EQ(show.m_State, stSHOW_UPKEEP);
    EXPECT_TRUE(show.m_Participants.empty());
    EXPECT_NE(capture.Text().find("never left the arena"), std::string::npos);
    show.Update(0.1f);
    EXPECT_EQ(show.m_State, stSHOW_NOT_RUNNING);
}

// ---------------------------------------------------------------------------
// Saved forms

class stShowFormTest : public stShowTest {
protected:
    // The statistics' form of an empty profile table at the version.
    static void PutStatistics(krTestMemoryStream& s, int version)
    {
        // Run index -1 stands for no run yet. With no profiles, the records and profile samples
        // take no bytes; only their counts are written from version 45 on.
        s.PutInt32(-1);
        if (version >= 45) {
            s.PutInt32(5);
            s.PutInt32(0);
        }
        const float zero = 0.0f;
        s.PutBytes(&zero, 4);
        s.PutInt32(0);
        if (version >= 45) {
            s.PutInt32(5);
            s.PutInt32(219);
        }
        // The five need arrays are written at every version and at full length, even with a sample
        // count of 0.
        for (int i = 0; i < 5 * 219; ++i)
            s.PutBytes(&zero, 4);
        if (version >= 45) {
            s.PutInt32(0);
            s.PutInt32(219);
        }
    }
    static void PutFloat(krTestMemoryStream& s, float v) { s.PutBytes(&v, 4); }
    static void PutByte(krTestMemoryStream& s, std::uint8_t v) { s.PutBytes(&v, 1); }
};

TEST_F(stShowFormTest, RoundTripInTheMiddleOfARun)
{
    krTestMemoryStream stream;
    std::int32_t ids[2];
    {
        Arena arena = NewArena(3, false);
        stShow& show = *arena.show;
        // The ids are kept because the dinosaurs outlive this block and are found by them after
        // the load, while the first show is gone.
        ids[0] = arena.a->GetID();
        ids[1] = arena.b->GetID();
        show.m_Bouts = 2;
        show.m_ScheduleSlot = 4;
        show.RequestStart(1);
        show.Start(50.0f);
        show.Update(0.1f);
        IntoMain(show);
        show.EliminateParticipant(arena.b);
        ASSERT_TRUE(show.Save(stream, false));
    }
    // The elements are recreated before the show is read.
    Arena loaded = NewArena(3, false);
    stShow& show = *loaded.show;
    saDinosaur* a = stFindDinosaur(ids[0]);
    saDinosaur* b = stFindDinosaur(ids[1]);
    // The new arena comes with two dinosaurs of its own. They are taken out first so that the ones
    // found after the load can only come from the form.
    show.m_Participants.clear();
    show.UnassignDinosaur(loaded.a);
    show.UnassignDinosaur(loaded.b);
    // No saved form holds a dinosaur's show team: read back, it has none.
    a->m_ShowTeam = b->m_ShowTeam = saDinosaur::kNoShowTeam;
    stream.Rewind();
    ASSERT_TRUE(show.Load(stream, spSAVE_VERSION, false));
    // The run under way gives them their cages' teams again.
    EXPECT_EQ(a->m_ShowTeam, 0);
    EXPECT_EQ(b->m_ShowTeam, 1);
    EXPECT_EQ(stream.Tell(), stream.Bytes().size());
    EXPECT_EQ(show.m_State, stSHOW_MAIN);
    EXPECT_EQ(show.m_Bouts, 2);
    EXPECT_EQ(show.m_ScheduleSlot, 4);
    EXPECT_EQ(show.m_Enabled, 1);
    EXPECT_EQ(show.m_Validity, stSHOW_VALID);
    EXPECT_FLOAT_EQ(show.m_RunDuration, 50.0f);
    // The 0.1 s and three times 0.4 s of IntoMain; the update that took the start is not counted.
    EXPECT_FLOAT_EQ(show.m_RunTime, 1.3f);
    EXPECT_EQ(show.m_ReadyFlags, (stList<std::uint8_t>{1, 1}));
    EXPECT_EQ(show.m_Contestants, (stDinosaurList{a, b}));
    EXPECT_EQ(show.m_Participants, (stDinosaurList{a, b}));
    EXPECT_EQ(show.m_PendingEliminations, stDinosaurList{b});
    EXPECT_EQ(show.m_pStatistics->m_RunIndex, 0);
    // The run goes on at its own pace, a sample in every 218th of its
    // duration: once the samples already due are taken (one an update),
    // held frames take none.
    const stShowStatistics& stats = *show.m_pStatistics;
    // The statistics' form holds no interval, so the show has to derive it from the loaded
    // duration: 50 / 218, about 0.229 s. With an interval of 0, each held frame would add a sample
    // until the arrays were full.
    std::int32_t due = 0;
    do {
        due = stats.m_SampleCount;
        show.Update(0.0f);
    } while (stats.m_SampleCount != due);
    EXPECT_LT(due, 10) << "held frames sampled the run";
    show.Update(50.0f / 218.0f);
    EXPECT_EQ(stats.m_SampleCount, due + 1);

    // A world file carries no statistics.
    krTestMemoryStream world;
    ASSERT_TRUE(show.Save(world, true));
    // The need samples alone are 4380 bytes, so the world file must be smaller by more than that.
    EXPECT_LT(world.Bytes().size(), stream.Bytes().size() - 5 * 219 * 4);
    world.Rewind();
    ASSERT_TRUE(show.Load(world, spSAVE_VERSION, true));
    EXPECT_EQ(world.Tell(), world.Bytes().size());
}

// The schedule starts a show at the end of a park update and the show's
// next update takes the start: a save in between keeps it, and the loaded
// show starts its run.
TEST_F(stShowFormTest, AStartNotYetTakenIsKept)
{
    krTestMemoryStream stream;
    {
        Arena arena = NewArena(3, false);
        arena.show->RequestStart(1);
        arena.show->Start(50.0f);
        ASSERT_TRUE(arena.show->Save(stream, false));
    }
    Arena loaded = NewArena(3, false);
    stShow& show = *loaded.show;
    // Emptied so that the two participants counted at the end come from the form.
    show.m_Participants.clear();
    stream.Rewind();
    ASSERT_TRUE(show.Load(stream, spSAVE_VERSION, false));
    EXPECT_EQ(stream.Tell(), stream.Bytes().size());
    EXPECT_EQ(show.m_StartRequest, 1);
    // Loading restores the request but does not act on it; the next Update takes it as it would
    // have before the save.
    EXPECT_EQ(show.m_State, stSHOW_NOT_RUNNING);
    show.Update(0.1f);
    EXPECT_EQ(show.m_State, stSHOW_AWAITING) << "the loaded show did not start";
    EXPECT_EQ(show.m_Started, 1);
    EXPECT_FLOAT_EQ(show.m_RunDuration, 50.0f);
    EXPECT_EQ(show.m_Participants.size(), 2u);
}

TEST_F(stShowFormTest, EachVersionReadsItsFields)
{
    struct Case {
        int version;
        bool victoryTime, settings, state, startRequest;
    };
    // The rows sit on both sides of the changes: the victory time comes with 29, the state and
    // participant lists with 41, the start request with 56. Version 16 stands for forms without
    // settings.
    const Case cases[] = {
        {16, false, false, false, false}, {28, false, true, false, false}, {29, true, true, false, false},
        {40, true, true, false, false},   {41, true, true, true, false},   {45, true, true, true, false},
        {53, true, true, true, false},    {55, true, true, true, false},   {56, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Arena arena = NewArena(3, false);
        stShow& show = *arena.show;
        show.m_Participants.clear();
        krTestMemoryStream s;
        // The oldest form has no attraction part around the elements, just each element's own form
        // in list order.
        if (c.version >= 23) {
            ASSERT_TRUE(show.stAttraction::Save(s));
        } else {
            for (const stElement* e : show.m_Elements)
                ASSERT_TRUE(e->Save(s));
        }
        // The ready flags come well before the participants they belong to, so the reader has to
        // hold them until that list is read.
        if (c.version >= 41) {
            s.PutInt32(2);
            PutByte(s, 1);
            PutByte(s, 0);
        }
        s.PutInt32(1); // bouts played
        PutFloat(s, 12.5f);
        PutFloat(s, 90.0f);
        if (c.victoryTime)
            PutFloat(s, 1.5f);
        if (c.settings) {
            s.PutInt32(3); // bouts
            if (c.state) {
                PutByte(s, 1); // test run
                s.PutInt32(stSHOW_AWAITING);
            }
            PutByte(s, 1); // enabled
            s.PutInt32(stSHOW_VALID);
            s.PutInt32(stPROBLEM_NO_BAIT);
        }
        s.PutInt32(7); // slot
        if (c.startRequest)
            PutByte(s, 1);
        s.PutInt32(2);
        s.PutInt32(arena.a->GetID());
        s.PutInt32(arena.b->GetID());
        if (c.state) {
            // Participants, eliminated and pending, in this order, each a count followed by ids.
            // The last two are empty, which still takes a count of 0.
            for (int list = 0; list < 3; ++list) {
                s.PutInt32(list == 0 ? 2 : 0);
                if (list == 0) {
                    s.PutInt32(arena.a->GetID());
                    s.PutInt32(arena.b->GetID());
                }
            }
        }
        PutStatistics(s, c.version);

        // Lowered so that both outcomes can be seen: a form with settings raises it to 1, one
        // without leaves it at 0.
        show.m_Enabled = 0;
        s.Rewind();
        ASSERT_TRUE(show.Load(s, c.version, false));
        EXPECT_EQ(s.Tell(), s.Bytes().size());
        EXPECT_EQ(show.m_BoutsPlayed, 1);
        EXPECT_FLOAT_EQ(show.m_RunTime, 12.5f);
        EXPECT_FLOAT_EQ(show.m_RunDuration, 90.0f);
        EXPECT_FLOAT_EQ(show.m_VictoryTime, c.victoryTime ? 1.5f : 0.0f);
        // Fields a version lacks keep the values of a new show: one bout, no victory time, not
        // running, no participants.
        EXPECT_EQ(show.m_Bouts, c.settings ? 3 : 1);
        EXPECT_EQ(show.m_Enabled, c.settings ? 1 : 0);
        EXPECT_EQ(show.m_ScheduleSlot, 7);
        EXPECT_EQ(show.m_Contestants.size(), 2u);
        EXPECT_EQ(show.m_State, c.state ? stSHOW_AWAITING : stSHOW_NOT_RUNNING);
        EXPECT_EQ(show.m_TestRun, c.state ? 1 : 0);
        EXPECT_EQ(show.m_StartRequest, c.startRequest ? 1 : 0);
        EXPECT_EQ(show.m_Participants.size(), c.state ? 2u : 0u);
        EXPECT_EQ(show.m_ReadyFlags.size(), c.state ? 2u : 0u);
        EXPECT_EQ(show.m_Validity, stSHOW_VALID);
    }
}

TEST_F(stShowFormTest, DamagedFormsAreReportedAndRefused)
{
    krTestMemoryStream full;
    Arena arena = NewArena(3, false);
    stShow& show = *arena.show;
    show.Start(50.0f);
    show.Update(0.1f);
    // Saved as a world file, so no statistics follow and the form ends with the show's own lists.
    ASSERT_TRUE(show.Save(full, true));
    krTestMemoryStream base;
    ASSERT_TRUE(show.stAttraction::Save(base));
    const std::size_t baseSize = base.Bytes().size();

    // Cut anywhere in the show's own fields.
    for (std::size_t cut = baseSize; cut < full.Bytes().size(); cut += 3) {
        krTestMemoryStream s(
            std::vector<unsigned char>(full.Bytes().begin(), full.Bytes().begin() + static_cast<long>(cut)));
        EXPECT_FALSE(show.Load(s, spSAVE_VERSION, true)) << cut;
    }

    // Impossible counts: the ready flags, then the contestants.
    for (std::size_t at : {baseSize, full.Bytes().size() - 32}) {
        std::vector<unsigned char> bytes = full.Bytes();
        krTestMemoryStream s(bytes);
        s.Seek(static_cast<long>(at), 0);
        s.PutInt32(0x7FFFFFFF);
        s.Rewind();
        DebugCapture capture;
        EXPECT_FALSE(show.Load(s, spSAVE_VERSION, true)) << at;
        EXPECT_NE(capture.Text().find("impossible count"), std::string::npos);
    }

    // Ids naming nothing or another kind, and a state out of range.
    krTestMemoryStream s;
    ASSERT_TRUE(show.stAttraction::Save(s));
    // Three flags, 1, 0 and 1, for the three participants below. The 0 belongs to the middle one,
    // whose id is a cage's, so dropping the wrong flag would leave a 0 behind.
    s.PutInt32(3);
    PutByte(s, 1);
    PutByte(s, 0);
    PutByte(s, 1);
    s.PutInt32(0);
    PutFloat(s, 0.0f);
    PutFloat(s, 10.0f);
    PutFloat(s, 0.0f);
    s.PutInt32(1);
    PutByte(s, 0);
    // Only the state is out of range here; the show falls back to not running and reads on, as the
    // field's size does not depend on its value.
    s.PutInt32(99); // state
    PutByte(s, 1);
    s.PutInt32(2);
    s.PutInt32(0);
    s.PutInt32(12);
    PutByte(s, 0); // no start request
    const std::int32_t cageID = arena.cages[0]->GetID();
    for (std::int32_t v : {2, arena.a->GetID(), 9999}) // contestants
        s.PutInt32(v);
    for (std::int32_t v : {3, arena.a->GetID(), cageID, arena.b->GetID()}) // participants
        s.PutInt32(v);
    // One eliminated id, -7, and an empty pending list. Together with 9999 and the cage's id this
    // makes the three reports counted below.
    for (std::int32_t v : {1, -7, 0}) // eliminated, pending
        s.PutInt32(v);
    DebugCapture capture;
    s.Rewind();
    ASSERT_TRUE(show.Load(s, spSAVE_VERSION, true));
    EXPECT_EQ(show.m_State, stSHOW_NOT_RUNNING);
    EXPECT_EQ(show.m_Contestants, stDinosaurList{arena.a});
    EXPECT_EQ(show.m_Participants, (stDinosaurList{arena.a, arena.b}));
    // The skipped participant's ready flag went with it.
    EXPECT_EQ(show.m_ReadyFlags, (stList<std::uint8_t>{1, 1}));
    EXPECT_TRUE(show.m_Eliminated.empty());
    EXPECT_EQ(CountOf(capture.Text(), "names no dinosaur"), 3);
    EXPECT_NE(capture.Text().find("saved state 99"), std::string::npos);
}

} // namespace
