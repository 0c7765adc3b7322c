// The graphics of a show arena or a fenced enclosure: the ground decal laid
// on the terrain over the attraction's rectangle, one wall element per wall
// of its perimeter, and one feature element per simulated feature, kept in
// a list parallel to the simulated attraction's element list (index i of
// both names the same feature; a slot may hold no element). The attraction
// draws its walls and its decal; its features are drawn by the landscape
// sectors in which the park scene registers them.
#pragma once
#include <cstdint>
#include <vector>

#include "DISPLAY/Src/GraphActor/gscDinosaurElement.h"
#include "DISPLAY/Src/GraphAttraction/gatDesign.h"
#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "core/krMemSTL.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgMaterialCtrl.h"
#include "graph/kgTextureCtrl.h"
#include "graph/kgVertexCtrl.h"

class gatWall;
class gpkEffectManager;
class gpkTerrainPlacer;
class gscMeshBank;
class stAttraction;
class stElement;

// The abstract base of the simple feature elements (walls, cage borders,
// show tiles): no pick, no update of its own.
class gatAttractionFeature : public gscElement {
public:
    gatAttractionFeature() = default;
    void Pick(gscGraphicContext&, gscPickHits&) override {}
};

// The centre of a cell rectangle as features are placed: integer sums
// halved.
float gatCentreOf(std::int32_t a, std::int32_t b);

// Fills a feature's blob shadow: shape 0, half extents 1.4 x the footprint,
// heading = orientation x 90 degrees, turned when width and depth differ.
void gatFillShadow(gscBlobShadow& shadow, const gatFeatureDesign& design, std::int32_t orientation);

// Draws the marker over the element when it exists (size factor x the
// larger side of the footprint).
void gatDrawMarker(gscFocusMarker* marker, gscElement* element, const gatFeatureDesign& design, float factor,
                   gscGraphicContext& context);

// The decal's lift above the terrain for a camera at that distance from the
// attraction's centre.
float gatGroundLift(float cameraDistance);

// One vertex of the ground decal.
struct gatGroundVertex {
    float x, y, z;
    float u0, v0, u1, v1;
};

using gatWallList = std::vector<gatWall*, krMemSTLAllocator<gatWall*>>;

class gatAttraction : public gscGroupElement {
public:
    ~gatAttraction() override;

    void Update(float dt) override;
    void UpdateVisible(float) override {}
    void Refresh() override {}
    void Draw(gscGraphicContext& context) override;
    void Pick(gscGraphicContext& context, gscPickHits& hits) override;
    void GetPosition(kmVector3& out) const override;
    void SetMark(bool mark) override;

    // The element of a new simulated feature, appended as the last slot
    // (null when the feature gets none); removing a slot moves the later
    // ones down.
    virtual gscElement* AddFeature(const gatFeatureDesign& design, stElement* feature, gscBlobShadows* shadows) = 0;
    virtual void RemoveFeature(std::int32_t index) = 0;

    // One wall element per wall of the perimeter, in the perimeter's order.
    void RebuildWalls();
    // The index of the element in the feature list (its last position), or
    // the feature count when absent.
    std::int32_t FindFeature(const gscElement* element) const;
    bool ContainsPoint(float x, float y) const;
    void DrawGround(gscGraphicContext& context);

    // The six decal vertices, with the overlay quarter (s, t).
    void ComputeGround(float s, float t, gatGroundVertex out[6]) const;

    const gatWallList& GetWalls() const { return m_Walls; }
    const gscElementList& GetFeatures() const { return m_Features; }
    stAttraction* GetAttraction() const { return m_pAttraction; }
    const gatWallDesign& GetWallDesign() const { return m_WallDesign; }
    const gpkTerrainPlacer* GetPlacer() const { return m_pPlacer; }
    float GetHeightAt(float x, float y) const;
    float GetOverlayS() const { return m_OverlayS; }
    float GetOverlayT() const { return m_OverlayT; }

protected:
    gatAttraction(const gatWallDesign& design, stAttraction* attraction, const gpkTerrainPlacer* placer,
                  gscMeshBank* bank, gpkEffectManager* effects);
    // Destroys the element of the slot and removes the slot (nothing for an
    // index outside the list).
    void EraseFeature(std::int32_t index);

    gscMeshBank* m_pMeshBank;
    gpkEffectManager* m_pEffects;
    const gpkTerrainPlacer* m_pPlacer;
    gatWallList m_Walls;
    gscElementList m_Features;
    stAttraction* m_pAttraction;
    kgTextureID m_GroundTexture;
    kgTextureID m_OverlayTexture;
    kgRenderStateID m_GroundState;
    kgMaterialID m_GroundMaterial;
    kgVertex m_GroundBuffer;
    gatWallDesign m_WallDesign;
    float m_OverlayS = 0.0f;
    float m_OverlayT = 0.0f;
};
