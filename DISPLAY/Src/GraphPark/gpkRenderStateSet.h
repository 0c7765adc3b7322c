// The park's render-state sets and highlight materials: sixteen state files
// loaded into the render-state bank under the keys 0 to 15 (the envmap set's
// texture factor pulses), and four pulsing materials in the material bank
// under the keys 1 to 4. Both create their bank and destroy it.
#pragma once
#include <cstdint>

#include "graph/kgMaterialCtrl.h"

constexpr int gpkRENDER_STATE_COUNT = 16;

// The file of each render-state key, in key order.
extern const char* const g_gpkRenderStateFiles[gpkRENDER_STATE_COUNT];

class gpkRenderStateSet {
public:
    gpkRenderStateSet();
    ~gpkRenderStateSet();
    gpkRenderStateSet(const gpkRenderStateSet&) = delete;
    gpkRenderStateSet& operator=(const gpkRenderStateSet&) = delete;

    void Update(float dt);
    // The texture-factor alpha of the envmap set at that time.
    static std::int32_t EnvmapAlpha(float time);

    float m_Time = 0.0f;
};

struct gpkHighlightColors {
    std::uint32_t m_Material1;
    std::uint32_t m_Material2;
    std::uint32_t m_Material3;
    std::uint32_t m_Material4;
};

class gpkHighlightMaterials {
public:
    gpkHighlightMaterials();
    ~gpkHighlightMaterials();
    gpkHighlightMaterials(const gpkHighlightMaterials&) = delete;
    gpkHighlightMaterials& operator=(const gpkHighlightMaterials&) = delete;

    void Update(float dt);
    // The ambient colours (ARGB) of the four materials at that time.
    static gpkHighlightColors ColorsAt(float time);

    float m_Time = 0.0f;
    kgMaterialID m_Material1;
    kgMaterialID m_Material3;
    kgMaterialID m_Material2;
    kgMaterialID m_Material4;
};
