// The action designs the behaviours make of the shipped design data: a fence
// dinosaur must have something to do (the ground actions score above 0 in a
// fence), every action must run for a while before it times out, and a lunch
// box must offer a feeding action that eats and is seen across an enclosure.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AI/Src/ParkBehavior/apActionDesign.h"
#include "AI/Src/ParkBehavior/apActionDesignTable.h"
#include "AI/Src/ShowBehavior/asActionSource.h"
#include "APPLI/GameData/pwdDesignTestSupport.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"

namespace {

using apShippedActionDesigns = pwdDesignTest;

const apActionDesign* Find(const asActionSource& source, const char* name)
{
    for (std::int32_t i = 0; i < source.m_Count; ++i)
        if (std::strcmp(source.m_pDesigns[i].m_pName, name) == 0)
            return &source.m_pDesigns[i];
    ADD_FAILURE() << "no action " << name;
    return nullptr;
}

// What a dinosaur whose needs are all satisfied scores for the action in a
// fence: the need terms give 0, so the base score scaled by the fence percent.
std::int32_t SatisfiedFenceScore(const apActionDesign& d)
{
    return d.m_BaseScore > 0 ? d.m_BaseScore * d.m_FencePercent / 100 : d.m_BaseScore;
}

void ExpectRunnable(const asActionSource& source, const std::string& where)
{
    for (std::int32_t i = 0; i < source.m_Count; ++i) {
        const apActionDesign& d = source.m_pDesigns[i];
        SCOPED_TRACE(where + ": " + d.m_pName);
        EXPECT_GT(d.m_TimeLimit, 0.0f) << "times out at once";
        EXPECT_GT(d.m_PenaltyPercent, 0) << "one failure would shut it out";
        EXPECT_GT(d.m_OutcomeCount, 0);
    }
}

} // namespace

TEST_F(apShippedActionDesigns, FenceDinosaursRoamRestAndEatAtTheLunchBox)
{
    pwdDesignDataBase base(g_DesignPaths);
    apActionDesignTable table;
    const asActionSource ground = table.Get(base.m_GeneralActions);
    const asActionSource attack = table.Get(base.m_AttackActions);
    ExpectRunnable(ground, "ground");
    ExpectRunnable(attack, "attack");

    // The ground: wandering wins for a content dinosaur; moving away and
    // resting only when their needs call for them; victory never in a fence.
    struct Ground {
        const char* name;
        std::int32_t kind;
        bool contentChoice;
    };
    for (const Ground g : {Ground{"Explore", apITEM_WANDER, true}, Ground{"Run away", apITEM_QUIETER, false},
                           Ground{"Sleep", apITEM_REST, false}, Ground{"Victory", apITEM_VICTORY, true}}) {
        SCOPED_TRACE(g.name);
        const apActionDesign* d = Find(ground, g.name);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->m_ItemKind, g.kind);
        EXPECT_EQ(d->m_TriggerType, 0);
        if (g.kind != apITEM_VICTORY) {
            EXPECT_EQ(SatisfiedFenceScore(*d) > 0, g.contentChoice);
        }
        if (!g.contentChoice) {
            EXPECT_GT(d->m_ModifierCount, 0) << "no need ever calls for it";
            EXPECT_GT(d->m_FencePercent, 0);
        }
    }
    // Content dinosaurs sharing a fence leave each other alone.
    for (std::int32_t i = 0; i < attack.m_Count; ++i) {
        EXPECT_EQ(attack.m_pDesigns[i].m_ItemKind, apITEM_ATTACK) << attack.m_pDesigns[i].m_pName;
        EXPECT_LE(SatisfiedFenceScore(attack.m_pDesigns[i]), 0) << attack.m_pDesigns[i].m_pName;
    }

    // The lunch box: an eating action a hungry dinosaur wants in a fence,
    // seen from across a 60-cell enclosure.
    const pwdFeatureRecord* box = nullptr;
    for (const pwdFeatureRecord& f : base.m_Features)
        if (f.IsKind("LunchBox"))
            box = &f;
    ASSERT_NE(box, nullptr);
    const asActionSource food = table.Get(box->m_ActionSet);
    ExpectRunnable(food, "lunch box");
    EXPECT_GE(food.m_Range1, 60 * 60 * 2);
    const apActionDesign* eat = Find(food, "Eat");
    ASSERT_NE(eat, nullptr);
    EXPECT_EQ(eat->m_Feeding, 1);
    EXPECT_GT(eat->m_FencePercent, 0);
    EXPECT_EQ(eat->m_TriggerType, 0);
    EXPECT_GT(eat->m_Reach, 0.0f);
    bool eats = false;
    for (std::int32_t i = 0; i < eat->m_Outcomes[0].m_CodeCount; ++i)
        eats = eats || eat->m_Outcomes[0].m_Codes[i] == 8;
    EXPECT_TRUE(eats) << "its outcome takes no food";
    bool hunger = false;
    for (std::int32_t i = 0; i < eat->m_ModifierCount; ++i)
        hunger = hunger || (eat->m_Modifiers[i].m_Need == apNEED_FOOD && eat->m_Modifiers[i].m_Value > 0);
    EXPECT_TRUE(hunger) << "hunger does not draw a dinosaur to it";
}
