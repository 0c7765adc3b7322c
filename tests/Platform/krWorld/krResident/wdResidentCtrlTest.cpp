// The resident registry with its names, handles and selection: ids and
// default names, reference counts, destruction through the queue, stale
// handles, and the end of the registry.
#include "krResident/src/wdResidentCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "Platform/krWorld/krResident/WorldTestSupport.h"

namespace {

using wdtest::Log;
using wdtest::TestResident;

class wdResidentCtrlTest : public wdtest::WorldTest {};

bool Logged(const std::string& line) { return std::count(Log().begin(), Log().end(), line) > 0; }

TEST_F(wdResidentCtrlTest, RootIsWorldAndResidentsCreatedByClassNameNumberFromOne)
{
    rsResident* root = m_pResidents->Get(0);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetClassName(), "rs3DTree");
    EXPECT_EQ(root->GetID(), 0);
    EXPECT_EQ(NameOf(rsResidentID(0)), "World");

    // The root's default name "rs3DTree0" was given back when it became
    // "World", so the first tree created afterwards takes it.
    const rsResidentID a = Create("rs3DTree");
    const rsResidentID b = Create("rs3DTree");
    const rsResidentID c = Create("RSTEST");
    EXPECT_EQ(a.GetID(), 1);
    EXPECT_EQ(b.GetID(), 2);
    EXPECT_EQ(c.GetID(), 3);
    EXPECT_EQ(NameOf(a), "rs3DTree0");
    EXPECT_EQ(NameOf(b), "rs3DTree1");
    EXPECT_EQ(NameOf(c), "rsTest0");
    ASSERT_NE(c.Get(), nullptr);
    EXPECT_EQ(c.Get()->GetID(), 3);

    // Names are found without regard to case; nobody's name finds the root.
    EXPECT_EQ(g_pNameCtrl->FindByName(krString("world")).GetID(), 0);
    EXPECT_EQ(g_pNameCtrl->FindByName(krString("RS3DTREE1")).GetID(), 2);
    EXPECT_EQ(g_pNameCtrl->FindByName(krString("nobody")).GetID(), 0);
    EXPECT_EQ(rsResidentID().Get(), root);
}

TEST_F(wdResidentCtrlTest, ClassWithoutPrototypeCreatesNothingAndTakesNoId)
{
    krTestReportCapture reports({krERR_WARNING});
    rsResidentID handle = Create("rs3DTree");
    const std::int32_t next = wdResidentCtrl::GetNextID();
    handle.CreateResident(77);
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(handle.GetID(), -1);
    EXPECT_EQ(wdResidentCtrl::GetNextID(), next);
    ASSERT_EQ(reports.Count(krERR_WARNING), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "No prototype of class 77 in wdResidentCtrl::Create");
    EXPECT_EQ(m_pResidents->GetRefCount(1), 2); // the old resident lost this handle's reference
}

TEST_F(wdResidentCtrlTest, DefaultNamesTakeTheSmallestFreeNumberAndSetNameStealsANameHeld)
{
    const rsResidentID first = Create("rsTest");
    const rsResidentID second = Create("rsTest");
    ASSERT_EQ(NameOf(second), "rsTest1");
    ASSERT_TRUE(g_pNameCtrl->SetName(first, krString("Rex")));
    const rsResidentID third = Create("rsTest");
    EXPECT_EQ(NameOf(third), "rsTest0");
    EXPECT_EQ(g_pNameCtrl->FindByName(krString("rex")).GetID(), first.GetID());

    // Taking a name another resident holds (in another case) leaves that one
    // without a name.
    krTestReportCapture reports({krERR_WARNING});
    ASSERT_TRUE(g_pNameCtrl->SetName(third, krString("REX")));
    EXPECT_EQ(g_pNameCtrl->FindByName(krString("Rex")).GetID(), third.GetID());
    EXPECT_EQ(NameOf(first), "");
    EXPECT_EQ(reports.Count(krERR_WARNING), 1u);
    EXPECT_FALSE(g_pNameCtrl->SetName(first, krString("Again")));
    ASSERT_EQ(reports.Count(krERR_WARNING), 2u);
    EXPECT_EQ(reports.Reports()[0].text, "ID inconnu dans wdNameCtrl::GetName");
    EXPECT_EQ(reports.Reports()[1].text, "ID inconnu dans wdNameCtrl::SetName");
}

TEST_F(wdResidentCtrlTest, HandlesCountTheirReferencesAndNeverTheRoot)
{
    rsResidentID a = Create("rsTest");
    const std::int32_t ida = a.GetID();
    // The live list, the name entry and this handle.
    EXPECT_EQ(m_pResidents->GetRefCount(ida), 3);
    {
        const rsResidentID copy(a);
        rsResidentID assigned;
        assigned = a;
        rsResidentID& same = assigned;
        assigned = same; // same object: nothing
        EXPECT_EQ(m_pResidents->GetRefCount(ida), 5);
    }
    EXPECT_EQ(m_pResidents->GetRefCount(ida), 3);

    // Creating through a handle that held another resident moves its one
    // reference to the new id.
    a.CreateResident(TestResident::kClassID);
    EXPECT_EQ(m_pResidents->GetRefCount(ida), 2);
    EXPECT_EQ(m_pResidents->GetRefCount(a.GetID()), 3);

    const std::int32_t rootCount = m_pResidents->GetRefCount(0);
    {
        const rsResidentID root(0);
        const rsResidentID copy(root);
    }
    EXPECT_EQ(m_pResidents->GetRefCount(0), rootCount);
}

TEST_F(wdResidentCtrlTest, FlushRemovesNameAndSelectionAndLeavesStaleHandlesResolvingToNothing)
{
    const rsResidentID victim = Create("rsTest");
    const rsResidentID other = Create("rsTest");
    const std::int32_t id = victim.GetID();
    g_pSelectCtrl->Select(victim);
    Log().clear();

    victim.Destroy();
    victim.Destroy();
    // Queued only: nothing happens before the flush.
    EXPECT_NE(victim.Get(), nullptr);
    EXPECT_EQ(g_pSelectCtrl->GetSelection().size(), 1u);

    krTestReportCapture reports({krERR_WARNING});
    m_pResidents->FlushDestroyed();
    EXPECT_EQ(victim.Get(), nullptr);
    EXPECT_EQ(m_pResidents->GetRefCount(id), -1);
    EXPECT_TRUE(g_pSelectCtrl->GetSelection().empty());
    EXPECT_EQ(g_pNameCtrl->FindByName(krString("rsTest0")).GetID(), 0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"unselect " + std::to_string(id), "delete " + std::to_string(id)}));
    // The second queue entry finds the id gone.
    ASSERT_EQ(reports.Count(krERR_WARNING), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "Destruction d'une ID(" + std::to_string(id) + ") inconnue");

    // The other resident is untouched and ids are not reused.
    EXPECT_NE(other.Get(), nullptr);
    const rsResidentID next = Create("rsTest");
    EXPECT_EQ(next.GetID(), other.GetID() + 1);
    EXPECT_EQ(NameOf(next), "rsTest0");
}

TEST_F(wdResidentCtrlTest, UnregisterOfAnUnselectedResidentStillCallsOnUnselectOnce)
{
    const rsResidentID handle = Create("rsTest");
    const std::string id = std::to_string(handle.GetID());
    Log().clear();
    handle.Destroy();
    m_pResidents->FlushDestroyed();
    EXPECT_EQ(Log(), (std::vector<std::string>{"unselect " + id, "delete " + id}));
}

TEST_F(wdResidentCtrlTest, DestroyWithoutDeleteDropsOnlyTheRegistration)
{
    const rsResidentID handle = Create("rsTest");
    rsResident* resident = handle.Get();
    m_pResidents->Destroy(handle.GetID(), false);
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_FALSE(Logged("delete " + std::to_string(handle.GetID())));
    krDELETE(resident);
}

TEST_F(wdResidentCtrlTest, RegistryEndDeletesResidentsWithoutUnregisterAndLaterHandlesTouchNothing)
{
    auto handles = std::make_unique<std::vector<rsResidentID>>();
    handles->push_back(Create("rsTest"));
    handles->push_back(Create("rs3DTree"));
    const std::string id = std::to_string(handles->front().GetID());
    Log().clear();

    m_pSelect.reset();
    m_pResidents.reset();
    EXPECT_EQ(wdResidentCtrl::GetState(), wdResidentCtrl::kStateGone);
    EXPECT_EQ(Log(), (std::vector<std::string>{"delete " + id}));
    EXPECT_EQ(handles->front().Get(), nullptr);

    // Copies and destructions after the registry's end are harmless, as are
    // the name registry's own handles at its end.
    handles->push_back(handles->front());
    handles.reset();
    m_pNames.reset();
}

TEST_F(wdResidentCtrlTest, SelectionCallsUnselectAndSelectInOrder)
{
    const rsResidentID a = Create("rsTest");
    const rsResidentID b = Create("rsTest");
    const std::string ia = std::to_string(a.GetID()), ib = std::to_string(b.GetID());
    Log().clear();

    g_pSelectCtrl->Select(a);
    g_pSelectCtrl->Select(a); // again: unselected, then selected
    g_pSelectCtrl->Select(b);
    g_pSelectCtrl->Unselect(a); // not selected: still told
    EXPECT_EQ(Log(), (std::vector<std::string>{"select " + ia, "unselect " + ia, "select " + ia, "unselect " + ia,
                                               "select " + ib, "unselect " + ia}));
    ASSERT_EQ(g_pSelectCtrl->GetSelection().size(), 1u);
    EXPECT_EQ(g_pSelectCtrl->GetSelection().front().GetID(), b.GetID());

    // Selecting the selection's own entry, and a handle that resolves to
    // nothing: the list changes, no call is made for the dead handle.
    g_pSelectCtrl->Select(g_pSelectCtrl->GetSelection().front());
    Log().clear();
    g_pSelectCtrl->Select(rsResidentID(999));
    g_pSelectCtrl->UnselectAll();
    EXPECT_EQ(Log(), (std::vector<std::string>{"unselect " + ib}));
    EXPECT_TRUE(g_pSelectCtrl->GetSelection().empty());
}

TEST_F(wdResidentCtrlTest, RootAnswersTheNeutralTree)
{
    auto* root = static_cast<rs3DTree*>(m_pResidents->Get(0));
    kmVector3 v;
    const auto expect = [](const kmVector3& got, float x, float y, float z) {
        EXPECT_FLOAT_EQ(got.x, x);
        EXPECT_FLOAT_EQ(got.y, y);
        EXPECT_FLOAT_EQ(got.z, z);
    };
    root->SetPosition(kmVector3(5.0f, 6.0f, 7.0f));
    expect(root->GetPosition(v), 0, 0, 0);
    expect(root->GetWorldScale(v), 1, 1, 1);
    expect(root->GetFront(v), 0, -1, 0);
    expect(root->GetWorldUp(v), 0, 0, 1);
    expect(root->GetAttachRight(v, 7), 1, 0, 0);
    kmMatrix m;
    root->GetWorldMatrix(m);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(m.m[r][c], r == c ? 1.0f : 0.0f);
    rsResidentID parent(Create("rsTest"));
    root->GetParent(parent);
    EXPECT_EQ(parent.GetID(), 0);
    root->AddChild(Create("rsTest"));
    EXPECT_TRUE(root->GetChildren().empty());
    krString name;
    EXPECT_STREQ(root->GetAttachPointName(name, 12).GetText(), "top");
    EXPECT_FALSE(root->IsMovable());
}

} // namespace
