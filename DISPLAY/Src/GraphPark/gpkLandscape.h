// The island's landscape: the root of what the park scene draws on the
// island. Owns the terrain and a fixed grid of 15 x 15 sectors of 64 units,
// each keeping the scene elements standing in it by kind and its 2 x 2
// terrain patches. Sectors are the unit of visibility: only visible,
// non-empty sectors are updated in the second pass, transformed and drawn,
// and each gives its elements one camera distance for their detail level.
#pragma once
#include <cstdint>
#include <vector>

#include "APPLI/Src/ParkWorld/pwdSectorGrid.h"
#include "DISPLAY/Src/GraphPark/gpkMinimapLayers.h"
#include "DISPLAY/Src/GraphPark/gpkTerrain.h"
#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "core/krMemSTL.h"
#include "graph/kgTextureCtrl.h"

class gpkLandscapeTextureManager;
class gpkWaterSurface;
class kgHeightmap;
class pwdLandscapeObjectRecord;
class spSimuManager;
struct gpkLandscapeDesc;
struct gscPickRay;

constexpr int gpkSECTOR_SIDE = 15;
constexpr int gpkSECTOR_COUNT = gpkSECTOR_SIDE * gpkSECTOR_SIDE;
constexpr float gpkSECTOR_SIZE = 64.0f;

// The folder of the landscape textures that the island file names without
// a folder.
constexpr const char* gpkLANDSCAPE_TEXTURE_FOLDER = "data/graphics/textures/landscape/";
// The file of a landscape texture named by the island file: a bare name is
// looked for in the landscape texture folder, a path is kept.
krString gpkLandscapeTexturePath(const krString& name);

// The sector number of a world point, -1 outside the grid [0, 960)^2.
int gpkSectorOf(float x, float y);

// One placement of an object layer.
struct gpkObjectPlacement {
    float m_X = 0.0f;
    float m_Y = 0.0f;
    float m_Scale = 1.0f;
    float m_Angle = 0.0f;
};
using gpkPlacementList = std::vector<gpkObjectPlacement, krMemSTLAllocator<gpkObjectPlacement>>;

// A landscape object placed in a sector (its graphics come with the
// building graphics; the sector keeps the placement).
struct gpkLandscapeObjectPlacement {
    const pwdLandscapeObjectRecord* m_pDesign = nullptr;
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    float m_Scale = 1.0f;
    float m_Angle = 0.0f;
};

class gpkLandscapeSector : public gscDistanceGroupElement, public pwdDisplaySector {
public:
    gpkLandscapeSector(const kmVector3& centre, std::size_t patchRoom);
    ~gpkLandscapeSector() override;

    void AddPatch(gpkTerrainPatch* patch) { m_Patches.push_back(patch); }
    void AddLandscapeObject(const pwdLandscapeObjectRecord* design, const float position[3], float scale, float angle);

    void AddDinosaur(trsSceneElement* element) override { Add(m_Dinosaurs, gscElement::Of(element)); }
    void RemoveDinosaur(trsSceneElement* element) override { Remove(m_Dinosaurs, gscElement::Of(element)); }
    void AddVisitor(trsSceneElement* element) override { Add(m_Visitors, gscElement::Of(element)); }
    void RemoveVisitor(trsSceneElement* element) override { Remove(m_Visitors, gscElement::Of(element)); }
    void AddEmployee(trsSceneElement* element) override { Add(m_Employees, gscElement::Of(element)); }
    void RemoveEmployee(trsSceneElement* element) override { Remove(m_Employees, gscElement::Of(element)); }
    void AddAnimal(trsSceneElement* element) override { Add(m_Animals, gscElement::Of(element)); }
    void RemoveAnimal(trsSceneElement* element) override { Remove(m_Animals, gscElement::Of(element)); }
    void AddAttractionElement(gscElement* element) { Add(m_AttractionElements, element); }
    void RemoveAttractionElement(gscElement* element) { Remove(m_AttractionElements, element); }
    void AddBuilding(gscElement* element) { Add(m_Buildings, element); }
    void RemoveBuilding(gscElement* element) { Remove(m_Buildings, element); }

    // Visible when one of its patches is; a visible sector measures its
    // camera distance.
    void UpdateVisibility(const gscGraphicContext& context);

    void Update(float dt) override;
    void UpdateVisible(float dt) override;
    void Transform(gscGraphicContext& context) override;
    void Draw(gscGraphicContext& context) override;

    bool IsEmpty() const { return m_bEmpty; }
    const gscElementList& GetDinosaurs() const { return m_Dinosaurs; }
    std::size_t GetLandscapeObjectCount() const { return m_Objects.size(); }

private:
    void Add(gscElementList& list, gscElement* element);
    void Remove(gscElementList& list, gscElement* element);

    bool m_bEmpty = true;
    gscElementList m_Buildings;
    std::vector<gpkTerrainPatch*, krMemSTLAllocator<gpkTerrainPatch*>> m_Patches;
    gscElementList m_Dinosaurs;
    std::vector<gpkLandscapeObjectPlacement, krMemSTLAllocator<gpkLandscapeObjectPlacement>> m_Objects;
    gscElementList m_AttractionElements;
    gscElementList m_ObjectElements; // the landscape objects' graphics (gpkLandscapeObj), owned
    gscElementList m_Visitors;
    gscElementList m_Animals;
    gscElementList m_Employees;
};

class gpkLandscape : public gscGroupElement, public pwdLandscapeSectors {
public:
    // buildings: the scene's building footprints, painted into the ground
    // texture (not owned; may be null).
    gpkLandscape(const gpkLandscapeDesc& desc, kgHeightmap* heightmap, spSimuManager* simulation,
                 const gpkBuildingFootprintList* buildings = nullptr);
    ~gpkLandscape() override;

    void UpdateFrame(float dt, gscGraphicContext& context);
    // The view-dependent part of the frame step: when the context's view
    // changed, culls and tessellates the terrain and recomputes the sectors'
    // visibility; otherwise nothing.
    void RefreshView(gscGraphicContext& context);
    void PlaceObjects(const pwdLandscapeObjectRecord* design, const gpkPlacementList& placements);
    void AddAttractionElement(gscElement* element);
    void RemoveAttractionElement(gscElement* element);
    void AddBuilding(gscElement* element);
    void RemoveBuilding(gscElement* element);
    // The ground texture: composed again from the ground image and the
    // park's layout; the zone layer shows from the next redraw on.
    void RedrawGround();
    void SetZoneLayer(bool on);
    gpkLandscapeTextureManager* GetTextureManager() const { return m_pTextures; }
    gpkWaterSurface* GetWater() const { return m_pWater; }
    bool PickRay(const gscPickRay& ray, float hit[3]) const { return m_Terrain.PickRay(ray, hit) != 0; }

    void UpdateVisible(float dt) override;
    void Transform(gscGraphicContext& context) override;
    void Draw(gscGraphicContext& context) override;

    pwdDisplaySector* GetDisplaySector(std::int32_t index) override;
    gpkLandscapeSector* GetSector(int index);
    gpkTerrainMesh& GetTerrain() { return m_Terrain; }
    kgHeightmap* GetHeightmap() const { return m_pHeightmap; }
    spSimuManager* GetSimulation() const { return m_pSimulation; }
    bool IsTerrainBuilt() const { return m_bTerrainBuilt; }

private:
    gpkTerrainMesh m_Terrain;
    kgHeightmap* m_pHeightmap;
    spSimuManager* m_pSimulation;
    kgTextureID m_GroundTexture;
    kgTextureID m_DetailTexture;
    gpkLandscapeTextureManager* m_pTextures = nullptr;
    gpkWaterSurface* m_pWater = nullptr;
    bool m_bTerrainBuilt = false;
    gpkLandscapeSector* m_pSectors[gpkSECTOR_COUNT] = {};
};
