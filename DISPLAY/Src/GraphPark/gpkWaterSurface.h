// The sea: one large horizontal quad at the island's water level, 3000 x
// 3000 units around the 1024-unit island, drawn after the terrain with two
// textures that drift in different directions.
#pragma once
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgTextureCtrl.h"
#include "graph/kgVertexCtrl.h"

class gscGraphicContext;
class kgHeightmap;

class gpkWaterSurface {
public:
    static constexpr const char* kStateFile = "data/states/WaterSurface.ini";

    gpkWaterSurface(kgHeightmap* heightmap, const char* texture1, const char* texture2, float waterLevel);
    ~gpkWaterSurface();
    gpkWaterSurface(const gpkWaterSurface&) = delete;
    gpkWaterSurface& operator=(const gpkWaterSurface&) = delete;

    // Offset a grows by 0.03 and offset b by 0.01 texture units a second.
    void Update(float dt);
    void Draw(gscGraphicContext& context);

    // The quad's corner (0..5): position and the coordinates of both
    // textures for the current offsets.
    void GetVertex(int vertex, float position[3], float uv1[2], float uv2[2]) const;

    float GetOffsetA() const { return m_OffsetA; }
    float GetOffsetB() const { return m_OffsetB; }
    float GetWaterLevel() const { return m_WaterLevel; }
    const kgTextureID& GetTexture(int stage) const { return stage == 0 ? m_Texture1 : m_Texture2; }
    const kgVertex& GetQuad() const { return m_Quad; }
    kgHeightmap* GetHeightmap() const { return m_pHeightmap; }

private:
    void Fill();

    kgVertex m_Quad;
    kgRenderStateID m_State;
    float m_OffsetA = 0.0f;
    float m_OffsetB = 0.0f;
    kgTextureID m_Texture1;
    kgTextureID m_Texture2;
    float m_WaterLevel;
    kgHeightmap* m_pHeightmap;
};
