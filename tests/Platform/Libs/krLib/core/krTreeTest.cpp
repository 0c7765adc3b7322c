// The object tree: ids, ownership, parent links and deletion order.
#include "core/krTree.h"

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "core/krMem.h"

namespace {

std::vector<int>& Deleted()
{
    static std::vector<int> s_Deleted;
    return s_Deleted;
}

// A node that records its tag when it is destroyed.
class TaggedNode : public krTreeNode {
public:
    explicit TaggedNode(int tag) : m_Tag(tag) {}
    ~TaggedNode() override { Deleted().push_back(m_Tag); }
    int m_Tag;
};

TaggedNode* NewNode(int tag) { return krNEW(krMEM_SLOT_TREE, TaggedNode, tag); }

class krTreeTest : public ::testing::Test {
protected:
    void SetUp() override { Deleted().clear(); }
};

} // namespace

TEST_F(krTreeTest, IdsCombineKindAndSerial)
{
    krTree tree;
    EXPECT_EQ(tree.Add(nullptr, NewNode(1), 0), 1);
    EXPECT_EQ(tree.Add(nullptr, NewNode(2), 2), 131074);
    // Only the low 16 bits of the kind count.
    EXPECT_EQ(tree.Add(nullptr, NewNode(3), 0x10001), 65536 + 3);
    EXPECT_EQ(static_cast<TaggedNode*>(tree.Get(131074))->m_Tag, 2);
    EXPECT_EQ(tree.Get(7), nullptr);
    EXPECT_EQ(tree.GetMap().size(), 3u); // the failed lookup added nothing

    // A null object is refused and the serial does not move.
    EXPECT_EQ(tree.Add(nullptr, nullptr, 0), -1);
    EXPECT_EQ(tree.GetSerial(), 3);

    tree.DeleteAll();
    EXPECT_EQ(Deleted().size(), 3u);
    EXPECT_EQ(tree.Get(1), nullptr);
    EXPECT_EQ(tree.Add(nullptr, NewNode(4), 0), 1);
}

TEST_F(krTreeTest, ChildrenAreLinkedAndDeletedBeforeTheirParent)
{
    {
        krTree tree;
        TaggedNode* parent = NewNode(10);
        TaggedNode* child = NewNode(11);
        TaggedNode* other = NewNode(12);
        tree.Add(nullptr, parent, 0);
        tree.Add(parent, child, 0);
        tree.Add(parent, other, 0);
        EXPECT_EQ(child->GetParent(), parent);
        ASSERT_EQ(parent->GetChildren().size(), 2u);
        EXPECT_EQ(parent->GetChildren().front(), child);
        EXPECT_EQ(parent->GetChildren().back(), other);
        EXPECT_EQ(tree.Get(1)->GetParent(), nullptr);

        parent->AddChild(child);
        parent->RemoveChild(child); // every occurrence goes
        ASSERT_EQ(parent->GetChildren().size(), 1u);
        EXPECT_EQ(parent->GetChildren().front(), other);
        EXPECT_TRUE(parent->IsTreeNode());
    }
    // The destructor deletes from the highest id down.
    EXPECT_EQ(Deleted(), (std::vector<int>{12, 11, 10}));
}

// After 65536 registrations an id can come round again; the object that holds
// it must stay, and the newcomer gets the next free id.
TEST_F(krTreeTest, TakenIdIsNeverReplaced)
{
    krTestReportCapture reports{krERR_WARNING};
    krTree tree;
    TaggedNode* first = NewNode(1);
    ASSERT_EQ(tree.Add(nullptr, first, 1), 65537); // kind 1, serial 1
    std::int32_t id = 0;
    for (int serial = 2; serial <= 65536; ++serial)
        id = tree.Add(nullptr, NewNode(serial), 0);
    EXPECT_EQ(id, 65536);

    // Serial 65537 with kind 0 is 65537 again.
    TaggedNode* clash = NewNode(-1);
    const std::int32_t clashId = tree.Add(nullptr, clash, 0);
    EXPECT_EQ(clashId, 65538);
    EXPECT_EQ(tree.Get(65537), first);
    EXPECT_EQ(tree.Get(clashId), clash);
    EXPECT_EQ(reports.Count(krERR_WARNING), 1u);
    EXPECT_TRUE(Deleted().empty());
}

// Kind 0xFFFF with serial 0xFFFF would read as the failure value.
TEST_F(krTreeTest, IdNeverReadsAsFailure)
{
    krTestReportCapture reports{krERR_WARNING};
    krTree tree;
    for (int serial = 1; serial <= 65534; ++serial)
        tree.Add(nullptr, NewNode(serial), 0);
    const std::int32_t id = tree.Add(nullptr, NewNode(0), 0xFFFF);
    // Serial 65535 is skipped; serial 65536 with kind 0xFFFF wraps to 0.
    EXPECT_EQ(id, 0);
    EXPECT_NE(tree.Get(id), nullptr);
    EXPECT_EQ(reports.Count(krERR_WARNING), 1u);
}
