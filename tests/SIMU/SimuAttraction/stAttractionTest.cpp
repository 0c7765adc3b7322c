#include <cstring>
#include <string>

#include "APPLI/Src/GameData/pwdGeneralParams.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "SIMU/Src/SimuAttraction/stParkReferences.h"
#include "SIMU/Src/SimuAttraction/stPerimeter.h"
#include "SIMU/Src/SimuAttraction/stWall.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuBase/spOccupantSet.h"
#include "stAttractionTestSupport.h"
#include "support/DebugCapture.h"

namespace {

std::vector<int> SectionSizes(const stWall& wall)
{
    std::vector<int> sizes;
    for (const stWallSection* s : wall.m_Sections)
        sizes.push_back(static_cast<int>(s->m_Cells.size()));
    return sizes;
}

TEST_F(stAttractionTest, OccupationCellEncoding)
{
    // Code in bits 12-15, owner index in bits 0-10, bit 11 kept by writers.
    EXPECT_EQ(spOccCode(0x7923), spOCC_WALL);
    EXPECT_EQ(spOccIndex(0x7923), 0x123);
    EXPECT_EQ(spOccWithCode(0x1FFF, spOCC_FREE), 0x0FFF);
    EXPECT_EQ(spOccWithCode(0x0800, spOCC_ELEMENT), 0x6800);

    // An element writes its index and code, keeps bit 11 and drops the old
    // owner index.
    pwdFeatureRecord& plain = Feature("Rock");
    m_Grid->At(3, 3) = 0x0800 | 0x0055;
    stElement e(0x2A5, 3, 3, 0, &plain, m_Grid.get(), nullptr, 0);
    e.MarkCells(false);
    EXPECT_EQ(Cell(3, 3), 0x6800 | 0x02A5);
    e.MarkCells(true);
    EXPECT_EQ(Cell(3, 3), 0x0800 | 0x02A5);
}

TEST_F(stAttractionTest, WallsAreCutIntoSections)
{
    // L = 10, two sections: cells 0..3 to the first, 4..9 to the second.
    stWall along(0, 0, 0, 9, &m_Wall, m_Grid.get(), nullptr);
    EXPECT_EQ(SectionSizes(along), (std::vector<int>{4, 6}));
    EXPECT_TRUE(along.m_Sections[0]->ContainsCell(0, 3));
    EXPECT_TRUE(along.m_Sections[1]->ContainsCell(0, 4));
    EXPECT_EQ(along.FindSection(0, 9), along.m_Sections[1]);
    EXPECT_EQ(along.FindSection(1, 9), nullptr);
    EXPECT_EQ(along.m_Sections[0]->m_Strength, 30);

    // Walked in increasing coordinate whatever the direction; 12 cells of
    // length 4 give three sections.
    stWall back(20, 5, 9, 5, &m_Wall, m_Grid.get(), nullptr);
    EXPECT_EQ(SectionSizes(back), (std::vector<int>{4, 4, 4}));
    EXPECT_TRUE(back.m_Sections[0]->ContainsCell(9, 5));

    // A diagonal wall follows Bresenham's line: 7 cells, one section.
    stWall diagonal(30, 30, 36, 33, &m_Wall, m_Grid.get(), nullptr);
    EXPECT_EQ(SectionSizes(diagonal), (std::vector<int>{7}));
    for (const stCell& c : diagonal.m_Sections[0]->m_Cells)
        EXPECT_EQ(spOccCode(Cell(c.x, c.y)), spOCC_WALL);
}

TEST_F(stAttractionTest, ShortSegmentsStillCloseTheWallAndLengthZeroIsRefused)
{
    // Two cells, shorter than one section: one section all the same.
    stWall shortWall(5, 5, 5, 6, &m_Wall, m_Grid.get(), nullptr);
    ASSERT_EQ(SectionSizes(shortWall), (std::vector<int>{2}));
    EXPECT_EQ(spOccCode(Cell(5, 5)), spOCC_WALL);
    EXPECT_EQ(spOccCode(Cell(5, 6)), spOCC_WALL);
    stWall single(8, 8, 8, 8, &m_Wall, m_Grid.get(), nullptr);
    EXPECT_EQ(SectionSizes(single), (std::vector<int>{1}));

    DebugCapture capture;
    pwdWallData zero = m_Wall;
    zero.m_SectionLength = 0;
    stWall refused(10, 10, 10, 20, &zero, m_Grid.get(), nullptr);
    EXPECT_TRUE(refused.m_Sections.empty());
    EXPECT_EQ(Cell(10, 15), 0);
    EXPECT_NE(capture.Text().find("section length 0"), std::string::npos);
    EXPECT_EQ(ComputePerimeterCost(0, 0, 10, 10, &zero), 0);
}

TEST_F(stAttractionTest, WallsMarkAndUnmarkTheirCellsKeepingLowBits)
{
    m_Grid->At(0, 5) = 0x0800 | 0x0123;
    {
        stWall wall(0, 0, 0, 9, &m_Wall, m_Grid.get(), nullptr);
        EXPECT_EQ(Cell(0, 5), 0x7000 | 0x0923);
        EXPECT_EQ(Cell(0, 0), 0x7000);
        EXPECT_EQ(Cell(0, 10), 0);
        // A damaged section still stands; a removed one clears.
        wall.m_Sections[0]->m_State = stSECTION_DAMAGED;
        wall.m_Sections[0]->WriteCells();
        EXPECT_EQ(spOccCode(Cell(0, 1)), spOCC_WALL);
        wall.m_Sections[0]->m_State = stSECTION_REMOVED;
        wall.m_Sections[0]->WriteCells();
        EXPECT_EQ(Cell(0, 1), 0);
    }
    EXPECT_EQ(Cell(0, 5), 0x0923);
    EXPECT_EQ(Cell(0, 9), 0);
}

TEST_F(stAttractionTest, PerimeterWallsCostAndArea)
{
    EXPECT_EQ(ComputePerimeterCost(10, 10, 20, 30, &m_Wall), 750);
    EXPECT_EQ(ComputePerimeterCost(0, 0, 3, 3, &m_Wall), 150); // 12 / 4 sections

    m_Grid->At(2, 5) = 0x0800;
    {
        stTestAttraction a(2, 2, 10, 8, &m_Wall, m_Grid.get(), &m_Profiles, 0);
        ASSERT_NE(a.m_pPerimeter, nullptr);
        ASSERT_EQ(a.m_pPerimeter->m_Walls.size(), 4u);
        const stWall& first = *a.m_pPerimeter->m_Walls[0];
        EXPECT_EQ(first.m_X1, 2);
        EXPECT_EQ(first.m_Y1, 8);
        EXPECT_EQ(first.m_Y2, 2);
        int walls = 0;
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y)
                walls += spOccCode(Cell(x, y)) == spOCC_WALL;
        EXPECT_EQ(walls, 28); // the border of a 9 x 7 rectangle
        EXPECT_EQ(spOccCode(Cell(5, 5)), 0);
        EXPECT_EQ(Cell(2, 5), 0x7800);

        a.m_pPerimeter->ComputeArea();
        EXPECT_EQ(a.m_pPerimeter->m_Area, 6 * 8 * 16);
        EXPECT_EQ(a.GetValue(), ComputePerimeterCost(2, 2, 10, 8, &m_Wall));
        pwdFeatureRecord& rock = Feature("Rock");
        rock.m_Data.m_Price = 25;
        a.AddElement(3, 3, 0, &rock, 0);
        EXPECT_EQ(a.GetValue(), ComputePerimeterCost(2, 2, 10, 8, &m_Wall) + 25);

        // Door flags: set on the section holding the cell; the changed flag
        // is raised even for a cell no wall holds.
        a.m_pPerimeter->SetDoorAt(2, 5);
        EXPECT_EQ(first.FindSection(2, 5)->m_Door, 1);
        EXPECT_EQ(a.m_pPerimeter->m_Changed, 1);
        a.m_pPerimeter->m_Changed = 0;
        a.m_pPerimeter->ClearDoorAt(2, 5);
        EXPECT_EQ(first.FindSection(2, 5)->m_Door, 0);
        a.m_pPerimeter->m_Changed = 0;
        a.m_pPerimeter->SetDoorAt(5, 5);
        EXPECT_EQ(a.m_pPerimeter->m_Changed, 1);
    }
    // The attraction is gone: no wall and no element code is left, bit 11
    // stays.
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            EXPECT_EQ(spOccCode(Cell(x, y)), 0) << x << "," << y;
    EXPECT_EQ(Cell(2, 5), 0x0800);
}

TEST_F(stAttractionTest, BorderPoints)
{
    stTestAttraction a(0, 0, 10, 10, &m_Wall, nullptr, &m_Profiles, 0);
    struct Case {
        int x, y, bx, by;
    };
    for (const Case& c : {Case{2, 3, 0, 3}, Case{8, 3, 10, 3}, Case{8, 1, 8, 0}, Case{7, 8, 7, 10}, Case{8, 7, 10, 7},
                          Case{3, 2, 3, 0}, Case{2, 8, 0, 8}}) {
        const std::int32_t in[2] = {c.x, c.y};
        std::int32_t out[2];
        a.GetBorderPoint(in, out);
        EXPECT_EQ(out[0], c.bx) << c.x << "," << c.y;
        EXPECT_EQ(out[1], c.by) << c.x << "," << c.y;
    }
    // Outside: W' = H' = 7, distance 2 on the left and lower sides.
    for (const Case& c : {Case{1, 2, -2, 2}, Case{2, 1, 2, -2}, Case{6, 2, 7, 2}, Case{5, 0, 5, -2}, Case{5, 6, 5, 7},
                          Case{6, 5, 7, 5}, Case{7, 5, 7, 5}, Case{1, 6, -2, 6}, Case{2, 6, 2, 7}}) {
        const std::int32_t in[2] = {c.x, c.y};
        std::int32_t out[2];
        a.GetOuterBorderPoint(in, 2, out);
        EXPECT_EQ(out[0], c.bx) << c.x << "," << c.y;
        EXPECT_EQ(out[1], c.by) << c.x << "," << c.y;
    }
}

TEST_F(stAttractionTest, ElementsOverlapAndBoundBuildings)
{
    stTestAttraction a(10, 10, 30, 30, &m_Wall, m_Grid.get(), &m_Profiles, 0);
    stElement* e = a.AddElement(2, 2, 0, &Feature("Rock", 3, 2), 0);
    EXPECT_EQ(e->m_X2, 14);
    EXPECT_EQ(e->m_Y2, 13);
    EXPECT_TRUE(a.OverlapsElements(4, 3, 0, 1, 1));
    EXPECT_FALSE(a.OverlapsElements(5, 3, 0, 1, 1));
    EXPECT_TRUE(a.OverlapsElements(4, 0, 0, 1, 3));  // x 14, y 10..12
    EXPECT_FALSE(a.OverlapsElements(4, 0, 1, 1, 3)); // turned: x 14..16, y 10
    EXPECT_TRUE(a.OverlapsElements(0, 3, 3, 1, 3));  // turned: x 10..12, y 13
    EXPECT_EQ(a.IndexOfElement(e), 0);
    EXPECT_EQ(a.IndexOfElement(nullptr), 1);
    EXPECT_EQ(a.FindElementByID(e->GetID()), e);

    spOccupantSet seats(12), view(5);
    a.AddBoundBuilding(&seats);
    a.AddBoundBuilding(&view);
    EXPECT_EQ(a.m_BoundCapacity, 17);
    a.RemoveBoundBuilding(&seats);
    EXPECT_EQ(a.m_BoundCapacity, 5);
    ASSERT_EQ(a.m_BoundSets.size(), 1u);
    a.RemoveBoundBuilding(&seats); // not bound: nothing
    EXPECT_EQ(a.m_BoundCapacity, 5);
}

TEST_F(stAttractionTest, AppealBlendsMembers)
{
    pwdVisitorData cuteLover;
    cuteLover.m_NeedWeights[saNEED_CUTE] = 1.0f;
    pwdVisitorData dangerLover;
    dangerLover.m_NeedWeights[saNEED_DANGER] = 1.0f;
    m_Profiles.Add(&cuteLover, 1, 10);
    m_Profiles.Add(&dangerLover, 1, 10);
    pwdShowTiming timing;
    timing.m_InterestFading = 2.0f;
    stTestAttraction a(0, 0, 20, 20, &m_Wall, nullptr, &m_Profiles, 0);
    a.SetShowTiming(&timing);
    ASSERT_EQ(a.m_Appeal.m_Interests.size(), 2u);
    const float cute[3] = {20.0f, 50.0f, -10.0f};
    for (float c : cute) {
        saDinosaur* d = Dinosaur();
        d->m_Appeal[0].m_Scores[saNEED_CUTE] = c;
        d->m_Appeal[0].m_Scores[saNEED_DANGER] = -c;
        a.m_Members.push_back(d);
    }
    // Cute: the best (50) in full, +20 x 0.07, -10 in full.
    a.UpdateAppeal(0.5f);
    EXPECT_FLOAT_EQ(a.m_Appeal.m_Interests[0], 50.0f + 1.4f - 10.0f);
    // Danger: the best is 10, then -20 and -50 in full: -60 replaces at once.
    EXPECT_FLOAT_EQ(a.m_Appeal.m_Interests[1], -60.0f);

    // A lower positive target fades by step x rate; a higher one replaces.
    a.m_Members.resize(1);
    a.UpdateAppeal(0.5f); // target 20 below 41.4
    EXPECT_FLOAT_EQ(a.m_Appeal.m_Interests[0], 41.4f - 1.0f);
    // Danger target -20 above -60: it rises by the same amount.
    EXPECT_FLOAT_EQ(a.m_Appeal.m_Interests[1], -59.0f);

    // The running action counts while it offers something; the sum is
    // clamped to 130.
    a.m_Members[0]->m_Appeal[0].m_Scores[saNEED_CUTE] = 100.0f;
    a.m_Members[0]->m_Appeal[1].m_Scores[saNEED_CUTE] = 100.0f;
    a.m_Members[0]->m_Appeal[2].m_Scores[saNEED_CUTE] = 50.0f;
    a.UpdateAppeal(0.5f);
    EXPECT_FLOAT_EQ(a.m_Appeal.m_Interests[0], 130.0f);

    // No member: every target 0, which replaces a positive value at once.
    a.m_Members.clear();
    a.UpdateAppeal(0.5f);
    EXPECT_FLOAT_EQ(a.m_Appeal.m_Interests[0], 0.0f);
    EXPECT_FLOAT_EQ(a.m_Appeal.m_Interests[1], -57.0f); // -59, -58, then -57
}

TEST_F(stAttractionTest, NameAndElementsSavedForm)
{
    stTestAttraction a(0, 0, 20, 20, &m_Wall, m_Grid.get(), &m_Profiles, 0);
    const char16_t arena[] = u"Arena";
    a.m_Name.Assign(arena);
    stElement* rock = a.AddElement(1, 1, 0, &Feature("Rock"), 0);
    rock->m_State = stELEMENT_DAMAGED;
    rock->m_HitPoints = 4;
    krTestMemoryStream stream;
    ASSERT_TRUE(a.Save(stream));
    ASSERT_EQ(stream.Bytes().size(), 4u + 12u + 8u);
    std::int32_t count = 0;
    std::memcpy(&count, stream.Bytes().data(), 4);
    EXPECT_EQ(count, 12);
    EXPECT_EQ(stream.Bytes()[4], 'A');
    EXPECT_EQ(stream.Bytes()[14], 0);

    stTestAttraction b(30, 30, 40, 40, &m_Wall, m_Grid.get(), &m_Profiles, 0);
    stElement* copy = b.AddElement(1, 1, 0, m_Features.back().get(), 0);
    stream.Rewind();
    ASSERT_TRUE(b.Load(stream, spSAVE_VERSION));
    EXPECT_EQ(std::u16string(b.m_Name.GetText()), u"Arena");
    EXPECT_EQ(copy->m_State, stELEMENT_DAMAGED);
    EXPECT_EQ(copy->m_HitPoints, 4);

    // Before version 23 no name is stored.
    krTestMemoryStream old(std::vector<unsigned char>(stream.Bytes().begin() + 16, stream.Bytes().end()));
    b.m_Name.Assign(u"Kept");
    ASSERT_TRUE(b.Load(old, 22));
    EXPECT_EQ(std::u16string(b.m_Name.GetText()), u"Kept");

    // A name cut short keeps the old one and refuses the form.
    std::vector<unsigned char> cut(stream.Bytes().begin(), stream.Bytes().begin() + 10);
    krTestMemoryStream truncated(cut);
    EXPECT_FALSE(b.Load(truncated, spSAVE_VERSION));
    EXPECT_EQ(std::u16string(b.m_Name.GetText()), u"Kept");
    // Elements cut short: refused.
    std::vector<unsigned char> noElement(stream.Bytes().begin(), stream.Bytes().begin() + 20);
    krTestMemoryStream shortElements(noElement);
    EXPECT_FALSE(b.Load(shortElements, spSAVE_VERSION));
}

} // namespace
