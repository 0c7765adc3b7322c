/*
 * Turns a state set into Direct3D 8 render-state and texture-stage calls. kgEngineState::Apply
 * hands the set and the optional Censor set to one function per group of states. These work out
 * each effective value from the two sets, translate the engine's code into the Direct3D number and
 * send it to the device. A code that is Free or outside its range often produces no call, so the
 * device keeps what an earlier set left there. Other groups read anything but Yes as off and write
 * that. The texture group also reports how many stages it set up, and Apply keeps that count in
 * the set.
 */
#include "graph/kgEngineStateDx8.h"

#include <cstring>

#include "Port/d3d8/D3D8.h"
#include "core/krErrorRegistry.h"

using namespace port;

namespace {

// Direct3D 8 takes float states through the same 32-bit integer parameter as the others, so the
// bit pattern is passed and not a converted number: 1.0f becomes 0x3F800000, not 1. Copying the
// bytes avoids an illegal pointer cast between the types.
std::uint32_t Bits(float f)
{
    std::uint32_t d;
    std::memcpy(&d, &f, 4);
    return d;
}

// The effective code of an enumerated field.
std::int32_t Code(std::int32_t own, const kgEngineState* censor, std::int32_t kgEngineState::*field)
{
    // The caller passes the set's own value and a pointer to the same field for the Censor; the
    // two must name the same field. The result is still Free when both sets leave the field Free,
    // so callers have to handle that case.
    if (censor && censor->*field != kgSTATE_FREE)
        return censor->*field;
    return own;
}

// Effective marked values: the Censor's when its mark is set, else the set's
// stored value whatever its own mark says.
template <class T>
auto Marked(const kgEngineState& set, const kgEngineState* censor, T kgEngineState::*field)
{
    if (censor && (censor->*field).m_Given)
        return (censor->*field).m_Value;
    return (set.*field).m_Value;
}

// Reads the effective values of one texture stage. It holds a reference and a pointer to the sets
// without owning them, so it must not outlive them; ApplyTexture builds a new one for each pass of
// its loop. m_Stage indexes the m_Stage arrays of both sets, and m_pCensor may be null.
struct StageView {
    const kgEngineState& m_Set;
    const kgEngineState* m_pCensor;
    int m_Stage;

    std::int32_t Code(std::int32_t kgEngineStateStage::*field) const
    {
        // The Censor's stage 0 field decides for both stages whether it overrides, but the value
        // comes from the stage being applied. With stage 0 given and stage 1 Free in the Censor,
        // stage 1 therefore yields Free and the set's own stage 1 code is not consulted.
        if (m_pCensor && m_pCensor->m_Stage[0].*field != kgSTATE_FREE)
            return m_pCensor->m_Stage[m_Stage].*field;
        return m_Set.m_Stage[m_Stage].*field;
    }
    std::int32_t Arg(int i, bool alpha) const
    {
        // Follows the same rule as Code, for each argument slot separately: the Censor's stage 0
        // entry i decides, and entry i of the current stage is returned. The colour and alpha
        // arguments are separate arrays, so overriding one leaves the other with the set.
        const std::int32_t* censor0 =
            m_pCensor ? (alpha ? m_pCensor->m_Stage[0].m_AlphaArg : m_pCensor->m_Stage[0].m_ColorArg) : nullptr;
        if (censor0 && censor0[i] != kgSTATE_FREE)
            return alpha ? m_pCensor->m_Stage[m_Stage].m_AlphaArg[i] : m_pCensor->m_Stage[m_Stage].m_ColorArg[i];
        return alpha ? m_Set.m_Stage[m_Stage].m_AlphaArg[i] : m_Set.m_Stage[m_Stage].m_ColorArg[i];
    }
    // Marked per-stage values: one mark for both stages.
    template <class T>
    T Value(std::int32_t kgEngineState::*given, T kgEngineStateStage::*field) const
    {
        // The mark lies in the set and not in the stage, so a Censor that gives the value for one
        // stage supplies its stored value for the other stage too.
        if (m_pCensor && m_pCensor->*given)
            return m_pCensor->m_Stage[m_Stage].*field;
        return m_Set.m_Stage[m_Stage].*field;
    }
    float Bump(int i) const
    {
        // Each of the six bump entries has its own mark, shared by both stages, so the Censor can
        // replace a single entry and leave the other five to the set.
        if (m_pCensor && m_pCensor->m_BumpEnvGiven[i])
            return m_pCensor->m_Stage[m_Stage].m_BumpEnv[i];
        return m_Set.m_Stage[m_Stage].m_BumpEnv[i];
    }
};

void RS(IDirect3DDevice8* d, D3DRENDERSTATETYPE s, std::uint32_t v) { d->SetRenderState(s, v); }
void TSS(IDirect3DDevice8* d, int stage, D3DTEXTURESTAGESTATETYPE s, std::uint32_t v)
{
    d->SetTextureStageState(DWORD(stage), s, v);
}

// Bool codes: 1 on, 2 off.
void SetOnOff(IDirect3DDevice8* d, D3DRENDERSTATETYPE s, std::int32_t code)
{
    // Any other code, Free included, makes no call and the device keeps its present setting.
    if (code == kgSTATE_YES)
        RS(d, s, 1);
    else if (code == kgSTATE_NO)
        RS(d, s, 0);
}

} // namespace

// Translates through a table because the engine's order differs from Direct3D's: engine code 2 is
// Always, which Direct3D numbers 8. Zero is no valid D3DCMP value, so it serves as the result for
// code 0 and for codes out of range, and callers skip the call when they get it.
std::uint32_t kgEngineStateDx8::CompareToD3D(std::int32_t code)
{
    // Never, Always, Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual
    static const std::uint32_t kMap[] = {0,
                                         D3DCMP_NEVER,
                                         D3DCMP_ALWAYS,
                                         D3DCMP_LESS,
                                         D3DCMP_LESSEQUAL,
                                         D3DCMP_GREATER,
                                         D3DCMP_GREATEREQUAL,
                                         D3DCMP_EQUAL,
                                         D3DCMP_NOTEQUAL};
    return code >= 0 && code <= 8 ? kMap[code] : 0;
}

// Returns 0, which is no valid D3DBLEND value, for code 0 and for codes out of range. The table
// cannot be replaced by a plain cast: engine code 7 is DestColor, while 7 in Direct3D is
// D3DBLEND_DESTALPHA.
std::uint32_t kgEngineStateDx8::BlendToD3D(std::int32_t code)
{
    // the engine lists DestColor, InvDestColor before DestAlpha, InvDestAlpha
    static const std::uint32_t kMap[] = {0,
                                         D3DBLEND_ZERO,
                                         D3DBLEND_ONE,
                                         D3DBLEND_SRCCOLOR,
                                         D3DBLEND_INVSRCCOLOR,
                                         D3DBLEND_SRCALPHA,
                                         D3DBLEND_INVSRCALPHA,
                                         D3DBLEND_DESTCOLOR,
                                         D3DBLEND_INVDESTCOLOR,
                                         D3DBLEND_DESTALPHA,
                                         D3DBLEND_INVDESTALPHA,
                                         D3DBLEND_SRCALPHASAT,
                                         D3DBLEND_BOTHSRCALPHA,
                                         D3DBLEND_BOTHINVSRCALPHA};
    return code >= 0 && code <= 13 ? kMap[code] : 0;
}

// Unlike the two translations above, 0 is a real result here, since D3DTA_DIFFUSE is 0. Callers
// therefore cannot test the result for "no value" and must check the code for Free before they
// call.
std::uint32_t kgEngineStateDx8::ArgumentToD3D(std::int32_t code)
{
    static const std::uint32_t kMap[] = {
        0, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTA_TFACTOR, D3DTA_SPECULAR, D3DTA_TEMP};
    return code >= 0 && code <= 6 ? kMap[code] : 0;
}

void kgEngineStateDx8::ApplyRaster(IDirect3DDevice8* d, const kgEngineState& set, const kgEngineState* censor)
{
    // The fill codes 1 to 3 have the same numbers as point, wireframe and solid in D3DFILLMODE, so
    // they are passed on unchanged. The shade codes below match D3DSHADEMODE in the same way.
    const std::int32_t fill = Code(set.m_FillMode, censor, &kgEngineState::m_FillMode);
    if (fill >= 1 && fill <= 3)
        RS(d, D3DRS_FILLMODE, std::uint32_t(fill));
    // CW and CCW name the winding that is discarded. Both means that both faces are drawn, so it
    // maps to no culling.
    const std::int32_t cull = Code(set.m_CullMode, censor, &kgEngineState::m_CullMode);
    if (cull == kgSTATE_CULL_CW)
        RS(d, D3DRS_CULLMODE, D3DCULL_CW);
    else if (cull == kgSTATE_CULL_CCW)
        RS(d, D3DRS_CULLMODE, D3DCULL_CCW);
    else if (cull == kgSTATE_CULL_BOTH)
        RS(d, D3DRS_CULLMODE, D3DCULL_NONE);
    const std::int32_t shade = Code(set.m_ShadeMode, censor, &kgEngineState::m_ShadeMode);
    if (shade >= 1 && shade <= 3)
        RS(d, D3DRS_SHADEMODE, std::uint32_t(shade));
    SetOnOff(d, D3DRS_CLIPPING, Code(set.m_Clipping, censor, &kgEngineState::m_Clipping));
    SetOnOff(d, D3DRS_DITHERENABLE, Code(set.m_Dither, censor, &kgEngineState::m_Dither));
    // the line pattern has one mark for its two values
    const kgEngineState& line = censor && censor->m_LinePatternGiven ? *censor : set;
    // Direct3D packs the repeat factor into the low 16 bits and the pattern into the high 16, so
    // pattern 0xF0F0 with repeat 2 gives 0xF0F00002. The mask keeps a large or negative repeat out
    // of the pattern bits. There is no Free case, so this state is written on each call.
    RS(d, D3DRS_LINEPATTERN, (std::uint32_t(line.m_LinePattern) << 16) | (std::uint32_t(line.m_LineRepeat) & 0xFFFF));
}

// Sets the depth test, depth writes, compare function and bias. The test has a third form, the W
// buffer, so it cannot go through SetOnOff.
void kgEngineStateDx8::ApplyDepth(IDirect3DDevice8* d, const kgEngineState& set, const kgEngineState* censor)
{
    const std::int32_t z = Code(set.m_ZBuffer, censor, &kgEngineState::m_ZBuffer);
    if (z == kgSTATE_YES)
        RS(d, D3DRS_ZENABLE, D3DZB_TRUE);
    else if (z == kgSTATE_NO)
        RS(d, D3DRS_ZENABLE, D3DZB_FALSE);
    else if (z == kgSTATE_USEW)
        RS(d, D3DRS_ZENABLE, D3DZB_USEW);
    const std::int32_t write = Code(set.m_ZWrite, censor, &kgEngineState::m_ZWrite);
    SetOnOff(d, D3DRS_ZWRITEENABLE, write);
    // The compare function and the bias are sent only when the test is on in either form or writes
    // are on. With both off or Free, the device keeps its former function and bias.
    if (!(z == kgSTATE_YES || z == kgSTATE_USEW || write == kgSTATE_YES))
        return;
    const std::uint32_t func = CompareToD3D(Code(set.m_ZFunc, censor, &kgEngineState::m_ZFunc));
    if (func)
        RS(d, D3DRS_ZFUNC, func);
    RS(d, D3DRS_ZBIAS, std::uint32_t(Marked(set, censor, &kgEngineState::m_ZBias)));
}

void kgEngineStateDx8::ApplyStencil(IDirect3DDevice8* d, const kgEngineState& set, const kgEngineState* censor)
{
    // Stencil has three outcomes: Free leaves the whole stencil state of the device alone, Yes
    // sets it up, and any other code only switches it off.
    const std::int32_t stencil = Code(set.m_Stencil, censor, &kgEngineState::m_Stencil);
    if (stencil == kgSTATE_FREE)
        return;
    if (stencil != kgSTATE_YES) {
        RS(d, D3DRS_STENCILENABLE, 0);
        return;
    }
    RS(d, D3DRS_STENCILENABLE, 1);
    const std::int32_t fail = Code(set.m_StencilFail, censor, &kgEngineState::m_StencilFail);
    const std::int32_t zfail = Code(set.m_StencilZFail, censor, &kgEngineState::m_StencilZFail);
    const std::int32_t pass = Code(set.m_StencilPass, censor, &kgEngineState::m_StencilPass);
    // The stencil operation codes 1 to 8 equal the D3DSTENCILOP numbers and need no table, whereas
    // the compare function below does.
    if (fail >= 1 && fail <= 8)
        RS(d, D3DRS_STENCILFAIL, std::uint32_t(fail));
    if (zfail >= 1 && zfail <= 8)
        RS(d, D3DRS_STENCILZFAIL, std::uint32_t(zfail));
    if (pass >= 1 && pass <= 8)
        RS(d, D3DRS_STENCILPASS, std::uint32_t(pass));
    const std::uint32_t func = CompareToD3D(Code(set.m_StencilFunc, censor, &kgEngineState::m_StencilFunc));
    if (func)
        RS(d, D3DRS_STENCILFUNC, func);
    RS(d, D3DRS_STENCILREF, std::uint32_t(Marked(set, censor, &kgEngineState::m_StencilRef)));
    RS(d, D3DRS_STENCILMASK, Marked(set, censor, &kgEngineState::m_StencilMask));
    RS(d, D3DRS_STENCILWRITEMASK, Marked(set, censor, &kgEngineState::m_StencilWriteMask));
}

// Sets up at most two texture stages and returns how many are in use: 0, 1 or 2.
int kgEngineStateDx8::ApplyTexture(IDirect3DDevice8* d, const kgEngineState& set, const kgEngineState* censor)
{
    const std::int32_t texturing = Code(set.m_Texture, censor, &kgEngineState::m_Texture);
    if (texturing == kgSTATE_NO) {
        // Direct3D stops at the first stage whose colour operation is disabled, so disabling stage
        // 0 turns off all texturing and the later stages need no calls. A Free texturing code does
        // not end up here; it goes on like Yes.
        TSS(d, 0, D3DTSS_COLOROP, D3DTOP_DISABLE);
        return 0;
    }
    // The texture factor is a single device-wide value that both stages share, so it is set once
    // before the loop.
    RS(d, D3DRS_TEXTUREFACTOR, Marked(set, censor, &kgEngineState::m_TextureFactor));
    for (int s = 0; s < 2; ++s) {
        const StageView st{set, censor, s};
        const std::int32_t colorOp = st.Code(&kgEngineStateStage::m_ColorOp);
        // A disabled colour operation ends the chain, and the stage's index is also the number of
        // stages before it: disabled at stage 1 returns 1. The remaining fields of that stage are
        // not sent.
        if (colorOp == 1) {
            TSS(d, s, D3DTSS_COLOROP, D3DTOP_DISABLE);
            return s;
        }
        // Codes 2 to 26 equal the D3DTEXTUREOP numbers. A Free code leaves the operation as it is,
        // but the rest of the stage is still written.
        if (colorOp >= 2 && colorOp <= 26)
            TSS(d, s, D3DTSS_COLOROP, std::uint32_t(colorOp));
        // Slot 2 of the argument arrays goes to ARG0, the extra operand that Direct3D uses for
        // operations with three inputs such as multiply-add and lerp.
        static const D3DTEXTURESTAGESTATETYPE kColorArgs[] = {D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_COLORARG0};
        static const D3DTEXTURESTAGESTATETYPE kAlphaArgs[] = {D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2, D3DTSS_ALPHAARG0};
        for (int i = 0; i < 3; ++i) {
            const std::int32_t arg = st.Arg(i, false);
            if (arg != kgSTATE_FREE)
                TSS(d, s, kColorArgs[i], ArgumentToD3D(arg));
        }
        // Codes 18 to 23 are left out because those operations, the modulate-and-add mixes and the
        // bump maps, apply to colour only. A disabled alpha operation on an enabled stage is
        // reported and makes no call, and the stage is then completed as usual.
        const std::int32_t alphaOp = st.Code(&kgEngineStateStage::m_AlphaOp);
        if (alphaOp == 1)
            krREPORT(krERR_FAILED, "Stage %d: kgStateTextureAlphaOp disabled while kgStateTextureOp enabled\n", s);
        else if ((alphaOp >= 2 && alphaOp <= 17) || (alphaOp >= 24 && alphaOp <= 26))
            TSS(d, s, D3DTSS_ALPHAOP, std::uint32_t(alphaOp));
        for (int i = 0; i < 3; ++i) {
            const std::int32_t arg = st.Arg(i, true);
            if (arg != kgSTATE_FREE)
                TSS(d, s, kAlphaArgs[i], ArgumentToD3D(arg));
        }
        const std::int32_t result = st.Code(&kgEngineStateStage::m_ResultArg);
        if (result == 1)
            TSS(d, s, D3DTSS_RESULTARG, D3DTA_CURRENT);
        else if (result == 2)
            TSS(d, s, D3DTSS_RESULTARG, D3DTA_TEMP);
        TSS(d, s, D3DTSS_TEXCOORDINDEX,
            std::uint32_t(st.Value(&kgEngineState::m_CoordIndexGiven, &kgEngineStateStage::m_CoordIndex)));
        const std::int32_t u = st.Code(&kgEngineStateStage::m_AddressU);
        const std::int32_t v = st.Code(&kgEngineStateStage::m_AddressV);
        const std::int32_t w = st.Code(&kgEngineStateStage::m_AddressW);
        if (u >= 1 && u <= 5)
            TSS(d, s, D3DTSS_ADDRESSU, std::uint32_t(u));
        if (v >= 1 && v <= 5)
            TSS(d, s, D3DTSS_ADDRESSV, std::uint32_t(v));
        if (w >= 1 && w <= 5)
            TSS(d, s, D3DTSS_ADDRESSW, std::uint32_t(w));
        // Turns off coordinate wrapping for the coordinate set with the stage's number. The cast
        // is needed because adding to the enumerator gives an integer; it relies on D3DRS_WRAP0
        // and D3DRS_WRAP1 being consecutive.
        RS(d, D3DRENDERSTATETYPE(D3DRS_WRAP0 + s), 0);
        TSS(d, s, D3DTSS_BORDERCOLOR, st.Value(&kgEngineState::m_BorderColorGiven, &kgEngineStateStage::m_BorderColor));
        const std::int32_t minFilter = st.Code(&kgEngineStateStage::m_MinFilter);
        const std::int32_t magFilter = st.Code(&kgEngineStateStage::m_MagFilter);
        if (minFilter >= 1 && minFilter <= 5)
            TSS(d, s, D3DTSS_MINFILTER, std::uint32_t(minFilter));
        if (magFilter >= 1 && magFilter <= 5)
            TSS(d, s, D3DTSS_MAGFILTER, std::uint32_t(magFilter));
        // Here Free is acted upon: mip-mapping is switched off explicitly, so a filter from an
        // earlier set cannot linger. Bias, highest level and anisotropy are sent only in the other
        // branch.
        if (st.Code(&kgEngineStateStage::m_MipMap) == kgSTATE_FREE) {
            TSS(d, s, D3DTSS_MIPFILTER, D3DTEXF_NONE);
        } else {
            const std::int32_t mipFilter = st.Code(&kgEngineStateStage::m_MipFilter);
            if (mipFilter >= 1 && mipFilter <= 5)
                TSS(d, s, D3DTSS_MIPFILTER, std::uint32_t(mipFilter));
            TSS(d, s, D3DTSS_MIPMAPLODBIAS,
                Bits(st.Value(&kgEngineState::m_LODBiasGiven, &kgEngineStateStage::m_LODBias)));
            TSS(d, s, D3DTSS_MAXMIPLEVEL,
                std::uint32_t(st.Value(&kgEngineState::m_MaxMipLevelGiven, &kgEngineStateStage::m_MaxMipLevel)));
            TSS(d, s, D3DTSS_MAXANISOTROPY,
                std::uint32_t(st.Value(&kgEngineState::m_MaxAnisotropyGiven, &kgEngineStateStage::m_MaxAnisotropy)));
        }
        // Codes 2 to 5 stand for one to four transformed coordinates, and 6 to 9 for the same
        // counts with projection. Code 3 gives a count of 2, and code 7 gives 2 combined with
        // D3DTTFF_PROJECTED.
        const std::int32_t transform = st.Code(&kgEngineStateStage::m_Transform);
        if (transform == 1)
            TSS(d, s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        else if (transform >= 2 && transform <= 5)
            TSS(d, s, D3DTSS_TEXTURETRANSFORMFLAGS, std::uint32_t(transform - 1));
        else if (transform >= 6 && transform <= 9)
            TSS(d, s, D3DTSS_TEXTURETRANSFORMFLAGS, std::uint32_t(transform - 5) | D3DTTFF_PROJECTED);
        // Operations 22 and 23 are the two environment bump maps, the second with luminance. The
        // 2x2 matrix, luminance scale and offset are sent for these alone, in the order in which
        // m_BumpEnv stores them.
        if (colorOp == 22 || colorOp == 23) {
            static const D3DTEXTURESTAGESTATETYPE kBump[] = {D3DTSS_BUMPENVMAT00,  D3DTSS_BUMPENVMAT01,
                                                             D3DTSS_BUMPENVMAT10,  D3DTSS_BUMPENVMAT11,
                                                             D3DTSS_BUMPENVLSCALE, D3DTSS_BUMPENVLOFFSET};
            for (int i = 0; i < 6; ++i)
                TSS(d, s, kBump[i], Bits(st.Bump(i)));
        }
    }
    return 2;
}

void kgEngineStateDx8::ApplyAlphaBlend(IDirect3DDevice8* d, const kgEngineState& set, const kgEngineState* censor)
{
    // No ends the work here, but Free does not: the enable state stays as the device has it while
    // the factors and the operation are still updated.
    const std::int32_t blend = Code(set.m_AlphaBlend, censor, &kgEngineState::m_AlphaBlend);
    if (blend == kgSTATE_YES) {
        RS(d, D3DRS_ALPHABLENDENABLE, 1);
    } else if (blend == kgSTATE_NO) {
        RS(d, D3DRS_ALPHABLENDENABLE, 0);
        return;
    }
    const std::uint32_t src = BlendToD3D(Code(set.m_BlendSrc, censor, &kgEngineState::m_BlendSrc));
    const std::uint32_t dest = BlendToD3D(Code(set.m_BlendDest, censor, &kgEngineState::m_BlendDest));
    if (src)
        RS(d, D3DRS_SRCBLEND, src);
    if (dest)
        RS(d, D3DRS_DESTBLEND, dest);
    const std::int32_t op = Code(set.m_BlendOp, censor, &kgEngineState::m_BlendOp);
    if (op >= 1 && op <= 5)
        RS(d, D3DRS_BLENDOP, std::uint32_t(op));
}

void kgEngineStateDx8::ApplyAlphaTest(IDirect3DDevice8* d, const kgEngineState& set, const kgEngineState* censor)
{
    // Free counts as off here, unlike in the blend group, so a set that says nothing about the
    // alpha test does not inherit it from the set applied before.
    if (Code(set.m_AlphaTest, censor, &kgEngineState::m_AlphaTest) != kgSTATE_YES) {
        RS(d, D3DRS_ALPHATESTENABLE, 0);
        return;
    }
    RS(d, D3DRS_ALPHATESTENABLE, 1);
    const std::uint32_t func = CompareToD3D(Code(set.m_AlphaFunc, censor, &kgEngineState::m_AlphaFunc));
    if (func)
        RS(d, D3DRS_ALPHAFUNC, func);
    RS(d, D3DRS_ALPHAREF, std::uint32_t(Marked(set, censor, &kgEngineState::m_AlphaRef)));
}

void kgEngineStateDx8::ApplyFog(IDirect3DDevice8* d, const kgEngineState& set, const kgEngineState* censor)
{
    // As with the alpha test, anything but Yes switches fog off explicitly.
    if (Code(set.m_Fog, censor, &kgEngineState::m_Fog) != kgSTATE_YES) {
        RS(d, D3DRS_FOGENABLE, 0);
        return;
    }
    RS(d, D3DRS_FOGENABLE, 1);
    RS(d, D3DRS_FOGCOLOR, Marked(set, censor, &kgEngineState::m_FogColor));
    RS(d, D3DRS_FOGSTART, Bits(Marked(set, censor, &kgEngineState::m_FogStart)));
    RS(d, D3DRS_FOGEND, Bits(Marked(set, censor, &kgEngineState::m_FogEnd)));
    // Fog is computed per pixel through the table mode, with vertex fog switched off. The linear
    // formula is the one that uses the start and end distances sent above.
    RS(d, D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    RS(d, D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
}

void kgEngineStateDx8::ApplyLighting(IDirect3DDevice8* d, const kgEngineState& set, const kgEngineState* censor)
{
    // Lighting, vertex colours, normalizing and specular are written as on or off on each call, so
    // Free means off for all four.
    RS(d, D3DRS_LIGHTING, Code(set.m_Lighting, censor, &kgEngineState::m_Lighting) == kgSTATE_YES ? 1 : 0);
    if (Code(set.m_ColorVertex, censor, &kgEngineState::m_ColorVertex) == kgSTATE_YES) {
        RS(d, D3DRS_COLORVERTEX, 1);
        static const D3DRENDERSTATETYPE kSources[] = {D3DRS_DIFFUSEMATERIALSOURCE, D3DRS_SPECULARMATERIALSOURCE,
                                                      D3DRS_AMBIENTMATERIALSOURCE, D3DRS_EMISSIVEMATERIALSOURCE};
        // This list runs parallel to kSources: entry i of one must belong to entry i of the other,
        // so add or reorder entries in both together.
        static std::int32_t kgEngineState::*const kFields[] = {
            &kgEngineState::m_DiffuseSource, &kgEngineState::m_SpecularSource, &kgEngineState::m_AmbientSource,
            &kgEngineState::m_EmissiveSource};
        for (int i = 0; i < 4; ++i) {
            // Codes 1 to 3 are the Direct3D sources material, first and second vertex colour
            // shifted by one: code 2 sends 1, D3DMCS_COLOR1. A Free source makes no call.
            const std::int32_t source = Code(set.*kFields[i], censor, kFields[i]);
            if (source >= 1 && source <= 3)
                RS(d, kSources[i], std::uint32_t(source - 1));
        }
    } else {
        RS(d, D3DRS_COLORVERTEX, 0);
    }
    RS(d, D3DRS_NORMALIZENORMALS,
       Code(set.m_NormalizeNormals, censor, &kgEngineState::m_NormalizeNormals) == kgSTATE_YES ? 1 : 0);
    // The local viewer setting is sent only while specular is on; otherwise the device keeps its
    // old one.
    if (Code(set.m_Specular, censor, &kgEngineState::m_Specular) != kgSTATE_YES) {
        RS(d, D3DRS_SPECULARENABLE, 0);
        return;
    }
    RS(d, D3DRS_SPECULARENABLE, 1);
    SetOnOff(d, D3DRS_LOCALVIEWER, Code(set.m_LocalViewer, censor, &kgEngineState::m_LocalViewer));
}

void kgEngineStateDx8::ApplyPoints(IDirect3DDevice8* d, const kgEngineState& set, const kgEngineState* censor)
{
    // The size and its two limits are sent even when sprites and scaling are off, because they
    // apply to plain points as well.
    RS(d, D3DRS_POINTSIZE, Bits(Marked(set, censor, &kgEngineState::m_PointSize)));
    RS(d, D3DRS_POINTSIZE_MIN, Bits(Marked(set, censor, &kgEngineState::m_PointSizeMin)));
    RS(d, D3DRS_POINTSIZE_MAX, Bits(Marked(set, censor, &kgEngineState::m_PointSizeMax)));
    RS(d, D3DRS_POINTSPRITEENABLE,
       Code(set.m_PointSprite, censor, &kgEngineState::m_PointSprite) == kgSTATE_YES ? 1 : 0);
    if (Code(set.m_PointScale, censor, &kgEngineState::m_PointScale) != kgSTATE_YES) {
        RS(d, D3DRS_POINTSCALEENABLE, 0);
        return;
    }
    RS(d, D3DRS_POINTSCALEENABLE, 1);
    // The three scale factors do not go through Marked: a nonzero Censor value wins whatever its
    // mark says, and a Censor value of 0 leaves the set's own factor in force.
    auto scale = [&](kgStateMarkedFloat kgEngineState::*field) {
        if (censor && (censor->*field).m_Value != 0.0f)
            return (censor->*field).m_Value;
        return (set.*field).m_Value;
    };
    RS(d, D3DRS_POINTSCALE_A, Bits(scale(&kgEngineState::m_PointScaleA)));
    RS(d, D3DRS_POINTSCALE_B, Bits(scale(&kgEngineState::m_PointScaleB)));
    RS(d, D3DRS_POINTSCALE_C, Bits(scale(&kgEngineState::m_PointScaleC)));
}

// ---------------------------------------------------------------- the set's side

void kgEngineState::Apply(IDirect3DDevice8* device, const kgEngineState* censor)
{
    // Without a device nothing is sent and m_StagesInUse keeps its earlier count.
    if (!device)
        return;
    // When the Censor set itself is applied it has nothing to override, so its fields are read
    // directly as the set's own.
    if (censor == this)
        censor = nullptr;
    // The groups write separate device states, so none depends on another having run first. The
    // Censor must be handed to each of them, or its overrides would be missing from that group.
    kgEngineStateDx8::ApplyRaster(device, *this, censor);
    kgEngineStateDx8::ApplyDepth(device, *this, censor);
    // The count reflects the Censor's overrides too, so it describes this call and may change when
    // the same set is applied with another Censor.
    m_StagesInUse = kgEngineStateDx8::ApplyTexture(device, *this, censor);
    kgEngineStateDx8::ApplyStencil(device, *this, censor);
    kgEngineStateDx8::ApplyAlphaBlend(device, *this, censor);
    kgEngineStateDx8::ApplyAlphaTest(device, *this, censor);
    kgEngineStateDx8::ApplyFog(device, *this, censor);
    kgEngineStateDx8::ApplyLighting(device, *this, censor);
    kgEngineStateDx8::ApplyPoints(device, *this, censor);
}
