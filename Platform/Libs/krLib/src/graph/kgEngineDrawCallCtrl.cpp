/*
 * Records the frame's draw calls in one growing vector and replays them on the Direct3D 8 device.
 * The setters that take a matrix copy it onto one of the recorder's two stacks and keep only its
 * index, while buffers, textures, material, camera and lights stay in the call as handles. Next
 * commits a call by copying it into the following slot, so settings carry over until they are
 * changed. Replay by index goes through Render to ApplyState, which compares a call with the one
 * before it. The recorder's Reset rewinds both stacks and the call counter, so replay must be
 * finished before it runs.
 */
#include "graph/kgEngineDrawCallCtrl.h"

#include "core/krErrorRegistry.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgObjectTable.h"

namespace {

kgEngineDx8* DrawCallEngine() { return kgTableEngine<kgEngineDrawCallCtrl, &kgDrawCalls>(); }

} // namespace

using namespace port;

namespace {

const char* const kStackTooSmall = "La pile des matrices du kgEngineDrawCallCtrl est de taille insuffisante";

// Null while there is no engine; Render and ApplyState then return without touching anything.
IDirect3DDevice8* Device() { return DrawCallEngine() ? DrawCallEngine()->GetDevice() : nullptr; }

} // namespace

// ---- one call ----

void kgEngineDrawCall::SetWorldMatrix(const kmMatrix& matrix)
{
    kgEngineDrawCallCtrl* ctrl = kgDrawCalls();
    if (!ctrl)
        return;
    m_WorldIndex = ctrl->PushWorldMatrix(matrix);
    m_WorldCount = 1;
}

void kgEngineDrawCall::SetBlendMatrix(std::uint32_t n, const kmMatrix& matrix)
{
    kgEngineDrawCallCtrl* ctrl = kgDrawCalls();
    if (!ctrl)
        return;
    // The first entry set on a call opens its palette at the top of the world stack; later ones
    // extend it. With the top at 10, setting entry 2 first gives start 10, count 3, top 13 and
    // writes slot 12; slots 10 and 11 keep old contents until entries 0 and 1 are set.
    if (!m_bPaletteOpen) {
        ctrl->m_PaletteCount = 0;
        ctrl->m_PaletteStart = ctrl->m_WorldTop;
        m_WorldIndex = ctrl->m_WorldTop;
        m_bPaletteOpen = true;
    }
    // The top is recomputed from the palette's start, not advanced, so no other matrix may be
    // pushed onto the world stack between two entries of one palette: its slot would be taken
    // again.
    ctrl->ReserveBlendMatrix(n);
    m_WorldCount = ctrl->m_PaletteCount;
    ctrl->SetWorldMatrixAt(m_WorldIndex + n, matrix);
}

bool kgEngineDrawCall::SetTextureMatrix(std::uint32_t stage, const kmMatrix& matrix)
{
    kgEngineDrawCallCtrl* ctrl = kgDrawCalls();
    // The stage is tested before the push, so a refused stage uses no room on the stack.
    if (!ctrl || stage >= kStages)
        return false;
    m_TextureMatrix[stage] = static_cast<std::int32_t>(ctrl->PushTextureMatrix(matrix));
    return true;
}

void kgEngineDrawCall::SetVB(const kgVertex& buffer, std::uint32_t firstVertex, std::uint32_t primitiveCount)
{
    // Only one of the two buffers may be set, since Render chooses the kind of draw by whether
    // m_VB is empty. The meaning of m_Geometry follows the same choice: the primitive count is
    // word 1 here and word 3 for an indexed call.
    m_VIB = kgVertexIndexed();
    m_VB = buffer;
    m_Geometry[0] = firstVertex;
    m_Geometry[1] = primitiveCount;
}

void kgEngineDrawCall::SetVIB(const kgVertexIndexed& buffer, std::uint32_t minIndex, std::uint32_t vertexCount,
                              std::uint32_t startIndex, std::uint32_t primitiveCount)
{
    m_VB = kgVertex();
    m_VIB = buffer;
    m_Geometry[0] = minIndex;
    m_Geometry[1] = vertexCount;
    m_Geometry[2] = startIndex;
    m_Geometry[3] = primitiveCount;
}

void kgEngineDrawCall::SetTexture(std::uint32_t stage, const kgTextureID& texture)
{
    if (stage < kStages)
        m_Texture[stage] = texture;
}

void kgEngineDrawCall::SetViewport(const kgViewportID& viewport)
{
    m_Viewport = viewport;
    // Reset reads the engine's current viewport back, so call 0 of the next scene starts with the
    // one set last.
    if (DrawCallEngine())
        DrawCallEngine()->SetCurrentViewport(viewport);
}

void kgEngineDrawCall::SetLight(const kgLightID& light, bool on)
{
    int slot = -1;
    // A light already in a slot must be found before a free slot is looked for, else it would
    // occupy two. An empty handle skips the search, as it would match any empty slot.
    if (!light.IsEmpty()) {
        for (int i = 0; i < kLights; ++i)
            if (m_Light[i].GetID() == light.GetID()) {
                slot = i;
                break;
            }
    }
    if (slot < 0) {
        int noted = -1;
        for (int i = 0; i < kLights; ++i) {
            if (m_Light[i].IsEmpty()) {
                slot = i;
                break;
            }
            // Overwritten on each pass, so the highest such slot wins: with four lights held and
            // those in 1 and 2 not enabled, slot 2 is replaced. The test asks the light itself,
            // not this call's m_LightOn.
            if (!m_Light[i].IsEnabled())
                noted = i;
        }
        if (slot < 0)
            slot = noted;
    }
    if (slot < 0) {
        krREPORT(krERR_FAILED, "Max Active Lights reached");
        return;
    }
    m_Light[slot] = light;
    m_LightOn[slot] = on ? 1 : 0;
}

void kgEngineDrawCall::SetAmbient(const kgLightAmbient* ambient, bool on)
{
    // Only the pointer is recorded; the colour is read at replay, so a change made in between
    // shows in the calls already recorded.
    m_pAmbient = ambient;
    m_AmbientOn = on ? 1 : 0;
}

void kgEngineDrawCall::Reset()
{
    m_WorldIndex = 0;
    m_WorldCount = 0;
    m_bPaletteOpen = false;
    m_VB = kgVertex();
    m_VIB = kgVertexIndexed();
    for (std::uint32_t& word : m_Geometry)
        word = 0;
    m_Material = kgMaterialID();
    m_Camera = kgCameraID();
    m_Viewport = DrawCallEngine() ? DrawCallEngine()->GetCurrentViewport() : kgViewportID();
    for (int i = 0; i < kStages; ++i) {
        m_Texture[i] = kgTextureID();
        m_TextureMatrix[i] = -1;
    }
    for (int i = 0; i < kLights; ++i) {
        m_Light[i] = kgLightID();
        m_LightOn[i] = 0;
    }
    m_pAmbient = nullptr;
    m_AmbientOn = 0;
}

void kgEngineDrawCall::CopyFrom(const kgEngineDrawCall& other)
{
    if (this != &other)
        *this = other;
    // The copied m_WorldIndex still points at the other call's matrices. Were the palette left
    // open, the next SetBlendMatrix would write over entries the committed call needs at replay.
    m_bPaletteOpen = false;
}

void kgEngineDrawCall::Render(const kgEngineDrawCall* previous, int stages)
{
    IDirect3DDevice8* device = Device();
    kgEngineDrawCallCtrl* ctrl = kgDrawCalls();
    if (!device || !ctrl)
        return;
    // State is sent even when the draw is then skipped: the next call in the list is compared with
    // this one and leaves out whatever is equal, so the device must really hold it.
    ApplyState(previous, stages, nullptr);
    // A call wholly out of view reaches the device with its state only: the
    // device would clip all of its triangles away. It still counts in the
    // frame's triangles, which are what the scene gave.
    const bool drawn = !kgDrawCallMerger::IsOutOfView(*ctrl, *this, *device);
    if (m_VB.IsEmpty()) {
        if (!m_VIB.IsEmpty() && drawn)
            m_VIB.DrawIndexedPrimitive(m_Geometry[0], m_Geometry[1], m_Geometry[2], m_Geometry[3]);
        ctrl->AddTriangles(m_Geometry[3]);
    } else {
        if (drawn)
            m_VB.DrawPrimitive(m_Geometry[0], m_Geometry[1]);
        ctrl->AddTriangles(m_Geometry[1]);
    }
}

void kgEngineDrawCall::ApplyState(const kgEngineDrawCall* previous, int stages, const kmMatrix* world)
{
    IDirect3DDevice8* device = Device();
    kgEngineDrawCallCtrl* ctrl = kgDrawCalls();
    if (!device || !ctrl)
        return;

    // World transform, or the skinning palette: every call.
    if (world) {
        // Blending is switched off explicitly, because a skinned call replayed earlier may have
        // left it on.
        device->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
        device->SetTransform(D3DTS_WORLD, world);
    } else if (m_WorldCount == 1) {
        device->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
        device->SetTransform(D3DTS_WORLD, &ctrl->GetWorldMatrix(m_WorldIndex));
    } else {
        device->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, TRUE);
        for (std::uint32_t i = 0; i < m_WorldCount; ++i)
            device->SetTransform(D3DTS_WORLDMATRIX(i), &ctrl->GetWorldMatrix(m_WorldIndex + i));
    }

    // An empty camera sends nothing and the device keeps the one it has; the viewport below
    // follows the same rule. The material has no such test and is applied whenever its ID differs.
    if ((!previous || previous->m_Camera.GetID() != m_Camera.GetID()) && !m_Camera.IsEmpty())
        m_Camera.Apply();

    if (!previous || previous->m_Material.GetID() != m_Material.GetID())
        m_Material.Apply();

    if (stages > kStages)
        stages = kStages;
    for (int i = 0; i < stages; ++i) {
        if (m_TextureMatrix[i] != -1)
            device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + i),
                                 &ctrl->GetTextureMatrix(static_cast<std::uint32_t>(m_TextureMatrix[i])));
        if (!previous || previous->m_Texture[i].GetID() != m_Texture[i].GetID()) {
            // An empty texture has to be unbound, or the stage would keep drawing with the
            // previous call's texture.
            if (m_Texture[i].IsEmpty())
                device->SetTexture(static_cast<DWORD>(i), nullptr);
            else
                m_Texture[i].Apply(static_cast<std::uint32_t>(i));
        }
    }

    for (int i = 0; i < kLights; ++i) {
        // The slot number is also the device's light index, so calls are compared slot by slot. A
        // change of the on flag alone is enough to send the light again.
        const bool changed =
            !previous || previous->m_Light[i].GetID() != m_Light[i].GetID() || previous->m_LightOn[i] != m_LightOn[i];
        if (!changed || m_Light[i].IsEmpty())
            continue;
        if (m_LightOn[i])
            m_Light[i].ApplyToDevice(static_cast<std::uint32_t>(i));
        else
            device->LightEnable(static_cast<DWORD>(i), FALSE);
    }

    // Sent without comparison with the previous call; an ambient light that is off sends black.
    if (m_pAmbient)
        device->SetRenderState(D3DRS_AMBIENT, m_AmbientOn ? m_pAmbient->GetColor().GetARGB() : 0u);

    if ((!previous || previous->m_Viewport.GetID() != m_Viewport.GetID()) && !m_Viewport.IsEmpty())
        m_Viewport.Apply();
}

// ---- the recorder ----

kgEngineDrawCallCtrl::kgEngineDrawCallCtrl(kgEngineDx8& engine) : m_Engine(engine)
{
    m_Calls.reserve(kCallStep);
    // GetCurrent indexes the vector directly, so entry 0 must exist from the start. The stacks
    // below must not start empty either, because they grow by doubling.
    m_Calls.resize(1);
    m_VWorldM.resize(kWorldStart);
    m_VTextureM.resize(kTextureStart);
}

kgEngineDrawCallCtrl::~kgEngineDrawCallCtrl() = default;

void kgEngineDrawCallCtrl::Next()
{
    const std::uint32_t committed = m_Current;
    ++m_Current;
    // Room is added one call early: when the current index becomes 2047 of 2048, the room goes to
    // 4096. Reserving it before Call keeps Call's resize within capacity, so the committed entry
    // does not move while it is copied.
    if (m_Current + 1 >= m_CallRoom) {
        krREPORT(krERR_WARNING, "Taille du DrawCall vector insuffisante");
        m_CallRoom += kCallStep;
        m_Calls.reserve(m_CallRoom);
    }
    Call(m_Current).CopyFrom(m_Calls[committed]);
}

void kgEngineDrawCallCtrl::Reset()
{
    // After a frame that stopped at 500, one that stops at 300 resets calls 300 to 500, which
    // would otherwise hold their handles until a frame that long came again. Calls below m_Current
    // keep theirs until Next overwrites them.
    if (m_Current < m_PreviousHigh) {
        for (std::uint32_t i = m_Current; i <= m_PreviousHigh && i < m_Calls.size(); ++i)
            m_Calls[i].Reset();
    }
    m_PreviousHigh = m_Current;
    m_Current = 0;
    m_WorldTop = 0;
    m_TextureTop = 0;
    m_PaletteStart = 0;
    m_PaletteCount = 0;
    m_TriangleCount = 0;
    m_Calls[0].Reset();
}

void kgEngineDrawCallCtrl::Render(std::int32_t index, std::int32_t previous)
{
    Render(index, previous, m_ReplayStages);
}

void kgEngineDrawCallCtrl::Render(std::int32_t index, std::int32_t previous, int stages)
{
    if (index < 0 || static_cast<std::uint32_t>(index) >= m_CallRoom)
        return;
    kgEngineDrawCall& call = Call(static_cast<std::uint32_t>(index));
    const kgEngineDrawCall* before = nullptr;
    // Fetching the second call cannot move the first: storage for m_CallRoom entries is already
    // reserved.
    if (previous >= 0 && static_cast<std::uint32_t>(previous) < m_CallRoom)
        before = &Call(static_cast<std::uint32_t>(previous));
    call.Render(before, stages);
}

std::int32_t kgEngineDrawCallCtrl::RenderMerged(const std::int32_t* list, std::int32_t count, std::int32_t previous,
                                                int stages)
{
    // On 0 the head of the list is still to be replayed through Render.
    return m_Merger.RenderRun(*this, list, count, previous, stages);
}

void kgEngineDrawCallCtrl::GrowWorld(std::uint32_t atLeast, bool indexReport)
{
    std::size_t size = m_VWorldM.size();
    // Doubles until atLeast is itself a valid index, with a report each time: from 2048, index
    // 5000 passes 4096 and ends at 8192 after two reports. Growth may move the matrices, so keep
    // indices, not references.
    while (size <= atLeast) {
        size *= 2;
        if (indexReport)
            krREPORT(krERR_WARNING, "%s", kStackTooSmall);
        else
            krREPORT(krERR_WARNING, "kgEngineDrawCallCtrl::m_VWorldM de taille %d", static_cast<int>(size));
    }
    m_VWorldM.resize(size);
}

std::uint32_t kgEngineDrawCallCtrl::PushWorldMatrix(const kmMatrix& matrix)
{
    const std::uint32_t index = m_WorldTop;
    // Copied before any growth, so the argument may itself be an element of this stack.
    m_VWorldM[index] = matrix;
    ++m_WorldTop;
    // Grows as soon as the top equals the size, so the slot the next push writes to, without a
    // test, already exists.
    if (m_WorldTop >= m_VWorldM.size())
        GrowWorld(m_WorldTop, false);
    return index;
}

void kgEngineDrawCallCtrl::ReserveBlendMatrix(std::uint32_t n)
{
    // Entries may come in any order; a lower n never shrinks the palette.
    if (n >= m_PaletteCount)
        m_PaletteCount = n + 1;
    m_WorldTop = m_PaletteStart + m_PaletteCount;
    if (m_WorldTop >= m_VWorldM.size())
        GrowWorld(m_WorldTop, false);
}

void kgEngineDrawCallCtrl::SetWorldMatrixAt(std::uint32_t index, const kmMatrix& matrix)
{
    if (index >= m_VWorldM.size())
        GrowWorld(index, true);
    m_VWorldM[index] = matrix;
}

std::uint32_t kgEngineDrawCallCtrl::PushTextureMatrix(const kmMatrix& matrix)
{
    const std::uint32_t index = m_TextureTop;
    m_VTextureM[index] = matrix;
    ++m_TextureTop;
    // Same rule as the world stack: the 32nd push fills the initial 32 entries and doubles them to
    // 64 at once.
    if (m_TextureTop >= m_VTextureM.size()) {
        m_VTextureM.resize(m_VTextureM.size() * 2);
        krREPORT(krERR_WARNING, "kgEngineDrawCallCtrl::m_VTextureM de taille %d", static_cast<int>(m_VTextureM.size()));
    }
    return index;
}

const kmMatrix& kgEngineDrawCallCtrl::GetWorldMatrix(std::uint32_t index)
{
    // Calls only name matrices written this frame; an index past the stack
    // would be a recording fault, and the stack grows rather than read past
    // its end.
    if (index >= m_VWorldM.size())
        GrowWorld(index, true);
    return m_VWorldM[index];
}

const kmMatrix& kgEngineDrawCallCtrl::GetTextureMatrix(std::uint32_t index)
{
    while (index >= m_VTextureM.size()) {
        krREPORT(krERR_WARNING, "%s", kStackTooSmall);
        m_VTextureM.resize(m_VTextureM.size() * 2);
    }
    return m_VTextureM[index];
}
