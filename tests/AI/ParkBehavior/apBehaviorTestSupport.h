// Support of the behaviour tests: the simulation on the shipped design data
// and island (two roads, an entrance between them) with a behaviour manager
// over it, and small helpers to place and open buildings.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "AI/Src/ParkBehavior/apBehaviorManager.h"
#include "AI/Src/ParkBehavior/apDinosaurBehavior.h"
#include "AI/Src/ParkBehavior/apEmployeeBehavior.h"
#include "AI/Src/ParkBehavior/apVisitorBehavior.h"
#include "AI/Src/ParkBehavior/apVisitorWeights.h"
#include "AI/Src/ShowBehavior/asAttractionBehavior.h"
#include "SIMU/SimuPark/spParkTestSupport.h"

namespace aptest {

class BehaviorTest : public sptest::ParkTest {
protected:
    void SetUp() override
    {
        sptest::ParkTest::SetUp();
        port::srand(7);
        AddProfile(0, 100, 40);
        AddRoad(470, 496, 560, 496);
        AddRoad(470, 503, 560, 503);
        m_pEntrance = Open(AddBuilding(500, 503, 0, "Entrance"));
        m_Manager = std::make_unique<apBehaviorManager>(m_pSim.get());
        m_Manager->Init(m_pDesign.get(), &m_Weights);
    }
    void TearDown() override
    {
        m_Manager.reset();
        sptest::ParkTest::TearDown();
    }

    static spBuilding* Open(spBuilding* b)
    {
        if (b)
            b->m_State = spBUILDING_NOMINAL;
        return b;
    }
    asFenceBehavior* FenceBehavior(stFence* fence)
    {
        return m_Manager->AddFence(fence, m_pDesign->m_GeneralActions, m_pDesign->m_AttackActions, 0);
    }
    asShowBehavior* ShowBehavior(stShow* show)
    {
        return m_Manager->AddShow(show, m_pDesign->m_GeneralActions, m_pDesign->m_AttackActions, 0);
    }
    // A visitor standing on the road by the entrance.
    apVisitorBehavior* Visitor()
    {
        saVisitor* v = AddVisitor(0);
        v->m_Position[0] = 503.0f;
        v->m_Position[1] = 504.0f;
        v->m_CellX = 503;
        v->m_CellY = 504;
        return m_Manager->AddVisitor(v);
    }

    apVisitorWeights m_Weights;
    spBuilding* m_pEntrance = nullptr;
    std::unique_ptr<apBehaviorManager> m_Manager;
};

} // namespace aptest
