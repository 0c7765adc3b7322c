// The graphic-option commands, run through the command interpreter on a
// started engine: each stores its option and overrides the engine's state
// sets through the Censor set, and the fog commands rewrite every global
// set.
#include "krResident/src/wdGraphicOption.h"

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Libs/krLib/graph/kgFrameTestSupport.h"
#include "core/krInstruction.h"
#include "graph/kgEngineState.h"
#include "graph/kgSkyBox.h"

namespace {

// Runs the graphic-option commands as text lines and checks both the stored option and the engine
// state it leads to. Run hands a line to a private interpreter, whose handlers change
// wdGraphicOption and the Censor set; a few tests go on to draw and read pixels. Expected state
// values come from parsing a state line into a fresh set, so the tests hold no numeric codes for
// most modes.
class wdGraphicOptionTest : public kgFrameTest {
protected:
    void SetUp() override
    {
        kgFrameTest::SetUp();
        m_pSavedInstruction = g_pInstruction;
        m_pInstruction = std::make_unique<krInstruction>();
        // RegisterCommands is given no interpreter, while Run asks m_pInstruction, so the global
        // has to point at it before the commands are registered.
        g_pInstruction = m_pInstruction.get();
        m_pOptions = std::make_unique<wdGraphicOption>();
        wdGraphicOption::RegisterCommands();
    }
    void TearDown() override
    {
        m_pOptions.reset();
        // The global is restored before the private interpreter is destroyed, so it does not point
        // at a dead object in between.
        g_pInstruction = m_pSavedInstruction;
        m_pInstruction.reset();
        kgFrameTest::TearDown();
    }
    bool Run(const char* line) { return m_pInstruction->ExecuteLine(line); }
    kgEngineState& Censor() { return *States().GetCensor(); }
    // The value a state line gives a field of a fresh set.
    static std::int32_t Expected(const char* line, std::int32_t kgEngineState::*field)
    {
        // A new set each time, so a line parsed earlier cannot colour the expected value.
        kgEngineState reference;
        reference.ReadTextLine(line);
        return reference.*field;
    }
    // The colour inside a filled rectangle drawn in a fresh frame, away from
    // its outline and from the diagonal between its two triangles.
    std::uint32_t DrawRectangleAndReadItsInside()
    {
        Begin();
        // The corners (8, 8) and (88, 56) put the two possible diagonals at y 21.2 and 42.8 where
        // x is 30, so the pixel (30, 40) lies on neither of them.
        const float p0[2] = {8, 8}, p1[2] = {88, 56};
        Batcher().DrawRect2D(p0, p1, 0.5f, kgColor(255, 0, 0), true);
        End();
        return Pixel(30, 40);
    }

    std::unique_ptr<krInstruction> m_pInstruction;
    // Not owned; held only to be put back in TearDown.
    krInstruction* m_pSavedInstruction = nullptr;
    std::unique_ptr<wdGraphicOption> m_pOptions;
};

TEST_F(wdGraphicOptionTest, FillTriangleNoDrawsLinesAndYesGivesTheSetsTheirFillBack)
{
    // Establishes that the pixel is red while filling is on, so the background seen later is due
    // to the command.
    EXPECT_TRUE(Near(DrawRectangleAndReadItsInside(), 0xFF0000));
    ASSERT_TRUE(Run("goSetFillTriangle N"));
    EXPECT_FALSE(m_pOptions->m_FillTriangle);
    EXPECT_EQ(Censor().m_FillMode, Expected("kgStateFillMode Line", &kgEngineState::m_FillMode));
    // The mask drops the top 8 bits, leaving the 24 colour bits that are compared. With only lines
    // drawn, the inside keeps the background.
    EXPECT_TRUE(Near(DrawRectangleAndReadItsInside(), kBackground & 0xFFFFFF));
    ASSERT_TRUE(Run("goSetFillTriangle y"));
    EXPECT_TRUE(m_pOptions->m_FillTriangle);
    // Yes does not force filling: it frees the Censor's field, so each set's own fill mode applies
    // again.
    EXPECT_EQ(Censor().m_FillMode, Expected("kgStateFillMode Free", &kgEngineState::m_FillMode));
    EXPECT_TRUE(Near(DrawRectangleAndReadItsInside(), 0xFF0000));
}

TEST_F(wdGraphicOptionTest, SwitchesAndModesSendTheirCensorLines)
{
    struct Case {
        const char* command;
        const char* line; // what the Censor must hold afterwards
        // A pointer to member lets one table check a different state in each row.
        std::int32_t kgEngineState::*field;
    };
    // The rows run in order on the same options. The two cull flags combine: CW alone, then both,
    // then CCW alone, then Free once both are off. The "0" and "Smooth" shade rows expect the Flat
    // left by the row before them. For the plain switches, Y gives Free and not a forced on.
    const Case cases[] = {
        {"goSetZBuffer N", "kgStateZBuffer N", &kgEngineState::m_ZBuffer},
        {"goSetZBuffer Y", "kgStateZBuffer Free", &kgEngineState::m_ZBuffer},
        {"goSetZBufferWrite no", "kgStateZBufferWrite N", &kgEngineState::m_ZWrite},
        {"goSetTexture 1", "kgStateTexture N", &kgEngineState::m_Texture}, // only "Y" is true
        {"goSetTexture Y", "kgStateTexture Free", &kgEngineState::m_Texture},
        {"goSetAlphaBlend N", "kgStateAlphaBlend N", &kgEngineState::m_AlphaBlend},
        {"goSetAlphaTest N", "kgStateAlphaTest N", &kgEngineState::m_AlphaTest},
        {"goSetCullModeCW Y", "kgStateCullMode CW", &kgEngineState::m_CullMode},
        {"goSetCullModeCCW Y", "kgStateCullMode Both", &kgEngineState::m_CullMode},
        {"goSetCullModeCW N", "kgStateCullMode CCW", &kgEngineState::m_CullMode},
        {"goSetCullModeCCW N", "kgStateCullMode Free", &kgEngineState::m_CullMode},
        {"goSetShadeMode flat", "kgStateShadeMode Flat", &kgEngineState::m_ShadeMode},
        {"goSetShadeMode 0", "kgStateShadeMode Flat", &kgEngineState::m_ShadeMode},      // no change
        {"goSetShadeMode Smooth", "kgStateShadeMode Flat", &kgEngineState::m_ShadeMode}, // no change
        {"goSetShadeMode Gouraud", "kgStateShadeMode Gouraud", &kgEngineState::m_ShadeMode},
        {"goSetShadeMode Free", "kgStateShadeMode Free", &kgEngineState::m_ShadeMode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(Run(c.command));
        EXPECT_EQ(Censor().*c.field, Expected(c.line, c.field));
    }
    // These are the values left by the last row that touched each option.
    EXPECT_EQ(m_pOptions->m_ShadeMode, wdGraphicOption::SHADE_FREE);
    EXPECT_TRUE(m_pOptions->m_Texture);
    EXPECT_FALSE(m_pOptions->m_AlphaTest);
    // The wrong number of words is refused before any handler runs.
    EXPECT_FALSE(Run("goSetZBuffer"));
    EXPECT_FALSE(Run("goSetZBuffer N N"));
}

TEST_F(wdGraphicOptionTest, FogCommandsRewriteEveryGlobalSetWithTheBackgroundOfTheMoment)
{
    ASSERT_TRUE(Run("goSetFog Y"));
    // Changed after fog was switched on, so the colour checked below cannot be one copied by that
    // first command; a later fog command has to fetch it.
    m_pEngine->SetBackgroundColor(kgColor(0xFF112233u));
    ASSERT_TRUE(Run("goSetFogEnd 250.5"));
    // "far" is not a number, and the start distance is expected to come out as 0.
    ASSERT_TRUE(Run("goSetFogStart far"));
    std::vector<kgRenderStateID> globals;
    States().GetGlobalStates(globals);
    // An empty list would let the loop below pass without checking a single set.
    ASSERT_FALSE(globals.empty());
    for (const kgRenderStateID& handle : globals) {
        const kgEngineState* state = States().GetState(handle);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->m_Fog, 1);
        EXPECT_EQ(state->m_FogColor.m_Value, 0xFF112233u);
        EXPECT_FLOAT_EQ(state->m_FogStart.m_Value, 0.0f);
        EXPECT_FLOAT_EQ(state->m_FogEnd.m_Value, 250.5f);
    }
    ASSERT_TRUE(Run("goSetFog N"));
    // The handles fetched earlier still serve, since the command rewrites the sets in place. Fog
    // reads 1 when on and 2 when off.
    for (const kgRenderStateID& handle : globals)
        EXPECT_EQ(States().GetState(handle)->m_Fog, 2);
}

TEST_F(wdGraphicOptionTest, SkyBoxImmediateDrawingEditModeAndTheWorldCommands)
{
    ASSERT_TRUE(Run("goSetSkyBox day"));
    // Asserted because the next line reads the sky box through this pointer.
    ASSERT_NE(m_pOptions->m_pSkyBox, nullptr);
    EXPECT_STREQ(m_pOptions->m_pSkyBox->GetName().GetText(), "day");
    for (const char* none : {"goSetSkyBox none", "goSetSkyBox n", "goSetSkyBox 0"}) {
        // The sky box is set again for each word, so every null below is the work of that word and
        // not of the one before.
        ASSERT_TRUE(Run("goSetSkyBox day"));
        ASSERT_TRUE(Run(none));
        EXPECT_EQ(m_pOptions->m_pSkyBox, nullptr) << none;
    }
    ASSERT_TRUE(Run("goSetDrawImmediat Y"));
    // This switch is read back from the engine, while edit mode below is read from the options.
    EXPECT_TRUE(m_pEngine->IsImmediateDraw());
    ASSERT_TRUE(Run("goSetDrawImmediat N"));
    EXPECT_FALSE(m_pEngine->IsImmediateDraw());
    ASSERT_TRUE(Run("goSetEditMode Y"));
    EXPECT_TRUE(m_pOptions->m_EditMode);

    // The world commands take their words and do nothing.
    const std::int32_t fill = Censor().m_FillMode;
    // Each command has its own word count: Select takes several words, while List takes none and
    // Select without a word is refused below.
    for (const char* line : {"New rsCamera", "List", "ListSelected", "Remove", "Select a b c"})
        EXPECT_TRUE(Run(line)) << line;
    EXPECT_FALSE(Run("List extra"));
    EXPECT_FALSE(Run("Select"));
    // Same value as before the world commands, so none of them touched the Censor's fill mode.
    EXPECT_EQ(Censor().m_FillMode, fill);
}

} // namespace
