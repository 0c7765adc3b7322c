#include "core/krGlobals.h"
#include "core/krDataPathList.h"

#include <gtest/gtest.h>

#include <string>

#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "core/krMemAllocator.h"
#include "support/DebugCapture.h"

namespace {

// A static object that allocates while it is built and frees while it is
// destroyed: the engine globals must be up before it and outlive it.
struct StaticUser {
    void* m_pBlock;
    StaticUser() : m_pBlock(krALLOC(24, 1, krMEM_SLOT_DEFAULT, krMEM_RAW)) {}
    ~StaticUser() { krFREE(m_pBlock, krMEM_RAW); }
};
StaticUser s_User;

TEST(MemGlobalsTest, GlobalsAreUpBeforeStaticObjects)
{
    ASSERT_NE(krGlobals::Get(), nullptr);
    EXPECT_EQ(krGlobals::Get()->GetMem(), g_pMem);
    EXPECT_EQ(krGlobals::Get()->GetErrorRegistry(), g_pErrorRegistry);
    EXPECT_NE(s_User.m_pBlock, nullptr);
    EXPECT_EQ(g_pMem->GetCount(s_User.m_pBlock, __FILE__, __LINE__), 1u);
    // The core kinds were registered before the memory manager came up.
    krErrorKind kind{};
    EXPECT_TRUE(g_pErrorRegistry->Find(krERR_MEMORY_LEAK, &kind));
    EXPECT_STREQ(g_pMem->GetAllocator(krMEM_SLOT_STRINGS)->GetName(), "Strings");
}

// A second set of globals, taken down by hand: the memory manager reports
// first and the registry, destroyed last, still delivers its leak report.
TEST(MemGlobalsTest, TakingTheGlobalsDownReportsMemoryBeforeTheRegistryGoes)
{
    krErrorRegistry* savedRegistry = g_pErrorRegistry;
    krMem* savedMem = g_pMem;
    krDataPathList* savedPaths = krDataPathList::GetCurrent();
    std::string out;
    {
        DebugCapture capture;
        auto* globals = new krGlobals;
        ASSERT_NE(globals->GetMem(), savedMem);
        ASSERT_EQ(g_pMem, globals->GetMem());
        ASSERT_EQ(g_pErrorRegistry, globals->GetErrorRegistry());
        EXPECT_NE(krALLOC(8, 1, krMEM_SLOT_TREE, krMEM_OBJECT), nullptr); // left alive on purpose
        delete globals;
        EXPECT_EQ(g_pMem, nullptr);
        EXPECT_EQ(g_pErrorRegistry, nullptr);
        out = capture.Text();
    }
    g_pErrorRegistry = savedRegistry;
    g_pMem = savedMem;
    krDataPathList::SetCurrent(savedPaths);
    g_bShutdown = 0;

    const std::size_t table = out.find("* MEMORY REPORT       *");
    const std::size_t banner = out.find("! MEMORY : ERROR      !");
    const std::size_t leaks = out.find("There are 1 memory leaks");
    ASSERT_NE(table, std::string::npos);
    ASSERT_NE(banner, std::string::npos);
    ASSERT_NE(leaks, std::string::npos);
    EXPECT_LT(table, banner);
    EXPECT_LT(banner, leaks);
    EXPECT_NE(out.find("on allocator 18, allocation 0 "), std::string::npos);
}

} // namespace
