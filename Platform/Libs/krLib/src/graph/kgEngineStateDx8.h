// Turning a render-state set into Direct3D 8 render states and texture-stage
// states. The Censor set overrides the set being applied field by field: an
// enumerated field takes the Censor's code when it is not Free; a per-stage
// field takes the Censor's codes for both stages when the Censor's stage-0
// code is not Free; a marked value takes the Censor's value when the Censor's
// mark is set (the set's own mark is not consulted); the point-scale factors
// take the Censor's value when it is not 0.
#pragma once
#include "graph/kgEngineState.h"

namespace port {
struct IDirect3DDevice8;
}

class kgEngineStateDx8 {
public:
    // Each reads one group of the set and of the Censor set (null: none).
    static void ApplyRaster(port::IDirect3DDevice8* device, const kgEngineState& set, const kgEngineState* censor);
    static void ApplyDepth(port::IDirect3DDevice8* device, const kgEngineState& set, const kgEngineState* censor);
    // Returns the number of texture stages in use, 0 to 2.
    static int ApplyTexture(port::IDirect3DDevice8* device, const kgEngineState& set, const kgEngineState* censor);
    static void ApplyStencil(port::IDirect3DDevice8* device, const kgEngineState& set, const kgEngineState* censor);
    static void ApplyAlphaBlend(port::IDirect3DDevice8* device, const kgEngineState& set, const kgEngineState* censor);
    static void ApplyAlphaTest(port::IDirect3DDevice8* device, const kgEngineState& set, const kgEngineState* censor);
    static void ApplyFog(port::IDirect3DDevice8* device, const kgEngineState& set, const kgEngineState* censor);
    static void ApplyLighting(port::IDirect3DDevice8* device, const kgEngineState& set, const kgEngineState* censor);
    static void ApplyPoints(port::IDirect3DDevice8* device, const kgEngineState& set, const kgEngineState* censor);

    // Direct3D values of the engine's codes (0 for Free or an unknown code).
    static std::uint32_t CompareToD3D(std::int32_t code);
    static std::uint32_t BlendToD3D(std::int32_t code);
    static std::uint32_t ArgumentToD3D(std::int32_t code);
};
