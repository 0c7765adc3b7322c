// The ground texture that the terrain wears: a render target as large as
// the island's ground image, in which the image and the park's layout
// (roads, building shadows, building footprints and, on request, the zone
// layer) are composed. It is redrawn only when the park scene marks the
// ground dirty.
#pragma once
#include "DISPLAY/Src/GraphPark/gpkMinimapLayers.h"
#include "graph/kgTextureCtrl.h"

class gpkLandscapeTextureManager {
public:
    // The ground and detail images by file name; the building list is not
    // owned (may be null). The building-shadow layer comes with the
    // buildings' graphics: see SetShadowLayer.
    gpkLandscapeTextureManager(const char* groundImage, const char* detailImage, spSimuManager* simulation,
                               const gpkBuildingFootprintList* buildings);
    ~gpkLandscapeTextureManager();
    gpkLandscapeTextureManager(const gpkLandscapeTextureManager&) = delete;
    gpkLandscapeTextureManager& operator=(const gpkLandscapeTextureManager&) = delete;

    // Composes the ground texture: the ground image stretched over the
    // target, then roads, building shadows, buildings and (when on) zones.
    void Redraw();
    // Takes effect at the next Redraw.
    void SetZoneLayer(bool on) { m_bZoneLayer = on; }
    bool IsZoneLayerOn() const { return m_bZoneLayer; }
    // The layer painted between the roads and the buildings (owned; the
    // previous one is deleted).
    void SetShadowLayer(gpkGroundLayer* layer);
    gpkGroundLayer* GetShadowLayer() const { return m_pShadows; }

    const kgRenderTextureID& GetGroundTarget() const { return m_Target; }
    kgRenderTextureID& GetGroundTarget() { return m_Target; }
    const kgTextureID& GetGroundImage() const { return m_GroundImage; }
    const kgTextureID& GetDetailTexture() const { return m_Detail; }
    float GetWidth() const { return m_Width; }
    float GetHeight() const { return m_Height; }
    int GetRedrawCount() const { return m_RedrawCount; }
    spSimuManager* GetSimulation() const { return m_pSimulation; }

private:
    kgTextureID m_GroundImage;
    kgTextureID m_Detail;
    kgRenderTextureID m_Target;
    bool m_bZoneLayer = false;
    float m_Width = 0.0f;
    float m_Height = 0.0f;
    gpkRoadLayer* m_pRoads = nullptr;
    gpkGroundLayer* m_pShadows = nullptr;
    gpkBuildingLayer* m_pBuildings = nullptr;
    gpkZoneLayer* m_pZones = nullptr;
    spSimuManager* m_pSimulation;
    int m_RedrawCount = 0;
};
