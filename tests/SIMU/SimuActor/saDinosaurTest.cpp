// The simulated dinosaur: needs and levels, health bands, food and
// starvation, energy and rest, attributes, timed effects, danger and
// security, a shipped dinosaur living for game minutes, and its saved forms
// at every version.
#include <algorithm>
#include <cstring>
#include <string>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "SIMU/Src/SimuActor/saSimuGenotypeTranslator.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuBase/spSectorGrid.h"
#include "saDinosaurTestSupport.h"

namespace {

using namespace satest;
using DinosaurTest = DinoTest;

// The periodic work of the simulation manager over `seconds` of game time
// in frames of dt: needs every 10 s, regeneration every 5 s.
void Live(saDinosaur& d, float seconds, float dt, void (*afterLevels)(saDinosaur&) = nullptr)
{
    float t5 = 0.0f;
    float t10 = 0.0f;
    for (float t = 0.0f; t < seconds; t += dt) {
        d.ClearChangeFlags();
        d.Tick(dt);
        t5 += dt;
        t10 += dt;
        if (t5 >= 5.0f) {
            t5 -= 5.0f;
            d.Regenerate();
        }
        if (t10 >= 10.0f) {
            t10 -= 10.0f;
            d.ConsumeFood(10.0f);
            d.DecayViolence(10.0f);
            d.UpdateNeedLevels();
            if (afterLevels)
                afterLevels(d);
        }
    }
}

const float* At2(float x, float y)
{
    static float p[2];
    p[0] = x;
    p[1] = y;
    return p;
}

int LevelOf(int v) { return v <= 30 ? 2 : v <= 60 ? 1 : v <= 80 ? 0 : 3; }

} // namespace

TEST_F(DinosaurTest, ANewDinosaurStartsFromItsPhenotype)
{
    MakeGrid(16);
    saDinosaur& d = NewDino(8, 8);
    EXPECT_EQ(d.m_OccupationCode, spOCC_DINOSAUR);
    EXPECT_EQ(d.m_FrontExtent, 1); // (149 + 50) / 100
    EXPECT_EQ(d.m_RearExtent, 2);  // (151 + 50) / 100
    EXPECT_EQ(d.m_WidthExtent, 1);
    EXPECT_EQ(d.m_FootprintRadius, 1);
    EXPECT_EQ(d.m_BodyAmount, 100);
    EXPECT_EQ(d.m_HitPoints, 100);
    EXPECT_FLOAT_EQ(d.m_Energy, 60.0f);
    EXPECT_FLOAT_EQ(d.m_FoodReserve, 500.0f);
    EXPECT_EQ(d.m_RadiationTolerance, 100u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.m_Needs[i], 99);
        EXPECT_EQ(d.m_NeedLevels[i], saLEVEL_SATISFIED);
    }
    EXPECT_EQ(d.m_ActiveEffect, saATTR_NONE);
    // A herbivore wants the first five foods, a carnivore the other seven.
    EXPECT_EQ(d.m_Appetites[4], 100);
    EXPECT_EQ(d.m_Appetites[5], 0);
    saPhenotype meat = m_Phenotype;
    meat.m_Diet = 1;
    saDinosaur& c = NewDino(3, 3, &meat);
    EXPECT_EQ(c.m_Appetites[4], 0);
    EXPECT_EQ(c.m_Appetites[11], 100);
    EXPECT_NE(c.m_SmallIndex, d.m_SmallIndex);
}

TEST_F(DinosaurTest, NeedLevelsFollowTheThresholdsAndTheMostUrgentNeedWins)
{
    MakeGrid(16);
    saDinosaur& d = NewDino(8, 8);
    for (int v : {99, 81, 80, 61, 60, 31, 30, 0}) {
        for (int i = 0; i < 4; ++i)
            d.m_Needs[i] = v;
        d.UpdateNeedLevels();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(d.m_NeedLevels[i], LevelOf(v)) << v;
    }
    struct Case {
        int food, violence, security, rest, urgent;
    } cases[] = {
        {3, 3, 3, 3, saNO_URGENT_NEED}, {2, 3, 3, 2, saDNEED_FOOD},     // ties go to food
        {1, 2, 3, 3, saDNEED_VIOLENCE}, {0, 3, 3, 3, saNO_URGENT_NEED}, // a mild hunger is no urgency
        {0, 0, 3, 3, saNO_URGENT_NEED},                                 // nor any mild need
        {3, 1, 1, 1, saDNEED_REST},                                     // then rest, security, violence
        {3, 1, 2, 1, saDNEED_SECURITY}, {1, 1, 1, 3, saDNEED_FOOD},
    };
    for (const Case& c : cases) {
        d.m_NeedLevels[saDNEED_FOOD] = c.food;
        d.m_NeedLevels[saDNEED_VIOLENCE] = c.violence;
        d.m_NeedLevels[saDNEED_SECURITY] = c.security;
        d.m_NeedLevels[saDNEED_REST] = c.rest;
        EXPECT_EQ(d.GetMostUrgentNeed(), c.urgent) << c.food << c.violence << c.security << c.rest;
    }
}

TEST_F(DinosaurTest, HealthBandsGoBothWaysAndDeathCollapses)
{
    MakeGrid(16);
    saDinosaur& d = NewDino(8, 8);
    struct Step {
        int damage, hitPoints, state;
        bool changed;
    } steps[] = {
        {33, 67, saHEALTH_HEALTHY, false},  {1, 66, saHEALTH_INJURED, true},   {32, 34, saHEALTH_INJURED, false},
        {1, 33, saHEALTH_BADLY_HURT, true}, {-34, 67, saHEALTH_HEALTHY, true}, {-500, 100, saHEALTH_HEALTHY, false},
        {99, 1, saHEALTH_BADLY_HURT, true}, {5, 0, saHEALTH_DEAD, true},       {-50, 50, saHEALTH_INJURED, true},
    };
    for (const Step& s : steps) {
        d.ClearChangeFlags();
        d.ChangeHealth(s.damage);
        EXPECT_EQ(d.m_HitPoints, s.hitPoints) << s.damage;
        EXPECT_EQ(d.m_HealthState, s.state) << s.damage;
        EXPECT_EQ(d.m_HealthChanged, s.changed ? 1 : 0) << s.damage;
        EXPECT_EQ(d.m_DisplayChanged, s.changed ? 1 : 0) << s.damage;
    }
    // Death issues a 5 s timed "Collapse".
    d.ChangeHealth(1000);
    const saDinosaurMotion& m = d.GetMotion();
    const saMotionOrder& last = m.GetOrder(m.GetOrderCount() - 1);
    EXPECT_EQ(last.m_Action, kCollapse);
    EXPECT_FLOAT_EQ(last.m_Value, 5.0f);
    EXPECT_EQ(last.m_Mode, saMODE_TIMED);
    // Restart brings everything back.
    d.m_Thresholds[1][0] = 10;
    d.m_Needs[saDNEED_REST] = 3;
    d.Restart();
    EXPECT_EQ(d.m_HitPoints, 100);
    EXPECT_EQ(d.m_HealthState, saHEALTH_HEALTHY);
    EXPECT_EQ(d.m_Thresholds[1][0], 80);
    EXPECT_EQ(d.m_NeedLevels[saDNEED_REST], saLEVEL_SATISFIED);
    // 16-bit hit points don't wrap.
    saDinosaur& e = NewDino(3, 3);
    e.ChangeHealth(-40000);
    EXPECT_EQ(e.m_HitPoints, 100);
    e.ApplyEffect(saATTR_HIT_POINTS, 0, 100000, 0.0f, nullptr);
    EXPECT_EQ(e.m_HitPoints, 100);
}

TEST_F(DinosaurTest, FoodRunsOutIntoStarvationAndDeath)
{
    MakeGrid(16);
    saDinosaur& d = NewDino(8, 8);
    // 5 units per 10 s step against a reserve of 3.
    d.m_FoodReserve = 3.0f;
    d.ConsumeFood(10.0f);
    EXPECT_FLOAT_EQ(d.m_FoodReserve, 0.0f);
    EXPECT_EQ(d.m_Starving, 1);
    EXPECT_EQ(d.m_DisplayChanged, 1);
    EXPECT_EQ(d.m_HitPoints, 99); // trunc(0.2) = 0 becomes 1
    EXPECT_EQ(d.m_Needs[saDNEED_FOOD], 0);
    d.ClearChangeFlags();
    EXPECT_EQ(d.m_Starving, 0);
    // Still empty: hurts, but "starving" is told only once.
    d.ConsumeFood(100.0f); // 50 units: damage 5
    EXPECT_EQ(d.m_HitPoints, 94);
    EXPECT_EQ(d.m_Starving, 0);
    // A reserve the step uses up exactly is told too, once.
    d.m_FoodReserve = 5.0f;
    d.ConsumeFood(10.0f);
    EXPECT_FLOAT_EQ(d.m_FoodReserve, 0.0f);
    EXPECT_EQ(d.m_Starving, 1);
    EXPECT_EQ(d.m_HitPoints, 94);
    d.ClearChangeFlags();
    d.ConsumeFood(10.0f); // 5 units: damage trunc(0.5) = 0 becomes 1
    EXPECT_EQ(d.m_Starving, 0);
    EXPECT_EQ(d.m_HitPoints, 93);
    d.ChangeHealth(-1);
    // No regeneration without food; with food it heals.
    d.Regenerate();
    EXPECT_EQ(d.m_HitPoints, 94);
    d.m_FoodReserve = 100.0f;
    d.ConsumeFood(10.0f);
    EXPECT_FLOAT_EQ(d.m_FoodReserve, 95.0f);
    EXPECT_EQ(d.m_Needs[saDNEED_FOOD], 9); // trunc(95 x 99 / 1000)
    d.Regenerate();
    EXPECT_EQ(d.m_HitPoints, 99);
    d.m_FoodReserve = 0.0f;
    int steps = 0;
    while (d.m_HealthState != saHEALTH_DEAD && steps < 1000) {
        d.ConsumeFood(10.0f);
        ++steps;
    }
    EXPECT_EQ(steps, 99);
    d.m_FoodReserve = 10.0f;
    d.Regenerate(); // the dead don't heal
    EXPECT_EQ(d.m_HitPoints, 0);

    // Violence decays by trunc(s x rate) and stops at 0.
    d.DecayViolence(10.0f);
    EXPECT_EQ(d.m_Needs[saDNEED_VIOLENCE], 84);
    for (int i = 0; i < 10; ++i)
        d.DecayViolence(10.0f);
    EXPECT_EQ(d.m_Needs[saDNEED_VIOLENCE], 0);

    // A phenotype without weight, hit points or stamina divides nothing.
    saPhenotype empty;
    empty.m_pActionTable = &m_Table;
    saDinosaur& z = NewDino(3, 3, &empty);
    z.GetMotion().SetAction(z.GetMotion().m_Position, z.GetMotion().m_Position, 0.0f, saMODE_ONE_CYCLE, kSniff, false,
                            false);
    TickUntil(
        z, [] { return false; }, 2.0f);
    EXPECT_EQ(z.m_Needs[saDNEED_REST], 0);
    z.ConsumeFood(10.0f);
    EXPECT_EQ(z.m_Needs[saDNEED_FOOD], 0);
    z.UpdateSecurity();
    z.ChangeHealth(1);
    EXPECT_EQ(z.m_HealthState, saHEALTH_DEAD);
}

TEST_F(DinosaurTest, CompletedCyclesSpendEnergyAndSetTheActionAppeal)
{
    MakeGrid(16);
    saDinosaur& d = NewDino(8, 8);
    saDinosaurMotion& m = d.GetMotion();
    m.SetAction(m.m_Position, m.m_Position, 0.0f, saMODE_ONE_CYCLE, kSniff, false, false);
    bool seen = false;
    TickUntil(
        d,
        [&] {
            seen = seen || d.m_EnergyChanged;
            return m.m_State == saMOTION_IDLE;
        },
        3.0f);
    EXPECT_TRUE(seen);
    EXPECT_FLOAT_EQ(d.m_Energy, 58.0f);
    EXPECT_EQ(d.m_Needs[saDNEED_REST], 95); // trunc(58 x 99 / 60)
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(d.m_Appeal[1].m_Scores[i], static_cast<float>(i + 1));

    // A walk's appeal grows with the walking speed (x 0.2); a run uses it too.
    m.SetAction(m.m_Position, At2(15.0f, 8.0f), 1.0f, saMODE_TIMED, saACTION_RUN, true, false);
    TickUntil(
        d, [&] { return m.m_State == saMOTION_IDLE; }, 3.0f);
    EXPECT_FLOAT_EQ(d.m_Appeal[1].m_Scores[0], 0.2f);
    // Energy is never negative.
    for (int i = 0; i < 40; ++i) {
        m.SetAction(m.m_Position, m.m_Position, 0.0f, saMODE_ONE_CYCLE, kSniff, false, false);
        TickUntil(
            d, [&] { return m.m_State == saMOTION_IDLE; }, 3.0f);
    }
    EXPECT_FLOAT_EQ(d.m_Energy, 0.0f);
    EXPECT_EQ(d.m_Needs[saDNEED_REST], 0);
}

TEST_F(DinosaurTest, AttributeCodes)
{
    MakeGrid(16);
    saDinosaur& d = NewDino(8, 8);
    d.m_Needs[0] = 11;
    d.m_Needs[1] = 12;
    d.m_Needs[2] = 13;
    d.m_Needs[3] = 14;
    d.m_WalkingSpeed = 2.5f;
    d.m_RunningSpeed = 3.49f;
    d.m_FoodReserve = 321.9f;
    const int expected[32] = {11, 12, 13, 14, 300, 200, 1000, 3,   3,   20, 30, 40, 11, 150, 20, 12,
                              25, 0,  60, 50, 45,  0,   0,    321, 100, 0,  0,  0,  0,  2,   0,  0};
    for (int code = 0; code < 32; ++code)
        EXPECT_EQ(d.GetAttribute(code), expected[code]) << code;
    EXPECT_EQ(d.GetAttribute(-1), 0);
    EXPECT_EQ(d.GetAttribute(1000), 0);
}

TEST_F(DinosaurTest, TimedEffectsApplyClampAndExpire)
{
    MakeGrid(16);
    saDinosaur& d = NewDino(8, 8);
    saPhenotypeBounds lower;
    saPhenotypeBounds upper;
    for (int f = 0; f < saBOUND_FIELD_COUNT; ++f)
        upper.m_Values[f] = 1000;
    upper.m_Values[saBOUND_PERCEPTION] = 50;
    lower.m_Values[saBOUND_ARMOR] = 20;
    upper.m_Speed = 100.0f;
    d.SetBounds(&lower, &upper);

    d.ApplyEffect(saATTR_JUMP, 5, 50, 2.0f, "Hop");
    EXPECT_EQ(d.m_Jump, 15); // 5 + 50 x 20 / 100
    EXPECT_EQ(d.m_ActiveEffect, saATTR_JUMP);
    EXPECT_EQ(d.m_EffectIcon, saICON_JUMP);
    EXPECT_EQ(d.m_EffectStarted, 1);
    EXPECT_STREQ(d.m_EffectLabel.GetText(), "Hop");
    // A second effect first restores the first one's attribute.
    d.ClearChangeFlags();
    d.ApplyEffect(saATTR_PERCEPTION, 10, 200, 1.0f, "Eyes");
    EXPECT_EQ(d.m_Jump, 20);
    EXPECT_EQ(d.m_EffectEnded, 1);
    EXPECT_EQ(d.m_Perception, 50); // 70 cut to the upper bound
    // Time runs out.
    d.ClearChangeFlags();
    Live(d, 0.85f, 0.1f);
    EXPECT_EQ(d.m_ActiveEffect, saATTR_PERCEPTION);
    d.Tick(0.2f);
    EXPECT_EQ(d.m_ActiveEffect, saATTR_NONE);
    EXPECT_EQ(d.m_Perception, 30);
    EXPECT_EQ(d.m_EffectEnded, 1);
    d.ClearChangeFlags();
    EXPECT_EQ(d.m_EffectEnded, 0);
    EXPECT_EQ(d.m_EffectIcon, saICON_NONE);

    struct Case {
        int kind, a, b, icon;
    } cases[] = {{saATTR_INTELLIGENCE, 1, 100, saICON_INTELLIGENCE},
                 {saATTR_ATTACK, 0, 200, saICON_ATTACK},
                 {saATTR_ARMOR, 0, 10, saICON_ARMOR},
                 {saATTR_COURAGE, 5, 0, saICON_COURAGE},
                 {saATTR_VISIBILITY, 2, 100, saICON_VISIBILITY},
                 {saATTR_SPEED, 1, 300, saICON_SPEED},
                 {saATTR_INVINCIBILITY, 0, 0, saICON_INVINCIBILITY}};
    for (const Case& c : cases) {
        d.ApplyEffect(c.kind, c.a, c.b, 10.0f, nullptr);
        EXPECT_EQ(d.m_EffectIcon, c.icon) << c.kind;
    }
    EXPECT_EQ(d.m_Invincible, 1);
    d.ChangeHealth(50);
    EXPECT_EQ(d.m_HitPoints, 100); // invincible
    d.EndEffect();
    EXPECT_EQ(d.m_Invincible, 0);
    d.ApplyEffect(saATTR_ATTACK, 0, 200, 10.0f, nullptr);
    EXPECT_EQ(d.m_Attack, 300);
    EXPECT_EQ(d.m_Danger, 60); // (60 + 300) / 6
    d.ApplyEffect(saATTR_ARMOR, 0, 10, 10.0f, nullptr);
    EXPECT_EQ(d.m_Attack, 150);
    EXPECT_EQ(d.m_Armor, 20); // 2 raised to the lower bound
    d.ApplyEffect(saATTR_VISIBILITY, 2, 100, 10.0f, nullptr);
    EXPECT_EQ(d.m_Visibility, 12);
    EXPECT_EQ(d.m_VisibilitySquared, 144);
    EXPECT_EQ(d.m_DangerVisibility, 5);
    d.ApplyEffect(saATTR_SPEED, 1, 300, 10.0f, nullptr);
    EXPECT_FLOAT_EQ(d.m_WalkingSpeed, 4.0f);
    EXPECT_FLOAT_EQ(d.m_RunningSpeed, 7.0f);
    d.EndEffect();
    EXPECT_FLOAT_EQ(d.m_WalkingSpeed, 1.0f);

    // Untimed kinds.
    d.m_Needs[saDNEED_VIOLENCE] = 50;
    d.ApplyEffect(saATTR_VIOLENCE_NEED, 70, 0, 0.0f, nullptr);
    EXPECT_EQ(d.m_Needs[saDNEED_VIOLENCE], 99);
    EXPECT_EQ(d.m_NeedLevels[saDNEED_VIOLENCE], saLEVEL_SATISFIED);
    d.ApplyEffect(saATTR_VIOLENCE_NEED, -80, 0, 0.0f, nullptr);
    EXPECT_EQ(d.m_NeedLevels[saDNEED_VIOLENCE], 2);
    d.m_Energy = 10.0f;
    d.ApplyEffect(saATTR_ENERGY, 5, 200, 0.0f, nullptr);
    EXPECT_FLOAT_EQ(d.m_Energy, 25.0f);
    d.ApplyEffect(saATTR_ENERGY, 100, 100, 0.0f, nullptr);
    EXPECT_FLOAT_EQ(d.m_Energy, 60.0f);
    d.ApplyEffect(saATTR_FOOD_RESERVE, -10, 0, 0.0f, nullptr);
    EXPECT_FLOAT_EQ(d.m_FoodReserve, 0.0f);
    d.ApplyEffect(saATTR_FOOD_RESERVE, 5000, 0, 0.0f, nullptr);
    EXPECT_FLOAT_EQ(d.m_FoodReserve, 1000.0f);
    d.ApplyEffect(saATTR_HIT_POINTS, 10, 50, 0.0f, nullptr);
    EXPECT_EQ(d.m_HitPoints, 60);
    EXPECT_EQ(d.m_ActiveEffect, saATTR_NONE);
    d.ApplyEffect(99, 1, 1, 1.0f, nullptr);
    EXPECT_EQ(d.m_ActiveEffect, saATTR_NONE);
}

TEST_F(DinosaurTest, DangerSpreadsOverSectorsAndSecurityFollowsIt)
{
    MakeGrid(64);
    spSectorGrid sectors(8, 8, 8.0f);
    saDinosaur& d = NewDino(20, 20);
    d.m_pSectorGrid = &sectors;
    d.m_DangerVisibility = 5; // cells 15..25: sectors 1..3
    d.SpreadDanger();
    int covered = 0;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if (sectors.At(x, y).m_DangerTotal) {
                EXPECT_EQ(sectors.At(x, y).m_DangerTotal, 35);
                EXPECT_TRUE(x >= 1 && x <= 3 && y >= 1 && y <= 3);
                ++covered;
            }
    EXPECT_EQ(covered, 9);
    // Near the edge, sectors outside the grid are skipped.
    saDinosaur& e = NewDino(2, 60);
    e.m_pSectorGrid = &sectors;
    e.m_DangerVisibility = 20;
    e.SpreadDanger();
    EXPECT_EQ(sectors.At(0, 7).m_DangerTotal, 35);

    // Own danger doesn't count; others' does, by tenths.
    d.UpdateSecurity();
    EXPECT_EQ(d.m_Needs[saDNEED_SECURITY], 99);
    sectors.At(2, 2).m_DangerTotal += 200;
    d.ChangeHealth(50);
    d.UpdateSecurity();
    EXPECT_EQ(d.m_Needs[saDNEED_SECURITY], 29); // -50 - 20 + 99
    sectors.At(2, 2).m_DangerTotal += 10000;
    d.UpdateSecurity();
    EXPECT_EQ(d.m_Needs[saDNEED_SECURITY], 0);

    // Reach is a square.
    EXPECT_TRUE(d.IsWithinReach(25, 25));
    EXPECT_TRUE(d.IsWithinReach(15, 25));
    EXPECT_FALSE(d.IsWithinReach(26, 20));
}

TEST_F(DinosaurTest, ShippedDinosaursLiveStarveAndDie)
{
    pwdDesignDataBase design(g_DesignPaths);
    saSimuGenotypeTranslator translator("DATA\\Design\\Genotype\\Simu_trans.dic", "DATA\\Design\\Actions.bad",
                                        "DATA\\Design\\Genotype\\TranslatorConstants.ini",
                                        "DATA\\Design\\Genotype\\Proportion.dat");
    translator.SetGeneralParameterBlock(design.GetGeneralTable());
    MakeGrid(64);
    for (const char* name : {"Rex", "Trike", "Compy", "Brachio"}) {
        saGenotype g;
        g.LoadFile((std::string("DATA\\Design\\Scenario\\Genotype\\") + name + ".gen").c_str());
        saPhenotype p;
        translator.ComputePhenotype(g, p);
        saVisitorAppeal appeal(4.0f);
        translator.ComputeAppeal(g, p, appeal);
        // The shipped general parameters give every size category a jump.
        EXPECT_GT(p.m_SizeActionFactor, 0.0f) << name;
        // Herbivores pick among the first five food sources, carnivores
        // among the next five, and each picks a food of its diet (keys 0-4
        // plant foods): the list puts meat second, among the plant foods.
        if (p.m_Diet == 0) {
            EXPECT_LE(p.m_FoodSourceIndex, 4) << name;
        } else {
            EXPECT_GE(p.m_FoodSourceIndex, 5) << name;
        }
        const pwdFoodSourceRecord* preferred = (*g_pFoodSourceList)[p.m_FoodSourceIndex];
        EXPECT_EQ(preferred->m_Data.m_Key > 4, p.m_Diet == 1) << name << " prefers " << preferred->m_Name.GetText();

        saDinosaur d(p, g, spOCC_DINOSAUR, m_pGrid.get(), nullptr, nullptr, appeal, nullptr, 0);
        d.SetBounds(&translator.GetLowerBounds(), &translator.GetUpperBounds());
        const float east[2] = {1.0f, 0.0f};
        d.SetCell(32, 32, east);
        m_pPath->Register(&d);
        d.GetMotion().SetPathFinder(m_pPath.get());
        EXPECT_FLOAT_EQ(d.m_Appeal[0].m_Scores[1], appeal.m_Scores[1]);
        EXPECT_TRUE(d.m_Genotype.IsSameAs(g));

        // Game minutes with a walk now and then: the food need falls, and
        // the levels follow the thresholds whenever they are updated.
        static int changes;
        static int lastLevel;
        changes = 0;
        lastLevel = d.m_NeedLevels[saDNEED_FOOD];
        const auto check = [](saDinosaur& x) {
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(x.m_NeedLevels[i], LevelOf(x.m_Needs[i]));
            changes += x.m_NeedLevels[saDNEED_FOOD] != lastLevel;
            lastLevel = x.m_NeedLevels[saDNEED_FOOD];
        };
        int previousFood = d.m_Needs[saDNEED_FOOD];
        for (int minute = 0; minute < 60 && d.m_HealthState != saHEALTH_DEAD; ++minute) {
            const float target[2] = {static_cast<float>(minute % 2 ? 40 : 24), 32.0f};
            d.GetMotion().m_Blocked = 0;
            d.GetMotion().SetAction(d.GetMotion().m_Position, target, 0.0f, saMODE_UNTIL_TARGET, saMOTION_PATH_WALK,
                                    true, true);
            Live(d, 60.0f, 0.1f, check);
            EXPECT_LE(d.m_Needs[saDNEED_FOOD], previousFood) << name;
            previousFood = d.m_Needs[saDNEED_FOOD];
        }
        EXPECT_EQ(d.m_HealthState, saHEALTH_DEAD) << name;
        EXPECT_GE(changes, 2) << name;
        EXPECT_EQ(d.m_Needs[saDNEED_FOOD], 0);
        EXPECT_LT(d.m_Energy, p.m_StaminaWithBonus) << name;
        // The walk ends with its cycle (a second or two), then the collapse.
        EXPECT_GE(TickUntil(
                      d, [&] { return d.GetMotion().m_State == saMOTION_DOWN; }, 15.0f, 0.1f),
                  0.0f)
            << name << " state " << d.GetMotion().m_State << " action " << d.GetMotion().m_CurrentAction << " blocked "
            << int(d.GetMotion().m_Blocked) << " orders " << d.GetMotion().GetOrderCount();
        d.ClearFootprintAt(d.m_CellX, d.m_CellY);
        m_pPath->Unregister(&d);
    }
}

// ---------------------------------------------------------------------------
// Saved forms

namespace {

// Little-endian bytes of a stored form.
struct Bytes {
    std::vector<unsigned char> b;
    template <class T>
    Bytes& Put(T v)
    {
        unsigned char raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        b.insert(b.end(), raw, raw + sizeof(T));
        return *this;
    }
    Bytes& Raw(const void* p, std::size_t n)
    {
        const auto* c = static_cast<const unsigned char*>(p);
        b.insert(b.end(), c, c + n);
        return *this;
    }
};

struct FormOptions {
    std::string name = "Rex";
    std::int32_t nameCount = -1; // stored count; -1: the right one
    std::int32_t waypointCount = 3;
    std::int32_t orderCount = 2;
};

// The generator of stored dinosaurs at any version (the recipe of the
// fixtures): the grid-object base (cell 5, 6; extents 1, 2, 1; radius 1
// from version 9; body 100; hit points 80), then from version 18 the not
// placed byte, the name (8-bit at 18, 16-bit from 19), tag 4242, the
// thresholds 70/50/20, the 176-byte dynamic block with recognisable values,
// the reserved 7, 8, 9; from 30 the three event bytes and the label "Hop"
// (the icon from 31, starving from 32), before 30 twenty opaque bytes; the
// show value 77 from 46, before it the old phenotype block; from 33 the
// motion (41 waypoints before 39, the completed fraction from 35, frozen
// from 49) walking from (5.25, 6) to (9, 6) with a WaitSweep queued.
std::vector<unsigned char> StoredDinosaur(int v, const FormOptions& o = {})
{
    Bytes s;
    if (v >= 2) {
        s.Put<std::int32_t>(5).Put<std::int32_t>(6).Put<std::uint8_t>(1).Put<std::uint8_t>(2).Put<std::uint8_t>(1);
        if (v >= 9)
            s.Put<std::uint8_t>(1);
        s.Put<std::int16_t>(100).Put<std::int16_t>(80);
    }
    if (v >= 18) {
        s.Put<std::uint8_t>(0);
        if (v >= 19) {
            s.Put<std::int32_t>(o.nameCount != -1 ? o.nameCount : static_cast<std::int32_t>(2 * o.name.size() + 2));
            for (char c : o.name)
                s.Put<std::uint16_t>(static_cast<std::uint8_t>(c));
            s.Put<std::uint16_t>(0);
        } else {
            s.Put<std::int32_t>(o.nameCount != -1 ? o.nameCount : static_cast<std::int32_t>(o.name.size() + 1));
            s.Raw(o.name.c_str(), o.name.size() + 1);
        }
        s.Put<std::int32_t>(4242);
        for (int i = 0; i < 4; ++i)
            s.Put<std::int32_t>(70).Put<std::int32_t>(50).Put<std::int32_t>(20);
        for (int i = 0; i < 12; ++i)
            s.Put<std::int32_t>(i + 1);
        for (int n : {50, 40, 30, 20})
            s.Put<std::int32_t>(n);
        s.Put<std::uint32_t>(77).Put(12.5f).Put(250.0f).Put(3.0f).Put<std::int32_t>(7).Put(1.5f).Put(2.5f);
        for (int i = 0; i < 14; ++i)
            s.Put<std::int32_t>(101 + i);
        s.Put<std::uint8_t>(1).Put<std::uint8_t>(0).Put<std::uint8_t>(0).Put<std::uint8_t>(0);
        for (int n : {0, 1, 2, 3})
            s.Put<std::int32_t>(n);
        s.Put<std::int32_t>(1).Put<std::int32_t>(saATTR_JUMP);
        s.Put<std::int32_t>(7).Put<std::int32_t>(8).Put<std::int32_t>(9);
        if (v >= 30) {
            s.Put<std::uint8_t>(1).Put<std::uint8_t>(0).Put<std::uint8_t>(1);
            s.Put<std::int32_t>(4).Raw("Hop", 4);
            if (v >= 31)
                s.Put<std::int32_t>(saICON_JUMP);
            if (v >= 32)
                s.Put<std::uint8_t>(1);
        } else {
            for (int i = 0; i < 20; ++i)
                s.Put<std::uint8_t>(0xEE);
        }
        if (v >= 46) {
            s.Put<std::int32_t>(77);
        } else {
            int ints = (v == 29 ? 0 : 8) + (v >= 21 ? 2 : 0) + 9 + 5 + 9 + 25 + 35 + 4;
            for (int i = 0; i < ints; ++i)
                s.Put<std::int32_t>(-5);
            s.Put<std::int16_t>(-5).Put<std::int16_t>(-5);
            for (int i = 0; i < 10 + (v >= 34 ? 1 : 0); ++i)
                s.Put<std::int32_t>(-5);
        }
    }
    if (v >= 33) {
        s.Put(5.0f).Put(6.0f).Put(5.25f).Put(6.0f).Put<std::int32_t>(9).Put<std::int32_t>(6).Put(1.0f).Put(0.0f);
        for (int i = 0; i < 9; ++i)
            s.Put(0.125f * static_cast<float>(i));
        s.Put(3.4e38f);
        s.Put<std::int16_t>(-1).Put<std::int16_t>(0).Put<std::uint8_t>(0);
        s.Put(1.0f).Put(0.0f).Put<std::int32_t>(5).Put<std::int32_t>(6);
        s.Put<std::uint8_t>(0).Put<std::uint8_t>(0).Put<std::uint8_t>(0).Put<std::uint8_t>(0);
        for (int i = 0; i < (v < 39 ? 41 : 44); ++i)
            s.Put<std::int32_t>(i).Put<std::int32_t>(i + 1);
        s.Put<std::int32_t>(o.waypointCount).Put<std::uint8_t>(1);
        s.Put<std::int32_t>(o.orderCount);
        for (int i = 0; i < (o.orderCount < 3 ? o.orderCount : 3); ++i) {
            if (i == 0)
                s.Put(9.0f)
                    .Put(6.0f)
                    .Put(0.0f)
                    .Put<std::uint8_t>(1)
                    .Put<std::uint8_t>(1)
                    .Put<std::int32_t>(1)
                    .Put<std::int32_t>(1);
            else
                s.Put(5.0f)
                    .Put(6.0f)
                    .Put(2.0f)
                    .Put<std::uint8_t>(0)
                    .Put<std::uint8_t>(0)
                    .Put<std::int32_t>(32)
                    .Put<std::int32_t>(2);
        }
        s.Put<std::int32_t>(1).Put<std::int32_t>(1).Put<std::int32_t>(1).Put<std::int32_t>(0);
        for (int r = 0; r < 2; ++r)
            s.Put<std::uint8_t>(0).Put<std::int32_t>(0).Put<std::int32_t>(0).Put(0.0f).Put(0.0f);
        if (v >= 35)
            s.Put(0.5f);
        if (v >= 49)
            s.Put<std::uint8_t>(0);
    }
    return s.b;
}

} // namespace

// The narrowest enclosure a player can build of any shipped wall is four of
// its sections across inside. Across it, a store dinosaur lying in the middle
// leaves another of its kind room to pass by on one side (its footprint, a
// disc of its occupation radius, is 2 x radius + 1 cells across): else a pair
// there blocks each other's way to the lunch box for as long as one sleeps.
// The largest size category (Rex, Brachiosaurus) is not held to it.
TEST_F(DinosaurTest, AStoreDinosaurPassesAnotherLyingAcrossTheNarrowestEnclosure)
{
    pwdDesignDataBase design(g_DesignPaths);
    ASSERT_GT(design.m_Walls.size(), 0);
    std::int32_t narrowest = 0;
    for (int w = 0; w < design.m_Walls.size(); ++w) {
        const std::int32_t across = 4 * design.m_Walls[w].m_Data.m_SectionLength;
        EXPECT_GT(across, 0) << design.m_Walls[w].m_Name.GetText();
        narrowest = w == 0 ? across : std::min(narrowest, across);
    }
    saSimuGenotypeTranslator translator("DATA\\Design\\Genotype\\Simu_trans.dic", "DATA\\Design\\Actions.bad",
                                        "DATA\\Design\\Genotype\\TranslatorConstants.ini",
                                        "DATA\\Design\\Genotype\\Proportion.dat");
    translator.SetGeneralParameterBlock(design.GetGeneralTable());
    for (const char* name : {"Compy", "Raptor", "Mimus", "Trike", "Stego", "Anky"}) {
        saGenotype g;
        g.LoadFile((std::string("DATA\\Design\\Scenario\\Genotype\\") + name + ".gen").c_str());
        saPhenotype p;
        translator.ComputePhenotype(g, p);
        EXPECT_LT(p.m_SizeCategory, 3) << name;
        EXPECT_LE(3 * (2 * p.m_Radius + 1), narrowest) << name << " of radius " << p.m_Radius;
    }
}

TEST_F(DinosaurTest, SavedFormsOfEveryVersionLoadWithTheirDefaults)
{
    for (int v : {53, 49, 46, 45, 39, 38, 35, 34, 33, 32, 31, 30, 29, 21, 19, 18, 17, 1}) {
        SCOPED_TRACE(v);
        std::vector<unsigned char> bytes = StoredDinosaur(v);
        bytes.push_back(0xAB); // the next record
        krTestMemoryStream stream(bytes);
        saDinosaur d(m_Phenotype, saGenotype(), nullptr, m_Appeal);
        DebugCapture capture;
        d.Load(stream, v);
        EXPECT_FALSE(d.HasLoadFailed());
        EXPECT_EQ(capture.Text(), "");
        EXPECT_EQ(stream.Tell(), bytes.size() - 1); // exactly the form was read
        const saDinosaurMotion& m = d.GetMotion();
        EXPECT_EQ(d.m_CellX, v >= 2 ? 5 : 0);
        EXPECT_EQ(d.m_HitPoints, v >= 2 ? 80 : 100);
        if (v < 18) {
            EXPECT_EQ(d.m_Name.GetLength(), 0);
            EXPECT_EQ(d.m_Needs[0], 99);
            EXPECT_EQ(d.m_Thresholds[0][0], 80);
            EXPECT_EQ(m.m_State, saMOTION_IDLE);
            continue;
        }
        EXPECT_EQ(std::u16string(d.m_Name.GetText()), u"Rex");
        EXPECT_EQ(d.m_Tag, 4242);
        EXPECT_EQ(d.m_Thresholds[3][2], 20);
        EXPECT_EQ(d.m_Appetites[11], 12);
        EXPECT_EQ(d.m_Needs[3], 20);
        EXPECT_FLOAT_EQ(d.m_FoodReserve, 250.0f);
        EXPECT_FLOAT_EQ(d.m_RunningSpeed, 2.5f);
        EXPECT_EQ(d.m_Courage, 114);
        EXPECT_EQ(d.m_Invincible, 1);
        EXPECT_EQ(d.m_NeedLevels[3], 3);
        EXPECT_EQ(d.m_ActiveEffect, saATTR_JUMP);
        EXPECT_EQ(d.m_Reserved[2], 9);
        EXPECT_STREQ(d.m_EffectLabel.GetText(), v >= 30 ? "Hop" : "");
        EXPECT_EQ(d.m_EffectIcon, v >= 31 ? saICON_JUMP : saICON_NONE);
        EXPECT_EQ(d.m_Starving, v >= 32 ? 1 : 0);
        EXPECT_EQ(d.GetPhenotype().m_ShowValue, v >= 46 ? 77 : 0);
        if (v < 33) {
            EXPECT_EQ(m.m_State, saMOTION_IDLE);
            EXPECT_EQ(m.GetOrderCount(), 0);
            EXPECT_FLOAT_EQ(m.m_Position[0], 5.0f); // placed on its cell
            continue;
        }
        EXPECT_FLOAT_EQ(m.m_Position[0], 5.25f);
        EXPECT_EQ(m.m_PathDestination[0], 9);
        ASSERT_EQ(m.GetOrderCount(), 2);
        EXPECT_EQ(m.GetOrder(1).m_Action, kWaitSweep);
        EXPECT_EQ(m.m_WaypointCount, 3);
        EXPECT_EQ(m.m_Waypoints[40][1], 41);
        EXPECT_EQ(m.m_Waypoints[43][0], v >= 39 ? 43 : 0);
        EXPECT_FLOAT_EQ(m.m_CompletedFraction, v >= 35 ? 0.5f : 0.0f);
        EXPECT_EQ(m.m_CurrentAction, saACTION_WALK);
    }
    // The 8-bit name of version 18 counts only when its count is right.
    for (int count : {5, 3, 400, 1000}) {
        FormOptions o;
        o.nameCount = count;
        o.name = count == 1000 ? std::string(999, 'x') : "Rex";
        std::vector<unsigned char> bytes = StoredDinosaur(18, o);
        // The name's bytes start after the base (16 bytes), the not placed
        // byte and the count: pad "Rex\0" to the count.
        if (count > 4 && count < 1000)
            bytes.insert(bytes.begin() + 25, static_cast<std::size_t>(count - 4), 0);
        krTestMemoryStream stream(bytes);
        saDinosaur d(m_Phenotype, saGenotype(), nullptr, m_Appeal);
        DebugCapture capture;
        d.Load(stream, 18);
        EXPECT_EQ(d.m_Name.GetLength(), 0) << count;
        if (count != 3) { // a short count leaves the rest out of step
            EXPECT_EQ(d.m_Tag, 4242) << count;
        }
    }
}

TEST_F(DinosaurTest, SaveAndLoadRoundTripByteForByte)
{
    MakeGrid(32);
    saDinosaur& d = NewDino(10, 12);
    const std::u16string name = u"Rexy \u00e9";
    d.m_Name.Assign(name.c_str());
    d.m_Tag = 99;
    d.ChangeHealth(40);
    d.ApplyEffect(saATTR_COURAGE, 5, 50, 8.0f, "Brave");
    saDinosaurMotion& m = d.GetMotion();
    m.SetAction(m.m_Position, At2(20.0f, 12.0f), 0.0f, saMODE_UNTIL_TARGET, saMOTION_PATH_WALK, true, true);
    m.QueueAction(m.m_Position, m.m_Position, 2.0f, saMODE_TIMED, kSniff, false, false);
    TickUntil(
        d, [] { return false; }, 1.3f);

    krTestMemoryStream first;
    d.Save(first);
    const std::vector<unsigned char> bytes = first.Bytes();
    krTestMemoryStream in(bytes);
    saDinosaur copy(m_Phenotype, saGenotype(), nullptr, m_Appeal);
    copy.Load(in, spSAVE_VERSION);
    EXPECT_FALSE(copy.HasLoadFailed());
    EXPECT_EQ(in.Tell(), bytes.size());
    krTestMemoryStream second;
    copy.Save(second);
    EXPECT_EQ(second.Bytes(), bytes);
    EXPECT_EQ(std::u16string(copy.m_Name.GetText()), name);
    EXPECT_EQ(copy.m_HitPoints, 60);
    EXPECT_EQ(copy.m_Courage, 27);
    EXPECT_EQ(copy.GetMotion().GetOrderCount(), m.GetOrderCount());

    // The generator's current form is the form Save writes.
    krTestMemoryStream fixture(StoredDinosaur(53));
    saDinosaur loaded(m_Phenotype, saGenotype(), nullptr, m_Appeal);
    loaded.Load(fixture, spSAVE_VERSION);
    krTestMemoryStream again;
    loaded.Save(again);
    EXPECT_EQ(again.Bytes(), StoredDinosaur(53));

    // A failed write is seen by the stream's owner: the form stops short.
    krTestMemoryStream limited;
    limited.SetWriteLimit(40);
    d.Save(limited);
    EXPECT_LE(limited.Bytes().size(), 40u);
}

TEST_F(DinosaurTest, DamagedSavesAreRefusedOrCut)
{
    const std::vector<unsigned char> good = StoredDinosaur(53);
    // Truncated anywhere after the base: reported as a failed load.
    for (std::size_t cut = 20; cut < good.size(); cut += 13) {
        krTestMemoryStream stream(std::vector<unsigned char>(good.begin(), good.begin() + static_cast<long>(cut)));
        saDinosaur d(m_Phenotype, saGenotype(), nullptr, m_Appeal);
        DebugCapture capture;
        d.Load(stream, spSAVE_VERSION);
        EXPECT_TRUE(d.HasLoadFailed()) << cut;
        EXPECT_LE(d.GetMotion().GetOrderCount(), saDinosaurMotion::kMaxOrders);
    }

    // An oversized name is cut to the buffer and the rest of the form still lines up.
    FormOptions longName;
    longName.name = std::string(600, 'N');
    {
        krTestMemoryStream stream(StoredDinosaur(53, longName));
        saDinosaur d(m_Phenotype, saGenotype(), nullptr, m_Appeal);
        DebugCapture capture;
        d.Load(stream, spSAVE_VERSION);
        EXPECT_FALSE(d.HasLoadFailed());
        EXPECT_EQ(d.m_Name.GetLength(), saDinosaur::kMaxTextBytes / 2);
        EXPECT_EQ(d.m_Tag, 4242);
        EXPECT_EQ(d.GetMotion().GetOrderCount(), 2);
        EXPECT_NE(capture.Text().find("cut"), std::string::npos);
    }
    // Counts the form can't hold.
    struct Case {
        FormOptions o;
        bool fails;
        int waypoints;
    };
    Case cases[4];
    cases[0].o.nameCount = 0x7FFFFFF0; // far more than is left
    cases[0].fails = true;
    cases[1].o.nameCount = -8;
    cases[1].fails = true;
    cases[2].o.waypointCount = 45;
    cases[2].fails = false;
    cases[2].waypoints = 0;
    cases[3].o.orderCount = 45;
    cases[3].fails = true;
    for (const Case& c : cases) {
        krTestMemoryStream stream(StoredDinosaur(53, c.o));
        saDinosaur d(m_Phenotype, saGenotype(), nullptr, m_Appeal);
        DebugCapture capture;
        d.Load(stream, spSAVE_VERSION);
        EXPECT_EQ(d.HasLoadFailed(), c.fails) << c.o.nameCount << " " << c.o.orderCount;
        EXPECT_NE(capture.Text(), "");
        if (!c.fails) {
            EXPECT_EQ(d.GetMotion().m_WaypointCount, c.waypoints);
        }
        EXPECT_LE(d.GetMotion().GetOrderCount(), saDinosaurMotion::kMaxOrders);
    }
}
