// The building-shadow layer of the ground texture: every building of the
// scene drawn from straight above into the ground render target, all in the
// shadow texture and the building-shadow render-state set, so that each
// leaves its shadow on the ground around its footprint.
#pragma once
#include <cstdint>

#include "DISPLAY/Src/GraphPark/gpkGroundLayer.h"
#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgLightCtrl.h"
#include "graph/kgTextureCtrl.h"

class gpkBuildingShadowLayer : public gpkGroundLayer {
public:
    // The shadow texture's file, taken from the texture bank.
    static constexpr const char* kShadowTexture = "data\\graphics\\textures\\buildings\\shadow.tga";
    // The render-state bank's key of the building-shadow set.
    static constexpr std::int32_t kShadowStateKey = 12;

    // buildings: the scene's building graphics (gpkBuilding), not owned.
    gpkBuildingShadowLayer(spSimuManager* owner, float width, float height, const gscElementList* buildings);
    ~gpkBuildingShadowLayer() override;

    // Draws the buildings into the current render target: a camera 512
    // units above the middle of the 1024 x 1024 ground looking straight
    // down (90 degrees of view) so that the ground square fills the target.
    void Paint() override;

    // Buildings drawn by the last Paint.
    std::int32_t GetDrawnCount() const { return m_DrawnCount; }

private:
    const gscElementList* m_pBuildings;
    kgLightAmbient m_Ambient;
    kgTextureID m_Texture;
    kgRenderStateID m_State;
    std::int32_t m_DrawnCount = 0;
};
