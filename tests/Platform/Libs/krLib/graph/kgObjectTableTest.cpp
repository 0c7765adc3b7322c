// The table-and-handle pattern, on the engine's viewport table.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgViewPortCtrl.h"
#include "kgEngineTestSupport.h"

namespace {

// Checks reference counting in an id-indexed object table, first through viewport handles and then
// on a bare table with its own deleter. The fixture builds an engine, has it create its control
// tables and borrows the viewport table from it. Tests make, copy and drop handles, which move the
// counts in that table, and then read the counts directly. Dropping the last handle only brings a
// count to 0; the object goes at the next Purge(). The tests outside the fixture set up their own
// state, since one needs a private table and the other must start with no engine.
class kgViewportTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pEngine = std::make_unique<kgTestEngine>();
        m_pEngine->CreateCtrls();
        m_pTable = m_pEngine->GetViewPortCtrl();
        ASSERT_NE(m_pTable, nullptr);
    }
    // Get() gives null for a purged id and the result is used unchecked, so pass only handles
    // whose object is still in the table.
    int Count(const kgViewportID& h) { return m_pTable->Get(h.GetID())->m_RefCount; }

    // Declared before the engine, so it is built first and destroyed after the engine is gone.
    kgScopedInterpreter m_Interpreter;
    std::unique_ptr<kgTestEngine> m_pEngine;
    kgViewPortCtrl* m_pTable = nullptr;
};

} // namespace

TEST_F(kgViewportTableTest, IdsComeInSequenceAndAreNeverReused)
{
    // Ids are counted from here, so the test holds whatever ids were handed out before it.
    std::uint32_t start = m_pTable->GetNextID();
    kgViewportID a, b, c;
    a.Create();
    b.Create();
    c.Create();
    EXPECT_EQ(a.GetID(), std::int32_t(start));
    EXPECT_EQ(b.GetID(), std::int32_t(start + 1));
    EXPECT_EQ(c.GetID(), std::int32_t(start + 2));
    std::int32_t gone = b.GetID();
    // Assigning an empty handle drops the only reference of the second viewport, so the purge
    // deletes it. The next Create() then gives start + 3 and does not fill the gap at start + 1.
    b = kgViewportID();
    m_pTable->Purge();
    EXPECT_EQ(m_pTable->Get(gone), nullptr);
    b.Create();
    EXPECT_EQ(b.GetID(), std::int32_t(start + 3));
}

TEST_F(kgViewportTableTest, CopiesAssignmentsAndDestructionCountReferences)
{
    kgViewportID a;
    a.Create();
    EXPECT_EQ(Count(a), 1);
    {
        kgViewportID copy(a);
        EXPECT_EQ(Count(a), 2);
        // Three copies in the vector, plus a and copy, make 5; leaving the block drops four of
        // them.
        std::vector<kgViewportID> list(3, a);
        EXPECT_EQ(Count(a), 5);
    }
    EXPECT_EQ(Count(a), 1);

    kgViewportID same(a);
    same = a; // equal ids: unchanged
    kgViewportID& self = same;
    same = self;
    EXPECT_EQ(Count(a), 2);

    kgViewportID other;
    other.Create();
    same = other; // moves its reference
    EXPECT_EQ(Count(a), 1);
    EXPECT_EQ(Count(other), 2);

    // empty handles touch no table
    krTestReportCapture reports({krERR_FAILED});
    kgViewportID empty1, empty2(empty1);
    empty1 = empty2;
    EXPECT_TRUE(empty1.IsEmpty());
    EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(kgViewportTableTest, DroppedObjectsLiveUntilThePurge)
{
    std::int32_t id;
    {
        kgViewportID v;
        v.CreateAndSet(1, 2, 3, 4, 0, 1);
        id = v.GetID();
    }
    ASSERT_NE(m_pTable->Get(id), nullptr);
    EXPECT_EQ(m_pTable->Get(id)->m_RefCount, 0);
    m_pTable->Release(id); // already 0: stays 0
    EXPECT_EQ(m_pTable->Get(id)->m_RefCount, 0);
    // Taken just before the purge, so that a drop of exactly 1 shows that no other object went
    // with this one.
    int before = m_pTable->GetCount();
    m_pTable->Purge();
    EXPECT_EQ(m_pTable->Get(id), nullptr);
    EXPECT_EQ(m_pTable->GetCount(), before - 1);

    // a reference to a purged id is reported with that id; unknown releases are silent
    krTestReportCapture reports({krERR_FAILED});
    m_pTable->Release(id);
    m_pTable->AddRef(-1);
    m_pTable->AddRef(id);
    // Of the three calls above, only AddRef(id) reports: the release of a purged id and the
    // reference to -1 stay silent.
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "Unable to add viewport n\xC2\xB0 " + std::to_string(id));
}

TEST_F(kgViewportTableTest, SetTruncatesTheRectangleTowardZero)
{
    kgViewportID v;
    // The values tell truncation from other roundings: -0.5 would give -1 if rounded down, and
    // 64.99 would give 65 if rounded to nearest.
    v.CreateAndSet(10.9f, -0.5f, 64.99f, 32.2f, 0.25f, 0.75f);
    const kgViewPort* p = v.GetViewPort();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_X, 10);
    EXPECT_EQ(p->m_Y, 0);
    EXPECT_EQ(v.GetWidth(), 64);
    EXPECT_EQ(v.GetHeight(), 32);
    EXPECT_FLOAT_EQ(p->m_MinZ, 0.25f);
    EXPECT_FLOAT_EQ(p->m_MaxZ, 0.75f);
    kgViewportID empty;
    empty.Apply(); // nothing for an empty handle (and no device here)
}

TEST_F(kgViewportTableTest, UseSharesTheViewportWithTheEngine)
{
    kgViewportID v;
    v.Create();
    v.Use();
    EXPECT_EQ(m_pEngine->GetCurrentViewport().GetID(), v.GetID());
    EXPECT_EQ(Count(v), 3); // the handle, the engine's current viewport, the draw call
}

TEST(kgObjectTable, PurgeFollowsObjectsThatHoldHandlesOfTheSameTable)
{
    // An object holding a handle into its own table: deleting it drops the
    // last reference of the one it holds, which goes in the same purge.
    struct Holder : kgTableObject {
        kgObjectTable* table = nullptr;
        std::int32_t held = -1;
    };
    // Static so that the deleter can reach it without a capture; it is set to 0 again below
    // because it keeps its value if the test is repeated in one process.
    static int deleted = 0;
    deleted = 0;
    kgObjectTable table("holder", [](kgTableObject* o) {
        Holder* h = static_cast<Holder*>(o);
        if (h->held != -1)
            h->table->Release(h->held);
        ++deleted;
        delete h;
    });
    Holder* inner = new Holder;
    Holder* outer = new Holder;
    std::int32_t innerId = table.Add(inner);
    outer->table = &table;
    outer->held = innerId; // outer holds the only reference of inner
    table.Add(outer);
    // Makes outer ready for the purge without a handle. Inner still has its reference at this
    // point and was added first, so one pass in the order of adding would meet it before outer
    // lets go of it.
    outer->m_RefCount = 0;
    table.Purge();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(table.GetCount(), 0);
}

TEST(kgObjectTable, HandlesLeaveTablesAloneAfterShutdownOrWithoutEngine)
{
    ASSERT_EQ(g_pEngineDx8, nullptr);
    kgViewportID v;
    v.Create(); // no engine: nothing is made
    EXPECT_TRUE(v.IsEmpty());

    kgScopedInterpreter interpreter;
    auto engine = std::make_unique<kgTestEngine>();
    engine->CreateCtrls();
    std::int32_t id;
    {
        kgViewportID w;
        w.Create();
        id = w.GetID();
        // Set while w is still in scope, so its destructor runs under shutdown and leaves the
        // count at 1. The flag is global and must be cleared again for the code that follows.
        g_bShutdown = 1;
    }
    g_bShutdown = 0;
    EXPECT_EQ(engine->GetViewPortCtrl()->Get(id)->m_RefCount, 1);
}
