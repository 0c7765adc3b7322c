/*
 * Builds extra krGlobals objects next to those of the running process and checks what happens when
 * they are deleted, how their destroy list grows and when an error log is removed. The fixture
 * saves the global pointers first and restores them afterwards, because constructing and deleting
 * a krGlobals changes shared state. Tracked objects write their ids to a vector as they die, which
 * makes the order of destruction visible.
 */
#include "core/krGlobals.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/krDataPathList.h"
#include "core/krErrorRegistry.h"
#include <filesystem>
#include "core/krMem.h"
#include "support/DebugCapture.h"

namespace {

std::vector<int>* g_pOrder = nullptr;

struct Tracked {
    explicit Tracked(int id) : m_Id(id) {}
    virtual ~Tracked()
    {
        // The pointer is null unless a test asks for the order, so objects in other tests die
        // without being recorded.
        if (g_pOrder)
            g_pOrder->push_back(m_Id);
    }
    int m_Id;
};

// A private set of globals, taken down by hand; the process's own globals
// are put back afterwards.
class GlobalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pSavedRegistry = g_pErrorRegistry;
        m_pSavedMem = g_pMem;
        m_pSavedPaths = krDataPathList::GetCurrent();
    }
    void TearDown() override
    {
        g_pErrorRegistry = m_pSavedRegistry;
        g_pMem = m_pSavedMem;
        krDataPathList::SetCurrent(m_pSavedPaths);
        // Deleting a krGlobals leaves this flag at 1; later tests expect to start from 0.
        g_bShutdown = 0;
        // The vector is a local of the test body, so the pointer would dangle from here on.
        g_pOrder = nullptr;
    }
    krErrorRegistry* m_pSavedRegistry = nullptr;
    krMem* m_pSavedMem = nullptr;
    krDataPathList* m_pSavedPaths = nullptr;
};

TEST_F(GlobalsTest, DestroyListUnwindsInReverseBeforeTheMemoryReport)
{
    std::vector<int> order;
    g_pOrder = &order;
    std::string out;
    {
        // The capture has to be active during the delete, since the memory report is printed then.
        DebugCapture capture;
        auto* globals = new krGlobals;
        ASSERT_EQ(krDataPathList::GetCurrent(), globals->GetDataPaths());
        EXPECT_EQ(g_bShutdown, 0);
        for (int id = 1; id <= 3; ++id) {
            Tracked* object = krNEW(krMEM_SLOT_DEFAULT, Tracked, id);
            globals->AddToDestroyList(object);
        }
        delete globals;
        out = capture.Text();
    }
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(g_bShutdown, 1);
    EXPECT_NE(out.find("* MEMORY : OK         *"), std::string::npos) << out;
    EXPECT_EQ(out.find("memory leaks"), std::string::npos);
}

TEST_F(GlobalsTest, DestroyListKeepsOneFreeEntryAndDoubles)
{
    auto* globals = new krGlobals;
    EXPECT_EQ(globals->GetDestroyCapacity(), 32);
    struct Case {
        int pushes;
        int capacity;
    };
    // The list doubles as soon as count + 1 reaches the capacity. After 30 pushes it is still 32;
    // the 31st makes it 64; 62 pushes fit in that, and the 63rd makes it 128.
    const Case cases[] = {{30, 32}, {31, 64}, {62, 64}, {63, 128}};
    int pushed = 0;
    for (const Case& c : cases) {
        // The counter carries over between cases, so a single list grows through all four.
        for (; pushed < c.pushes; ++pushed)
            globals->AddToDestroyList(krNEW(krMEM_SLOT_DEFAULT, Tracked, pushed));
        EXPECT_EQ(globals->GetDestroyCapacity(), c.capacity) << c.pushes;
        EXPECT_EQ(globals->GetDestroyCount(), c.pushes);
    }
    // Keeps the text printed by the delete out of the test output.
    DebugCapture quiet;
    delete globals;
}

TEST_F(GlobalsTest, ErrorLogIsTrimmedOnlyAboveTheLimit)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "krGlobalsTestXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    struct Case {
        long size;
        bool kept;
    };
    // The limit itself, 204800 or 200 * 1024 bytes, is still kept; one byte more and the whole
    // file is removed.
    const Case cases[] = {{204800, true}, {204801, false}, {0, true}};
    for (const Case& c : cases) {
        std::string path = pattern + "/ErrorLog.txt";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::string bytes(static_cast<std::size_t>(c.size), 'x');
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        krGlobals::TrimErrorLog(path.c_str());
        std::FILE* again = std::fopen(path.c_str(), "rb");
        EXPECT_EQ(again != nullptr, c.kept) << c.size;
        if (again)
            std::fclose(again);
    }
    std::filesystem::remove_all(pattern);
}

} // namespace
