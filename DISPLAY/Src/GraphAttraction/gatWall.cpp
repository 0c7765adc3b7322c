/*
 * Draws a wall by splitting its line into one cell per section and choosing a mesh for each cell.
 * The points on the terrain are computed once, in the constructor, while PlanCells reads the
 * simulated sections afresh at each Draw, so doors, damage and removals show at once. A
 * gatWallMesh fills its normal and highlight lists when it is made, so marking a wall merely swaps
 * the lists handed to the mesh. The simulated wall and the design are kept by pointer and must
 * outlive the drawn wall.
 */
#include "DISPLAY/Src/GraphAttraction/gatWall.h"

#include "DISPLAY/Src/GraphPark/gpkTerrain.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "SIMU/Src/SimuAttraction/stWall.h"
#include "core/krMem.h"
#include "graph/kgMesh.h"

namespace {

constexpr std::int32_t kHighlightMaterial = 1;
constexpr std::int32_t kHighlightState = 8;
constexpr std::int32_t kGlowMaterial = 4;
constexpr std::int32_t kGlowState = 7;

// A wall end: the wall runs on its own cells' line, the line its
// attraction's ground ends on. (Moving ends by half a cell, as walls once
// were, put the walls of two attractions on neighbouring cells on one line,
// drawn through each other, and left the ground short of one wall and past
// the other.)
float WallEnd(std::int32_t cell) { return float(cell); }

// An empty name gives null, which gatWall::Draw skips. The caller owns the result.
gatWallMesh* MakeMesh(const krString& name, const gatWallDesign& design, gscMeshBank* bank)
{
    if (name.IsEmpty())
        return nullptr;
    return krNEW(krMEM_SLOT_GRAPH, gatWallMesh, name.GetText(), design.m_TexturePath.GetText(), kGlowMaterial,
                 kGlowState, bank);
}

} // namespace

// ---------------------------------------------------------------------------
// gatWallMesh

gatWallMesh::gatWallMesh(const char* fileName, const char* textureFolder, std::int32_t glowMaterial,
                         std::int32_t glowState, gscMeshBank* bank)
{
    m_pMesh = bank ? bank->GetMesh(fileName, textureFolder) : nullptr;
    // Without a mesh the four lists stay empty, and Draw returns before it would use them.
    if (!m_pMesh)
        return;
    const std::uint32_t n = m_pMesh->GetBatchCount();
    for (std::uint32_t i = 0; i < n; ++i) {
        const kgMaterialID& own = m_pMesh->GetMaterial(i);
        const kgRenderStateID& state = m_pMesh->GetRenderState(i);
        // The four lists get one entry per batch, starting from the mesh's own look, so a missing
        // bank or key leaves that look in place and the indices still match.
        m_Materials.push_back(own);
        m_HighlightMaterials.push_back(own);
        m_States.push_back(state);
        m_HighlightStates.push_back(state);
        // A specular of 0x00FF8040 has red 0xFF and glows; 0x00FE8040 does not. Emptiness is
        // tested first, so an empty material's specular is not read.
        const bool glows = !own.IsEmpty() && Glows(own.GetSpecular().GetARGB());
        if (glows) {
            if (g_pMaterialBank) {
                m_Materials[i] = g_pMaterialBank->Get(glowMaterial);
                m_HighlightMaterials[i] = m_Materials[i];
            }
            if (g_pRSIDBank)
                if (kgRenderStateID* glow = g_pRSIDBank->Get(glowState)) {
                    m_States[i] = *glow;
                    m_HighlightStates[i] = *glow;
                }
        } else {
            if (g_pMaterialBank)
                m_HighlightMaterials[i] = g_pMaterialBank->Get(kHighlightMaterial);
            if (g_pRSIDBank)
                if (kgRenderStateID* selected = g_pRSIDBank->Get(kHighlightState))
                    m_HighlightStates[i] = *selected;
        }
    }
}

// The mesh came from the bank and is not deleted here.
gatWallMesh::~gatWallMesh() = default;

void gatWallMesh::Draw(const kmMatrix& matrix, bool highlighted)
{
    if (!m_pMesh)
        return;
    m_pMesh->Draw(matrix, highlighted ? &m_HighlightMaterials : &m_Materials,
                  highlighted ? &m_HighlightStates : &m_States);
}

// ---------------------------------------------------------------------------
// gatWall

gatWall::gatWall(const gatWallDesign& design, const stWall* wall, const kgHeightmap* heightmap, gscMeshBank* bank)
    : m_pWall(wall), m_pDesign(&design)
{
    m_Count = wall ? std::int32_t(wall->m_Sections.size()) : 0;
    if (m_Count > 0) {
        const float x0 = WallEnd(wall->m_X1), y0 = WallEnd(wall->m_Y1);
        const float x1 = WallEnd(wall->m_X2), y1 = WallEnd(wall->m_Y2);
        m_Points.reserve(std::size_t(m_Count) + 1);
        for (std::int32_t i = 0; i <= m_Count; ++i) {
            // Neighbouring sections share an end, hence one point more than sections. A wall from
            // x 4 to 10 with three sections gets points at 4, 6, 8 and 10.
            const float t = float(i) / float(m_Count);
            const float x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
            m_Points.emplace_back(x, y, gpkTerrainHeight(heightmap, x, y));
        }
    }
    m_pWallMesh = MakeMesh(design.m_WallMesh, design, bank);
    m_pDoorMesh = MakeMesh(design.m_DoorMesh, design, bank);
    m_pDamagedMesh = MakeMesh(design.m_DamagedMesh, design, bank);
}

gatWall::~gatWall()
{
    krDELETE(m_pWallMesh);
    krDELETE(m_pDoorMesh);
    krDELETE(m_pDamagedMesh);
}

void gatWall::PlanCells(gatWallCells& out) const
{
    out.clear();
    // A section list that changed length since construction no longer fits m_Points, so nothing is
    // planned.
    if (!m_pWall || m_Count <= 0 || std::int32_t(m_pWall->m_Sections.size()) != m_Count)
        return;
    const bool reversed = m_pWall->m_X1 > m_pWall->m_X2 || m_pWall->m_Y1 > m_pWall->m_Y2;
    for (std::int32_t i = 0; i < m_Count; ++i) {
        const kmVector3& p = m_Points[std::size_t(i)];
        const kmVector3& q = m_Points[std::size_t(i) + 1];
        gatWallCell cell;
        // Sections are taken as numbered from the lower coordinate. On a wall from x 10 to x 4
        // with three sections, cell 0 lies at x 10 and belongs to section 2.
        cell.m_Section = reversed ? m_Count - 1 - i : i;
        // At 0 degrees a mesh runs towards +y. On a wall along y the x values are equal, so the
        // tests fall through to y; a cell of no length gets -1 and draws nothing.
        if (p.x > q.x)
            cell.m_Degrees = 90;
        else if (p.x < q.x)
            cell.m_Degrees = 270;
        else if (p.y > q.y)
            cell.m_Degrees = 180;
        else if (p.y < q.y)
            cell.m_Degrees = 0;
        else
            cell.m_Degrees = -1;
        cell.m_Middle = kmVector3((p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f, (p.z + q.z) * 0.5f);
        const stWallSection* section = m_pWall->m_Sections[std::size_t(cell.m_Section)];
        // The order decides: removed comes before door and door before damaged, so a damaged door
        // section still shows its door. Where the design names no mesh for a piece, the next
        // choice applies.
        if (cell.m_Degrees < 0 || !section || section->m_State == stSECTION_REMOVED)
            cell.m_Piece = gatPIECE_NONE;
        else if (section->m_Door == 1 && !m_pDesign->m_DoorMesh.IsEmpty())
            cell.m_Piece = gatPIECE_DOOR;
        else if (section->m_State == stSECTION_DAMAGED && !m_pDesign->m_DamagedMesh.IsEmpty())
            cell.m_Piece = gatPIECE_DAMAGED;
        else
            cell.m_Piece = gatPIECE_WALL;
        out.push_back(cell);
    }
}

void gatWall::Draw(gscGraphicContext&)
{
    // The plan is kept between frames: drawing allocates nothing.
    gatWallCells& cells = m_Cells;
    PlanCells(cells);
    kmMatrix turns[4];
    for (int k = 0; k < 4; ++k)
        turns[k].SetRotationZ(float(k) * 1.5707964f);
    for (const gatWallCell& cell : cells) {
        gatWallMesh* mesh = cell.m_Piece == gatPIECE_DOOR      ? m_pDoorMesh
                            : cell.m_Piece == gatPIECE_DAMAGED ? m_pDamagedMesh
                            : cell.m_Piece == gatPIECE_WALL    ? m_pWallMesh
                                                               : nullptr;
        if (!mesh)
            continue;
        // Four matrices serve the whole wall, since the translation is overwritten for each cell
        // drawn. A cell with -1 degrees does not get here, as its piece has no mesh.
        kmMatrix& m = turns[cell.m_Degrees / 90];
        m._41 = cell.m_Middle.x;
        m._42 = cell.m_Middle.y;
        m._43 = cell.m_Middle.z;
        mesh->Draw(m, m_bMark);
    }
}
