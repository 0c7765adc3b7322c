/*
 * Builds and runs the features of a show arena and draws its cages as textured bands. AddFeature
 * chooses a class from the design's type name and appends the result to m_Features, whose
 * positions ShowTeam uses as indices. Update and Refresh pass over that list, and Update also
 * spawns the winner's effect at the arena corners. A cage band is computed once in its own frame;
 * afterwards its matrix, driven by the cage's state and progress, makes it sink, while SetTeam
 * swaps its second texture.
 */
#include "DISPLAY/Src/GraphAttraction/gatShow.h"

#include "DISPLAY/Src/GraphAttraction/gatMeshFeature.h"
#include "DISPLAY/Src/GraphAttraction/gatShowTile.h"
#include "DISPLAY/Src/GraphEffect/gpkEffectManager.h"
#include "DISPLAY/Src/GraphPark/gpkTerrain.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stJudge.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuAttraction/stStaticBait.h"
#include "SIMU/Src/SimuAttraction/stWaypoint.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "graph/kgEngineDx8.h"
#include "math/kmIntersect.h"
#include "math/kmMatrixStack.h"

namespace {

constexpr std::int32_t kBandStateKey = 1;
constexpr std::uint32_t kShowWriteOnly = 0x8u;
constexpr std::uint32_t kBandFormat = 0x50201u; // position, two uv sets

const char* const kTeamTextures[4] = {"DATA\\graphics\\TEXTURES\\actors\\billboard\\indics_team_red.tga",
                                      "DATA\\graphics\\TEXTURES\\actors\\billboard\\indics_team_blue.tga",
                                      "DATA\\graphics\\TEXTURES\\actors\\billboard\\indics_team_green.tga",
                                      "DATA\\graphics\\TEXTURES\\actors\\billboard\\indics_team_yellow.tga"};
const char* const kWinEffects[4] = {"win_red.ini", "win_blue.ini", "win_green.ini", "win_yellow.ini"};

} // namespace

const char* gatTeamTexture(std::int32_t team) { return kTeamTextures[team >= 0 && team < 4 ? team : 3]; }
const char* gatWinEffect(std::int32_t team) { return team >= 0 && team < 4 ? kWinEffects[team] : nullptr; }

// ---------------------------------------------------------------------------
// gatTeamBorder

gatTeamBorder::gatTeamBorder(const gatFeatureDesign& design, stCage* cage, const gpkTerrainPlacer* placer,
                             gscBlobShadows* shadows)
    : m_pShadows(shadows), m_Design(design), m_pPlacer(placer), m_pCage(cage)
{
    // A new buffer comes locked whole.
    if (m_Band.Create(10, kShowWriteOnly, kBandFormat, kgPT_TRIANGLESTRIP)) {
        gatBandVertex v[10];
        ComputeBand(v);
        for (std::uint32_t i = 0; i < 10; ++i) {
            m_Band.SetPosition(i, v[i].x, v[i].y, v[i].z);
            // Both uv sets get the same coordinates, so the design texture on stage 0 and the team
            // texture on stage 1 line up.
            m_Band.SetTexCoord(i, v[i].u, v[i].v, 0);
            m_Band.SetTexCoord(i, v[i].u, v[i].v, 1);
        }
        // Ends the lock that Create left open, once the last vertex is written.
        m_Band.Unlock();
    }
    if (!design.m_TileTexture.IsEmpty() && g_pTextureBank)
        m_DesignTexture = g_pTextureBank->GetTexture(design.m_TileTexture.GetText());
    // Without a cage the band takes team 0, the red texture.
    SetTeam(cage ? cage->m_Team : 0);
    if (g_pRSIDBank)
        if (kgRenderStateID* state = g_pRSIDBank->Get(kBandStateKey))
            m_BandState = *state;
    SetWorldMatrix(nullptr);
    PlaceMatrix();
    if (shadows) {
        gatFillShadow(m_Shadow, design, cage ? cage->m_Rotation : 0);
        m_Shadow.m_bUseAlpha = true;
        m_Shadow.m_Alpha = 1.0f;
        // Taken after PlaceMatrix so that the placed position is used. Draw does not write it
        // again: while the cage sinks, its shadow fades but stays where it is.
        kmVector3 p;
        GetPosition(p);
        m_Shadow.m_Position[0] = p.x;
        m_Shadow.m_Position[1] = p.y;
        m_Shadow.m_Position[2] = p.z;
    }
}

gatTeamBorder::~gatTeamBorder()
{
    if (g_pCageMarker)
        g_pCageMarker->Forget(this);
    m_Band.Release();
    m_DesignTexture.Release();
    m_TeamTexture.Release();
    m_BandState.Release();
}

// Five columns of two vertices walk around the footprint, the fifth repeating the first corner to
// close the loop. The sides are drawn in to 90 percent: width 10 and depth 20 give hx = 4.5 and hy
// = 9.
void gatTeamBorder::ComputeBand(gatBandVertex out[10]) const
{
    const float hx = float(m_Design.m_Width) * 0.9f * 0.5f;
    const float hy = float(m_Design.m_Depth) * 0.9f * 0.5f;
    const float h = m_Design.m_Height, s = m_Design.m_TextureRepeat;
    // u grows with the distance walked, so the texture keeps one scale on long and short sides.
    // With hx = 4.5, hy = 9 and a repeat of 0.1, the columns get 0, 1.8, 2.7, 4.5 and 5.4. The
    // closing column needs its own u4, as going back to 0 would squeeze the whole texture run into
    // the last side.
    const float u1 = 2.0f * hy * s, u2 = u1 + 2.0f * hx * s, u3 = u2 + 2.0f * hy * s, u4 = u3 + 2.0f * hx * s;
    const float corners[5][3] = {{-hx, hy, 0.0f}, {-hx, -hy, u1}, {hx, -hy, u2}, {hx, hy, u3}, {-hx, hy, u4}};
    for (int k = 0; k < 5; ++k) {
        // Even vertices lie on the ground and odd ones at the top. The strip depends on this
        // alternation: ten vertices make eight triangles, two for each side.
        out[2 * k] = {corners[k][0], corners[k][1], 0.0f, corners[k][2], 1.0f};
        out[2 * k + 1] = {corners[k][0], corners[k][1], h, corners[k][2], 0.0f};
    }
}

void gatTeamBorder::SetTeam(std::int32_t team)
{
    // The name is stored even when there is no texture bank, so GetTeamTextureName still reports
    // the choice.
    m_TeamName = gatTeamTexture(team);
    if (g_pTextureBank)
        m_TeamTexture = g_pTextureBank->GetTexture(m_TeamName);
}

void gatTeamBorder::PlaceMatrix()
{
    if (!m_pCage || !m_pWorldMatrix)
        return;
    const float cx = gatCentreOf(m_pCage->m_X1, m_pCage->m_X2), cy = gatCentreOf(m_pCage->m_Y1, m_pCage->m_Y2);
    // Progress lowers the band by its own height: an offset of 1, a height of 8 and a progress of
    // 0.5 give -3. At progress 1 the top edge has come down to the height offset.
    const float offset = m_Design.m_HeightOffset - m_pCage->m_Progress * m_Design.m_Height;
    if (m_pPlacer) {
        m_pPlacer->PlaceOnTerrain(*m_pWorldMatrix, m_Design.m_PlacementMode, cx, cy, offset, m_pCage->m_Rotation);
    } else {
        // Without a placer the matrix is rebuilt from identity, so the band is unrotated and the
        // offset serves directly as its z.
        m_pWorldMatrix->SetIdentity();
        m_pWorldMatrix->_41 = cx;
        m_pWorldMatrix->_42 = cy;
        m_pWorldMatrix->_43 = offset;
    }
}

void gatTeamBorder::Place()
{
    if (!m_pCage)
        return;
    // An open cage is hidden and keeps its last matrix; in any other state it is shown and placed
    // anew.
    if (m_pCage->m_CageState == stCAGE_OPEN) {
        m_bVisible = false;
        return;
    }
    m_bVisible = true;
    PlaceMatrix();
}

void gatTeamBorder::Update(float)
{
    if (m_pCage && m_pCage->m_Changed)
        Place();
}

void gatTeamBorder::UpdateVisible(float)
{
    // Progress feeds the offset in PlaceMatrix, so an opening cage is placed again here without
    // waiting for the m_Changed flag that Update needs.
    if (m_pCage && m_pCage->m_CageState == stCAGE_OPENING)
        PlaceMatrix();
}

void gatTeamBorder::Refresh()
{
    // The team is set again here because Update reacts to a change by placing the band and does
    // not look at the team.
    if (m_pCage)
        SetTeam(m_pCage->m_Team);
    Place();
}

void gatTeamBorder::Draw(gscGraphicContext& context)
{
    if (m_bMark && g_pCageMarker)
        gatDrawMarker(g_pCageMarker, this, m_Design, 100.0f, context);
    // A missing cage counts as closed, which gives it a plain shadow without alpha.
    const std::int32_t state = m_pCage ? m_pCage->m_CageState : stCAGE_CLOSED;
    if (m_pShadows && state != stCAGE_OPEN) {
        if (state == stCAGE_OPENING) {
            m_Shadow.m_bUseAlpha = true;
            // The shadow fades as the band sinks: a progress of 0.25 leaves an alpha of 0.75.
            m_Shadow.m_Alpha = 1.0f - (m_pCage ? m_pCage->m_Progress : 0.0f);
        } else {
            m_Shadow.m_bUseAlpha = false;
        }
        if (context.m_bShadows)
            m_pShadows->Add(&m_Shadow);
    }
    // Tested after the shadow is added, so a cage whose vertex buffer could not be made still
    // casts one.
    if (m_Band.IsEmpty())
        return;
    kgEngineDx8* engine = context.m_pEngine;
    if (!engine)
        return;
    engine->SetRenderState(m_BandState);
    if (m_DesignTexture.IsEmpty())
        kgTextureID::UseNone(0);
    else
        m_DesignTexture.Use(0);
    if (m_TeamTexture.IsEmpty())
        kgTextureID::UseNone(1);
    else
        m_TeamTexture.Use(1);
    m_Band.Use();
    if (m_pWorldMatrix)
        engine->SetWorldMatrix(*m_pWorldMatrix);
    engine->Draw();
}

void gatTeamBorder::Pick(gscGraphicContext& context, gscPickHits& hits)
{
    if (!m_pCage)
        return;
    const gscPickRay ray = context.GetPickRay(context.m_CursorX, context.m_CursorY);
    kmMatrix inverse;
    // A matrix that cannot be inverted gives no ray to test, so nothing is hit.
    if (!inverse.SetInverse(context.m_pMatrixStack->GetTop()))
        return;
    kmVector3 origin, direction;
    kmVector3::TransformCoord(&origin, inverse, kmVector3(ray.m_Origin[0], ray.m_Origin[1], ray.m_Origin[2]));
    // The direction is transformed as a normal, which leaves out the translation that the origin
    // needs.
    kmVec3TransformNormal(&direction, inverse, kmVector3(ray.m_Direction[0], ray.m_Direction[1], ray.m_Direction[2]));
    const float r[6] = {origin.x, origin.y, origin.z, direction.x, direction.y, direction.z};
    kmVector3 p;
    GetPosition(p);
    // The box spans the cage's full footprint, slightly wider than the drawn band. Its base is the
    // current matrix height, so the pickable box sinks with the cage.
    const float box[6] = {float(m_pCage->m_X1), float(m_pCage->m_Y1), p.z,
                          float(m_pCage->m_X2), float(m_pCage->m_Y2), p.z + m_Design.m_Height};
    kmVector3 first, second;
    if (!kmIntersectRayBox(&first, &second, box, r))
        return;
    gscPickHit hit;
    hit.m_pOwner = m_pOwner;
    // The hit is reported halfway between the two intersection points: x values of 2 and 6 give 4.
    // It stays in the frame the ray was moved into.
    hit.m_Position[0] = (first.x + second.x) * 0.5f;
    hit.m_Position[1] = (first.y + second.y) * 0.5f;
    hit.m_Position[2] = (first.z + second.z) * 0.5f;
    hits.push_back(hit);
}

// ---------------------------------------------------------------------------
// gatShow

gatShow::gatShow(const gatWallDesign& design, stShow* show, const gpkTerrainPlacer* placer, gpkEffectManager* effects,
                 gscMeshBank* bank)
    : gatAttraction(design, show, placer, bank, effects), m_pShow(show)
{
    // Room for 64 features avoids regrowing the list while an arena is filled; it is not a limit.
    m_Features.reserve(64);
}

gatShow::~gatShow() = default;

gscElement* gatShow::AddFeature(const gatFeatureDesign& design, stElement* feature, gscBlobShadows* shadows)
{
    gscElement* element = nullptr;
    if (design.IsType("Cage")) {
        // A feature whose class does not match the type name leaves element null.
        if (auto* cage = dynamic_cast<stCage*>(feature))
            element = krNEW(krMEM_SLOT_GRAPH, gatTeamBorder, design, cage, m_pPlacer, shadows);
    } else if (design.IsType("Tile") || design.IsType("Teleport")) {
        element = krNEW(krMEM_SLOT_GRAPH, gatShowTileFeature, design, feature, m_pShow, m_pPlacer, m_pEffects);
    } else if (design.IsType("Waypoint")) {
        if (auto* waypoint = dynamic_cast<stWaypoint*>(feature))
            element = krNEW(krMEM_SLOT_GRAPH, gatWaypointFeature, design, waypoint, m_pPlacer, m_pEffects);
    } else if (design.IsType("StaticBait")) {
        if (auto* bait = dynamic_cast<stStaticBait*>(feature))
            element = krNEW(krMEM_SLOT_GRAPH, gatStaticBaitFeature, design, bait, m_pShow, m_pPlacer, m_pEffects);
    } else if (design.IsType("AnimalBait")) {
        element = krNEW(krMEM_SLOT_GRAPH, gatAnimalBaitFeature, design, feature, m_pShow, m_pPlacer, m_pEffects);
    } else if (design.m_Kind == 0) {
        element = krNEW(krMEM_SLOT_GRAPH, gatAttractionMeshFeature, design, feature, m_pShow, m_pPlacer, m_pEffects,
                        shadows, m_pMeshBank);
    } else {
        krREPORT(krERR_WARNING, "Unknown show feature type %s", design.m_TypeName.GetText());
    }
    if (element)
        element->SetOwner(element);
    // Null is stored too, when a type is unknown or a cast or allocation fails. Skipping it would
    // shift later features away from the show's elements of the same index, so loops over the list
    // have to test for null.
    m_Features.push_back(element);
    return element;
}

void gatShow::RemoveFeature(std::int32_t index) { EraseFeature(index); }

void gatShow::ShowTeam(std::int32_t elementIndex, std::int32_t team)
{
    if (elementIndex < 0 || std::size_t(elementIndex) >= m_Features.size())
        return;
    // The cast gives null for an empty slot as well as for other feature classes, so neither needs
    // a separate test.
    if (auto* border = dynamic_cast<gatTeamBorder*>(m_Features[std::size_t(elementIndex)]))
        border->SetTeam(team);
}

void gatShow::Update(float dt)
{
    for (gscElement* feature : m_Features)
        if (feature)
            feature->Update(dt);
    // The effect is spawned in every Update that finds the victory flag set. A winning team
    // outside 0 to 3 has no effect name and plays nothing.
    if (m_pShow && m_pShow->m_Victory && m_pShow->m_pJudge)
        if (const char* effect = gatWinEffect(m_pShow->m_pJudge->m_WinningTeam))
            PlayWinEffect(effect);
}

void gatShow::Refresh()
{
    for (gscElement* feature : m_Features)
        if (feature)
            feature->Refresh();
}

void gatShow::WinEffectPoints(kmVector3 out[4]) const
{
    if (!m_pAttraction)
        return;
    const float x0 = float(m_pAttraction->GetX1()), y0 = float(m_pAttraction->GetY1());
    const float x1 = float(m_pAttraction->GetX2()), y1 = float(m_pAttraction->GetY2());
    const float corners[4][2] = {{x0, y1}, {x0, y0}, {x1, y1}, {x1, y0}};
    // The terrain is sampled at each corner separately, so on uneven ground the points differ in
    // height: terrain at 3 gives a z of 13.
    for (int i = 0; i < 4; ++i)
        out[i] = kmVector3(corners[i][0], corners[i][1], GetHeightAt(corners[i][0], corners[i][1]) + 10.0f);
}

void gatShow::PlayWinEffect(const char* effect)
{
    if (!m_pEffects || !effect)
        return;
    kmVector3 points[4];
    WinEffectPoints(points);
    // The returned indices are dropped, so nothing here can stop these four effects early.
    for (const kmVector3& p : points)
        m_pEffects->Spawn(effect, p, false);
}
