// Support of the dinosaur tests: the id registry, the slot converter, a
// small occupation grid and a phenotype with an action table whose values
// are easy to work out by hand.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "AI/Src/Pathfinding/apfDinoPath.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saActionTable.h"
#include "SIMU/Src/SimuActor/saDinoIDConverter.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "saGeneticsTestSupport.h"

namespace satest {

// Action codes the tests use by name.
constexpr int kSwingL = 3, kSwingR = 4, kUTurn = 5, kCollapse = 21, kWakeup = 28, kSleep = 30, kSniff = 39,
              kWaitSweep = 32;

// Every action lasts 1 s, spends 2 energy and moves nowhere, except: Walk
// and Run have a forward factor of 0.5 (trunk 100: a walk cycle of 0.5 s at
// speed 1), the turns last 0.25 s, Collapse 2 s, Wakeup 1.5 s, Sniff 0.5 s.
inline saActionTable MakeTable()
{
    saActionTable t;
    for (int a = 0; a < saACTION_COUNT; ++a) {
        t.m_Duration[a] = 1.0f;
        t.m_Energy[a] = 2.0f;
        for (int n = 0; n < 5; ++n)
            t.m_Needs[a][n] = static_cast<float>(n + 1);
    }
    t.m_Move[saACTION_WALK].m_Forward = 0.5f;
    t.m_Move[saACTION_RUN].m_Forward = 0.5f;
    for (int a : {kSwingL, kSwingR, kUTurn})
        t.m_Duration[a] = 0.25f;
    t.m_Duration[kCollapse] = 2.0f;
    t.m_Duration[kWakeup] = 1.5f;
    t.m_Duration[kSniff] = 0.5f;
    for (int a = 0; a < saACTION_COUNT; ++a)
        t.m_InvDuration[a] = 1.0f / t.m_Duration[a];
    return t;
}

inline saPhenotype MakePhenotype(const saActionTable* table)
{
    saPhenotype p;
    p.m_Length = 300;
    p.m_FrontLength = 149;
    p.m_RearLength = 151;
    p.m_Width = 120;
    p.m_Radius = 1;
    p.m_Height = 200;
    p.m_Weight = 1000;
    p.m_WeightReal = 1000.0f;
    p.m_FoodConsumption = 0.5f;
    p.m_ViolenceRate = 1.5f;
    p.m_WalkingSpeed = 1.0f;
    p.m_RunningSpeed = 2.0f;
    p.m_Jump = 20;
    p.m_Perception = 30;
    p.m_Intelligence = 40;
    p.m_Agility = 11;
    p.m_EffectiveAgility = 12;
    p.m_JawAttack = 10;
    p.m_HeadChargeAttack = 20;
    p.m_ArmAttack = 30;
    p.m_LegAttack = 40;
    p.m_TailAttack = 50;
    p.m_Attack = 150;
    p.m_Armor = 25;
    p.m_Aggressivity = 60;
    p.m_Danger = 35;
    p.m_Stamina = 50;
    p.m_StaminaWithBonus = 60.0f;
    p.m_Courage = 45;
    p.m_Visibility = 10;
    p.m_VisibilitySquared = 100;
    p.m_DangerVisibility = 3;
    p.m_PartLength[saPART_TRUNK] = 100;
    p.m_HitPoints = 100;
    p.m_Regeneration = 5;
    p.m_SizeCategory = 2;
    p.m_Diet = 0;
    p.m_pActionTable = table;
    return p;
}

class DinoTest : public saGeneticsTest {
protected:
    void SetUp() override
    {
        saGeneticsTest::SetUp();
        saIDProvider::Create();
        saDinoIDConverter::Create(64);
        port::srand(7);
        m_Table = MakeTable();
        m_Phenotype = MakePhenotype(&m_Table);
    }
    void TearDown() override
    {
        m_Dinos.clear();
        m_pPath.reset();
        m_pGrid.reset();
        saDinoIDConverter::Destroy();
        saIDProvider::Destroy();
        saGeneticsTest::TearDown();
    }

    // A grid of the size with a path finder over it.
    void MakeGrid(int size)
    {
        m_pGrid = std::make_unique<spOccupationGrid>(size, size, 1.0f);
        m_pPath = std::make_unique<apfDinoPath>(m_pGrid.get(), nullptr);
    }

    saDinosaur& NewDino(int x, int y, const saPhenotype* phenotype = nullptr)
    {
        m_Dinos.push_back(std::make_unique<saDinosaur>(phenotype ? *phenotype : m_Phenotype, saGenotype(),
                                                       spOCC_DINOSAUR, m_pGrid.get(), nullptr, nullptr, m_Appeal,
                                                       nullptr, 0));
        saDinosaur& d = *m_Dinos.back();
        const float east[2] = {1.0f, 0.0f};
        d.SetCell(x, y, east);
        if (m_pPath) {
            m_pPath->Register(&d);
            d.GetMotion().SetPathFinder(m_pPath.get());
        }
        return d;
    }

    // Ticks the dinosaur in frames of dt until the predicate holds or the
    // time runs out; returns the seconds taken (or -1).
    template <class F>
    float TickUntil(saDinosaur& d, F done, float limit, float dt = 0.05f)
    {
        float t = 0.0f;
        while (t < limit) {
            if (done())
                return t;
            d.ClearChangeFlags();
            d.Tick(dt);
            t += dt;
        }
        return done() ? t : -1.0f;
    }

    saActionTable m_Table;
    saPhenotype m_Phenotype;
    saVisitorAppeal m_Appeal{4.0f};
    std::unique_ptr<spOccupationGrid> m_pGrid;
    std::unique_ptr<apfDinoPath> m_pPath;
    std::vector<std::unique_ptr<saDinosaur>> m_Dinos;
};

} // namespace satest
