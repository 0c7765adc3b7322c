// A render-state set: every device state a group of draw calls needs,
// described in the engine's render-state language (keyword lines of state
// files, or single lines built at run time), and the draw list of the calls
// recorded into the set during a frame.
//
// Every enumerated field holds a code of its value class; 0 is always Free,
// which leaves the device as it is. Numbers and colours that can be Free are
// (given mark, value) pairs. The codes are part of the engine's interface:
// the world framework writes lines into sets and some fields directly.
#pragma once
#include <cstdint>

#include "core/krString.h"

namespace port {
struct IDirect3DDevice8;
}

class kgEngineDrawCallCtrl;

// Value-class codes.
enum : std::int32_t {
    kgSTATE_FREE = 0,
    // bool class (the z-buffer class adds kgSTATE_USEW)
    kgSTATE_YES = 1,
    kgSTATE_NO = 2,
    kgSTATE_USEW = 3,
    // compare class
    kgSTATE_CMP_NEVER = 1,
    kgSTATE_CMP_ALWAYS = 2,
    kgSTATE_CMP_LESS = 3,
    kgSTATE_CMP_LESSEQUAL = 4,
    kgSTATE_CMP_GREATER = 5,
    kgSTATE_CMP_GREATEREQUAL = 6,
    kgSTATE_CMP_EQUAL = 7,
    kgSTATE_CMP_NOTEQUAL = 8,
    // cull class
    kgSTATE_CULL_CW = 1,
    kgSTATE_CULL_CCW = 2,
    kgSTATE_CULL_BOTH = 3,
    // texture-argument class
    kgSTATE_ARG_TEXTURE = 1,
    kgSTATE_ARG_DIFFUSE = 2,
    kgSTATE_ARG_CURRENT = 3,
    kgSTATE_ARG_TFACTOR = 4,
    kgSTATE_ARG_SPECULAR = 5,
    kgSTATE_ARG_TEMP = 6,
};

struct kgStateMarkedInt {
    std::int32_t m_Given;
    std::int32_t m_Value;
};
struct kgStateMarkedUInt {
    std::int32_t m_Given;
    std::uint32_t m_Value;
};
struct kgStateMarkedFloat {
    std::int32_t m_Given;
    float m_Value;
};

// Per-stage fields of the texture group.
struct kgEngineStateStage {
    std::int32_t m_ColorOp;
    std::int32_t m_ColorArg[3];
    std::int32_t m_AlphaOp;
    std::int32_t m_AlphaArg[3];
    std::int32_t m_ResultArg;
    std::int32_t m_CoordIndex;
    std::int32_t m_AddressU;
    std::int32_t m_AddressV;
    std::int32_t m_AddressW;
    std::uint32_t m_BorderColor;
    std::int32_t m_Transform;
    std::int32_t m_MinFilter;
    std::int32_t m_MagFilter;
    std::int32_t m_MipMap;
    std::int32_t m_MipFilter;
    float m_LODBias;
    std::int32_t m_MaxMipLevel;
    std::int32_t m_MaxAnisotropy;
    // matrix 00, 01, 10, 11, luminance scale, luminance offset
    float m_BumpEnv[6];
};

class kgEngineState {
public:
    kgEngineState();
    ~kgEngineState();
    kgEngineState(const kgEngineState&) = delete;
    kgEngineState& operator=(const kgEngineState&) = delete;

    // Every field back to its default.
    void Reset();
    // One statement: true when a group took the keyword (also with a usage
    // message) and for an include; false for an empty list and an unknown
    // keyword.
    bool ReadLine(const krStringList& words);
    bool ReadTextLine(const krString& line);
    bool ReadTextLine(const char* line);
    // Reads a state file into the set; the set's name becomes the file's base
    // name, its id -1 and its reference count 1. A missing file is reported
    // and leaves the defaults.
    void LoadFile(const char* path);

    // ---- bookkeeping of the state-set table ----
    void AddDrawCall(std::int32_t index);
    // Applies the set and replays its recorded draw calls; the list is kept.
    // The calls of a set whose order cannot change the picture (opaque,
    // depth-tested with a less or greater comparison, depth-writing, and
    // drawing 3-D geometry only) are replayed sorted by texture and buffer,
    // which spares the device rebinding them.
    void Flush();
    // True when the set, with the censor's states over its own, draws
    // without blending, with depth test and depth writes on and a depth
    // comparison that keeps the nearer surface (less or greater, strict or
    // not).
    bool IsOrderFree(const kgEngineState* censor) const;
    // True when a call of the draw list draws screen-space (pre-transformed)
    // vertices, which stand at the depth their caller gives them.
    bool DrawsOnScreen(kgEngineDrawCallCtrl& calls) const;
    // Sorts the draw list by the calls' textures, material and buffers,
    // recording order among equals.
    void SortByTextureAndGeometry(kgEngineDrawCallCtrl& calls);
    // Applies the nine groups to the engine's device with the engine's Censor
    // set, and keeps the number of texture stages in use.
    void Apply();
    // The same on a given device and Censor set (null: no override).
    void Apply(port::IDirect3DDevice8* device, const kgEngineState* censor);

    int GetDrawCount() const { return m_DrawCount; }
    int GetDrawCapacity() const { return m_DrawCapacity; }
    const std::int32_t* GetDrawList() const { return m_pDrawList; }
    void ClearDrawList() { m_DrawCount = 0; }

    // Deepest chain of state files read from one another.
    static constexpr int kMaxIncludeDepth = 16;

    // ---- the set's own fields ----
    krString m_Name;
    std::int32_t* m_pDrawList = nullptr;
    std::int32_t m_DrawCount = 0;
    std::int32_t m_DrawCapacity = 0;
    std::int32_t m_StagesInUse = 0;
    std::int32_t m_ID = -1;
    std::int32_t m_RefCount = 0;

    // ---- raster ----
    std::int32_t m_FillMode;
    std::int32_t m_CullMode;
    std::int32_t m_ShadeMode;
    std::int32_t m_Clipping;
    std::int32_t m_Dither;
    std::int32_t m_LinePatternGiven;
    std::int32_t m_LineRepeat;
    std::int32_t m_LinePattern;
    // ---- depth ----
    std::int32_t m_ZBuffer;
    std::int32_t m_ZWrite;
    std::int32_t m_ZFunc;
    kgStateMarkedInt m_ZBias;
    // ---- stencil ----
    std::int32_t m_Stencil;
    std::int32_t m_StencilFail;
    std::int32_t m_StencilZFail;
    std::int32_t m_StencilPass;
    std::int32_t m_StencilFunc;
    kgStateMarkedInt m_StencilRef;
    kgStateMarkedUInt m_StencilMask;
    kgStateMarkedUInt m_StencilWriteMask;
    // ---- texture ----
    std::int32_t m_Texture;
    kgStateMarkedUInt m_TextureFactor;
    kgEngineStateStage m_Stage[2];
    std::int32_t m_CoordIndexGiven;
    std::int32_t m_BorderColorGiven;
    std::int32_t m_LODBiasGiven;
    std::int32_t m_MaxMipLevelGiven;
    std::int32_t m_MaxAnisotropyGiven;
    std::int32_t m_BumpEnvGiven[6];
    // ---- alpha blend ----
    std::int32_t m_AlphaBlend;
    std::int32_t m_BlendSrc;
    std::int32_t m_BlendDest;
    std::int32_t m_BlendOp;
    // ---- alpha test ----
    std::int32_t m_AlphaTest;
    std::int32_t m_AlphaFunc;
    kgStateMarkedInt m_AlphaRef;
    // ---- fog ----
    std::int32_t m_Fog;
    kgStateMarkedUInt m_FogColor;
    kgStateMarkedFloat m_FogStart;
    kgStateMarkedFloat m_FogEnd;
    // ---- lighting ----
    std::int32_t m_Lighting;
    std::int32_t m_ColorVertex;
    std::int32_t m_NormalizeNormals;
    std::int32_t m_Specular;
    std::int32_t m_LocalViewer;
    std::int32_t m_DiffuseSource;
    std::int32_t m_SpecularSource;
    std::int32_t m_AmbientSource;
    std::int32_t m_EmissiveSource;
    // ---- points ----
    kgStateMarkedFloat m_PointSize;
    kgStateMarkedFloat m_PointSizeMin;
    kgStateMarkedFloat m_PointSizeMax;
    std::int32_t m_PointSprite;
    std::int32_t m_PointScale;
    kgStateMarkedFloat m_PointScaleA;
    kgStateMarkedFloat m_PointScaleB;
    kgStateMarkedFloat m_PointScaleC;

private:
    // Reads the lines of a file into this set; false when it cannot be
    // opened or is refused (already being read, or too deep).
    bool ReadFile(const char* path, bool reportMissing);
    bool ReadRaster(const krStringList& w);
    bool ReadDepth(const krStringList& w);
    bool ReadStencil(const krStringList& w);
    bool ReadTexture(const krStringList& w);
    void ReadStageTransform(kgEngineStateStage& st, const krStringList& w, const krString& value);
    bool ReadStageBumpEnv(kgEngineStateStage& st, const krStringList& w, const krString& value);
    bool ReadAlphaBlend(const krStringList& w);
    bool ReadAlphaTest(const krStringList& w);
    bool ReadFog(const krStringList& w);
    bool ReadLighting(const krStringList& w);
    bool ReadPoints(const krStringList& w);
};
