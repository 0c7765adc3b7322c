// Flat show features on the arena's ground: tiles and teleports (a textured
// rectangle of the footprint on the terrain, with the feature's icons and
// its show-run effect), animal baits (the live animal is an actor of its
// own), static baits (the bait's food pile on the tile) and waypoints (a
// green arrow to the next element of the route, its texture scrolling
// towards it).
#pragma once
#include <cstdint>

#include "DISPLAY/Src/GraphActor/gacFoodSource.h"
#include "DISPLAY/Src/GraphAttraction/gatAttraction.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgTextureCtrl.h"
#include "graph/kgVertexCtrl.h"

class gatBillboards;
class gpkEffectManager;
class gpkTerrainPlacer;
class stElement;
class stShow;
class stStaticBait;
class stWaypoint;

class gatShowTileFeature : public gatAttractionFeature {
public:
    gatShowTileFeature(const gatFeatureDesign& design, stElement* feature, stShow* show, const gpkTerrainPlacer* placer,
                       gpkEffectManager* effects);
    ~gatShowTileFeature() override;

    void Update(float dt) override;
    void Draw(gscGraphicContext& context) override;
    void Pick(gscGraphicContext& context, gscPickHits& hits) override;

    // The tile's four corners in its own frame (triangle strip order).
    void ComputeTile(float out[4][5]) const;
    std::int32_t GetStartEffectIndex() const { return m_StartIndex; }
    gatBillboards* GetIcons() const { return m_pIcons; }
    const gatFeatureDesign& GetDesign() const { return m_Design; }
    stElement* GetFeature() const { return m_pFeature; }

protected:
    kgTextureID m_TileTexture;
    kgVertex m_TileBuffer;
    kgRenderStateID m_TileState;
    std::int32_t m_StartIndex = -1;
    gpkEffectManager* m_pEffects;
    stShow* m_pShow;
    gatBillboards* m_pIcons = nullptr;
    stElement* m_pFeature;
    gatFeatureDesign m_Design;
};

class gatAnimalBaitFeature : public gatShowTileFeature {
public:
    using gatShowTileFeature::gatShowTileFeature;
};

class gatStaticBaitFeature : public gatShowTileFeature {
public:
    gatStaticBaitFeature(const gatFeatureDesign& design, stStaticBait* bait, stShow* show,
                         const gpkTerrainPlacer* placer, gpkEffectManager* effects);
    ~gatStaticBaitFeature() override;

    void SetOwner(gscElement* owner) override { m_pOwner = owner; }
    void Transform(gscGraphicContext& context) override { m_Food.Transform(context); }
    void Draw(gscGraphicContext& context) override;

    gacFoodSource& GetFood() { return m_Food; }

private:
    gacFoodSource m_Food;
};

// One vertex of the waypoint arrow.
struct gatArrowVertex {
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};

class gatWaypointFeature : public gatShowTileFeature {
public:
    gatWaypointFeature(const gatFeatureDesign& design, stWaypoint* waypoint, const gpkTerrainPlacer* placer,
                       gpkEffectManager* effects);
    ~gatWaypointFeature() override;

    void UpdateVisible(float dt) override { m_Scroll -= dt; }
    void Draw(gscGraphicContext& context) override;

    // The arrow's six vertices towards the next element; false without one.
    bool ComputeArrow(gatArrowVertex out[6]) const;
    float GetScroll() const { return m_Scroll; }

private:
    kgVertex m_ArrowBuffer;
    kgTextureID m_ArrowTexture;
    kgRenderStateID m_ArrowState;
    float m_Scroll = 0.0f;
    stWaypoint* m_pWaypoint;
};
