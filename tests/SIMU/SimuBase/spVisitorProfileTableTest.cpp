/*
 * Checks that the profile table keeps weights, maximums and visitor counts in arrays with one
 * index per Add, and that visitors are counted at the first entry of their profile.
 */
#include "APPLI/Src/GameData/pwdVisitorRecord.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "SIMU/SimuActor/saGeneticsTestSupport.h"

namespace {

using VisitorProfileTableTest = saGeneticsTest;

TEST_F(VisitorProfileTableTest, CountsVisitorsOfTheFirstMatchingProfile)
{
    pwdVisitorData a, b, stranger;
    spVisitorProfileTable table;
    table.Add(&a, 10, 50);
    table.Add(&b, 20, 60);
    // Adding a profile again makes a second entry, but its count at index 2 stays 0.
    table.Add(&a, 30, 70);
    EXPECT_EQ(table.GetCount(), 3);
    table.CountVisitor(&a);
    table.CountVisitor(&a);
    table.CountVisitor(&b);
    table.UncountVisitor(&a);
    EXPECT_EQ(table.m_VisitorCounts[0], 1);
    EXPECT_EQ(table.m_VisitorCounts[1], 1);
    EXPECT_EQ(table.m_VisitorCounts[2], 0);
    EXPECT_EQ(table.m_BaseWeights[1], 20);
    EXPECT_EQ(table.m_Maximums[2], 70);
    // An unlisted profile changes no count.
    table.CountVisitor(&stranger);
    table.UncountVisitor(&stranger);
    EXPECT_EQ(table.m_VisitorCounts[0], 1);
    EXPECT_EQ(table.m_VisitorCounts[1], 1);
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_TRUE(table.m_VisitorCounts.empty());
}

} // namespace
