// A dinosaur's portrait: the whole animal, standing, seen from its side and a
// little from the front and above, centred in the picture with a margin
// whatever its size. The camera is framed from the skin as it is posed (the
// positions the engine skins), not from a fixed distance to the head, so a
// long tail or a tall neck stays inside the frame. The dinosaur list, the
// information panel, the cage panel and the laboratory screens draw their
// portraits so.
#pragma once
#include <cstddef>
#include <cstdint>

#include "math/kmVector3.h"

class aacDinosaurAnimator;
class kgRenderTextureID;

// Where the camera stands and looks to see a set of points whole.
struct bvwPortraitCamera {
    kmVector3 m_Eye;
    kmVector3 m_Target;
    // Planes in front of the nearest point and behind the farthest.
    float m_Near = 1.0f;
    float m_Far = 100.0f;
};

// The camera that sees the points (world positions) along the direction
// given (from the points towards the eye, up being z), with the vertical
// field of view and the picture's aspect (width / height): the points'
// extent across the view centred, and filling the given share of the
// picture's width and height at most. False without a point.
bool bvwFramePoints(const kmVector3* points, std::size_t count, const kmVector3& direction, float fov, float aspect,
                    float fill, bvwPortraitCamera& camera);

// Poses the dinosaur standing (its first animation at its start, at the
// origin) and renders its nearest level into the texture, framed whole for a
// picture of width x height (the widget the texture is drawn over: a
// texture stretched to a widget of another shape keeps the animal's
// proportions). The pose stays until the animator's next update, as
// before. Nothing happens without a skin or an engine.
void bvwRenderPortrait(aacDinosaurAnimator& animator, kgRenderTextureID& texture, std::int32_t width,
                       std::int32_t height);

// The share of the picture's width and height the animal fills at most.
constexpr float bvwPORTRAIT_FILL = 0.84f;
// The portraits' vertical field of view (25 degrees).
constexpr float bvwPORTRAIT_FOV = 0.4363323f;
