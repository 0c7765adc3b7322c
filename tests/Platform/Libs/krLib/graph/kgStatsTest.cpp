// The statistics file and the timing raster.
#include <gtest/gtest.h>

#include <filesystem>

#include "Platform/Libs/krLib/core/krFileTestDir.h"
#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "graph/kgRasterManager.h"
#include "graph/kgStats.h"

namespace {

using kgStatsTest = krFileTestDir;

} // namespace

// Follows one file through three flushes: an empty text creates no file, the second writes a line
// and empties the text, and the last, from the destructor, appends instead of overwriting.
TEST_F(kgStatsTest, FlushAppendsThePendingLineAndNothingWhileEmpty)
{
    {
        kgStats stats;
        stats.Flush();
        EXPECT_FALSE(std::filesystem::exists("EngineStats.log"));
        stats.GetText().Assign("first");
        stats.Flush();
        EXPECT_TRUE(stats.GetText().IsEmpty());
        EXPECT_EQ(ReadBytes("EngineStats.log"), "first\r\n"); // text mode: Windows line ends
        stats.GetText().Assign("second");
    } // the destructor flushes
    EXPECT_EQ(ReadBytes("EngineStats.log"), "first\r\nsecond\r\n");
}

TEST_F(kgStatsTest, AFileThatCannotBeOpenedKeepsTheText)
{
    // A directory of the same name makes opening the file fail.
    std::filesystem::create_directory("EngineStats.log");
    krTestReportCapture reports({krERR_ASSERT_SILENT});
    kgStats stats;
    stats.GetText().Assign("kept");
    stats.Flush();
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "Can't open file EngineStats.log");
    EXPECT_STREQ(stats.GetText().GetText(), "kept");
    // Must go before stats leaves scope: its destructor flushes the kept text once more, and that
    // flush must not meet the directory again.
    std::filesystem::remove("EngineStats.log");
}

// Bar 0 and its timer are made by the constructor and survive ClearBars. Other bars are numbered
// from 1 in the order they are added, and AddBar returns that number.
TEST(kgRasterManager, BarsLieOneUnderTheOtherAndClearDownToTotalTime)
{
    kgRasterManager raster(30.0f);
    ASSERT_EQ(raster.GetBarCount(), 1);
    EXPECT_STREQ(raster.GetChrono(0)->m_Name.GetText(), "Total Time");
    EXPECT_NE(raster.GetChrono(0)->m_Start, 0);
    const kgRasterBar* total = raster.GetBar(0);
    EXPECT_FLOAT_EQ(total->m_X, 30.0f);
    EXPECT_FLOAT_EQ(total->m_Y, 16.0f);
    EXPECT_FLOAT_EQ(total->m_Width, 800.0f);
    EXPECT_FLOAT_EQ(total->m_Height, 8.0f);
    EXPECT_EQ(total->GetColour1(), kgColor(120, 120, 255));
    EXPECT_EQ(total->GetColour2(), kgColor(255, 255, 255));
    EXPECT_GT(raster.GetTickScale(), 0.0f);

    raster.ClearBars(); // only "Total Time": nothing changes
    EXPECT_EQ(raster.GetBarCount(), 1);

    raster.AddBar("a");
    raster.AddBar("b");
    EXPECT_EQ(raster.AddBar("c"), 3);
    // Each bar lies one bar height, 8, below the one before: 16 + 3 * 8 = 40.
    EXPECT_FLOAT_EQ(raster.GetBar(3)->m_Y, 40.0f);
    raster.SetBarColour(3, 1, 2, 3);
    EXPECT_EQ(raster.GetBar(3)->GetColour1(), kgColor(1, 2, 3, 255));
    raster.SetBarValue(3, 1234);
    EXPECT_EQ(raster.GetBar(3)->m_Value, 1234);
    // Bar numbers run from 0 to 3 here, so 9 must neither change a bar nor crash, and GetBar
    // answers it with null.
    raster.SetBarColour(9, 1, 2, 3); // outside: ignored
    EXPECT_EQ(raster.GetBar(9), nullptr);

    raster.ClearBars();
    EXPECT_EQ(raster.GetBarCount(), 1);
    EXPECT_EQ(raster.GetChronoCount(), 1);
    EXPECT_EQ(raster.AddBar("d"), 1);
    // Clearing also resets the position: the next bar is number 1 again, at 16 + 8 = 24, not below
    // the removed ones.
    EXPECT_FLOAT_EQ(raster.GetBar(1)->m_Y, 24.0f);
}
