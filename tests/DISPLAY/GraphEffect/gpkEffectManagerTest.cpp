// The effect manager's pools against the park's own particle settings:
// indices and reuse, the visibility check, effects that freeze out of view.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "DISPLAY/Src/GraphEffect/gpkEffectManager.h"
#include "graph/kgParticleSettings.h"
#include "support/EngineTest.h"

namespace {

// Sparks.ini runs everywhere ("UPDATE_VISIBLE" 1) and lives under 0.7 s;
// Dust.ini ages only in view and lives up to 2.5 s.
constexpr const char* kEverywhere = "Sparks.ini";
constexpr const char* kInView = "Dust.ini";

// A manager whose visible sectors the test sets.
class TestEffects : public gpkEffectManager {
public:
    bool IsSectorVisible(int sector) const override { return m_Visible.count(sector) != 0; }
    // A ground 2.5 high east of x = 100, none west of it.
    bool GetGroundHeight(float x, float, float& z) const override
    {
        z = 2.5f;
        return x >= 100.0f;
    }
    std::set<int> m_Visible;
};

std::vector<std::string>& Warnings()
{
    static std::vector<std::string> s_Warnings;
    return s_Warnings;
}
void Record(krErrorInfo* info) { Warnings().push_back(info->m_Text); }

class gpkEffectManagerTest : public EngineTest {};

} // namespace

TEST_F(gpkEffectManagerTest, SectorsAreSixtyFourUnitsFifteenARowAndNoneOffTheIsland)
{
    EXPECT_EQ(gpkEffectSectorOf(63.9f, 64.0f), 15);
    EXPECT_EQ(gpkEffectSectorOf(0.0f, 0.0f), 0);
    EXPECT_EQ(gpkEffectSectorOf(959.9f, 959.9f), 224);
    for (float x : {-0.1f, 960.0f, 5000.0f})
        EXPECT_EQ(gpkEffectSectorOf(x, 10.0f), -1) << x;
    gpkEffectManager plain; // no landscape: nothing is visible, nothing read
    EXPECT_FALSE(plain.IsSectorVisible(-1));
    EXPECT_FALSE(plain.IsSectorVisible(225));
    EXPECT_FALSE(plain.IsSectorVisible(3));
}

TEST_F(gpkEffectManagerTest, InstancesArePooledByNameAndAFinishedOneIsReused)
{
    TestEffects effects;
    effects.m_Visible = {0};
    const kmVector3 p(10.0f, 10.0f, 0.0f);
    EXPECT_EQ(effects.Spawn(kEverywhere, p, false), 0);
    EXPECT_EQ(effects.Spawn(kEverywhere, p, false), 1);
    EXPECT_EQ(effects.Spawn(kEverywhere, p, false), 2);
    // Names are compared without regard to case: one container.
    EXPECT_EQ(effects.Spawn("SPARKS.INI", p, false), 3);
    EXPECT_EQ(effects.GetContainerCount(), 1u);
    EXPECT_EQ(effects.Find("sparks.INI"), effects.Find(kEverywhere));
    EXPECT_EQ(effects.Find("Sparks.in"), nullptr);
    effects.Stop(kEverywhere, 1);
    EXPECT_FALSE(effects.GetInstance(kEverywhere, 1)->m_bActive);
    EXPECT_EQ(effects.Spawn(kEverywhere, p, false), 1);
    // Every instance finishes within a second; the next start reuses 0 and
    // the pool does not grow.
    for (int i = 0; i < 20; ++i)
        effects.Update(0.1f);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(effects.GetInstance(kEverywhere, i)->m_bActive) << i;
    EXPECT_EQ(effects.Spawn(kEverywhere, p, false), 0);
    EXPECT_EQ(effects.Find(kEverywhere)->GetInstanceCount(), 4u);
}

// An effect started over the ground keeps its squares above it; the same
// instance started again where there is none is drawn as its particles lie.
TEST_F(gpkEffectManagerTest, AnEffectStartedOverTheGroundKeepsAboveIt)
{
    TestEffects effects;
    ASSERT_EQ(effects.Spawn("BlowDust.ini", kmVector3(150.0f, 10.0f, 2.5f), false), 0);
    gpkEffectInstance* dust = effects.GetInstance("BlowDust.ini", 0);
    ASSERT_NE(dust, nullptr);
    EXPECT_TRUE(dust->m_bGround);
    EXPECT_FLOAT_EQ(dust->m_Ground, 2.5f);
    effects.Stop("BlowDust.ini", 0);
    ASSERT_EQ(effects.Spawn("BlowDust.ini", kmVector3(50.0f, 10.0f, 2.5f), false), 0);
    EXPECT_FALSE(dust->m_bGround);
}

TEST_F(gpkEffectManagerTest, ACheckedStartOutOfViewStartsNothingAndMakesNoContainer)
{
    TestEffects effects;
    effects.m_Visible = {15};
    EXPECT_EQ(effects.Spawn(kInView, kmVector3(100.0f, 500.0f, 0.0f), true), -1);
    EXPECT_EQ(effects.Spawn(kInView, kmVector3(-5.0f, 10.0f, 0.0f), true), -1);
    EXPECT_EQ(effects.GetContainerCount(), 0u);
    kmMatrix turn;
    turn.SetRotationZ(1.0f);
    EXPECT_EQ(effects.SpawnOriented(kInView, turn, kmVector3(63.9f, 64.0f, 0.0f), kmVector3(2.0f, 2.0f, 2.0f), true),
              0);
    const gpkEffectInstance* instance = effects.GetInstance(kInView, 0);
    ASSERT_NE(instance, nullptr);
    EXPECT_FLOAT_EQ(instance->m_SizeScale.x, 2.0f);
    EXPECT_FLOAT_EQ(instance->m_EmitterMatrix._11, turn._11);
    EXPECT_FLOAT_EQ(instance->m_EmitterPosition.x, 63.9f);
    // Unknown names and indices never returned change nothing.
    effects.Stop("Smoke.ini", 0);
    effects.Stop(kInView, 7);
    EXPECT_EQ(effects.GetInstance("Smoke.ini", 0), nullptr);
    EXPECT_EQ(effects.GetInstance(kInView, -1), nullptr);
    EXPECT_EQ(effects.GetContainerCount(), 1u);
    EXPECT_TRUE(instance->m_bActive);
}

TEST_F(gpkEffectManagerTest, AnEffectThatAgesInViewFreezesWhileItsSectorIsHidden)
{
    TestEffects effects;
    effects.m_Visible = {0};
    const kmVector3 p(10.0f, 10.0f, 0.0f);
    ASSERT_EQ(effects.Spawn(kInView, p, true), 0);
    ASSERT_EQ(effects.Spawn(kEverywhere, kmVector3(500.0f, 500.0f, 0.0f), false), 0);
    effects.m_Visible.clear();
    for (int i = 0; i < 50; ++i) {
        effects.Update(0.1f);
        effects.UpdateVisible(0.1f);
    }
    EXPECT_TRUE(effects.GetInstance(kInView, 0)->m_bActive);      // frozen
    EXPECT_FALSE(effects.GetInstance(kEverywhere, 0)->m_bActive); // ran out of view
    effects.m_Visible = {0};
    for (int i = 0; i < 50; ++i)
        effects.UpdateVisible(0.1f);
    EXPECT_FALSE(effects.GetInstance(kInView, 0)->m_bActive);
}

TEST_F(gpkEffectManagerTest, MovingAnInstanceMovesItsWholeTree)
{
    TestEffects effects;
    ASSERT_EQ(effects.Spawn("teleportation_1.ini", kmVector3(1.0f, 2.0f, 3.0f), false), 0);
    gpkEffectInstance* instance = effects.GetInstance("teleportation_1.ini", 0);
    ASSERT_GE(instance->GetChildCount(), 1);
    gpkEffectContainer::SetEmitterPosition(*instance, kmVector3(7.0f, 8.0f, 9.0f));
    EXPECT_FLOAT_EQ(instance->m_EmitterPosition.y, 8.0f);
    EXPECT_FLOAT_EQ(instance->GetChild(0)->m_EmitterPosition.z, 9.0f);
}

TEST_F(gpkEffectManagerTest, TheEffectsThePeopleAndBuildingsPlayAreInTheParticleFolder)
{
    Warnings().clear();
    m_pRegistry->Register(krERR_WARNING, "Warning", &Record);
    for (const char* name : {"teleportation_1.ini", "cotillons_seats.ini", "Dust.ini", "Sparks.ini", "Smoke.ini"}) {
        kgParticleSettings settings;
        settings.Load(name);
        EXPECT_GT(settings.m_Count + settings.GetChildCount(), 0) << name;
    }
    EXPECT_TRUE(Warnings().empty()) << Warnings().front();
}
