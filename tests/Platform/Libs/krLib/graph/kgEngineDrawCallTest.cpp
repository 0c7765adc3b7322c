// The draw-call recorder on an engine with its tables but no device:
// inheritance from call to call, the scene start, the growth of the calls and
// of the matrix stacks, the skinning palette and the light slots.
#include <gtest/gtest.h>

#include <memory>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "graph/kgEngineDrawCallCtrl.h"
#include "graph/kgEngineFrame.h"
#include "kgEngineTestSupport.h"

namespace {

// The tests use x as a tag: reading _41 back tells which matrix a stack entry holds.
kmMatrix Translation(float x)
{
    kmMatrix m;
    m.SetIdentity();
    m._41 = x;
    return m;
}

// Gives each test a fresh recorder at call 0. Tests change the current call through the engine,
// the light handles or the call itself, then commit it with Next, which starts the following call
// from the same settings.
class kgDrawCallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pEngine = std::make_unique<kgTestEngine>();
        m_pEngine->CreateCtrls();
        m_pCalls = m_pEngine->GetDrawCallCtrl();
        ASSERT_NE(m_pCalls, nullptr);
        m_pCalls->Reset();
    }

    kgScopedInterpreter m_Interpreter;
    std::unique_ptr<kgTestEngine> m_pEngine;
    kgEngineDrawCallCtrl* m_pCalls = nullptr;
};

} // namespace

TEST_F(kgDrawCallTest, CommittedSettingsCarryOverAndTheSceneStartResets)
{
    kgViewportID current;
    current.CreateAndSet(0, 0, 64, 32, 0.0f, 1.0f);
    // The viewport has to be set before Reset, because call 0 starts from the engine's current
    // viewport while its other bindings start empty.
    m_pEngine->SetCurrentViewport(current);
    m_pCalls->Reset();
    kgEngineDrawCall* call = m_pCalls->GetCurrent();
    EXPECT_EQ(call->GetWorldCount(), 0u);
    EXPECT_TRUE(call->GetVB().IsEmpty());
    EXPECT_TRUE(call->GetTexture(0).IsEmpty());
    EXPECT_TRUE(call->GetMaterial().IsEmpty());
    EXPECT_TRUE(call->GetCamera().IsEmpty());
    EXPECT_EQ(call->GetViewport().GetID(), current.GetID());
    // -1 means that the stage has no texture matrix; valid indices start at 0.
    EXPECT_EQ(call->GetTextureMatrixIndex(0), -1);

    kgMaterialID material;
    material.CreateAmbientDiffuse(kgColor(1, 2, 3), kgColor(4, 5, 6));
    kgCameraID camera;
    camera.Create();
    call->SetMaterial(material);
    call->SetCamera(camera);
    m_pEngine->SetWorldMatrix(Translation(5.0f));
    m_pCalls->Next();
    call = m_pCalls->GetCurrent();
    EXPECT_EQ(m_pCalls->GetCurrentIndex(), 1u);
    EXPECT_EQ(call->GetMaterial().GetID(), material.GetID());
    EXPECT_EQ(call->GetCamera().GetID(), camera.GetID());
    // The world matrix is inherited by index: the new call refers to the same stack entry without
    // a push of its own.
    EXPECT_EQ(call->GetWorldCount(), 1u);
    EXPECT_FLOAT_EQ(m_pCalls->GetWorldMatrix(call->GetWorldIndex())._41, 5.0f);
    // An empty handle is a setting like any other: once committed it clears the material for later
    // calls, while the untouched camera still carries over.
    call->SetMaterial(kgMaterialID());
    m_pCalls->Next();
    EXPECT_TRUE(m_pCalls->GetCurrent()->GetMaterial().IsEmpty());
    EXPECT_EQ(m_pCalls->GetCurrent()->GetCamera().GetID(), camera.GetID());

    // The calls a frame no longer reaches give their references back.
    kgMaterial* object = material.GetMaterial();
    ASSERT_NE(object, nullptr);
    // Among the calls only call 0 still holds the material, because call 1 replaced it with an
    // empty handle. The count must therefore fall by exactly one.
    const int before = object->m_RefCount;
    m_pCalls->Reset(); // this frame stopped at 2: call 0 reset
    m_pCalls->Reset(); // stopped at 0 after 2: calls 0 to 2 reset
    EXPECT_EQ(object->m_RefCount, before - 1);
    EXPECT_EQ(m_pCalls->GetCurrentIndex(), 0u);
    EXPECT_TRUE(m_pCalls->GetCurrent()->GetCamera().IsEmpty());
}

TEST_F(kgDrawCallTest, CallsAndStacksGrowWithTheirReports)
{
    krTestReportCapture reports({krERR_WARNING});
    // Recording starts at index 0, so 2046 commits reach index 2046 and leave one free call in the
    // 2048.
    for (int i = 0; i < 2046; ++i)
        m_pCalls->Next();
    EXPECT_EQ(reports.Count(krERR_WARNING), 0u);
    EXPECT_EQ(m_pCalls->GetCallCount(), 2048u);
    // This commit moves to index 2047, the last call. The vector doubles on reaching it, not when
    // a commit would run past the end.
    m_pCalls->Next(); // the 2047th commit
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "Taille du DrawCall vector insuffisante");
    EXPECT_EQ(m_pCalls->GetCallCount(), 4096u);

    reports.Clear();
    // Fills entries 0 to 2046, again one short of the point where the stack grows.
    for (int i = 0; i < 2047; ++i)
        m_pCalls->PushWorldMatrix(Translation(float(i)));
    EXPECT_TRUE(reports.Reports().empty());
    m_pCalls->PushWorldMatrix(Translation(2047.0f)); // the 2048th
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "kgEngineDrawCallCtrl::m_VWorldM de taille 4096");
    EXPECT_EQ(m_pCalls->GetWorldStackSize(), 4096u);
    // The matrix whose push caused the growth must be kept at its index.
    EXPECT_FLOAT_EQ(m_pCalls->GetWorldMatrix(2047)._41, 2047.0f);

    reports.Clear();
    // The texture stack follows the same rule on a smaller scale: the 32nd push fills entry 31 and
    // doubles the stack to 64, with a single report.
    for (int i = 0; i < 32; ++i)
        m_pCalls->PushTextureMatrix(Translation(float(i)));
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "kgEngineDrawCallCtrl::m_VTextureM de taille 64");
    EXPECT_EQ(m_pCalls->GetTextureStackSize(), 64u);
}

TEST_F(kgDrawCallTest, BlendPaletteSpansTheHighestEntryAndLaterMatricesFollowIt)
{
    m_pEngine->SetWorldMatrix(Translation(1.0f)); // one matrix before the palette
    kgEngineDrawCall* call = m_pCalls->GetCurrent();
    // Entry 3 is set before entry 0 on purpose: the palette must span 0 to 3 whatever the order,
    // so the count is 4 although only two entries were given.
    m_pEngine->SetBlendMatrix(3, Translation(30.0f));
    m_pEngine->SetBlendMatrix(0, Translation(10.0f));
    // The plain matrix took stack entry 0, so the palette starts at 1 and covers entries 1 to 4.
    const std::uint32_t start = m_pCalls->GetPaletteStart();
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(call->GetWorldIndex(), start);
    EXPECT_EQ(call->GetWorldCount(), 4u);
    EXPECT_FLOAT_EQ(m_pCalls->GetWorldMatrix(start + 3)._41, 30.0f);
    EXPECT_FLOAT_EQ(m_pCalls->GetWorldMatrix(start)._41, 10.0f);
    // The top is 1 + 4 = 5, so the unset entries 1 and 2 of the palette are reserved as well.
    EXPECT_EQ(m_pCalls->GetWorldTop(), start + 4);

    // The next call opens its own palette; a plain matrix goes past it.
    m_pCalls->Next();
    m_pEngine->SetWorldMatrix(Translation(2.0f));
    EXPECT_EQ(m_pCalls->GetCurrent()->GetWorldIndex(), start + 4);
    EXPECT_TRUE(m_pEngine->SetTextureMatrix(1, Translation(7.0f)));
    // Stage 1 takes a texture matrix but stage 2 is refused. The refusal leaves the index of stage
    // 1 at 0, the first entry of the texture stack.
    EXPECT_FALSE(m_pEngine->SetTextureMatrix(2, Translation(7.0f)));
    EXPECT_EQ(m_pCalls->GetCurrent()->GetTextureMatrixIndex(1), 0);
}

TEST_F(kgDrawCallTest, LightSlotsReuseTheirSlotThenTheHighestOffSlot)
{
    // Six lights for four slots: one to replace a light that is off and one to be turned away.
    kgLightID lights[6];
    for (kgLightID& light : lights)
        light.CreatePoint();
    kgEngineDrawCall* call = m_pCalls->GetCurrent();
    for (int i = 0; i < 4; ++i)
        lights[i].Enable();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(call->GetLight(i).GetID(), lights[i].GetID());

    // A light set again keeps its slot, with its new flag.
    lights[2].Disable();
    // Disabling keeps the light in its slot and clears only the flag, so the slot can be found
    // again by its light.
    EXPECT_EQ(call->GetLight(2).GetID(), lights[2].GetID());
    EXPECT_FALSE(call->IsLightOn(2));

    // Slots 1 and 3 off: a fifth light takes slot 3.
    lights[1].Disable();
    lights[2].Enable();
    lights[3].Disable();
    // Light 4 has no slot yet, so the search picks the highest slot that is off and light 3 is
    // replaced. Slot 1 stays as it was.
    lights[4].Enable();
    EXPECT_EQ(call->GetLight(3).GetID(), lights[4].GetID());
    EXPECT_TRUE(call->IsLightOn(3));

    // Every slot holding a light that is on: no slot.
    lights[1].Enable();
    krTestReportCapture reports({krERR_FAILED});
    // A refused light is reported and must not push out one that is on.
    lights[5].Enable();
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "Max Active Lights reached");
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(call->GetLight(i).GetID(), lights[5].GetID());
}
