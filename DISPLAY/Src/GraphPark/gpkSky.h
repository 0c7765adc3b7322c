// The island's sky: a box of six textured faces centred on the camera, so
// that it never comes nearer, and under its lid two cloud layers on one
// horizontal quad whose textures scroll at their own speeds. The sky folder
// holds the faces (base names front, back, bottom, left, right, top, any
// case) and "cloud.ini" ([GRAPH] Layer1, Layer2, Scale1, Scale2, Speed1X,
// Speed1Y, Speed2X, Speed2Y).
#pragma once
#include "core/krString.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgTextureCtrl.h"
#include "graph/kgVertexCtrl.h"

class gscGraphicContext;

class gpkSky {
public:
    enum eFace { kFront, kBack, kBottom, kLeft, kRight, kTop, kFaceCount };
    static constexpr float kBoxScale = 100.0f;
    static constexpr float kCloudHeight = 0.95f;

    explicit gpkSky(const char* folder);
    ~gpkSky();
    gpkSky(const gpkSky&) = delete;
    gpkSky& operator=(const gpkSky&) = delete;

    // Moves the two cloud layers by their speeds and rebuilds the cloud
    // quad.
    void UpdateClouds(float dt);
    // Faces, then clouds, flushed at once behind everything drawn later.
    void Draw(gscGraphicContext& context);

    const kgTextureID& GetFaceTexture(int face) const { return m_FaceTextures[face]; }
    const kgTextureID& GetCloudTexture(int layer) const { return m_CloudTextures[layer]; }
    const kgVertex& GetCloudQuad() const { return m_CloudQuad; }
    // The cloud quad's texture coordinates of one vertex (0..5) and layer
    // (0, 1), as last built.
    void GetCloudUV(int vertex, int layer, float uv[2]) const;
    // The faces drawn by the last Draw, in order (-1 ends the list).
    const int* GetDrawnFaces() const { return m_DrawnFaces; }

    float m_Offset[2][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}}; // per layer: x, y
    float m_Speed[2][2] = {{1.0f, 1.0f}, {1.0f, 1.0f}};
    float m_Scale[2] = {1.0f, 1.0f};
    krString m_LayerName[2];

private:
    void LoadFaces(const char* folder);
    void ReadClouds(const char* folder);
    void BuildClouds();

    kgVertex m_FaceQuads[kFaceCount];
    kgTextureID m_FaceTextures[kFaceCount];
    kgTextureID m_CloudTextures[2];
    kgVertex m_CloudQuad;
    kgRenderStateID m_CloudState;
    float m_CloudUV[6][2][2] = {};
    int m_DrawnFaces[kFaceCount + 1] = {-1, -1, -1, -1, -1, -1, -1};
};
