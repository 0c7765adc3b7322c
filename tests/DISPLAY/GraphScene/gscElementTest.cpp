/*
 * Checks the scene tree: groups, level-of-detail elements and distance groups passing update,
 * transform, draw and pick calls down to their children. A recording leaf stands at the bottom,
 * writing each pass into a shared log, so a test can compare the exact order and see which
 * children were skipped. Matrices and the camera distance travel through the graphic context,
 * while owners and marks are pushed down the tree directly. The detail factor is global, so the
 * fixture sets it to 1 before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "support/EngineTest.h"

namespace {

// A leaf that records the passes it gets and reports a pick hit.
class Leaf : public gscElement {
public:
    // The log is optional and belongs to the caller, so it must outlive the leaf. Without one the
    // passes go unrecorded.
    explicit Leaf(std::vector<std::string>* log = nullptr, const char* name = "") : m_pLog(log), m_Name(name) {}
    void Update(float) override { Log("update"); }
    void UpdateVisible(float) override { Log("visible"); }
    void Transform(gscGraphicContext& context) override
    {
        Log("transform");
        // The base class does the real work of combining the matrices. Without this call
        // GetPosition would have no accumulated position to return.
        gscElement::Transform(context);
    }
    void Draw(gscGraphicContext&) override { Log("draw"); }
    // Reports a hit at once, without testing the ray, and takes its position from the translation
    // row of the top matrix. That makes the matrix and owner handed down by the parents visible to
    // the test.
    void Pick(gscGraphicContext& context, gscPickHits& hits) override
    {
        gscPickHit hit;
        hit.m_pOwner = m_pOwner;
        const kmMatrix& top = context.m_pMatrixStack->GetTop();
        hit.m_Position[0] = top._41;
        hit.m_Position[1] = top._42;
        hit.m_Position[2] = top._43;
        hits.push_back(hit);
    }
    void Log(const char* pass)
    {
        if (m_pLog)
            m_pLog->push_back(m_Name + ":" + pass);
    }
    std::vector<std::string>* m_pLog;
    std::string m_Name;
};

class gscElementTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_pContext = std::make_unique<gscGraphicContext>(gscViewDesc());
        gscSetLODFactor(1.0f);
    }
    void TearDown() override
    {
        gscSetLODFactor(1.0f);
        m_pContext.reset();
        EngineTest::TearDown();
    }
    std::unique_ptr<gscGraphicContext> m_pContext;
};

TEST_F(gscElementTest, LevelChoiceScalesThresholdsAndTakesTheFirstThatReaches)
{
    Leaf a, b, c;
    gscLODElement lod(3);
    EXPECT_EQ(lod.GetCurrentLevel(), -1);
    lod.AddLevel(&a, 100.0f);
    lod.AddLevel(&b, 400.0f);
    lod.AddLevel(&c, 1000.0f);
    struct Case {
        float factor, distance;
        int level;
    } cases[] = {{1.0f, 50.0f, 0},    {1.0f, 100.0f, 0},  {1.0f, 401.0f, 2},
                 {1.0f, 1500.0f, -1}, {2.0f, 1500.0f, 2}, {0.5f, 60.0f, 1}};
    for (const Case& k : cases) {
        gscSetLODFactor(k.factor);
        m_pContext->m_CameraDistance = k.distance;
        lod.ChooseLevel(*m_pContext);
        EXPECT_EQ(lod.GetCurrentLevel(), k.level) << k.factor << " " << k.distance;
    }
    // Thresholds need not increase: the first in list order wins.
    gscLODElement unordered(2);
    unordered.AddLevel(&a, 500.0f);
    unordered.AddLevel(&b, 50.0f);
    gscSetLODFactor(1.0f);
    m_pContext->m_CameraDistance = 40.0f;
    // Distance 40 is within both 500 and 50, so the closer fit of the second level plays no part.
    unordered.ChooseLevel(*m_pContext);
    EXPECT_EQ(unordered.GetCurrentLevel(), 0);
    // No levels: nothing chosen, nothing drawn or picked.
    gscLODElement empty(0);
    empty.Transform(*m_pContext);
    EXPECT_EQ(empty.GetCurrentLevel(), -1);
    gscPickHits hits;
    empty.Pick(*m_pContext, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(gscElementTest, LODFactorFollowsTheQualitySetting)
{
    float f = 0.0f;
    const float want[] = {2.0f, 1.0f, 0.5f, 1.0f};
    for (int q = 0; q < 4; ++q) {
        ASSERT_TRUE(gscLODFactorForQuality(q, f));
        EXPECT_EQ(f, want[q]);
    }
    f = 7.0f;
    EXPECT_FALSE(gscLODFactorForQuality(4, f));
    // A refused setting returns false and leaves the caller's value as it was.
    EXPECT_EQ(f, 7.0f);
}

TEST_F(gscElementTest, GroupPassesSkipDisabledAndInvisibleChildren)
{
    std::vector<std::string> log;
    Leaf on(&log, "on"), off(&log, "off"), hidden(&log, "hidden");
    off.m_bEnabled = false;
    hidden.m_bVisible = false;
    gscGroupElement group(3);
    group.AddChild(&on);
    group.AddChild(&off);
    group.AddChild(&hidden);
    group.Update(0.1f);
    group.UpdateVisible(0.1f);
    group.Transform(*m_pContext);
    group.Draw(*m_pContext);
    // Update skips a disabled child but still reaches an invisible one, whereas the other three
    // passes need both flags set. The passes appear in the order they were called, and within a
    // pass in the order the children were added.
    EXPECT_EQ(log, (std::vector<std::string>{"on:update", "hidden:update", "on:visible", "on:transform", "on:draw"}));
    // SetOwner and SetMark reach every child, whatever its flags.
    group.SetOwner(&group);
    group.SetMark(true);
    for (Leaf* l : {&on, &off, &hidden}) {
        EXPECT_EQ(l->GetOwner(), &group);
        EXPECT_TRUE(l->m_bMark);
    }
    // Removing a stranger changes nothing; removing keeps the others' order.
    Leaf stranger;
    group.RemoveChild(&stranger);
    EXPECT_EQ(group.GetChildren().size(), 3u);
    group.RemoveChild(&off);
    ASSERT_EQ(group.GetChildren().size(), 2u);
    EXPECT_EQ(group.GetChildren()[0], &on);
    EXPECT_EQ(group.GetChildren()[1], &hidden);
}

TEST_F(gscElementTest, HiddenLevelsStillUpdateAndTheChosenOneDrawsWithoutAFlagTest)
{
    std::vector<std::string> log;
    Leaf near(&log, "near"), far(&log, "far");
    near.m_bVisible = false;
    gscLODElement lod(2);
    lod.AddLevel(&near, 10.0f);
    lod.AddLevel(&far, 100.0f);
    // Adding a level makes the level element its owner.
    EXPECT_EQ(near.GetOwner(), &lod);
    lod.Update(0.1f);
    m_pContext->m_CameraDistance = 5.0f;
    lod.Transform(*m_pContext); // level 0, invisible: not transformed
    lod.Draw(*m_pContext);      // but drawn
    // Update runs through both levels whatever their distance, but after distance 5 has chosen
    // level 0 no pass goes to the far one.
    EXPECT_EQ(log, (std::vector<std::string>{"near:update", "far:update", "near:draw"}));
}

TEST_F(gscElementTest, TransformAccumulatesLocalMatricesAndPickReportsTheOwner)
{
    kmMatrix m1, m2;
    m1.SetTranslation(kmVector3(10.0f, 0.0f, 0.0f));
    m2.SetTranslation(kmVector3(0.0f, 5.0f, 1.0f));
    gscGroupElement parent(1);
    parent.SetLocalMatrix(&m1);
    Leaf child;
    child.SetLocalMatrix(&m2);
    parent.AddChild(&child);
    // The accumulation starts from the identity matrix, so the child ends at (10, 0, 0) + (0, 5,
    // 1) = (10, 5, 1).
    m_pContext->m_pMatrixStack->LoadIdentity();
    parent.Transform(*m_pContext);
    kmVector3 p;
    child.GetPosition(p);
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    EXPECT_FLOAT_EQ(p.y, 5.0f);
    EXPECT_FLOAT_EQ(p.z, 1.0f);
    // The stack is back at its first entry, so each matrix pushed on the way down was popped
    // again.
    EXPECT_EQ(m_pContext->m_pMatrixStack->GetTopIndex(), 0);

    // A world-matrix group moves its children's picks; the owner set on the
    // group reaches grandchildren.
    gscGroupElement outer(1), inner(1);
    Leaf leaf;
    kmMatrix w;
    w.SetTranslation(kmVector3(3.0f, 4.0f, 5.0f));
    outer.SetWorldMatrix(&w);
    inner.AddChild(&leaf);
    outer.AddChild(&inner);
    // The owner is set once the tree is joined, because it is handed to the children present at
    // that moment, here through the inner group to the leaf.
    outer.SetOwner(&outer);
    gscPickHits hits;
    outer.Pick(*m_pContext, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].m_pOwner, &outer);
    EXPECT_FLOAT_EQ(hits[0].m_Position[0], 3.0f);
    EXPECT_FLOAT_EQ(hits[0].m_Position[2], 5.0f);
}

TEST_F(gscElementTest, DistanceGroupHandsItsDistanceToTheLevelsBelow)
{
    Leaf a, b;
    gscLODElement lod(2);
    lod.AddLevel(&a, 50.0f);
    lod.AddLevel(&b, 500.0f);
    gscDistanceGroupElement group(kmVector3(0.0f, 0.0f, 0.0f));
    group.AddChild(&lod);
    group.m_CameraDistance = 200.0f;
    m_pContext->m_CameraDistance = 0.0f;
    group.Transform(*m_pContext);
    // The group overwrites the 0 in the context with its own 200 and leaves it there. With the
    // thresholds 50 and 500 this selects level 1, where the old 0 would have selected level 0.
    EXPECT_EQ(m_pContext->m_CameraDistance, 200.0f);
    EXPECT_EQ(lod.GetCurrentLevel(), 1);
}

} // namespace
