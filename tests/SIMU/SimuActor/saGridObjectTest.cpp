/*
 * Checks a grid object's id, its stored record and the cells it marks on an 8 x 8 occupation grid.
 * The id registry and the id converter are globals created before each test; the objects are
 * locals of the test bodies, so they are gone before TearDown destroys both. A grid cell is one
 * word with the occupant's code from bit 12 up and other data below, such as an element's or a
 * dinosaur's index. The footprint tests compare whole words, so a change to either half shows.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "SIMU/Src/SimuActor/saDinoIDConverter.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saGridObject.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"

namespace {

class saGridObjectTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Objects take their ids from the provider while they are constructed, so it must exist
        // before the first one. TearDown undoes the two calls in reverse order.
        saIDProvider::Create();
        saDinoIDConverter::Create(64);
    }
    void TearDown() override
    {
        saDinoIDConverter::Destroy();
        saIDProvider::Destroy();
    }
    spOccupationGrid grid{8, 8, 1.0f};
};

// The bytes of a stored grid object with the radius byte present or not.
std::vector<unsigned char> Stored(bool withRadius)
{
    // Little-endian: cell X = 3 and cell Y = -2 as four bytes each, then the front, rear and width
    // extents 4, 2, 5 as single bytes.
    std::vector<unsigned char> b = {3, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 4, 2, 5};
    // The radius sits between the extents and the body amount, so a load that gets its presence
    // wrong also shifts the two fields after it.
    if (withRadius)
        b.push_back(2);
    // Body amount 0x1234 and hit points 0xFF9C, which is -100 as a signed 16-bit value.
    const unsigned char tail[] = {0x34, 0x12, 0x9C, 0xFF};
    b.insert(b.end(), tail, tail + 4);
    b.push_back(0xAA); // the next record's first byte
    return b;
}

} // namespace

TEST_F(saGridObjectTest, IdsComeFromTheRegistry)
{
    // An id argument of 0 asks the registry for a new id; a positive one, as below, is kept as
    // restored.
    saGridObject fresh(0, &grid, nullptr, nullptr, 0);
    EXPECT_EQ(fresh.m_Id, 1);
    EXPECT_EQ(g_pIDProvider->Get(1), &fresh);
    {
        saGridObject restored(0, &grid, nullptr, nullptr, 57);
        EXPECT_EQ(restored.m_Id, 57);
        EXPECT_GE(g_pIDProvider->GetNextID(), 58u);
        EXPECT_EQ(g_pIDProvider->Get(57), &restored);
    }
    // Gone with the object: the registry no longer returns it.
    EXPECT_EQ(g_pIDProvider->Get(57), nullptr);
    // A corrupt saved id is replaced by a fresh one.
    saGridObject corrupt(0, &grid, nullptr, nullptr, -5);
    // Id 57 is free again by now, but restoring it moved the next id to 58, and that is not taken
    // back.
    EXPECT_EQ(corrupt.m_Id, 58);
}

TEST_F(saGridObjectTest, LoadReadsTheFieldsOfItsVersion)
{
    struct Case {
        std::int32_t version;
        bool radiusStored;
        std::size_t bytesRead;
        std::int8_t radius;
    };
    // The radius byte exists from version 9 on: 8 + 3 + 1 + 4 = 16 bytes, against 15 before.
    // Versions 8 and 2 expect radius 0 although a default object starts with 1, so the load itself
    // has to set it.
    for (const Case& c : {Case{9, true, 16, 2}, Case{53, true, 16, 2}, Case{8, false, 15, 0}, Case{2, false, 15, 0}}) {
        SCOPED_TRACE(c.version);
        krTestMemoryStream stream(Stored(c.radiusStored));
        saGridObject object;
        object.Load(stream, c.version);
        EXPECT_EQ(stream.Tell(), c.bytesRead);
        EXPECT_EQ(object.m_CellX, 3);
        EXPECT_EQ(object.m_CellY, -2);
        EXPECT_EQ(object.m_FrontExtent, 4);
        EXPECT_EQ(object.m_RearExtent, 2);
        EXPECT_EQ(object.m_WidthExtent, 5);
        EXPECT_EQ(object.m_FootprintRadius, c.radius);
        EXPECT_EQ(object.m_BodyAmount, 0x1234);
        EXPECT_EQ(object.m_HitPoints, -100);
    }
    krTestMemoryStream old(Stored(true));
    saGridObject object;
    // Version 1 has no such record: no byte may be consumed, and the object keeps its constructed
    // values.
    object.Load(old, 1);
    EXPECT_EQ(old.Tell(), 0u);
    EXPECT_EQ(object.m_FootprintRadius, 1); // the loading constructor's
    EXPECT_EQ(object.m_FrontExtent, 1);
    EXPECT_EQ(object.m_RearExtent, 0);
}

TEST_F(saGridObjectTest, SaveAndTruncatedLoad)
{
    saGridObject object(0, &grid, nullptr, nullptr, 0);
    object.m_CellX = 700;
    object.m_CellY = 5;
    object.m_FootprintRadius = 3;
    object.m_BodyAmount = 90;
    object.m_HitPoints = 40;
    krTestMemoryStream stream;
    object.Save(stream);
    EXPECT_EQ(stream.Bytes().size(), 16u);

    stream.Rewind();
    saGridObject copy;
    copy.Load(stream, spSAVE_VERSION);
    EXPECT_EQ(copy.m_CellX, 700);
    EXPECT_EQ(copy.m_FootprintRadius, 3);
    EXPECT_EQ(copy.m_HitPoints, 40);

    // A stream that ends inside the record leaves the rest as it was.
    std::vector<unsigned char> cut(stream.Bytes().begin(), stream.Bytes().begin() + 9);
    // Nine bytes hold both cells and the front extent. The hit points lie behind the cut, so the
    // 77 set below must survive.
    krTestMemoryStream shortStream(cut);
    saGridObject partial;
    partial.m_HitPoints = 77;
    partial.Load(shortStream, spSAVE_VERSION);
    EXPECT_EQ(partial.m_CellX, 700);
    EXPECT_EQ(partial.m_FrontExtent, 1);
    EXPECT_EQ(partial.m_HitPoints, 77);
}

TEST_F(saGridObjectTest, FootprintKeepsLowBitsAndIsClippedAtTheCorner)
{
    // Bit 11 and an element index below the footprint survive the marks.
    grid.At(0, 0) = 0x0800;
    grid.At(1, 0) = spOccWithCode(0x0005, spOCC_ELEMENT);
    grid.At(3, 3) = spOccWithCode(0, spOCC_WALL);
    saGridObject object(4, &grid, nullptr, nullptr, 0);
    // Radius 1 around cell 0, 0 means the cell and its side neighbours, not the diagonal ones. The
    // neighbours at -1 lie off the grid and must be skipped.
    object.m_FootprintRadius = 1;
    object.MarkFootprint(0);
    // Marking replaces the code and keeps the low 12 bits: 0x0800 becomes 0x4800, and element
    // index 5 becomes 0x4005. The wall at 3, 3 is out of reach.
    EXPECT_EQ(grid.At(0, 0), 0x4800);
    EXPECT_EQ(grid.At(1, 0), 0x4005);
    EXPECT_EQ(grid.At(0, 1), 0x4000);
    EXPECT_EQ(grid.At(1, 1), 0); // outside the radius-1 footprint
    EXPECT_EQ(grid.At(3, 3), 0x7000);

    object.ClearFootprint();
    EXPECT_EQ(grid.At(0, 0), 0x0800);
    // The mark overwrote the element's code, so clearing leaves index 5 under code 0 and does not
    // bring the old cell back.
    EXPECT_EQ(grid.At(1, 0), 0x0005);
    EXPECT_EQ(grid.At(0, 1), 0);

    // An object of code 0 (a visitor) occupies nothing: neither its marking
    // nor its clearing touches the cells it stands on.
    object.MarkFootprint(0);
    saGridObject visitor(0, &grid, nullptr, nullptr, 0);
    visitor.m_FootprintRadius = 1;
    visitor.MarkFootprint(0);
    visitor.ClearFootprint();
    EXPECT_EQ(grid.At(0, 0), 0x4800);
    EXPECT_EQ(grid.At(1, 0), 0x4005);
    EXPECT_EQ(grid.At(3, 3), 0x7000);

    // Clearing takes away only the object's own code: a wall laid over the
    // footprint stays.
    grid.At(0, 1) = spOccWithCode(0, spOCC_WALL);
    object.ClearFootprint();
    EXPECT_EQ(grid.At(0, 0), 0x0800);
    EXPECT_EQ(grid.At(1, 0), 0x0005);
    EXPECT_EQ(grid.At(0, 1), 0x7000);
    grid.At(0, 1) = 0;

    // Radius 0 covers the object's own cell alone. Counting code 4 over the whole grid also shows
    // that the clear before left no mark behind.
    object.m_FootprintRadius = 0;
    object.m_CellX = 6;
    object.m_CellY = 6;
    object.MarkFootprint(0);
    int marked = 0;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            marked += spOccCode(grid.At(x, y)) == 4;
    EXPECT_EQ(marked, 1);
}

TEST_F(saGridObjectTest, DinosaurFootprintLeavesOtherOwnersAlone)
{
    saDinosaur first(&grid, nullptr, nullptr, 0);
    saDinosaur second(&grid, nullptr, nullptr, 0);
    // The expected words below depend on these indexes: a dinosaur's cell is 0x1000 plus its small
    // index, so 0x1000 for the first and 0x1001 for the second.
    ASSERT_EQ(first.m_SmallIndex, 0);
    ASSERT_EQ(second.m_SmallIndex, 1);
    first.m_FootprintRadius = 1;
    grid.At(4, 3) = 0x0800;                           // free, bit 11 set
    grid.At(4, 5) = spOccWithCode(0, spOCC_WALL);     // a wall
    // This cell lies inside the first dinosaur's footprint, but an occupied cell keeps its owner
    // when another one marks over it.
    grid.At(3, 4) = spOccWithCode(1, spOCC_DINOSAUR); // the second dinosaur
    first.m_CellX = first.m_CellY = 4;
    first.MarkFootprint(0);
    EXPECT_EQ(grid.At(4, 4), 0x1000);
    EXPECT_EQ(grid.At(4, 3), 0x1800);
    EXPECT_EQ(grid.At(5, 4), 0x1000);
    EXPECT_EQ(grid.At(4, 5), 0x7000);
    EXPECT_EQ(grid.At(3, 4), 0x1001);

    // Both dinosaurs share code 1, so clearing must compare the index as well: 0x1800 goes back to
    // 0x0800, while 0x1001 stays.
    first.ClearFootprintAt(4, 4);
    EXPECT_EQ(grid.At(4, 4), 0);
    EXPECT_EQ(grid.At(4, 3), 0x0800);
    EXPECT_EQ(grid.At(4, 5), 0x7000);
    EXPECT_EQ(grid.At(3, 4), 0x1001);
}
