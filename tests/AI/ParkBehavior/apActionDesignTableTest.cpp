// The action designs the behaviours make of the shipped design data: a fence
// dinosaur must have something to do (the ground actions score above 0 in a
// fence), every action must run for a while before it times out, a lunch
// box must offer a feeding action that eats and is seen across an enclosure,
// a dinosaur charges another only with the attack of its own diet, and some
// feature gives a timed effect that shows the special look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "AI/Src/ParkBehavior/apActionDesign.h"
#include "AI/Src/ParkBehavior/apActionDesignTable.h"
#include "AI/Src/ParkBehavior/apFenceActionPlanner.h"
#include "AI/Src/ShowBehavior/asActionSlot.h"
#include "AI/Src/ShowBehavior/asActionSource.h"
#include "AI/Src/ShowBehavior/asElementItemBehavior.h"
#include "APPLI/GameData/pwdDesignTestSupport.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "apPlannerFakes.h"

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

// A planner's dinosaur with a diet (attribute 22: 0 herbivore, 1 carnivore).
class apDietDinosaur : public apfake::Dinosaur {
public:
    std::int32_t GetAttribute(std::int32_t code) const override
    {
        return code == 22 ? m_DietAttribute : apfake::Dinosaur::GetAttribute(code);
    }
    std::int32_t m_DietAttribute = 0;
};

// A planner's dinosaur whose reach factors tell apart the rule that read them.
class apReachDinosaur : public apfake::Dinosaur {
public:
    float GetReachFactor(std::int32_t value) const override { return value == 21 ? 0.5f : value == 22 ? 2.0f : 1.0f; }
    std::int32_t GetReachPercent() const override { return 150; }
};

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

// Two dinosaurs sharing a fence: what the shipped attack actions make a
// dinosaur standing beside another one choose. A herbivore charges only when
// its violence need is pressing; hunger makes a carnivore charge, never a
// herbivore, which could not eat what it beat.
TEST_F(apShippedActionDesigns, ADinosaurChargesAnotherOnlyWithTheAttackOfItsDiet)
{
    pwdDesignDataBase base(g_DesignPaths);
    apActionDesignTable table;
    const asActionSource attack = table.Get(base.m_AttackActions);
    ASSERT_EQ(attack.m_Count, 2);
    struct Ids {
        Ids() { saIDProvider::Create(); }
        ~Ids() { saIDProvider::Destroy(); }
    } ids;
    struct Case {
        const char* name;
        std::int32_t diet, food, violence;
        const char* chosen; // nullptr: no attack
    };
    const Case cases[] = {
        {"content herbivore", 0, 99, 99, nullptr},
        {"hungry herbivore", 0, 20, 99, nullptr},
        {"herbivore spoiling for a fight", 0, 99, 20, "Herbivore attack"},
        {"herbivore a little restless", 0, 99, 50, nullptr},
        {"content carnivore", 1, 99, 99, nullptr},
        {"hungry carnivore", 1, 20, 99, "Carnivore attack"},
        {"carnivore spoiling for a fight", 1, 99, 20, "Carnivore attack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        apDietDinosaur dino;
        dino.m_DietAttribute = c.diet;
        dino.m_Needs[apNEED_FOOD] = c.food;
        dino.m_Needs[apNEED_VIOLENCE] = c.violence;
        dino.m_Needs[apNEED_REST] = dino.m_Needs[apNEED_SECURITY] = 99;
        apfake::Item other(3, 0); // the other dinosaur, three cells away
        asActionSlot slots[2] = {{1, &attack.m_pDesigns[0], &other}, {1, &attack.m_pDesigns[1], &other}};
        asActionSlot* const list[2] = {&slots[0], &slots[1]};
        apfake::Attraction fence;
        apfake::Encounters encounters;
        apFenceActionPlanner planner(&dino, 0);
        planner.SetAttraction(&fence);
        planner.SetEncounterList(&encounters);
        planner.CollectCandidates(list, 2);
        planner.Update(0.1f);
        const apActionCandidate* current = planner.GetCurrent();
        if (c.chosen) {
            ASSERT_NE(current, nullptr);
            EXPECT_STREQ(current->m_pSlot->m_pDesign->m_pName, c.chosen);
        } else {
            EXPECT_EQ(current, nullptr) << current->m_pSlot->m_pDesign->m_pName;
        }
    }
}

// A dinosaur wears its special look while a timed effect runs, drawn with
// the texture the outcome's name gives: at least one feature of the data
// gives such an effect, and every texture named is there to load. Outcomes
// of everyday life (a meal) name none: the dinosaur keeps its own skin.
TEST_F(apShippedActionDesigns, AFeatureGivesATimedEffectWhoseNameIsTheSpecialLooksTexture)
{
    pwdDesignDataBase base(g_DesignPaths);
    apActionDesignTable table;
    const std::int32_t timed[] = {saATTR_JUMP,       saATTR_PERCEPTION, saATTR_INTELLIGENCE,
                                  saATTR_ATTACK,     saATTR_ARMOR,      saATTR_COURAGE,
                                  saATTR_VISIBILITY, saATTR_SPEED,      saATTR_INVINCIBILITY};
    std::vector<std::string> looks;
    for (const pwdFeatureRecord& feature : base.m_Features) {
        const asActionSource source = table.Get(feature.m_ActionSet);
        for (std::int32_t i = 0; i < source.m_Count; ++i) {
            const apActionDesign& d = source.m_pDesigns[i];
            for (std::int32_t k = 0; k < d.m_OutcomeCount && k < apActionDesign::kMaxOutcomes; ++k) {
                const apActionOutcome& o = d.m_Outcomes[k];
                for (std::int32_t e = 0; e < o.m_EffectCount && e < apActionOutcome::kMaxEffects; ++e) {
                    const apActionEffect& effect = o.m_Effects[e];
                    if (effect.m_Duration > 0.0f &&
                        std::find(std::begin(timed), std::end(timed), effect.m_Attribute) != std::end(timed)) {
                        SCOPED_TRACE(d.m_pName);
                        if (!o.m_pName || !*o.m_pName)
                            continue;
                        EXPECT_TRUE(std::filesystem::is_regular_file(o.m_pName)) << "no texture " << o.m_pName;
                        looks.emplace_back(o.m_pName);
                    }
                }
            }
        }
    }
    EXPECT_FALSE(looks.empty()) << "no feature gives a timed effect: the special look is never seen";
}

// Each reach rule but the size one serves a shipped action, and booking it
// measures the reach by that rule: the springboard's by the dinosaur's jump
// scale (value 21), the shield totem's by its head's scale (value 22), the
// teleport pad's by its reach percent.
TEST_F(apShippedActionDesigns, EachReachRuleMeasuresTheBookingOfAShippedAction)
{
    pwdDesignDataBase base(g_DesignPaths);
    apActionDesignTable table;
    struct Ids {
        Ids() { saIDProvider::Create(); }
        ~Ids() { saIDProvider::Destroy(); }
    } ids;
    const struct {
        const char* feature;
        const char* action;
        std::int32_t rule;
        float factor;
    } cases[] = {{"Spring", "Spring", 1, 0.5f}, {"Shield", "Invincible", 2, 2.0f}, {"Teleport", "Teleport", 3, 1.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feature);
        const pwdFeatureRecord* feature = nullptr;
        for (const pwdFeatureRecord& f : base.m_Features)
            if (f.m_Name.IsEqualNoCase(c.feature))
                feature = &f;
        ASSERT_NE(feature, nullptr);
        const apActionDesign* design = Find(table.Get(feature->m_ActionSet), c.action);
        ASSERT_NE(design, nullptr);
        EXPECT_EQ(design->m_ReachRule, c.rule);
        EXPECT_GT(design->m_Reach, 0.0f);

        apReachDinosaur dino;
        apFenceActionPlanner planner(&dino, 0);
        asElementItemBehavior item(nullptr, nullptr, nullptr);
        asActionSlot slot{1, design, &item};
        asItemBooking booking;
        booking.m_pPlanner = &planner;
        booking.m_pSlot = &slot;
        const float reach = design->m_Reach * c.factor;
        EXPECT_FLOAT_EQ(item.MeasureReach(booking), reach);
        EXPECT_FLOAT_EQ(booking.m_MinDistance, 0.64f * reach * reach);
        EXPECT_FLOAT_EQ(booking.m_MaxDistance, 1.44f * reach * reach);
    }
}
