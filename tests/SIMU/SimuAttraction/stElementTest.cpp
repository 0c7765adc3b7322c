/*
 * Exercises the elements placed in an attraction: the cells they mark, how hits, bouts and
 * visitors change their state, how judges pick winners, and how saved forms load. Elements write
 * their code and index into the shared occupation grid, so many checks read the grid instead of
 * the element. Simple cases build elements on the stack; where ids must resolve between elements,
 * stTestAttraction holds them and loads them together. The form tests write a stream, rewind it
 * and load it at a chosen version, then repeat with cut or false data to see what is refused and
 * what is left unchanged.
 */
#include <cstring>
#include <string>

#include "APPLI/Src/GameData/pwdAnimalRecord.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/GameData/pwdFoodSourceRecord.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "SIMU/Src/SimuActor/saAnimal.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "stAttractionTestSupport.h"
#include "support/DebugCapture.h"

namespace {

using stElementTest = stAttractionTest;

// The cells of the grid holding the element code.
std::vector<std::pair<int, int>> ElementCells(const spOccupationGrid& grid)
{
    // Filled by rising x, then rising y. The expected lists are compared in order, so they must be
    // written the same way.
    std::vector<std::pair<int, int>> cells;
    for (int x = 0; x < grid.GetRows(); ++x)
        for (int y = 0; y < grid.GetColumns(); ++y)
            if (spOccCode(grid.At(x, y)) == spOCC_ELEMENT)
                cells.emplace_back(x, y);
    return cells;
}

// Returns the raw bytes so that callers can check the size, cut the form short or load it at
// another version.
std::vector<unsigned char> SavedForm(const stElement& e)
{
    krTestMemoryStream stream;
    EXPECT_TRUE(e.Save(stream));
    return stream.Bytes();
}

// Each case places one element at (10, 20) with index 7 and compares the full set of marked cells,
// so a cell too many fails as well as one too few.
TEST_F(stElementTest, CellsOfShapesAndRotations)
{
    struct Case {
        int width, depth, shape, rotation;
        std::vector<std::pair<int, int>> cells;
    };
    // Rotations 1 and 3 swap width and depth: the 3 x 2 line turned by 3 runs along y from 20 to
    // 22. Shape 2 marks no cell, which is why later tests use it for tiles, baits and waypoints
    // that should leave the grid alone.
    const Case cases[] = {
        // 3 x 2 turned a quarter: x 10..11, y 20..22.
        {3, 2, stSHAPE_RECT, 1, {{10, 20}, {10, 21}, {10, 22}, {11, 20}, {11, 21}, {11, 22}}},
        {3, 3, stSHAPE_BORDER, 0, {{10, 20}, {10, 21}, {10, 22}, {11, 20}, {11, 22}, {12, 20}, {12, 21}, {12, 22}}},
        {3, 2, stSHAPE_LINE, 0, {{10, 20}, {11, 20}, {12, 20}}},
        {3, 2, stSHAPE_LINE, 3, {{10, 20}, {10, 21}, {10, 22}}},
        {3, 2, 2, 0, {}},
    };
    for (const Case& c : cases) {
        pwdFeatureRecord& f = Feature("Rock", c.width, c.depth, c.shape);
        {
            stElement e(7, 10, 20, c.rotation, &f, m_Grid.get(), nullptr, 0);
            e.Reset();
            EXPECT_EQ(ElementCells(*m_Grid), c.cells) << "shape " << c.shape << " rotation " << c.rotation;
            for (const auto& [x, y] : c.cells)
                EXPECT_EQ(spOccIndex(Cell(x, y)), 7);
        }
        // The element went out of scope above, and its cells must be free again before the next
        // case uses the same spot.
        EXPECT_TRUE(ElementCells(*m_Grid).empty());
    }

    // Cells outside the grid are skipped.
    stElement edge(0, 62, 62, 0, &Feature("Rock", 4, 4), m_Grid.get(), nullptr, 0);
    edge.Reset();
    // The 4 x 4 element covers 62 to 65 both ways, and the grid ends at 63, so 2 x 2 cells remain.
    EXPECT_EQ(ElementCells(*m_Grid).size(), 4u);
}

// Places nine kinds in a row, three cells apart, so that each 2 x 2 footprint is separate: the
// first starts at x 1, the ninth at 1 + 8 x 3 = 25.
TEST_F(stElementTest, EveryKindMarksItsCellsAndRenumbers)
{
    stTestAttraction a(0, 0, 40, 40, &m_Wall, m_Grid.get(), &m_Profiles, 0);
    const char* kinds[] = {"Cage",     "Tile",  "StaticBait", "AnimalBait", "Waypoint",
                           "Teleport", "Judge", "LunchBox",   "Rock"};
    int x = 1;
    for (const char* kind : kinds) {
        pwdFeatureRecord& f = Feature(kind, 2, 2);
        // With 2 here stJudge::Create returns the bait judge that the cast below looks for.
        f.m_Data.m_JudgeParam = 2;
        stElement* e = a.AddElement(x, 1, 0, &f, 0);
        x += 3;
        EXPECT_EQ(spOccCode(Cell(e->m_X1, e->m_Y1)), spOCC_ELEMENT) << kind;
        EXPECT_EQ(e->m_StateChangedEvent, 1) << kind;
        EXPECT_EQ(e->m_HitPoints, 10) << kind;
    }
    // Only the plain element starts with its position as index.
    EXPECT_EQ(spOccIndex(Cell(1, 1)), 0);
    // Eight elements were in the list when the plain one was made, so it started with index 8.
    EXPECT_EQ(spOccIndex(Cell(25, 1)), 8);
    EXPECT_NE(dynamic_cast<stBaitJudge*>(a.m_Elements[6]), nullptr);

    for (std::size_t i = 0; i < a.m_Elements.size(); ++i)
        a.m_Elements[i]->SetIndex(static_cast<std::int16_t>(i));
    // Row 2 is the far row of the footprint: SetIndex has to rewrite the whole footprint, not just
    // the corner cell.
    EXPECT_EQ(spOccIndex(Cell(4, 2)), 1);
    EXPECT_EQ(spOccIndex(Cell(22, 2)), 7);
    // The tile moves from position 1 to 0, while its cells still hold 1 until the loop below
    // renumbers them.
    a.RemoveElement(0);
    EXPECT_EQ(spOccCode(Cell(1, 1)), 0);
    for (std::size_t i = 0; i < a.m_Elements.size(); ++i)
        a.m_Elements[i]->SetIndex(static_cast<std::int16_t>(i));
    EXPECT_EQ(spOccIndex(Cell(4, 2)), 0);
}

// A hit counts only by what it has above the armour of 5. Against 10 hit points, 11 takes 6 and
// leaves 4, below half, so the element is damaged; 16 takes 11, more than it has, and destroys it.
TEST_F(stElementTest, DamageByArmourAndHitPoints)
{
    pwdFeatureRecord& f = Feature("Rock", 2, 1);
    f.m_Data.m_Destructible = 1;
    f.m_Data.m_Armour = 5;
    // The hits are applied in order to one fresh element. lastResult is what the last TakeDamage
    // returned, true when the hit had an effect.
    struct Case {
        std::vector<std::uint32_t> hits;
        bool lastResult;
        std::int32_t hitPoints, state;
        bool cellsLeft;
    };
    // In the last case 11 leaves 4 hit points and 8 takes 3 more, which leaves 1.
    const Case cases[] = {
        {{5}, false, 10, stELEMENT_INTACT, true}, // not above the armour
        {{9}, true, 6, stELEMENT_INTACT, true},   // 6 is not below half of 10
        {{10}, true, 5, stELEMENT_INTACT, true},
        {{11}, true, 4, stELEMENT_DAMAGED, true},
        {{15}, true, 0, stELEMENT_DAMAGED, true}, // exactly the hit points: not destroyed
        {{16}, true, 0, stELEMENT_DESTROYED, false},
        {{16, 100}, false, 0, stELEMENT_DESTROYED, false}, // destroyed takes nothing
        {{11, 8}, true, 1, stELEMENT_DAMAGED, true},
    };
    for (const Case& c : cases) {
        std::uint8_t notify = 0;
        stElement e(3, 5, 5, 0, &f, m_Grid.get(), &notify, 0);
        e.Reset();
        e.Update(0.1f);
        bool result = false;
        for (std::uint32_t hit : c.hits)
            result = e.TakeDamage(hit);
        EXPECT_EQ(result, c.lastResult) << c.hits[0];
        EXPECT_EQ(e.m_HitPoints, c.hitPoints) << c.hits[0];
        EXPECT_EQ(e.m_State, c.state) << c.hits[0];
        // The second cell of the 2 x 1 footprint, so that clearing the corner alone would not
        // pass.
        EXPECT_EQ(spOccCode(Cell(6, 5)) == spOCC_ELEMENT, c.cellsLeft) << c.hits[0];
        if (result) {
            EXPECT_EQ(e.m_HitEvent, 1);
        }
    }
    // Not destructible: nothing.
    f.m_Data.m_Destructible = 0;
    stElement solid(3, 5, 5, 0, &f, m_Grid.get(), nullptr, 0);
    solid.Reset();
    EXPECT_FALSE(solid.TakeDamage(100));
    // A new bout repairs and marks again.
    f.m_Data.m_Destructible = 1;
    // The element reads the flag from its record at each hit, so setting it on the record is
    // enough to make this existing element breakable. The hit takes 95.
    solid.TakeDamage(100);
    ASSERT_EQ(solid.m_State, stELEMENT_DESTROYED);
    solid.BeginBout();
    EXPECT_EQ(solid.m_State, stELEMENT_INTACT);
    EXPECT_EQ(solid.m_HitPoints, 10);
    EXPECT_EQ(spOccCode(Cell(5, 5)), spOCC_ELEMENT);
}

// Follows a cage through a bout: it takes an occupant, hands on its team, places the dinosaur,
// opens over several updates and closes again at the next bout.
TEST_F(stElementTest, CageOpensHoldsAndPlaces)
{
    pwdFeatureRecord& f = Feature("Cage", 3, 3);
    f.m_Data.m_CageSizeClass = 1;
    std::uint8_t notify = 0;
    stCage cage(10, 10, 1, &f, m_Grid.get(), &notify, 0);
    cage.Reset();
    // The record was given no judge kinds, and the cage still accepts an arbitrary one.
    EXPECT_TRUE(cage.Accepts(42));

    saDinosaur* small = Dinosaur();
    saDinosaur* big = Dinosaur();
    // Above the cage's size class of 1, so this dinosaur is turned away while the cage is still
    // empty.
    big->m_Phenotype.m_SizeCategory = 2;
    EXPECT_TRUE(cage.CanHold(small));
    EXPECT_FALSE(cage.CanHold(big));
    cage.SetOccupant(small);
    // A cage holds one dinosaur. Once it is occupied the answer is no, even for the occupant
    // itself.
    EXPECT_FALSE(cage.CanHold(small));
    cage.m_Team = 2;
    EXPECT_EQ(small->m_ShowTeam, stNO_TEAM);
    // Setting the team on the cage does not touch the occupant; the dinosaur joins only when
    // ApplyTeam runs.
    cage.ApplyTeam();
    EXPECT_EQ(small->m_ShowTeam, 2);
    cage.PlaceOccupant();
    // The centre of a 3 x 3 cage at (10, 10) is (11, 11). With rotation 1 the occupant faces along
    // positive y.
    EXPECT_EQ(small->GetCellX(), 11);
    EXPECT_EQ(small->GetCellY(), 11);
    EXPECT_FLOAT_EQ(small->GetMotion().m_Heading[1], 1.0f);

    cage.Open();
    EXPECT_EQ(cage.m_CageState, stCAGE_OPENING);
    EXPECT_EQ(cage.m_ActionEvent, 1);
    cage.Update(0.4f);
    EXPECT_EQ(cage.m_ActionEvent, 0); // shown once, then cleared
    // That makes 0.8 seconds in all, still short of open, and the cage keeps blocking its cells.
    cage.Update(0.4f);
    EXPECT_EQ(cage.m_CageState, stCAGE_OPENING);
    EXPECT_EQ(spOccCode(Cell(10, 10)), spOCC_ELEMENT);
    // At 1.2 seconds the cage is open. Progress stops at 1, the cells are freed and the
    // attraction's notify byte is raised.
    cage.Update(0.4f);
    EXPECT_EQ(cage.m_CageState, stCAGE_OPEN);
    EXPECT_FLOAT_EQ(cage.m_Progress, 1.0f);
    EXPECT_EQ(spOccCode(Cell(10, 10)), 0);
    EXPECT_EQ(notify, 1);

    // Closing takes no time: the new bout puts the cage back at once and marks its cells again.
    cage.BeginBout();
    EXPECT_EQ(cage.m_CageState, stCAGE_CLOSED);
    EXPECT_EQ(cage.m_Progress, 0.0f);
    EXPECT_EQ(spOccCode(Cell(10, 10)), spOCC_ELEMENT);
}

// A contestant too big for the spot at its cage's centre (the cage stands
// by the arena's wall) is set on the nearest spot inside the arena where its
// footprint fits; never across a wall, however near the far side.
TEST_F(stElementTest, ACageSetsABigOccupantWhereItFitsOnTheArenasSide)
{
    pwdFeatureRecord& f = Feature("Cage", 3, 3);
    f.m_Data.m_CageSizeClass = 3;
    std::uint8_t notify = 0;
    // Fills a whole column of the grid, so no spot can be reached by going round the wall's end.
    auto wallAt = [&](int x) {
        for (int y = 0; y < m_Grid->GetColumns(); ++y)
            m_Grid->At(x, y) = spOccWithCode(0, spOCC_WALL);
    };
    wallAt(9);
    stCage cage(10, 10, 0, &f, m_Grid.get(), &notify, 0);
    cage.Reset();
    saDinosaur* big = Dinosaur();
    // From the centre at x 11 a radius of 3 reaches from 8 to 14, over the wall at 9. At x 12 it
    // still touches 9; 13 is the first column that clears it, and the cage's own cells do not
    // count against the spot.
    big->m_FootprintRadius = 3;
    cage.SetOccupant(big);
    EXPECT_FALSE(cage.FitsAt(11, 11)); // its footprint reaches the wall
    cage.PlaceOccupant();
    EXPECT_EQ(big->GetCellX(), 13);
    EXPECT_EQ(big->GetCellY(), 11);
    EXPECT_FLOAT_EQ(big->GetMotion().m_Heading[0], 1.0f); // still facing out

    // Walled in on both sides: the spots that fit lie past a wall, and the
    // dinosaur stays at the centre.
    wallAt(15);
    // Between walls at 9 and 15 a radius of 3 needs x to be at least 13 and at most 11, so no spot
    // fits and the occupant keeps the centre.
    cage.PlaceOccupant();
    EXPECT_EQ(big->GetCellX(), 11);
    EXPECT_EQ(big->GetCellY(), 11);
}

// Covers the participant flags shared by tiles and baits, the rule that a bait has one taker, and
// the links of teleports.
TEST_F(stElementTest, TilesBaitsAndTeleports)
{
    pwdFeatureRecord& tileFeature = Feature("Tile", 1, 1, 2);
    // A single-use tile disarms itself when the first participant reaches it.
    tileFeature.m_Data.m_SingleUse = 1;
    stTile tile(5, 5, 0, &tileFeature, m_Grid.get(), nullptr, 0);
    saDinosaur* a = Dinosaur();
    saDinosaur* b = Dinosaur();
    tile.RegisterParticipant(a);
    tile.RegisterParticipant(b);
    tile.BeginBout();
    EXPECT_EQ(tile.m_Armed, 1);
    tile.Reached(b);
    EXPECT_TRUE(tile.GetFlag(b));
    EXPECT_FALSE(tile.GetFlag(a));
    EXPECT_EQ(tile.m_Armed, 0);
    // Sets the flags of both participants, so that clearing one shows the other is left alone.
    tile.SetAllFlags();
    tile.ClearFlag(a);
    EXPECT_FALSE(tile.GetFlag(a));
    EXPECT_TRUE(tile.GetFlag(b));
    // Reset forgets the participants, whereas BeginBout above kept them. They have to register
    // again after a reset.
    tile.Reset();
    EXPECT_TRUE(tile.m_Participants.empty());

    stBait bait(5, 5, 0, &Feature("StaticBait", 1, 1, 2), m_Grid.get(), nullptr, 0);
    bait.Reset();
    bait.RegisterParticipant(a);
    bait.RegisterParticipant(b);
    // Reset leaves the bait closed, so reaching it has no effect until OpenBait.
    bait.Reached(a); // closed: ignored
    EXPECT_EQ(bait.m_pTaker, nullptr);
    bait.OpenBait();
    bait.Reached(a);
    bait.Reached(b); // already taken: ignored
    EXPECT_EQ(bait.m_pTaker, a);
    EXPECT_TRUE(bait.GetFlag(a));
    EXPECT_FALSE(bait.GetFlag(b));
    // Closing also forgets the taker, which lets the bait be taken afresh once it is opened again.
    bait.CloseBait();
    EXPECT_EQ(bait.m_pTaker, nullptr);

    stTeleport t1(1, 1, 0, &tileFeature, m_Grid.get(), nullptr, 0);
    stTeleport t2(3, 1, 0, &tileFeature, m_Grid.get(), nullptr, 0);
    t1.Link(&t2);
    t1.Link(&t2);
    // Neither the repeated link nor the link to itself is added, so one entry remains.
    t1.Link(&t1);
    EXPECT_EQ(t1.m_Links.size(), 1u);
    t1.Unlink(&t2);
    EXPECT_TRUE(t1.m_Links.empty());
}

// A participant's flag is set at waypoints it need not go to and clear at the one it is being sent
// to. SendAlong walks the chain from the waypoint it is called on and clears the flag at the first
// free one.
TEST_F(stElementTest, WaypointChainSendsToTheFirstFreeWaypoint)
{
    pwdFeatureRecord& f = Feature("Waypoint", 1, 1, 2);
    stWaypoint w1(10, 10, 0, &f, m_Grid.get(), nullptr, 0);
    stWaypoint w2(20, 10, 0, &f, m_Grid.get(), nullptr, 0);
    stWaypoint w3(30, 10, 0, &f, m_Grid.get(), nullptr, 0);
    // No attraction resolves the links here, so both directions are set by hand.
    w1.m_pNext = &w2;
    w2.m_pPrevious = &w1;
    w2.m_pNext = &w3;
    w3.m_pPrevious = &w2;
    saDinosaur* d = Dinosaur();
    for (stWaypoint* w : {&w1, &w2, &w3}) {
        w->RegisterParticipant(d);
        w->BeginBout();
        // BeginBout sets the flags of a waypoint, where a tile starts the bout with them clear.
        EXPECT_TRUE(w->GetFlag(d));
    }
    // The first waypoint is walled in: the dinosaur is sent to the second.
    m_Grid->At(10, 10) = spOccWithCode(0, spOCC_WALL);
    w1.SendAlong(d);
    EXPECT_TRUE(w1.GetFlag(d));
    EXPECT_FALSE(w2.GetFlag(d));
    EXPECT_TRUE(w3.GetFlag(d));
    // Reaching the second: its flag is set and the walk goes on from the
    // third.
    w2.Reached(d);
    // The walk goes on from the next waypoint, not from this one, or the dinosaur would be sent
    // back to where it stands.
    EXPECT_TRUE(w2.GetFlag(d));
    EXPECT_FALSE(w3.GetFlag(d));
    // A chain with no free waypoint ends after its last.
    m_Grid->At(20, 10) = m_Grid->At(30, 10) = spOccWithCode(0, spOCC_WALL);
    // The step before left this flag clear. It is set again so that the check below shows that the
    // blocked chain sent the dinosaur nowhere.
    w3.SetAllFlags();
    w1.SendAlong(d);
    EXPECT_TRUE(w3.GetFlag(d));
    // A circular chain (a damaged save) still ends.
    w3.m_pNext = &w1;
    // All three waypoints stand under a wall, so no free one can stop the walk. Coming back at all
    // is what is tested here.
    w1.SendAlong(d);
    w3.m_pNext = nullptr;
}

// Runs each kind of judge on small line-ups of dinosaurs and checks the verdict, the winning team
// and the size of both lists.
TEST_F(stElementTest, JudgesDecideByKind)
{
    saDinosaur* red = Dinosaur();
    saDinosaur* red2 = Dinosaur();
    saDinosaur* blue = Dinosaur();
    saDinosaur* loner = Dinosaur(); // no team
    red->m_ShowTeam = 0;
    red2->m_ShowTeam = 0;
    blue->m_ShowTeam = 1;
    stBait bait1(1, 1, 0, &Feature("StaticBait", 1, 1, 2), m_Grid.get(), nullptr, 0);
    stBait bait2(2, 1, 0, m_Features.back().get(), m_Grid.get(), nullptr, 0);
    stBaitList baits{&bait1, &bait2};
    stCageList cages;

    // The two list sizes are read after IsVictory. For kind 3 they are read after a second call,
    // to catch lists that grow from frame to frame.
    struct Case {
        std::int32_t kind;
        std::vector<saDinosaur*> participants;
        saDinosaur* taker; // of the second bait
        bool victory;
        std::int32_t winningTeam;
        std::size_t winners, losers;
    };
    // For kinds 1 and 2 a taken bait decides: when red2 takes it, all of team 0 wins, so red and
    // red2 are winners and blue is the loser. Kind 3 is won when one team is left; until then the
    // first participant's team counts as leading, so blue, red, red2 gives team 1 with one winner
    // and two losers. The remaining kinds never report a victory here.
    const Case cases[] = {
        {1, {red, blue}, nullptr, false, stNO_TEAM, 0, 0},
        {1, {red, blue}, blue, true, 1, 1, 1},
        {2, {red, red2, blue}, red2, true, 0, 2, 1},
        {3, {}, nullptr, true, stNO_TEAM, 0, 0}, // nobody left: nobody wins
        {3, {blue}, nullptr, true, 1, 1, 0},     // the last one standing wins
        {3, {red, red2}, nullptr, true, 0, 2, 0},
        {3, {red, blue}, nullptr, false, 0, 1, 1},
        {3, {blue, red, red2}, nullptr, false, 1, 1, 2},
        {3, {loner, loner}, nullptr, false, stNO_TEAM, 2, 0}, // team 5 never wins
        {4, {red, red2}, red, false, stNO_TEAM, 0, 0},
        {5, {red, blue}, red, false, stNO_TEAM, 0, 0},
        {6, {red, blue}, red, false, stNO_TEAM, 0, 0},
        {9, {red, blue}, red, false, stNO_TEAM, 0, 0}, // unknown kind: judged by time
    };
    for (const Case& c : cases) {
        pwdFeatureRecord& f = Feature("Judge");
        f.m_Data.m_JudgeParam = c.kind;
        stJudge* judge = stJudge::Create(0, 0, 0, &f, m_Grid.get(), nullptr, 0);
        ASSERT_NE(judge, nullptr);
        stDinosaurList participants(c.participants.begin(), c.participants.end());
        // The judge keeps pointers to these lists and reads them at each question, so they must
        // outlive its use.
        judge->SetShowLists(&cages, &participants, &baits);
        judge->Reset();
        bait1.m_pTaker = nullptr;
        // Set directly instead of through Reached, which would need the bait opened. Both takers
        // are set in every case, because the baits are shared between them.
        bait2.m_pTaker = c.taker;
        EXPECT_EQ(judge->IsVictory(), c.victory) << "kind " << c.kind;
        EXPECT_EQ(judge->m_WinningTeam, c.winningTeam) << "kind " << c.kind;
        // Asked again every frame: the lists do not grow for kind 3.
        if (c.kind == 3)
            judge->IsVictory();
        EXPECT_EQ(judge->m_Winners.size(), c.winners) << "kind " << c.kind;
        EXPECT_EQ(judge->m_Losers.size(), c.losers) << "kind " << c.kind;
        if (c.losers > 0) {
            EXPECT_TRUE(judge->IsLoser(judge->m_Losers.front()));
        }
        // A judge accepts kinds other than its own, so the check uses a number that differs from
        // it.
        EXPECT_TRUE(judge->Accepts(c.kind + 1));
        judge->Reset();
        EXPECT_TRUE(judge->m_Winners.empty());
        // Create hands the judge over to the caller, so each case frees its own.
        krDELETE(judge);
    }

    // A fight: the first fighter is knocked out and leaves the bout; the
    // one left standing is the winner, not the team split a frame before.
    pwdFeatureRecord& f = Feature("Judge");
    f.m_Data.m_JudgeParam = 3;
    stJudge* judge = stJudge::Create(0, 0, 0, &f, m_Grid.get(), nullptr, 0);
    ASSERT_NE(judge, nullptr);
    stDinosaurList fighters{red, blue};
    judge->SetShowLists(&cages, &fighters, &baits);
    // Red comes first, so the undecided bout lists team 0 as leading and blue as a loser.
    EXPECT_FALSE(judge->IsVictory());
    // The judge sees the shorter list through its pointer. The split of the call before must be
    // dropped, or blue would still be listed as a loser.
    fighters.erase(fighters.begin());
    EXPECT_TRUE(judge->IsVictory());
    EXPECT_EQ(judge->m_WinningTeam, 1);
    EXPECT_FALSE(judge->IsLoser(blue));
    ASSERT_EQ(judge->m_Winners.size(), 1u);
    EXPECT_EQ(judge->m_Winners[0], blue);
    krDELETE(judge);
}

TEST_F(stElementTest, AcceptsTheFeaturesJudgeKinds)
{
    pwdFeatureRecord& f = Feature("Tile");
    // The tile accepts only the kinds listed in its record, here 1 and 4.
    f.m_Data.m_JudgeKinds.Resize(2);
    f.m_Data.m_JudgeKinds[0] = 1;
    f.m_Data.m_JudgeKinds[1] = 4;
    stTile tile(0, 0, 0, &f, m_Grid.get(), nullptr, 0);
    EXPECT_TRUE(tile.Accepts(1));
    EXPECT_TRUE(tile.Accepts(4));
    EXPECT_FALSE(tile.Accepts(3));
}

// Adds a finance object and a food list of two records, which lunch boxes look up through a global
// pointer.
class stLunchBoxTest : public stAttractionTest {
protected:
    void SetUp() override
    {
        stAttractionTest::SetUp();
        // Kept so that TearDown can put it back. m_List goes with the fixture, and the global
        // would otherwise point at a destroyed list.
        m_pPreviousList = g_pFoodSourceList;
        // The keys differ from the positions in the list: meat is at 0 with key 7, grass at 1 with
        // key 2. A lookup by position in place of the key would therefore fail.
        m_Meat.m_Data.m_Key = 7;
        m_Meat.m_Data.m_MaxQuantity = 90.0f;
        m_Meat.m_Data.m_Price = 300;
        m_Grass.m_Data.m_Key = 2;
        m_Grass.m_Data.m_MaxQuantity = 30.0f;
        m_List.Resize(2);
        m_List[0] = &m_Meat;
        m_List[1] = &m_Grass;
        g_pFoodSourceList = &m_List;
    }
    void TearDown() override
    {
        g_pFoodSourceList = m_pPreviousList;
        stAttractionTest::TearDown();
    }

    spFinance m_Finance;
    pwdFoodSourceRecord m_Meat, m_Grass;
    pwdFoodSourceList m_List;
    pwdFoodSourceList* m_pPreviousList = nullptr;
};

// A delivery is due when a slot is switched on and not yet served today. Setting a slot marks it
// served, ClearServed ends the day, and Deliver serves it.
TEST_F(stLunchBoxTest, SlotsDeliveriesAndDueFlag)
{
    stLunchBox box(4, 4, 0, &Feature("LunchBox", 2, 2), m_Grid.get(), nullptr, 0);
    box.m_Food.SetFinance(&m_Finance);
    box.Reset();
    for (const stLunchSlot& s : box.m_Slots) {
        EXPECT_EQ(s.m_Off, 1);
        EXPECT_EQ(s.m_Level, saFOOD_LEVEL_EMPTY);
    }
    box.UpdateDueFlag();
    EXPECT_EQ(box.m_DeliveryDue, 0);

    // Set for hour 4: served for today, so not due until the day ends.
    box.SetSlotFood(4, 1);
    box.UpdateDueFlag();
    EXPECT_EQ(box.m_DeliveryDue, 0);
    box.ClearServed();
    box.UpdateDueFlag();
    EXPECT_EQ(box.m_DeliveryDue, 1);

    box.m_pChosenRecord = &m_Meat.m_Data;
    // Slots are numbered from 1, so slot 4 is m_Slots[3]. The delivery fills the food with the
    // chosen record at the slot's level and is booked in the finance object once.
    box.Deliver(4);
    EXPECT_EQ(box.m_Slots[3].m_Served, 1);
    EXPECT_EQ(box.m_Food.m_pRecord, &m_Meat.m_Data);
    EXPECT_EQ(box.m_Food.m_Level, 1);
    EXPECT_EQ(m_Finance.m_FoodCount, 1);
    box.UpdateDueFlag();
    EXPECT_EQ(box.m_DeliveryDue, 0);

    // A cleared slot is switched off, so it is not due even though nothing has served it today.
    box.ClearSlot(4);
    box.ClearServed();
    box.UpdateDueFlag();
    EXPECT_EQ(box.m_DeliveryDue, 0);

    DebugCapture capture;
    // The box has ten slots, 1 to 10, so 0 and 11 lie just outside. These calls must leave the box
    // alone and report the number.
    box.SetSlotFood(0, 1);
    box.SetSlotFood(11, 1);
    box.Deliver(11);
    EXPECT_NE(capture.Text().find("no slot 11"), std::string::npos);
}

// Saves a lunch box at the present version, loads it into a fresh one, then feeds older layouts
// written by hand and cut forms.
TEST_F(stLunchBoxTest, SavedFormAtEachVersion)
{
    stLunchBox box(4, 4, 0, &Feature("LunchBox", 2, 2), m_Grid.get(), nullptr, 0);
    box.m_Food.SetFinance(&m_Finance);
    box.Reset();
    box.m_pChosenRecord = &m_Meat.m_Data;
    // Slot 2 is switched on with level 0, so the loaded box has to get the off flag right and
    // cannot judge by the level.
    box.SetSlotFood(2, 0);
    box.SetSlotFood(9, 2);
    box.Deliver(9);
    box.m_HitPoints = 7;
    const std::vector<unsigned char> bytes = SavedForm(box);
    // 8 bytes of state and hit points, 4 more, ten slots of 8 bytes from byte 12, the food's
    // quantity and level, and 4 at the end: 104 in all.
    ASSERT_EQ(bytes.size(), 8u + 4u + 80u + 8u + 4u);
    EXPECT_EQ(bytes[8 + 4 + 8 * 8 + 1], 1); // slot 9 served

    stLunchBox copy(4, 4, 0, box.m_pFeature, m_Grid.get(), nullptr, 0);
    copy.m_Food.SetFinance(&m_Finance);
    copy.Reset();
    krTestMemoryStream in(bytes);
    ASSERT_TRUE(copy.Load(in, spSAVE_VERSION));
    EXPECT_EQ(copy.m_HitPoints, 7);
    EXPECT_EQ(copy.m_pChosenRecord, &m_Meat.m_Data);
    EXPECT_EQ(copy.m_Slots[1].m_Off, 0);
    EXPECT_EQ(copy.m_Slots[8].m_Level, 2);
    EXPECT_EQ(copy.m_Slots[0].m_Off, 1);
    EXPECT_EQ(copy.m_Food.m_pRecord, &m_Meat.m_Data);
    EXPECT_EQ(copy.m_Food.m_Level, 2);
    EXPECT_FLOAT_EQ(copy.m_Food.m_Quantity, box.m_Food.m_Quantity);
    // Both boxes share the finance object, so a load that went through Deliver would make this 2.
    EXPECT_EQ(m_Finance.m_FoodCount, 1); // restoring pays nothing

    // Version 20: 16 old bytes (the first 0: one more int32), the food, its
    // record key.
    krTestMemoryStream old;
    old.PutInt32(1); // state
    old.PutInt32(3); // hit points
    const unsigned char oldSlots[16] = {0};
    old.PutBytes(oldSlots, 16);
    old.PutInt32(99); // skipped
    const float quantity = 15.0f;
    old.PutBytes(&quantity, 4);
    // The first 2 is the food level, the second the record key.
    old.PutInt32(2);
    old.PutInt32(2); // grass
    old.Rewind();
    stLunchBox v20(4, 4, 0, box.m_pFeature, m_Grid.get(), nullptr, 0);
    v20.m_Food.SetFinance(&m_Finance);
    v20.Reset();
    ASSERT_TRUE(v20.Load(old, 20));
    // The state written as 1 above.
    EXPECT_EQ(v20.m_State, stELEMENT_DAMAGED);
    EXPECT_EQ(v20.m_Food.m_pRecord, &m_Grass.m_Data);
    EXPECT_FLOAT_EQ(v20.m_Food.m_Quantity, 15.0f);
    // This layout holds a key for the food in the box but no chosen record, so the choice stays
    // empty.
    EXPECT_EQ(v20.m_pChosenRecord, nullptr);

    // Version 3: 16 old bytes and the food, no extra int32 and no key.
    krTestMemoryStream v3Stream;
    v3Stream.PutInt32(0);
    v3Stream.PutInt32(10);
    v3Stream.PutBytes(oldSlots, 16);
    v3Stream.PutBytes(&quantity, 4);
    v3Stream.PutInt32(2);
    v3Stream.Rewind();
    stLunchBox v3(4, 4, 0, box.m_pFeature, m_Grid.get(), nullptr, 0);
    v3.m_Food.SetFinance(&m_Finance);
    v3.Reset();
    ASSERT_TRUE(v3.Load(v3Stream, 3));
    // Without a key the quantity and level are restored, but the food has no record.
    EXPECT_EQ(v3.m_Food.m_pRecord, nullptr);
    EXPECT_EQ(v3.m_Food.m_Level, 2);
    // The whole form was read and nothing beyond it was asked for, so a form following in the same
    // stream would start at the right byte.
    EXPECT_EQ(v3Stream.Tell(), v3Stream.Bytes().size());

    // Cut anywhere: refused, the lunch box unchanged.
    DebugCapture capture;
    // The cuts fall in different parts of the 104 bytes: 6 in the hit points, 40 inside the fourth
    // slot, 98 in the food level and 102 in the last four bytes.
    for (std::size_t cut : {std::size_t{6}, std::size_t{40}, bytes.size() - 6, bytes.size() - 2}) {
        krTestMemoryStream truncated(std::vector<unsigned char>(bytes.begin(), bytes.begin() + cut));
        stLunchBox fresh(4, 4, 0, box.m_pFeature, m_Grid.get(), nullptr, 0);
        fresh.m_Food.SetFinance(&m_Finance);
        fresh.Reset();
        EXPECT_FALSE(fresh.Load(truncated, spSAVE_VERSION)) << cut;
        // The full form switches slot 2 on and gives the food a record. Neither may show after a
        // refused load, even when the cut comes after the slots.
        EXPECT_EQ(fresh.m_Slots[1].m_Off, 1) << cut;
        EXPECT_EQ(fresh.m_Food.m_pRecord, nullptr) << cut;
    }
}

// Saves an arena with one or two elements of several kinds, loads it into a rebuilt copy and then
// into itself, and ends with the bait form at three versions.
TEST_F(stElementTest, ElementFormsLoadAtEachVersion)
{
    stTestAttraction show(0, 0, 40, 40, &m_Wall, m_Grid.get(), &m_Profiles, 0);
    saDinosaur* a = Dinosaur();
    saDinosaur* b = Dinosaur();
    auto* cage = static_cast<stCage*>(show.AddElement(1, 1, 0, &Feature("Cage", 2, 2), 0));
    auto* tile = static_cast<stTile*>(show.AddElement(5, 1, 0, &Feature("Tile"), 0));
    auto* bait = static_cast<stBait*>(show.AddElement(7, 1, 0, &Feature("StaticBait"), 0));
    pwdFeatureRecord& wf = Feature("Waypoint", 1, 1, 2);
    auto* w1 = static_cast<stWaypoint*>(show.AddElement(9, 1, 0, &wf, 0));
    auto* w2 = static_cast<stWaypoint*>(show.AddElement(11, 1, 0, &wf, 0));
    auto* t1 = static_cast<stTeleport*>(show.AddElement(13, 1, 0, &Feature("Teleport"), 0));
    auto* t2 = static_cast<stTeleport*>(show.AddElement(15, 1, 0, m_Features.back().get(), 0));

    cage->SetOccupant(a);
    cage->m_Team = 3;
    cage->Open();
    // One long update carries the cage all the way to open.
    cage->Update(1.5f);
    tile->RegisterParticipant(a);
    tile->RegisterParticipant(b);
    tile->BeginBout();
    tile->Reached(b);
    bait->RegisterParticipant(a);
    bait->OpenBait();
    bait->Reached(a);
    w1->m_pNext = w2;
    w2->m_pPrevious = w1;
    t1->Link(t2);
    t2->Link(t1);

    krTestMemoryStream stream;
    ASSERT_TRUE(show.Save(stream));

    // The same arena rebuilt, then loaded.
    stTestAttraction copy(0, 0, 40, 40, &m_Wall, m_Grid.get(), &m_Profiles, 0);
    // AddElement expects relative positions. The absolute ones can be passed here only because
    // both attractions start at (0, 0).
    for (stElement* e : show.m_Elements)
        copy.AddElement(e->m_X1, e->m_Y1, 0, e->m_pFeature, 0);
    stream.Rewind();
    ASSERT_TRUE(copy.Load(stream, spSAVE_VERSION));
    EXPECT_EQ(stream.Tell(), stream.Bytes().size());
    auto* c = static_cast<stCage*>(copy.m_Elements[0]);
    // Dinosaur ids are looked up in the shared registry, so they resolve in the copy too, unlike
    // the links between elements below.
    EXPECT_EQ(c->m_pOccupant, a);
    EXPECT_EQ(c->m_Team, 3);
    EXPECT_EQ(c->m_CageState, stCAGE_OPEN);
    // The copy's cage marked this cell when it was added, so loading the open state has to free it
    // again.
    EXPECT_EQ(spOccCode(Cell(1, 1)), 0); // an open cage stands on no cell
    auto* t = static_cast<stTile*>(copy.m_Elements[1]);
    ASSERT_EQ(t->m_Participants.size(), 2u);
    EXPECT_TRUE(t->GetFlag(b));
    EXPECT_FALSE(t->GetFlag(a));
    auto* bt = static_cast<stBait*>(copy.m_Elements[2]);
    EXPECT_EQ(bt->m_pTaker, a);
    EXPECT_EQ(bt->m_Closed, 0);
    // Links are saved as the original elements' ids: they name no element
    // of the rebuilt arena, so nothing is linked.
    EXPECT_EQ(static_cast<stWaypoint*>(copy.m_Elements[3])->m_pNext, nullptr);
    EXPECT_TRUE(static_cast<stTeleport*>(copy.m_Elements[5])->m_Links.empty());

    // Loaded into the arena itself the ids resolve.
    w1->m_pNext = nullptr;
    t1->m_Links.clear();
    stream.Rewind();
    ASSERT_TRUE(show.Load(stream, spSAVE_VERSION));
    EXPECT_EQ(w1->m_pNext, w2);
    EXPECT_EQ(w2->m_pPrevious, w1);
    // The other teleport still holds its link while the form is loaded, and the pair must not end
    // up linked twice.
    ASSERT_EQ(t1->m_Links.size(), 1u);
    EXPECT_EQ(t1->m_Links[0], t2);

    // A bait's form at versions 52, 51 (no closed byte) and 35 (no tile
    // fields at all).
    stBait plain(20, 20, 0, &Feature("Prize", 1, 1, 2), m_Grid.get(), nullptr, 0);
    plain.Reset();
    plain.RegisterParticipant(b);
    plain.OpenBait();
    plain.Reached(b);
    std::vector<unsigned char> v52 = SavedForm(plain);
    // State and hit points, the armed byte, the flag count and one flag, the participant count and
    // one id, the taker's id and the closed byte: 27 bytes.
    ASSERT_EQ(v52.size(), 8u + 1u + 4u + 1u + 4u + 4u + 4u + 1u);
    // Undoes everything the form holds, so the checks after the load cannot pass on leftovers.
    plain.CloseBait();
    plain.m_Participants.clear();
    plain.m_Flags.clear();
    krTestMemoryStream in52(v52);
    ASSERT_TRUE(plain.Load(in52, 52));
    EXPECT_EQ(plain.m_Closed, 0);
    EXPECT_EQ(plain.m_pTaker, b);
    // Dropping the last byte, the closed flag, turns the form into that of version 51.
    v52.pop_back();
    krTestMemoryStream in51(v52);
    // The older form says nothing about this field, so the load must leave the 1 in place.
    plain.m_Closed = 1;
    ASSERT_TRUE(plain.Load(in51, 51));
    EXPECT_EQ(plain.m_Closed, 1);
    EXPECT_EQ(plain.m_pTaker, b);
    // Only state and hit points. The taker is dropped, while the participants keep what the
    // previous load gave them.
    krTestMemoryStream in35(std::vector<unsigned char>(v52.begin(), v52.begin() + 8));
    ASSERT_TRUE(plain.Load(in35, 35));
    EXPECT_EQ(plain.m_pTaker, nullptr);
    EXPECT_EQ(plain.m_Participants.size(), 1u); // left as they were
    EXPECT_EQ(in35.Tell(), 8u);
}

// Two kinds of damage are told apart: counts that cannot be right, or data that ends early, refuse
// the form, while single bad values or ids are replaced or dropped and the load goes on.
TEST_F(stElementTest, DamagedElementFormsAreRefused)
{
    DebugCapture capture;
    stTestAttraction show(0, 0, 40, 40, &m_Wall, m_Grid.get(), &m_Profiles, 0);
    auto* tile = static_cast<stTile*>(show.AddElement(5, 1, 0, &Feature("Tile"), 0));
    auto* cage = static_cast<stCage*>(show.AddElement(1, 1, 0, &Feature("Cage", 2, 2), 0));
    saDinosaur* a = Dinosaur();
    tile->RegisterParticipant(a);

    // An oversized flag count, a negative participant count, counts that do
    // not agree, an id naming no dinosaur.
    const auto tileForm = [](std::int32_t flags, std::int32_t participants, std::vector<std::int32_t> ids) {
        krTestMemoryStream s;
        s.PutInt32(0);
        s.PutInt32(10);
        const unsigned char armed = 1;
        s.PutBytes(&armed, 1);
        s.PutInt32(flags);
        for (std::int32_t i = 0; i < flags && i < 8; ++i)
            s.PutBytes(&armed, 1);
        s.PutInt32(participants);
        for (std::int32_t id : ids)
            s.PutInt32(id);
        s.Rewind();
        return s;
    };
    auto huge = tileForm(0x40000000, 0, {});
    EXPECT_FALSE(tile->Load(huge, spSAVE_VERSION));
    EXPECT_EQ(tile->m_Participants.size(), 1u);
    auto negative = tileForm(1, -1, {});
    EXPECT_FALSE(tile->Load(negative, spSAVE_VERSION));
    // Three participants are announced and one id follows, so the stream runs out during the list.
    auto missing = tileForm(1, 3, {a->GetID()});
    EXPECT_FALSE(tile->Load(missing, spSAVE_VERSION));
    EXPECT_EQ(tile->m_Participants.size(), 1u);
    auto mismatch = tileForm(2, 1, {a->GetID()});
    // Two flags for one participant is not refused, but the two lists must come out the same
    // length, since a flag belongs to the participant at the same position.
    EXPECT_TRUE(tile->Load(mismatch, spSAVE_VERSION));
    EXPECT_EQ(tile->m_Participants.size(), tile->m_Flags.size());
    // The id exists but names the cage, not a dinosaur. The entry is dropped together with its
    // flag.
    auto wrongKind = tileForm(1, 1, {cage->GetID()});
    EXPECT_TRUE(tile->Load(wrongKind, spSAVE_VERSION));
    EXPECT_TRUE(tile->m_Participants.empty());
    EXPECT_TRUE(tile->m_Flags.empty());

    // A cage whose occupant id names an element, with bad values.
    krTestMemoryStream cageForm;
    cageForm.PutInt32(7);  // state
    cageForm.PutInt32(-3); // hit points
    const float progress = 0.5f;
    cageForm.PutBytes(&progress, 4);
    cageForm.PutInt32(9); // team
    cageForm.PutInt32(1); // opening
    cageForm.PutInt32(tile->GetID());
    cageForm.Rewind();
    ASSERT_TRUE(cage->Load(cageForm, spSAVE_VERSION));
    // State 7 and team 9 are out of range and fall back to intact and team 0, and the occupant is
    // dropped because its id names a tile. The valid cage state in between is kept.
    EXPECT_EQ(cage->m_pOccupant, nullptr);
    EXPECT_EQ(cage->m_State, stELEMENT_INTACT);
    EXPECT_EQ(cage->m_Team, 0);
    EXPECT_EQ(cage->m_CageState, stCAGE_OPENING);
    // Cut short: refused, unchanged.
    krTestMemoryStream cut(std::vector<unsigned char>(cageForm.Bytes().begin(), cageForm.Bytes().begin() + 14));
    // The cut form has 14 of 24 bytes and ends inside the team field. A team other than the loaded
    // 0 shows whether the refused load wrote anything.
    cage->m_Team = 2;
    EXPECT_FALSE(cage->Load(cut, spSAVE_VERSION));
    EXPECT_EQ(cage->m_Team, 2);

    // Teleport link counts.
    auto* teleport = static_cast<stTeleport*>(show.AddElement(9, 1, 0, &Feature("Teleport"), 0));
    // A negative count, the largest int32, and 3 with a single id behind it. The fields before the
    // count are valid, so only the links can cause the refusal.
    for (std::int32_t count : {-1, 0x7FFFFFFF, 3}) {
        krTestMemoryStream s;
        s.PutInt32(0);
        s.PutInt32(10);
        s.PutBytes("\1", 1);
        s.PutInt32(0);
        s.PutInt32(0);
        s.PutInt32(count);
        s.PutInt32(teleport->GetID());
        s.Rewind();
        EXPECT_FALSE(teleport->Load(s, spSAVE_VERSION)) << count;
    }
}

// A chain read from a stream may lead back to its start. Loading the attraction has to cut it, so
// that code following m_pNext reaches an end.
TEST_F(stElementTest, LoopingWaypointChainsFromASaveAreCut)
{
    DebugCapture capture;
    stTestAttraction show(0, 0, 40, 40, &m_Wall, m_Grid.get(), &m_Profiles, 0);
    pwdFeatureRecord& wf = Feature("Waypoint", 1, 1, 2);
    stWaypoint* w[3];
    for (int i = 0; i < 3; ++i)
        w[i] = static_cast<stWaypoint*>(show.AddElement(2 + 2 * i, 2, 0, &wf, 0));
    // Saved as a circle: 0 -> 1 -> 2 -> 0.
    krTestMemoryStream s;
    // The attraction's form begins with the byte count and text of its name, followed by the
    // elements in list order.
    s.PutInt32(2);
    s.PutBytes(u"", 2);
    for (int i = 0; i < 3; ++i) {
        s.PutInt32(0);
        s.PutInt32(10);
        s.PutBytes("\0", 1);
        s.PutInt32(0);
        s.PutInt32(0);
        // The previous waypoint's id comes first, then the next one's. For waypoint 0 these are
        // waypoints 2 and 1.
        s.PutInt32(w[(i + 2) % 3]->GetID());
        s.PutInt32(w[(i + 1) % 3]->GetID());
    }
    s.Rewind();
    ASSERT_TRUE(show.Load(s, spSAVE_VERSION));
    EXPECT_EQ(w[0]->m_pNext, w[1]);
    EXPECT_EQ(w[1]->m_pNext, w[2]);
    // Only the link that closes the circle is removed; the two before it stay.
    EXPECT_EQ(w[2]->m_pNext, nullptr);
    EXPECT_NE(capture.Text().find("loops"), std::string::npos);
    // A waypoint naming itself links nothing.
    krTestMemoryStream self;
    self.PutInt32(0);
    self.PutInt32(10);
    self.PutBytes("\0", 1);
    self.PutInt32(0);
    self.PutInt32(0);
    self.PutInt32(0);
    self.PutInt32(w[0]->GetID());
    self.Rewind();
    ASSERT_TRUE(w[0]->Load(self, spSAVE_VERSION));
    // Loading an element alone only reads the ids. They become pointers in this second step, which
    // needs the attraction to find the elements.
    w[0]->ResolveLinks(show);
    EXPECT_EQ(w[0]->m_pNext, nullptr);
}

// Baits bring their own supply: an animal that is set on the bait, or food taken from the
// feature's record. Both are refilled by Reset and kept by the saved form.
TEST_F(stElementTest, BaitsWithAnimalsAndFood)
{
    pwdAnimalData goat;
    goat.m_MeatAmount = 20.0f;
    saAnimal animal(&goat, m_Grid.get(), nullptr, nullptr, 0);
    pwdFeatureRecord& af = Feature("AnimalBait", 2, 2, 2);
    stAnimalBait animalBait(10, 10, 2, &af, m_Grid.get(), nullptr, 0);
    animalBait.SetAnimal(&animal);
    EXPECT_FLOAT_EQ(animal.m_Position[0], 10.5f);
    // Rotation 2 turns the animal to face along negative x.
    EXPECT_FLOAT_EQ(animal.m_Heading[0], -1.0f);
    // Eats 5 of the 20, so that the Reset below has something to restore.
    animal.Consume(5.0f);
    animalBait.Reset();
    EXPECT_EQ(animal.m_BodyAmount, 20);
    EXPECT_EQ(animalBait.m_Closed, 1);

    const std::vector<unsigned char> bytes = SavedForm(animalBait);
    stAnimalBait copy(10, 10, 2, &af, m_Grid.get(), nullptr, 0);
    krTestMemoryStream in(bytes);
    ASSERT_TRUE(copy.Load(in, spSAVE_VERSION));
    // The form holds the animal's id, not its data, so the copy ends up pointing at the same
    // animal.
    EXPECT_EQ(copy.m_pAnimal, &animal);
    krTestMemoryStream cut(std::vector<unsigned char>(bytes.begin(), bytes.end() - 2));
    EXPECT_FALSE(copy.Load(cut, spSAVE_VERSION));

    spFinance finance;
    pwdFoodSourceRecord hay;
    hay.m_Data.m_MaxQuantity = 40.0f;
    hay.m_Data.m_Price = 100;
    pwdFeatureRecord& sf = Feature("StaticBait", 1, 1, 2);
    // The static bait takes its food from the record, so this is set before the bait is made and
    // reset.
    sf.m_pFoodSource = &hay;
    stStaticBait food(3, 3, 0, &sf, m_Grid.get(), nullptr, 0);
    food.m_Food.SetFinance(&finance);
    food.Reset();
    EXPECT_EQ(food.m_Food.m_Level, saFOOD_LEVEL_FULL);
    EXPECT_EQ(food.m_Food.m_Changed, 1);
    // The changed flag lasts until the next update, long enough to be seen once.
    food.Update(0.1f);
    EXPECT_EQ(food.m_Food.m_Changed, 0);
    food.m_Food.Consume(10.0f);
    const std::vector<unsigned char> foodBytes = SavedForm(food);
    stStaticBait restored(3, 3, 0, &sf, m_Grid.get(), nullptr, 0);
    krTestMemoryStream foodIn(foodBytes);
    ASSERT_TRUE(restored.Load(foodIn, spSAVE_VERSION));
    // 40 at full less the 10 eaten: the saved quantity is restored, not a full bait.
    EXPECT_FLOAT_EQ(restored.m_Food.m_Quantity, 30.0f);
    // Version 2: no food form.
    krTestMemoryStream v2(std::vector<unsigned char>(foodBytes.begin(), foodBytes.begin() + 8));
    // Just state and hit points, with neither tile fields nor food, and still accepted at this
    // version.
    ASSERT_TRUE(restored.Load(v2, 2));
}

} // namespace
