// A small fence for behaviour tests, the fuzz target of the saved block and
// the planner benchmark: one food element, the dinosaur attack action and
// two registered dinosaurs.
#pragma once
#include <memory>

#include "AI/Src/ParkBehavior/apFenceActionPlanner.h"
#include "AI/Src/ShowBehavior/asAttractionBehavior.h"
#include "tests/AI/ParkBehavior/apPlannerFakes.h"

namespace asfake {

// A fence with one food element (a bite: action 40 then eat) and the
// dinosaur attack action, and two dinosaurs: the attacker A at (10, 10) and
// its target T next to it. Planners take the ids given (no id registry), so
// a second world can load what the first saved.
struct World {
    apfake::Attraction fence;
    apfake::Element element{20, 10, 25, 14}; // reference point (22, 12)
    apActionDesign bite;
    apActionDesign attack;
    apfake::Dinosaur a, t;
    std::unique_ptr<asAttractionBehavior> behavior;
    std::unique_ptr<apFenceActionPlanner> pa, pt;

    explicit World(bool withElement = true)
    {
        bite.m_BaseScore = 1000;
        bite.m_TimeLimit = 60.0f;
        bite.m_Reach = 2.0f;
        bite.m_OutcomeCount = 1;
        bite.m_Outcomes[0].m_Threshold = 10;
        bite.m_Outcomes[0].m_Codes[0] = 40;
        bite.m_Outcomes[0].m_Codes[1] = asACTION_EAT;
        bite.m_Outcomes[0].m_CodeCount = 2;
        bite.m_Outcomes[0].m_Effects[0] = {5, 10.0f, 4};
        bite.m_Outcomes[0].m_Effects[1] = {9, 10.0f, 23};
        bite.m_Outcomes[0].m_EffectCount = 2;

        attack.m_BaseScore = 500;
        attack.m_TimeLimit = 60.0f;
        attack.m_ItemKind = apITEM_ATTACK;
        attack.m_OutcomeCount = 3;
        for (std::int32_t r = 0; r < 3; ++r) {
            attack.m_Outcomes[r].m_Effects[0] = {r + 1, 1.0f, 2};
            attack.m_Outcomes[r].m_EffectCount = 1;
        }
        asActionSource ground;
        asActionSource dinos;
        dinos.m_pDesigns = &attack;
        dinos.m_Count = 1;
        behavior = std::make_unique<asFenceBehavior>(&fence, ground, dinos, nullptr, nullptr, 900);

        a.m_Id = 1;
        a.m_X = 10;
        a.m_Y = 10;
        a.m_Values[35] = 1; // strength: T's courage (0) is below it
        for (std::int32_t i = 0; i < 6; ++i)
            a.m_Values[29 + i] = i == 1 || i == 5 ? 10 : 0; // always attack 1 (action 12), weight 10
        a.m_Values[29] = 0;
        t.m_Id = 2;
        t.m_X = 11;
        t.m_Y = 10;
        pa = std::make_unique<apFenceActionPlanner>(&a, 101);
        pt = std::make_unique<apFenceActionPlanner>(&t, 102);
        if (withElement) {
            asActionSource feature;
            feature.m_pDesigns = &bite;
            feature.m_Count = 1;
            behavior->AddItem(&element, feature);
        }
        behavior->RegisterParticipant(pa.get());
        behavior->RegisterParticipant(pt.get());
    }
    ~World()
    {
        // Planners first: each leaves the behaviour on its way out.
        pa.reset();
        pt.reset();
    }
};

} // namespace asfake
