// The prototype registry: look-ups by class name without regard to case
// and by class id, and a later prototype of a class name replacing (and
// freeing) the earlier one.
#include "krResident/src/wdPrototype.h"

#include <gtest/gtest.h>

#include "Platform/krWorld/krResident/WorldTestSupport.h"

namespace {

using wdtest::TestResident;

class wdPrototypeTest : public wdtest::WorldTest {};

TEST_F(wdPrototypeTest, FindsByNameAndClassIdAndReplacesAPrototypeOfTheSameName)
{
    rsResident* tree = g_pPrototype->FindByName("RS3DTREE");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetClassID(), rs3DTree::kClassID);
    EXPECT_EQ(g_pPrototype->FindByClassID(rs3DTree::kClassID), tree);
    EXPECT_EQ(g_pPrototype->FindByName("rsNothing"), nullptr);
    EXPECT_EQ(g_pPrototype->FindByClassID(55), nullptr);
    const int count = g_pPrototype->GetCount();

    const std::uint32_t blocks = g_pMem->GetBlockCount();
    auto* replacement = krNEW(krMEM_SLOT_DEFAULT, TestResident);
    g_pPrototype->Add(replacement);
    EXPECT_EQ(g_pPrototype->GetCount(), count);
    EXPECT_EQ(g_pPrototype->FindByName("rsTest"), replacement);
    EXPECT_EQ(g_pMem->GetBlockCount(), blocks); // the earlier prototype was freed
    EXPECT_EQ(wdtest::Log().back(), "delete -1");
}

} // namespace
