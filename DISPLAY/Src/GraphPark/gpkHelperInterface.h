// The construction cursor of the 3-D park view. While the player lays out
// an enclosure, drops a feature inside or along an attraction, places a
// building or a show, or draws a road, the park interface's construction
// states switch the helper into a mode, move it with the mouse, tell it
// whether the placement is currently valid, and read back the snapped
// ground position and the quarter-turn rotation. The helper snaps every
// point to a grid of square cells, follows the terrain height, can run
// along the sides of an attraction's perimeter, and draws its preview with
// a few small meshes whose colour or texture shows validity. It never
// decides validity itself: the caller asks the simulation and says so
// through SetValid.
//
// Modes: 0 off; 1 first corner of an attraction; 2 dragging its area;
// 3 a feature inside a perimeter; 5 (and 7) a building outside an
// attraction's side; 6 along the inside of a perimeter; 8 road start;
// 9 straight road segment; 10 one marker; 11 a building; 12 a show's area;
// 13 sell arrow; 4 draws nothing.
#pragma once
#include <cstdint>

#include "graph/kgEngineStateCtrl.h"
#include "graph/kgImportMesh.h"
#include "graph/kgMaterialCtrl.h"
#include "graph/kgTextureCtrl.h"
#include "math/kmMatrix.h"

class gpkLandscape;
class gscGraphicContext;
class gscMeshBank;
class kgHeightmap;
class kgMesh;

class gpkHelperInterface {
public:
    // What a marker draw shows (the mesh it uses).
    enum eMarker { kSphere, kRoad, kSellArrow, kBuilding };

    gpkHelperInterface(gscGraphicContext* context, kgHeightmap* heightmap, gpkLandscape* landscape,
                       gscMeshBank* meshBank);
    virtual ~gpkHelperInterface();
    gpkHelperInterface(const gpkHelperInterface&) = delete;
    gpkHelperInterface& operator=(const gpkHelperInterface&) = delete;

    // --- modes ---
    void BeginAttractionPlacement(float size);
    void BeginAttractionArea(float size);
    void BeginPlacement(float sizeX, float sizeY, std::int32_t mode, float cellSize);
    void BeginPerimeterPlacement(const float size[2], float cellSize, bool centred);
    void BeginRoadPlacement();
    void BeginRoadSegment();
    void BeginBuildingPlacement(float cellSize, const float size[2]);
    void BeginShowPlacement(float cellSize, const float size[2]);
    void End();

    // --- cursor ---
    // pixel: a view position (x, y).
    void MoveTo(const float pixel[2]);
    void MoveToRotated(const float pixel[2], std::int32_t rotation);
    void SetValid(bool valid) { m_valid = valid; }

    // --- queries ---
    const float* GetCursorPoint() const { return m_anchor; }
    void GetDragCorners(float a[3], float b[3]) const;
    void GetGroundPosition(float out[3]) const;
    std::int32_t GetRotation() const { return m_rotation; }
    const float* GetLastPosition() const { return m_roadStart; }
    const float* GetSegmentEnd() const { return m_roadEnd; }
    std::int32_t GetMode() const { return m_mode; }
    const float* GetPosition() const { return m_position; }
    gscMeshBank* GetMeshBank() const { return m_pMeshBank; }
    // The view the helper picks in and reads the cursor of: the park scene
    // hands it the context it draws with whenever that changes.
    void SetGraphicContext(gscGraphicContext* context) { m_pContext = context; }
    gscGraphicContext* GetGraphicContext() const { return m_pContext; }

    // Draws the preview of the current mode (the park scene calls it while
    // the mode is not 0).
    void Draw();

    // --- the steps of the drawing, public for the park states and tests ---
    // The nearest cell corner (or, centred, the centre of the cell holding
    // the point).
    static void SnapToGrid(const float point[2], float cellSize, bool centred, float out[2]);
    // The ground point under the view pixel, snapped, at the ground height.
    void PickSnapped(const float pixel[2], float cellSize, bool centred, float out[3]);
    void ClampInsidePerimeter();
    // The nearest side of the perimeter (start x, start y, end x, end y);
    // sets the rotation. False (reported, nothing changed) when no distance
    // is the smallest.
    bool FindPerimeterSide(const float point[2], float offset, float side[4]);
    static void ProjectOnSegment(const float point[2], const float side[4], float out[2]);
    void FollowPerimeter();
    // The island's ground height at (x, y): 0 outside the height map.
    float GroundHeight(float x, float y) const;

    // Members the park states and the scene write directly.
    float m_position[3] = {0.0f, 0.0f, 0.0f};
    float m_cellSize = 8.0f;
    bool m_centred = false;
    float m_anchor[3] = {0.0f, 0.0f, 0.0f};
    bool m_valid = false;
    float m_perimeter[4][3] = {};
    float m_sizeX = 8.0f;
    float m_sizeY = 8.0f;
    std::int32_t m_rotation = 1;
    float m_roadStart[2] = {0.0f, 0.0f};
    float m_roadEnd[2] = {0.0f, 0.0f};
    std::int32_t m_mode = 0;

protected:
    // The ground point the pixel's ray meets ((0, 0, 0) when it misses).
    virtual void PickGround(const float pixel[2], float hit[3]);
    // Draws one marker mesh with the world matrix; the valid look follows
    // m_valid.
    virtual void DrawMesh(eMarker marker, const kmMatrix& world);

    void DrawMarker(const float centre[3], const float scale[3]);
    void DrawBuildingShape(const float centre[3], const float scale[3], float angle);
    void DrawArea(const float a[2], const float b[2], const float scale[3]);
    // The previews of the modes that have more than one marker or a shape.
    void DrawBuildingPreview(const float pixel[2]);
    void DrawPerimeterPreview();
    void DrawRoadPreview(const float pixel[2]);
    void CursorPixel(float pixel[2]) const;
    void Extents(float& w, float& h) const;

private:
    kgImportVector<kgMaterialID> m_MaterialOverrides;
    kgImportVector<kgRenderStateID> m_StateOverrides;
    kgMesh* m_pBuildingMesh = nullptr;
    kgMesh* m_pSphereMesh = nullptr;
    kgMesh* m_pRoadMesh = nullptr;
    kgMesh* m_pSellArrowMesh = nullptr;
    kgMaterialID m_ValidMaterial;
    kgMaterialID m_InvalidMaterial;
    kgRenderStateID m_HelperState;
    gscGraphicContext* m_pContext;
    kgHeightmap* m_pHeightmap;
    kgTextureID m_ValidTexture;
    kgTextureID m_InvalidTexture;
    gpkLandscape* m_pLandscape;
    gscMeshBank* m_pMeshBank;
};
