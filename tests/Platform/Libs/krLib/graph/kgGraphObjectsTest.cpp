// The state sets, materials, lights, buffers and textures on the engine's
// real device (SDL off-screen, Mesa, a 64 x 64 window): the default sets with
// their names and handles, the device states a set produces, small scenes
// whose colours can be computed, shared and power-of-two textures with their
// mip chains, a render texture through a device reset, and buffer locks over
// two frames.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Port/win32/PortWindow.h"
#include "Port/win32/Win32Message.h"
#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "core/krMemSTL.h"
#include "graph/kgEngineDrawCallCtrl.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgEngineStateDx8.h"
#include "graph/kgLightCtrl.h"
#include "graph/kgMaterialCtrl.h"
#include "graph/kgTextureCtrl.h"
#include "graph/kgTextureLoadHook.h"
#include "graph/kgVertexCtrl.h"
#include "math/kmMatrix.h"
#include "kgEngineTestSupport.h"
#include "overlay/koWin32Manager.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "support/VideoStart.h"

using namespace port;

namespace {

// Direct3D 8 takes its float render states as a DWORD holding the float's bit pattern, so expected
// values are built the same way: 0.5f becomes 0x3F000000, where a plain conversion to DWORD would
// give 0.
DWORD Bits(float f)
{
    DWORD d;
    // Copying the bytes avoids reading a float through a DWORD pointer, which the language does
    // not allow.
    std::memcpy(&d, &f, 4);
    return d;
}

// Starts a fresh engine, device and window for each test and takes them down again, so state sets,
// bindings and recorded calls changed by one test do not reach the next. The helpers read states
// and pixels straight from the device, so a test compares what Direct3D was really told or drew,
// not what the engine's objects believe.
class kgGraphObjectsTest : public ::testing::Test {
protected:
    // The order matters: video first, then the control objects and the window size, then the
    // device, and the default sets last because the tests look them up through the state control.
    // GTEST_FAIL returns from SetUp, which skips the test body; googletest still runs TearDown, so
    // that has to cope with an engine that was never made.
    void SetUp() override
    {
        if (!TavoStartVideo())
            GTEST_FAIL() << "no SDL video";
        m_pEngine = std::make_unique<kgTestEngine>();
        m_pEngine->CreateCtrls();
        m_pEngine->SetWindowRect(0, 0, 64, 64);
        if (!m_pEngine->Begin3DInit() || !m_pEngine->Begin3D())
            GTEST_FAIL() << "no device on the off-screen driver";
        // Both pointers are borrowed from the engine and kept only to shorten the tests. They are
        // valid until TearDown destroys it.
        m_pDevice = m_pEngine->GetDevice();
        m_pStates = m_pEngine->GetStateCtrl();
        m_pStates->LoadDefaultStates(krString("Data/States"));
    }

    // Undoes SetUp in reverse and must work after a SetUp that stopped half way. The window handle
    // is read while the engine still exists, the engine goes before its window, and the window
    // goes before its class, since Windows refuses to unregister a class that still has windows.
    void TearDown() override
    {
        // The simulated loss is switched off for the whole process, so a test that turned it on
        // and then failed cannot pass a lost device to the next one.
        d3d8::SimulateDeviceLost(false);
        HWND window = m_pEngine ? m_pEngine->GetWindow() : nullptr;
        m_pEngine.reset();
        // IsWindow covers the case where the engine's own destruction has already closed the
        // window.
        if (window && IsWindow(window))
            DestroyWindow(window);
        UnregisterClassA("KRLib Example", GetModuleHandleA(nullptr));
        // The global is cleared only if it still names this window; a handle set by somebody else
        // is left alone.
        if (g_hMainWindow == window)
            g_hMainWindow = nullptr;
        MSG msg;
        // Closing a window leaves messages behind. Draining them here keeps the next test's engine
        // from picking up messages meant for this one.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // Reads a render state back from the device. The odd start value stays in place if the call
    // writes nothing, so a failed read does not look like a plausible state such as 0 or 1.
    DWORD RS(D3DRENDERSTATETYPE s)
    {
        DWORD v = 0xDEADBEEF;
        m_pDevice->GetRenderState(s, &v);
        return v;
    }
    // The same for a texture stage state, with the same marker value for a read that wrote
    // nothing.
    DWORD TSS(DWORD stage, D3DTEXTURESTAGESTATETYPE s)
    {
        DWORD v = 0xDEADBEEF;
        m_pDevice->GetTextureStageState(stage, s, &v);
        return v;
    }
    // Gives the set itself, not a copy, so lines read into it change the default set for the rest
    // of the test. The pointer is dereferenced unchecked, which relies on SetUp having loaded the
    // defaults.
    kgEngineState& Named(kgNamedState which) { return *m_pStates->GetNamed(which).GetState(); }

    // A set built from lines, applied with the Censor set.
    void ApplyLines(kgEngineState& set, std::initializer_list<const char*> lines)
    {
        // Each line changes one field and leaves the others as they were, so a set passed in twice
        // keeps its earlier lines and one made on the spot keeps its defaults for whatever is not
        // listed.
        for (const char* line : lines)
            set.ReadTextLine(line);
        // Only this call touches the device. Tests that merely need a configured set, such as the
        // sorting ones, get the device states as a side effect.
        set.Apply(m_pDevice, m_pStates->GetCensor());
    }

    // Clears colour and depth together, depth to the far value 1.0, so that a first draw with a
    // LessEqual test passes everywhere. Stencil is not cleared, as its flag is not given.
    void Clear(DWORD color) { m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0); }

    // The back buffer's pixel (x, y) as 0xRRGGBB.
    DWORD Pixel(int x, int y)
    {
        // GetBackBuffer adds a reference that has to be given back, even when the lock fails.
        // Otherwise the surface would outlive the test's engine and block a device reset.
        IDirect3DSurface8* back = nullptr;
        m_pDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
        D3DLOCKED_RECT lr;
        DWORD v = 0xDEADBEEF;
        if (back && back->LockRect(&lr, nullptr, D3DLOCK_READONLY) == D3D_OK) {
            // Rows lie lr.Pitch bytes apart, which can be more than width times 4, so the row is
            // found by pitch and only the column by the 4 bytes of a pixel.
            std::memcpy(&v, static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * 4, 4);
            back->UnlockRect();
        }
        if (back)
            back->Release();
        // The top byte is dropped because it carries no colour. A frame that could not be read
        // gives 0xADBEEF, the low part of the marker.
        return v & 0xFFFFFF;
    }

    static ::testing::AssertionResult Near(DWORD got, DWORD want, int tolerance)
    {
        // The channels are made int before subtracting: as DWORDs, 0x7F minus 0x80 would wrap to a
        // huge number instead of giving a distance of 1.
        for (int s : {16, 8, 0})
            if (std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) > tolerance)
                return ::testing::AssertionFailure() << std::hex << "got 0x" << got << ", want 0x" << want;
        return ::testing::AssertionSuccess();
    }

    // The render texture cleared to one colour with a quad of another over
    // its top-left size x size pixels, in flat unlit states.
    void DrawIntoRenderTexture(kgRenderTextureID& rt, kgEngineState& flat, DWORD clear, float size, DWORD quadColor)
    {
        // Nothing here calls Clear: the colour around the quad comes from the render texture's own
        // clear colour, so it has to be set before rendering into it begins.
        rt.SetClearColor(kgColor(clear));
        rt.BeginRender();
        ApplyLines(flat, {"kgStateLight No", "kgStateZBuffer No", "kgStateTexture No", "kgStateCullMode Both",
                          "kgStateFog No", "kgStateAlphaBlend No", "kgStateAlphaTest No"});
        kgVertex quad;
        RhwQuad(quad, 0, 0, size, size, quadColor);
        quad.DrawPrimitive(0, 2);
        // Ends the drawing into the texture and hands the device back its own target. Only then
        // may the texture be sampled, as Direct3D does not allow one to be source and target at
        // once.
        rt.EndRender();
    }
    // The back buffer's pixel once the render texture is drawn, point
    // sampled, over its top-left 64 x 64 pixels.
    DWORD RenderTexturePixel(kgRenderTextureID& rt, kgEngineState& sampled, int x, int y)
    {
        // SelectArg1 on the texture passes each texel through untouched, so the quad's white
        // diffuse plays no part, and point filters keep neighbouring colours from mixing. That is
        // what lets callers compare for equality.
        ApplyLines(sampled,
                   {"kgStateLight No", "kgStateZBuffer No", "kgStateCullMode Both", "kgStateFog No",
                    "kgStateAlphaBlend No", "kgStateTexture Yes", "kgStateTextureOp SelectArg1",
                    "kgStateTextureArg1 Texture", "kgStateTextureAlphaOp SelectArg1", "kgStateTextureAlphaArg1 Texture",
                    "kgStateTextureOp 1 Disable", "kgStateTextureMinFilter Point", "kgStateTextureMagFilter Point"});
        Clear(0xFF000000);
        rt.Apply(0);
        kgVertex quad;
        RhwQuad(quad, 0, 0, 64, 64, 0xFFFFFFFF);
        quad.DrawPrimitive(0, 2);
        // The texture is unbound before returning, because callers go on to draw into it again and
        // it must not still be bound as a source then.
        kgTextureID::ApplyNone(0);
        return Pixel(x, y);
    }

    // A pre-transformed quad over pixels [x0, x1) x [y0, y1) (format 0x10120).
    void RhwQuad(kgVertex& vb, float x0, float y0, float x1, float y1, DWORD color, float z = 0.5f)
    {
        // Create leaves the buffer locked, so the vertices can be written at once; Unlock at the
        // end makes it drawable. A failed assertion leaves only this helper, not the test that
        // called it.
        ASSERT_TRUE(vb.Create(4, 0, 0x10120, kgPT_TRIANGLESTRIP));
        // The corners run top left, top right, bottom left, bottom right. As a strip that makes
        // the triangles 0-1-2 and 1-2-3, which is why callers draw 2 primitives.
        const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1}, us[4] = {0, 1, 0, 1}, vs[4] = {0, 0, 1, 1};
        for (std::uint32_t i = 0; i < 4; ++i) {
            // Direct3D 8 puts pixel centres at whole coordinates, so the edges are moved back by
            // half a pixel. A quad from 0 to 64 then spans -0.5 to 63.5 and covers exactly the
            // pixels 0 to 63, and a 64-texel texture is sampled at its texel centres.
            vb.SetPositionRHW(i, xs[i] - 0.5f, ys[i] - 0.5f, z, 1.0f);
            vb.SetDiffuse(i, color);
            vb.SetTexCoord(i, us[i], vs[i], 0);
        }
        vb.Unlock();
    }

    // The 64 x 64 corner of the back buffer, row by row, as 0xRRGGBB.
    std::vector<DWORD> Frame64()
    {
        // The marker keeps its top byte, while pixels that were read are masked to 24 bits, so an
        // entry that was not filled differs from every real colour.
        std::vector<DWORD> pixels(64 * 64, 0xDEADBEEF);
        IDirect3DSurface8* back = nullptr;
        m_pDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
        D3DLOCKED_RECT lr;
        if (back && back->LockRect(&lr, nullptr, D3DLOCK_READONLY) == D3D_OK) {
            // One lock serves all 4096 pixels. Calling Pixel for each would lock and read back the
            // buffer 4096 times.
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    std::memcpy(&pixels[std::size_t(y * 64 + x)], static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * 4,
                                4);
                    pixels[std::size_t(y * 64 + x)] &= 0xFFFFFF;
                }
            back->UnlockRect();
        }
        if (back)
            back->Release();
        return pixels;
    }

    // The recorded calls drawn twice on a black frame: through the set's
    // replay, which merges runs (its device draws counted), and one by one.
    struct TwoWays {
        int draws = 0;
        std::vector<DWORD> merged, single;
    };
    // Draws the same recording by both routes and returns both pictures, so a test can check that
    // merging changes the number of device draws but not the image. The draw list is left filled
    // and the calls stay recorded, so the caller clears both.
    TwoWays DrawMergedAndOneByOne(kgEngineState& set, kgEngineDrawCallCtrl* calls,
                                  const std::vector<std::int32_t>& indices)
    {
        TwoWays out;
        // The observer counts into the local result and is installed only around the flush. The
        // clear and the one-by-one pass are therefore not counted, and no pointer to the local
        // survives the function.
        d3d8::SetDrawObserver([](const d3d8::DrawRecord&, void* user) { ++*static_cast<int*>(user); }, &out.draws);
        Clear(0xFF000000);
        set.ClearDrawList();
        for (std::int32_t i : indices)
            set.AddDrawCall(i);
        set.Flush();
        d3d8::SetDrawObserver(nullptr, nullptr);
        out.merged = Frame64();
        Clear(0xFF000000);
        // Rendering the calls directly bypasses the set's flush, so its states are put on the
        // device by hand first.
        set.Apply();
        for (std::size_t i = 0; i < indices.size(); ++i)
            calls->Render(indices[i], i == 0 ? -1 : indices[i - 1], 2);
        // Taken before returning, while the second picture is still in the back buffer; the first
        // was copied out before the Clear that overwrote it.
        out.single = Frame64();
        return out;
    }

    // Declared before the engine, and so destroyed after it, since members go in reverse order of
    // declaration.
    kgScopedInterpreter m_Interpreter;
    std::unique_ptr<kgTestEngine> m_pEngine;
    IDirect3DDevice8* m_pDevice = nullptr;
    kgEngineStateCtrl* m_pStates = nullptr;
};

// ---------------------------------------------------------------- sets

TEST_F(kgGraphObjectsTest, DefaultSetsAreLoadedWithTheirNamesHandlesAndGlobalList)
{
    // The order of the table is part of the check: entry i must have the id i + 1, because the
    // Censor has taken 0. Font, for example, is entry 11 and has the id 12. Putting a new default
    // set in the middle would shift the ids of all that follow.
    const struct {
        kgNamedState which;
        const char* name;
    } named[] = {
        {kgSTATE_SET_SKYBOX, "Skybox"},
        {kgSTATE_SET_TEXTURE, "Texture"},
        {kgSTATE_SET_TEXTURE_LIGHTED, "TextureLighted"},
        {kgSTATE_SET_TEXTURE_ALPHA, "TextureAlpha"},
        {kgSTATE_SET_TEXTURE_ALPHA_LIGHTED, "TextureAlphaLighted"},
        {kgSTATE_SET_SHAPE, "Shape"},
        {kgSTATE_SET_SHAPE_ALPHA, "ShapeAlpha"},
        {kgSTATE_SET_SHAPE_COLOR_2D, "ShapeColor2D"},
        {kgSTATE_SET_SHAPE_COLOR_ALPHA_2D, "ShapeColorAlpha2D"},
        {kgSTATE_SET_SHAPE_TEXTURE_2D, "ShapeTexture2D"},
        {kgSTATE_SET_SHAPE_TEXTURE_ALPHA_2D, "ShapeTextureAlpha2D"},
        {kgSTATE_SET_FONT, "Font"},
        {kgSTATE_SET_TEXTURE_ALPHA_TWO_SIDED, "TextureAlphaTwoSided"},
        {kgSTATE_SET_TEXTURE_TWO_SIDED, "TextureTwoSided"},
        {kgSTATE_SET_TEXTURE_ALPHA_LIGHTED_TWO_SIDED, "TextureAlphaLightedTwoSided"},
        {kgSTATE_SET_TEXTURE_LIGHTED_TWO_SIDED, "TextureLightedTwoSided"},
    };
    // the Censor first, then the table's order: ids 0 to 16
    EXPECT_EQ(m_pStates->GetCensorID().GetID(), 0);
    EXPECT_STREQ(m_pStates->GetCensor()->m_Name.GetText(), "Censor");
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(named[i].name);
        const kgRenderStateID& id = m_pStates->GetNamed(named[i].which);
        EXPECT_EQ(id.GetID(), i + 1);
        // Stops the test here, since the next line reads the name through this pointer.
        ASSERT_NE(id.GetState(), nullptr);
        EXPECT_STREQ(id.GetState()->m_Name.GetText(), named[i].name);
    }
    // the Censor leaves every enumerated field Free
    const kgEngineState& censor = *m_pStates->GetCensor();
    // A Free field holds 0. This matters because a Censor field that is not Free overrides the
    // same field in every set applied with it.
    EXPECT_EQ(censor.m_FillMode, 0);
    EXPECT_EQ(censor.m_Fog, 0);
    EXPECT_EQ(censor.m_Stage[1].m_ColorOp, 0);
    EXPECT_EQ(censor.m_Stage[0].m_Transform, 0);
    // two-sided copies: no culling; their files say CCW
    EXPECT_EQ(Named(kgSTATE_SET_TEXTURE).m_CullMode, kgSTATE_CULL_CCW);
    EXPECT_EQ(Named(kgSTATE_SET_TEXTURE_TWO_SIDED).m_CullMode, kgSTATE_CULL_BOTH);
    // included files took effect
    EXPECT_EQ(Named(kgSTATE_SET_TEXTURE_LIGHTED).m_Stage[0].m_ColorOp, 4);
    EXPECT_EQ(Named(kgSTATE_SET_SHAPE_COLOR_2D).m_ZBuffer, kgSTATE_YES);

    std::vector<kgRenderStateID> global;
    m_pStates->GetGlobalStates(global);
    // The global list has an order of its own, not that of the ids: each textured set is followed
    // at once by its two-sided copy, and the plain shapes come last. The sky box, the 2-D sets and
    // the font are not in it.
    const kgNamedState order[] = {kgSTATE_SET_TEXTURE,
                                  kgSTATE_SET_TEXTURE_TWO_SIDED,
                                  kgSTATE_SET_TEXTURE_ALPHA,
                                  kgSTATE_SET_TEXTURE_ALPHA_TWO_SIDED,
                                  kgSTATE_SET_TEXTURE_LIGHTED,
                                  kgSTATE_SET_TEXTURE_LIGHTED_TWO_SIDED,
                                  kgSTATE_SET_TEXTURE_ALPHA_LIGHTED,
                                  kgSTATE_SET_TEXTURE_ALPHA_LIGHTED_TWO_SIDED,
                                  kgSTATE_SET_SHAPE,
                                  kgSTATE_SET_SHAPE_ALPHA};
    ASSERT_EQ(global.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(global[i], m_pStates->GetNamed(order[i]));
    // true twice puts a set in twice; false removes one
    m_pStates->GetNamed(kgSTATE_SET_FONT).SetGlobal(true);
    m_pStates->GetNamed(kgSTATE_SET_FONT).SetGlobal(true);
    // Two entries went in and one comes out, so the list ends at 10 + 2 - 1 = 11. SetGlobal counts
    // its calls and is no plain switch.
    m_pStates->GetNamed(kgSTATE_SET_FONT).SetGlobal(false);
    // The vector still holds the ten sets from before. The expected 11 shows that GetGlobalStates
    // replaces the contents and does not append to them.
    m_pStates->GetGlobalStates(global);
    EXPECT_EQ(global.size(), 11u);

    // a set loaded later keeps its file's base name; reference errors report
    kgRenderStateID own;
    // The defaults hold the ids 0 to 16, so the next set gets 17. A default set called Shape
    // exists already; the new one neither shares it nor is renamed.
    own.LoadFile("Data/States/Shape.ini");
    EXPECT_EQ(own.GetID(), 17);
    EXPECT_STREQ(own.GetState()->m_Name.GetText(), "Shape");
    // Installed only now, so the one expected report can come from nothing but the AddRef below.
    krTestReportCapture capture({krERR_FAILED});
    m_pStates->AddRef(99);
    ASSERT_EQ(capture.Reports().size(), 1u);
    // The two escaped bytes are the degree sign in UTF-8, so the message is compared byte for
    // byte.
    EXPECT_EQ(capture.Reports()[0].text, "Unable to add EngineState n\xC2\xB0 99");
}

TEST_F(kgGraphObjectsTest, ApplyingASetProducesTheDeviceStates)
{
    kgEngineState set;
    // A number straight after the key names the texture stage; without one the line goes to stage
    // 0. So "kgStateTextureOp 1 Add" sets stage 1, while "kgStateTextureOp Modulate2x" sets stage
    // 0. Values differ from the usual defaults where they can, so that a line with no effect shows
    // up.
    ApplyLines(set, {"kgStateFillMode Line",
                     "kgStateCullMode CW",
                     "kgStateShadeMode Flat",
                     "kgStateClip No",
                     "kgStateLinePattern 3 1010",
                     "kgStateZBuffer UseW",
                     "kgStateZBufferFunc Greater",
                     "kgStateZBufferBias 2",
                     "kgStateStencil Yes",
                     "kgStateStencilPass Invert",
                     "kgStateStencilFunc NotEqual",
                     "kgStateStencilMask F0",
                     "kgStateTexture Yes",
                     "kgStateTextureFactor 1,2,3,4",
                     "kgStateTextureOp Modulate2x",
                     "kgStateTextureArg1 Texture",
                     "kgStateTextureArg2 Diffuse",
                     "kgStateTextureAlphaOp SelectArg1",
                     "kgStateTextureAlphaArg1 TFactor",
                     "kgStateTextureWrapU Clamp",
                     "kgStateTextureMipMap No",
                     "kgStateTextureTransform 0 Count2 Projected",
                     "kgStateTextureOp 1 Add",
                     "kgStateTextureArg1 1 Current",
                     "kgStateTextureArg2 1 Temp",
                     "kgStateTextureAlphaOp 1 SelectArg1",
                     "kgStateTextureResultArg 1 Temp",
                     "kgStateTextureCoordIndex 1 0",
                     "kgStateAlphaBlend Yes",
                     "kgStateAlphaBlendSrc DestColor",
                     "kgStateAlphaBlendDest InvDestAlpha",
                     "kgStateAlphaBlendOp Max",
                     "kgStateAlphaTest Yes",
                     "kgStateAlphaTestFunc Always",
                     "kgStateAlphaTestRef 77",
                     "kgStateFog Yes",
                     "kgStateFogDistStart 0.25",
                     "kgStateFogDistColor 0,0,255",
                     "kgStateLight Yes",
                     "kgStateColorVertex Yes",
                     "kgStateDiffuseMatSource Material",
                     "kgStateEmissiveMatSource Color2",
                     "kgStateSpecular Yes",
                     "kgStateLocalViewer No",
                     "kgStatePointSize 3",
                     "kgStatePointScale Yes",
                     "kgStatePointScaleB 0.5"});
    // Some entries are packed. The line pattern "3 1010" becomes the repeat count 3 in the low
    // word and binary 1010, or 0xA, in the high word. The factor 1,2,3,4 is read as red, green,
    // blue, alpha and gives 0x04010203; the fog colour has no alpha and gets 255. Fog end 0.99 and
    // normalised normals are not in the lines above: they are the set's defaults.
    const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } states[] = {
        {D3DRS_FILLMODE, D3DFILL_WIREFRAME},
        {D3DRS_CULLMODE, D3DCULL_CW},
        {D3DRS_SHADEMODE, D3DSHADE_FLAT},
        {D3DRS_CLIPPING, 0},
        {D3DRS_LINEPATTERN, (0xA << 16) | 3},
        {D3DRS_ZENABLE, D3DZB_USEW},
        {D3DRS_ZFUNC, D3DCMP_GREATER},
        {D3DRS_ZBIAS, 2},
        {D3DRS_STENCILENABLE, 1},
        {D3DRS_STENCILPASS, D3DSTENCILOP_INVERT},
        {D3DRS_STENCILFUNC, D3DCMP_NOTEQUAL},
        {D3DRS_STENCILMASK, 0xF0},
        {D3DRS_TEXTUREFACTOR, 0x04010203},
        {D3DRS_WRAP0, 0},
        {D3DRS_ALPHABLENDENABLE, 1},
        {D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR},
        {D3DRS_DESTBLEND, D3DBLEND_INVDESTALPHA},
        {D3DRS_BLENDOP, D3DBLENDOP_MAX},
        {D3DRS_ALPHATESTENABLE, 1},
        {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRS_ALPHAREF, 77},
        {D3DRS_FOGENABLE, 1},
        {D3DRS_FOGCOLOR, 0xFF0000FF},
        {D3DRS_FOGSTART, Bits(0.25f)},
        {D3DRS_FOGEND, Bits(0.99f)},
        {D3DRS_FOGTABLEMODE, D3DFOG_LINEAR},
        {D3DRS_FOGVERTEXMODE, D3DFOG_NONE},
        {D3DRS_LIGHTING, 1},
        {D3DRS_COLORVERTEX, 1},
        {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_COLOR2},
        {D3DRS_SPECULARENABLE, 1},
        {D3DRS_LOCALVIEWER, 0},
        {D3DRS_NORMALIZENORMALS, 1},
        {D3DRS_POINTSIZE, Bits(3.0f)},
        {D3DRS_POINTSCALEENABLE, 1},
        {D3DRS_POINTSCALE_B, Bits(0.5f)},
        {D3DRS_POINTSPRITEENABLE, 0},
    };
    for (const auto& s : states)
        EXPECT_EQ(RS(s.state), s.value) << "render state " << s.state;
    // The transform flags 258 are Count2, which is 2, plus Projected, which is 256. Clamp turns up
    // in the address mode and not in the WRAP0 render state, which stays 0.
    const struct {
        DWORD stage;
        D3DTEXTURESTAGESTATETYPE state;
        DWORD value;
    } stages[] = {
        {0, D3DTSS_COLOROP, D3DTOP_MODULATE2X}, {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
        {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},   {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
        {0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR},   {0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP},
        {0, D3DTSS_MIPFILTER, D3DTEXF_POINT},   {0, D3DTSS_TEXTURETRANSFORMFLAGS, 258},
        {0, D3DTSS_TEXCOORDINDEX, 0},           {1, D3DTSS_COLOROP, D3DTOP_ADD},
        {1, D3DTSS_COLORARG1, D3DTA_CURRENT},   {1, D3DTSS_COLORARG2, D3DTA_TEMP},
        {1, D3DTSS_RESULTARG, D3DTA_TEMP},      {1, D3DTSS_TEXCOORDINDEX, 0},
    };
    for (const auto& s : stages)
        EXPECT_EQ(TSS(s.stage, s.state), s.value) << "stage " << s.stage << " state " << s.state;
    // Counted by Apply from the stages whose colour op is enabled. Flushing relies on it to know
    // which stages to unbind.
    EXPECT_EQ(set.m_StagesInUse, 2);
}

TEST_F(kgGraphObjectsTest, FreeFieldsTheCensorAndTheStageRule)
{
    // The capture starts before the first set, so the single report counted further down also
    // proves that the texturing-off set reported nothing.
    krTestReportCapture capture({krERR_FAILED});
    // texturing off: only stage 0's colour op, 0 stages
    m_pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    // Sentinel values go into the device first: whatever Apply does not write keeps them, which is
    // how the test sees that a state was left alone.
    m_pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0x12345678);
    kgEngineState off;
    ApplyLines(off, {"kgStateTexture No"});
    EXPECT_EQ(off.m_StagesInUse, 0);
    EXPECT_EQ(TSS(0, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
    // Switching off stage 0 ends the whole cascade in Direct3D, so the set does not spend a call
    // on stage 1, and Modulate from before is still there.
    EXPECT_EQ(TSS(1, D3DTSS_COLOROP), DWORD(D3DTOP_MODULATE));
    EXPECT_EQ(RS(D3DRS_TEXTUREFACTOR), 0x12345678u);
    // stage 0 on with the default alpha op Disable: the stage message, 1 stage
    kgEngineState one;
    ApplyLines(one, {"kgStateTexture Yes", "kgStateTextureOp Modulate"});
    // The mismatch is reported but the stage still counts as used; the report does not stop the
    // set from being applied.
    EXPECT_EQ(one.m_StagesInUse, 1);
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_EQ(capture.Reports()[0].text, "Stage 0: kgStateTextureAlphaOp disabled while kgStateTextureOp enabled\n");
    // z buffer and z writes Free: neither z function nor z bias
    m_pDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_NEVER);
    // Free does not mean one thing for every field. With depth test and depth writes both Free,
    // the depth function is not written and Never survives, whereas Free fog and Free lighting are
    // actively switched off.
    kgEngineState free;
    ApplyLines(free, {"kgStateZBuffer Free", "kgStateZBufferWrite Free", "kgStateZBufferFunc Always", "kgStateFog Free",
                      "kgStateLight Free", "kgStateTextureMipMap Free"});
    EXPECT_EQ(RS(D3DRS_ZFUNC), DWORD(D3DCMP_NEVER));
    EXPECT_EQ(RS(D3DRS_FOGENABLE), 0u); // Free switches fog off
    EXPECT_EQ(RS(D3DRS_LIGHTING), 0u);

    // the Censor: fill mode Line draws every set as wireframe; its stage-0
    // colour op decides both stages
    kgEngineState& censor = *m_pStates->GetCensor();
    // This is the engine's own Censor, shared by all its sets, so the two lines are set back to
    // Free further down before the last check.
    censor.ReadTextLine("kgStateFillMode Line");
    censor.ReadTextLine("kgStateTextureOp 0 Modulate");
    kgEngineState set;
    ApplyLines(set, {"kgStateFillMode Point", "kgStateTexture Yes", "kgStateTextureOp SelectArg1",
                     "kgStateTextureAlphaOp SelectArg1", "kgStateTextureOp 1 Add"});
    EXPECT_EQ(RS(D3DRS_FILLMODE), DWORD(D3DFILL_WIREFRAME));
    EXPECT_EQ(TSS(0, D3DTSS_COLOROP), DWORD(D3DTOP_MODULATE));
    // the Censor's stage 1 is Free: the set's Add is ignored
    m_pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SUBTRACT);
    // Subtract is in neither the set nor the Censor, so finding it afterwards shows that stage 1
    // was not written at all.
    set.Apply(m_pDevice, &censor);
    EXPECT_EQ(TSS(1, D3DTSS_COLOROP), DWORD(D3DTOP_SUBTRACT));
    censor.ReadTextLine("kgStateFillMode Free");
    censor.ReadTextLine("kgStateTextureOp 0 Free");
    // The same set is applied again without being changed, and its own Point gets through now. The
    // Censor is consulted at each Apply; its values are not stored into the sets.
    set.Apply(m_pDevice, &censor);
    EXPECT_EQ(RS(D3DRS_FILLMODE), DWORD(D3DFILL_POINT));
}

TEST_F(kgGraphObjectsTest, FlushReplaysEachSetsCallsInTheSetsOrder)
{
    kgEngineDrawCallCtrl* calls = m_pEngine->GetDrawCallCtrl();
    ASSERT_NE(calls, nullptr);
    kgEngineState& texture = Named(kgSTATE_SET_TEXTURE);
    kgEngineState& shape = Named(kgSTATE_SET_SHAPE);
    m_pStates->ClearDrawLists();
    // 129 calls grow a list to 256 entries
    for (int i = 0; i < 129; ++i)
        texture.AddDrawCall(i);
    // These indices name no calls recorded by the test. They only fill the list, which is cleared
    // again before anything could replay it.
    EXPECT_EQ(texture.GetDrawCapacity(), 256);
    m_pStates->ClearDrawLists();
    EXPECT_EQ(texture.GetDrawCount(), 0);
    // Clearing sets the count to 0 but keeps the memory, so a list that has grown once need not
    // grow again in the next frame.
    EXPECT_EQ(texture.GetDrawCapacity(), 256);
    // a set makes itself current when flushed and unbinds its unused stages
    kgTextureID tex;
    tex.CreateDynamic(4, 4, kgCOLOR_A8R8G8B8, 1);
    // Stage 1 is bound on purpose: the Shape set does not use it, so the flush has to take this
    // texture off again.
    tex.Apply(1);
    shape.AddDrawCall(0);
    m_pStates->FlushState(m_pStates->GetNamed(kgSTATE_SET_SHAPE));
    EXPECT_EQ(m_pStates->GetCurrentID(), m_pStates->GetNamed(kgSTATE_SET_SHAPE).GetID());
    EXPECT_EQ(shape.GetDrawCount(), 0);
    // The start value is a non-null pointer that is never followed, so a null afterwards must have
    // been written by GetTexture.
    IDirect3DBaseTexture8* bound = reinterpret_cast<IDirect3DBaseTexture8*>(1);
    m_pDevice->GetTexture(1, &bound);
    EXPECT_EQ(bound, nullptr);
    // immediate mode: flushes draw nothing and keep the list
    m_pEngine->SetImmediateDraw(true);
    shape.AddDrawCall(0);
    m_pStates->FlushOthers();
    EXPECT_EQ(shape.GetDrawCount(), 1);
    m_pEngine->SetImmediateDraw(false);
    // With immediate mode off the kept call is replayed and the list emptied. The two flushes
    // differ only in that switch.
    m_pStates->FlushOthers();
    EXPECT_EQ(shape.GetDrawCount(), 0);
}

TEST_F(kgGraphObjectsTest, OpaqueSetsReplayTheirCallsGroupedByTextureOthersAsRecorded)
{
    kgEngineDrawCallCtrl* calls = m_pEngine->GetDrawCallCtrl();
    ASSERT_NE(calls, nullptr);
    calls->Reset();
    kgTextureID a, b;
    a.CreateDynamic(4, 4, kgCOLOR_A8R8G8B8, 1);
    b.CreateDynamic(8, 8, kgCOLOR_A8R8G8B8, 1);
    // The expected order is worked out from the ids, so two textures sharing one id would make the
    // grouping meaningless.
    ASSERT_NE(a.GetID(), b.GetID());
    const kgTextureID* recorded[] = {&b, &a, &b, &a, &b};
    // Next moves to the following slot, so the five calls have consecutive indices and the
    // expected lists can be written as first + i.
    const std::int32_t first = static_cast<std::int32_t>(calls->GetCurrentIndex());
    for (const kgTextureID* t : recorded) {
        calls->GetCurrent()->SetTexture(0, *t);
        calls->Next();
    }
    // The calls of the lower texture id first, each texture's calls in the
    // order they were recorded.
    std::vector<std::int32_t> grouped;
    // Walks the textures by rising id and picks out each one's calls in recording order. If a has
    // the lower id, the recording b a b a b becomes first + 1, first + 3, then first + 0, first +
    // 2, first + 4.
    for (const kgTextureID* t : {a.GetID() < b.GetID() ? &a : &b, a.GetID() < b.GetID() ? &b : &a})
        for (std::int32_t i = 0; i < 5; ++i)
            if (recorded[i] == t)
                grouped.push_back(first + i);
    std::vector<std::int32_t> asRecorded;
    for (std::int32_t i = 0; i < 5; ++i)
        asRecorded.push_back(first + i);

    kgEngineState opaque;
    ApplyLines(opaque, {"kgStateAlphaBlend No", "kgStateZBuffer Yes", "kgStateZBufferWrite Yes"});
    // Serves as a Censor and is not drawn with. Its blending overrides that of the opaque set,
    // which must then lose its freedom of order.
    kgEngineState censor;
    ApplyLines(censor, {"kgStateAlphaBlend Yes"});
    kgEngineState blended;
    ApplyLines(blended, {"kgStateAlphaBlend Yes", "kgStateZBuffer Yes", "kgStateZBufferWrite Yes"});
    // Without depth writes nothing records which surface is nearer, so the later call has to stay
    // the later one.
    kgEngineState noDepthWrite;
    ApplyLines(noDepthWrite, {"kgStateAlphaBlend No", "kgStateZBuffer Yes", "kgStateZBufferWrite No"});
    // A comparison that passes whatever the depth lets the later call cover.
    kgEngineState always;
    ApplyLines(always,
               {"kgStateAlphaBlend No", "kgStateZBuffer Yes", "kgStateZBufferWrite Yes", "kgStateZBufferFunc Always"});
    kgEngineState less;
    ApplyLines(less,
               {"kgStateAlphaBlend No", "kgStateZBuffer Yes", "kgStateZBufferWrite Yes", "kgStateZBufferFunc Less"});
    // Reordering is right only when the depth test alone decides the picture: no blending, depth
    // writes on, and a comparison that can reject. Each row changes one of these conditions
    // against the opaque set.
    struct Case {
        kgEngineState* set;
        const kgEngineState* censor;
        bool sorted;
    } cases[] = {{&opaque, nullptr, true},        {&opaque, &censor, false}, {&blended, nullptr, false},
                 {&noDepthWrite, nullptr, false}, {&always, nullptr, false}, {&less, nullptr, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.set->IsOrderFree(c.censor), c.sorted);
        c.set->ClearDrawList();
        for (std::int32_t i : asRecorded)
            c.set->AddDrawCall(i);
        // The sort does not ask whether it is allowed; the caller has to check IsOrderFree first,
        // as is done here.
        if (c.set->IsOrderFree(c.censor))
            c.set->SortByTextureAndGeometry(*calls);
        const std::vector<std::int32_t> order(c.set->GetDrawList(), c.set->GetDrawList() + c.set->GetDrawCount());
        EXPECT_EQ(order, c.sorted ? grouped : asRecorded);
        // Emptied without a flush, so the next case starts clean and none of these calls, which
        // have a texture but no geometry, is drawn.
        c.set->ClearDrawList();
    }
    calls->Reset();
}

// Two opaque screen-space pictures at one depth (a panel's siblings): the
// one recorded later covers the other, whatever their buffers' order; the
// same set's 3-D calls are still grouped by buffer.
TEST_F(kgGraphObjectsTest, OverlappingOpaqueScreenCallsAtOneDepthKeepTheirOrder)
{
    kgEngineDrawCallCtrl* calls = m_pEngine->GetDrawCallCtrl();
    ASSERT_NE(calls, nullptr);
    calls->Reset();
    kgEngineState set;
    ApplyLines(set, {"kgStateLight No", "kgStateTexture No", "kgStateCullMode Both", "kgStateFog No",
                     "kgStateAlphaBlend No", "kgStateAlphaTest No", "kgStateZBuffer Yes", "kgStateZBufferWrite Yes",
                     "kgStateZBufferFunc LessEqual"});
    // Establishes that the set by itself permits regrouping. If the order is kept below, it is
    // because of the calls being in screen space and not because of the set.
    ASSERT_TRUE(set.IsOrderFree(m_pStates->GetCensor()));
    kgVertex green, red;
    // The quads cover 8 to 40 and 24 to 56 in both directions, both at depth 0.5, and overlap from
    // 24 to 40. With LessEqual an equal depth passes, so in the overlap the call drawn last wins.
    RhwQuad(green, 8, 8, 40, 40, 0xFF00FF00);
    RhwQuad(red, 24, 24, 56, 56, 0xFFFF0000);
    // Recorded higher buffer id first: grouping by buffer would swap them.
    kgVertex* earlier = green.GetID() > red.GetID() ? &green : &red;
    kgVertex* later = earlier == &green ? &red : &green;
    std::vector<std::int32_t> recorded;
    for (kgVertex* vb : {earlier, later}) {
        calls->GetCurrent()->SetVB(*vb, 0, 2);
        recorded.push_back(static_cast<std::int32_t>(calls->GetCurrentIndex()));
        calls->Next();
    }
    Clear(0xFF000000);
    set.ClearDrawList();
    for (std::int32_t i : recorded)
        set.AddDrawCall(i);
    set.Flush();
    // (32, 32) lies in the overlap and shows which call came last. The other two points lie under
    // one quad each and show that both were drawn at all.
    EXPECT_EQ(Pixel(32, 32), later == &green ? 0x00FF00u : 0xFF0000u);
    EXPECT_EQ(Pixel(12, 12), 0x00FF00u);
    EXPECT_EQ(Pixel(52, 52), 0xFF0000u);
    // Flush on the set itself keeps the list, in the order it was replayed, so the order can be
    // read back. Flushing through the state control empties it.
    EXPECT_EQ(std::vector<std::int32_t>(set.GetDrawList(), set.GetDrawList() + set.GetDrawCount()), recorded);

    // The same recording in 3-D buffers is replayed grouped by buffer.
    kgVertex near3d, far3d;
    ASSERT_TRUE(near3d.Create(3, 0, 0x21, kgPT_TRIANGLELIST));
    ASSERT_TRUE(far3d.Create(3, 0, 0x21, kgPT_TRIANGLELIST));
    for (kgVertex* vb : {&near3d, &far3d}) {
        // The two depths differ, so the depth test settles the picture in either order and
        // grouping is allowed here.
        const float z = vb == &near3d ? 0.25f : 0.75f;
        vb->SetPosition(0, -0.5f, -0.5f, z);
        vb->SetPosition(1, 0.5f, -0.5f, z);
        vb->SetPosition(2, 0.0f, 0.5f, z);
        vb->Unlock();
    }
    // Again the higher id is recorded first, so that grouping by buffer has to swap the two.
    // Recorded the other way round, the test could not tell sorting from doing nothing.
    kgVertex* first3d = near3d.GetID() > far3d.GetID() ? &near3d : &far3d;
    kgVertex* second3d = first3d == &near3d ? &far3d : &near3d;
    recorded.clear();
    for (kgVertex* vb : {first3d, second3d}) {
        calls->GetCurrent()->SetVB(*vb, 0, 1);
        recorded.push_back(static_cast<std::int32_t>(calls->GetCurrentIndex()));
        calls->Next();
    }
    set.ClearDrawList();
    for (std::int32_t i : recorded)
        set.AddDrawCall(i);
    set.Flush();
    EXPECT_EQ(std::vector<std::int32_t>(set.GetDrawList(), set.GetDrawList() + set.GetDrawCount()),
              (std::vector<std::int32_t>{recorded[1], recorded[0]}));
    set.ClearDrawList();
    calls->Reset();
}

// Calls that differ only in world matrix and geometry reach the device as
// one draw, placed in the world on the processor: the picture is the one the
// calls give replayed one by one. A material of other colours ends a run (one
// of the same colours does not); calls with normals join one whatever their
// matrix scales (the lit case below shows their normals turned right).
TEST_F(kgGraphObjectsTest, RunsOfSmallCallsAreDrawnAsOneWithTheSamePixels)
{
    kgEngineDrawCallCtrl* calls = m_pEngine->GetDrawCallCtrl();
    ASSERT_NE(calls, nullptr);
    calls->Reset();
    kgEngineState set;
    ApplyLines(set, {"kgStateLight No", "kgStateZBuffer No", "kgStateTexture No", "kgStateCullMode Both",
                     "kgStateFog No", "kgStateAlphaBlend No", "kgStateAlphaTest No"});
    // With identity view and projection the world matrix places a quad directly in clip space: x
    // from -1 to 1 spans the 64 pixels of the window, so one unit is 32 pixels and x = -0.75 is
    // column 8.
    D3DMATRIX id{};
    id._11 = id._22 = id._33 = id._44 = 1.0f;
    m_pDevice->SetTransform(D3DTS_VIEW, &id);
    m_pDevice->SetTransform(D3DTS_PROJECTION, &id);
    // A quad of two triangles, 16 pixels wide, in a plain and a lit format
    // (position, diffuse; position, normal, diffuse), one colour per corner.
    auto quad = [](kgVertexIndexed& mesh, std::uint32_t format) {
        ASSERT_TRUE(mesh.Create(4, 6, 0, format, kgINDEX16, kgPT_TRIANGLELIST));
        const float xs[4] = {-0.125f, 0.125f, -0.125f, 0.125f}, ys[4] = {0.125f, 0.125f, -0.125f, -0.125f};
        const DWORD colors[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
        for (std::uint32_t i = 0; i < 4; ++i) {
            mesh.SetPosition(i, xs[i], ys[i], 0.5f);
            // Bit 0x10 of the format says that the vertices have normals. Writing them only then
            // keeps the call valid for the plain format 0x21.
            if (format & 0x10)
                mesh.SetNormal(i, 0.0f, 0.0f, -1.0f);
            mesh.SetDiffuse(i, colors[i]);
        }
        // The two triangles share the edge from vertex 1 to vertex 2. A different colour at each
        // corner makes wrong indices or a wrong rebasing after a merge visible as a changed
        // gradient.
        const std::uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
        for (std::uint32_t i = 0; i < 6; ++i)
            mesh.SetIndex(i, indices[i]);
        mesh.Unlock();
    };
    kgVertexIndexed plain, lit;
    quad(plain, 0x21);
    quad(lit, 0x31);
    kgMaterialID one(kgColor(255, 255, 255), kgColor(255, 255, 255));
    kgMaterialID alike(kgColor(255, 255, 255), kgColor(255, 255, 255)); // another material, the same colours
    kgMaterialID other(kgColor(255, 0, 0), kgColor(255, 0, 0));
    struct Call {
        kgVertexIndexed* mesh;
        kgMaterialID* material;
        float x, y, scale, turn; // turn: radians about z
    } const recorded[] = {
        {&plain, &one, -0.75f, 0.5f, 1.0f, 0.0f},  {&plain, &alike, -0.25f, 0.5f, 1.0f, 0.0f},
        {&plain, &one, 0.25f, 0.5f, 1.5f, 0.0f},   {&plain, &other, 0.75f, 0.5f, 1.0f, 0.0f},
        {&plain, &one, -0.75f, -0.5f, 1.0f, 0.0f}, {&lit, &one, -0.25f, -0.5f, 1.0f, 1.5707964f},
        {&lit, &one, 0.25f, -0.5f, 1.0f, 0.0f},    {&lit, &one, 0.75f, -0.5f, 2.0f, 0.0f},
    };
    // Runs: 0-2, 3, 4 (the next has another format), 5-7, and the plain
    // buffer's two calls.
    const int kDeviceDraws = 5;
    std::vector<std::int32_t> indices;
    for (const Call& c : recorded) {
        kmMatrix world;
        // Rotation comes first, then the scale on the upper 3 x 3 part only. The fourth row holds
        // the translation and is filled in afterwards, so it is not scaled.
        world.SetRotationZ(c.turn);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                world.m[r][k] *= c.scale;
        // A quarter pixel off the pixel grid: no edge on a pixel centre.
        world._41 = c.x + 0.0078125f;
        // 0.0078125 is 1/128, and times 32 pixels per unit that is a quarter pixel. With edges
        // exactly on pixel centres, tiny rounding differences between processor and device could
        // decide which pixels are covered.
        world._42 = c.y + 0.0078125f;
        kgEngineDrawCall* call = calls->GetCurrent();
        call->SetWorldMatrix(world);
        call->SetMaterial(*c.material);
        call->SetVIB(*c.mesh, 0, 4, 0, 2);
        // The index has to be taken before Next moves on to another slot, since the draw list
        // refers to calls by index.
        indices.push_back(static_cast<std::int32_t>(calls->GetCurrentIndex()));
        calls->Next();
    }
    // Two more from a plain buffer: its six vertices are two triangles.
    kgVertex strip;
    // A buffer without indices, to cover the second way a call can supply geometry. It is a
    // triangle list, so the two shared corners are written twice.
    ASSERT_TRUE(strip.Create(6, 0, 0x21, kgPT_TRIANGLELIST));
    const float sx[6] = {-0.125f, 0.125f, -0.125f, -0.125f, 0.125f, 0.125f};
    const float sy[6] = {0.125f, 0.125f, -0.125f, -0.125f, 0.125f, -0.125f};
    for (std::uint32_t i = 0; i < 6; ++i) {
        strip.SetPosition(i, sx[i], sy[i], 0.5f);
        strip.SetDiffuse(i, 0xFF00FFFFu);
    }
    strip.Unlock();
    for (float x : {-0.5f, 0.5f}) {
        kmMatrix world;
        // Only the translation is set; this relies on a new kmMatrix being the identity.
        world._41 = x + 0.0078125f;
        world._42 = 0.0078125f;
        kgEngineDrawCall* call = calls->GetCurrent();
        call->SetWorldMatrix(world);
        // Neither call names a material, and both use the same buffer, so together they make up
        // the fifth and last device draw.
        call->SetVB(strip, 0, 2);
        indices.push_back(static_cast<std::int32_t>(calls->GetCurrentIndex()));
        calls->Next();
    }
    const TwoWays drawn = DrawMergedAndOneByOne(set, calls, indices);
    // Ten recorded calls shrink to five draws. The count is checked as well as the picture,
    // because a replay that merged nothing would give the same pixels.
    EXPECT_EQ(drawn.draws, kDeviceDraws);
    const std::vector<DWORD>& single = drawn.single;
    // Compared without tolerance: the scene is unlit, so both routes must rasterise the same
    // vertices and interpolate the same colours.
    EXPECT_EQ(drawn.merged, single);
    // Every quad is drawn: its centre is not the clear colour.
    for (const Call& c : recorded)
        EXPECT_NE(single[std::size_t((int(32.0f - c.y * 32.0f)) * 64 + int(32.0f + c.x * 32.0f))], 0u);
    // The next frame writes its merged calls from the buffers' start again.
    calls->Reset();
    set.ClearDrawList();
}

// A run's calls that lie wholly beyond one side of the view are left out of
// its draw: the picture is the one the calls give one by one, and a run with
// nothing in view reaches the device not at all. It still hands its state
// on: the call after it, of the same texture, is drawn with that texture,
// not with the one before the run. A call drawn alone is left out as well.
TEST_F(kgGraphObjectsTest, RunCallsOutOfViewAreLeftOutWithTheSamePixels)
{
    kgEngineDrawCallCtrl* calls = m_pEngine->GetDrawCallCtrl();
    ASSERT_NE(calls, nullptr);
    calls->Reset();
    kgEngineState set;
    // The colour comes from the texture alone, so a call drawn with the wrong texture shows
    // directly as the wrong solid colour.
    ApplyLines(set,
               {"kgStateLight No", "kgStateZBuffer No", "kgStateCullMode Both", "kgStateFog No", "kgStateAlphaBlend No",
                "kgStateAlphaTest No", "kgStateTexture Yes", "kgStateTextureOp SelectArg1",
                "kgStateTextureArg1 Texture", "kgStateTextureAlphaOp SelectArg1", "kgStateTextureAlphaArg1 Texture",
                "kgStateTextureOp 1 Disable", "kgStateTextureMinFilter Point", "kgStateTextureMagFilter Point"});
    D3DMATRIX id{};
    id._11 = id._22 = id._33 = id._44 = 1.0f;
    m_pDevice->SetTransform(D3DTS_VIEW, &id);
    m_pDevice->SetTransform(D3DTS_PROJECTION, &id);
    // Fills a 2 x 2 texture with one colour, so it does not matter which texel is sampled at the
    // edge of a quad.
    auto solid = [](kgTextureID& texture, std::uint32_t argb) {
        texture.CreateDynamic(2, 2, kgCOLOR_A8R8G8B8, 1);
        kgImageClass view;
        ASSERT_TRUE(texture.Lock(0, view));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                std::memcpy(view.GetRow(std::uint32_t(y)) + 4 * x, &argb, 4);
        texture.Unlock();
    };
    kgTextureID green, blue;
    solid(green, 0xFF00FF00u);
    solid(blue, 0xFF0000FFu);
    // A textured quad 8 pixels wide; the same with a diffuse colour, which
    // no run takes in with the first.
    auto quad = [](kgVertexIndexed& mesh, std::uint32_t format) {
        ASSERT_TRUE(mesh.Create(4, 6, 0, format, kgINDEX16, kgPT_TRIANGLELIST));
        const float xs[4] = {-0.125f, 0.125f, -0.125f, 0.125f}, ys[4] = {0.125f, 0.125f, -0.125f, -0.125f};
        for (std::uint32_t i = 0; i < 4; ++i) {
            mesh.SetPosition(i, xs[i], ys[i], 0.5f);
            // The diffuse colour is not used by these states. It is there to give the vertices
            // another format, which is what keeps the two meshes out of one run.
            if (format & 0x20)
                mesh.SetDiffuse(i, 0xFFFFFFFFu);
            // The low bit of the vertex number gives u and the next one v, so vertices 0 to 3 get
            // (0,0), (1,0), (0,1) and (1,1), matching the corner positions.
            mesh.SetTexCoord(i, float(i & 1), float(i >> 1), 0);
        }
        const std::uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
        for (std::uint32_t i = 0; i < 6; ++i)
            mesh.SetIndex(i, indices[i]);
        mesh.Unlock();
    };
    kgVertexIndexed plain, coloured;
    quad(plain, 0x10101);
    quad(coloured, 0x10121);
    struct Call {
        kgVertexIndexed* mesh;
        kgTextureID* texture;
        float x, y;
    } const recorded[] = {
        // In view, then right of, left of, above and below the view, then
        // across its right side: one draw.
        {&plain, &green, -0.5f, 0.5f},
        {&plain, &green, 1.5f, 0.0f},
        {&plain, &green, -1.5f, 0.0f},
        {&plain, &green, 0.0f, 1.5f},
        {&plain, &green, 0.0f, -1.5f},
        {&plain, &green, 0.95f, 0.5f},
        // Wholly out of view: no draw.
        {&plain, &blue, 1.5f, -0.5f},
        {&plain, &blue, -1.5f, -0.5f},
        // Alone, after the run of its texture; alone and out of view.
        {&coloured, &blue, 0.0f, -0.5f},
        {&coloured, &green, 0.5f, -1.5f},
    };
    std::vector<std::int32_t> indices;
    for (const Call& c : recorded) {
        kmMatrix world;
        world._41 = c.x + 0.0078125f;
        world._42 = c.y + 0.0078125f;
        kgEngineDrawCall* call = calls->GetCurrent();
        call->SetWorldMatrix(world);
        call->SetTexture(0, *c.texture);
        call->SetVIB(*c.mesh, 0, 4, 0, 2);
        indices.push_back(static_cast<std::int32_t>(calls->GetCurrentIndex()));
        calls->Next();
    }
    const TwoWays drawn = DrawMergedAndOneByOne(set, calls, indices);
    // One draw for the green run and one for the blue quad drawn alone. The all-blue run and the
    // last call contribute none.
    EXPECT_EQ(drawn.draws, 2);
    EXPECT_EQ(drawn.merged, drawn.single);
    // Turns a clip-space position into an index in the copied frame, with y running downwards:
    // (0.95, 0.5) gives row 16 and column 62, so entry 16 * 64 + 62 = 1086.
    const auto at = [&drawn](float x, float y) {
        return drawn.merged[std::size_t(int(32.0f - y * 32.0f)) * 64 + std::size_t(32.0f + x * 32.0f)];
    };
    EXPECT_EQ(at(-0.5f, 0.5f), 0x00FF00u);
    EXPECT_EQ(at(0.95f, 0.5f), 0x00FF00u); // the part in view
    // The last texture that reached the device in a draw was green. Blue here shows that the
    // skipped blue run still passed its texture on to the call that followed it.
    EXPECT_EQ(at(0.0f, -0.5f), 0x0000FFu);
    calls->Reset();
    set.ClearDrawList();
}

// Lit calls merged under scaling matrices light as they do one by one: the
// processor turns their normals by the inverse transpose of the world
// matrix, as the device does. A matrix that flattens space keeps its call
// out of the run.
TEST_F(kgGraphObjectsTest, MergedLitCallsUnderScalingMatricesLightAsSeparateOnes)
{
    kgEngineDrawCallCtrl* calls = m_pEngine->GetDrawCallCtrl();
    ASSERT_NE(calls, nullptr);
    calls->Reset();
    kgEngineState set;
    // Vertex colours are off, so the light and the material alone make the colour, and an error in
    // a normal is not hidden.
    ApplyLines(set, {"kgStateLight Yes", "kgStateColorVertex No", "kgStateZBuffer No", "kgStateTexture No",
                     "kgStateCullMode Both", "kgStateFog No", "kgStateAlphaBlend No", "kgStateAlphaTest No"});
    D3DMATRIX id{};
    id._11 = id._22 = id._33 = id._44 = 1.0f;
    m_pDevice->SetTransform(D3DTS_VIEW, &id);
    m_pDevice->SetTransform(D3DTS_PROJECTION, &id);
    // A quad whose normals lean towards +x, so that scaling x turns them.
    kgVertexIndexed quad;
    ASSERT_TRUE(quad.Create(4, 6, 0, 0x11, kgINDEX16, kgPT_TRIANGLELIST));
    const float xs[4] = {-0.125f, 0.125f, -0.125f, 0.125f}, ys[4] = {0.25f, 0.25f, -0.25f, -0.25f};
    for (std::uint32_t i = 0; i < 4; ++i) {
        quad.SetPosition(i, xs[i], ys[i], 0.5f);
        // The normal has length 1 and leans sideways. Scaling x by 2 must turn it by the inverse,
        // to (0.3, 0, -0.8) before normalising. Multiplying by the matrix itself would give (1.2,
        // 0, -0.8) and clearly different light; a normal along z alone could not show this.
        quad.SetNormal(i, 0.6f, 0.0f, -0.8f);
    }
    const std::uint32_t order[6] = {0, 1, 2, 2, 1, 3};
    for (std::uint32_t i = 0; i < 6; ++i)
        quad.SetIndex(i, order[i]);
    quad.Unlock();
    kgMaterialID material(kgColor(255, 255, 255), kgColor(160, 160, 160));
    kgLightID light;
    light.CreatePoint();
    light.SetColors(kgColor(0, 0, 0), kgColor(255, 255, 255), kgColor(0, 0, 0));
    light.SetPosition(kmVector3(-3.0f, 0.0f, -2.0f));
    // With both values equal to 100 the quadratic attenuation is (100 / 100 - 1) / 100 squared =
    // 0, so distance does not dim the light and brightness follows from the angle alone.
    light.SetRange(100.0f, 100.0f);
    struct Scaled {
        float x, sx, sy, sz;
    } const recorded[] = {{-0.5f, 1.0f, 1.0f, 1.0f}, {0.0f, 2.0f, 0.5f, 1.0f}, {0.5f, 1.0f, 1.0f, 0.0f}};
    std::vector<std::int32_t> indices;
    for (const Scaled& c : recorded) {
        kmMatrix world;
        world._11 = c.sx;
        world._22 = c.sy;
        world._33 = c.sz;
        world._41 = c.x + 0.0078125f;
        world._42 = 0.0078125f;
        kgEngineDrawCall* call = calls->GetCurrent();
        call->SetWorldMatrix(world);
        call->SetMaterial(material);
        // All calls use the same light and material, so only their matrices can keep them apart.
        call->SetLight(light, true);
        call->SetVIB(quad, 0, 4, 0, 2);
        indices.push_back(static_cast<std::int32_t>(calls->GetCurrentIndex()));
        calls->Next();
    }
    const TwoWays drawn = DrawMergedAndOneByOne(set, calls, indices);
    EXPECT_EQ(drawn.draws, 2); // the first two as one, the flattened one alone
    const std::vector<DWORD>& merged = drawn.merged;
    const std::vector<DWORD>& single = drawn.single;
    // A tolerance of 2 is allowed here, unlike in the unlit tests, since the normals are turned
    // and normalised once on the processor and once on the device, with different rounding.
    for (std::size_t i = 0; i < single.size(); ++i)
        ASSERT_TRUE(Near(merged[i], single[i], 2)) << "pixel " << i % 64 << ", " << i / 64;
    // The scaled quad is lit, neither dark nor at full light.
    const DWORD centre = single[32 * 64 + 32];
    // Guards the comparison above: two pictures that were both black, or both saturated, would
    // match without saying anything about the normals.
    EXPECT_GT(centre & 0xFF, 0x10u);
    EXPECT_LT(centre & 0xFF, 0xF0u);
    calls->Reset();
    set.ClearDrawList();
}

// ---------------------------------------------------------------- scenes

TEST_F(kgGraphObjectsTest, LitQuadWithAPointLightAndAMaterial)
{
    kgEngineState set;
    ApplyLines(set, {"kgStateLight Yes", "kgStateColorVertex No", "kgStateCullMode Both", "kgStateZBuffer No",
                     "kgStateFog No", "kgStateTexture No"});
    D3DMATRIX id{};
    id._11 = id._22 = id._33 = id._44 = 1.0f;
    m_pDevice->SetTransform(D3DTS_WORLD, &id);
    m_pDevice->SetTransform(D3DTS_VIEW, &id);
    m_pDevice->SetTransform(D3DTS_PROJECTION, &id);
    Clear(0xFF000000);
    // Ambient light is 32 of 255 and is added to what the point light gives; it also remains as
    // the only light in the second half of the test.
    kgLightAmbient ambient(kgColor(0x20, 0x20, 0x20));
    ambient.Apply();
    // the material's alpha byte is 0: it still lights opaque
    kgMaterialID material(kgColor(255, 255, 255, 0), kgColor(128, 128, 255, 0));
    material.Apply();
    D3DMATERIAL8 applied;
    m_pDevice->GetMaterial(&applied);
    // Material colours are scaled by 0.0039064027, slightly less than 1/255 would need for a full
    // 1.0: 255 gives 0.99613 and 128 gives 0.50002.
    EXPECT_NEAR(applied.Ambient.r, 0.99613f, 1e-5f);
    EXPECT_NEAR(applied.Diffuse.r, 0.50002f, 1e-5f);
    EXPECT_FLOAT_EQ(applied.Diffuse.a, 1.0f);
    kgLightID light;
    light.CreatePoint();
    light.SetColors(kgColor(0, 0, 0), kgColor(255, 255, 255, 0), kgColor(0, 0, 0));
    light.SetPosition(kmVector3(0.0f, 0.0f, -2.0f));
    light.SetRange(100.0f, 100.0f);
    light.Apply(0);
    kgVertex vb;
    ASSERT_TRUE(vb.Create(4, 0, 0x11, kgPT_TRIANGLESTRIP)); // position, normal
    const float xs[4] = {-1, 1, -1, 1}, ys[4] = {1, 1, -1, -1};
    for (std::uint32_t i = 0; i < 4; ++i) {
        vb.SetPosition(i, xs[i], ys[i], 0.5f);
        vb.SetNormal(i, 0, 0, -1);
    }
    vb.Unlock();
    vb.DrawPrimitive(0, 2);
    // Lighting is computed at the corners. Each is 1 away in x and y and 2.5 in z from the light,
    // at a distance of sqrt(1 + 1 + 6.25), so all four get the same 0.870 and the centre does too.
    // Red and green come to 0.500 * 0.870 + 0.996 * 0.125 = 0.560, or 0x8F, and blue to 0.992, or
    // 0xFD.
    const float ndotl = 2.5f / std::sqrt(8.25f), amb = 32.0f / 255.0f;
    auto byte = [](float f) { return DWORD(std::lround((f > 1.0f ? 1.0f : f) * 255.0f)); };
    const float half = 128 * 0.0039064027f, full = 255 * 0.0039064027f;
    const DWORD want = (byte(half * ndotl + full * amb) << 16) | (byte(half * ndotl + full * amb) << 8) |
                       byte(full * ndotl + full * amb);
    EXPECT_TRUE(Near(Pixel(32, 32), want, 3));
    // With the point light gone the unchanged buffer is drawn again, and just the ambient part
    // 0x20 is left.
    light.Unapply(0);
    Clear(0xFF000000);
    vb.DrawPrimitive(0, 2);
    EXPECT_TRUE(Near(Pixel(32, 32), 0x202020, 2));
}

TEST_F(kgGraphObjectsTest, FogAlphaTestBlendModulate2xAndASecondStage)
{
    // fog at a known depth: start 0.25, end 0.75, z 0.5 gives half fog
    kgEngineState fog;
    ApplyLines(fog,
               {"kgStateLight No", "kgStateZBuffer No", "kgStateTexture No", "kgStateCullMode Both", "kgStateFog Yes",
                "kgStateFogDistStart 0.25", "kgStateFogDistEnd 0.75", "kgStateFogDistColor 0,0,255"});
    Clear(0xFF000000);
    kgVertex red;
    // Linear fog keeps (end - z) / (end - start) of the colour, here (0.75 - 0.5) / 0.5 = 0.5:
    // half red and half of the blue fog give 0x800080.
    RhwQuad(red, 0, 0, 64, 64, 0xFFFF0000, 0.5f);
    red.DrawPrimitive(0, 2);
    EXPECT_TRUE(Near(Pixel(32, 32), 0x800080, 3));

    // alpha test: reference 0x90, Greater rejects 0x80
    kgEngineState test;
    ApplyLines(test, {"kgStateLight No", "kgStateZBuffer No", "kgStateTexture No", "kgStateCullMode Both",
                      "kgStateFog No", "kgStateAlphaTest Yes", "kgStateAlphaTestFunc Greater",
                      "kgStateAlphaTestRef 144", "kgStateAlphaBlend No"});
    Clear(0xFF000000);
    kgVertex grey;
    // Uses only the left half of the window. The blend case below takes the right half, so no
    // second Clear is needed.
    RhwQuad(grey, 0, 0, 32, 64, 0x80FFFFFF);
    grey.DrawPrimitive(0, 2);
    // The quad is white but its alpha 0x80 is not greater than 0x90, so each of its pixels is
    // rejected and the black background stays.
    EXPECT_EQ(Pixel(16, 32), 0u);
    // alpha blend of a quarter of red over blue
    kgEngineState blend;
    ApplyLines(blend,
               {"kgStateLight No", "kgStateZBuffer No", "kgStateTexture No", "kgStateCullMode Both", "kgStateFog No",
                "kgStateAlphaBlend Yes", "kgStateAlphaBlendSrc SrcAlpha", "kgStateAlphaBlendDest InvSrcAlpha"});
    kgVertex blue, quarter;
    RhwQuad(blue, 32, 0, 64, 64, 0xFF0000FF);
    RhwQuad(quarter, 32, 0, 64, 64, 0x40FF0000);
    blue.DrawPrimitive(0, 2);
    quarter.DrawPrimitive(0, 2);
    // Alpha 0x40 is 64 / 255, about a quarter. Red becomes 255 * 0.251 = 0x40, and what is left of
    // the blue is 255 * 0.749 = 0xBF.
    EXPECT_TRUE(Near(Pixel(48, 32), 0x4000BF, 2));

    // MODULATE2X of the texture and the diffuse colour, then a second stage
    // adding the texture factor
    kgImageClass image;
    ASSERT_TRUE(image.Create(2, 2, kgCOLOR_A8R8G8B8));
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t texel = 0xFF408020u;
        std::memcpy(image.GetPixels() + 4 * i, &texel, 4);
    }
    kgTextureID tex;
    tex.SetImageFromImage(image, 1);
    kgEngineState modulate;
    ApplyLines(modulate,
               {"kgStateLight No", "kgStateZBuffer No", "kgStateCullMode Both", "kgStateFog No", "kgStateAlphaBlend No",
                "kgStateTexture Yes", "kgStateTextureOp Modulate2x", "kgStateTextureArg1 Texture",
                "kgStateTextureArg2 Diffuse", "kgStateTextureAlphaOp SelectArg1", "kgStateTextureAlphaArg1 Texture",
                "kgStateTextureOp 1 Disable"});
    EXPECT_EQ(modulate.m_StagesInUse, 1);
    tex.Apply(0);
    Clear(0xFF000000);
    kgVertex textured;
    RhwQuad(textured, 0, 0, 64, 64, 0xFF404040);
    textured.DrawPrimitive(0, 2);
    // Each channel is texel * diffuse * 2 / 255. Red gives 64 * 64 * 2 / 255 = 32, or 0x20, green
    // 128 * 64 * 2 / 255 = 0x40, and blue 32 * 64 * 2 / 255 = 0x10.
    EXPECT_TRUE(Near(Pixel(32, 32), 0x204010, 2));
    kgEngineState second;
    ApplyLines(second, {"kgStateLight No", "kgStateZBuffer No", "kgStateCullMode Both", "kgStateFog No",
                        "kgStateAlphaBlend No", "kgStateTexture Yes", "kgStateTextureFactor 16,0,0",
                        "kgStateTextureOp Modulate2x", "kgStateTextureArg1 Texture", "kgStateTextureArg2 Diffuse",
                        "kgStateTextureAlphaOp SelectArg1", "kgStateTextureAlphaArg1 Texture", "kgStateTextureOp 1 Add",
                        "kgStateTextureArg1 1 Current", "kgStateTextureArg2 1 TFactor",
                        "kgStateTextureAlphaOp 1 SelectArg1", "kgStateTextureAlphaArg1 1 Current"});
    EXPECT_EQ(second.m_StagesInUse, 2);
    // Draws over the previous result without a Clear. Blending and depth test are off, so the old
    // pixels have no influence; stage 1 adds the factor's red 16 to 0x20 and gives 0x30.
    textured.DrawPrimitive(0, 2);
    EXPECT_TRUE(Near(Pixel(32, 32), 0x304010, 2));
    kgTextureID::ApplyNone(0);
}

// ---------------------------------------------------------------- materials and lights

TEST_F(kgGraphObjectsTest, MaterialsAreSharedAndLightsRoundTrip)
{
    kgMaterialID a(kgColor(1, 2, 3), kgColor(4, 5, 6));
    // Copying an id shares the material and does not duplicate it, so the diffuse colour set
    // through b has to appear when a is applied.
    kgMaterialID b = a;
    b.SetDiffuse(kgColor(200, 100, 50));
    a.Apply();
    D3DMATERIAL8 m;
    m_pDevice->GetMaterial(&m);
    EXPECT_NEAR(m.Diffuse.r, 200 * 0.0039064027f, 1e-6f);
    EXPECT_EQ(a.GetSpecular(), kgColor(0xFF000000u));
    const std::int32_t first = a.GetID();
    // Creating gives a a new material and leaves the shared one to b. Setting a colour changes the
    // shared material for both; creating separates them.
    a.CreateAmbientDiffuse(kgColor(0, 0, 0), kgColor(0, 0, 0));
    EXPECT_NE(a.GetID(), first);
    EXPECT_EQ(m_pEngine->GetMaterialCtrl()->Get(first)->m_RefCount, 1); // b only

    kgLightID light;
    light.CreatePoint();
    light.SetRange(10.0f, 10.0f);
    kgLight* point = light.GetLight();
    // The factor is (100 / second - 1) / first squared. For (10, 10) that is 9 / 100 = 0.09, and
    // for (10, 100) it is 0.
    EXPECT_FLOAT_EQ(point->GetAttenuation2(), 0.09f);
    light.SetRange(10.0f, 100.0f);
    EXPECT_FLOAT_EQ(point->GetAttenuation2(), 0.0f);
    krTestReportCapture capture({krERR_FAILED});
    // A range of 0 would have to be divided by in that formula. The call reports instead, and the
    // earlier range stays in force.
    light.SetRange(0.0f, 10.0f); // refused, nothing changes
    EXPECT_FLOAT_EQ(light.GetRange(), 10.0f);
    point->SetDirection(kmVector3(1, 0, 0));
    // One report comes from the refused range and one from giving a point light a direction.
    ASSERT_EQ(capture.Reports().size(), 2u);
    EXPECT_EQ(capture.Reports()[1].text, "Invalid Call for kgLight (only for kgLightDirectional)");

    // the device record: colours / 255 with alpha 0
    light.SetColors(kgColor(255, 0, 0), kgColor(0, 255, 0, 7), kgColor(0, 0, 255));
    light.Apply(2);
    D3DLIGHT8 record;
    m_pDevice->GetLight(2, &record);
    EXPECT_EQ(record.Type, D3DLIGHT_POINT);
    EXPECT_FLOAT_EQ(record.Diffuse.g, 1.0f);
    EXPECT_FLOAT_EQ(record.Diffuse.a, 0.0f);
    BOOL on = FALSE;
    m_pDevice->GetLightEnable(2, &on);
    EXPECT_TRUE(on);

    // text form
    krString text("1 255,0,0 0,255,0 0,0,255 0");
    kgLightID fromText;
    fromText.CreatePoint();
    int pos = 0;
    // The qualified name calls the base class version even if a derived one overrides it, since
    // this text ends after the common part and has no point light fields. pos is moved along by
    // the reader.
    EXPECT_TRUE(fromText.GetLight()->kgLight::ReadTxt(text, pos));
    EXPECT_EQ(fromText.GetAmbient(), kgColor(0xFFFF0000u));
    EXPECT_EQ(fromText.GetSpecular(), kgColor(0xFF0000FFu));
    EXPECT_FALSE(fromText.IsEnabled());
    krString written;
    light.WriteTxt(written);
    // In the written form each colour has its alpha, whereas the reader also accepts three
    // components and then assumes 255. The range is the 10 from before the refused call.
    EXPECT_STREQ(written.GetText(), "1 255,0,0,255 0,255,0,7 0,0,255,255 0 0 0.000000,0.000000,0.000000 10.000000 "
                                    "1.000000 0.000000 0.000000");
    pos = 0;
    EXPECT_TRUE(fromText.ReadTxt(written, pos));
    // The alpha 7 survives the trip through the text, though it is not passed on to the device.
    EXPECT_EQ(fromText.GetDiffuse(), kgColor(0x0700FF00u));
    EXPECT_FLOAT_EQ(fromText.GetRange(), 10.0f);
    krString bad("2 1,1,1");
    pos = 0;
    EXPECT_FALSE(fromText.ReadTxt(bad, pos));
}

TEST_F(kgGraphObjectsTest, LightBinaryFormIs49BytesAndChecksVersionsAndLength)
{
    kgLightID light;
    light.CreatePoint();
    light.SetPosition(kmVector3(1, 2, 3));
    light.SetRange(5.0f, 50.0f);
    krTestMemoryStream s;
    ASSERT_TRUE(light.Write(s));
    ASSERT_EQ(s.Bytes().size(), 49u);
    // The first four bytes are the version, so the ambient colour starts at byte 4, stored as
    // blue, green, red, alpha.
    EXPECT_EQ(s.Bytes()[4], 0x40); // ambient blue byte first
    EXPECT_EQ(s.Bytes()[7], 0xFF); // then its alpha
    kgLightID copy;
    copy.CreatePoint();
    // Writing left the stream at its end; without going back the read would find nothing.
    s.Rewind();
    ASSERT_TRUE(copy.Read(s));
    EXPECT_EQ(copy.GetLight()->GetPosition().y, 2.0f);
    // The attenuation must match the range that was written: (100 / 50 - 1) / 25 = 0.04.
    EXPECT_FLOAT_EQ(copy.GetLight()->GetAttenuation2(), (100.0f / 50.0f - 1.0f) / 25.0f);
    // truncated and wrong version
    krTestMemoryStream truncated(std::vector<unsigned char>(s.Bytes().begin(), s.Bytes().begin() + 40));
    EXPECT_FALSE(copy.Read(truncated));
    std::vector<unsigned char> wrongBytes = s.Bytes();
    // Changes only the version byte and keeps all 49 bytes, so the refusal cannot come from the
    // length.
    wrongBytes[0] = 2;
    krTestMemoryStream wrong(wrongBytes);
    EXPECT_FALSE(copy.Read(wrong));
    kgLightAmbient ambient(kgColor(1, 2, 3, 4));
    krTestMemoryStream a;
    ASSERT_TRUE(ambient.Write(a));
    EXPECT_EQ(a.Bytes().size(), 8u);
    kgLightAmbient back;
    a.Rewind();
    ASSERT_TRUE(back.Read(a));
    EXPECT_EQ(back.GetColor(), kgColor(1, 2, 3, 4));
}

// ---------------------------------------------------------------- buffers

TEST_F(kgGraphObjectsTest, VertexFormatsLayTheirComponentsOut)
{
    // Offsets follow from adding up the parts. 0x10131 has position 12, normal 12 and diffuse 4
    // bytes, so the texture coordinates start at 28 and end at 36, the stride. A missing part
    // still gets the offset reached so far: 0x27 has no texture coordinates and its texture offset
    // equals the stride, 24.
    const struct {
        std::uint32_t format;
        std::uint32_t stride, diffuse, texture0, fvf, blend;
    } cases[] = {
        {0x10121, 24, 12, 16, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, 0},
        {0x10131, 36, 24, 28, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1, 0},
        {0x10120, 28, 16, 20, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 0},
        {0x27, 24, 20, 24, D3DFVF_XYZB2 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_DIFFUSE, 2},
        {0x50201, 28, 12, 12, D3DFVF_XYZ | D3DFVF_TEX2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        kgVB vb;
        vb.m_Format = c.format;
        vb.Init();
        EXPECT_EQ(vb.m_Stride, c.stride);
        EXPECT_EQ(vb.m_OffsetDiffuse, c.diffuse);
        EXPECT_EQ(vb.m_OffsetTexture[0], c.texture0);
        EXPECT_EQ(vb.m_FVF, c.fvf);
        EXPECT_EQ(vb.m_BlendCount, c.blend);
    }
    // Vertices that do not complete a primitive are dropped: 7 make 2 whole triangles in a list
    // and leave one over, while a strip gives a triangle for each vertex after the second.
    EXPECT_EQ(kgPrimitiveCount(kgPT_TRIANGLELIST, 7), 2u);
    EXPECT_EQ(kgPrimitiveCount(kgPT_TRIANGLESTRIP, 7), 5u);
    EXPECT_EQ(kgPrimitiveCount(kgPT_LINELIST, 7), 3u);
    EXPECT_EQ(kgPrimitiveCount(kgPT_LINESTRIP, 7), 6u);
    EXPECT_EQ(kgPrimitiveCount(kgPT_POINTLIST, 7), 7u);
    krTestReportCapture capture({krERR_FAILED});
    EXPECT_EQ(kgPrimitiveCount(9, 7), 0u);
    EXPECT_EQ(capture.Reports().at(0).text, "Unknown ePrimitiveType");

    // a created buffer is locked and zero-filled; Lock (10, 0) writes vertex 10
    kgVertex vb;
    ASSERT_TRUE(vb.Create(100, 0, 0x21, kgPT_POINTLIST));
    ASSERT_NE(vb.GetData(), nullptr);
    const auto* bytes = static_cast<const std::uint8_t*>(vb.GetData());
    // 100 vertices of 16 bytes, 12 for the position and 4 for the colour. Since unwritten vertices
    // are zero, the bounding box further down has a predictable content.
    EXPECT_TRUE(std::all_of(bytes, bytes + 1600, [](std::uint8_t b) { return b == 0; }));
    vb.Unlock();
    ASSERT_TRUE(vb.Lock(10, 0));
    // Vertex numbers count from the start of the locked part, so 0 means vertex 10 here. The full
    // lock below finds it at byte 10 * 16.
    vb.SetPosition(0, 7.0f, 8.0f, 9.0f);
    vb.Unlock();
    EXPECT_FALSE(vb.Lock(100, 1)); // outside the buffer
    ASSERT_TRUE(vb.LockAll());
    float x;
    std::memcpy(&x, static_cast<std::uint8_t*>(vb.GetData()) + 10 * 16, 4);
    EXPECT_EQ(x, 7.0f);
    kmVector3 lo, hi;
    vb.GetBoundingBox(&lo, &hi);
    EXPECT_EQ(hi.z, 9.0f);
    vb.Unlock();
    // index calls on a plain buffer
    capture.Clear();
    // Index access is refused by a buffer that has none, with -1 and a report, so a caller can
    // tell it from a real index.
    EXPECT_EQ(vb.GetVB()->GetIndex(0), -1);
    EXPECT_EQ(capture.Reports().at(0).text, "Invalid Call for VB (only for VIB)");
}

TEST_F(kgGraphObjectsTest, RayTestsFollowThePrimitiveType)
{
    // a fan of 5 vertices: triangles (0,1,2), (0,2,3), (0,3,4)
    kgVertex fan;
    ASSERT_TRUE(fan.Create(5, 0, 0x1, kgPT_TRIANGLEFAN));
    // Of the three fan triangles only (0, 3, 4) contains the point (-0.5, 0.9). Reading the same
    // vertices as a list or a strip would miss it, so the hit shows that the fan was followed to
    // its end.
    const float pts[5][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}};
    for (std::uint32_t i = 0; i < 5; ++i)
        fan.SetPosition(i, pts[i][0], pts[i][1], pts[i][2]);
    fan.Unlock();
    // The six floats are the origin and then the direction: the ray starts in front of the plane z
    // = 0 and runs along +z.
    const float ray[6] = {-0.5f, 0.9f, -5.0f, 0.0f, 0.0f, 1.0f};
    kmVector3 hit, normal;
    ASSERT_TRUE(fan.IntersectRay(&hit, &normal, ray));
    EXPECT_NEAR(hit.x, -0.5f, 1e-5f);
    EXPECT_NEAR(hit.z, 0.0f, 1e-5f);
    EXPECT_NE(normal.z, 0.0f);
    // The test locks the buffer for itself and must release it again; a buffer left locked could
    // not be drawn.
    EXPECT_FALSE(fan.GetVB()->IsLocked());
    // a line list never answers, and is left unlocked
    kgVertex lines;
    ASSERT_TRUE(lines.Create(4, 0, 0x1, kgPT_LINELIST));
    lines.Unlock();
    EXPECT_FALSE(lines.IntersectRay(&hit, &normal, ray));
    EXPECT_FALSE(lines.GetVB()->IsLocked());
    // an indexed strip takes its vertices from the indices
    kgVertexIndexed strip;
    ASSERT_TRUE(strip.Create(4, 4, 0, 0x1, kgINDEX16, kgPT_TRIANGLESTRIP));
    const std::uint32_t order[4] = {1, 2, 0, 3};
    for (std::uint32_t i = 0; i < 4; ++i) {
        strip.SetPosition(i, pts[i][0], pts[i][1], pts[i][2]);
        strip.SetIndex(i, order[i]);
    }
    std::uint32_t lo = 0, span = 0;
    // Looks at two indices from position 1 on, which are 2 and 0. The lowest is 0 and the span
    // counts both ends, so 2 - 0 + 1 = 3 vertices.
    strip.GetIndexRange(&lo, &span, 1, 2);
    EXPECT_EQ(lo, 0u);
    EXPECT_EQ(span, 3u);
    strip.Unlock();
    const float inside[6] = {0.9f, 0.5f, -5.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_TRUE(strip.IntersectRay(&hit, &normal, inside));
}

TEST_F(kgGraphObjectsTest, DynamicBufferLocksDiscardThenAppendOverTwoFrames)
{
    kgEngineState set;
    ApplyLines(set, {"kgStateLight No", "kgStateZBuffer No", "kgStateTexture No", "kgStateCullMode Both",
                     "kgStateFog No", "kgStateAlphaBlend No", "kgStateAlphaTest No"});
    kgVertex vb;
    ASSERT_TRUE(vb.Create(8, 0x208, 0x20, kgPT_TRIANGLESTRIP));
    EXPECT_TRUE(vb.GetVB()->IsDynamic());
    // Create hands the buffer over locked, and the loop below begins with a lock of its own.
    vb.Unlock();
    kgVertexCtrl* buffers = m_pEngine->GetVertexCtrl();
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        const DWORD color = frame == 0 ? 0xFFFF0000 : 0xFF00FF00;
        // Marks the dynamic buffers at the start of a frame, so that the first lock of each
        // discards the old contents. That lock clears the mark again, and later locks in the frame
        // append.
        buffers->ResetDiscard();
        Clear(0xFF000000);
        EXPECT_TRUE(vb.GetVB()->m_bDiscard);
        ASSERT_TRUE(vb.Lock(0, 4)); // discards
        EXPECT_FALSE(vb.GetVB()->m_bDiscard);
        const float xs[4] = {0, 32, 0, 32}, ys[4] = {0, 0, 32, 32};
        for (std::uint32_t i = 0; i < 4; ++i) {
            vb.SetPositionRHW(i, xs[i] - 0.5f, ys[i] - 0.5f, 0.5f, 1.0f);
            vb.SetDiffuse(i, color);
        }
        vb.Unlock();
        vb.DrawPrimitive(0, 2);
        ASSERT_TRUE(vb.Lock(4, 4)); // appends without overwriting
        for (std::uint32_t i = 0; i < 4; ++i) {
            // Adding 31.5 is 32 for the lower right quarter less the usual half pixel, so this
            // quad covers the pixels 32 to 63.
            vb.SetPositionRHW(i, xs[i] + 31.5f, ys[i] + 31.5f, 0.5f, 1.0f);
            // Full blue is added to the frame's colour, giving magenta and then cyan. Had the
            // second lock discarded or overwritten the first quad, the two samples could not both
            // be right.
            vb.SetDiffuse(i, color | 0xFF);
        }
        vb.Unlock();
        vb.DrawPrimitive(4, 2);
        EXPECT_EQ(Pixel(10, 10), color & 0xFFFFFF);
        EXPECT_EQ(Pixel(50, 50), (color | 0xFF) & 0xFFFFFF);
        EXPECT_EQ(Pixel(50, 10), 0u);
        // The pixels are read before this, as the back buffer's contents after Present are not to
        // be relied on.
        m_pDevice->Present(nullptr, nullptr, nullptr, nullptr);
    }
}

// ---------------------------------------------------------------- textures

TEST_F(kgGraphObjectsTest, TexturesAreSharedByNamePowerOfTwoAndMipChained)
{
    krTestReportCapture capture({krERR_WARNING, krERR_FAILED});
    kgTextureID a, b, c;
    a.SetImage("data/texture/noimage.tga", 0, 0);
    // Names are compared without regard to case, so both ids refer to one texture, whose reference
    // count is 2.
    b.SetImage("DATA/TEXTURE/NOIMAGE.TGA", 0, 0);
    EXPECT_EQ(a.GetID(), b.GetID());
    EXPECT_EQ(m_pEngine->GetTextureCtrl()->Get(a.GetID())->m_RefCount, 2);
    // The flag takes part in the comparison: the same file with another flag is a texture of its
    // own.
    c.SetImage("data/texture/noimage.tga", 1, 0);
    EXPECT_NE(c.GetID(), a.GetID());
    std::uint32_t w = 0, h = 0;
    a.GetTextureSize(w, h);
    EXPECT_EQ(w, 64u);
    // A full chain from 64 down to 1 has the levels 64, 32, 16, 8, 4, 2 and 1, which makes 7.
    EXPECT_EQ(a.GetTexture()->m_pTexture->GetLevelCount(), 7u);
    EXPECT_FALSE(a.HasAlpha());

    // a missing file warns once and shares the fall-back picture
    kgTextureID m1, m2;
    m1.SetImage("no/such/picture.tga", 0, 1);
    m2.SetImage("no/such/picture.tga", 0, 1);
    EXPECT_EQ(m1.GetID(), m2.GetID());
    // The second request finds the entry already made under that name and does not try the file
    // again, so there is just one warning.
    ASSERT_EQ(capture.Count(krERR_WARNING), 1u);
    EXPECT_EQ(capture.Reports()[0].text, "Unable to read: no/such/picture.tga");
    kgTextureID bad;
    EXPECT_EQ(bad.SetImage("x.tga", 2, 0), -1);
    EXPECT_EQ(capture.Reports().back().text, "Invalid Flags in kgTextureID:SetImage()");

    // 300 x 200 becomes 256 x 128; 0 x 0 becomes 1 x 1
    kgTextureID dyn;
    // Sizes are rounded down to a power of two, while the size asked for is kept apart and
    // returned by GetImageSize.
    dyn.CreateDynamic(300, 200, kgCOLOR_A8R8G8B8, 1);
    dyn.GetTextureSize(w, h);
    EXPECT_EQ(w, 256u);
    EXPECT_EQ(h, 128u);
    dyn.GetImageSize(w, h);
    EXPECT_EQ(w, 300u);
    EXPECT_EQ(h, 200u);
    kgTextureID tiny;
    tiny.CreateDynamic(0, 0, kgCOLOR_A8R8G8B8, 1);
    tiny.GetTextureSize(w, h);
    EXPECT_EQ(w, 1u);

    // a full chain of 256 x 64 from an image, each level averaged from the
    // one before
    kgImageClass image;
    ASSERT_TRUE(image.Create(256, 64, kgCOLOR_X8R8G8B8));
    for (std::uint32_t i = 0; i < 256 * 64; ++i) {
        // The width is even, so odd and even pixels form black and white columns and each 2 x 2
        // block holds two of both.
        const std::uint32_t v = (i % 2) ? 0x00FFFFFFu : 0u;
        std::memcpy(image.GetPixels() + 4 * i, &v, 4);
    }
    // Made directly and not through the texture control, so nothing else owns it and the test
    // deletes it itself at the end.
    kgTextureDx8* chain = krNEW(krMEM_SLOT_GRAPH, kgTextureDx8);
    chain->CreateEmpty(256, 64, kgCOLOR_X8R8G8B8, 0);
    chain->FillLevels(image);
    // Each side is halved but stays at least 1, so the height reaches 1 at level 6 while the width
    // goes on for two more levels.
    const std::uint32_t sizes[][2] = {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}};
    ASSERT_EQ(chain->m_pTexture->GetLevelCount(), 9u);
    for (std::uint32_t level = 0; level < 9; ++level) {
        D3DSURFACE_DESC desc;
        chain->m_pTexture->GetLevelDesc(level, &desc);
        EXPECT_EQ(desc.Width, sizes[level][0]);
        EXPECT_EQ(desc.Height, sizes[level][1]);
    }
    kgImageClass view;
    ASSERT_TRUE(chain->Lock(1, view));
    // The average of 0 and 255 is 127.5 and is cut down to 0x7F.
    EXPECT_EQ(view.GetRow(0)[0], 0x7F); // black and white averaged
    EXPECT_FALSE(chain->Lock(1, view)); // one level at a time
    chain->Unlock();
    // The levels run from 0 to 8, so 9 is the first that does not exist.
    EXPECT_FALSE(chain->Lock(9, view)); // level count
    krDELETE(chain);
}

TEST_F(kgGraphObjectsTest, TextureLockHonoursThePaddedRowPitch)
{
    // 2 x 2 L8: rows of 2 bytes; the device pads its rows to a wider pitch
    D3DLOCKED_RECT lr;
    kgTextureID narrow;
    narrow.CreateDynamic(2, 2, kgCOLOR_L8, 1);
    ASSERT_EQ(narrow.GetColorType(), kgCOLOR_L8);
    kgImageClass view;
    ASSERT_TRUE(narrow.Lock(0, view));
    EXPECT_EQ(view.GetRowBytes(), 2u);
    // Four different values, so that swapped or misplaced rows and columns show.
    view.GetRow(0)[0] = 0x10;
    view.GetRow(0)[1] = 0x20;
    view.GetRow(1)[0] = 0x30;
    view.GetRow(1)[1] = 0x40;
    narrow.Unlock();
    // Locks the device texture directly, past the engine's view, to see the bytes as the device
    // stores them.
    ASSERT_EQ(narrow.GetTexture()->m_pTexture->LockRect(0, &lr, nullptr, 0), D3D_OK);
    const auto* bits = static_cast<const std::uint8_t*>(lr.pBits);
    EXPECT_EQ(bits[0], 0x10);
    EXPECT_EQ(bits[1], 0x20);
    // If the pitch were just 2, code that ignores it would pass as well; this makes sure that the
    // two checks after it mean something.
    EXPECT_GT(lr.Pitch, 2);
    EXPECT_EQ(bits[lr.Pitch], 0x30); // the second row starts one pitch on
    EXPECT_EQ(bits[lr.Pitch + 1], 0x40);
    narrow.GetTexture()->m_pTexture->UnlockRect(0);
}

TEST_F(kgGraphObjectsTest, RenderTextureIsDrawnIntoReadBackAndSurvivesADeviceReset)
{
    kgRenderTextureID rt;
    rt.Create(64, 64, kgCOLOR_A8R8G8B8, 2);
    ASSERT_NE(rt.GetTexture()->m_pTexture, nullptr);
    const std::int32_t id = rt.GetID();
    kgEngineState flat, sampled;
    // The quad covers the top left 32 x 32 pixels of the 64 x 64 target, so (8, 8) shows the quad
    // and (48, 48) the clear colour.
    auto drawInto = [&](DWORD clear, DWORD quadColor) { DrawIntoRenderTexture(rt, flat, clear, 32, quadColor); };
    auto readBack = [&](int x, int y) { return RenderTexturePixel(rt, sampled, x, y); };
    drawInto(0xFF00FF00, 0xFFFF0000);
    EXPECT_EQ(readBack(8, 8), 0xFF0000u);
    EXPECT_EQ(readBack(48, 48), 0x00FF00u);

    // a device reset: render textures go and come back with their ids
    m_pEngine->InvalidateDeviceObjects();
    EXPECT_EQ(rt.GetTexture()->m_pTexture, nullptr);
    // A copy, because Reset takes a pointer it may write through. Reset in Direct3D 8 fails while
    // render targets still exist, which is why they are released before it and made again only
    // after it.
    D3DPRESENT_PARAMETERS pp = m_pEngine->GetPresentParams();
    ASSERT_EQ(m_pDevice->Reset(&pp), D3D_OK);
    m_pEngine->RestoreDeviceObjects();
    // The id is what holders keep, so it has to stay the same while the device texture behind it
    // is replaced.
    EXPECT_EQ(rt.GetID(), id);
    ASSERT_NE(rt.GetTexture()->m_pTexture, nullptr);
    std::uint32_t w = 0, h = 0;
    rt.GetTextureSize(w, h);
    EXPECT_EQ(w, 64u);
    EXPECT_EQ(static_cast<kgRenderTextureDx8*>(rt.GetTexture())->m_DepthType, 2);
    // Other colours than before the reset, so that leftover contents could not pass for a new
    // drawing.
    drawInto(0xFF0000FF, 0xFFFFFF00);
    EXPECT_EQ(readBack(8, 8), 0xFFFF00u);
    EXPECT_EQ(readBack(48, 48), 0x0000FFu);

    // render operations on a plain texture only report
    krTestReportCapture capture({krERR_FAILED});
    kgTextureID plain;
    plain.CreateDynamic(4, 4, kgCOLOR_A8R8G8B8, 1);
    plain.GetTexture()->BeginRender(nullptr);
    EXPECT_EQ(capture.Reports().at(0).text, "Invalid call for a texture, choose a render texture !");
}

// A hook as a reduced texture quality installs: half size and, for 16-bit
// textures, four bits of alpha (a colour type no render target takes).
struct HalvingHook {
    // Static because the hook is a plain function without an object; a test that counts calls must
    // set the counter back first.
    static inline int s_Calls = 0;
    static inline std::string s_Name;
    static bool Hook(const char* name, int requested, int* chosen, std::int32_t* width, std::int32_t* height,
                     std::intptr_t)
    {
        ++s_Calls;
        // A null name is stored as an empty string, since building a std::string from null is
        // undefined.
        s_Name = name ? name : "";
        if (requested == kgCOLOR_A8R8G8B8)
            *chosen = kgCOLOR_A4R4G4B4;
        *width /= 2;
        *height /= 2;
        // The changes made through the pointers take effect although the result is false: the test
        // below gets 32 where 64 was asked for.
        return false;
    }
};

TEST_F(kgGraphObjectsTest, RenderTexturesAreShrunkByTheLoadHookOnceAndKeepAColourTheyCanBeDrawnIn)
{
    HalvingHook::s_Calls = 0;
    kgSetTextureLoadHook(&HalvingHook::Hook, 0);
    // Removes the hook when the test is left in any way, including a failed assertion, because it
    // is installed globally and would shrink the textures of later tests.
    struct Unhook {
        ~Unhook() { kgSetTextureLoadHook(nullptr, 0); }
    } unhook;
    kgRenderTextureID rt;
    ASSERT_GE(rt.Create(64, 64, kgCOLOR_A8R8G8B8, 2), 0);
    EXPECT_EQ(HalvingHook::s_Calls, 1);
    // A render texture has no file, so the hook is given this fixed name in its place.
    EXPECT_EQ(HalvingHook::s_Name, "***Render***");
    std::uint32_t w = 0, h = 0;
    rt.GetTextureSize(w, h);
    EXPECT_EQ(w, 32u);
    EXPECT_EQ(h, 32u);
    rt.GetImageSize(w, h);
    EXPECT_EQ(w, 64u) << "the size asked for";
    EXPECT_EQ(rt.GetColorType(), kgCOLOR_A8R8G8B8) << "a target's colour type";

    // Drawn into at the size it got (a quad over its top-left quarter) and
    // stretched over the whole window: the quarter is a quarter.
    kgEngineState flat, sampled;
    // 16 of the target's 32 pixels are shown as 32 of the window's 64, so (24, 24) is red and (40,
    // 40) green. Had the target stayed 64 wide, the quad would end at 16 and (24, 24) would be
    // green.
    auto drawInto = [&] { DrawIntoRenderTexture(rt, flat, 0xFF00FF00u, 16, 0xFFFF0000u); };
    auto shown = [&](int x, int y) { return RenderTexturePixel(rt, sampled, x, y); };
    drawInto();
    EXPECT_EQ(shown(24, 24), 0xFF0000u);
    EXPECT_EQ(shown(40, 40), 0x00FF00u);

    // A device reset brings it back at the size it got, not halved again.
    m_pEngine->InvalidateDeviceObjects();
    D3DPRESENT_PARAMETERS pp = m_pEngine->GetPresentParams();
    ASSERT_EQ(m_pDevice->Reset(&pp), D3D_OK);
    m_pEngine->RestoreDeviceObjects();
    rt.GetTextureSize(w, h);
    EXPECT_EQ(w, 32u);
    // The hook is still installed during the restore, so an unchanged count shows that the texture
    // was made again from its stored size without asking it.
    EXPECT_EQ(HalvingHook::s_Calls, 1);
    drawInto();
    EXPECT_EQ(shown(24, 24), 0xFF0000u);
}

} // namespace
