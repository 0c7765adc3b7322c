// The minimap: a 256 x 256 top view (smaller at a reduced texture quality) of the island (its ground image with
// the roads, fences, shows and buildings drawn over it) rendered into a
// texture, and a screen quad that shows the part of it around the camera's
// target, turned with the camera's heading and zoomed. The park scene
// creates it with the landscape, refreshes it when the park's layout
// changed, zooms it every update and draws it in its render pass; the park
// interface's map panel places it on screen, drives its zoom flags and
// turns clicks on it into world points.
#pragma once
#include <cstdint>

#include "DISPLAY/Src/GraphPark/gpkMinimapLayers.h"
#include "DISPLAY/Src/GraphPark/gpkMinimapQuad.h"
#include "graph/kgViewPortCtrl.h"

class gscGraphicContext;
class kgHeightmap;

// Turns a screen position on the minimap quad into a world point.
class gpkMinimapPick {
public:
    explicit gpkMinimapPick(const gpkMinimapQuad& quad) : m_Quad(quad) {}

    // Inside the quad's rectangle (edges included): the world point of the
    // texture coordinates under the position, clamped to 0 .. 1024; false
    // and nothing changed outside it.
    bool Pick(float x, float y);

    float m_Screen[2] = {0.0f, 0.0f};
    bool m_bInside = false;
    float m_World[2] = {0.0f, 0.0f};

private:
    const gpkMinimapQuad& m_Quad;
};

class gpkMinimap {
public:
    static constexpr int kSize = 256;
    static constexpr float kZoomSpeed = 0.15f;
    static constexpr float kStartZoom = 0.25f;

    // groundImage: the island's ground picture (the background);
    // waterTexture: kept by the quad, not drawn. The heightmap is not used.
    gpkMinimap(spSimuManager* simulation, const gpkBuildingFootprintList* buildings, const char* groundImage,
               const char* waterTexture, kgHeightmap* heightmap);
    ~gpkMinimap();
    gpkMinimap(const gpkMinimap&) = delete;
    gpkMinimap& operator=(const gpkMinimap&) = delete;

    // Redraws the texture: roads, fences, shows, buildings, then the ground
    // image behind them.
    void Refresh();
    // Centres and turns the quad from the context's camera and draws it.
    void Draw(gscGraphicContext& context);
    // The quad's zoom moves by 0.15 per second while a zoom flag is set.
    void UpdateZoom(float dt);
    // The quad's screen rectangle; marks it shown.
    gpkMinimapQuad* SetScreenRect(const float topLeft[2], const float bottomRight[2]);
    // A screen position: when on the quad, the world point under it.
    void Pick(std::uint32_t x, std::uint32_t y);
    const float* GetPickedPoint() const { return m_pPick->m_World; }

    // The park interface's names for the same operations: the screen
    // rectangle of this frame, a click, the world point of the last click.
    void SetViewRect(float x0, float y0, float x1, float y1);
    void SetClickPoint(const float point[2]);
    const float* GetClickedPoint() const { return GetPickedPoint(); }

    // The quad's heading for a camera looking from position to target.
    static float CameraRotation(const float position[3], const float target[3]);

    const kgRenderTextureID& GetTexture() const { return m_Texture; }
    gpkMinimapQuad& GetQuad() { return *m_pQuad; }
    int GetRefreshCount() const { return m_RefreshCount; }
    // The size the map is drawn at: the texture's (kSize, or less when the
    // texture quality shrank it).
    float GetWidth() const { return m_Width; }
    float GetHeight() const { return m_Height; }
    spSimuManager* GetSimulation() const { return m_pSimulation; }

    // Set by the park interface while a zoom button is held.
    std::uint8_t m_bZoomIn = 0;
    std::uint8_t m_bZoomOut = 0;

private:
    kgRenderTextureID m_Texture;
    kgViewportID m_Viewport;
    kgViewportID m_SavedViewport;
    kgTextureID m_Background;
    kgTextureID m_Water;
    spSimuManager* m_pSimulation;
    gpkRoadLayer* m_pRoads = nullptr;
    gpkBuildingLayer* m_pBuildings = nullptr;
    gpkFenceLayer* m_pFences = nullptr;
    gpkShowLayer* m_pShows = nullptr;
    gpkMinimapQuad* m_pQuad = nullptr;
    gpkMinimapPick* m_pPick = nullptr;
    int m_RefreshCount = 0;
    float m_Width = static_cast<float>(kSize);
    float m_Height = static_cast<float>(kSize);
};
