// Merges runs of small draw calls at replay. A crowd of people or a fence of
// wall sections records one call per mesh; replayed one by one, each costs
// the device a draw of a few dozen triangles. Calls that follow each other in
// a state set's replay and differ only in their world matrix and their
// geometry (same textures, camera, viewport and lights, materials of the
// same colours, no texture matrix, no skinning, one vertex format) are drawn
// as one: the vertices each call reaches are placed in the world on the
// processor and gathered in memory with the indices, rebased, and the run is
// drawn from there with the identity as world matrix. The triangles keep
// their order, so the picture is the one the separate calls give, up to the
// rounding of the world transform done on the processor instead of the
// device.
//
// Only untransformed triangle lists are merged (from plain or 16-bit indexed
// buffers), each call at most kMaxIndices vertices or indices, a run at most
// 65,536 vertices; a call with normals only when its world matrix does not
// flatten space. Normals are turned as the device turns them: by the world
// matrix when it neither scales nor shears, else by its inverse transpose (a
// scaled adornment's normals keep the length the device would give them,
// and the device's normalising, when on, still applies). A call whose
// vertices all lie beyond one same side of the view (left, right, below,
// above, or behind the eye) under the device's view and projection is left
// out of the run: the device would clip all of its triangles away. A crowd
// or a fence reaching past the screen's edges then costs the device only
// its part in view. The memory is kept from frame to frame: nothing is
// allocated per frame once it has grown to the largest run.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"
#include "math/kmMatrix.h"

class kgEngineDrawCall;
class kgEngineDrawCallCtrl;
namespace port {
struct IDirect3DDevice8;
}

class kgDrawCallMerger {
public:
    static constexpr std::uint32_t kMaxIndices = 1024;
    static constexpr std::uint32_t kMaxRunVertices = 65536;

    kgDrawCallMerger() = default;
    kgDrawCallMerger(const kgDrawCallMerger&) = delete;
    kgDrawCallMerger& operator=(const kgDrawCallMerger&) = delete;

    // Draws the longest run of mergeable calls at the head of list (count
    // entries, call indices) as one draw, after the state of its first call
    // with previous (-1: none) before it. Answers the number of calls drawn,
    // 0 when the head's run is shorter than two calls (nothing drawn then).
    // The run's state is sent even when none of its calls is in view.
    std::int32_t RenderRun(kgEngineDrawCallCtrl& calls, const std::int32_t* list, std::int32_t count,
                           std::int32_t previous, int stages);

    // Whether the call can be merged at all, and whether two such calls can
    // be drawn as one.
    static bool IsMergeable(kgEngineDrawCallCtrl& calls, const kgEngineDrawCall& call);
    static bool SameState(const kgEngineDrawCall& a, const kgEngineDrawCall& b);

    // Whether every one of count vertices (stride bytes apart, the position
    // first) lies beyond the same side of the view volume under clip (world,
    // view and projection): left, right, below or above it, or behind the
    // eye. The device would clip away every triangle between them, so they
    // colour no pixel.
    static bool OutsideView(const std::uint8_t* v, std::uint32_t count, std::uint32_t stride, const kmMatrix& clip);
    // The device's view and projection, as one matrix.
    static kmMatrix ViewProjection(port::IDirect3DDevice8& device);
    // Whether the call's triangles all lie out of view under its world matrix
    // and the device's view and projection (false for a call with a skinning
    // palette, pre-transformed vertices, points or lines).
    static bool IsOutOfView(kgEngineDrawCallCtrl& calls, const kgEngineDrawCall& call, port::IDirect3DDevice8& device);

private:
    // Appends the call's vertices, in the world, and its indices, rebased;
    // nothing when they all lie out of view under viewProjection.
    void Gather(kgEngineDrawCallCtrl& calls, const kgEngineDrawCall& call, const kmMatrix& viewProjection);

    std::vector<std::uint8_t, krMemSTLAllocator<std::uint8_t, krMEM_SLOT_GRAPH>> m_Vertices;
    std::vector<std::uint16_t, krMemSTLAllocator<std::uint16_t, krMEM_SLOT_GRAPH>> m_Indices;
    std::uint32_t m_VertexCount = 0;
    std::uint32_t m_IndexCount = 0;
};
