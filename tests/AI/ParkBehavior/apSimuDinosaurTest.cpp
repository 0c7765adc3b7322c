#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "AI/Src/ParkBehavior/apActionDesignTable.h"
#include "AI/Src/ParkBehavior/apFenceActionPlanner.h"
#include "AI/Src/ParkBehavior/apSimuDinosaur.h"
#include "AI/Src/Pathfinding/apfDinoPath.h"
#include "AI/Src/ShowBehavior/asAttractionBehavior.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuBase/spSectorGrid.h"
#include "tests/AI/ParkBehavior/apPlannerFakes.h"
#include "tests/SIMU/SimuActor/saDinosaurTestSupport.h"

namespace {

// A simulated dinosaur on a 64 x 64 park, inside a fence whose path finder
// covers the park.
struct SimuPark {
    spOccupationGrid grid{64, 64, 1.0f};
    spSectorGrid sectors{8, 8, 8.0f};
    apfBounds bounds{0, 0, 63, 63};
    apfDinoPath path{&grid, &bounds};
    saDinosaur dino{&grid, &sectors, nullptr, 0};
    float reach[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    apSimuDinosaur adapter{dino, &sectors, reach};

    SimuPark()
    {
        const float heading[2] = {1.0f, 0.0f};
        dino.m_CellX = 10;
        dino.m_CellY = 10;
        dino.m_Motion.Place(10, 10, heading);
    }
};

} // namespace

TEST(apSimuDinosaur, AnswersFromTheSimulatedDinosaur)
{
    SimuPark park;
    saDinosaur& d = park.dino;
    d.m_Needs[saDNEED_FOOD] = 11;
    d.m_Needs[saDNEED_VIOLENCE] = 22;
    d.m_Needs[saDNEED_SECURITY] = 33;
    d.m_Needs[saDNEED_REST] = 44;
    d.m_NeedLevels[saDNEED_REST] = 1;
    d.m_JawAttack = 1;
    d.m_HeadChargeAttack = 2;
    d.m_ArmAttack = 3;
    d.m_LegAttack = 4;
    d.m_TailAttack = 5;
    d.m_Attack = 15;
    d.m_Danger = 2;
    d.m_Phenotype.m_SizeCategory = 2;
    // The diet is read from the appetites, never from the phenotype's
    // display values (which are not 0 for any food).
    std::fill(std::begin(d.m_Appetites), std::end(d.m_Appetites), 0);
    d.m_Appetites[3] = 1;
    std::fill(std::begin(d.m_Phenotype.m_DietValues), std::end(d.m_Phenotype.m_DietValues), 2);
    park.sectors.At(1, 1).m_DangerTotal = 7; // cells 8..15
    const apSimuDinosaur& a = park.adapter;
    EXPECT_EQ(a.GetNeed(apNEED_FOOD), 11);
    EXPECT_EQ(a.GetNeed(apNEED_REST), 44);
    EXPECT_EQ(a.GetNeed(apNEED_VIOLENCE), 22);
    EXPECT_EQ(a.GetNeed(apNEED_SECURITY), 33);
    EXPECT_EQ(a.GetNeedLevel(apNEED_REST), 1);
    for (std::int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(a.GetValue(29 + i), i + 1);
    EXPECT_EQ(a.GetValue(34), 15);
    EXPECT_EQ(a.GetSectorCount(12, 9), 7);
    EXPECT_EQ(a.GetSectorCount(500, 9), 0); // off the grid
    EXPECT_EQ(a.GetOwnSectorOthers(), 5);
    // Standing at (10, 10): its own danger is no crowding of its sector.
    EXPECT_EQ(a.GetSectorOthers(12, 9), 5);
    EXPECT_TRUE(a.AcceptsFood(3));
    EXPECT_FALSE(a.AcceptsFood(4));
    EXPECT_FALSE(a.AcceptsFood(40));
    EXPECT_EQ(a.GetAttackReach(1), 10.0f);
    EXPECT_EQ(a.GetAttackReach(9), 1.0f);
    d.m_Motion.m_Blocked = 1;
    EXPECT_TRUE(park.adapter.TakeInterrupted());
    EXPECT_FALSE(park.adapter.TakeInterrupted());
}

// A sector is read where the dinosaurs spreading their danger wrote it: a
// dinosaur at cell (44, 4) crowds sector (5, 0), and the sector mirrored
// across the diagonal, (0, 5), stays quiet. The park's own readers (the
// dinosaur's security, the least crowded search) agree.
TEST(apSimuDinosaur, ReadsASectorWhereTheDangerWasSpread)
{
    SimuPark park;
    saDinosaur other{&park.grid, &park.sectors, nullptr, 0};
    other.m_CellX = 44;
    other.m_CellY = 4;
    other.m_DangerVisibility = 2; // cells 42..46 x 2..6: sector (5, 0) only
    other.m_Danger = 9;
    other.SpreadDanger();
    const apSimuDinosaur& a = park.adapter;
    EXPECT_EQ(a.GetSectorCount(44, 4), 9);
    EXPECT_EQ(a.GetSectorCount(4, 44), 0) << "the mirrored sector";
    EXPECT_EQ(a.GetSectorOthers(40, 7), 9) << "a sector the dinosaur is not in";
    std::int32_t sx = -1, sy = -1, least = 0;
    park.sectors.FindLeast(5, 5, 0, 5, sx, sy, least);
    EXPECT_EQ(sy, 1) << "the least crowded search skips the same sector";
    // Far off the grid on either axis reads nothing.
    EXPECT_EQ(a.GetSectorCount(44, 500), 0);
    EXPECT_EQ(a.GetSectorCount(500, 4), 0);
}

// What the planner scales perception and reach with comes from the
// phenotype, and an outcome's effect kind is the percent of the own value
// kept: 100 adds the effect's value, 0 sets it.
TEST(apSimuDinosaur, PerceptionReachAndEffectKindFollowThePhenotype)
{
    SimuPark park;
    saDinosaur& d = park.dino;
    d.m_Phenotype.m_PerceptionDeficit = 225;
    d.m_Phenotype.m_SizeActionFactor = 1.5f;
    d.m_Phenotype.m_PartScale[saPART_HEAD] = 0.75f;
    d.m_Phenotype.m_WeightReal = 1000.0f;
    apSimuDinosaur& a = park.adapter;
    EXPECT_EQ(a.GetDistanceFactor(), 225);
    EXPECT_FLOAT_EQ(a.GetReachFactor(21), 1.5f);
    EXPECT_FLOAT_EQ(a.GetReachFactor(22), 0.75f);

    d.m_FoodReserve = 200.0f;
    a.ApplyEffect(23, 50, 100.0f, 100, "eat");
    EXPECT_FLOAT_EQ(d.m_FoodReserve, 250.0f);
    a.ApplyEffect(23, 50, 100.0f, 0, "set");
    EXPECT_FLOAT_EQ(d.m_FoodReserve, 50.0f);
    a.ApplyEffect(23, 0, 100.0f, 50, "half");
    EXPECT_FLOAT_EQ(d.m_FoodReserve, 25.0f);
}

// A simulated dinosaur joins a fence, books the food element and is sent
// towards it along the fence's path finder; leaving the fence takes the
// path finder and the booking away again.
TEST(apSimuDinosaur, BookedSimulatedDinosaurIsSentToTheItem)
{
    SimuPark park;
    apfake::Attraction fence;
    apActionDesign bite;
    bite.m_BaseScore = 1000;
    bite.m_TimeLimit = 60.0f;
    bite.m_Reach = 2.0f;
    bite.m_OutcomeCount = 1;
    asFenceBehavior behavior(&fence, asActionSource{}, asActionSource{}, nullptr, &park.path, 0);
    apfake::Element element(30, 20, 33, 23);
    behavior.AddItem(&element, asActionSource{0, 0, &bite, 1});
    park.dino.m_HitPoints = 100;
    for (std::int32_t n = 0; n < saDNEED_COUNT; ++n)
        park.dino.m_Needs[n] = 50;

    auto planner = std::make_unique<apFenceActionPlanner>(&park.adapter, 0);
    behavior.RegisterParticipant(planner.get());
    EXPECT_EQ(park.dino.GetMotion().GetPathFinder(), &park.path);
    EXPECT_GE(park.path.IndexOf(&park.dino), 0);

    planner->Update(0.1f);
    EXPECT_EQ(park.dino.m_ItemID, 77);
    EXPECT_EQ(park.dino.m_ItemClass, 2);
    behavior.Update(0.1f);
    ASSERT_EQ(behavior.GetItem(0)->GetBookings().size(), 1u);
    EXPECT_EQ(behavior.GetItem(0)->GetBookings()[0].m_Phase, asPHASE_WALKING);
    // The motion plans its path to an approach cell next to the element's
    // centre (31, 21), within the reach.
    const saDinosaurMotion& m = park.dino.m_Motion;
    EXPECT_GT(m.GetOrderCount(), 0);
    const std::int32_t dx = m.m_PathDestination[0] - 31, dy = m.m_PathDestination[1] - 21;
    EXPECT_LE(dx * dx + dy * dy, 6) << m.m_PathDestination[0] << "," << m.m_PathDestination[1];
    EXPECT_GE(dx * dx + dy * dy, 3);

    behavior.UnregisterParticipant(planner.get(), true);
    EXPECT_EQ(park.dino.GetMotion().GetPathFinder(), nullptr);
    EXPECT_EQ(park.dino.m_ItemID, -1);
    EXPECT_TRUE(behavior.GetItem(0)->GetBookings().empty());
    EXPECT_EQ(m.GetOrderCount(), 0);
}

namespace {

class apSimuDinosaurOnGrid : public satest::DinoTest {};

} // namespace

// A dinosaur that leaves its attraction in the middle of a step that moves
// it (an attack lunging three cells ahead) has reserved the cells it was
// heading for. Leaving gives them back: only its footprint where it stands
// keeps its mark, so that the next dinosaurs in the arena can pass there.
TEST_F(apSimuDinosaurOnGrid, LeavingInTheMiddleOfAStepGivesBackTheCellsItReserved)
{
    m_pGrid = std::make_unique<spOccupationGrid>(64, 64, 1.0f);
    apfBounds bounds{0, 0, 63, 63};
    apfDinoPath path(m_pGrid.get(), &bounds);
    spSectorGrid sectors(8, 8, 8.0f);
    constexpr std::int32_t kLunge = 12;
    m_Table.m_Move[kLunge].m_Forward = 3.0f;
    saDinosaur& d = NewDino(20, 20);
    ASSERT_GT(d.m_FootprintRadius, 0);
    float reach[4][4] = {};
    apSimuDinosaur adapter(d, &sectors, reach);
    apfake::Attraction arena;
    asFenceBehavior behavior(&arena, asActionSource{}, asActionSource{}, nullptr, &path, 0);
    apFenceActionPlanner planner(&adapter, 0);
    behavior.RegisterParticipant(&planner);

    // A sniff, then the lunge: it starts within a tick and reserves the
    // cells one cycle ahead.
    saDinosaurMotion& m = d.GetMotion();
    const float here[2] = {20.0f, 20.0f};
    const float ahead[2] = {23.0f, 20.0f};
    m.SetAction(here, here, 0.5f, saMODE_TIMED, satest::kSniff, false, false);
    m.QueueAction(here, ahead, 1.0f, saMODE_TIMED, kLunge, false, false);
    ASSERT_GE(TickUntil(
                  d, [&] { return m.m_CurrentAction == kLunge && m.m_ReservationPending; }, 5.0f),
              0.0f);
    const std::int32_t rx = m.m_MarkRequest.m_Cell[0];
    const std::int32_t ry = m.m_MarkRequest.m_Cell[1];
    ASSERT_EQ(rx, 23);
    ASSERT_EQ(spOccCode(m_pGrid->GetLine(rx + d.m_FootprintRadius)[ry]), spOCC_DINOSAUR) << "reserved ahead";

    behavior.UnregisterParticipant(&planner, true);
    EXPECT_EQ(m.m_State, saMOTION_IDLE);
    const std::int32_t cx = d.m_CellX, cy = d.m_CellY, r = d.m_FootprintRadius;
    for (std::int32_t x = 0; x < 64; ++x)
        for (std::int32_t y = 0; y < 64; ++y) {
            const std::uint16_t cell = m_pGrid->GetLine(x)[y];
            const bool underIt = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= (r - 1) * (r - 1);
            if (underIt) {
                EXPECT_EQ(spOccCode(cell), spOCC_DINOSAUR) << "its own cell " << x << "," << y << " lost its mark";
            } else if (spOccCode(cell) == spOCC_DINOSAUR) {
                EXPECT_TRUE(std::abs(x - cx) <= r && std::abs(y - cy) <= r)
                    << "cell " << x << "," << y << " still held for the step it will not take";
            }
        }
}

// Every effect an outcome of our actions names does something to the
// dinosaur it is applied to, as the behaviours apply it: a need, its
// energy, its food reserve, its health or a timed effect.
TEST(apSimuDinosaur, EveryEffectOfOurActionsOutcomesActsOnTheDinosaur)
{
    pwdDesignDataBase base(g_DesignPaths);
    ASSERT_GT(base.m_Actions.size(), 0);
    for (int a = 0; a < base.m_Actions.size(); ++a) {
        apActionDesign design;
        apActionDesignTable::Convert(base.m_Actions[a], design);
        for (std::int32_t o = 0; o < design.m_OutcomeCount && o < apActionDesign::kMaxOutcomes; ++o) {
            const apActionOutcome& outcome = design.m_Outcomes[o];
            for (std::int32_t e = 0; e < outcome.m_EffectCount && e < apActionOutcome::kMaxEffects; ++e) {
                const apActionEffect& effect = outcome.m_Effects[e];
                SimuPark park;
                saDinosaur& d = park.dino;
                d.m_Phenotype.m_StaminaWithBonus = 100.0f;
                d.m_Phenotype.m_WeightReal = 1000.0f;
                d.m_Energy = 50.0f;
                d.m_FoodReserve = 500.0f;
                d.m_HitPoints = 100;
                for (std::int32_t n = 0; n < saDNEED_COUNT; ++n)
                    d.m_Needs[n] = 50;
                park.adapter.ApplyEffect(effect.m_Attribute, effect.m_Value, effect.m_Duration, outcome.m_EffectKind,
                                         outcome.m_pName);
                bool needs = false;
                for (std::int32_t n = 0; n < saDNEED_COUNT; ++n)
                    needs = needs || d.m_Needs[n] != 50;
                EXPECT_TRUE(needs || d.m_Energy != 50.0f || d.m_FoodReserve != 500.0f || d.m_HitPoints != 100 ||
                            d.m_ActiveEffect != saATTR_NONE)
                    << base.m_Actions[a].m_ShortName << " outcome " << o << ": effect on attribute "
                    << effect.m_Attribute << " does nothing";
            }
        }
    }
}
