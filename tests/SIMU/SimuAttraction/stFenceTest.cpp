/*
 * Tests a dinosaur fence: its room, its members, seeded placement, its elements, food cover, diet
 * majority and its saved form. Membership (m_Dinosaurs, which uses up space) is kept apart from
 * presence within the walls (m_Inside). Entering and leaving also fill the lists of the frame,
 * m_Entered and m_Left, which stay until Update empties them. Messages of refused calls are
 * checked through a DebugCapture set up before the call. The form tests at the end save from one
 * fence and load into another built alike; saved dinosaurs are named by id, so they have to be
 * alive when the load looks them up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "APPLI/Src/GameData/pwdFoodSourceRecord.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuAttraction/stPerimeter.h"
#include "SIMU/Src/SimuAttraction/stWall.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "stFenceShowTestSupport.h"

namespace {

using sttest::CountOf;

// Fixture for fences over the shared grid, wall record and visitor profiles. With sections of 4
// cells, the usual paddock is 4 x 4 sections.
class stFenceTest : public sttest::AttractionTest {
protected:
    // The usual paddock: 16 x 16 cells, capacity 16.
    std::unique_ptr<stFence> NewFence(int x1 = 10, int y1 = 10, int x2 = 25, int y2 = 25)
    {
        // The fence works on raw pointers to the fixture's wall record, grid and profiles. The
        // test owns the fence, so it is gone when the test body ends, before TearDown resets the
        // grid.
        return std::make_unique<stFence>(x1, y1, x2, y2, &m_Wall, m_pGrid.get(), &m_Profiles, 0);
    }
};

TEST_F(stFenceTest, CapacityComesFromTheCornersAndSectionLength)
{
    // Corners are inclusive: 10 to 21 is 12 cells.
    struct Case {
        int x1, y1, x2, y2;
        float capacity;
    };
    // Capacity is the area in square sections, with fractions kept: 12 x 8 cells give 3 x 2 = 6,
    // and 4 x 3 cells give 1 x 0.75 = 0.75.
    const Case cases[] = {{0, 0, 15, 15, 16.0f}, {10, 10, 21, 17, 6.0f}, {10, 10, 13, 12, 0.75f}};
    for (const Case& c : cases) {
        stFence fence(c.x1, c.y1, c.x2, c.y2, &m_Wall, m_pGrid.get(), &m_Profiles, 0);
        EXPECT_FLOAT_EQ(fence.m_Capacity, c.capacity) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_FLOAT_EQ(fence.m_OccupancyRatio, 0.0f);
    }

    // A record without section length gives no room (and no division).
    DebugCapture capture;
    // Works on a copy, so that m_Wall stays usable; the copy is declared before the fence and so
    // outlives it.
    pwdWallData broken = m_Wall;
    broken.m_SectionLength = 0;
    stFence fence(10, 10, 25, 25, &broken, m_pGrid.get(), &m_Profiles, 0);
    EXPECT_FLOAT_EQ(fence.m_Capacity, 0.0f);
    // Even the smallest class needs 8, which is more than a capacity of 0.
    EXPECT_FALSE(fence.CanAccept(&NewDino(0)));
    EXPECT_NE(capture.Text().find("section length"), std::string::npos);
}

TEST_F(stFenceTest, SpaceBySizeClassFillsTheFence)
{
    // The space needed doubles with each size class: 8, 16, 32 and 64 for classes 0 to 3.
    struct Case {
        std::vector<int> added; // size classes put in first
        int next;               // the size class asked for then
        bool accepted;
        int occupancy;
    };
    // A dinosaur fits as long as used space plus its own does not exceed 16. One of class 0 leaves
    // room for a second (8 + 8 = 16), while one of class 1 fills the fence alone.
    const Case cases[] = {
        {{}, 2, false, 0}, // 32 never fits 16
        {{}, 1, true, 0},  {{1}, 0, false, 100}, {{0}, 0, true, 50}, {{0, 0}, 0, false, 100},
    };
    for (const Case& c : cases) {
        auto fence = NewFence();
        for (int size : c.added)
            fence->AddDinosaur(&NewDino(size));
        saDinosaur& next = NewDino(c.next);
        EXPECT_EQ(fence->CanAccept(&next), c.accepted) << c.added.size() << " then class " << c.next;
        std::int32_t report[stFENCE_REPORT_SIZE];
        fence->GetStatus(60.0f, report);
        EXPECT_EQ(report[stFENCE_DINOSAURS], static_cast<int>(c.added.size()));
        // Occupancy is a percentage of capacity, 8 of 16 being 50. Asking CanAccept has not
        // changed it.
        EXPECT_EQ(report[stFENCE_OCCUPANCY], c.occupancy);
    }

    // A member is never accepted again; a class out of range counts as the
    // nearest one.
    auto fence = NewFence();
    saDinosaur& member = NewDino(0);
    fence->AddDinosaur(&member);
    EXPECT_FALSE(fence->CanAccept(&member));
    saDinosaur& odd = NewDino(7);
    // Class 7 is treated as class 3, the largest, hence 64.
    EXPECT_FLOAT_EQ(fence->SpaceOf(&odd), 64.0f);
}

TEST_F(stFenceTest, DinosaursEnterLeaveAndAreRemoved)
{
    auto fence = NewFence();
    saDinosaur& a = NewDino(0);
    saDinosaur& b = NewDino(0);
    fence->AddDinosaur(&a);
    fence->AddDinosaur(&b);
    // Clears what the frame has gathered so far, so that the 1 found in m_Notify below comes from
    // EnterDinosaur alone.
    fence->Update(0.1f);

    const float where[2] = {14.7f, 18.2f};
    const float north[2] = {0.0f, 1.0f};
    fence->EnterDinosaur(&a, where, north);
    EXPECT_EQ(fence->m_Notify, 1);
    // The cell is the position cut down to whole numbers: 14.7 gives 14, where rounding would give
    // 15.
    EXPECT_EQ(a.GetCellX(), 14);
    EXPECT_EQ(a.GetCellY(), 18);
    EXPECT_EQ(fence->m_Inside, stDinosaurList{&a});
    EXPECT_EQ(fence->m_Entered, stDinosaurList{&a});
    // Moved within the fence: still inside once.
    fence->EnterDinosaur(&a, where, north);
    EXPECT_EQ(fence->m_Inside.size(), 1u);

    // Once shown, the lists of the frame are emptied.
    fence->Update(0.1f);
    EXPECT_EQ(fence->m_Notify, 0);
    EXPECT_TRUE(fence->m_Entered.empty());

    // Leaving the walls keeps the membership.
    fence->ExitDinosaur(&a);
    EXPECT_TRUE(fence->m_Inside.empty());
    EXPECT_EQ(fence->m_Left, stDinosaurList{&a});
    EXPECT_TRUE(fence->ContainsDinosaur(&a));
    // Empties m_Left, which still holds a; otherwise the check for b alone in m_Left would fail
    // further down.
    fence->Update(0.1f);

    // Removal gives the space back.
    fence->EnterDinosaur(&b, where, north);
    fence->RemoveDinosaur(&b);
    EXPECT_FALSE(fence->ContainsDinosaur(&b));
    EXPECT_TRUE(fence->m_Inside.empty());
    // Removing a dinosaur that is inside also reports it as having left, just as ExitDinosaur
    // does.
    EXPECT_EQ(fence->m_Left, stDinosaurList{&b});
    // Two of class 0 used 16; b gives back 8, which leaves 8 of 16, a ratio of 0.5.
    EXPECT_FLOAT_EQ(fence->m_UsedSpace, 8.0f);
    EXPECT_FLOAT_EQ(fence->m_OccupancyRatio, 0.5f);

    // A dinosaur of no fence changes nothing.
    DebugCapture capture;
    // The space of b was already given back; taking it off a second time would bring the used
    // space to 0 while a is still a member.
    fence->RemoveDinosaur(&b);
    EXPECT_FLOAT_EQ(fence->m_UsedSpace, 8.0f);
    EXPECT_NE(capture.Text().find("not in the fence"), std::string::npos);
}

TEST_F(stFenceTest, EnteringHealsADeadDinosaurToAFifth)
{
    struct Case {
        int hitPoints, maximum, expected;
    };
    // The fifth is a whole-number division with a floor of 1: 12 / 5 gives 2, and 4 / 5 gives 0,
    // raised to 1. Zero hit points count as dead, whereas 7 of 100 is alive and stays as it is.
    const Case cases[] = {{-5, 12, 2}, {-5, 4, 1}, {0, 100, 20}, {7, 100, 7}};
    for (const Case& c : cases) {
        auto fence = NewFence();
        // Set before NewDino, which copies m_Phenotype into the dinosaur; a later change would not
        // reach it.
        m_Phenotype.m_HitPoints = static_cast<std::int16_t>(c.maximum);
        saDinosaur& d = NewDino(0);
        d.m_HitPoints = static_cast<std::int16_t>(c.hitPoints);
        const float where[2] = {15.0f, 15.0f};
        const float east[2] = {1.0f, 0.0f};
        fence->EnterDinosaur(&d, where, east);
        EXPECT_EQ(d.m_HitPoints, c.expected) << c.hitPoints << " of " << c.maximum;
    }
}

TEST_F(stFenceTest, PlacementDrawsFromTheSeededGenerator)
{
    auto fence = NewFence();
    saDinosaur& d = NewDino(0);
    // Margin: the larger of 149 and 151, / 100 = 1. Ranges 25 - 2 - 10 = 13.
    port::srand(99);
    // The order matters: FindPlacement draws x, then y, then the angle. Separate initialisers in
    // one declaration run from left to right, so these three values match its draws.
    const int rx = port::rand(), ry = port::rand(), ra = port::rand();
    // A remainder of 0 to 12 plus 11 gives 11 to 23, which keeps the margin of 1 from both walls
    // at 10 and 25.
    const float x = static_cast<float>(rx % 13 + 11);
    const float y = static_cast<float>(ry % 13 + 11);
    const float radians = static_cast<float>(ra % 360) * 3.14159265358979f * (1.0f / 180.0f);

    // Starts the sequence again, so that FindPlacement meets the same three numbers as drawn
    // above.
    port::srand(99);
    float position[2] = {0.0f, 0.0f};
    float heading[2];
    ASSERT_TRUE(fence->FindPlacement(&d, position, heading, false));
    EXPECT_FLOAT_EQ(position[0], x);
    EXPECT_FLOAT_EQ(position[1], y);
    EXPECT_FLOAT_EQ(heading[0], std::cos(radians));
    EXPECT_FLOAT_EQ(heading[1], std::sin(radians));
    // The footprint is marked at the spot found.
    EXPECT_EQ(spOccCode(Cell(static_cast<int>(x), static_cast<int>(y))), spOCC_DINOSAUR);

    // A kept position inside the margin is used as it is: only the heading
    // is drawn. (Kept clear of the first spot.)
    saDinosaur& other = NewDino(0);
    // The first spot has x from 11 to 23. Below 18 the kept one is 21.5, at least 4.5 away from
    // 17; from 18 on it is 13.5, again at least 4.5 away. The two footprints cannot meet, whatever
    // y was drawn.
    const float keptX = x < 18.0f ? 21.5f : 13.5f;
    port::srand(5);
    const int kept = port::rand();
    port::srand(5);
    float given[2] = {keptX, 12.0f};
    ASSERT_TRUE(fence->FindPlacement(&other, given, heading, true));
    EXPECT_FLOAT_EQ(given[0], keptX);
    EXPECT_FLOAT_EQ(given[1], 12.0f);
    EXPECT_FLOAT_EQ(heading[0], std::cos(static_cast<float>(kept % 360) * 3.14159265358979f * (1.0f / 180.0f)));

    // Outside the margin it is drawn again.
    float outside[2] = {10.5f, 12.0f};
    // 10.5 lies within the walls but short of the margin at 11, so being asked to keep the
    // position does not help; the redrawn x is a whole number from 11 to 23.
    ASSERT_TRUE(fence->FindPlacement(&other, outside, heading, true));
    EXPECT_GE(outside[0], 11.0f);
    EXPECT_LT(outside[0], 24.0f);
}

TEST_F(stFenceTest, PlacementInAFullFenceGivesUpAfterFiftyAttempts)
{
    auto fence = NewFence();
    for (int x = 11; x < 25; ++x)
        for (int y = 11; y < 25; ++y)
            m_pGrid->At(x, y) = spOccWithCode(m_pGrid->At(x, y), spOCC_ELEMENT);
    // Created before the generator is seeded, so that building the dinosaur cannot shift the draws
    // compared below. It stands at (62, 62), outside the fence.
    saDinosaur& d = NewDino(0);

    port::srand(3);
    std::vector<int> draws;
    // Fifty attempts of three draws use entries 0 to 149; the extra one shows where the generator
    // must stand afterwards.
    for (int i = 0; i < 151; ++i)
        draws.push_back(port::rand());
    port::srand(3);
    DebugCapture capture;
    float position[2] = {0.0f, 0.0f};
    float heading[2];
    EXPECT_FALSE(fence->FindPlacement(&d, position, heading, false));
    EXPECT_EQ(CountOf(capture.Text(), "Last Chance for placement"), 1);
    // Three draws an attempt, and the outputs hold the last attempt.
    EXPECT_EQ(port::rand(), draws[150]);
    // The last attempt used entries 147 (x), 148 (y) and 149 (angle). A failed search still
    // overwrites the position, so the result has to be checked before the outputs are used.
    EXPECT_FLOAT_EQ(position[0], static_cast<float>(draws[147] % 13 + 11));
    EXPECT_FLOAT_EQ(position[1], static_cast<float>(draws[148] % 13 + 11));
}

TEST_F(stFenceTest, TooNarrowAFenceRefusesPlacementSafely)
{
    struct Case {
        int x2;    // fence from x 10 to x2, y 10 to 30
        int front; // front length: margin front / 100
    };
    // Ranges 12 - 2 - 10 = 0 and 14 - 10 - 10 = -6.
    const Case cases[] = {{12, 100}, {14, 500}};
    for (const Case& c : cases) {
        auto fence = NewFence(10, 10, c.x2, 30);
        // A front length of 500 gives a margin of 5 on each side, more than a fence 5 cells wide
        // can hold.
        m_Phenotype.m_FrontLength = c.front;
        saDinosaur& d = NewDino(0);
        DebugCapture capture;
        float position[2] = {0.0f, 0.0f};
        float heading[2];
        EXPECT_FALSE(fence->FindPlacement(&d, position, heading, false));
        EXPECT_NE(capture.Text().find("too narrow"), std::string::npos);
    }
}

TEST_F(stFenceTest, LunchBoxesAndFeatures)
{
    auto fence = NewFence();
    stElement* rock = fence->AddElement(3, 3, 0, Feature("Rock", 2, 2), 0);
    // The odd spelling is deliberate: the kind is matched without regard to case.
    stElement* box = fence->AddElement(1, 5, 0, Feature("lunchBOX"), 0);
    stElement* tree = fence->AddElement(8, 8, 0, Feature("Tree"), 0);
    ASSERT_TRUE(rock && box && tree);
    EXPECT_EQ(fence->m_LunchBoxes.size(), 1u);
    EXPECT_EQ(static_cast<stElement*>(fence->m_LunchBoxes[0]), box);
    // Positions are relative to corner 1; plain features take their index.
    EXPECT_EQ(rock->m_X1, 13);
    // The index is the place in m_Elements at the time of adding, so the tree, added third, gets
    // 2. The lunch box keeps 0 although it was added second.
    EXPECT_EQ(tree->m_Index, 2);
    EXPECT_EQ(box->m_Index, 0);
    // A grid cell holds the occupation code above bit 12 and the element's index in the bits
    // below.
    EXPECT_EQ(Cell(18, 18), (spOCC_ELEMENT << 12) | 2);

    // No renumbering after a removal; the lunch box list follows.
    fence->RemoveElement(1);
    EXPECT_TRUE(fence->m_LunchBoxes.empty());
    // The tree now sits at place 1 of m_Elements but keeps index 2, which is also what its grid
    // cell holds. After a removal, m_Index can no longer be used to look into m_Elements.
    EXPECT_EQ(tree->m_Index, 2);
    EXPECT_EQ(spOccCode(Cell(11, 15)), spOCC_FREE);

    DebugCapture capture;
    // Two elements are left, so 5 is past the end and -1 before the start; both are reported and
    // change nothing.
    fence->RemoveElement(5);
    fence->RemoveElement(-1);
    EXPECT_EQ(fence->m_Elements.size(), 2u);
    EXPECT_EQ(fence->AddElement(1, 1, 0, nullptr, 0), nullptr);
    EXPECT_EQ(CountOf(capture.Text(), "to remove"), 2);
    EXPECT_EQ(CountOf(capture.Text(), "without feature record"), 1);
}

// The finances the park gives a fence pay the food of the lunch boxes added
// to it.
TEST_F(stFenceTest, LunchBoxesPayTheirFoodWithTheFencesFinances)
{
    // Declared before the fence, so it is destroyed after it.
    spFinance finance;
    auto fence = NewFence();
    fence->SetFinance(&finance);
    // The cast relies on AddElement building an stLunchBox for this kind of feature.
    auto* box = static_cast<stLunchBox*>(fence->AddElement(1, 5, 0, Feature("LunchBox"), 0));
    ASSERT_NE(box, nullptr);
    pwdFoodSourceData meat;
    meat.m_MaxQuantity = 90.0f;
    meat.m_Price = 300;
    box->m_Food.AssignRecord(&meat);
    ASSERT_TRUE(box->m_Food.SetLevel(saFOOD_LEVEL_FULL));
    EXPECT_EQ(finance.m_FoodCount, 1);
    // One filling is one purchase at the record's price of 300; the quantity of 90 does not
    // multiply it.
    EXPECT_EQ(finance.m_FoodTotal, 300);
}

TEST_F(stFenceTest, StatusReportsFoodCoverByDiet)
{
    const pwdFoodSourceRecord* meat = Food(2.0f, 10.0f, 5); // key above 4: carnivores
    // Key 4 is the last one on the herbivores' side of the limit.
    const pwdFoodSourceRecord* leaves = Food(1.0f, 5.0f, 4);
    struct Case {
        int herbivores, carnivores;
        int meatSlots, leafSlots; // slots with deliveries wanted (-1: no box)
        int carnivoreCover, herbivoreCover;
    };
    // Demand: 60 s x 0.5 = 30 a dinosaur. Supply: 20 a meat slot, 5 a leaf slot.
    const Case cases[] = {
        {1, 0, -1, -1, 100, 0}, // no lunch box
        {2, 0, -1, 3, 100, 25}, // herbivores only
        {0, 1, 3, -1, 200, 100}, {1, 2, 0, 6, 0, 100}, {0, 0, 1, 1, 100, 100},
    };
    for (const Case& c : cases) {
        auto fence = NewFence();
        for (int i = 0; i < c.herbivores; ++i)
            fence->AddDinosaur(&NewDino(0, 0));
        for (int i = 0; i < c.carnivores; ++i)
            fence->AddDinosaur(&NewDino(0, 1));
        const std::pair<const pwdFoodSourceRecord*, int> boxes[] = {{meat, c.meatSlots}, {leaves, c.leafSlots}};
        int x = 2;
        for (auto [record, slots] : boxes) {
            if (slots < 0)
                continue;
            auto* box = static_cast<stLunchBox*>(fence->AddElement(x, 2, 0, Feature("LunchBox"), 0));
            x += 3;
            box->m_pChosenRecord = &record->m_Data;
            // Slots are counted from 1 here; with a count of 0 the box has a record but supplies
            // nothing, as in the case of two carnivores with a cover of 0.
            for (int s = 1; s <= slots; ++s)
                box->SetSlotFood(s, 0);
        }
        // A box without a chosen record supplies nothing.
        fence->AddElement(12, 12, 0, Feature("LunchBox"), 0);
        std::int32_t report[stFENCE_REPORT_SIZE];
        fence->GetStatus(60.0f, report);
        SCOPED_TRACE(testing::Message() << c.herbivores << " herbivores, " << c.carnivores << " carnivores");
        EXPECT_EQ(report[stFENCE_CARNIVORE_COVER], c.carnivoreCover);
        EXPECT_EQ(report[stFENCE_HERBIVORE_COVER], c.herbivoreCover);
    }
}

TEST_F(stFenceTest, DietMajority)
{
    struct Case {
        int herbivores, carnivores, majority;
    };
    // A tie goes to the carnivores, so herbivores need to be strictly more; an empty fence has a
    // value of its own.
    const Case cases[] = {
        {0, 0, stDIET_EMPTY}, {1, 1, stDIET_CARNIVORES}, {2, 1, stDIET_HERBIVORES}, {0, 2, stDIET_CARNIVORES}};
    for (const Case& c : cases) {
        auto fence = NewFence();
        for (int i = 0; i < c.herbivores; ++i)
            fence->AddDinosaur(&NewDino(0, 0));
        for (int i = 0; i < c.carnivores; ++i)
            fence->AddDinosaur(&NewDino(0, 1));
        EXPECT_EQ(fence->GetDietMajority(), c.majority) << c.herbivores << " / " << c.carnivores;
    }
}

// ---------------------------------------------------------------------------
// Saved forms

class stFenceFormTest : public stFenceTest {
protected:
    // The fence the saves come from: a lunch box on the left wall, a rock,
    // two dinosaurs of which the first is inside.
    void SetUp() override
    {
        // The base has to come first: NewDino needs the grid, the phenotype and the id registry it
        // sets up.
        stFenceTest::SetUp();
        m_pBox = Feature("LunchBox");
        m_pRock = Feature("Rock");
        m_pA = &NewDino(0);
        m_pB = &NewDino(1);
    }
    // Builds the same fence for saving and for loading. The order of adding counts, as a later
    // test finds the rock at place 1 of m_Elements.
    std::unique_ptr<stFence> Furnished()
    {
        auto fence = NewFence();
        fence->AddElement(1, 5, 0, m_pBox, 0);
        fence->AddElement(6, 6, 0, m_pRock, 0);
        return fence;
    }
    // Whether the wall section on the cell has its door flag.
    static int DoorAt(const stFence& fence, int x, int y)
    {
        // Gives the flag of the first wall with a section on the cell, or -1 when none has one, so
        // that a missing wall is not mistaken for a closed door.
        for (const stWall* wall : fence.m_pPerimeter->m_Walls)
            if (const stWallSection* section = wall->FindSection(x, y))
                return section->m_Door;
        return -1;
    }

    pwdFeatureRecord* m_pBox = nullptr;
    pwdFeatureRecord* m_pRock = nullptr;
    saDinosaur* m_pA = nullptr;
    saDinosaur* m_pB = nullptr;
};

TEST_F(stFenceFormTest, RoundTripRestoresMembersInsideAndDoors)
{
    krTestMemoryStream stream;
    {
        // The scope ends this fence before the second one is built on the same cells.
        auto fence = Furnished();
        fence->AddDinosaur(m_pA);
        // Class 0 and class 1 need 8 + 16 = 24, over the capacity of 16. AddDinosaur does not
        // enforce the limit; asking CanAccept first is up to the caller.
        fence->AddDinosaur(m_pB);
        const float where[2] = {15.0f, 15.0f};
        const float east[2] = {1.0f, 0.0f};
        fence->EnterDinosaur(m_pA, where, east);
        ASSERT_TRUE(fence->Save(stream));
    }
    auto loaded = Furnished();
    // The door is still closed in the new fence, so the open one found after the load is the work
    // of Load.
    EXPECT_EQ(DoorAt(*loaded, 10, 15), 0);
    stream.Rewind();
    ASSERT_TRUE(loaded->Load(stream, spSAVE_VERSION));
    EXPECT_EQ(stream.Tell(), stream.Bytes().size());
    EXPECT_EQ(loaded->m_Dinosaurs, (stDinosaurList{m_pA, m_pB}));
    EXPECT_EQ(loaded->m_Inside, stDinosaurList{m_pA});
    // Dinosaurs restored as inside are also reported as newly entered, with m_Notify set, like
    // after EnterDinosaur.
    EXPECT_EQ(loaded->m_Entered, stDinosaurList{m_pA});
    EXPECT_EQ(loaded->m_Notify, 1);
    EXPECT_FLOAT_EQ(loaded->m_UsedSpace, 24.0f);
    // The lunch box at (11, 15) opens the left wall at (10, 15).
    EXPECT_EQ(DoorAt(*loaded, 10, 15), 1);
}

TEST_F(stFenceFormTest, BeforeVersion42EveryDinosaurIsInside)
{
    krTestMemoryStream stream;
    {
        auto fence = Furnished();
        // The qualified call writes only the attraction's part; the fence's own fields are then
        // put in by hand in the older layout: a count and the ids, with no list of those inside.
        ASSERT_TRUE(fence->stAttraction::Save(stream));
    }
    stream.PutInt32(2);
    stream.PutInt32(m_pA->GetID());
    stream.PutInt32(m_pB->GetID());
    auto loaded = Furnished();
    stream.Rewind();
    ASSERT_TRUE(loaded->Load(stream, 41));
    EXPECT_EQ(stream.Tell(), stream.Bytes().size());
    EXPECT_EQ(loaded->m_Dinosaurs, (stDinosaurList{m_pA, m_pB}));
    EXPECT_EQ(loaded->m_Inside, (stDinosaurList{m_pA, m_pB}));
    EXPECT_EQ(loaded->m_Notify, 1);
}

TEST_F(stFenceFormTest, IdsOfNothingOrOfAnotherKindAreSkipped)
{
    auto loaded = Furnished();
    krTestMemoryStream stream;
    // Saved from the same fence that loads it, followed by a hand-made tail: a count of 4 with
    // four ids, then a count of 1 with one id.
    ASSERT_TRUE(loaded->stAttraction::Save(stream));
    // Members: A, an id never given, A again, the fence's own rock (an
    // element, not a dinosaur); inside: B.
    const std::int32_t rock = loaded->m_Elements[1]->GetID();
    for (std::int32_t v : {4, m_pA->GetID(), 9999, m_pA->GetID(), rock, 1, m_pB->GetID()})
        stream.PutInt32(v);
    DebugCapture capture;
    stream.Rewind();
    ASSERT_TRUE(loaded->Load(stream, spSAVE_VERSION));
    EXPECT_EQ(loaded->m_Dinosaurs, stDinosaurList{m_pA});
    // B is not among the members but is still restored as inside; the load does not require one
    // for the other. Its space is not counted either.
    EXPECT_EQ(loaded->m_Inside, stDinosaurList{m_pB});
    EXPECT_FLOAT_EQ(loaded->m_UsedSpace, 8.0f);
    // The unknown id and the rock's each give this message, and the load still succeeds.
    EXPECT_EQ(CountOf(capture.Text(), "names no dinosaur"), 2);
    EXPECT_EQ(CountOf(capture.Text(), "saved twice"), 1);
}

TEST_F(stFenceFormTest, TruncatedOrImpossibleFormsAreRefused)
{
    krTestMemoryStream full;
    {
        auto fence = Furnished();
        fence->AddDinosaur(m_pA);
        fence->AddDinosaur(m_pB);
        ASSERT_TRUE(fence->Save(full));
    }
    // Every cut inside the fence's own fields fails the load.
    const std::size_t end = full.Bytes().size();
    // With nobody inside, the tail is 16 bytes: the member count, two ids and the inside count.
    // The cuts fall within the inside count, before it, before the second id and before the first.
    for (std::size_t cut : {end - 1, end - 4, end - 8, end - 12}) {
        std::vector<unsigned char> bytes(full.Bytes().begin(), full.Bytes().begin() + static_cast<long>(cut));
        krTestMemoryStream stream(bytes);
        auto loaded = Furnished();
        EXPECT_FALSE(loaded->Load(stream, spSAVE_VERSION)) << cut;
    }
    // A dinosaur count no save can hold.
    {
        krTestMemoryStream stream;
        auto fence = Furnished();
        ASSERT_TRUE(fence->stAttraction::Save(stream));
        // At four bytes an id, this count makes 2 to the power of 32 bytes, which wraps to 0 in
        // 32-bit arithmetic. It must be refused before any member is added.
        stream.PutInt32(0x40000000);
        stream.Rewind();
        DebugCapture capture;
        auto loaded = Furnished();
        EXPECT_FALSE(loaded->Load(stream, spSAVE_VERSION));
        EXPECT_TRUE(loaded->m_Dinosaurs.empty());
        EXPECT_NE(capture.Text().find("impossible count"), std::string::npos);
    }
}

} // namespace
