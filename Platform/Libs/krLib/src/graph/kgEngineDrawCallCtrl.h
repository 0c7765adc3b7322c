// The draw-call recorder. Every drawing operation of the engine fills in the
// current draw call (geometry, world or skinning matrices, textures, texture
// matrices, material, camera, viewport, lights, ambient light); committing
// it appends its index to the current render-state set and moves on to a
// fresh call that inherits every setting of the committed one. At the end of
// the frame each state set replays its list, and a call changes device state
// only where it differs from the call replayed before it in the same list.
//
// Calls are named by their index (the vector may move when it grows); the
// matrices live in two stacks that calls point into by index.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMem.h"
#include "core/krMemSTL.h"
#include "graph/kgCameraCtrl.h"
#include "graph/kgDrawCallMerger.h"
#include "graph/kgLightCtrl.h"
#include "graph/kgMaterialCtrl.h"
#include "graph/kgTextureCtrl.h"
#include "graph/kgVertexCtrl.h"
#include "graph/kgViewPortCtrl.h"
#include "math/kmMatrix.h"

class kgEngineDx8;

class kgEngineDrawCallCtrl;

// One recorded call: a plain record.
class kgEngineDrawCall {
public:
    static constexpr int kStages = 2;
    static constexpr int kLights = 4;

    kgEngineDrawCall() = default;

    // The world matrix of the call: copied onto the world stack.
    void SetWorldMatrix(const kmMatrix& matrix);
    // Entry n of the call's skinning palette (entries in any order; the
    // palette spans 0 to the highest n set).
    void SetBlendMatrix(std::uint32_t n, const kmMatrix& matrix);
    // Texture-transform matrix of stage 0 or 1; false for another stage.
    bool SetTextureMatrix(std::uint32_t stage, const kmMatrix& matrix);
    void SetVB(const kgVertex& buffer, std::uint32_t firstVertex, std::uint32_t primitiveCount);
    void SetVIB(const kgVertexIndexed& buffer, std::uint32_t minIndex, std::uint32_t vertexCount,
                std::uint32_t startIndex, std::uint32_t primitiveCount);
    // Texture of stage 0 or 1 (may be empty); another stage is ignored.
    void SetTexture(std::uint32_t stage, const kgTextureID& texture);
    void SetMaterial(const kgMaterialID& material) { m_Material = material; }
    void SetCamera(const kgCameraID& camera) { m_Camera = camera; }
    // The engine's current viewport becomes the same viewport.
    void SetViewport(const kgViewportID& viewport);
    // Puts the light in a slot: its own, else the first empty one, else the
    // highest slot whose light is off; "Max Active Lights reached" when none.
    void SetLight(const kgLightID& light, bool on);
    // Not counted as a reference: the ambient object must outlive the frame.
    void SetAmbient(const kgLightAmbient* ambient, bool on);

    // Back to the defaults: no world matrix, geometry, textures, material,
    // camera or lights; the engine's current viewport.
    void Reset();
    // Every field of the other call, handles included; the palette closed.
    void CopyFrom(const kgEngineDrawCall& other);
    // Replays the call on the device, skipping what equals the previous call
    // (none: everything is sent). stages: texture stages the state set uses.
    void Render(const kgEngineDrawCall* previous, int stages);
    // The state part of Render, without the draw; world: the world matrix
    // to set instead of the call's own (none: the call's).
    void ApplyState(const kgEngineDrawCall* previous, int stages, const kmMatrix* world);

    // Read access for the engine and the tests.
    std::uint32_t GetWorldIndex() const { return m_WorldIndex; }
    std::uint32_t GetWorldCount() const { return m_WorldCount; }
    const kgVertex& GetVB() const { return m_VB; }
    const kgVertexIndexed& GetVIB() const { return m_VIB; }
    std::uint32_t GetGeometry(int word) const { return m_Geometry[word & 3]; }
    const kgTextureID& GetTexture(int stage) const { return m_Texture[stage & 1]; }
    const kgMaterialID& GetMaterial() const { return m_Material; }
    const kgCameraID& GetCamera() const { return m_Camera; }
    const kgViewportID& GetViewport() const { return m_Viewport; }
    std::int32_t GetTextureMatrixIndex(int stage) const { return m_TextureMatrix[stage & 1]; }
    const kgLightID& GetLight(int slot) const { return m_Light[slot & 3]; }
    bool IsLightOn(int slot) const { return m_LightOn[slot & 3] != 0; }
    const kgLightAmbient* GetAmbient() const { return m_pAmbient; }
    bool IsAmbientOn() const { return m_AmbientOn != 0; }

private:
    std::uint32_t m_WorldIndex = 0;
    std::uint32_t m_WorldCount = 0;
    bool m_bPaletteOpen = false;
    kgVertex m_VB;
    kgVertexIndexed m_VIB;
    std::uint32_t m_Geometry[4] = {0, 0, 0, 0};
    kgTextureID m_Texture[kStages];
    kgMaterialID m_Material;
    kgCameraID m_Camera;
    kgViewportID m_Viewport;
    std::int32_t m_TextureMatrix[kStages] = {-1, -1};
    kgLightID m_Light[kLights];
    std::uint8_t m_LightOn[kLights] = {0, 0, 0, 0};
    const kgLightAmbient* m_pAmbient = nullptr;
    std::uint8_t m_AmbientOn = 0;
};

// The recorder: every call of the frame and the two matrix stacks.
class kgEngineDrawCallCtrl {
public:
    static constexpr std::uint32_t kCallStep = 2048;
    static constexpr std::uint32_t kWorldStart = 2048;
    static constexpr std::uint32_t kTextureStart = 32;

    explicit kgEngineDrawCallCtrl(kgEngineDx8& engine);

    // The engine that made the table.

    kgEngineDx8& GetEngine() const { return m_Engine; }
    virtual ~kgEngineDrawCallCtrl();
    kgEngineDrawCallCtrl(const kgEngineDrawCallCtrl&) = delete;
    kgEngineDrawCallCtrl& operator=(const kgEngineDrawCallCtrl&) = delete;

    // The call being filled; valid until the next Next (which may move it).
    kgEngineDrawCall* GetCurrent() { return &m_Calls[m_Current]; }
    kgEngineDrawCall* GetCall(std::uint32_t index) { return index < m_CallRoom ? &Call(index) : nullptr; }
    std::uint32_t GetCurrentIndex() const { return m_Current; }
    std::uint32_t GetCallCount() const { return m_CallRoom; }

    // Commits the current call: the next one becomes current as its copy.
    void Next();
    // Scene start: calls past where this frame stopped, up to where the
    // frame before stopped, give up their references; everything restarts at
    // 0 and call 0 is reset.
    void Reset();
    // Replays call index with call previous (-1: none) before it. The stage
    // count is the replayed state set's (SetReplayStages), 2 when not given.
    void Render(std::int32_t index, std::int32_t previous);
    void Render(std::int32_t index, std::int32_t previous, int stages);
    // Replays the calls at the head of list as one draw where they can be
    // merged (kgDrawCallMerger); answers how many were drawn, 0 for none.
    std::int32_t RenderMerged(const std::int32_t* list, std::int32_t count, std::int32_t previous, int stages);
    void SetReplayStages(int stages) { m_ReplayStages = stages; }

    // Matrix stacks.
    std::uint32_t PushWorldMatrix(const kmMatrix& matrix);
    void ReserveBlendMatrix(std::uint32_t n);
    std::uint32_t PushTextureMatrix(const kmMatrix& matrix);
    std::uint32_t GetWorldTop() const { return m_WorldTop; }
    std::uint32_t GetPaletteStart() const { return m_PaletteStart; }
    std::uint32_t GetPaletteCount() const { return m_PaletteCount; }
    std::uint32_t GetWorldStackSize() const { return static_cast<std::uint32_t>(m_VWorldM.size()); }
    std::uint32_t GetTextureStackSize() const { return static_cast<std::uint32_t>(m_VTextureM.size()); }
    // Matrix at an index of a stack; a stack too small for it doubles first
    // (with its report).
    const kmMatrix& GetWorldMatrix(std::uint32_t index);
    const kmMatrix& GetTextureMatrix(std::uint32_t index);
    void SetWorldMatrixAt(std::uint32_t index, const kmMatrix& matrix);

    // Primitives replayed since the scene start (the frame's triangle count).
    std::int32_t GetTriangleCount() const { return m_TriangleCount; }
    void AddTriangles(std::uint32_t count) { m_TriangleCount += static_cast<std::int32_t>(count); }

private:
    friend class kgEngineDrawCall;
    using CallVector = std::vector<kgEngineDrawCall, krMemSTLAllocator<kgEngineDrawCall, krMEM_SLOT_GRAPH>>;
    using MatrixVector = std::vector<kmMatrix, krMemSTLAllocator<kmMatrix, krMEM_SLOT_GRAPH>>;

    void GrowWorld(std::uint32_t atLeast, bool indexReport);
    // The call at an index below the room, made when first reached: the
    // room's storage is reserved at once, but its pages are touched only as
    // far as the frames' calls go.
    kgEngineDrawCall& Call(std::uint32_t index)
    {
        if (index >= m_Calls.size())
            m_Calls.resize(std::size_t(index) + 1);
        return m_Calls[index];
    }

    CallVector m_Calls;
    std::uint32_t m_CallRoom = kCallStep;
    std::uint32_t m_Current = 0;
    std::uint32_t m_PreviousHigh = 0;
    MatrixVector m_VWorldM;
    std::uint32_t m_WorldTop = 0;
    std::uint32_t m_PaletteStart = 0;
    std::uint32_t m_PaletteCount = 0;
    MatrixVector m_VTextureM;
    std::uint32_t m_TextureTop = 0;
    int m_ReplayStages = 2;
    std::int32_t m_TriangleCount = 0;
    kgDrawCallMerger m_Merger;
    kgEngineDx8& m_Engine;
};

// The engine's recorder; null while there is no engine or no recorder.
kgEngineDrawCallCtrl* kgDrawCalls();
