// The graphics of a park building: a detail-level element whose near level
// is drawn by the building's animated model and whose far level is a
// simplified static mesh. Under construction it shows the construction
// model (or a static construction mesh); when the simulation reports the
// construction complete it switches to the finished model, starts that
// model's effects and has the ground texture redrawn. It seats the
// occupants the simulation puts into it on its model's seats, plays the
// door, and draws into the ground texture's building-shadow pass.
//
// Graphics of the building design record, as read here:
//   value 1  placement mode, value 2 height offset in hundredths,
//   value 3  number of detail levels (1 or 2);
//   names A  finished model: skeleton, mesh list, animation, far mesh;
//   names B  construction model: skeleton (empty: no construction model,
//            the mesh-list name is then one static construction mesh),
//            mesh list, animation, the far construction mesh (may be empty);
//   names C  texture folder, ground image (may be empty);
//   value 4  ground colour (ARGB) used without a ground image;
//   value 5  animation speed in samples a second (both models; 0: 30);
//   flag 1   door model; flag 2 seats its occupants.
// Detail distances are fixed (gpkBUILDING_NEAR, gpkBUILDING_FAR).
//
// Landscape objects (trees, rocks) are two-level elements of component
// meshes placed from the island's object layers.
#pragma once
#include <cstdint>
#include <vector>

#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "DISPLAY/Src/GraphActor/gscScreenSprite.h"
#include "DISPLAY/Src/GraphPark/gpkMinimapLayers.h"
#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "core/krMemSTL.h"
#include "core/krString.h"
#include "graph/kgTextureCtrl.h"

class gacActor;
class gatAttraction;
class gpkAnimatedBuilding;
class gpkEffectManager;
class gpkTerrainPlacer;
class gscFocusMarker;
class gscMeshElement;
class pwdBuildingRecord;
class spBuilding;
class saPerson;

constexpr float gpkBUILDING_NEAR = 150.0f;
constexpr float gpkBUILDING_FAR = 900.0f;
// Started over a show's seats when its winner begins the victory run.
constexpr const char* gpkCONFETTI_EFFECT = "cotillons_seats.ini";

// What the building graphics take of the design record.
struct gpkBuildingDesign {
    std::int32_t m_PlacementMode = 0;
    float m_HeightOffset = 0.0f;
    std::int32_t m_LevelCount = 2;
    krString m_Skeleton, m_MeshList, m_Animation, m_FarMesh;
    krString m_BuildSkeleton, m_BuildMeshList, m_BuildAnimation, m_BuildFarMesh;
    krString m_TextureFolder, m_GroundImage;
    std::uint32_t m_GroundColour = 0;
    float m_Speed = 30.0f;
    float m_BuildSpeed = 30.0f;
    bool m_bDoor = false;
    bool m_bSeats = false;
    std::int32_t m_Category = 0;
    std::int32_t m_Width = 1, m_Depth = 1;
};
gpkBuildingDesign gpkDesignOf(const pwdBuildingRecord& record);

// Finds the actor graphics of a simulated person (the scene's visitor and
// employee lists); null when the scene lists none.
using gpkActorLookup = gacActor* (*)(void* context, const saPerson* person);
// Asks the scene to redraw the ground texture and the minimap.
struct gpkGroundDirtyHook {
    void (*m_pCall)(void* context) = nullptr;
    void* m_pContext = nullptr;
    void operator()() const
    {
        if (m_pCall)
            m_pCall(m_pContext);
    }
};

// The icon over a building that no road reaches. Decorations need no road
// and never show it; every other building does, lunch doors too: the
// farmer who fills a lunch box comes to its door by road.
class gpkNotConnectedIcon {
public:
    static constexpr const char* kTexture = "DATA\\graphics\\TEXTURES\\actors\\billboard\\indics_not_connected.tga";
    gpkNotConnectedIcon(const spBuilding* building, const gscElement* element, std::int32_t category);
    void Update();
    void Draw(gscGraphicContext& context);
    bool IsShown() const { return !m_bHidden && NeedsRoad(m_Category); }
    static bool NeedsRoad(std::int32_t category) { return category != pwdBUILDING_DECORATION; }

private:
    bool m_bHidden = true;
    const spBuilding* m_pBuilding;
    std::int32_t m_Category;
    gscScreenIcon m_Icon;
};

// Also the footprint the building layers of the ground texture and the
// minimap paint.
class gpkBuilding : public gscLODElement, public gpkBuildingFootprint {
public:
    gpkBuilding(const gpkBuildingDesign& design, spBuilding* building, const gpkTerrainPlacer* placer,
                gpkEffectManager* effects, gpkGroundDirtyHook groundDirty);
    ~gpkBuilding() override;

    void SetActorLookup(gpkActorLookup lookup, void* context)
    {
        m_pLookup = lookup;
        m_pLookupContext = context;
    }

    void Update(float dt) override;
    void UpdateVisible(float) override {}
    void Transform(gscGraphicContext& context) override;
    void Draw(gscGraphicContext& context) override { DrawInSector(context, false); }
    void Pick(gscGraphicContext& context, gscPickHits& hits) override;
    void Refresh() override;

    void DrawInSector(gscGraphicContext& context, bool groundPass);
    // Draws the building into the ground texture (the building-shadow
    // layer's context): at ground height, at the nearest detail level,
    // unselected; its translation, level and mark are put back afterwards.
    void DrawGroundShadow(gscGraphicContext& context);
    // Seats the occupants that hold no seat yet; each one seated is moved
    // onto its seat. After a load (reseat) an occupant takes only a free
    // seat on the cell it was saved on and is not moved: the save holds
    // where it stood, the seats it held are not saved.
    void SeatOccupants(bool reseat = false);
    void ForgetOccupant(const gacActor* occupant);
    void GetFirstCell(std::int32_t& x, std::int32_t& y) const override;
    void GetLastCell(std::int32_t& x, std::int32_t& y) const override;

    bool IsUnderConstruction() const;
    bool IsConnected() const;
    gpkAnimatedBuilding* GetModel(std::size_t i) const { return i < m_Models.size() ? m_Models[i] : nullptr; }
    spBuilding* GetBuilding() const { return m_pBuilding; }
    const gpkBuildingDesign& GetDesign() const { return m_Design; }
    const std::vector<gacActor*, krMemSTLAllocator<gacActor*>>& GetOccupants() const { return m_Occupants; }
    std::int32_t GetLevelIndex(std::size_t level) const;
    const kgTextureID& GetGroundImage() const override { return m_GroundImage; }
    kgColor GetGroundColor() const override { return kgColor(m_GroundColour); }
    const gpkNotConnectedIcon& GetIcon() const { return m_Icon; }

private:
    void Finish();
    void RebuildOccupants(bool reseat);

    kgTextureID m_GroundImage;
    std::uint32_t m_GroundColour = 0;
    float m_CentreX = 0.0f, m_CentreY = 0.0f;
    bool m_bHasConstructionModel = false;
    gpkBuildingDesign m_Design;
    gpkEffectManager* m_pEffects;
    std::vector<gacActor*, krMemSTLAllocator<gacActor*>> m_Occupants;
    gpkGroundDirtyHook m_GroundDirty;
    std::vector<gpkAnimatedBuilding*, krMemSTLAllocator<gpkAnimatedBuilding*>> m_Models;
    std::vector<gscMeshElement*, krMemSTLAllocator<gscMeshElement*>> m_Levels;
    spBuilding* m_pBuilding;
    gpkActorLookup m_pLookup = nullptr;
    void* m_pLookupContext = nullptr;
    bool m_bFinished = false;
    gpkNotConnectedIcon m_Icon;
};

// A building that serves a show or an enclosure (its seats, its view
// points): a building like the others that keeps the graphics of the
// attraction it belongs to.
class gpkAttractionBuilding : public gpkBuilding {
public:
    gpkAttractionBuilding(const gpkBuildingDesign& design, spBuilding* building, const gpkTerrainPlacer* placer,
                          gpkEffectManager* effects, gpkGroundDirtyHook groundDirty, gatAttraction* attraction)
        : gpkBuilding(design, building, placer, effects, groundDirty), m_pAttraction(attraction)
    {
    }
    gatAttraction* GetAttraction() const { return m_pAttraction; }

private:
    gatAttraction* m_pAttraction;
};

// The marker drawn over the selected building while a park runs (null
// otherwise); a building that goes is forgotten by it.
extern gscFocusMarker* g_pBuildingMarker;

// The focus marker's size for a footprint: 100 per cell of its longer side.
inline float gpkBuildingMarkerSize(std::int32_t width, std::int32_t depth)
{
    return 100.0f * float(width > depth ? width : depth);
}

class gpkLandscapeObj : public gscLODElement {
public:
    gpkLandscapeObj(const char* nearMesh, const char* farMesh, const char* textureFolder, const float position[3],
                    float scale, float angle);
    ~gpkLandscapeObj() override;
};
