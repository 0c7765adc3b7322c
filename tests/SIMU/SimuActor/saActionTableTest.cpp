#include "SIMU/Src/SimuActor/saActionTable.h"
#include "SIMU/Src/SimuActor/saDummiesTable.h"
#include "SIMU/Src/SimuActor/saGenotypePhenotypeTable.h"
#include "SIMU/Src/SimuActor/saProportion.h"
#include "saGeneticsTestSupport.h"

namespace {

using ActionTableTest = saGeneticsTest;

saBytes Table(float durationOf5)
{
    saBytes b;
    b.I32(3).I32(1).I32(2); // h2, h0, h1
    for (int a = 0; a < 51; ++a)
        b.F32(static_cast<float>(a)).F32(-static_cast<float>(a));
    for (int a = 0; a < 51; ++a)
        b.F32(0.5f * static_cast<float>(a));
    for (int a = 0; a < 51; ++a)
        for (int n = 0; n < 5; ++n)
            b.F32(static_cast<float>(10 * a + n));
    for (int a = 0; a < 51; ++a)
        b.F32(a == 5 ? durationOf5 : 0.25f);
    return b;
}

TEST_F(ActionTableTest, ActionsFileLoadsEveryTableInFileOrder)
{
    saBytes file;
    file.I32(4);
    for (int t = 0; t < 4; ++t)
        file.data += Table(4.0f).data;
    ASSERT_EQ(file.data.size(), 4u + 4u * saACTION_TABLE_FILE_BYTES);
    DebugCapture capture;
    saActionTableList tables;
    EXPECT_TRUE(saLoadActionTables(WriteFile("Actions.bad", file.data).c_str(), tables));
    ASSERT_EQ(tables.size(), 4u);
    const saActionTable& t = tables[0];
    EXPECT_EQ(t.m_Header[0], 1);
    EXPECT_EQ(t.m_Header[1], 2);
    EXPECT_EQ(t.m_Header[2], 3);
    EXPECT_FLOAT_EQ(t.m_Move[7].m_Forward, 7.0f);
    EXPECT_FLOAT_EQ(t.m_Move[7].m_Side, -7.0f);
    EXPECT_FLOAT_EQ(t.m_Energy[50], 25.0f);
    EXPECT_FLOAT_EQ(t.m_Needs[2][4], 24.0f);
    EXPECT_FLOAT_EQ(t.m_Duration[5], 4.0f);
    EXPECT_FLOAT_EQ(t.m_InvDuration[5], 0.25f);
    EXPECT_FLOAT_EQ(t.m_InvDuration[0], 4.0f);
    EXPECT_EQ(capture.Text(), "");
    EXPECT_STREQ(g_ActionNames[saACTION_LJUMPOK], "LJumpOK");
    EXPECT_STREQ(g_ActionNames[saACTION_COUNT + 5], "O_ATT");
}

TEST_F(ActionTableTest, DamagedActionsFilesAreReported)
{
    saBytes two;
    two.I32(2);
    two.data += Table(1.0f).data + Table(1.0f).data;
    saBytes oversized;
    oversized.I32(1000);
    oversized.data += Table(1.0f).data;
    saBytes negative;
    negative.I32(-1);
    const struct {
        std::string bytes;
        std::size_t tables;
    } cases[] = {
        {two.data.substr(0, two.data.size() - 1), 0}, // the count does not fit
        {oversized.data, 0},
        {negative.data, 0},
        {std::string("\x01\x00", 2), 0},
    };
    for (const auto& c : cases) {
        DebugCapture capture;
        saActionTableList tables;
        EXPECT_FALSE(saReadActionTables(c.bytes.data(), c.bytes.size(), "Actions.bad", tables));
        EXPECT_EQ(tables.size(), c.tables);
        EXPECT_NE(capture.Text(), "");
    }
    // A zero or negative duration never gives an infinite inverse.
    for (float bad : {0.0f, -2.0f}) {
        saBytes one;
        one.I32(1);
        one.data += Table(bad).data;
        DebugCapture capture;
        saActionTableList tables;
        EXPECT_TRUE(saReadActionTables(one.data.data(), one.data.size(), "Actions.bad", tables));
        ASSERT_EQ(tables.size(), 1u);
        EXPECT_FLOAT_EQ(tables[0].m_InvDuration[5], 1.0f);
        EXPECT_NE(capture.Text().find("UTurn"), std::string::npos);
    }
    // A missing file leaves no tables.
    saActionTableList none;
    DebugCapture capture;
    EXPECT_FALSE(saLoadActionTables((Scratch() / "none.bad").string().c_str(), none));
    EXPECT_TRUE(none.empty());
}

TEST_F(ActionTableTest, ProportionsAreIndexedByAlleleNumber)
{
    saBytes file;
    file.I32(3);
    for (int k = 0; k < 3; ++k)
        file.F32(0.1f * k).F32(1.0f).F32(2.0f).F32(3.0f).F32(4.0f + k);
    saProportionList records;
    EXPECT_TRUE(saLoadProportions(WriteFile("Proportion.dat", file.data).c_str(), records));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_FLOAT_EQ(records[2].Get(0), 0.2f);
    EXPECT_FLOAT_EQ(records[2].Get(4), 6.0f);
    EXPECT_FLOAT_EQ(records[1].Get(2), 2.0f);

    for (const std::string& bad : {file.data.substr(0, file.data.size() - 2), saBytes().I32(1 << 30).data}) {
        DebugCapture capture;
        EXPECT_FALSE(saReadProportions(bad.data(), bad.size(), "Proportion.dat", records));
        EXPECT_NE(capture.Text(), "");
    }
}

TEST_F(ActionTableTest, TablesStartAtZeroAndAllowNoRows)
{
    saGenotypePhenotypeTable square(3);
    EXPECT_EQ(square.GetSize(), 3u);
    EXPECT_EQ(square[2][2], 0);
    square[1][2] = 9;
    EXPECT_TRUE(square.Holds(1, 2));
    EXPECT_FALSE(square.Holds(3, 0));
    EXPECT_FALSE(square.Holds(0, -1));
    saDummiesTable empty(6, 0);
    EXPECT_EQ(empty.GetRowCount(), 0u);
    EXPECT_FALSE(empty.HasRow(0));
    saDummiesTable rows(5, 2);
    EXPECT_TRUE(rows.HasRow(1));
    EXPECT_EQ(rows[1][4], 0);
}

} // namespace
