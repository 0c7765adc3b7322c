// The cheat table and its registration: four commands without parameters,
// ended by the row "EndOfList", which is not registered.
#include <gtest/gtest.h>

#include <cstring>

#include "APPLI/Src/TavoAppli/taCheatCommands.h"
#include "support/EngineTest.h"

namespace {

class taCheatCommandsTest : public EngineTest {};

TEST_F(taCheatCommandsTest, TheTableHoldsTheFourCommandsAndEndsWithEndOfList)
{
    const char* const names[] = {"quickgrabtip", "plumvortex", "grantusathing", "givemeasandcastle"};
    const krInstructionEntry* table = taCheatCommands::GetTable();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_STREQ(table[i].m_Name, names[i]);
        EXPECT_NE(table[i].m_pHandler, nullptr);
        EXPECT_EQ(table[i].m_Min, 0);
        EXPECT_EQ(table[i].m_Max, 0);
        EXPECT_STREQ(table[i].m_Description, "");
    }
    EXPECT_STREQ(table[4].m_Name, "EndOfList");
    EXPECT_EQ(table[4].m_pHandler, nullptr);
    EXPECT_EQ(table[4].m_Max, -1);
}

TEST_F(taCheatCommandsTest, RegistrationStopsAtTheEndRowAndAParameterIsRefused)
{
    krInstruction interpreter;
    const int before = interpreter.GetCommandCount();
    taCheatCommands::Register(interpreter);
    EXPECT_EQ(interpreter.GetCommandCount(), before + 4);
    EXPECT_NE(interpreter.Find("GiveMeASandcastle"), nullptr);
    EXPECT_EQ(interpreter.Find("EndOfList"), nullptr);
    // Without an application the commands change nothing and play nothing.
    EXPECT_TRUE(interpreter.ExecuteLine("quickgrabtip"));
    EXPECT_FALSE(interpreter.ExecuteLine("plumvortex 3"));
}

} // namespace
