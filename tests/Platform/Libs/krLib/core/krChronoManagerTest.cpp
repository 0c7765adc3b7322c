/*
 * Checks that the index returned by AddChrono is the one GetChrono takes, and that an index
 * outside the list gives null.
 */
#include "core/krChronoManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(krChronoManager, RecordsKeepTheirOrderAndAreRemovedFromTheEnd)
{
    krChronoManager chronos;
    for (int i = 0; i < 20; ++i) // past the first growth of the list
        EXPECT_EQ(chronos.AddChrono(("task" + std::to_string(i)).c_str()), i);
    ASSERT_EQ(chronos.GetChronoCount(), 20);
    krChrono* c = chronos.GetChrono(12);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->m_Name.GetText(), "task12");
    EXPECT_EQ(c->m_Count, 0);
    EXPECT_EQ(c->m_Accumulated, 0);
    EXPECT_EQ(c->m_Start, 0);
    EXPECT_EQ(chronos.GetChrono(20), nullptr);
    EXPECT_EQ(chronos.GetChrono(-1), nullptr);

    // Drops indices 1 to 19 and keeps 0, so the next chrono added gets index 1 again.
    chronos.RemoveChronosFrom(1);
    EXPECT_EQ(chronos.GetChronoCount(), 1);
    EXPECT_STREQ(chronos.GetChrono(0)->m_Name.GetText(), "task0");
    EXPECT_EQ(chronos.AddChrono("again"), 1);
}

} // namespace
