/*
 * Draws a dinosaur's chosen detail level and queues its ground shadow, so that many shadows go out
 * later as one triangle list. An element's Transform picks the level and its Draw relies on that
 * choice; Draw also refreshes the element's own shadow record and adds a pointer to it to the
 * batch. The batch's Draw turns the queued records into world-space vertices, empties the queue
 * and submits them, so it has to run after the elements have drawn. One marker object is shared
 * through a global and pointed at a marked element just before drawing.
 */
#include "DISPLAY/Src/GraphActor/gscDinosaurElement.h"

#include <cmath>
#include <cstring>

#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saPhenotype.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgMesh.h"

gscBlobShadows* g_pBlobShadows = nullptr;
gscFocusMarker* g_pDinosaurMarker = nullptr;

// ---------------------------------------------------------------- shadows

gscBlobShadows::gscBlobShadows()
{
    // Six vertices per shadow, so the initial 200 shadows need 1200. On failure the buffer is left
    // empty, which Draw tests before locking.
    if (m_Buffer.Create(m_Capacity * 6, kUsage, kVertexFormat, kgPT_TRIANGLELIST))
        m_Buffer.Unlock(); // a new buffer comes locked for filling
    else
        m_Buffer = kgVertex();
    if (g_pRSIDBank)
        if (kgRenderStateID* state = g_pRSIDBank->Get(0))
            m_State = *state;
    m_Texture.SetImage("data\\graphics\\textures\\actors\\shadow.tga", 0, 1);
}

gscBlobShadows::~gscBlobShadows()
{
    m_Texture.Release();
    m_State.Release();
    m_Buffer.Release();
}

// Only the pointer is queued: the record must stay alive until the next Draw, which reads the
// values it holds then.
void gscBlobShadows::Add(const gscBlobShadow* shadow)
{
    if (shadow)
        m_Records.push_back(shadow);
}

// Builds a flat quad as two triangles, 0-1-2 and 0-2-3, from corners that run from (-X, +Y)
// through (+X, +Y) and (+X, -Y) to (-X, -Y).
void gscBlobShadows::WriteVertices(const gscBlobShadow& s, gscShadowVertex out[6]) const
{
    float cx[4] = {-s.m_HalfX, s.m_HalfX, s.m_HalfX, -s.m_HalfX};
    float cy[4] = {s.m_HalfY, s.m_HalfY, -s.m_HalfY, -s.m_HalfY};
    if (s.m_bRotate) {
        // The corners turn about the shadow's own centre, so this has to come before the position
        // is added.
        const float c = std::cos(s.m_Heading), n = std::sin(s.m_Heading);
        for (int i = 0; i < 4; ++i) {
            const float x = cx[i], y = cy[i];
            cx[i] = x * c - y * n;
            cy[i] = x * n + y * c;
        }
    }
    const int shape = s.m_Shape == 1 ? 1 : 0;
    const float uA = m_Rects[shape][0], vA = m_Rects[shape][1], uB = m_Rects[shape][2], vB = m_Rects[shape][3];
    // The fraction is cut off: an alpha of 0.5 gives 127. Without m_bUseAlpha the shadow is fully
    // opaque whatever m_Alpha holds.
    const std::uint32_t alpha = s.m_bUseAlpha ? std::uint32_t(s.m_Alpha * 255.0f) & 0xFFu : 255u;
    const std::uint32_t colour = (alpha << 24) | 0x00FFFFFFu;
    const int corner[6] = {0, 1, 2, 0, 2, 3};
    const float u[4] = {uA, uB, uB, uA};
    const float v[4] = {vB, vB, vA, vA};
    for (int i = 0; i < 6; ++i) {
        const int k = corner[i];
        // The 0.05 lifts the quad just above the height of the position it lies under.
        out[i] = {cx[k] + s.m_Position[0], cy[k] + s.m_Position[1], 0.05f + s.m_Position[2], colour, u[k], v[k]};
    }
}

// Replaces the buffer without keeping its contents, which is fine because Draw refills it from the
// start each time. The spare 100 avoids a new buffer for each extra shadow: 201 needed gives room
// for 301, or 1806 vertices.
bool gscBlobShadows::Grow(std::uint32_t needed)
{
    m_Capacity = needed + 100;
    m_Buffer.Release();
    if (m_Buffer.Create(m_Capacity * 6, kUsage, kVertexFormat, kgPT_TRIANGLELIST)) {
        m_Buffer.Unlock();
        return true;
    }
    m_Buffer = kgVertex();
    return false;
}

void gscBlobShadows::Draw(gscGraphicContext& context)
{
    const std::uint32_t n = std::uint32_t(m_Records.size());
    if (n > m_Capacity)
        Grow(n);
    if (n == 0)
        return;
    m_Staging.resize(std::size_t(n) * 6);
    for (std::uint32_t i = 0; i < n; ++i)
        WriteVertices(*m_Records[i], &m_Staging[std::size_t(i) * 6]);
    // The queue is emptied before the buffer is tried, so a failed lock loses this batch's shadows
    // instead of letting them pile up into the next.
    m_Records.clear();
    if (m_Buffer.IsEmpty() || !m_Buffer.Lock(0, n * 6))
        return;
    if (void* data = m_Buffer.GetData())
        std::memcpy(data, m_Staging.data(), m_Staging.size() * sizeof(gscShadowVertex));
    m_Buffer.Unlock();
    kgEngineDx8* engine = context.m_pEngine;
    if (!engine)
        return;
    // The vertices already hold world positions, so no shadow needs a matrix of its own.
    engine->SetWorldMatrix(kmMatrix());
    if (!m_State.IsEmpty())
        engine->SetRenderState(m_State);
    m_Texture.Use(0);
    m_Buffer.UseRange(0, n * 6);
    engine->Draw();
}

// ---------------------------------------------------------------- marker

gscFocusMarker::gscFocusMarker(const char* meshName, gscMeshBank* bank)
{
    if (bank && meshName && *meshName)
        m_pMesh = bank->GetMesh(meshName, "");
}

// Combines size, place, spin and pulse. The size grows with distance so that the marker stays
// readable from afar: the factor is 1 up to 100 units, 2 at 250 and 3 from 400 on.
kmMatrix gscFocusMarker::ComputeMatrix(const kmVector3& position, float cameraDistance) const
{
    float d = cameraDistance - 100.0f;
    d = d < 0.0f ? 0.0f : (d > 300.0f ? 300.0f : d);
    kmMatrix m;
    m.SetScaling(kmVector3(m_Size, m_Size, m_Size));
    m._41 = position.x;
    m._42 = position.y;
    m._43 = position.z + 1.0f;
    kmMatrix r;
    r.SetRotationZ(m_Time);
    m.PreMultiply(r);
    // The pulse swings between 0.95 and 1.25. It uses twice the spin angle, so the marker pulses
    // twice in each full turn.
    const float s = (std::sin(2.0f * m_Time) * 0.15f + 1.1f) * (2.0f * d * 0.0033333334f + 1.0f);
    kmMatrix scale;
    scale.SetScaling(kmVector3(s, s, s));
    m.PreMultiply(scale);
    return m;
}

void gscFocusMarker::Draw(gscGraphicContext& context)
{
    if (!m_pElement || !m_pMesh)
        return;
    kmVector3 p;
    m_pElement->GetPosition(p);
    const kmVector3 c = context.m_Camera.GetPosition();
    const float distance = std::sqrt((p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y) + (p.z - c.z) * (p.z - c.z));
    m_pMesh->Draw(ComputeMatrix(p, distance));
}

// ---------------------------------------------------------------- element

gscDinosaurElement::gscDinosaurElement(saDinosaur* dinosaur, gscBlobShadows* shadows, void* effectManager)
    : gscLODElement(3), m_pDinosaur(dinosaur), m_pShadows(shadows), m_pEffectManager(effectManager)
{
    SetWorldMatrix(nullptr);
    m_Shadow.m_Shape = 0;
    m_Shadow.m_bRotate = true;
    m_Shadow.m_bUseAlpha = false;
    m_Shadow.m_Heading = 0.0f;
    // Without a dinosaur both half extents stay zero and the shadow has no area. A phenotype value
    // of 200 gives a half extent of 2 units.
    if (dinosaur) {
        const saPhenotype& p = dinosaur->GetPhenotype();
        m_Shadow.m_HalfX = float(p.m_Height) * 0.01f;
        m_Shadow.m_HalfY = float(p.m_Width) * 0.01f;
    }
}

gscDinosaurElement::~gscDinosaurElement()
{
    // The marker keeps a bare pointer to the element it last drew; clearing it here stops a later
    // marker draw from reaching a destroyed element.
    if (g_pDinosaurMarker)
        g_pDinosaurMarker->Forget(this);
    m_Children.clear();
}

// Children and thresholds go together so that they stay in step. The level of -1 makes Draw do
// nothing until Transform has chosen again.
void gscDinosaurElement::ClearLevels()
{
    m_Children.clear();
    m_Thresholds.clear();
    m_CurrentLevel = -1;
}

// Levels that are not shown are updated too, so a switch of level finds them current.
void gscDinosaurElement::Update(float dt)
{
    for (gscElement* level : m_Children)
        level->Update(dt);
}

// Raises the animator's flag to report that the element is visible; it is not lowered here.
void gscDinosaurElement::UpdateVisible(float)
{
    if (m_pAnimationFlag)
        *m_pAnimationFlag = 1;
}

void gscDinosaurElement::Transform(gscGraphicContext& context)
{
    ChooseLevel(context);
    if (m_CurrentLevel >= 0 && std::size_t(m_CurrentLevel) < m_Children.size())
        m_Children[std::size_t(m_CurrentLevel)]->Transform(context);
}

// Gives the direction of the matrix's negative second axis in the ground plane, along which the
// shadow's X extent then lies. An identity matrix gives atan2(-1, 0), a heading of minus a quarter
// turn.
float gscDinosaurElement::HeadingOf(const kmMatrix& world) { return std::atan2(-world._22, -world._21); }

void gscDinosaurElement::Draw(gscGraphicContext& context)
{
    if (m_CurrentLevel < 0 || std::size_t(m_CurrentLevel) >= m_Children.size())
        return;
    if (m_bMark && g_pDinosaurMarker) {
        const std::int32_t size = m_pDinosaur ? m_pDinosaur->GetPhenotype().m_Length : 0;
        // The marker size has a floor of 350: a length of 200 gives 350, one of 500 gives 500.
        g_pDinosaurMarker->SetSize(float(size > 350 ? size : 350));
        g_pDinosaurMarker->SetElement(this);
        g_pDinosaurMarker->Draw(context);
    }
    m_Children[std::size_t(m_CurrentLevel)]->Draw(context);
    kmVector3 p;
    GetPosition(p);
    m_Shadow.m_Position[0] = p.x;
    m_Shadow.m_Position[1] = p.y;
    m_Shadow.m_Position[2] = p.z;
    // Without a world matrix the last heading is kept, at first the constructor's 0.
    if (m_pWorldMatrix)
        m_Shadow.m_Heading = HeadingOf(*m_pWorldMatrix);
    if (context.m_bShadows && m_pShadows)
        m_pShadows->Add(&m_Shadow);
}
