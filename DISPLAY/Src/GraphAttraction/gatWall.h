// One straight wall of a show or fence drawn as a row of wall meshes, one
// per wall section, each turned to the wall's direction and set on the
// terrain at the middle of its section. A section holding a lunch box's
// door shows the wall type's door mesh, a damaged section the damaged mesh,
// a removed section nothing. While the attraction is selected every mesh is
// drawn with the highlight materials (glowing materials keep their glow).
#pragma once
#include <cstdint>
#include <vector>

#include "DISPLAY/Src/GraphAttraction/gatAttraction.h"
#include "core/krMemSTL.h"
#include "graph/kgImportMesh.h"
#include "math/kmVector3.h"

class kgHeightmap;
class kgMesh;
class stWall;

// A wall mesh with its own and its highlight materials and render states.
class gatWallMesh {
public:
    // glowMaterial / glowState: the material-bank and render-state-bank keys
    // of the materials whose specular red is 255.
    gatWallMesh(const char* fileName, const char* textureFolder, std::int32_t glowMaterial, std::int32_t glowState,
                gscMeshBank* bank);
    ~gatWallMesh();
    gatWallMesh(const gatWallMesh&) = delete;
    gatWallMesh& operator=(const gatWallMesh&) = delete;

    void Draw(const kmMatrix& matrix, bool highlighted);
    kgMesh* GetMesh() const { return m_pMesh; }
    // Whether material i glows (keeps its look when highlighted).
    static bool Glows(std::uint32_t specular) { return ((specular >> 16) & 0xFFu) == 0xFFu; }

    kgMesh* m_pMesh = nullptr;
    kgImportVector<kgMaterialID> m_Materials;
    kgImportVector<kgMaterialID> m_HighlightMaterials;
    kgImportVector<kgRenderStateID> m_States;
    kgImportVector<kgRenderStateID> m_HighlightStates;
};

// What one wall section draws: nothing, the wall, the door or the damaged
// mesh, turned by a quarter-turn count about z, at its middle.
enum gatWallPiece { gatPIECE_NONE = 0, gatPIECE_WALL = 1, gatPIECE_DOOR = 2, gatPIECE_DAMAGED = 3 };
struct gatWallCell {
    std::int32_t m_Piece = gatPIECE_NONE;
    std::int32_t m_Section = 0; // index in the simulated wall's section list
    std::int32_t m_Degrees = 0; // 0, 90, 180 or 270
    kmVector3 m_Middle;
};
using gatWallCells = std::vector<gatWallCell, krMemSTLAllocator<gatWallCell>>;

class gatWall : public gatAttractionFeature {
public:
    gatWall(const gatWallDesign& design, const stWall* wall, const kgHeightmap* heightmap, gscMeshBank* bank);
    ~gatWall() override;

    void Draw(gscGraphicContext& context) override;

    // The section ends on the terrain (n + 1 points; none without sections).
    const std::vector<kmVector3, krMemSTLAllocator<kmVector3>>& GetPoints() const { return m_Points; }
    std::int32_t GetCellCount() const { return m_Count; }
    // What each section draws now (door flags and damage are read each
    // time), in drawing order from the wall's start.
    void PlanCells(gatWallCells& out) const;
    const stWall* GetWall() const { return m_pWall; }

private:
    std::vector<kmVector3, krMemSTLAllocator<kmVector3>> m_Points;
    std::int32_t m_Count = 0;
    const stWall* m_pWall;
    const gatWallDesign* m_pDesign;
    gatWallMesh* m_pWallMesh = nullptr;
    gatWallMesh* m_pDoorMesh = nullptr;
    gatWallMesh* m_pDamagedMesh = nullptr;
    gatWallCells m_Cells; // the last Draw's plan, its room kept
};
