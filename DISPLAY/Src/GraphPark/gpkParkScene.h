// The park's 3-D scene: owns every display component of a running park
// (banks, render states, highlight materials, landscape with its terrain and
// sectors) and drives them once per frame. The park application creates it
// with the simulation manager, initialises it (island-independent parts),
// loads the island's landscape into it, runs Update and UpdateVisible as the
// ParkScene task and shuts it down at park end.
#pragma once
#include <cstdint>
#include <vector>

#include "APPLI/Src/GameData/pwdArray.h"
#include "APPLI/Src/GameData/pwdLandscapeObjectRecord.h"
#include "DISPLAY/Src/GraphPark/gpkMinimapLayers.h"
#include "DISPLAY/Src/GraphScene/gscDisplayMode.h"
#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "core/krMemSTL.h"
#include "core/krString.h"
#include "graph/kgLightCtrl.h"

class gpkHelperInterface;
// --- attraction graphics ---
class gatAttraction;
class pwdFeatureRecord;
class pwdWallRecord;
class stElement;
class stFence;
class stShow;
// --- end attraction graphics ---
class gpkHighlightMaterials;
class gpkMinimap;
class gpkSky;
class gpkLandscape;
class gpkRenderStateSet;
class gpkTerrainPlacer;
class gscMeshBank;
class kgHeightmap;
class pwdLandscapeSectors;
class spPark;
class spSimuManager;

// The files the scene's graphics read, handed by the park application.
struct gpkGraphicsFiles {
    const char* m_GenotypeFolder = nullptr;
    const char* m_TranslationFile = nullptr;
    const char* m_ElementFolder = nullptr;
    const char* m_AdornmentFile = nullptr;
    const char* m_ElementTextureFolder = nullptr;
    const char* m_SkinFile = nullptr;
    krString m_DinosaurMesh; // focus meshes: [DINO], [BUILDING], [MISC] Mesh
    krString m_BuildingMesh;
    krString m_MiscMesh;
};

constexpr int gpkLANDSCAPE_LAYER_COUNT = 25;

// The island's landscape description: fields 2 to 9 and 14 to 38 of the
// island file, then the values the scene fills itself in LoadLandscape.
struct gpkLandscapeDesc {
    krString m_TextureA;      // ground image (ground texture, minimap)
    krString m_TextureB;      // tiled detail texture
    krString m_HeightmapFile; // read by the simulation
    krString m_Sky;           // sky folder
    krString m_WaterA;
    krString m_WaterB;
    krString m_BlockedFile; // read by the simulation
    std::int32_t m_WaterValue = 0;
    krString m_Layers[gpkLANDSCAPE_LAYER_COUNT]; // object layers, "None" = empty

    // Filled by the scene.
    krString m_DetailState;
    std::int32_t m_TriangleBudget = 0;
    float m_HeightFactor = 0.0f;
    float m_SplitFactor = 0.0f;
};

using gpkLandscapeObjectTable = pwdArray<pwdLandscapeObjectRecord>;
using gscPickHitList = std::vector<gscPickHit, krMemSTLAllocator<gscPickHit>>;

class gpkParkScene {
public:
    explicit gpkParkScene(spSimuManager* simulation);
    ~gpkParkScene();
    gpkParkScene(const gpkParkScene&) = delete;
    gpkParkScene& operator=(const gpkParkScene&) = delete;

    // Graphic options the park application sets before Init (they forward
    // to the process-wide display settings).
    static void SetTextureDepth(std::int32_t bits) { gscSetTextureDepth(bits); }
    // 0 HIGH, 1 MEDIUM, 2 LOW, 3 AUTO.
    static void SetTextureQuality(std::int32_t quality) { gscSetTextureQuality(quality); }
    static void SetLODFactor(float factor) { gscSetLODFactor(factor); }

    // The island-independent parts: banks, render states, highlight
    // materials, ambient light, and the park's own graphic context (the
    // default 800 x 600 park view with its camera). False when the
    // simulation has no park.
    bool Init(const gpkGraphicsFiles& files);
    // The island's landscape: fills the scene's fields of the description,
    // builds the terrain placer and the landscape over the simulated park's
    // height map, places the object layers by the design table, and aims the
    // default camera at the island. False without a height map.
    bool LoadLandscape(gpkLandscapeDesc& desc, const gpkLandscapeObjectTable& objects);
    // Deletes the landscape and every island-independent part.
    void Shutdown();

    void Update(float gameStep);
    void UpdateVisible(float gameStep);
    // Draws the scene through its graphic context with its current camera:
    // begin frame, ambient light, landscape transform and draw; the draw
    // calls are recorded into the state sets and rendered by the caller's
    // frame (or at once by Draw).
    void Render();
    // Begins a scene, clears, renders, flushes the recorded sets and ends
    // the scene (the park interface presents). For the park view stand-in.
    void Draw();
    void SetCursor(std::int32_t x, std::int32_t y);
    // After a loaded game: every visitor's graphics updated at no time step,
    // then every building and every show refreshed from the simulation's
    // state (a building in service shows its finished model).
    void RefreshAfterLoad();
    // The visitor and building graphics, which the scene port keeps; null
    // while it keeps none.
    void SetResidentGraphics(const gscElementList* visitors, const gscElementList* buildings)
    {
        m_pVisitorGraphics = visitors;
        m_pBuildingGraphics = buildings;
    }
    // After a device reset: marks the ground and the view for redrawing.
    void OnDeviceRestored();

    // The ground point under the view pixel (x, y); false when the ray
    // through it misses the island.
    bool Pick(int x, int y, float out[3]);
    // Fills the hit list for the given elements (nearest first).
    void PickElements(gscElement* const* elements, std::size_t count, gscPickHitList& hits);

    // The graphic context of the park view: the scene creates a default one
    // at Init; a view may hand its own (not owned), or null for the default.
    gscGraphicContext* GetGraphicContext() const { return m_pContext; }
    void SetGraphicContext(gscGraphicContext* context);
    // Aims the context's camera at the island's centre from a raised angle.
    void SetDefaultCamera();

    gpkLandscape* GetLandscape() const { return m_pLandscape; }
    // The landscape's 225 sectors for the world's sector grid; null before
    // LoadLandscape.
    pwdLandscapeSectors* GetLandscapeSectors() const;
    gpkTerrainPlacer* GetTerrainPlacer() const { return m_pTerrainPlacer; }
    kgHeightmap* GetHeightmap() const;
    spSimuManager* GetSimulation() const { return m_pSimulation; }

    // Sky, minimap and placement helper: made with the landscape, null
    // before LoadLandscape.
    gpkSky* GetSky() const { return m_pSky; }
    gpkMinimap* GetMinimap() const { return m_pMinimap; }
    gpkHelperInterface* GetHelper() const { return m_pHelper; }

    // The footprints of the park's buildings, which the ground texture and
    // the minimap paint: the building graphics add and remove theirs (the
    // ground is then redrawn).
    void AddBuildingFootprint(gpkBuildingFootprint* footprint);
    void RemoveBuildingFootprint(const gpkBuildingFootprint* footprint);
    const gpkBuildingFootprintList& GetBuildingFootprints() const { return m_BuildingFootprints; }

    bool IsGroundDirty() const { return m_bGroundDirty; }
    void SetGroundDirty() { m_bGroundDirty = true; }
    void RefreshLandscapeTexture(bool zoneLayer);
    const krString& GetMoneyEffectName() const { return m_MoneyEffectName; }

    // --- attraction graphics ---
    // The graphics of a show arena or a fenced enclosure: listed in the show
    // or fence list and in the attraction list (the world manager adds and
    // removes them); adding or removing one redraws the ground. The
    // lunch-box show of a fence is the flag the world manager passes (none).
    gscElement* AddShow(const pwdWallRecord* record, stShow* show);
    void RemoveShow(gscElement* element);
    gscElement* AddFence(const pwdWallRecord* record, stFence* fence, stShow* lunchBoxShow = nullptr);
    void RemoveFence(gscElement* element);
    // The element of a new simulated feature of the attraction, registered
    // in the landscape sector under it; the removal of the feature at an
    // index takes its element out of the landscape first.
    gscElement* AddLandscapeObject(gscElement* attraction, const pwdFeatureRecord* record, stElement* feature);
    void RemoveLandscapeObject(gscElement* attraction, std::int32_t index);
    void RebuildWalls(gscElement* attraction);
    // Whether the element is one of the attraction's feature elements.
    bool HoldsFeature(gscElement* attraction, const gscElement* element) const;
    // Deletes every attraction the world left (park end).
    void ClearAttractions();
    const gscElementList& GetShows() const { return m_Shows; }
    const gscElementList& GetFences() const { return m_Fences; }
    const gscElementList& GetAttractions() const { return m_Attractions; }
    // --- end attraction graphics ---

private:
    void TearDownLandscape();
    // --- attraction graphics ---
    gatAttraction* FindAttraction(gscElement* element) const;
    void RemoveAttraction(gscElementList& list, gscElement* element);
    gscElementList m_Shows;
    gscElementList m_Fences;
    gscElementList m_Attractions;
    // --- end attraction graphics ---

    gpkBuildingFootprintList m_BuildingFootprints;
    krString m_MoneyEffectName;
    gscGraphicContext* m_pContext = nullptr; // the view's or the own one
    gscGraphicContext* m_pOwnContext = nullptr;
    spSimuManager* m_pSimulation = nullptr;
    spPark* m_pPark = nullptr;
    gpkTerrainPlacer* m_pTerrainPlacer = nullptr;
    gscMeshBank* m_pMeshBank = nullptr;
    kgLightAmbient m_Ambient;
    gpkRenderStateSet* m_pRenderStates = nullptr;
    gpkHighlightMaterials* m_pHighlights = nullptr;
    bool m_bTextureBankStarted = false;
    bool m_bGroundDirty = true;
    bool m_bViewRefreshed = false; // this frame's update already followed the view
    gpkLandscape* m_pLandscape = nullptr;
    gpkSky* m_pSky = nullptr;
    gpkMinimap* m_pMinimap = nullptr;
    gpkHelperInterface* m_pHelper = nullptr;
    const gscElementList* m_pVisitorGraphics = nullptr;
    const gscElementList* m_pBuildingGraphics = nullptr;
};
