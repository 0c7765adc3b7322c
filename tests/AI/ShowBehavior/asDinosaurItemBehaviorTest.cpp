/*
 * Checks a dinosaur that serves as the item another dinosaur attacks. The first test seeds a local
 * generator and the game's generator alike, works out by hand the action, result, damage and
 * reaction, and compares them with what the encounter leaves in the item, the attacker's orders
 * and the encounter list. Both sides draw from one sequence, so the number and order of draws
 * matter as much as their values. The second test covers the values the item answers for its
 * dinosaur, a save and load round trip, and the state once the owner is gone.
 */
#include <gtest/gtest.h>

#include "AI/Src/ParkBehavior/apShowActionPlanner.h"
#include "AI/Src/ShowBehavior/asDinosaurItemBehavior.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "tests/AI/ParkBehavior/apPlannerFakes.h"

namespace {

// The provider is created before a test body builds its planners and items, and destroyed only
// after those locals have gone out of scope.
class asDinosaurItemTest : public testing::Test {
protected:
    void SetUp() override { saIDProvider::Create(); }
    void TearDown() override { saIDProvider::Destroy(); }
};

} // namespace

// Encounters resolved with a known seed. The rolls, in order: the attack
// index (when the weights have a total), the strength b, then from the
// front a parity for the reaction, from a side the defence roll e when the
// target can defend, then the resistance roll h when e < b.
TEST_F(asDinosaurItemTest, EncounterResolvesBySeededRolls)
{
    struct Case {
        const char* name;
        // Five attack weights, then the total that bounds the index roll. The total is a value of
        // its own and may exceed the sum, as 90 against 5 in the last case.
        std::int32_t weights[6]; // values 29..34
        std::int32_t side;
        bool canDefend;
        // Exclusive upper bounds of the rolls e and h; at 0 the value is 0 and no number is drawn.
        std::int32_t defence, resistance;
        std::int32_t attackerSize, targetSize;
    };
    const Case cases[] = {
        {"no weights, larger attacker, from the front", {0, 0, 0, 0, 0, 0}, 0, true, 50, 20, 2, 1},
        {"no weights, smaller attacker", {0, 0, 0, 0, 0, 0}, 1, true, 50, 20, 1, 2},
        {"weighted, from the side, defended", {2, 30, 0, 5, 1, 38}, 1, true, 40, 10, 1, 1},
        {"weighted, from behind, cannot defend", {2, 30, 0, 5, 1, 38}, 2, false, 40, 10, 1, 1},
        {"total above the weights", {1, 1, 1, 1, 1, 90}, 3, true, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        for (std::uint32_t seed : {3u, 99u, 4242u}) {
            SCOPED_TRACE(testing::Message() << c.name << " seed " << seed);
            apfake::Dinosaur attacker, target;
            for (std::int32_t i = 0; i < 6; ++i)
                attacker.m_Values[29 + i] = c.weights[i];
            attacker.m_SizeCategory = c.attackerSize;
            target.m_SizeCategory = c.targetSize;
            target.m_Side = c.side;
            target.m_CanDefend = c.canDefend;
            target.m_Defence = c.defence;
            target.m_Resistance = c.resistance;
            target.m_X = 30;
            apfake::Encounters encounters; // outlives the planners in it
            apShowActionPlanner attackPlanner(&attacker, 0);
            apShowActionPlanner targetPlanner(&target, 0);
            encounters.m_Entries = {&attackPlanner, &targetPlanner};
            targetPlanner.SetEncounterList(&encounters);
            asDinosaurItemBehavior item(&targetPlanner, nullptr, nullptr);
            apActionDesign attack;
            attack.m_ItemKind = apITEM_ATTACK;
            asActionSlot slot{1, &attack, &item};
            ASSERT_TRUE(item.RegisterForAction(&attackPlanner, &slot));

            // The expected rolls.
            apfake::Lcg lcg{seed};
            std::int32_t index = 0;
            if (c.weights[5] > 0) {
                // The roll runs from 1 to the total, so an entry of weight 0 cannot be picked.
                // With 2, 30, 0, 5, 1 and total 38, rolls 1 to 2 give index 0, 3 to 32 index 1, 33
                // to 37 index 3 and 38 index 4. A roll beyond the sum leaves index 5.
                const std::int32_t r = lcg.Next() % c.weights[5] + 1;
                std::int32_t sum = 0;
                index = 5;
                for (std::int32_t i = 0; i < 5; ++i)
                    if ((sum += c.weights[i]) >= r) {
                        index = i;
                        break;
                    }
            }
            // Only index 0 depends on the sizes; indices 1 to 4 give actions 12 to 15.
            const std::int32_t action = index == 0   ? (c.attackerSize > c.targetSize   ? 9
                                                        : c.attackerSize < c.targetSize ? 10
                                                                                        : 11)
                                        : index <= 4 ? 11 + index
                                                     : 51;
            // Index 5 has no weight of its own: its slot holds the total, so the strength is 0 and
            // nothing is drawn.
            const std::int32_t weight = index < 5 ? c.weights[index] : 0;
            const std::int32_t b = weight > 0 ? lcg.Next() % weight : 0;
            // With e at -1 the test e < b holds even for strength 0, so an attack from the front
            // or on a target that cannot defend goes on to the resistance roll.
            std::int32_t e = -1, reaction, defenceAction = -1;
            if (c.side == 0) {
                reaction = (lcg.Next() & 1) ? 20 : 19;
            } else {
                defenceAction = c.side == 1 ? 22 : c.side == 2 ? 24 : 23;
                reaction = c.side == 1 ? 20 : c.side == 2 ? 18 : 19;
                if (c.canDefend)
                    e = c.defence > 0 ? lcg.Next() % c.defence : 0;
            }
            std::int32_t result, damage;
            // A tie goes to the defender. The defended branch needs e of 0 or more, hence a side
            // other than 0, so defenceAction is set there.
            if (e < b) {
                const std::int32_t h = c.resistance > 0 ? lcg.Next() % c.resistance : 0;
                // With b = 12, h = 7 is a hit with damage 5, while h = 15 gives result 1 with
                // damage 3. Equal values also give result 1, with damage 0.
                result = h < b ? 0 : 1;
                damage = h < b ? b - h : h - b;
                if (result == 1)
                    reaction = -1;
            } else {
                result = 2;
                damage = 0;
                reaction = defenceAction;
            }

            // Seeded right before the call, so that nothing drawn during setup or registration
            // shifts the sequence against the local generator.
            port::srand(seed);
            const std::int32_t left = item.ResolveEncounter(&attackPlanner);
            ASSERT_FALSE(attacker.m_Orders.empty());
            // The order carries the target's position, x being the 30 set above.
            EXPECT_EQ(attacker.m_Orders.back(), (apfake::Dinosaur::Order{action, 30, 0, 2}));
            EXPECT_EQ(item.GetResult(), result);
            EXPECT_EQ(item.m_Damage, damage);
            EXPECT_EQ(item.m_Reaction, reaction);
            EXPECT_FALSE(item.IsFree());
            EXPECT_FALSE(attackPlanner.IsFree());
            EXPECT_EQ(item.GetBookings()[0].m_Phase, asPHASE_PERFORMING);
            // A reacting target leaves the encounters; a winning one stops.
            EXPECT_EQ(left, reaction >= 0 ? 1 : -1);
            EXPECT_EQ(encounters.m_Entries.size(), reaction >= 0 ? 1u : 2u);
            EXPECT_EQ(target.m_Stops, result == 1 ? 1 : 0);
            item.UnregisterForAction(&attackPlanner);
            EXPECT_TRUE(item.IsFree());
        }
    }
}

TEST_F(asDinosaurItemTest, ValuesAndSavedBlock)
{
    apfake::Dinosaur target;
    target.m_X = 4;
    target.m_Y = 9;
    target.m_Id = 31;
    apShowActionPlanner planner(&target, 0);
    asDinosaurItemBehavior item(&planner, nullptr, nullptr);
    std::int32_t x = 0, y = 0, r1 = 0, r2 = 0;
    EXPECT_TRUE(item.GetReferencePoint(x, y));
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 9);
    item.GetPerceptionRanges(r1, r2);
    EXPECT_EQ(r2, 50);
    EXPECT_EQ(item.GetItemId(), 31);
    EXPECT_EQ(item.GetFoodType(), 11);
    EXPECT_EQ(item.GetOwnerPlanner(), &planner);
    // A dinosaur never targets its own item.
    EXPECT_TRUE(planner.IsExcludedOwner(item.GetOwnerPlanner()));

    item.m_X = 7;
    item.m_Damage = -3;
    item.m_Reaction = 19;
    item.m_ReactionStarted = 1;
    krTestMemoryStream s;
    ASSERT_TRUE(item.SaveDinosaur(s));
    // 20 bytes in all; the shortened stream further down relies on the block ending in a field
    // wider than the two bytes it drops.
    EXPECT_EQ(s.Bytes().size(), 1u + 4 + 4 + 4 + 2 + 1 + 4);
    asDinosaurItemBehavior loaded(&planner, nullptr, nullptr);
    s.Rewind();
    // The stream must be rewound first, since saving leaves it at the end of the block.
    ASSERT_TRUE(loaded.LoadDinosaur(s, 44));
    EXPECT_EQ(loaded.m_X, 7);
    EXPECT_EQ(loaded.m_Damage, -3);
    EXPECT_EQ(loaded.m_Reaction, 19);
    EXPECT_EQ(loaded.m_ReactionStarted, 1);
    // Cut short: reported, fields kept.
    krTestMemoryStream cut(std::vector<unsigned char>(s.Bytes().begin(), s.Bytes().end() - 2));
    asDinosaurItemBehavior other(&planner, nullptr, nullptr);
    EXPECT_FALSE(other.LoadDinosaur(cut, 44));
    // Still the value from construction, not the 19 that was saved.
    EXPECT_EQ(other.m_Reaction, -1);
    // The target goes: the item answers no point any more.
    item.OwnerGone();
    EXPECT_FALSE(item.GetReferencePoint(x, y));
}
