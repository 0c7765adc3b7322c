#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "APPLI/Src/GameData/pwdAnimalRecord.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "SIMU/Src/SimuActor/saAnimal.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"

namespace {

class saAnimalTest : public testing::Test {
protected:
    void SetUp() override
    {
        saIDProvider::Create();
        m_Record.m_MeatAmount = 10.9f;
        m_Record.m_Nutrition = 1.5f;
        m_Record.m_Counter2Start = 25;
    }
    void TearDown() override { saIDProvider::Destroy(); }

    pwdAnimalData m_Record;
    spOccupationGrid m_Grid{8, 8, 1.0f};
};

} // namespace

TEST_F(saAnimalTest, StartsFullWithWholeMeat)
{
    saAnimal animal(&m_Record, &m_Grid, nullptr, nullptr, 0);
    EXPECT_EQ(animal.m_Id, 1);
    EXPECT_EQ(animal.m_OccupationCode, 0);
    EXPECT_EQ(animal.m_BodyAmount, 10);
    EXPECT_EQ(animal.m_HitPoints, 25);
    EXPECT_EQ(animal.m_Level, 0);
    EXPECT_EQ(animal.m_LevelChanged, 0);

    // Meat the body amount cannot hold, or no meat at all.
    for (auto [meat, expected] : {std::pair{1.0e6f, 32767}, std::pair{-3.0f, 0}, std::pair{0.99f, 0}}) {
        pwdAnimalData record = m_Record;
        record.m_MeatAmount = meat;
        saAnimal a(&record, &m_Grid, nullptr, nullptr, 0);
        EXPECT_EQ(a.m_BodyAmount, expected) << meat;
    }
}

TEST_F(saAnimalTest, DinosaursEatWholeUnits)
{
    // Thresholds against 10.9 units: 7.2666 and 3.6333.
    struct Bite {
        float amount;
        std::int16_t taken;
        std::int16_t left;
        std::int32_t level;
        std::uint8_t changed;
    };
    const Bite bites[] = {
        {3.7f, 3, 7, 1, 1},  {0.9f, 0, 7, 1, 0},  {3.0f, 3, 4, 1, 0}, {1.0f, 1, 3, 2, 1},
        {-2.0f, 0, 3, 2, 0}, {50.0f, 3, 0, 3, 1}, {1.0f, 0, 0, 3, 0},
    };
    saAnimal animal(&m_Record, &m_Grid, nullptr, nullptr, 0);
    saGridObject& prey = animal; // eaten through the grid object
    for (const Bite& b : bites) {
        SCOPED_TRACE(b.amount);
        animal.m_LevelChanged = 0;
        EXPECT_FLOAT_EQ(prey.Consume(b.amount), b.taken * 1.5f);
        EXPECT_EQ(animal.m_BodyAmount, b.left);
        EXPECT_EQ(animal.m_Level, b.level);
        EXPECT_EQ(animal.m_LevelChanged, b.changed);
    }
    animal.Refill();
    EXPECT_EQ(animal.m_BodyAmount, 10);
    EXPECT_EQ(animal.m_HitPoints, 25);
}

// A live animal occupies no cell (code 0): walking over a bait element's
// cells leaves their element code, index bits and keep bit as they were.
TEST_F(saAnimalTest, MovingLeavesElementCellsAlone)
{
    const std::uint16_t bait = spOccWithCode(0x0805, spOCC_ELEMENT);
    const std::uint16_t other = spOccWithCode(0x0003, spOCC_ELEMENT);
    m_Grid.At(3, 4) = bait;
    m_Grid.At(5, 4) = other;
    saAnimal animal(&m_Record, &m_Grid, nullptr, nullptr, 0);
    const float at[2] = {3.7f, 4.2f};
    const float east[2] = {1.0f, 0.0f};
    animal.SetPosition(at, east);
    EXPECT_EQ(animal.m_CellX, 3);
    EXPECT_EQ(animal.m_CellY, 4);
    EXPECT_EQ(m_Grid.At(3, 4), bait);

    const float near[2] = {3.1f, 4.9f};
    animal.Move(near, east);
    EXPECT_EQ(animal.m_Position[0], 3.1f);
    EXPECT_EQ(m_Grid.At(3, 4), bait);

    // Into a new cell, and a turn in place: neither cell changes.
    const float next[2] = {5.5f, 4.0f};
    animal.Move(next, east);
    EXPECT_EQ(animal.m_CellX, 5);
    const float north[2] = {0.0f, 1.0f};
    animal.Move(next, north);
    EXPECT_EQ(m_Grid.At(3, 4), bait);
    EXPECT_EQ(m_Grid.At(5, 4), other);

    // A position off the grid marks nothing.
    const float outside[2] = {-40.0f, 9000.0f};
    animal.Move(outside, north);
    EXPECT_EQ(animal.m_CellX, -40);
}

TEST_F(saAnimalTest, SavedForm)
{
    saAnimal animal(&m_Record, &m_Grid, nullptr, nullptr, 0);
    const float at[2] = {2.5f, 6.25f};
    const float heading[2] = {0.0f, -1.0f};
    animal.SetPosition(at, heading);
    animal.Consume(4.0f);
    animal.m_Tag = -9;
    krTestMemoryStream stream;
    animal.Save(stream);
    EXPECT_EQ(stream.Bytes().size(), 16u + 8 + 8 + 4 + 4);

    stream.Rewind();
    saAnimal copy(&m_Record, &m_Grid, nullptr, nullptr, 0);
    copy.Load(stream, spSAVE_VERSION);
    EXPECT_FALSE(copy.HasLoadFailed());
    EXPECT_EQ(stream.Tell(), stream.Bytes().size());
    EXPECT_EQ(copy.m_CellX, 2);
    EXPECT_EQ(copy.m_BodyAmount, 6);
    EXPECT_EQ(copy.m_Position[1], 6.25f);
    EXPECT_EQ(copy.m_Heading[1], -1.0f);
    EXPECT_EQ(copy.m_Level, animal.m_Level);
    EXPECT_EQ(copy.m_Tag, -9);

    // Version 2: the grid object only; version 1: nothing.
    for (auto [version, read] : {std::pair{2, std::size_t{15}}, std::pair{1, std::size_t{0}}}) {
        krTestMemoryStream s(stream.Bytes());
        saAnimal old(&m_Record, &m_Grid, nullptr, nullptr, 0);
        old.Load(s, version);
        EXPECT_EQ(s.Tell(), read) << version;
        EXPECT_EQ(old.m_Tag, 0);
        EXPECT_FALSE(old.HasLoadFailed());
    }

    // Cut inside the animal's own fields: reported, its fields kept.
    std::vector<unsigned char> cut(stream.Bytes().begin(), stream.Bytes().end() - 2);
    krTestMemoryStream shortStream(cut);
    saAnimal partial(&m_Record, &m_Grid, nullptr, nullptr, 0);
    partial.Load(shortStream, spSAVE_VERSION);
    EXPECT_TRUE(partial.HasLoadFailed());
    EXPECT_EQ(partial.m_Tag, 0);
    EXPECT_EQ(partial.m_Position[0], 0.0f);

    // A stored level out of range comes from the meat instead.
    std::vector<unsigned char> bad = stream.Bytes();
    bad[bad.size() - 8] = 0x40; // level 64
    krTestMemoryStream badStream(bad);
    saAnimal fixed(&m_Record, &m_Grid, nullptr, nullptr, 0);
    fixed.Load(badStream, spSAVE_VERSION);
    EXPECT_EQ(fixed.m_Level, 1); // 6 of 10.9
}
