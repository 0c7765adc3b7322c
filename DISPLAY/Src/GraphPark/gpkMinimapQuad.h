// The minimap's quad on screen: a screen rectangle showing part of a
// texture, turned about a centre and zoomed. The minimap owns it and writes
// its rectangle, shown flag, angle, zoom and centre directly.
#pragma once
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgTextureCtrl.h"
#include "graph/kgVertexCtrl.h"

class gscGraphicContext;

class gpkMinimapQuad {
public:
    static constexpr float kMinZoom = 0.1f;
    static constexpr float kMaxZoom = 2.0f;

    // texture: shown on stage 0; second: kept, not drawn.
    gpkMinimapQuad(const kgTextureID& texture, const kgTextureID& second);
    ~gpkMinimapQuad();
    gpkMinimapQuad(const gpkMinimapQuad&) = delete;
    gpkMinimapQuad& operator=(const gpkMinimapQuad&) = delete;

    // Fills the six screen vertices for the zoom (clamped to 0.1 .. 2).
    void Build(float zoom);
    // When shown: rebuilt with the current zoom and drawn.
    void Draw(gscGraphicContext& context);

    const kgTextureID& GetTexture() const { return m_Texture; }

    // Texture coordinates of the corners of the last build: K1 (x0, y0),
    // K2 (x1, y0), K3 (x1, y1), K4 (x0, y1).
    float m_Corners[4][2] = {};
    float m_Rect[4] = {100.0f, 100.0f, 250.0f, 250.0f}; // x0, y0, x1, y1 in pixels
    bool m_bShown = false;
    float m_Angle = 0.0f;
    float m_Zoom = 0.5f;
    float m_CentreU = 0.5f;
    float m_CentreV = 0.5f;
    // How many times the quad was built (a hidden quad is not rebuilt).
    int m_BuildCount = 0;

private:
    kgTextureID m_Texture;
    kgTextureID m_Second;
    kgRenderStateID m_State;
    kgVertex m_Quad;
};
