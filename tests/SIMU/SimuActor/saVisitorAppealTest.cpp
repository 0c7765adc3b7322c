/*
 * Checks that a visitor appeal keeps its need scores and its per-profile interests apart while
 * profiles are added, removed, reset and copied.
 */
#include "SIMU/Src/SimuActor/saVisitorAppeal.h"
#include "saGeneticsTestSupport.h"

namespace {

using VisitorAppealTest = saGeneticsTest;

TEST_F(VisitorAppealTest, ProfilesScoresAndFavourite)
{
    saVisitorAppeal appeal(4.0f);
    EXPECT_FLOAT_EQ(appeal.m_FunDivisor, 4.0f);
    EXPECT_EQ(appeal.m_RestValue, 0);
    EXPECT_EQ(appeal.GetFavouriteProfile(), -1);
    appeal.SetProfileCount(3);
    appeal.m_Interests = {5.0f, 9.0f, 9.0f};
    EXPECT_EQ(appeal.GetFavouriteProfile(), 1); // the first of equal maxima
    // Growing keeps the interests already stored and gives new profiles 0.
    appeal.SetProfileCount(5);
    ASSERT_EQ(appeal.m_Interests.size(), 5u);
    EXPECT_FLOAT_EQ(appeal.m_Interests[2], 9.0f);
    EXPECT_FLOAT_EQ(appeal.m_Interests[4], 0.0f);
    appeal.SetProfileCount(2);
    EXPECT_EQ(appeal.m_Interests.size(), 2u);
    appeal.AddProfile();
    EXPECT_EQ(appeal.m_Interests.size(), 3u);

    // The three profiles remain, yet with so low a value none of them counts as the favourite.
    appeal.Reset(-3.4e38f);
    EXPECT_EQ(appeal.GetFavouriteProfile(), -1);
    appeal.Reset(2.0f);
    for (float s : appeal.m_Scores)
        EXPECT_FLOAT_EQ(s, 2.0f);

    saVisitorAppeal other(1.0f);
    other.m_Scores[saNEED_TAMING] = 8.0f;
    other.SetProfileCount(1);
    // Only the scores are taken over: the 2 in the cute score becomes 0, while the three profiles
    // stay although the source has one.
    appeal.CopyScores(other);
    EXPECT_FLOAT_EQ(appeal.m_Scores[saNEED_TAMING], 8.0f);
    EXPECT_FLOAT_EQ(appeal.m_Scores[saNEED_CUTE], 0.0f);
    EXPECT_EQ(appeal.m_Interests.size(), 3u);
}

} // namespace
