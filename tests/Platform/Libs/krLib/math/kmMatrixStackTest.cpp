// The growable matrix stack and its process-wide size value.
#include "math/kmMatrixStack.h"

#include <gtest/gtest.h>

#include "Platform/Libs/krLib/core/krStringTestReports.h"

class kmMatrixStackTestAccess {
public:
    static void SetSharedSize(std::int32_t size) { kmMatrixStack::s_Size = size; }
};

namespace {

// Each test starts from the size value a fresh process has, and puts back the
// value it found.
class kmMatrixStackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Saved = kmMatrixStack::GetSharedSize();
        kmMatrixStackTestAccess::SetSharedSize(64);
    }
    void TearDown() override { kmMatrixStackTestAccess::SetSharedSize(m_Saved); }

    std::int32_t m_Saved = 64;
};

kmMatrix Translation(float x)
{
    kmMatrix m;
    m.SetTranslation({x, 0, 0});
    return m;
}

} // namespace

TEST_F(kmMatrixStackTest, PushMultiplyAndPop)
{
    kmMatrixStack stack;
    EXPECT_EQ(stack.GetCount(), 64);
    stack.LoadIdentity();
    EXPECT_TRUE(stack.GetTop() == kmMatrix());

    stack.PushMultMatrix(Translation(1));
    EXPECT_EQ(stack.GetTopIndex(), 1);
    EXPECT_EQ(stack.GetTop()._41, 1.0f);

    // MultMatrix puts the new matrix first: scale, then the translation.
    stack.PushScale({2, 2, 2});
    kmVector3 p;
    kmVector3::TransformCoord(&p, stack.GetTop(), {1, 0, 0});
    EXPECT_EQ(p.x, 3.0f);
    stack.Push();
    stack.MultMatrix(Translation(5));
    kmVector3::TransformCoord(&p, stack.GetTop(), {0, 0, 0});
    EXPECT_EQ(p.x, 11.0f); // (0 + 5) x 2 + 1

    stack.Pop();
    stack.Pop();
    EXPECT_EQ(stack.GetTopIndex(), 1);
    EXPECT_TRUE(stack.GetTop() == Translation(1));
    stack.LoadIdentity();
    EXPECT_EQ(stack.GetTopIndex(), 0);
    EXPECT_TRUE(stack.GetTop() == kmMatrix());
}

// Entries 0 to 64 in use on a stack of 64: one growth to 128, the shared
// value follows, and later stacks start with it and grow by it.
TEST_F(kmMatrixStackTest, GrowthRaisesTheSharedSize)
{
    krTestReportCapture reports({krERR_WARNING});
    kmMatrixStack stack;
    stack.LoadIdentity();
    for (int i = 1; i <= 63; ++i) {
        stack.PushMultMatrix(Translation(1));
        ASSERT_EQ(stack.GetCount(), 64);
    }
    EXPECT_EQ(reports.Reports().size(), 0u);
    stack.PushMultMatrix(Translation(1));
    EXPECT_EQ(stack.GetTopIndex(), 64);
    EXPECT_EQ(stack.GetCount(), 128);
    EXPECT_EQ(kmMatrixStack::GetSharedSize(), 128);
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "Stack size max is 128");

    // The entries below survive the growth.
    EXPECT_EQ(stack.GetTop()._41, 64.0f);
    for (int i = 63; i >= 0; --i) {
        stack.Pop();
        ASSERT_EQ(stack.GetTop()._41, static_cast<float>(i));
    }

    kmMatrixStack second;
    EXPECT_EQ(second.GetCount(), 128);
    second.LoadIdentity();
    for (int i = 0; i < 128; ++i)
        second.Push();
    EXPECT_EQ(second.GetCount(), 256);
    EXPECT_EQ(kmMatrixStack::GetSharedSize(), 256);
    EXPECT_EQ(reports.Reports().back().text, "Stack size max is 256");
}

// Popping the bottom entry is refused and reported; the stack stays usable.
TEST_F(kmMatrixStackTest, BottomPopIsRefused)
{
    krTestReportCapture reports({krERR_WARNING});
    kmMatrixStack stack;
    stack.LoadIdentity();
    stack.Push();
    stack.Pop();
    EXPECT_EQ(reports.Reports().size(), 0u);
    stack.Pop();
    EXPECT_EQ(stack.GetTopIndex(), 0);
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_NE(reports.Reports()[0].text.find("bottom"), std::string::npos);
    EXPECT_TRUE(stack.GetTop() == kmMatrix());
    stack.PushMultMatrix(Translation(2));
    EXPECT_EQ(stack.GetTop()._41, 2.0f);
}
