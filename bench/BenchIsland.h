// The shipped island isl01 as the park benchmarks draw it: its height map,
// the park's render states, the scene's texture bank (open while the object
// lives) and the landscape description of the park scene's defaults.
#pragma once
#include "DISPLAY/Src/GraphPark/gpkLandscape.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphPark/gpkRenderStateSet.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "SIMU/Src/SimuPark/spParkHeightmap.h"

namespace tavobench {

struct BenchIsland {
    BenchIsland()
    {
        map.Load("data/design/landscape/isl01/isl01_height.raw");
        gscStartTextureBank();
        desc.m_TextureA.Assign("data/graphics/textures/landscape/isl01_ground.tga");
        desc.m_TextureB.Assign("data/graphics/textures/landscape/detail.tga");
        desc.m_TriangleBudget = 20000;
        desc.m_HeightFactor = 1.0f;
        desc.m_SplitFactor = 0.05f;
    }
    ~BenchIsland() { gscStopTextureBank(); }
    BenchIsland(const BenchIsland&) = delete;
    BenchIsland& operator=(const BenchIsland&) = delete;

    spParkHeightmap map{512, 512, 2.0f};
    gpkRenderStateSet states;
    gpkLandscapeDesc desc;
};

} // namespace tavobench
