/*
 * Exercises the life of a food source: a record is assigned, a paid refill sets level and
 * quantity, eating lowers them, and a save restores them. Levels count downwards, from 0 for full
 * to 3 for empty. A refill books its cost in the finance object, and changes also raise a flag
 * that belongs to the owner, which the tests must reset themselves. Refused refills and loads are
 * checked for leaving the state as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "APPLI/Src/GameData/pwdFoodSourceRecord.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "SIMU/Src/SimuActor/saFoodSource.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuPark/spFinance.h"

namespace {

class saFoodSourceTest : public testing::Test {
protected:
    void SetUp() override
    {
        // With a maximum of 100 a quantity reads as a percentage, a full refill costs exactly the
        // price of 300, and each unit eaten yields 2 units of nutrition.
        m_Record.m_Nutrition = 2.0f;
        m_Record.m_MaxQuantity = 100.0f;
        m_Record.m_Price = 300;
    }

    pwdFoodSourceData m_Record;
    spFinance m_Finance;
    std::uint8_t m_OwnerChanged = 0;
};

// Builds the expected saved form by hand: four bytes of quantity, then four of level, in the
// machine's own byte order.
std::vector<unsigned char> Stored(float quantity, std::int32_t level)
{
    std::vector<unsigned char> b(8);
    std::memcpy(b.data(), &quantity, 4);
    std::memcpy(b.data() + 4, &level, 4);
    return b;
}

} // namespace

TEST_F(saFoodSourceTest, NewAndAssigned)
{
    saFoodSource food(&m_OwnerChanged);
    food.SetFinance(&m_Finance);
    EXPECT_EQ(food.m_Level, 3);
    EXPECT_EQ(food.m_Quantity, 0.0f);
    EXPECT_EQ(food.m_pRecord, nullptr);
    EXPECT_EQ(food.m_Changed, 0);

    food.AssignRecord(&m_Record);
    EXPECT_EQ(food.m_pRecord, &m_Record);
    EXPECT_EQ(food.m_Level, 3);
    EXPECT_EQ(food.m_Changed, 1);
    EXPECT_EQ(food.m_RecordAssigned, 1);
    EXPECT_EQ(m_OwnerChanged, 1);

    EXPECT_FALSE(food.ClearChanged());
    EXPECT_EQ(food.m_Changed, 0);
    EXPECT_EQ(food.m_RecordAssigned, 0);
    // The owner's flag is the owner's to clear.
    EXPECT_EQ(m_OwnerChanged, 1);

    food.SetLevelAndQuantity(1, 50.0f);
    EXPECT_EQ(food.m_Level, 1);
    EXPECT_EQ(food.m_Quantity, 50.0f);
    EXPECT_EQ(food.m_LevelSet, 1);
    EXPECT_EQ(m_Finance.m_FoodCount, 0); // restoring costs nothing

    food.Clear();
    EXPECT_EQ(food.m_pRecord, nullptr);
    EXPECT_EQ(food.m_Level, 3);
    EXPECT_EQ(food.m_LevelSet, 0);
}

TEST_F(saFoodSourceTest, RefillsFillAndPay)
{
    struct Case {
        std::int32_t level;
        float quantity;
        std::int32_t paid;
    };
    // 300 x 66.666 / 100 = 199.998 and 300 x 33.333 / 100 = 99.999, truncated.
    for (const Case& c : {Case{0, 100.0f, 300}, Case{1, 66.666f, 199}, Case{2, 33.333f, 99}}) {
        SCOPED_TRACE(c.level);
        // A new finance object for each case keeps the totals down to a single refill.
        spFinance finance;
        saFoodSource food(&m_OwnerChanged);
        food.SetFinance(&finance);
        food.AssignRecord(&m_Record);
        food.ClearChanged();
        // AssignRecord raised this flag and ClearChanged leaves it up, so without the reset the
        // check below would pass even if SetLevel did not raise it.
        m_OwnerChanged = 0;
        EXPECT_TRUE(food.SetLevel(c.level));
        EXPECT_EQ(food.m_Level, c.level);
        EXPECT_FLOAT_EQ(food.m_Quantity, c.quantity);
        EXPECT_EQ(food.m_LevelSet, 1);
        EXPECT_EQ(food.m_Changed, 1);
        EXPECT_EQ(m_OwnerChanged, 1);
        EXPECT_EQ(finance.m_FoodTotal, c.paid);
        EXPECT_EQ(finance.m_FoodCount, 1);
        EXPECT_EQ(finance.m_Balance, -c.paid);
    }
}

TEST_F(saFoodSourceTest, InvalidLevelsAreRefusedBeforePaying)
{
    saFoodSource food(&m_OwnerChanged);
    food.SetFinance(&m_Finance);
    food.AssignRecord(&m_Record);
    // One valid, paid refill first, so that a refused one has a level, a quantity and a count of 1
    // to leave untouched.
    ASSERT_TRUE(food.SetLevel(1));
    food.ClearChanged();
    // Level 3 is a valid state, reached by eating everything, but it cannot be asked for as a
    // refill.
    for (std::int32_t level : {-1, 3, 4, 1000}) {
        SCOPED_TRACE(level);
        EXPECT_FALSE(food.SetLevel(level));
        EXPECT_EQ(food.m_Level, 1);
        EXPECT_FLOAT_EQ(food.m_Quantity, 66.666f);
        EXPECT_EQ(food.m_LevelSet, 0);
        EXPECT_EQ(m_Finance.m_FoodCount, 1);
    }
    // Without a record there is nothing to fill.
    saFoodSource empty(nullptr);
    empty.SetFinance(&m_Finance);
    // Level 0 is valid in itself, so the refusal comes from the missing record.
    EXPECT_FALSE(empty.SetLevel(0));
    EXPECT_EQ(m_Finance.m_FoodCount, 1);
}

TEST_F(saFoodSourceTest, MaximumZeroCostsNothing)
{
    // The cost by the usual formula would be 300 x 0 / 0, so a zero maximum needs its own result:
    // the refill succeeds and is counted, but costs 0.
    m_Record.m_MaxQuantity = 0.0f;
    saFoodSource food(nullptr);
    food.SetFinance(&m_Finance);
    food.AssignRecord(&m_Record);
    for (std::int32_t level : {0, 1, 2}) {
        EXPECT_TRUE(food.SetLevel(level));
        EXPECT_EQ(food.m_Quantity, 0.0f);
    }
    EXPECT_EQ(m_Finance.m_FoodCount, 3);
    EXPECT_EQ(m_Finance.m_FoodTotal, 0);
    EXPECT_EQ(food.Consume(5.0f), 0.0f);
}

TEST_F(saFoodSourceTest, EatingFollowsTheThresholds)
{
    struct Step {
        float amount;
        float eaten;
        float left;
        std::int32_t level;
    };
    // Filled to level 1: the quantity equals the two-thirds threshold, so the
    // first recount says level 0.
    const Step steps[] = {
        {0.0f, 0.0f, 66.666f, 0},  {33.4f, 33.4f, 33.266f, 2}, {0.0f, 0.0f, 33.266f, 2},
        {33.0f, 33.0f, 0.266f, 2}, {5.0f, 0.266f, 0.0f, 3},    {5.0f, 0.0f, 0.0f, 3},
    };
    saFoodSource food(&m_OwnerChanged);
    food.SetFinance(&m_Finance);
    food.AssignRecord(&m_Record);
    ASSERT_TRUE(food.SetLevel(1));
    ASSERT_EQ(food.m_Level, 1);
    // The steps share one food source and depend on their order. Eating 33.4 of 66.666 leaves
    // 33.266, just under one third, so the level goes from 0 straight to 2.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.amount);
        food.ClearChanged();
        m_OwnerChanged = 0;
        // Consume returns nutrition, not quantity: asking for 5 with 0.266 left eats 0.266 and
        // returns 0.532.
        EXPECT_NEAR(food.Consume(s.amount), s.eaten * 2.0f, 1e-4);
        EXPECT_NEAR(food.m_Quantity, s.left, 1e-4);
        EXPECT_EQ(food.m_Level, s.level);
        // Holds for the steps that eat nothing too: a call with amount 0 or on an empty source
        // still counts as a change.
        EXPECT_EQ(food.m_Consumed, 1);
        EXPECT_EQ(m_OwnerChanged, 1);
    }

    // Level boundaries for a few quantities.
    struct Level {
        float quantity;
        std::int32_t level;
    };
    // A quantity equal to a threshold belongs to the fuller level: 33.333 is still level 1, while
    // 33.33 is level 2. Level 3 needs exactly 0, as even 0.001 is level 2.
    for (const Level& l : {Level{100.0f, 0}, Level{66.67f, 0}, Level{66.66f, 1}, Level{33.333f, 1}, Level{33.33f, 2},
                           Level{0.001f, 2}, Level{0.0f, 3}}) {
        SCOPED_TRACE(l.quantity);
        EXPECT_EQ(saFoodLevelOf(l.quantity, 100.0f), l.level);
    }
}

TEST_F(saFoodSourceTest, SavedForm)
{
    saFoodSource food(nullptr);
    food.SetFinance(&m_Finance);
    food.AssignRecord(&m_Record);
    food.SetLevel(2);
    krTestMemoryStream stream;
    ASSERT_TRUE(food.Save(stream));
    EXPECT_EQ(stream.Bytes(), Stored(food.m_Quantity, 2));

    stream.Rewind();
    saFoodSource copy(nullptr);
    copy.SetFinance(&m_Finance);
    copy.AssignRecord(&m_Record);
    ASSERT_TRUE(copy.Load(stream, spSAVE_VERSION));
    EXPECT_EQ(copy.m_Quantity, food.m_Quantity);
    // The stored level is kept as it is: a recount of 33.333 would give level 1.
    EXPECT_EQ(copy.m_Level, 2);

    // Version 2 stored nothing.
    krTestMemoryStream old(Stored(5.0f, 1));
    saFoodSource oldFood(nullptr);
    oldFood.SetFinance(&m_Finance);
    // The load succeeds without touching the stream, so the food source keeps the level of a new
    // one.
    ASSERT_TRUE(oldFood.Load(old, 2));
    EXPECT_EQ(old.Tell(), 0u);
    EXPECT_EQ(oldFood.m_Level, 3);

    // A cut form is refused whole.
    std::vector<unsigned char> cut = Stored(5.0f, 1);
    // Six bytes hold the whole quantity but half the level; the quantity must not be applied on
    // its own.
    cut.resize(6);
    krTestMemoryStream shortStream(cut);
    saFoodSource cutFood(nullptr);
    cutFood.SetFinance(&m_Finance);
    EXPECT_FALSE(cutFood.Load(shortStream, 3));
    EXPECT_EQ(cutFood.m_Quantity, 0.0f);

    // Bad values: a negative quantity empties, a level out of range is
    // recomputed from the quantity.
    struct Bad {
        float quantity;
        std::int32_t level;
        float expectedQuantity;
        std::int32_t expectedLevel;
    };
    // The two values are repaired separately. The first case keeps its valid level 1 although its
    // quantity becomes 0; in the others, 50 of 100 gives level 1 and 80 gives level 0.
    for (const Bad& b : {Bad{-4.0f, 1, 0.0f, 1}, Bad{50.0f, 9, 50.0f, 1}, Bad{80.0f, -1, 80.0f, 0}}) {
        krTestMemoryStream s(Stored(b.quantity, b.level));
        saFoodSource f(nullptr);
        f.SetFinance(&m_Finance);
        // Assigned before loading, because recomputing a level needs the record's maximum.
        f.AssignRecord(&m_Record);
        ASSERT_TRUE(f.Load(s, spSAVE_VERSION));
        EXPECT_EQ(f.m_Quantity, b.expectedQuantity);
        EXPECT_EQ(f.m_Level, b.expectedLevel);
    }
}
