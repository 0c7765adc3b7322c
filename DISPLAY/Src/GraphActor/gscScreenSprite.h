// Screen sprites: flat pictures drawn over the 3-D view at the projection of
// an anchor point (a bone of a pose or a scene element, plus an offset),
// faded out with the distance from the camera: bars and icons.
#pragma once
#include <cstdint>

#include "graph/kgTextureCtrl.h"
#include "math/kmMatrix.h"
#include "math/kmVector3.h"

class gscElement;
class gscGraphicContext;
class kgSkeletonPose;

class gscScreenAnchor {
public:
    void SetBone(const kgSkeletonPose* pose, std::int32_t bone, const kmVector3& offset);
    void SetElement(const gscElement* element, const kmVector3& offset);
    void Update();
    kmVector3 GetPosition() const { return m_Matrix.GetPosition(); }

    kmMatrix m_Matrix;
    const kgSkeletonPose* m_pPose = nullptr;
    std::int32_t m_Bone = 0;
    kmVector3 m_Offset = kmVector3(0.0f, 0.0f, 200.0f);
    const gscElement* m_pElement = nullptr;
};

// Where a sprite is drawn: x and y in the view, the depth of the sprite and
// of what lies just behind it (a bar's back), and the fade.
struct gscScreenPoint {
    float m_X = 0.0f;
    float m_Y = 0.0f;
    float m_Depth = 0.0f;
    float m_BackDepth = 0.0f;
    float m_Fade = 0.0f;
};

class gscScreenSprite {
public:
    gscScreenSprite() = default;
    virtual ~gscScreenSprite() = default;

    // (x, y, depth) of the anchor for the context's view and camera; false
    // when the anchor lies behind the camera or in its plane.
    bool Project(const gscGraphicContext& context, float out[3]) const;
    // False when the anchor lies behind the camera (nothing is drawn).
    bool GetScreenPosition(const gscGraphicContext& context, gscScreenPoint& out) const;
    void Update(float) { m_Anchor.Update(); }
    virtual void Draw(gscGraphicContext& context) = 0;

    float m_OffsetX = 0.0f;
    float m_OffsetY = 0.0f;
    bool m_bVisible = true;
    gscScreenAnchor m_Anchor;
    float m_Unused[2] = {2.0f, 2.0f};
    float m_FadeStart = 25.0f;
    float m_FadeEnd = 75.0f;
};

class gscScreenBar : public gscScreenSprite {
public:
    void Draw(gscGraphicContext& context) override;
    // The fill's right end for the current value (clamped and stored back);
    // an empty range fills nothing.
    float FillWidth();

    float m_Minimum = 0.0f;
    float m_Maximum = 1.0f;
    float m_Value = 0.0f;
    std::uint32_t m_FillColour = 0xFF000000u;
    std::uint32_t m_BackColour = 0xFF000000u;
};

class gscScreenIcon : public gscScreenSprite {
public:
    gscScreenIcon();
    void SetTexture(const char* fileName);
    void Draw(gscGraphicContext& context) override;

    kgTextureID m_Texture;
    krString m_TextureName;
};
