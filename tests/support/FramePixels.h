// Reading the park's frames in play tests: where a world point lands on the
// 800 x 600 picture through the park's camera, and how far apart two
// 0xRRGGBB colours are.
#pragma once
#include <cstdint>
#include <cstdlib>

#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"

// The picture point of a world point; false behind the camera.
inline bool ProjectToPicture(const gscGraphicContext& context, const kmVector3& p, float& x, float& y)
{
    kmMatrix m;
    m.SetProduct(context.m_Camera.GetProjectionMatrix(), context.m_Camera.GetViewMatrix());
    const float cx = p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41;
    const float cy = p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42;
    const float cw = p.x * m._14 + p.y * m._24 + p.z * m._34 + m._44;
    if (!(cw > 0.0f))
        return false;
    x = 400.0f + cx / cw * 400.0f;
    y = 300.0f - cy / cw * 300.0f;
    return true;
}

// The sum of the three channels' differences.
inline int ColourDifference(std::uint32_t a, std::uint32_t b)
{
    int d = 0;
    for (int shift : {0, 8, 16})
        d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return d;
}
